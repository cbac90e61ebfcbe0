/*
 * Drives the dialog that adds web fonts to a document, against a loopback HTTP server that plays
 * the catalogue, font file and style sheet services. For each test, init() serves a small
 * catalogue, points the shared network access manager at the server and gives the shared download
 * manager a temporary folder; cleanup() undoes this. The tests work the dialog's own widgets and
 * judge it by what the widgets show and by the requests the server recorded. Routes and settings
 * must be in place before the dialog is shown, because showing it starts the catalogue request.
 * Where something must not happen, a marker request or a counter shows that the moment for it has
 * passed.
 */
#include "testregistry.h"

#include "loopbackhttpserver.h"
#include "waits.h"
#include "webpagejs.h"

#include "commands/mucommand.h"
#include "extensionsystem/pluginmanager.h"
#include "commands/mucommandaction.h"
#include "commands/muwebfontactions.h"
#include "model/document/mudocument.h"
#include "model/resources/mufiledownloader.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mufontutils.h"
#include "model/resources/mugooglefontdownloadmanager.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/munetworkaccessmanager.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"
#include "widgets/webfonts/muaddgooglefontdialog.h"
#include "widgets/webfonts/muggdownloadprogressmanager.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProgressBar>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QTcpServer>
#include <QtTest>

#include <memory>

namespace {

// Written to the settings by configure() and sent with the catalogue request. cleanup() fails a
// test during which a log message contained this text.
const QString kApiKey = "k3y-Secret-7";
// The seven characters Q'uo\te. Pasted unescaped into a single-quoted script string, the
// apostrophe would end the string, and elsewhere the backslash and t would become a tab.
// previewOnTheRealPage() checks that the name reaches the page unchanged.
const QString kQuoted = "Q'uo\\te";

// A Qt message handler is a plain function without a context argument, so the messages and the
// handler it replaces are kept in globals.
QStringList g_lsMessages;
QtMessageHandler g_previousHandler = nullptr;

// Records the message and then hands it to the handler that was installed before, so that log
// output still appears where it did.
void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& strMessage)
{
    g_lsMessages.append(strMessage);
    if (g_previousHandler)
        g_previousHandler(type, context, strMessage);
}

// Reads an installed font's bytes for the server to deliver. The result is empty if the file
// cannot be opened, for instance because the family is not installed, and a route would then serve
// an empty body.
QByteArray fontFile(const QString& strFamily, bool bBold = false)
{
    QFile file(muFindInstalledFontFile(strFamily, bBold, false));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds one catalogue entry. All variants point at the same file URL, so tests can tell families
// apart by file but not variants.
QJsonObject item(const QString& strFamily, const QString& strCategory, const QStringList& lsSubsets,
                 const QStringList& lsVariants, const QString& strFile)
{
    QJsonObject joFiles;
    for (const QString& strVariant : lsVariants)
        joFiles.insert(strVariant, strFile);
    QJsonObject jo{{"family", strFamily}, {"category", strCategory},
                   {"variants", QJsonArray::fromStringList(lsVariants)}, {"files", joFiles}};
    // An entry without subsets lacks the key altogether rather than carrying an empty array.
    if (!lsSubsets.isEmpty())
        jo.insert("subsets", QJsonArray::fromStringList(lsSubsets));
    return jo;
}

// The sort order of the newest catalogue request.
QString lastSort(const LoopbackHttpServer& server)
{
    QList<QByteArray> ls = server.requests();
    // Works on a copy of the request list and drops font, style sheet and marker requests from its
    // end until a catalogue request is last.
    while (!ls.isEmpty() && !ls.last().startsWith("/webfonts/"))
        ls.removeLast();
    // The recorded request is a path with its query, which QUrl parses as a relative URL. Without
    // any catalogue request the result is an empty string.
    return ls.isEmpty() ? QString() : QUrlQuery(QUrl(QString::fromUtf8(ls.last()))).queryItemValue("sort");
}

// QListWidget::item() gives null for a row that does not exist, so the caller must know that the
// row is there.
QString family(const QListWidget* pList, int nRow)
{
    return pList->item(nRow)->text();
}

QStringList families(const QListWidget* pList)
{
    QStringList ls;
    for (int i = 0; i < pList->count(); ++i)
        ls << family(pList, i);
    return ls;
}

// The catalogue requests, in arrival order.
QList<QByteArray> catalogueRequests(const LoopbackHttpServer& server)
{
    QList<QByteArray> ls;
    for (const QByteArray& ba : server.requests()) {
        if (ba.startsWith("/webfonts/"))
            ls << ba;
    }
    return ls;
}

// A round trip through the shared access manager and the server: whatever
// was requested or posted before it has been delivered when it succeeds.
bool roundTrip(LoopbackHttpServer* pServer)
{
    // The request itself is recorded too: tests that expect no other traffic compare the server's
    // whole list with this one path.
    pServer->setRoute("/marker", 200, "marker");
    MUFileDownloader marker(pServer->url("/marker"), nullptr);
    marker.setTransferTimeout(kHangGuardMs);
    // The spy is connected before the request is made, so the signal cannot be missed.
    QSignalSpy spy(&marker, &MUFileDownloader::downloaded);
    marker.requestDownload();
    // Waits for the end of the download, not for its success, so that a failed marker ends the
    // wait at once and is then reported as false.
    return waitUntil([&] { return spy.count() > 0; }) && marker.isSucceeded();
}

// The entries in view of the catalogue list.
QList<QListWidgetItem*> entriesInView(const QListWidget* pList)
{
    QList<QListWidgetItem*> ls;
    const QRect rectView = pList->viewport()->rect();
    for (int i = 0; i < pList->count(); ++i) {
        // Both rectangles are in viewport coordinates. An entry that is cut off at the top or
        // bottom edge intersects the viewport and counts as in view.
        if (pList->visualItemRect(pList->item(i)).intersects(rectView))
            ls << pList->item(i);
    }
    return ls;
}

// Settled: every entry in view shows the typeface, nothing is fetched and
// no pass waits (a pass fetches at most six at a time, so a moment with no
// download is not yet the end).
bool typefacesSettled(const MUAddGoogleFontDialog* pDialog, const QString& strTypeface)
{
    // Zero or more is the time until a waiting pass, which may yet start downloads; a negative
    // value means that none is armed. Both conditions are needed, since between two passes there
    // may be no download pending.
    if (pDialog->pendingDownloads() != 0 || pDialog->visibleItemsPassIn() >= 0)
        return false;
    for (const QListWidgetItem* pItem : entriesInView(pDialog->getFontList())) {
        if (pItem->data(Qt::FontRole).value<QFont>().family() != strTypeface)
            return false;
    }
    return true;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each row of those with
// data, so no test depends on the server or folder of another. The dialog's state is read straight
// from its members rather than through the screen.
class TestAddGoogleFontDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void catalogueAfterThePageLoaded();
    void filters();
    void failedRepliesAndTryAgain();
    void withoutSettingsTryAgainShows();
    void withoutSettingsSaysWhatToSetAndWhere();
    void opensInsideTheScreen();
    void offlineSaysTheNetworkCannotBeReached();
    void aRefusalShowsTheServicesReason_data();
    void aRefusalShowsTheServicesReason();
    void typefacesOfEntriesInView();
    void rebuildsDuringPassesCrashNothing();
    void registersEachFontFileOnceOnTheGuiThread();
    void previewOnTheRealPage();
    void addedFonts();
    void documentFontsAreListed();
    void okWithNothingAccepts();
    void okDownloadsWithProgress();
    void failedAndCancelledDownloadsKeepProjectFonts_data();
    void failedAndCancelledDownloadsKeepProjectFonts();
    void cancelDownloadsNothing();
    void returnAndEnterCloseNothing();

private:
    void configure(bool bWithService = true);
    std::unique_ptr<MUAddGoogleFontDialog> openDialog(bool bWaitForList = true);
    QVariant eval(MUAddGoogleFontDialog* pDialog, const QString& strScript);

    // The server and the folder are made by init() and deleted by cleanup(). The helpers below use
    // them without a check, so they may be called only between the two.
    LoopbackHttpServer* m_pServer = nullptr;
    QTemporaryDir* m_pDir = nullptr;
};

// Sets up the server first, then the settings that name its address, then the shared managers. The
// message handler comes last, so the setup's own messages are not recorded.
void TestAddGoogleFontDialog::init()
{
    m_pServer = new LoopbackHttpServer;
    m_pDir = new QTemporaryDir;
    const QString strFont = m_pServer->baseUrl().toString() + "/fonts/";
    // The entries differ in category, subsets and file so that each filter picks a known part of
    // them. "No Subsets" is the odd one: filters() expects it to be missing even when all scripts
    // are chosen. "Sample Sans" names its variant "400" where others say "regular", which gives a
    // different label in the style box.
    QJsonArray jaItems{
        item("Sample Serif", "serif", {"latin", "latin-ext"}, {"regular", "italic", "700"}, strFont + "serif.ttf"),
        item("Sample Sans", "sans-serif", {"latin", "cyrillic"}, {"400"}, strFont + "sans.ttf"),
        item("Sample Display", "display", {"greek"}, {"regular"}, strFont + "sans.ttf"),
        item("Sample Hand", "handwriting", {"latin"}, {"regular"}, strFont + "sans.ttf"),
        item("Sample Mono", "monospace", {"latin-ext"}, {"regular"}, strFont + "mono.ttf"),
        item("No Subsets", "serif", {}, {"regular"}, strFont + "sans.ttf"),
        item(kQuoted, "display", {"latin"}, {"regular"}, strFont + "sans.ttf"),
    };
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, "application/json",
                        QJsonDocument(QJsonObject{{"items", jaItems}}).toJson());
    m_pServer->setRoute("/fonts/serif.ttf", 200, "font/ttf", fontFile("DejaVu Serif"));
    m_pServer->setRoute("/fonts/sans.ttf", 200, "font/ttf", fontFile("DejaVu Sans"));
    m_pServer->setRoute("/fonts/mono.ttf", 200, "font/ttf", fontFile("DejaVu Sans Mono"));
    // The page loads the style sheet with the family in the query. The answer is the same for any
    // query and defines a face for Sample Serif alone.
    m_pServer->setRoute("/css", 200, "text/css",
                        "@font-face { font-family: 'Sample Serif'; src: url(/fonts/serif.ttf); }");
    configure();
    // The download manager is one object for the whole process, so what an earlier test left in it
    // must go before this test counts downloads or registered fonts.
    MUGoogleFontDownloadManager::getInstance()->cleanContainer();
    MUGoogleFontDownloadManager::getInstance()->setDownloadFolder(m_pDir->filePath("downloads"));
    g_lsMessages.clear();
    g_previousHandler = qInstallMessageHandler(captureMessage);
}

// Puts the process-wide state back. The service settings are cleared before the server is deleted,
// so the access manager does not keep the address of a server that is gone.
void TestAddGoogleFontDialog::cleanup()
{
    // Restored first, so that messages logged from here on are not appended to the list while the
    // loop walks it.
    qInstallMessageHandler(g_previousHandler);
    for (const QString& strMessage : qAsConst(g_lsMessages))
        QVERIFY2(!strMessage.contains(kApiKey), qPrintable(strMessage));
    MUGoogleFontDownloadManager::getInstance()->setProgressListener(nullptr);
    MUGoogleFontDownloadManager::getInstance()->cleanContainer();
    MUNetworkAccessManager::getInstance()->setServiceConfig(MUWebFontServiceConfig());
    delete m_pServer;
    m_pServer = nullptr;
    delete m_pDir;
    m_pDir = nullptr;
}

// Writes the settings file in the test's folder and loads it into the shared access manager. All
// three service addresses lead to the loopback server. It may be called again in a test, as the
// offline test does to come back online, and then replaces the settings in force.
void TestAddGoogleFontDialog::configure(bool bWithService)
{
    QSettings settings(m_pDir->filePath("settings.ini"), QSettings::IniFormat);
    if (bWithService) {
        settings.setValue("WebFonts/catalogueUrl", m_pServer->baseUrl().toString());
        settings.setValue("WebFonts/fontFilesUrl", m_pServer->baseUrl().toString());
        settings.setValue("WebFonts/styleSheetUrl", m_pServer->baseUrl().toString());
        settings.setValue("WebFonts/apiKey", kApiKey);
        settings.setValue("WebFonts/transferTimeoutMs", kHangGuardMs);
    }
    settings.sync();
    MUNetworkAccessManager::getInstance()->loadServiceConfig(settings);
}

// Shows the dialog, since it asks for the catalogue only once shown, and by default waits until
// entries are listed. Tests whose catalogue fails pass false and wait for the Try Again row
// instead. If the list stays empty there is only a warning, and the test's own checks have to
// fail.
std::unique_ptr<MUAddGoogleFontDialog> TestAddGoogleFontDialog::openDialog(bool bWaitForList)
{
    auto pDialog = std::make_unique<MUAddGoogleFontDialog>(nullptr);
    pDialog->show();
    if (bWaitForList && !waitUntil([&] { return pDialog->getFontList()->count() > 0; }))
        qWarning() << "The catalogue never arrived";
    return pDialog;
}

// Runs the script in the preview's page and returns its value. What a script returns must
// therefore be something a QVariant can carry, which is why the tests turn arrays into JSON or
// joined text first.
QVariant TestAddGoogleFontDialog::eval(MUAddGoogleFontDialog* pDialog, const QString& strScript)
{
    return evalJs(pDialog->m_pPreviewFont->page(), strScript);
}

void TestAddGoogleFontDialog::catalogueAfterThePageLoaded()
{
    // Made here and not by openDialog(), because the first half of the test needs a dialog that is
    // not shown.
    auto pDialog = std::make_unique<MUAddGoogleFontDialog>(nullptr);
    // Anything the dialog asked for unshown would have reached the server
    // before the marker's answer came back.
    QVERIFY(roundTrip(m_pServer));
    QVERIFY2(m_pServer->requests() == QList<QByteArray>{"/marker"}, m_pServer->requests().join(' ').constData());
    pDialog->show();
    MU_TRY_VERIFY(pDialog->getFontList()->count() > 0);
    const QList<QByteArray> lsFirst = catalogueRequests(*m_pServer);
    QCOMPARE(lsFirst.size(), 1);
    const QUrl url(QString::fromUtf8(lsFirst.first()));
    QCOMPARE(url.path(), QString("/webfonts/v1/webfonts"));
    QCOMPARE(QUrlQuery(url).queryItemValue("sort"), QString("popularity"));
    // The key is compared fully decoded, so it does not matter how the dialog escaped it in the
    // URL.
    QCOMPARE(QUrlQuery(url).queryItemValue("key", QUrl::FullyDecoded), kApiKey);

    // Popularity is the combo box's entry 0 and was requested on opening, so "alpha" is entry 1
    // and its request is the second one: index i + 1, count i + 2.
    const QStringList lsSorts{"alpha", "date", "trending"};
    for (int i = 0; i < lsSorts.size(); ++i) {
        pDialog->m_pFontSortByCombobox->setCurrentIndex(i + 1);
        MU_TRY_COMPARE(m_pServer->countRequests("/webfonts/"), i + 2);
        QCOMPARE(lastSort(*m_pServer), lsSorts.at(i));
    }
    QTest::mouseClick(pDialog->m_pBtnTryAgain, Qt::LeftButton);
    MU_TRY_COMPARE(m_pServer->countRequests("/webfonts/"), 5);
    // Four requests came before the click, so the fifth is the button's. It repeats the order
    // chosen last and does not fall back to popularity.
    QCOMPARE(lastSort(*m_pServer), QString("trending"));
}

// Sets script, category and search for each row and compares the list straight away, without
// waiting. The filters must therefore take effect before the setters return and need no new
// request.
void TestAddGoogleFontDialog::filters()
{
    struct Row {
        const char* pszName;
        QString strSearch;
        int nCategory;
        QString strScript;
        QStringList lsListed;
    };
    // Category 1 lists the serif and the sans-serif entries, category 2 the sans-serif ones alone.
    // "Latin extended" stands for the subset "latin-ext", and plain Latin does not include it:
    // Sample Mono, which has "latin-ext" only, is missing from the "Latin" row. The search ignores
    // case. In the combined row, "sample s" alone matches Sample Serif and Sample Sans, and both
    // also pass the category and the script.
    const QList<Row> lsRows{
        {"all", "", 0, "All",
         {"Sample Serif", "Sample Sans", "Sample Display", "Sample Hand", "Sample Mono", kQuoted}},
        {"serif", "", 1, "All", {"Sample Serif", "Sample Sans"}},
        {"san serif", "", 2, "All", {"Sample Sans"}},
        {"latin extended", "", 0, "Latin extended", {"Sample Serif", "Sample Mono"}},
        {"cyrillic", "", 0, "Cyrillic", {"Sample Sans"}},
        {"greek", "", 0, "Greek", {"Sample Display"}},
        {"search", "mono", 0, "All", {"Sample Mono"}},
        {"search capitals", "MONO", 0, "All", {"Sample Mono"}},
        {"search and category", "sample s", 1, "Latin", {"Sample Serif", "Sample Sans"}},
        {"no match", "nothing", 0, "All", {}},
    };
    // One dialog for every row: the filters work on the records held.
    auto pDialog = openDialog();
    for (const Row& row : lsRows) {
        pDialog->m_pFontScriptCombobox->setCurrentText(row.strScript);
        // On a combo box that is not editable, setCurrentText() does nothing when no entry has
        // that text. Without this check a missing script would leave the former filter on and blur
        // the cause of a failure.
        QCOMPARE(pDialog->m_pFontScriptCombobox->currentText(), row.strScript);
        pDialog->m_pFontCategoryCombobox->setCurrentIndex(row.nCategory);
        pDialog->m_pSearchBox->setText(row.strSearch);
        QVERIFY2(families(pDialog->getFontList()) == row.lsListed, row.pszName);
        if (row.lsListed.isEmpty()) {
            QVERIFY2(!pDialog->m_pBtnAddFontToList->isEnabled(), row.pszName);
            continue;
        }
        // After a rebuild the first entry is selected, and with it come the Add button and the
        // styles of that family.
        QVERIFY2(pDialog->getFontList()->selectedItems() == QList<QListWidgetItem*>{pDialog->getFontList()->item(0)},
                 row.pszName);
        QVERIFY2(pDialog->m_pBtnAddFontToList->isEnabled(), row.pszName);
        // The style box holds family and variant joined by a colon, such as "Sample
        // Serif:regular", so the prefix shows whose styles are listed.
        QVERIFY2(pDialog->m_pFontVariants->itemData(0).toString().startsWith(row.lsListed.first() + ":"), row.pszName);
    }

    // A new sort order keeps the filters.
    pDialog->m_pSearchBox->setText("sample s");
    // The server gives the same answer for any sort order, so the list's contents cannot show that
    // the new reply has been used. The count of rebuilds can.
    const int nRebuilds = pDialog->rebuildCount();
    pDialog->m_pFontSortByCombobox->setCurrentIndex(1);
    MU_TRY_COMPARE(pDialog->rebuildCount(), nRebuilds + 1);
    QCOMPARE(families(pDialog->getFontList()), (QStringList{"Sample Serif", "Sample Sans"}));
}

// Takes one dialog through three replies: a catalogue without entries, a good one, and a server
// error. The Try Again row belongs to an empty list; a failure after a good reply leaves the list
// as it was.
void TestAddGoogleFontDialog::failedRepliesAndTryAgain()
{
    const QByteArray baGood = QJsonDocument(QJsonObject{{"items", QJsonArray{item("Only", "serif", {"latin"},
                                                                                   {"regular"}, "")}}})
                                  .toJson();
    // Well-formed JSON with status 200, but with nothing to list, is treated as a failure too.
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, "application/json", "{\"items\": []}");
    auto pDialog = openDialog(false);
    MU_TRY_VERIFY(pDialog->m_pWidgetTryAgain->isVisible());
    QCOMPARE(pDialog->m_pLabelWarning->text(), QString("Could not get fonts from Google."));
    QCOMPARE(pDialog->m_pBtnTryAgain->text(), QString("Try Again"));
    QCOMPARE(pDialog->getFontList()->count(), 0);

    m_pServer->setRoute("/webfonts/v1/webfonts", 200, "application/json", baGood);
    QTest::mouseClick(pDialog->m_pBtnTryAgain, Qt::LeftButton);
    MU_TRY_COMPARE(pDialog->getFontList()->count(), 1);
    QVERIFY(!pDialog->m_pWidgetTryAgain->isVisible());

    m_pServer->setRoute("/webfonts/v1/webfonts", 500, "text/plain", "down");
    pDialog->m_pFontSortByCombobox->setCurrentIndex(2);
    // The empty, the good and the failed reply make three requests.
    MU_TRY_COMPARE(m_pServer->countRequests("/webfonts/"), 3);
    // The server answered before the marker was sent, so the failed reply
    // has been handled when the marker's answer is back.
    QVERIFY(roundTrip(m_pServer));
    QCOMPARE(families(pDialog->getFontList()), QStringList{"Only"});
    QVERIFY(!pDialog->m_pWidgetTryAgain->isVisible());
}

// With no service configured the dialog must show the Try Again row without sending anything. The
// marker then proves that no request was on its way.
void TestAddGoogleFontDialog::withoutSettingsTryAgainShows()
{
    // Nothing writes to this file, so loading it yields none of the service's settings.
    QSettings empty(m_pDir->filePath("empty.ini"), QSettings::IniFormat);
    MUNetworkAccessManager::getInstance()->loadServiceConfig(empty);
    auto pDialog = openDialog(false);
    MU_TRY_VERIFY(pDialog->m_pWidgetTryAgain->isVisible());
    QCOMPARE(pDialog->getFontList()->count(), 0);
    QVERIFY(roundTrip(m_pServer));
    QVERIFY2(m_pServer->requests() == QList<QByteArray>{"/marker"}, m_pServer->requests().join(' ').constData());
}

// No server answers at the service's address: the row says that the
// network cannot be reached and that installed fonts still work; a server
// that answers with nothing usable keeps the plain line.
void TestAddGoogleFontDialog::offlineSaysTheNetworkCannotBeReached()
{
    // Listening for a moment makes the system hand out a free port. Once closed, nothing listens
    // there and a connection is refused, which gives a network failure without leaving the
    // machine.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 nPort = closed.serverPort();
    closed.close();
    QSettings settings(m_pDir->filePath("offline.ini"), QSettings::IniFormat);
    settings.setValue("WebFonts/catalogueUrl", QString("http://127.0.0.1:%1").arg(nPort));
    settings.setValue("WebFonts/fontFilesUrl", QString("http://127.0.0.1:%1").arg(nPort));
    settings.setValue("WebFonts/styleSheetUrl", m_pServer->baseUrl().toString());
    settings.setValue("WebFonts/apiKey", kApiKey);
    settings.setValue("WebFonts/transferTimeoutMs", kHangGuardMs);
    settings.sync();
    MUNetworkAccessManager::getInstance()->loadServiceConfig(settings);
    auto pDialog = openDialog(false);
    MU_TRY_VERIFY(pDialog->m_pWidgetTryAgain->isVisible());
    QCOMPARE(pDialog->m_pLabelWarning->text(), QString("Could not get fonts from Google."));
    QCOMPARE(pDialog->m_pLabelReason->text(),
             QString("The network cannot be reached. The fonts installed on this computer can still be used."));
    QCOMPARE(pDialog->getFontList()->count(), 0);

    // Back online, with a server that has nothing to give.
    configure();
    m_pServer->setRoute("/webfonts/v1/webfonts", 500, "text/plain", "down");
    QTest::mouseClick(pDialog->m_pBtnTryAgain, Qt::LeftButton);
    // The attempt before went to the closed port and was not recorded, so this is the server's
    // first catalogue request.
    MU_TRY_COMPARE(m_pServer->countRequests("/webfonts/"), 1);
    // The count rises when the request arrives, but the label changes when the reply has been
    // handled, so the text needs a wait of its own. The body "down" is not the service's JSON and
    // adds nothing to the status.
    MU_TRY_COMPARE(pDialog->m_pLabelReason->text(), QString("The server replied with HTTP status 500"));
    QCOMPARE(pDialog->m_pLabelWarning->text(), QString("Could not get fonts from Google."));
    QVERIFY(pDialog->m_pWidgetTryAgain->isVisible());
}

// The service refuses the request: the row keeps its line, and beneath it
// the author reads the HTTP status and the service's own message, as plain
// text and without the key; a reply of another form adds nothing.
void TestAddGoogleFontDialog::aRefusalShowsTheServicesReason_data()
{
    QTest::addColumn<int>("nStatus");
    QTest::addColumn<QByteArray>("baType");
    QTest::addColumn<QByteArray>("baBody");
    QTest::addColumn<QString>("strReason");
    // The body in the service's error form. The code inside is fixed at 403; what the dialog shows
    // as status comes from each row's HTTP status or agrees with it.
    const auto error = [](const QString& strMessage) {
        return QJsonDocument(QJsonObject{{"error", QJsonObject{{"code", 403}, {"message", strMessage},
                                                               {"status", "PERMISSION_DENIED"}}}})
            .toJson();
    };
    QTest::newRow("the key refused") << 403 << QByteArray("application/json")
                                     << error("The request is missing a valid API key.")
                                     << "The server replied with HTTP status 403: The request is missing a valid API key.";
    // Two things change on the way to the label: the key becomes *** and the line break a space.
    // The tags stay as they are, to be read as text, which the check for Qt::PlainText backs up.
    QTest::newRow("a message naming the key, in markup")
        << 403 << QByteArray("application/json") << error("API key <b>" + kApiKey + "</b>\nnot valid.")
        << "The server replied with HTTP status 403: API key <b>***</b> not valid.";
    // The body is HTML and not the service's JSON, so nothing of it is shown and the line ends
    // after the status.
    QTest::newRow("a page of a proxy") << 502 << QByteArray("text/html") << QByteArray("<html><b>Bad gateway</b></html>")
                                       << "The server replied with HTTP status 502";
}

void TestAddGoogleFontDialog::aRefusalShowsTheServicesReason()
{
    QFETCH(int, nStatus);
    QFETCH(QByteArray, baType);
    QFETCH(QByteArray, baBody);
    QFETCH(QString, strReason);
    // Set before the dialog opens, so that the very first catalogue request is refused.
    m_pServer->setRoute("/webfonts/v1/webfonts", nStatus, baType, baBody);
    auto pDialog = openDialog(false);
    MU_TRY_VERIFY(pDialog->m_pWidgetTryAgain->isVisible());
    QCOMPARE(pDialog->m_pLabelWarning->text(), QString("Could not get fonts from Google."));
    QCOMPARE(pDialog->m_pLabelReason->text(), strReason);
    QVERIFY(pDialog->m_pLabelReason->isVisible());
    QCOMPARE(pDialog->m_pLabelReason->textFormat(), Qt::PlainText);
    QCOMPARE(pDialog->getFontList()->count(), 0);
    const QString strFolder = qEnvironmentVariable("MUREL_ARTIFACTS_DIR");
    // A picture is saved only if the environment names a folder, and only for the first row: the
    // second also has status 403 but contains ***, and the third has 502.
    if (!strFolder.isEmpty() && nStatus == 403 && !strReason.contains("***")) {
        QDir().mkpath(strFolder);
        QVERIFY(pDialog->grab().save(strFolder + "/webfont-dialog-refused-key.png"));
    }
}

// Follows the passes that fetch typefaces for entries in view: after the first listing, after a
// search and after scrolling. In each case the change itself must fetch nothing and just arm a
// pass.
void TestAddGoogleFontDialog::typefacesOfEntriesInView()
{
    // Many families, each with its own file, so that only some are in view.
    // The files are held at first: the downloads a pass starts stay pending
    // while the test looks at them.
    QJsonArray jaItems;
    const QString strFont = m_pServer->baseUrl().toString() + "/fonts/";
    for (int i = 0; i < 80; ++i) {
        // Numbers in family names are padded to two digits, those in file names are not: entry 5
        // is "Family 05" with f5.ttf. Because of the padding, the later search for "Family 5"
        // finds 50 to 59 and not entry 5.
        jaItems.append(item(QString("Family %1").arg(i, 2, 10, QChar('0')), "serif", {"latin"}, {"regular"},
                            strFont + QString("f%1.ttf").arg(i)));
        LoopbackHttpServer::Route route;
        route.baType = "font/ttf";
        route.baBody = fontFile("DejaVu Serif");
        route.bHold = true;
        m_pServer->setRoute(QString("/fonts/f%1.ttf").arg(i), route);
    }
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, "application/json",
                        QJsonDocument(QJsonObject{{"items", jaItems}}).toJson());
    auto pDialog = openDialog(false);
    QListWidget* pList = pDialog->getFontList();
    // Nothing while the list is rebuilt: the pass after the pause fetches.
    int nPendingInRebuild = 0;
    // Looks at the pending downloads each time a row is inserted and keeps the highest number, so
    // a download started in the middle of the rebuild is noticed even if it were over by the end.
    const QMetaObject::Connection connection = connect(pList->model(), &QAbstractItemModel::rowsInserted, this, [&]() {
        nPendingInRebuild = qMax(nPendingInRebuild, pDialog->pendingDownloads());
    });
    const bool bListed = waitUntil([&] { return pList->count() > 0; });
    // Cut before the first check, because a failed check returns at once and the lambda refers to
    // local variables.
    disconnect(connection);
    QVERIFY(bListed);
    QCOMPARE(pList->count(), 80);
    QCOMPARE(nPendingInRebuild, 0);

    // At most six downloads at a time, one per entry in view, however many
    // passes run while they are pending.
    const int nInView = entriesInView(pList).size();
    // The test needs entries both in and out of view; a list that showed all 80 could not tell a
    // fetch by view from a fetch of everything.
    QVERIFY(nInView > 0 && nInView < 80);
    const int nAtATime = qMin(6, nInView);
    QVERIFY(waitUntil([&] { return m_pServer->countHeld("/fonts/") == nAtATime; }));
    // Runs passes by hand while the files are held. If a pass asked again for a file that is
    // pending, or went beyond six, the request count below would rise.
    for (int i = 0; i < 3; ++i)
        pDialog->onTimer();
    QCOMPARE(pDialog->pendingDownloads(), nAtATime);
    QCOMPARE(m_pServer->countRequests("/fonts/"), nAtATime);

    m_pServer->release("/fonts/");
    MU_TRY_VERIFY(pList->item(0)->data(Qt::FontRole).value<QFont>().family() == "DejaVu Serif");
    QCOMPARE(pDialog->registeredFamily("Family 00"), QString("DejaVu Serif"));
    MU_TRY_VERIFY(typefacesSettled(pDialog.get(), "DejaVu Serif"));
    // The last family is out of view and was never fetched.
    QCOMPARE(m_pServer->countRequests("/fonts/f79.ttf"), 0);

    // A rebuild the author starts fetches nothing itself either; it arms the pass.
    pDialog->m_pSearchBox->setText("Family 5");
    QCOMPARE(family(pList, 0), QString("Family 50"));
    QCOMPARE(pDialog->pendingDownloads(), 0);
    QVERIFY(pDialog->visibleItemsPassIn() >= 0);
    MU_TRY_VERIFY(m_pServer->countRequests("/fonts/f50.ttf") > 0);
    MU_TRY_VERIFY(typefacesSettled(pDialog.get(), "DejaVu Serif"));
    pDialog->m_pSearchBox->setText(QString());
    MU_TRY_VERIFY(typefacesSettled(pDialog.get(), "DejaVu Serif"));

    // Scrolling: no pass until 400 ms after the last step.
    const int nBefore = m_pServer->countRequests("/fonts/");
    QScrollBar* pBar = pList->verticalScrollBar();
    // Each step starts the pause again and fetches nothing itself; checked
    // on the timer rather than by waiting, so a slow machine cannot let the
    // pause run out between steps.
    for (int i = 1; i <= 4; ++i) {
        QElapsedTimer sinceStep;
        // Started before the step, so the measured time covers at least as much as the pause has
        // used up.
        sinceStep.start();
        // Quarters of the range; the fourth step reaches the end, which brings the last family,
        // f79, into view.
        pBar->setValue(pBar->maximum() * i / 4);
        const int nLeft = pDialog->visibleItemsPassIn();
        const qint64 nSince = sinceStep.elapsed();
        // The whole pause less the time since the step; a coarse timer may
        // end it up to 5 % early.
        QVERIFY2(nLeft >= 370 - nSince, qPrintable(QString("%1 ms left %2 ms after the step").arg(nLeft).arg(nSince)));
        QCOMPARE(pDialog->pendingDownloads(), 0);
    }
    QCOMPARE(m_pServer->countRequests("/fonts/"), nBefore);
    MU_TRY_VERIFY(m_pServer->countRequests("/fonts/f79.ttf") > 0);
}

// Rebuilds the list from inside a running pass, again and again, so that a pass which held on to
// list entries across its event processing would touch deleted ones.
void TestAddGoogleFontDialog::rebuildsDuringPassesCrashNothing()
{
    // The first entry's file is held throughout, so every pass meets an
    // entry without its typeface and processes events there. The other
    // files are held for the first half and then arrive during passes over
    // rebuilt lists.
    for (const char* pszPath : {"/fonts/serif.ttf", "/fonts/sans.ttf", "/fonts/mono.ttf"}) {
        LoopbackHttpServer::Route route;
        route.baType = "font/ttf";
        route.baBody = fontFile("DejaVu Sans");
        route.bHold = true;
        m_pServer->setRoute(pszPath, route);
    }
    auto pDialog = openDialog();
    // openDialog() has waited for the first list, so the rebuild that made it is already in this
    // number.
    const int nStart = pDialog->rebuildCount();
    const int nRebuilds = 40;
    for (int i = 0; i < nRebuilds; ++i) {
        if (i == nRebuilds / 2) {
            m_pServer->release("/fonts/sans.ttf");
            m_pServer->release("/fonts/mono.ttf");
        }
        const int nBefore = pDialog->rebuildCount();
        // The rebuild waits in the queue until a pass processes events, and
        // so runs under that pass.
        const QString strSearch = i % 2 ? "" : "s";
        // The text is captured by value because it ends with this round of the loop, while the
        // dialog, captured by reference, outlives the queued call.
        QMetaObject::invokeMethod(
            pDialog->m_pSearchBox, [&, strSearch]() { pDialog->m_pSearchBox->setText(strSearch); },
            Qt::QueuedConnection);
        // A pass that gives an entry its new typeface ends before it
        // processes events; the next one goes on.
        for (int nPass = 0; nPass < 20 && pDialog->rebuildCount() == nBefore; ++nPass)
            pDialog->onTimer();
        QCOMPARE(pDialog->rebuildCount(), nBefore + 1);
        QCOMPARE(family(pDialog->getFontList(), 0), QString("Sample Serif"));
    }
    QCOMPARE(pDialog->rebuildCount(), nStart + nRebuilds);
    // The files arrive, also for entries long gone; the list in view still
    // gets its typefaces.
    m_pServer->release();
    MU_TRY_VERIFY(typefacesSettled(pDialog.get(), "DejaVu Sans"));
    QCOMPARE(pDialog->m_pSearchBox->text(), QString());
}

// Three URLs deliver the same bytes to two dialogs in turn, yet the font database may change only
// once. Registrations must therefore be told apart by content, not by URL or family, and outlast
// the dialog that made them.
void TestAddGoogleFontDialog::registersEachFontFileOnceOnTheGuiThread()
{
    // Every entry gets the same file, one no other test serves, so the
    // process has not registered it yet.
    const QByteArray baFont = fontFile("DejaVu Serif", true);
    QVERIFY(!baFont.isEmpty());
    for (const char* pszPath : {"/fonts/serif.ttf", "/fonts/sans.ttf", "/fonts/mono.ttf"})
        m_pServer->setRoute(pszPath, 200, "font/ttf", baFont);
    // Qt announces a registration on the thread that made it. Fontconfig,
    // which the registration changes, is read by the web engine's threads.
    // Objects of earlier tests that drop their fonts when deleted go first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The lambda runs on whichever thread emits the signal, so the list it fills is guarded.
    QMutex mutex;
    QList<QThread*> lsThreads;
    const QMetaObject::Connection connection = connect(
        qApp, &QGuiApplication::fontDatabaseChanged, qApp,
        [&]() {
            QMutexLocker locker(&mutex);
            lsThreads.append(QThread::currentThread());
        },
        Qt::DirectConnection);
    auto pDialog = openDialog();
    const bool bFirst = waitUntil([&] { return typefacesSettled(pDialog.get(), "DejaVu Serif"); });
    const QString strFirst = pDialog->registeredFamily("Sample Sans");
    // A dialog opened later reuses the registration.
    pDialog = openDialog();
    const bool bSecond = waitUntil([&] { return typefacesSettled(pDialog.get(), "DejaVu Serif"); });
    const QString strSecond = pDialog->registeredFamily("Sample Sans");
    pDialog.reset();
    // The dialog is gone and the connection cut before any check can return early, since the
    // lambda refers to the mutex and the list on this stack.
    disconnect(connection);
    QVERIFY(bFirst && bSecond);
    QCOMPARE(strFirst, QString("DejaVu Serif"));
    QCOMPARE(strSecond, QString("DejaVu Serif"));
    QMutexLocker locker(&mutex);
    QCOMPARE(lsThreads.size(), 1);
    QCOMPARE(lsThreads.first(), qApp->thread());
}

// Follows a choice of family, style or size into the page. A recorder around the page's own
// function shows the calls made, and the computed style shows their effect.
void TestAddGoogleFontDialog::previewOnTheRealPage()
{
    auto pDialog = openDialog();
    QListWidget* pList = pDialog->getFontList();
    // The wrapper below needs the page's function to exist, and that is so only after the page's
    // script has run.
    QVERIFY(waitJs(pDialog->m_pPreviewFont->page(), "typeof window.setElementStyle === 'function'"));
    // Notes each call and passes it on to the former function, so the preview still changes. The
    // final 1 gives the script a plain value to return.
    eval(pDialog.get(), "window.calls = []; const f = window.setElementStyle;"
                        "window.setElementStyle = (n, v) => { window.calls.push([n, v]); f(n, v); }; 1");
    // Row 0 is already selected after the list was built. Clearing the selection first makes the
    // next line a real change that reaches the page.
    pList->clearSelection();
    pList->setCurrentRow(0);
    QCOMPARE(family(pList, 0), QString("Sample Serif"));
    QStringList lsStyles;
    for (int i = 0; i < pDialog->m_pFontVariants->count(); ++i)
        lsStyles << pDialog->m_pFontVariants->itemText(i);
    // Labels made from a numeric variant end in a space: "700" gives "Bold " and, further down,
    // "400" gives "Regular ", while the named variants "regular" and "italic" give labels without
    // one.
    QCOMPARE(lsStyles, (QStringList{"Regular", "Italic", "Bold "}));
    QCOMPARE(pDialog->m_pFontVariants->currentText(), QString("Regular"));
    // Only the last two calls are compared, since the page may have been styled before: first the
    // family with its variant, then the size.
    MU_TRY_COMPARE(eval(pDialog.get(), "JSON.stringify(window.calls.slice(-2))").toString(),
                   QString("[[\"fontFamily\",\"Sample Serif:regular\"],[\"fontSize\",\"24px\"]]"));
    const QString strStyle = "(() => { const s = getComputedStyle(document.getElementById('preview'));"
                             " return [s.fontFamily, s.fontWeight, s.fontStyle, s.fontSize].join('|'); })()";
    QCOMPARE(eval(pDialog.get(), strStyle).toString(), QString("\"Sample Serif\"|400|normal|24px"));

    // Style 2 is the variant "700". It must show as weight 700 in the page and also lead to a
    // style sheet request for that weight, with the space in the family written as %20.
    pDialog->m_pFontVariants->setCurrentIndex(2);
    MU_TRY_COMPARE(eval(pDialog.get(), strStyle).toString(), QString("\"Sample Serif\"|700|normal|24px"));
    MU_TRY_VERIFY(m_pServer->requests().contains("/css?family=Sample%20Serif:700"));
    pDialog->m_pFontVariants->setCurrentIndex(1);
    MU_TRY_COMPARE(eval(pDialog.get(), strStyle).toString(), QString("\"Sample Serif\"|400|italic|24px"));

    // The slider's lowest value. The label changes at once, the page only after its script has
    // run, hence the wait for the call.
    pDialog->m_pFontSizeSlider->setValue(8);
    QCOMPARE(pDialog->m_pFontSizeValue->text(), QString("8px"));
    MU_TRY_COMPARE(eval(pDialog.get(), "JSON.stringify(window.calls[window.calls.length - 1])").toString(),
                   QString("[\"fontSize\",\"8px\"]"));
    QCOMPARE(pDialog->m_pFontSizeSlider->minimum(), 8);
    QCOMPARE(pDialog->m_pFontSizeSlider->maximum(), 112);

    pList->setCurrentRow(1);
    QCOMPARE(family(pList, 1), QString("Sample Sans"));
    QCOMPARE(pDialog->m_pFontVariants->currentText(), QString("Regular "));

    const int nQuoted = families(pList).indexOf(kQuoted);
    // indexOf() gives -1 if the name is not listed, which would otherwise clear the current row
    // and fail in a less obvious way.
    QVERIFY(nQuoted >= 0);
    pList->setCurrentRow(nQuoted);
    MU_TRY_COMPARE(eval(pDialog.get(), "document.getElementById('preview').dataset.family").toString(), kQuoted);
}

// Moves families between the catalogue list and the list of added fonts, and checks the selection
// and the buttons after each step.
void TestAddGoogleFontDialog::addedFonts()
{
    auto pDialog = openDialog();
    QListWidget* pList = pDialog->getFontList();
    QListWidget* pAdded = pDialog->m_pListSelectedFont;
    QVERIFY(!pDialog->m_pBtnRemoveFontFromList->isEnabled());
    pList->setCurrentRow(0);
    QTest::mouseClick(pDialog->m_pBtnAddFontToList, Qt::LeftButton);
    QCOMPARE(families(pAdded), QStringList{"Sample Serif"});
    QCOMPARE(pAdded->selectedItems(), QList<QListWidgetItem*>{pAdded->item(0)});
    QVERIFY(pDialog->m_pBtnRemoveFontFromList->isEnabled());
    // Again by button and by double click: still once, and nothing selected.
    QTest::mouseClick(pDialog->m_pBtnAddFontToList, Qt::LeftButton);
    pDialog->onListFamilyItemDoubleClicked(pList->item(0));
    QCOMPARE(families(pAdded), QStringList{"Sample Serif"});
    QVERIFY(pAdded->selectedItems().isEmpty());

    // A family whose font is registered starts no download.
    MU_TRY_VERIFY(!pDialog->registeredFamily("Sample Sans").isEmpty());
    MU_TRY_COMPARE(pDialog->pendingDownloads(), 0);
    const int nRequests = m_pServer->countRequests("/fonts/");
    pList->setCurrentRow(1);
    QTest::mouseClick(pDialog->m_pBtnAddFontToList, Qt::LeftButton);
    QCOMPARE(pDialog->pendingDownloads(), 0);
    QCOMPARE(m_pServer->countRequests("/fonts/"), nRequests);
    QCOMPARE(pAdded->selectedItems(), QList<QListWidgetItem*>{pAdded->item(1)});

    pList->setCurrentRow(2);
    QTest::mouseClick(pDialog->m_pBtnAddFontToList, Qt::LeftButton);
    QCOMPARE(families(pAdded), (QStringList{"Sample Serif", "Sample Sans", "Sample Display"}));
    // Selects the first and the third of three entries. Removing row 0 moves the third to row 1,
    // so a removal that used the old row numbers would take the wrong one.
    pAdded->item(0)->setSelected(true);
    pAdded->item(2)->setSelected(true);
    pAdded->item(1)->setSelected(false);
    QTest::mouseClick(pDialog->m_pBtnRemoveFontFromList, Qt::LeftButton);
    QCOMPARE(families(pAdded), QStringList{"Sample Sans"});
    QVERIFY(!pDialog->m_pBtnRemoveFontFromList->isEnabled());
    // Removed entries' records are still those of the listed catalogue entries.
    pDialog->m_pSearchBox->setText("serif");
    QCOMPARE(families(pAdded), QStringList{"Sample Sans"});
}

// Of the document's fonts, those with web font information that are not deleted are listed, in the
// order they were added. "Local" has no such information and "Gone" is deleted, so Lato and Roboto
// remain. Listing them selects nothing and starts no download.
void TestAddGoogleFontDialog::documentFontsAreListed()
{
    MUDocument doc;
    auto addFont = [&](const QString& strFamily, bool bWeb, bool bDeleted) {
        auto* pFont = new MUFontResource();
        pFont->setType(MUResource::ResourceFont);
        pFont->setName(strFamily);
        pFont->setFileName(strFamily + ".ttf");
        if (bWeb) {
            pFont->m_pGoogleFontInfo = new MUGoogleFontInfo;
            pFont->m_pGoogleFontInfo->m_strFamily = strFamily;
        }
        doc.getResourceManager()->addResource(pFont);
        pFont->setDeleted(bDeleted);
    };
    addFont("Lato", true, false);
    addFont("Local", false, false);
    addFont("Gone", true, true);
    addFont("Roboto", true, false);
    // Declared after the document and so destroyed before it: the dialog does not outlive the
    // document it was given.
    MUAddGoogleFontDialog dialog(nullptr);
    dialog.setDocument(&doc);
    QCOMPARE(families(dialog.m_pListSelectedFont), (QStringList{"Lato", "Roboto"}));
    QVERIFY(dialog.m_pListSelectedFont->selectedItems().isEmpty());
    QCOMPARE(dialog.pendingDownloads(), 0);
}

// With no font added there is nothing to fetch, so OK accepts before the slot returns, and the
// dialog does not even have to be shown.
void TestAddGoogleFontDialog::okWithNothingAccepts()
{
    MUAddGoogleFontDialog dialog(nullptr);
    QSignalSpy spyAccepted(&dialog, &QDialog::accepted);
    dialog.onOkButtonClicked();
    QCOMPARE(spyAccepted.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.getSelectedFont(), QString());
    QCOMPARE(m_pServer->countRequests("/fonts/"), 0);
}

void TestAddGoogleFontDialog::okDownloadsWithProgress()
{
    // The files wait until the progress bar is watched.
    for (const char* pszPath : {"/fonts/serif.ttf", "/fonts/sans.ttf", "/fonts/mono.ttf"}) {
        LoopbackHttpServer::Route route;
        route.baType = "font/ttf";
        route.baBody = fontFile("DejaVu Sans");
        route.bHold = true;
        m_pServer->setRoute(pszPath, route);
    }
    auto pDialog = openDialog();
    QListWidget* pList = pDialog->getFontList();
    // Rows 0, 1 and 4 are Serif, Sans and Mono, three families with three different files.
    for (int nRow : {0, 1, 4}) {
        pList->setCurrentRow(nRow);
        QTest::mouseClick(pDialog->m_pBtnAddFontToList, Qt::LeftButton);
    }
    // Adding a font selects it, so Mono is selected at this point. Extended selection lets Sans
    // join it instead of replacing it.
    pDialog->m_pListSelectedFont->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pDialog->m_pListSelectedFont->item(1)->setSelected(true);
    QList<int> lsValues;
    // Turns null by itself when the progress dialog is deleted, which the last line of the test
    // checks.
    QPointer<MUGGDownloadProgressManager> pSeen;
    QTimer watch;
    // onOkButtonClicked() returns only after the downloads are done, so the progress dialog has to
    // be caught from a timer while it runs. It is hooked up once, and the files are released after
    // the connection is made, so no value of the bar is missed.
    connect(&watch, &QTimer::timeout, [&]() {
        auto* pProgress = pDialog->findChild<MUGGDownloadProgressManager*>();
        if (!pProgress || pSeen == pProgress)
            return;
        pSeen = pProgress;
        connect(pProgress->m_pProgressBar, &QProgressBar::valueChanged, [&](int nValue) { lsValues << nValue; });
        m_pServer->release("/fonts/");
        QCOMPARE(pProgress->m_pButtonBox->buttons().size(), 1);
    });
    watch.start(5);
    QSignalSpy spyAccepted(pDialog.get(), &QDialog::accepted);
    MUMessageBoxResponder responder;
    pDialog->onOkButtonClicked();
    watch.stop();
    QCOMPARE(spyAccepted.count(), 1);
    // One step for each finished font: a third is 33, two thirds 66, both rounded down, and the
    // third font completes 100.
    QCOMPARE(lsValues, (QList<int>{33, 66, 100}));
    QVERIFY(responder.requests().isEmpty());
    // Sans was selected after Mono.
    QCOMPARE(pDialog->getSelectedFont(), QString("Sample Sans"));
    QCOMPARE(MUGoogleFontDownloadManager::getInstance()->getDownloadedFiles().size(), 3);
    QVERIFY(pSeen.isNull());
}

void TestAddGoogleFontDialog::failedAndCancelledDownloadsKeepProjectFonts_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("failed") << false;
    QTest::newRow("cancelled") << true;
}

// The document has two web fonts; one is taken off the dialog's list and the other cannot be
// downloaded. After a failure the dialog still accepts and the kept font stays in the document.
// After a cancel nothing at all may have changed.
void TestAddGoogleFontDialog::failedAndCancelledDownloadsKeepProjectFonts()
{
    QFETCH(bool, cancel);
    MUDocument doc;
    doc.getResourceManager()->setResourceFolderPath(m_pDir->filePath("res"));
    for (const QString& strFamily : {QString("Kept Font"), QString("Dropped Font")}) {
        auto* pFont = new MUFontResource();
        pFont->setType(MUResource::ResourceFont);
        pFont->setName(strFamily);
        pFont->setFileName(strFamily + ".ttf");
        pFont->m_pGoogleFontInfo = new MUGoogleFontInfo;
        pFont->m_pGoogleFontInfo->m_strFamily = strFamily;
        pFont->m_pGoogleFontInfo->m_lsVariants = QStringList{"regular"};
        pFont->m_pGoogleFontInfo->m_mapFiles.insert("regular", m_pServer->baseUrl().toString() + "/fonts/kept.ttf");
        doc.getResourceManager()->addResource(pFont);
    }
    // In the cancelled row the server leaves the request hanging, so there is time to press
    // Cancel. In the failed row the path gets no route and so has no font to deliver.
    if (cancel) {
        LoopbackHttpServer::Route route;
        route.bHang = true;
        m_pServer->setRoute("/fonts/kept.ttf", route);
    }
    MUAddGoogleFontDialog dialog(nullptr);
    dialog.setDocument(&doc);
    QCOMPARE(families(dialog.m_pListSelectedFont), (QStringList{"Kept Font", "Dropped Font"}));
    dialog.m_pListSelectedFont->item(1)->setSelected(true);
    dialog.onRemoveFontFromList();
    QCOMPARE(families(dialog.m_pListSelectedFont), QStringList{"Kept Font"});
    // Selected so that getSelectedFont() has a family to report in both rows.
    dialog.m_pListSelectedFont->item(0)->setSelected(true);

    QTimer canceller;
    connect(&canceller, &QTimer::timeout, [&]() {
        auto* pProgress = dialog.findChild<MUGGDownloadProgressManager*>();
        // Cancel is pressed only when the progress dialog is visible and the request has reached
        // the server, so that a running download is cancelled and not one still to start.
        if (pProgress && pProgress->isVisible() && m_pServer->countRequests("/fonts/kept.ttf") > 0)
            QTest::mouseClick(pProgress->m_pButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    if (cancel)
        canceller.start(20);
    MUMessageBoxResponder responder;
    // Answers the notice of the failed row. The cancelled row shows no message box and checks
    // that.
    responder.answerNext(MUPrompt::Ok);
    dialog.onOkButtonClicked();
    canceller.stop();
    QCOMPARE(dialog.getSelectedFont(), QString("Kept Font"));
    if (cancel) {
        // Aborted, the act leaves the project as it was: the dialog stays
        // open with the author's list, and nothing is applied.
        QVERIFY(responder.requests().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(families(dialog.m_pListSelectedFont), QStringList{"Kept Font"});
        QStringList lsLive;
        for (MUResource* pResource : doc.getResourceManager()->getResourcesByType(MUResource::ResourceFont, true))
            lsLive << pResource->getName();
        QCOMPARE(lsLive, (QStringList{"Kept Font", "Dropped Font"}));
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(responder.requests().size(), 1);
    QCOMPARE(responder.requests().first().m_eKind, MUMessageBoxRequest::Information);
    QCOMPARE(responder.requests().first().m_strTitle, QString("Murel"));
    // Only the font still on the dialog's list is named; the dropped one was not asked for.
    QCOMPARE(responder.requests().first().m_strText, QString("Could not download these fonts:\nKept Font"));

    // Applies the outcome to the document through a command. Dropped Font, taken off the list, is
    // no longer among the document's fonts, while Kept Font stays although its file did not
    // arrive.
    QList<MUCommandAction*> lsActions = MUWebFontActions::addDownloadedFonts(&doc);
    auto* pCommand = new MUCommand(&doc, "Change Font Resources", nullptr, nullptr);
    pCommand->addActions(lsActions);
    doc.submitCommand(pCommand, false);
    QStringList lsLive;
    for (MUResource* pResource : doc.getResourceManager()->getResourcesByType(MUResource::ResourceFont, true))
        lsLive << pResource->getName();
    QCOMPARE(lsLive, QStringList{"Kept Font"});
}

void TestAddGoogleFontDialog::cancelDownloadsNothing()
{
    auto pDialog = openDialog();
    pDialog->getFontList()->setCurrentRow(0);
    QTest::mouseClick(pDialog->m_pBtnAddFontToList, Qt::LeftButton);
    // The dialog also fetches typefaces for its own list. Those downloads are waited out, so they
    // cannot be mistaken for a result of closing it.
    MU_TRY_COMPARE(pDialog->pendingDownloads(), 0);
    QSignalSpy spyRejected(pDialog.get(), &QDialog::rejected);
    QTest::mouseClick(pDialog->m_pButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QCOMPARE(spyRejected.count(), 1);
    // Sample Serif is still in the list of added fonts, but after Cancel the dialog reports no
    // font.
    QCOMPARE(pDialog->getSelectedFont(), QString());
    QVERIFY(MUGoogleFontDownloadManager::getInstance()->getRegisteredFonts().isEmpty());
    // Destroying waits for every registration the dialog started.
    pDialog.reset();
}

// In a QDialog, Return and Enter normally press the default button. Here an author who ends a
// search with Return must not close the dialog, whichever of the search box, the dialog or the
// list gets the key. The spy on finished() would see an accept as well as a reject.
void TestAddGoogleFontDialog::returnAndEnterCloseNothing()
{
    auto pDialog = openDialog();
    QSignalSpy spyFinished(pDialog.get(), &QDialog::finished);
    pDialog->m_pSearchBox->setFocus();
    QTest::keyClick(pDialog->m_pSearchBox, Qt::Key_Return);
    QTest::keyClick(pDialog->m_pSearchBox, Qt::Key_Enter);
    QTest::keyClick(pDialog.get(), Qt::Key_Return);
    QTest::keyClick(pDialog->getFontList(), Qt::Key_Enter);
    // The keys are delivered at once; a close they caused would at most be posted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(spyFinished.count(), 0);
    QVERIFY(pDialog->isVisible());
}

// A fresh install: no service. The row names the settings that are missing
// and the file they go in; set there, Try Again brings the catalogue.
void TestAddGoogleFontDialog::withoutSettingsSaysWhatToSetAndWhere()
{
    const QString strFile = m_pDir->filePath("murel.ini");
    auto* pSettings = new QSettings(strFile, QSettings::IniFormat);
    ExtensionSystem::PluginManager::setSettings(pSettings);
    MUNetworkAccessManager::getInstance()->loadServiceConfig(*pSettings);
    auto pDialog = openDialog(false);
    MU_TRY_VERIFY(pDialog->m_pWidgetTryAgain->isVisible());
    QCOMPARE(pDialog->m_pLabelWarning->text(), QString("Could not get fonts from Google."));
    const QString strText = pDialog->m_pLabelReason->text();
    // The path is compared with the platform's own separators, the form in which the author can
    // use it.
    for (const QString& strPart : {QString("not configured"), QString("\"WebFonts/catalogueUrl\""),
                                   QString("\"WebFonts/apiKey\""), QDir::toNativeSeparators(strFile)})
        QVERIFY2(strText.contains(strPart), qPrintable(strText));

    {
        // Stands for the author editing the file. The object is destroyed at the end of the block,
        // which writes its values out before the button is pressed. The test does not load the
        // settings again, so Try Again has to do that itself.
        QSettings author(strFile, QSettings::IniFormat);
        author.setValue("WebFonts/catalogueUrl", m_pServer->baseUrl().toString());
        author.setValue("WebFonts/fontFilesUrl", m_pServer->baseUrl().toString());
        author.setValue("WebFonts/styleSheetUrl", m_pServer->baseUrl().toString());
        author.setValue("WebFonts/apiKey", kApiKey);
    }
    QTest::mouseClick(pDialog->m_pBtnTryAgain, Qt::LeftButton);
    MU_TRY_VERIFY(pDialog->getFontList()->count() > 0);
    QVERIFY(!pDialog->m_pWidgetTryAgain->isVisible());
    pDialog.reset();
    // Taken back only after the dialog is destroyed, so that it does not run without the settings
    // it was opened with.
    ExtensionSystem::PluginManager::setSettings(nullptr);
}

// The form is taller than a small screen's room (the test screen is 600
// pixels high); the dialog opens with its top and bottom inside it.
void TestAddGoogleFontDialog::opensInsideTheScreen()
{
    auto pDialog = openDialog(false);
    // The frame's size and place are final only when the window system has shown the window.
    QVERIFY(QTest::qWaitForWindowExposed(pDialog.get()));
    const QRect rectAvailable = pDialog->screen()->availableGeometry();
    // On a higher screen the form might fit anyway and the test would show nothing, so it fails
    // there.
    QVERIFY(rectAvailable.height() < 800);
    const QRect rectFrame = pDialog->frameGeometry();
    // Compares the frame and not the contents, so the title bar counts too. QRect's bottom() is
    // the last row inside: 599 for a screen of 600 starting at 0.
    QVERIFY2(rectFrame.top() >= rectAvailable.top() && rectFrame.bottom() <= rectAvailable.bottom(),
             qPrintable(QString("%1,%2 %3x%4 in %5x%6")
                            .arg(pDialog->frameGeometry().x())
                            .arg(pDialog->frameGeometry().y())
                            .arg(pDialog->frameGeometry().width())
                            .arg(pDialog->frameGeometry().height())
                            .arg(rectAvailable.width())
                            .arg(rectAvailable.height())));
    // The room must not be won by squeezing the preview down to nothing.
    QVERIFY(pDialog->m_pPreviewFont->height() > 100);
}

MUREL_TEST(TestAddGoogleFontDialog)
#include "tst_addgooglefontdialog.moc"
