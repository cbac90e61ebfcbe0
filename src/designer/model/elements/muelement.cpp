/*
 * Holds the element tree of a document: a node keeps one property record per layout key, its
 * children, its listeners and its flags, and reads or writes itself as JSON. Value getters and
 * setters go through getLayoutProperty(), so the current layout id pushed down the tree decides
 * which record they touch. Computed geometry builds on those records and the parent's computed
 * size, and the transforms build on computed geometry. Global epoch counters tell caches of
 * selections, names and ids when they are stale, so code that changes such state must advance the
 * matching one. Long child lists are partly parsed and exported on other threads.
 */
#include "model/elements/muelement.h"

#include "model/animation/mutimelinemanager.h"
#include "model/document/mulayoutkeys.h"
#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"
#include "model/io/muviewstate.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementpropertyfactory.h"
#include "model/elements/mutextproperty.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mulongtask.h"
#include "model/util/iutils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <vector>

namespace {

// Element trees read from a file are never this deep; the bound keeps a
// hostile file from exhausting the stack (QJsonDocument stops at 1024
// nesting levels, two per element level).
const int kMaxParseDepth = 512;
// Counts the parseChildren() calls now open. It is a plain int without a lock; fillChildren()
// leaves it alone, as it reads fields and property records but never builds elements.
int g_nParseDepth = 0;

// A stored value must stay finite: a quotient by a vanishing size is
// dropped instead.
bool isStorable(double dValue)
{
    // 50 divided by a parent width of 0 is infinite and 0 divided by 0 is NaN; both fail here, and
    // the setter that asked keeps its old value.
    return std::isfinite(dValue);
}

// The kind a child's object names: a missing kind means a div; a kind that
// is present but not a valid number is no kind at all (-1).
int childKind(const QJsonObject &joChild)
{
    const QJsonValue jvType = joChild.value(QLatin1String("type"));
    // The -1 fallback is not rejected here; prepareChild() and parseChildren() test the result
    // against the range of valid kinds.
    return jvType.isUndefined() ? int(MU::ElementDiv) : MUJson::toInt(jvType, -1);
}

// Children that are worth a thread of their own to read their layout
// records, and the most threads one list of children is read on.
constexpr int kChildrenPerPart = 200;
constexpr int kMostChildParts = 4;

// How many parts a list of nCount children is handled in apart (0 or 1:
// in one piece), and where part nPart of them begins.
int childParts(int nCount)
{
    // Integer division: 399 children give 1 and stay in one piece, 400 give 2, and 800 or more
    // give 4.
    return qMin(kMostChildParts, nCount / kChildrenPerPart);
}
int partStart(int nCount, int nParts, int nPart)
{
    // With 450 children in 2 parts the starts are 0 and 225. Asking for nPart equal to nParts
    // gives nCount, so a part ends where the next begins and no child is left out or handled
    // twice. The 64-bit product keeps nCount * nPart from overflowing.
    return int(qint64(nCount) * nPart / nParts);
}

// Runs fnPart on a thread of its own; where no thread is to be had, runs it
// here and gives no future to wait for.
template<typename F>
std::future<void> runApart(F fnPart)
{
    std::future<void> part = MULongTask::inParallel(fnPart);
    // An invalid future means the work has been done here by the time this returns. Callers must
    // test valid() before get(), since get() on an empty future is undefined behaviour.
    if (!part.valid())
        fnPart();
    return part;
}

// A layout record of a child read ahead of the child itself: its key, and
// its property, made on the thread that builds the children and filled
// from "values" on another. A record whose background names an image
// resource is filled by the building thread, which alone may look the
// resource up and count it.
struct ReadRecord
{
    // The whole respProps entry, kept so that MUElement::parse() can still read its "values" when
    // the filling thread passed the record over.
    QJsonObject joEntry;
    // Set by fillChildren() for skipped records as well, so parse() can rely on it either way.
    QPair<int, int> key;
    // Owned here until MUElement::parse() releases it into the element's map; a record that is not
    // taken is deleted along with the vector.
    std::unique_ptr<MUElementProperty> pProperty;
    // Written by the filling thread; the building thread may read it only after waiting for the
    // part the child belongs to.
    bool bFilled = false;
};

// What an element's object says of the element itself.
struct ElementFields
{
    // These defaults are the same as the fallbacks in readElementFields(); keep the two in step.
    int nId = -1;
    QString strName;
    bool bExpandedKeyframe = true;
    bool bExpandedTimeline = true;
    bool bExpandedElementPane = true;
    bool bVisible = true;
    bool bLocked = false;
    bool bAspectRatioLocked = false;
    QJsonArray jaEvents;
    QJsonArray jaChildren;
};

// Reads from the JSON alone and touches no element, which lets fillChildren() call it off the
// building thread. A missing key gives the fallback in its call: an object without "isVisible" is
// visible, and one without "id" gets -1, which updateId() treats as not numbered.
ElementFields readElementFields(const QJsonObject &joElement)
{
    ElementFields fields;
    fields.nId = MUJson::readInt(joElement, "id", -1);
    fields.strName = MUJson::readString(joElement, "name");
    fields.bExpandedKeyframe = MUJson::readBool(joElement, MUViewState::kExpandedKeyframe, true);
    fields.bExpandedTimeline = MUJson::readBool(joElement, MUViewState::kExpandedTimeline, true);
    fields.bExpandedElementPane = MUJson::readBool(joElement, MUViewState::kExpandedElementPane, true);
    fields.bVisible = MUJson::readBool(joElement, "isVisible", true);
    fields.bLocked = MUJson::readBool(joElement, "isLocked", false);
    fields.bAspectRatioLocked = MUJson::readBool(joElement, "isAspectRatioLocked", false);
    fields.jaEvents = MUJson::readArray(joElement, "events");
    fields.jaChildren = MUJson::readArray(joElement, "children");
    return fields;
}

// A child's kind and, when bRead, its own fields and layout records read
// ahead; a child without them is read the ordinary way.
struct ReadChild
{
    // Stays -1 for a list entry that is no object.
    int nType = -1;
    // False for scenes, components, kinds out of range and children without a respProps array.
    bool bRead = false;
    QJsonObject joChild;
    ElementFields fields;
    std::vector<ReadRecord> vecRecords;
};

// The records read ahead for the element being parsed on this thread, set
// by parseChildren() around the child's parse() and taken by
// MUElement::parse() of that element alone.
struct ReadAhead
{
    // Compared with "this" in MUElement::parse(), so that no other element parsed on the thread
    // takes records meant for this one.
    const MUElement *pElement = nullptr;
    ReadChild *pChild = nullptr;
};
thread_local ReadAhead t_readAhead;

// Offers a child's records to its parse() while it lives.
class ReadAheadOffer
{
public:
    ReadAheadOffer(const MUElement *pElement, ReadChild *pChild) { t_readAhead = ReadAhead{pElement, pChild}; }
    // Clears the offer on each way out of the scope, so that no pointer to a finished child stays
    // behind on the thread.
    ~ReadAheadOffer() { t_readAhead = ReadAhead(); }
    ReadAheadOffer(const ReadAheadOffer &) = delete;
    ReadAheadOffer &operator=(const ReadAheadOffer &) = delete;
};

// Makes the property of each layout record of a child on this thread, where
// the element will live; nothing is filled yet.
void prepareChild(const QJsonValue &jvChild, ReadChild &child)
{
    if (!jvChild.isObject())
        return;
    const QJsonObject joChild = jvChild.toObject();
    child.nType = childKind(joChild);
    // Scenes and components keep bRead false and are read in the ordinary way. nType is set before
    // this test because parseChildren() uses it for every prepared child instead of calling
    // childKind() again.
    if (child.nType < MU::ElementImage || child.nType > MU::ElementFreeForm || child.nType == MU::ElementScene
        || child.nType == MU::ElementComponent)
        return;
    const QJsonValue jvRespProps = joChild.value(QLatin1String("respProps"));
    // Without this array the record's keys lie in the element object itself, a case that only the
    // ordinary path of MUElement::parse() handles.
    if (!jvRespProps.isArray())
        return;
    const QJsonArray jaRespProps = jvRespProps.toArray();
    child.vecRecords.reserve(size_t(jaRespProps.size()));
    for (const QJsonValue &jvEntry : jaRespProps) {
        // A QObject belongs to the thread that creates it, so the property is made here and merely
        // filled elsewhere.
        std::unique_ptr<MUElementProperty> pProperty(
            MUElementPropertyFactory::createElementProperty(static_cast<MU::ElementType>(child.nType)));
        // A kind for which the factory gives no property ends the list, just as it does in the
        // ordinary path.
        if (!pProperty)
            break;
        ReadRecord record;
        record.joEntry = jvEntry.toObject();
        record.pProperty = std::move(pProperty);
        child.vecRecords.push_back(std::move(record));
    }
    child.joChild = joChild;
    // Set last, once the records are complete, since fillChildren() and parse() both take it as
    // the sign that they are.
    child.bRead = true;
}

// Fills the properties prepareChild() made. Touches nothing but the
// records: it runs on a thread of its own while the properties of the parts
// after are made and the children before are built.
void fillChildren(std::vector<ReadChild> &vecChildren, int nFrom, int nTo)
{
    // Parts have separate index ranges and the vector keeps its size while threads run, so no two
    // threads touch the same entry and no lock is needed.
    for (int i = nFrom; i < nTo; ++i) {
        ReadChild &child = vecChildren[size_t(i)];
        if (!child.bRead)
            continue;
        child.fields = readElementFields(child.joChild);
        for (ReadRecord &record : child.vecRecords) {
            const QJsonObject joValues = MUJson::readObject(record.joEntry, "values");
            // Read before the image test below, because a skipped record still needs its key when
            // the building thread stores it.
            record.key = QPair<int, int>(MUJson::readInt(record.joEntry, "hLayoutId", 0),
                                         MUJson::readInt(record.joEntry, "vLayoutId", 0));
            // Any id other than -1 would need the resource manager, so bFilled stays false and
            // MUElement::parse() fills the record later.
            if (MUJson::readInt(MUJson::readObject(joValues, "background"), "imageResourceId", -1) != -1)
                continue;
            // The manager can be null here because only records that name no background image get
            // this far.
            record.pProperty->parse(joValues, nullptr);
            record.bFilled = true;
        }
    }
}

// Whether a child's canvas record, and those of its descendants, may be
// written on another thread: kinds whose record is made of the element's
// and its current record's own values alone. An image fill asks the image
// for its size, which only the thread that owns the resources may do.
bool isCanvasWritableApart(const MUElement *pElement)
{
    // One child of a kind not listed, such as an image or a symbol, makes the all_of() test in
    // writeExportChildren() fail, and the whole list is then written on the calling thread.
    switch (pElement->getType()) {
    case MU::ElementDiv:
    case MU::ElementText:
    case MU::ElementGroup:
    case MU::ElementShape:
    case MU::ElementFreeForm:
        break;
    default:
        return false;
    }
    // The current record is enough to look at, since the canvas form writes no other.
    const MUElementProperty *pProperty = pElement->getLayoutProperty(pElement->getCurrentLayoutID());
    if (pProperty && pProperty->getBackground()->getFillStyle() == MUBackground::FillImage)
        return false;
    // Descendants are written by the same thread as the child, so one unsuitable descendant rules
    // the child out.
    for (const MUElement *pChild : pElement->getChildren()) {
        if (!isCanvasWritableApart(pChild))
            return false;
    }
    return true;
}

} // namespace

MUElement::MUElement() = default;

// Keeps the original's id; resetId() followed by updateId() gives the copy and its subtree new
// ones. The parent and the selected flag are not taken over.
MUElement::MUElement(const MUElement &other)
    : MUEventListenerList(other), m_nId(other.m_nId), m_strName(other.m_strName),
      m_bVisible(other.m_bVisible), m_bLocked(other.m_bLocked),
      m_bAspectRatioLocked(other.m_bAspectRatioLocked)
{
    // Records are cloned so that no two elements own the same one, and null entries are dropped on
    // the way.
    for (auto it = other.m_mapLayoutProperty.cbegin(); it != other.m_mapLayoutProperty.cend(); ++it) {
        if (it.value())
            m_mapLayoutProperty.insert(it.key(), it.value()->clone());
    }
    // clone() is virtual, so each child keeps its own class. addChild() then sets the parent and
    // passes on this copy's current layout id.
    for (MUElement *pChild : other.m_lsChildren)
        addChild(pChild->clone(), -1);
}

// The epochs advance first, which makes cached lists and indexes that may point into this subtree
// stale. Records and children are owned and go with the element. The parent's list is not touched,
// so an element deleted on its own must first be taken out with detachChild().
MUElement::~MUElement()
{
    selectionOrTreeChanged();
    namesChanged();
    idsChanged();
    deleteAllLayoutProperties();
    qDeleteAll(m_lsChildren);
    m_lsChildren.clear();
}

void MUElement::deleteAllLayoutProperties()
{
    qDeleteAll(m_mapLayoutProperty);
    m_mapLayoutProperty.clear();
}

// ---------------------------------------------------------------- events

void MUElement::prepareFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                                   MUFunctionManager *pFunctionManager)
{
    // Handles this element's own listeners through the base class and passes the same map down, so
    // one call covers the whole subtree.
    MUEventListenerList::prepareFunctionMap(mapFunctions, pFunctionManager);
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->prepareFunctionMap(mapFunctions, pFunctionManager);
}

void MUElement::updateFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                                  MUFunctionManager *pFunctionManager)
{
    MUEventListenerList::updateFunctionMap(mapFunctions, pFunctionManager);
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->updateFunctionMap(mapFunctions, pFunctionManager);
}

void MUElement::updateTargetIds(const QMap<int, MUElement *> &mapIds, MUScene *pScene)
{
    // mapIds leads from an old id to the element that now stands for it. The listeners need plain
    // numbers, so an entry 5 whose element has id 12 becomes 5 to 12; entries without an element
    // are left out.
    QMap<int, int> mapNewIds;
    for (auto it = mapIds.cbegin(); it != mapIds.cend(); ++it) {
        if (it.value())
            mapNewIds.insert(it.key(), it.value()->getId());
    }
    // Stays empty without a scene. With one, it tells whether an id exists in that scene, the
    // scene's own id included.
    std::function<bool(int)> fnExists;
    if (MUElement *pSceneElement = static_cast<MUElement *>(pScene))
        fnExists = [pSceneElement](int nId) { return pSceneElement->getElementById(nId, true) != nullptr; };
    MUEventListenerList::updateTargetIds(mapNewIds, fnExists);
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->updateTargetIds(mapIds, pScene);
}

bool MUElement::isSupportedEventType(MUEventListener::EventType eType)
{
    // Both ends count: 100 and 111 are accepted, 99 and 112 are not.
    return eType >= 100 && eType <= 111;
}

// ---------------------------------------------------- construction, ids

MUElement *MUElement::clone() const
{
    // Subclasses need their own override: copying a tree through this one would turn them into
    // plain groups.
    return new MUElement(*this);
}

MU::ElementType MUElement::getType() const
{
    return MU::ElementGroup;
}

void MUElement::initDefault()
{
    // -1 marks an element without an id; updateId() numbers whatever is below 1.
    m_nId = -1;
    m_bVisible = true;
    m_bLocked = false;
    m_bSelected = false;
    // m_bSelected was written directly and not through setSelected(), so the epoch has to be
    // advanced here.
    selectionOrTreeChanged();
    namesChanged();
    idsChanged();
    m_bAspectRatioLocked = false;
    m_bExpandedKeyframe = true;
    m_bExpandedTimeline = true;
    m_bExpandedElementPane = true;
    // Only the upward link is dropped and a parent's child list would still hold the element, so
    // call this before inserting it into a tree.
    m_pParent = nullptr;
    m_pairCurrentLayoutID = kBaseLayout;
    // A second call replaces the base record instead of leaking it.
    delete m_mapLayoutProperty.take(kBaseLayout);
    // getType() is virtual, so a subclass gets its own kind of record. When the factory gives null
    // there is no base record, and the value getters answer their defaults.
    if (MUElementProperty *pProperty = MUElementPropertyFactory::createElementProperty(getType()))
        m_mapLayoutProperty.insert(kBaseLayout, pProperty);
}

void MUElement::setId(int nId)
{
    m_nId = nId;
    // The id is not checked for uniqueness, which is up to the caller; advancing the epoch marks
    // id indexes as stale.
    idsChanged();
}

// Afterwards updateId() sees the whole subtree as not numbered and gives each element a new id.
void MUElement::resetId()
{
    m_nId = -1;
    idsChanged();
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->resetId();
}

void MUElement::updateId(int &nNextId)
{
    // With nNextId at 10, an element at -1 takes 10 and leaves 11; one that has 20 keeps it and
    // moves the counter to 21; one that has 4 changes nothing. nNextId must start above the ids in
    // use, since an id met later in the walk is kept even if it was just given out.
    if (m_nId < 1) {
        m_nId = nNextId++;
        idsChanged();
    }
    else if (nNextId <= m_nId)
        nNextId = m_nId + 1;
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->updateId(nNextId);
}

QMap<int, QString> MUElement::mapType2DefaultName()
{
    // Built afresh on each call, so the names follow the translator installed at that moment.
    // nameSubtree() asks for a kind name only when an element has no name.
    QMap<int, QString> map;
    map.insert(MU::ElementImage, QCoreApplication::translate("MUElement", "Image"));
    map.insert(MU::ElementAudio, QCoreApplication::translate("MUElement", "Audio"));
    map.insert(MU::ElementVideo, QCoreApplication::translate("MUElement", "Video"));
    map.insert(MU::ElementHTMLWidget, QCoreApplication::translate("MUElement", "HTML_Widget"));
    map.insert(MU::ElementText, QCoreApplication::translate("MUElement", "Text"));
    map.insert(MU::ElementDiv, QCoreApplication::translate("MUElement", "Div"));
    map.insert(MU::ElementGroup, QCoreApplication::translate("MUElement", "Group"));
    map.insert(MU::ElementSymbol, QCoreApplication::translate("MUElement", "Symbol"));
    map.insert(MU::ElementScene, QCoreApplication::translate("MUElement", "Scene"));
    map.insert(MU::ElementShape, QCoreApplication::translate("MUElement", "Shape"));
    map.insert(MU::ElementComponent, QCoreApplication::translate("MUElement", "Component"));
    map.insert(MU::ElementFreeForm, QCoreApplication::translate("MUElement", "Freeform"));
    return map;
}

QString MUElement::getKindName() const
{
    return mapType2DefaultName().value(getType());
}

bool MUElement::isDuplicatedElemName(QString strName, MUElement *pExcept) const
{
    // Looks below this element only, so its own name is not compared. pExcept is passed over
    // together with everything under it.
    for (MUElement *pChild : m_lsChildren) {
        if (pChild == pExcept)
            continue;
        if (pChild->getName() == strName)
            return true;
        if (pChild->isDuplicatedElemName(strName, pExcept))
            return true;
    }
    return false;
}

namespace {

// Counts nStep more (or fewer) of each name below pElement, leaving out
// pExcept and what lies below it.
void countNames(const MUElement *pElement, const MUElement *pExcept, QHash<QString, int> &hashNames, int nStep)
{
    for (MUElement *pChild : pElement->getChildren()) {
        if (pChild == pExcept)
            continue;
        // After a step of -1 a count may stand at 0 while its key stays in the hash, so a name
        // must be tested by its count and not by contains().
        hashNames[pChild->getName()] += nStep;
        countNames(pChild, pExcept, hashNames, nStep);
    }
}

} // namespace

void MUElement::updateName()
{
    MUElement *pScene = nullptr;
    // Starts at this element, so a scene finds itself.
    for (MUElement *p = this; p; p = p->getParent()) {
        if (p->getType() == MU::ElementScene) {
            pScene = p;
            break;
        }
    }
    // Each element is named against every other name of its scene but its
    // own subtree's. The names are counted once, and a subtree's names are
    // taken out and put back as it is named: gathering them afresh for each
    // element made naming a large group quadratic in its size. Outside a
    // scene there is nothing to be unique against.
    MUTakenNames taken;
    if (pScene) {
        // countNames() covers only what lies below its root, so the scene's own name is added
        // separately.
        taken.hashCounts[pScene->getName()] += 1;
        countNames(pScene, this, taken.hashCounts, 1);
    }
    // With a null table each candidate counts as free.
    nameSubtree(pScene ? &taken : nullptr);
    namesChanged();
}

// Adds this element's name and all names below it, for a table that a caller keeps over several
// nameAmong() calls.
void MUElement::countSubtreeNames(MUTakenNames &names) const
{
    names.hashCounts[m_strName] += 1;
    countNames(this, nullptr, names.hashCounts, 1);
}

// Unlike updateName(), this gathers no names and does not call namesChanged(). The table must
// already hold each name to avoid, but not those of this subtree.
void MUElement::nameAmong(MUTakenNames &names)
{
    nameSubtree(&names);
}

// On entry the table must not contain this subtree's names; on return it contains them again as
// they now are. The recursion keeps this rule by taking out a child's names before naming it.
void MUElement::nameSubtree(MUTakenNames *pTaken)
{
    auto isTaken = [pTaken](const QString &strCandidate) {
        return pTaken && pTaken->hashCounts.value(strCandidate) > 0;
    };
    // The kind name is looked up only for an element without a name yet.
    const QString strKind = m_strName.isEmpty() ? getKindName() : QString();
    // A named element is numbered after its own name and an unnamed one after its kind, so the
    // table of free numbers is kept by that base.
    const QString strBase = m_strName.isEmpty() ? strKind : m_strName;
    // Numbers below the first free one known are not tried again: pasting
    // many copies of one name would try them all for each copy.
    int nNumber = pTaken ? pTaken->hashFirstFree.value(strBase, 1) : 1;
    m_strName = IUtils::uniqueName(m_strName, strKind, isTaken, &nNumber);
    if (pTaken) {
        // When nNumber comes back as 7, the next search for this base starts at 8.
        if (nNumber > 0)
            pTaken->hashFirstFree.insert(strBase, nNumber + 1);
        // The new name goes in before the children are named, so that none of them takes it. The
        // names below go in too, so a child is also held against siblings whose turn has not come.
        pTaken->hashCounts[m_strName] += 1;
        countNames(this, nullptr, pTaken->hashCounts, 1);
    }
    for (MUElement *pChild : qAsConst(m_lsChildren)) {
        if (pTaken) {
            // Without this a child would collide with its own entry and lose a name that is in
            // fact unique.
            pTaken->hashCounts[pChild->getName()] -= 1;
            countNames(pChild, nullptr, pTaken->hashCounts, -1);
            // Names taken out may be numbers known taken until now.
            pTaken->hashFirstFree.clear();
        }
        pChild->nameSubtree(pTaken);
    }
}

// ------------------------------------------------------------------ tree

void MUElement::setParent(MUElement *pParent)
{
    // Sets the upward link alone; addChild() and detachChild() keep it in step with the child
    // list.
    m_pParent = pParent;
}

MUElement *MUElement::getParent() const
{
    return m_pParent;
}

int MUElement::addChild(MUElement *pChild, int nIndex)
{
    // A child that is this element or one of its ancestors would close a
    // cycle in which every upward or downward walk runs forever.
    if (!pChild || pChild == this || pChild->isParentOf(this)) {
        qWarning() << "MUElement::addChild: refused a child that would make the tree cyclic";
        // A null child ends here as well. The refused child still belongs to the caller, who has
        // to look at the result.
        return -1;
    }
    int nAt = nIndex;
    // With 3 children, index 1 inserts at 1, while -1, 3 and 7 all append and return 3.
    if (nIndex >= 0 && nIndex < m_lsChildren.size())
        m_lsChildren.insert(nIndex, pChild);
    else {
        nAt = m_lsChildren.size();
        m_lsChildren.append(pChild);
    }
    selectionOrTreeChanged();
    namesChanged();
    idsChanged();
    // A former parent's list is not changed here, so the child must be detached from it
    // beforehand; otherwise two elements would own and delete it.
    pChild->setParent(this);
    // Brings the whole added subtree to this element's layout, so that getters for the current
    // layout use the same key throughout.
    pChild->setCurrentLayoutID(m_pairCurrentLayoutID);
    return nAt;
}

// Ownership passes to the caller. The result is the place the child had, so handing it back to
// addChild() restores the order; -1 means that nothing was detached.
int MUElement::detachChild(MUElement *pChild)
{
    if (!pChild || pChild->getParent() != this)
        return -1;
    const int nIndex = m_lsChildren.indexOf(pChild);
    if (nIndex < 0)
        return -1;
    m_lsChildren.removeAt(nIndex);
    selectionOrTreeChanged();
    namesChanged();
    idsChanged();
    pChild->setParent(nullptr);
    return nIndex;
}

const QList<MUElement *> &MUElement::getChildren() const
{
    // This is the live list: adding or detaching children while looping over the reference changes
    // it under the loop.
    return m_lsChildren;
}

MUElement *MUElement::getChildByIndex(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_lsChildren.size())
        return nullptr;
    return m_lsChildren.at(nIndex);
}

int MUElement::getChildIndex(MUElement *pChild)
{
    // Knows direct children only and gives -1 for anything else.
    return m_lsChildren.indexOf(pChild);
}

void MUElement::getAllChildren(MUElement *pElement, QList<MUElement *> &lsChildren)
{
    if (!pElement)
        return;
    for (MUElement *pChild : pElement->getChildren()) {
        // A child comes before its own descendants, and pElement itself is not in the result. The
        // list is added to and not cleared.
        lsChildren.append(pChild);
        getAllChildren(pChild, lsChildren);
    }
}

MUElement *MUElement::getElementById(int nId, bool bIncludeSelf)
{
    // bIncludeSelf concerns the element the search starts at; the recursion includes each child.
    // The walk is depth-first and the first match wins if an id occurs twice.
    if (bIncludeSelf && m_nId == nId)
        return this;
    for (MUElement *pChild : qAsConst(m_lsChildren)) {
        if (MUElement *pFound = pChild->getElementById(nId, true))
            return pFound;
    }
    return nullptr;
}

bool MUElement::isParentOf(MUElement *pElement)
{
    if (!pElement)
        return false;
    // True for ancestors at any height but not for the element itself, which is why addChild()
    // compares pChild with "this" separately.
    for (MUElement *p = pElement->getParent(); p; p = p->getParent()) {
        if (p == this)
            return true;
    }
    return false;
}

MUElement *MUElement::getRoot()
{
    // Gives the topmost element whatever its kind, whereas getScene() stops at the nearest scene
    // and may find none.
    return m_pParent ? m_pParent->getRoot() : this;
}

MUScene *MUElement::getScene()
{
    for (MUElement *p = this; p; p = p->getParent()) {
        // The cast relies on getType() answering ElementScene for MUScene objects alone.
        if (p->getType() == MU::ElementScene)
            return static_cast<MUScene *>(p);
    }
    return nullptr;
}

MUFontKinds MUElement::pageFontKinds() const
{
    const MUElement *pRoot = this;
    while (pRoot && pRoot->getType() != MU::ElementScene)
        pRoot = pRoot->getParent();
    // The way to the document is scene, scene manager, symbol, resource manager. When a link is
    // missing the rest stays null and default font kinds are returned, so an element outside a
    // document can still be exported.
    const MUSceneManager *pScenes = pRoot ? static_cast<const MUScene *>(pRoot)->getSceneManager() : nullptr;
    const MUSymbol *pSymbol = pScenes ? pScenes->getSymbol() : nullptr;
    const MUResourceManager *pResources = pSymbol ? pSymbol->getResourceManager() : nullptr;
    return pResources ? pResources->fontKinds() : MUFontKinds();
}

MUElement *MUElement::getCommonAncestor(MUElement *pOther)
{
    if (!pOther)
        return nullptr;
    QSet<MUElement *> setChain;
    // The chain includes this element and ends at its scene, so elements of two different scenes
    // have no common ancestor here.
    for (MUElement *p = this; p; p = p->getParent()) {
        setChain.insert(p);
        if (p->getType() == MU::ElementScene)
            break;
    }
    // Climbing from pOther, the first element found in the chain is the nearest shared one. It may
    // be pOther or this element itself when one contains the other.
    for (MUElement *p = pOther; p; p = p->getParent()) {
        if (setChain.contains(p))
            return p;
        if (p->getType() == MU::ElementScene)
            return nullptr;
    }
    return nullptr;
}

void MUElement::updateLockAndVisibility()
{
    // The flags only get stricter: a locked parent locks its children, but unlocking it later does
    // not unlock them here. The parent is handled before its children, so one pass carries a lock
    // down to the leaves.
    if (m_pParent) {
        if (m_pParent->isLocked())
            m_bLocked = true;
        if (!m_pParent->isVisible())
            m_bVisible = false;
    }
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->updateLockAndVisibility();
}

// A SelectionList value indexes both arrays: the list, and the epoch it was built at.
struct MUElement::SelectionCache {
    quint64 nEpoch[3] = {0, 0, 0};
    QList<MUElement *> ls[3];
};

namespace {

// Starts at 1: a cache slot at 0 has never been filled.
std::atomic<quint64> s_nSelectionEpoch{1};
// Starts at 1: names counted at 0 were never counted.
std::atomic<quint64> s_nNamesEpoch{1};
// Starts at 1: ids indexed at 0 were never indexed.
std::atomic<quint64> s_nIdsEpoch{1};

} // namespace

void MUElement::selectionOrTreeChanged()
{
    // The counter is shared by all elements, so a change anywhere makes each cached list stale.
    // Relaxed order keeps the increment atomic but orders no other memory, so the counter cannot
    // serve to hand data to another thread.
    s_nSelectionEpoch.fetch_add(1, std::memory_order_relaxed);
}

void MUElement::namesChanged()
{
    s_nNamesEpoch.fetch_add(1, std::memory_order_relaxed);
}

quint64 MUElement::namesEpoch()
{
    // Meant to be stored beside a table of names and compared later: a different value says that
    // the table is out of date.
    return s_nNamesEpoch.load(std::memory_order_relaxed);
}

void MUElement::idsChanged()
{
    s_nIdsEpoch.fetch_add(1, std::memory_order_relaxed);
}

quint64 MUElement::idsEpoch()
{
    return s_nIdsEpoch.load(std::memory_order_relaxed);
}

void MUElement::setName(const QString &strName)
{
    // The name is stored as given; updateName() is what makes it unique in its scene.
    m_strName = strName;
    namesChanged();
}

void MUElement::setSelected(bool bSelected)
{
    // Setting the same state again leaves the epoch alone, so cached lists survive repeated calls.
    if (m_bSelected == bSelected)
        return;
    m_bSelected = bSelected;
    selectionOrTreeChanged();
}

const QList<MUElement *> &MUElement::cachedSelection(SelectionList list) const
{
    // Made on first use, so elements that are never asked carry no cache.
    if (!m_pSelectionCache)
        m_pSelectionCache.reset(new SelectionCache);
    SelectionCache &cache = *m_pSelectionCache;
    const quint64 nNow = s_nSelectionEpoch.load(std::memory_order_relaxed);
    // Holds as long as no selection flag and no child list has changed anywhere since the slot was
    // filled.
    if (cache.nEpoch[list] == nNow)
        return cache.ls[list];
    QList<MUElement *> lsSelected;
    if (list == DescendantSelection) {
        // This list takes no notice of the element's own flag and also finds selected elements
        // below unselected ones.
        getSelectedElementsAllLevels(m_lsChildren, lsSelected);
    } else if (m_bSelected) {
        // The other two lists pass through selected elements only: when this one is not selected
        // they are empty, even if a child is.
        for (MUElement *pChild : m_lsChildren) {
            if (!pChild->isSelected())
                continue;
            if (list == TopLevelSelection) {
                lsSelected.append(pChild);
                continue;
            }
            // A selected child is listed only if nothing selected is found beneath it. With group
            // A and its child B both selected, B is listed and A is not; with A alone selected, A
            // is listed.
            const QList<MUElement *> &lsDeeper = pChild->cachedSelection(DeepSelection);
            if (lsDeeper.isEmpty())
                lsSelected.append(pChild);
            else
                lsSelected.append(lsDeeper);
        }
    }
    cache.ls[list] = lsSelected;
    // nNow was read before the walk, so a change made meanwhile leaves the slot stale instead of
    // passing for current.
    cache.nEpoch[list] = nNow;
    return cache.ls[list];
}

QList<MUElement *> MUElement::getSelectedElements(bool bTopLevelOnly)
{
    // Returned by value, so a caller can change the selection while looping over its copy,
    // although the slot behind it may be rebuilt.
    return cachedSelection(bTopLevelOnly ? TopLevelSelection : DeepSelection);
}

QList<MUElement *> MUElement::getSelectedDescendants() const
{
    return cachedSelection(DescendantSelection);
}

int MUElement::getSelectedElementsCount()
{
    return getSelectedElements(false).size();
}

// -------------------------------------------------------- layout records

QPair<int, int> MUElement::resolveLayout(QPair<int, int> layout) const
{
    // Keys other than kCurrentLayout pass through unchanged, whether or not a record exists for
    // them.
    return layout == kCurrentLayout ? m_pairCurrentLayoutID : layout;
}

MUElementProperty *MUElement::getLayoutProperty(QPair<int, int> layout) const
{
    // There is no fallback to the base record: a layout without its own gives null, and callers
    // must be ready for that.
    return m_mapLayoutProperty.value(resolveLayout(layout), nullptr);
}

QVector<QPair<int, int>> MUElement::getAllLayoutIds() const
{
    QVector<QPair<int, int>> lsIds;
    // The base key comes first and is listed even if the map has no record under it, so a listed
    // key does not promise a record.
    lsIds.append(kBaseLayout);
    for (auto it = m_mapLayoutProperty.cbegin(); it != m_mapLayoutProperty.cend(); ++it) {
        if (it.key() != kBaseLayout)
            lsIds.append(it.key());
    }
    return lsIds;
}

bool MUElement::addLayoutProperty(MUElementProperty *pProperty, QPair<int, int> layout)
{
    // On success the element owns pProperty; on false it still belongs to the caller, who must
    // delete it. Only a non-null record blocks the key. The key is used as given, so
    // kCurrentLayout is not resolved here.
    if (!pProperty || m_mapLayoutProperty.value(layout, nullptr))
        return false;
    m_mapLayoutProperty.insert(layout, pProperty);
    // Pairs with detachResources() in removeLayoutProperty() and updateLayoutProperty(), so usage
    // follows the record in and out of the element.
    if (MUBackground *pBackground = pProperty->m_pBackground)
        pBackground->attachResources();
    return true;
}

MUElementProperty *MUElement::updateLayoutProperty(MUElementProperty *pProperty, QPair<int, int> layout)
{
    MUElementProperty *pOld = m_mapLayoutProperty.value(layout, nullptr);
    // Only an existing record can be replaced. The old one is returned and then belongs to the
    // caller. Handing in the record already stored gives null, so that the caller does not
    // receive, and perhaps delete, a record still in use.
    if (!pProperty || !pOld || pOld == pProperty)
        return nullptr;
    m_mapLayoutProperty.insert(layout, pProperty);
    if (MUBackground *pBackground = pOld->m_pBackground)
        pBackground->detachResources();
    if (MUBackground *pBackground = pProperty->m_pBackground)
        pBackground->attachResources();
    return pOld;
}

MUElementProperty *MUElement::removeLayoutProperty(QPair<int, int> layout)
{
    if (!m_mapLayoutProperty.contains(layout))
        return nullptr;
    // The caller owns what is returned. An entry that holds null is taken out as well, though the
    // result then looks like a missing key.
    MUElementProperty *pProperty = m_mapLayoutProperty.take(layout);
    if (pProperty && pProperty->m_pBackground)
        pProperty->m_pBackground->detachResources();
    return pProperty;
}

bool MUElement::prepareLayoutProperty(QVector<QPair<int, int>> lsLayouts, bool bKeep, QPair<int, int> source)
{
    // The vector was passed by value, so the caller's own list does not gain the base key.
    if (!lsLayouts.contains(kBaseLayout))
        lsLayouts.prepend(kBaseLayout);
    // Kept layouts are looked up in a set made once for the whole subtree:
    // a search of the list per record made copying an element cost the
    // square of the layouts.
    QSet<QPair<int, int>> setListed;
    if (bKeep)
        setListed = QSet<QPair<int, int>>(lsLayouts.cbegin(), lsLayouts.cend());
    return prepareLayoutRecords(lsLayouts, setListed, bKeep, source);
}

bool MUElement::prepareLayoutRecords(const QVector<QPair<int, int>> &lsLayouts, const QSet<QPair<int, int>> &setListed,
                                     bool bKeep, QPair<int, int> source)
{
    // The source is resolved for each element anew, so kCurrentLayout means the current layout of
    // the element being handled.
    const QPair<int, int> sourceKey = resolveLayout(source);
    MUElementProperty *pSource = m_mapLayoutProperty.value(sourceKey, nullptr);
    // Without a source record neither this element nor anything below it is changed.
    if (!pSource)
        return false;
    const QVector<QPair<int, int>> lsExisting = getAllLayoutIds();
    // Take records for base, A and B, source A, and a list of base and C. With bKeep, B is
    // deleted, base and A stay, and C is cloned from A. Without it, base and B are deleted, A's
    // record becomes the base record, and C is cloned from that.
    for (const QPair<int, int> &key : lsExisting) {
        if (key == sourceKey)
            continue;
        if (bKeep && setListed.contains(key))
            continue;
        delete removeLayoutProperty(key);
    }
    if (!bKeep) {
        // The record only moves to the base key, so it is not detached from its resources. Its
        // inherit flags are cleared, as the base layout has nothing to inherit from. Removing
        // before inserting also works when the source is the base record already.
        m_mapLayoutProperty.remove(sourceKey);
        pSource->setInherits(QMap<int, bool>());
        m_mapLayoutProperty.insert(kBaseLayout, pSource);
    }
    bool bResult = true;
    for (const QPair<int, int> &key : lsLayouts) {
        if (m_mapLayoutProperty.value(key, nullptr))
            continue;
        // A null entry left in the map would make the clone be refused.
        m_mapLayoutProperty.remove(key);
        MUElementProperty *pClone = pSource->clone();
        // A refused clone has no owner and must be deleted here.
        if (!addLayoutProperty(pClone, key)) {
            delete pClone;
            bResult = false;
        }
    }
    for (MUElement *pChild : qAsConst(m_lsChildren)) {
        // A failing child makes the result false but does not keep its siblings from being
        // handled.
        if (!pChild->prepareLayoutRecords(lsLayouts, setListed, bKeep, source))
            bResult = false;
    }
    return bResult;
}

void MUElement::setCurrentLayoutID(QPair<int, int> layout)
{
    // Only the id changes. A layout without a record is accepted, and getters for the current
    // layout then answer their defaults.
    m_pairCurrentLayoutID = layout;
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->setCurrentLayoutID(layout);
}

void MUElement::setLayoutIdOnly(QPair<int, int> layout)
{
    m_pairCurrentLayoutID = layout;
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->setLayoutIdOnly(layout);
}

void MUElement::prepareIdMap(QMap<int, MUElement *> &mapIds)
{
    // A QMap holds one entry per key, so of two elements with the same id the later one in the
    // walk stays, whereas getElementById() returns the first.
    mapIds.insert(m_nId, this);
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->prepareIdMap(mapIds);
}

bool MUElement::isPreserved3D()
{
    // One record of any layout is enough, whether or not that layout is the current one.
    for (MUElementProperty *pProperty : qAsConst(m_mapLayoutProperty)) {
        if (pProperty && pProperty->isPreserved3D())
            return true;
    }
    for (MUElement *pChild : qAsConst(m_lsChildren)) {
        if (pChild->isPreserved3D())
            return true;
    }
    return false;
}

// ------------------------------------------------------------- resources

void MUElement::prepareResourceMap(QMap<MUResource *, MUResource *> &mapResources)
{
    // Records of all layouts are visited, since each has a background of its own.
    for (MUElementProperty *pProperty : qAsConst(m_mapLayoutProperty)) {
        if (pProperty && pProperty->m_pBackground)
            pProperty->m_pBackground->prepareResourceMap(mapResources);
    }
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->prepareResourceMap(mapResources);
}

void MUElement::updateResourceMap(QMap<MUResource *, MUResource *> &mapResources)
{
    for (MUElementProperty *pProperty : qAsConst(m_mapLayoutProperty)) {
        if (pProperty && pProperty->m_pBackground)
            pProperty->m_pBackground->updateResourceMap(mapResources);
    }
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->updateResourceMap(mapResources);
}

void MUElement::attachResources()
{
    // Covers all layouts and the whole subtree. detachResources() walks exactly the same records,
    // so the two calls balance.
    for (MUElementProperty *pProperty : qAsConst(m_mapLayoutProperty)) {
        if (pProperty && pProperty->m_pBackground)
            pProperty->m_pBackground->attachResources();
    }
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->attachResources();
}

void MUElement::detachResources()
{
    for (MUElementProperty *pProperty : qAsConst(m_mapLayoutProperty)) {
        if (pProperty && pProperty->m_pBackground)
            pProperty->m_pBackground->detachResources();
    }
    for (MUElement *pChild : qAsConst(m_lsChildren))
        pChild->detachResources();
}

// ------------------------------------------------------------------ JSON

namespace {

// The element whose writeJson() streams its layout records and children
// itself; serialize() leaves those two keys out for it alone.
thread_local const MUElement *t_pStreamedElement = nullptr;
// The same for writeExportJson() and serializeToExport().
thread_local const MUElement *t_pExportStreamedElement = nullptr;

} // namespace

void MUElement::serialize(QJsonObject &joElement) const
{
    joElement.insert("type", int(getType()));
    joElement.insert("id", m_nId);
    joElement.insert("name", m_strName);
    joElement.insert(MUViewState::kExpandedKeyframe, m_bExpandedKeyframe);
    joElement.insert(MUViewState::kExpandedTimeline, m_bExpandedTimeline);
    joElement.insert(MUViewState::kExpandedElementPane, m_bExpandedElementPane);
    joElement.insert("isVisible", m_bVisible);
    joElement.insert("isLocked", m_bLocked);
    joElement.insert("isAspectRatioLocked", m_bAspectRatioLocked);
    // True only for the element whose writeJson() is collecting its own keys; any other element
    // serialized meanwhile is written in full.
    const bool bStreamed = t_pStreamedElement == this;
    QJsonArray jaRespProps;
    // bStreamed is part of the loop condition, so a streamed element does not build records only
    // to throw them away.
    for (auto it = m_mapLayoutProperty.cbegin(); it != m_mapLayoutProperty.cend() && !bStreamed; ++it) {
        QJsonObject joEntry;
        joEntry.insert("hLayoutId", it.key().first);
        joEntry.insert("vLayoutId", it.key().second);
        joEntry.insert("values", MUJson::serialized<QJsonObject>(it.value()));
        jaRespProps.append(joEntry);
    }
    if (!bStreamed)
        joElement.insert("respProps", jaRespProps);
    QJsonArray jaEvents;
    MUEventListenerList::serialize(jaEvents);
    joElement.insert("events", jaEvents);
    // Events are written above this point because they stay in the object; only the two large keys
    // are streamed.
    if (bStreamed)
        return;
    joElement.insert("children", MUJson::serializedEach(m_lsChildren));
}

void MUElement::writeJson(MUJsonWriter &writer) const
{
    // The keys of this class and its subclasses, without the large ones.
    QJsonObject joOwn;
    {
        // The block ends before anything is streamed, and the rollback then puts back whichever
        // element was marked before.
        QScopedValueRollback<const MUElement *> streamed(t_pStreamedElement, this);
        // The call is virtual, so keys that a subclass adds end up in joOwn too.
        serialize(joOwn);
    }

    auto writeChildren = [this, &writer]() {
        writer.key(QStringLiteral("children"));
        writer.beginArray();
        for (MUElement *pChild : m_lsChildren)
            pChild->writeJson(writer);
        writer.endArray();
    };
    auto writeRespProps = [this, &writer]() {
        writer.key(QStringLiteral("respProps"));
        writer.beginArray();
        for (auto it = m_mapLayoutProperty.cbegin(); it != m_mapLayoutProperty.cend(); ++it) {
            writer.beginObject();
            // The three members go out in sorted order, as QJsonObject would keep them, which is
            // why vLayoutId follows the values.
            writer.member(QStringLiteral("hLayoutId"), it.key().first);
            writer.key(QStringLiteral("values"));
            // A null record becomes an empty object, so the entry still has its three members.
            if (it.value()) {
                it.value()->writeJson(writer);
            } else {
                writer.beginObject();
                writer.endObject();
            }
            writer.member(QStringLiteral("vLayoutId"), it.key().second);
            writer.endObject();
        }
        writer.endArray();
    };
    // A scene's timelines are streamed too (MUScene::serialize leaves them out).
    const MUScene *pScene = dynamic_cast<const MUScene *>(this);
    auto writeTimelines = [pScene, &writer]() {
        writer.key(QStringLiteral("timelines"));
        if (pScene->getTimelineManager()) {
            pScene->getTimelineManager()->writeJson(writer);
        } else {
            writer.beginObject();
            writer.endObject();
        }
    };
    QVector<MUJsonWriter::StreamedMember> vecStreamed{{QStringLiteral("children"), writeChildren},
                                                      {QStringLiteral("respProps"), writeRespProps}};
    if (pScene)
        vecStreamed.append({QStringLiteral("timelines"), writeTimelines});
    // Joins the finished keys with the streamed members; each function writes its own key before
    // its value.
    writer.writeObject(joOwn, vecStreamed);
}

bool MUElement::isStreamedByWriter() const
{
    // Lets a subclass's serialize() find out that it should leave out large keys which writeJson()
    // streams.
    return t_pStreamedElement == this;
}

bool MUElement::parse(const QJsonObject &joElement, MUResourceManager *pResourceManager)
{
    // A child of a long list may come with its object read ahead.
    ReadChild *pRead = t_readAhead.pElement == this ? t_readAhead.pChild : nullptr;
    // Cleared at once, so that neither the children parsed further down nor a later parse() of
    // this element can pick up the same offer.
    t_readAhead = ReadAhead();
    // A child that was not prepared, or whose class reports another kind than its records were
    // made for, is read from joElement instead.
    if (pRead && (!pRead->bRead || pRead->nType != int(getType())))
        pRead = nullptr;
    // Moves the fields out of the prepared child, so pRead->fields must not be read after this.
    const ElementFields fields = pRead ? std::move(pRead->fields) : readElementFields(joElement);
    m_nId = fields.nId;
    m_strName = fields.strName;
    namesChanged();
    idsChanged();
    m_bExpandedKeyframe = fields.bExpandedKeyframe;
    m_bExpandedTimeline = fields.bExpandedTimeline;
    m_bExpandedElementPane = fields.bExpandedElementPane;
    m_bVisible = fields.bVisible;
    m_bLocked = fields.bLocked;
    m_bAspectRatioLocked = fields.bAspectRatioLocked;

    // Records from initDefault() or an earlier parse go first, so the result holds what the JSON
    // names and nothing older.
    deleteAllLayoutProperties();
    if (pRead) {
        for (ReadRecord &record : pRead->vecRecords) {
            // Records that name a background image were left for this thread, which passes the
            // real resource manager.
            if (!record.bFilled)
                record.pProperty->parse(MUJson::readObject(record.joEntry, "values"), pResourceManager);
            // If two entries have the same key the later one wins, and the earlier is deleted
            // instead of leaked.
            delete m_mapLayoutProperty.take(record.key);
            // release() passes ownership from the unique_ptr to the map;
            // deleteAllLayoutProperties() deletes the record in the end.
            m_mapLayoutProperty.insert(record.key, record.pProperty.release());
        }
    } else if (const QJsonValue jvRespProps = joElement.value(QLatin1String("respProps")); jvRespProps.isArray()) {
        for (const QJsonValue &jvEntry : jvRespProps.toArray()) {
            const QJsonObject joEntry = jvEntry.toObject();
            MUElementProperty *pProperty = MUElementPropertyFactory::createElementProperty(getType());
            if (!pProperty)
                break;
            pProperty->parse(MUJson::readObject(joEntry, "values"), pResourceManager);
            // A missing id reads as 0 here, the same fallback that fillChildren() uses.
            const QPair<int, int> key(MUJson::readInt(joEntry, "hLayoutId", 0),
                                      MUJson::readInt(joEntry, "vLayoutId", 0));
            delete m_mapLayoutProperty.take(key);
            m_mapLayoutProperty.insert(key, pProperty);
        }
    } else if (MUElementProperty *pProperty = MUElementPropertyFactory::createElementProperty(getType())) {
        // Files from before responsive layouts keep the record's keys in the
        // element object itself.
        pProperty->parse(joElement, pResourceManager);
        m_mapLayoutProperty.insert(kBaseLayout, pProperty);
    }

    MUEventListenerList::parse(fields.jaEvents);
    // The result is not used: a tree that is too deep loses its deepest children, while the
    // elements above still count as parsed.
    parseChildren(fields.jaChildren, pResourceManager);
    return true;
}

bool MUElement::parseChildren(const QJsonArray &jaChildren, MUResourceManager *pResourceManager)
{
    if (jaChildren.isEmpty())
        return true;
    // With 512 calls open, the next level is dropped and its parent stays without children;
    // loading goes on.
    if (g_nParseDepth >= kMaxParseDepth) {
        qWarning() << "MUElement::parse: element tree too deep, children left out";
        return false;
    }
    ++g_nParseDepth;
    // A long list has the layout records of its children read on other
    // threads, a part each, while this thread makes the properties of the
    // parts after it and then builds the children in order; the properties
    // are made here, so that they live on this thread as the children do.
    const int nCount = jaChildren.size();
    // 450 children give 2 parts; fewer than 400 give 0 or 1, and everything below then runs on
    // this thread alone.
    const int nParts = childParts(nCount);
    auto partFrom = [nCount, nParts](int nPart) { return partStart(nCount, nParts, nPart); };
    // Stays empty for a short list, which is how the loop below tells the two cases apart.
    std::vector<ReadChild> vecRead;
    // Declared after what they read, so that they are waited for first.
    std::vector<std::future<void>> vecParts;
    if (nParts > 1) {
        // Sized once before any thread starts: the threads hold references into the vector, so it
        // must not be reallocated.
        vecRead.resize(size_t(nCount));
        vecParts.resize(size_t(nParts));
        // In the order they are waited for: the first part is read while
        // the properties of the others are made.
        for (int nPart = 0; nPart < nParts; ++nPart) {
            const int nFrom = partFrom(nPart);
            const int nTo = partFrom(nPart + 1);
            for (int i = nFrom; i < nTo; ++i)
                prepareChild(jaChildren.at(i), vecRead[size_t(i)]);
            // nFrom and nTo are copied because they end with this turn of the loop, while vecRead
            // outlives the futures.
            vecParts[size_t(nPart)] = runApart([&vecRead, nFrom, nTo] { fillChildren(vecRead, nFrom, nTo); });
        }
    }
    for (int i = 0, nPart = 0; i < nCount; ++i) {
        MULongTask::beat();
        // The part must be complete before its first child is built, and get() waits for that.
        // With 450 children in 2 parts this happens at i 0 and 225. The test stands before every
        // continue, so it also runs when the first child of a part is skipped.
        if (nPart < int(vecParts.size()) && i == partFrom(nPart)) {
            if (vecParts[size_t(nPart)].valid())
                vecParts[size_t(nPart)].get();
            ++nPart;
        }
        const QJsonValue jvChild = jaChildren.at(i);
        if (!jvChild.isObject())
            continue;
        const QJsonObject joChild = jvChild.toObject();
        ReadChild *pRead = vecRead.empty() ? nullptr : &vecRead[size_t(i)];
        const int nType = pRead ? pRead->nType : childKind(joChild);
        // Numbers outside the range of kinds are dropped before the cast to the enum.
        if (nType < MU::ElementImage || nType > MU::ElementFreeForm)
            continue;
        MUElement *pChild = MUElementFactory::createElement(static_cast<MU::ElementType>(nType));
        if (!pChild)
            continue;
        bool bParsed = false;
        {
            // Limits the offer to this one parse(). pRead is null for a short list, and parse()
            // then reads joChild itself.
            const ReadAheadOffer offer(pChild, pRead);
            // The child has no parent yet, so nothing that runs inside parse() can look up the
            // tree from it.
            bParsed = pChild->parse(joChild, pResourceManager);
        }
        if (bParsed)
            addChild(pChild, -1);
        else
            delete pChild;
        // Records a child's parse did not take go with it.
        if (pRead)
            pRead->vecRecords.clear();
    }
    // Matches the increment above. A return added inside the loop would leave the count too high
    // for everything parsed later.
    --g_nParseDepth;
    return true;
}

void MUElement::serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents)
{
    joElement.insert("id", m_nId);
    joElement.insert("n", m_strName);
    joElement.insert("k", int(getType()));
    // Only text records read the document's font kinds: the other kinds
    // spare the walk to the document.
    const auto isText = [](MUElementProperty *pProperty) { return qobject_cast<MUTextProperty *>(pProperty); };
    const bool bText = std::any_of(m_mapLayoutProperty.cbegin(), m_mapLayoutProperty.cend(), isText);
    const MUFontKinds kinds = bText ? pageFontKinds() : MUFontKinds();
    // The runtime form writes an entry per layout made of the two ids and the record; the canvas
    // form puts the current record's keys straight into the element's object.
    if (!bCanvas) {
        QJsonArray jaRp;
        for (auto it = m_mapLayoutProperty.begin(); it != m_mapLayoutProperty.end(); ++it) {
            MUElementProperty *pProperty = it.value();
            if (!pProperty)
                continue;
            QJsonObject joRecord;
            if (it.key() == kBaseLayout) {
                // Inherit flags mean nothing on the base layout, so leftovers are cleared for good
                // before it is written.
                if (!pProperty->getInherits().isEmpty())
                    pProperty->setInherits(QMap<int, bool>());
                pProperty->serializeToExport(joRecord, false, false, kinds);
            } else {
                // With the inherit test on, inherited groups are left out. A group that is
                // overridden but has nothing to write, such as a corner without radii, comes back
                // by name and is listed under "or".
                const QList<QString> lsReset = pProperty->serializeToExport(joRecord, false, true, kinds);
                if (!lsReset.isEmpty())
                    joRecord.insert("or", QJsonArray::fromStringList(lsReset));
            }
            // A layout with nothing to write gets no entry, while "rp" itself is written even when
            // it is empty.
            if (!joRecord.isEmpty())
                jaRp.append(QJsonArray{it.key().first, it.key().second, joRecord});
        }
        joElement.insert("rp", jaRp);
    } else {
        joElement.insert("selected", m_bSelected);
        joElement.insert("locked", m_bLocked);
        joElement.insert("visible", m_bVisible);
        joElement.insert("aspectRatioLocked", m_bAspectRatioLocked);
        // No inherit test here: the canvas gets the current record's values without regard to the
        // flags. Without a current record only the keys above are written.
        if (MUElementProperty *pProperty = getLayoutProperty(m_pairCurrentLayoutID))
            pProperty->serializeToExport(joElement, true, false, kinds);
    }
    // While this element is streamed its children are left to writeExportChildren(), and building
    // them here would do the work twice.
    if (!isExportStreamedByWriter()) {
        QJsonArray jaChildren;
        for (MUElement *pChild : qAsConst(m_lsChildren)) {
            QJsonObject joChild;
            pChild->serializeToExport(joChild, bCanvas, bWithEvents);
            jaChildren.append(joChild);
        }
        if (!jaChildren.isEmpty())
            joElement.insert("elems", jaChildren);
    }
    // The flag is true for every canvas export, even if bWithEvents is set.
    MUEventListenerList::serializeToExport(joElement, !bWithEvents || bCanvas);
}

void MUElement::writeExportJson(MUJsonWriter &writer, bool bCanvas, bool bWithEvents)
{
    QJsonObject joOwn;
    const MUElement *pPrevious = beginExportStreaming();
    serializeToExport(joOwn, bCanvas, bWithEvents);
    // Ends before the children are written, as each child marks itself in its own
    // writeExportJson().
    endExportStreaming(pPrevious);
    // Most elements have no children: their object is whole already.
    if (m_lsChildren.isEmpty()) {
        writer.writeValue(joOwn);
        return;
    }
    writer.writeObject(joOwn, {{QStringLiteral("elems"), [&]() { writeExportChildren(writer, bCanvas, bWithEvents); }}});
}

void MUElement::writeExportChildren(MUJsonWriter &writer, bool bCanvas, bool bWithEvents)
{
    // Not even the key is written, so an element without children has no "elems", just as in
    // serializeToExport().
    if (m_lsChildren.isEmpty())
        return;
    writer.key(QStringLiteral("elems"));
    writer.beginArray();
    // A long list on the canvas has its children's records written on other
    // threads, a part each, while this thread writes the first part; the
    // texts go out in the children's order. Writing changes nothing in the
    // tree, which stays as it is until the parts are done.
    const int nCount = m_lsChildren.size();
    // The runtime form gets 0 parts and stays on this thread, where clearing leftover inherit
    // flags cannot meet another reader.
    const int nParts = bCanvas ? childParts(nCount) : 0;
    if (nParts > 1 && std::all_of(m_lsChildren.cbegin(), m_lsChildren.cend(), isCanvasWritableApart)) {
        auto partFrom = [nCount, nParts](int nPart) { return partStart(nCount, nParts, nPart); };
        // One text per child, so that the threads write to separate slots and need no lock.
        std::vector<QByteArray> vecTexts(static_cast<size_t>(nCount));
        auto writePart = [this, &vecTexts, bWithEvents](int nFrom, int nTo) {
            for (int i = nFrom; i < nTo; ++i) {
                MUJsonWriter childWriter(vecTexts[size_t(i)]);
                m_lsChildren.at(i)->writeExportJson(childWriter, true, bWithEvents);
            }
        };
        // Declared after the texts they write, so that they are waited for
        // first.
        std::vector<std::future<void>> vecParts(static_cast<size_t>(nParts));
        // Starts at 1 because part 0 is written by this thread while the others run.
        for (int nPart = 1; nPart < nParts; ++nPart) {
            const int nFrom = partFrom(nPart);
            const int nTo = partFrom(nPart + 1);
            // The function object is captured by reference, which holds because each part is
            // waited for before this block ends.
            vecParts[size_t(nPart)] = runApart([&writePart, nFrom, nTo] { writePart(nFrom, nTo); });
        }
        writePart(0, partFrom(1));
        for (int nPart = 0; nPart < nParts; ++nPart) {
            // The texts of a part may be read only after its thread has finished. The future is
            // invalid for part 0 and for work that runApart() did on the spot.
            if (vecParts[size_t(nPart)].valid())
                vecParts[size_t(nPart)].get();
            for (int i = partFrom(nPart); i < partFrom(nPart + 1); ++i)
                writer.writeText(vecTexts[size_t(i)]);
        }
    } else {
        for (MUElement *pChild : qAsConst(m_lsChildren))
            pChild->writeExportJson(writer, bCanvas, bWithEvents);
    }
    writer.endArray();
}

bool MUElement::isExportStreamedByWriter() const
{
    return t_pExportStreamedElement == this;
}

// Returns the mark it replaces. Hand it to endExportStreaming() on the same thread, or an outer
// element would stop counting as streamed.
const MUElement *MUElement::beginExportStreaming() const
{
    const MUElement *pPrevious = t_pExportStreamedElement;
    t_pExportStreamedElement = this;
    return pPrevious;
}

void MUElement::endExportStreaming(const MUElement *pPrevious)
{
    t_pExportStreamedElement = pPrevious;
}

void MUElement::serializeGeomToExport(QJsonObject &joElement) const
{
    // Writes nothing when the current layout has no record, and leaves the children out.
    if (MUElementProperty *pProperty = getLayoutProperty(m_pairCurrentLayoutID))
        pProperty->serializeGeomToExport(joElement, false);
}

void MUElement::getExportedFontInfo(QList<MUExportedFontInfo> &lsFonts) const
{
    // Covers the records of all layouts and the whole subtree; the list is added to and not
    // cleared.
    for (MUElementProperty *pProperty : m_mapLayoutProperty) {
        if (pProperty)
            pProperty->getExportedFontInfo(lsFonts);
    }
    for (MUElement *pChild : m_lsChildren)
        pChild->getExportedFontInfo(lsFonts);
}

// ------------------------------------------------------ per-layout values

// Each value exists for the current layout and for a layout key; a layout
// without a record answers the default and ignores the write. ArgType is
// what the setter takes.
#define MU_LAYOUT_VALUE_AS(Type, ArgType, Getter, Setter, Field, Default)                          \
    Type MUElement::Getter() const { return Getter(kCurrentLayout); }                             \
    Type MUElement::Getter(QPair<int, int> layout) const                                          \
    {                                                                                             \
        const MUElementProperty *pProperty = getLayoutProperty(layout);                           \
        return pProperty ? Type(pProperty->Field) : Type(Default);                                \
    }                                                                                             \
    void MUElement::Setter(ArgType value) { Setter(value, kCurrentLayout); }                      \
    void MUElement::Setter(ArgType value, QPair<int, int> layout)                                 \
    {                                                                                             \
        if (MUElementProperty *pProperty = getLayoutProperty(layout))                             \
            pProperty->Field = value;                                                             \
    }
// The setter takes the value type itself; the longer form exists for setters that take a const
// reference.
#define MU_LAYOUT_VALUE(Type, Getter, Setter, Field, Default)                                      \
    MU_LAYOUT_VALUE_AS(Type, Type, Getter, Setter, Field, Default)

// These are stored values without regard to units: a width of 50 % reads as 0.5 and becomes pixels
// only in getComputedW(). The last column answers for a layout without a record: 1 for scale and
// opacity and 0 for rotation, skew and translation, so the transform stays neutral.
MU_LAYOUT_VALUE(double, getSizeW, setSizeW, m_dSizeW, 0)
MU_LAYOUT_VALUE(double, getSizeH, setSizeH, m_dSizeH, 0)
MU_LAYOUT_VALUE(double, getPositionX, setPositionX, m_dPositionX, 0)
MU_LAYOUT_VALUE(double, getPositionY, setPositionY, m_dPositionY, 0)
MU_LAYOUT_VALUE(double, getOpacity, setOpacity, m_dOpacity, 1)
MU_LAYOUT_VALUE(double, getOriginRatioX, setOriginRatioX, m_dOriginRatioX, 0.5)
MU_LAYOUT_VALUE(double, getOriginRatioY, setOriginRatioY, m_dOriginRatioY, 0.5)
MU_LAYOUT_VALUE(double, getOriginZ, setOriginZ, m_dOriginZ, 0)
MU_LAYOUT_VALUE(double, getTranslateX, setTranslateX, m_dTranslateX, 0)
MU_LAYOUT_VALUE(double, getTranslateY, setTranslateY, m_dTranslateY, 0)
MU_LAYOUT_VALUE(double, getTranslateZ, setTranslateZ, m_dTranslateZ, 0)
MU_LAYOUT_VALUE(double, getScaleX, setScaleX, m_dScaleX, 1)
MU_LAYOUT_VALUE(double, getScaleY, setScaleY, m_dScaleY, 1)
MU_LAYOUT_VALUE(double, getScaleZ, setScaleZ, m_dScaleZ, 1)
MU_LAYOUT_VALUE(double, getSkewX, setSkewX, m_dSkewX, 0)
MU_LAYOUT_VALUE(double, getSkewY, setSkewY, m_dSkewY, 0)
MU_LAYOUT_VALUE(double, getRotationX, setRotationX, m_dRotateX, 0)
MU_LAYOUT_VALUE(double, getRotationY, setRotationY, m_dRotateY, 0)
MU_LAYOUT_VALUE(double, getRotationZ, setRotationZ, m_dRotateZ, 0)
MU_LAYOUT_VALUE(MU::CoordinateType, getCoordinateType, setCoordinateType, m_nCoordinateType, MU::TopLeft)
MU_LAYOUT_VALUE(MU::MeasureUnit, getUnitW, setUnitW, m_nUnitW, MU::UnitPx)
MU_LAYOUT_VALUE(MU::MeasureUnit, getUnitH, setUnitH, m_nUnitH, MU::UnitPx)
MU_LAYOUT_VALUE(MU::MeasureUnit, getUnitX, setUnitX, m_nUnitX, MU::UnitPx)
MU_LAYOUT_VALUE(MU::MeasureUnit, getUnitY, setUnitY, m_nUnitY, MU::UnitPx)
MU_LAYOUT_VALUE(MU::OverFlowType, getOverFlowType, setOverFlowType, m_nOverFlowType, MU::OverflowVisible)
MU_LAYOUT_VALUE(int, getDisplay, setDisplay, m_nDisplay, 1)
MU_LAYOUT_VALUE(QString, getValueCursor, setValueCursor, m_strValueCursor, QStringLiteral("auto"))
MU_LAYOUT_VALUE(QString, getClassName, setClassName, m_strClassName, QString())
MU_LAYOUT_VALUE_AS(int, const int &, getTabIndex, setTabIndex, m_nTabIndex, -2)
MU_LAYOUT_VALUE_AS(QString, const QString &, getTitle, setTitle, m_strTitle, QString())

#undef MU_LAYOUT_VALUE
#undef MU_LAYOUT_VALUE_AS

QPointF MUElement::getTranslateXY() const
{
    return getTranslateXY(kCurrentLayout);
}

QPointF MUElement::getTranslateXY(QPair<int, int> layout) const
{
    const MUElementProperty *pProperty = getLayoutProperty(layout);
    return pProperty ? QPointF(pProperty->m_dTranslateX, pProperty->m_dTranslateY) : QPointF(0, 0);
}

void MUElement::setTranslateXY(const QPointF &ptValue)
{
    setTranslateXY(ptValue, kCurrentLayout);
}

void MUElement::setTranslateXY(const QPointF &ptValue, QPair<int, int> layout)
{
    // A layout without a record ignores the write, as the setters made by the macro do.
    if (MUElementProperty *pProperty = getLayoutProperty(layout)) {
        pProperty->m_dTranslateX = ptValue.x();
        pProperty->m_dTranslateY = ptValue.y();
    }
}

// The group belongs to the layout record, so the pointer ends with it; a layout without a record
// gives null.
#define MU_LAYOUT_GROUP(Type, Getter, Field)                                                       \
    Type *MUElement::Getter(QPair<int, int> layout) const                                         \
    {                                                                                             \
        const MUElementProperty *pProperty = getLayoutProperty(layout);                           \
        return pProperty ? pProperty->Field : nullptr;                                            \
    }

MU_LAYOUT_GROUP(MUBorder, getBorder, m_pBorder)
MU_LAYOUT_GROUP(MUBackground, getBackground, m_pBackground)
MU_LAYOUT_GROUP(MUShadow, getShadow, m_pShadow)
MU_LAYOUT_GROUP(MUFilterEffect, getFilter, m_pFilter)
MU_LAYOUT_GROUP(MUClip, getClip, m_pClip)

#undef MU_LAYOUT_GROUP

// --------------------------------------------------------- inherit flags

bool MUElement::isInherit(int nProperty, QPair<int, int> layout) const
{
    const MUElementProperty *pProperty = getLayoutProperty(layout);
    return pProperty ? pProperty->isInherit(nProperty) : false;
}

bool MUElement::isInherit(QPair<int, int> layout) const
{
    const MUElementProperty *pProperty = getLayoutProperty(layout);
    if (!pProperty)
        return false;
    // PropLast itself is included, and one overridden property is enough to make the answer false.
    for (int n = 0; n <= MU::PropLast; ++n) {
        if (!pProperty->isInherit(n))
            return false;
    }
    return true;
}

bool MUElement::setInherit(int nProperty, bool bInherit, QPair<int, int> layout)
{
    MUElementProperty *pProperty = getLayoutProperty(layout);
    // Without a record nothing is stored and the answer is true.
    return pProperty ? pProperty->setInherit(nProperty, bInherit) : true;
}

QMap<int, bool> MUElement::setInherits(bool bInherit, QPair<int, int> layout)
{
    MUElementProperty *pProperty = getLayoutProperty(layout);
    return pProperty ? pProperty->setInherits(bInherit) : QMap<int, bool>();
}

QMap<int, bool> MUElement::setInherits(const QMap<int, bool> &mapInherits, QPair<int, int> layout)
{
    MUElementProperty *pProperty = getLayoutProperty(layout);
    return pProperty ? pProperty->setInherits(mapInherits) : QMap<int, bool>();
}

QMap<int, bool> MUElement::addInherits(const QMap<int, bool> &mapInherits, QPair<int, int> layout)
{
    MUElementProperty *pProperty = getLayoutProperty(layout);
    return pProperty ? pProperty->addInherits(mapInherits) : QMap<int, bool>();
}

QMap<int, bool> MUElement::getInherits(QPair<int, int> layout) const
{
    const MUElementProperty *pProperty = getLayoutProperty(layout);
    return pProperty ? pProperty->getInherits() : QMap<int, bool>();
}

// ------------------------------------------------------ computed geometry

double MUElement::getParentComputedW() const
{
    return getParentComputedW(kCurrentLayout);
}

double MUElement::getParentComputedH() const
{
    return getParentComputedH(kCurrentLayout);
}

double MUElement::getParentComputedW(QPair<int, int> layout) const
{
    // A root has no parent and gets 0, so a size or position in percent computes to 0 there.
    return m_pParent ? m_pParent->getComputedW(layout) : 0.0;
}

double MUElement::getParentComputedH(QPair<int, int> layout) const
{
    return m_pParent ? m_pParent->getComputedH(layout) : 0.0;
}

double MUElement::getComputedPosition(Axis eAxis, QPair<int, int> layout) const
{
    const MUElementProperty *pProperty = getLayoutProperty(layout);
    if (!pProperty)
        return 0.0;
    const bool bX = eAxis == Axis::Horizontal;
    const double dStored = bX ? pProperty->m_dPositionX : pProperty->m_dPositionY;
    // A percent is stored as a fraction of the parent's side: 0.25 in a parent 800 wide gives 200.
    // The result counts from the edge the element is anchored to, which need not be the left or
    // top one.
    if ((bX ? pProperty->m_nUnitX : pProperty->m_nUnitY) == MU::UnitPercent)
        return (bX ? getParentComputedW(layout) : getParentComputedH(layout)) * dStored;
    return dStored;
}

void MUElement::storeComputedPosition(Axis eAxis, double dValue, QPair<int, int> layout)
{
    MUElementProperty *pProperty = getLayoutProperty(layout);
    if (!pProperty)
        return;
    const bool bX = eAxis == Axis::Horizontal;
    double dStored = dValue;
    // Turns the value back into a fraction: 200 in a parent 800 wide stores 0.25.
    if ((bX ? pProperty->m_nUnitX : pProperty->m_nUnitY) == MU::UnitPercent)
        dStored = dValue / (bX ? getParentComputedW(layout) : getParentComputedH(layout));
    // A parent side of 0 makes the quotient infinite or NaN, and the stored position then stays as
    // it was.
    if (isStorable(dStored))
        (bX ? pProperty->m_dPositionX : pProperty->m_dPositionY) = dStored;
}

double MUElement::getComputedX(QPair<int, int> layout) const
{
    return getComputedPosition(Axis::Horizontal, layout);
}

void MUElement::setComputedX(double dValue)
{
    setComputedX(dValue, kCurrentLayout);
}

void MUElement::setComputedX(double dValue, QPair<int, int> layout)
{
    storeComputedPosition(Axis::Horizontal, dValue, layout);
}

double MUElement::getComputedY(QPair<int, int> layout) const
{
    return getComputedPosition(Axis::Vertical, layout);
}

void MUElement::setComputedY(double dValue, QPair<int, int> layout)
{
    storeComputedPosition(Axis::Vertical, dValue, layout);
}

double MUElement::getComputedExtent(Axis eAxis, QPair<int, int> layout) const
{
    const MUElementProperty *pProperty = getLayoutProperty(layout);
    if (!pProperty)
        return 0.0;
    const bool bW = eAxis == Axis::Horizontal;
    const double dStored = bW ? pProperty->m_dSizeW : pProperty->m_dSizeH;
    const MU::MeasureUnit eUnit = bW ? pProperty->m_nUnitW : pProperty->m_nUnitH;
    // With one side on auto, its stored number is the ratio of width to height. With both on auto
    // there is no side to derive from, so the numbers are taken as they stand; without this test
    // the two sides would call each other forever.
    const bool bBothAuto = pProperty->m_nUnitW == MU::UnitAuto && pProperty->m_nUnitH == MU::UnitAuto;
    if (eUnit == MU::UnitAuto && !bBothAuto) {
        // An auto width with a stored 1.5 and a height of 100 gives 150.
        if (bW)
            return getComputedH(layout) * dStored;
        // The ratio has the same sense for an auto height, so this divides: a width of 150 with a
        // stored 1.5 gives 100. A ratio of 0 gives 0.
        return dStored == 0.0 ? 0.0 : getComputedW(layout) / dStored;
    }
    if (eUnit == MU::UnitPercent)
        return (bW ? getParentComputedW(layout) : getParentComputedH(layout)) * dStored;
    return dStored;
}

void MUElement::storeComputedExtent(Axis eAxis, double dValue, QPair<int, int> layout)
{
    MUElementProperty *pProperty = getLayoutProperty(layout);
    if (!pProperty)
        return;
    const bool bW = eAxis == Axis::Horizontal;
    const MU::MeasureUnit eUnit = bW ? pProperty->m_nUnitW : pProperty->m_nUnitH;
    const bool bBothAuto = pProperty->m_nUnitW == MU::UnitAuto && pProperty->m_nUnitH == MU::UnitAuto;
    double dStored = dValue;
    // Must branch exactly as getComputedExtent() does, or a value would not read back as it was
    // stored.
    if (eUnit == MU::UnitAuto && !bBothAuto) {
        if (bW) {
            // A new width of 300 at a height of 100 stores the ratio 3; a height of 0 stores 0
            // instead of dividing.
            const double dH = getComputedH(layout);
            dStored = dH == 0.0 ? 0.0 : dValue / dH;
        } else {
            // Setting a height of 75 at a width of 150 stores 2, which reads back as 150 / 2 = 75.
            dStored = dValue == 0.0 ? 0.0 : getComputedW(layout) / dValue;
        }
    } else if (eUnit == MU::UnitPercent) {
        dStored = dValue / (bW ? getParentComputedW(layout) : getParentComputedH(layout));
    }
    // Only the percent case can produce a quotient by a parent side of 0; the old size is kept
    // then.
    if (isStorable(dStored))
        (bW ? pProperty->m_dSizeW : pProperty->m_dSizeH) = dStored;
}

double MUElement::getComputedW(QPair<int, int> layout) const
{
    return getComputedExtent(Axis::Horizontal, layout);
}

void MUElement::setComputedW(double dValue, QPair<int, int> layout)
{
    storeComputedExtent(Axis::Horizontal, dValue, layout);
}

double MUElement::getComputedH(QPair<int, int> layout) const
{
    return getComputedExtent(Axis::Vertical, layout);
}

void MUElement::setComputedH(double dValue, QPair<int, int> layout)
{
    storeComputedExtent(Axis::Vertical, dValue, layout);
}

double MUElement::getContentBoxOffset() const
{
    return getContentBoxOffset(kCurrentLayout);
}

double MUElement::getContentBoxOffset(QPair<int, int> layout) const
{
    const MUElementProperty *pProperty = getLayoutProperty(layout);
    // A border with the style none takes up no room even if a width is stored for it.
    if (!pProperty || !pProperty->m_pBorder || pProperty->m_pBorder->getStyle() == MUBorder::BorderNone)
        return 0.0;
    return double(pProperty->m_pBorder->getWidth());
}

double MUElement::getComputedTotalW(QPair<int, int> layout) const
{
    // The computed width is that of the content, and the border adds to it on both sides: 100 with
    // a border of 5 gives 110.
    return getComputedW(layout) + 2 * getContentBoxOffset(layout);
}

double MUElement::getComputedTotalH(QPair<int, int> layout) const
{
    return getComputedH(layout) + 2 * getContentBoxOffset(layout);
}

void MUElement::setComputedTotalW(double dValue, QPair<int, int> layout)
{
    // Reverses getComputedTotalW(): a total of 110 with a border of 5 stores a content width of
    // 100.
    setComputedW(dValue - 2 * getContentBoxOffset(layout), layout);
}

void MUElement::setComputedTotalH(double dValue, QPair<int, int> layout)
{
    setComputedH(dValue - 2 * getContentBoxOffset(layout), layout);
}

QSizeF MUElement::getComputedSize(QPair<int, int> layout) const
{
    return QSizeF(getComputedW(layout), getComputedH(layout));
}

void MUElement::setComputedSize(const QSizeF &size, QPair<int, int> layout)
{
    setComputedW(size.width(), layout);
    setComputedH(size.height(), layout);
}

bool MUElement::isAnchoredAtFarEdge(Axis eAxis, QPair<int, int> layout) const
{
    const MU::CoordinateType eAnchor = getCoordinateType(layout);
    // The far edge is the right one here and the bottom one below, so TopRight is far horizontally
    // but near vertically.
    if (eAxis == Axis::Horizontal)
        return eAnchor == MU::TopRight || eAnchor == MU::BottomRight;
    return eAnchor == MU::BottomRight || eAnchor == MU::BottomLeft;
}

double MUElement::nearEdgeOffset(Axis eAxis, double dValue, QPair<int, int> layout) const
{
    if (!isAnchoredAtFarEdge(eAxis, layout))
        return dValue;
    if (eAxis == Axis::Horizontal) {
        // The formula is its own inverse, which lets getters and setters share it. In a parent 500
        // wide, an element 100 wide in total with a right offset of 30 has its left at 370, and
        // 370 put in gives 30 again.
        const double dParentW = m_pParent ? m_pParent->getComputedW(layout) : 0.0;
        return dParentW - dValue - getComputedTotalW(layout);
    }
    const double dParentH = m_pParent ? m_pParent->getComputedH(layout) : 0.0;
    return dParentH - dValue - getComputedTotalH(layout);
}

double MUElement::getComputedLeft(QPair<int, int> layout) const
{
    return nearEdgeOffset(Axis::Horizontal, getComputedX(layout), layout);
}

void MUElement::setComputedLeft(double dValue, QPair<int, int> layout)
{
    // For an element anchored at the right the conversion uses its present total width, so set the
    // width before the left; a later change of width would move the left edge.
    setComputedX(nearEdgeOffset(Axis::Horizontal, dValue, layout), layout);
}

double MUElement::getComputedTop(QPair<int, int> layout) const
{
    return nearEdgeOffset(Axis::Vertical, getComputedY(layout), layout);
}

void MUElement::setComputedTop(double dValue, QPair<int, int> layout)
{
    setComputedY(nearEdgeOffset(Axis::Vertical, dValue, layout), layout);
}

QPointF MUElement::getComputedLeftTop(QPair<int, int> layout) const
{
    return QPointF(getComputedLeft(layout), getComputedTop(layout));
}

void MUElement::setComputedLeftTop(const QPointF &pt, QPair<int, int> layout)
{
    setComputedLeft(pt.x(), layout);
    setComputedTop(pt.y(), layout);
}

double MUElement::getAbsoluteLeft(QPair<int, int> layout) const
{
    // Adds up the left offsets to the root. Transforms and the parents' border widths do not enter
    // the sum.
    return getComputedLeft(layout) + (m_pParent ? m_pParent->getAbsoluteLeft(layout) : 0.0);
}

double MUElement::getAbsoluteTop(QPair<int, int> layout) const
{
    return getComputedTop(layout) + (m_pParent ? m_pParent->getAbsoluteTop(layout) : 0.0);
}

void MUElement::setAbsoluteLeft(double dValue, QPair<int, int> layout)
{
    // Only this element moves: the parent's absolute place is subtracted and the rest is stored
    // relative to it.
    setComputedLeft(dValue - (m_pParent ? m_pParent->getAbsoluteLeft(layout) : 0.0), layout);
}

void MUElement::setAbsoluteTop(double dValue, QPair<int, int> layout)
{
    setComputedTop(dValue - (m_pParent ? m_pParent->getAbsoluteTop(layout) : 0.0), layout);
}

QPointF MUElement::getAbsoluteLeftTop(QPair<int, int> layout) const
{
    return QPointF(getAbsoluteLeft(layout), getAbsoluteTop(layout));
}

void MUElement::setAbsoluteLeftTop(const QPointF &pt, QPair<int, int> layout)
{
    setAbsoluteLeft(pt.x(), layout);
    setAbsoluteTop(pt.y(), layout);
}

// The translation moves the box away from its anchor edge.
double MUElement::getAbsoluteLeftIncludeTranslate() const
{
    const double dTranslate = getTranslateX();
    // With an absolute left of 370 and a translation of 20, an element anchored at the left gives
    // 390 and one anchored at the right 350.
    if (!isAnchoredAtFarEdge(Axis::Horizontal, kCurrentLayout))
        return getAbsoluteLeft() + dTranslate;
    return getAbsoluteLeft() - dTranslate;
}

double MUElement::getAbsoluteTopIncludeTranslate() const
{
    const double dTranslate = getTranslateY();
    if (!isAnchoredAtFarEdge(Axis::Vertical, kCurrentLayout))
        return getAbsoluteTop() + dTranslate;
    return getAbsoluteTop() - dTranslate;
}

double MUElement::getGlobalOffset(Axis eAxis, QPair<int, int> layout)
{
    const bool bX = eAxis == Axis::Horizontal;
    const double dOwn = bX ? getComputedLeft(layout) : getComputedTop(layout);
    const double dGlobal = dOwn + (m_pParent ? m_pParent->getGlobalOffset(eAxis, layout) : 0.0);
    if ((bX ? getUnitX(layout) : getUnitY(layout)) == MU::UnitPercent) {
        const double dRootSide = bX ? getRoot()->getComputedW(layout) : getRoot()->getComputedH(layout);
        // For a position in percent the answer is a fraction of the root's side, not the parent's.
        // A root side of 0.00001 or less gives 0 instead of a huge or undefined quotient.
        return dRootSide <= 0.00001 ? 0.0 : dGlobal / dRootSide;
    }
    return dGlobal;
}

void MUElement::storeGlobalOffset(Axis eAxis, double dValue, QPair<int, int> layout)
{
    const bool bX = eAxis == Axis::Horizontal;
    const double dParent = m_pParent ? m_pParent->getGlobalOffset(eAxis, layout) : 0.0;
    // Turns the fraction of the root's side back into pixels before the parent's share is
    // subtracted.
    if ((bX ? getUnitX(layout) : getUnitY(layout)) == MU::UnitPercent)
        dValue *= bX ? getRoot()->getComputedW(layout) : getRoot()->getComputedH(layout);
    if (bX)
        setComputedLeft(dValue - dParent, layout);
    else
        setComputedTop(dValue - dParent, layout);
}

double MUElement::getGlobalPositionX(QPair<int, int> layout)
{
    return getGlobalOffset(Axis::Horizontal, layout);
}

double MUElement::getGlobalPositionY(QPair<int, int> layout)
{
    return getGlobalOffset(Axis::Vertical, layout);
}

void MUElement::setGlobalPositionX(double dValue, QPair<int, int> layout)
{
    storeGlobalOffset(Axis::Horizontal, dValue, layout);
}

void MUElement::setGlobalPositionY(double dValue, QPair<int, int> layout)
{
    storeGlobalOffset(Axis::Vertical, dValue, layout);
}

QPointF MUElement::getGlobalPosition(QPair<int, int> layout)
{
    return QPointF(getGlobalPositionX(layout), getGlobalPositionY(layout));
}

void MUElement::setGlobalPosition(const QPointF &pt, QPair<int, int> layout)
{
    setGlobalPositionX(pt.x(), layout);
    setGlobalPositionY(pt.y(), layout);
}

// ------------------------------------------------------------ transforms

MUMatrix4x4 MUElement::getTransformMatrix(QPair<int, int> layout) const
{
    MUMatrix4x4 m;
    // The order of these calls is part of the result, and getInversedTransformMatrix() repeats it
    // backwards; changing one without the other breaks the inverse.
    m.translate(getTranslateX(layout), getTranslateY(layout), getTranslateZ(layout));
    m.rotateX(getRotationX(layout));
    m.rotateY(getRotationY(layout));
    m.rotateZ(getRotationZ(layout));
    m.skewX(getSkewX(layout));
    m.skewY(getSkewY(layout));
    m.scale(getScaleX(layout), getScaleY(layout), getScaleZ(layout));
    return m;
}

// A scale of 0 flattens the box and has no inverse; that axis maps to 0
// instead of dividing by zero.
static double inverseScale(double dScale)
{
    return dScale == 0.0 ? 0.0 : 1.0 / dScale;
}

MUMatrix4x4 MUElement::getInversedTransformMatrix(QPair<int, int> layout) const
{
    MUMatrix4x4 m;
    // Undoes the steps of getTransformMatrix() from last to first with opposite values, so a scale
    // of 2 becomes 0.5. With a scale of 0 on some axis the two matrices are no longer inverse to
    // each other.
    m.scale(inverseScale(getScaleX(layout)), inverseScale(getScaleY(layout)), inverseScale(getScaleZ(layout)));
    m.skewY(-getSkewY(layout));
    m.skewX(-getSkewX(layout));
    m.rotateZ(-getRotationZ(layout));
    m.rotateY(-getRotationY(layout));
    m.rotateX(-getRotationX(layout));
    m.translate(-getTranslateX(layout), -getTranslateY(layout), -getTranslateZ(layout));
    return m;
}

namespace {

// An element's transform origin in its own box, and where it stands in its
// parent's content box.
struct TransformOrigin {
    double dX, dY, dZ;
    double dInParentX, dInParentY;
};

TransformOrigin transformOrigin(const MUElement &element, const MUElement &parent, QPair<int, int> layout)
{
    // Left and top count from the inner side of the parent's border, while the parent's own box
    // starts at the outer side, so the border width is added.
    const double dPb = parent.getContentBoxOffset(layout);
    // The ratio applies to the box with its borders. With a total width of 110, a ratio of 0.5, a
    // left of 20 and a parent border of 5, dX is 55 and dInParentX is 20 + 5 + 55 = 80.
    const double dOx = element.getComputedTotalW(layout) * element.getOriginRatioX(layout);
    const double dOy = element.getComputedTotalH(layout) * element.getOriginRatioY(layout);
    return {dOx, dOy, element.getOriginZ(layout), element.getComputedLeft(layout) + dPb + dOx,
            element.getComputedTop(layout) + dPb + dOy};
}

} // namespace

MUMatrix4x4 MUElement::getTransformToParent(QPair<int, int> layout) const
{
    MUMatrix4x4 m;
    // An element without a parent gets the untouched matrix.
    if (!m_pParent)
        return m;
    const TransformOrigin o = transformOrigin(*this, *m_pParent, layout);
    // To be read from the last step to the first: the origin is moved to 0, the element's own
    // transform is applied around it, and the origin is put at its place in the parent.
    m.translate(float(o.dInParentX), float(o.dInParentY), float(o.dZ));
    m.multiply(getTransformMatrix(layout));
    m.translate(float(-o.dX), float(-o.dY), float(-o.dZ));
    return m;
}

MUMatrix4x4 MUElement::getTransformFromParent(QPair<int, int> layout) const
{
    MUMatrix4x4 m;
    if (!m_pParent)
        return m;
    const TransformOrigin o = transformOrigin(*this, *m_pParent, layout);
    // The steps of getTransformToParent() inverted and in reverse order, from the parent's box
    // back into the element's own.
    m.translate(float(o.dX), float(o.dY), float(o.dZ));
    m.multiply(getInversedTransformMatrix(layout));
    m.translate(float(-o.dInParentX), float(-o.dInParentY), float(-o.dZ));
    return m;
}

QRectF MUElement::getBoundaryRect(QPair<int, int> layout) const
{
    // Starts from the box with its borders in the element's own coordinates, so the result is in
    // the parent's.
    return getTransformToParent(layout).mapRect(
        QRectF(0, 0, getComputedTotalW(layout), getComputedTotalH(layout)));
}

MUMatrix4x4 MUElement::getTransformToScene(QPair<int, int> layout) const
{
    MUMatrix4x4 m = getTransformToParent(layout);
    // The scene's own transform is left out, as its box is the space wanted. Each ancestor goes in
    // front because it acts after the elements below it.
    for (MUElement *p = m_pParent; p && p->getType() != MU::ElementScene; p = p->getParent())
        m.premultiply(p->getTransformToParent(layout));
    return m;
}

MUMatrix4x4 MUElement::getTransformFromScene(QPair<int, int> layout) const
{
    MUMatrix4x4 m = getTransformFromParent(layout);
    // On the way down the outermost ancestor acts first, so each further one is put at the end,
    // the opposite of getTransformToScene().
    for (MUElement *p = m_pParent; p && p->getType() != MU::ElementScene; p = p->getParent())
        m.multiply(p->getTransformFromParent(layout));
    return m;
}

MUMatrix4x4 MUElement::getTransformToElement(MUElement *pTarget, MUElement *pAncestor)
{
    return getTransformToElement(pTarget, m_pairCurrentLayoutID, pAncestor);
}

MUMatrix4x4 MUElement::getTransformToElement(MUElement *pTarget, QPair<int, int> layout, MUElement *pAncestor)
{
    // A given pAncestor is used without a check. It must lie above both elements or be one of
    // them, otherwise the loops below run on to the root.
    MUElement *pA = pAncestor ? pAncestor : getCommonAncestor(pTarget);
    MUMatrix4x4 mUp;
    if (!pA)
        return mUp;
    // Climbs from this element's box to that of pA; the transform of pA itself is not needed,
    // since both ways stop there.
    for (MUElement *e = this; e && e != pA; e = e->getParent())
        mUp.premultiply(e->getTransformToParent(layout));
    MUMatrix4x4 mDown;
    for (MUElement *t = pTarget; t && t != pA; t = t->getParent())
        mDown.multiply(t->getTransformFromParent(layout));
    // The climb acts first and the descent after it, so the product maps a point of this element
    // into pTarget. If pTarget is pA, the descent adds nothing.
    mDown.multiply(mUp);
    return mDown;
}

QPointF MUElement::getContentOffsetToElement(MUElement *pTarget, MUElement *pAncestor)
{
    return getContentOffsetToElement(pTarget, m_pairCurrentLayoutID, pAncestor);
}

QPointF MUElement::getContentOffsetToElement(MUElement *pTarget, QPair<int, int> layout, MUElement *pAncestor)
{
    MUElement *pA = pAncestor ? pAncestor : getCommonAncestor(pTarget);
    if (!pA)
        return QPointF(0, 0);
    double dX = 0.0;
    double dY = 0.0;
    // Adding the border at each level makes this the distance between content corners. Only
    // offsets count here; rotation, scale, skew and translation are ignored.
    for (MUElement *e = this; e && e != pA; e = e->getParent()) {
        const double dOffset = e->getContentBoxOffset(layout);
        dX += e->getComputedLeft(layout) + dOffset;
        dY += e->getComputedTop(layout) + dOffset;
    }
    // The target's own offset is subtracted: with this content corner at 130 in the ancestor and
    // the target's at 50, the result is 80.
    for (MUElement *t = pTarget; t && t != pA; t = t->getParent()) {
        const double dOffset = t->getContentBoxOffset(layout);
        dX -= t->getComputedLeft(layout) + dOffset;
        dY -= t->getComputedTop(layout) + dOffset;
    }
    return QPointF(dX, dY);
}

MUMatrix4x4 MUElement::getTransformMatrixWhenReparent(MUElement *pNewParent, QPointF ptOffset, MUElement *pAncestor)
{
    const QPair<int, int> layout = m_pairCurrentLayoutID;
    const double dPb = pNewParent ? pNewParent->getContentBoxOffset(pNewParent->getCurrentLayoutID()) : 0.0;
    const double dOx = getComputedTotalW(layout) * getOriginRatioX(layout);
    const double dOy = getComputedTotalH(layout) * getOriginRatioY(layout);
    const double dOz = getOriginZ(layout);
    MUMatrix4x4 m;
    // Finds the element's own matrix under the new parent that keeps it where it appears now.
    // getTransformToParent() would wrap that matrix between a move to the origin's place in the
    // parent and a move back by the origin; here both are undone around the present way to
    // pNewParent. ptOffset is the change in left and top that goes with the move.
    m.translate(-(getComputedLeft(layout) + ptOffset.x() + dPb + dOx),
                -(getComputedTop(layout) + ptOffset.y() + dPb + dOy), -dOz);
    // Climbs through the present parents, so the matrix must be computed before the element is
    // moved.
    m.multiply(getTransformToElement(pNewParent, layout, pAncestor));
    m.translate(dOx, dOy, dOz);
    return m;
}

void getSelectedElementsAllLevels(const QList<MUElement *> &lsElements, QList<MUElement *> &lsOut)
{
    for (MUElement *pElement : lsElements) {
        if (!pElement)
            continue;
        const QList<MUElement *> &lsChildren = pElement->getChildren();
        // Descendants are added before the element itself, and the search goes on below elements
        // that are not selected.
        if (!lsChildren.isEmpty())
            getSelectedElementsAllLevels(lsChildren, lsOut);
        if (pElement->isSelected())
            lsOut.append(pElement);
    }
}
