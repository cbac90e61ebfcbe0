// Keeping the saved playback durations on the lengths their elements play.
#include "commands/mucommand.h"

#include "commands/muactiontable.h"
#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/resources/muresourcemanager.h"

namespace {

// A symbol's length can only follow a change of its content; a symbol inside
// a symbol passes a change on one level per round, so the rounds are bounded
// by the nesting, and this bound only guards against a symbol that shows
// itself.
const int kMaxRounds = 32;

// Whether the action may change what a playback plays: anything but moving
// around, selecting and notices.
bool mayChangeLengths(const MUCommandAction *pAction)
{
    switch (pAction->m_nActionId) {
    case MUCommandAction::SelectElement:
    case MUCommandAction::SelectScene:
    case MUCommandAction::SetCurrentTimeline:
    case MUCommandAction::ChangeCurrentSymbol:
    case MUCommandAction::ChangeSymbolUuid:
        return false;
    default:
        break;
    }
    const MUActionTable::Row *pRow = MUActionTable::rowOf(pAction->m_nActionId);
    return !pRow || !pRow->bNotice;
}

void collectStale(MUSymbol *pSymbol, QList<MUPlaybackAnimation *> &lsStale)
{
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pScenes)
        return;
    for (MUScene *pScene : pScenes->getScenes()) {
        MUTimelineManager *pTimelines = pScene->getTimelineManager();
        if (!pTimelines)
            continue;
        for (MUTimeline *pTimeline : pTimelines->getTimelines()) {
            const QMap<LayoutKey, QVector<MUAnimation *>> &mapLayouts = pTimeline->getAllLayoutAnimations();
            for (const QVector<MUAnimation *> &vAnimations : mapLayouts) {
                for (MUAnimation *pAnimation : vAnimations) {
                    auto *pPlayback = pAnimation && pAnimation->isPlayback()
                        ? qobject_cast<MUPlaybackAnimation *>(pAnimation)
                        : nullptr;
                    if (pPlayback && !pPlayback->getPlayback()->getEventListenerList()->getEventListeners().isEmpty()
                        && !pPlayback->isPlaybackUpToDate())
                        lsStale.append(pPlayback);
                }
            }
        }
    }
}

// The playbacks of the project, in the project and in every symbol, whose
// saved durations are not those their element plays now.
QList<MUPlaybackAnimation *> staleOf(MUDocument *pDocument)
{
    QList<MUPlaybackAnimation *> lsStale;
    // Most projects hold no playback at all: an edit then costs no walk over
    // every animation of every scene.
    if (MUPlaybackAnimation::liveCount() == 0)
        return lsStale;
    collectStale(pDocument, lsStale);
    if (MUResourceManager *pResources = pDocument->getResourceManager()) {
        for (MUSymbol *pSymbol : pResources->getResourceSymbolMap())
            if (pSymbol != static_cast<MUSymbol *>(pDocument))
                collectStale(pSymbol, lsStale);
    }
    return lsStale;
}

} // namespace

bool MUCommand::settlePlaybackLengths(MUUpdateViewInfo &info)
{
    if (!m_bSettlePlaybacks || !m_pDocument)
        return false;
    m_bSettlePlaybacks = false;
    bool bChanges = false;
    for (const MUCommandAction *pAction : qAsConst(m_lsActions))
        bChanges = bChanges || mayChangeLengths(pAction);
    if (!bChanges)
        return false;
    for (int nRound = 0; nRound < kMaxRounds; ++nRound) {
        const QList<MUPlaybackAnimation *> lsStale = staleOf(m_pDocument);
        if (lsStale.isEmpty())
            break;
        for (MUPlaybackAnimation *pPlayback : lsStale) {
            // A change of the first event to what it is: its first run works
            // every duration out afresh, and later runs give back the
            // durations before or after, as any playback change does.
            MUEventListener *pFirst = pPlayback->getPlayback()->getEventListenerList()->getEventListeners().first();
            auto *pAction = new MUCommandAction(MUCommandAction::ChangePlaybackEvent, m_pDocument, 5, false);
            pAction->m_lsParams << new MUCmdParam(pPlayback, false) << new MUCmdParam(pFirst, false)
                                << new MUCmdParam(static_cast<int>(pFirst->getActionType()))
                                << new MUCmdParam(pFirst->getEventData()) << new MUCmdParam(pFirst->getActionData());
            m_lsLengthActions.append(pAction);
            runAndAnnounce(pAction, true, info);
        }
    }
    return !m_lsLengthActions.isEmpty();
}

bool MUCommand::runLengthActions(MUUpdateViewInfo &info, bool bRedo)
{
    const int nCount = m_lsLengthActions.size();
    for (int i = 0; i < nCount; ++i) {
        runAndAnnounce(m_lsLengthActions.at(bRedo ? i : nCount - 1 - i), bRedo, info);
    }
    return nCount > 0;
}
