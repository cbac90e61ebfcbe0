/*
 * Parks discarded graphics items in a scene without a view, so that the scene's deferred deletion
 * destroys what was moved there.
 */
#include "ui/muretireditems.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

void retireItemsLater(const QList<QGraphicsItem *> &lsItems, QObject *pOwner)
{
    if (lsItems.isEmpty())
        return;
    auto *pRetired = new QGraphicsScene(pOwner);
    pRetired->setItemIndexMethod(QGraphicsScene::NoIndex);
    for (QGraphicsItem *pItem : lsItems) {
        if (!pItem->parentItem())
            pRetired->addItem(pItem);
    }
    pRetired->deleteLater();
}
