#pragma once

#include <QWidget>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;

// The popup that asks for a timeline's name, for a new timeline (with the
// choice to make it the main one) or for a rename. It submits the
// simplified text and always closes; the toolbar judges the name.
class MUTimelineNameEditor : public QWidget
{
    Q_OBJECT
public:
    enum EditAction { EditNone = 0, EditNew = 1, EditRename = 2 };
    Q_ENUM(EditAction)

    explicit MUTimelineNameEditor(QWidget *pParent);
    ~MUTimelineNameEditor() override;

    // Opens the popup under pAnchor (a widget) with the name proposed.
    void startEdit(QWidget *pUnused, EditAction eAction, const QString &strName, QObject *pAnchor);

    EditAction editAction() const { return m_eAction; }
    QLineEdit *nameLineEdit() const { return m_pNameLineEdit; }
    QCheckBox *setAsMainCheckbox() const { return m_pSetAsMainCheckbox; }
    QDialogButtonBox *buttonBox() const { return m_pButtonBox; }

signals:
    void editSubmited(QString strName, MUTimelineNameEditor::EditAction eAction);

protected:
    void paintEvent(QPaintEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;

private slots:
    void onLineEditChanged(const QString &strText);
    void onSubmit();
    void onCancel();

private:
    QLineEdit *m_pNameLineEdit = nullptr;
    QCheckBox *m_pSetAsMainCheckbox = nullptr;
    QDialogButtonBox *m_pButtonBox = nullptr;
    EditAction m_eAction = EditNone;
    QList<QMetaObject::Connection> m_lsConnections;
};
