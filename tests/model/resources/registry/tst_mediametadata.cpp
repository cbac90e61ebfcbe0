/*
 * Tests the store that keeps duration and size for media files, and the helpers that read such
 * values from page text, format durations and build thumbnail keys. Metadata is found by the
 * resource's uuid together with a format, not by the object. The functions are called without a
 * manager instance, so tests that store or look up values use a fresh uuid each and cannot meet
 * one another's entries.
 */
#include "testregistry.h"

#include "model/resources/mediaresource.h"
#include "model/resources/mumediametadatamanager.h"

#include <QJsonObject>
#include <QtTest>

#include <limits>

class TestMediaMetadata : public QObject
{
    Q_OBJECT
private slots:
    // Asking for something never stored, or for no resource at all, gives an empty object instead
    // of an error.
    void unprobedFormatIsEmpty()
    {
        MediaResource media;
        media.setUuid(QUuid::createUuid());
        QVERIFY(MUMediaMetadataManager::getMetadata(&media, MediaResource::FormatWebm).isEmpty());
        QVERIFY(MUMediaMetadataManager::getMetadata(nullptr, MediaResource::FormatWebm).isEmpty());
    }

    void secondFormatKeepsFirstAndUuidIsShared()
    {
        MediaResource media;
        media.setUuid(QUuid::createUuid());
        MUMediaMetadataManager::addMetadata(&media, MediaResource::FormatMp4, {{"duration", 3.0}});
        MUMediaMetadataManager::addMetadata(&media, MediaResource::FormatWebm, {{"duration", 2.0}});
        QCOMPARE(MUMediaMetadataManager::getMetadata(&media, MediaResource::FormatMp4).value("duration").toDouble(), 3.0);
        QCOMPARE(MUMediaMetadataManager::getMetadata(&media, MediaResource::FormatWebm).value("duration").toDouble(), 2.0);
        // A copy in another document carries the same uuid.
        MediaResource copy;
        // The copy never had metadata added to it, so the value 3.0 can only be reached through
        // the shared uuid.
        copy.setUuid(media.getUuid());
        QCOMPARE(MUMediaMetadataManager::getMetadata(&copy, MediaResource::FormatMp4).value("duration").toDouble(), 3.0);
        // Replacing one format leaves the other.
        MUMediaMetadataManager::addMetadata(&media, MediaResource::FormatMp4, {{"duration", 4.0}});
        QCOMPARE(MUMediaMetadataManager::getMetadata(&media, MediaResource::FormatMp4).value("duration").toDouble(), 4.0);
        QCOMPARE(MUMediaMetadataManager::getMetadata(&media, MediaResource::FormatWebm).value("duration").toDouble(), 2.0);
    }

    // QJsonObject keeps its keys sorted, so the expected text has height before width whatever the
    // input order, and 2.0 is written as 2.
    void pageTextIsChecked_data()
    {
        QTest::addColumn<QString>("strText");
        QTest::addColumn<QString>("strStored");
        QTest::newRow("video") << R"({"duration":2.0,"width":320,"height":240})" << R"({"duration":2,"height":240,"width":320})";
        QTest::newRow("audio") << R"({"duration":1.5,"width":0,"height":0})" << R"({"duration":1.5,"height":0,"width":0})";
        QTest::newRow("not an object") << R"([1,2])" << "{}";
        QTest::newRow("not json") << "duration=2" << "{}";
        // Bad values are dropped one by one and the good height stays. Zero is not bad, as the
        // audio row shows.
        QTest::newRow("negative") << R"({"duration":-1,"width":-5,"height":10})" << R"({"height":10})";
        // This number cannot be held in a double, so the whole text is refused and even the valid
        // width and height are lost.
        QTest::newRow("number beyond a double") << R"({"duration":1e999,"width":1,"height":1})" << "{}";
        // 100000 is the largest size accepted; one more is dropped.
        QTest::newRow("size limits") << R"({"width":100001,"height":100000})" << R"({"height":100000})";
        QTest::newRow("fractional size") << R"({"duration":1,"width":2.5,"height":"9"})" << R"({"duration":1})";
        QTest::newRow("other keys dropped") << R"({"duration":1,"thumbnail_uuid":"x","src":"y"})" << R"({"duration":1})";
    }
    void pageTextIsChecked()
    {
        QFETCH(QString, strText);
        QFETCH(QString, strStored);
        const QJsonObject jo = MUMediaMetadataManager::fromPageText(strText);
        QCOMPARE(QString::fromUtf8(QJsonDocument(jo).toJson(QJsonDocument::Compact)), strStored);
    }

    // Rounding 59.999 would give a full minute, but the text must stay at 59. For 3725.9 the parts
    // are 1 hour, 2 minutes and 5 seconds. Hours do not wrap into days: 360000 / 3600 gives 100,
    // which takes three digits.
    void durationIsCutNotRounded_data()
    {
        QTest::addColumn<double>("dSeconds");
        QTest::addColumn<QString>("strText");
        QTest::newRow("hours") << 3725.9 << "01:02:05";
        QTest::newRow("under a minute") << 59.999 << "00:00:59";
        QTest::newRow("under a second") << 0.9999 << "00:00:00";
        QTest::newRow("whole") << 2.0 << "00:00:02";
        QTest::newRow("many hours") << 360000.0 << "100:00:00";
        QTest::newRow("missing") << 0.0 << "00:00:00";
        // Infinity has no valid integer value, so it has to be caught before any conversion and
        // shown as zero.
        QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << "00:00:00";
        QTest::newRow("negative") << -3.0 << "00:00:00";
    }
    void durationIsCutNotRounded()
    {
        QFETCH(double, dSeconds);
        QFETCH(QString, strText);
        QCOMPARE(MUMediaMetadataManager::durationText(dSeconds), strText);
    }

    // Fixes the exact form of the key: the uuid with its braces, then the number of the format,
    // here 2. Other spellings of the same uuid would not match.
    void thumbnailKeyIsBracedUuidAndFormat()
    {
        const QUuid uuid = QUuid::createUuid();
        QCOMPARE(MUMediaMetadataManager::thumbnailKey(uuid, MediaResource::FormatWebm), uuid.toString() + "2");
        QVERIFY(uuid.toString().startsWith('{'));
    }
};

MUREL_TEST(TestMediaMetadata)
#include "tst_mediametadata.moc"
