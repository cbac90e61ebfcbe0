#pragma once

#include "model/elements/mucountedresource.h"
#include "model/elements/muelement.h"

// An element kind that shows one project resource and holds one usage count
// on it: images, HTML widgets, media and symbol instances. A copy is one
// more user of the resource. The resource joins the resource maps together
// with the fills of the layout records, or alone where the kind never shows
// those fills. It adds no meta-object of its own, so each kind's meta-object
// still has MUElement's as its parent.
class MUResourceElement : public MUElement
{
public:
    MUResourceElement &operator=(const MUResourceElement &) = delete;

    void prepareResourceMap(QMap<MUResource *, MUResource *> &mapResources) override;
    void updateResourceMap(QMap<MUResource *, MUResource *> &mapResources) override;
    void attachResources() override;
    void detachResources() override;
    bool isResourceCounted() const { return m_resource.isCounted(); }

protected:
    enum class RecordFills { Shown, NotShown };
    explicit MUResourceElement(RecordFills eRecordFills);
    MUResourceElement(const MUResourceElement &other);

    MUCountedResource m_resource;

private:
    const RecordFills m_eRecordFills;
};
