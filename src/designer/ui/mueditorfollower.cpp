/*
 * Keeps track of the one designer editor a dock follows, in m_pEditor, with its document and
 * signal connections beside it. takeEditor only switches the pointers on a change; followActivated
 * then connects and restores the dock.
 */
#include "ui/mueditorfollower.h"

#include "model/document/mudocument.h"
#include "ui/mueditor.h"
#include "ui/iuiutils.h"

#include <QDockWidget>

MUEditorFollower::Activation MUEditorFollower::takeEditor(IEditor *pEditor)
{
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    // Two nulls match as well: another kind of editor gives Unchanged when none was followed.
    if (pMuEditor == m_pEditor)
        return Activation::Unchanged;
    m_pEditor = pMuEditor;
    if (!pMuEditor) {
        m_editorConnections.drop();
        m_pDocument = nullptr;
        return Activation::Left;
    }
    m_pDocument = qobject_cast<MUDocument *>(pMuEditor->getDocument());
    return Activation::Followed;
}

IEditor *MUEditorFollower::followedEditor() const
{
    return m_pEditor.data();
}

void MUEditorFollower::restoreDockState(QDockWidget *pDock)
{
    if (pDock)
        IUtils::restoreState(pDock, nullptr, IUtils::NeverStored::Show);
}

bool MUEditorFollower::leaveDeactivated(IEditor *pEditor, QDockWidget *pDock)
{
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    // Without the null test, another kind of editor would match an empty m_pEditor.
    if (!pMuEditor || pMuEditor != m_pEditor)
        return false;
    m_editorConnections.drop();
    if (pDock)
        IUtils::saveState(pDock);
    m_pEditor = nullptr;
    return true;
}
