#include "commands/mucommand.h"

#include "commands/muactiontable.h"
#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/mucommandhistory.h"
#include "commands/muupdateviewinfo.h"
#include "commands/muelementcommandaction.h"
#include "core/crashnote.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <QUuid>

namespace {

// The documents' history is installed wherever a command can be made, so
// that no program that makes commands runs without it. Never deleted: a
// document may submit while static objects go.
const bool s_bHistoryInstalled = [] {
    MUHistoryService::install(new MUCommandHistory);
    return true;
}();

} // namespace

MUCommand::MUCommand(MUDocument *pDocument, const QString &strText, QObject *pSender, QUndoCommand *pParent)
    : QUndoCommand(strText, pParent), m_pDocument(pDocument), m_pSender(pSender)
{
}

MUCommand::~MUCommand()
{
    clearActions();
}

void MUCommand::addAction(MUCommandAction *pAction)
{
    if (!pAction)
        return;
    pAction->m_pDocument = m_pDocument;
    m_lsActions.append(pAction);
}

void MUCommand::addActions(QList<MUCommandAction *> &lsActions)
{
    for (MUCommandAction *pAction : qAsConst(lsActions))
        addAction(pAction);
}

void MUCommand::setActions(QList<MUCommandAction *> &lsActions)
{
    clearActions();
    m_lsActions = lsActions;
    for (MUCommandAction *pAction : qAsConst(m_lsActions))
        pAction->m_pDocument = m_pDocument;
}

QList<MUCommandAction *> MUCommand::detachActions()
{
    QList<MUCommandAction *> lsActions;
    lsActions.swap(m_lsActions);
    // The playback updates a run made go last, where they ran.
    lsActions += m_lsLengthActions;
    m_lsLengthActions.clear();
    return lsActions;
}

void MUCommand::clearActions()
{
    for (MUCommandAction *pAction : qAsConst(m_lsActions))
        delete pAction;
    m_lsActions.clear();
    qDeleteAll(m_lsLengthActions);
    m_lsLengthActions.clear();
}

MUCommand *MUCommand::unlessEmpty(MUCommand *pCommand)
{
    if (pCommand && !pCommand->getActions().isEmpty())
        return pCommand;
    delete pCommand;
    return nullptr;
}

void MUCommand::submitUnlessEmpty(MUDocument *pDocument, MUCommand *pCommand)
{
    if (MUCommand *pKept = unlessEmpty(pCommand))
        pDocument->submitCommand(pKept, false);
}

void MUCommand::runOutsideHistory(MUCommand *pCommand)
{
    if (!pCommand)
        return;
    runOutsideHistory(*pCommand);
    delete pCommand;
}

void MUCommand::runOutsideHistory(MUCommand &command)
{
    if (command.m_lsActions.isEmpty())
        return;
    // The document may go while the command's notices run.
    QPointer<MUDocument> pDocument = command.getDocument();
    command.redo();
    // Asked after the run: the run may add the layouts its symbols follow.
    if (command.changesProject() && pDocument)
        pDocument->markModifiedOutsideHistory();
}

void MUCommand::runIntoStep(MUCommand *pCommand, MUCommand *pStep)
{
    if (!pCommand)
        return;
    pCommand->redo();
    QList<MUCommandAction *> lsActions = pCommand->detachActions();
    if (pStep)
        pStep->addActions(lsActions);
    else
        qDeleteAll(lsActions);
    delete pCommand;
}

bool MUCommand::changesProject() const
{
    for (const MUCommandAction *pAction : m_lsActions) {
        if (pAction && MUActionTable::changesProject(pAction->m_nActionId))
            return true;
    }
    return false;
}

QString MUCommand::unresolvedAction() const
{
    for (const MUCommandAction *pAction : m_lsActions) {
        const QString strWhy = pAction ? MUActionTable::unresolved(*pAction, true) : QString();
        if (!strWhy.isEmpty())
            return QStringLiteral("\"%1\": %2").arg(text(), strWhy);
    }
    return QString();
}

void MUCommand::emitDataChanged(MUUpdateViewInfo *pInfo)
{
    if (pInfo && m_pDocument)
        emit m_pDocument->dataChanged(pInfo);
}

bool MUCommand::shouldUpdateTimeline(int nActionId)
{
    const MUActionTable::Row *pRow = MUActionTable::rowOf(nActionId);
    return pRow && pRow->bRefreshesTimelines;
}

bool MUCommand::changeCurrentSymbolUuidIfNeeded()
{
    if (!m_pDocument)
        return false;
    MUSymbol *pCurrent = m_pDocument->getCurrentSymbol();
    if (pCurrent == static_cast<MUSymbol *>(m_pDocument))
        return false;
    bool bEdits = false;
    for (const MUCommandAction *pAction : qAsConst(m_lsActions)) {
        // An unknown id counts as an edit.
        const MUActionTable::Row *pRow = MUActionTable::rowOf(pAction->m_nActionId);
        if (!pRow || !pRow->bLeavesSymbol) {
            bEdits = true;
            break;
        }
    }
    if (!bEdits)
        return false;
    MUResourceManager *pManager = m_pDocument->getResourceManager();
    MUResource *pResource = pManager ? pManager->getResourceForSymbol(pCurrent) : nullptr;
    MUCommandAction *pAction = new MUCommandAction(MUCommandAction::ChangeSymbolUuid, m_pDocument, 1, false);
    pAction->m_lsParams.append(new MUCmdParam(pResource, false));
    pAction->m_lsParams.append(new MUCmdParam(QUuid::createUuid().toString()));
    addAction(pAction);
    return true;
}

void MUCommand::genereateNavigationContext()
{
    m_navigation.capture(m_pDocument);
    m_bNavigationJustCaptured = true;
}

void MUCommand::setNavigationContext(const QList<MUSymbol *> &lsStack, const QList<MUScene *> &lsScenes,
                                     const QList<MUElement *> &lsElements)
{
    m_navigation.set(lsStack, lsScenes, lsElements);
    m_bNavigationJustCaptured = false;
}

int MUCommand::symbolResourceId(MUSymbol *pSymbol) const
{
    if (!m_pDocument || !pSymbol || pSymbol == static_cast<MUSymbol *>(m_pDocument))
        return -1;
    MUResourceManager *pManager = m_pDocument->getResourceManager();
    MUResource *pResource = pManager ? pManager->getResourceForSymbol(pSymbol) : nullptr;
    return pResource ? pResource->getId() : -1;
}

namespace {

// Seeking past the end and back makes every animated property take the value
// the changed data gives, without announcing the detour.
void reseek(MUTimeline *pTimeline)
{
    const int nTime = pTimeline->getCurrentTime();
    const bool bBlocked = pTimeline->blockSignals(true);
    pTimeline->setCurrentTime(pTimeline->totalDuration() + 1);
    pTimeline->setCurrentTime(nTime);
    pTimeline->blockSignals(bBlocked);
}

MUAnimation *animationOfKeyframe(const MUCommandAction *pAction, bool bAnchor)
{
    MUCmdParam *pParam = pAction->m_lsParams.value(0);
    if (!pParam)
        return nullptr;
    MUKeyframe *pKeyframe = nullptr;
    if (bAnchor) {
        MUMotionPath *pPath = pParam->getAsMotionPath();
        pKeyframe = pPath ? qobject_cast<MUKeyframe *>(pPath->getParent()) : nullptr;
    } else
        pKeyframe = pParam->getAsKeyframeAnimation();
    return pKeyframe ? pKeyframe->getParent() : nullptr;
}

} // namespace

bool MUCommand::collectTouchedAnimations(QSet<MUAnimation *> &setAnimations) const
{
    for (const MUCommandAction *pAction : m_lsActions) {
        const int nId = pAction->m_nActionId;
        const MUActionTable::Row *pRow = MUActionTable::rowOf(nId);
        if (!pRow)
            return false;
        if (pRow->bRefreshesTimelines) {
            // Only key value and anchor edits name the one animation they change.
            if (pRow->form != MUActionTable::CanvasForm::Keyframe
                && pRow->form != MUActionTable::CanvasForm::AnchorKeyframe)
                return false;
            MUAnimation *pAnimation =
                animationOfKeyframe(pAction, pRow->form == MUActionTable::CanvasForm::AnchorKeyframe);
            if (!pAnimation)
                return false;
            setAnimations.insert(pAnimation);
        } else if (nId >= MUElementCommandAction::ChangeGeometry) {
            // A static value an animation of the element may cover again.
            MUCmdParam *pParam = pAction->m_lsParams.value(0);
            MUElement *pElement = pParam ? pParam->getAsElement() : nullptr;
            MUScene *pScene = pElement ? pElement->getScene() : nullptr;
            if (!pElement || !pScene)
                return false;
            MUTimelineManager *pTimelines = pScene->getTimelineManager();
            MUTimeline *pTimeline = pTimelines ? pTimelines->getCurrentTimeline() : nullptr;
            if (MUAnimation *pAnimation = pTimeline ? pTimeline->getAnimation(pElement, pTimeline->getLayoutID()) : nullptr)
                setAnimations.insert(pAnimation);
        } else if (nId != MUCommandAction::SelectElement && nId != MUCommandAction::ChangeSymbolUuid)
            return false;
    }
    return true;
}

void MUCommand::refreshTimelines(MUUpdateViewInfo &info)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pScenes)
        return;
    // A command that names the animations it changes re-applies those
    // alone, so that a drag costs the same in a large scene as in a small one.
    QSet<MUAnimation *> setTouched;
    const bool bTargeted = collectTouchedAnimations(setTouched);
    MUScene *pCurrentScene = pScenes->getCurrentScene();
    int nCurrentSceneTime = -1;
    for (MUScene *pScene : pScenes->getScenes()) {
        MUTimelineManager *pTimelines = pScene->getTimelineManager();
        MUTimeline *pTimeline = pTimelines ? pTimelines->getCurrentTimeline() : nullptr;
        if (!pTimeline)
            continue;
        if (!bTargeted)
            reseek(pTimeline);
        else {
            for (MUAnimation *pAnimation : qAsConst(setTouched)) {
                if (pAnimation->group() == pTimeline && !pTimeline->refreshAnimation(pAnimation)) {
                    reseek(pTimeline);
                    break;
                }
            }
        }
        if (pScene == pCurrentScene)
            nCurrentSceneTime = pTimeline->getCurrentTime();
    }
    if (nCurrentSceneTime < 0)
        return;
    QList<MUCmdParam *> lsParams{new MUCmdParam(nCurrentSceneTime), new MUCmdParam(false)};
    info.cmd = MUCommandAction::CurrentTime;
    info.params = &lsParams;
    emitDataChanged(&info);
    info.params = nullptr;
    qDeleteAll(lsParams);
}

namespace {

// The symbol shows the responsive layout asked for.
MUCommandAction *layoutAction(MUDocument *pDocument, const MUSymbolLayoutAsks::Ask &ask)
{
    auto *pAction = new MUCommandAction(MUCommandAction::ChangeCurrentLayout, pDocument, 4, false);
    pAction->m_lsParams << new MUCmdParam(ask.pSymbol, false) << new MUCmdParam(ask.layout.first)
                        << new MUCmdParam(ask.layout.second) << new MUCmdParam(true);
    return pAction;
}

// A command of its own, outside the history, for the layouts the instances
// still ask for after a later run.
void followOutsideHistory(MUDocument *pDocument, const QList<MUSymbolLayoutAsks::Ask> &lsAsks)
{
    MUCommand follow(pDocument, QString(), nullptr, nullptr);
    for (const MUSymbolLayoutAsks::Ask &ask : lsAsks) {
        if (ask.layout != ask.pSymbol->getCurrentLayoutId(true))
            follow.addAction(layoutAction(pDocument, ask));
    }
    MUCommand::runOutsideHistory(follow);
}

} // namespace

void MUCommand::run(bool bRedo)
{
    // Named before anything of it runs, and no more once it is over.
    const CrashNote::Step eStep = !bRedo ? CrashNote::Step::Undoing
                                  : m_bHasRun ? CrashNote::Step::Redoing
                                              : CrashNote::Step::Running;
    m_bHasRun = true;
    const CrashNote::Running noted(eStep, !text().isEmpty() || m_lsActions.isEmpty()
                                              ? text()
                                              : QStringLiteral("action %1").arg(m_lsActions.first()->m_nActionId));
    if (m_bNeedPauseTimeline && m_pDocument)
        m_pDocument->pause();

    MUUpdateViewInfo info;
    info.isUndoCmd = !bRedo;
    info.sender = m_pSender;
    // Only the first run reports who built the command.
    m_pSender = nullptr;

    // The run right after the capture finds the selection as captured; the
    // walk over the scene's elements is not needed to know it.
    const bool bJustCaptured = m_bNavigationJustCaptured;
    m_bNavigationJustCaptured = false;
    // What the instances ask of their symbols' layouts: the first run
    // records it as layout actions, which later runs replay. A later run
    // that runs where the edit was not made (another symbol level, another
    // layout shown) may leave an instance asking for another layout still;
    // that is the author's step, followed as that step would, outside the
    // history.
    MUSymbolLayoutAsks asks;
    m_navigation.restore(
        m_pDocument,
        [this, &info](int nActionId, QList<MUCmdParam *> *pParams) {
            info.cmd = nActionId;
            info.params = pParams;
            emitDataChanged(&info);
            info.params = nullptr;
        },
        bJustCaptured);

    const int nCount = m_lsActions.size();
    for (MUCommandAction *pAction : qAsConst(m_lsActions))
        MUActionGroups::noteCommandRunStart(*pAction);
    const bool bForwardOrder = bRedo ? !m_bReverseRedoOrder : m_bReverseUndoOrder;
    bool bUpdateTimeline = !bRedo && runLengthActions(info, false);
    bool bFonts = false;
    for (int i = 0; i < nCount; ++i) {
        MUCommandAction *pAction = m_lsActions.at(bForwardOrder ? i : nCount - 1 - i);
        runAndAnnounce(pAction, bRedo, info);
        bUpdateTimeline = bUpdateTimeline || shouldUpdateTimeline(pAction->m_nActionId);
        bFonts = bFonts || pAction->m_nActionId == MUCommandAction::RestoreResources
            || pAction->m_nActionId == MUCommandAction::DeleteResources;
    }
    // A current layout set from the author's own choice brings its stage
    // size; the command's own stage actions went with its layouts.
    for (int i = 0; bUpdateTimeline && i < nCount; ++i) {
        for (const std::unique_ptr<MUCommandAction> &pStage : MUActionGroups::noteCommandRunEnd(*m_lsActions.at(i)))
            runAndAnnounce(pStage.get(), true, info);
    }
    if (eStep == CrashNote::Step::Running && followSymbolLayouts(asks, info))
        bUpdateTimeline = true;
    else if (eStep != CrashNote::Step::Running)
        followOutsideHistory(m_pDocument, asks.take());
    if (bRedo)
        bUpdateTimeline = (m_bSettlePlaybacks ? settlePlaybackLengths(info) : runLengthActions(info, true))
            || bUpdateTimeline;
    if (nCount > 0 && bUpdateTimeline)
        refreshTimelines(info);
    if (bFonts && m_pDocument)
        m_pDocument->regApplicationFont();

    QList<MUCmdParam *> lsNone;
    info.cmd = MUCommandAction::CommandFinished;
    info.params = &lsNone;
    emitDataChanged(&info);
}

bool MUCommand::followSymbolLayouts(MUSymbolLayoutAsks &asks, MUUpdateViewInfo &info)
{
    // A layout action of a symbol makes its own instances ask in turn; a
    // symbol that holds an instance of itself, directly or through another,
    // would switch around that loop without end: each symbol follows once.
    QSet<const MUSymbol *> setFollowed;
    bool bFollowed = false;
    for (QList<MUSymbolLayoutAsks::Ask> lsAsks = asks.take(); !lsAsks.isEmpty(); lsAsks = asks.take()) {
        for (const MUSymbolLayoutAsks::Ask &ask : qAsConst(lsAsks)) {
            if (ask.layout == ask.pSymbol->getCurrentLayoutId(true))
                continue;
            if (setFollowed.contains(ask.pSymbol)) {
                qWarning() << "MUCommand: symbol contains an instance of itself; layout left as is";
                continue;
            }
            setFollowed.insert(ask.pSymbol);
            MUCommandAction *pAction = layoutAction(m_pDocument, ask);
            m_lsActions.append(pAction);
            runAndAnnounce(pAction, true, info);
            bFollowed = true;
        }
    }
    return bFollowed;
}

void MUCommand::runAndAnnounce(MUCommandAction *pAction, bool bRedo, MUUpdateViewInfo &info)
{
    if (bRedo)
        pAction->redo();
    else
        pAction->undo();
    info.cmd = pAction->m_nActionId;
    info.params = &pAction->m_lsParams;
    emitDataChanged(&info);
    info.params = nullptr;
}

void MUCommand::redo()
{
    run(true);
}

void MUCommand::undo()
{
    run(false);
}
