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
    if (!m_pManager)
        return false;
    // Compared by address only: the resource itself may be gone.
    const QMap<int, MUResource *> &mapResources = m_pManager->getIdResourceMap();
    if (mapResources.value(m_nId) == m_pResource)
        return true;
    return std::find(mapResources.cbegin(), mapResources.cend(), m_pResource) != mapResources.cend();
}
