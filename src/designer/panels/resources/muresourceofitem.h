#pragma once

#include "panels/resources/muresourcelistwidget.h"

#include <QListWidgetItem>

class MUResource;

// The resource a resource list item shows; null for no item or an item of
// another kind.
inline MUResource *resourceOf(const QListWidgetItem *pItem)
{
    if (!pItem || pItem->type() != MUResourceListItem::kType)
        return nullptr;
    return static_cast<const MUResourceListItem *>(pItem)->getResourcePointer();
}
