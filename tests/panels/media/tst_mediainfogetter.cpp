#include "mediafixtures.h"
#include "waits.h"

#include "canvas/muwebengineview.h"
#include "core/mainwindow.h"
#include "model/resources/mumediametadatamanager.h"
#include "panels/media/mumediainfogetter.h"
#include "ui/mupagerequest.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

using namespace MediaFixtures;

// The getter's queue, driven through its slots: the resource folder's probe
// page here is a blank page that never answers by itself.
class TestMediaInfoGetter : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_pDir;
    MainWindow *m_pWindow = nullptr;
    QByteArray m_baOldPath;
    std::unique_ptr<MUDocument> m_pDocA;
    std::unique_ptr<MUDocument> m_pDocB;

    MUMediaInfoGetter *getter() const { return MUMediaInfoGetter::getInstance(); }
    // The address the page is given for a file: in the project scheme,
    // naming no folder.
    QString fileOf(MUDocument *pDoc, MediaResource *pMedia, MediaResource::MediaFormat nFormat) const
    {
        return pDoc->getResourceManager()->pageUrl(pMedia->getFileName(nFormat));
    }
    // The page's part: ready for the load shown now, once it has begun.
    void ready() const
    {
        QWebEnginePage *pPage = getter()->webView() ? getter()->webView()->page() : nullptr;
        QVERIFY(pPage);
        QVERIFY(waitUntil([&] { return MUPageRequest::loadOf(pPage) > 0; }));
        getter()->pageReady(getter()->pageLoad());
    }
    // The page's part: answers the probe out now.
    void answer(const char *pMetadata) const { getter()->onMetadataLoaded(getter()->currentTicket(), pMetadata); }
    void refuse() const { getter()->cancelCurrentLoadingProcess(getter()->currentTicket()); }
    // Both files of pAudio queued and the first asked of a page that never
    // answers, so that it fails soon; the fresh page made then gets all the
    // time it needs, so the second cannot fail as well before the test goes
    // on.
    void probeTwoFirstFailingSoon(MediaResource *pAudio) const
    {
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatOgg);
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatWav);
        // Read as the probe goes out, within ready().
        getter()->setProbeTimeout(300);
        ready();
        getter()->setProbeTimeout(kHangGuardMs);
    }
    // Lets the getter release its page and waits until it has.
    void releasePage()
    {
        getter()->idleTimer()->start(0);
        MU_TRY_VERIFY(!getter()->webView());
        getter()->idleTimer()->setInterval(MUMediaInfoGetter::kIdleMs);
    }

private slots:
    void initTestCase()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + "/getter-XXXXXX"));
        QVERIFY(QDir().mkpath(m_pDir->filePath("res/resources/helperhtml")));
        QFile page(m_pDir->filePath("res/resources/helperhtml/mumediainfogetter.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<!DOCTYPE html><html><body>blank</body></html>");
        page.close();
        m_baOldPath = qgetenv("MUREL_RESOURCE_PATH");
        qputenv("MUREL_RESOURCE_PATH", QFile::encodeName(m_pDir->filePath("res")));
        m_pWindow = new MainWindow;
        releasePage();
    }
    void cleanupTestCase()
    {
        delete m_pWindow;
        if (m_baOldPath.isEmpty())
            qunsetenv("MUREL_RESOURCE_PATH");
        else
            qputenv("MUREL_RESOURCE_PATH", m_baOldPath);
    }
    void init()
    {
        m_pDocA = makeDocument(m_pDir->path(), "A");
        m_pDocB = makeDocument(m_pDir->path(), "B");
        QVERIFY(m_pDocA && m_pDocB);
        // No page fails here for loading slowly on a busy machine; a test
        // about the limit sets its own.
        getter()->setProbeTimeout(kHangGuardMs);
    }
    void cleanup()
    {
        for (auto *pDoc : {m_pDocA.get(), m_pDocB.get()})
            emit pDoc->aboutToClose();
        getter()->setProbeTimeout(MUMediaInfoGetter::kProbeTimeoutMs);
        QCOMPARE(getter()->pendingCount(), 0);
        m_pDocA.reset();
        m_pDocB.reset();
        releasePage();
    }

    void waitingPairIsNotQueuedTwice()
    {
        MediaResource *pAudio = addMedia(m_pDocA.get(), MUResource::ResourceAudio, {"tone.ogg", "tone.wav"});
        QSignalSpy spy(getter(), &MUMediaInfoGetter::getInfo);
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatOgg);
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatOgg);
        QCOMPARE(getter()->pendingCount(), 1);
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatWav);
        QCOMPARE(getter()->pendingCount(), 2);
        QVERIFY(getter()->resourceExisted(pAudio, MediaResource::FormatWav));
        // The page is loading: nothing is asked before it is ready.
        QVERIFY(getter()->webView());
        QCOMPARE(spy.count(), 0);
        ready();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toULongLong(), getter()->pageLoad());
        QCOMPARE(spy.at(0).at(1).toULongLong(), getter()->currentTicket());
        QCOMPARE(spy.at(0).at(2).toString(), fileOf(m_pDocA.get(), pAudio, MediaResource::FormatOgg));
        // A refresh while the probe is out does not ask again.
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatWav);
        QCOMPARE(spy.count(), 1);
    }

    void answerIsStoredAndAnnouncedOutsideTheHistory()
    {
        MediaResource *pAudio = addMedia(m_pDocA.get(), MUResource::ResourceAudio, {"tone.ogg", "tone.wav"});
        MediaMessages messages(m_pDocA.get());
        QSignalSpy spy(getter(), &MUMediaInfoGetter::getInfo);
        const int nUndo = m_pDocA->getUndoStack()->count();
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatOgg);
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatWav);
        ready();
        answer(R"({"duration":1.5,"width":0,"height":0,"junk":1})");
        QCOMPARE(MUMediaMetadataManager::getMetadata(pAudio, MediaResource::FormatOgg),
                 QJsonObject({{"duration", 1.5}, {"width", 0}, {"height", 0}}));
        QCOMPARE(messages.count(pAudio, MediaResource::FormatOgg), 1);
        QCOMPARE(m_pDocA->getUndoStack()->count(), nUndo);
        // The next entry went out at once.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(2).toString(), fileOf(m_pDocA.get(), pAudio, MediaResource::FormatWav));
        QVERIFY(spy.at(1).at(1).toULongLong() > spy.at(0).at(1).toULongLong());
        // A failed probe stores nothing, says nothing and moves on.
        refuse();
        QVERIFY(MUMediaMetadataManager::getMetadata(pAudio, MediaResource::FormatWav).isEmpty());
        QCOMPARE(messages.m_ls.size(), 1);
        QCOMPARE(getter()->pendingCount(), 0);
        // Unasked answers change nothing.
        getter()->onMetadataLoaded(spy.at(1).at(1).toULongLong(), R"({"duration":9})");
        getter()->onMetadataLoaded(0, R"({"duration":9})");
        QVERIFY(MUMediaMetadataManager::getMetadata(pAudio, MediaResource::FormatWav).isEmpty());
        QCOMPARE(getter()->idleTimer()->interval(), 10000);
        QVERIFY(getter()->idleTimer()->isActive());
    }

    void closingDocumentLosesExactlyItsEntries()
    {
        MediaResource *pA = addMedia(m_pDocA.get(), MUResource::ResourceAudio, {"a.ogg", "a.wav"});
        MediaResource *pB = addMedia(m_pDocB.get(), MUResource::ResourceAudio, {"b.ogg"});
        MediaMessages messagesB(m_pDocB.get());
        QSignalSpy spy(getter(), &MUMediaInfoGetter::getInfo);
        getter()->addPendingResource(m_pDocA.get(), pA, MediaResource::FormatOgg);
        getter()->addPendingResource(m_pDocB.get(), pB, MediaResource::FormatOgg);
        getter()->addPendingResource(m_pDocA.get(), pA, MediaResource::FormatWav);
        ready();
        QCOMPARE(spy.count(), 1);
        QPointer<MUWebEngineView> pPageOfA = getter()->webView();
        emit m_pDocA->aboutToClose();
        QCOMPARE(getter()->pendingCount(), 1);
        QVERIFY(getter()->resourceExisted(pB, MediaResource::FormatOgg));
        QVERIFY(!getter()->resourceExisted(pA, MediaResource::FormatWav));
        // The page that held A's file goes with A; B's file is asked of a
        // new one as soon as it is ready, and the reply for A's file,
        // coming after, is dropped.
        QVERIFY(getter()->webView() && getter()->webView() != pPageOfA);
        MU_TRY_VERIFY(!pPageOfA);
        ready();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(2).toString(), fileOf(m_pDocB.get(), pB, MediaResource::FormatOgg));
        getter()->onMetadataLoaded(spy.at(0).at(1).toULongLong(), R"({"duration":7})");
        QVERIFY(MUMediaMetadataManager::getMetadata(pA, MediaResource::FormatOgg).isEmpty());
        QVERIFY(MUMediaMetadataManager::getMetadata(pB, MediaResource::FormatOgg).isEmpty());
        QCOMPARE(getter()->pendingCount(), 1);
        answer(R"({"duration":3})");
        QCOMPARE(MUMediaMetadataManager::getMetadata(pB, MediaResource::FormatOgg).value("duration").toDouble(), 3.0);
        QCOMPARE(messagesB.count(pB, MediaResource::FormatOgg), 1);
    }

    // A page that answered about a project's file still holds it: it goes
    // when that project closes, not when it has been idle long enough.
    void idlePageGoesWithTheProjectWhoseFileItHolds()
    {
        MediaResource *pA = addMedia(m_pDocA.get(), MUResource::ResourceAudio, {"h.ogg"});
        getter()->addPendingResource(m_pDocA.get(), pA, MediaResource::FormatOgg);
        ready();
        answer(R"({"duration":1})");
        QPointer<MUWebEngineView> pPage = getter()->webView();
        QVERIFY(pPage);
        QVERIFY(getter()->idleTimer()->isActive());
        // Another project closing leaves it.
        emit m_pDocB->aboutToClose();
        QCOMPARE(getter()->webView(), pPage.data());
        emit m_pDocA->aboutToClose();
        QVERIFY(!getter()->webView());
        QVERIFY(!getter()->idleTimer()->isActive());
        MU_TRY_VERIFY(!pPage);
    }

    void idlePageIsReleasedAndLoadedAgain()
    {
        MediaResource *pAudio = addMedia(m_pDocA.get(), MUResource::ResourceAudio, {"i.ogg", "i.wav"});
        QSignalSpy spy(getter(), &MUMediaInfoGetter::getInfo);
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatOgg);
        ready();
        answer(R"({"duration":1})");
        QVERIFY(getter()->webView());
        QCOMPARE(getter()->idleTimer()->interval(), MUMediaInfoGetter::kIdleMs);
        QVERIFY(getter()->idleTimer()->isActive());
        releasePage();
        QVERIFY(!getter()->isPageReady());
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatWav);
        QVERIFY(getter()->webView());
        // Nothing is asked while the new page loads, nor once it has loaded
        // without saying it is ready.
        QSignalSpy loaded(getter()->webView(), &QWebEngineView::loadFinished);
        QCOMPARE(spy.count(), 1);
        QVERIFY(waitUntil([&] { return !loaded.isEmpty(); }));
        QCOMPARE(spy.count(), 1);
        ready();
        QCOMPARE(spy.count(), 2);
        QVERIFY(!getter()->idleTimer()->isActive());
    }

    void silentPageCountsAsFailureAndIsReplaced()
    {
        MediaResource *pAudio = addMedia(m_pDocA.get(), MUResource::ResourceAudio, {"s.ogg", "s.wav"});
        QSignalSpy spy(getter(), &MUMediaInfoGetter::getInfo);
        probeTwoFirstFailingSoon(pAudio);
        QCOMPARE(spy.count(), 1);
        // No answer: the entry goes, a fresh page is loaded for the next.
        MU_TRY_COMPARE(getter()->pendingCount(), 1);
        QVERIFY(!getter()->isPageReady());
        QVERIFY(getter()->resourceExisted(pAudio, MediaResource::FormatWav));
        MU_TRY_VERIFY(getter()->webView());
        ready();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(2).toString(), fileOf(m_pDocA.get(), pAudio, MediaResource::FormatWav));
    }

    // A probe given up for its time limit, then the next file asked of a
    // fresh page: the late answer to the first, and the old page saying it
    // is ready, are not taken for the second.
    void lateAnswerOfAGivenUpProbeIsDropped()
    {
        MediaResource *pAudio = addMedia(m_pDocA.get(), MUResource::ResourceAudio, {"l.ogg", "l.wav"});
        MediaMessages messages(m_pDocA.get());
        QSignalSpy spy(getter(), &MUMediaInfoGetter::getInfo);
        probeTwoFirstFailingSoon(pAudio);
        const quint64 nFirstLoad = getter()->pageLoad();
        const quint64 nFirstTicket = getter()->currentTicket();
        QVERIFY(nFirstTicket);
        MU_TRY_COMPARE(getter()->pendingCount(), 1);
        MU_TRY_VERIFY(getter()->webView());
        QVERIFY(getter()->pageLoad() != nFirstLoad);
        getter()->pageReady(nFirstLoad);
        QCOMPARE(spy.count(), 1); // nothing asked of a page not shown
        ready();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(2).toString(), fileOf(m_pDocA.get(), pAudio, MediaResource::FormatWav));
        getter()->onMetadataLoaded(nFirstTicket, R"({"duration":8})");
        getter()->cancelCurrentLoadingProcess(nFirstTicket);
        QVERIFY(MUMediaMetadataManager::getMetadata(pAudio, MediaResource::FormatWav).isEmpty());
        QCOMPARE(messages.m_ls.size(), 0);
        QCOMPARE(getter()->pendingCount(), 1);
        answer(R"({"duration":2})");
        QCOMPARE(MUMediaMetadataManager::getMetadata(pAudio, MediaResource::FormatWav).value("duration").toDouble(), 2.0);
        QCOMPARE(messages.count(pAudio, MediaResource::FormatWav), 1);
        QVERIFY(MUMediaMetadataManager::getMetadata(pAudio, MediaResource::FormatOgg).isEmpty());
    }

    // A page that reloads (or whose renderer goes) answers nothing it was
    // asked: the probe out fails at once instead of at its time limit, and
    // the next file is asked of a fresh page.
    void pageThatReloadsEndsTheProbe()
    {
        MediaResource *pAudio = addMedia(m_pDocA.get(), MUResource::ResourceAudio, {"r.ogg", "r.wav"});
        // Far past the test's own guard: only the reload can end the probe.
        getter()->setProbeTimeout(3 * kHangGuardMs);
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatOgg);
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatWav);
        QPointer<MUWebEngineView> pView = getter()->webView();
        QSignalSpy loaded(pView.data(), &QWebEngineView::loadFinished);
        MU_TRY_VERIFY(!loaded.isEmpty());
        ready();
        const quint64 nTicket = getter()->currentTicket();
        QVERIFY(nTicket);
        pView->reload();
        MU_TRY_COMPARE(getter()->pendingCount(), 1);
        QVERIFY(getter()->resourceExisted(pAudio, MediaResource::FormatWav));
        QVERIFY(!getter()->currentTicket());
        MU_TRY_VERIFY(pView.isNull());
        QVERIFY(getter()->webView());
        QSignalSpy spy(getter(), &MUMediaInfoGetter::getInfo);
        ready();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(2).toString(), fileOf(m_pDocA.get(), pAudio, MediaResource::FormatWav));
        getter()->onMetadataLoaded(nTicket, R"({"duration":5})");
        QVERIFY(MUMediaMetadataManager::getMetadata(pAudio, MediaResource::FormatWav).isEmpty());
    }

    void pageThatFailsToLoadDropsTheEntry()
    {
        MediaResource *pAudio = addMedia(m_pDocA.get(), MUResource::ResourceAudio, {"f.ogg"});
        QFile::rename(m_pDir->filePath("res/resources/helperhtml/mumediainfogetter.html"),
                      m_pDir->filePath("res/resources/helperhtml/away.html"));
        // Far past the test's own guard: dropped for the failed load, not
        // for the time limit.
        getter()->setProbeTimeout(3 * kHangGuardMs);
        getter()->addPendingResource(m_pDocA.get(), pAudio, MediaResource::FormatOgg);
        MU_TRY_COMPARE(getter()->pendingCount(), 0);
        QFile::rename(m_pDir->filePath("res/resources/helperhtml/away.html"),
                      m_pDir->filePath("res/resources/helperhtml/mumediainfogetter.html"));
        QVERIFY(MUMediaMetadataManager::getMetadata(pAudio, MediaResource::FormatOgg).isEmpty());
    }

    void deletedDocumentLeavesNoEntry()
    {
        MediaResource *pAudio = addMedia(m_pDocB.get(), MUResource::ResourceAudio, {"d.ogg"});
        getter()->addPendingResource(m_pDocB.get(), pAudio, MediaResource::FormatOgg);
        m_pDocB.reset();
        QCOMPARE(getter()->pendingCount(), 0);
        m_pDocB = makeDocument(m_pDir->path(), "B2");
    }
};

MUREL_TEST(TestMediaInfoGetter)
#include "tst_mediainfogetter.moc"
