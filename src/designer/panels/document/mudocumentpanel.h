#pragma once

#include "ui/mueditorfollower.h"
#include "widgets/mufieldedits.h"

#include <QIcon>
#include <QScrollArea>

#include <functional>

class IEditor;
class MUCmdParam;
class MUDocument;
class MUEventListenerList;
class QAction;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// The controls of the document panel, built in code.
class Ui_DODADocPropertiesUI
{
public:
    QWidget *m_pDocPropWidget = nullptr;
    QWidget *m_pDocPropWidget1 = nullptr;
    QWidget *m_pDocPropWidget2 = nullptr;
    QLineEdit *m_pTittleLineEdit = nullptr;
    QLineEdit *m_pDescLineEdit = nullptr;
    QLineEdit *m_pKeywordLineEdit = nullptr;
    QLineEdit *m_pAuthorLineEdit = nullptr;
    QLineEdit *m_pContainerIDLineEdit = nullptr;
    QLineEdit *m_pResFolderOutputLineEdit = nullptr;
    QLabel *m_pPreloaderLabel = nullptr;
    QLineEdit *m_pPreloaderResFolderOutputLineEdit = nullptr;
    QComboBox *m_pDeviceWComboBox = nullptr;
    QComboBox *m_pDeviceHComboBox = nullptr;
    QCheckBox *m_pAutoFitCheckBox = nullptr;
    QCheckBox *m_pAutoplayCBox = nullptr;
    QCheckBox *m_pEmbedSystemFontsCheckBox = nullptr;
    QToolButton *m_pEditHTMLToolButton = nullptr;
    QToolButton *m_pEditCSSToolButton = nullptr;
    QLabel *m_pAlignmentLabel = nullptr;
    QComboBox *m_pCenterCombobox = nullptr;
    QLabel *m_pLabelPreloader = nullptr;
    QCheckBox *m_pUseCanvasLoaderCheckbox = nullptr;
    QPushButton *m_pBtEditCanvasLoader = nullptr;
    QComboBox *m_pLoaderTypeCombo = nullptr;
    QPushButton *m_pBtEditLoader = nullptr;
    QPushButton *m_pOpenDocEventsButton = nullptr;

    void setupUi(QWidget *pContent);

private:
    QList<QLabel *> m_lsFieldLabels;
};

// The "Document" dock: the settings of the active editor's project that
// shape the exported page, the preloader and the document events. Every
// edit is a command submitted through the command queue; the panel shows
// the model again from the view-update messages. For a custom preloader it
// shows the loading-indicator switch instead of the page fields, and inside
// a symbol only the symbol's own settings.
class MUDocumentPanel : public QScrollArea,
                        public Ui_DODADocPropertiesUI,
                        public MUFieldEditOwner,
                        private MUEditorFollower
{
    Q_OBJECT
public:
    // Opens the events-and-actions dialog on a document event list with
    // an owner kind (0 preloader, 1 document); it does not wait.
    using EventsDialogOpener = std::function<void(MUEventListenerList *pList, int nOwnerKind)>;
    // Opens the code editor on the project's custom page HTML or CSS.
    using PageOutputEditor = std::function<void(MUDocument *pDocument, bool bCss, QWidget *pParent)>;

    // pParent is the dock; its object name names the settings group.
    explicit MUDocumentPanel(QWidget *pParent);
    ~MUDocumentPanel() override;

    static QWidget *createPanel(QDockWidget *pDock);
    // Installed by the dialogs that are opened from here; without one the
    // buttons do nothing.
    static void setEventsDialogOpener(EventsDialogOpener fnOpener);
    static void setPageOutputEditor(PageOutputEditor fnEditor);

    // "Device Height", "Device Width", "Not Set", or empty for any other value.
    static QString getViewportValueText(int nValue);
    // Whether a typed output folder may be stored: no part of three or more
    // dots, and nothing that leads out of the export folder (an absolute
    // path, or one whose cleaned form starts with "..").
    static bool isAcceptedOutputFolder(const QString &strFolder);

    MUDocument *document() const;
    // Narrow enough to leave the canvas its room; the dock may be widened.
    QSize sizeHint() const override;

public slots:
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    void handleDocumentLoaded();
    void handleDocumentChanged(QObject *pUpdateInfo);
    void handleDocumentClosing();
    void onReload();

private slots:
    void onAlignmentChanged(int nIndex);
    void onExportTitleChanged();
    void onExportDescChanged();
    void onExportAuthorChanged();
    void onExportKeywordsChanged();
    void onAutoplayChanged(bool bChecked);
    void onEmbedSystemFontChanged(bool bChecked);
    void onAutoFit(bool bChecked);
    void onPreloadTypeChanged(int nIndex);
    void onLoaderDocUseCanvasLoaderChanged(bool bChecked);
    void onMainDocEditLoader();
    void onLoaderDocEditCanvasLoader();
    void onResFolderChanged();
    void onPreloaderResFolderChanged();
    void onViewportWChanged(int nValue);
    void onViewportHChanged(int nValue);
    void onViewportWEdited();
    void onViewportHEdited();
    void onContainerIDChanged();
    void onEditHtml();
    void onEditCSS();
    void onRestoreHtml();
    void onRestoreCSS();
    void openDocEvents();

private:
    // Whether a message of this action id changes what the panel shows.
    static bool showsMessage(int nCmd);
    void connectSignals();
    void disconectSignals();
    void initViewportValue(int nWidth, int nHeight);
    void submit(const QString &strText, int nActionId, const QList<MUCmdParam *> &lsParams,
                QObject *pSender = nullptr);
    void submitText(QLineEdit *pEdit, const QString &strText, int nActionId);
    void submitFolder(QLineEdit *pEdit, const QString &strStored, const QString &strText, int nActionId);
    void viewportEdited(bool bWidth);
    void selectByValue(QComboBox *pCombo, int nValue);
    // Closes the custom preloader's editor when one is open; false when
    // the preloader stayed open (its save failed).
    bool closePreloaderEditor();
    bool isPreloaderEditorOpen() const;
    void updateEventsIcon();
    QDockWidget *dock() const;

    QAction *m_pEditHtmlAction = nullptr;
    QAction *m_pEditCssAction = nullptr;
    QAction *m_pRestoreHtmlAction = nullptr;
    QAction *m_pRestoreCssAction = nullptr;
    QIcon m_iconEvents;
    QIcon m_iconEventsHighlighted;
    QList<QMetaObject::Connection> m_lsEditConnections;
};
