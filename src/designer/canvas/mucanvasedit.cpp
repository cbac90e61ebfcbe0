// The canvas's edits from the page and its keyframe recording; the work is
// MUCanvasEdits's, in the command layer.
#include "canvas/mucanvas.h"

#include "commands/canvas/mucanvasedits.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/document/mudocument.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muscene.h"

// Takes finished edits from the page and keyframe changes from the canvas to MUCanvasEdits, adding
// the document and scene they apply to. A page packet can yield two commands: a local part, run at
// once outside the history, and the edit itself, which is submitted to the document or also run
// outside the history. The keyframe and anchor point methods only add actions to a command the
// caller owns the submission of; removeAllOverrides builds and submits its own.
void MUCanvas::submitCommandFromJS(const QString &strPacket, bool bRunCmdOnly)
{
    // Comes before the document test, so it happens even when the packet itself is then ignored.
    dropKeptPacket();
    if (!m_pDocument)
        return;
    MUCanvasEdits::Commands commands = MUCanvasEdits(m_pDocument).buildFromPacket(strPacket.toUtf8(), this);
    // Stage size and layout first: the page reports them as already made.
    MUCommand::runOutsideHistory(commands.pLocal);
    // A packet may hold nothing beyond its local part; there is then no edit to submit.
    if (!commands.pCommand)
        return;
    if (bRunCmdOnly)
        MUCommand::runOutsideHistory(commands.pCommand);
    else
        m_pDocument->submitCommand(commands.pCommand, false);
}

QVector<LayoutKey> MUCanvas::getBreakpointIds(MUSymbol *pSymbol)
{
    return MUCanvasEdits::getBreakpointIds(pSymbol);
}

bool MUCanvas::hasKeyframe(MUElement *pElement, const MU::ElementProperty &eProperty, const LayoutKey &layout) const
{
    // The question is asked of the current scene; the layout comes from the caller.
    return MUCanvasEdits(m_pDocument).hasKeyframe(pElement, eProperty, layout, getCurrentScene());
}

void MUCanvas::updateGeometryKeyframes(MUElementCommandAction *pAction, MUCommand *pCommand, bool bAbsolute)
{
    MUCanvasEdits(m_pDocument).updateGeometryKeyframes(pAction, pCommand, bAbsolute, getCurrentScene());
}

void MUCanvas::updateTextKeyframes(MUElementCommandAction *pAction, MUCommand *pCommand, MUScene *pScene)
{
    // Unlike the geometry variant, this one works on the scene the caller names, which need not be
    // the current one.
    MUCanvasEdits(m_pDocument).updateTextKeyframes(pAction, pCommand, pScene);
}

void MUCanvas::createActionsToAddAnchorPoint(MUCommand *pCommand, MUMotionPathKeyframe *pKeyframe, int nIndex,
                                             MUAnchorPoint *pAnchor)
{
    MUScene *pScene = getCurrentScene();
    // Without a scene there is no timeline manager, and the anchor point call below receives a
    // null timeline.
    MUTimelineManager *pTimelines = pScene ? pScene->getTimelineManager() : nullptr;
    MUCanvasEdits::createActionsToAddAnchorPoint(pCommand, pKeyframe, nIndex, pAnchor,
                                                 pTimelines ? pTimelines->getCurrentTimeline() : nullptr);
}

void MUCanvas::createActionsToMoveAnchorPoint(MUCommand *pCommand, MUMotionPathKeyframe *pKeyframe, int nIndex,
                                              const QPointF &ptPosition, const QPointF &ptControl1,
                                              const QPointF &ptControl2, bool bKeepTransitions)
{
    MUCanvasEdits::createActionsToMoveAnchorPoint(pCommand, pKeyframe, nIndex, ptPosition, ptControl1, ptControl2,
                                                  bKeepTransitions);
}

void MUCanvas::removeAllOverrides()
{
    if (!m_pDocument)
        return;
    // A null command means there is nothing to submit.
    if (MUCommand *pCommand = MUCanvasEdits::removeAllOverrides(m_pDocument, getCurrentScene()))
        m_pDocument->submitCommand(pCommand, false);
}
