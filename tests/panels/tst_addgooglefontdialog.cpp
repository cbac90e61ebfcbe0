/*
 * Tests the web font dialog against a loopback HTTP server that stands for the catalogue, the
 * style sheet and the font file hosts at once. Before each test a small catalogue and three font
 * routes are set up and the shared network and download managers are pointed at them; afterwards
 * those managers are reset and the captured log is searched for the API key. The tests drive the
 * dialog's widgets directly and judge the result from the lists, the counters the dialog exposes
 * and the requests the server has recorded. Replies arrive through the event loop, so a check on
 * them has to poll or wait rather than look once.
 */
#include "testregistry.h"

#include "loopbackhttpserver.h"

#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/document/mudocument.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mufontutils.h"
#include "model/resources/mugooglefontdownloadmanager.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/munetworkaccessmanager.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"
#include "panels/muaddgooglefontdialog.h"
#include "panels/muggdownloadprogressmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QtTest>

#include <memory>

namespace {

// Searched for as a substring in each captured log message by cleanup(), so it must not be a word
// that could turn up in a log by chance.
const QString kApiKey = "k3y-Secret-7";
// Reads Q'uo\te at run time. Pasted unescaped into a single-quoted script string, the quote would
// end the string and the backslash would turn the t into a tab, so it shows whether names reach
// the preview page intact.
const QString kQuoted = "Q'uo\\te";

// Emptied by init(), so cleanup() sees only the messages of the test that has just run.
QStringList g_lsMessages;
// Kept both to pass messages on and to put the handler back in cleanup().
QtMessageHandler g_previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& strMessage)
{
    // Recorded before it is passed on, so the text is held even if the previous handler does not
    // return, as with a fatal message.
    g_lsMessages.append(strMessage);
    if (g_previousHandler)
        g_previousHandler(type, context, strMessage);
}

// Reads an installed font to serve as a download. If the file can't be opened the result is empty
// and the route serves an empty body, so tests that compare registered family names need the
// DejaVu fonts on the machine.
QByteArray fontFile(const QString& strFamily)
{
    QFile file(muFindInstalledFontFile(strFamily, false, false));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds one catalogue entry. Each variant points to the same file, so the number of font requests
// does not tell variants apart.
QJsonObject item(const QString& strFamily, const QString& strCategory, const QStringList& lsSubsets,
                 const QStringList& lsVariants, const QString& strFile)
{
    QJsonObject joFiles;
    for (const QString& strVariant : lsVariants)
        joFiles.insert(strVariant, strFile);
    QJsonObject jo{{"family", strFamily}, {"category", strCategory},
                   {"variants", QJsonArray::fromStringList(lsVariants)}, {"files", joFiles}};
    // An empty list leaves the key out altogether instead of writing an empty array; "No Subsets"
    // relies on this to be an entry without subset information.
    if (!lsSubsets.isEmpty())
        jo.insert("subsets", QJsonArray::fromStringList(lsSubsets));
    return jo;
}

// The sort order of the newest catalogue request.
QString lastSort(const LoopbackHttpServer& server)
{
    // Works on a copy, so dropping the trailing font and style sheet requests leaves the server's
    // record as it is. With no catalogue request at all the result is an empty string.
    QList<QByteArray> ls = server.requests();
    while (!ls.isEmpty() && !ls.last().startsWith("/webfonts/"))
        ls.removeLast();
    return ls.isEmpty() ? QString() : QUrlQuery(QUrl(QString::fromUtf8(ls.last()))).queryItemValue("sort");
}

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

} // namespace

// QtTest runs the private slots in the order declared, with init() before and cleanup() after each
// test and each data row. A slot ending in _data supplies the rows for the test of the same name.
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
    void typefacesOfEntriesInView();
    void rebuildsDuringPassesCrashNothing();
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
    // Pass false when the catalogue is expected to fail or be empty, otherwise the call waits its
    // full 30 seconds for an entry that never comes.
    std::unique_ptr<MUAddGoogleFontDialog> openDialog(bool bWaitForList = true);
    QVariant eval(MUAddGoogleFontDialog* pDialog, const QString& strScript);

    // Server and directory are owned here and made anew for each test, so recorded requests and
    // downloaded files don't carry over.
    LoopbackHttpServer* m_pServer = nullptr;
    QTemporaryDir* m_pDir = nullptr;
};

void TestAddGoogleFontDialog::init()
{
    m_pServer = new LoopbackHttpServer;
    m_pDir = new QTemporaryDir;
    const QString strFont = m_pServer->baseUrl().toString() + "/fonts/";
    // The order matters: tests pick rows by number. "No Subsets" is not listed by the dialog, so
    // the rows are Serif 0, Sans 1, Display 2, Hand 3, Mono 4 and the quoted name 5.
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
    // One style sheet answers every preview request, whatever family or weight the query asks for.
    m_pServer->setRoute("/css", 200, "text/css",
                        "@font-face { font-family: 'Sample Serif'; src: url(/fonts/serif.ttf); }");
    // Needs the server's address and the temporary directory, so both are created above.
    configure();
    MUGoogleFontDownloadManager::getInstance()->cleanContainer();
    MUGoogleFontDownloadManager::getInstance()->setDownloadFolder(m_pDir->filePath("downloads"));
    g_lsMessages.clear();
    // Installed last, so only messages from the test itself are captured and not those of the
    // setup.
    g_previousHandler = qInstallMessageHandler(captureMessage);
}

void TestAddGoogleFontDialog::cleanup()
{
    // Comes before the checks because QVERIFY2 leaves the function when it fails, and the handler
    // must not stay installed after that.
    qInstallMessageHandler(g_previousHandler);
    for (const QString& strMessage : qAsConst(g_lsMessages))
        QVERIFY2(!strMessage.contains(kApiKey), qPrintable(strMessage));
    // The managers are shared by all tests, so listener, files and service settings are cleared
    // here, while the server those settings name still exists.
    MUGoogleFontDownloadManager::getInstance()->setProgressListener(nullptr);
    MUGoogleFontDownloadManager::getInstance()->cleanContainer();
    MUNetworkAccessManager::getInstance()->setServiceConfig(MUWebFontServiceConfig());
    delete m_pServer;
    m_pServer = nullptr;
    delete m_pDir;
    m_pDir = nullptr;
}

// Writes the service settings to a file in the temporary directory and loads them into the shared
// network manager. All three service addresses name the one loopback server, which is why tests
// tell the services apart by request path.
void TestAddGoogleFontDialog::configure(bool bWithService)
{
    QSettings settings(m_pDir->filePath("settings.ini"), QSettings::IniFormat);
    if (bWithService) {
        settings.setValue("WebFonts/catalogueUrl", m_pServer->baseUrl().toString());
        settings.setValue("WebFonts/fontFilesUrl", m_pServer->baseUrl().toString());
        settings.setValue("WebFonts/styleSheetUrl", m_pServer->baseUrl().toString());
        settings.setValue("WebFonts/apiKey", kApiKey);
        settings.setValue("WebFonts/transferTimeoutMs", 5000);
    }
    settings.sync();
    MUNetworkAccessManager::getInstance()->loadServiceConfig(settings);
}

// Shows the dialog, since the catalogue is requested only after that, and by default waits for the
// first list entry. A timeout only logs a warning; the caller's own checks then fail on the empty
// list.
std::unique_ptr<MUAddGoogleFontDialog> TestAddGoogleFontDialog::openDialog(bool bWaitForList)
{
    auto pDialog = std::make_unique<MUAddGoogleFontDialog>(nullptr);
    pDialog->show();
    if (bWaitForList && !QTest::qWaitFor([&] { return pDialog->getFontList()->count() > 0; }, 30000))
        qWarning() << "The catalogue never arrived";
    return pDialog;
}

// Makes the page's asynchronous script call look synchronous by running the event loop until the
// answer arrives. After 10 seconds without one it warns and returns an invalid QVariant, which
// converts to an empty string in the callers' comparisons.
QVariant TestAddGoogleFontDialog::eval(MUAddGoogleFontDialog* pDialog, const QString& strScript)
{
    // Shared with the callback by value: an answer that comes after the timeout then still writes
    // to live memory instead of a local that is gone.
    auto pAnswer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    pDialog->m_pPreviewFont->page()->runJavaScript(strScript,
                                                   [pAnswer](const QVariant& value) { *pAnswer = {true, value}; });
    if (!QTest::qWaitFor([pAnswer] { return pAnswer->first; }, 10000))
        qWarning() << "No answer from the page to" << strScript;
    return pAnswer->second;
}

void TestAddGoogleFontDialog::catalogueAfterThePageLoaded()
{
    auto pDialog = std::make_unique<MUAddGoogleFontDialog>(nullptr);
    // Gives the event loop time to send a request, so the empty record shows that constructing the
    // dialog alone asks for nothing.
    QTest::qWait(300);
    QVERIFY2(m_pServer->requests().isEmpty(), m_pServer->requests().join(' ').constData());
    pDialog->show();
    QTRY_VERIFY_WITH_TIMEOUT(pDialog->getFontList()->count() > 0, 30000);
    const QList<QByteArray> lsFirst = m_pServer->requests();
    QCOMPARE(m_pServer->countRequests("/webfonts/"), 1);
    const QUrl url(QString::fromUtf8(lsFirst.first()));
    QCOMPARE(url.path(), QString("/webfonts/v1/webfonts"));
    QCOMPARE(QUrlQuery(url).queryItemValue("sort"), QString("popularity"));
    QCOMPARE(QUrlQuery(url).queryItemValue("key", QUrl::FullyDecoded), kApiKey);

    const QStringList lsSorts{"alpha", "date", "trending"};
    // Index 0 is popularity, already fetched, so the three others start at index 1. Each change
    // must cost exactly one request: for i = 0 the combo box goes to 1 and the total to 2, and
    // after the loop it is 4.
    for (int i = 0; i < lsSorts.size(); ++i) {
        pDialog->m_pFontSortByCombobox->setCurrentIndex(i + 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_pServer->countRequests("/webfonts/"), i + 2, 10000);
        QCOMPARE(lastSort(*m_pServer), lsSorts.at(i));
    }
    // Try Again is the fifth request and repeats the order now chosen, trending, instead of going
    // back to popularity.
    QTest::mouseClick(pDialog->m_pBtnTryAgain, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_pServer->countRequests("/webfonts/"), 5, 10000);
    QCOMPARE(lastSort(*m_pServer), QString("trending"));
}

void TestAddGoogleFontDialog::filters()
{
    struct Row {
        const char* pszName;
        QString strSearch;
        int nCategory;
        QString strScript;
        QStringList lsListed;
    };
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
    // Each row sets all three filters, so nothing from the row before remains in force when the
    // list is compared.
    for (const Row& row : lsRows) {
        pDialog->m_pFontScriptCombobox->setCurrentText(row.strScript);
        // Setting the text of a combo box that is not editable does nothing if no entry matches;
        // this catches a script name that is not offered before the wrong filter is tested.
        QCOMPARE(pDialog->m_pFontScriptCombobox->currentText(), row.strScript);
        pDialog->m_pFontCategoryCombobox->setCurrentIndex(row.nCategory);
        pDialog->m_pSearchBox->setText(row.strSearch);
        QVERIFY2(families(pDialog->getFontList()) == row.lsListed, row.pszName);
        // With nothing listed there is no first item to compare, so the row ends after checking
        // that nothing can be added.
        if (row.lsListed.isEmpty()) {
            QVERIFY2(!pDialog->m_pBtnAddFontToList->isEnabled(), row.pszName);
            continue;
        }
        // A rebuild selects the first entry by itself, which in turn fills the variants. Their
        // data starts with family and colon, as in "Sample Serif:regular".
        QVERIFY2(pDialog->getFontList()->selectedItems() == QList<QListWidgetItem*>{pDialog->getFontList()->item(0)},
                 row.pszName);
        QVERIFY2(pDialog->m_pBtnAddFontToList->isEnabled(), row.pszName);
        QVERIFY2(pDialog->m_pFontVariants->itemData(0).toString().startsWith(row.lsListed.first() + ":"), row.pszName);
    }

    // A new sort order keeps the filters.
    pDialog->m_pSearchBox->setText("sample s");
    // The last row left category and script at their widest, so only the search text filters here.
    // Waiting for one more rebuild makes sure the list compared comes from the new reply, as both
    // lists would read the same.
    const int nRebuilds = pDialog->rebuildCount();
    pDialog->m_pFontSortByCombobox->setCurrentIndex(1);
    QTRY_COMPARE_WITH_TIMEOUT(pDialog->rebuildCount(), nRebuilds + 1, 10000);
    QCOMPARE(families(pDialog->getFontList()), (QStringList{"Sample Serif", "Sample Sans"}));
}

void TestAddGoogleFontDialog::failedRepliesAndTryAgain()
{
    const QByteArray baGood = QJsonDocument(QJsonObject{{"items", QJsonArray{item("Only", "serif", {"latin"},
                                                                                   {"regular"}, "")}}})
                                  .toJson();
    // A reply with status 200 but no entries counts as a failure and brings up the Try Again
    // panel, just as an error would.
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, "application/json", "{\"items\": []}");
    auto pDialog = openDialog(false);
    QTRY_VERIFY_WITH_TIMEOUT(pDialog->m_pWidgetTryAgain->isVisible(), 30000);
    QCOMPARE(pDialog->m_pLabelWarning->text(), QString("Could not get fonts from Google."));
    QCOMPARE(pDialog->m_pBtnTryAgain->text(), QString("Try Again"));
    QCOMPARE(pDialog->getFontList()->count(), 0);

    m_pServer->setRoute("/webfonts/v1/webfonts", 200, "application/json", baGood);
    QTest::mouseClick(pDialog->m_pBtnTryAgain, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pDialog->getFontList()->count(), 1, 10000);
    QVERIFY(!pDialog->m_pWidgetTryAgain->isVisible());

    // A failure once a list is held is treated differently: the old entries stay and the panel
    // stays hidden.
    m_pServer->setRoute("/webfonts/v1/webfonts", 500, "text/plain", "down");
    pDialog->m_pFontSortByCombobox->setCurrentIndex(2);
    // The third request, after the empty reply and the good one. The server counts it before the
    // dialog has handled the answer, so the short wait below lets the 500 reply arrive before the
    // list is checked.
    QTRY_COMPARE_WITH_TIMEOUT(m_pServer->countRequests("/webfonts/"), 3, 10000);
    QTest::qWait(200);
    QCOMPARE(families(pDialog->getFontList()), QStringList{"Only"});
    QVERIFY(!pDialog->m_pWidgetTryAgain->isVisible());
}

void TestAddGoogleFontDialog::withoutSettingsTryAgainShows()
{
    // The file is never written, so it yields no service settings. The panel must then appear
    // without any request being sent.
    QSettings empty(m_pDir->filePath("empty.ini"), QSettings::IniFormat);
    MUNetworkAccessManager::getInstance()->loadServiceConfig(empty);
    auto pDialog = openDialog(false);
    QTRY_VERIFY_WITH_TIMEOUT(pDialog->m_pWidgetTryAgain->isVisible(), 30000);
    QCOMPARE(pDialog->getFontList()->count(), 0);
    QVERIFY(m_pServer->requests().isEmpty());
}

void TestAddGoogleFontDialog::typefacesOfEntriesInView()
{
    // Many families, each with its own file, so that only some are in view.
    QJsonArray jaItems;
    const QString strFont = m_pServer->baseUrl().toString() + "/fonts/";
    // Family names are padded to two digits but file names are not: i = 7 gives "Family 07" and
    // f7.ttf. The delay on each file keeps downloads pending long enough to be counted.
    for (int i = 0; i < 80; ++i) {
        jaItems.append(item(QString("Family %1").arg(i, 2, 10, QChar('0')), "serif", {"latin"}, {"regular"},
                            strFont + QString("f%1.ttf").arg(i)));
        LoopbackHttpServer::Route route;
        route.baType = "font/ttf";
        route.baBody = fontFile("DejaVu Serif");
        route.nDelayMs = 30;
        m_pServer->setRoute(QString("/fonts/f%1.ttf").arg(i), route);
    }
    m_pServer->setRoute("/webfonts/v1/webfonts", 200, "application/json",
                        QJsonDocument(QJsonObject{{"items", jaItems}}).toJson());
    auto pDialog = openDialog();
    QListWidget* pList = pDialog->getFontList();
    QCOMPARE(pList->count(), 80);
    // Nothing before the rebuild's pause.
    QCOMPARE(m_pServer->countRequests("/fonts/"), 0);
    int nMaxPending = 0;
    // The comma expression is evaluated at each poll, so the highest number of pending downloads
    // is sampled while waiting for the first entry's typeface.
    QTRY_VERIFY_WITH_TIMEOUT((nMaxPending = qMax(nMaxPending, pDialog->pendingDownloads()),
                              pList->item(0)->data(Qt::FontRole).value<QFont>().family() == "DejaVu Serif"),
                             15000);
    QVERIFY(nMaxPending <= 6);
    // The registered name comes from the font file, not from the catalogue, which is why every
    // family here resolves to DejaVu Serif.
    QCOMPARE(pDialog->registeredFamily("Family 00"), QString("DejaVu Serif"));
    // The last family is out of view and was never fetched.
    QCOMPARE(m_pServer->countRequests("/fonts/f79.ttf"), 0);

    // Scrolling: no pass until 400 ms after the last step.
    // Settled: every entry in view shows its typeface, nothing fetched and no
    // pass waiting (a pass fetches at most six at a time, so a moment with no
    // download is not yet the end).
    const auto settled = [&]() {
        // A negative time means that no pass is scheduled.
        if (pDialog->pendingDownloads() != 0 || pDialog->visibleItemsPassIn() >= 0)
            return false;
        const QRect rectView = pList->viewport()->rect();
        for (int i = 0; i < pList->count(); ++i) {
            QListWidgetItem* pItem = pList->item(i);
            if (pList->visualItemRect(pItem).intersects(rectView)
                && pItem->data(Qt::FontRole).value<QFont>().family() != "DejaVu Serif")
                return false;
        }
        return true;
    };
    // Downloads still running from the first view would change the request count, so it is read
    // only once everything has settled.
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 15000);
    const int nBefore = m_pServer->countRequests("/fonts/");
    QScrollBar* pBar = pList->verticalScrollBar();
    // Each step starts the pause again and fetches nothing itself; checked
    // on the timer rather than by waiting, so a slow machine cannot let the
    // pause run out between steps.
    for (int i = 1; i <= 4; ++i) {
        pBar->setValue(pBar->maximum() * i / 4);
        // More than 300 ms left of the 400 shows that the pause has just been started again, with
        // 100 ms to spare for the step itself.
        QVERIFY(pDialog->visibleItemsPassIn() > 300);
        QCOMPARE(pDialog->pendingDownloads(), 0);
    }
    QCOMPARE(m_pServer->countRequests("/fonts/"), nBefore);
    QTRY_VERIFY_WITH_TIMEOUT(m_pServer->countRequests("/fonts/f79.ttf") > 0, 10000);
}

// Replaces the list entries over and over while font replies for them are still on their way, so
// that replies meet entries that no longer exist. Getting through it without a crash is the main
// result.
void TestAddGoogleFontDialog::rebuildsDuringPassesCrashNothing()
{
    LoopbackHttpServer::Route route;
    route.baType = "font/ttf";
    route.baBody = fontFile("DejaVu Sans");
    route.nDelayMs = 15;
    m_pServer->setRoute("/fonts/sans.ttf", route);
    auto pDialog = openDialog();
    QTimer timer;
    int nTicks = 0;
    connect(&timer, &QTimer::timeout, [&]() {
        // Odd ticks search for "s" and even ticks for nothing, so the text differs each time and
        // each tick changes the filter.
        pDialog->m_pSearchBox->setText(++nTicks % 2 ? "s" : "");
        // Called directly, since the constant rebuilding would keep putting off the dialog's own
        // timer.
        pDialog->onTimer();
    });
    timer.start(3);
    QTest::qWait(1500);
    timer.stop();
    // Far below the 500 ticks that 1500 ms at 3 ms could give, so slow machines pass, yet enough
    // to show that the rebuilds really took place.
    QVERIFY(nTicks > 20);
    QVERIFY(pDialog->rebuildCount() > 20);
}

void TestAddGoogleFontDialog::previewOnTheRealPage()
{
    auto pDialog = openDialog();
    QListWidget* pList = pDialog->getFontList();
    // The page defines this function while loading, and wrapping it before it exists would record
    // nothing.
    QTRY_VERIFY_WITH_TIMEOUT(eval(pDialog.get(), "typeof window.setElementStyle").toString() == "function", 10000);
    // Records each call and then passes it to the original, so both the arguments and the
    // resulting style can be checked. The final 1 gives the script a plain value to return.
    eval(pDialog.get(), "window.calls = []; const f = window.setElementStyle;"
                        "window.setElementStyle = (n, v) => { window.calls.push([n, v]); f(n, v); }; 1");
    // The first entry is already selected after the rebuild, so the selection is cleared to make
    // choosing it a real change.
    pList->clearSelection();
    pList->setCurrentRow(0);
    QCOMPARE(family(pList, 0), QString("Sample Serif"));
    QStringList lsStyles;
    for (int i = 0; i < pDialog->m_pFontVariants->count(); ++i)
        lsStyles << pDialog->m_pFontVariants->itemText(i);
    // Numeric variants get a label with a trailing space, "700" becoming "Bold " here and "400"
    // becoming "Regular " for Sample Sans below, while the word "regular" gives "Regular" without
    // one.
    QCOMPARE(lsStyles, (QStringList{"Regular", "Italic", "Bold "}));
    QCOMPARE(pDialog->m_pFontVariants->currentText(), QString("Regular"));
    QTRY_COMPARE_WITH_TIMEOUT(eval(pDialog.get(), "JSON.stringify(window.calls.slice(-2))").toString(),
                              QString("[[\"fontFamily\",\"Sample Serif:regular\"],[\"fontSize\",\"24px\"]]"), 10000);
    // Joins four computed values into one string, so a single answer from the page covers them
    // all. The browser puts quotes around a family name that contains a space.
    const QString strStyle = "(() => { const s = getComputedStyle(document.getElementById('preview'));"
                             " return [s.fontFamily, s.fontWeight, s.fontStyle, s.fontSize].join('|'); })()";
    QCOMPARE(eval(pDialog.get(), strStyle).toString(), QString("\"Sample Serif\"|400|normal|24px"));

    pDialog->m_pFontVariants->setCurrentIndex(2);
    QTRY_COMPARE_WITH_TIMEOUT(eval(pDialog.get(), strStyle).toString(), QString("\"Sample Serif\"|700|normal|24px"),
                              10000);
    // The recorded request is compared as raw text, so the space in the family name has to arrive
    // as %20.
    QTRY_VERIFY_WITH_TIMEOUT(m_pServer->requests().contains("/css?family=Sample%20Serif:700"), 10000);
    pDialog->m_pFontVariants->setCurrentIndex(1);
    QTRY_COMPARE_WITH_TIMEOUT(eval(pDialog.get(), strStyle).toString(),
                              QString("\"Sample Serif\"|400|italic|24px"), 10000);

    pDialog->m_pFontSizeSlider->setValue(8);
    QCOMPARE(pDialog->m_pFontSizeValue->text(), QString("8px"));
    QTRY_COMPARE_WITH_TIMEOUT(eval(pDialog.get(), "JSON.stringify(window.calls[window.calls.length - 1])").toString(),
                              QString("[\"fontSize\",\"8px\"]"), 10000);
    QCOMPARE(pDialog->m_pFontSizeSlider->minimum(), 8);
    QCOMPARE(pDialog->m_pFontSizeSlider->maximum(), 112);

    pList->setCurrentRow(1);
    QCOMPARE(family(pList, 1), QString("Sample Sans"));
    QCOMPARE(pDialog->m_pFontVariants->currentText(), QString("Regular "));

    const int nQuoted = families(pList).indexOf(kQuoted);
    QVERIFY(nQuoted >= 0);
    // The page must hold the name with its quote and backslash unchanged; an unescaped name would
    // break the script or alter the text.
    pList->setCurrentRow(nQuoted);
    QTRY_COMPARE_WITH_TIMEOUT(eval(pDialog.get(), "document.getElementById('preview').dataset.family").toString(),
                              kQuoted, 10000);
}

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
    QTRY_VERIFY_WITH_TIMEOUT(!pDialog->registeredFamily("Sample Sans").isEmpty(), 15000);
    // Passes over the visible entries may still be fetching, so the count is taken only when
    // nothing is pending; any later rise could then only come from adding.
    QTRY_COMPARE_WITH_TIMEOUT(pDialog->pendingDownloads(), 0, 15000);
    const int nRequests = m_pServer->countRequests("/fonts/");
    pList->setCurrentRow(1);
    QTest::mouseClick(pDialog->m_pBtnAddFontToList, Qt::LeftButton);
    QCOMPARE(pDialog->pendingDownloads(), 0);
    QCOMPARE(m_pServer->countRequests("/fonts/"), nRequests);
    // A newly added family becomes the only selected one, unlike the repeated add above, which
    // leaves nothing selected.
    QCOMPARE(pAdded->selectedItems(), QList<QListWidgetItem*>{pAdded->item(1)});

    pList->setCurrentRow(2);
    QTest::mouseClick(pDialog->m_pBtnAddFontToList, Qt::LeftButton);
    QCOMPARE(families(pAdded), (QStringList{"Sample Serif", "Sample Sans", "Sample Display"}));
    // Selects the first and third entries but not the middle one, so removal has to cope with a
    // selection that has a gap.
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

void TestAddGoogleFontDialog::documentFontsAreListed()
{
    MUDocument doc;
    // Adds a font resource to the document. The attached web font information is what makes the
    // dialog list it: "Local" has none and "Gone" is deleted, so neither appears.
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
    // Declared after the document, so it is destroyed first and never outlives the document it was
    // given.
    MUAddGoogleFontDialog dialog(nullptr);
    dialog.setDocument(&doc);
    QCOMPARE(families(dialog.m_pListSelectedFont), (QStringList{"Lato", "Roboto"}));
    QVERIFY(dialog.m_pListSelectedFont->selectedItems().isEmpty());
    QCOMPARE(dialog.pendingDownloads(), 0);
}

// With no fonts added, OK accepts at once without a download, and the selected font is empty.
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
    for (const char* pszPath : {"/fonts/serif.ttf", "/fonts/sans.ttf", "/fonts/mono.ttf"}) {
        LoopbackHttpServer::Route route;
        route.baType = "font/ttf";
        route.baBody = fontFile("DejaVu Sans");
        // Staggers the replies at 100, 300 and 500 ms so that the downloads finish one at a time
        // and each moves the progress bar by itself.
        route.nDelayMs = QByteArray(pszPath).contains("serif") ? 100 : (QByteArray(pszPath).contains("sans") ? 300 : 500);
        m_pServer->setRoute(pszPath, route);
    }
    auto pDialog = openDialog();
    QListWidget* pList = pDialog->getFontList();
    for (int nRow : {0, 1, 4}) {
        pList->setCurrentRow(nRow);
        QTest::mouseClick(pDialog->m_pBtnAddFontToList, Qt::LeftButton);
    }
    // Adding Mono last left it selected; this mode lets Sans be selected as well, so the dialog
    // has to choose between two selected fonts.
    pDialog->m_pListSelectedFont->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pDialog->m_pListSelectedFont->item(1)->setSelected(true);
    QList<int> lsValues;
    // Turns null when the progress window is destroyed, which the last check uses to show that it
    // does not outlive the OK call.
    QPointer<MUGGDownloadProgressManager> pSeen;
    QTimer watch;
    // OK returns only when the downloads are over, so the progress window can be reached only from
    // a timer that fires meanwhile. At 5 ms it is found well before the first reply at 100 ms.
    connect(&watch, &QTimer::timeout, [&]() {
        auto* pProgress = pDialog->findChild<MUGGDownloadProgressManager*>();
        // Connects once per window; a connection on each tick would record the same value several
        // times.
        if (!pProgress || pSeen == pProgress)
            return;
        pSeen = pProgress;
        QCOMPARE(pProgress->m_pButtonBox->buttons().size(), 1);
        connect(pProgress->m_pProgressBar, &QProgressBar::valueChanged, [&](int nValue) { lsValues << nValue; });
    });
    watch.start(5);
    QSignalSpy spyAccepted(pDialog.get(), &QDialog::accepted);
    MUMessageBoxResponder responder;
    pDialog->onOkButtonClicked();
    watch.stop();
    QCOMPARE(spyAccepted.count(), 1);
    // Whole percentages of three files: 100 / 3 = 33, 200 / 3 = 66 and 300 / 3 = 100.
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

// Checks that a project font whose download does not complete stays in the document, while one the
// user took off the list is removed. Both ways of not completing end in an accepted dialog.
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
    // The failing row sets no route for kept.ttf, so that download fails by itself; here the
    // request is held open so that there is something to cancel.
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
    dialog.m_pListSelectedFont->item(0)->setSelected(true);

    QTimer canceller;
    connect(&canceller, &QTimer::timeout, [&]() {
        auto* pProgress = dialog.findChild<MUGGDownloadProgressManager*>();
        // Waits until the server has seen the request, so Cancel interrupts a running download and
        // not one yet to start. The timer repeats until the window is gone.
        if (pProgress && pProgress->isVisible() && m_pServer->countRequests("/fonts/kept.ttf") > 0)
            QTest::mouseClick(pProgress->m_pButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    if (cancel)
        canceller.start(20);
    MUMessageBoxResponder responder;
    // Answers the message box of the failing row, which would otherwise wait for a user. The
    // cancelled row shows none, since the user already knows.
    responder.answerNext(MUPrompt::Ok);
    dialog.onOkButtonClicked();
    canceller.stop();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.getSelectedFont(), QString("Kept Font"));
    if (cancel) {
        QVERIFY(responder.requests().isEmpty());
    } else {
        QCOMPARE(responder.requests().size(), 1);
        QCOMPARE(responder.requests().first().m_eKind, MUMessageBoxRequest::Information);
        QCOMPARE(responder.requests().first().m_strTitle, QString("Murel"));
        QCOMPARE(responder.requests().first().m_strText, QString("Could not download these fonts:\nKept Font"));
    }

    // The dialog only leaves its changes with the document; the font resources change when these
    // actions are submitted as a command.
    QList<MUCommandAction*> lsActions = doc.getListActionAddGoogleFontRes();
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
    // Lets the downloads begun by listing and adding finish first, so Cancel is tested on a dialog
    // at rest.
    QTRY_COMPARE_WITH_TIMEOUT(pDialog->pendingDownloads(), 0, 10000);
    QSignalSpy spyRejected(pDialog.get(), &QDialog::rejected);
    QTest::mouseClick(pDialog->m_pButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QCOMPARE(spyRejected.count(), 1);
    // Empty although a family was added and selected, because only OK hands over a choice.
    QCOMPARE(pDialog->getSelectedFont(), QString());
    QVERIFY(MUGoogleFontDownloadManager::getInstance()->getRegisteredFonts().isEmpty());
    // Destroying waits for every registration the dialog started.
    pDialog.reset();
}

// A QDialog normally passes Return and Enter to its default button, so typing a search and
// pressing Return could close it. Both keys are tried across the search box, the dialog itself and
// the list.
void TestAddGoogleFontDialog::returnAndEnterCloseNothing()
{
    auto pDialog = openDialog();
    QSignalSpy spyFinished(pDialog.get(), &QDialog::finished);
    pDialog->m_pSearchBox->setFocus();
    QTest::keyClick(pDialog->m_pSearchBox, Qt::Key_Return);
    QTest::keyClick(pDialog->m_pSearchBox, Qt::Key_Enter);
    QTest::keyClick(pDialog.get(), Qt::Key_Return);
    QTest::keyClick(pDialog->getFontList(), Qt::Key_Enter);
    // Lets queued events run, so a close that was only posted would still be noticed.
    QTest::qWait(50);
    QCOMPARE(spyFinished.count(), 0);
    QVERIFY(pDialog->isVisible());
}

MUREL_TEST(TestAddGoogleFontDialog)
#include "tst_addgooglefontdialog.moc"
