/*
 * Carries elements, event handlers, actions and scenes as binary JSON arrays in MIME data, and
 * checks their shape and bounds when they are read back. Copying elements or handlers serializes
 * them from the current scene, puts them on the clipboard and records the source document and
 * scene in guarded pointers. Element copies also carry a token of this process, which the paste
 * side compares to decide whether those recorded sources belong to the data. Separately, a map
 * keyed by scene manager and scene id holds the shift for repeated pastes; copying elements resets
 * it, and a destroyed scene takes its entries along.
 */
#include "model/document/muclipboard.h"

#include "model/document/mueventlistener.h"

#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/document/mutypes.h"
#include "model/util/mubinaryjson.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUuid>
#include <QMimeData>

#include <climits>
#include <cmath>
#include <functional>

// These names are the contract between the copying and the reading side, also across two running
// programs: a changed name makes data written under the former one unreadable.
const char *const MUClipBoard::kElementMimeType = "murel-element";
const char *const MUClipBoard::kEventActionMimeType = "event-action-data";
const char *const MUClipBoard::kActionDataMimeType = "action-data";
const char *const MUClipBoard::kProcessMimeType = "murel-element-process";
const char *const MUClipBoard::kResourceMimeType = "murel-resource";
const char *const MUClipBoard::kSceneMimeType = "murel/scene";

namespace {

void putOnClipboard(const char *pszFormat, const QJsonArray &jaData, bool bWithProcessToken = false)
{
    QClipboard *pClipboard = QGuiApplication::clipboard();
    if (!pClipboard) {
        qWarning("No clipboard to copy to");
        return;
    }
    auto *pMime = new QMimeData();
    pMime->setData(QString::fromLatin1(pszFormat), MUBinaryJson::fromArray(jaData));
    if (bWithProcessToken)
        pMime->setData(QString::fromLatin1(MUClipBoard::kProcessMimeType), MUClipBoard::processToken());
    // The clipboard takes ownership of pMime, and the call replaces its whole content. The token
    // therefore has to sit in the same object as the data it belongs to; a second call would wipe
    // the first.
    pClipboard->setMimeData(pMime, QClipboard::Clipboard);
}

// The array stored under one of our formats; false when the format is absent
// or its bytes are not our binary JSON.
bool readOwnArray(const QMimeData *pData, const char *pszFormat, QJsonArray &jaRead)
{
    const QString strFormat = QString::fromLatin1(pszFormat);
    if (!pData || !pData->hasFormat(strFormat))
        return false;
    return MUBinaryJson::toArray(pData->data(strFormat), jaRead);
}

// A paste of elements, listeners or scenes is whole or nothing: it reads only
// when the array holds 1 to kMaxEntries entries and every one passes isValid.
bool readWholeArray(const QMimeData *pData, const char *pszFormat,
                    const std::function<bool(const QJsonValue &)> &isValid, QJsonArray &jaOut)
{
    QJsonArray jaRead;
    if (!readOwnArray(pData, pszFormat, jaRead))
        return false;
    if (jaRead.isEmpty() || jaRead.size() > MUClipBoard::kMaxEntries)
        return false;
    for (const QJsonValue &jvEntry : qAsConst(jaRead)) {
        if (!isValid(jvEntry))
            return false;
    }
    // The output is assigned after the last entry has passed, so a refusal halfway leaves the
    // caller's array as it was.
    jaOut = jaRead;
    return true;
}

bool isWholeNumber(const QJsonValue &jv, double dMin, double dMax)
{
    if (!jv.isDouble())
        return false;
    const double d = jv.toDouble();
    return std::isfinite(d) && d == std::floor(d) && d >= dMin && d <= dMax;
}

bool isFiniteNumber(const QJsonValue &jv)
{
    return jv.isDouble() && std::isfinite(jv.toDouble());
}

// Kinds that can be pasted as elements: every element kind but the scene.
bool isPastableKind(const QJsonValue &jv)
{
    if (!isWholeNumber(jv, MU::ElementImage, MU::ElementFreeForm))
        return false;
    return int(jv.toDouble()) != MU::ElementScene;
}

// The array must be there even when empty; copyAnimations writes one on each object it visits. Its
// whole length is taken off the shared budget before the loop, so five animations with three left
// give -2 and are refused unread.
bool checkAnims(const QJsonValue &jv, int &nBudget)
{
    if (!jv.isArray())
        return false;
    const QJsonArray jaAnims = jv.toArray();
    nBudget -= jaAnims.size();
    if (nBudget < 0)
        return false;
    for (const QJsonValue &jvAnim : jaAnims) {
        if (!jvAnim.isObject())
            return false;
        const QJsonObject joAnim = jvAnim.toObject();
        if (!isWholeNumber(joAnim.value(QStringLiteral("h_id")), 0, INT_MAX)
            || !isWholeNumber(joAnim.value(QStringLiteral("v_id")), 0, INT_MAX))
            return false;
    }
    return true;
}

// One element object and, recursively, its children. nBudget bounds the
// number of objects looked at over the whole array.
bool checkElementEntry(const QJsonObject &joElement, bool bTopLevel, int nDepth, int &nBudget)
{
    // Depth starts at 0, so 201 nested levels pass and the next is refused, which keeps hostile or
    // damaged nesting from exhausting the stack. Each element costs one unit of the budget before
    // its fields are looked at.
    if (nDepth > MUClipBoard::kMaxDepth || --nBudget < 0)
        return false;
    if (!isPastableKind(joElement.value(QStringLiteral("type"))))
        return false;
    // An element may come without an id, but one that is present has to fit a non-negative int.
    if (joElement.contains(QStringLiteral("id"))
        && !isWholeNumber(joElement.value(QStringLiteral("id")), 0, INT_MAX))
        return false;
    // Position and layout are demanded of top-level entries alone, because copyElements adds them
    // there and not to the children.
    if (bTopLevel) {
        if (!isFiniteNumber(joElement.value(QStringLiteral("globalLeft")))
            || !isFiniteNumber(joElement.value(QStringLiteral("globalTop"))))
            return false;
        const QJsonValue jvLayout = joElement.value(QStringLiteral("currentBreakpoint"));
        if (!jvLayout.isArray())
            return false;
        const QJsonArray jaLayout = jvLayout.toArray();
        if (jaLayout.size() != 2 || !isWholeNumber(jaLayout.at(0), 0, INT_MAX)
            || !isWholeNumber(jaLayout.at(1), 0, INT_MAX))
            return false;
    }
    if (!checkAnims(joElement.value(QStringLiteral("anims")), nBudget))
        return false;
    const QJsonValue jvChildren = joElement.value(QStringLiteral("children"));
    if (!jvChildren.isArray())
        return false;
    const QJsonArray jaChildren = jvChildren.toArray();
    // The depth is passed by value and the budget by reference, so siblings share what is left. A
    // parent with two children of one animation each costs 1 + 2 + 2 = 5 units.
    for (const QJsonValue &jvChild : jaChildren) {
        if (!jvChild.isObject() || !checkElementEntry(jvChild.toObject(), false, nDepth + 1, nBudget))
            return false;
    }
    return true;
}

// A number that falls between two of these runs is refused, though the first-to-last range test in
// readEventActionData lets it through. An event added outside the runs has to be listed here too,
// or a paste containing it is refused as a whole.
bool isKnownEvent(int nType)
{
    return (nType >= MUEventListener::EventStart && nType <= MUEventListener::EventItemComplete)
        || (nType >= MUEventListener::EventCreate && nType <= MUEventListener::EventScriptError)
        || (nType >= MUEventListener::EventSceneActivate && nType <= MUEventListener::EventWindowResize)
        || (nType >= MUEventListener::EventMouseClick && nType <= MUEventListener::EventSwipeRight)
        || (nType >= MUEventListener::EventTimelineUpdate && nType <= MUEventListener::EventTimelineSeek)
        || nType == MUEventListener::EventTrigger || nType == MUEventListener::EventPlayback;
}

// The two callers treat an unknown action differently: readEventActionData refuses the whole
// array, while readActionData drops that entry and goes on.
bool isKnownAction(int nType)
{
    return (nType >= MUEventListener::ActionStartTimeline && nType <= MUEventListener::ActionSeekTimeline)
        || (nType >= MUEventListener::ActionStartSymbol && nType <= MUEventListener::ActionSeekSymbol)
        || (nType >= MUEventListener::ActionStartMedia && nType <= MUEventListener::ActionPlayVideoFullScreen)
        || (nType >= MUEventListener::ActionHideElement && nType <= MUEventListener::ActionToggleHideShowElement)
        || (nType >= MUEventListener::ActionJumpToScene && nType <= MUEventListener::ActionRunJavaScript);
}

} // namespace

MUClipBoard::MUClipBoard() = default;

MUClipBoard::~MUClipBoard() = default;

void MUClipBoard::setClipboardSourceDocument(MUDocument *pDocument)
{
    m_pSourceDocument = pDocument;
}

// Null once the document has been destroyed; hasPasteableElements and readElementPaste rely on
// this to turn down this process's data when its source is gone.
MUDocument *MUClipBoard::getClipboardSourceDocument() const
{
    return m_pSourceDocument.data();
}

void MUClipBoard::setClipboardSourceScene(MUScene *pScene)
{
    m_pSourceScene = pScene;
}

MUScene *MUClipBoard::getClipboardSourceScene() const
{
    return m_pSourceScene.data();
}

// ---------------------------------------------------------------- offsets

void MUClipBoard::keepOffset(MUSceneManager *pManager, int nSceneId, MUScene *pScene, int nOffset)
{
    OffsetEntry entry;
    entry.nOffset = nOffset;
    entry.pScene = pScene;
    // The plain address is kept beside the guarded pointer because Qt clears QPointers before it
    // emits destroyed(); by then this is what can still be matched with the signal's argument. It
    // is compared, not dereferenced.
    entry.pSceneKey = pScene;
    m_mapPasteOffsets[pManager].insert(nSceneId, entry);
    // The offset is kept anew for the same scene after each copy, and the unique connection stops
    // the slot from being attached once more every time.
    connect(pScene, &QObject::destroyed, this, &MUClipBoard::onSceneDestroyed, Qt::UniqueConnection);
}

int MUClipBoard::getPasteOffset(MUSceneManager *pManager, int nSceneId)
{
    if (!pManager)
        return 0;
    MUScene *pScene = pManager->getSceneById(nSceneId);
    // A scene the manager does not hold gets no kept offset.
    if (!pScene)
        return 0;
    auto itManager = m_mapPasteOffsets.find(pManager);
    if (itManager != m_mapPasteOffsets.end()) {
        auto itEntry = itManager->find(nSceneId);
        // The entry counts only for the very scene it was kept for: another
        // manager may since live at the same address.
        if (itEntry != itManager->end() && itEntry->pScene && itEntry->pScene.data() == pScene) {
            // Starting from 0 the results are 10, 20 and so on up to 500; the next sum, 510,
            // reaches the limit and wraps to 0. The new value is stored before it is returned, so
            // each call advances the series.
            int nOffset = itEntry->nOffset + 10;
            if (nOffset >= 501)
                nOffset = 0;
            itEntry->nOffset = nOffset;
            return nOffset;
        }
    }
    // Reached when there is no entry or when the entry belongs to a scene that is gone; the insert
    // in keepOffset then replaces the stale one.
    keepOffset(pManager, nSceneId, pScene, 0);
    return 0;
}

void MUClipBoard::resetPasteOffset(MUSceneManager *pManager, int nSceneId)
{
    if (!pManager)
        return;
    // This drops the offsets of all the manager's scenes, not just nSceneId. After a copy in scene
    // 1, the first paste into scene 2 gets 0, while the first into scene 1 gets 10 because its 0
    // is put back below.
    m_mapPasteOffsets.remove(pManager);
    if (MUScene *pScene = pManager->getSceneById(nSceneId))
        keepOffset(pManager, nSceneId, pScene, 0);
}

void MUClipBoard::onSceneDestroyed(QObject *pObject)
{
    for (auto itManager = m_mapPasteOffsets.begin(); itManager != m_mapPasteOffsets.end();) {
        for (auto itEntry = itManager->begin(); itEntry != itManager->end();) {
            // The null test also clears entries whose scene died without being matched by address.
            // erase returns the following iterator, so the loop advances by itself only when
            // nothing was removed.
            if (itEntry->pSceneKey == pObject || !itEntry->pScene)
                itEntry = itManager->erase(itEntry);
            else
                ++itEntry;
        }
        // An emptied inner map is removed as well, so the address of a manager whose scenes are
        // gone does not linger as a key.
        if (itManager->isEmpty())
            itManager = m_mapPasteOffsets.erase(itManager);
        else
            ++itManager;
    }
}

// ------------------------------------------------------------------ copy

void MUClipBoard::copyElements(MUDocument *pDocument)
{
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pManager = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUScene *pScene = pManager ? pManager->getCurrentScene() : nullptr;
    if (!pScene)
        return;
    const QList<MUElement *> lsSelected = pScene->getSelectedElements(false);
    // Leaving before anything is changed means that copying with nothing selected keeps the
    // clipboard, the paste offsets and the recorded source.
    if (lsSelected.isEmpty())
        return;

    resetPasteOffset(pManager, pScene->getId());

    QJsonArray jaElements;
    for (MUElement *pElement : lsSelected) {
        QJsonObject joElement;
        pElement->serialize(joElement);
        double dLeft = pElement->getComputedLeft();
        double dTop = pElement->getComputedTop();
        // Adds up the positions of the ancestors below the scene: an element at 10, 5 inside a
        // parent at 100, 50 gets 110, 55. A paste can thus place it without the parent.
        for (MUElement *pParent = pElement->getParent(); pParent && pParent->getType() != MU::ElementScene;
             pParent = pParent->getParent()) {
            dLeft += pParent->getComputedLeft();
            dTop += pParent->getComputedTop();
        }
        joElement.insert(QStringLiteral("globalLeft"), dLeft);
        joElement.insert(QStringLiteral("globalTop"), dTop);
        const QPair<int, int> layout = pElement->getCurrentLayoutID();
        joElement.insert(QStringLiteral("currentBreakpoint"), QJsonArray{layout.first, layout.second});
        // Has to follow serialize, since it finds the live element through the "id" and walks the
        // "children" already in the object.
        copyAnimations(pDocument, pScene, joElement);
        jaElements.append(joElement);
    }

    putOnClipboard(kElementMimeType, jaElements, true);
    // The recorded source has to match what was just written, because readElementPaste pairs data
    // bearing this process's token with these two pointers.
    setClipboardSourceDocument(pDocument);
    setClipboardSourceScene(pScene);
}

void MUClipBoard::copyAnimations(MUDocument *pDocument, MUScene *pScene, QJsonObject &joElement) const
{
    QJsonArray jaAnims;
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUTimelineManager *pTimelines = pScene ? pScene->getTimelineManager() : nullptr;
    MUTimeline *pTimeline = pTimelines ? pTimelines->getCurrentTimeline() : nullptr;
    // The recursion walks the JSON rather than the live tree, so each object is matched to its
    // element by id; without a match it still gets an empty "anims" array.
    MUElement *pElement = pScene ? pScene->findElementById(joElement.value(QStringLiteral("id")).toInt(0)) : nullptr;
    if (pElement && pTimeline && pSymbol && pSymbol->getBreakpointManager()) {
        const QVector<QPair<int, int>> lsLayouts = pSymbol->getBreakpointManager()->getAllBreakpointIds(true);
        for (const QPair<int, int> &layout : lsLayouts) {
            MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
            if (!pAnimation)
                continue;
            QJsonObject joAnimation;
            pAnimation->serialize(joAnimation);
            // The layout pair is added after serialize so that the paste side can tell which
            // layout each animation belongs to; checkAnims refuses an animation lacking either id.
            // Layouts without an animation leave no entry.
            joAnimation.insert(QStringLiteral("h_id"), layout.first);
            joAnimation.insert(QStringLiteral("v_id"), layout.second);
            jaAnims.append(joAnimation);
        }
    }
    joElement.insert(QStringLiteral("anims"), jaAnims);

    // Values read from a QJsonObject are copies, so filling a child does not alter its parent. The
    // array is rebuilt from the filled copies and put back, and an element without children ends
    // up with the empty array that checkElementEntry requires.
    const QJsonArray jaChildren = joElement.value(QStringLiteral("children")).toArray();
    QJsonArray jaNewChildren;
    for (const QJsonValue &jvChild : jaChildren) {
        QJsonObject joChild = jvChild.toObject();
        copyAnimations(pDocument, pScene, joChild);
        jaNewChildren.append(joChild);
    }
    joElement.insert(QStringLiteral("children"), jaNewChildren);
}

bool MUClipBoard::copyAllEventActionsOfElement(MUDocument *pDocument)
{
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pManager = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUScene *pScene = pManager ? pManager->getCurrentScene() : nullptr;
    if (!pScene)
        return false;
    const QList<MUElement *> lsSelected = pScene->getSelectedElements(false);
    if (lsSelected.size() >= 2)
        return false;
    // The conditional needs one common type, and the listener list is the base that scenes and
    // elements share here; the casts also select the serialize that writes into an array.
    MUEventListenerList *pOwner = lsSelected.isEmpty() ? static_cast<MUEventListenerList *>(pScene)
                                                       : static_cast<MUEventListenerList *>(lsSelected.first());
    QJsonArray jaListeners;
    pOwner->serialize(jaListeners);
    putOnClipboard(kEventActionMimeType, jaListeners);
    setClipboardSourceDocument(pDocument);
    setClipboardSourceScene(pScene);
    return true;
}

// ------------------------------------------------------------------ read

bool MUClipBoard::readElementData(const QMimeData *pData, QJsonArray &jaElements)
{
    // The budget lives for one read and is captured by reference, so all top-level entries draw on
    // the same 100000 units. The size limit in readWholeArray counts top-level entries and would
    // not notice a few with huge subtrees.
    int nBudget = kMaxEntries;
    return readWholeArray(
        pData, kElementMimeType,
        [&nBudget](const QJsonValue &jvEntry) {
            return jvEntry.isObject() && checkElementEntry(jvEntry.toObject(), true, 0, nBudget);
        },
        jaElements);
}

bool MUClipBoard::readEventActionData(const QMimeData *pData, QJsonArray &jaListeners)
{
    auto isListener = [](const QJsonValue &jvEntry) {
        if (!jvEntry.isObject())
            return false;
        const QJsonObject joListener = jvEntry.toObject();
        // Testing for whole numbers in range first makes the toInt calls below exact: toInt would
        // turn 2.5 into its default 0 and hide the bad value.
        if (!isWholeNumber(joListener.value(QStringLiteral("event")), MUEventListener::EventStart,
                           MUEventListener::EventPlayback)
            || !isWholeNumber(joListener.value(QStringLiteral("action")), MUEventListener::ActionStartTimeline,
                              MUEventListener::ActionRunJavaScript))
            return false;
        if (!isKnownEvent(joListener.value(QStringLiteral("event")).toInt())
            || !isKnownAction(joListener.value(QStringLiteral("action")).toInt()))
            return false;
        // Both keys may be missing, but a present one has to be an object; an explicit JSON null
        // counts as present and is refused.
        for (const char *pszKey : {"event_value", "action_data"}) {
            const QJsonValue jv = joListener.value(QLatin1String(pszKey));
            if (!jv.isUndefined() && !jv.isObject())
                return false;
        }
        return true;
    };
    return readWholeArray(pData, kEventActionMimeType, isListener, jaListeners);
}

void MUClipBoard::copyActionData(const QJsonArray &jaActions)
{
    putOnClipboard(kActionDataMimeType, jaActions);
}

bool MUClipBoard::readActionData(const QMimeData *pData, QJsonArray &jaActions)
{
    // Unlike the whole-or-nothing readers, this one clears the output at once and then collects
    // what fits. Of three entries with an unknown action in the middle, the first and third are
    // kept and the result is true; an empty array also gives true.
    jaActions = QJsonArray();
    QJsonArray jaRead;
    if (!readOwnArray(pData, kActionDataMimeType, jaRead) || jaRead.size() > kMaxActionEntries)
        return false;
    for (const QJsonValue &jvEntry : qAsConst(jaRead)) {
        // A value that is no object converts to an empty one, so the lookups below yield undefined
        // and the entry is skipped.
        const QJsonObject joEntry = jvEntry.toObject();
        const QJsonValue jvType = joEntry.value(QStringLiteral("actionType"));
        if (!jvEntry.isObject() || !joEntry.value(QStringLiteral("actionData")).isObject()
            || !isWholeNumber(jvType, MUEventListener::ActionStartTimeline, MUEventListener::ActionRunJavaScript)
            || !isKnownAction(jvType.toInt()))
            continue;
        jaActions.append(joEntry);
    }
    return true;
}

bool MUClipBoard::readResourceIds(const QMimeData *pData, QList<int> &lsIds)
{
    const QString strFormat = QString::fromLatin1(kResourceMimeType);
    if (!pData || !pData->hasFormat(strFormat))
        return false;
    QJsonParseError error;
    // Resource ids travel as plain JSON text, so they go through the document parser and not
    // through MUBinaryJson.
    const QJsonDocument doc = QJsonDocument::fromJson(pData->data(strFormat), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    const QJsonArray jaIds = doc.array();
    if (jaIds.size() > kMaxEntries)
        return false;
    QList<int> lsRead;
    for (const QJsonValue &jvId : jaIds) {
        // From [4, 2.5, "7", -1] the list becomes 4, -1: fractions and strings are skipped,
        // negative ids are kept.
        if (isWholeNumber(jvId, INT_MIN, INT_MAX))
            lsRead.append(int(jvId.toDouble()));
    }
    lsIds = lsRead;
    return true;
}

// The token is created on the first call and stays the same until the program ends, so a copy made
// earlier in the run still compares equal.
QByteArray MUClipBoard::processToken()
{
    // Random per run: a second program never writes the same token.
    static const QByteArray baToken = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return baToken;
}

bool MUClipBoard::isFromThisProcess(const QMimeData *pData)
{
    const QString strFormat = QString::fromLatin1(kProcessMimeType);
    return pData && pData->hasFormat(strFormat) && pData->data(strFormat) == processToken();
}

// Looks at the formats and the token without parsing the elements, which keeps it cheap; a true
// result can still be followed by a refusal in readElementPaste.
bool MUClipBoard::hasPasteableElements(const QMimeData *pData)
{
    if (!pData || !pData->hasFormat(QString::fromLatin1(kElementMimeType)))
        return false;
    return !isFromThisProcess(pData) || getInstance()->getClipboardSourceDocument() != nullptr;
}

bool MUClipBoard::readElementPaste(const QMimeData *pData, ElementClip &clip) const
{
    const bool bOurs = isFromThisProcess(pData);
    MUDocument *pSource = bOurs ? getClipboardSourceDocument() : nullptr;
    // Data of this process without its document is turned down here, whereas another program's
    // data goes on with a null source.
    if (bOurs && !pSource)
        return false;
    // Reading straight into clip is fine because the reader assigns its output on success alone;
    // the source fields follow afterwards, so a refusal changes none of the three.
    if (!readElementData(pData, clip.jaEntries))
        return false;
    clip.pSourceDocument = pSource;
    // The scene is guarded separately and can be null while the document is still open, so callers
    // have to test it on its own.
    clip.pSourceScene = pSource ? getClipboardSourceScene() : nullptr;
    return true;
}

// The layout pair is the one field examined, so true says nothing about the rest of a scene
// object. An empty array is refused, as for elements.
bool MUClipBoard::readSceneData(const QMimeData *pData, QJsonArray &jaScenes)
{
    auto isScene = [](const QJsonValue &jvEntry) {
        if (!jvEntry.isObject())
            return false;
        const QJsonValue jvLayout = jvEntry.toObject().value(QStringLiteral("currentBreakpoint"));
        if (!jvLayout.isArray())
            return false;
        const QJsonArray jaLayout = jvLayout.toArray();
        return jaLayout.size() == 2 && isWholeNumber(jaLayout.at(0), 0, INT_MAX)
               && isWholeNumber(jaLayout.at(1), 0, INT_MAX);
    };
    return readWholeArray(pData, kSceneMimeType, isScene, jaScenes);
}

// Builds the data without touching the clipboard or the recorded source; the caller owns the
// returned object until it hands it on.
QMimeData *MUClipBoard::makeSceneData(const QJsonArray &jaScenes)
{
    auto *pMime = new QMimeData();
    pMime->setData(QString::fromLatin1(kSceneMimeType), MUBinaryJson::fromArray(jaScenes));
    return pMime;
}
