/*
 * Keeps the element's resource in step with copying, resource remapping and usage counting.
 * prepareResourceMap enters the resource as mapped to itself, and updateResourceMap then takes
 * whatever value the map holds for it.
 */
#include "model/elements/muresourceelement.h"

MUResourceElement::MUResourceElement(RecordFills eRecordFills) : m_eRecordFills(eRecordFills)
{
}

MUResourceElement::MUResourceElement(const MUResourceElement &other)
    : MUElement(other), m_eRecordFills(other.m_eRecordFills)
{
    // The initializer list leaves m_resource empty, so the copy takes the resource through set().
    m_resource.set(other.m_resource.get());
}

void MUResourceElement::prepareResourceMap(QMap<MUResource *, MUResource *> &mapResources)
{
    if (m_eRecordFills == RecordFills::Shown)
        MUElement::prepareResourceMap(mapResources);
    if (MUResource *pResource = m_resource.get())
        mapResources[pResource] = pResource;
}

void MUResourceElement::updateResourceMap(QMap<MUResource *, MUResource *> &mapResources)
{
    if (m_eRecordFills == RecordFills::Shown)
        MUElement::updateResourceMap(mapResources);
    MUResource *pResource = m_resource.get();
    // An entry still mapped to itself means no replacement, so set() is skipped.
    if (pResource && mapResources.contains(pResource) && mapResources.value(pResource) != pResource)
        m_resource.set(mapResources.value(pResource));
}

void MUResourceElement::attachResources()
{
    MUElement::attachResources();
    m_resource.attach();
}

void MUResourceElement::detachResources()
{
    MUElement::detachResources();
    m_resource.detach();
}
