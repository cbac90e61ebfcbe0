/*
 * Checks the image preview dialog, the image viewer on its own and the video preview dialog. The
 * image tests paint a picture, force the scroll area to a known size so that factors and
 * rectangles come out round, then send wheel and mouse events and read the state back. The video
 * tests check the script text that starts a clip, then run the real page with a generated clip.
 */
#include "panels/media/mediafixtures.h"
#include "webpagejs.h"

#include "widgets/muzoomcontrol.h"
#include "model/resources/muresourcemanager.h"
#include "panels/resources/muimageviewer.h"
#include "panels/resources/muvideoviewdialog.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

namespace {

// sendEvent delivers the event before it returns, so a caller can check the zoom on the next line.
// A delta of 120 is one notch of an ordinary wheel.
void wheel(QWidget *pWidget, int nDelta, Qt::KeyboardModifiers modifiers)
{
    const QPointF pt(10, 10);
    QWheelEvent event(pt, pWidget->mapToGlobal(pt.toPoint()), QPoint(), QPoint(0, nDelta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pWidget, &event);
}

// Shows the dialog with its scroll area at exactly w x h.
void showWithViewport(MUImageViewDialog &dialog, int w, int h)
{
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, kHangGuardMs));
    // The dialog grows by what its scroll area lacks: an area of 380 x 330 for a wanted 400 x 400
    // adds 20 and 70. One pass may not settle the layout, hence the repeats.
    for (int i = 0; i < 5; ++i) {
        const QSize now = dialog.scrollArea()->size();
        if (now == QSize(w, h))
            break;
        dialog.resize(dialog.width() + w - now.width(), dialog.height() + h - now.height());
        // Layout requests the resize posted are delivered before the size is read again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    QCOMPARE(dialog.scrollArea()->size(), QSize(w, h));
}

// Dark blue, with coloured discs near the corners (the middle stays blue).
QPixmap filled(int w, int h)
{
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::darkBlue);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // For 2000 x 1000 the radius is 200 and the centres lie 300 from the edges, which leaves the
    // middle at (1000, 500) uncovered.
    const int r = qMin(w, h) / 5;
    const QColor colours[] = {QColor(242, 182, 50), QColor(214, 69, 65), QColor(46, 157, 79), QColor(47, 127, 216)};
    const QPoint centres[] = {{r + r / 2, r + r / 2}, {w - r - r / 2, r + r / 2}, {r + r / 2, h - r - r / 2},
                              {w - r - r / 2, h - r - r / 2}};
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(colours[i]);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centres[i], r, r);
    }
    return pixmap;
}

} // namespace

class TestViewers : public QObject
{
    Q_OBJECT
private slots:
    void fittedImageFillsTheWidth()
    {
        MUImageViewDialog dialog(nullptr, "Image Preview", Qt::Dialog);
        dialog.setPixmap(filled(2000, 1000));
        showWithViewport(dialog, 400, 400);
        QVERIFY(dialog.zoomControl()->isFitToViewport());
        // The tighter side decides: 400 / 2000 = 0.2 against 400 / 1000 = 0.4. The image becomes
        // 400 x 200, centred with (400 - 200) / 2 = 100 above it.
        QCOMPARE(dialog.zoomControl()->getZoomFactor(), 0.2);
        QCOMPARE(dialog.viewer()->size(), QSize(400, 400));
        QCOMPARE(dialog.viewer()->imageRect(), QRect(0, 100, 400, 200));
        const QImage shot = dialog.viewer()->grab().toImage();
        QCOMPARE(shot.pixelColor(200, 200), QColor(Qt::darkBlue));
        QVERIFY(shot.pixelColor(200, 50) != QColor(Qt::darkBlue));
        if (qEnvironmentVariableIsSet("MUREL_ARTIFACTS_DIR")) {
            QDir().mkpath(qEnvironmentVariable("MUREL_ARTIFACTS_DIR"));
            dialog.grab().save(qEnvironmentVariable("MUREL_ARTIFACTS_DIR") + "/image-preview-fitted.png");
        }
    }

    void controlWheelStepsZoomAndLeavesFit()
    {
        MUImageViewDialog dialog(nullptr, "Image Preview", Qt::Dialog);
        dialog.setPixmap(filled(2000, 1000));
        showWithViewport(dialog, 400, 400);
        // One notch adds 0.1 to the fitted 0.2 and ends fit mode in control and viewer alike; 2000
        // * 0.3 gives the width of 600.
        wheel(dialog.viewer(), 120, Qt::ControlModifier);
        QVERIFY(!dialog.zoomControl()->isFitToViewport());
        QVERIFY(!dialog.viewer()->isFitToViewport());
        // In binary floating point 0.2 + 0.1 is not exactly 0.3, so factors reached by steps need
        // a tolerance.
        QVERIFY(qAbs(dialog.zoomControl()->getZoomFactor() - 0.3) < 1e-9);
        QVERIFY(qAbs(dialog.viewer()->getZoomFactor() - 0.3) < 1e-9);
        QCOMPARE(dialog.viewer()->size().width(), 600);
        wheel(dialog.viewer(), -120, Qt::ControlModifier);
        QVERIFY(qAbs(dialog.zoomControl()->getZoomFactor() - 0.2) < 1e-9);
        // More notches than the range has room for: the factor stops at 0.1 going down, and at 4.0
        // going up, where 45 steps of 0.1 would reach 4.6.
        for (int i = 0; i < 5; ++i)
            wheel(dialog.viewer(), -120, Qt::ControlModifier);
        QVERIFY(qAbs(dialog.zoomControl()->getZoomFactor() - 0.1) < 1e-9);
        for (int i = 0; i < 45; ++i)
            wheel(dialog.viewer(), 120, Qt::ControlModifier);
        QVERIFY(qAbs(dialog.zoomControl()->getZoomFactor() - 4.0) < 1e-9);
        // Without Ctrl the wheel scrolls and leaves the zoom alone.
        wheel(dialog.viewer(), 120, Qt::NoModifier);
        QVERIFY(qAbs(dialog.zoomControl()->getZoomFactor() - 4.0) < 1e-9);
    }

    void dragPansTheImage()
    {
        MUImageViewDialog dialog(nullptr, "Image Preview", Qt::Dialog);
        dialog.setPixmap(filled(2000, 1000));
        showWithViewport(dialog, 400, 400);
        dialog.zoomControl()->fitButton()->click();
        QVERIFY(!dialog.viewer()->isFitToViewport());
        QCOMPARE(dialog.viewer()->size(), QSize(400, 400));
        // At the fitted factor nothing overflows; one step in does.
        wheel(dialog.viewer(), 120, Qt::ControlModifier);
        QScrollBar *pH = dialog.scrollArea()->horizontalScrollBar();
        QScrollBar *pV = dialog.scrollArea()->verticalScrollBar();
        // At 0.3 the image is 600 wide in a viewport of at most 400. The range must have grown
        // before the value is set, or the scroll bar would clamp 100 to its old maximum.
        MU_TRY_VERIFY(pH->maximum() > 100);
        pH->setValue(100);
        const int nV = pV->value();
        QTest::mousePress(dialog.viewer(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        // A move during a drag has no button of its own; the held left button shows only in the
        // buttons state.
        QMouseEvent move(QEvent::MouseMove, QPointF(150, 100), dialog.viewer()->mapToGlobal(QPoint(150, 100)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.viewer(), &move);
        QTest::mouseRelease(dialog.viewer(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
        // The pointer went 50 to the left and the image follows it, so the scroll value grows from
        // 100 to 150.
        QCOMPARE(pH->value(), 150);
        QCOMPARE(pV->value(), nV);
    }

    void smallImageAtFactorOneIsCentred()
    {
        MUImageViewer viewer;
        viewer.resize(300, 200);
        viewer.setPixmap(filled(100, 50));
        viewer.setZoomFactor(1.0);
        viewer.setFitToViewport(false);
        // Centred on both axes: (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75.
        QCOMPARE(viewer.imageRect(), QRect(100, 75, 100, 50));
        // Fitting also enlarges: the smaller of 300 / 100 and 200 / 50 is 3, which gives 300 x
        // 150.
        viewer.setFitToViewport(true);
        QCOMPARE(viewer.imageRect(), QRect(0, 25, 300, 150));
    }

    void emptyImageShowsCheckerboardOnly()
    {
        MUImageViewDialog dialog(nullptr, "Image Preview", Qt::Dialog);
        dialog.setPixmap(QPixmap());
        showWithViewport(dialog, 400, 300);
        // A null pixmap has no size to derive a factor from, so the fitted dialog stays at 1.0.
        QCOMPARE(dialog.zoomControl()->getZoomFactor(), 1.0);
        QVERIFY(dialog.viewer()->imageRect().isEmpty());
        const QImage shot = dialog.viewer()->grab().toImage();
        // Grey, white, grey: the colour changes between 1 and 6 along x, and again between 1 and 6
        // along y.
        QCOMPARE(shot.pixelColor(1, 1), QColor(230, 230, 230));
        QCOMPARE(shot.pixelColor(6, 1), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(6, 6), QColor(230, 230, 230));
    }

    void playScriptEscapesTheApostrophe()
    {
        // The address stands in a single-quoted script string, which a bare apostrophe would end
        // early. Percent sequences go through unchanged.
        QCOMPARE(MuVideoViewDialog::playScript("murel-project://0a1b/it's%20a%20clip.webm"),
                 QStringLiteral("playMedia('murel-project://0a1b/it\\'s%20a%20clip.webm');"));
    }

    void lastRequestBeforeLoadPlays()
    {
        QTemporaryDir dir(MurelTest::tempRoot() + "/video-XXXXXX");
        const QString strClip = dir.filePath("it's a clip.webm");
        QVERIFY(MediaFixtures::makeWebm(strClip));
        const QString strOther = dir.filePath("first.webm");
        QVERIFY(QFile::copy(strClip, strOther));
        std::unique_ptr<MUDocument> pDoc = MediaFixtures::makeDocument(dir.path(), "Viewed");
        QVERIFY(pDoc);
        MediaFixtures::addMedia(pDoc.get(), MUResource::ResourceVideo, {strClip});
        MediaFixtures::addMedia(pDoc.get(), MUResource::ResourceVideo, {strOther});
        MUResourceManager *pManager = pDoc->getResourceManager();
        const QString strClipAddress = pManager->pageUrl(QFileInfo(strClip).fileName());
        QVERIFY(strClipAddress.startsWith("murel-project://"));
        const QByteArray baOld = qgetenv("MUREL_RESOURCE_PATH");
        qputenv("MUREL_RESOURCE_PATH", qgetenv("MUREL_BIN_DIR"));
        MuVideoViewDialog dialog(nullptr, "Video Preview");
        dialog.loadMediaFile(pManager->pageUrl(QFileInfo(strOther).fileName()));
        // Both requests come before the page has loaded, and the later one must win. The files
        // hold the same clip, so only the address tells them apart.
        dialog.loadMediaFile(strClipAddress);
        dialog.show();
        MU_TRY_VERIFY(dialog.isPageLoaded());
        QWebEnginePage *pPage = dialog.webView()->page();
        // The player has the current frame once its data arrived.
        waitJs(pPage, "document.getElementById('player').readyState >= 2");
        const QVariant vState = evalJs(pPage, "document.getElementById('player').readyState");
        QVERIFY2(vState.toInt() >= 2, qPrintable(vState.toString()));
        const QString strSrc = evalJs(pPage, "document.getElementById('player').currentSrc").toString();
        QCOMPARE(strSrc, strClipAddress);
        // qgetenv returns an empty array for an unset variable too, so empty is put back as unset.
        if (baOld.isEmpty())
            qunsetenv("MUREL_RESOURCE_PATH");
        else
            qputenv("MUREL_RESOURCE_PATH", baOld);
    }
};

MUREL_TEST(TestViewers)
#include "tst_viewers.moc"
