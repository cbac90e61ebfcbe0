#pragma once

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QList>
#include <QObject>
#include <QSizeF>

class MUThumbnailGraphicsItem;

// A grid of equally sized cells that flow left to right and wrap to the
// view's width; the view scrolls vertically, the arrow, Home, End and page
// keys move one selection through the grid, and a list of tags marks cells
// for the owner. Subclasses set the flags, spacing and thumbnail size in
// their constructors and decide what a cell shows.
// Owns its scene and the cells still in it; deleteItem() hands a cell back.
class MUThumbnailGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    // Every cell reserves a caption line under its thumbnail when both bits
    // are set.
    static constexpr qint64 kCaptionFlags = 0x104;

    explicit MUThumbnailGraphicsView(QWidget* parent = nullptr);
    ~MUThumbnailGraphicsView() override;

    // Adds the cell to the scene and the end of the list; lays nothing out.
    virtual void append(MUThumbnailGraphicsItem* item);
    // Inserts at index (appends outside the list) and lays the grid out.
    virtual void insert(int index, MUThumbnailGraphicsItem* item);
    // Takes the cell at index out of the scene and the list; the caller
    // owns and deletes it. An index outside the list removes nothing.
    virtual void deleteItem(int index);
    virtual int getCount() const;

    // index must be valid.
    MUThumbnailGraphicsItem* getItem(int index) const;
    int getItemIndex(MUThumbnailGraphicsItem* item) const;
    // The first selected cell in list order, -1 for none.
    int getSelectedIndex() const;

    void setThumbnailSize(QSize size);
    QSizeF getThumbnailSize() const { return m_thumbnailSize; }
    QSizeF getOverallSize() const { return m_overallSize; }
    double getSpacing() const { return m_dSpacing; }

    void calculateOverallThumbnailSize();
    // The scene's height follows the cell count; the columns come from the
    // scene width before the call, so after a resize call this first and
    // then updateItemsPos().
    void resizeSceneRect();
    void updateItemsPos();

    bool getRowCol(int index, const QSizeF& size, int& row, int& col) const;
    // False (rect untouched) for an index past the end.
    bool getItemRect(int index, QRectF& rect) const;
    void onKeyNagivate(int key);

    void tag(int id, bool on);
    bool isTagged(int id) const;
    void clearTags();
    QList<int> getTags() const { return m_lsTags; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // max(1, int(width / (cell width + spacing))).
    int columnsFor(double dWidth) const;

    QList<MUThumbnailGraphicsItem*> m_lsItems;
    QSizeF m_thumbnailSize = QSizeF(-1, -1);
    QSizeF m_overallSize = QSizeF(-1, -1);
    double m_dSpacing = 0;
    int m_nCaptionHeight = 0;
    qint64 m_nFlags = 0;
    QList<int> m_lsTags;
};

// The base cell: a 160 x 120 item that draws only its selection frame
// around the view's thumbnail size and opens no context menu.
class MUThumbnailGraphicsItem : public QObject, public QGraphicsItem
{
public:
    explicit MUThumbnailGraphicsItem(MUThumbnailGraphicsView* view);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    MUThumbnailGraphicsView* getView() const { return m_pView; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

    MUThumbnailGraphicsView* m_pView;
};
