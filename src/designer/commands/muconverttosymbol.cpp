#include "commands/muconverttosymbol.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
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
#include <QSizeF>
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

// Left and top 0 %, width and height 100 %: the instance covers its
// parent's content box in every layout, so that a responsive symbol picks
// the layout its instance's stage shows.
void fillParent(MUElement *pElement)
{
    pElement->setCoordinateType(MU::TopLeft);
    pElement->setUnitX(MU::UnitPercent);
    pElement->setUnitY(MU::UnitPercent);
    pElement->setUnitW(MU::UnitPercent);
    pElement->setUnitH(MU::UnitPercent);
    pElement->setPositionX(0);
    pElement->setPositionY(0);
    pElement->setSizeW(1.0);
    pElement->setSizeH(1.0);
}

// The size of the selection's parent's content box in each layout of the
// source symbol: the instance's box, and the symbol's stage.
using LayoutSizes = QMap<LayoutKey, QSizeF>;

// The symbol's scene in px at the stage's size in each layout: the player
// takes a symbol's stage size from its first scene's box. Outside the base
// layout a size of its own overrides the base layout's.
void sizeScene(MUScene *pScene, const LayoutSizes &sizes)
{
    const QSizeF base = sizes.value(LayoutKey(0, 0));
    for (auto it = sizes.begin(); it != sizes.end(); ++it) {
        const LayoutKey layout = it.key();
        pScene->setCoordinateType(MU::TopLeft, layout);
        pScene->setUnitX(MU::UnitPx, layout);
        pScene->setUnitY(MU::UnitPx, layout);
        pScene->setUnitW(MU::UnitPx, layout);
        pScene->setUnitH(MU::UnitPx, layout);
        pScene->setPositionX(0, layout);
        pScene->setPositionY(0, layout);
        pScene->setSizeW(it.value().width(), layout);
        pScene->setSizeH(it.value().height(), layout);
        if (layout == LayoutKey(0, 0))
            continue;
        if (!isNearlyEqual(it.value().width(), base.width()))
            pScene->setInherit(MU::PropWidth, false, layout);
        if (!isNearlyEqual(it.value().height(), base.height()))
            pScene->setInherit(MU::PropHeight, false, layout);
    }
}

// The new symbol with one scene holding copies of the selection. Its stage
// is the selection's parent's content box, in which the copies keep their
// own places, sizes and key values in every layout: they show and play as
// their sources did.
MUSymbol *buildSymbol(MUDocument *pDocument, const Source &s, const QList<MUElement *> &lsSelected,
                      const LayoutSizes &sizes)
{
    auto *pSymbol = new MUSymbol();
    pSymbol->setResourceManager(pDocument->getResourceManager());
    const QSizeF base = sizes.value(LayoutKey(0, 0));
    pSymbol->setWidth(qMax(1, qCeil(base.width())));
    pSymbol->setHeight(qMax(1, qCeil(base.height())));
    if (MUBreakpointManager *pBreakpoints = s.pSymbol->getBreakpointManager()) {
        delete pSymbol->getBreakpointManager();
        pSymbol->setBreakpointManager(pBreakpoints->clone());
    }

    auto *pScene = new MUScene();
    pScene->initDefault();
    if (MUBackground *pBackground = pScene->getBackground())
        pBackground->setFillStyle(MUBackground::FillNone);
    pScene->prepareLayoutProperty(layoutKeys(s.pSymbol, true), false, LayoutKey(0, 0));
    sizeScene(pScene, sizes);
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

    LayoutSizes sizes;
    for (const LayoutKey &layout : layoutKeys(s.pSymbol, true))
        sizes.insert(layout, QSizeF(lsSelected.first()->getParentComputedW(layout),
                                    lsSelected.first()->getParentComputedH(layout)));

    MUSymbol *pSymbol = buildSymbol(pDocument, s, lsSelected, sizes);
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
    fillParent(pInstance);
    pInstance->prepareLayoutProperty(layoutKeys(s.pSymbol, false), false, LayoutKey(0, 0));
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
