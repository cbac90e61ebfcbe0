#include "pageinput.h"
#include "buildpageshost.h"
#include "scenefixture.h"

#include "model/document/musymbol.h"

#include <QImage>
#include <QMdiSubWindow>
#include <QtTest>

using namespace SceneFixture;

namespace {

const QColor kTiltedBoxColour(20, 150, 70);

// A saved 640 × 480 project whose only element is a box tilted 40° on X
// about its centre.
QString makeTiltedBoxProject(const QString &strFolder, const QString &strName)
{
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 480, 1, false))
        return QString();
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto *pBox = create<MUElement>(MU::ElementDiv);
    place(pBox, "Tilted", 120, 120, 240, 160);
    setSolid(pBox, kTiltedBoxColour);
    pBox->setRotationX(40);
    pScene->addElement(pBox, -1, nullptr);
    return document.save() ? strFile : QString();
}

bool isNearColour(QRgb rgb, const QColor &color)
{
    return qAbs(qRed(rgb) - color.red()) <= 12 && qAbs(qGreen(rgb) - color.green()) <= 12
           && qAbs(qBlue(rgb) - color.blue()) <= 12;
}

// The view rectangle (CSS px of the page, which are the view's pixels) of
// the drawn element with this id, or an empty one when it is not drawn.
QRectF drawnRectOfElement(QWebEnginePage *pPage, int nId)
{
    const QVariantList ls = evalJs(pPage, QStringLiteral("(() => { MurelCanvas.layout();"
                                                         " const e = document.querySelector('#stage [data-id=\"%1\"]:not([data-kind=\"8\"])');"
                                                         " if (!e || getComputedStyle(e).display === 'none') return [];"
                                                         " const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
                                                 .arg(nId))
                                .toList();
    if (ls.size() != 4)
        return QRectF();
    return QRectF(ls[0].toDouble(), ls[1].toDouble(), ls[2].toDouble(), ls[3].toDouble());
}

// Grabs the canvas until the point shows the colour (the page draws in
// frames of its own); the last grab in pImage.
bool grabShowsColourAt(MUCanvas *pCanvas, QPoint pt, const QColor &color, QImage *pImage)
{
    return waitUntil([&] {
        *pImage = pCanvas->grab().toImage();
        return pImage->rect().contains(pt) && isNearColour(pImage->pixel(pt), color);
    });
}

void saveCanvasArtifact(const QImage &image, const QString &strName)
{
    const QString strFolder = qEnvironmentVariable("MUREL_ARTIFACTS_DIR");
    if (strFolder.isEmpty())
        return;
    QDir().mkpath(strFolder);
    image.save(strFolder + QLatin1Char('/') + strName);
}

MUElement *elementNamed(MUScene *pScene, const QString &strName)
{
    QList<MUElement *> lsAll;
    MUElement::getAllChildren(pScene, lsAll);
    for (MUElement *pElement : lsAll)
        if (pElement->getName() == strName)
            return pElement;
    return nullptr;
}

} // namespace

// What the real canvas page draws where depth and symbol levels come in:
// a box turned in depth, and a symbol's own elements while it is edited.
class TestCanvasDrawnLevels : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;

    MUEditor *openDrawn(const QString &strFile)
    {
        if (strFile.isEmpty() || !m_pHost->window()->openDocument(strFile))
            return nullptr;
        MUEditor *pEditor = editorOfDocument(DocumentManager::getInstance()->findDocument(strFile));
        if (!pEditor)
            return nullptr;
        // Only a shown view paints; wide enough for the stage beside the
        // docks that open with an editor.
        m_pHost->window()->resize(2000, 1200);
        m_pHost->window()->show();
        for (QWidget *p = pEditor->getCanvas(); p; p = p->parentWidget())
            if (auto *pSub = qobject_cast<QMdiSubWindow *>(p))
                pSub->showMaximized();
        pEditor->getCanvas()->setZoomFactor(1.0, true, false);
        if (!waitJs(pEditor->getCanvas()->page(), "!!(window.MurelCanvas && MurelCanvas.bridge && document.querySelector('#stage .murel-element [data-id]')) && innerWidth > 900")
            || !PageInput::waitPageFitsView(pEditor->getCanvas()))
            return nullptr;
        return pEditor;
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

    // The stage is the backdrop of a scene in depth: the half of the box
    // that leans away from the viewer is drawn, not hidden behind it.
    void boxTiltedOnXIsDrawnWhole()
    {
        MUEditor *pEditor = openDrawn(makeTiltedBoxProject(m_pHost->path("projects"), "Tilted"));
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        MUElement *pBox = elementNamed(pCanvas->getCurrentScene(), "Tilted");
        QVERIFY(pBox);
        QVERIFY(evalJs(pPage, "MurelCanvas.mirror.scene.t3d === true").toBool());
        const QRectF rect = drawnRectOfElement(pPage, pBox->getId());
        QVERIFY(!rect.isEmpty());
        // Turned 40° the box is about 160 × cos 40° ≈ 123 px high on screen.
        QVERIFY2(rect.height() > 100 && rect.height() < 150, qPrintable(QString::number(rect.height())));
        const QPoint ptLower = QPointF(rect.center().x(), rect.top() + rect.height() * 0.75).toPoint();
        const QPoint ptUpper = QPointF(rect.center().x(), rect.top() + rect.height() * 0.25).toPoint();
        // The lower half shows in every case: once it does, the frame that
        // holds the upper half is on screen too.
        QImage image;
        const bool bLowerShown = grabShowsColourAt(pCanvas, ptLower, kTiltedBoxColour, &image);
        saveCanvasArtifact(image, QStringLiteral("canvas-tilted-box.png"));
        QVERIFY(bLowerShown);
        const QRgb rgbUpper = image.pixel(ptUpper);
        QVERIFY2(isNearColour(rgbUpper, kTiltedBoxColour), qPrintable(QColor(rgbUpper).name()));
    }

    // Entering an instance's symbol shows the symbol's own scene with its
    // elements, drawn as the author sees them at the project level.
    void symbolsOwnElementsAreDrawnWhileItIsEdited()
    {
        MUEditor *pEditor = openDrawn(makeSceneProject(m_pHost->path("projects"), "EnterSymbol", Media()));
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        auto *pDocument = qobject_cast<MUDocument *>(pEditor->getDocument());
        QVERIFY(pDocument);
        auto *pInstance = static_cast<MUSymbolElement *>(elementNamed(pCanvas->getCurrentScene(), "Instance"));
        QVERIFY(pInstance && pInstance->getSymbolResource());
        const int nResource = pInstance->getSymbolResource()->getId();
        // The author double-clicks the instance.
        const QRectF rectInstance = drawnRectOfElement(pPage, pInstance->getId());
        QVERIFY(!rectInstance.isEmpty());
        PageInput::newGesture();
        QVERIFY(PageInput::doubleClick(pCanvas, rectInstance.center().toPoint()));
        MU_TRY_VERIFY(pDocument->getCurrentSymbol() != static_cast<MUSymbol *>(pDocument));
        QVERIFY(waitJs(pPage, QStringLiteral("!!MurelCanvas.mirror && MurelCanvas.mirror.symbolResourceId === %1").arg(nResource)));
        MUElement *pDot = elementNamed(pCanvas->getCurrentScene(), "Dot");
        QVERIFY(pDot);
        QVERIFY(PageInput::syncChannel(pPage));
        const QRectF rect = drawnRectOfElement(pPage, pDot->getId());
        QVERIFY2(!rect.isEmpty(), qPrintable(evalJs(pPage, "document.getElementById('stage').innerHTML").toString().left(2000)));
        // The dot is round: its centre shows its colour.
        QImage image;
        const bool bDotShown = grabShowsColourAt(pCanvas, rect.center().toPoint(), QColor(200, 0, 80), &image);
        saveCanvasArtifact(image, QStringLiteral("canvas-symbol-level.png"));
        QVERIFY(bDotShown);
    }
};

MUREL_TEST(TestCanvasDrawnLevels)
#include "tst_canvasdrawnlevels.moc"
