/*
 * Implements the scene, the root of an element tree that hands out child ids, keeps names and ids
 * apart, owns its timelines, and reads and writes itself as project and export JSON. Lookups and
 * naming rest on caches that are rebuilt when the shared id or name epoch moves on. A scene listed
 * in a scene manager also keeps that manager's selection and id index up to date. Page export
 * briefly writes the time 0 values of the keyframes into the elements through MUStartValues and
 * puts the old ones back before the timelines are exported, while canvas export leaves the values
 * as they stand.
 */
#include "model/document/muscene.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mulayoutkeys.h"
#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"
#include "model/io/muviewstate.h"
#include "model/document/musceneproperty.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/util/iutils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QSet>
#include <QSignalBlocker>

#include <climits>
#include <optional>

namespace {

// The largest id in a subtree, the root itself excluded.
int maxIdBelow(const MUElement *pElement)
{
    int nMax = 0;
    for (MUElement *pChild : pElement->getChildren())
        nMax = qMax(nMax, qMax(pChild->getId(), maxIdBelow(pChild)));
    return nMax;
}

// Every element below pElement by id, in the order findElementInListById
// walks them; an id met again keeps the element met first.
void indexIds(const MUElement *pElement, QHash<int, MUElement *> &hashIds)
{
    for (MUElement *pChild : pElement->getChildren()) {
        if (!pChild)
            continue;
        if (!hashIds.contains(pChild->getId()))
            hashIds.insert(pChild->getId(), pChild);
        indexIds(pChild, hashIds);
    }
}

} // namespace

// Searches depth first, each element before its children, so with a repeated id the first one in
// that order wins. Null entries are skipped.
MUElement *findElementInListById(int nId, const QList<MUElement *> &lsElements)
{
    for (MUElement *pElement : lsElements) {
        if (!pElement)
            continue;
        if (pElement->getId() == nId)
            return pElement;
        if (MUElement *pFound = findElementInListById(nId, pElement->getChildren()))
            return pFound;
    }
    return nullptr;
}

MUScene::MUScene() = default;

// The timelines are copied by a round trip through JSON, so the copy gets a manager of its own
// instead of sharing the source's. The child id counter is carried over, so ids given later in the
// copy go on from where the source stood. The scene manager pointer is copied too, although the
// manager does not list the copy yet, so code that touches the manager's lists must check
// isListed() first.
MUScene::MUScene(const MUScene &other)
    : MUElement(other), m_nNextChildId(other.m_nNextChildId), m_pSceneManager(other.m_pSceneManager),
      m_bAutoAdvance(other.m_bAutoAdvance), m_nTransitionType(other.m_nTransitionType),
      m_nTransitionDuration(other.m_nTransitionDuration), m_nTransitionEasing(other.m_nTransitionEasing),
      m_nTransitionDirection(other.m_nTransitionDirection)
{
    m_pTimelineManager = new MUTimelineManager(this, this);
    if (other.m_pTimelineManager) {
        QJsonObject joTimelines;
        other.m_pTimelineManager->serialize(joTimelines);
        m_pTimelineManager->parse(joTimelines);
    }
}

MUScene::~MUScene()
{
    // The timelines refer to the elements; they go before the tree does.
    delete m_pTimelineManager;
    m_pTimelineManager = nullptr;
}

// ---------------------------------------------------------------- events

void MUScene::prepareFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions, MUFunctionManager *pFunctionManager)
{
    MUElement::prepareFunctionMap(mapFunctions, pFunctionManager);
    if (!m_pTimelineManager)
        return;
    for (MUTimeline *pTimeline : m_pTimelineManager->getTimelines())
        pTimeline->prepareFunctionMap(mapFunctions, pFunctionManager);
}

void MUScene::updateFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions, MUFunctionManager *pFunctionManager)
{
    MUElement::updateFunctionMap(mapFunctions, pFunctionManager);
    if (!m_pTimelineManager)
        return;
    for (MUTimeline *pTimeline : m_pTimelineManager->getTimelines())
        pTimeline->updateFunctionMap(mapFunctions, pFunctionManager);
}

// Both ranges include their ends: 56 and 100 are accepted, 57 and 99 are not.
bool MUScene::isSupportedEventType(MUEventListener::EventType eType)
{
    return (eType >= 50 && eType <= 56) || (eType >= 100 && eType <= 111);
}

// ---------------------------------------------------- construction, names

MUElement *MUScene::clone() const
{
    return new MUScene(*this);
}

MU::ElementType MUScene::getType() const
{
    return MU::ElementScene;
}

// Also clears the link to the scene manager, so it belongs before the scene is added to one; a
// listed scene would lose its way back to its manager.
void MUScene::initDefault()
{
    MUElement::initDefault();
    m_nNextChildId = 1;
    setPositionX(0);
    setPositionY(0);
    setSizeW(800);
    setSizeH(600);
    setUnitW(MU::UnitPx);
    setUnitH(MU::UnitPx);
    if (MUElementProperty *pProperty = getLayoutProperty()) {
        pProperty->getBackground()->setFillStyle(MUBackground::FillSolid);
        pProperty->getBackground()->setSolidColor(Qt::white);
        pProperty->getBorder()->setStyle(MUBorder::BorderNone);
    }
    // A second call replaces the manager instead of leaking it.
    delete m_pTimelineManager;
    m_pTimelineManager = new MUTimelineManager(this, this);
    m_pSceneManager = nullptr;
    m_bAutoAdvance = true;
    m_nTransitionType = MU::TransitionNone;
    m_nTransitionDuration = 0;
    m_nTransitionEasing = QEasingCurve::Linear;
    m_nTransitionDirection = MU::FromLeft;
}

// Makes the name unique among the manager's other scenes only; element names are not looked at.
// Without a manager nothing counts as taken. The name is assigned to the field directly, so
// namesChanged() has to follow, or name counts kept elsewhere would go stale.
void MUScene::updateName()
{
    // The other scenes' names are gathered once, not once per candidate.
    QSet<QString> setTaken;
    if (m_pSceneManager) {
        for (MUScene *pOther : qAsConst(m_pSceneManager->m_lsScenes)) {
            if (pOther != this)
                setTaken.insert(pOther->getName());
        }
    }
    auto isTaken = [&setTaken](const QString &strCandidate) { return setTaken.contains(strCandidate); };
    m_strName = IUtils::uniqueName(m_strName, QStringLiteral("Scene"), isTaken);
    namesChanged();
}

// The switch has no default; a value outside the enum yields an empty string.
QString MUScene::getTransTypeName(MU::TransitionType eType)
{
    switch (eType) {
    case MU::TransitionNone:
        return QCoreApplication::translate("MUScene", "None");
    case MU::TransitionFade:
        return QCoreApplication::translate("MUScene", "Fade");
    case MU::TransitionPush:
        return QCoreApplication::translate("MUScene", "Push");
    case MU::TransitionWipe:
        return QCoreApplication::translate("MUScene", "Wipe");
    case MU::TransitionCover:
        return QCoreApplication::translate("MUScene", "Cover");
    case MU::TransitionUncover:
        return QCoreApplication::translate("MUScene", "Uncover");
    }
    return QString();
}

QString MUScene::getTransDirectionName(MU::TransitionDirection eDirection)
{
    switch (eDirection) {
    case MU::FromLeft:
        return QCoreApplication::translate("MUScene", "From Left");
    case MU::FromTop:
        return QCoreApplication::translate("MUScene", "From Top");
    case MU::FromRight:
        return QCoreApplication::translate("MUScene", "From Right");
    case MU::FromBottom:
        return QCoreApplication::translate("MUScene", "From Bottom");
    case MU::FromTopLeft:
        return QCoreApplication::translate("MUScene", "From Top Left");
    case MU::FromTopRight:
        return QCoreApplication::translate("MUScene", "From Top Right");
    case MU::FromBottomLeft:
        return QCoreApplication::translate("MUScene", "From Bottom Left");
    case MU::FromBottomRight:
        return QCoreApplication::translate("MUScene", "From Bottom Right");
    }
    return QString();
}

// ------------------------------------------------------------- selection

void MUScene::setSelected(bool bSelected)
{
    if (bSelected == isSelected())
        return;
    MUElement::setSelected(bSelected);
    // A copy still points at its source's manager until it is added; only
    // a scene the manager lists belongs in its selected list.
    if (!m_pSceneManager || !m_pSceneManager->isListed(this))
        return;
    if (bSelected)
        m_pSceneManager->m_lsSelectedScenes.append(this);
    else
        m_pSceneManager->m_lsSelectedScenes.removeOne(this);
}

// ------------------------------------------------------------------ tree

MUElement *MUScene::findElementById(int nId) const
{
    if (m_nIdsEpoch != idsEpoch()) {
        m_hashIds.clear();
        indexIds(this, m_hashIds);
        m_nIdsEpoch = idsEpoch();
    }
    return m_hashIds.value(nId);
}

// Adds pElement under pParent, or directly under the scene when pParent is null or the scene
// itself. The order matters: the id comes from the scene's counter, the names are counted, the
// element joins the tree, and only then is it named. Returns -1 for a null element and passes on
// the negative result of a failed add, in which case the element is not renamed.
int MUScene::addElement(MUElement *pElement, int nIndex, MUElement *pParent)
{
    if (!pElement)
        return -1;
    pElement->updateId(m_nNextChildId);
    MUElement *pTarget = pParent && pParent != this ? pParent : this;
    // The element is named against the scene's names as counted before it
    // joins. They are kept while no name or tree changes anywhere else, so
    // the elements of a paste are named against one count, each added to
    // it, instead of the scene counted afresh for each.
    const bool bCounted = pTarget->getScene() == this || pTarget == this;
    // Counting has to come before the add; otherwise the new element's own name would be among the
    // taken ones and it would be renamed for clashing with itself.
    if (bCounted && (!m_pNames || m_nNamesEpoch != namesEpoch())) {
        m_pNames.reset(new MUTakenNames);
        countSubtreeNames(*m_pNames);
    }
    const int nResult = pTarget == this ? MUElement::addChild(pElement, nIndex) : pTarget->addChild(pElement, nIndex);
    if (nResult < 0)
        return nResult;
    // The epoch is read again after the add and the naming, so changes made by this very call do
    // not make the count look stale to the next one. A target outside this scene cannot use this
    // count, so there the element finds its own name.
    if (bCounted) {
        pElement->nameAmong(*m_pNames);
        m_nNamesEpoch = namesEpoch();
    } else {
        pElement->updateName();
    }
    return nResult;
}

int MUScene::detachChild(MUElement *pChild)
{
    return MUElement::detachChild(pChild);
}

// The scene's own name is reserved against its elements, and pExcept does not lift that, not even
// when it is the scene.
bool MUScene::isDuplicatedElemName(QString strName, MUElement *pExcept) const
{
    if (strName == m_strName)
        return true;
    return MUElement::isDuplicatedElemName(strName, pExcept);
}

// Say the other scenes hold 1, 2 and 5, the counter is 6, and this scene had id 3. Data naming id
// 5 is refused and the scene goes back to 3. Had its previous id been 0, it would get the larger
// of 6 and 5 + 1, so 6, and the counter would move to 7. Must run after the id has been read, with
// nPreviousId taken before that.
void MUScene::keepSceneIdUnique(int nPreviousId)
{
    // A listed scene keeps a unique id below the manager's counter even when
    // the data it was read from holds no id or one another scene has. The
    // other scenes' ids are the manager's counts without this scene's own.
    if (!m_pSceneManager || !m_pSceneManager->isListed(this))
        return;
    MUSceneManager &manager = *m_pSceneManager;
    const int nListedId = manager.m_hashListedIds.value(this);
    const auto othersHolding = [&](int nId) {
        return manager.m_mapIdCounts.value(nId) - (nId == nListedId ? 1 : 0);
    };
    int nMaxOther = 0;
    // Walks the ids from the highest down and stops at the first one held by another scene, so the
    // whole map is rarely visited. An id held by this scene alone is passed over.
    for (auto it = manager.m_mapIdCounts.cend(); it != manager.m_mapIdCounts.cbegin();) {
        --it;
        if (othersHolding(it.key()) > 0) {
            nMaxOther = qMax(nMaxOther, it.key());
            break;
        }
    }
    const bool bTaken = m_nId < 1 || othersHolding(m_nId) > 0;
    const bool bPreviousTaken = nPreviousId < 1 || othersHolding(nPreviousId) > 0;
    // A reference, so raising it below moves the manager's own counter.
    int &nNextId = manager.m_nNextSceneId;
    if (bTaken) {
        // The id the manager gave when the scene was added, else a new one.
        m_nId = bPreviousTaken ? qMax(nNextId, nMaxOther + 1) : nPreviousId;
        qWarning() << "MUScene::parse: scene id missing or taken, the scene gets id" << m_nId;
    }
    if (nNextId <= m_nId)
        nNextId = m_nId + 1;
    // Comes last because the checks above subtract this scene under the id it was listed with;
    // indexing it earlier would upset those counts.
    manager.indexScene(this, m_nId, true);
}

// -------------------------------------------------------------- geometry

double MUScene::getParentComputedW() const
{
    if (!m_pSceneManager || !m_pSceneManager->getSymbol())
        return 0;
    return double(m_pSceneManager->getSymbol()->getWidth());
}

double MUScene::getParentComputedH() const
{
    if (!m_pSceneManager || !m_pSceneManager->getSymbol())
        return 0;
    return double(m_pSceneManager->getSymbol()->getHeight());
}

double MUScene::getParentComputedW(QPair<int, int>) const
{
    return getParentComputedW();
}

double MUScene::getParentComputedH(QPair<int, int>) const
{
    return getParentComputedH();
}

// The timelines are switched along with the elements, so the animations and the properties they
// write refer to the same layout.
void MUScene::setCurrentLayoutID(QPair<int, int> layout)
{
    MUElement::setCurrentLayoutID(layout);
    if (!m_pTimelineManager)
        return;
    for (MUTimeline *pTimeline : m_pTimelineManager->getTimelines())
        pTimeline->setLayoutID(layout);
}

// ----------------------------------------------------------- perspective

#define MU_SCENE_PERSPECTIVE(Getter, Setter, Field, Default)                                       \
    double MUScene::Getter() const { return Getter(kCurrentLayout); }                             \
    double MUScene::Getter(QPair<int, int> layout) const                                          \
    {                                                                                             \
        const MUSceneProperty *pProperty = qobject_cast<MUSceneProperty *>(getLayoutProperty(layout)); \
        return pProperty ? pProperty->Field : Default;                                            \
    }                                                                                             \
    void MUScene::Setter(double dValue) { Setter(dValue, kCurrentLayout); }                       \
    void MUScene::Setter(double dValue, QPair<int, int> layout)                                   \
    {                                                                                             \
        if (MUSceneProperty *pProperty = qobject_cast<MUSceneProperty *>(getLayoutProperty(layout))) \
            pProperty->Field = dValue;                                                            \
    }

// Each use defines four methods: a getter and a setter for the current layout, and the pair for a
// given layout that they forward to. When the layout has no scene property, the getter gives the
// default and the setter does nothing.
MU_SCENE_PERSPECTIVE(getPerspectiveX, setPerspectiveX, m_dPerspectiveOrgX, MUSceneProperty::kDefaultPerspectiveX)
MU_SCENE_PERSPECTIVE(getPerspectiveY, setPerspectiveY, m_dPerspectiveOrgY, MUSceneProperty::kDefaultPerspectiveY)
MU_SCENE_PERSPECTIVE(getPerspectiveZ, setPerspectiveZ, m_dPerspectiveOrgZ, MUSceneProperty::kDefaultPerspectiveZ)

#undef MU_SCENE_PERSPECTIVE

// ------------------------------------------------------------------ JSON

void MUScene::getExportedFontInfo(QList<MUExportedFontInfo> &lsFonts) const
{
    for (MUElement *pChild : getChildren())
        pChild->getExportedFontInfo(lsFonts);
}

// Enums are stored as their integer values, so renumbering one would change the meaning of saved
// projects. When a writer streams the scene, the "timelines" key is left out here, or it would be
// written twice.
void MUScene::serialize(QJsonObject &joScene) const
{
    MUElement::serialize(joScene);
    joScene.insert("nextChildId", m_nNextChildId);
    joScene.insert(MUViewState::kSceneSelected, isSelected());
    joScene.insert("autoAdvance", m_bAutoAdvance);
    joScene.insert("tsType", int(m_nTransitionType));
    joScene.insert("tsDuration", m_nTransitionDuration);
    joScene.insert("tsEasing", int(m_nTransitionEasing));
    joScene.insert("tsDirection", int(m_nTransitionDirection));
    if (isStreamedByWriter())
        return; // writeJson() streams the timelines
    QJsonObject joTimelines;
    if (m_pTimelineManager)
        m_pTimelineManager->serialize(joTimelines);
    joScene.insert("timelines", joTimelines);
}

// The elements are read before the timelines because the timelines refer to them, and before the
// counter is checked because that check walks the finished tree. The result is that of the element
// part alone; the remaining fields are read even when that part failed.
bool MUScene::parse(const QJsonObject &joScene, MUResourceManager *pResourceManager)
{
    // Taken now because MUElement::parse may overwrite the id, and keepSceneIdUnique() falls back
    // on the old one.
    const int nPreviousId = m_nId;
    const bool bResult = MUElement::parse(joScene, pResourceManager);
    keepSceneIdUnique(nPreviousId);
    // Files written before the counter was stored start high enough to
    // miss every id they hold.
    int nNextChildId = MUJson::readInt(joScene, "nextChildId", 1000);
    if (nNextChildId < 1)
        nNextChildId = 1000;
    // A counter at or below an id in the tree would hand that id out again.
    const int nMaxId = maxIdBelow(this);
    // With a stored counter of 1000 and a highest id of 1500 the counter becomes 1501. The INT_MAX
    // test keeps the addition from overflowing.
    if (nNextChildId <= nMaxId && nMaxId < INT_MAX)
        nNextChildId = nMaxId + 1;
    m_nNextChildId = nNextChildId;
    setSelected(MUJson::readBool(joScene, MUViewState::kSceneSelected, false));
    m_bAutoAdvance = MUJson::readBool(joScene, "autoAdvance", true);
    m_nTransitionType =
        MUJson::readEnum(joScene, "tsType", MU::TransitionNone, MU::TransitionNone, MU::TransitionUncover);
    m_nTransitionDuration = MUJson::readInt(joScene, "tsDuration", 0);
    if (m_nTransitionDuration < 0)
        m_nTransitionDuration = 0;
    // The custom type needs a function that a file cannot carry.
    m_nTransitionEasing = MUJson::readEnum(joScene, "tsEasing", QEasingCurve::Linear, QEasingCurve::Linear,
                                           QEasingCurve::Custom - 1);
    m_nTransitionDirection =
        MUJson::readEnum(joScene, "tsDirection", MU::FromLeft, MU::FromLeft, MU::FromBottomRight);
    // A scene read without its defaults has no manager yet.
    if (!m_pTimelineManager)
        m_pTimelineManager = new MUTimelineManager(this, this);
    m_pTimelineManager->parse(MUJson::readObject(joScene, "timelines"));
    return bResult;
}

// Writes the time 0 value of each keyframe that has one into its element, and notes the value it
// replaced. If a property holds 10, a later timeline writes 20 and the main timeline then writes
// 30, the notes are 10 and 20 and the element shows 30. The notes hold plain pointers, so the
// elements and keyframes must live until end() has run.
MUStartValues::MUStartValues(const QList<MUScene *> &lsScenes)
{
    for (MUScene *pScene : lsScenes) {
        MUTimelineManager *pTimelines = pScene ? pScene->getTimelineManager() : nullptr;
        if (!pTimelines)
            continue;
        // The main timeline last: its values are the ones a page starts with.
        const QList<MUTimeline *> &lsTimelines = pTimelines->getTimelines();
        for (auto itTimeline = lsTimelines.crbegin(); itTimeline != lsTimelines.crend(); ++itTimeline) {
            const QMap<LayoutKey, QVector<MUAnimation *>> &mapLayouts = (*itTimeline)->getAllLayoutAnimations();
            for (auto it = mapLayouts.cbegin(); it != mapLayouts.cend(); ++it) {
                for (MUAnimation *pAnimation : it.value()) {
                    MUElement *pElement = pAnimation ? pAnimation->getElement() : nullptr;
                    if (!pElement || !pElement->getLayoutProperty(it.key()))
                        continue;
                    // The keyframes write into the record of the layout
                    // their animation belongs to, not the one shown.
                    const QPair<int, int> shown = pElement->getCurrentLayoutID();
                    pElement->setLayoutIdOnly(it.key());
                    for (MUKeyframe *pKeyframe : pAnimation->getKeyframes()) {
                        QVariant value;
                        if (!pKeyframe->valueAt(0, value))
                            continue;
                        // The old value must be read before the write on the next line, and while
                        // the element is switched to the animation's layout.
                        m_vReplaced.append({pElement, it.key(), pKeyframe, pKeyframe->readValue()});
                        pKeyframe->writeValue(value);
                    }
                    pElement->setLayoutIdOnly(shown);
                }
            }
        }
    }
}

MUStartValues::~MUStartValues()
{
    end();
}

// For the 10, 20, 30 case in the constructor this writes 20 and then 10; going forwards would
// leave 20 behind. The list is emptied at the end, so the destructor does nothing after an
// explicit call, and still restores the values when a function returns without one.
void MUStartValues::end()
{
    // Backwards: where two keyframes write one property, the first value
    // read is the one that stood before.
    for (auto it = m_vReplaced.crbegin(); it != m_vReplaced.crend(); ++it) {
        const QPair<int, int> shown = it->pElement->getCurrentLayoutID();
        it->pElement->setLayoutIdOnly(it->layout);
        it->pKeyframe->writeValue(it->previous);
        it->pElement->setLayoutIdOnly(shown);
    }
    m_vReplaced.clear();
}

// For a page, the time 0 values cover only the element part; they are taken back before the
// timelines are exported, which therefore see the keyframes' real values. For the canvas at most
// one timeline is exported, the one canvasTimeline() picks.
void MUScene::serializeToExport(QJsonObject &joScene, bool bCanvas, bool bCurrentTimeline, bool bWithEvents)
{
    MUTimeline *pCurrent = m_pTimelineManager ? m_pTimelineManager->getCurrentTimeline() : nullptr;
    QList<MUTimeline *> lsTimelines;
    if (m_pTimelineManager)
        lsTimelines = m_pTimelineManager->getTimelines();

    // A page starts from time 0 of every timeline; the canvas shows the
    // editor's moment.
    std::optional<MUStartValues> startValues;
    if (!bCanvas)
        startValues.emplace(QList<MUScene *>{this});

    MUElement::serializeToExport(joScene, bCanvas, bWithEvents);
    joScene.insert("aa", m_bAutoAdvance);

    QJsonArray jaTimelines;
    if (!bCanvas) {
        startValues->end();
        joScene.insert("st", exportTransition());
        for (MUTimeline *pTimeline : qAsConst(lsTimelines)) {
            QJsonObject joTimeline;
            pTimeline->serializeToExport(joTimeline, false, bWithEvents);
            jaTimelines.append(joTimeline);
        }
    } else if (!isExportStreamedByWriter()) {
        if (MUTimeline *pShown = canvasTimeline(bCurrentTimeline)) {
            QJsonObject joTimeline;
            pShown->serializeToExport(joTimeline, true, bWithEvents);
            jaTimelines.append(joTimeline);
        }
    }
    // Left out only for a streamed canvas export, where writeCanvasExportJson() supplies the key
    // itself.
    if (!bCanvas || !isExportStreamedByWriter())
        joScene.insert("timelines", jaTimelines);
    // Taken from the current timeline even when the canvas export shows the main one.
    joScene.insert("currentTime", pCurrent ? pCurrent->getCurrentTime() : 0);
    if (isPreserved3D())
        joScene.insert("t3d", true);
}

// The array's length depends on the type: a fade gives type, duration and easing, a push adds the
// direction as a fourth entry, and the other types give just the first two. Readers go by
// position, so new entries belong at the end.
QJsonArray MUScene::exportTransition() const
{
    QJsonArray jaTransition{int(m_nTransitionType), m_nTransitionDuration};
    if (m_nTransitionType == MU::TransitionFade) {
        jaTransition.append(int(m_nTransitionEasing));
    } else if (m_nTransitionType == MU::TransitionPush) {
        jaTransition.append(int(m_nTransitionEasing));
        jaTransition.append(int(m_nTransitionDirection));
    }
    return jaTransition;
}

// Streams what serializeToExport() builds for a page, so a key added to one has to be added to the
// other. It calls the MUElement version directly, because the scene's own would apply the start
// values a second time and build the timelines in memory.
void MUScene::writeDocumentExportJson(MUJsonWriter &writer, bool bWithEvents)
{
    MUTimeline *pCurrent = m_pTimelineManager ? m_pTimelineManager->getCurrentTimeline() : nullptr;
    QList<MUTimeline *> lsTimelines;
    if (m_pTimelineManager)
        lsTimelines = m_pTimelineManager->getTimelines();

    // The element part and the children with the values of time 0, the rest
    // once the properties have theirs back: out of key order, which the
    // writer puts right when the object is closed.
    MUStartValues startValues(QList<MUScene *>{this});
    writer.beginObject();
    QJsonObject joOwn;
    // The previous streaming state is kept and put back after the call. Between the two calls the
    // element leaves its children out of joOwn, and writeExportChildren() writes them below.
    const MUElement *pPrevious = beginExportStreaming();
    MUElement::serializeToExport(joOwn, false, bWithEvents);
    endExportStreaming(pPrevious);
    for (auto it = joOwn.constBegin(); it != joOwn.constEnd(); ++it)
        writer.member(it.key(), it.value());
    writeExportChildren(writer, false, bWithEvents);
    // Must come after the children, which need the time 0 values, and before the timelines, which
    // need the original ones.
    startValues.end();

    writer.member(QStringLiteral("aa"), m_bAutoAdvance);
    writer.member(QStringLiteral("st"), exportTransition());
    writer.key(QStringLiteral("timelines"));
    writer.beginArray();
    for (MUTimeline *pTimeline : qAsConst(lsTimelines))
        pTimeline->writeExportJson(writer, bWithEvents);
    writer.endArray();
    writer.member(QStringLiteral("currentTime"), pCurrent ? pCurrent->getCurrentTime() : 0);
    if (isPreserved3D())
        writer.member(QStringLiteral("t3d"), true);
    writer.endObject();
}

MUTimeline *MUScene::canvasTimeline(bool bCurrentTimeline) const
{
    if (!m_pTimelineManager)
        return nullptr;
    return bCurrentTimeline ? m_pTimelineManager->getCurrentTimeline() : m_pTimelineManager->getMainTimeline();
}

// Unlike the page export, this one reuses the scene's serializeToExport(), since the canvas
// replaces no values. The streaming mark around the call makes it skip the two large members,
// which the callbacks at the end write straight to the writer.
void MUScene::writeCanvasExportJson(MUJsonWriter &writer, bool bCurrentTimeline, bool bWithEvents)
{
    // Without the children and the timelines, written below.
    QJsonObject joOwn;
    const MUElement *pPrevious = beginExportStreaming();
    serializeToExport(joOwn, true, bCurrentTimeline, bWithEvents);
    endExportStreaming(pPrevious);
    auto writeTimelines = [this, &writer, bCurrentTimeline]() {
        writer.key(QStringLiteral("timelines"));
        writer.beginArray();
        // With no timeline to show, the key is still written, with an empty array.
        if (MUTimeline *pShown = canvasTimeline(bCurrentTimeline))
            pShown->writeCanvasExportJson(writer);
        writer.endArray();
    };
    writer.writeObject(joOwn, {{QStringLiteral("elems"), [&]() { writeExportChildren(writer, true, bWithEvents); }},
                               {QStringLiteral("timelines"), writeTimelines}});
}
