#pragma once

#include "panels/resources/mumanageresourcespanelui.h"
#include "core/ieditor.h"
#include "ui/mudocumentitems.h"
#include "ui/mueditorconnections.h"
#include "ui/mupanelactions.h"
#include "widgets/munamedlistrows.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class IEditor;
class MUDocument;
class MUMediaGroupPanel;
class MUResource;
class MUResourceListItem;
class MUResourceManager;
class MUResourceOptionsPanel;
class MUSymbol;
class QComboBox;
class QListWidgetItem;
class QDockWidget;
class QMenu;
class QTimer;
class QToolBar;

// The resources of the active editor's project: the "Resources" dock, and
// in picker form the body of the resource pickers (single selection, no
// drag, fixed type filter). List items are made once per document and
// only moved on and off the list; their tooltips and icons are made one
// per tick of a 50 ms loader. A name typed in a row (a resource's, a
// symbol's) is its field: the panel takes it by its own call.
class MUResourcePanel : public QWidget, public Ui_ManageResourcesPanelUI, public MUNamedListRows
{
    Q_OBJECT
public:
    explicit MUResourcePanel(QWidget *pParent = nullptr, bool bPicker = false);
    ~MUResourcePanel() override;

    static QWidget *createPanel(QDockWidget *pDock);

    virtual void updateResourceType();
    virtual bool updateResourcesList();
    virtual void connectSignals();
    virtual void disconnectSignals();

    bool isPicker() const { return m_bPicker; }
    MUDocument *document() const;
    IEditor *editor() const { return m_pEditor.data(); }
    int currentResourceType() const { return m_nResourceType; }
    // Selects the filter entry whose data is nType (a picker sets its type).
    void setCurrentResourceType(int nType);

    QComboBox *typeFilter() const { return m_pCbResourceType; }
    QComboBox *viewModeBox() const { return m_pCbViewMode; }
    QToolBar *toolBar() const { return m_pToolBar; }
    QMenu *importMenu() const { return m_pImportMenu; }
    QAction *fromFileAction() const { return m_pActFromFile; }
    QAction *fromUrlAction() const { return m_pActFromUrl; }
    QTimer *loaderTimer() const { return m_pLoadTimer; }
    MUMediaGroupPanel *mediaGroupPanel() const { return m_pMediaGroupPanel; }
    MUResourceOptionsPanel *optionsPanel() const { return m_pOptionsPanel; }
    // The context menu's entries (built anew for each opening).
    QMenu *buildContextMenu();

    MUResourceListItem *itemOf(MUResource *pResource) const;

    // The text refusing strName for pResource; empty when it is free.
    QString resourceNameTaken(const MUResource *pResource, const QString &strName) const;
    QList<MUResourceListItem *> pendingItems() const { return m_lsPendingItems; }
    QList<MUResource *> selectedResources() const;
    void setSelectedResource(MUResource *pResource);

    void importResourcesFromFiles(const QStringList &lsFiles);
    // Writes the symbol as a symbol file (a project package) at strPath.
    bool exportSymbolToFile(MUSymbol *pSymbol, const QString &strPath);
    void exportResource();
    void exportResources();
    void pauseDocument();

signals:
    void selectionSubmited();
    void selectionChanged();

public slots:
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    void updateActionState();
    // The pickers import from their own file dialogs.
    virtual void onAdd();
    virtual void onAddFromFile();
    void onExport();
    void onViewModeChanged(int nIndex);
    void onResourceTypeChanged(int nIndex);
    void loadPendingItem();
    void stopLoadPendingItems();
    void insertResourceToScene();
    // In a picker a double-click submits the item; in the dock it previews
    // media and code, and opens a symbol for editing.
    void onItemDoubleClicked(QListWidgetItem *pItem);
    bool shouldDisableActionsWhenSelectFontResources() const;
    void updateResourceTooltip(MUResourceListItem *pItem);
    void updateResourceIcon(MUResourceListItem *pItem);

protected slots:
    void selectUnusedResources();
    void onDelete();
    void onRename();
    void onResourceNameChanged(QListWidgetItem *pItem);
    void onPreview();
    void previewResource(MUResource *pResource);
    void onItemClicked(QListWidgetItem *pItem);
    void onUpdateOriginalFiles();
    void onAddFromURL();
    void onOrderResources();
    void handleDocumentLoaded();
    void handleDocumentChanged(QObject *pUpdateInfo);
    void handleDocumentClosing();

protected:
    void contextMenuEvent(QContextMenuEvent *pEvent) override;
    void dragEnterEvent(QDragEnterEvent *pEvent) override;
    void dragMoveEvent(QDragMoveEvent *pEvent) override;
    void dropEvent(QDropEvent *pEvent) override;

    void setCurrentDocument(MUDocument *pDocument);
    void loadCurrentDocumentData();
    // Items for the document's live resources that have none yet, pending.
    void makeItems(MUDocument *pDocument);
    // The items of the resources, made when missing and pending; those the
    // filter lets through are listed, with one rebuild of the list.
    QList<MUResourceListItem *> addResources(const QList<MUResource *> &lsResources);
    MUResourceListItem *addResource(MUResource *pResource);
    void clearResourceList();
    // Lists again the mapped items of the resources fnResources names, in
    // its order; the selection survives. False when there is nothing to list.
    bool rebuildList(const std::function<QList<MUResource *>(MUResourceManager *)> &fnResources);
    // Whether the list may show the resource now (deleted, filter, symbol rule).
    bool isListed(MUResource *pResource) const;
    void queuePending(MUResourceListItem *pItem);
    void startLoader();
    // Lists and selects the resources a command brought back, together.
    void listArriving();

    QPointer<IEditor> m_pEditor;
    QMenu *m_pContextMenu = nullptr;
    QComboBox *m_pCbResourceType = nullptr;
    QComboBox *m_pCbViewMode = nullptr;
    QMenu *m_pImportMenu = nullptr;
    QAction *m_pActFromFile = nullptr;
    QAction *m_pActFromUrl = nullptr;
    MUDocumentItems<MUResource, MUResourceListItem> m_items;
    int m_nResourceType = -1;
    QTimer *m_pLoadTimer = nullptr;
    QList<MUResourceListItem *> m_lsPendingItems;
    // Resources the running command brought back, listed with one rebuild
    // when it ends (or the next other message comes): a rebuild for each
    // made importing many files cost the square of their number.
    QList<MUResource *> m_lsArriving;
    QPixmap m_pmAudio, m_pmSymbol, m_pmJs, m_pmCss, m_pmHtml, m_pmFont, m_pmMisc;
    bool m_bPicker = false;
    // Set while the loader's closing rebuild runs: that rebuild only shows
    // the finished icons, so it leaves playback alone.
    bool m_bQuietRebuild = false;
    MUMediaGroupPanel *m_pMediaGroupPanel = nullptr;
    MUResourceOptionsPanel *m_pOptionsPanel = nullptr;
    QToolBar *m_pToolBar = nullptr;

private:
    // Names the list whose rows' editors rename a resource.
    void initNameRows();
    QDockWidget *dock() const;

    MUEditorConnections m_editorConnections;
    QList<QMetaObject::Connection> m_lsConnections;
    MUPanelActions m_actions{this};
};
