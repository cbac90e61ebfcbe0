#include "pageinput.h"
#include "buildpageshost.h"
#include "responsivebanner.h"
#include "scenefixture.h"

#include "commands/muconverttosymbol.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "panels/breakpoints/mubreakpointlistwidget.h"
#include "panels/breakpoints/mubreakpointspanel.h"

#include <QUndoStack>
#include <QtTest>

namespace {

// The responsive banner saved on its base layout with Responsive off.
QString makeLayoutsBanner(const QString &strFolder, const QString &strName)
{
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(1024, 300, 1, false))
        return QString();
    ResponsiveBanner::build(&document);
    return document.save() ? strFile : QString();
}

// The stage's width and the boxes of the drawn elements inside the symbol
// instance, relative to the stage in scene pixels, once what is pending is
// drawn: {width, boxes: {name: [x, y, w, h]}}.
const char kLayoutsBoxesJs[] = R"JS((() => {
  MurelCanvas.view.flushNow();
  const s = document.getElementById('stage');
  const z = s.getBoundingClientRect().width / s.offsetWidth;
  const rs = s.getBoundingClientRect();
  const boxes = {};
  for (const e of s.querySelectorAll('[data-kind="7"] .murel-element[data-name]')) {
    const r = e.getBoundingClientRect();
    boxes[e.dataset.name] = [(r.left - rs.left) / z, (r.top - rs.top) / z, r.width / z, r.height / z];
  }
  return { width: s.offsetWidth, boxes };
})())JS";

} // namespace

// A symbol made of a responsive banner's elements on the real canvas page
// shows, at the stage width of every layout, the boxes the author placed in
// the layout whose range holds that width, whichever layout showed when it
// was made.
class TestCanvasSymbolLayouts : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    int m_nProject = 0;
    MUEditor *m_pEditor = nullptr;

    QWebEnginePage *page() const { return m_pEditor->getCanvas()->page(); }
    MUDocument *document() const { return qobject_cast<MUDocument *>(m_pEditor->getDocument()); }

    // Shows the layout by the Breakpoints dock's row (Responsive turns on).
    bool showLayout(int nId)
    {
        auto *pList = m_pHost->window()->findChild<MUBreakpointsPanel *>()->findChild<MUBreakpointListWidget *>(
            QStringLiteral("m_pHorizontalList"));
        pList->setCurrentRow(document()->getBreakpointManager()->getHorizontalIds().indexOf(nId));
        return waitUntil([&] { return document()->getCurrentLayoutId(true) == LayoutKey(nId, 0); });
    }

    // What differs between the drawn symbol's elements and the author's
    // boxes of the layout that holds the stage's width; empty when nothing.
    QString layoutDiffers()
    {
        const QVariantMap mapShown = evalJs(page(), kLayoutsBoxesJs).toMap();
        const int nWidth = mapShown.value("width").toInt();
        const int nLayout = ResponsiveBanner::layoutAt(nWidth);
        const QVariantMap mapBoxes = mapShown.value("boxes").toMap();
        QStringList ls;
        for (const QString &strName : ResponsiveBanner::kNames) {
            const QString strDiffers = ResponsiveBanner::boxDiffers(strName, mapBoxes.value(strName).toList(), nLayout);
            if (!strDiffers.isEmpty())
                ls << QStringLiteral("at %1 px %2").arg(nWidth).arg(strDiffers);
        }
        return ls.join(QStringLiteral("; "));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase() { m_pHost.reset(); }
    void cleanup()
    {
        if (m_pEditor)
            DocumentManager::getInstance()->closeDocument(m_pEditor->getDocument());
        m_pEditor = nullptr;
        QTRY_VERIFY(EditorManager::getInstance()->getEditors().isEmpty());
    }

    void symbolShowsEveryLayoutsContent_data()
    {
        QTest::addColumn<int>("nConvertedIn");
        for (const ResponsiveBanner::Breakpoint &breakpoint : ResponsiveBanner::kBreakpoints)
            QTest::addRow("converted in layout %d", breakpoint.nId) << breakpoint.nId;
    }
    void symbolShowsEveryLayoutsContent()
    {
        QFETCH(int, nConvertedIn);
        const QString strFile = makeLayoutsBanner(m_pHost->path("projects"), QStringLiteral("Banner%1").arg(++m_nProject));
        m_pEditor = m_pHost->openAtZoomOne(strFile, "!!(window.MurelCanvas && MurelCanvas.bridge"
                                                    " && document.querySelector('#stage .murel-element[data-name=\"Dot\"]'))");
        QVERIFY(m_pEditor);
        QVERIFY(showLayout(nConvertedIn));
        MUScene *pScene = document()->getSceneManager()->getCurrentScene();
        for (MUElement *pElement : pScene->getChildren())
            pElement->setSelected(true);
        const int nStart = document()->getUndoStack()->count();
        QVERIFY(MUConvertToSymbol::convert(document(), "Logo", true, nullptr));
        MU_TRY_COMPARE(document()->getUndoStack()->count(), nStart + 1);
        // The dot is drawn inside the instance only.
        QVERIFY(waitJs(page(), "document.querySelectorAll('#stage .murel-element[data-name=\"Dot\"]').length === 1"
                               " && !!document.querySelector('#stage [data-kind=\"7\"] .murel-element[data-name=\"Dot\"]')"));

        for (const ResponsiveBanner::Breakpoint &breakpoint : ResponsiveBanner::kBreakpoints) {
            QVERIFY(showLayout(breakpoint.nId));
            QVERIFY(PageInput::syncChannel(page()));
            // The stage the layout shows is in the layout's range.
            QVERIFY(waitJs(page(), QStringLiteral("document.getElementById('stage').offsetWidth === %1")
                                       .arg(document()->getCurrentSymbol()->getWidth())));
            QCOMPARE(ResponsiveBanner::layoutAt(document()->getCurrentSymbol()->getWidth()), breakpoint.nId);
            QString strDiffers;
            const bool bShown = waitUntil([&] { return (strDiffers = layoutDiffers()).isEmpty(); });
            QVERIFY2(bShown, qPrintable(strDiffers));
        }
    }
};

MUREL_TEST(TestCanvasSymbolLayouts)
#include "tst_canvassymbollayouts.moc"
