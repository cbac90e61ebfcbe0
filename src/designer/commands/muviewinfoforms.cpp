#include "commands/muviewinfoforms.h"

#include "commands/mucmdparam.h"
#include "commands/muelementviewforms.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muscene.h"
#include "model/document/musymbol.h"
#include "model/document/mutypes.h"
#include "model/elements/muelement.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonObject>

#include "model/document/muloadindicatorprops.h"
#include "model/document/mupreloader.h"

#include <algorithm>

namespace MUViewInfoForms {

namespace {

// A missing position reads like a parameter of another kind: nothing.
const MUCmdParam *at(const QList<MUCmdParam *> &lsParams, int nIndex)
{
    return nIndex >= 0 && nIndex < lsParams.size() ? lsParams.at(nIndex) : nullptr;
}

MUElement *elementAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsElement() : nullptr; }
MUScene *sceneAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsScene() : nullptr; }
MUSymbol *symbolAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsSymbol() : nullptr; }
MUTimeline *timelineAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsTimeline() : nullptr; }
MUAnimation *animationAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsAnimation() : nullptr; }
MUKeyframe *keyframeAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsKeyframeAnimation() : nullptr; }
MUMotionPath *motionPathAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsMotionPath() : nullptr; }
int intAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsInt() : 0; }
bool boolAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p && p->getAsBool(); }
QString stringAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsString() : QString(); }

QJsonObject intEntry(int nValue) { return entry(1, nValue); }
QJsonObject objectEntry(const QJsonObject &jo) { return entry(7, jo); }

QJsonObject elementEntry(MUElement *pElement)
{
    QJsonObject joElement;
    pElement->serializeToExport(joElement, true, true);
    return entry(11, joElement);
}

QJsonObject sceneEntry(MUScene *pScene)
{
    QJsonObject joScene;
    pScene->serialize(joScene);
    return entry(12, joScene);
}

// An element's id, 0 for a scene (the page addresses a scene's own
// animations without an id).
int elementIdOrZero(MUElement *pElement)
{
    if (!pElement || pElement->getType() == MU::ElementScene)
        return 0;
    return pElement->getId();
}

// 1 and 2: the element, where it stands and under which parent.
void writeAddRemoveElement(const QList<MUCmdParam *> &ls, bool bInTree, QJsonArray &ja)
{
    MUElement *pElement = elementAt(ls, 0);
    MUElement *pParent = ls.size() == 3 ? sceneAt(ls, 2) : elementAt(ls, 3);
    if (pElement)
        ja.append(bInTree ? elementEntry(pElement) : intEntry(pElement->getId()));
    if (pElement)
        ja.append(intEntry(pParent ? pParent->getChildIndex(pElement) : -1));
    if (pParent) {
        ja.append(intEntry(pParent->getId()));
        ja.append(intEntry(pParent->getType()));
    }
}

void writeMoveElement(const QList<MUCmdParam *> &ls, bool bReparent, QJsonArray &ja)
{
    MUElement *pElement = elementAt(ls, 0);
    if (!pElement)
        return;
    MUElement *pParent = pElement->getParent();
    ja.append(intEntry(pElement->getId()));
    ja.append(intEntry(pParent ? pParent->getChildIndex(pElement) : -1));
    if (!bReparent)
        return;
    QJsonObject joGeometry;
    pElement->serializeGeomToExport(joGeometry);
    ja.append(objectEntry(joGeometry));
    if (pParent) {
        ja.append(intEntry(pParent->getId()));
        ja.append(intEntry(pParent->getType()));
    }
}

QJsonArray pairArray(int nFirst, int nSecond) { return QJsonArray{nFirst, nSecond}; }

void writeBreakpoints(const QList<MUCmdParam *> &ls, QJsonArray &ja)
{
    const int nDirection = intAt(ls, 1);
    ja.append(intEntry(nDirection));
    MUSymbol *pSymbol = symbolAt(ls, 0);
    MUBreakpointManager *pManager = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    if (!pManager)
        return;
    const LayoutKey key = pManager->getCurrentId(true);
    ja.append(entry(8, pairArray(key.first, key.second)));
    QVector<QPair<int, int>> vecBreakpoints = nDirection == 0 ? pManager->getHBreakpoints()
                                                              : pManager->getVBreakpoints();
    std::stable_sort(vecBreakpoints.begin(), vecBreakpoints.end(),
                     [](const QPair<int, int> &a, const QPair<int, int> &b) { return a.second < b.second; });
    for (const QPair<int, int> &breakpoint : qAsConst(vecBreakpoints))
        ja.append(entry(8, pairArray(breakpoint.first, breakpoint.second)));
}

QJsonObject keyframeObject(MUKeyframe *pKeyframe)
{
    QJsonObject joKeyframe;
    pKeyframe->getKeyframesData(joKeyframe, true);
    return joKeyframe;
}

void writeCurrentTimeline(const QList<MUCmdParam *> &ls, QJsonArray &ja)
{
    const MUCmdParam *pParam = at(ls, 0);
    MUTimelineManager *pManager = pParam ? pParam->getAsTimelineManager() : nullptr;
    MUTimeline *pTimeline = pManager ? pManager->getCurrentTimeline() : nullptr;
    QJsonObject joTimeline;
    if (pTimeline) {
        pTimeline->serializeToExport(joTimeline, true, true);
        joTimeline.insert(QStringLiteral("currentTime"), pTimeline->getCurrentTime());
    }
    ja.append(objectEntry(joTimeline));
}

void writeAddRemoveAnimation(const QList<MUCmdParam *> &ls, bool bInTimeline, QJsonArray &ja)
{
    MUAnimation *pAnimation = animationAt(ls, 0);
    if (!pAnimation)
        return;
    if (!bInTimeline) {
        ja.append(objectEntry(QJsonObject{{QStringLiteral("el"), elementIdOrZero(pAnimation->getElement())}}));
        return;
    }
    QJsonArray jaAnims;
    if (auto *pPlayback = dynamic_cast<MUPlaybackAnimation *>(pAnimation))
        pPlayback->appendPlaybacksData(jaAnims);
    for (int i = 0; i < pAnimation->animationCount(); ++i)
        if (auto *pKeyframe = qobject_cast<MUKeyframe *>(pAnimation->animationAt(i)))
            pKeyframe->appendAnimData(jaAnims, true);
    ja.append(objectEntry(QJsonObject{{QStringLiteral("anims"), jaAnims}}));
}

void writeAddRemoveKeyframe(const QList<MUCmdParam *> &ls, bool bInAnimation, QJsonArray &ja)
{
    MUKeyframe *pKeyframe = keyframeAt(ls, 0);
    if (bInAnimation) {
        ja.append(objectEntry(pKeyframe ? keyframeObject(pKeyframe) : QJsonObject()));
        return;
    }
    QJsonObject joRemoved{{QStringLiteral("el"), elementIdOrZero(elementAt(ls, 1))}};
    if (pKeyframe)
        joRemoved.insert(QStringLiteral("p"), pKeyframe->getExportPropertyName());
    ja.append(objectEntry(joRemoved));
}

void writePlayback(const QList<MUCmdParam *> &ls, QJsonArray &ja)
{
    auto *pPlayback = dynamic_cast<MUPlaybackAnimation *>(animationAt(ls, 0));
    if (!pPlayback)
        return;
    QJsonArray jaAnims;
    pPlayback->appendPlaybacksData(jaAnims);
    ja.append(objectEntry(QJsonObject{{QStringLiteral("el"), elementIdOrZero(pPlayback->getElement())},
                                      {QStringLiteral("p"), QStringLiteral("pb")},
                                      {QStringLiteral("anims"), jaAnims}}));
}

// A resource's runtime array as the canvas loads it: local file addresses
// and live state.
QJsonObject resourceEntry(MUResourceManager *pManager, MUResource *pResource)
{
    QJsonArray jaResource;
    pManager->serializeToExport(jaResource, pResource, true, true);
    return entry(8, jaResource);
}

// 39 and 40: one array per resource parameter, in order; bFontsOnly keeps
// only the fonts (the page has to load or drop their faces). Without a
// resource manager no array can be written.
void writeResourceList(const QList<MUCmdParam *> &ls, bool bFontsOnly, MUResourceManager *pManager, QJsonArray &ja)
{
    if (!pManager)
        return;
    for (const MUCmdParam *pParam : ls) {
        MUResource *pResource = pParam ? pParam->getAsResource() : nullptr;
        if (!pResource || (bFontsOnly && pResource->getType() != MUResource::ResourceFont))
            continue;
        ja.append(resourceEntry(pManager, pResource));
    }
}

// 47, 49, 50, 52 and 103: the resource's array and its id, or -1 alone when
// there is nothing to show.
void writeResource(const QList<MUCmdParam *> &ls, MUResourceManager *pManager, QJsonArray &ja)
{
    const MUCmdParam *pParam = at(ls, 0);
    MUResource *pResource = pParam ? pParam->getAsResource() : nullptr;
    if (!pResource || !pManager) {
        ja.append(intEntry(-1));
        return;
    }
    ja.append(resourceEntry(pManager, pResource));
    ja.append(intEntry(pResource->getId()));
}

} // namespace

QJsonObject entry(int nType, const QJsonValue &jvValue)
{
    return QJsonObject{{QStringLiteral("type"), nType}, {QStringLiteral("value"), jvValue}};
}

bool hasOwnForm(int nActionId)
{
    if (nActionId >= 13 && nActionId <= 32)
        return true;
    switch (nActionId) {
    case 1: case 2: case 3: case 4: case 7: case 11: case 33:
    case 39: case 40: case 41: case 47: case 49: case 50: case 52: case 103:
    case 56: case 57: case 58: case 59: case 60: case 61: case 69:
    case 72: case 73: case 78: case 80: case 81:
    case 89: case 90: case 91: case 92:
        return true;
    default:
        return MUElementViewForms::hasOwnForm(nActionId);
    }
}

bool write(int nActionId, bool bUndo, const QList<MUCmdParam *> &ls, QJsonArray &ja, MUDocument *pDocument,
           MUResourceManager *pResourceManager)
{
    if (!hasOwnForm(nActionId))
        return false;
    if (MUElementViewForms::hasOwnForm(nActionId))
        return MUElementViewForms::write(nActionId, ls, ja);
    QJsonArray jaForm;
    switch (nActionId) {
    case 1:
        writeAddRemoveElement(ls, !bUndo, jaForm);
        break;
    case 2:
        writeAddRemoveElement(ls, bUndo, jaForm);
        break;
    case 3:
        writeMoveElement(ls, true, jaForm);
        break;
    case 4:
        writeMoveElement(ls, false, jaForm);
        break;
    case 7:
        if (MUScene *pScene = sceneAt(ls, 0))
            jaForm.append(sceneEntry(pScene));
        jaForm.append(entry(4, boolAt(ls, 1)));
        break;
    case 33:
        if (MUElement *pElement = elementAt(ls, 0)) {
            jaForm.append(intEntry(pElement->getId()));
            jaForm.append(entry(4, pElement->isSelected()));
        }
        break;
    case 39:
        writeResourceList(ls, bUndo, pResourceManager, jaForm);
        break;
    case 40:
        writeResourceList(ls, true, pResourceManager, jaForm);
        break;
    case 41:
        break;
    case 47:
    case 49:
    case 50:
    case 52:
    case 103:
        writeResource(ls, pResourceManager, jaForm);
        break;
    case 59:
    case 60:
    case 61:
        if (MUSymbol *pSymbol = symbolAt(ls, 0))
            jaForm.append(intEntry(nActionId == 59 ? pSymbol->getWidth()
                                   : nActionId == 60 ? pSymbol->getHeight() : pSymbol->getAlignment()));
        break;
    case 72:
    case 73:
        // Only a preloader document has loading-indicator settings to show.
        if (auto *pPreloader = qobject_cast<MUPreloader *>(pDocument)) {
            const bool bUse = pPreloader->isUseLoadingIndicator();
            if (nActionId == 73)
                jaForm.append(entry(4, bUse));
            MULoadIndicatorProps *pProps = pPreloader->getLoadingIndicatorProps();
            if (pProps && (nActionId == 72 || bUse)) {
                QJsonObject joProps;
                pProps->serializeToExport(joProps);
                jaForm.append(objectEntry(joProps));
            }
        }
        break;
    case 89:
    case 90:
    case 91:
        writeBreakpoints(ls, jaForm);
        break;
    case 92:
        if (MUSymbol *pSymbol = symbolAt(ls, 0))
            jaForm.append(objectEntry(QJsonObject{{QStringLiteral("r"), pSymbol->isResponsiveMode()}}));
        break;
    case 11:
        writeCurrentTimeline(ls, jaForm);
        break;
    case 13:
    case 14:
        jaForm.append(objectEntry(QJsonObject{{QStringLiteral("labelName"), stringAt(ls, 1)},
                                              {QStringLiteral("timeStamp"), intAt(ls, 2)}}));
        break;
    case 15:
        jaForm.append(objectEntry(QJsonObject{{QStringLiteral("oldLabelName"), stringAt(ls, 2)},
                                              {QStringLiteral("newLabelName"), stringAt(ls, 1)}}));
        break;
    case 16: {
        MUTimeline *pTimeline = timelineAt(ls, 0);
        const QString strLabel = stringAt(ls, 1);
        jaForm.append(objectEntry(QJsonObject{{QStringLiteral("labelName"), strLabel},
                                              {QStringLiteral("newTimeStamp"),
                                               pTimeline ? pTimeline->getLabelValue(strLabel) : -1}}));
        break;
    }
    case 17:
        writeAddRemoveAnimation(ls, !bUndo, jaForm);
        break;
    case 18:
        writeAddRemoveAnimation(ls, bUndo, jaForm);
        break;
    case 19:
        writeAddRemoveKeyframe(ls, !bUndo, jaForm);
        break;
    case 20:
        writeAddRemoveKeyframe(ls, bUndo, jaForm);
        break;
    case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28:
    case 78: case 81:
        if (MUKeyframe *pKeyframe = keyframeAt(ls, 0))
            jaForm.append(objectEntry(keyframeObject(pKeyframe)));
        break;
    case 29: case 30: case 31: case 32: case 80:
        if (MUMotionPath *pPath = motionPathAt(ls, 0))
            if (auto *pKeyframe = qobject_cast<MUKeyframe *>(pPath->getParent()))
                jaForm.append(objectEntry(keyframeObject(pKeyframe)));
        break;
    case 56: case 57: case 58:
        writePlayback(ls, jaForm);
        break;
    case 69:
        if (MUAnimation *pAnimation = animationAt(ls, 0))
            if (MUKeyframe *pKeyframe = pAnimation->getKeyframe(MU::PropLocation))
                jaForm.append(objectEntry(keyframeObject(pKeyframe)));
        break;
    default:
        return false;
    }
    ja = jaForm;
    return true;
}

} // namespace MUViewInfoForms
