/*
 * Owns an ordered list of event listeners and handles them as a group: editing, saving, exporting,
 * and fitting them to a new place after a copy or paste. Export takes two routes, one grouping
 * ordinary events by type and one writing a trigger's actions under a shared time. Pasting adjusts
 * ids, either through a map of old to new ids or, in isAcceptEventAction, by finding an object of
 * the same name in the destination scene. The helpers for that rewrite the listener they are
 * given.
 */
#include "model/document/mueventlistenerlist.h"

#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/io/mujson.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"

#include <QtDebug>

MUEventListenerList::MUEventListenerList() : QObject(nullptr) {}

// QObject cannot be copied, so the base is built afresh without a parent. The listeners are
// duplicated one by one, because each list deletes its own.
MUEventListenerList::MUEventListenerList(const MUEventListenerList &other) : QObject(nullptr)
{
    for (const MUEventListener *pListener : other.m_lsEventListeners)
        m_lsEventListeners.append(new MUEventListener(*pListener));
}

MUEventListenerList::~MUEventListenerList()
{
    qDeleteAll(m_lsEventListeners);
}

// The list takes ownership. An index from 0 to the current size inserts there; a negative or
// larger one appends. With three listeners, -1 and 9 both give index 3. The index actually used is
// returned.
int MUEventListenerList::addEventListener(MUEventListener *pListener, int nIndex)
{
    if (nIndex >= 0 && nIndex <= m_lsEventListeners.size()) {
        m_lsEventListeners.insert(nIndex, pListener);
        return nIndex;
    }
    m_lsEventListeners.append(pListener);
    return m_lsEventListeners.size() - 1;
}

// Hands ownership back to the caller without deleting. The returned index is where the listener
// stood, so passing it to addEventListener restores the order; -1 means it was not in the list.
int MUEventListenerList::detachEventListener(MUEventListener *pListener)
{
    const int nIndex = m_lsEventListeners.indexOf(pListener);
    if (nIndex >= 0)
        m_lsEventListeners.removeAt(nIndex);
    return nIndex;
}

int MUEventListenerList::getEventListenerIndex(MUEventListener *pListener) const
{
    return m_lsEventListeners.indexOf(pListener);
}

// Swaps one listener for another. The old one is returned and is then the caller's to delete. For
// an index out of range nothing changes, null is returned and pListener stays with the caller.
MUEventListener *MUEventListenerList::setEventListner(MUEventListener *pListener, int nIndex)
{
    if (nIndex < 0 || nIndex >= m_lsEventListeners.size())
        return nullptr;
    MUEventListener *pOld = m_lsEventListeners.at(nIndex);
    m_lsEventListeners[nIndex] = pListener;
    return pOld;
}

void MUEventListenerList::serialize(QJsonArray &jaListeners) const
{
    for (const MUEventListener *pListener : m_lsEventListeners) {
        QJsonObject joListener;
        pListener->serialize(joListener);
        jaListeners.append(joListener);
    }
}

// Adds to the listeners already present and does not clear them first. Skipped entries leave no
// gap, so later listeners can end up at a lower index than in the array.
void MUEventListenerList::parse(const QJsonArray &jaListeners)
{
    for (const QJsonValue &jv : jaListeners) {
        if (!jv.isObject()) {
            qWarning() << "MUEventListenerList::parse: skipping a listener that is not an object";
            continue;
        }
        MUEventListener *pListener = new MUEventListener;
        pListener->parse(jv.toObject());
        m_lsEventListeners.append(pListener);
    }
}

void MUEventListenerList::serializeToExport(QJsonObject &joOwner, bool bSkip) const
{
    if (bSkip)
        return;
    // Triggers and playbacks (200, 201) are exported with their timeline.
    QMap<int, QJsonArray> mapGroups;
    // A click A, a ready event B and a click C become [[21, B], [100, A, C]]: groups come in
    // ascending type because QMap sorts its keys, and listeners of one type keep their list order.
    for (const MUEventListener *pListener : m_lsEventListeners) {
        const int nType = int(pListener->getEventType());
        if (nType < 1 || nType > 199)
            continue;
        // The lookup creates an empty group the first time a type is met, and the group's first
        // value is then the type itself.
        QJsonArray &jaGroup = mapGroups[nType];
        if (jaGroup.isEmpty())
            jaGroup.append(nType);
        QJsonArray jaAction;
        pListener->serializeToExport(jaAction);
        jaGroup.append(jaAction);
    }
    // Without exportable events the key is left out altogether, not written as an empty array.
    if (mapGroups.isEmpty())
        return;
    QJsonArray jaEvents;
    for (const QJsonArray &jaGroup : qAsConst(mapGroups))
        jaEvents.append(jaGroup);
    joOwner.insert(QStringLiteral("e"), jaEvents);
}

// Appends two values to jaTrigger, the time and then the array of actions. For an empty list it
// appends neither. Unlike serializeToExport it does not filter by event type.
void MUEventListenerList::serializeToExportTrigger(QJsonArray &jaTrigger, bool bSkip) const
{
    if (bSkip || m_lsEventListeners.isEmpty())
        return;
    // Every listener of a trigger shares the first one's time.
    jaTrigger.append(MUJson::toInt(
        m_lsEventListeners.first()->getEventData().value(QStringLiteral("action_time")), 0));
    QJsonArray jaActions;
    for (const MUEventListener *pListener : m_lsEventListeners) {
        QJsonArray jaAction;
        pListener->serializeToExport(jaAction);
        jaActions.append(jaAction);
    }
    jaTrigger.append(jaActions);
}

// First half of moving functions along with the listeners: all of them fill one shared map, and
// updateFunctionMap reads it once the target's functions have been entered.
void MUEventListenerList::prepareFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                                             MUFunctionManager *pFunctionManager)
{
    for (MUEventListener *pListener : qAsConst(m_lsEventListeners))
        pListener->prepareFunctionMap(mapFunctions, pFunctionManager);
}

void MUEventListenerList::updateFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                                            MUFunctionManager *pFunctionManager)
{
    for (MUEventListener *pListener : qAsConst(m_lsEventListeners))
        pListener->updateFunctionMap(mapFunctions, pFunctionManager);
}

// Follows elements that got new ids when pasted. With the map 4 to 12, an action on 4 moves to 12.
// An action on 9, which is not in the map, keeps its id if the scene has such an element and
// otherwise gets -1. Without fnExistsInScene each unmapped id gets -1.
void MUEventListenerList::updateTargetIds(const QMap<int, int> &mapIds,
                                          const std::function<bool(int)> &fnExistsInScene)
{
    const QString strKey = QStringLiteral("element_id");
    for (MUEventListener *pListener : qAsConst(m_lsEventListeners)) {
        QJsonObject joData = pListener->getActionData();
        // Actions on scenes, timelines or functions have no such key, and must not be given one.
        if (!joData.contains(strKey))
            continue;
        // Negative ids name the current symbol (-1), the parent symbol (-2)
        // or the document (-3): they never refer to a pasted element.
        const int nId = MUJson::toInt(joData.value(strKey), -1);
        if (nId < 0)
            continue;
        if (mapIds.contains(nId))
            joData.insert(strKey, mapIds.value(nId));
        else if (!(fnExistsInScene && fnExistsInScene(nId)))
            joData.insert(strKey, -1);
        // getActionData returned a copy, so the new id only counts once it is stored back.
        pListener->setActionData(joData);
    }
}

bool MUEventListenerList::isSupportedEventType(MUEventListener::EventType)
{
    return false;
}

namespace {

// Points the action at the destination's object of the same name.
bool retarget(MUEventListener *pListener, QJsonObject joData, const char *pszKey, int nSourceId, int nMatchId)
{
    // joData is this function's own copy, so the edit reaches the listener only through
    // setActionData. With equal ids there is nothing to write. The result is true in either case,
    // which lets callers return it directly as their acceptance.
    if (nMatchId != nSourceId) {
        joData.insert(QLatin1String(pszKey), nMatchId);
        pListener->setActionData(joData);
    }
    return true;
}

// pDest must not be null; isAcceptEventAction checks it before calling any of these helpers.
bool acceptTimelineAction(MUEventListener *pListener, const QJsonObject &joData, MUScene *pSource, MUScene *pDest)
{
    if (!pSource)
        return false;
    const int nId = joData.value(QStringLiteral("timeline_id")).toInt(0);
    MUTimelineManager *pSourceManager = pSource->getTimelineManager();
    MUTimelineManager *pDestManager = pDest->getTimelineManager();
    if (!pSourceManager || !pDestManager || nId == -20)
        return false;
    // This id is accepted unchanged, without looking for a timeline of that name.
    if (nId == -1)
        return true;
    MUTimeline *pSourceTimeline = pSourceManager->findTimelineById(nId);
    if (!pSourceTimeline)
        return false;
    // Ids are local to a scene, so the name is what links the two timelines: source id 3 named
    // "intro" becomes the id of the destination's "intro". The first match wins.
    for (MUTimeline *pTimeline : pDestManager->getTimelines()) {
        if (pTimeline->getName() == pSourceTimeline->getName())
            return retarget(pListener, joData, "timeline_id", nId, pTimeline->getId());
    }
    return false;
}

bool acceptElementAction(MUEventListener *pListener, const QJsonObject &joData, int nAction, MUScene *pSource,
                         MUScene *pDest, MUDocument *pDocument)
{
    const int nId = joData.value(QStringLiteral("element_id")).toInt(0);
    // Tested before the source is needed, as this action names no element.
    if (nAction == MUEventListener::ActionMuteAllMedia)
        return true;
    // The negative ids are relative to the symbol, so only symbol actions may keep them; other
    // actions go on to the lookup by name.
    if (nAction >= MUEventListener::ActionStartSymbol && nAction <= MUEventListener::ActionSeekSymbol) {
        if (nId == -1)
            return true;
        if (nId == -2 || nId == -3) {
            // A parent symbol or document can only be addressed from inside a symbol. The document
            // is itself a symbol, so being at the top level shows as the current symbol being the
            // document.
            MUSymbol *pCurrent = pDocument ? pDocument->getCurrentSymbol() : nullptr;
            if (pCurrent && pCurrent != static_cast<MUSymbol *>(pDocument))
                return true;
        }
    }
    if (!pSource)
        return false;
    MUElement *pSourceElement = pSource->getElementById(nId, false);
    if (!pSourceElement)
        return false;
    // Searches the whole tree under the destination scene, so a target nested in other elements is
    // found too.
    QList<MUElement *> lsDest;
    MUElement::getAllChildren(pDest, lsDest);
    for (MUElement *pElement : qAsConst(lsDest)) {
        if (pElement->getName() == pSourceElement->getName())
            return retarget(pListener, joData, "element_id", nId, pElement->getId());
    }
    return false;
}

bool acceptFunctionAction(MUEventListener *pListener, const QJsonObject &joData, MUScene *pSource, MUScene *pDest)
{
    const int nId = joData.value(QStringLiteral("function_id")).toInt(0);
    if (!pDest->getSceneManager() || !pSource || !pSource->getSceneManager())
        return false;
    // Functions belong to the symbol that holds the scene, so both scenes are followed up to their
    // symbols before names are compared.
    MUSymbol *pDestSymbol = pDest->getSceneManager()->getSymbol();
    MUSymbol *pSourceSymbol = pSource->getSceneManager()->getSymbol();
    if (!pDestSymbol || !pSourceSymbol || !pDestSymbol->getFunctionManager() || !pSourceSymbol->getFunctionManager())
        return false;
    MUFunction *pSourceFunction = pSourceSymbol->getFunctionManager()->findFunctionById(nId);
    if (!pSourceFunction)
        return true;
    for (MUFunction *pFunction : pDestSymbol->getFunctionManager()->getFunctions()) {
        // The name alone is not enough: a function of the same name but another type is passed
        // over.
        if (pFunction->getType() == pSourceFunction->getType() && pFunction->getName() == pSourceFunction->getName())
            return retarget(pListener, joData, "function_id", nId, pFunction->getId());
    }
    return false;
}

bool acceptSceneAction(MUEventListener *pListener, const QJsonObject &joData, MUScene *pSource, MUScene *pDest)
{
    const int nId = joData.value(QStringLiteral("scene_id")).toInt(0);
    // These ids do not stand for a particular scene, so they are kept and work without a source
    // scene.
    if (nId >= -5 && nId <= -2)
        return true;
    if (!pSource || !pSource->getSceneManager() || !pDest->getSceneManager())
        return false;
    MUScene *pSourceScene = pSource->getSceneManager()->getSceneById(nId);
    if (!pSourceScene)
        return false;
    for (MUScene *pScene : pDest->getSceneManager()->getScenes()) {
        if (pScene->getName() == pSourceScene->getName())
            return retarget(pListener, joData, "scene_id", nId, pScene->getId());
    }
    return false;
}

} // namespace

// Elements accept a pasted listener when its target exists by name in
// their own scene; other owners accept none.
bool MUEventListenerList::isAcceptEventAction(MUEventListener *&pListener, MUScene *pScene, MUDocument *pDocument)
{
    // The list is a base of the element classes, so the cast finds out whether this list belongs
    // to an element.
    MUElement *pElement = dynamic_cast<MUElement *>(this);
    if (!pElement || !pListener)
        return false;
    // Climbs from the element to its enclosing scene, starting with the element itself, so a scene
    // is its own destination. An element outside any scene ends at null and is refused below.
    MUElement *pSceneElement = pElement;
    while (pSceneElement && pSceneElement->getType() != MU::ElementScene)
        pSceneElement = pSceneElement->getParent();
    MUScene *pDest = dynamic_cast<MUScene *>(pSceneElement);
    if (!pDest)
        return false;

    // A copy taken before any change; the helpers read the source ids from it. pScene is the scene
    // the listener came from.
    const QJsonObject joData = pListener->getActionData();
    const int nAction = int(pListener->getActionType());
    if (nAction >= MUEventListener::ActionStartTimeline && nAction <= MUEventListener::ActionSeekTimeline)
        return acceptTimelineAction(pListener, joData, pScene, pDest);
    // Change Text lies outside the numeric range of the element actions but targets an element as
    // they do, so it is tested separately.
    if (nAction == MUEventListener::ActionChangeText
        || (nAction >= MUEventListener::ActionStartSymbol && nAction <= MUEventListener::ActionToggleHideShowElement))
        return acceptElementAction(pListener, joData, nAction, pScene, pDest, pDocument);
    if (nAction == MUEventListener::ActionRunJavaScript)
        return acceptFunctionAction(pListener, joData, pScene, pDest);
    // A web address does not depend on the scene, so there is nothing to match.
    if (nAction == MUEventListener::ActionGoToUrl)
        return true;
    if (nAction == MUEventListener::ActionJumpToScene)
        return acceptSceneAction(pListener, joData, pScene, pDest);
    return false;
}
