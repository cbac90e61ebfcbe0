/*
 * Checks two popup menus: a gallery of icon buttons laid out in grids, and a shape menu with one
 * pane per group of auto shapes. Buttons are found through the menus' own lists, and their places
 * are read from the layouts or, once shown, from their geometry. A click must lead to one signal
 * with the id or shape type. Both menus follow the same placing rule, which is tested by moving an
 * imagined anchor towards the screen edges.
 */
#include "testregistry.h"
#include "widgettestutil.h"

#include "model/elements/muautoshapemanager.h"
#include "widgets/mugallerymenu.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

QIcon squareIcon(int nSize, QColor color = QColor(200, 120, 40))
{
    QPixmap pixmap(nSize, nSize);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// (row, column) of a widget in the grid that holds it.
QPair<int, int> cellOf(QWidget* pParent, QWidget* pWidget)
{
    // The search is recursive, so it also reaches grids nested in other layouts. A widget that no
    // grid holds gives (-1, -1).
    for (QGridLayout* pGrid : pParent->findChildren<QGridLayout*>()) {
        const int nIndex = pGrid->indexOf(pWidget);
        if (nIndex >= 0) {
            int nRow = 0, nCol = 0, nRowSpan = 0, nColSpan = 0;
            pGrid->getItemPosition(nIndex, &nRow, &nCol, &nRowSpan, &nColSpan);
            return {nRow, nCol};
        }
    }
    return {-1, -1};
}

QGridLayout* gridOf(QWidget* pParent, QWidget* pWidget)
{
    // Returns the grid itself so that callers can compare identity; null when no grid holds the
    // widget.
    for (QGridLayout* pGrid : pParent->findChildren<QGridLayout*>()) {
        if (pGrid->indexOf(pWidget) >= 0)
            return pGrid;
    }
    return nullptr;
}

QRect screenRect()
{
    return QGuiApplication::primaryScreen()->geometry();
}

} // namespace

class TestGalleryMenu : public QObject
{
    Q_OBJECT
private slots:
    void buttonsFillTheColumnsRowByRow_data()
    {
        QTest::addColumn<int>("nColumns");
        QTest::addColumn<QList<int>>("lsCells"); // row * 10 + column per button
        // Eight buttons in three columns: the last has index 7, so row 2 and column 1, written as
        // 21.
        QTest::newRow("three columns") << 3 << QList<int>{0, 1, 2, 10, 11, 12, 20, 21};
        // The 0 tells the test not to call setColumns(), which leaves the default of one column.
        QTest::newRow("one column by default") << 0 << QList<int>{0, 10, 20, 30};
    }
    void buttonsFillTheColumnsRowByRow()
    {
        QFETCH(int, nColumns);
        QFETCH(QList<int>, lsCells);
        MUGalleryMenu menu;
        if (nColumns > 0)
            menu.setColumns(nColumns);
        for (int i = 0; i < lsCells.size(); ++i)
            menu.addItem(squareIcon(24), QStringLiteral("Preset %1").arg(i), i);
        for (int i = 0; i < lsCells.size(); ++i) {
            const auto cell = cellOf(&menu, menu.items().at(i).pWidget);
            QCOMPARE(cell.first * 10 + cell.second, lsCells.at(i));
        }
    }

    void aButtonIsItsIconPlusAFrame()
    {
        MUGalleryMenu menu;
        menu.addItem(squareIcon(24), QStringLiteral("Soft"), 0);
        auto* pButton = qobject_cast<QPushButton*>(menu.items().first().pWidget);
        // The 24 px icon gets 1 px on every side, hence 26. The menu is never shown, so the size
        // must be set when the item is added.
        QCOMPARE(pButton->size(), QSize(26, 26));
        QCOMPARE(pButton->minimumSize(), QSize(26, 26));
        QCOMPARE(pButton->iconSize(), QSize(24, 24));
        QCOMPARE(pButton->toolTip(), QString("Soft"));
        QVERIFY(pButton->text().isEmpty());
        QVERIFY(menu.windowFlags() & Qt::Popup);
    }

    void aClickReportsTheIdOnceAndHides()
    {
        MUGalleryMenu menu;
        menu.setColumns(3);
        for (int nId = 0; nId < 8; ++nId)
            menu.addItem(squareIcon(24, QColor::fromHsv(nId * 40, 180, 220)), QStringLiteral("Preset %1").arg(nId), nId);
        // The menu has to be visible before the click, or the final check that it is hidden would
        // prove nothing.
        menu.show();
        WidgetTest::saveShot(&menu, QStringLiteral("gallery_menu"));
        QSignalSpy spy(&menu, &MUGalleryMenu::itemSelected);
        QTest::mouseClick(qobject_cast<QPushButton*>(menu.items().at(5).pWidget), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toInt(), 5);
        QVERIFY(!menu.isVisible());
    }

    void aLabelStartsANewGridAtColumnZero()
    {
        MUGalleryMenu menu;
        menu.setColumns(3);
        for (int nId = 0; nId < 4; ++nId)
            menu.addItem(squareIcon(16), QString(), nId);
        menu.addLabel(QStringLiteral("More"));
        // Four buttons in three columns leave the next free cell at column 1. Landing in column 0
        // therefore shows that a new grid was started.
        menu.addItem(squareIcon(16), QString(), 4);
        // The label counts as an item, so positions and ids part ways after it: the button with id
        // 4 is item 5.
        QCOMPARE(menu.items().size(), 6);
        QCOMPARE(menu.items().at(4).nKind, int(MUGalleryItem::Label));
        QWidget* pFirst = menu.items().at(0).pWidget;
        QWidget* pAfter = menu.items().at(5).pWidget;
        QVERIFY(gridOf(&menu, pFirst) != gridOf(&menu, pAfter));
        QCOMPARE(cellOf(&menu, pAfter).second, 0);
        // Label below the first grid, the new grid below the label.
        auto* pBox = qobject_cast<QVBoxLayout*>(menu.layout());
        const int nLabel = pBox->indexOf(menu.items().at(4).pWidget);
        // indexOf() gives -1 for a widget the box does not hold; this stops the test before it
        // looks up the neighbours.
        QVERIFY(nLabel > 0);
        QCOMPARE(pBox->itemAt(nLabel - 1)->layout(), gridOf(&menu, pFirst));
        QCOMPARE(pBox->itemAt(nLabel + 1)->layout(), gridOf(&menu, pAfter));
    }

    void menusOpenInsideTheScreen_data()
    {
        QTest::addColumn<QString>("strWhere");
        QTest::newRow("below") << "middle";
        QTest::newRow("above at the bottom") << "bottom";
        QTest::newRow("shifted to end at the right edge") << "right";
    }
    void menusOpenInsideTheScreen()
    {
        QFETCH(QString, strWhere);
        const QRect screen = screenRect();
        MUGalleryMenu gallery;
        gallery.resize(100, 120);
        MUShapeMenu shapes;
        // Hidden menus have not been laid out yet, so both get a size by hand; position() needs it
        // to tell whether they fit.
        shapes.resize(shapes.sizeHint());
        for (QWidget* pMenu : {static_cast<QWidget*>(&gallery), static_cast<QWidget*>(&shapes)}) {
            const QSize anchor(30, 20);
            QPoint pos(screen.left() + 300, screen.top() + 50);
            // The anchor is 20 px high and starts 30 px above the last screen row, which leaves 11
            // px below it: too little for the 120 px gallery.
            if (strWhere == "bottom")
                pos.setY(screen.bottom() - 30);
            if (strWhere == "right")
                pos.setX(screen.right() - 40);
            if (pMenu == &gallery)
                gallery.position(pos, anchor);
            else
                shapes.position(pos, anchor);
            const QPoint at = pMenu->pos();
            // Opening above puts the menu's lower edge at the anchor's top, so the anchor stays
            // uncovered.
            if (strWhere == "bottom")
                QCOMPARE(at.y(), pos.y() - pMenu->height());
            else
                QCOMPARE(at.y(), pos.y() + anchor.height());
            // QRect::right() is the last column inside the screen, one less than the edge, hence
            // the + 1. The 100 px gallery ends up at right() - 99.
            if (strWhere == "right")
                QCOMPARE(at.x() + pMenu->width(), screen.right() + 1);
            else
                QCOMPARE(at.x(), pos.x());
            // Placing a menu must not show it; that remains the caller's step.
            QVERIFY(!pMenu->isVisible());
        }
    }

    void theShapeMenuHasAPanePerGroup()
    {
        MUShapeMenu menu;
        const QList<MUShapeMenuGroupPane*> lsPanes = menu.panes();
        QStringList lsNames;
        for (MUShapeMenuGroupPane* pPane : lsPanes)
            lsNames << pPane->getGroupName();
        QCOMPARE(lsNames, QStringList({"Basic Shapes", "Callouts", "Freeforms", "Block Arrows", "Stars"}));
        for (int nGroup = 0; nGroup < lsPanes.size(); ++nGroup) {
            // The test owns the returned map, and deleting it leaves the shapes its pointers refer
            // to alone. The pane's index doubles as the group's enum value, so panes must keep the
            // enum's order.
            std::unique_ptr<QMap<int, MUAutoShape*>> pShapes(
                MUAutoShapeManager::getInstance()->getAutoShapes(static_cast<MUAutoShape::AutoShapeGroup>(nGroup)));
            QStringList lsExpected;
            // A QMap is walked in key order, so the buttons are expected in ascending key order as
            // well.
            for (MUAutoShape* pShape : qAsConst(*pShapes))
                lsExpected << pShape->getAutoShapeName();
            QStringList lsTips;
            for (QPushButton* pButton : lsPanes.at(nGroup)->buttons()) {
                lsTips << pButton->toolTip();
                QCOMPARE(pButton->size(), QSize(32, 32));
                QCOMPARE(pButton->focusPolicy(), Qt::NoFocus);
                QVERIFY(!pButton->icon().isNull());
            }
            QCOMPARE(lsTips, lsExpected);
        }
    }

    void basicShapesSitInRowsOfSixUnderTheBand()
    {
        MUShapeMenu menu;
        // Showing the menu runs its layouts; before that the buttons have no final geometry to
        // compare.
        menu.show();
        MUShapeMenuGroupPane* pBasic = menu.panes().first();
        const QList<QPushButton*>& lsButtons = pBasic->buttons();
        QCOMPARE(lsButtons.size(), 20);
        QList<int> lsPerRow{0, 0, 0, 0};
        for (QPushButton* pButton : lsButtons) {
            const auto cell = cellOf(pBasic, pButton);
            // A fifth row fails here instead of indexing past the four counters.
            QVERIFY(cell.first < 4);
            ++lsPerRow[cell.first];
        }
        QCOMPARE(lsPerRow, QList<int>({6, 6, 6, 2}));
        // Packed to the left, under the 25 px band.
        QCOMPARE(lsButtons.at(0)->geometry().topLeft(), QPoint(5, 25));
        // Button 7 is in row 1, column 1 with 32 px cells: x is 5 + 32 = 37 and y is 25 + 32 = 57.
        // Button 19 is in row 3, column 1, at (37, 121).
        QCOMPARE(lsButtons.at(7)->geometry().topLeft(), QPoint(5 + 32, 25 + 32));
        QCOMPARE(lsButtons.at(19)->geometry().topLeft(), QPoint(5 + 32, 25 + 3 * 32));
        // The band is drawn dark with a light title.
        const QImage image = pBasic->grab().toImage();
        QCOMPARE(image.pixelColor(pBasic->width() - 3, 3), QColor("#5c5c5c"));
        WidgetTest::saveShot(&menu, QStringLiteral("shape_menu"));
    }

    void theOvalReportsItsTypeOnce()
    {
        MUShapeMenu menu;
        QSignalSpy spy(&menu, &MUShapeMenu::insertShape);
        QPushButton* pOval = nullptr;
        for (QPushButton* pButton : menu.panes().first()->buttons()) {
            if (pButton->toolTip() == QLatin1String("Oval"))
                pOval = pButton;
        }
        // The button is looked up by tooltip; this stops the test before a null pointer is clicked
        // if no shape has that name.
        QVERIFY(pOval);
        pOval->click();
        QCOMPARE(spy.count(), 1);
        // The reported value is the shape's type and not its place in the pane, whose 20 buttons
        // have indexes 0 to 19.
        QCOMPARE(spy.first().first().toInt(), 21);
    }
};

MUREL_TEST(TestGalleryMenu)
#include "tst_gallerymenu.moc"
