#include "../canvas/pageinput.h"
#include "../canvas/scenefixture.h"
#include "filefixtures.h"

#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "core/coreconstants.h"
#include "core/hostseams.h"
#include "core/mainwindow.h"
#include "dialogs/munewprojectdialog.h"
#include "export/muhttpserver.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/services/mupromptservice.h"
#include "plugin/mudesignerconstants.h"
#include "timeline/mutimeeditor.h"
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelinewindow.h"

#include <QDirIterator>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocumentFragment>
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

QAction *action(const char *pszId)
{
    ContextAction *pCommand = ActionManager::getAction(QLatin1String(pszId));
    return pCommand ? pCommand->getAction() : nullptr;
}

// Triggers a menu or toolbar entry as a click does: only when it is there
// and enabled for the author.
bool trigger(const char *pszId)
{
    QAction *pAction = action(pszId);
    if (!pAction || !pAction->isEnabled()) {
        qWarning() << "not available:" << pszId;
        return false;
    }
    pAction->trigger();
    return true;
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
// and redone, saved, closed, reopened from the recent list, previewed and
// exported, the last two checked in headless chromium. Every step goes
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

    // The playhead time typed into the time editor's seconds field: a
    // click in it, its digits selected, the new ones typed, Enter.
    bool typeSeconds(int nSeconds)
    {
        MUTimelineCaptionPanel *pCaption = caption();
        if (!pCaption || !pCaption->isVisible())
            return false;
        MUTimeEditor *pField = pCaption->getTimeEditor()->secondEditor();
        if (!pField->isEnabled() || !pField->isVisible())
            return false;
        QApplication::setActiveWindow(m_pHost->window());
        QTest::mouseClick(pField, Qt::LeftButton, Qt::NoModifier, pField->rect().center());
        if (!waitUntil([pField] { return pField->hasFocus(); }))
            return false;
        QTest::keyClick(pField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pField, QString::number(nSeconds));
        QTest::keyClick(pField, Qt::Key_Return);
        return waitUntil([&] { return timeline()->getCurrentTime() == nSeconds * 1000; });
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

    // The case for the browser: the names to look for, the editor's boxes
    // of every element at 0, 500 and 1000 ms, and how wide the canvas draws
    // the text's words.
    QJsonObject browserCase()
    {
        const double dTextWidth = drawnTextWidth(m_strText);
        return QJsonObject{{"image", m_strImage}, {"textName", m_strText}, {"text", "Hello"},
                           {"textWidth", dTextWidth},
                           {"stage", QJsonArray{document()->getWidth(), document()->getHeight()}},
                           {"times", QJsonObject{{"0", boxesAt(0)}, {"500", boxesAt(500)}, {"1000", boxesAt(1000)}}}};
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
        QVERIFY(m_pHost->start());
        m_pHost->window()->resize(1600, 1100);
        m_pHost->window()->show();
        QApplication::setActiveWindow(m_pHost->window());
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
        MUHttpServer::destroyInstance();
        MUNewProjectDialog::setResponder({});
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

    // 4. File > Preview: a loopback address whose page shows the scene,
    // with the picture from the preview server.
    void preview()
    {
        QVERIFY(m_pEditor);
        m_lsOpened.clear();
        QVERIFY(trigger(Core::Constants::MU_PREVIEW_PROJECT_IN_BROWSER));
        MU_TRY_COMPARE(m_lsOpened.size(), 1);
        const QUrl url = m_lsOpened.first();
        QCOMPARE(url.scheme(), QStringLiteral("http"));
        QVERIFY2(QHostAddress(url.host()).isLoopback(), qPrintable(url.toString()));
        QJsonObject joCase = browserCase();
        joCase.insert("previewed", url.toString(QUrl::FullyEncoded));
        runBrowser(joCase);
    }

    // 5. File > Export to a fresh folder: the page set, opened from disk,
    // places the scene as the editor does.
    void exportPageSet()
    {
        QVERIFY(m_pEditor);
        const QString strOut = m_pHost->path("exported");
        QVERIFY(QDir().mkpath(strOut));
        m_pDialogs->m_strFolder = strOut;
        m_lsOpened.clear();
        m_pBoxes->answerNext(MUPrompt::Open);
        QVERIFY(trigger(Core::Constants::MU_EXPORT_HTML));
        MU_TRY_COMPARE(m_lsOpened.size(), 1);
        const QString strEntry = m_lsOpened.first().toLocalFile();
        QCOMPARE(QFileInfo(strEntry).path(), QDir(strOut).absolutePath());
        const QStringList lsFiles = QDir(strOut).entryList(QDir::Files);
        for (const QString &strFile : {document()->getHTML5EntryFileName(), document()->getHTML5DataFileName(),
                                       document()->getHTML5CSSFileName(), QStringLiteral("muplayer.js")})
            QVERIFY2(lsFiles.contains(strFile), qPrintable(strFile + " not in " + lsFiles.join(',')));
        QDirIterator it(strOut, {QStringLiteral("sun.png")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(it.hasNext(), "the picture was not exported");

        QJsonObject joCase = browserCase();
        joCase.insert("exported", QUrl::fromLocalFile(strEntry).toString(QUrl::FullyEncoded));
        if (!m_strShots.isEmpty())
            joCase.insert("png", m_strShots + "/exported-page.png");
        runBrowser(joCase);
    }
};

MUREL_TEST(TestAuthorRoad)
#include "tst_authorroad.moc"
