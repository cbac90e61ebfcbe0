#pragma once

#include "timeline/mutimelinesceneitem.h"

#include <QList>

#include <optional>

class MUElement;
class MUKeyframe;
class MUKeyframeGraphicsItem;
class MUKeyframeSegment;
class MUKeyValueGraphicsItem;
class MUTimelinePlaybackPanel;
class MUTimelineView;

// The row of one element (or of the scene) in the timeline: a bar from the
// element's earliest to its latest key value, over the property lanes it
// owns in the order of the animatable properties. The scene places the row,
// its lanes and their key values; none is the graphics parent of another.
class MUElementGraphicsItem : public MUTimelineExtentItem<MUTimelineSceneItem>
{
public:
    explicit MUElementGraphicsItem(MUElement *pElement);
    // Deletes nothing: the scene deletes every item.
    ~MUElementGraphicsItem() override;

    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    MUElement *getElement() const { return m_pElement; }
    QList<MUKeyframeGraphicsItem *> getKeyframeItems() const { return m_lsKeyframeItems; }
    MUKeyframeGraphicsItem *getKeyframeItem(MUKeyframe *pKeyframe) const;
    // The playback lane of a media or symbol row; null for others.
    MUTimelinePlaybackPanel *getPlaybackPane() const { return m_pPlaybackPane; }
    // Makes the lane and its markers from the animation (a playback one).
    void createPlaybackPane(class MUPlaybackAnimation *pAnimation);
    // Deletes the markers, then the lane.
    void clearPlaybackPane();
    bool isExpanded() const;
    bool isExpandedKeyframe() const;

    void createKeyframeItem(MUKeyframe *pKeyframe);
    void removeKeyframeItem(MUKeyframe *pKeyframe);
    void clearAllKeyframeItem();
    void expand(bool bExpand);
    void expandKeyframeItem(bool bExpand);
    // Shows or hides the lanes and their key values, then the row.
    void setVisible(bool bVisible);
    void lockItems(bool bLock);
    // A click on an icon of this row in the layer list.
    void onClickScenePanel(int nType);

    void selectAllKeyframeItems();
    void deselectAllKeyframeItems();
    bool hasSelectedKeyframes() const;
    bool isSelectedChildItem() const;
    bool isSelectedAllChildItems() const;
    // The playback markers to select again when the lanes are expanded;
    // each lane keeps its own keys (MUKeyframeGraphicsItem::keysToRestore).
    QList<QGraphicsItem *> getSelectedChildItems() const { return m_lsSelectedChildItems; }
    QList<MUKeyframeSegment *> getSelectedKeyframeSegments() const;
    // The x of the row's right-most and left-most key; none when the row
    // has no lane or a lane has no key.
    std::optional<double> maxKeyX() const;
    std::optional<double> minKeyX() const;
    bool canChangeGeoKeyframeItems() const;
    bool canChangeGeoChildKeyframeItems() const;
    // Queues the moves of every keyframe after the bar was dragged.
    void completeGeometryChange();

    // The position of a property in the lane order, -1 when not listed.
    static int laneOrder(int nProperty);

protected:
    // From the first to the last key value of its lanes.
    QRectF extentNow() const override;
    void mousePressEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent) override;

private:
    MUTimelineView *view() const;
    std::optional<double> extreme(bool bMax) const;
    void refreshScene();

    QList<MUKeyframeGraphicsItem *> m_lsKeyframeItems;
    MUElement *m_pElement = nullptr;
    QList<QGraphicsItem *> m_lsSelectedChildItems;
    MUTimelinePlaybackPanel *m_pPlaybackPane = nullptr;
};
