#pragma once

#include "timeline/mutimelinesceneitem.h"

#include <QGraphicsObject>
#include <QList>
#include <QPixmap>

class MUElementGraphicsItem;
class MUEventListener;
class MUPlaybackAnimation;
class MUPlaybackGraphicsItem;
class MUTimelineViewGraphicsScene;

// The playback lane of an audio, video or symbol row: for each playback
// action the stretch during which the media plays because of it, chevrons
// pointing the way it plays, and one marker per action at its time.
class MUTimelinePlaybackPanel : public MUTimelineExtentItem<QGraphicsObject>
{
    Q_OBJECT
public:
    enum EvtType : int { Start = 0, Play = 1, PlayFrom = 2, Pause = 3, PauseAt = 4 };

    // One drawn stretch: from, width in pixels, forward or not.
    struct Span {
        int nX = 0;
        int nWidth = 0;
        bool bForward = true;
    };

    MUTimelinePlaybackPanel(MUElementGraphicsItem *pRow, MUPlaybackAnimation *pAnimation);
    ~MUTimelinePlaybackPanel() override;

    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    MUElementGraphicsItem *getElementItem() const { return m_pRow; }
    MUPlaybackAnimation *getPlaybackAnimation() const { return m_pAnimation; }
    QList<MUPlaybackGraphicsItem *> getPlaybackItems() const { return m_lsItems; }
    MUTimelineViewGraphicsScene *timelineScene() const;

    // The stretches as drawn, and where the last play ends (ms), from the
    // items' times; empty without a scene, animation or play length.
    QList<Span> spans(int *pEnd = nullptr) const;

    void setVisible(bool bVisible);
    void lockPlaybackItems(bool bLock);
    void updatePlaybackItemPos();
    bool canChangGeoPlaybackItems() const;

    // Markers follow the model's actions (view updates).
    MUPlaybackGraphicsItem *createPlaybackItem(MUEventListener *pAction);
    void removePlaybackItem(MUEventListener *pAction);
    void changePlaybackTime(MUEventListener *pAction, int nTime);
    MUPlaybackGraphicsItem *getPlaybackItem(MUEventListener *pAction) const;
    // Deletes every marker (before the lane goes).
    void clearPlaybackItems();
    // Keeps the list in time order after pItem's time changed.
    void resort(MUPlaybackGraphicsItem *pItem);

    void selectAllPlaybackItems();
    void deselectAllPlaybackItems();
    bool isSelectedAllPlaybackItems() const;
    bool isSelectedPlaybackItem() const;

    // The action a new playback action of kind eKind gets on this lane's element.
    static MUEventListener *createPlaybackAction(EvtType eKind, bool bSymbol, int nTime);
    void addEvtPlayback(EvtType eKind);

public slots:
    void addPlaybackStart() { addEvtPlayback(Start); }
    void addPlaybackPlay() { addEvtPlayback(Play); }
    void addPlaybackPlayFrom() { addEvtPlayback(PlayFrom); }
    void addPlaybackPause() { addEvtPlayback(Pause); }
    void addPlaybackPauseAt() { addEvtPlayback(PauseAt); }

protected:
    // To where the last play ends.
    QRectF extentNow() const override;
    void mousePressEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent) override;

private:
    MUElementGraphicsItem *m_pRow = nullptr;
    MUPlaybackAnimation *m_pAnimation = nullptr;
    QList<MUPlaybackGraphicsItem *> m_lsItems;
    QPixmap m_forward;
};

class MUPlaybackGraphicsItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    MUPlaybackGraphicsItem(MUTimelinePlaybackPanel *pLane, MUEventListener *pAction, int nTime);
    ~MUPlaybackGraphicsItem() override;

    QRectF boundingRect() const override { return QRectF(0, 0, 10, 10); }
    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    MUTimelinePlaybackPanel *getParent() const { return m_pLane; }
    MUEventListener *getEventAction() const { return m_pAction; }
    int getActionTime() const { return m_nTime; }
    void setActionTime(int nMs);
    int storedActionTime() const;

    void doGeometryChange(double dx);
    void completeGeometryChange();
    void announceGeometryChange() { prepareGeometryChange(); }

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *pEvent) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *pEvent) override;

private:
    // Makes this the only picked item on its row's lanes (the row's key
    // values and playback marks); the label and trigger flags lose their
    // picks too unless bKeepFlags.
    void selectOnlyOnRow(MUTimelineViewGraphicsScene *pScene, MUElementGraphicsItem *pRow, bool bKeepFlags);

    MUTimelinePlaybackPanel *m_pLane = nullptr;
    MUEventListener *m_pAction = nullptr;
    int m_nTime = 0;
};
