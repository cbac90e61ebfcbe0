/*
 * Checks how the canvas draws text, by reading lines, runs and fonts back from the live page and
 * judging them against measured font widths. A loopback server stands in for the web font service;
 * it has to be listening before the host starts, because its address goes into the host's
 * settings. One test judges a whole table of texts, while the other two edit a text through the
 * tool bar or the page and check both the model and what is drawn. Nearly every step crosses
 * between the application and the page, so results are polled for and not read at once.
 */
#include "testregistry.h"
#include "buildpageshost.h"
#include "loopbackhttpserver.h"
#include "texttable.h"
#include "waits.h"
#include "webpagejs.h"

#include "editors/mutexteditor.h"
#include "model/resources/munetworkaccessmanager.h"
#include "widgets/mufontcombobox.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

namespace {

// The table's project, saved; empty when it could not be.
QString makeTableProject(const QString &strFolder)
{
    // Both the folder and the saved file must exist before the host can open the project; any step
    // that fails gives an empty path instead. The web font is added before the texts, and a
    // failure there skips them.
    const QString strFile = strFolder + QStringLiteral("/Texts/Texts.murel");
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    const QSize size = TextTable::sceneSize();
    if (!document.openTempDocument(size.width(), size.height(), 1, false) || !TextTable::addWebFont(&document)
        || !TextTable::addTexts(document.getSceneManager()->getScenes().first()))
        return QString();
    return document.save() ? strFile : QString();
}

// The canvas's texts as textlaws.js reads them, once the stage shows them
// with the fonts loaded ("18px Family", as CSS names a font); empty when it
// never did.
QJsonObject readTexts(QWebEnginePage *pPage, const QJsonArray &jaFonts)
{
    // A compact JSON array is also a valid JavaScript array literal, so it can be put into the
    // script as it is, with the quotes inside the font names already escaped.
    const QString strFonts = QString::fromUtf8(QJsonDocument(jaFonts).toJson(QJsonDocument::Compact));
    const QString strShown = QStringLiteral(
                                 "(() => { const fonts = %1; fonts.forEach((f) => document.fonts.load(f));"
                                 " return !!document.querySelector('#stage .murel-element[data-name]')"
                                 " && ![...document.querySelectorAll('link[rel=stylesheet]')].some((l) => !l.sheet)"
                                 " && document.fonts.status === 'loaded' && fonts.every((f) => document.fonts.check(f)); })()")
                                 .arg(strFonts);
    // The script asks for the fonts on each poll, since a face that no text uses yet wouldn't load
    // by itself. A stylesheet link without a sheet hasn't declared its faces yet, so the links
    // have to be ready as well. Text measured too early would have the widths of a fallback font.
    if (!waitJs(pPage, strShown))
        return {};
    // The reader's source is a function expression; wrapped in parentheses it is called at once
    // with the selector of the stage.
    return QJsonObject::fromVariantMap(
        evalJs(pPage, QStringLiteral("(%1)('#stage')").arg(TextTable::readerSource())).toMap());
}

} // namespace

// The table of text states as the canvas draws it for the author, judged by
// the laws of text (texttable.h), and a title sized and set in a face of
// two foundries from the text tool bar, as the author sets it.
class TestCanvasTextLaws : public QObject
{
    Q_OBJECT
private:
    // The host reads from the service's address while it runs, so the service is created first and
    // destroyed last.
    std::unique_ptr<BuildPagesHost> m_pHost;
    std::unique_ptr<LoopbackHttpServer> m_pService;

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        // A missing font file would otherwise turn up later as odd widths or a wrong face, which
        // is much harder to trace than a named file here.
        for (const QString &strFace : {TextTable::dejaVuSans(), TextTable::urwGothic(), TextTable::webFace()})
            QVERIFY2(QFile::exists(strFace), qPrintable(strFace + " is missing (scripts/install-deps.sh)"));
        m_pService.reset(new LoopbackHttpServer);
        QVERIFY(m_pService->isListening());
        m_pService->setRoute("/files/face.otf", 200, "font/otf", MurelTest::readFile(TextTable::webFace()));
        // The style sheet contains the full URL of the font file, and that is known only once the
        // server listens on its port.
        m_pService->setRoute("/css", 200, "text/css", TextTable::webFontStyleSheet(m_pService->url("/files/face.otf")));
        const QString strBase = m_pService->baseUrl().toString();
        m_pHost.reset(new BuildPagesHost);
        // The address is captured by value and written through the callback given to start(). The
        // network manager is then told to reload its service settings, so that it uses the
        // loopback address.
        QVERIFY(m_pHost->start([strBase](QSettings &settings) { settings.setValue("WebFonts/styleSheetUrl", strBase); }));
        MUNetworkAccessManager::getInstance()->reloadServiceConfig();
    }
    void cleanupTestCase()
    {
        // The host goes first, so no page is left asking a server that is gone. The network
        // manager is a shared instance that outlives this class, so it gets a default
        // configuration back in place of the closed address.
        m_pHost.reset();
        m_pService.reset();
        MUNetworkAccessManager::getInstance()->setServiceConfig(MUWebFontServiceConfig());
    }

    void theTableKeepsTheLawsOnTheCanvas()
    {
        MUEditor *pEditor = m_pHost->openAtZoomOne(makeTableProject(m_pHost->path("table")),
                                                   "!!document.querySelector('#stage .murel-element[data-name]')");
        QVERIFY(pEditor);
        // Each of the next results is checked for being empty before it is used: a page that was
        // never read has no texts to find faults in and could pass for a good one.
        const QJsonObject joRead = readTexts(pEditor->getCanvas()->page(), TextTable::pageFonts());
        QVERIFY(!joRead.isEmpty());
        // The em widths are measured from the very texts the page reported, so the drawn widths
        // are compared with the same words in the intended faces.
        const QHash<QString, double> hashEms = TextTable::emWidths(TextTable::runTexts(joRead));
        QVERIFY(!hashEms.isEmpty());
        const QStringList lsFaults = TextTable::faults(QStringLiteral("canvas"), joRead, hashEms);
        // All faults are joined into one message, so a single run shows every text that breaks a
        // law.
        QVERIFY2(lsFaults.isEmpty(), qPrintable(lsFaults.join('\n')));
        DocumentManager::getInstance()->closeDocument(pEditor->getDocument());
    }

    // The tour's title as the author makes it: the words selected, a face
    // of two foundries picked from the tool bar's list and 40 px typed into
    // its size field. The lines keep apart while editing and after, drawn
    // in the face chosen.
    void aTitleSetFromTheToolBarKeepsItsLinesApart()
    {
        const QString strFile = m_pHost->path("tour/Tour/Tour.murel");
        {
            // The inner block destroys the document that builds the project before the host opens
            // the same file in an editor.
            QDir().mkpath(QFileInfo(strFile).path());
            MUDocument document;
            document.setFileName(strFile);
            QVERIFY(document.openTempDocument(480, 320, 1, false));
            auto *pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
            pText->setName(QStringLiteral("Title"));
            document.getSceneManager()->getScenes().first()->addElement(pText, -1, nullptr);
            pText->setPositionX(0);
            pText->setPositionY(10);
            pText->setSizeW(480);
            pText->setSizeH(200);
            pText->setVAlignment(Qt::AlignTop);
            // The title is 66 characters long. At 40 px, with about 20 px for a character, it
            // needs some 1300 px in a box 480 px wide, so it wraps to about three lines. A much
            // shorter title would leave too few lines to compare.
            pText->setInnerHtml(QStringLiteral("Take the tour of a product built from scratch in four short scenes"));
            QVERIFY(document.save());
        }
        MUEditor *pEditor = m_pHost->openAtZoomOne(strFile, "!!document.querySelector('#stage .murel-element[data-name]')");
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        // The title is the only element added to the scene, so the last child is the title; the
        // cast gives null if it isn't a text.
        auto *pModel = qobject_cast<MUText *>(pCanvas->getCurrentScene()->getChildren().last());
        QVERIFY(pModel);
        // Editing is started by emitting the signal directly, with no mouse event on the page. The
        // start is asynchronous, hence the wait that follows.
        emit pCanvas->getExposingCanvas()->startEditText(pModel->getId());
        MU_TRY_VERIFY(pCanvas->isEditingText());
        MUTextEditor *pTools = MUTextEditor::of(pCanvas);
        QVERIFY(pTools);
        emit pCanvas->getExposingCanvas()->requestSendCurrentTextFormat();
        // A size in the tool bar shows that a text format has reached it. Picks made earlier could
        // be mixed up with that answer.
        MU_TRY_VERIFY(!pTools->currentFontSize().isEmpty());

        // The list names the family once, as a page knows it.
        MUFontCombobox *pFamilies = pTools->getFontFamilyCombobox();
        QVERIFY(pFamilies->findText(QStringLiteral("URW Gothic")) >= 0);
        // Qt can tell apart a family that comes from two foundries by adding the foundry in
        // brackets, as in "Family [Foundry]". CSS doesn't know such a name, so no entry of that
        // form may be listed.
        QCOMPARE(pFamilies->findText(QStringLiteral("URW Gothic ["), Qt::MatchStartsWith), -1);
        pFamilies->setCurrentIndex(pFamilies->findText(QStringLiteral("URW Gothic")));
        // Setting the index from code doesn't emit textActivated, which Qt keeps for a choice made
        // by the user, so the signal is emitted by hand.
        emit pFamilies->textActivated(pFamilies->currentText());
        QLineEdit *pSize = pTools->getFontSizeCombobox()->lineEdit();
        pSize->clear();
        QTest::keyClicks(pSize, "40");
        // Return commits the typed size; the digits alone only change the field's text.
        QTest::keyClick(pSize, Qt::Key_Return);
        const char *pszSet = "(() => { const s = document.querySelector('#stage [contenteditable=\"true\"] span');"
                             " if (!s || s.style.fontSize !== '40px' || !s.style.fontFamily.includes('URW Gothic')) return false;"
                             " s.title = 'words'; return true; })()";
        // The script marks the span with the title "words" only after both size and family have
        // arrived, and the reading below finds the run under that mark.
        MU_TRY_VERIFY(evalJs(pPage, pszSet).toBool());

        // Returns the faults of the title as drawn now, each prefixed with the moment it was read.
        // If the page could not be read, the JSON objects are empty and the line count reports "0
        // lines", so a failed reading is not taken for a good one.
        auto judge = [&](const QString &strWhen) {
            const QJsonObject joTitle = readTexts(pPage, QJsonArray{"18px \"URW Gothic\""})["Title"].toObject();
            QStringList ls = TextTable::lineFaults(joTitle["lines"].toArray());
            // Fewer than three lines means the title didn't wrap as it should at 40 px, even if
            // the lines present keep apart.
            if (joTitle["lines"].toArray().size() < 3)
                ls << QStringLiteral("%1 lines").arg(joTitle["lines"].toArray().size());
            const QJsonObject joRun = joTitle["runs"].toObject()["words"].toObject();
            const QString strFace = TextTable::urwGothic();
            // Only the marked run is measured, with its own text in the face that was picked, so a
            // fallback font with other widths shows up as a fault.
            const QString strFault =
                TextTable::faceFault(joRun, strFace, TextTable::emWidths({{strFace, joRun["text"].toString()}}));
            if (!strFault.isEmpty())
                ls << strFault;
            for (QString &str : ls)
                str.prepend(strWhen + QStringLiteral(": "));
            return ls;
        };
        // The faults are kept and not checked yet, so that the final message covers both moments.
        QStringList lsFaults = judge(QStringLiteral("while edited"));
        pCanvas->stopEditText(false);
        // The edited HTML comes back from the page asynchronously; once the model holds the new
        // size, the text can be judged as drawn from it.
        MU_TRY_VERIFY(pModel->getInnerHtml().contains(QStringLiteral("40px")));
        // Drawn again from the model: the span keeps its mark for the reading.
        MU_TRY_VERIFY(evalJs(pPage, "(() => { const b = document.querySelector('#stage [data-name=\"Title\"] [data-part=\"text\"]');"
                                    " const s = b && !b.isContentEditable && b.querySelector('span');"
                                    " if (!s || !s.style.fontFamily.includes('URW Gothic')) return false;"
                                    " s.title = 'words'; return true; })()")
                          .toBool());
        lsFaults << judge(QStringLiteral("after editing"));
        QVERIFY2(lsFaults.isEmpty(), qPrintable(lsFaults.join('\n')));
        DocumentManager::getInstance()->closeDocument(pEditor->getDocument());
    }

    // Words set in a family name the family's own kind after it once an
    // edit is finished (as the model answers the page's own edit) and when
    // the scene is drawn again: one family list, ending in the kind the
    // font declares. Words set from the tool bar show it while edited too.
    void aFamilyEndsInItsOwnKindAfterAnEdit_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("generic");
        QTest::addColumn<bool>("fromToolBar");
        // The first three rows pick the family in the tool bar while the text is edited. In the
        // last two the family is already in the saved HTML and only a letter is typed.
        QTest::newRow("serif, from the tool bar") << "DejaVu Serif" << "serif" << true;
        QTest::newRow("monospace, from the tool bar") << "DejaVu Sans Mono" << "monospace" << true;
        QTest::newRow("sans, a Type 1 file first, from the tool bar") << "Nimbus Sans Narrow" << "sans-serif" << true;
        QTest::newRow("serif, typed into") << "DejaVu Serif" << "serif" << false;
        QTest::newRow("monospace, typed into") << "DejaVu Sans Mono" << "monospace" << false;
    }
    void aFamilyEndsInItsOwnKindAfterAnEdit()
    {
        QFETCH(QString, family);
        QFETCH(QString, generic);
        QFETCH(bool, fromToolBar);
        // The row's tag is part of the path, as in "kind-serif, typed into/Kind/Kind.murel", so
        // the rows don't share a file.
        const QString strFile = m_pHost->path(QStringLiteral("kind-%1/Kind/Kind.murel").arg(QTest::currentDataTag()));
        {
            QDir().mkpath(QFileInfo(strFile).path());
            MUDocument document;
            document.setFileName(strFile);
            QVERIFY(document.openTempDocument(480, 320, 1, false));
            auto *pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
            pText->setName(QStringLiteral("Words"));
            document.getSceneManager()->getScenes().first()->addElement(pText, -1, nullptr);
            pText->setSizeW(480);
            pText->setSizeH(200);
            // The block's own family differs from all the families tested, so a match can come
            // only from the span and not from the text around it.
            pText->setFontFamily(QStringLiteral("DejaVu Sans"));
            // The saved span names the family without a generic kind. If the kind is there after
            // the edit, it was added on the way and not simply kept from the file.
            pText->setInnerHtml(fromToolBar ? QStringLiteral("Words set in a family of their own")
                                            : QStringLiteral("Words <span style=\"font-family: '%1'\">set apart</span>"
                                                             " in a family of their own")
                                                  .arg(family));
            QVERIFY(document.save());
        }
        MUEditor *pEditor = m_pHost->openAtZoomOne(strFile, "!!document.querySelector('#stage .murel-element[data-name]')");
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        auto *pModel = qobject_cast<MUText *>(pCanvas->getCurrentScene()->getChildren().last());
        QVERIFY(pModel);
        emit pCanvas->getExposingCanvas()->startEditText(pModel->getId());
        MU_TRY_VERIFY(pCanvas->isEditingText());

        // The computed family of the words' span, once there is one with
        // the family; the block is edited or not as asked.
        const QString strSpanFamily =
            QStringLiteral("(() => { const b = document.querySelector('#stage [data-name=\"Words\"] [data-part=\"text\"]');"
                           " const s = b && b.isContentEditable === %1 && [...b.querySelectorAll('span')]"
                           ".find((e) => e.style.fontFamily.includes('%2'));"
                           " return s ? getComputedStyle(s).fontFamily : ''; })()");
        // For the first row this is "DejaVu Serif", serif with the family in double quotes, as the
        // browser writes a computed list. The whole string is compared, so a second generic or a
        // repeated family fails too.
        const QString strWant = QStringLiteral("\"%1\", %2").arg(family, generic);
        // The result of the wait is ignored on purpose: the value is read once more, so that after
        // a timeout QCOMPARE prints what the page really has. It is an empty string when no span
        // has the family or the block is not in the state asked for.
        auto spanFamily = [&](bool bEdited) {
            const QString strJs = strSpanFamily.arg(bEdited ? "true" : "false", family);
            waitUntil([&] { return evalJs(pPage, strJs).toString() == strWant; });
            return evalJs(pPage, strJs).toString();
        };
        if (fromToolBar) {
            MUTextEditor *pTools = MUTextEditor::of(pCanvas);
            QVERIFY(pTools);
            emit pCanvas->getExposingCanvas()->requestSendCurrentTextFormat();
            MU_TRY_VERIFY(!pTools->currentFontSize().isEmpty());
            MUFontCombobox *pFamilies = pTools->getFontFamilyCombobox();
            QVERIFY2(pFamilies->findText(family) >= 0, qPrintable(family + " is not in the list"));
            pFamilies->setCurrentIndex(pFamilies->findText(family));
            emit pFamilies->textActivated(pFamilies->currentText());
            // Checked during the edit only on this path. A family that came with the saved HTML is
            // checked once the edit is finished.
            QCOMPARE(spanFamily(true), strWant);
        } else {
            // A letter typed at the end of the span's words.
            const char *pszType = "(() => { const s = document.querySelector('#stage [contenteditable=\"true\"] span');"
                                  " if (!s) return false; const r = document.createRange();"
                                  " r.setStart(s.firstChild, s.firstChild.length); r.collapse(true);"
                                  " const sel = getSelection(); sel.removeAllRanges(); sel.addRange(r);"
                                  " return document.execCommand('insertText', false, 'x'); })()";
            // The script returns false until the editable span exists, so the check can poll.
            // execCommand goes through the browser's own editing and fires input events, which
            // setting the text from script would not do. The letter also makes sure the edit
            // changes something, as the wait on the model below needs.
            MU_TRY_VERIFY(evalJs(pPage, pszType).toBool());
        }
        // Taken before the edit is closed, so that the wait can tell the model's new HTML from the
        // old.
        const QString strHtml = pModel->getInnerHtml();
        pCanvas->stopEditText(false);
        MU_TRY_VERIFY(pModel->getInnerHtml() != strHtml);
        QCOMPARE(spanFamily(false), strWant);
        // Sends the scene to the page again, so the family list must also hold when the text comes
        // from the model and not from what the edit left in the page.
        pCanvas->sendSceneDataToJS();
        QCOMPARE(spanFamily(false), strWant);
        DocumentManager::getInstance()->closeDocument(pEditor->getDocument());
    }
};

MUREL_TEST(TestCanvasTextLaws)
#include "tst_canvastextlaws.moc"
