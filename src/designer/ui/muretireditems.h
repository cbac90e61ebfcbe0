#pragma once

#include <QList>

class QGraphicsItem;
class QObject;

// A panel that rebuilds its items at a command's end may be inside a
// handler of one of them (a press, a selection, a name typed): deleting
// them there leaves the handler in a freed item. The top-level items among
// lsItems move to a scene of their own instead, deleted with it once the
// event loop is reached again, after every handler on the way has
// returned; children go with their parents. With pOwner the scene is its
// child, so it never outlives what the items point at.
void retireItemsLater(const QList<QGraphicsItem *> &lsItems, QObject *pOwner = nullptr);
