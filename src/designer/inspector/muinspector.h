#pragma once

#include "ui/mueditorconnections.h"

#include "model/document/mutypes.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class IEditor;
class MUAbstractInspectorPageInfo;
class MUBrowserWarningsButton;
class MUCommand;
class MUDocument;
class MUEditor;
class MUElement;
class MUInspectorPageTitle;
class MUScene;
class MUTimeline;
class QTimer;
class QVBoxLayout;

// One tab of the properties panel: a scroll area with a column of
// collapsible pages. It keeps the selection the pages read, hands every
// message of the active editor to its descriptors, hides its column while a
// locked element is selected, remembers expanded pages in the settings and
// keeps the burst of merged edits of its pages. Owns its descriptors.
class MUInspector : public QScrollArea
{
    Q_OBJECT
public:
    explicit MUInspector(QWidget *pParent);
    // Writes the expanded pages to the settings.
    ~MUInspector() override;

    // Takes ownership of the descriptor; bWithTitle gives it a title bar.
    void addItem(MUAbstractInspectorPageInfo *pInfo, bool bWithTitle);
    // Places the descriptor's content page after its title, hidden.
    void addContentPageWidget(MUAbstractInspectorPageInfo *pInfo);
    QVBoxLayout *columnLayout() const { return m_pLayout; }
    QWidget *contentWidget() const { return m_pContent; }
    const QList<MUAbstractInspectorPageInfo *> &pageInfos() const { return m_lsInfos; }

    void readSetting();
    void writeSetting() const;

    void reloadInspector();
    void updateInspectorPages();
    void updateInsInfo();
    bool isVisibleItems() const;
    bool isEditingText() const { return m_bEditingText; }
    bool isReloadPending() const { return m_bReloadPending; }

    virtual const QList<MUElement *> &getSelectedElements() const { return m_lsSelectedElements; }
    virtual const QList<MUScene *> &getSelectedScenes() const { return m_lsSelectedScenes; }
    virtual MUScene *getCurrentScene() const { return m_pCurrentScene; }
    MUTimeline *getCurrentTimeline() const { return m_pCurrentTimeline; }
    MUDocument *getDocument() const;
    MUEditor *getCurrentEditor() const;

    // The burst of merged edits (see processCommand).
    QWidget *getCommandSource() const { return m_pCommandSource; }
    void setCommandSource(QWidget *pWidget) { m_pCommandSource = pWidget; }
    MUCommand *getLastCommand() const { return m_pLastCommand; }
    bool isSubmitting() const { return m_bSubmitting; }
    int savedScrollPosition() const { return m_nSavedScroll; }
    QTimer *scrollTimer() const { return m_pScrollTimer; }

    void onPageExpandCollapse(MUAbstractInspectorPageInfo *pInfo);
    // Makes the content page of a descriptor that has none; a shown page
    // reads the selection as it is made.
    void makeContentPage(MUAbstractInspectorPageInfo *pInfo);
    // True while the active editor's canvas has not yet drawn its scene: a
    // collapsed page shown then waits to be made (MUPropertiesTabsWidget
    // makes it once the canvas has drawn), so that the open's turns of the
    // main thread go to the canvas page.
    bool isCanvasDrawing() const;

public slots:
    void titleClicked(MUInspectorPageTitle *pTitle);
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    void handleDocumentLoaded();
    virtual void handleDocumentChanged(QObject *pUpdateInfo);
    void handleDocumentClosing();
    void showPage(MUAbstractInspectorPageInfo *pInfo, bool bShow);
    void showPage(MUAbstractInspectorPageInfo *pInfo) { showPage(pInfo, true); }
    void onUserScrolled(int nValue);
    void updateVScrollBar();
    // Submits a page's command. A command from the widget of the open burst
    // runs at once and is dropped, so that the burst stays one undo step;
    // the burst stays open only while its command is the document's current
    // one and the playhead and selection are those it began with.
    void processCommand(MUCommand *pCmd, QWidget *pWidgetCmdSrc);
    void onToggleShowHide(bool bShow);

private:
    bool burstContinues(QWidget *pWidgetCmdSrc) const;
    void closeBurst();
    int playhead() const;

    QList<MUAbstractInspectorPageInfo *> m_lsInfos;
    QWidget *m_pCommandSource = nullptr;
    QList<MUElement *> m_lsSelectedElements;
    // Whether one of them is locked: -1 not known since they were read.
    int m_nSelectionLocked = -1;
    QList<MUScene *> m_lsSelectedScenes;
    MUScene *m_pCurrentScene = nullptr;
    MUTimeline *m_pCurrentTimeline = nullptr;
    bool m_bReloadPending = true;
    QPointer<MUEditor> m_pEditor;
    MUEditorConnections m_editorConnections;
    QPointer<QObject> m_pDocument;
    QWidget *m_pContent = nullptr;
    QVBoxLayout *m_pLayout = nullptr;
    MUCommand *m_pLastCommand = nullptr;
    // Where the open burst began.
    int m_nBurstTime = -1;
    QList<MUElement *> m_lsBurstElements;
    QList<MUScene *> m_lsBurstScenes;
    bool m_bSubmitting = false;
    bool m_bEditingText = false;
    int m_nSavedScroll = 0;
    QTimer *m_pScrollTimer = nullptr;
};

// The 24-pixel title bar of an inspector page: arrow, title (bold while
// expanded) and the browser-warnings button beside the text. Acts on press.
class MUInspectorPageTitle : public QWidget
{
    Q_OBJECT
public:
    explicit MUInspectorPageTitle(QWidget *pParent);

    MUAbstractInspectorPageInfo *getInspectorPageInfo() const { return m_pInfo; }
    void setInspectorPageInfo(MUAbstractInspectorPageInfo *pInfo);
    MUBrowserWarningsButton *getWarningButton() const { return m_pWarningButton; }
    // Places the warnings button after the text; nothing while it is hidden.
    void updateButtonWarningGeometry();

signals:
    void clicked(MUInspectorPageTitle *pTitle);

protected:
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void enterEvent(QEvent *pEvent) override;
    void leaveEvent(QEvent *pEvent) override;
    void paintEvent(QPaintEvent *pEvent) override;

private:
    QFont titleFont() const;

    MUAbstractInspectorPageInfo *m_pInfo = nullptr;
    MUBrowserWarningsButton *m_pWarningButton = nullptr;
};
