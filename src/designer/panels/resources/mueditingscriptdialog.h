#pragma once

#include "panels/functions/mueditingfunctiondialog.h"
#include "ui_mueditingscriptdialog.h"

#include <QDialog>
#include <QPointer>
#include <QTextDocument>

class MUCodeSearchBar;
class MUComboBox;
class MUDocument;
class MUHTMLWidget;
class MUResource;
class MUResourceEditor;
class QAction;
class QMenu;
class QToolBar;

// The tabbed editor of code resources, HTML-widget sources and the page
// template and style sheet of the export. Each tab's editor knows how to
// save, restore and name itself; the dialog manages tabs, tool bar, search,
// zoom, options (shared with the function editor), export and the
// unsaved-changes questions.
class MUEditingScriptDialog : public QDialog, public Ui_ScriptEditDialogUI
{
    Q_OBJECT
public:
    static MUEditingScriptDialog *getInstance();
    static bool hasInstance();
    static void destroyInstance();
    // Add a tab on the existing instance; the caller runs the dialog.
    static bool editResource(MUResource *&pResource);
    static bool editHtmlWidget(MUHTMLWidget *&pWidget, MUDocument *pDocument);

    ~MUEditingScriptDialog() override;

    void setResourceContent(MUResource *&pResource);
    void setHtmlWidget(MUHTMLWidget *&pWidget, MUDocument *pDocument);
    // Add a tab on the output and run the dialog; the exec() result.
    int editHtmlOutput(MUDocument *pDocument);
    int editCssOutput(MUDocument *pDocument);

    MUResourceEditor *getCurrentEditor() const;
    MUResourceEditor *editorAt(int nIndex) const;
    int isOpeningResource(MUResource *&pResource) const;
    bool isSavedAll() const;
    void setOption(MUEditingFunctionDialog::Option eOption, bool bOn);
    bool getOptionState(MUEditingFunctionDialog::Option eOption) const;
    void readFromSettings();
    void saveSettings();
    void updateEditorValidKeywords();
    QTextDocument::FindFlags getFindFlags() const;

    QToolBar *toolBar() const { return m_pToolBar; }
    MUComboBox *zoomBox() const { return m_pZoomBox; }
    QMenu *optionsMenu() const { return m_pOptionsMenu; }
    QAction *exportAction() const { return m_pActExport; }
    QAction *optionsAction() const { return m_pActOptions; }
    QAction *searchAction() const { return m_pActSearch; }
    QAction *replaceAction() const { return m_pActReplace; }
    QAction *openAction() const { return m_pActOpen; }
    QAction *saveAction() const { return m_pActSave; }
    QAction *saveAllAction() const { return m_pActSaveAll; }
    QAction *saveCloseAction() const { return m_pActSaveClose; }

public slots:
    void resetSettings();
    void tabSelected();
    void closeTab(int nIndex);
    void onOpenFromResources();
    void onSave();
    void onSaveAll();
    void onSaveAndClose();
    void updateSaveAction();
    void onChangedOptions();
    void onRestoreDefaults();

protected slots:
    virtual void onExportToFile();
    void onReplaceNext();
    void onReplaceAll();
    void onShowEditorSettingActions();
    void onShowEditorSetting();
    void onZoomChanged(int nPercentage);
    void onChangeZoom(const QString &strText);

protected:
    void keyPressEvent(QKeyEvent *pEvent) override;
    void closeEvent(QCloseEvent *pEvent) override;
    void hideEvent(QHideEvent *pEvent) override;

private:
    MUEditingScriptDialog(QWidget *pParent, Qt::WindowFlags flags);

    void addEditorTab(MUResourceEditor *pEditor, const QString &strTitle);
    void updateToolbar();
    void removeTab(int nIndex);
    void removeAllTabs();

    static QPointer<MUEditingScriptDialog> s_pInstance;

    QAction *m_pActExport = nullptr;
    QMenu *m_pOptionsMenu = nullptr;
    QAction *m_pActOptions = nullptr;
    QAction *m_pActSearch = nullptr;
    QAction *m_pActReplace = nullptr;
    QAction *m_pActOpen = nullptr;
    QAction *m_pActSave = nullptr;
    QAction *m_pActSaveAll = nullptr;
    QAction *m_pActSaveClose = nullptr;
    QToolBar *m_pToolBar = nullptr;
    MUComboBox *m_pZoomBox = nullptr;
    MUCodeSearchBar *m_pSearchBar = nullptr;
    QAction *m_pZoomAction = nullptr; // the tool bar's holder of the zoom box
    QAction *m_pActLineNumber = nullptr;
    QAction *m_pActBracketMatching = nullptr;
    QAction *m_pActCodeFolding = nullptr;
    QAction *m_pActLineWrap = nullptr;
    QAction *m_pActCodeSuggestion = nullptr;
};
