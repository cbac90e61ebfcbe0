/*
 * Records where a moving star is drawn at three times, turns it into a symbol and checks that it
 * is still drawn in the same places. Each data row saves a fresh project, opens it in the shared
 * host and drives the playhead through the model and a command, then reads boxes from the live
 * page. The boxes taken before the conversion are the expected values for those taken after it, so
 * the first readings must be complete before the star is converted. Page and model run
 * asynchronously, so steps that cross between them wait before anything is compared.
 */
#include "pageinput.h"
#include "boxes.h"
#include "buildpageshost.h"
#include "scenefixture.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muconverttosymbol.h"

#include <QMdiSubWindow>
#include <QUndoStack>
#include <QtTest>

using namespace SceneFixture;

namespace {

// A saved 640 × 480 project with one star, "PlayStar", that runs from
// (24, 60) to (188, 140) over two seconds.
QString makeSymbolPlayProject(const QString &strFolder, const QString &strName)
{
    // The name serves as both folder and file: "SymbolPlay1" gives
    // <folder>/SymbolPlay1/SymbolPlay1.murel. An empty string is returned when the document can't
    // be opened or saved.
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 480, 1, false))
        return QString();
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto *pStar = create<MUAutoShape>(MU::ElementShape);
    pStar->setAutoShapeType(82);
    place(pStar, "PlayStar", 24, 60, 60, 56);
    setSolid(pStar, QColor(230, 180, 20));
    pScene->addElement(pStar, -1, nullptr);
    MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
    auto *pAnimation = new MUAnimation(pStar);
    // Times are in milliseconds and values in scene pixels. Left and top have the same two key
    // times, so the star moves on a straight line, 164 px right and 80 px down.
    pAnimation->addKeyframe(keyframe(pStar, MU::PropLeft, {{0, 24.0}, {2000, 188.0}}));
    pAnimation->addKeyframe(keyframe(pStar, MU::PropTop, {{0, 60.0}, {2000, 140.0}}));
    pTimeline->addAnimation(pAnimation, LayoutKey(0, 0));
    // Saved with the playhead at the start, where the keyframes agree with the position the star
    // was placed at.
    pTimeline->setCurrentTime(0);
    return document.save() ? strFile : QString();
}

// Searches the list that getAllChildren fills and returns the first element with exactly this
// name, or null when there is none.
MUElement *symbolPlayElementNamed(MUScene *pScene, const QString &strName)
{
    QList<MUElement *> lsAll;
    MUElement::getAllChildren(pScene, lsAll);
    for (MUElement *pElement : lsAll)
        if (pElement->getName() == strName)
            return pElement;
    return nullptr;
}

// The box of the drawn element called %1 relative to the stage, in scene
// pixels, once what is pending is drawn; [] when it is not drawn.
const char *const kSymbolPlayBoxJs = R"JS((() => {
  MurelCanvas.view.flushNow();
  const s = document.getElementById('stage');
  const e = s.querySelector('.murel-element[data-name="%1"]');
  if (!e) return [];
  const z = s.getBoundingClientRect().width / s.offsetWidth;
  const rs = s.getBoundingClientRect();
  const r = e.getBoundingClientRect();
  return [(r.left - rs.left) / z, (r.top - rs.top) / z, r.width / z, r.height / z];
})())JS";

QString describeSymbolPlayBox(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

// A symbol instance on the real canvas page shows its own timeline where the
// exported page has it at the shown time.
class TestCanvasSymbolPlay : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    // Counted up before each use, so every data row gets a project folder of its own and never
    // reopens a file an earlier row has written.
    int m_nProject = 0;
    MUEditor *m_pEditor = nullptr;

    MUCanvas *canvas() const { return m_pEditor->getCanvas(); }
    QWebEnginePage *page() const { return canvas()->page(); }
    MUScene *scene() const { return canvas()->getCurrentScene(); }
    MUDocument *document() const { return qobject_cast<MUDocument *>(m_pEditor->getDocument()); }

    bool open()
    {
        m_pEditor = m_pHost->openAtZoomOne(makeSymbolPlayProject(m_pHost->path("projects"), QStringLiteral("SymbolPlay%1").arg(++m_nProject)),
                                           "!!(window.MurelCanvas && MurelCanvas.bridge && document.querySelector('#stage .murel-element[data-name=\"PlayStar\"]'))");
        return m_pEditor != nullptr;
    }

    // Seeks the current timeline as the timeline's buttons do: the model
    // first, then the time notice that reaches the page.
    bool seek(int nTime)
    {
        MUTimeline *pTimeline = scene()->getTimelineManager()->getCurrentTimeline();
        if (!pTimeline)
            return false;
        pTimeline->setCurrentTime(nTime);
        // The command lives only in this call and is run by redo() directly. It isn't pushed on
        // the undo stack here, so moving the playhead adds no step to the count the test compares
        // later.
        MUCommand command(document(), QString(), nullptr, nullptr);
        command.setNeedPauseTimeline(false);
        auto *pAction = new MUCommandAction(MUCommandAction::CurrentTime, document(), 2, true);
        pAction->m_lsParams << new MUCmdParam(nTime) << new MUCmdParam(true);
        command.addAction(pAction);
        command.redo();
        // The page learns of the time asynchronously; a box read before its view has this exact
        // time could still show the previous frame.
        return waitJs(page(), QStringLiteral("MurelCanvas.view.time === %1").arg(nTime));
    }

    QRectF drawnStarAt(int nTime)
    {
        // Every failure gives an empty rectangle: a seek that didn't arrive, a channel that didn't
        // sync or an element that isn't drawn. Callers must test isEmpty() before they trust the
        // position.
        if (!seek(nTime) || !PageInput::syncChannel(page()))
            return QRectF();
        const QVariantList ls = evalJs(page(), QString::fromLatin1(kSymbolPlayBoxJs).arg("PlayStar")).toList();
        if (ls.size() != 4)
            return QRectF();
        return QRectF(ls[0].toDouble(), ls[1].toDouble(), ls[2].toDouble(), ls[3].toDouble());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
    }

    // Converted with its playback, the star inside the instance is drawn
    // where it was drawn before at every shown time, whatever the playhead
    // at the conversion.
    void convertedStarFollowsThePlayhead_data()
    {
        QTest::addColumn<int>("nConvertAt");
        QTest::newRow("converted at 0 s") << 0;
        QTest::newRow("converted at 2 s") << 2000;
    }
    void convertedStarFollowsThePlayhead()
    {
        QFETCH(int, nConvertAt);
        QVERIFY(open());
        const QList<int> lsTimes{0, 1000, 2000};
        QList<QRectF> lsBefore;
        // This loop leaves the playhead at 2000 ms, whichever row is running.
        for (int nTime : lsTimes) {
            lsBefore << drawnStarAt(nTime);
            QVERIFY2(!lsBefore.last().isEmpty(), qPrintable(QString::number(nTime)));
        }
        // The fixture moves as recorded.
        QVERIFY2(qAbs(lsBefore.at(1).left() - 106) <= 0.5, qPrintable(describeSymbolPlayBox(lsBefore.at(1))));

        MUElement *pStar = symbolPlayElementNamed(scene(), "PlayStar");
        QVERIFY(pStar);
        // Puts the playhead where the row wants it, as the readings left it at the end. At 0 ms
        // the star is at (24, 60) and at 2000 ms at (188, 140), so a symbol that mistook the shown
        // position for the starting one would be off by up to 164 px.
        QVERIFY(seek(nConvertAt));
        // convert() is given the document but no element, so the selection has to be in place
        // before the call.
        pStar->setSelected(true);
        const int nStart = document()->getUndoStack()->count();
        QVERIFY(MUConvertToSymbol::convert(document(), "starsymbol", true, nullptr));
        // The whole conversion must be one undo step, however many changes it makes to the scene.
        MU_TRY_COMPARE(document()->getUndoStack()->count(), nStart + 1);
        // The star is now drawn inside the instance only.
        QVERIFY(waitJs(page(), "(() => { const all = [...document.querySelectorAll('#stage .murel-element[data-name=\"PlayStar\"]')];"
                               " return all.length === 1 && !!all[0].parentElement.closest('[data-kind=\"7\"]'); })()"));

        // Times and recorded boxes are paired by index, so both lists must keep the same order.
        // The 0.5 px tolerance leaves room for rounding in the page's layout.
        for (int i = 0; i < lsTimes.size(); ++i) {
            const QRectF rectAfter = drawnStarAt(lsTimes.at(i));
            const QString strWhere = QStringLiteral("at %1 ms: %2 became %3")
                                         .arg(lsTimes.at(i))
                                         .arg(describeSymbolPlayBox(lsBefore.at(i)), describeSymbolPlayBox(rectAfter));
            QVERIFY2(!rectAfter.isEmpty(), qPrintable(strWhere));
            QVERIFY2(Boxes::near(rectAfter, lsBefore.at(i), 0.5), qPrintable(strWhere));
        }
        // One row is enough for the picture, and it is taken only when an artifacts folder is set.
        // The loop above ended at 2000 ms, which is the time the file name gives.
        if (nConvertAt == 0) {
            const QString strFolder = qEnvironmentVariable("MUREL_ARTIFACTS_DIR");
            if (!strFolder.isEmpty()) {
                QVERIFY(PageInput::waitFrame(page()));
                QDir().mkpath(strFolder);
                QVERIFY(canvas()->grab().save(strFolder + QStringLiteral("/canvas-symbol-star-at-2s.png")));
            }
        }
    }
};

MUREL_TEST(TestCanvasSymbolPlay)
#include "tst_canvassymbolplay.moc"
