/*
 * Runs the web-font download code against a small HTTP server on this machine, from reading the
 * service settings through fetching the catalogue to saving a batch of font files. The network
 * access manager and the download manager are shared by all tests, so init() points them at a new
 * server and folder and cleanup() resets them. Tests start a request, let the event loop run until
 * a signal spy has counted the answer, and then check the state. Settings must be in place before
 * a downloader is prepared, because it takes its time limit at that moment.
 */
#include "testregistry.h"

#include "loopbackhttpserver.h"
#include "waits.h"

#include "extensionsystem/pluginmanager.h"
#include "model/resources/mufiledownloader.h"
#include "model/resources/mufontutils.h"
#include "model/resources/mugooglefontdownloadmanager.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/mugooglefontparsingdataman.h"
#include "model/resources/munetworkaccessmanager.h"
#include "model/resources/muprogressman.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Holds an ampersand, a space and a plus sign, which change the meaning of a query string unless
// they are percent-encoded. The key arrives whole only if the request address was encoded
// properly.
const QString kApiKey = "s3cret&key +x";
// The limit of a request that must time out. Every other request gets the
// hang guard, which no busy machine reaches.
constexpr int kShortTimeoutMs = 100;

// Keeps each reported percentage in order, so a test can compare the whole sequence and not just
// the final value.
class ProgressRecorder : public MuProgressMan
{
public:
    void setProgress(int nPercent) override { lsValues.append(nPercent); }
    QList<int> lsValues;
};

// Qt's message handler is a plain function without a user pointer, so the captured messages and
// the handler to go back to are kept in globals. A test clears the list before it installs
// captureMessage().
QStringList g_lsMessages;
QtMessageHandler g_previousHandler = nullptr;

// Passes each message on to the handler that was active before, so captured messages still show up
// in the test output.
void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& strMessage)
{
    g_lsMessages.append(strMessage);
    if (g_previousHandler)
        g_previousHandler(type, context, strMessage);
}

// Gives the content of a real installed font, so the downloaded bytes can pass the check for font
// data. The result is empty when the file can't be opened.
QByteArray fontBytes()
{
    QFile file(muFindInstalledFontFile("DejaVu Sans", false, false));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a catalogue reply with one entry per family, in the order given. The file address ends in
// the family name plus ".ttf", so "Lato" gets one ending in "Lato.ttf". These addresses are only
// parsed by the tests here; the host in them is not the test server.
QByteArray catalogue(const QStringList& lsFamilies)
{
    QJsonArray jaItems;
    for (const QString& strFamily : lsFamilies) {
        QJsonObject joItem;
        joItem.insert("family", strFamily);
        joItem.insert("category", "sans-serif");
        joItem.insert("variants", QJsonArray{"regular", "700"});
        joItem.insert("subsets", QJsonArray{"latin"});
        joItem.insert("files", QJsonObject{{"regular", "https://fonts.example/" + strFamily + ".ttf"}});
        jaItems.append(joItem);
    }
    return QJsonDocument(QJsonObject{{"kind", "webfonts#webfontList"}, {"items", jaItems}}).toJson();
}

// An empty address adds no "regular" entry, which gives a record with no file to fetch. The record
// is created with new; a test that doesn't register it has to delete it, as fontAddressPolicy()
// does.
MUGoogleFontInfo* makeRecord(const QString& strFamily, const QString& strAddress)
{
    auto* pInfo = new MUGoogleFontInfo;
    pInfo->m_strFamily = strFamily;
    pInfo->m_lsVariants = QStringList{"regular", "700"};
    if (!strAddress.isEmpty())
        pInfo->m_mapFiles.insert("regular", strAddress);
    return pInfo;
}

// A round trip through the shared access manager and the server: whatever
// was requested or posted before it has been delivered when it succeeds.
bool roundTrip(LoopbackHttpServer* pServer)
{
    // The marker shows up in the server's list of requests too. Tests that check this list either
    // do so before the round trip or expect the marker in it.
    pServer->setRoute("/marker", 200, "marker");
    MUFileDownloader marker(pServer->url("/marker"), nullptr);
    // Set here directly, so the marker has the long limit even after a test has configured the
    // short one for its own request.
    marker.setTransferTimeout(kHangGuardMs);
    QSignalSpy spy(&marker, &MUFileDownloader::downloaded);
    marker.requestDownload();
    return waitUntil([&] { return spy.count() > 0; }) && marker.isSucceeded();
}

} // namespace

// Qt Test calls init() and cleanup() around each test and, for tests with a data table, around
// each row, so no row sees the server, folder or settings of the one before.
class TestWebFontDownloads : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void configFromSettings();
    void configFromHostSettings();
    void acceptableBases_data();
    void acceptableBases();
    void catalogueParsed();
    void catalogueNotConfigured();
    void catalogueFailuresKeepList_data();
    void catalogueFailuresKeepList();
    void catalogueEmptyItems();
    void catalogueReplyTooLongIsRefused_data();
    void catalogueReplyTooLongIsRefused();
    void catalogueKeepsAtMostItsFamilyCount();
    void apiKeyNeverLogged();
    void downloaderReportsHttpError();
    void batchDownloadsAll();
    void batchReportsFailures_data();
    void batchReportsFailures();
    void cancelIgnoresLateReplies();
    void remoteFamilyGivesSafeFileName_data();
    void remoteFamilyGivesSafeFileName();
    void fileExtensionFromContent_data();
    void fileExtensionFromContent();
    void fontAddressPolicy_data();
    void fontAddressPolicy();

private:
    // The defaults give a working service. A test passes a short limit to force a timeout, or an
    // empty key to make the catalogue count as not configured.
    void configure(int nTimeoutMs = kHangGuardMs, const QString& strKey = kApiKey);

    // Both are created in init() and deleted in cleanup(). They are pointers so that each test
    // gets a new server without routes or recorded requests, and an empty folder.
    LoopbackHttpServer* m_pServer = nullptr;
    QTemporaryDir* m_pDir = nullptr;
};

void TestWebFontDownloads::init()
{
    // A key set in the environment of the machine could otherwise take the place of the one in the
    // settings, and configFromSettings() expects an empty key from an empty file.
    qunsetenv("MUREL_WEBFONTS_API_KEY");
    m_pServer = new LoopbackHttpServer;
    QVERIFY(m_pServer->isListening());
    m_pDir = new QTemporaryDir;
    // Needs the server's address and the folder for the settings file, so it can't run before both
    // exist.
    configure();
    // The manager outlives each test, so records left in it would join the next batch and change
    // its counts.
    MUGoogleFontDownloadManager::getInstance()->cleanContainer();
    MUGoogleFontDownloadManager::getInstance()->setDownloadFolder(m_pDir->filePath("downloads"));
}

void TestWebFontDownloads::cleanup()
{
    // The listener is a local object of the test that has just returned, so the shared manager
    // must let go of the pointer before anything makes it report progress again.
    MUGoogleFontDownloadManager::getInstance()->setProgressListener(nullptr);
    MUGoogleFontDownloadManager::getInstance()->cleanContainer();
    MUNetworkAccessManager::getInstance()->setServiceConfig(MUWebFontServiceConfig());
    delete m_pServer;
    // Cleared so that a cleanup after an init() that stopped early can't delete the same object
    // twice.
    m_pServer = nullptr;
    delete m_pDir;
    m_pDir = nullptr;
}

// Writes an ini file and loads it the way real settings are loaded. Calling it again in the middle
// of a test overwrites the same keys, which changes the limit or the key for requests prepared
// from then on.
void TestWebFontDownloads::configure(int nTimeoutMs, const QString& strKey)
{
    QSettings settings(m_pDir->filePath("settings.ini"), QSettings::IniFormat);
    settings.setValue("WebFonts/catalogueUrl", m_pServer->baseUrl().toString());
    settings.setValue("WebFonts/fontFilesUrl", m_pServer->baseUrl().toString());
    settings.setValue("WebFonts/styleSheetUrl", "https://css.example.net");
    settings.setValue("WebFonts/apiKey", strKey);
    settings.setValue("WebFonts/transferTimeoutMs", nTimeoutMs);
    settings.sync();
    MUNetworkAccessManager::getInstance()->loadServiceConfig(settings);
}

void TestWebFontDownloads::configFromSettings()
{
    // The file doesn't exist, so each setting is missing. The addresses and the key must then be
    // empty, and no valid request address may be built from them.
    QSettings empty(m_pDir->filePath("empty.ini"), QSettings::IniFormat);
    const MUWebFontServiceConfig config = MUWebFontServiceConfig::fromSettings(empty);
    QVERIFY(config.urlCatalogue.isEmpty());
    QVERIFY(config.urlFontFiles.isEmpty());
    QVERIFY(config.strApiKey.isEmpty());
    QVERIFY(!config.isCatalogueConfigured());
    QVERIFY(!config.isFontFilesConfigured());
    QVERIFY(!config.catalogueRequestUrl("alpha").isValid());

    const MUWebFontServiceConfig& loaded = MUNetworkAccessManager::getInstance()->serviceConfig();
    QCOMPARE(loaded.strApiKey, kApiKey);
    QCOMPARE(loaded.nTransferTimeoutMs, kHangGuardMs);
    const QUrl url = loaded.catalogueRequestUrl("trending");
    QCOMPARE(url.path(), QString("/webfonts/v1/webfonts"));
    // The default decoding of QUrlQuery can leave reserved characters such as the ampersand in
    // percent form, so full decoding is needed to compare with the plain key.
    QCOMPARE(QUrlQuery(url).queryItemValue("key", QUrl::FullyDecoded), kApiKey);
    QCOMPARE(QUrlQuery(url).queryItemValue("sort", QUrl::FullyDecoded), QString("trending"));
    // An ampersand left bare in the address would cut the key in two and make a third item.
    QCOMPARE(QUrlQuery(url).queryItems().size(), 2);
}

void TestWebFontDownloads::configFromHostSettings()
{
    auto* pSettings = new QSettings(m_pDir->filePath("host.ini"), QSettings::IniFormat);
    pSettings->setValue("WebFonts/catalogueUrl", "https://api.example.org");
    pSettings->setValue("WebFonts/apiKey", "host-key");
    ExtensionSystem::PluginManager::setSettings(pSettings);
    MUNetworkAccessManager::getInstance()->reloadServiceConfig();
    // Taken as a copy, so the checks below work on the values as they were before the host
    // settings are removed.
    const MUWebFontServiceConfig config = MUNetworkAccessManager::getInstance()->serviceConfig();
    // Done before the checks, because a failing QCOMPARE returns at once and would leave the host
    // settings in place for later tests.
    ExtensionSystem::PluginManager::setSettings(nullptr);
    QCOMPARE(config.urlCatalogue, QUrl("https://api.example.org"));
    QCOMPARE(config.strApiKey, QString("host-key"));
    QVERIFY(config.isCatalogueConfigured());
    // The host file names no address for font files, while init() had loaded one. Reloading must
    // replace the whole configuration and not merge it into the old one.
    QVERIFY(!config.isFontFilesConfigured());
}

// Plain http is accepted only for this machine, by number (IPv4 or IPv6) or as localhost; a remote
// base needs https. A user name and password in the address rule it out even with https.
void TestWebFontDownloads::acceptableBases_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("https") << "https://fonts.example.com" << true;
    QTest::newRow("http remote") << "http://fonts.example.com" << false;
    QTest::newRow("http loopback") << "http://127.0.0.1:8080" << true;
    QTest::newRow("http localhost") << "http://localhost:8080" << true;
    QTest::newRow("http ipv6 loopback") << "http://[::1]:8080" << true;
    QTest::newRow("ftp") << "ftp://fonts.example.com" << false;
    QTest::newRow("user info") << "https://user:pw@fonts.example.com" << false;
    QTest::newRow("empty") << "" << false;
}

void TestWebFontDownloads::acceptableBases()
{
    QFETCH(QString, base);
    QFETCH(bool, acceptable);
    QCOMPARE(MUWebFontServiceConfig::isAcceptableBase(QUrl(base)), acceptable);
}

void TestWebFontDownloads::catalogueParsed()
{
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, catalogue({"Open Sans", "Lato"}));
    MUGoogleFontParsingDataMan man;
    QSignalSpy spyDone(&man, &MUGoogleFontParsingDataMan::downloadJsonCompleted);
    man.requestCatalogue(1);
    QVERIFY(waitUntil([&] { return spyDone.count() == 1; }));
    QVERIFY2(man.isLastRequestSucceeded(), qPrintable(man.getLastError()));
    QCOMPARE(man.getFontInfoList().size(), 2);
    QCOMPARE(man.getFontInfoList().at(0)->m_strFamily, QString("Open Sans"));
    QCOMPARE(man.getFontInfoList().at(1)->m_mapFiles.value("regular"), QString("https://fonts.example/Lato.ttf"));

    // Checked before the round trip below, which adds the marker to the list.
    QCOMPARE(m_pServer->requests().size(), 1);
    // The server records only the path and query, so a made-up scheme and host go in front to let
    // QUrl parse it.
    const QUrl urlSeen("http://x" + QString::fromLatin1(m_pServer->requests().first()));
    QCOMPARE(QUrlQuery(urlSeen).queryItemValue("key", QUrl::FullyDecoded), kApiKey);
    // Index 1, passed to requestCatalogue() above, has to arrive at the service as the word
    // "alpha".
    QCOMPARE(QUrlQuery(urlSeen).queryItemValue("sort", QUrl::FullyDecoded), QString("alpha"));

    // A second request is handled once: after a later round trip no second
    // report of it can still be on its way.
    man.requestCatalogue(0);
    QVERIFY(waitUntil([&] { return spyDone.count() >= 2; }));
    QVERIFY(roundTrip(m_pServer));
    QCOMPARE(spyDone.count(), 2);
}

void TestWebFontDownloads::catalogueNotConfigured()
{
    // The addresses stay valid and only the key is empty, which is enough to make the catalogue
    // count as not configured.
    configure(kHangGuardMs, QString());
    // A good answer is ready, so a request sent by mistake would succeed and fill the list, and
    // the checks below would notice.
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, catalogue({"Lato"}));
    MUGoogleFontParsingDataMan man;
    QSignalSpy spyDone(&man, &MUGoogleFontParsingDataMan::downloadJsonCompleted);
    man.requestCatalogue(0);
    QVERIFY(waitUntil([&] { return spyDone.count() == 1; }));
    QVERIFY(!man.isLastRequestSucceeded());
    QCOMPARE(man.getLastError(), QString("The web-font service is not configured"));
    // Passing a complete address must not get round the missing configuration: it is refused and
    // reported through the same signal.
    man.requestDownload(m_pServer->url("/webfonts/v1/webfonts?sort=alpha"));
    QVERIFY(waitUntil([&] { return spyDone.count() == 2; }));
    QVERIFY(!man.isLastRequestSucceeded());
    // A request sent anyway would have reached the server before the marker's answer came back.
    QVERIFY(roundTrip(m_pServer));
    QCOMPARE(m_pServer->requests(), QList<QByteArray>{"/marker"});
    QVERIFY(man.getFontInfoList().isEmpty());
}

void TestWebFontDownloads::catalogueFailuresKeepList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<bool>("otherHost");
    // The body is a valid, empty catalogue, so only the status tells that the request failed.
    // Without a check of the status the old list would be emptied.
    QTest::newRow("error reply") << 500 << QByteArray("{\"items\":[]}") << false << false;
    QTest::newRow("not found") << 404 << QByteArray() << false << false;
    QTest::newRow("not json") << 200 << QByteArray("<html>hello</html>") << false << false;
    // Valid JSON without "items" is a failure, unlike the empty array in catalogueEmptyItems(),
    // which is a real answer.
    QTest::newRow("no items") << 200 << QByteArray("{\"error\":{\"code\":403}}") << false << false;
    QTest::newRow("items not array") << 200 << QByteArray("{\"items\":{}}") << false << false;
    QTest::newRow("empty body") << 200 << QByteArray() << false << false;
    QTest::newRow("slow server") << 200 << QByteArray() << true << false;
    QTest::newRow("address on other host") << 200 << catalogue({"X"}) << false << true;
}

void TestWebFontDownloads::catalogueFailuresKeepList()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, hang);
    QFETCH(bool, otherHost);
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, catalogue({"Open Sans"}));
    MUGoogleFontParsingDataMan man;
    QSignalSpy spyDone(&man, &MUGoogleFontParsingDataMan::downloadJsonCompleted);
    // Loads one family first, so there is a list that the failing request could wrongly clear or
    // replace.
    man.requestCatalogue(0);
    QVERIFY(waitUntil([&] { return spyDone.count() == 1; }));
    QCOMPARE(man.getFontInfoList().size(), 1);

    LoopbackHttpServer::Route route;
    route.nStatus = status;
    route.baBody = body;
    route.bHang = hang;
    m_pServer->setRoute("/webfonts/v1/webfonts", route);
    // Only the request to a silent server gets a limit short enough to run out.
    if (hang)
        configure(kShortTimeoutMs);
    if (otherHost)
        man.requestDownload(QUrl("https://elsewhere.example/webfonts/v1/webfonts"));
    else
        man.requestCatalogue(2);
    // Waits for at least two reports, then makes a round trip and asks for exactly two. A failure
    // that was reported twice, for example once as an error and once as finished, would show up as
    // three.
    QVERIFY(waitUntil([&] { return spyDone.count() >= 2; }));
    QVERIFY(roundTrip(m_pServer));
    QCOMPARE(spyDone.count(), 2);
    QVERIFY(!man.isLastRequestSucceeded());
    QVERIFY(!man.getLastError().isEmpty());
    QCOMPARE(man.getFontInfoList().size(), 1);
    QCOMPARE(man.getFontInfoList().first()->m_strFamily, QString("Open Sans"));
    if (hang)
        QCOMPARE(man.getLastError(), QString("The transfer timed out"));
}

// The counterpart to catalogueFailuresKeepList(): an empty "items" array is a successful answer,
// so here the old list has to go.
void TestWebFontDownloads::catalogueEmptyItems()
{
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, catalogue({"Open Sans"}));
    MUGoogleFontParsingDataMan man;
    QSignalSpy spyDone(&man, &MUGoogleFontParsingDataMan::downloadJsonCompleted);
    man.requestCatalogue(0);
    QVERIFY(waitUntil([&] { return spyDone.count() == 1; }));
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, "{\"items\": []}");
    man.requestCatalogue(0);
    QVERIFY(waitUntil([&] { return spyDone.count() == 2; }));
    QVERIFY(man.isLastRequestSucceeded());
    QVERIFY(man.getFontInfoList().isEmpty());
}

// A reply that never ends, or says it is longer than a catalogue can be, is
// refused with a message once the limit is passed: the downloader holds no
// more than the limit, the connection is closed, and the list stays.
void TestWebFontDownloads::catalogueReplyTooLongIsRefused_data()
{
    QTest::addColumn<qint64>("announced");
    // Minus one stands for a reply without a stated length, so the downloader can only find out by
    // counting the bytes that arrive.
    QTest::newRow("endless, no length") << qint64(-1);
    // One byte above the limit is the smallest length that has to be refused.
    QTest::newRow("announced longer than the limit") << MUGoogleFontParsingDataMan::MaxCatalogueBytes + 1;
}

void TestWebFontDownloads::catalogueReplyTooLongIsRefused()
{
    QFETCH(qint64, announced);
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, catalogue({"Open Sans"}));
    MUGoogleFontParsingDataMan man;
    QSignalSpy spyDone(&man, &MUGoogleFontParsingDataMan::downloadJsonCompleted);
    man.requestCatalogue(0);
    QVERIFY(waitUntil([&] { return spyDone.count() == 1; }));
    QCOMPARE(man.getFontInfoList().size(), 1);

    LoopbackHttpServer::Route route;
    route.baType = "application/json";
    // The opening text has 11 bytes and 65525 spaces follow, which makes a block of 65536 bytes,
    // or 64 KiB. Spaces are allowed inside a JSON array, so the size is what has to stop the
    // download.
    route.baBody = "{\"items\": [" + QByteArray(64 * 1024 - 11, ' ');
    route.bEndless = true;
    route.nAnnouncedLength = announced;
    m_pServer->setRoute("/webfonts/v1/webfonts", route);
    g_lsMessages.clear();
    g_previousHandler = qInstallMessageHandler(captureMessage);
    man.requestCatalogue(0);
    const bool bDone = waitUntil([&] { return spyDone.count() == 2; });
    // The old handler goes back before the result is checked, because a failing QVERIFY leaves the
    // function and would keep the capture installed for later tests.
    qInstallMessageHandler(g_previousHandler);
    QVERIFY(bDone);
    QVERIFY(!man.isLastRequestSucceeded());
    QCOMPARE(man.getLastError(), QString("The reply is larger than 24 MB, the most this download takes"));
    QVERIFY(g_lsMessages.join('\n').contains("larger than 24 MB"));
    // One byte more than the limit may be read, since that byte is what shows that the reply is
    // too long.
    QVERIFY(man.downloader()->bytesRead() <= MUGoogleFontParsingDataMan::MaxCatalogueBytes + 1);
    // The part that did arrive is dropped, so it can't be taken for a complete reply.
    QVERIFY(man.downloader()->downloadedData().isEmpty());
    QCOMPARE(man.getFontInfoList().size(), 1);
    QCOMPARE(man.getFontInfoList().first()->m_strFamily, QString("Open Sans"));
    // The editor hung up: the server sends no more.
    QVERIFY(waitUntil([&] { return m_pServer->endlessConnections() == 0; }));
}

// Families beyond the catalogue's count are left out, with a message.
void TestWebFontDownloads::catalogueKeepsAtMostItsFamilyCount()
{
    QStringList lsFamilies;
    // Sends three families too many, numbered from zero. With a limit of 10 they would run from F0
    // to F12, and F9 would be the last one kept, which is what the check of the last entry
    // computes.
    for (int i = 0; i < MUGoogleFontParsingDataMan::MaxFamilies + 3; ++i)
        lsFamilies << QStringLiteral("F%1").arg(i);
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, catalogue(lsFamilies));
    MUGoogleFontParsingDataMan man;
    QSignalSpy spyDone(&man, &MUGoogleFontParsingDataMan::downloadJsonCompleted);
    g_lsMessages.clear();
    g_previousHandler = qInstallMessageHandler(captureMessage);
    man.requestCatalogue(0);
    const bool bDone = waitUntil([&] { return spyDone.count() == 1; });
    qInstallMessageHandler(g_previousHandler);
    QVERIFY(bDone);
    // Leaving families out still counts as success: the list is filled and the shortened result is
    // only mentioned in the log.
    QVERIFY2(man.isLastRequestSucceeded(), qPrintable(man.getLastError()));
    QCOMPARE(man.getFontInfoList().size(), MUGoogleFontParsingDataMan::MaxFamilies);
    QCOMPARE(man.getFontInfoList().last()->m_strFamily, QStringLiteral("F%1").arg(MUGoogleFontParsingDataMan::MaxFamilies - 1));
    QVERIFY(g_lsMessages.join('\n').contains("the rest are left out"));
}

void TestWebFontDownloads::apiKeyNeverLogged()
{
    g_lsMessages.clear();
    g_previousHandler = qInstallMessageHandler(captureMessage);
    MUGoogleFontParsingDataMan man;
    QSignalSpy spyDone(&man, &MUGoogleFontParsingDataMan::downloadJsonCompleted);
    // Two kinds of failure are tried, a refused request and a reply that can't be parsed, because
    // each may write its own message and could include the request address with the key in it.
    m_pServer->setRoute("/webfonts/v1/webfonts", 403, "denied");
    man.requestCatalogue(0);
    const bool bDone = waitUntil([&] { return spyDone.count() == 1; });
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, "not json");
    man.requestCatalogue(0);
    const bool bDone2 = waitUntil([&] { return spyDone.count() == 2; });
    qInstallMessageHandler(g_previousHandler);
    QVERIFY(bDone && bDone2);
    QVERIFY(!man.isLastRequestSucceeded());
    // With an empty list the loop below would pass without having looked at a single message.
    QVERIFY(!g_lsMessages.isEmpty());
    const QString strEncoded = QString::fromLatin1(QUrl::toPercentEncoding(kApiKey));
    for (const QString& strMessage : qAsConst(g_lsMessages)) {
        // Looks for the plain key, its percent-encoded form and its first part. That first part
        // has no characters that need encoding, so it also gives away a key that was cut short or
        // encoded in another way.
        QVERIFY2(!strMessage.contains(kApiKey) && !strMessage.contains(strEncoded) && !strMessage.contains("s3cret"),
                 qPrintable(strMessage));
    }
    QVERIFY(!man.getLastError().contains("s3cret"));
}

void TestWebFontDownloads::downloaderReportsHttpError()
{
    m_pServer->setRoute("/a", 503, "busy");
    m_pServer->setRoute("/b", 200, "fine");
    MUFileDownloader downloader(m_pServer->url("/a"), nullptr);
    downloader.setTransferTimeout(kHangGuardMs);
    QSignalSpy spy(&downloader, &MUFileDownloader::downloaded);
    downloader.requestDownload();
    QVERIFY(waitUntil([&] { return spy.count() == 1; }));
    QVERIFY(!downloader.isSucceeded());
    QCOMPARE(downloader.getHttpStatus(), 503);
    // The server did send a body with the error, but it must not be handed out as downloaded data.
    QVERIFY(downloader.downloadedData().isEmpty());
    // The same downloader is used again with a new address. The second request has to clear the
    // failure of the first, or isSucceeded() would still report it.
    downloader.setUrl(QUrl(m_pServer->url("/b")));
    downloader.requestDownload();
    QVERIFY(waitUntil([&] { return spy.count() == 2; }));
    QVERIFY(downloader.isSucceeded());
    QCOMPARE(downloader.downloadedData(), QByteArray("fine"));
}

void TestWebFontDownloads::batchDownloadsAll()
{
    const QByteArray baFont = fontBytes();
    QVERIFY(!baFont.isEmpty());
    m_pServer->setRoute("/s/opensans.ttf", 200, baFont);
    m_pServer->setRoute("/s/lato.ttf", 200, baFont);
    // This address has no extension, so the ending of "Roboto.ttf" checked below has to come from
    // the content.
    m_pServer->setRoute("/s/roboto", 200, baFont);
    MUGoogleFontDownloadManager* pMan = MUGoogleFontDownloadManager::getInstance();
    ProgressRecorder progress;
    pMan->setProgressListener(&progress);
    QSignalSpy spyAll(pMan, &MUGoogleFontDownloadManager::downloadAllFontsCompleted);
    QSignalSpy spyBatch(pMan, &MUGoogleFontDownloadManager::downloadBatchFinished);
    QSignalSpy spyFailed(pMan, &MUGoogleFontDownloadManager::downloadFailed);
    const QList<QPair<QString, QString>> lsFonts{
        {"Open Sans", "/s/opensans.ttf"}, {"Lato", "/s/lato.ttf"}, {"Roboto", "/s/roboto"}};
    for (const auto& font : lsFonts) {
        MUGoogleFontInfo* pInfo = makeRecord(font.first, m_pServer->url(font.second));
        // Each record is registered before its downloader is prepared, and the batch starts only
        // when all three are ready, so the progress is counted against three.
        pMan->registerFont(pInfo);
        pMan->regDownloaderForGoogleInfo(pInfo);
    }
    pMan->requestDownloadAllItems();
    QVERIFY(waitUntil([&] { return spyBatch.count() > 0; }));
    QCOMPARE(spyBatch.count(), 1);
    QCOMPARE(spyAll.count(), 1);
    QCOMPARE(spyFailed.count(), 0);
    // The signal carries the number of families that failed.
    QCOMPARE(spyBatch.first().first().toInt(), 0);
    // Each finished file adds a third, rounded down: 100 / 3 is 33, 200 / 3 is 66 and 300 / 3 is
    // 100.
    QCOMPARE(progress.lsValues, QList<int>({33, 66, 100}));
    QCOMPARE(pMan->getDownloadedFiles().size(), 3);
    QStringList lsNames;
    for (const QString& strPath : pMan->getDownloadedFiles()) {
        QCOMPARE(QFileInfo(strPath).absolutePath(), m_pDir->filePath("downloads"));
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), baFont);
        lsNames.append(QFileInfo(strPath).fileName());
    }
    // The files are stored by record pointer, so their order says nothing about the names and has
    // to be fixed before comparing.
    lsNames.sort();
    QCOMPARE(lsNames, QStringList({"Lato.ttf", "Open Sans.ttf", "Roboto.ttf"}));
}

void TestWebFontDownloads::batchReportsFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("error reply") << "error";
    QTest::newRow("wrong content") << "content";
    QTest::newRow("slow server") << "slow";
    QTest::newRow("other host") << "host";
    QTest::newRow("no address") << "none";
    QTest::newRow("bad extension and content") << "exe";
}

// Runs a batch of one good and one bad font. Whatever goes wrong with the bad one, the good one
// must still be saved, and the batch must end once with one failure and a reason.
void TestWebFontDownloads::batchReportsFailures()
{
    QFETCH(QString, kind);
    const QByteArray baFont = fontBytes();
    m_pServer->setRoute("/s/good.ttf", 200, baFont);
    QString strBadAddress = m_pServer->url("/s/bad.ttf");
    if (kind == "error") {
        // The body is a real font, so only the status can make this download fail.
        m_pServer->setRoute("/s/bad.ttf", 404, baFont);
    } else if (kind == "content") {
        m_pServer->setRoute("/s/bad.ttf", 200, "<html><body>Sorry</body></html>");
    } else if (kind == "slow") {
        LoopbackHttpServer::Route route;
        route.bHang = true;
        m_pServer->setRoute("/s/bad.ttf", route);
    } else if (kind == "host") {
        strBadAddress = "https://elsewhere.example/s/bad.ttf";
    } else if (kind == "none") {
        // makeRecord() then leaves out the file entry, so there is nothing to request and the
        // failure has to be reported all the same.
        strBadAddress.clear();
    } else if (kind == "exe") {
        m_pServer->setRoute("/s/bad.exe", 200, "MZ\x90\x00 this is no font at all");
        strBadAddress = m_pServer->url("/s/bad.exe");
    }

    MUGoogleFontDownloadManager* pMan = MUGoogleFontDownloadManager::getInstance();
    ProgressRecorder progress;
    pMan->setProgressListener(&progress);
    QSignalSpy spyAll(pMan, &MUGoogleFontDownloadManager::downloadAllFontsCompleted);
    QSignalSpy spyBatch(pMan, &MUGoogleFontDownloadManager::downloadBatchFinished);
    QSignalSpy spyFailed(pMan, &MUGoogleFontDownloadManager::downloadFailed);
    MUGoogleFontInfo* pGood = makeRecord("Good Font", m_pServer->url("/s/good.ttf"));
    MUGoogleFontInfo* pBad = makeRecord("Bad Font", strBadAddress);
    pMan->registerFont(pGood);
    pMan->regDownloaderForGoogleInfo(pGood);
    // A download takes the limit configured when it is prepared: only the
    // one from the silent server gets a short limit, the good one keeps the
    // long one however busy the machine is.
    if (kind == "slow")
        configure(kShortTimeoutMs);
    pMan->registerFont(pBad);
    pMan->regDownloaderForGoogleInfo(pBad);
    pMan->requestDownloadAllItems();
    QVERIFY(waitUntil([&] { return spyBatch.count() > 0; }));
    QCOMPARE(spyBatch.count(), 1);
    QCOMPARE(spyBatch.first().first().toInt(), 1);
    // This signal means that the whole batch succeeded, so one failure is enough to hold it back,
    // while downloadBatchFinished is still sent.
    QCOMPARE(spyAll.count(), 0);
    QCOMPARE(spyFailed.count(), 1);
    QCOMPARE(spyFailed.first().first().toString(), QString("Bad Font"));
    QVERIFY(!spyFailed.first().at(1).toString().isEmpty());
    QCOMPARE(pMan->getFailedFamilies(), QStringList({"Bad Font"}));
    QCOMPARE(pMan->getDownloadedFiles().keys(), QList<MUGoogleFontInfo*>({pGood}));
    // A failed font counts as done. Otherwise the progress would stop at 50 and the listener would
    // wait for an end that doesn't come.
    QCOMPARE(progress.lsValues.last(), 100);
    // Nothing may be left on disk under the name of the failed family.
    QVERIFY(!QFileInfo::exists(m_pDir->filePath("downloads/Bad Font.ttf")));
    QVERIFY(QFileInfo::exists(m_pDir->filePath("downloads/Good Font.ttf")));
    if (kind == "slow")
        QVERIFY(spyFailed.first().at(1).toString().contains("timed out"));
}

void TestWebFontDownloads::cancelIgnoresLateReplies()
{
    // The server holds the answer until the cancel is done.
    LoopbackHttpServer::Route route;
    route.baBody = fontBytes();
    route.bHold = true;
    m_pServer->setRoute("/s/late.ttf", route);
    MUGoogleFontDownloadManager* pMan = MUGoogleFontDownloadManager::getInstance();
    QSignalSpy spyAll(pMan, &MUGoogleFontDownloadManager::downloadAllFontsCompleted);
    QSignalSpy spyBatch(pMan, &MUGoogleFontDownloadManager::downloadBatchFinished);
    MUGoogleFontInfo* pInfo = makeRecord("Late", m_pServer->url("/s/late.ttf"));
    pMan->registerFont(pInfo);
    // The manager may still have downloaders from earlier work among its children, so the new one
    // is found by comparing the children before and after.
    const QList<MUFileDownloader*> lsBefore = pMan->findChildren<MUFileDownloader*>();
    pMan->regDownloaderForGoogleInfo(pInfo);
    // The record's own downloader tells when the late reply has arrived.
    QPointer<MUFileDownloader> pDownloader;
    for (MUFileDownloader* p : pMan->findChildren<MUFileDownloader*>()) {
        if (!lsBefore.contains(p))
            pDownloader = p;
    }
    QVERIFY(pDownloader);
    QSignalSpy spyLate(pDownloader.data(), &MUFileDownloader::downloaded);
    pMan->requestDownloadAllItems();
    // Follows the request without a return to the event loop, so no reply can have been handled
    // yet. The wait below then makes sure that the server really holds the request before it is
    // released.
    pMan->cancelDownload();
    QVERIFY(waitUntil([&] { return m_pServer->countHeld() == 1; }));
    m_pServer->release();
    // Arrived (or dropped by the cancel); then whatever it posted.
    QVERIFY(waitUntil([&] { return !pDownloader || spyLate.count() > 0; }));
    // Delivers queued calls first and then handles remaining events, so anything the late reply
    // set off has happened before the checks for "nothing happened".
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(m_pServer->requests().size(), 1);
    QCOMPARE(spyAll.count(), 0);
    QCOMPARE(spyBatch.count(), 0);
    QVERIFY(pMan->getDownloadedFiles().isEmpty());
    QVERIFY(!QFileInfo::exists(m_pDir->filePath("downloads/Late.ttf")));
}

void TestWebFontDownloads::remoteFamilyGivesSafeFileName_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Open Sans" << "Open Sans";
    // Each slash becomes an underscore and the leading dots are removed, so the name can't lead
    // out of the download folder. The dots in the middle do no harm without a slash beside them.
    QTest::newRow("parent folders") << "../../etc/passwd" << "_.._etc_passwd";
    QTest::newRow("dot dot") << ".." << "font";
    QTest::newRow("empty") << "" << "font";
    QTest::newRow("hidden") << ".bashrc" << "bashrc";
    QTest::newRow("reserved") << "C:\\a*b?c\"d<e>f|g" << "C__a_b_c_d_e_f_g";
    // The zero character is added separately because a C string literal would end at it.
    QTest::newRow("control") << QString("a\nb\tc") + QChar(0) << "a_b_c_";
    // Names are cut to 100 characters, which leaves room for the extension within common file name
    // limits.
    QTest::newRow("long") << QString(300, 'x') << QString(100, 'x');
}

void TestWebFontDownloads::remoteFamilyGivesSafeFileName()
{
    QFETCH(QString, family);
    QFETCH(QString, name);
    QCOMPARE(MUGoogleFontDownloadManager::safeFileBaseName(family), name);
}

// The first bytes decide what a file is. In these rows the extension in the address matters only
// for choosing between ttf and otf, and unsupported content gives an empty result, which means
// that it is refused.
void TestWebFontDownloads::fileExtensionFromContent_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("ext");
    // Four bytes of signature and 16 of padding make 20 bytes, long enough to be accepted. The
    // last row has the signature alone and is refused as too short.
    const QByteArray baPad(16, '\0');
    // The length is given because the data starts with a zero byte; read as a C string it would be
    // empty.
    QTest::newRow("ttf") << QByteArray("\x00\x01\x00\x00", 4) + baPad << "/s/a.ttf" << "ttf";
    QTest::newRow("otf named otf") << QByteArray("OTTO") + baPad << "/s/a.otf" << "otf";
    // The ending is matched without regard to case and returned in lower case. OpenType data may
    // carry the ttf ending, so the name from the address is kept.
    QTest::newRow("otf named ttf") << QByteArray("OTTO") + baPad << "/s/a.TTF" << "ttf";
    QTest::newRow("woff") << QByteArray("wOFF") + baPad << "/s/a.woff" << "woff";
    QTest::newRow("woff2") << QByteArray("wOF2") + baPad << "/s/a.woff2" << "woff2";
    QTest::newRow("woff2 named woff") << QByteArray("wOF2") + baPad << "/s/a.woff" << "woff2";
    QTest::newRow("sfnt named exe") << QByteArray("true") + baPad << "/s/a.exe" << "ttf";
    QTest::newRow("no extension") << QByteArray("OTTO") + baPad << "/s/a" << "otf";
    // The dot belongs to a folder, so the file itself has no extension and the content decides.
    QTest::newRow("dot in folder") << QByteArray("wOFF") + baPad << "/s.v2/a" << "woff";
    QTest::newRow("html") << QByteArray("<!doctype html><html></html>") << "/s/a.ttf" << "";
    QTest::newRow("too short") << QByteArray("wOFF") << "/s/a.woff" << "";
}

void TestWebFontDownloads::fileExtensionFromContent()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, path);
    QFETCH(QString, ext);
    QCOMPARE(MUGoogleFontDownloadManager::fontFileExtension(data, path), ext);
}

void TestWebFontDownloads::fontAddressPolicy_data()
{
    QTest::addColumn<QString>("fontHost");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("fetched");
    QTest::newRow("https same host") << "https://fonts.example.com" << "https://fonts.example.com/s/a.ttf"
                                     << "https://fonts.example.com/s/a.ttf";
    // Catalogues may list plain http addresses. On the configured host they are raised to https
    // and not refused.
    QTest::newRow("http upgraded") << "https://fonts.example.com" << "http://fonts.example.com/s/a.ttf"
                                   << "https://fonts.example.com/s/a.ttf";
    QTest::newRow("other host") << "https://fonts.example.com" << "https://evil.example.com/s/a.ttf" << "";
    // The port is part of the comparison, so another service on the same host is refused too.
    QTest::newRow("other port") << "https://fonts.example.com" << "https://fonts.example.com:8443/a.ttf" << "";
    QTest::newRow("file scheme") << "https://fonts.example.com" << "file:///etc/passwd" << "";
    // The address matches the base, but a remote base with plain http is not acceptable in the
    // first place, see acceptableBases().
    QTest::newRow("http remote base") << "http://fonts.example.com" << "http://fonts.example.com/s/a.ttf" << "";
    QTest::newRow("not configured") << "" << "https://fonts.example.com/s/a.ttf" << "";
}

void TestWebFontDownloads::fontAddressPolicy()
{
    QFETCH(QString, fontHost);
    QFETCH(QString, address);
    QFETCH(QString, fetched);
    MUWebFontServiceConfig config;
    config.urlFontFiles = QUrl(fontHost);
    // Replaces the configuration from init() for this row, and cleanup() resets it afterwards.
    MUNetworkAccessManager::getInstance()->setServiceConfig(config);
    const MUGoogleFontInfo* pInfo = makeRecord("A", address);
    QString strReason;
    const QUrl url = MUGoogleFontDownloadManager::fontFileUrl(pInfo, &strReason);
    QCOMPARE(url.toString(), fetched);
    // The reason must be filled in exactly when the address is refused: an empty URL without a
    // reason, or a reason beside a usable URL, fails here.
    QCOMPARE(strReason.isEmpty(), !fetched.isEmpty());
    // The record was not registered with the manager, so the test still owns it.
    delete pInfo;
}

MUREL_TEST(TestWebFontDownloads)
#include "tst_webfontdownloads.moc"
