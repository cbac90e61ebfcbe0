/*
 * Checks a cache that holds a limited number of entries and drops the least recently used one
 * first. Each test fills its own small cache, makes some uses count and others not, and then looks
 * at which keys survive. The last test reads the capacity from a settings file.
 */
#include "testregistry.h"

#include "panels/scenes/ilrucache.h"

#include <QPixmap>
#include <QSettings>
#include <QTemporaryFile>
#include <QtTest>

class TestLruCache : public QObject
{
    Q_OBJECT
private:
    // The width serves as the picture's identity: a fetched pixmap tells by it which insert it
    // came from.
    static QPixmap pixmap(int nWidth)
    {
        QPixmap pm(nWidth, 1);
        pm.fill(Qt::red);
        return pm;
    }

private slots:
    void fetchCountsAsUseForEviction()
    {
        ILRUCache<int, QPixmap> cache(2);
        cache.insert(1, pixmap(1));
        cache.insert(2, pixmap(2));
        // The true marks key 1 as just used, which leaves 2 as the oldest, so inserting 3 into the
        // full cache drops 2.
        QCOMPARE(cache.fetch(1, true).width(), 1);
        cache.insert(3, pixmap(3));
        QCOMPARE(cache.size(), 2ul);
        QVERIFY(cache.contains(1));
        QVERIFY(!cache.contains(2));
        QVERIFY(cache.contains(3));
    }

    void fetchWithoutTouchKeepsOrder()
    {
        ILRUCache<int, QPixmap> cache(2);
        cache.insert(1, pixmap(1));
        cache.insert(2, pixmap(2));
        cache.fetch(1, false);
        QVERIFY(cache.contains(1)); // the presence test is no use either
        cache.insert(3, pixmap(3));
        QVERIFY(!cache.contains(1));
        QVERIFY(cache.contains(2));
    }

    void reinsertReplacesWithoutGrowing()
    {
        ILRUCache<int, QPixmap> cache(2);
        cache.insert(1, pixmap(1));
        cache.insert(2, pixmap(2));
        cache.insert(1, pixmap(10));
        QCOMPARE(cache.size(), 2ul);
        QCOMPARE(cache.fetch(1, false).width(), 10);
        // 1 is now the most recently used: 2 goes first.
        cache.insert(3, pixmap(3));
        QVERIFY(cache.contains(1));
        QVERIFY(!cache.contains(2));
    }

    void absentKeysChangeNothing()
    {
        ILRUCache<int, QPixmap> cache(2);
        cache.insert(1, pixmap(1));
        // An absent key yields a null pixmap, and asking for it adds no entry, as the size below
        // shows.
        QVERIFY(cache.fetch(7, true).isNull());
        cache.remove(7);
        QCOMPARE(cache.size(), 1ul);
        cache.remove(1);
        QCOMPARE(cache.size(), 0ul);
        QVERIFY(cache.fetch(1, true).isNull());
    }

    void clearEmpties()
    {
        ILRUCache<int, QPixmap> cache(5);
        // Four entries stay below the capacity of 5, so nothing is evicted before the clear.
        // Widths start at 1 because a pixmap of width 0 is null itself.
        for (int i = 0; i < 4; ++i)
            cache.insert(i, pixmap(i + 1));
        cache.clear();
        QCOMPARE(cache.size(), 0ul);
        for (int i = 0; i < 4; ++i)
            QVERIFY(cache.fetch(i, true).isNull());
    }

    void smallerCapacityDropsOldest()
    {
        ILRUCache<int, QPixmap> cache(3);
        for (int i = 0; i < 3; ++i)
            cache.insert(i, pixmap(i + 1));
        // The surplus goes at once, without waiting for an insert: keys 0 and 1 are dropped and 2,
        // the newest, stays.
        cache.setCapacity(1);
        QCOMPARE(cache.size(), 1ul);
        QVERIFY(cache.contains(2));
    }

    void capacityFromSettings_data()
    {
        // Values from 20 to 2000 are taken as they are, both ends included. Anything else gives
        // the default of 200 and is not clamped to the nearer end.
        QTest::addColumn<QVariant>("vStored");
        QTest::addColumn<int>("nCapacity");
        QTest::newRow("19") << QVariant(19) << 200;
        QTest::newRow("2001") << QVariant(2001) << 200;
        QTest::newRow("0") << QVariant(0) << 200;
        QTest::newRow("-5") << QVariant(-5) << 200;
        QTest::newRow("text") << QVariant(QStringLiteral("many")) << 200;
        QTest::newRow("missing") << QVariant() << 200;
        QTest::newRow("20") << QVariant(20) << 20;
        QTest::newRow("2000") << QVariant(2000) << 2000;
    }
    void capacityFromSettings()
    {
        QFETCH(QVariant, vStored);
        QFETCH(int, nCapacity);
        QTemporaryFile file;
        QVERIFY(file.open());
        QSettings settings(file.fileName(), QSettings::IniFormat);
        // An invalid variant leaves the key unwritten, which is the "missing" row.
        if (vStored.isValid())
            settings.setValue(QStringLiteral("Performance/MaxCachedThumbnails"), vStored);
        using Cache = ILRUCache<int, QPixmap>;
        QCOMPARE(Cache::capacityFromSettings(&settings), static_cast<unsigned long>(nCapacity));
    }
};

MUREL_TEST(TestLruCache)
#include "tst_lrucache.moc"
