
#include "model/animation/mutimelinemanager.h"

#include "model/animation/mutimeline.h"
#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"
#include "model/io/muviewstate.h"
#include "model/elements/muelement.h"

#include <QCoreApplication>
#include <QJsonArray>

MUTimelineManager::MUTimelineManager(MUScene* pScene, MUElement* pSceneElement)
    : m_pScene(pScene)
    , m_pSceneElement(pSceneElement)
{
    MUTimeline* pTimeline = createTimeline();
    m_pCurrentTimeline = pTimeline;
    addTimeline(pTimeline, -1);
}

MUTimelineManager::~MUTimelineManager()
{
    qDeleteAll(m_lsTimelines);
}

MUTimeline* MUTimelineManager::createTimeline() const
{
    MUTimeline* pTimeline = new MUTimeline(m_pScene);
    pTimeline->setSceneElement(m_pSceneElement);
    pTimeline->setName(QCoreApplication::translate("MUTimelineManager", "Timeline"));
    return pTimeline;
}

int MUTimelineManager::addTimeline(MUTimeline* pTimeline, int nIndex)
{
    if (!pTimeline)
        return -1;
    if (pTimeline->getId() < 1) {
        pTimeline->setId(m_nNextId++);
    } else if (m_nNextId <= pTimeline->getId()) {
        m_nNextId = pTimeline->getId() + 1;
    }
    if (!pTimeline->getSceneElement())
        pTimeline->setSceneElement(m_pSceneElement);
    if (m_pSceneElement)
        pTimeline->setLayoutID(m_pSceneElement->getCurrentLayoutID());
    if (nIndex >= 0 && nIndex <= m_lsTimelines.size()) {
        m_lsTimelines.insert(nIndex, pTimeline);
        return nIndex;
    }
    m_lsTimelines.append(pTimeline);
    return m_lsTimelines.size() - 1;
}

bool MUTimelineManager::removeTimeline(MUTimeline* pTimeline)
{
    if (!pTimeline || !m_lsTimelines.contains(pTimeline) || m_lsTimelines.size() < 2)
        return false;
    m_lsTimelines.removeOne(pTimeline);
    if (pTimeline == m_pCurrentTimeline)
        setCurrentTimeline(m_lsTimelines.first());
    delete pTimeline;
    return true;
}

int MUTimelineManager::detachTimeline(MUTimeline* pTimeline)
{
    int const nIndex = m_lsTimelines.indexOf(pTimeline);
    if (nIndex >= 0)
        m_lsTimelines.removeAt(nIndex);
    return nIndex;
}

MUTimeline* MUTimelineManager::getCurrentTimeline() const
{
    return m_pCurrentTimeline.data();
}

void MUTimelineManager::setCurrentTimeline(MUTimeline* pTimeline)
{
    MUTimeline* pPrevious = m_pCurrentTimeline;
    m_pCurrentTimeline = pTimeline;
    // What the timeline shown before animated goes back to where that
    // animation starts; the new one then writes its own values at its time.
    // The elements hold what the shown timeline gives, as when the project
    // is opened, not the values another timeline left at its playhead.
    if (pPrevious && pPrevious != pTimeline)
        pPrevious->showValuesAt(0);
    if (pTimeline)
        pTimeline->setCurrentTime(pTimeline->getCurrentTime());
}

MUTimeline* MUTimelineManager::getMainTimeline() const
{
    return m_lsTimelines.isEmpty() ? nullptr : m_lsTimelines.first();
}

void MUTimelineManager::changeMainTimeline(MUTimeline* pTimeline)
{
    int const nIndex = m_lsTimelines.indexOf(pTimeline);
    if (nIndex > 0)
        m_lsTimelines.move(nIndex, 0);
}

bool MUTimelineManager::isMainTimeline(MUTimeline* pTimeline) const
{
    return pTimeline && !m_lsTimelines.isEmpty() && m_lsTimelines.first() == pTimeline;
}

MUTimeline* MUTimelineManager::findTimelineById(int nId) const
{
    for (MUTimeline* pTimeline : m_lsTimelines) {
        if (pTimeline->getId() == nId)
            return pTimeline;
    }
    return nullptr;
}

void MUTimelineManager::serialize(QJsonObject& joManager) const
{
    joManager.insert("timelines", MUJson::serializedEach(m_lsTimelines));
    joManager.insert(MUViewState::kTimelineShown, m_pCurrentTimeline ? m_pCurrentTimeline->getId() : -1);
}

void MUTimelineManager::writeJson(MUJsonWriter& writer) const
{
    writer.beginObject();
    writer.member(MUViewState::kTimelineShown, m_pCurrentTimeline ? m_pCurrentTimeline->getId() : -1);
    writer.key(QStringLiteral("timelines"));
    writer.beginArray();
    for (MUTimeline* pTimeline : m_lsTimelines)
        pTimeline->writeJson(writer);
    writer.endArray();
    writer.endObject();
}

void MUTimelineManager::parse(QJsonObject const& joManager)
{
    qDeleteAll(m_lsTimelines);
    m_lsTimelines.clear();
    m_pCurrentTimeline = nullptr;
    int const nCurrentId = joManager.value(MUViewState::kTimelineShown).toInt(0);
    MUTimeline* pCurrent = nullptr;
    for (QJsonValue const& jvTimeline : joManager.value("timelines").toArray()) {
        MUTimeline* pTimeline = new MUTimeline(m_pScene);
        pTimeline->setSceneElement(m_pSceneElement);
        pTimeline->parse(jvTimeline.toObject());
        addTimeline(pTimeline, -1);
        if (pTimeline->getId() == nCurrentId)
            pCurrent = pTimeline;
    }
    // A scene without timelines in its file still gets its main timeline.
    if (m_lsTimelines.isEmpty())
        addTimeline(createTimeline(), -1);
    if (!pCurrent)
        pCurrent = m_lsTimelines.first();
    setCurrentTimeline(pCurrent);
}
