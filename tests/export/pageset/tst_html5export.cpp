/*
 * Drives the HTML5 export and the package save on a fixture project and checks what the author
 * would meet: the dialog request, the message boxes, the written files and the remembered folders.
 * A test builds an ExportFixture, scripts the dialog through DialogAnswers and queues box answers
 * on m_pBoxes, then calls exportToHtml(), saveAsPackage() or exportPlayerFile() and compares the
 * outcome. Answers have to be queued before that call, because the dialogs and boxes run inside
 * it. Both classes rebuild their responder around every test row, and the package tests clear a
 * settings file as well, so box counts and remembered folders start from nothing.
 */
#include "exportfixture.h"
#include "loopbackhttpserver.h"
#include "waits.h"

#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/mutext.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/mugooglefontparsingdataman.h"
#include "model/resources/munetworkaccessmanager.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <cerrno>

using MurelTest::listTree;
using MurelTest::readFile;

namespace {

// Compared with the whole box text, so the line break in the middle counts too.
const QString kFolderError = QStringLiteral("Unable to export to HTML5.\nThe resources folder is undefined or inaccessible.");

// A web-font resource as a project file or the web-fonts dialog brings it;
// with bFile, a file of its own in the resource folder.
void addWebFont(MUDocument *pDocument, const QString &strFamily, const QString &strCategory, bool bFile = false)
{
    // Neither the font nor its info is deleted here; the pointer is handed to the resource manager
    // and not used afterwards.
    auto *pFont = new MUFontResource;
    pFont->setType(MUResource::ResourceFont);
    pFont->setName(strFamily);
    // File name and file on disk go together: "Kind Hand" gets "Kind Hand.ttf" in the resource
    // folder. The four bytes in it are no real font, which is enough for callers that look at the
    // record and not at glyphs.
    if (bFile) {
        pFont->setFileName(strFamily + QStringLiteral(".ttf"));
        MurelTest::writeFile(pDocument->getResourceFolderPath() + QLatin1Char('/') + pFont->getFileName(), "font");
    }
    pFont->m_pGoogleFontInfo = new MUGoogleFontInfo;
    // Built from the same family, category and variants keys that the catalogue reply further down
    // uses, so both sources speak about a family in the same terms.
    pFont->m_pGoogleFontInfo->parseFromJson(QJsonObject{
        {"family", strFamily}, {"category", strCategory}, {"variants", QJsonArray{"regular", "700"}}});
    pDocument->getResourceManager()->addResource(pFont);
}

// Every file below a folder by its relative path, with its bytes.
QMap<QString, QByteArray> folderBytes(const QString &strFolder)
{
    // A QMap keeps its keys sorted, so the maps of two exports can be compared key list against
    // key list, whatever order the files were written in.
    QMap<QString, QByteArray> map;
    for (const QString &strFile : listTree(strFolder))
        map.insert(strFile, readFile(strFolder + QLatin1Char('/') + strFile));
    return map;
}

} // namespace

class TestHtml5Export : public QObject
{
    Q_OBJECT
private slots:
    // cleanup() drops the old responder before the next init() creates one. With reset(new ...)
    // alone the new object would be constructed while the old one still existed.
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void dialogStartsInTheRememberedOrDefaultFolder_data()
    {
        // Paths are relative to the fixture's folder. An empty strRemembered leaves the history
        // unset, and bBlockDefault puts an obstacle where the default folder would go.
        QTest::addColumn<QString>("strRemembered");
        QTest::addColumn<bool>("bBlockDefault");
        QTest::addColumn<QString>("strStart");
        QTest::newRow("remembered") << "elsewhere" << false << "elsewhere";
        QTest::newRow("none: show_HTML5 is offered") << "" << false << "project/show_HTML5";
        QTest::newRow("remembered one deleted") << "gone" << false << "project/show_HTML5";
        QTest::newRow("show_HTML5 cannot be made") << "" << true << "project";
    }
    void dialogStartsInTheRememberedOrDefaultFolder()
    {
        QFETCH(QString, strRemembered);
        QFETCH(bool, bBlockDefault);
        QFETCH(QString, strStart);
        ExportFixture fx;
        DialogAnswers dialogs;
        // Only "elsewhere" is created. The row that remembers "gone" therefore points at a folder
        // that does not exist and has to fall back to show_HTML5.
        QDir().mkpath(fx.path("elsewhere"));
        if (!strRemembered.isEmpty())
            MULocationManager::getInstance()->setHistoryLocation(fx.doc(), MULocationManager::ExportHtml5Location,
                                                                 fx.path(strRemembered));
        // A regular file already holding the name keeps a folder of that name from being made, so
        // the dialog has to start in the project folder itself. The file is still there at the
        // end, which is why the later check asks isDir() and not exists().
        if (bBlockDefault)
            QVERIFY(MurelTest::writeFile(fx.path("project/show_HTML5"), "a file"));
        // No folder answer was set, so the scripted dialog counts as cancelled and the export
        // reports false.
        QVERIFY(!fx.pageSet()->exportToHtml());
        QCOMPARE(dialogs.m_lsFolder.size(), 1);
        const IFileDialogProvider::FolderRequest request = dialogs.m_lsFolder.first();
        QCOMPARE(request.strCaption, QStringLiteral("Export Project To HTML5"));
        QCOMPARE(request.strAcceptLabel, QStringLiteral("Export"));
        QCOMPARE(request.strFileNameLabel, QStringLiteral("Name"));
        // Both sides are cleaned, so a trailing or doubled slash does not count as a difference.
        QCOMPARE(QDir::cleanPath(request.strDir), QDir::cleanPath(fx.path(strStart)));
        // Cancelled: nothing written, no folder made.
        QVERIFY(!QFileInfo(fx.path("project/show_HTML5")).isDir());
        QCOMPARE(m_pBoxes->count(), 0);
    }

    // The folder dialog as the author sees it: it opens in the project's
    // folder with show_HTML5 typed; Export makes that folder and fills it,
    // Cancel leaves no folder behind.
    void theOfferedFolderIsMadeOnlyWhenTheExportRuns_data()
    {
        QTest::addColumn<bool>("bExport");
        QTest::newRow("Export") << true;
        QTest::newRow("Cancel") << false;
    }
    void theOfferedFolderIsMadeOnlyWhenTheExportRuns()
    {
        QFETCH(bool, bExport);
        ExportFixture fx;
        // Takes away the scripted provider so that a real QFileDialog opens, the one the timer
        // below searches for. No DialogAnswers is created in this test for the same reason.
        IFileDialogProvider::setInstance(nullptr);
        QString strShownDir;
        QString strShownName;
        // Starts as true so that the test fails if the timer never gets to see a dialog; only a
        // look at the disk while the dialog is open can turn it false.
        bool bMadeWhileAsking = true;
        // exportToHtml() does not return while the modal dialog is open, so the dialog has to be
        // answered from inside its own event loop. The timer keeps firing there, every 10 ms,
        // until a visible QFileDialog is the active modal widget.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *pDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!pDialog || !pDialog->isVisible())
                return;
            // Stopped before the dialog is answered, so that no further tick reads or answers it a
            // second time.
            poll.stop();
            // Read before the answer is given, since the Export row makes the folder right
            // afterwards.
            bMadeWhileAsking = QFileInfo::exists(fx.path("project/show_HTML5"));
            strShownDir = pDialog->directory().absolutePath();
            // "fileNameEdit" is the object name Qt's own dialog gives its name field. If the field
            // is not found the dialog is rejected, so the test ends with a failed comparison and
            // does not hang in the modal loop.
            auto *pName = pDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            strShownName = pName ? pName->text() : QString();
            if (bExport && pName)
                QTest::keyClick(pName, Qt::Key_Return);
            else
                pDialog->reject();
        });
        poll.start();
        // Serves the closing question of the Export row. The Cancel row returns false from the
        // folder dialog and does not get that far.
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QCOMPARE(fx.pageSet()->exportToHtml(), bExport);
        QVERIFY(!bMadeWhileAsking);
        // canonicalPath() resolves symbolic links, so a temporary folder reached through a link
        // still compares equal.
        QCOMPARE(QDir(strShownDir).canonicalPath(), QDir(fx.path("project")).canonicalPath());
        QCOMPARE(strShownName, QStringLiteral("show_HTML5"));
        QCOMPARE(QFileInfo(fx.path("project/show_HTML5")).isDir(), bExport);
        QCOMPARE(QFileInfo(fx.path("project/show_HTML5/show.html")).isFile(), bExport);
    }

    void refusesWithoutResourceFolder()
    {
        ExportFixture fx;
        DialogAnswers dialogs;
        // With the resource folder gone the export has to refuse before it asks for a target: one
        // box, no folder request, and the missing folder is not created again on the way.
        QVERIFY(QDir(fx.resourceFolder()).removeRecursively());
        QVERIFY(!fx.pageSet()->exportToHtml());
        QCOMPARE(boxTexts(*m_pBoxes), QStringList{kFolderError});
        QVERIFY(dialogs.m_lsFolder.isEmpty());
        QVERIFY(!QFileInfo::exists(fx.resourceFolder()));
    }

    void writesThePageSetAndKeepsOtherFiles()
    {
        ExportFixture fx;
        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path("out");
        // Two files lie in the target beforehand. One has a name the export does not use and has
        // to survive, the other is the page itself and has to be overwritten.
        QVERIFY(MurelTest::writeFile(fx.path("out/keep.txt"), "mine"));
        QVERIFY(MurelTest::writeFile(fx.path("out/show.html"), "old page"));
        // The two names differ on purpose: the export is expected to write resources/pic.png,
        // after the first, and no pic_1.png.
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic_1.png", "PIC");
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(fx.pageSet()->exportToHtml());
        // The complete listing is compared, so a surplus file fails the test just as a missing one
        // does.
        QCOMPARE(listTree(fx.path("out")),
                 QStringList({"keep.txt", "muplayer.js", "resources/pic.png", "show.css", "show.html", "show.js"}));
        QCOMPARE(readFile(fx.path("out/keep.txt")), QByteArray("mine"));
        QVERIFY(readFile(fx.path("out/show.html")).contains("Murel.openDoc('show.js'"));
        QCOMPARE(readFile(fx.path("out/resources/pic.png")), QByteArray("PIC"));
        QCOMPARE(MULocationManager::getInstance()->getHistoryLocation(fx.doc(), MULocationManager::ExportHtml5Location),
                 fx.path("out"));
        // Cancel at the closing question opens neither the page nor the folder.
        QCOMPARE(fx.m_lsUrls, QList<QUrl>());
    }

    void closingQuestionOpensPageOrFolder_data()
    {
        // The button travels through the test data as a plain number and is cast back to
        // MUPrompt::Button when it is queued.
        QTest::addColumn<uint>("nAnswer");
        QTest::addColumn<QString>("strOpened");
        QTest::newRow("Open") << uint(MUPrompt::Open) << "out/show.html";
        // "Open Folder" is answered with the Apply button. Its caption is the single custom button
        // text that the test looks for in the request.
        QTest::newRow("Open Folder") << uint(MUPrompt::Apply) << "out";
        QTest::newRow("Cancel") << uint(MUPrompt::Cancel) << "";
    }
    void closingQuestionOpensPageOrFolder()
    {
        QFETCH(uint, nAnswer);
        QFETCH(QString, strOpened);
        ExportFixture fx;
        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path("out");
        QDir().mkpath(fx.path("out"));
        m_pBoxes->answerNext(MUPrompt::Button(nAnswer));
        QVERIFY(fx.pageSet()->exportToHtml());
        // A successful export shows the closing question and nothing else, so the first request is
        // that question.
        QCOMPARE(m_pBoxes->count(), 1);
        const MUMessageBoxRequest &request = m_pBoxes->requests().first();
        QCOMPARE(request.m_strTitle, QStringLiteral("Export to HTML5"));
        QCOMPARE(request.m_strText, QStringLiteral("The project was exported successfully. Do you want open it?"));
        QCOMPARE(request.m_defaultButton, MUPrompt::Open);
        QVERIFY(request.m_buttons.testFlag(MUPrompt::Cancel));
        QCOMPARE(request.m_lsButtonTexts.size(), 1);
        QCOMPARE(request.m_lsButtonTexts.first().second, QStringLiteral("Open Folder"));
        // The Cancel row needs its own branch: an empty strOpened would otherwise be turned into
        // the URL of the fixture's folder, while the expected list has no entry.
        if (strOpened.isEmpty())
            QCOMPARE(fx.m_lsUrls, QList<QUrl>());
        else
            QCOMPARE(fx.m_lsUrls, QList<QUrl>{QUrl::fromLocalFile(fx.path(strOpened))});
    }

    // A resource that cannot be read stops the export before its fonts and
    // style sheet, names the file and the reason, and takes back the pages
    // it wrote; the author's own file stays.
    void aFailedResourceExportStopsAndTakesBackItsPages()
    {
        ExportFixture fx;
        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path("out");
        MurelTest::writeFile(fx.path("out/notes.txt"), "the author's");
        // Switches font embedding on, so that the listing at the end covers that step as well: the
        // target may hold notes.txt and nothing more.
        fx.doc()->setEmbedSystemFonts(true);
        // The null byte array leaves the resource without a file on disk, which is what leads to
        // the ENOENT text expected below.
        fx.addFile(MUResource::ResourceImage, "gone.png", "gone.png", QByteArray());
        QVERIFY(!fx.pageSet()->exportToHtml());
        // A list of exactly one text also shows that no closing question follows a failed export.
        QCOMPARE(boxTexts(*m_pBoxes), QStringList{"Error while exporting resource files."});
        // The details are the file's path, a line break and the system's own wording for the
        // error. Taking it from qt_error_string() keeps the comparison independent of the
        // platform's text.
        QCOMPARE(m_pBoxes->requests().first().m_strDetailedText,
                 fx.path("project/show_res/gone.png") + "\n" + qt_error_string(ENOENT));
        QCOMPARE(listTree(fx.path("out")), QStringList{"notes.txt"});
        // Remembered before anything was written.
        QCOMPARE(MULocationManager::getInstance()->getHistoryLocation(fx.doc(), MULocationManager::ExportHtml5Location),
                 fx.path("out"));
    }

    void aFailedFontExportStillWritesTheStyleSheet()
    {
        ExportFixture fx;
        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path("out");
        QDir().mkpath(fx.path("out"));
        fx.doc()->setEmbedSystemFonts(true);
        // The factory returns a general element; the cast reaches the text interface needed to set
        // the family.
        auto *pText = qobject_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
        pText->setFontFamily("No Such Family Qx");
        fx.doc()->getSceneManager()->getScenes().first()->addElement(pText, -1, nullptr);
        // The answers are used up in the order they are queued: Ok goes to the font message,
        // Cancel to the closing question. Exchanged, each box would get the other's answer.
        m_pBoxes->answerNext(MUPrompt::Ok);
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(fx.pageSet()->exportToHtml());
        const QStringList lsTexts = boxTexts(*m_pBoxes);
        // The missing family is reported but does not end the export. The first box names it and
        // the second is the usual success question.
        QCOMPARE(lsTexts.size(), 2);
        QVERIFY2(lsTexts.first().contains("No Such Family Qx"), qPrintable(lsTexts.first()));
        QCOMPARE(lsTexts.at(1), QStringLiteral("The project was exported successfully. Do you want open it?"));
        QVERIFY(QFileInfo(fx.path("out/show.css")).isFile());
        // The style sheet is there although its only unusual family could not be embedded, so it
        // must not announce a font file either.
        QVERIFY(!readFile(fx.path("out/show.css")).contains("@font-face"));
    }

    // An HTML widget's code holding surrogates without their pairs: the
    // data script is UTF-8 throughout and carries one replacement mark for
    // each, as the canvas shows them; a pair stays the character it is.
    void aWidgetsCodeIsExportedAsWellFormedText()
    {
        ExportFixture fx;
        auto *pWidget = qobject_cast<MUHTMLWidget *>(MUElementFactory::createElement(MU::ElementHTMLWidget));
        QVERIFY(pWidget);
        // One character outside the basic plane, held in a QString as the two units D83D DE00. It
        // is the control case that has to come through unchanged.
        const QString strPair = QString::fromUcs4(U"\U0001F600");
        // The letter "b" stands between the high surrogate D800 and the low surrogate DC00. Side
        // by side the two would form a valid pair and there would be nothing to replace.
        pWidget->setSrcHTML(QStringLiteral("<p>a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00) + QStringLiteral("c")
                            + strPair + QStringLiteral("</p>"));
        fx.doc()->getSceneManager()->getScenes().first()->addElement(pWidget, -1, nullptr);
        QVERIFY(exportInto(fx.pageSet(), *m_pBoxes, fx.path("out")));
        const QByteArray baScript = readFile(fx.path("out/show.js"));
        QTextCodec::ConverterState state;
        // Decoding through a ConverterState counts the invalid bytes. A plain decode would turn
        // them into U+FFFD silently, and a badly encoded script could then not be told from one
        // that really contains the replacement mark.
        const QString strScript = QTextCodec::codecForName("UTF-8")->toUnicode(baScript.constData(), baScript.size(), &state);
        QCOMPARE(state.invalidChars, 0);
        const QString strShown = QStringLiteral("<p>a\uFFFDb\uFFFDc") + strPair + QStringLiteral("</p>");
        // On failure 40 bytes from the start of the widget's code are printed in hex, because the
        // characters in question cannot be told apart as text.
        QVERIFY2(strScript.contains(strShown), baScript.mid(baScript.indexOf("<p>a"), 40).toHex(' ').constData());
    }

    // An export is a function of its project: the generic family a page
    // names after a family comes from the project's own web fonts (and the
    // web-safe table), whatever a project opened since or a web-font
    // catalogue says of the same families.
    void anExportDependsOnItsProjectAlone()
    {
        LoopbackHttpServer server;
        QVERIFY(server.isListening());
        // The catalogue address points at the loopback server, so the reply read later is the one
        // this test composes.
        QSettings settings(MurelTest::tempRoot() + "/webfonts.ini", QSettings::IniFormat);
        settings.setValue("WebFonts/catalogueUrl", server.baseUrl().toString());
        settings.setValue("WebFonts/fontFilesUrl", server.baseUrl().toString());
        settings.setValue("WebFonts/styleSheetUrl", "https://css.example.net");
        settings.setValue("WebFonts/apiKey", "key");
        MUNetworkAccessManager::getInstance()->loadServiceConfig(settings);
        // The service configuration belongs to a process-wide instance. A destructor puts the
        // default back even when a failed check returns early, and since the object is declared
        // after the server, it does so before the server goes away.
        struct ConfigReset {
            ~ConfigReset() { MUNetworkAccessManager::getInstance()->setServiceConfig(MUWebFontServiceConfig()); }
        } configReset;

        // Family, the project's own category (none: no web font of its
        // own) and the category everything read later gives it.
        const QList<QStringList> lsFamilies{{"Kind Hand", "handwriting", "serif"},
                                            {"Kind Show", "display", "monospace"},
                                            {"Helvetica", "", "handwriting"},
                                            {"Georgia", "", "monospace"}};
        ExportFixture fx;
        MUScene *pScene = fx.doc()->getSceneManager()->getScenes().first();
        QString strRich;
        for (const QStringList &row : lsFamilies) {
            // Helvetica and Georgia have no category of their own and get no web font in this
            // project, so whatever generic family the page names for them has to come from the
            // web-safe table.
            if (!row.at(1).isEmpty())
                addWebFont(fx.doc(), row.at(0), row.at(1));
            auto *pText = qobject_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
            pText->setFontFamily(row.at(0));
            pText->setInnerHtml(QStringLiteral("Aa"));
            pScene->addElement(pText, -1, nullptr);
            // Each family is named twice, in a style attribute and in a font tag, so both ways of
            // writing it in rich text are exported. A single arg() fills both places, as it
            // replaces every occurrence of %1.
            strRich += QStringLiteral("<span style=\"font-family: '%1'\">a</span><font face=\"%1\">b</font>").arg(row.at(0));
        }
        auto *pRich = qobject_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
        pRich->setInnerHtml(strRich);
        pScene->addElement(pRich, -1, nullptr);

        // The baseline has to be exported before the foreign project and the catalogue are read.
        QVERIFY(exportInto(fx.pageSet(), *m_pBoxes, fx.path("first")));
        const QMap<QString, QByteArray> mapFirst = folderBytes(fx.path("first"));
        // File names and contents are joined into one block, so that a single search covers the
        // whole export.
        const QByteArray baAll = QStringList(mapFirst.keys()).join('\n').toUtf8() + mapFirst.values().join('\n');
        // Shows that the category does reach the output: "handwriting" becomes the generic family
        // cursive. Without this check two exports that ignore categories altogether would also be
        // equal.
        QVERIFY2(baAll.contains("Kind Hand', cursive"), baAll.left(4000).constData());

        // A project from someone else whose font records name the same
        // families in the other categories, opened from its file.
        {
            MUDocument written;
            written.setFileName(fx.path("foreign/other.murel"));
            QVERIFY(QDir().mkpath(fx.path("foreign")));
            QVERIFY(written.openTempDocument(320, 240, 1, false));
            // Takes the third column, so "Kind Hand" is serif here while the exported project
            // calls it handwriting.
            for (const QStringList &row : lsFamilies)
                addWebFont(&written, row.at(0), row.at(2), true);
            QVERIFY(written.save());
        }
        // Declared outside the block above, so this document stays open, with its contradicting
        // categories, while the second export runs.
        MUDocument foreign;
        foreign.setFileName(fx.path("foreign/other.murel"));
        QVERIFY(foreign.open());
        // All four fonts have to be read back from the file; if they were lost on the way, the
        // comparison at the end would prove nothing.
        QCOMPARE(foreign.getResourceManager()->getResourcesByType(MUResource::ResourceFont, true).size(),
                 lsFamilies.size());
        // And a web-font catalogue that says the same.
        QJsonArray jaItems;
        for (const QStringList &row : lsFamilies)
            jaItems.append(QJsonObject{{"family", row.at(0)},
                                       {"category", row.at(2)},
                                       {"variants", QJsonArray{"regular"}},
                                       {"subsets", QJsonArray{"latin"}}});
        server.setRoute("/webfonts/v1/webfonts", 200, QJsonDocument(QJsonObject{{"items", jaItems}}).toJson());
        MUGoogleFontParsingDataMan catalogue;
        // The spy is attached before the request is sent, so the completion signal cannot be
        // missed.
        QSignalSpy spyCatalogue(&catalogue, &MUGoogleFontParsingDataMan::downloadJsonCompleted);
        catalogue.requestCatalogue(0);
        QVERIFY(waitUntil([&] { return spyCatalogue.count() == 1; }));
        // The signal tells that the request ended, not how, so success and the number of families
        // are checked separately.
        QVERIFY2(catalogue.isLastRequestSucceeded(), qPrintable(catalogue.getLastError()));
        QCOMPARE(catalogue.getFontInfoList().size(), lsFamilies.size());

        QVERIFY(exportInto(fx.pageSet(), *m_pBoxes, fx.path("second")));
        const QMap<QString, QByteArray> mapSecond = folderBytes(fx.path("second"));
        // The file lists are compared first. The loop below walks the first export only and would
        // not notice an extra file in the second.
        QCOMPARE(mapSecond.keys(), mapFirst.keys());
        for (auto it = mapFirst.cbegin(); it != mapFirst.cend(); ++it)
            QVERIFY2(mapSecond.value(it.key()) == it.value(), qPrintable(it.key() + " differs"));
    }

    void playerFileMessages()
    {
        ExportFixture fx;
        // A folder with the target's name makes the copy fail while the source is still in place.
        // The second call then runs with the source removed, so the two messages have to appear in
        // this order.
        QDir().mkpath(fx.path("taken/muplayer.js"));
        QVERIFY(!fx.pageSet()->exportPlayerFile(fx.path("taken/muplayer.js")));
        QVERIFY(QFile::remove(fx.path("host/resources/canvas/player/muplayer.js")));
        QVERIFY(!fx.pageSet()->exportPlayerFile(fx.path("muplayer.js")));
        QCOMPARE(boxTexts(*m_pBoxes),
                 QStringList({"Cannot copy player file.", "Player file is undefined or inaccessible."}));
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

// Covers saveAsPackage(): the name offered, the name finally written, the question before
// replacing, and the rule that the package folder is stored under LocationHistory/3 only after a
// successful save into a folder other than the remembered one.
class TestSaveAsPackage : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pSettings.reset(new QSettings(MurelTest::tempRoot() + "/package.ini", QSettings::IniFormat));
        // The ini file has the same path for every test, so entries left by an earlier one have to
        // be removed first.
        m_pSettings->clear();
        MULocationManager::getInstance()->setSettings(m_pSettings.get());
    }
    void cleanup()
    {
        // The location manager was given a plain pointer, so it has to let go of the settings
        // before they are destroyed on the next line.
        MULocationManager::getInstance()->setSettings(nullptr);
        m_pSettings.reset();
        m_pBoxes.reset();
    }

    // The package is offered beside the project, under its name, wherever
    // the last package went.
    void asksWithCaptionAndFilter()
    {
        ExportFixture fx;
        DialogAnswers dialogs;
        // Remembers another folder on purpose: the offered path still has to be
        // project/show.murelpack and not one below packs.
        MULocationManager::getInstance()->setHistoryLocation(MULocationManager::PackageLocation, fx.path("packs"));
        QVERIFY(!fx.pageSet()->saveAsPackage());
        QCOMPARE(dialogs.m_lsSave.size(), 1);
        QCOMPARE(dialogs.m_lsSave.first(),
                 QStringList({"Save as Package", fx.path("project/show.murelpack"), "Murel Package File (*.murelpack)"}));
        QVERIFY(!m_pSettings->contains("LocationHistory/3"));
    }

    void writesACopyTheEditorDoesNotFollow_data()
    {
        // strWritten is the file that must exist afterwards, and bFolderChanged tells whether its
        // folder differs from packs, the remembered one.
        QTest::addColumn<QString>("strAnswer");
        QTest::addColumn<QString>("strWritten");
        QTest::addColumn<bool>("bFolderChanged");
        QTest::newRow("remembered folder") << "packs/a.murelpack" << "packs/a.murelpack" << false;
        QTest::newRow("new folder") << "other/b.murelpack" << "other/b.murelpack" << true;
        QTest::newRow("no suffix") << "packs/show" << "packs/show.murelpack" << false;
        // Only a known suffix counts as one: ".v2" is part of the name, and the package suffix is
        // added behind it.
        QTest::newRow("a dotted name") << "packs/show.v2" << "packs/show.v2.murelpack" << false;
        // A project's name still makes a package, not a moved project.
        QTest::newRow("project suffix") << "packs/Trick.murel" << "packs/Trick.murelpack" << false;
        // The project suffix is recognised in any case and replaced by the package suffix in small
        // letters, whereas a package suffix typed in capitals, as in the next row, is kept as it
        // is.
        QTest::newRow("project suffix in capitals") << "other/Trick.MUREL" << "other/Trick.murelpack" << true;
        QTest::newRow("package suffix in capitals") << "packs/Trick.MURELPACK" << "packs/Trick.MURELPACK" << false;
    }
    void writesACopyTheEditorDoesNotFollow()
    {
        QFETCH(QString, strAnswer);
        QFETCH(QString, strWritten);
        QFETCH(bool, bFolderChanged);
        ExportFixture fx;
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PIC");
        // An empty command leaves the undo stack unclean. That way the later comparison can show
        // that writing a package does not mark the project as saved.
        fx.doc()->getUndoStack()->push(new QUndoCommand("edit"));
        const bool bClean = fx.doc()->getUndoStack()->isClean();
        const bool bTemp = fx.doc()->isTempDocument();
        const QString strProject = fx.doc()->getFileName();
        QDir().mkpath(fx.path("packs"));
        QDir().mkpath(fx.path("other"));
        MULocationManager::getInstance()->setHistoryLocation(MULocationManager::PackageLocation, fx.path("packs"));
        DialogAnswers dialogs;
        dialogs.m_strSaveAnswer = fx.path(strAnswer);
        QVERIFY(fx.pageSet()->saveAsPackage());
        QVERIFY(QFileInfo(fx.path(strWritten)).isFile());
        // Nothing but the package lands in the chosen folder.
        QCOMPARE(listTree(QFileInfo(fx.path(strWritten)).path()), QStringList{QFileInfo(strWritten).fileName()});
        QCOMPARE(fx.doc()->getFileName(), strProject);
        QCOMPARE(fx.doc()->isTempDocument(), bTemp);
        QCOMPARE(fx.doc()->getUndoStack()->isClean(), bClean);
        QCOMPARE(boxTexts(*m_pBoxes), QStringList{"Save to package successfully."});
        // Rows that write into packs, the folder already remembered, leave the key absent; a save
        // into "other" stores that folder.
        QCOMPARE(m_pSettings->contains("LocationHistory/3"), bFolderChanged);
        if (bFolderChanged)
            QCOMPARE(m_pSettings->value("LocationHistory/3").toString(), fx.path("other"));
        // Left to the end so that a machine without unzip still runs every check above before the
        // row is skipped.
        const QString strUnzip = QStandardPaths::findExecutable("unzip");
        if (strUnzip.isEmpty())
            QSKIP("unzip is missing");
        QProcess unzip;
        // The -t option tests the archive's entries without unpacking them, so no file is added to
        // the fixture's folder.
        unzip.start(strUnzip, {"-t", fx.path(strWritten)});
        QVERIFY(unzip.waitForFinished(kHangGuardMs));
        QVERIFY2(unzip.exitCode() == 0, unzip.readAllStandardOutput().constData());
    }

    // The dialog asked about the name typed; a package of the changed name
    // is replaced only when the author agrees.
    void asksBeforeReplacingAPackageOfTheChangedName_data()
    {
        QTest::addColumn<int>("nAnswer");
        QTest::newRow("keep") << int(MUPrompt::No);
        QTest::newRow("replace") << int(MUPrompt::Yes);
    }
    void asksBeforeReplacingAPackageOfTheChangedName()
    {
        QFETCH(int, nAnswer);
        ExportFixture fx;
        const QString strOld = fx.path("packs/Trick.murelpack");
        // This older package has the name that the typed Trick.murel is changed to, a file the
        // dialog could not have asked about.
        MurelTest::writeFile(strOld, "an older package");
        DialogAnswers dialogs;
        dialogs.m_strSaveAnswer = fx.path("packs/Trick.murel");
        m_pBoxes->answerNext(MUPrompt::Button(nAnswer));
        const bool bReplace = nAnswer == int(MUPrompt::Yes);
        QCOMPARE(fx.pageSet()->saveAsPackage(), bReplace);
        // value(0) returns an empty request when no box was shown, so the test fails on the
        // comparison and does not read past the end of the list.
        QCOMPARE(m_pBoxes->requests().value(0).m_eKind, MUMessageBoxRequest::Question);
        QVERIFY2(m_pBoxes->requests().value(0).m_strText.contains(QDir::toNativeSeparators(strOld)),
                 qPrintable(m_pBoxes->requests().value(0).m_strText));
        // Keeping must leave the old bytes in place and replacing must change them; the listing
        // after it shows that neither answer leaves a second file behind.
        QCOMPARE(readFile(strOld) == "an older package", !bReplace);
        QCOMPARE(listTree(fx.path("packs")), QStringList{"Trick.murelpack"});
        QCOMPARE(m_pSettings->contains("LocationHistory/3"), bReplace);
    }

    // A package that cannot be written says where and why, as a warning,
    // and its folder is not offered the next time.
    void aFailedWriteNamesThePathAndTheReason()
    {
        ExportFixture fx;
        // A folder below a regular file cannot be made, whoever asks.
        MurelTest::writeFile(fx.path("blocked"), "a file, not a folder");
        const QString strTarget = fx.path("blocked/show.murelpack");
        DialogAnswers dialogs;
        dialogs.m_strSaveAnswer = strTarget;
        QVERIFY(!fx.pageSet()->saveAsPackage());
        QCOMPARE(boxTexts(*m_pBoxes), QStringList{"Cannot create package file."});
        const MUMessageBoxRequest request = m_pBoxes->requests().first();
        QCOMPARE(request.m_eKind, MUMessageBoxRequest::Warning);
        QVERIFY2(request.m_strDetailedText.contains(QDir::toNativeSeparators(strTarget)),
                 qPrintable(request.m_strDetailedText));
        QVERIFY2(request.m_strDetailedText.contains(qt_error_string(ENOTDIR)), qPrintable(request.m_strDetailedText));
        QVERIFY(!m_pSettings->contains("LocationHistory/3"));
        // The remembered folder is asked for as well as the stored key, since the failed target
        // could still be offered again from memory.
        QCOMPARE(MULocationManager::getInstance()->getHistoryLocation(MULocationManager::PackageLocation)
                     .startsWith(fx.path("blocked")),
                 false);
        QCOMPARE(readFile(fx.path("blocked")), QByteArray("a file, not a folder"));
    }

private:
    // Holds the scripted answers and the requests seen by the running test row.
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    // Must outlive its use by the location manager, which init() hands the bare pointer.
    std::unique_ptr<QSettings> m_pSettings;
};

// The moc file is included at the end because classes with Q_OBJECT are defined in this source
// file and not in a header.
MUREL_TEST(TestHtml5Export)
MUREL_TEST(TestSaveAsPackage)
#include "tst_html5export.moc"
