#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <QWidget>

#include "widgets/mufieldedits.h"

#include <functional>

class MUColorSelector;
class MUDocument;
class MUElement;
class MUElementGraphicsItem;
class MUKeyframeGraphicsItem;
class MUTimeline;
class MUTimelineView;
class MUTimelineViewGraphicsScene;
class MUTimelineWindow;
class QAction;
class QDoubleSpinBox;
class QGraphicsItem;
class QLineEdit;
class QMenu;
class QMimeData;
class QRadioButton;

// The layer list at the left of the timeline: a 60-px header beside the
// ruler and the two pinned lanes, then one row per row item of the view's
// scene at the same height, so that it scrolls with the view. It keeps no
// rows of its own; every paint, hit test and click reads the view's items
// and the model afresh. Names, colours, the display state and numbers are
// edited in place through four popups. The name's is a field of the panel
// itself, not a window: a click elsewhere reaches where it goes and leaves
// the field, which takes the name as Return does.
class MUTimelineScenePanel : public QWidget, public MUFieldEditOwner
{
    Q_OBJECT
public:
    // Starts reading the panel's images on the image worker, so that the
    // panel made later finds them read.
    static void readImagesAhead();

    enum ActionIconType {
        IconNone = -1,
        IconExpandAll = 0,
        IconExpand = 1,
        IconAddLabel = 2,
        IconTimelineActions = 3,
        IconAddTrigger = 4,
        IconElementActions = 5,
        IconAddKeyframe = 6,
        IconVisibleAll = 7,
        IconVisible = 8,
        IconLockAll = 9,
        IconLock = 10,
        IconAddPlayback = 11,
        IconExpandKeyframes = 12
    };

    // Where a drop lands against a row; bits combine.
    enum DropPosition {
        DropAbove = 1,
        DropBelow = 2,
        DropAboveInGroup = 4,
        DropBelowInGroup = 8,
        DropAboveGroup = 16,
        DropIntoGroupBottom = 32,
        DropIntoTop = 64
    };

    static const char *const kDragMimeType;

    explicit MUTimelineScenePanel(MUTimelineWindow *pWindow);
    ~MUTimelineScenePanel() override;

    void resetNeedWaitingSubmit();
    // Hides the value and display popups (not the colour selector); the
    // name field follows its row, or goes without a change when the row
    // has gone.
    void hidePropEditor();
    // Hides all four popups, ends the edit series and forgets the edited
    // items: the view is about to delete them.
    void forgetItems();
    void renameElement(MUElementGraphicsItem *pItem);
    // Names the renamed row's element as the name field says, and closes
    // the field. A taken name is refused with the panel's warning when
    // bAsk, and the field stays open on it; else the text refusing it is
    // returned and the field keeps it.
    QString takeElementName(bool bAsk);
    // Closes the name field without a change (Escape).
    void cancelRename();
    QVariant placeOf(QWidget *pField) const override;
    QWidget *reopen(const QVariant &place) override;

    int getIndentation(MUElement *pElement) const;
    int getItemTotalHeight(MUElementGraphicsItem *pItem);
    QGraphicsItem *getIconType(const QPoint &pos, ActionIconType *pType) const;
    int getElementDragIndicator(const QPoint &pos, MUElementGraphicsItem *pItem, int nTop, bool bLowest);
    bool isAllowToDrop(MUElement *pTarget);
    void showPlaybackMenu(QGraphicsItem *pItem);

    // The text a lane shows for its value; empty for a Location lane and
    // for colours, which show a swatch.
    static QString laneValueText(int nProperty, const QString &strUnit, const QVariant &vValue);

    // Menus, built for the caller, who owns them; null when none applies.
    QMenu *createContextMenu(const QPoint &pos) const;
    QMenu *createOverrideMenu(MUElement *pElement, int nProperty);
    QMenu *createPlaybackMenu(QGraphicsItem *pItem) const;
    QPoint playbackMenuPos(QGraphicsItem *pItem) const;

    // What a drag started at a press position would carry, top row first.
    QList<MUElement *> collectDragElements(const QPoint &ptPress) const;
    QMimeData *createDragData(const QList<MUElement *> &lsElements) const;
    QPixmap createDragImage(const QList<MUElement *> &lsElements) const;
    // The ids of "timeline/dragging-element" data resolved against the rows.
    QList<MUElement *> readDragData(const QMimeData *pData) const;

    // Runs a menu at a global position; tests install their own.
    using MenuRunner = std::function<void(QMenu *, const QPoint &)>;
    static void setMenuRunner(MenuRunner runner);

    const QPixmap &backBuffer() const { return m_pixBuffer; }
    int valueColumnX() const { return m_nValueColumnX; }
    QRect labelIconRect() const { return m_rcLabelIcon; }
    QRect expandAllIconRect() const { return m_rcExpandAllIcon; }
    QRect actionIconRect() const { return m_rcActionIcon; }
    QRect openActionsIconRect() const { return m_rcOpenActionsIcon; }
    QRect visibleAllIconRect() const { return m_rcVisibleAllIcon; }
    QRect lockAllIconRect() const { return m_rcLockAllIcon; }
    QRect doubleArrowIconRect() const { return m_rcDoubleArrowIcon; }
    QWidget *nameEditor() const { return m_pNameEditor; }
    QLineEdit *nameLineEdit() const { return m_pNameLineEdit; }
    QWidget *propEditor() const { return m_pPropEditor; }
    QDoubleSpinBox *propSpinBox() const { return m_pPropSpinBox; }
    MUColorSelector *colorSelector() const { return m_pColorSelector; }
    QWidget *displayEditor() const { return m_pDisplayEditor; }
    QRadioButton *displayOnButton() const { return m_pDisplayOnButton; }
    QRadioButton *displayOffButton() const { return m_pDisplayOffButton; }
    MUKeyframeGraphicsItem *editingItem() const { return m_pEditingItem; }
    MUElementGraphicsItem *renamingItem() const { return m_pRenamingItem; }
    int overrideActionCount() const { return m_vecRemoveOverrideActions.size(); }

public slots:
    void changeElementName();
    void changeElementProp(double dValue);
    void onPropEditFinished();
    void changeElementColor(QColor pColor);
    void changeElementDisplay(bool bChecked);
    // An override menu entry: its data names the element, its type and the
    // property (97 for all of them).
    void removeOverride();

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void wheelEvent(QWheelEvent *pEvent) override;
    void paintEvent(QPaintEvent *pEvent) override;
    void contextMenuEvent(QContextMenuEvent *pEvent) override;
    void dragEnterEvent(QDragEnterEvent *pEvent) override;
    void dragMoveEvent(QDragMoveEvent *pEvent) override;
    void dragLeaveEvent(QDragLeaveEvent *pEvent) override;
    void dropEvent(QDropEvent *pEvent) override;

private:
    // Each image the panel draws, with its greyed look where a button can be off.
    struct ImageRow {
        QPixmap MUTimelineScenePanel::*pNormal;
        QPixmap MUTimelineScenePanel::*pDisabled;
        const char *pszName;
        int nSize; // IUi::MUImageSize
    };
    static const QVector<ImageRow> &imageRows();
    // The row's playback lane as a graphics item; null until the row has
    // playback lanes.
    static QGraphicsItem *playbackLaneOf(MUElementGraphicsItem *pItem);
    MUTimelineView *view() const;
    MUTimelineViewGraphicsScene *sceneGraph() const;
    MUDocument *document() const;
    MUTimeline *timeline() const;
    // The view's viewport y of the scene origin.
    int originY() const;
    // Panel y of an item's row top.
    int itemTop(const QGraphicsItem *pItem) const;
    bool isElementOverridden(MUElement *pElement) const;
    bool isPropOverridden(MUElement *pElement, int nProperty) const;
    // `fm` of the panel's font; `nLabelW` the width its lane names take at
    // least (made once per paint: a paint goes through every row).
    void paintLanes(QPainter &p, MUElementGraphicsItem *pItem, int nIndent, const QFontMetrics &fm, int nLabelW);
    void openColorEditor(MUKeyframeGraphicsItem *pLane);
    void openDisplayEditor(MUKeyframeGraphicsItem *pLane);
    void openValueEditor(MUKeyframeGraphicsItem *pLane);
    // Each layout that the lane's change reaches: (animation, keyframe).
    struct LayoutTarget;
    QList<LayoutTarget> laneTargets() const;
    void hover(const QPoint &pos);
    // Puts the name field over the renamed row.
    void placeNameEditor();
    void startDrag();
    void runMenu(QMenu *pMenu, const QPoint &globalPos);
    // The row a Shift-click range starts from; -1 without one.
    int anchorTop() const;

    MUTimelineWindow *m_pTimelineWindow = nullptr;
    QWidget *m_pNameEditor = nullptr;
    QLineEdit *m_pNameLineEdit = nullptr;
    QWidget *m_pPropEditor = nullptr;
    QDoubleSpinBox *m_pPropSpinBox = nullptr;
    MUColorSelector *m_pColorSelector = nullptr;
    QWidget *m_pDisplayEditor = nullptr;
    QRadioButton *m_pDisplayOnButton = nullptr;
    QRadioButton *m_pDisplayOffButton = nullptr;
    MUElementGraphicsItem *m_pRenamingItem = nullptr;
    MUKeyframeGraphicsItem *m_pEditingItem = nullptr;
    // The Shift anchor is a row, not a panel y, so that it survives a
    // scroll: the element and the lane (-1 for the row, -2 for its
    // playback lane, else the lane's property).
    MUElement *m_pAnchorElement = nullptr;
    int m_nAnchorLane = -1;
    QPixmap m_pixBuffer;
    QPixmap m_pixVisibleAll;
    QPixmap m_pixVisibleAllDisabled;
    QPixmap m_pixLockAll;
    QPixmap m_pixLockAllDisabled;
    QPixmap m_pixShow;
    QPixmap m_pixHide;
    QPixmap m_pixLock;
    QPixmap m_pixUnlock;
    QPixmap m_pixLabel;
    QPixmap m_pixLabelDisabled;
    QPixmap m_pixOpenActions;
    QPixmap m_pixOpenActionsDisabled;
    QPixmap m_pixOpenActionsHilight;
    QPixmap m_pixAction;
    QPixmap m_pixActionDisabled;
    QPixmap m_pixAddKeyframe;
    QPixmap m_pixExpandAll;
    QPixmap m_pixExpandAllDisabled;
    QPixmap m_pixExpand;
    QPixmap m_pixCollapse;
    QPixmap m_pixAddPlayback;
    QPixmap m_pixDoubleDownArrow;
    QPixmap m_pixDoubleUpArrow;
    QVector<QAction *> m_vecRemoveOverrideActions;
    QRect m_rcLabelIcon;
    QRect m_rcExpandAllIcon;
    QRect m_rcActionsText;
    QRect m_rcActionIcon;
    QRect m_rcOpenActionsIcon;
    QRect m_rcVisibleAllIcon;
    QRect m_rcLockAllIcon;
    QRect m_rcDoubleArrowIcon;
    int m_nValueColumnX = 0;
    QList<MUElement *> m_lsDraggingElements;
    QPoint m_ptPressPos;
    QPoint m_ptDragPos;
    bool m_bDragOver = false;
};
