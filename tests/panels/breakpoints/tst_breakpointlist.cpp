/*
 * Checks the list that shows breakpoints as rows, from the data stored in the items to the painted
 * pixels. The second constructor argument picks the direction, 0 for horizontal and 1 for
 * vertical. reloadContent takes pairs of id and size, then a pair with the selected horizontal and
 * vertical id, and rebuilds the rows. Role 257 of an item holds the row's own text and role 258
 * the text of the size that follows.
 */
#include "testregistry.h"

#include "panels/breakpoints/mubreakpointlistwidget.h"

#include <QtTest>

class TestBreakpointList : public QObject
{
    Q_OBJECT
private slots:
    void rowsShowSizeAndNextSize()
    {
        MUBreakpointListWidget list(nullptr, 0);
        list.reloadContent({{4, 320}, {7, 768}, {9, 1024}}, {7, 0});
        QCOMPARE(list.count(), 3);
        // A row covers the range up to the next size: 320 to 768, 768 to 1024, and the last one is
        // open, shown as "...".
        const QStringList lsExpected{"320", "768", "768", "1024", "1024", "..."};
        QStringList lsTexts;
        for (int i = 0; i < list.count(); ++i)
            lsTexts << list.item(i)->data(257).toString() << list.item(i)->data(258).toString();
        QCOMPARE(lsTexts, lsExpected);
        QVERIFY(list.item(1)->isSelected());
        QCOMPARE(list.selectedItems().size(), 1);
        // Selected, not current: the owner's currentRowChanged stays quiet.
        QCOMPARE(list.currentRow(), -1);
        QCOMPARE(list.sizeHintForRow(0), 24);
    }

    void removeRowComesLast()
    {
        MUBreakpointListWidget list(nullptr, 1);
        list.enableRemoveItem(true);
        // The remove row is there even without breakpoints. It has no following size, so role 258
        // stays unset.
        list.reloadContent({}, {0, 0});
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.item(0)->data(257).toString(), QStringLiteral("Remove"));
        QVERIFY(!list.item(0)->data(258).isValid());
        list.reloadContent({{2, 500}}, {0, 0});
        // One breakpoint and the remove row make 2. A count of 3 would mean that the remove row of
        // the first load was left behind.
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.item(1)->data(257).toString(), QStringLiteral("Remove"));
    }

    void selectsOnlyByItsOwnDirection_data()
    {
        QTest::addColumn<int>("nOrientation");
        QTest::addColumn<int>("nHorizontalId");
        QTest::addColumn<int>("nVerticalId");
        // The row expected to be selected, or -1 for none. Id 3 is in row 0 and id 5 in row 1.
        QTest::addColumn<int>("nSelectedRow");
        // Ids 3 and 5 are listed; the other direction's id must not count.
        QTest::newRow("horizontal own id") << 0 << 5 << 3 << 1;
        QTest::newRow("horizontal ignores vertical id") << 0 << 0 << 3 << -1;
        QTest::newRow("vertical own id") << 1 << 5 << 3 << 0;
        QTest::newRow("vertical ignores horizontal id") << 1 << 5 << 0 << -1;
        // Both ids are listed, but an orientation other than 0 or 1 has no id of its own, so
        // nothing is selected.
        QTest::newRow("other orientation") << 2 << 3 << 3 << -1;
    }
    void selectsOnlyByItsOwnDirection()
    {
        QFETCH(int, nOrientation);
        QFETCH(int, nHorizontalId);
        QFETCH(int, nVerticalId);
        QFETCH(int, nSelectedRow);
        MUBreakpointListWidget list(nullptr, nOrientation);
        list.reloadContent({{3, 0}, {5, 600}}, {nHorizontalId, nVerticalId});
        const QList<QListWidgetItem *> lsSelected = list.selectedItems();
        if (nSelectedRow < 0) {
            QVERIFY(lsSelected.isEmpty());
        } else {
            QCOMPARE(lsSelected.size(), 1);
            QCOMPARE(list.row(lsSelected.first()), nSelectedRow);
        }
    }

    void paintsEveryRow()
    {
        MUBreakpointListWidget list(nullptr, 0);
        list.enableRemoveItem(true);
        list.reloadContent({{1, 0}, {2, 768}}, {2, 0});
        list.resize(160, 100);
        QPalette palette = list.palette();
        // Base colour and image are both black, so a light pixel can only come from what the rows
        // draw.
        palette.setColor(QPalette::Base, Qt::black);
        list.setPalette(palette);
        QImage image(list.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        list.render(&image);
        // White text lands in the left part (sizes) and across the remove row.
        int nWhiteLeft = 0;
        int nWhiteRemove = 0;
        // Rows are 24 pixels high: the first covers y 0 to 23, and the remove row, after two
        // breakpoints, y 48 to 71. Different fonts change the exact pixels, so a count above zero
        // is enough.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 50; ++x)
                nWhiteLeft += image.pixelColor(x, y).lightness() > 200;
        for (int y = 48; y < 72; ++y)
            for (int x = 0; x < 160; ++x)
                nWhiteRemove += image.pixelColor(x, y).lightness() > 200;
        QVERIFY(nWhiteLeft > 0);
        QVERIFY(nWhiteRemove > 0);
    }
};

MUREL_TEST(TestBreakpointList)
#include "tst_breakpointlist.moc"
