/*
 * Checks that a project with breakpoints goes back to its base size once Responsive is off. Each
 * test run writes a banner project of its own, opens it in the editor through the shared host and
 * asks stageDiffers(), which compares the model, the tool bar, the canvas page and the data of a
 * save with kBase. The helpers work on the editor that open() stored, so open() must succeed
 * first; cleanup() closes it after each run.
 */
#include "pageinput.h"
#include "buildpageshost.h"
#include "scenefixture.h"

#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "model/services/mupromptservice.h"
#include "panels/breakpoints/mubreakpointlistwidget.h"
#include "panels/breakpoints/mubreakpointspanel.h"
#include "plugin/mubreakpointeditors.h"
#include "plugin/mudesignereditor.h"
#include "plugin/muresponsivetoolbar.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSpinBox>
#include <QUndoStack>
#include <QtTest>

using namespace SceneFixture;

namespace {

const QSize kBase(300, 250);

// A 300 × 250 banner with the box "Band" in the 300-580 band, off the
// exported stage, and horizontal breakpoints 0 (id 1) and 480 (id 2); with
// bVertical also vertical ones 0 (id 3) and 400 (id 4). Saved on the base
// layout with Responsive off.
QString makeBanner(const QString &strFolder, const QString &strName, bool bVertical)
{
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(kBase.width(), kBase.height(), 1, false))
        return QString();
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto *pBox = create<MUElement>(MU::ElementDiv);
    // The box runs from x 400 to 400 + 120 = 520, wholly past the stage's right edge at 300.
    place(pBox, QStringLiteral("Band"), 400, 80, 120, 80);
    setSolid(pBox, QColor(232, 134, 74));
    pScene->addElement(pBox, -1, nullptr);
    MUBreakpointManager *pBreakpoints = document.getBreakpointManager();
    // The ids are given here by hand and tests rely on them:
    // aFileWithAWiderStageOpensAtTheBaseSize() writes id 2 into a file.
    pBreakpoints->addHorizontal(0, 1);
    pBreakpoints->addHorizontal(480, 2);
    if (bVertical) {
        pBreakpoints->addVertical(0, 3);
        pBreakpoints->addVertical(400, 4);
    }
    // Comes after the last breakpoint is added, so that the list of ids takes in the vertical ones
    // too.
    if (!pScene->prepareLayoutProperty(pBreakpoints->getAllBreakpointIds(true), true, LayoutKey(0, 0)))
        return QString();
    return document.save() ? strFile : QString();
}

QJsonObject savedDocument(MUDocument *pDocument)
{
    // Collects what a save would write without touching the project file. If the "document" part
    // is missing the result is an empty object, whose sizes read as 0.
    QJsonObject joRoot;
    pDocument->saveData(joRoot);
    return joRoot.value(QStringLiteral("document")).toObject();
}

} // namespace

// With Responsive off the stage is the size the export plays: on the model,
// in the tool bar's Container boxes, on the canvas page and in the file,
// whatever layout showed before and however Responsive was turned off, and
// again after the project is opened anew.
class TestCanvasBaseStage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    // Answers message boxes in the test's place; the removal of breakpoints needs a Yes from it.
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    // Counts on over all test runs, so that each project gets a folder of its own: Banner1,
    // Banner2 and so on.
    int m_nProject = 0;
    // Set by open() and null again after closeAll(). The accessors below follow it without a
    // check, so they may be called only in between.
    MUEditor *m_pEditor = nullptr;

    MUCanvas *canvas() const { return m_pEditor->getCanvas(); }
    QWebEnginePage *page() const { return canvas()->page(); }
    MUDocument *document() const { return qobject_cast<MUDocument *>(m_pEditor->getDocument()); }
    MUResponsiveToolbar *toolbar() const { return qobject_cast<MUDesignerEditor *>(m_pEditor)->getResponsiveToolbar(); }
    // The dock belongs to the host's window, not to the editor, and is looked up anew at each
    // call.
    MUBreakpointsPanel *panel() const { return m_pHost->window()->findChild<MUBreakpointsPanel *>(); }
    MUBreakpointListWidget *panelList(const char *pszName) const
    {
        // Found by object name: renaming a list in the dock breaks this at run time, not when
        // building.
        return panel()->findChild<MUBreakpointListWidget *>(QLatin1String(pszName));
    }

    bool open(const QString &strFile)
    {
        // The page must have both its channel object and a drawn element, because one can be there
        // before the other and stageDiffers() needs the channel.
        m_pEditor = m_pHost->openAtZoomOne(strFile, "!!(window.MurelCanvas && MurelCanvas.bridge"
                                                    " && document.querySelector('#stage .murel-element'))");
        return m_pEditor != nullptr;
    }

    // The stage everywhere the author sees it, and in what a save writes;
    // empty when it is the base size, else what differs.
    QString stageDiffers()
    {
        // Goes on after the first difference, so that a failure names each place that is wrong.
        QStringList lsDiffers;
        MUSymbol *pSymbol = document()->getCurrentSymbol();
        if (QSize(pSymbol->getWidth(), pSymbol->getHeight()) != kBase)
            lsDiffers << QStringLiteral("model %1 x %2").arg(pSymbol->getWidth()).arg(pSymbol->getHeight());
        // Read once, without waiting: the boxes have to show the right size by the time this is
        // called.
        const int nBoxW = toolbar()->findChild<QSpinBox *>(QStringLiteral("m_pContainerWSpinbox"))->value();
        const int nBoxH = toolbar()->findChild<QSpinBox *>(QStringLiteral("m_pContainerHSpinbox"))->value();
        if (QSize(nBoxW, nBoxH) != kBase)
            lsDiffers << QStringLiteral("Container boxes %1 x %2").arg(nBoxW).arg(nBoxH);
        // Each marker stands twice and arg() fills both, so containerW must be the number 300 and
        // the stage's style width the text 300px.
        const QString strPage = QStringLiteral("MurelCanvas.mirror.containerW === %1 && MurelCanvas.mirror.containerH === %2"
                                               " && document.getElementById('stage').style.width === '%1px'"
                                               " && document.getElementById('stage').style.height === '%2px'")
                                    .arg(kBase.width())
                                    .arg(kBase.height());
        // Whatever the editor sent has reached the page before it is asked.
        if (!PageInput::syncChannel(page()) || !waitJs(page(), strPage))
            lsDiffers << QStringLiteral("page %1")
                             .arg(evalJs(page(), "`${MurelCanvas.mirror.containerW} x ${MurelCanvas.mirror.containerH}`")
                                      .toString());
        const QJsonObject joSaved = savedDocument(document());
        if (QSize(joSaved.value("width").toInt(), joSaved.value("height").toInt()) != kBase)
            lsDiffers << QStringLiteral("saved %1 x %2").arg(joSaved.value("width").toInt()).arg(joSaved.value("height").toInt());
        // Width and height are the base size themselves while Responsive is off, so a separate
        // copy of it counts as a difference.
        if (joSaved.contains("baseWidth") || joSaved.contains("baseHeight"))
            lsDiffers << QStringLiteral("saved with a base size beside the stage");
        return lsDiffers.join(QStringLiteral("; "));
    }

    // Shows the layout by the Breakpoints dock's rows (Responsive turns on).
    bool showLayout(LayoutKey key)
    {
        MUBreakpointManager *pManager = document()->getBreakpointManager();
        // A row is taken to stand where its id stands in the manager's list: with ids 1 and 2 in
        // that order, key (2, 0) picks row 1.
        panelList("m_pHorizontalList")->setCurrentRow(pManager->getHorizontalIds().indexOf(key.first));
        // 0 means no vertical breakpoint; a banner without them leaves the second list alone.
        if (key.second > 0)
            panelList("m_pVerticalList")->setCurrentRow(pManager->getVerticalIds().indexOf(key.second));
        // Waits for the whole key, since after the first row alone the layout may still have
        // another vertical id.
        return waitUntil([&] { return document()->getCurrentLayoutId(true) == key; });
    }

    void closeAll()
    {
        // Null when a test failed before it had an editor, or when closeAll() has already run.
        if (m_pEditor)
            DocumentManager::getInstance()->closeDocument(m_pEditor->getDocument());
        m_pEditor = nullptr;
        // Waits until the manager lists no editor, so that the next project does not open beside
        // the old one.
        QTRY_VERIFY(EditorManager::getInstance()->getEditors().isEmpty());
    }

private slots:
    void initTestCase()
    {
        // The responder is made before the host and, in cleanupTestCase(), goes after it, so it is
        // there for the host's whole life.
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
        m_pBoxes.reset();
    }
    void cleanup() { closeAll(); }

    void responsiveOffShowsTheBaseSize_data()
    {
        // strWay picks how Responsive is turned off. Only "toolbar" and "panel" are compared by
        // name; another text would take the removal branch.
        QTest::addColumn<QString>("strWay");
        QTest::addColumn<bool>("bVertical");
        QTest::newRow("Responsive button") << "toolbar" << true;
        QTest::newRow("Base Layout button") << "panel" << true;
        // The last breakpoint of the only direction goes, and the mode with it.
        QTest::newRow("last breakpoint removed") << "remove" << false;
    }
    void responsiveOffShowsTheBaseSize()
    {
        QFETCH(QString, strWay);
        QFETCH(bool, bVertical);
        const QString strFile = makeBanner(m_pHost->path("projects"), QStringLiteral("Banner%1").arg(++m_nProject), bVertical);
        QVERIFY(open(strFile));
        // A check before a layout is shown: a difference found later then comes from showing
        // layouts or turning Responsive off.
        QCOMPARE(stageDiffers(), QString());
        MUBreakpointManager *pManager = document()->getBreakpointManager();
        // A copy taken before the loop, because the removal branch empties the manager's own list
        // while the loop runs.
        const QVector<LayoutKey> vecLayouts = pManager->getAllBreakpointIds(false);
        bool bWiderShown = false;
        for (const LayoutKey &key : vecLayouts) {
            const QString strAt = QStringLiteral("after layout (%1, %2)").arg(key.first).arg(key.second);
            QVERIFY2(showLayout(key), qPrintable(strAt));
            QVERIFY(document()->isResponsiveMode());
            // Notes whether a layout really showed a stage wider than 300. If none did, the size
            // checks would pass without a change to undo.
            bWiderShown = bWiderShown || document()->getWidth() > kBase.width();
            if (strWay == QLatin1String("toolbar")) {
                toolbar()->getResponsiveAction()->trigger();
            } else if (strWay == QLatin1String("panel")) {
                QTest::mouseClick(panel()->findChild<QPushButton *>(QStringLiteral("m_pBaseLayoutButton")), Qt::LeftButton);
            } else {
                // Old answers are dropped and the Yes is set before the removal starts, as the
                // question comes up during the call below.
                m_pBoxes->clear();
                m_pBoxes->answerNext(MUPrompt::Yes);
                // The item chosen is the number of breakpoints, 2 while those at 0 and 480 stand.
                // This one choice has to leave the horizontal list empty.
                QMetaObject::invokeMethod(toolbar()->getHorizontalSelector(), "menuItemSelected",
                                          Q_ARG(int, pManager->getHBreakpoints().size()));
                QVERIFY2(pManager->getHBreakpoints().isEmpty(), qPrintable(strAt));
            }
            MU_TRY_VERIFY(!document()->isResponsiveMode());
            QCOMPARE(document()->getCurrentLayoutId(true), LayoutKey(0, 0));
            const QString strDiffers = stageDiffers();
            QVERIFY2(strDiffers.isEmpty(), qPrintable(strAt + QStringLiteral(": ") + strDiffers));
            // After the last layout nothing is undone, so this row saves and reopens the project
            // without horizontal breakpoints.
            if (strWay == QLatin1String("remove") && key != vecLayouts.last()) {
                // The breakpoints come back for the next layout.
                document()->getUndoStack()->undo();
                // One undo has to bring both breakpoints back, so the removal must stay a single
                // step on the undo stack.
                QCOMPARE(pManager->getHBreakpoints().size(), 2);
            }
        }
        // The layout of 480 and up shows wider than the export plays.
        QVERIFY(bWiderShown);

        // Saved with Responsive off and opened anew.
        QVERIFY(document()->save());
        // The old editor must be gone first, so that the size comes from the file and not from the
        // document still open.
        closeAll();
        QVERIFY(open(strFile));
        QVERIFY(!document()->isResponsiveMode());
        const QString strDiffers = stageDiffers();
        QVERIFY2(strDiffers.isEmpty(), qPrintable(QStringLiteral("reopened: ") + strDiffers));
    }

    // A file that keeps the stage of the layout last shown beside the base
    // size, with Responsive off, as saved before: it opens at the base size.
    void aFileWithAWiderStageOpensAtTheBaseSize()
    {
        const QString strFile = makeBanner(m_pHost->path("projects"), QStringLiteral("Banner%1").arg(++m_nProject), false);
        QVERIFY(!strFile.isEmpty());
        QFile file(strFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject joRoot = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonObject joDocument = joRoot.value("document").toObject();
        // Only the width is changed, from 300 to 580; the height stays at 250. The two base keys
        // hold the size the test expects to get back.
        joDocument.insert("width", 580);
        joDocument.insert("baseWidth", kBase.width());
        joDocument.insert("baseHeight", kBase.height());
        QJsonObject joBreakpoints = joDocument.value("layoutBreakpoints").toObject();
        // A missing key reads as undefined, which is not equal to false, so this also makes sure
        // that the saved file has the key under this name.
        QCOMPARE(joBreakpoints.value("responsiveMode"), QJsonValue(false));
        // 2 is the id makeBanner() gave the breakpoint at 480, so the file names that layout as
        // current although Responsive is off.
        joBreakpoints.insert("hCurrentId", 2);
        // value() returned copies, so the changed objects go back from the inside out: breakpoints
        // into the document, the document into the root.
        joDocument.insert("layoutBreakpoints", joBreakpoints);
        joRoot.insert("document", joDocument);
        // Truncate clears the old text, of which a shorter new one would otherwise leave a tail
        // that is not valid JSON.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(QJsonDocument(joRoot).toJson(QJsonDocument::Compact)) > 0);
        // Closing flushes the text to disk before the editor reads it.
        file.close();

        QVERIFY(open(strFile));
        QVERIFY(!document()->isResponsiveMode());
        // This also requires that a save would no longer write the two base keys put in above.
        QCOMPARE(stageDiffers(), QString());
    }
};

MUREL_TEST(TestCanvasBaseStage)
#include "tst_canvasbasestage.moc"
