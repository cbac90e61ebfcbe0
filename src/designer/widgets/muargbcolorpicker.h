#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class MUColorPicker;
class MUOverrideLabel;
class QToolButton;

// One inspector row for a colour property: the "Color" caption (an
// override marker), the add-keyframe button and a colour swatch. The row
// passes the author's actions on as signals; setColor() sends none.
class MUARGBColorPicker : public QWidget
{
    Q_OBJECT
public:
    explicit MUARGBColorPicker(QWidget* parent = nullptr);
    ~MUARGBColorPicker() override;

    void connectValueChangedSignals();
    void disconnectValueChangedSignals();

    void setColor(const QColor& color);
    // The colour last given to setColor, not one picked since.
    QColor getColor() const { return m_color; }
    void setOverride(bool bOverride);
    MUColorPicker* getColorPicker() const { return m_pColorPicker; }
    QToolButton* getAddKeyframeButton() const { return m_pAddKeyframeButton; }
    MUOverrideLabel* getLabel() const { return m_pLabel; }

signals:
    void colorKeyframeAdded();
    void colorChanged(QColor color);
    void editFinish();
    void removeOverride();

private:
    MUColorPicker* m_pColorPicker;
    QToolButton* m_pAddKeyframeButton;
    QColor m_color;
    MUOverrideLabel* m_pLabel;
    QList<QMetaObject::Connection> m_lsConnections;
};
