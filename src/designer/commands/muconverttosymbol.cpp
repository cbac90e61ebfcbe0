#include "commands/muconverttosymbol.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelement.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/musymbolelement.h"
#include "model/geometry/mumatrix4x4.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QMap>
#include <QRectF>
#include <QtMath>

namespace {

const QString kExtension = QStringLiteral("murelsym");

struct Source {
    MUSymbol *pSymbol = nullptr;
    MUScene *pScene = nullptr;
    MUTimelineManager *pTimelines = nullptr;
    MUTimeline *pCurrent = nullptr;
};

Source sourceOf(MUDocument *pDocument)
{
    Source s;
    s.pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = s.pSymbol ? s.pSymbol->getSceneManager() : nullptr;
    s.pScene = pScenes ? pScenes->getCurrentScene() : nullptr;
    s.pTimelines = s.pScene ? s.pScene->getTimelineManager() : nullptr;
    s.pCurrent = s.pTimelines ? s.pTimelines->getCurrentTimeline() : nullptr;
    return s;
}

QVector<LayoutKey> layoutKeys(MUSymbol *pSymbol, bool bWithBase)
{
    MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
    QVector<LayoutKey> vKeys = pBreakpoints ? pBreakpoints->getAllBreakpointIds(bWithBase) : QVector<LayoutKey>();
    if (bWithBase && vKeys.isEmpty())
        vKeys << LayoutKey(0, 0);
    return vKeys;
}

// Whether the timeline animates one of the elements or their descendants in
// its active layout.
bool isTimelineHasAnimationOf(MUTimeline *pTimeline, const QList<MUElement *> &lsElements)
{
    for (MUElement *pElement : lsElements) {
        if (pTimeline->getAnimation(pElement, pTimeline->getLayoutID()))
            return true;
        if (isTimelineHasAnimationOf(pTimeline, pElement->getChildren()))
            return true;
    }
    return false;
}

// Copies the animations of pSource and its subtree, in every layout, onto
// the mapped timelines for pCopy and its subtree. A null target is skipped.
void cloneAnimation(MUElement *pSource, MUElement *pCopy, const QMap<MUTimeline *, MUTimeline *> &mapTimelines)
{
    for (auto it = mapTimelines.begin(); it != mapTimelines.end(); ++it) {
        MUTimeline *pTarget = it.value();
        if (!pTarget)
            continue;
        const QList<LayoutKey> lsKeys = it.key()->getAllLayoutAnimations().keys();
        for (const LayoutKey &key : lsKeys) {
            MUAnimation *pAnimation = it.key()->getAnimation(pSource, key);
            if (!pAnimation)
                continue;
            MUAnimation *pNew = MUAnimationFactory::createAnimation(pCopy);
            QJsonObject joAnimation;
            pAnimation->serialize(joAnimation);
            pNew->parse(joAnimation, pTarget, key);
            pTarget->addAnimation(pNew, key);
        }
    }
    const QList<MUElement *> &lsSource = pSource->getChildren();
    const QList<MUElement *> &lsCopy = pCopy->getChildren();
    for (int i = 0; i < lsSource.size() && i < lsCopy.size(); ++i)
        cloneAnimation(lsSource.at(i), lsCopy.at(i), mapTimelines);
}

void copyTimelineSettings(const MUTimeline *pFrom, MUTimeline *pTo)
{
    pTo->setId(pFrom->getId());
    pTo->setName(pFrom->getName());
    pTo->setLoopTimeline(pFrom->isLoopTimeline());
    pTo->onlyShowAnimElements(pFrom->isOnlyShowAnimElements());
    pTo->showSnapping(pFrom->isShowSnapping());
    pTo->snapToGrid(pFrom->isSnapToGrid());
    pTo->snapToPlayhead(pFrom->isSnapToPlayhead());
    pTo->snapToKeyframes(pFrom->isSnapToKeyframes());
    pTo->showGrid(pFrom->isShowGrid());
    pTo->setGridSize(pFrom->getGridSize());
    pTo->setPixelPerSec(pFrom->getPixelPerSec());
}

// The selection's box in each layout of the source symbol.
using LayoutBoxes = QMap<LayoutKey, QRectF>;

// An element's border box as its parent shows it, transforms included,
// measured from the parent's content box, where left and top start.
QRectF shownBox(MUElement *pElement, LayoutKey layout)
{
    // A box that is only moved is taken exactly: the single-precision
    // matrices would leave crumbs in the copies' positions.
    if (pElement->getTransformMatrix(layout).isTranslation())
        return QRectF(pElement->getComputedLeft(layout) + pElement->getTranslateX(layout),
                      pElement->getComputedTop(layout) + pElement->getTranslateY(layout),
                      pElement->getComputedTotalW(layout), pElement->getComputedTotalH(layout));
    MUElement *pParent = pElement->getParent();
    const double dOffset = pParent ? pParent->getContentBoxOffset(layout) : 0.0;
    return pElement->getBoundaryRect(layout).translated(-dOffset, -dOffset);
}

// The union of the elements' boxes; elements of no size count too.
QRectF selectionBox(const QList<MUElement *> &lsElements, LayoutKey layout)
{
    QRectF rcBox;
    bool bFirst = true;
    for (MUElement *pElement : lsElements) {
        const QRectF rc = shownBox(pElement, layout);
        if (bFirst) {
            rcBox = rc;
            bFirst = false;
            continue;
        }
        const double dLeft = qMin(rcBox.left(), rc.left());
        const double dTop = qMin(rcBox.top(), rc.top());
        rcBox = QRectF(dLeft, dTop, qMax(rcBox.right(), rc.right()) - dLeft, qMax(rcBox.bottom(), rc.bottom()) - dTop);
    }
    return rcBox;
}

// Places the element in px at the box of each layout: the instance on the
// scene, the symbol's scene on its stage. Outside the base layout a value
// of its own overrides the base layout's.
void placeAtBox(MUElement *pElement, const LayoutBoxes &boxes)
{
    const QRectF rcBase = boxes.value(LayoutKey(0, 0));
    for (auto it = boxes.begin(); it != boxes.end(); ++it) {
        const LayoutKey layout = it.key();
        const QRectF &rc = it.value();
        pElement->setCoordinateType(MU::TopLeft, layout);
        pElement->setUnitX(MU::UnitPx, layout);
        pElement->setUnitY(MU::UnitPx, layout);
        pElement->setUnitW(MU::UnitPx, layout);
        pElement->setUnitH(MU::UnitPx, layout);
        const double dBorder = pElement->getContentBoxOffset(layout);
        pElement->setSizeW(qMax(0.0, rc.width() - 2 * dBorder), layout);
        pElement->setSizeH(qMax(0.0, rc.height() - 2 * dBorder), layout);
        pElement->setPositionX(rc.left(), layout);
        pElement->setPositionY(rc.top(), layout);
        if (layout == LayoutKey(0, 0))
            continue;
        const int anIds[] = {MU::PropLeft, MU::PropTop, MU::PropWidth, MU::PropHeight};
        const double adNow[] = {rc.left(), rc.top(), rc.width(), rc.height()};
        const double adBase[] = {rcBase.left(), rcBase.top(), rcBase.width(), rcBase.height()};
        for (int i = 0; i < 4; ++i) {
            if (!isNearlyEqual(adNow[i], adBase[i]))
                pElement->setInherit(anIds[i], false, layout);
        }
    }
}

// How the stored values of one property move when an element changes
// parent: key values follow the stored value, in px or as a share of the
// parent.
struct StoredMove {
    double dOld = 0.0;
    double dNew = 0.0;
    double dOldScale = 1.0;
    double dNewScale = 1.0;

    QVariant moved(const QVariant &vValue) const
    {
        // A missing value (a key value without its value on arrival) stays
        // missing.
        if (!vValue.isValid() || dNewScale == 0.0)
            return vValue;
        const double dShift = dNew * dNewScale - dOld * dOldScale;
        return QVariant((vValue.toDouble() * dOldScale + dShift) / dNewScale);
    }
    // Whether both move every value alike (they are linear).
    bool isSameAs(const StoredMove &other) const
    {
        for (double d : {0.0, 1.0}) {
            if (!isNearlyEqual(moved(d).toDouble(), other.moved(d).toDouble()))
                return false;
        }
        return true;
    }
};

void moveKeyValues(MUKeyframe *pKeyframe, const StoredMove &move)
{
    if (!pKeyframe)
        return;
    for (MUKeyValue *pKeyValue : pKeyframe->getKeyValues())
        pKeyframe->changeKeyValue(pKeyValue, move.moved(pKeyValue->getValue()), move.moved(pKeyValue->getValueMinus()));
}

// Re-expresses a copy, now at the top level of the symbol's scene, in the
// frame of the selection's box, layout by layout: its position (and any
// share of the parent) in its record and every key value of those
// properties on the symbol's timelines, so that it shows where its source
// showed at every time. Reads the source, which still stands in its scene.
void moveIntoBox(MUElement *pSource, MUElement *pCopy, const LayoutBoxes &boxes, const QList<MUTimeline *> &lsTimelines)
{
    // Left and right offsets (top and bottom) share one stored value; an
    // element animates the one of its anchor.
    struct Axis {
        MU::ElementProperty eId;
        MU::ElementProperty eTwin;
        StoredMove move;
    };
    auto scale = [](StoredMove &move, bool bPercent, double dOldParent, double dNewParent) {
        move.dOldScale = bPercent ? dOldParent : 1.0;
        move.dNewScale = bPercent ? dNewParent : 1.0;
    };
    QMap<int, StoredMove> mapBase;
    for (auto it = boxes.begin(); it != boxes.end(); ++it) {
        const LayoutKey layout = it.key();
        const QRectF &rc = it.value();
        if (!pCopy->getLayoutProperty(layout))
            continue;
        const double dOldW = pSource->getParentComputedW(layout);
        const double dOldH = pSource->getParentComputedH(layout);
        Axis axes[] = {{MU::PropLeft, MU::PropRight, {}},
                       {MU::PropTop, MU::PropBottom, {}},
                       {MU::PropWidth, MU::PropWidth, {}},
                       {MU::PropHeight, MU::PropHeight, {}}};
        axes[0].move.dOld = pCopy->getPositionX(layout);
        axes[1].move.dOld = pCopy->getPositionY(layout);
        axes[2].move.dOld = pCopy->getSizeW(layout);
        axes[3].move.dOld = pCopy->getSizeH(layout);
        scale(axes[0].move, pCopy->getUnitX(layout) == MU::UnitPercent, dOldW, rc.width());
        scale(axes[1].move, pCopy->getUnitY(layout) == MU::UnitPercent, dOldH, rc.height());
        scale(axes[2].move, pCopy->getUnitW(layout) == MU::UnitPercent, dOldW, rc.width());
        scale(axes[3].move, pCopy->getUnitH(layout) == MU::UnitPercent, dOldH, rc.height());

        // Sizes first: a right or bottom offset is measured past the size.
        if (pCopy->getUnitW(layout) == MU::UnitPercent)
            pCopy->setComputedW(pSource->getComputedW(layout), layout);
        if (pCopy->getUnitH(layout) == MU::UnitPercent)
            pCopy->setComputedH(pSource->getComputedH(layout), layout);
        pCopy->setComputedLeft(pSource->getComputedLeft(layout) - rc.left(), layout);
        pCopy->setComputedTop(pSource->getComputedTop(layout) - rc.top(), layout);
        axes[0].move.dNew = pCopy->getPositionX(layout);
        axes[1].move.dNew = pCopy->getPositionY(layout);
        axes[2].move.dNew = pCopy->getSizeW(layout);
        axes[3].move.dNew = pCopy->getSizeH(layout);

        // A layout that moves a value otherwise than the base layout cannot
        // follow the base layout's value or animation of it any longer.
        const bool bBase = layout == LayoutKey(0, 0);
        for (const Axis &axis : axes) {
            if (bBase)
                mapBase.insert(axis.eId, axis.move);
            const bool bOwn = !bBase && !(mapBase.contains(axis.eId) && mapBase.value(axis.eId).isSameAs(axis.move));
            if (bOwn)
                pCopy->setInherit(axis.eId, false, layout);
            for (MUTimeline *pTimeline : lsTimelines) {
                MUAnimation *pAnimation = pTimeline->getAnimation(pCopy, layout);
                if (!pAnimation)
                    continue;
                QVector<MU::ElementProperty> vProps{axis.eId};
                if (axis.eTwin != axis.eId)
                    vProps << axis.eTwin;
                for (MU::ElementProperty eProp : qAsConst(vProps)) {
                    MUKeyframe *pKeyframe = pAnimation->getKeyframe(eProp);
                    if (!pKeyframe)
                        continue;
                    moveKeyValues(pKeyframe, axis.move);
                    if (bOwn)
                        pAnimation->setPropInherit(eProp, false);
                }
            }
        }
    }
}

// The new symbol with one scene holding copies of the selection.
// Its stage is the selection's box, and the copies keep their places
// relative to it.
MUSymbol *buildSymbol(MUDocument *pDocument, const Source &s, const QList<MUElement *> &lsSelected,
                      const LayoutBoxes &boxes)
{
    auto *pSymbol = new MUSymbol();
    pSymbol->setResourceManager(pDocument->getResourceManager());
    const QRectF rcBase = boxes.value(LayoutKey(0, 0));
    pSymbol->setWidth(qMax(1, qCeil(rcBase.width())));
    pSymbol->setHeight(qMax(1, qCeil(rcBase.height())));
    if (MUBreakpointManager *pBreakpoints = s.pSymbol->getBreakpointManager()) {
        delete pSymbol->getBreakpointManager();
        pSymbol->setBreakpointManager(pBreakpoints->clone());
    }

    auto *pScene = new MUScene();
    pScene->initDefault();
    if (MUBackground *pBackground = pScene->getBackground())
        pBackground->setFillStyle(MUBackground::FillNone);
    pScene->prepareLayoutProperty(layoutKeys(s.pSymbol, true), false, LayoutKey(0, 0));
    // The scene in px at the box's size: the player takes a symbol's stage
    // size from its first scene's box.
    LayoutBoxes stages;
    for (auto it = boxes.begin(); it != boxes.end(); ++it)
        stages.insert(it.key(), QRectF(QPointF(0, 0), it.value().size()));
    placeAtBox(pScene, stages);
    pSymbol->getSceneManager()->addScene(pScene, -1);
    pScene->setSelected(true);

    MUTimelineManager *pNewTimelines = pScene->getTimelineManager();
    MUTimeline *pNewMain = pNewTimelines->getMainTimeline();
    MUTimeline *pMain = s.pTimelines->getMainTimeline();
    QMap<MUTimeline *, MUTimeline *> mapTimelines;
    for (MUTimeline *pTimeline : s.pTimelines->getTimelines()) {
        const bool bMain = pTimeline == pMain;
        if (!bMain && !isTimelineHasAnimationOf(pTimeline, lsSelected))
            continue;
        MUTimeline *pTarget = bMain ? pNewMain : new MUTimeline(pScene);
        copyTimelineSettings(pTimeline, pTarget);
        mapTimelines.insert(pTimeline, pTarget);
        if (!bMain)
            pNewTimelines->addTimeline(pTarget, -1);
    }
    if (!isTimelineHasAnimationOf(pMain, lsSelected) && pNewTimelines->getTimelines().size() >= 2) {
        // The first copied timeline becomes the main one; nothing may be
        // written into the removed timeline afterwards.
        mapTimelines.remove(pMain);
        pNewTimelines->removeTimeline(pNewMain);
    }

    for (MUElement *pElement : lsSelected) {
        MUElement *pCopy = pElement->clone();
        pCopy->setVisible(true);
        pCopy->setLocked(false);
        if (pCopy->getType() == MU::ElementFreeForm)
            static_cast<MUFreeFormShape *>(pCopy)->setEditPoint(false);
        pScene->addElement(pCopy, -1, nullptr);
        cloneAnimation(pElement, pCopy, mapTimelines);
        moveIntoBox(pElement, pCopy, boxes, pNewTimelines->getTimelines());
    }
    if (s.pCurrent)
        pNewTimelines->getMainTimeline()->setCurrentTime(s.pCurrent->getCurrentTime());
    return pSymbol;
}

} // namespace

MUConvertToSymbol::Name MUConvertToSymbol::checkName(MUResourceManager *pResources, const QString &strTyped)
{
    if (strTyped.isEmpty())
        return {NameCheck::Empty, strTyped};
    QString strName = strTyped;
    if (strName.endsWith(QStringLiteral(".%1").arg(kExtension)))
        strName = QFileInfo(strName).completeBaseName();
    if (pResources && pResources->findResourceByName(strName))
        return {NameCheck::Taken, strName};
    return {NameCheck::Usable, strName};
}

QString MUConvertToSymbol::proposedName(MUDocument *pDocument)
{
    MUResourceManager *pResources = pDocument ? pDocument->getResourceManager() : nullptr;
    return pResources ? pResources->getValidResourceName(QStringLiteral("symbol"), nullptr) : QStringLiteral("symbol");
}

bool MUConvertToSymbol::hasSelection(MUDocument *pDocument)
{
    const Source s = sourceOf(pDocument);
    return s.pScene && !s.pScene->getSelectedElements(false).isEmpty();
}

bool MUConvertToSymbol::convert(MUDocument *pDocument, const QString &strName, bool bPlayback, QObject *pSender)
{
    const Source s = sourceOf(pDocument);
    MUResourceManager *pResources = pDocument ? pDocument->getResourceManager() : nullptr;
    if (!s.pScene || !s.pTimelines || !pResources)
        return false;
    const QList<MUElement *> lsSelected = s.pScene->getSelectedElements(false);
    if (lsSelected.isEmpty())
        return false;
    MUElement *pParent = lsSelected.first()->getParent();
    const int nIndex = pParent ? pParent->getChildIndex(lsSelected.first()) : -1;
    const int nTime = s.pCurrent ? s.pCurrent->getCurrentTime() : 0;

    // The instance takes the selection's box as it shows now, in each layout.
    LayoutBoxes boxes;
    for (const LayoutKey &layout : layoutKeys(s.pSymbol, true))
        boxes.insert(layout, selectionBox(lsSelected, layout));

    MUSymbol *pSymbol = buildSymbol(pDocument, s, lsSelected, boxes);
    auto *pResource = new MUResource();
    pResource->setType(MUResource::ResourceSymbol);
    pResource->setName(strName);
    // The manager's file-name rule keeps the name inside the resource folder.
    pResource->setFileName(strName + QLatin1Char('.') + kExtension);
    pResource->setDeleted(true);
    if (!pResources->addResource(pResource, pSymbol)) {
        delete pSymbol;
        delete pResource;
        return false;
    }

    auto *pCommand = new MUCommand(pDocument, QCoreApplication::translate("MUEditor", "Convert To Symbol"), pSender,
                                   nullptr);
    if (pParent && !pParent->isVisible())
        pCommand->createActionsForVisibleParentCmd(pParent, true);
    pCommand->createActionsForDeleteElements(lsSelected, s.pScene, false, true);
    auto *pRestore = new MUCommandAction(MUCommandAction::RestoreResources, pDocument, 1, false);
    pRestore->m_lsParams << new MUCmdParam(pResource, false);
    pCommand->addAction(pRestore);

    auto *pInstance = new MUSymbolElement();
    pInstance->initDefault();
    pInstance->setName(strName);
    pInstance->prepareLayoutProperty(layoutKeys(s.pSymbol, false), false, LayoutKey(0, 0));
    placeAtBox(pInstance, boxes);
    pInstance->setCurrentLayoutID(s.pSymbol->getCurrentLayoutId(true));
    pInstance->setSymbolResource(pResource);
    if (s.pCurrent)
        s.pCurrent->setCurrentTime(nTime);
    auto *pAdd = new MUCommandAction(MUCommandAction::AddElement, pDocument, 4, false);
    pAdd->m_lsParams << new MUCmdParam(static_cast<MUElement *>(pInstance), true) << new MUCmdParam(nIndex) << new MUCmdParam(s.pScene, false)
                     << new MUCmdParam(pParent, false);
    pCommand->addAction(pAdd);
    auto *pSelect = new MUCommandAction(MUCommandAction::SelectElement, pDocument, 2, false);
    pSelect->m_lsParams << new MUCmdParam(static_cast<MUElement *>(pInstance), false) << new MUCmdParam(true);
    pCommand->addAction(pSelect);

    const QVector<LayoutKey> vLayouts = layoutKeys(s.pSymbol, true);
    QMap<LayoutKey, MUPlaybackAnimation *> mapCurrent;
    for (MUTimeline *pTimeline : s.pTimelines->getTimelines()) {
        for (const LayoutKey &layout : vLayouts) {
            auto *pAnimation = new MUPlaybackAnimation(pInstance);
            auto *pAction = new MUCommandAction(MUCommandAction::AddAnimation, pDocument, 3, true);
            pAction->m_lsParams << new MUCmdParam(static_cast<MUAnimation *>(pAnimation), false)
                                << new MUCmdParam(pTimeline, false) << new MUCmdParam(layout);
            pCommand->addAction(pAction);
            pTimeline->addAnimation(pAnimation, layout);
            if (pTimeline == s.pCurrent)
                mapCurrent.insert(layout, pAnimation);
        }
    }
    if (bPlayback) {
        const bool bResponsive = s.pSymbol->isResponsiveMode();
        const LayoutKey current = s.pSymbol->getCurrentLayoutId(true);
        for (auto it = mapCurrent.begin(); it != mapCurrent.end(); ++it) {
            if (bResponsive && it.key() != current)
                continue;
            auto *pListener = new MUEventListener();
            pListener->setEventType(MUEventListener::EventPlayback);
            pListener->setEventData(QJsonObject{{QStringLiteral("action_time"), 0}});
            pListener->setActionType(MUEventListener::ActionStartSymbol);
            pListener->setActionData(QJsonObject{{QStringLiteral("speed"), 100}});
            auto *pAction = new MUCommandAction(MUCommandAction::AddPlaybackEvent, pDocument, 2, false);
            pAction->m_lsParams << new MUCmdParam(static_cast<MUAnimation *>(it.value()), false)
                                << new MUCmdParam(pListener, true);
            pCommand->addAction(pAction);
            if (bResponsive && it.key() != LayoutKey(0, 0))
                pCommand->createActionsToChangeAnimationInherit(it.value(), it.key(), MU::PropPlayback, false);
        }
    }
    pDocument->submitCommand(pCommand, false);
    return true;
}
