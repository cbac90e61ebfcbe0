#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTextDocument>

#include <functional>

class MUActionCodeEdit;
class MUCodeEdit;
class MUComboBox;
class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QWidget;

// The find rows under a code editor in the function and script editor
// dialogs. Replacing stays with each dialog: what may be replaced differs.
class MUCodeSearchBar : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QWidget *pPanel;
        QLabel *pLabelReplace;
        QLineEdit *pLineSearch;
        QLineEdit *pLineReplace;
        QAbstractButton *pBtExit;
        QPushButton *pBtPrev;
        QPushButton *pBtNext;
        QPushButton *pBtReplace;
        QPushButton *pBtReplaceAll;
        QCheckBox *pCbCaseSensitive;
        QCheckBox *pCbWholeWord;
    };
    // Both dialogs' forms name the rows alike.
    template <class Form>
    static Widgets widgetsOf(Form &form)
    {
        return {form.m_pSearchPanel,   form.m_pLabelReplace, form.m_pLineEditSearch,   form.m_pLineEditReplace,
                form.m_pBtExitSearch,  form.m_pBtSearchPrev, form.m_pBtSearchNext,     form.m_pBtReplace,
                form.m_pBtReplaceAll,  form.m_pCbCaseSensitive, form.m_pCbMatchWholeWord};
    }

    // fnEditor names the editor searched at the time (may be null).
    MUCodeSearchBar(const Widgets &widgets, std::function<MUCodeEdit *()> fnEditor, QObject *pParent);

    QTextDocument::FindFlags findFlags() const;
    void show(bool bReplace);

private:
    void onKeywordChanged(const QString &strText);
    void onExit();
    void find(QTextDocument::FindFlags extraFlags);

    Widgets m_widgets;
    std::function<MUCodeEdit *()> m_fnEditor;
};

namespace MUCodeDialogParts {

// The settings group both dialogs keep their editor settings under.
inline const QString kSettingsGroup = QStringLiteral("FunctionEditor");

// The five editor switches both dialogs keep under kSettingsGroup.
void readEditorSwitches(MUCodeEdit *pEditor);
void saveEditorSwitches(const MUCodeEdit *pEditor);
void resetEditorSwitches(MUCodeEdit *pEditor);

// The zoom steps of the tool bar, nothing chosen yet.
MUComboBox *newZoomBox(QWidget *pParent);
// A tool tip that names the action's shortcut.
void setShortcutTip(QAction *pAction);
// The editing groups of both tool bars, each closed by a separator: undo and
// redo, the clipboard, export, search and replace.
void addEditingActions(QToolBar *pToolBar, const MUActionCodeEdit *pEditor, QAction *pExport, QAction *pSearch,
                       QAction *pReplace);
void execMenuUnder(QToolBar *pToolBar, QAction *pAction, QMenu *pMenu);
void showCodeEditorPreferences();

// Writes a text the author exports to a file of their choice, through the
// safe writer: aside and swapped in, so a full disk is reported and leaves
// any earlier file whole; never over a file of an open project. False
// (already reported, with where and why) when it failed.
bool writeTextFile(const QString &strFile, const QString &strText);
// The success box with its "Open Folder" choice.
void reportExported(QWidget *pParent, QMessageBox::Icon eIcon, const QString &strTitle, const QString &strText,
                    const QString &strFile);

} // namespace MUCodeDialogParts
