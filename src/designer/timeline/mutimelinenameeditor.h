#pragma once

#include "widgets/mufieldedits.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;

// The small panel that asks for a timeline's name, for a new timeline (with
// the choice to make it the main one) or for a rename. It lies over the
// window as one of its fields, not as a window of its own: a click
// elsewhere reaches where it goes and leaves the field, which then takes
// the name as Return does. The keyboard stays in the name field while the
// check box and the buttons are clicked. Its judge (the toolbar) takes the
// name or says why not; a refused name stays for the author to change.
class MUTimelineNameEditor : public QWidget, public MUFieldEditOwner
{
    Q_OBJECT
public:
    enum EditAction { EditNone = 0, EditNew = 1, EditRename = 2 };
    Q_ENUM(EditAction)

    // Takes the simplified name for the action: an empty text once it is
    // taken, else what tells the author why not.
    using Judge = std::function<QString(const QString &strName, EditAction eAction)>;

    explicit MUTimelineNameEditor(QWidget *pParent);
    ~MUTimelineNameEditor() override;

    void setJudge(Judge fnJudge) { m_fnJudge = std::move(fnJudge); }
    // Opens the panel under pAnchor (a widget) with the name proposed.
    void startEdit(QWidget *pUnused, EditAction eAction, const QString &strName, QObject *pAnchor);
    // Has the judge take the name. A refusal is shown with the toolbar's
    // warning when bAsk, and the panel stays open on the name; else it is
    // returned and the panel keeps the name.
    QString submit(bool bAsk);
    // Closes the panel without a change.
    void cancel();

    EditAction editAction() const { return m_eAction; }
    QLineEdit *nameLineEdit() const { return m_pNameLineEdit; }
    QCheckBox *setAsMainCheckbox() const { return m_pSetAsMainCheckbox; }
    QDialogButtonBox *buttonBox() const { return m_pButtonBox; }

    QVariant placeOf(QWidget *pField) const override;
    QWidget *reopen(const QVariant &place) override;

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void paintEvent(QPaintEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;

private slots:
    void onLineEditChanged(const QString &strText);
    void onEditingFinished();

private:
    // Puts the panel under the anchor, inside the window that shows it.
    void placeUnder(QWidget *pAnchor);

    QLineEdit *m_pNameLineEdit = nullptr;
    QCheckBox *m_pSetAsMainCheckbox = nullptr;
    QDialogButtonBox *m_pButtonBox = nullptr;
    EditAction m_eAction = EditNone;
    QPointer<QWidget> m_pAnchor;
    Judge m_fnJudge;
    bool m_bJudging = false;
    QList<QMetaObject::Connection> m_lsConnections;
};
