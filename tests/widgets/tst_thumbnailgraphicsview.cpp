/*
 * Builds small grids of known measures and checks how MUThumbnailGraphicsView lays out, selects,
 * tags, inserts, removes and destroys its cells. The Grid helper fixes cell size, spacing and
 * viewport, so the expected positions follow from simple sums: columns repeat after 110, rows
 * after 90, both starting at 10. The width of the scene decides the number of columns, while the
 * size of the viewport matters for paging. A cell belongs to the view until it is taken out with
 * deleteItem, after which the caller has to delete it.
 */
#include "testregistry.h"
#include "widgets/muthumbnailgraphicsview.h"

#include <QGraphicsScene>
#include <QPointer>
#include <QtTest>

namespace {

// A selectable cell; reports its own deletion.
class Cell : public MUThumbnailGraphicsItem
{
public:
    explicit Cell(MUThumbnailGraphicsView* pView)
        : MUThumbnailGraphicsItem(pView)
    {
        // Without this flag QGraphicsItem ignores setSelected(true), and the key tests could not
        // start from a selected cell.
        setFlag(QGraphicsItem::ItemIsSelectable);
    }
};

// Cells of 100 x 80 (a 100 x 70 thumbnail and a band of the spacing) 10
// apart; a viewport of 350 x 300 that shows 3 columns and 3 rows.
class Grid : public MUThumbnailGraphicsView
{
public:
    explicit Grid(int nCells)
    {
        m_nFlags = 0;
        m_dSpacing = 10;
        setThumbnailSize(QSize(100, 70));
        // No frame and no vertical scroll bar, so nothing is taken from the viewport's 350 x 300.
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        resize(350, 300);
        show(); // the viewport takes its size when shown
        // The width gives the columns: 10 + 3 * 110 = 340 fits into 350, a fourth column would
        // not.
        setSceneRect(0, 0, 350, 100);
        for (int i = 0; i < nCells; ++i)
            append(new Cell(this));
        // Comes last, as the positions depend on the cell size and scene width set above.
        updateItemsPos();
    }
    // Keeps the height. The cells are laid out anew by a call to updateItemsPos afterwards.
    void setSceneWidth(double dWidth) { setSceneRect(0, 0, dWidth, sceneRect().height()); }
};

} // namespace

class TestThumbnailGraphicsView : public QObject
{
    Q_OBJECT
private slots:
    void cellsFlowIntoColumnsOfTheSceneWidth()
    {
        Grid grid(7);
        QCOMPARE(grid.getOverallSize(), QSizeF(100, 80));
        // Index 4 is row 1, column 1: x = 10 + 110, y = 10 + 90.
        QCOMPARE(grid.getItem(4)->pos(), QPointF(120, 100));
        QCOMPARE(grid.getItem(6)->pos(), QPointF(10, 190));
        int nRow = -1, nCol = -1;
        // With 3 columns, 5 / 3 gives row 1 and the remainder gives column 2.
        QVERIFY(grid.getRowCol(5, QSizeF(350, 10), nRow, nCol));
        QCOMPARE(nRow, 1);
        QCOMPARE(nCol, 2);
        QRectF rect;
        QVERIFY(grid.getItemRect(4, rect));
        QCOMPARE(rect, QRectF(120, 100, 100, 80));
    }

    void aNarrowSceneStillHasOneColumn()
    {
        Grid grid(3);
        // Less than one cell's width: the column count must stop at 1, not fall to 0, so the cells
        // form one column.
        grid.setSceneWidth(50);
        grid.updateItemsPos();
        QCOMPARE(grid.getItem(1)->pos(), QPointF(10, 100));
        QCOMPARE(grid.getItem(2)->pos(), QPointF(10, 190));
    }

    void theSceneIsAsHighAsItsRows_data()
    {
        QTest::addColumn<int>("nCells");
        QTest::addColumn<double>("dHeight");
        QTest::newRow("seven cells in three rows") << 7 << 90.0 * 3 + 10;
        // An empty grid keeps the height of one row, 90 + 10 = 100.
        QTest::newRow("no cells") << 0 << 90.0 + 10;
        QTest::newRow("three cells in one row") << 3 << 90.0 + 10;
    }
    void theSceneIsAsHighAsItsRows()
    {
        QFETCH(int, nCells);
        QFETCH(double, dHeight);
        Grid grid(nCells);
        grid.resizeSceneRect();
        QCOMPARE(grid.sceneRect().height(), dHeight);
        QCOMPARE(grid.sceneRect().width(), 350.0);
    }

    void anItemRectPastTheEndIsRefused()
    {
        Grid grid(7);
        // Odd starting values show that a refused call leaves its output arguments alone.
        QRectF rect(1, 2, 3, 4);
        QVERIFY(!grid.getItemRect(7, rect));
        QCOMPARE(rect, QRectF(1, 2, 3, 4));
        int nRow = -5;
        int nCol = -5;
        QVERIFY(!grid.getRowCol(7, QSizeF(350, 10), nRow, nCol));
        QCOMPARE(nRow, -5);
    }

    void keysMoveTheSelection_data()
    {
        QTest::addColumn<int>("nCells");
        QTest::addColumn<int>("nSelected"); // -1: none
        QTest::addColumn<int>("nKey");
        QTest::addColumn<int>("nExpected");
        // With nothing selected the move counts from index 0, so Right lands on 1.
        QTest::newRow("none selected, Right") << 5 << -1 << int(Qt::Key_Right) << 1;
        QTest::newRow("none selected, Home") << 5 << -1 << int(Qt::Key_Home) << 0;
        QTest::newRow("Up from the first row") << 5 << 1 << int(Qt::Key_Up) << 1;
        QTest::newRow("Down with five cells") << 5 << 1 << int(Qt::Key_Down) << 4;
        // 1 + 3 = 4 does not exist among four cells, so the selection stays; it does not jump to
        // the last cell.
        QTest::newRow("Down with four cells") << 4 << 1 << int(Qt::Key_Down) << 1;
        QTest::newRow("Left at the start") << 5 << 0 << int(Qt::Key_Left) << 0;
        QTest::newRow("Right at the end") << 5 << 4 << int(Qt::Key_Right) << 4;
        QTest::newRow("End") << 12 << 2 << int(Qt::Key_End) << 11;
        // A page is 3 rows of 3 cells. 5 + 9 = 14 is past the end and becomes the last index, 11;
        // unlike Down, paging clamps.
        QTest::newRow("PageDown near the end") << 12 << 5 << int(Qt::Key_PageDown) << 11;
        QTest::newRow("PageDown by a page") << 30 << 1 << int(Qt::Key_PageDown) << 10;
        QTest::newRow("PageUp near the start") << 12 << 5 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("a letter") << 5 << 2 << int(Qt::Key_A) << 2;
        QTest::newRow("Delete") << 5 << 2 << int(Qt::Key_Delete) << 2;
    }
    void keysMoveTheSelection()
    {
        QFETCH(int, nCells);
        QFETCH(int, nSelected);
        QFETCH(int, nKey);
        QFETCH(int, nExpected);
        Grid grid(nCells);
        if (nSelected >= 0)
            grid.getItem(nSelected)->setSelected(true);
        QTest::keyClick(&grid, Qt::Key(nKey));
        QCOMPARE(grid.getSelectedIndex(), nExpected);
        // A move must also drop the old selection, which the index alone would not show.
        QCOMPARE(grid.scene()->selectedItems().size(), 1);
    }

    void keysInAnEmptyGridDoNothing()
    {
        Grid grid(0);
        QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(grid.getSelectedIndex(), -1);
    }

    void tagsHoldEachIdOnce()
    {
        Grid grid(0);
        grid.tag(3, true);
        grid.tag(3, true);
        QCOMPARE(grid.getTags(), QList<int>{3});
        // Removing a tag that was never set changes nothing.
        grid.tag(9, false);
        QCOMPARE(grid.getTags(), QList<int>{3});
        grid.tag(3, false);
        QVERIFY(!grid.isTagged(3));
        grid.tag(1, true);
        grid.tag(2, true);
        grid.clearTags();
        QVERIFY(grid.getTags().isEmpty());
    }

    void aDeletedCellLeavesAndLivesOn()
    {
        Grid grid(5);
        // Both pointers are taken before the removal, because the indexes after 2 move down by
        // one.
        MUThumbnailGraphicsItem* pRemoved = grid.getItem(2);
        MUThumbnailGraphicsItem* pFourth = grid.getItem(3);
        grid.deleteItem(2);
        QCOMPARE(grid.getCount(), 4);
        QCOMPARE(grid.getItemIndex(pRemoved), -1);
        QVERIFY(!pRemoved->scene());
        QCOMPARE(grid.getItem(2), pFourth);
        // The former index 3 is now 2 and has moved into the gap without a call to updateItemsPos:
        // x = 10 + 2 * 110 = 230.
        QCOMPARE(pFourth->pos(), QPointF(230, 10));
        // Still a live cell for the caller to delete.
        QCOMPARE(pRemoved->getView(), &grid);
        // The view no longer holds this cell, so its destructor will not delete it a second time.
        delete pRemoved;
        grid.deleteItem(9);
        QCOMPARE(grid.getCount(), 4);
    }

    void insertPlacesAndLaysOut()
    {
        Grid grid(3);
        auto* pFirst = new Cell(&grid);
        grid.insert(0, pFirst);
        auto* pLast = new Cell(&grid);
        // An index past the end appends. insert also lays out: the fifth cell stands at row 1,
        // column 1.
        grid.insert(42, pLast);
        QCOMPARE(grid.getItemIndex(pFirst), 0);
        QCOMPARE(grid.getItemIndex(pLast), 4);
        QCOMPARE(pFirst->pos(), QPointF(10, 10));
        QCOMPARE(pLast->pos(), QPointF(120, 100));
    }

    void theViewDeletesTheCellsLeftInIt()
    {
        // QPointer turns null when its object is destroyed, so the pointers can be asked after the
        // grid has gone out of scope.
        QPointer<QGraphicsScene> pScene;
        QPointer<QObject> pCell;
        {
            Grid grid(2);
            pScene = grid.scene();
            pCell = grid.getItem(1);
        }
        QVERIFY(pScene.isNull());
        QVERIFY(pCell.isNull());
    }
};

MUREL_TEST(TestThumbnailGraphicsView)
#include "tst_thumbnailgraphicsview.moc"
