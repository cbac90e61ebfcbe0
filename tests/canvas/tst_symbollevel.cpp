#include "pageinput.h"
#include "buildpageshost.h"
#include "scenefixture.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muclipboard.h"
#include "model/document/musymbol.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QUndoStack>
#include <QtTest>

using namespace SceneFixture;

namespace {

// A symbol file whose stage is nWidth x nHeight, holding one round shape in
// its middle.
QByteArray cardSymbolFile(int nWidth, int nHeight)
{
    MUSymbol symbol;
    symbol.setWidth(nWidth);
    symbol.setHeight(nHeight);
    auto *pScene = new MUScene;
    pScene->initDefault();
    pScene->setSizeW(nWidth);
    pScene->setSizeH(nHeight);
    pScene->getBackground()->setFillStyle(MUBackground::FillNone);
    symbol.getSceneManager()->addScene(pScene, -1);
    auto *pDot = create<MUAutoShape>(MU::ElementShape);
    place(pDot, "CardDot", nWidth / 2.0 - 20, nHeight / 2.0 - 20, 40, 40);
    pDot->setAutoShapeType(21);
    setSolid(pDot, QColor(200, 0, 80));
    pScene->addElement(pDot, -1, nullptr);
    QByteArray ba;
    QBuffer buffer(&ba);
    buffer.open(QIODevice::WriteOnly);
    return symbol.saveTempData(&buffer) ? ba : QByteArray();
}

// A saved project with a stage of stageSize and a symbol resource "card"
// whose stage is cardSize; with bFilled, an instance "Filler" of it covers
// the stage exactly.
QString makeCardProject(const QString &strFolder, const QString &strName, QSize stageSize, QSize cardSize, bool bFilled)
{
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(stageSize.width(), stageSize.height(), 1, false))
        return QString();
    MUResourceManager *pManager = document.getResourceManager();
    auto *pCard = new MUResource;
    pCard->setType(MUResource::ResourceSymbol);
    pCard->setName("card");
    pCard->setFileName("card.murelsym");
    QFile file(document.getResourceFolderPath() + QStringLiteral("/card.murelsym"));
    if (!file.open(QIODevice::WriteOnly) || file.write(cardSymbolFile(cardSize.width(), cardSize.height())) <= 0)
        return QString();
    file.close();
    pManager->addResource(pCard);
    if (!pManager->loadAllSymbols())
        return QString();
    if (bFilled) {
        auto *pInstance = create<MUSymbolElement>(MU::ElementSymbol);
        place(pInstance, "Filler", 0, 0, stageSize.width(), stageSize.height());
        pInstance->setSymbolResource(pCard);
        document.getSceneManager()->getScenes().first()->addElement(pInstance, -1, nullptr);
    }
    return document.save() ? strFile : QString();
}

// A project whose stage an instance "Filler" of the symbol "runner" covers;
// in the symbol (400 x 300), "Runner" starts inside the stage and is far
// past its right and bottom edges at one second.
QString makeRunnerProject(const QString &strFolder, const QString &strName)
{
    MUSymbol symbol;
    symbol.setWidth(400);
    symbol.setHeight(300);
    auto *pSymbolScene = new MUScene;
    pSymbolScene->initDefault();
    pSymbolScene->setSizeW(400);
    pSymbolScene->setSizeH(300);
    symbol.getSceneManager()->addScene(pSymbolScene, -1);
    auto *pRunner = create<MUElement>(MU::ElementDiv);
    place(pRunner, "Runner", 160, 110, 80, 80);
    setSolid(pRunner, QColor(74, 134, 232));
    pSymbolScene->addElement(pRunner, -1, nullptr);
    auto *pAnimation = new MUAnimation(pRunner);
    pAnimation->addKeyframe(keyframe(pRunner, MU::PropLeft, {{0, 160.0}, {1000, 900.0}}));
    pAnimation->addKeyframe(keyframe(pRunner, MU::PropTop, {{0, 110.0}, {1000, 700.0}}));
    pSymbolScene->getTimelineManager()->getMainTimeline()->addAnimation(pAnimation, LayoutKey(0, 0));
    QByteArray baSymbol;
    QBuffer buffer(&baSymbol);
    buffer.open(QIODevice::WriteOnly);
    if (!symbol.saveTempData(&buffer))
        return QString();

    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(400, 300, 1, false))
        return QString();
    auto *pResource = new MUResource;
    pResource->setType(MUResource::ResourceSymbol);
    pResource->setName("runner");
    pResource->setFileName("runner.murelsym");
    QFile file(document.getResourceFolderPath() + QStringLiteral("/runner.murelsym"));
    if (!file.open(QIODevice::WriteOnly) || file.write(baSymbol) <= 0)
        return QString();
    file.close();
    document.getResourceManager()->addResource(pResource);
    if (!document.getResourceManager()->loadAllSymbols())
        return QString();
    auto *pInstance = create<MUSymbolElement>(MU::ElementSymbol);
    place(pInstance, "Filler", 0, 0, 400, 300);
    pInstance->setSymbolResource(pResource);
    document.getSceneManager()->getScenes().first()->addElement(pInstance, -1, nullptr);
    return document.save() ? strFile : QString();
}

QList<MUSymbolElement *> instancesOfScene(MUScene *pScene)
{
    QList<MUSymbolElement *> ls;
    for (MUElement *pElement : pScene->getChildren())
        if (pElement->getType() == MU::ElementSymbol)
            ls << static_cast<MUSymbolElement *>(pElement);
    return ls;
}

QString describeInstanceBox(MUElement *pElement)
{
    return QStringLiteral("%1 at (%2, %3), %4 x %5")
        .arg(pElement->getName())
        .arg(pElement->getComputedLeft())
        .arg(pElement->getComputedTop())
        .arg(pElement->getComputedW())
        .arg(pElement->getComputedH());
}

// How the page draws the instance's frame: its line's style and width, how
// far inside the box it runs, and the box in view pixels.
const char *const kInstanceFrameJs = R"JS((() => {
  MurelCanvas.view.flushNow();
  const e = document.querySelector('#stage .murel-element[data-name="%1"]');
  if (!e) return null;
  const cs = getComputedStyle(e, '::after');
  const r = e.getBoundingClientRect();
  return { style: cs.borderLeftStyle, width: parseFloat(cs.borderLeftWidth), inset: Math.min(parseFloat(cs.left), parseFloat(cs.top)),
           selected: e.hasAttribute('data-selected'), box: [r.left, r.top, r.width, r.height] };
})())JS";

bool isFrameBlue(QRgb rgb)
{
    return qBlue(rgb) > 150 && qBlue(rgb) - qRed(rgb) > 60;
}

} // namespace

// Symbol instances on the real canvas: where new ones are put, and how an
// instance's frame is drawn beside the stage's border.
class TestSymbolLevel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    int m_nProject = 0;
    MUEditor *m_pEditor = nullptr;

    MUCanvas *canvas() const { return m_pEditor->getCanvas(); }
    QWebEnginePage *page() const { return canvas()->page(); }
    MUScene *scene() const { return canvas()->getCurrentScene(); }
    MUDocument *document() const { return qobject_cast<MUDocument *>(m_pEditor->getDocument()); }

    bool openCards(QSize stageSize, QSize cardSize, bool bFilled)
    {
        const QString strName = QStringLiteral("Cards%1").arg(++m_nProject);
        m_pEditor = m_pHost->openAtZoomOne(makeCardProject(m_pHost->path("projects"), strName, stageSize, cardSize, bFilled),
                                           "!!(window.MurelCanvas && MurelCanvas.bridge && MurelCanvas.mirror)");
        return m_pEditor != nullptr;
    }
    MUResource *card() const
    {
        return document()->getResourceManager()->findResourceByName(QStringLiteral("card"));
    }
    QPoint viewPointOfStage(double dX, double dY) const
    {
        return canvas()->mapFromCurrentScene(QPointF(dX, dY)).toPoint();
    }
    void dropResourceTwice(bool bOneDrop, QPoint ptView)
    {
        const int nId = card()->getId();
        QMimeData data;
        const QJsonArray jaIds = bOneDrop ? QJsonArray{nId, nId} : QJsonArray{nId};
        data.setData(MUClipBoard::kResourceMimeType, QJsonDocument(jaIds).toJson(QJsonDocument::Compact));
        canvas()->pasteMimeData(&data, false, true, ptView);
        if (!bOneDrop)
            canvas()->pasteMimeData(&data, false, true, ptView);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase() { m_pHost.reset(); }

    // Two instances of a symbol nearly as large as a small stage, dropped
    // from the Resources dock near the right edge: both lie inside the
    // stage, at their size.
    void instancesPutInTwiceLieInsideASmallStage_data()
    {
        QTest::addColumn<QString>("strWay");
        QTest::newRow("dropped from the Resources dock together") << "resources together";
        QTest::newRow("dropped from the Resources dock one by one") << "resources one by one";
    }
    void instancesPutInTwiceLieInsideASmallStage()
    {
        QFETCH(QString, strWay);
        const QSize stageSize(300, 200);
        const QSize cardSize(200, 120);
        QVERIFY(openCards(stageSize, cardSize, false));
        // Dropped near the right edge, at (180, 150) on the stage.
        const QPoint ptDrop = viewPointOfStage(180, 150);
        dropResourceTwice(strWay == "resources together", ptDrop);
        const QList<MUSymbolElement *> lsInstances = instancesOfScene(scene());
        QCOMPARE(lsInstances.size(), 2);
        for (MUSymbolElement *pInstance : lsInstances) {
            const QString strBox = describeInstanceBox(pInstance);
            // The size stays the symbol's stage size.
            QCOMPARE(pInstance->getComputedW(), double(cardSize.width()));
            QCOMPARE(pInstance->getComputedH(), double(cardSize.height()));
            QVERIFY2(pInstance->getComputedLeft() >= 0 && pInstance->getComputedTop() >= 0, qPrintable(strBox));
            QVERIFY2(pInstance->getComputedLeft() + pInstance->getComputedW() <= stageSize.width()
                         && pInstance->getComputedTop() + pInstance->getComputedH() <= stageSize.height(),
                     qPrintable(strBox));
        }
    }

    // An instance larger than the stage starts at the stage's corner.
    void instanceLargerThanTheStageStartsAtItsCorner()
    {
        QVERIFY(openCards(QSize(300, 200), QSize(400, 150), false));
        dropResourceTwice(true, viewPointOfStage(120, 30));
        const QList<MUSymbolElement *> lsInstances = instancesOfScene(scene());
        QCOMPARE(lsInstances.size(), 2);
        QCOMPARE(lsInstances.at(0)->getComputedLeft(), 0.0);
        QCOMPARE(lsInstances.at(0)->getComputedTop(), 30.0);
        QCOMPARE(lsInstances.at(0)->getComputedW(), 400.0);
        // The second of a drop comes 50 px on, and is held at the bottom.
        QCOMPARE(lsInstances.at(1)->getComputedLeft(), 0.0);
        QCOMPARE(lsInstances.at(1)->getComputedTop(), 50.0);
    }

    // Fitted inside a symbol, the zoom stays put while the author works
    // there: an element that leaves the stage as the playhead moves brings
    // the view's scroll bars, and inserting a label lays the stage out again.
    void fitZoomInsideASymbolStaysWhenALabelIsInserted()
    {
        const QString strName = QStringLiteral("Runner%1").arg(++m_nProject);
        m_pEditor = m_pHost->openAtZoomOne(makeRunnerProject(m_pHost->path("projects"), strName),
                                           "!!(window.MurelCanvas && MurelCanvas.bridge && MurelCanvas.mirror)");
        QVERIFY(m_pEditor);
        MUElement *pFiller = byName(scene(), "Filler");
        QVERIFY(pFiller);
        const int nResource = document()->getResourceManager()->findResourceByName(QStringLiteral("runner"))->getId();
        canvas()->editSymbol(pFiller->getId());
        QVERIFY(waitJs(page(), QStringLiteral("!!MurelCanvas.mirror && MurelCanvas.mirror.symbolResourceId === %1 && "
                                              "!!document.querySelector('#stage .murel-element[data-name=\"Runner\"]')")
                                   .arg(nResource)));
        canvas()->setFitToViewport(true, true, true);
        // The page lays the stage out fitted and its zoom reaches the canvas.
        auto settled = [&] {
            const QVariantList lsView =
                evalJs(page(), "(() => { MurelCanvas.layout(); return [MurelCanvas.viewState.fit, MurelCanvas.viewState.zoom]; })()").toList();
            return lsView.size() == 2 && lsView[0].toBool() && PageInput::syncChannel(page())
                && qFuzzyCompare(lsView[1].toDouble(), canvas()->getZoomFactor());
        };
        QVERIFY(waitUntil(settled));
        const double dFitted = canvas()->getZoomFactor();
        QVERIFY2(dFitted > 1.0 && dFitted < 4.0, qPrintable(QString::number(dFitted)));

        MUTimeline *pTimeline = scene()->getTimelineManager()->getCurrentTimeline();
        QVERIFY(pTimeline);
        pTimeline->setCurrentTime(1000);
        // The runner is drawn past the stage, and the view scrolls to it.
        QVERIFY(waitJs(page(), "(() => { MurelCanvas.view.flushNow(); MurelCanvas.layout();"
                               " const s = document.getElementById('stage').getBoundingClientRect();"
                               " const r = document.querySelector('#stage .murel-element[data-name=\"Runner\"]').getBoundingClientRect();"
                               " const v = document.getElementById('viewport');"
                               " return r.left > s.right && v.offsetWidth > v.clientWidth; })()"));

        QUndoStack *pStack = document()->getUndoStack();
        const int nBefore = pStack->count();
        auto *pCommand = new MUCommand(document(), QStringLiteral("Insert Timeline Label"), nullptr, nullptr);
        auto *pAction = new MUCommandAction(MUCommandAction::AddLabel, document(), 3, false);
        pAction->m_lsParams << new MUCmdParam(pTimeline, false) << new MUCmdParam(QStringLiteral("Feedback"))
                            << new MUCmdParam(1000);
        pCommand->addAction(pAction);
        document()->submitCommand(pCommand, false);
        QCOMPARE(pStack->count(), nBefore + 1);
        QVERIFY(waitUntil(settled));
        QCOMPARE(canvas()->getZoomFactor(), dFitted);
        QVERIFY(canvas()->getFitToViewport());
    }

    // An instance that covers the stage shows a frame of its own inside its
    // box, selected or not, so the author tells it from the stage's border.
    void frameOfAnInstanceFillingTheStageLiesInsideIt_data()
    {
        QTest::addColumn<bool>("bSelected");
        QTest::addColumn<QString>("strStyle");
        QTest::newRow("not selected") << false << "dashed";
        QTest::newRow("selected") << true << "solid";
    }
    void frameOfAnInstanceFillingTheStageLiesInsideIt()
    {
        QFETCH(bool, bSelected);
        QFETCH(QString, strStyle);
        QVERIFY(openCards(QSize(320, 200), QSize(320, 200), true));
        MUElement *pFiller = byName(scene(), "Filler");
        QVERIFY(pFiller);
        if (bSelected) {
            MUCommand command(document(), QString(), nullptr, nullptr);
            auto *pSelect = new MUCommandAction(MUCommandAction::SelectElement, document(), 2, false);
            pSelect->m_lsParams << new MUCmdParam(pFiller, false) << new MUCmdParam(true);
            command.addAction(pSelect);
            command.redo();
            QVERIFY(waitJs(page(), "!!document.querySelector('#stage .murel-element[data-name=\"Filler\"][data-selected]')"));
        }
        QVERIFY(PageInput::syncChannel(page()));
        const QVariantMap frame = evalJs(page(), QString::fromLatin1(kInstanceFrameJs).arg("Filler")).toMap();
        QVERIFY(!frame.isEmpty());
        QCOMPARE(frame.value("selected").toBool(), bSelected);
        QCOMPARE(frame.value("style").toString(), strStyle);
        QVERIFY2(frame.value("width").toDouble() >= 1, qPrintable(frame.value("width").toString()));
        // Inside the box, with room between it and the stage's border.
        QVERIFY2(frame.value("inset").toDouble() >= 2, qPrintable(frame.value("inset").toString()));

        // On screen: a blue frame runs just inside the left edge of the
        // stage, where the stage itself is white.
        // The box is read again with each look: on a loaded machine the
        // window may still be laid out after the first draw, which moves the
        // stage within the view.
        auto boxOnScreen = [&] {
            const QVariantList lsBox = evalJs(page(), QString::fromLatin1(kInstanceFrameJs).arg("Filler")).toMap().value("box").toList();
            return lsBox.size() == 4 ? QRectF(lsBox[0].toDouble(), lsBox[1].toDouble(), lsBox[2].toDouble(), lsBox[3].toDouble()).toRect() : QRect();
        };
        QVERIFY(!boxOnScreen().isEmpty());
        QImage image;
        QRect rectBox;
        int nBlue = 0;
        const bool bDrawn = waitUntil([&] {
            rectBox = boxOnScreen();
            image = canvas()->grab().toImage();
            nBlue = 0;
            for (int y = rectBox.top() + 20; y < rectBox.top() + 60; ++y) {
                for (int x = rectBox.left() + 1; x <= rectBox.left() + 5; ++x) {
                    if (image.rect().contains(x, y) && isFrameBlue(image.pixel(x, y))) {
                        ++nBlue;
                        break;
                    }
                }
            }
            return nBlue >= 15;
        });
        const QString strFolder = qEnvironmentVariable("MUREL_ARTIFACTS_DIR");
        if (!strFolder.isEmpty()) {
            QDir().mkpath(strFolder);
            image.save(strFolder + QStringLiteral("/canvas-instance-frame-%1.png").arg(bSelected ? "selected" : "plain"));
        }
        QVERIFY2(bDrawn, qPrintable(QStringLiteral("%1 rows blue at x %2, y %3 in a %4 x %5 view")
                                        .arg(nBlue).arg(rectBox.left()).arg(rectBox.top()).arg(image.width()).arg(image.height())));
    }
};

MUREL_TEST(TestSymbolLevel)
#include "tst_symbollevel.moc"
