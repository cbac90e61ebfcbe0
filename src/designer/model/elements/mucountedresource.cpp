/*
 * Holds at most one usage count on a resource, with m_bCounted recording whether it is held.
 * set(), attach() and detach() change the count and the flag together, so repeated attach or
 * detach calls count once. They use the stored pointer directly; the destructor first checks that
 * the resource still exists.
 */
#include "model/elements/mucountedresource.h"

#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <algorithm>

MUCountedResource::~MUCountedResource()
{
    if (m_bCounted && m_pResource && isAlive())
        m_pResource->decreaseUsageCount();
}

void MUCountedResource::set(MUResource *pResource)
{
    if (m_bCounted && m_pResource)
        m_pResource->decreaseUsageCount();
    m_pResource = pResource;
    m_pManager = pResource ? pResource->getResourceManager() : nullptr;
    m_nId = pResource ? pResource->getId() : -1;
    if (m_pResource)
        m_pResource->increaseUsageCount();
    m_bCounted = true;
}

void MUCountedResource::attach()
{
    if (!m_bCounted && m_pResource)
        m_pResource->increaseUsageCount();
    m_bCounted = true;
}

void MUCountedResource::detach()
{
    if (m_bCounted && m_pResource)
        m_pResource->decreaseUsageCount();
    m_bCounted = false;
}

bool MUCountedResource::isAlive() const
{
    return isResourceAlive(m_pResource, m_pManager, m_nId);
}

bool MUCountedResource::isResourceAlive(const MUResource *pResource, const MUResourceManager *pManager, int nId)
{
    if (!pManager || !pResource)
        return false;
    const QMap<int, MUResource *> &mapResources = pManager->getIdResourceMap();
    // The id gives the quick answer; the scan by address still finds a resource stored under
    // another id than the one remembered.
    if (mapResources.value(nId) == pResource)
        return true;
    return std::find(mapResources.cbegin(), mapResources.cend(), pResource) != mapResources.cend();
}
