/*
 * Checks what the media group panel shows for each format of a resource: label, tooltip, icon and
 * order. Metadata and thumbnails are planted directly in MUMediaMetadataManager and QPixmapCache,
 * so no real media file or finished probe is needed. The panel gets its resource and document
 * first and is then told to reload. Where information or a thumbnail is lacking, the tests look in
 * MUMediaInfoGetter for the queued probe.
 */
#include "mediafixtures.h"

#include "model/resources/mumediametadatamanager.h"
#include "panels/media/mumediagrouppanel.h"
#include "panels/media/mumediainfogetter.h"

#include <QListWidget>
#include <QPixmapCache>
#include <QtTest>

using namespace MediaFixtures;

class TestMediaGroupPanel : public QObject
{
    Q_OBJECT
private:
    // Declared before the document, so that the document is destroyed first and its folder after
    // it.
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<MUDocument> m_pDoc;

    QStringList texts(QListWidget *pList) const
    {
        QStringList ls;
        for (int i = 0; i < pList->count(); ++i)
            ls << pList->item(i)->text();
        return ls;
    }

private slots:
    void init()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + "/group-XXXXXX"));
        m_pDoc = makeDocument(m_pDir->path(), "Group");
        QVERIFY(m_pDoc);
    }
    void cleanup()
    {
        // Deleting the document would not send this signal by itself here, and the info getter
        // drops its queued entries for a document on it; several tests leave such an entry behind.
        emit m_pDoc->aboutToClose();
        m_pDoc.reset();
    }

    void listsFormatsInFormatOrderWithTheirInformation()
    {
        // WebM is given first on purpose: the list must follow the order of formats, with MP4 on
        // top, and not the order of adding.
        MediaResource *pVideo = addMedia(m_pDoc.get(), MUResource::ResourceVideo, {"clip.webm", "clip.mp4"});
        QPixmap thumbnail(120, 90);
        thumbnail.fill(Qt::green);
        const QString strKey = MUMediaMetadataManager::thumbnailKey(pVideo->getUuid(), MediaResource::FormatMp4);
        // The metadata carries only the key; the picture itself lives in the cache, so both must
        // be there for an icon.
        QPixmapCache::insert(strKey, thumbnail);
        MUMediaMetadataManager::addMetadata(pVideo, MediaResource::FormatMp4,
            {{"duration", 3725.9}, {"width", 640}, {"height", 360}, {"thumbnail_uuid", strKey}});
        MUMediaGroupPanel panel;
        panel.setMediaResource(pVideo);
        panel.setDocument(m_pDoc.get());
        panel.reload();
        QCOMPARE(panel.getMediaResource(), pVideo);
        QCOMPARE(panel.listWidget()->count(), 2);
        QCOMPARE(panel.listWidget()->item(0)->data(Qt::UserRole).toInt(), int(MediaResource::FormatMp4));
        QCOMPARE(panel.listWidget()->item(1)->data(Qt::UserRole).toInt(), int(MediaResource::FormatWebm));
        QCOMPARE(panel.listWidget()->item(0)->text(), QStringLiteral("MP4"));
        // 3725.9 s is 1 h, 2 min and 5.9 s, and the fraction is cut off.
        QCOMPARE(panel.listWidget()->item(0)->toolTip(),
                 QStringLiteral("File name: clip.mp4\nDuration: 01:02:05\nWidth: 640 pixels\nHeight: 360 pixels"));
        QVERIFY(!panel.listWidget()->item(0)->icon().isNull());
        // WebM has no metadata yet: no text, no icon, and a probe asked for.
        QVERIFY(panel.listWidget()->item(1)->text().isEmpty());
        QVERIFY(MUMediaInfoGetter::getInstance()->resourceExisted(pVideo, MediaResource::FormatWebm));
        // MP4 has both metadata and a cached thumbnail, so it must not be queued.
        QVERIFY(!MUMediaInfoGetter::getInstance()->resourceExisted(pVideo, MediaResource::FormatMp4));
        // Its information arrives.
        MUMediaMetadataManager::addMetadata(pVideo, MediaResource::FormatWebm,
            {{"duration", 2.0}, {"width", 320}, {"height", 240}, {"thumbnail_uuid", strKey}});
        // Refreshes the one item from the metadata just stored, without a full reload.
        panel.updateInfo(MediaResource::FormatWebm);
        QCOMPARE(texts(panel.listWidget()), QStringList({"MP4", "WEBM"}));
        // Items are kept, never made again.
        QListWidgetItem *pFirst = panel.listWidget()->item(0);
        panel.reload();
        QCOMPARE(panel.listWidget()->item(0), pFirst);
        QCOMPARE(panel.formatItem(MediaResource::FormatMp4), pFirst);
    }

    void evictedThumbnailIsProbedAgain()
    {
        MediaResource *pVideo = addMedia(m_pDoc.get(), MUResource::ResourceVideo, {"e.webm"});
        const QString strKey = MUMediaMetadataManager::thumbnailKey(pVideo->getUuid(), MediaResource::FormatWebm);
        MUMediaMetadataManager::addMetadata(pVideo, MediaResource::FormatWebm,
            {{"duration", 2.0}, {"width", 320}, {"height", 240}, {"thumbnail_uuid", strKey}});
        // Leaves the metadata in place but takes its picture away, as the cache may do by itself
        // when it runs full.
        QPixmapCache::remove(strKey);
        MUMediaGroupPanel panel;
        panel.setMediaResource(pVideo);
        panel.setDocument(m_pDoc.get());
        panel.reload();
        QVERIFY(panel.listWidget()->item(0)->icon().isNull());
        // The label needs only the metadata and stays, while the missing picture alone is enough
        // to queue a new probe.
        QCOMPARE(panel.listWidget()->item(0)->text(), QStringLiteral("WEBM"));
        QVERIFY(MUMediaInfoGetter::getInstance()->resourceExisted(pVideo, MediaResource::FormatWebm));
    }

    void audioTooltipHasTwoLines_data()
    {
        QTest::addColumn<double>("dDuration");
        QTest::addColumn<QString>("strTip");
        QTest::newRow("under a second") << 0.9999 << "File name: tone.ogg\nDuration: 00:00:00";
        // Rounding would turn 59.999 into 00:01:00; cutting gives 00:00:59.
        QTest::newRow("cut, not rounded") << 59.999 << "File name: tone.ogg\nDuration: 00:00:59";
    }
    void audioTooltipHasTwoLines()
    {
        QFETCH(double, dDuration);
        QFETCH(QString, strTip);
        MediaResource *pAudio = addMedia(m_pDoc.get(), MUResource::ResourceAudio, {"tone.ogg"});
        // Neither size nor thumbnail key is stored, so the tooltip must leave out width and
        // height, and the icon checked below cannot come from a thumbnail.
        MUMediaMetadataManager::addMetadata(pAudio, MediaResource::FormatOgg, {{"duration", dDuration}});
        MUMediaGroupPanel panel;
        panel.setMediaResource(pAudio);
        panel.setDocument(m_pDoc.get());
        panel.reload();
        QCOMPARE(panel.listWidget()->item(0)->toolTip(), strTip);
        QCOMPARE(panel.listWidget()->item(0)->text(), QStringLiteral("OGG"));
        QVERIFY(!panel.listWidget()->item(0)->icon().isNull());
        QCOMPARE(panel.listWidget()->iconSize(), QSize(80, 60));
    }
};

MUREL_TEST(TestMediaGroupPanel)
#include "tst_mediagrouppanel.moc"
