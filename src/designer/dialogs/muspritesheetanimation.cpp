// Turning the sprite-sheet dialog's frames into the image element's
// frame-by-frame animation.
#include "dialogs/muspritesheetframe.h"
#include "dialogs/muspritesheetgenerator.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muimage.h"

namespace {

using LayoutKey = QPair<int, int>;

} // namespace

void MUSpriteSheetGenerator::createSpriteAnimation()
{
    MUDocument *pDocument = m_pDocument.data();
    MUImage *pImage = m_pImage.data();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUScene *pScene = pScenes ? pScenes->getCurrentScene() : nullptr;
    MUTimelineManager *pTimelines = pScene ? pScene->getTimelineManager() : nullptr;
    MUTimeline *pTimeline = pTimelines ? pTimelines->getCurrentTimeline() : nullptr;
    if (!pTimeline || !pImage)
        return;

    const QList<MUSpriteSheetFrame *> &lsFrames = m_nSpriteMode == ModeGrid ? m_lsDefaultFrames : m_lsCustomFrames;
    if (lsFrames.isEmpty())
        return;

    auto *pCommand = new MUCommand(pDocument, tr("Create Sprite Animation"), nullptr, nullptr);
    MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
    const QVector<LayoutKey> vLayouts =
        pBreakpoints ? pBreakpoints->getAllBreakpointIds(true) : QVector<LayoutKey>{LayoutKey(0, 0)};

    // A sprite replaces whatever the element animated on this timeline.
    for (const LayoutKey &layout : vLayouts) {
        if (MUAnimation *pOld = pTimeline->getAnimation(pImage, layout))
            pCommand->createActionsForDeleteAnimation(pOld, pTimeline, layout);
    }

    const MUSpriteSheetFrame *pFirst = lsFrames.first();
    const LayoutKey current = pImage->getCurrentLayoutID();
    const bool bCustom = m_nSpriteMode != ModeGrid;
    const QEasingCurve::Type eEasing = pTimeline->getCurrentEasingCurve().type();
    const QString strPx = MUKeyframe::getUnitSignOfCode(MU::UnitPx);

    for (const LayoutKey &layout : vLayouts) {
        // Both preparations read the values of the element's current layout.
        pImage->setCurrentLayoutID(layout);
        auto *pSize = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, pDocument, 1, false);
        pSize->prepareChangeGeometryParams(pImage);
        pSize->setChangeGeometryProperty(MU::PropWidth, static_cast<double>(pFirst->getWidth()));
        pSize->setChangeGeometryProperty(MU::PropHeight, static_cast<double>(pFirst->getHeight()));
        pSize->setChangeGeometryProperty(MU::PropUnitW, static_cast<int>(MU::UnitPx));
        pSize->setChangeGeometryProperty(MU::PropUnitH, static_cast<int>(MU::UnitPx));
        pCommand->addAction(pSize);

        auto *pBackground = new MUElementCommandAction(MUElementCommandAction::ChangeBgImage, pDocument, 1, false);
        pBackground->prepareChangeBgImageParams(pImage);
        pBackground->param(1)->setValue(static_cast<double>(-pFirst->getLeft()));
        pBackground->param(2)->setValue(static_cast<double>(-pFirst->getTop()));
        pBackground->param(3)->setValue(static_cast<double>(m_pixSheet.width()));
        pBackground->param(4)->setValue(static_cast<double>(m_pixSheet.height()));
        for (int i = 5; i <= 8; ++i)
            pBackground->param(i)->setValue(static_cast<int>(MU::UnitPx));
        pCommand->addAction(pBackground);
        pImage->setCurrentLayoutID(current);

        auto *pAnimation = new MUAnimation(pImage);
        QList<MUKeyframe *> lsKeyframes{new MUKeyframe(MU::PropBackgroundX, pImage, layout),
                                        new MUKeyframe(MU::PropBackgroundY, pImage, layout)};
        if (bCustom) {
            lsKeyframes << new MUKeyframe(MU::PropWidth, pImage, layout) << new MUKeyframe(MU::PropHeight, pImage, layout);
            // The size action sets px in this layout; the keys hold pixels
            // even where the element's size was in % or auto before.
            lsKeyframes.at(2)->setUnitSign(strPx);
            lsKeyframes.at(3)->setUnitSign(strPx);
        }
        for (int i = 0; i < lsFrames.size(); ++i) {
            const MUSpriteSheetFrame *pFrame = lsFrames.at(i);
            const int nTime = static_cast<int>(frameKeyTime(i, m_dFPS));
            QList<int> lsValues{-pFrame->getLeft(), -pFrame->getTop()};
            if (bCustom)
                lsValues << pFrame->getWidth() << pFrame->getHeight();
            for (int k = 0; k < lsKeyframes.size(); ++k)
                lsKeyframes.at(k)->addKeyValue(new MUKeyValue(nTime, lsValues.at(k)), eEasing, true);
        }
        // Frames jump: no tween between keys.
        for (MUKeyframe *pKeyframe : qAsConst(lsKeyframes)) {
            for (MUKeyframeSegment *pSegment : pKeyframe->getKeyframeSegments())
                pSegment->setTransition(false);
            pAnimation->addKeyframe(pKeyframe);
        }

        auto *pAdd = new MUCommandAction(MUCommandAction::AddAnimation, pDocument, 3, true);
        pAdd->m_lsParams << new MUCmdParam(pAnimation, false) << new MUCmdParam(pTimeline, false)
                         << new MUCmdParam(layout);
        pCommand->addAction(pAdd);
        pTimeline->addAnimation(pAnimation, layout);
    }

    // The element starts on the first frame. The playhead goes there before
    // the command runs: the run re-applies the timeline at its time and
    // announces that time, so the canvas, the inspector and the layer list
    // all show the sprite at 0. A seek after it would change the model alone.
    pTimeline->setCurrentTime(0);
    MUCommand::submitUnlessEmpty(pDocument, pCommand);
    resetSpriteSheets();
}
