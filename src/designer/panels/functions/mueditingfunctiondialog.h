#pragma once

#include "editors/mucodeedit.h"
#include "model/document/mufunctiondata.h"
#include "model/document/prebuiltfunctiondata.h"
#include "panels/functions/mufunctioneditdialogui.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStandardItemModel>
#include <QTextDocument>

class MUCodeSearchBar;
class MUComboBox;
class MUDocument;
class MUFunction;
class MUFunctionManager;
class QAction;
class QMenu;
class QToolBar;

// The catalogue tree of the function editor: category rows and entry rows
// whose call texts (role 257) are dragged out as plain text.
class FunctionItemModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit FunctionItemModel(QObject *pParent = nullptr);
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &lsIndexes) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};

// The one dialog in which user functions are written. It edits a private
// working copy and never submits a command: the entry points hand the
// result back and the caller builds the command. It also holds the code
// editor settings of the whole application at run time.
class MUEditingFunctionDialog : public QDialog, public Ui::FunctionEditDialogUI
{
    Q_OBJECT
public:
    enum Option {
        CodeSuggestion = 0,
        CodeFolding = 1,
        LineWrap = 2,
        BracketMatching = 3,
        LineNumber = 4,
        ShowPrebuiltFunctions = 5
    };
    Q_ENUM(Option)

    // A new function of that type (caller-owned, id -1), or null when the
    // author cancelled.
    static MUFunction *createNewFunction(MUFunctionData::FunctionType nType, MUFunctionManager *pManager);
    // Writes the author's changes into pFunction; false when cancelled or
    // nothing changed (the function is then untouched).
    static bool editFunction(MUFunction *pFunction, MUFunctionManager *pManager);
    // As editFunction, and submits the change to pDocument as one undoable
    // command named strCommandText; false when nothing was submitted.
    static bool editFunctionAsCommand(MUFunction *pFunction, MUFunctionManager *pManager, MUDocument *pDocument,
                                      const QString &strCommandText);

    static MUEditingFunctionDialog *getInstance();
    static bool hasInstance();
    static void destroyInstance();

    ~MUEditingFunctionDialog() override;

    void setFunctionManager(MUFunctionManager *pManager) { m_pFunctionManager = pManager; }
    MUFunctionManager *getFunctionManager() const { return m_pFunctionManager; }
    void setEditFunction(MUFunction *pFunction);
    void setAddNewFunction(MUFunctionData::FunctionType nType);
    MUFunctionData getEditingData() const;
    // The working copy; null before the first preparation.
    const MUFunction *editingFunction() const { return m_pEditingFunction; }

    void setOption(Option eOption, bool bOn);
    bool getOptionState(Option eOption) const;
    // The editor's own switches, for every code editor dialog; the API pane
    // is not one of them.
    static void setEditorOption(MUCodeEdit *pEditor, Option eOption, bool bOn);
    static bool editorOptionState(const MUCodeEdit *pEditor, Option eOption);
    void setColor(MUCodeEdit::ColorComponent eComponent, const QColor &color);
    QColor getColor(MUCodeEdit::ColorComponent eComponent) const;
    void readFromSettings();
    void saveSettings();

    // The catalogue, keyed by category ("Document", "Element", ...).
    const QMap<QString, QList<PrebuiltFunctionData>> &prebuiltFunctions() const { return m_mapPrebuiltFunctions; }
    QStringList getSuggestionOfKeyword(const QString &strCategory) const;
    FunctionItemModel *apiModel() const { return m_pApiModel; }

    QToolBar *toolBar() const { return m_pToolBar; }
    MUComboBox *zoomBox() const { return m_pZoomBox; }
    QMenu *optionsMenu() const { return m_pOptionsMenu; }
    QAction *exportAction() const { return m_pActExport; }
    QAction *optionsAction() const { return m_pActOptions; }
    QAction *showListAction() const { return m_pActShowList; }
    QAction *moreOptionsAction() const { return m_pActMoreOptions; }
    QAction *searchAction() const { return m_pActSearch; }
    QAction *replaceAction() const { return m_pActReplace; }

public slots:
    void resetSettings();

protected slots:
    virtual void onAccept();
    virtual void onEditContentChanged();
    virtual void onExportToFile();
    void onReplaceNext();
    void onReplaceAll();
    void onDescriptionChanged(const QModelIndex &index);
    void onAPIDoubleClicked(const QModelIndex &index);
    void onShowEditorSettingActions();
    void onShowEditorSetting();
    void onChangeCurrentKeyword(const QString &strKeyword);
    void showPrebuiltFunctions(bool bShow);
    void onZoomChanged(int nPercentage);
    void onChangeZoom(const QString &strText);

protected:
    void keyPressEvent(QKeyEvent *pEvent) override;
    void closeEvent(QCloseEvent *pEvent) override;
    void hideEvent(QHideEvent *pEvent) override;

private:
    MUEditingFunctionDialog(QWidget *pParent, Qt::WindowFlags flags);

    void initAPIList();
    void initAPIBrowser();
    void updateEditorValidKeywords();
    void updateSuggestion();
    void loadEditor(MUFunction *pCopy);

    static QPointer<MUEditingFunctionDialog> s_pInstance;

    QAction *m_pActExport = nullptr;
    MUFunction *m_pEditingFunction = nullptr;
    MUFunctionManager *m_pFunctionManager = nullptr;
    QMenu *m_pOptionsMenu = nullptr;
    QAction *m_pActOptions = nullptr;
    QAction *m_pActShowList = nullptr;
    QAction *m_pActSearch = nullptr;
    QAction *m_pActReplace = nullptr;
    QAction *m_pActMoreOptions = nullptr;
    QToolBar *m_pToolBar = nullptr;
    MUComboBox *m_pZoomBox = nullptr;
    MUCodeSearchBar *m_pSearchBar = nullptr;
    QMap<QString, QList<PrebuiltFunctionData>> m_mapPrebuiltFunctions;
    bool m_bShowList = true;
    FunctionItemModel *m_pApiModel = nullptr;
};
