/*
 * Checks the canvas page in a real browser view against the document model behind it. open()
 * builds a numbered project, opens it in the shared host and returns once the page has drawn it
 * and caught up with the model. The tests then run commands, feed packets or send mouse input, and
 * read the outcome back with scripts run in the page. Changes reach the page asynchronously, so
 * checks follow a wait on page state or a syncChannel(). The two main comparisons are page corners
 * against model transforms, and the live DOM against one drawn from a fresh scene packet.
 */
#include "pageinput.h"
#include "buildpageshost.h"
#include "scenefixture.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

using namespace SceneFixture;

namespace {

// The four corners of each drawn element in scene px, by element id:
// zero-size probes at the border-box corners, read back through every
// transform of the page.
const char *kCornersJs = R"JS(
(() => {
  MurelCanvas.layout();
  const stage = document.getElementById('stage');
  const sr = stage.getBoundingClientRect();
  const zoom = sr.width / stage.offsetWidth;
  const out = {};
  for (const el of stage.querySelectorAll('.murel-element[data-id]')) {
    if (el.parentElement === stage || el.parentElement.closest('[data-kind="7"]')) continue;
    const cs = getComputedStyle(el);
    if (cs.display === 'none') continue;
    const bl = parseFloat(cs.borderLeftWidth) || 0;
    const bt = parseFloat(cs.borderTopWidth) || 0;
    const w = el.offsetWidth;
    const h = el.offsetHeight;
    out[el.dataset.id] = [[-bl, -bt], [w - bl, -bt], [w - bl, h - bt], [-bl, h - bt]].map(([x, y]) => {
      const p = document.createElement('div');
      p.style.cssText = `position:absolute;left:${x}px;top:${y}px;width:0;height:0;margin:0;padding:0;border:0;transform:none`;
      el.appendChild(p);
      const r = p.getBoundingClientRect();
      p.remove();
      return [(r.left - sr.left) / zoom, (r.top - sr.top) / zoom];
    });
  }
  return JSON.stringify(out);
})()
)JS";

// The stage's DOM as a tree of tags, sorted attributes and sorted inline
// styles; generated ids are numbered per build, so their numbers go.
const char *kDomJs = R"JS(
(() => {
  MurelCanvas.layout();
  const norm = (s) => s.replace(/-c\d+/g, '-c').replace(/sym\d+/g, 'sym');
  const walk = (el) => {
    if (el.nodeType === 3) return el.data;
    if (el.nodeType !== 1) return null;
    const attrs = [...el.attributes].filter((a) => a.name !== 'style').map((a) => `${a.name}=${norm(a.value)}`).sort();
    const style = [];
    for (let i = 0; i < el.style.length; ++i) style.push(`${el.style[i]}:${norm(el.style.getPropertyValue(el.style[i]))}`);
    style.sort();
    return [el.localName, attrs, style, [...el.childNodes].map(walk).filter((x) => x !== null)];
  };
  return JSON.stringify(walk(document.getElementById('stage')));
})()
)JS";

// Keyed by element id as text, with four [x, y] pairs for each element. Anything that does not
// parse as a JSON object gives an empty one, and cornerFaults() then reports each element as not
// drawn.
QJsonObject corners(QWebEnginePage *pPage)
{
    return QJsonDocument::fromJson(evalJs(pPage, kCornersJs).toString().toUtf8()).object();
}

// Every element of the scene whose page corners are off the model's by
// more than half a pixel, with both.
QStringList cornerFaults(MUScene *pScene, const QJsonObject &joPage, int *pnChecked)
{
    QStringList lsFaults;
    QList<MUElement *> lsAll;
    MUElement::getAllChildren(pScene, lsAll);
    *pnChecked = 0;
    for (MUElement *pElement : lsAll) {
        const QJsonArray jaPage = joPage.value(QString::number(pElement->getId())).toArray();
        // A missing id gives an empty array, so an element the script skips, such as one with
        // display none, is a fault and not a silent pass. It stays out of the count too.
        if (jaPage.size() != 4) {
            lsFaults << QStringLiteral("%1: not drawn").arg(pElement->getName());
            continue;
        }
        const MUMatrix4x4 m = pElement->getTransformToScene();
        const double w = pElement->getComputedTotalW();
        const double h = pElement->getComputedTotalH();
        // The corner order must match that of kCornersJs. The script measures from the padding
        // box, where absolute children have their origin: with a 2 px left border and an
        // offsetWidth of 100 its probes stand at x = -2 and 98, which are 0 and 100 here.
        const QPointF model[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (int i = 0; i < 4; ++i) {
            const QVector3D v = m.map(model[i].x(), model[i].y(), 0);
            const QJsonArray p = jaPage.at(i).toArray();
            // Each axis is judged alone and a difference of exactly 0.5 passes: 20.4 against 20 is
            // accepted, 20.6 is a fault. One element can add up to four lines.
            if (qAbs(p.at(0).toDouble() - v.x()) > 0.5 || qAbs(p.at(1).toDouble() - v.y()) > 0.5)
                lsFaults << QStringLiteral("%1 corner %2: page (%3, %4), model (%5, %6)")
                                .arg(pElement->getName())
                                .arg(i)
                                .arg(p.at(0).toDouble())
                                .arg(p.at(1).toDouble())
                                .arg(v.x())
                                .arg(v.y());
        }
        // Counts the elements drawn and compared, faulty or not, so a caller can tell a clean
        // result from a scene with nothing to compare.
        ++*pnChecked;
    }
    return lsFaults;
}

// Counts the menus shown and closes each at once.
class MenuCounter : public QObject
{
public:
    int m_nShown = 0;
    bool eventFilter(QObject *pObject, QEvent *pEvent) override
    {
        // Installed on the application, the filter sees the events of objects of many kinds. The
        // cast picks out the menus and makes the static_cast below valid.
        if (pEvent->type() == QEvent::Show && qobject_cast<QMenu *>(pObject)) {
            ++m_nShown;
            QMenu *pMenu = static_cast<QMenu *>(pObject);
            // The menu is still being shown at this point, so closing waits for the event loop.
            // With the menu as context, the call is dropped if the menu is destroyed first.
            QTimer::singleShot(0, pMenu, &QMenu::close);
        }
        return false;
    }
};

} // namespace

// The built canvas page with the real canvas and a project of every kind.
class TestCanvasScene : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    // Filled once in initTestCase(). baVideo stays empty where the engine cannot record, and the
    // code that needs the film has to allow for that.
    Media m_media;
    // Goes up with each open(), so the projects are Scene1, Scene2 and so on, and no test opens a
    // file another has changed.
    int m_nProject = 0;

    // Returns null when the project cannot be made or opened, or when the page does not get ready,
    // so callers check the result first. The two strings let a test plant its own HTML in the text
    // and the widget.
    MUEditor *open(const QString &strText = QStringLiteral("Hello <b>canvas</b>"),
                   const QString &strWidget = QStringLiteral("<p>widget</p>"))
    {
        const QString strFile = makeSceneProject(m_pHost->path("projects"), QStringLiteral("Scene%1").arg(++m_nProject),
                                                 m_media, strText, strWidget);
        if (strFile.isEmpty() || !m_pHost->window()->openDocument(strFile))
            return nullptr;
        MUEditor *pEditor = editorOfDocument(DocumentManager::getInstance()->findDocument(strFile));
        if (pEditor) {
            pEditor->getCanvas()->resize(900, 700);
            QWebEnginePage *pPage = pEditor->getCanvas()->page();
            // The bridge alone is not enough: a drawn element of kind 5 shows that the scene has
            // reached the stage.
            if (!waitJs(pPage, "!!(window.MurelCanvas && MurelCanvas.bridge && document.querySelector('#stage .murel-element [data-kind=\"5\"]'))"))
                return nullptr;
            // The video takes its natural size once the page reports it; the
            // page then has the model's answer too.
            auto *pFilm = static_cast<MUMedia *>(byName(pEditor->getCanvas()->getCurrentScene(), "Film"));
            if (pFilm && !waitUntil([pFilm] { return pFilm->isInfoLoaded(); }))
                return nullptr;
            if (!PageInput::syncChannel(pPage))
                return nullptr;
        }
        return pEditor;
    }

    static MUDocument *documentOf(MUEditor *pEditor) { return qobject_cast<MUDocument *>(pEditor->getDocument()); }

    // The page's DOM once it has applied every change the model sent it,
    // then the DOM the page draws from a fresh scene packet.
    static QPair<QString, QString> domAndFresh(QWebEnginePage *pPage)
    {
        // A failed sync gives two empty strings, which equal each other, so the caller must check
        // that the first is not empty before it compares them.
        if (!PageInput::syncChannel(pPage))
            return {};
        const QString strNow = evalJs(pPage, kDomJs).toString();
        // Keeps the present mirror object, so that the wait can tell by identity when the fresh
        // packet has replaced it, even if the content is the same. The closing 1 gives the script
        // a plain value to return.
        evalJs(pPage, "window.oldMirror = MurelCanvas.mirror; MurelCanvas.bridge.sendSceneDataToJS(); 1");
        waitJs(pPage, "MurelCanvas.mirror !== window.oldMirror");
        return {strNow, evalJs(pPage, kDomJs).toString()};
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() keeps the tests from running, so a missing page script shows
        // up once, here, and not as a timeout in each test.
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
        // The duration is kept beside the bytes because mediaReportNaturalSizeAndDuration()
        // compares the film with it. An empty recording is only a warning, so the other tests
        // still run.
        m_media.baVideo = recordedWebm(&m_media.dVideoMs);
        if (m_media.baVideo.isEmpty())
            qWarning("This browser engine records no video: the project has none");
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
    }

    void elementCornersAreTheModels()
    {
        MUEditor *pEditor = open();
        QVERIFY(pEditor);
        MUScene *pScene = pEditor->getCanvas()->getCurrentScene();
        QVERIFY(pScene);
        int nChecked = 0;
        const QStringList lsFaults = cornerFaults(pScene, corners(pEditor->getCanvas()->page()), &nChecked);
        QVERIFY2(lsFaults.isEmpty(), qPrintable(lsFaults.join('\n')));
        // With no faults, each element below the scene has been compared, so this bound catches a
        // project that came out nearly empty.
        QVERIFY(nChecked >= 12);
    }

    void seekingShowsTheTimelinesValues_data()
    {
        QTest::addColumn<int>("nTime");
        // The start, a point in between and 1 s, for which the formula in the test gives the box a
        // Y of 20, 30 and 60.
        QTest::newRow("0") << 0;
        QTest::newRow("250") << 250;
        QTest::newRow("1000") << 1000;
    }
    void seekingShowsTheTimelinesValues()
    {
        QFETCH(int, nTime);
        MUEditor *pEditor = open();
        QVERIFY(pEditor);
        MUDocument *pDocument = documentOf(pEditor);
        MUTimeline *pTimeline = pEditor->getCanvas()->getCurrentScene()->getTimelineManager()->getCurrentTimeline();
        QVERIFY(pTimeline);
        pTimeline->setCurrentTime(nTime);
        // A local command run by redo() alone. Edits that are to be undoable are made with new and
        // go through submitCommand() instead.
        MUCommand command(pDocument, QString(), nullptr, nullptr);
        command.setNeedPauseTimeline(false);
        auto *pAction = new MUCommandAction(MUCommandAction::CurrentTime, pDocument, 2, true);
        pAction->m_lsParams << new MUCmdParam(nTime) << new MUCmdParam(true);
        command.addAction(pAction);
        command.redo();
        QWebEnginePage *pPage = pEditor->getCanvas()->page();
        // The model is at nTime already; without this wait the corners read below could still be
        // those of the time before.
        QVERIFY(waitJs(pPage, QStringLiteral("MurelCanvas.view.time === %1").arg(nTime)));
        MUScene *pScene = pEditor->getCanvas()->getCurrentScene();
        // The model is first checked against fixed numbers, so that page and model cannot pass by
        // agreeing on a wrong value.
        QCOMPARE(byName(pScene, "Box")->getPositionY(), 20.0 + 40.0 * nTime / 1000);
        int nChecked = 0;
        const QStringList lsFaults = cornerFaults(pScene, corners(pPage), &nChecked);
        QVERIFY2(lsFaults.isEmpty(), qPrintable(lsFaults.join('\n')));
    }

    // A second timeline records the star's opacity, 30 % at 1 s; back on
    // the main timeline, which does not animate it, the canvas draws the
    // star as the model holds it there, at every time.
    void anotherTimelinesValuesStayWithIt()
    {
        MUEditor *pEditor = open();
        QVERIFY(pEditor);
        MUDocument *pDocument = documentOf(pEditor);
        MUScene *pScene = pEditor->getCanvas()->getCurrentScene();
        QWebEnginePage *pPage = pEditor->getCanvas()->page();
        MUElement *pStar = byName(pScene, "Star");
        MUTimelineManager *pManager = pScene->getTimelineManager();
        MUTimeline *pMain = pManager->getCurrentTimeline();
        // Switches through a command, so that the page is told as well as the model. The timeline
        // has to be in the manager by then, which is why pSecond is added before it is shown.
        auto show = [&](MUTimeline *pTimeline) {
            MUCommand command(pDocument, QStringLiteral("Change Timeline Selection"), nullptr, nullptr);
            auto *pAction = new MUCommandAction(MUCommandAction::SetCurrentTimeline, pDocument, 2, false);
            pAction->m_lsParams << new MUCmdParam(pManager, false) << new MUCmdParam(pTimeline, false);
            command.addAction(pAction);
            command.redo();
        };
        auto *pSecond = new MUTimeline(pScene);
        pSecond->setName(QStringLiteral("Second"));
        auto *pAdd = new MUCommand(pDocument, QStringLiteral("New Timeline"), nullptr, nullptr);
        auto *pAddAction = new MUCommandAction(MUCommandAction::AddTimeline, pDocument, 3, false);
        pAddAction->m_lsParams << new MUCmdParam(pManager, false) << new MUCmdParam(pSecond, false) << new MUCmdParam(-1);
        pAdd->addAction(pAddAction);
        pDocument->submitCommand(pAdd, true);
        show(pSecond);
        // The second timeline must be current and stand at 1000 before the key is recorded. Auto
        // keyframe mode is on for this one edit only.
        pDocument->setAutoKeyframeMode(true);
        pSecond->setCurrentTime(1000);
        auto *pRecord = new MUCommand(pDocument, QStringLiteral("Opacity"), nullptr, nullptr);
        pRecord->createActionsToRecordKeyframe(pSecond, pStar, MU::PropOpacity, QPair<int, int>(0, 0), QVariant(0.3), true);
        pDocument->submitCommand(pRecord, true);
        pDocument->setAutoKeyframeMode(false);
        // layout() runs first in the same script, so the style is read from an up-to-date drawing.
        // A computed opacity is text, hence the comparisons with "0.3" and "1".
        const QString strDrawn = QStringLiteral("(MurelCanvas.layout(), getComputedStyle(document.querySelector('#stage [data-id=\"%1\"]')).opacity)")
                                     .arg(pStar->getId());
        QVERIFY(PageInput::syncChannel(pPage));
        // Shows that the recorded value did reach the page. Without this the later checks for 1
        // would pass even if nothing had been recorded.
        QCOMPARE(evalJs(pPage, strDrawn).toString(), QStringLiteral("0.3"));

        show(pMain);
        // One time past the other timeline's key at 1000 and one before it, as a leftover value
        // could show on either side. The two differ, so the second wait on view.time cannot be met
        // by the first seek.
        for (int nTime : {1500, 500}) {
            pMain->setCurrentTime(nTime);
            MUCommand command(pDocument, QString(), nullptr, nullptr);
            command.setNeedPauseTimeline(false);
            auto *pAction = new MUCommandAction(MUCommandAction::CurrentTime, pDocument, 2, true);
            pAction->m_lsParams << new MUCmdParam(nTime) << new MUCmdParam(true);
            command.addAction(pAction);
            command.redo();
            QVERIFY(waitJs(pPage, QStringLiteral("MurelCanvas.view.time === %1").arg(nTime)));
            QVERIFY(PageInput::syncChannel(pPage));
            QCOMPARE(pStar->getOpacity(), 1.0);
            QCOMPARE(evalJs(pPage, strDrawn).toString(), QStringLiteral("1"));
        }
    }

    // Takes five edits through done, undone and redone and compares the DOM built up by change
    // messages with a freshly drawn one. The edits pile up: each ends redone, so the next starts
    // from a scene that holds those before it.
    void editsUndoneAndRedoneDrawAsAFreshScene()
    {
        MUEditor *pEditor = open();
        QVERIFY(pEditor);
        MUDocument *pDocument = documentOf(pEditor);
        MUScene *pScene = pEditor->getCanvas()->getCurrentScene();
        QWebEnginePage *pPage = pEditor->getCanvas()->page();
        QUndoStack *pStack = pDocument->getUndoStack();
        QVERIFY(pStack);

        // Functions and not ready commands, so that each command is built just before it is
        // submitted, from the scene as the earlier edits left it.
        QList<std::function<MUCommand *()>> lsEdits;
        lsEdits << [&] {
            auto *pCommand = new MUCommand(pDocument, "Move", nullptr, nullptr);
            auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, pDocument, 1, false);
            pAction->prepareChangeGeometryParams(byName(pScene, "Star"));
            pAction->setChangeGeometryProperty(MU::PropLeft, 33.0);
            pAction->setChangeGeometryProperty(MU::PropRotateZ, 45.0);
            pCommand->addAction(pAction);
            return pCommand;
        };
        lsEdits << [&] {
            auto *pCommand = new MUCommand(pDocument, "Fill", nullptr, nullptr);
            auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeBackground, pDocument, 1, false);
            // This call has to come first, as at() needs a filled list. Entry 1 takes the fill
            // type and entry 5 the colour as a signed int: opaque (200, 100, 50) is 0xFFC86432,
            // stored as -3644366.
            pAction->prepareChangeBackgroundParams(byName(pScene, "Picture"));
            pAction->m_lsParams.at(1)->setValue(int(MUBackground::FillSolid));
            pAction->m_lsParams.at(5)->setValue(int(QColor(200, 100, 50).rgba()));
            pCommand->addAction(pAction);
            return pCommand;
        };
        lsEdits << [&] {
            // Inner is gone once this edit is redone, so the edits after it must use other
            // elements.
            auto *pCommand = new MUCommand(pDocument, "Delete", nullptr, nullptr);
            pCommand->createActionsForDeleteElement(byName(pScene, "Inner"), pScene, false, true);
            return pCommand;
        };
        lsEdits << [&] {
            auto *pCommand = new MUCommand(pDocument, "Key", nullptr, nullptr);
            pCommand->createActionsToRecordKeyframe(pScene->getTimelineManager()->getCurrentTimeline(), byName(pScene, "Text"), MU::PropTop,
                                                    QPair<int, int>(0, 0), QVariant(90.0), true);
            return pCommand;
        };
        lsEdits << [&] {
            auto *pCommand = new MUCommand(pDocument, "Resource", nullptr, nullptr);
            auto *pPicture = new MUResource;
            pPicture->setType(MUResource::ResourceImage);
            pPicture->setName("more.png");
            pPicture->setFileName("more.png");
            // The picture is written to the resource folder before the resource is registered and
            // the command built, so the file is in place when the page is told of it.
            QFile file(pDocument->getResourceFolderPath() + "/more.png");
            if (file.open(QIODevice::WriteOnly))
                file.write(pngOf(Qt::red));
            file.close();
            pDocument->getResourceManager()->addResource(pPicture);
            pCommand->createActionsForAddResource(pPicture, true);
            return pCommand;
        };
        // One name for each edit, in the same order. They are looked up by index, so a new edit
        // needs its name here.
        const QStringList lsNames{"move", "restyle", "remove", "keyframe", "resource"};
        for (int i = 0; i < lsEdits.size(); ++i) {
            pDocument->submitCommand(lsEdits.at(i)(), true);
            // The first pass neither undoes nor redoes: it looks at the edit as just submitted.
            for (const char *pszStep : {"done", "undone", "redone"}) {
                if (QByteArray(pszStep) == "undone")
                    pStack->undo();
                else if (QByteArray(pszStep) == "redone")
                    pStack->redo();
                // The fresh packet stays on the page, so the next undo or redo arrives as a change
                // to a newly drawn scene.
                const QPair<QString, QString> dom = domAndFresh(pPage);
                QVERIFY2(!dom.first.isEmpty(), qPrintable(lsNames.at(i)));
                QVERIFY2(dom.first == dom.second, qPrintable(QStringLiteral("%1 %2:\n%3\n%4").arg(lsNames.at(i), pszStep, dom.first, dom.second)));
            }
        }
    }

    void mediaReportNaturalSizeAndDuration()
    {
        MUEditor *pEditor = open();
        QVERIFY(pEditor);
        MUScene *pScene = pEditor->getCanvas()->getCurrentScene();
        auto *pSound = static_cast<MUMedia *>(byName(pScene, "Sound"));
        MU_TRY_COMPARE(pSound->getDuration(), 500);
        // Placed after the sound check, so that part still runs where no video can be recorded.
        if (m_media.baVideo.isEmpty())
            QSKIP("no video could be recorded here");
        auto *pFilm = static_cast<MUMedia *>(byName(pScene, "Film"));
        MU_TRY_VERIFY(qAbs(pFilm->getDuration() - m_media.dVideoMs) <= 1);
        QCOMPARE(static_cast<MediaResource *>(pFilm->getMediaResource())->getSize(), QSize(64, 48));
    }

    // Plants the same script in the text and in the widget, then looks for its traces. The
    // ProfileScript has to stand before open(), so that its listeners are there ahead of the
    // content.
    void projectContentRunsNothingInThePage()
    {
        // Each page notes which of its frames and pictures have loaded or
        // failed: by then whatever script they carry has had its chance.
        ProfileScript loads(QStringLiteral(
            "(() => { const done = new WeakSet(); window.murelLoaded = (e) => done.has(e);"
            " for (const t of ['load', 'error']) document.addEventListener(t, (e) => done.add(e.target), true); })();"));
        // The catch matters in the widget: reaching for the parent from its sandboxed frame
        // throws, and uncaught that would end the script before the setInterval() which tells the
        // test that it ran.
        const QString strTry = QStringLiteral("try { %1 } catch (e) {}");
        const QString strReach = "window.pwned = 1; parent.pwned = 1; top.pwned = 1; top.MurelCanvas.bridge.setZoomFactor(3);";
        MUEditor *pEditor = open(QStringLiteral("<img src=x onerror=\"%1\"><script>%1</script>").arg(strTry.arg(strReach)),
                                 QStringLiteral("<script>%1 setInterval(() => parent.postMessage({ referrer: document.referrer, "
                                                "ran: true }, '*'), 100);</script>")
                                     .arg(strTry.arg(strReach)));
        QVERIFY(pEditor);
        QWebEnginePage *pPage = pEditor->getCanvas()->page();
        // The text's script gets no chance to run; the widget's runs in its
        // own frame, which reaches nothing of the page and sends no referrer.
        QVERIFY(waitJs(pPage, "[...document.querySelectorAll('#stage iframe, #stage img')].every((e) => murelLoaded(e))"));
        // The widget posts every 100 ms, so a listener added after it has started still gets a
        // message.
        evalJs(pPage, "window.murelWidgetSaid = null; addEventListener('message', (e) => { murelWidgetSaid = e.data; }); 1");
        QVERIFY(waitJs(pPage, "!!murelWidgetSaid && murelWidgetSaid.ran === true"));
        QCOMPARE(evalJs(pPage, "murelWidgetSaid.referrer").toString(), QString());
        // A call a script made on the channel has reached the canvas.
        QVERIFY(PageInput::syncChannel(pPage));
        // join() puts a comma between entries, so a match also means that the stage holds exactly
        // one frame.
        QCOMPARE(evalJs(pPage, "[...document.querySelectorAll('#stage iframe')].map((f) => f.getAttribute('sandbox') + ' ' + "
                                 "f.getAttribute('referrerpolicy')).join()")
                     .toString(),
                 QStringLiteral("allow-scripts no-referrer"));
        QCOMPARE(evalJs(pPage, "typeof window.pwned").toString(), QStringLiteral("undefined"));
        QCOMPARE(pEditor->getCanvas()->getZoomFactor(), 1.0);
        // It is not enough that the text's script did not run: the script element and the onerror
        // attribute must both be gone from the stage.
        QCOMPARE(evalJs(pPage, "document.querySelectorAll('#stage script, #stage [onerror]').length").toInt(), 0);
    }

    void rightClickAsksForOneMenu()
    {
        MUEditor *pEditor = open();
        QVERIFY(pEditor);
        MenuCounter counter;
        // On the application and not on the canvas's own menu, so that a second menu from
        // elsewhere is counted too.
        qApp->installEventFilter(&counter);
        QVERIFY(pEditor->getCanvas()->focusProxy());
        QVERIFY(PageInput::rightClick(pEditor->getCanvas(), QPoint(300, 300)));
        // Waits for the first menu only. The count is compared again after the sync, by when a
        // second one would have been asked for.
        MU_TRY_COMPARE(counter.m_nShown, 1);
        // The page has handled the press and the release, and the canvas
        // every call the page made on them.
        QVERIFY(PageInput::syncChannel(pEditor->getCanvas()->page()));
        qApp->removeEventFilter(&counter);
        QCOMPARE(counter.m_nShown, 1);
    }

    void garbageThenAValidPacketApplies()
    {
        MUEditor *pEditor = open();
        QVERIFY(pEditor);
        MUScene *pScene = pEditor->getCanvas()->getCurrentScene();
        const int nId = byName(pScene, "Box")->getId();
        // Emitting this signal by hand sends text to the page past the model, which is how
        // malformed packets can be tried.
        MUHTMLExposingCanvas *pObject = pEditor->getCanvas()->getExposingCanvas();
        // Runs from empty text through JSON of the wrong shape to parameters without a value or of
        // other types. 1e999 is well-formed JSON but becomes Infinity when JavaScript parses it.
        for (const char *pszGarbage : {"", "not json", "[]", "{\"cmd\": 99999}", "{\"cmd\": 1006, \"params\": [{\"type\": 1}]}",
                                       "{\"cmd\": 1006, \"params\": [{\"type\": 5, \"value\": \"x\"}, {\"type\": 4, \"value\": false}]}",
                                       "{\"cmd\": 1003, \"params\": [{\"type\": 1, \"value\": 1}, {\"type\": 2, \"value\": 1e999}]}"})
            emit pObject->dataChangedToJS(QString::fromLatin1(pszGarbage));
        // The same command as two of the packets above, now with the box's id. The box going to
        // display none shows that the page still handles packets after the bad ones.
        emit pObject->dataChangedToJS(QStringLiteral("{\"cmd\": 1006, \"isUndoCmd\": false, \"params\": [{\"type\": 1, \"value\": %1}, "
                                                     "{\"type\": 4, \"value\": false}]}")
                                          .arg(nId));
        QWebEnginePage *pPage = pEditor->getCanvas()->page();
        QVERIFY(waitJs(pPage, QStringLiteral("(() => { MurelCanvas.layout(); const el = document.querySelector('#stage [data-id=\"%1\"]'); "
                                               "return !!el && getComputedStyle(el).display === 'none'; })()")
                                    .arg(nId)));
        QCOMPARE(evalJs(pPage, QStringLiteral("MurelCanvas.mirror.index.get(%1).elem.o ?? 100").arg(nId)).toDouble(), 100.0);
    }
};

MUREL_TEST(TestCanvasScene)
#include "tst_canvasscene.moc"
