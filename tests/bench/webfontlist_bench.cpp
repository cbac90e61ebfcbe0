// Rebuilding the web-fonts dialog's catalogue list from 1,600 records (the
// size of the real catalogue) beside filling a plain QListWidget with 1,600
// texts, in the same run. The catalogue comes from a loopback server.
#include "benchmain.h"
#include "../common/loopbackhttpserver.h"

#include "model/resources/munetworkaccessmanager.h"
#include "widgets/webfonts/muaddgooglefontdialog.h"
#include "dialogs/muuiservices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>

void designerInitResources();

namespace {

const int kRecords = 1600;
const int kRuns = 10;

// Builds the reply body the loopback server sends. Categories cycle with i % 5 and every third
// record gets "greek" in place of "latin-ext": i = 3 gives "handwriting" with "greek", i = 4 gives
// "monospace" with "latin-ext".
QByteArray generatedCatalogue()
{
    static const char* const kCategories[] = {"serif", "sans-serif", "display", "handwriting", "monospace"};
    QJsonArray jaItems;
    for (int i = 0; i < kRecords; ++i) {
        jaItems.append(QJsonObject{{"family", QString("Generated Family %1").arg(i)},
                                   {"category", kCategories[i % 5]},
                                   {"subsets", QJsonArray{"latin", i % 3 ? "latin-ext" : "greek"}},
                                   {"variants", QJsonArray{"regular", "700"}},
                                   {"files", QJsonObject{{"regular", "https://fonts.invalid/f.ttf"}}}});
    }
    return QJsonDocument(QJsonObject{{"items", jaItems}}).toJson(QJsonDocument::Compact);
}

} // namespace

int benchMain(QApplication &, int, char **)
{
    designerInitResources();
    MUUiServices::install();

    LoopbackHttpServer server;
    server.setRoute("/webfonts/v1/webfonts", 200, "application/json", generatedCatalogue());
    MUWebFontServiceConfig config;
    config.urlCatalogue = server.baseUrl();
    config.strApiKey = "bench";
    // Must be set before the dialog is built, so that the catalogue it loads comes from the
    // loopback server.
    MUNetworkAccessManager::getInstance()->setServiceConfig(config);

    MUAddGoogleFontDialog dialog(nullptr);
    dialog.show();
    QElapsedTimer wait;
    wait.start();
    // The reply comes in through the event loop, so the wait has to keep it running; it gives up
    // after 60 seconds.
    while (dialog.getFontList()->count() < kRecords && wait.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // A list that is still short after the wait, or that holds more than the records served, ends
    // the run before anything is timed.
    if (dialog.getFontList()->count() != kRecords) {
        std::fprintf(stderr, "the catalogue did not arrive\n");
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRuns; ++i) {
        dialog.onSearch();
        // Inside the timed loop, so that layout and paint work the rebuild leaves pending counts
        // too; the plain list below is timed the same way.
        QCoreApplication::processEvents();
    }
    const double dDialog = timer.nsecsElapsed() / 1e6 / kRuns;

    QListWidget plain;
    // Shown like the dialog, so that both lists pay for being visible.
    plain.show();
    QStringList lsTexts;
    // The texts are made before the timer restarts, so that formatting them does not count against
    // the plain list.
    for (int i = 0; i < kRecords; ++i)
        lsTexts << QString("Generated Family %1").arg(i);
    timer.restart();
    for (int i = 0; i < kRuns; ++i) {
        plain.clear();
        for (const QString& strText : qAsConst(lsTexts))
            plain.addItem(strText);
        plain.setCurrentRow(0);
        QCoreApplication::processEvents();
    }
    const double dPlain = timer.nsecsElapsed() / 1e6 / kRuns;
    std::printf("rebuild of %d records: %.2f ms; plain list: %.2f ms; ratio %.2f\n", kRecords, dDialog, dPlain,
                dDialog / dPlain);
    // The ratio is only printed and has no limit here.
    return 0;
}
