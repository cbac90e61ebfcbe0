/*
 * Has ffmpeg-made clips, and one file of random bytes, read by the shared media info getter and
 * checks what comes back. The files and the window are made once for the whole run, with the
 * resource path variable pointed at the build tree until the end. The test queues five probes,
 * waits until none is pending, then compares the stored metadata, the number of announcements and
 * the thumbnail. It also checks that probing leaves the undo history alone.
 */
#include "mediafixtures.h"
#include "waits.h"

#include "commands/mucommandaction.h"
#include "core/mainwindow.h"
#include "model/resources/mumediametadatamanager.h"
#include "panels/media/mumediagrouppanel.h"
#include "panels/media/mumediainfogetter.h"

#include <QVBoxLayout>

#include <QPixmapCache>
#include <QSet>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

using namespace MediaFixtures;

// The real probe page of the build tree in Qt WebEngine, on files that
// ffmpeg makes here.
class TestMediaProbePage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_pDir;
    MainWindow *m_pWindow = nullptr;
    // An empty value stands for "was not set", so cleanupTestCase() then removes the variable
    // instead of restoring it.
    QByteArray m_baOldPath;

    QString file(const QString &strName) const { return m_pDir->filePath("src/" + strName); }

private slots:
    void initTestCase()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + "/probe-XXXXXX"));
        QVERIFY(QDir().mkpath(m_pDir->filePath("src")));
        QVERIFY2(!QStandardPaths::findExecutable("ffmpeg").isEmpty(), "ffmpeg (a test package) is missing");
        QVERIFY(makeWebm(file("clip.webm")));
        QVERIFY(makeOgg(file("tone.ogg")));
        QVERIFY(makeWav(file("tone.wav")));
        QVERIFY(makeMp4(file("clip.mp4")));
        QVERIFY(makeRandom(file("x.webm")));
        m_baOldPath = qgetenv("MUREL_RESOURCE_PATH");
        // Set before the window is built and before a probe is queued, so a lookup of the path
        // from then on finds the build tree's folder.
        qputenv("MUREL_RESOURCE_PATH", qgetenv("MUREL_BIN_DIR"));
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/helperhtml/mumediainfogetter.js"));
        m_pWindow = new MainWindow;
    }
    // Qt Test runs this after each test function, failed ones too, so a raised limit does not stay
    // behind in the shared getter.
    void cleanup() { MUMediaInfoGetter::getInstance()->setProbeTimeout(MUMediaInfoGetter::kProbeTimeoutMs); }
    void cleanupTestCase()
    {
        delete m_pWindow;
        if (m_baOldPath.isEmpty())
            qunsetenv("MUREL_RESOURCE_PATH");
        else
            qputenv("MUREL_RESOURCE_PATH", m_baOldPath);
    }

    void probesEachFileOnceWithoutStalling()
    {
        std::unique_ptr<MUDocument> pDoc = makeDocument(m_pDir->path(), "Probe");
        QVERIFY(pDoc);
        MediaResource *pVideo = addMedia(pDoc.get(), MUResource::ResourceVideo, {file("clip.webm"), file("clip.mp4")});
        MediaResource *pBroken = addMedia(pDoc.get(), MUResource::ResourceVideo, {file("x.webm")});
        MediaResource *pAudio = addMedia(pDoc.get(), MUResource::ResourceAudio, {file("tone.ogg"), file("tone.wav")});
        // Made before the first probe is queued, so that no announcement is missed in the counts
        // below.
        MediaMessages messages(pDoc.get());
        // The thumbnail as the views find it when its arrival is announced:
        // the pixmap cache may drop it later (the panels then probe again).
        QPixmap thumbnail;
        bool bThumbnailAnnounced = false;
        QObject thumbnailWatch;
        // thumbnailWatch is the context object: the connection ends with it. It is declared after
        // the pixmap and the flag, so it is destroyed before them and the lambda cannot write to
        // dead locals.
        connect(pDoc.get(), &IDocument::dataChanged, &thumbnailWatch, [&](QObject *pObject) {
            auto *pInfo = static_cast<MUUpdateViewInfo *>(pObject);
            if (pInfo->cmd != MUCommandAction::MediaInfoArrived || !pInfo->params || pInfo->params->size() < 2
                || pInfo->params->at(0)->getAsResource() != pVideo
                || pInfo->params->at(1)->getAsInt() != MediaResource::FormatWebm)
                return;
            const QJsonObject joMeta = MUMediaMetadataManager::getMetadata(pVideo, MediaResource::FormatWebm);
            // The flag becomes true only if the message came and the cache still held the pixmap
            // at that moment.
            bThumbnailAnnounced = QPixmapCache::find(joMeta.value("thumbnail_uuid").toString(), &thumbnail);
        });
        const int nUndo = pDoc->getUndoStack()->count();
        MUMediaInfoGetter *pGetter = MUMediaInfoGetter::getInstance();
        // A loaded machine may take longer than the getter's limit to start
        // the page; the page's own limit still ends a probe that stalls.
        pGetter->setProbeTimeout(kHangGuardMs);
        pGetter->addPendingResource(pDoc.get(), pVideo, MediaResource::FormatWebm);
        // The broken file goes second, so the three probes behind it show that a refusal does not
        // stop the queue.
        pGetter->addPendingResource(pDoc.get(), pBroken, MediaResource::FormatWebm);
        pGetter->addPendingResource(pDoc.get(), pAudio, MediaResource::FormatOgg);
        pGetter->addPendingResource(pDoc.get(), pAudio, MediaResource::FormatWav);
        pGetter->addPendingResource(pDoc.get(), pVideo, MediaResource::FormatMp4);
        // Five probes, each ending in an answer or a refusal.
        waitUntil([&] { return pGetter->pendingCount() == 0; });
        // The wait reports nothing here, so this check is what fails the test if probes are still
        // pending.
        QCOMPARE(pGetter->pendingCount(), 0);

        const QJsonObject joWebm = MUMediaMetadataManager::getMetadata(pVideo, MediaResource::FormatWebm);
        QVERIFY2(qAbs(joWebm.value("duration").toDouble() - 2.0) <= 0.05, qPrintable(QJsonDocument(joWebm).toJson()));
        QCOMPARE(joWebm.value("width").toInt(), 320);
        QCOMPARE(joWebm.value("height").toInt(), 240);
        const QString strKey = joWebm.value("thumbnail_uuid").toString();
        QCOMPARE(strKey, pVideo->getUuid().toString() + "2");
        QVERIFY(bThumbnailAnnounced);
        // The frame's 320 x 240 scaled by 3/8 gives 120 x 90, so the proportions are kept.
        QCOMPARE(thumbnail.size(), QSize(120, 90));
        const QImage image = thumbnail.toImage();
        QSet<QRgb> colours;
        // Every third pixel both ways gives 40 x 30 = 1200 samples. The mask drops alpha and the
        // low four bits of each channel, so 0x123456 counts as 0x103050 and slight coding noise
        // adds few colours. A blank frame would yield one colour.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y) & 0xf0f0f0);
        // Saved ahead of the colour check, so the picture is there to look at when that check
        // fails.
        if (qEnvironmentVariableIsSet("MUREL_ARTIFACTS_DIR")) {
            QDir().mkpath(qEnvironmentVariable("MUREL_ARTIFACTS_DIR"));
            thumbnail.save(qEnvironmentVariable("MUREL_ARTIFACTS_DIR") + "/probe-thumbnail.png");
        }
        QVERIFY2(colours.size() >= 6, qPrintable(QString::number(colours.size())));
        QCOMPARE(messages.count(pVideo, MediaResource::FormatWebm), 1);

        const QJsonObject joOgg = MUMediaMetadataManager::getMetadata(pAudio, MediaResource::FormatOgg);
        QVERIFY(qAbs(joOgg.value("duration").toDouble() - 1.5) <= 0.05);
        QVERIFY(!joOgg.contains("thumbnail_uuid"));
        QCOMPARE(messages.count(pAudio, MediaResource::FormatOgg), 1);
        const QJsonObject joWav = MUMediaMetadataManager::getMetadata(pAudio, MediaResource::FormatWav);
        QVERIFY(qAbs(joWav.value("duration").toDouble() - 1.0) <= 0.05);
        QCOMPARE(messages.count(pAudio, MediaResource::FormatWav), 1);

        // Random bytes: no metadata and no message; the rest went on.
        QVERIFY(MUMediaMetadataManager::getMetadata(pBroken, MediaResource::FormatWebm).isEmpty());
        QCOMPARE(messages.count(pBroken, MediaResource::FormatWebm), 0);

        // H.264: metadata where this Qt WebEngine decodes it, else none.
        const QJsonObject joMp4 = MUMediaMetadataManager::getMetadata(pVideo, MediaResource::FormatMp4);
        // Metadata and message go together: either both are there or neither is.
        QCOMPARE(messages.count(pVideo, MediaResource::FormatMp4), joMp4.isEmpty() ? 0 : 1);
        if (!joMp4.isEmpty())
            QCOMPARE(joMp4.value("width").toInt(), 160);
        qInfo() << "H.264 probe:" << joMp4;
        // Metadata arrives outside the undo history, so the author gets no step to undo for it.
        QCOMPARE(pDoc->getUndoStack()->count(), nUndo);

        // The format lists as the author sees them, for a look.
        if (qEnvironmentVariableIsSet("MUREL_ARTIFACTS_DIR")) {
            // The frame owns the panels and goes at the end of this block, while the document they
            // show is still alive.
            QWidget frame;
            auto *pLayout = new QVBoxLayout(&frame);
            for (MediaResource *pMedia : {pVideo, pAudio}) {
                auto *pPanel = new MUMediaGroupPanel(&frame);
                pPanel->setMediaResource(pMedia);
                pPanel->setDocument(pDoc.get());
                pPanel->reload();
                pLayout->addWidget(pPanel);
            }
            frame.resize(360, 300);
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame, kHangGuardMs));
            frame.grab().save(qEnvironmentVariable("MUREL_ARTIFACTS_DIR") + "/media-group-formats.png");
        }
        // Sent while the document and its resources still exist; the unique_ptr deletes them right
        // afterwards.
        emit pDoc->aboutToClose();
    }
};

MUREL_TEST(TestMediaProbePage)
#include "tst_mediaprobepage.moc"
