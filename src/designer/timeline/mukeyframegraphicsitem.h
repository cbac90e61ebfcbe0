#pragma once

#include "timeline/mutimelinesceneitem.h"

#include <QHash>
#include <QList>
#include <QVariant>

class MUElementGraphicsItem;
class MUKeyframe;
class MUKeyframeSegment;
class MUKeyValue;
class MUKeyValueGraphicsItem;

// The lane of one animated property under its element's row: a strip in
// the element's colour from the first to the last key value, hatched where
// a segment holds its value, outlined where a segment is selected, and the
// values of each transition written in it while the element is selected.
// It owns its key-value items.
class MUKeyframeGraphicsItem : public MUTimelineSceneItem
{
public:
    MUKeyframeGraphicsItem(MUElementGraphicsItem *pRow, MUKeyframe *pKeyframe);
    // Deletes nothing; the row clears the key values first.
    ~MUKeyframeGraphicsItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    MUElementGraphicsItem *getParent() const { return m_pRow; }
    MUKeyframe *getKeyframe() const { return m_pKeyframe; }
    QList<MUKeyValueGraphicsItem *> getChildKeyframeItems() const { return m_lsKeyValueItems; }
    MUKeyValueGraphicsItem *getChildItem(MUKeyValue *pKeyValue) const;
    MUKeyValueGraphicsItem *getChildItem(int nMs) const;
    // The item's place in the lane's list, -1 when it is not there.
    int indexOfChildItem(const MUKeyValueGraphicsItem *pItem) const;
    // Inserts the item at the key value's place among the keyframe's key
    // values; the caller adds it after the key value has joined them.
    void createChildKeyFrameItem(MUKeyValue *pKeyValue);
    void removeChildKeyFrameItem(MUKeyValue *pKeyValue);
    void moveChildKeyframeItem(MUKeyValue *pKeyValue);
    void moveAllChildKeyframeItems();
    void updateChildKeyframeItemTimes(int nFirst, int nLast);
    void clearAllChildKeyframeItem();
    // Shows or hides the key values, then the lane.
    void setVisible(bool bVisible);
    void lockChildKeyframeItem(bool bLock);
    void selectAllChildKeyframeItems();
    void deselectAllChildKeyframeItems();
    bool isSelectedChildItem() const;
    bool isSelectedAllChildItems() const;
    QList<MUKeyframeSegment *> getSelectedKeyframeSegments() const { return m_lsSelectedSegments; }
    QList<MUKeyframeSegment *> &selectedSegments() { return m_lsSelectedSegments; }
    MUKeyValueGraphicsItem *getItemHasMaxPos() const;
    MUKeyValueGraphicsItem *getItemHasMinPos() const;
    bool canChangeGeoChildKeyframeItems() const;
    // The element's present value of the property; invalid when it has none.
    QVariant getCurrentValue() const;
    QString getUnitSign() const;
    // A key value moves: the lane's extent may change.
    void announceGeometryChange() { prepareGeometryChange(); }
    // Adds a key value at the playhead as one undoable command.
    void submitCmdAddKeyValue();

    // The text written for a transition's start or end value; empty for
    // units that show none.
    static QString valueText(int nProperty, const QString &strUnit, const QVariant &vValue);

    // How many key values and key-value items the lanes have looked at to
    // find where an item goes or where it stands, since the program
    // started: the cost of those look-ups, which grows with the keys.
    static quint64 keyLookups();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent) override;

private:
    QList<MUKeyframeSegment *> innerSegments() const;
    // The key value's index in the keyframe's key values, -1 when absent.
    int keyValueIndex(MUKeyValue *pKeyValue) const;
    // The item of a segment's start or end key value: the item at nIndex
    // when it is that key value's, else the one found by key value.
    MUKeyValueGraphicsItem *itemOf(MUKeyValue *pKeyValue, int nIndex) const;
    // The first and last item indexes whose diamonds a painter that paints
    // the lane at x offset L can show, all of them without a widget.
    QPair<int, int> shownItemRange(QPainter *pPainter, QWidget *pWidget, double L) const;

    MUElementGraphicsItem *m_pRow = nullptr;
    QList<MUKeyValueGraphicsItem *> m_lsKeyValueItems;
    // The same items by key value, so that finding one costs no scan.
    QHash<MUKeyValue *, MUKeyValueGraphicsItem *> m_hashItems;
    MUKeyframe *m_pKeyframe = nullptr;
    QList<MUKeyframeSegment *> m_lsSelectedSegments;
    MUKeyframeSegment *m_pPressedSegment = nullptr;
};
