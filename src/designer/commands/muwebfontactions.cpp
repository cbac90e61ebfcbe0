/*
 * Applies the finished web-font downloads to the document and wraps the resulting changes in
 * command actions. The document is altered first, by the call into MUDocumentWebFonts; the actions
 * are then built from the change lists it returns.
 */
#include "commands/muwebfontactions.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/document/mudocumentwebfonts.h"

namespace MUWebFontActions {

QList<MUCommandAction *> addDownloadedFonts(MUDocument *pDocument)
{
    QList<MUCommandAction *> lsActions;
    const MUWebFontChanges changes = MUDocumentWebFonts::addDownloadedFonts(pDocument);
    for (const MUWebFontChanges::Added &added : changes.lsAdded) {
        auto *pAdded = new MUCommandAction(MUCommandAction::RestoreResources, pDocument, 0, true);
        pAdded->m_lsParams.append(new MUCmdParam(added.pResource, false));
        lsActions.append(pAdded);
        // The rename is queued right after the action that brings the resource in, so replaying
        // the list in order finds the resource present. An empty name means nothing was renamed.
        if (!added.strRenamed.isEmpty()) {
            auto *pRenamed = new MUCommandAction(MUCommandAction::RenameResource, pDocument, 0, true);
            pRenamed->m_lsParams.append(new MUCmdParam(added.pResource, false));
            pRenamed->m_lsParams.append(new MUCmdParam(added.strRenamed));
            lsActions.append(pRenamed);
        }
    }
    // One action carries all the deleted resources; none is made for an empty list.
    if (!changes.lsDeleted.isEmpty()) {
        auto *pDeleted = new MUCommandAction(MUCommandAction::DeleteResources, pDocument, 0, true);
        for (MUResource *pResource : changes.lsDeleted)
            pDeleted->m_lsParams.append(new MUCmdParam(pResource, false));
        lsActions.append(pDeleted);
    }
    return lsActions;
}

} // namespace MUWebFontActions
