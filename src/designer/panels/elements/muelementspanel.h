#pragma once

#include "ui/mueditorfollower.h"
#include "ui/mupanelactions.h"

#include <QScrollArea>

#include <functional>

class IEditor;
class MUElementTreeWidget;
class QAction;
class QDockWidget;
class QMenu;
class QMimeData;

// The "Elements" dock: the element tree of the current scene, and cut,
// copy, paste, delete and rename on the model's selection while the dock is
// the active context. A paste is one "Insert Element" step that brings the
// resources and functions the copies use.
class MUElementsPanel : public QScrollArea, private MUEditorFollower
{
    Q_OBJECT
public:
    // pDock scopes the panel's actions and names its settings group; null
    // takes pParent.
    explicit MUElementsPanel(QWidget *pParent, QWidget *pDock = nullptr);
    ~MUElementsPanel() override;

    static QWidget *createPanel(QDockWidget *pDock);

    MUElementTreeWidget *tree() const { return m_pTree; }
    QAction *cutAction() const { return m_pCutAction; }
    QAction *copyAction() const { return m_pCopyAction; }
    QAction *pasteAction() const { return m_pPasteAction; }
    QAction *pasteWithAnimationAction() const { return m_pPasteWithAnimationAction; }
    QAction *deleteAction() const { return m_pDeleteAction; }
    QAction *renameAction() const { return m_pRenameAction; }

    // Selection modes the tree switches: the scene row, or elements.
    void updateActionsForScene();
    void updateActionsForElements();
    // Paste follows what the clipboard holds.
    void updateActions();

    // Pastes element data into the current scene; data of any other kind,
    // or that does not read as element data, pastes nothing.
    void pasteMimeData(const QMimeData *pData, bool bWithAnimations);

    // The context menu of the host's actions, in menu order. Owned by the
    // caller.
    QMenu *createContextMenu();
    // Test seam: while set, a context menu is handed to it instead of run.
    static std::function<void(QMenu *)> &menuRunner();

public slots:
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    void handleDocumentLoaded();
    void handleDocumentChanged(QObject *pUpdateInfo);
    void handleDocumentClosing();
    void onCut();
    void onCopy();
    void onPaste();
    void onPasteAnimations();
    void onDelete();
    void onRename();

protected:
    void contextMenuEvent(QContextMenuEvent *pEvent) override;

private:
    void initActions();
    QDockWidget *dock() const;

    MUElementTreeWidget *m_pTree = nullptr;
    QWidget *m_pDock = nullptr;
    QAction *m_pCutAction = nullptr;
    QAction *m_pCopyAction = nullptr;
    QAction *m_pPasteAction = nullptr;
    QAction *m_pPasteWithAnimationAction = nullptr;
    QAction *m_pDeleteAction = nullptr;
    QAction *m_pRenameAction = nullptr;
    // After m_pDock, which scopes the registrations.
    MUPanelActions m_actions{m_pDock};
};
