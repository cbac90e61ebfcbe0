/*
 * Computes, for each action id that has a form of its own, the array of typed entries sent in
 * place of the raw parameters. The action table maps the id to a form, element forms are handed to
 * MUElementViewForms, and the switch in the first write picks a helper for the others. The helpers
 * read the model as it stands after the run, so write has to be called once the action has been
 * done or undone. The second write streams a few keyframe forms directly and otherwise builds the
 * array through the first one, so both must agree on the output.
 */
#include "commands/muviewinfoforms.h"

#include "commands/muactiontable.h"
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
#include "model/io/mujsonwriter.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonObject>

#include "model/document/muloadindicatorprops.h"
#include "model/document/mupreloader.h"

#include <algorithm>

namespace MUViewInfoForms {

namespace {

using Form = MUActionTable::CanvasForm;

// A missing position reads like a parameter of another kind: nothing.
const MUCmdParam *at(const QList<MUCmdParam *> &lsParams, int nIndex)
{
    return nIndex >= 0 && nIndex < lsParams.size() ? lsParams.at(nIndex) : nullptr;
}

// These accessors accept a missing position as well as a null parameter and give null, 0, false or
// an empty string. A caller therefore cannot tell a missing int from a real 0.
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

// The type number tells the reader how to take the value: intEntry(5) gives {"type":1,"value":5}.
// In this code 4 goes with bools, 7 with objects, 8 with arrays, 11 with elements and 12 with
// scenes.
QJsonObject intEntry(int nValue) { return entry(1, nValue); }
QJsonObject objectEntry(const QJsonObject &jo) { return entry(7, jo); }

// Dereferences the element without a check, so callers test for null first. The same holds for
// sceneEntry and keyframeObject.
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

// Addition and removal: the element, where it stands and under which parent.
void writeAddRemoveElement(const QList<MUCmdParam *> &ls, bool bInTree, QJsonArray &ja)
{
    MUElement *pElement = elementAt(ls, 0);
    // The parameter count tells the two layouts apart: with exactly three the parent is a scene at
    // position 2, otherwise it is an element at position 3.
    MUElement *pParent = ls.size() == 3 ? sceneAt(ls, 2) : elementAt(ls, 3);
    // An element now in the tree is sent whole, because the page has yet to build it; one that has
    // left it needs just its id.
    if (pElement)
        ja.append(bInTree ? elementEntry(pElement) : intEntry(pElement->getId()));
    // The index is looked up in the model after the run. Without a parent it is -1 and the array
    // ends here, so a full form has four entries and a parentless one two.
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
    // The parent comes from the element itself, not from the parameters, so the same code serves
    // do and undo: it reports wherever the run has put the element.
    MUElement *pParent = pElement->getParent();
    ja.append(intEntry(pElement->getId()));
    ja.append(intEntry(pParent ? pParent->getChildIndex(pElement) : -1));
    if (!bReparent)
        return;
    // A new parent can change the element's geometry as exported, so a reparenting sends it along,
    // followed by the parent's id and type. A mere reordering stops after id and index.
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
    // The direction goes out before the symbol is looked up, so it is present even when there is
    // no symbol or manager to list breakpoints from.
    ja.append(intEntry(nDirection));
    MUSymbol *pSymbol = symbolAt(ls, 0);
    MUBreakpointManager *pManager = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    if (!pManager)
        return;
    const LayoutKey key = pManager->getCurrentId(true);
    ja.append(entry(8, pairArray(key.first, key.second)));
    // Direction 0 picks the horizontal list and any other value the vertical one. The sort works
    // on a local copy, which leaves the manager's own order alone.
    QVector<QPair<int, int>> vecBreakpoints = nDirection == 0 ? pManager->getHBreakpoints()
                                                              : pManager->getVBreakpoints();
    // Orders by the second number of each pair, and equal ones keep the manager's order: (3,800),
    // (1,320) becomes (1,320), (3,800).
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
    // One entry is written in any case; without a current timeline it holds an empty object.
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
    // For an animation no longer in the timeline the page gets just the owning element's id, with
    // 0 standing for the scene.
    if (!bInTimeline) {
        ja.append(objectEntry(QJsonObject{{QStringLiteral("el"), elementIdOrZero(pAnimation->getElement())}}));
        return;
    }
    // Playback data and the data of each keyframe child share one array, playback first. Children
    // that are not keyframes are passed over.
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
    // A keyframe in its animation is sent with its full data, or as an empty object if the
    // parameter is missing. A removed one is named by element id and property instead; the element
    // is taken from parameter 1, so it does not depend on the keyframe still being attached.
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
    // dynamic_cast turns a null pointer into null, so a missing parameter and an animation of
    // another kind both end in an empty array.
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

// Restored and deleted resources: one array per resource parameter, in order; bFontsOnly keeps
// only the fonts (the page has to load or drop their faces). Without a
// resource manager no array can be written.
void writeResourceList(const QList<MUCmdParam *> &ls, bool bFontsOnly, MUResourceManager *pManager, QJsonArray &ja)
{
    if (!pManager)
        return;
    for (const MUCmdParam *pParam : ls) {
        // Null entries and parameters that hold no resource are skipped, so positions in the
        // result need not match those in the parameter list.
        MUResource *pResource = pParam ? pParam->getAsResource() : nullptr;
        if (!pResource || (bFontsOnly && pResource->getType() != MUResource::ResourceFont))
            continue;
        ja.append(resourceEntry(pManager, pResource));
    }
}

// A single resource: the resource's array and its id, or -1 alone when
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

// The one place that fixes the shape of an entry. The streaming write spells out the same two keys
// by hand and has to follow any change made here.
QJsonObject entry(int nType, const QJsonValue &jvValue)
{
    return QJsonObject{{QStringLiteral("type"), nType}, {QStringLiteral("value"), jvValue}};
}

bool hasOwnForm(int nActionId)
{
    // An id without a table row counts like one marked Parameters: it has no computed form.
    const MUActionTable::Row *pRow = MUActionTable::rowOf(nActionId);
    return pRow && pRow->form != Form::Parameters;
}

bool write(int nActionId, bool bUndo, const QList<MUCmdParam *> &ls, QJsonArray &ja, MUDocument *pDocument,
           MUResourceManager *pResourceManager)
{
    const MUActionTable::Row *pRow = MUActionTable::rowOf(nActionId);
    if (!pRow || pRow->form == Form::Parameters)
        return false;
    if (MUElementViewForms::hasOwnForm(nActionId))
        return MUElementViewForms::write(nActionId, ls, ja);
    // The form is collected in a local array and assigned at the end, so a false return leaves the
    // caller's array as it was. On success the assignment replaces whatever that array held.
    QJsonArray jaForm;
    switch (pRow->form) {
    case Form::AddedElement:
        // bUndo is turned into "is in the tree now". Doing an addition gives true and undoing it
        // false; for a removal it is the other way round. The animation and keyframe cases below
        // use the same pairing.
        writeAddRemoveElement(ls, !bUndo, jaForm);
        break;
    case Form::RemovedElement:
        writeAddRemoveElement(ls, bUndo, jaForm);
        break;
    case Form::ReparentedElement:
        writeMoveElement(ls, true, jaForm);
        break;
    case Form::ReorderedElement:
        writeMoveElement(ls, false, jaForm);
        break;
    case Form::SceneSelection:
        // The scene entry is left out when there is no scene, but the bool follows regardless and
        // then becomes the first entry.
        if (MUScene *pScene = sceneAt(ls, 0))
            jaForm.append(sceneEntry(pScene));
        jaForm.append(entry(4, boolAt(ls, 1)));
        break;
    case Form::ElementSelection:
        // The selected state is read from the element, so it shows the outcome of the run whatever
        // its direction.
        if (MUElement *pElement = elementAt(ls, 0)) {
            jaForm.append(intEntry(pElement->getId()));
            jaForm.append(entry(4, pElement->isSelected()));
        }
        break;
    case Form::RestoredResources:
        // Doing a restore lists all the resources, while undoing it lists just the fonts. A
        // deletion lists just the fonts in both directions.
        writeResourceList(ls, bUndo, pResourceManager, jaForm);
        break;
    case Form::DeletedResources:
        writeResourceList(ls, true, pResourceManager, jaForm);
        break;
    // The empty array is a form of its own: write returns true, so the parameters are not written
    // in its place.
    case Form::Closing:
        break;
    case Form::Resource:
        writeResource(ls, pResourceManager, jaForm);
        break;
    case Form::StageWidth:
        if (MUSymbol *pSymbol = symbolAt(ls, 0))
            jaForm.append(intEntry(pSymbol->getWidth()));
        break;
    case Form::StageHeight:
        if (MUSymbol *pSymbol = symbolAt(ls, 0))
            jaForm.append(intEntry(pSymbol->getHeight()));
        break;
    case Form::StageAlignment:
        if (MUSymbol *pSymbol = symbolAt(ls, 0))
            jaForm.append(intEntry(pSymbol->getAlignment()));
        break;
    case Form::LoaderProps:
    case Form::UseLoadingIndicator:
        // Only a preloader document has loading-indicator settings to show.
        if (auto *pPreloader = qobject_cast<MUPreloader *>(pDocument)) {
            // The two forms differ in what they send: UseLoadingIndicator puts the switch first
            // and adds the settings when it is on, while LoaderProps sends the settings alone,
            // whether the indicator is on or off.
            const bool bUse = pPreloader->isUseLoadingIndicator();
            const bool bSwitch = pRow->form == Form::UseLoadingIndicator;
            if (bSwitch)
                jaForm.append(entry(4, bUse));
            MULoadIndicatorProps *pProps = pPreloader->getLoadingIndicatorProps();
            if (pProps && (!bSwitch || bUse)) {
                QJsonObject joProps;
                pProps->serializeToExport(joProps);
                jaForm.append(objectEntry(joProps));
            }
        }
        break;
    case Form::Breakpoints:
        writeBreakpoints(ls, jaForm);
        break;
    case Form::ResponsiveMode:
        if (MUSymbol *pSymbol = symbolAt(ls, 0))
            jaForm.append(objectEntry(QJsonObject{{QStringLiteral("r"), pSymbol->isResponsiveMode()}}));
        break;
    case Form::CurrentTimeline:
        writeCurrentTimeline(ls, jaForm);
        break;
    case Form::Label:
        jaForm.append(objectEntry(QJsonObject{{QStringLiteral("labelName"), stringAt(ls, 1)},
                                              {QStringLiteral("timeStamp"), intAt(ls, 2)}}));
        break;
    case Form::RenamedLabel:
        // Parameter 1 holds the new name and parameter 2 the old one, the reverse of the order in
        // which they are written here.
        jaForm.append(objectEntry(QJsonObject{{QStringLiteral("oldLabelName"), stringAt(ls, 2)},
                                              {QStringLiteral("newLabelName"), stringAt(ls, 1)}}));
        break;
    case Form::MovedLabel: {
        // The time is asked of the timeline after the run, so it is right for undo as well.
        // Without a timeline it is -1.
        MUTimeline *pTimeline = timelineAt(ls, 0);
        const QString strLabel = stringAt(ls, 1);
        jaForm.append(objectEntry(QJsonObject{{QStringLiteral("labelName"), strLabel},
                                              {QStringLiteral("newTimeStamp"),
                                               pTimeline ? pTimeline->getLabelValue(strLabel) : -1}}));
        break;
    }
    case Form::AddedAnimation:
        writeAddRemoveAnimation(ls, !bUndo, jaForm);
        break;
    case Form::RemovedAnimation:
        writeAddRemoveAnimation(ls, bUndo, jaForm);
        break;
    case Form::AddedKeyframe:
        writeAddRemoveKeyframe(ls, !bUndo, jaForm);
        break;
    case Form::RemovedKeyframe:
        writeAddRemoveKeyframe(ls, bUndo, jaForm);
        break;
    case Form::Keyframe:
        if (MUKeyframe *pKeyframe = keyframeAt(ls, 0))
            jaForm.append(objectEntry(keyframeObject(pKeyframe)));
        break;
    case Form::AnchorKeyframe:
        // The parameter names a motion path, but the page redraws whole keyframes, so the path's
        // parent is sent if it is one.
        if (MUMotionPath *pPath = motionPathAt(ls, 0))
            if (auto *pKeyframe = qobject_cast<MUKeyframe *>(pPath->getParent()))
                jaForm.append(objectEntry(keyframeObject(pKeyframe)));
        break;
    case Form::Playback:
        writePlayback(ls, jaForm);
        break;
    case Form::AutoOrient:
        // Auto-orientation is announced through the location keyframe of the animation; an
        // animation without one gives an empty array.
        if (MUAnimation *pAnimation = animationAt(ls, 0))
            if (MUKeyframe *pKeyframe = pAnimation->getKeyframe(MU::PropLocation))
                jaForm.append(objectEntry(keyframeObject(pKeyframe)));
        break;
    default:
        // A form that has no case here is reported as not computed, which makes the caller write
        // the plain parameters.
        return false;
    }
    ja = jaForm;
    return true;
}

bool write(int nActionId, bool bUndo, const QList<MUCmdParam *> &ls, MUJsonWriter &writer, MUDocument *pDocument,
           MUResourceManager *pResourceManager)
{
    const MUActionTable::Row *pRow = MUActionTable::rowOf(nActionId);
    if (!pRow || pRow->form == Form::Parameters)
        return false;
    if (MUElementViewForms::hasOwnForm(nActionId)) {
        // If the element forms cannot stream this id, control drops to the array route at the end,
        // which asks them again for a QJsonArray.
        if (MUElementViewForms::write(nActionId, ls, writer))
            return true;
    } else {
        MUKeyframe *pKeyframe = nullptr;
        // Separates two cases that both leave pKeyframe null: a streamed form without a keyframe,
        // which must still write [], and a form that is not streamed at all.
        bool bStreamed = true;
        switch (pRow->form) {
        case Form::Keyframe:
            pKeyframe = keyframeAt(ls, 0);
            break;
        case Form::AnchorKeyframe:
            if (MUMotionPath *pPath = motionPathAt(ls, 0))
                pKeyframe = qobject_cast<MUKeyframe *>(pPath->getParent());
            break;
        case Form::AutoOrient:
            if (MUAnimation *pAnimation = animationAt(ls, 0))
                pKeyframe = pAnimation->getKeyframe(MU::PropLocation);
            break;
        default:
            bStreamed = false;
            break;
        }
        if (bStreamed) {
            writer.beginArray();
            if (pKeyframe) {
                writer.beginObject();
                // Type goes before value because QJsonObject sorts its keys; the other order would
                // no longer match the text of the built array.
                writer.member(QStringLiteral("type"), 7);
                writer.key(QStringLiteral("value"));
                pKeyframe->writeKeyframesData(writer, true);
                writer.endObject();
            }
            writer.endArray();
            return true;
        }
    }
    // The array is complete before the writer is touched, so a false return leaves the writer
    // ready for the caller's own value.
    QJsonArray jaParams;
    if (!write(nActionId, bUndo, ls, jaParams, pDocument, pResourceManager))
        return false;
    writer.writeValue(jaParams);
    return true;
}

} // namespace MUViewInfoForms
