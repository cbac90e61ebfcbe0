#pragma once

#include <QPushButton>

class QAction;
class QMenu;

// The caption of a property row. In responsive mode it shows whether the
// property carries its own value in the current layout (the dynamic
// property "overridden", for the style sheet) and offers to remove that
// override. The page decides what counts as overridden and what removing
// does; the label only shows, asks and signals.
class MUOverrideLabel : public QPushButton
{
    Q_OBJECT
public:
    explicit MUOverrideLabel(QWidget* parent = nullptr);
    ~MUOverrideLabel() override;

    void setOverride(bool bOverride);
    // Off: a click removes the override at once, without the menu.
    void setShowMenu(bool bShowMenu);
    // On: the label looks and acts plain whatever setOverride said.
    void disableOverride(bool bDisable);
    void updateOverrideStyle();

    bool isEffectiveOverride() const { return m_bOverride && !m_bOverrideDisabled; }

    // A caption may shrink to its text in a narrow dock; where there is
    // room it keeps the button's width (sizeHint).
    QSize minimumSizeHint() const override;
    QMenu* menu() const { return m_pMenu; }

signals:
    void removeOverride();

private slots:
    void onClick();

private:
    QMenu* m_pMenu;
    QAction* m_pRemoveAction;
    bool m_bShowMenu = true;
    bool m_bOverride = false;
    bool m_bOverrideDisabled = false;
    QMetaObject::Connection m_connTriggered;
    QMetaObject::Connection m_connClicked;
};
