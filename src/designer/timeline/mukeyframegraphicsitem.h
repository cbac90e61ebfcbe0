#pragma once

#include "timeline/mutimelinesceneitem.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QVariant>

#include <optional>

class MUElementGraphicsItem;
class MUKeyframe;
class MUKeyframeSegment;
class MUKeyValue;
class MUKeyValueGraphicsItem;

// The lane of one animated property under its element's row: a strip in
// the element's colour from the first to the last key value, hatched where
// a segment holds its value, outlined where a segment is selected, and the
// values of each transition written in it while the element is selected.
//
// Its keys are its keyframe's key values, in time order. What the author
// can pick and drag of a key (selected or not, the time and x a drag gives
// it) is kept here by key value; a key-value item, which draws a key and
// takes its clicks, exists only while the key lies in or near the part of
// the lane the view shows (updateShownItems), so that a lane of a million
// keys holds the few hundred items on screen.
class MUKeyframeGraphicsItem : public MUTimelineExtentItem<MUTimelineSceneItem>
{
public:
    MUKeyframeGraphicsItem(MUElementGraphicsItem *pRow, MUKeyframe *pKeyframe);
    // Deletes nothing; the row clears the key values first.
    ~MUKeyframeGraphicsItem() override;

    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    MUElementGraphicsItem *getParent() const { return m_pRow; }
    MUKeyframe *getKeyframe() const { return m_pKeyframe; }

    // The keys: the keyframe's key values in time order.
    const QList<MUKeyValue *> &keyValues() const;
    // The key's place among them, -1 when it is not one of them.
    int keyIndex(const MUKeyValue *pKeyValue) const;
    // The key's time field (ms): its key value's time, except while a drag
    // runs ahead of the model or the model has moved it and the view-update
    // has not caught up yet.
    int keyTime(MUKeyValue *pKeyValue) const;
    void setKeyTime(MUKeyValue *pKeyValue, int nMs);
    // Where the key stands in scene x: where a drag left it, else the x of
    // its time field.
    double keyX(MUKeyValue *pKeyValue) const;
    void setKeyX(MUKeyValue *pKeyValue, double x);
    // The scene y of the keys' diamonds, as the last layout gave it.
    double keyY() const { return m_dKeyY; }
    // A layout places the keys at their times' x on a scale of dPps pixels
    // a second, at y.
    void placeKeys(double y, double dPps);
    std::optional<double> minKeyX() const;
    std::optional<double> maxKeyX() const;
    // The rectangle the keys' diamonds cover, empty without keys.
    QRectF keysBounds() const;

    // Selection of keys. Like a graphics item's, it takes only while the
    // lane is shown and enabled, and it is lost when the lane is hidden or
    // disabled.
    bool isKeySelected(MUKeyValue *pKeyValue) const;
    void setKeySelected(MUKeyValue *pKeyValue, bool bSelected);
    // The selected keys in lane order.
    QList<MUKeyValue *> selectedKeys() const;
    // Every key loses its selection (the scene cleared its selection).
    void forgetKeySelection() { m_setSelected.clear(); }
    // The keys the row selects again when its lanes are expanded.
    QList<MUKeyValue *> &keysToRestore() { return m_lsRestore; }

    // The drag of a key, as MUKeyValueGraphicsItem's drag protocol.
    void dragKey(MUKeyValue *pKeyValue, double dx);
    void snapKey(MUKeyValue *pKeyValue);
    void completeKeyMove(MUKeyValue *pKeyValue);

    // The items of the keys shown, in lane order.
    QList<MUKeyValueGraphicsItem *> getChildKeyframeItems() const;
    // The key's item, null while the key is not shown.
    MUKeyValueGraphicsItem *getChildItem(MUKeyValue *pKeyValue) const;
    // The key at that time field, null when none.
    MUKeyValue *keyAt(int nMs) const;
    // Makes items for the keys in or near rcShown (scene coordinates) and
    // lets go of the others; none while the lane is hidden. dPps is the
    // scale, pixels a second.
    void updateShownItems(const QRectF &rcShown, double dPps);
    // An item tells its lane that the graphics framework changed its
    // selection.
    void itemSelectionChanged(MUKeyValue *pKeyValue, bool bSelected);
    // A key value joined or left the keyframe (the model has it already).
    void keyAdded(MUKeyValue *pKeyValue);
    void removeChildKeyFrameItem(MUKeyValue *pKeyValue);
    void moveChildKeyframeItem(MUKeyValue *pKeyValue);
    void moveAllChildKeyframeItems();
    void updateChildKeyframeItemTimes(int nFirst, int nLast);
    void clearAllChildKeyframeItem();
    // Shows or hides the lane (its keys with it).
    void setVisible(bool bVisible);
    void lockChildKeyframeItem(bool bLock);
    void selectAllChildKeyframeItems();
    void deselectAllChildKeyframeItems();
    bool isSelectedChildItem() const;
    bool isSelectedAllChildItems() const;
    QList<MUKeyframeSegment *> getSelectedKeyframeSegments() const { return m_lsSelectedSegments; }
    QList<MUKeyframeSegment *> &selectedSegments() { return m_lsSelectedSegments; }
    bool canChangeGeoChildKeyframeItems() const;
    // The element's present value of the property; invalid when it has none.
    QVariant getCurrentValue() const;
    QString getUnitSign() const;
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
    // From the first to the last key.
    QRectF extentNow() const override;
    void mousePressEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QList<MUKeyframeSegment *> innerSegments() const;
    // The x of a segment's start or end key value: the key at nIndex when
    // it is that key value, else the one found by key value; none when the
    // key value is no longer one of the keys.
    std::optional<double> xOf(MUKeyValue *pKeyValue, int nIndex) const;
    // The first and last key indexes whose diamonds a painter that paints
    // the lane at x offset L can show, all of them without a widget.
    QPair<int, int> shownKeyRange(QPainter *pPainter, QWidget *pWidget, double L) const;
    // The first key whose x is x or more.
    int lowerBoundX(double x) const;
    int time2Pixel(int nMs) const;
    void dropItem(MUKeyValueGraphicsItem *pItem);

    MUElementGraphicsItem *m_pRow = nullptr;
    // The items of the keys shown, by key value.
    QHash<MUKeyValue *, MUKeyValueGraphicsItem *> m_hashItems;
    MUKeyframe *m_pKeyframe = nullptr;
    QSet<MUKeyValue *> m_setSelected;
    // Time fields and x positions that differ from what the model gives.
    QHash<MUKeyValue *, int> m_hashTimes;
    QHash<MUKeyValue *, double> m_hashDragX;
    QList<MUKeyValue *> m_lsRestore;
    double m_dKeyY = 0;
    // The ruler's scale as the last layout or scroll found it: the x of
    // every key needs it, and asking the ruler each time was most of the
    // cost of a drag step among many lanes.
    double m_dPps = 50;
    // Until the first layout the keys stand at the scene's origin; a lane
    // the layout passes over (its row hidden) keeps the extent it had.
    bool m_bPlaced = false;
    QRectF m_rcPlaced;
    QList<MUKeyframeSegment *> m_lsSelectedSegments;
    MUKeyframeSegment *m_pPressedSegment = nullptr;
};
