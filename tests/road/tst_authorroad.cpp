#include "../canvas/pageinput.h"
#include "../canvas/scenefixture.h"
#include "commandtrigger.h"
#include "filefixtures.h"
#include "previewpage.h"

#include "canvas/muwebengineview.h"
#include "core/coreconstants.h"
#include "core/hostseams.h"
#include "core/mainwindow.h"
#include "dialogs/muconverttosymboldialog.h"
#include "dialogs/munewprojectdialog.h"
#include "events/mueventactiondialog.h"
#include "export/muhttpserver.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/services/mupromptservice.h"
#include "inspector/mupropertiestabswidget.h"
#include "inspector/muscenepage.h"
#include "panels/scenes/muscenethumbnailitem.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "ui/mudesignerconstants.h"
#include "timeline/mutimeeditor.h"
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelinewindow.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

using namespace SceneFixture;
using namespace Designer::Constants;

namespace {

// Answers the picture and export-folder dialogs as an author would.
struct RoadDialogs : IFileDialogProvider {
    RoadDialogs() { IFileDialogProvider::setInstance(this); }
    ~RoadDialogs() override { IFileDialogProvider::setInstance(nullptr); }

    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &) override
    {
        return m_lsOpen;
    }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString getFolder(QWidget *, const FolderRequest &) override { return m_strFolder; }

    QStringList m_lsOpen;
    QString m_strFolder;
};

// Triggers a menu or toolbar entry as a click does: only when it is there
// and enabled for the author.
// The tab whose label (or, for an icon tab, tool tip) is strName; -1 when none.
int tabNamed(QTabBar *pTabs, const QString &strName)
{
    for (int i = 0; i < pTabs->count(); ++i)
        if (pTabs->tabText(i) == strName || pTabs->tabToolTip(i) == strName)
            return i;
    return -1;
}

// The border box of an element in its scene at the current time.
QJsonArray sceneBox(MUElement *pElement)
{
    const QPair<int, int> base(0, 0);
    const QRectF rect(0, 0, pElement->getComputedTotalW(base), pElement->getComputedTotalH(base));
    const QRectF mapped = pElement->getTransformToScene(base).mapRect(rect);
    return {mapped.x(), mapped.y(), mapped.width(), mapped.height()};
}

// A string as a JavaScript literal.
QString jsString(const QString &str)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{str}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

QJsonObject readJson(const QString &strFile)
{
    QFile file(strFile);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// Two boxes in scene px the same within dOff on every side: half a pixel
// for drawn elements, a pixel for the selection frame, whose line is drawn
// on the half pixel to stay sharp.
bool roadBoxesMatch(const QRectF &a, const QRectF &b, double dOff = 0.5)
{
    return !a.isEmpty() && !b.isEmpty() && qAbs(a.left() - b.left()) <= dOff && qAbs(a.top() - b.top()) <= dOff
           && qAbs(a.right() - b.right()) <= dOff && qAbs(a.bottom() - b.bottom()) <= dOff;
}

QString describeRoadBox(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Copies a folder's files, those of its subfolders too, into strTo.
bool copyTree(const QString &strFrom, const QString &strTo)
{
    QDirIterator it(strFrom, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strFile = it.next();
        const QString strTarget = strTo + QLatin1Char('/') + QDir(strFrom).relativeFilePath(strFile);
        QDir().mkpath(QFileInfo(strTarget).path());
        QFile::remove(strTarget);
        if (!QFile::copy(strFile, strTarget))
            return false;
    }
    return true;
}

} // namespace

// The author's road in the running editor: a new project from the welcome
// page, a rectangle drawn, a text typed, a picture inserted, a drag undone
// and redone, a move recorded and the selected rectangle taken back to the
// start, saved, closed, reopened from the recent list, previewed, the
// moving rectangle converted to a symbol, exported, the preview and the
// export checked in headless chromium, and File > Exit. Every step goes
// through what a person uses: the welcome page, menu and toolbar entries,
// mouse and keys on the canvas, the dialogs answered through their seams.
class TestAuthorRoad : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    std::unique_ptr<RoadDialogs> m_pDialogs;
    QList<QUrl> m_lsOpened;
    QByteArray m_baOldPath;
    QString m_strShots;
    MUEditor *m_pEditor = nullptr;
    QString m_strProject;
    int m_nRectangle = -1;
    QPointF m_ptRectangle;
    QString m_strRectangle;
    QString m_strImage;
    QString m_strText;
    // The rectangle's boxes in the editor at 0, 500 and 1000 ms before it
    // went into a symbol: where the exported page must still show it.
    QJsonObject m_joRectangleBoxes;
    // Where the rectangle must be once the trigger at 1 s has started its
    // symbol again: at 1 s + t as it was at t, t of 50, 200, 400 and 800 ms.
    QJsonObject m_joReplayBoxes;
    QPointer<MUSceneThumbnailView> m_pThumbnails;
    int m_nThumbnailsDrawn = 0;

    MUCanvas *canvas() const { return m_pEditor->getCanvas(); }
    QWebEnginePage *page() const { return canvas()->page(); }
    MUDocument *document() const { return qobject_cast<MUDocument *>(m_pEditor->getDocument()); }
    MUScene *scene() const { return canvas()->getCurrentScene(); }
    QUndoStack *stack() const { return document()->getUndoStack(); }
    QWidget *view() const { return canvas()->focusProxy(); }
    // The page has every change the canvas sent it so far.
    bool synced() { return PageInput::syncChannel(page()); }

    MUElement *byId(int nId) const
    {
        QList<MUElement *> lsAll;
        MUElement::getAllChildren(scene(), lsAll);
        for (MUElement *pElement : lsAll)
            if (pElement->getId() == nId)
                return pElement;
        return nullptr;
    }
    MUElement *ofKind(MU::ElementType eType) const
    {
        for (MUElement *pElement : scene()->getChildren())
            if (pElement->getType() == eType)
                return pElement;
        return nullptr;
    }

    // The active editor once its canvas shows the scene at its final size.
    bool waitEditor()
    {
        if (!waitUntil([] { return qobject_cast<MUEditor *>(EditorManager::getInstance()->activeEditor()); }))
            return false;
        m_pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->activeEditor());
        for (QWidget *p = canvas(); p; p = p->parentWidget())
            if (auto *pSub = qobject_cast<QMdiSubWindow *>(p))
                pSub->showMaximized();
        return waitJs(page(), "!!(window.MurelCanvas && MurelCanvas.bridge && MurelCanvas.mirror) && innerWidth > 900")
               && PageInput::waitPageFitsView(canvas()) && view() != nullptr;
    }

    // A scene point in the canvas view's pixels.
    QPoint viewPoint(QPointF pt)
    {
        const QString strJs = QStringLiteral("(() => { MurelCanvas.layout(); const s = document.getElementById('stage'); const r = "
                                             "s.getBoundingClientRect(); const z = r.width / s.offsetWidth; return [r.left + %1 * z, "
                                             "r.top + %2 * z]; })()")
                                  .arg(pt.x())
                                  .arg(pt.y());
        const QVariantList ls = evalJs(page(), strJs).toList();
        return ls.size() == 2 ? QPoint(qRound(ls.at(0).toDouble()), qRound(ls.at(1).toDouble())) : QPoint();
    }

    bool drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        PageInput::newGesture();
        bool bSent = PageInput::mouse(canvas(), QEvent::MouseButtonPress, from, mods);
        for (int i = 1; bSent && i <= 6; ++i)
            bSent = PageInput::mouse(canvas(), QEvent::MouseMove, from + (to - from) * i / 6, mods, Qt::LeftButton);
        return bSent && PageInput::mouse(canvas(), QEvent::MouseButtonRelease, to, mods);
    }

    // Where the canvas page draws an element: left and top in scene px.
    QPointF drawnAt(int nId)
    {
        const QVariantList ls = evalJs(page(), QStringLiteral("(() => { MurelCanvas.layout(); const e = document.querySelector('#stage [data-id=\"%1\"]:not([data-kind=\"8\"])'); "
                                                                 "if (!e) return null; const s = document.getElementById('stage'); const r = s.getBoundingClientRect(); "
                                                                 "const z = r.width / s.offsetWidth; const b = e.getBoundingClientRect(); return [(b.left - r.left) / z, (b.top - r.top) / z]; })()")
                                                  .arg(nId))
                                     .toList();
        return ls.size() == 2 ? QPointF(ls.at(0).toDouble(), ls.at(1).toDouble()) : QPointF(-1e6, -1e6);
    }
    bool drawnNear(int nId, QPointF pt)
    {
        return waitUntil([&] { return (drawnAt(nId) - pt).manhattanLength() < 1.0; });
    }

    // A key sequence pressed in the canvas view; what it does is waited for
    // by the step.
    void press(const QKeySequence &keys)
    {
        QApplication::setActiveWindow(m_pHost->window());
        view()->setFocus();
        QTest::keySequence(view(), keys);
    }

    // A picture of the window for a person, once the page shown has drawn
    // what it holds now and the frame after.
    void shoot(const QString &strName, QWebEnginePage *pPage)
    {
        if (m_strShots.isEmpty())
            return;
        QVERIFY(PageInput::waitFrame(pPage) && PageInput::waitFrame(pPage));
        m_pHost->window()->grab().scaledToWidth(960, Qt::SmoothTransformation).save(m_strShots + QLatin1Char('/') + strName);
    }

    MUTimelineCaptionPanel *caption() const
    {
        auto *pWindow = m_pHost->window()->findChild<MUTimelineWindow *>();
        return pWindow ? pWindow->getTimelineCaptionPanel() : nullptr;
    }
    MUTimeline *timeline() const { return scene()->getTimelineManager()->getCurrentTimeline(); }

    // The playhead time typed into one field of the time editor as README
    // step 6 says: a click on its digits (which selects them), the new ones
    // typed, Enter; then the playhead stands at nMs.
    bool typeTimeField(MUTimeEditor *(MUTimeEditorWidget::*pfnField)() const, int nValue, int nMs)
    {
        MUTimelineCaptionPanel *pCaption = caption();
        if (!pCaption || !pCaption->isVisible())
            return false;
        MUTimeEditor *pField = (pCaption->getTimeEditor()->*pfnField)();
        if (!pField->isEnabled() || !pField->isVisible())
            return false;
        QLineEdit *pDigits = pField->findChild<QLineEdit *>();
        if (!pDigits)
            return false;
        QApplication::setActiveWindow(m_pHost->window());
        QTest::mouseClick(pDigits, Qt::LeftButton, Qt::NoModifier, pDigits->rect().center());
        if (!waitUntil([pField] { return pField->hasFocus(); }))
            return false;
        QTest::keyClicks(pField, QString::number(nValue));
        QTest::keyClick(pField, Qt::Key_Return);
        return waitUntil([&] { return timeline()->getCurrentTime() == nMs; });
    }
    bool typeSeconds(int nSeconds) { return typeTimeField(&MUTimeEditorWidget::secondEditor, nSeconds, nSeconds * 1000); }
    // Any time under a minute: a field commits the sum of all the fields,
    // so the milliseconds first, then the seconds.
    bool typeTime(int nMs)
    {
        const int nShownSeconds = timeline()->getCurrentTime() / 1000;
        return typeTimeField(&MUTimeEditorWidget::millisecondEditor, nMs % 1000, nShownSeconds * 1000 + nMs % 1000)
               && typeTimeField(&MUTimeEditorWidget::secondEditor, nMs / 1000, nMs);
    }

    // The border box the canvas draws for the element named strName (inside
    // a symbol instance too), in scene px, once the page shows the
    // playhead's time; empty when it is not drawn.
    QRectF drawnBoxOf(const QString &strName)
    {
        if (!synced())
            return QRectF();
        const QVariantList ls = evalJs(page(), QStringLiteral("(() => { MurelCanvas.layout(); const s = document.getElementById('stage'); "
                                                                 "const e = s.querySelector('.murel-element[data-name=' + %1 + ']:not([data-kind=\"8\"])'); if (!e) return null; "
                                                                 "const rs = s.getBoundingClientRect(); const z = rs.width / s.offsetWidth; const r = e.getBoundingClientRect(); "
                                                                 "return [(r.left - rs.left) / z, (r.top - rs.top) / z, r.width / z, r.height / z]; })()")
                                                  .arg(jsString(jsString(strName))))
                                     .toList();
        return ls.size() == 4 ? QRectF(ls.at(0).toDouble(), ls.at(1).toDouble(), ls.at(2).toDouble(), ls.at(3).toDouble()) : QRectF();
    }
    // The box of the page's selection frame around the element nId, in
    // scene px; empty without a frame around it.
    QRectF selectionFrameOf(int nId)
    {
        const QVariantList ls = evalJs(page(), QStringLiteral("(() => { const o = document.querySelector('#edit-overlay [data-outline=\"%1\"]'); if (!o) return null; "
                                                                 "const pts = o.getAttribute('points').trim().split(/\\s+/).map((p) => p.split(',').map(Number)); "
                                                                 "const xs = pts.map((p) => p[0]); const ys = pts.map((p) => p[1]); "
                                                                 "const s = document.getElementById('stage'); const rs = s.getBoundingClientRect(); const z = rs.width / s.offsetWidth; "
                                                                 "const l = Math.min(...xs), t = Math.min(...ys); "
                                                                 "return [(l - rs.left) / z, (t - rs.top) / z, (Math.max(...xs) - l) / z, (Math.max(...ys) - t) / z]; })()")
                                                  .arg(nId))
                                     .toList();
        return ls.size() == 4 ? QRectF(ls.at(0).toDouble(), ls.at(1).toDouble(), ls.at(2).toDouble(), ls.at(3).toDouble()) : QRectF();
    }

    // The editor's boxes of every element of the scene at nMs, read from the
    // model's timeline; the playhead goes back where it was.
    QJsonObject boxesAt(int nMs)
    {
        MUTimeline *pTimeline = timeline();
        const int nWas = pTimeline->getCurrentTime();
        pTimeline->setCurrentTime(nMs);
        QJsonObject joBoxes;
        for (MUElement *pElement : scene()->getChildren())
            joBoxes.insert(pElement->getName(), sceneBox(pElement));
        pTimeline->setCurrentTime(nWas);
        return joBoxes;
    }

    // The width of the text's words as the canvas draws them, in scene px.
    double drawnTextWidth(const QString &strName)
    {
        return evalJs(page(), QStringLiteral("(() => { const e = document.querySelector('#stage .murel-element[data-name=' + %1 + ']'); "
                                               "if (!e) return -1; const s = document.getElementById('stage'); "
                                               "const z = s.getBoundingClientRect().width / s.offsetWidth; const w = document.createTreeWalker(e, NodeFilter.SHOW_TEXT); "
                                               "let l = Infinity, h = -Infinity; for (let t = w.nextNode(); t; t = w.nextNode()) { if (!t.data.trim()) continue; "
                                               "const r = document.createRange(); r.selectNodeContents(t); const b = r.getBoundingClientRect(); "
                                               "l = Math.min(l, b.left); h = Math.max(h, b.right); } return h > l ? (h - l) / z : -1; })()")
                                    .arg(jsString(jsString(strName))))
            .toDouble();
    }

    // The welcome page, connected to the host.
    QWebEngineView *welcome()
    {
        QWebEngineView *pView = m_pHost->plugin()->welcomeView();
        if (!pView || !waitJs(pView->page(), "document.body.classList.contains('connected')"))
            return nullptr;
        return pView;
    }
    // The centre of the first element matching strSelector on a page.
    static QPoint centreOf(QWebEnginePage *pPage, const QString &strSelector)
    {
        const QVariantList ls = evalJs(pPage, QStringLiteral("(() => { const e = document.querySelector(%1); if (!e) return null; "
                                                                "const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                                     .arg(jsString(strSelector)))
                                    .toList();
        return ls.size() == 2 ? QPoint(qRound(ls.at(0).toDouble()), qRound(ls.at(1).toDouble())) : QPoint(-1, -1);
    }

    // Runs the browser half on a case; the event loop keeps serving the
    // preview meanwhile.
    void runBrowser(const QJsonObject &joCase)
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        QVERIFY2(!strNode.isEmpty() && !QStandardPaths::findExecutable("chromium").isEmpty(), "node and chromium are needed");
        const QString strCase = m_pHost->path(QStringLiteral("case-%1.json").arg(joCase.contains("previewed") ? "preview" : "export"));
        QVERIFY(MurelTest::writeFile(strCase, QJsonDocument(joCase).toJson()));
        QProcess node;
        node.setWorkingDirectory(qEnvironmentVariable("MUREL_SOURCE_DIR") + "/web");
        node.start(strNode, {qEnvironmentVariable("MUREL_SOURCE_DIR") + "/web/test-support/roadcheck.mjs", strCase});
        MU_TRY_VERIFY(node.state() == QProcess::NotRunning);
        const QByteArray baOut = node.readAllStandardOutput();
        const QByteArray baErr = node.readAllStandardError();
        QVERIFY2(node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0, (baOut + baErr).constData());
        const QJsonObject joResult = QJsonDocument::fromJson(baOut.trimmed().split('\n').last()).object();
        QStringList lsFailures;
        for (const QJsonValue &jv : joResult.value("failures").toArray())
            lsFailures << jv.toString();
        QVERIFY2(lsFailures.isEmpty(), qPrintable(lsFailures.join('\n')));
        QVERIFY2(joResult.value("checks").toInt() >= 5, baOut.constData());
    }

    // File > Export to HTML5 into strOut, the page opened at the end; its
    // entry page in strEntry.
    void exportTo(const QString &strOut, QString &strEntry)
    {
        QVERIFY(QDir().mkpath(strOut));
        m_pDialogs->m_strFolder = strOut;
        m_lsOpened.clear();
        m_pBoxes->answerNext(MUPrompt::Open);
        QVERIFY(trigger(Core::Constants::MU_EXPORT_HTML));
        MU_TRY_COMPARE(m_lsOpened.size(), 1);
        strEntry = m_lsOpened.first().toLocalFile();
        QCOMPARE(QFileInfo(strEntry).path(), QDir(strOut).absolutePath());
    }

    // The case for the browser: the names to look for, the editor's boxes
    // of every element at 0, 500 and 1000 ms, and how wide the canvas draws
    // the text's words.
    QJsonObject browserCase()
    {
        const double dTextWidth = drawnTextWidth(m_strText);
        return QJsonObject{{"image", m_strImage}, {"textName", m_strText}, {"text", "Hello"},
                           {"textWidth", dTextWidth},
                           {"stage", QJsonArray{document()->getWidth(), document()->getHeight()}},
                           {"times", QJsonObject{{"0", boxesAt(0)}, {"500", boxesAt(500)}, {"1000", boxesAt(1000)},
                                                 {"2000", boxesAt(2000)}}}};
    }

private slots:
    void initTestCase()
    {
        m_baOldPath = qgetenv("MUREL_RESOURCE_PATH");
        qputenv("MUREL_RESOURCE_PATH", qgetenv("MUREL_BIN_DIR"));
        // The pictures and the saved project go to MUREL_SHOT_DIR, else
        // beside the other pictures the tests leave for a person.
        m_strShots = qEnvironmentVariable("MUREL_SHOT_DIR");
        if (m_strShots.isEmpty() && qEnvironmentVariableIsSet("MUREL_ARTIFACTS_DIR"))
            m_strShots = qEnvironmentVariable("MUREL_ARTIFACTS_DIR") + "/road";
        if (!m_strShots.isEmpty())
            QDir().mkpath(m_strShots);
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pDialogs.reset(new RoadDialogs);
        PluginFixture::keepOpenedUrls(m_lsOpened);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->startShown());
        // The Scenes dock draws its pictures in a hidden view of its own.
        m_pThumbnails = m_pHost->window()->findChild<MUSceneThumbnailView *>();
        QVERIFY(m_pThumbnails);
        connect(m_pThumbnails, &MUSceneThumbnailView::thumbnailGrabbed, this, [this] { ++m_nThumbnailsDrawn; });
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
        MUHttpServer::destroyInstance();
        MUNewProjectDialog::setResponder({});
        MUConvertToSymbolDialog::setResponder({});
        MUDesktop::setOpener({});
        m_pDialogs.reset();
        m_pBoxes.reset();
        if (m_baOldPath.isEmpty())
            qunsetenv("MUREL_RESOURCE_PATH");
        else
            qputenv("MUREL_RESOURCE_PATH", m_baOldPath);
    }

    // 1. A new 800 × 600 project of one scene; a rectangle drawn, a text
    // typed in place, a picture inserted.
    void createAndDraw()
    {
        QWebEngineView *pWelcome = welcome();
        QVERIFY(pWelcome);
        shoot("welcome.png", pWelcome->page());
        const QString strLocation = m_pHost->path("projects");
        QVERIFY(QDir().mkpath(strLocation));
        MUNewProjectDialog::setResponder([strLocation](MUNewProjectDialog &dialog) {
            dialog.setProjectName(QStringLiteral("FirstProject"));
            dialog.setLocation(strLocation);
            dialog.setStageSize(800, 600);
            dialog.setBlankSceneNum(1);
            dialog.setInitResponsive(false);
            return true;
        });
        const QPoint ptNew = centreOf(pWelcome->page(), "#new-project");
        QVERIFY(ptNew.x() >= 0);
        QVERIFY(PageInput::click(pWelcome, ptNew));
        QVERIFY(waitEditor());
        m_strProject = document()->getFileName();
        QCOMPARE(QDir::cleanPath(m_strProject), QDir::cleanPath(strLocation + "/FirstProject/FirstProject.murel"));
        QCOMPARE(document()->getSceneManager()->getScenes().size(), 1);
        QCOMPARE(scene()->getChildren().size(), 0);
        QVERIFY(trigger("View.Canvas.Zoom_100%"));
        QVERIFY(synced());

        // The rectangle tool, then a drag on the stage.
        QVERIFY(trigger(MU_INSERT_RECTANGLE));
        QVERIFY(waitJs(page(), "!!MurelCanvas.editor.drawing"));
        QVERIFY(drag(viewPoint(QPointF(460, 100)), viewPoint(QPointF(660, 250))));
        MU_TRY_COMPARE(scene()->getChildren().size(), 1);
        MUElement *pRectangle = scene()->getChildren().first();
        QCOMPARE(pRectangle->getType(), MU::ElementDiv);
        m_nRectangle = pRectangle->getId();
        m_strRectangle = pRectangle->getName();
        QCOMPARE(QRectF(pRectangle->getComputedLeft(), pRectangle->getComputedTop(), pRectangle->getComputedW(),
                        pRectangle->getComputedH()),
                 QRectF(460, 100, 200, 150));

        // A text: a double-click on it edits it in place.
        QVERIFY(trigger(MU_INSERT_TEXT));
        MU_TRY_VERIFY(ofKind(MU::ElementText));
        auto *pText = static_cast<MUText *>(ofKind(MU::ElementText));
        m_strText = pText->getName();
        QVERIFY(waitJs(page(), QStringLiteral("MurelCanvas.layout(), !!document.querySelector('#stage [data-id=\"%1\"]')").arg(pText->getId())));
        const QPoint ptText = viewPoint(QPointF(pText->getComputedLeft() + 20, pText->getComputedTop() + 10));
        // The events a double-click brings, in order.
        QVERIFY(PageInput::doubleClick(canvas(), ptText));
        MU_TRY_VERIFY(canvas()->isEditingText());
        const int nBeforeTyping = stack()->count();
        QTest::keyClicks(view(), "Hello");
        QTest::keyClick(view(), Qt::Key_Escape);
        MU_TRY_COMPARE(stack()->count(), nBeforeTyping + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Change Text"));
        QCOMPARE(QTextDocumentFragment::fromHtml(pText->getInnerHtml()).toPlainText().trimmed(), QStringLiteral("Hello"));

        // A picture from the test's own folder.
        const QString strPicture = qEnvironmentVariable("MUREL_SOURCE_DIR") + "/tests/road/fixture/sun.png";
        QVERIFY(QFile::exists(strPicture));
        m_pDialogs->m_lsOpen = QStringList{strPicture};
        QVERIFY(trigger(MU_INSERT_IMAGE));
        MU_TRY_VERIFY(ofKind(MU::ElementImage));
        m_strImage = ofKind(MU::ElementImage)->getName();
        QCOMPARE(scene()->getChildren().size(), 3);
        QVERIFY(drawnNear(m_nRectangle, QPointF(460, 100)));
        shoot("drawn-scene.png", page());
    }

    // 2. The rectangle dragged 100 px right, the drag undone and redone
    // with the keys.
    void dragUndoRedo()
    {
        QVERIFY(m_pEditor && m_nRectangle >= 0);
        MUElement *pRectangle = byId(m_nRectangle);
        QVERIFY(pRectangle);
        const int nBefore = stack()->count();
        // Alt holds the drag off the snapping guides.
        QVERIFY(drag(viewPoint(QPointF(560, 175)), viewPoint(QPointF(660, 175)), Qt::AltModifier));
        MU_TRY_COMPARE(pRectangle->getPositionX(), 560.0);
        QCOMPARE(pRectangle->getPositionY(), 100.0);
        QCOMPARE(stack()->count(), nBefore + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Change Geometry"));
        QVERIFY(drawnNear(m_nRectangle, QPointF(560, 100)));

        press(QKeySequence::Undo);
        MU_TRY_COMPARE(pRectangle->getPositionX(), 460.0);
        QVERIFY(drawnNear(m_nRectangle, QPointF(460, 100)));
        press(QKeySequence::Redo);
        MU_TRY_COMPARE(pRectangle->getPositionX(), 560.0);
        QVERIFY(drawnNear(m_nRectangle, QPointF(560, 100)));
        m_ptRectangle = QPointF(560, 100);
    }

    // 2, second half. Auto-keyframe on with the timeline's button, the
    // playhead typed to 1 s, the rectangle dragged 200 px down: a keyframe
    // from 100 at 0 to 300 at 1000 ms.
    void recordKeyframe()
    {
        QVERIFY(m_pEditor && m_nRectangle >= 0);
        MUElement *pRectangle = byId(m_nRectangle);
        QVERIFY(pRectangle);
        MUTimelineCaptionPanel *pCaption = caption();
        QVERIFY(pCaption && pCaption->isVisible());
        QToolButton *pAuto = pCaption->getAutoKeyframeButton();
        QVERIFY(pAuto->isEnabled());
        QVERIFY(!document()->isAutoKeyframeMode());
        QTest::mouseClick(pAuto, Qt::LeftButton, Qt::NoModifier, pAuto->rect().center());
        QVERIFY(document()->isAutoKeyframeMode());
        QVERIFY(waitJs(page(), "document.body.classList.contains('auto-keyframe')"));

        QVERIFY(typeSeconds(1));
        QCOMPARE(pCaption->getTimeEditor()->secondEditor()->text(), QStringLiteral("01"));
        // The page shows the playhead's time before the drag.
        QVERIFY(synced());
        const int nBefore = stack()->count();
        QVERIFY(drag(viewPoint(QPointF(660, 175)), viewPoint(QPointF(660, 375)), Qt::AltModifier));
        MU_TRY_COMPARE(pRectangle->getPositionY(), 300.0);
        QCOMPARE(pRectangle->getPositionX(), 560.0);
        QCOMPARE(stack()->count(), nBefore + 1);
        QVERIFY(drawnNear(m_nRectangle, QPointF(560, 300)));

        // The recorded keyframe: the top from 100 at 0 to 300 at 1000 ms.
        MUAnimation *pAnimation = timeline()->getAnimation(pRectangle, qMakePair(0, 0));
        QVERIFY2(pAnimation, "no animation was recorded");
        QMap<int, double> mapTop;
        for (MUKeyframe *pKeyframe : pAnimation->getKeyframes())
            for (MUKeyValue *pKey : pKeyframe->getKeyValues())
                if (pKeyframe->getType() == MU::ElementProperty::PropTop)
                    mapTop.insert(pKey->getTime(), pKey->getValue().toDouble());
        QCOMPARE(mapTop, (QMap<int, double>{{0, 100.0}, {1000, 300.0}}));
        shoot("keyframe.png", page());

        // Back to the start: the rectangle where the drag began; the
        // button again turns recording off.
        QVERIFY(typeSeconds(0));
        MU_TRY_COMPARE(pRectangle->getPositionY(), 100.0);
        QVERIFY(drawnNear(m_nRectangle, QPointF(560, 100)));
        QTest::mouseClick(pAuto, Qt::LeftButton, Qt::NoModifier, pAuto->rect().center());
        QVERIFY(!document()->isAutoKeyframeMode());
        QVERIFY(waitJs(page(), "!document.body.classList.contains('auto-keyframe')"));
    }

    // 2, last part. The rectangle clicked where it is at 1 s, then the
    // timeline's Go to Start: its selection frame goes with it to where it
    // is drawn at 0 s.
    void selectionFollowsThePlayhead()
    {
        QVERIFY(m_pEditor && m_nRectangle >= 0);
        MUElement *pRectangle = byId(m_nRectangle);
        QVERIFY(pRectangle);
        QVERIFY(typeSeconds(1));
        QVERIFY(drawnNear(m_nRectangle, m_ptRectangle + QPointF(0, 200)));
        const int nBefore = stack()->count();
        QVERIFY(PageInput::click(canvas(), viewPoint(m_ptRectangle + QPointF(100, 275))));
        MU_TRY_VERIFY(pRectangle->isSelected());
        QVERIFY(synced());
        QCOMPARE(stack()->count(), nBefore);
        const QRectF rectAtEnd(m_ptRectangle + QPointF(0, 200), QSizeF(200, 150));
        QVERIFY2(waitUntil([&] { return roadBoxesMatch(selectionFrameOf(m_nRectangle), rectAtEnd, 1.0); }),
                 qPrintable("frame at 1 s " + describeRoadBox(selectionFrameOf(m_nRectangle))));

        QVERIFY(trigger(MU_GO_TO_START));
        MU_TRY_COMPARE(timeline()->getCurrentTime(), 0);
        const QRectF rectAtStart(m_ptRectangle, QSizeF(200, 150));
        QVERIFY2(waitUntil([&] { return roadBoxesMatch(drawnBoxOf(m_strRectangle), rectAtStart); }),
                 qPrintable("drawn at 0 s " + describeRoadBox(drawnBoxOf(m_strRectangle))));
        QVERIFY(pRectangle->isSelected());
        // The frame's redraw may come a frame after the element's.
        QVERIFY2(waitUntil([&] { return roadBoxesMatch(selectionFrameOf(m_nRectangle), drawnBoxOf(m_strRectangle), 1.0); }),
                 qPrintable(QStringLiteral("the frame stays at %1, the rectangle is drawn at %2")
                                .arg(describeRoadBox(selectionFrameOf(m_nRectangle)), describeRoadBox(drawnBoxOf(m_strRectangle)))));
        shoot("selection-at-start.png", page());
    }

    // 2, the motion path. The text selected at 0 s, the Transform page's
    // Add Location Keyframe, recording on, the playhead typed to 2 s and
    // the text dragged 150 px left and 100 px down, Alt held: its Location
    // goes from where it stood at 0 s to there at 2 s, nothing is keyed
    // under Left or Top, and the canvas draws the path with a square at
    // each key.
    void makeMotionPath()
    {
        QVERIFY(m_pEditor);
        MUElement *pText = ofKind(MU::ElementText);
        QVERIFY(pText);
        QVERIFY(typeSeconds(0));
        const QPointF ptText(pText->getComputedLeft(), pText->getComputedTop());
        QVERIFY(PageInput::click(canvas(), viewPoint(ptText + QPointF(20, 10))));
        MU_TRY_VERIFY(pText->isSelected() && !byId(m_nRectangle)->isSelected());
        auto *pAddLocation = m_pHost->window()->findChild<QToolButton *>(QStringLiteral("m_pMotionPathAddKeyFrameToolButton"));
        QVERIFY(pAddLocation);
        MU_TRY_VERIFY(pAddLocation->isEnabled());
        int nBefore = stack()->count();
        pAddLocation->click();
        MU_TRY_COMPARE(stack()->count(), nBefore + 1);
        MUAnimation *pAnimation = timeline()->getAnimation(pText, qMakePair(0, 0));
        QVERIFY(pAnimation);
        auto *pMotion = qobject_cast<MUMotionPathKeyframe *>(pAnimation->getKeyframe(MU::PropLocation));
        QVERIFY(pMotion);
        QCOMPARE(pMotion->getKeyValues().size(), 1);

        QToolButton *pAuto = caption()->getAutoKeyframeButton();
        QTest::mouseClick(pAuto, Qt::LeftButton, Qt::NoModifier, pAuto->rect().center());
        QVERIFY(document()->isAutoKeyframeMode());
        QVERIFY(typeSeconds(2));
        QVERIFY(synced());
        nBefore = stack()->count();
        const QPoint ptFrom = viewPoint(ptText + QPointF(20, 10));
        QVERIFY(drag(ptFrom, viewPoint(ptText + QPointF(-130, 110)), Qt::AltModifier));
        MU_TRY_COMPARE(stack()->count(), nBefore + 1);
        QVERIFY(!pAnimation->getKeyframe(MU::PropLeft) && !pAnimation->getKeyframe(MU::PropTop));
        QCOMPARE(QPointF(pText->getComputedLeft(), pText->getComputedTop()), ptText);
        QCOMPARE(pMotion->getKeyValues().size(), 2);
        QCOMPARE(pMotion->getKeyValue(2000)->getValue().toPointF() - pMotion->getKeyValue(0)->getValue().toPointF(), QPointF(-150, 100));
        QCOMPARE(pMotion->getMotionPath()->getAnchorPoints().size(), 2);
        const QString strPath = QStringLiteral("[data-path=\"motion:%1\"]").arg(pText->getId());
        QVERIFY2(waitJs(page(), QStringLiteral("(() => { MurelCanvas.pointEditing.redrawNow(); return !!document.querySelector(%1) && "
                                               "document.querySelectorAll('[data-handle^=\"motion:%2:\"]').length === 2; })()")
                                    .arg(jsString(strPath))
                                    .arg(pText->getId())),
                 qPrintable(evalJs(page(), QStringLiteral("JSON.stringify([[...document.querySelectorAll('[data-handle], [data-path]')].map((e) => e.dataset.handle || e.dataset.path), "
                                                         "MurelCanvas.mirror.timeline.anims.filter((e) => e.p === 'pos'), MurelCanvas.mirror.timeline.raw.motionElems, MurelCanvas.mirror.index.get(%1).elem.selected])").arg(pText->getId())).toString()));
        shoot("motion-path.png", page());

        QTest::mouseClick(pAuto, Qt::LeftButton, Qt::NoModifier, pAuto->rect().center());
        QVERIFY(!document()->isAutoKeyframeMode());
        QVERIFY(typeSeconds(0));
        MU_TRY_COMPARE(QPointF(pText->getComputedLeft(), pText->getComputedTop()), ptText);
    }

    // 3. Saved, closed, reopened from the welcome page's recent list: the
    // same project, the rectangle where it was left.
    void saveCloseReopen()
    {
        QVERIFY(m_pEditor && m_nRectangle >= 0);
        press(QKeySequence::Save);
        MU_TRY_VERIFY(!document()->isModified());
        const QJsonObject joSaved = readJson(m_strProject);
        QVERIFY2(!joSaved.isEmpty(), qPrintable(m_strProject + " was not written"));
        QVERIFY(QFile::exists(document()->getResourceFolderPath() + "/sun.png"));

        QVERIFY(trigger(Core::Constants::MU_CLOSE));
        MU_TRY_VERIFY(!EditorManager::getInstance()->activeEditor());
        m_pEditor = nullptr;
        QWebEngineView *pWelcome = welcome();
        QVERIFY(pWelcome);
        MU_TRY_VERIFY(pWelcome->isVisible());
        const QString strEntry = QStringLiteral("#recent-list .recent[title=\"%1\"]").arg(QDir::toNativeSeparators(m_strProject));
        QVERIFY2(waitJs(pWelcome->page(), QStringLiteral("!!document.querySelector(%1)").arg(jsString(strEntry))),
                 qPrintable(evalJs(pWelcome->page(), "document.getElementById('recent-list').innerHTML").toString()));
        shoot("welcome-recent.png", pWelcome->page());
        QVERIFY(PageInput::click(pWelcome, centreOf(pWelcome->page(), strEntry)));
        QVERIFY(waitEditor());
        QCOMPARE(document()->getFileName(), m_strProject);

        // What the reopened project would write is what was saved.
        QJsonObject joReopened;
        QVERIFY(document()->saveData(joReopened));
        QCOMPARE(QJsonDocument(joReopened).toJson(), QJsonDocument(joSaved).toJson());
        QVERIFY(!document()->isModified());

        MUElement *pRectangle = byId(m_nRectangle);
        QVERIFY(pRectangle);
        QCOMPARE(QPointF(pRectangle->getPositionX(), pRectangle->getPositionY()), m_ptRectangle);
        QVERIFY(waitJs(page(), QStringLiteral("MurelCanvas.layout(), !!document.querySelector('#stage [data-id=\"%1\"]')").arg(m_nRectangle)));
        QVERIFY2(drawnNear(m_nRectangle, m_ptRectangle), qPrintable(QString("%1,%2").arg(drawnAt(m_nRectangle).x()).arg(drawnAt(m_nRectangle).y())));
        // The keyframe came back: at 1 s the rectangle is 200 px lower.
        QVERIFY(typeSeconds(1));
        MU_TRY_COMPARE(pRectangle->getPositionY(), m_ptRectangle.y() + 200);
        QVERIFY2(drawnNear(m_nRectangle, m_ptRectangle + QPointF(0, 200)), qPrintable(QString("%1,%2").arg(drawnAt(m_nRectangle).x()).arg(drawnAt(m_nRectangle).y())));
        QVERIFY(typeSeconds(0));
        QVERIFY(drawnNear(m_nRectangle, m_ptRectangle));
        if (!m_strShots.isEmpty())
            QVERIFY(copyTree(QFileInfo(m_strProject).path(), m_strShots + "/FirstProject"));
    }

    // 4. File > Preview: an address on the project's own site whose page shows the scene,
    // with the picture from the preview server.
    void preview()
    {
        QVERIFY(m_pEditor);
        m_lsOpened.clear();
        QVERIFY(trigger(Core::Constants::MU_PREVIEW_PROJECT_IN_BROWSER));
        MU_TRY_COMPARE(m_lsOpened.size(), 1);
        // The launcher gets a private page that forwards to the address.
        QVERIFY2(m_lsOpened.first().isLocalFile(), qPrintable(m_lsOpened.first().toString()));
        const QUrl url = MurelTest::forwardedAddress(m_lsOpened.first());
        QCOMPARE(url.scheme(), QStringLiteral("http"));
        // The project's own site under "localhost", which browsers take for loopback.
        QVERIFY2(url.host().endsWith(QLatin1String(".localhost")), qPrintable(url.toString()));
        QJsonObject joCase = browserCase();
        joCase.insert("previewed", url.toString(QUrl::FullyEncoded));
        runBrowser(joCase);
    }

    // 5. The moving rectangle, selected at 1 s, converted to a symbol with
    // its playback: at 0, 0.5 and 1 s it is drawn where it was before, now
    // inside the symbol's instance.
    void convertToSymbolKeepsTheMotion()
    {
        QVERIFY(m_pEditor && m_nRectangle >= 0);
        MUElement *pRectangle = byId(m_nRectangle);
        QVERIFY(pRectangle);
        const QList<int> lsTimes{0, 500, 1000};
        QList<QRectF> lsBefore;
        QJsonObject joModelBoxes;
        for (int nMs : lsTimes) {
            QVERIFY(typeTime(nMs));
            QVERIFY(drawnNear(m_nRectangle, QPointF(pRectangle->getPositionX(), pRectangle->getPositionY())));
            lsBefore << drawnBoxOf(m_strRectangle);
            joModelBoxes.insert(QString::number(nMs), sceneBox(pRectangle));
        }
        QVERIFY2(roadBoxesMatch(lsBefore.first(), QRectF(m_ptRectangle, QSizeF(200, 150))), qPrintable(describeRoadBox(lsBefore.first())));
        QVERIFY2(roadBoxesMatch(lsBefore.last(), QRectF(m_ptRectangle + QPointF(0, 200), QSizeF(200, 150))),
                 qPrintable(describeRoadBox(lsBefore.last())));

        for (int nMs : {50, 200, 400, 800})
            m_joReplayBoxes.insert(QString::number(1000 + nMs), boxesAt(nMs).value(m_strRectangle));

        // Selected alone where it stands at 1 s.
        QVERIFY(PageInput::click(canvas(), viewPoint(m_ptRectangle + QPointF(100, 275))));
        MU_TRY_VERIFY(pRectangle->isSelected());
        QVERIFY(synced());
        for (MUElement *pOther : scene()->getChildren())
            QVERIFY2(pOther == pRectangle || !pOther->isSelected(), qPrintable(pOther->getName()));

        bool bAsked = false;
        MUConvertToSymbolDialog::setResponder([&bAsked](MUConvertToSymbolDialog &dialog) {
            bAsked = true;
            dialog.setSymbolName(QStringLiteral("movingbox"));
            dialog.m_pCheckBoxPlayback->setChecked(true);
            return int(QDialog::Accepted);
        });
        const int nBefore = stack()->count();
        const bool bTriggered = trigger(MU_EDIT_CONVERT_TO_SYMBOL);
        MUConvertToSymbolDialog::setResponder({});
        QVERIFY(bTriggered && bAsked);
        MU_TRY_COMPARE(stack()->count(), nBefore + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Convert To Symbol"));
        MUElement *pInstance = ofKind(MU::ElementSymbol);
        QVERIFY(pInstance);
        QVERIFY(!byId(m_nRectangle));
        QCOMPARE(scene()->getChildren().size(), 3);
        m_joRectangleBoxes = joModelBoxes;
        // The page draws the rectangle inside the instance only.
        QVERIFY(waitJs(page(), QStringLiteral("(() => { const all = [...document.querySelectorAll('#stage .murel-element[data-name=' + %1 + ']')];"
                                              " return all.length === 1 && !!all[0].parentElement.closest('[data-kind=\"7\"]'); })()")
                                   .arg(jsString(jsString(m_strRectangle)))));

        for (int i = 0; i < lsTimes.size(); ++i) {
            QVERIFY(typeTime(lsTimes.at(i)));
            const bool bSame = waitUntil([&] { return roadBoxesMatch(drawnBoxOf(m_strRectangle), lsBefore.at(i)); });
            QVERIFY2(bSame, qPrintable(QStringLiteral("at %1 ms the rectangle drawn at %2 became %3")
                                           .arg(lsTimes.at(i))
                                           .arg(describeRoadBox(lsBefore.at(i)), describeRoadBox(drawnBoxOf(m_strRectangle)))));
            if (lsTimes.at(i) == 500)
                shoot("symbol-at-half-second.png", page());
        }
        QVERIFY(typeSeconds(0));
    }

    // 5, second half. A trigger at 1 s, inserted from the timeline, that
    // starts the symbol again: the instance's Start Symbol from the event
    // dialog's Symbol menu.
    void triggerStartsTheSymbolAgain()
    {
        QVERIFY(m_pEditor);
        MUElement *pInstance = ofKind(MU::ElementSymbol);
        QVERIFY(pInstance);
        QVERIFY(typeSeconds(1));
        QVERIFY(trigger(MU_INSERT_TRIGGER));
        MUEventActionDialog *pDialog = MUEventActionDialog::getInstance();
        MU_TRY_VERIFY(pDialog->isVisible());
        QAction *pStart = nullptr;
        for (QAction *pGroup : pDialog->getEventActionMenu()->actions()) {
            if (!pGroup->menu() || pGroup->text() != QStringLiteral("Symbol"))
                continue;
            for (QAction *pEntry : pGroup->menu()->actions()) {
                if (pEntry->text() != QStringLiteral("Start Symbol") || !pEntry->menu())
                    continue;
                for (QAction *pTarget : pEntry->menu()->actions())
                    if (pTarget->text() == pInstance->getName())
                        pStart = pTarget;
            }
        }
        QVERIFY2(pStart, "no Start Symbol entry for the instance");
        const int nBefore = stack()->count();
        pStart->trigger();
        MU_TRY_COMPARE(stack()->count(), nBefore + 1);
        pDialog->close();
        QCOMPARE(timeline()->getTriggers().size(), 1);
        const QList<MUEventListener *> lsActions = timeline()->getTriggers().first()->getEventListeners();
        QCOMPARE(lsActions.size(), 1);
        QCOMPARE(int(lsActions.first()->getActionType()), 20);
        QCOMPARE(lsActions.first()->getActionData().value("element_id").toInt(), pInstance->getId());
        QCOMPARE(lsActions.first()->getEventData().value("action_time").toInt(), 1000);
        QVERIFY(typeSeconds(0));
    }

    // 6. File > Export to a fresh folder: the page set, opened from disk,
    // places the scene as the editor does.
    void exportPageSet()
    {
        QVERIFY(m_pEditor);
        const QString strOut = m_pHost->path("exported");
        QString strEntry;
        exportTo(strOut, strEntry);
        QVERIFY(!strEntry.isEmpty());
        const QStringList lsFiles = QDir(strOut).entryList(QDir::Files);
        for (const QString &strFile : {document()->getHTML5EntryFileName(), document()->getHTML5DataFileName(),
                                       document()->getHTML5CSSFileName(), QStringLiteral("muplayer.js")})
            QVERIFY2(lsFiles.contains(strFile), qPrintable(strFile + " not in " + lsFiles.join(',')));
        QDirIterator it(strOut, {QStringLiteral("sun.png")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(it.hasNext(), "the picture was not exported");

        QJsonObject joCase = browserCase();
        // The rectangle went into a symbol: the page still moves it as the
        // editor did before.
        if (!m_joRectangleBoxes.isEmpty()) {
            QJsonObject joTimes = joCase.value("times").toObject();
            for (auto it = m_joRectangleBoxes.constBegin(); it != m_joRectangleBoxes.constEnd(); ++it) {
                QJsonObject joBoxes = joTimes.value(it.key()).toObject();
                QVERIFY(!joBoxes.contains(m_strRectangle));
                joBoxes.insert(m_strRectangle, it.value());
                joTimes.insert(it.key(), joBoxes);
            }
            joCase.insert("times", joTimes);
        }
        // Played on, the trigger at 1 s starts the symbol again.
        if (!m_joReplayBoxes.isEmpty())
            joCase.insert("replay", QJsonObject{{"name", m_strRectangle}, {"times", m_joReplayBoxes}});
        joCase.insert("exported", QUrl::fromLocalFile(strEntry).toString(QUrl::FullyEncoded));
        if (!m_strShots.isEmpty())
            joCase.insert("png", m_strShots + "/exported-page.png");
        runBrowser(joCase);
    }

    // 6, last part. A second scene from the Scene menu; the first one,
    // picked in the Scenes dock, has Auto-Advance switched off on the
    // Properties dock by a click. Exported again, the page keeps the first
    // scene on show a second past the end of its timeline.
    void autoAdvanceOffKeepsTheFirstSceneOnShow()
    {
        QVERIFY(m_pEditor && m_pThumbnails);
        MUScene *pFirst = scene();
        QVERIFY(pFirst && pFirst->getAutoAdvance());
        QVERIFY(trigger(MU_INSERT_BLANK_SCENE));
        MU_TRY_COMPARE(document()->getSceneManager()->getScenes().size(), 2);
        MUScene *pSecond = document()->getSceneManager()->getScenes().last();
        QVERIFY(pSecond != pFirst);

        MUSceneThumbnailItem *pItem = m_pThumbnails->getItemFromScene(pFirst);
        QVERIFY(pItem);
        m_pThumbnails->ensureVisible(pItem);
        const QPoint ptItem = m_pThumbnails->mapFromScene(pItem->sceneBoundingRect().center());
        QTest::mouseClick(m_pThumbnails->viewport(), Qt::LeftButton, Qt::NoModifier, ptItem);
        MU_TRY_VERIFY(scene() == pFirst);
        MU_TRY_VERIFY(pFirst->isSelected() && !pSecond->isSelected());

        // Properties › Scene.
        MUPropertiesTabsWidget *pProperties = m_pHost->window()->findChild<MUPropertiesTabsWidget *>();
        QVERIFY(pProperties);
        QTabBar *pTabs = pProperties->tabWidget()->tabBar();
        int nSceneTab = -1;
        MU_TRY_VERIFY((nSceneTab = tabNamed(pTabs, QStringLiteral("Scene"))) >= 0 && pTabs->isTabVisible(nSceneTab));
        QTest::mouseClick(pTabs, Qt::LeftButton, Qt::NoModifier, pTabs->tabRect(nSceneTab).center());
        QCOMPARE(pTabs->currentIndex(), nSceneTab);
        // The Scene page opened by its title when it is folded.
        QWidget *pTitle = nullptr;
        MU_TRY_VERIFY((pTitle = pProperties->findChild<QWidget *>(QStringLiteral("pageTitle10"))) && pTitle->isVisible());
        MUScenePage *pPage = pProperties->findChild<MUScenePage *>();
        if (!pPage || !pPage->isVisible())
            QTest::mouseClick(pTitle, Qt::LeftButton, Qt::NoModifier, QPoint(40, pTitle->height() / 2));
        MU_TRY_VERIFY((pPage = pProperties->findChild<MUScenePage *>()) && pPage->isVisible());
        QCheckBox *pBox = pPage->findChild<QCheckBox *>(QStringLiteral("m_pAutoAdvanceCheckbox"));
        QVERIFY(pBox);
        MU_TRY_VERIFY(pBox->isVisible());
        QVERIFY(pBox->isChecked());
        const int nBefore = stack()->count();
        QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, pBox->height() / 2));
        QCOMPARE(stack()->count(), nBefore + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Change Auto-Advance"));
        QVERIFY(!pFirst->getAutoAdvance());
        QVERIFY(pSecond->getAutoAdvance());
        QVERIFY(!pBox->isChecked());
        shoot("auto-advance-off.png", page());

        const QString strOut = m_pHost->path("exported-two-scenes");
        QString strEntry;
        exportTo(strOut, strEntry);
        QVERIFY(!strEntry.isEmpty());
        QJsonObject joCase = browserCase();
        // In a page of two scenes the end of the first scene's timeline is
        // the start of the second: the boxes are checked before it.
        QJsonObject joTimes = joCase.value("times").toObject();
        joTimes.remove(QStringLiteral("2000"));
        joCase.insert("times", joTimes);
        joCase.insert("waits", QJsonObject{{"scenes", 2}, {"playMs", timeline()->duration() + 1000}});
        joCase.insert("exported", QUrl::fromLocalFile(strEntry).toString(QUrl::FullyEncoded));
        runBrowser(joCase);
    }

    // 7. The author's last step: File > Exit with the project saved. The
    // window closes and the program's loop ends; the hidden view that drew
    // the scene's thumbnail on the way keeps nothing open and goes with the
    // project.
    void exitEndsTheProgram()
    {
        QVERIFY(m_pEditor);
        press(QKeySequence::Save);
        MU_TRY_VERIFY(!document()->isModified());
        QVERIFY2(m_nThumbnailsDrawn > 0, "the Scenes dock drew no thumbnail on the road");
        QVERIFY(m_pThumbnails && m_pThumbnails->offscreenView());
        QPointer<QWidget> pRenderer = m_pThumbnails->offscreenView();
        QVERIFY(pRenderer->isWindow() && pRenderer->isVisible());
        QPointer<MainWindow> pWindow = m_pHost->window();
        const int nPrompts = m_pBoxes->count();

        // The program runs its loop until Exit ends it; the test runs that
        // loop here. Should Exit leave it running, it ends with another code
        // two turns later, after any end that closing the last window posts.
        constexpr int kLoopLeftRunning = 7;
        QObject loopGuard;
        bool bTriggered = false;
        QTimer::singleShot(0, &loopGuard, [&] {
            bTriggered = trigger(Core::Constants::MU_EXIT);
            QTimer::singleShot(0, &loopGuard, [&loopGuard] {
                QTimer::singleShot(0, &loopGuard, [] { QCoreApplication::exit(kLoopLeftRunning); });
            });
        });
        const int nLoopEnd = QCoreApplication::exec();
        // Closing the last window may have asked for the end once more; the
        // loop has ended, so that request is spent.
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        m_pEditor = nullptr;
        QVERIFY(bTriggered);
        QVERIFY2(nLoopEnd == 0, "the program's loop still runs after File > Exit");
        QVERIFY(!pWindow || !pWindow->isVisible());
        QVERIFY(!EditorManager::getInstance()->activeEditor());
        QCOMPARE(m_pBoxes->count(), nPrompts);
        // No window still shown would keep Qt's last-window-closed end
        // from coming, the thumbnail view among them.
        for (QWidget *pTop : QApplication::topLevelWidgets()) {
            const bool bKeepsRunning = pTop->isVisible() && !pTop->parentWidget() && pTop->testAttribute(Qt::WA_QuitOnClose);
            QVERIFY2(!bKeepsRunning, qPrintable(QStringLiteral("%1 \"%2\" keeps the program running")
                                                     .arg(QLatin1String(pTop->metaObject()->className()), pTop->objectName())));
        }
        // The view that drew the project's scene went with the project.
        MU_TRY_VERIFY(!pRenderer);
    }
};

MUREL_TEST(TestAuthorRoad)
#include "tst_authorroad.moc"
