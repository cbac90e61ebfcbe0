/*
 * Keeps a symbol's scenes in order, together with the records that have to agree with that list:
 * the selected scenes, the id each scene is listed under and the number of scenes per id. Adding
 * and detaching change the list and these records together, while moving a scene changes only the
 * order, which the records do not hold. The two time functions walk the list from the front and
 * add up main timelines and transitions, so their results follow the scene order.
 */
#include "model/document/muscenemanager.h"

#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muscene.h"
#include "model/document/musymbol.h"

#include <QDebug>

MUSceneManager::MUSceneManager(MUSymbol *pSymbol) : m_pSymbol(pSymbol) {}

MUSceneManager::~MUSceneManager()
{
    // The lists are emptied before the scenes are deleted, so that a scene reaching this manager
    // while it is destroyed finds no pointer to a deleted scene.
    const QList<MUScene *> lsScenes = m_lsScenes;
    m_lsScenes.clear();
    m_lsSelectedScenes.clear();
    m_hashListedIds.clear();
    m_mapIdCounts.clear();
    qDeleteAll(lsScenes);
}

MUScene *MUSceneManager::getCurrentScene() const
{
    return m_lsSelectedScenes.isEmpty() ? nullptr : m_lsSelectedScenes.first();
}

int MUSceneManager::getCurrentSceneIndex() const
{
    MUScene *pCurrent = getCurrentScene();
    return pCurrent ? m_lsScenes.indexOf(pCurrent) : -1;
}

int MUSceneManager::addScene(MUScene *pScene, int nIndex, bool bName)
{
    // A scene listed twice would be deleted twice.
    if (!pScene || isListed(pScene)) {
        qWarning() << "MUSceneManager::addScene: refused a null or already listed scene";
        return -1;
    }
    // An id below 1 counts as none. A scene that brings id 7 while the counter stands at 3 moves
    // the counter to 8, so that no later scene is given 7.
    if (pScene->getId() < 1)
        pScene->setId(m_nNextSceneId++);
    else if (m_nNextSceneId <= pScene->getId())
        m_nNextSceneId = pScene->getId() + 1;
    if (m_pSymbol)
        pScene->setCurrentLayoutID(m_pSymbol->getCurrentLayoutId(true));
    if (pScene->isSelected() && !m_lsSelectedScenes.contains(pScene))
        m_lsSelectedScenes.append(pScene);
    pScene->setSceneManager(this);
    int nAt = nIndex;
    if (nIndex >= 0 && nIndex <= m_lsScenes.size()) {
        m_lsScenes.insert(nIndex, pScene);
    } else {
        nAt = m_lsScenes.size();
        m_lsScenes.append(pScene);
    }
    indexScene(pScene, pScene->getId(), true);
    if (bName)
        pScene->updateName();
    return nAt;
}

int MUSceneManager::detachScene(MUScene *pScene)
{
    const int nIndex = m_lsScenes.indexOf(pScene);
    if (nIndex < 0)
        return -1;
    pScene->setSceneManager(nullptr);
    m_lsScenes.removeAt(nIndex);
    indexScene(pScene, 0, false);
    // The scene keeps its own selected flag, so a later addScene() puts it back at the end of the
    // selected list.
    if (pScene->isSelected())
        m_lsSelectedScenes.removeOne(pScene);
    return nIndex;
}

void MUSceneManager::indexScene(const MUScene *pScene, int nId, bool bListed)
{
    // An earlier entry is withdrawn first, so listing a scene again moves its count: from id 4 to
    // id 9, the count of 4 drops and is erased at zero, then 9 gains one.
    const auto itListed = m_hashListedIds.find(pScene);
    if (itListed != m_hashListedIds.end()) {
        const auto itCount = m_mapIdCounts.find(itListed.value());
        if (itCount != m_mapIdCounts.end() && --itCount.value() <= 0)
            m_mapIdCounts.erase(itCount);
        m_hashListedIds.erase(itListed);
    }
    if (!bListed)
        return;
    m_hashListedIds.insert(pScene, nId);
    ++m_mapIdCounts[nId];
}

MUScene *MUSceneManager::getSceneById(int nId) const
{
    for (MUScene *pScene : m_lsScenes) {
        if (pScene->getId() == nId)
            return pScene;
    }
    return nullptr;
}

int MUSceneManager::getSceneIndex(MUScene *pScene) const
{
    return m_lsScenes.indexOf(pScene);
}

bool MUSceneManager::moveSceneToIndex(int nFrom, int nTo)
{
    const int nCount = m_lsScenes.size();
    if (nFrom < 0 || nFrom >= nCount || nTo < 0 || nTo > nCount)
        return false;
    MUScene *pScene = m_lsScenes.takeAt(nFrom);
    // The gaps after the taken scene move down by one; the gap right before
    // it stays where it is, so moving a scene there leaves the order alone.
    if (nFrom < nTo)
        --nTo;
    m_lsScenes.insert(qMax(nTo, 0), pScene);
    return true;
}

bool MUSceneManager::isDuplicatedSceneName(QString strName, MUScene *pExcept) const
{
    for (MUScene *pScene : m_lsScenes) {
        if (pScene != pExcept && pScene->getName() == strName)
            return true;
    }
    return false;
}

int MUSceneManager::getTotalTimelineDuration() const
{
    int nTotal = 0;
    for (MUScene *pScene : m_lsScenes) {
        MUTimelineManager *pManager = pScene->getTimelineManager();
        if (MUTimeline *pMain = pManager ? pManager->getMainTimeline() : nullptr)
            nTotal += pMain->totalDuration();
        if (pScene->getTransitionType() != MU::TransitionNone)
            nTotal += pScene->getTransitionDuration();
    }
    return nTotal;
}

int MUSceneManager::getMainTimelineLabelTime(QString strLabel) const
{
    int nOffset = 0;
    for (MUScene *pScene : m_lsScenes) {
        // The transition plays ahead of the scene's own timeline, so it is added before the label
        // is looked up. After a first scene of 1000 ms without transition, a label at 200 in a
        // scene with a 500 ms transition gives 1700.
        if (pScene->getTransitionType() != MU::TransitionNone)
            nOffset += pScene->getTransitionDuration();
        MUTimelineManager *pManager = pScene->getTimelineManager();
        MUTimeline *pMain = pManager ? pManager->getMainTimeline() : nullptr;
        if (!pMain)
            continue;
        const int nTime = pMain->getLabelValue(strLabel);
        if (nTime >= 0)
            return nTime + nOffset;
        nOffset += pMain->totalDuration();
    }
    return -1;
}

void MUSceneManager::updateNextSceneId()
{
    // Starting from 0 makes the next id 1 for an empty list. Unlike addScene(), this can also
    // lower the counter.
    int nMax = 0;
    for (MUScene *pScene : qAsConst(m_lsScenes))
        nMax = qMax(nMax, pScene->getId());
    m_nNextSceneId = nMax + 1;
}
