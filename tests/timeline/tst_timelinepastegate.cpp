/*
 * Checks when the host's Edit.Paste is enabled for given clipboard bytes, selection and scene
 * lock, and which other entries a locked scene turns off. The table-driven test selects elements,
 * sets the lock, puts encoded JSON on the clipboard and compares the action's state with its row.
 * States are read only after updateActions(), which the tests call by hand once the selection,
 * lock or clipboard has changed. A passing test unlocks the scene again before it ends.
 */
#include "testregistry.h"

#include "editfixture.h"
#include "waits.h"

#include "model/animation/mutimelineclipdata.h"
#include "model/document/mueventlistener.h"
#include "model/util/mubinaryjson.h"

#include <QClipboard>
#include <QJsonArray>
#include <QMimeData>

using namespace TimelineEdit;

namespace {

// Puts raw bytes on the clipboard under the timeline's own format.
void putTimelineClipBytes(const QByteArray &baData)
{
    // The clipboard takes ownership of the mime data in setMimeData(), so it is made on the heap
    // and not deleted here.
    auto *pMime = new QMimeData();
    pMime->setData(QString::fromLatin1(MUTimelineClipData::kMimeType), baData);
    QGuiApplication::clipboard()->setMimeData(pMime);
}

} // namespace

// When the timeline's Paste is on: what the clipboard holds against what
// it could land on, also in a locked scene, where the keyframe entries and
// the element's event handlers are off but paste and the copy of event
// actions still follow the selection.
class TestTimelinePasteGate : public QObject
{
    Q_OBJECT
private:
    // Made anew by init() for each test and each data row, so no selection, lock or added element
    // carries over.
    std::unique_ptr<TimelineHost> m_p;
    MUTimelineView *view() const { return m_p->view(); }
    MUTimelineViewGraphicsScene *scene() const { return m_p->scene(); }

    void selectNamed(const QStringList &lsNames)
    {
        // One command collects a selection act per name and runs once, so {"D", "Au"} becomes a
        // single selection of two elements.
        MUCommand *pCommand = scene()->createSelectionCommand();
        for (const QString &strName : lsNames)
            scene()->createElemSelectionAct(m_p->element(strName), true, pCommand);
        MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    }
    // An audio element "Au" and a symbol instance "Sy" beside the fixture's.
    void addAudioAndSymbol()
    {
        MUScene *pScene = view()->getCurrentScene();
        TimelineFixture::addElement(pScene, MU::ElementAudio, "Au", 940);
        TimelineFixture::addElement(pScene, MU::ElementSymbol, "Sy", 941);
        // The elements go straight into the model, so the timeline is reloaded to take them in
        // before a test selects them.
        view()->reloadTimeline();
        QVERIFY(m_p->element("Au") && m_p->element("Sy"));
    }

private slots:
    void init()
    {
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->openShown());
        QGuiApplication::clipboard()->clear();
    }
    void cleanup()
    {
        // The clipboard is not part of the host: resetting the host alone would leave the last
        // row's bytes on it.
        QGuiApplication::clipboard()->clear();
        m_p.reset();
    }

    // Labels need only a usable label on the clipboard. Playbacks and keys also need a selected
    // element that can take them, and one such element among several is enough, as the row with a
    // div and audio shows.
    void pasteFollowsClipboardAndTargets_data()
    {
        QTest::addColumn<QByteArray>("baClip"); // the bytes under the timeline format
        QTest::addColumn<QStringList>("lsSelected");
        QTest::addColumn<bool>("bLocked");
        QTest::addColumn<bool>("bEnabled");
        const auto clip = [](const QJsonObject &jo) { return MUBinaryJson::fromObject(jo); };
        const QJsonObject joLabels{{"timeline-labels", QJsonArray{QJsonObject{{"labelName", "Intro"}, {"labelValue", 100}}}}};
        // Builds one playback entry with an empty list of playbacks, so the rows differ only in
        // the source's type: 2 for a video, 1 for an audio and 7 for a symbol, as their names say.
        const auto playback = [&clip](int nType) {
            return clip({{"timeline-playbacks", QJsonArray{QJsonObject{{"element_type", nType}, {"playbacks", QJsonArray{}}}}}});
        };
        // One lane with a single key at 0 ms and neither value nor unit; the rows expect the
        // property and the target to decide, so nothing more is filled in.
        const auto keys = [&clip](int nProp) {
            const QJsonObject joKeyframe{{"type", nProp}, {"keyValues", QJsonArray{QJsonObject{{"time", 0}}}}};
            return clip({{"timeline-anims", QJsonArray{QJsonObject{{"keyframes", QJsonArray{joKeyframe}}}}}});
        };
        QTest::newRow("labels, whatever is selected") << clip(joLabels) << QStringList{"D"} << false << true;
        QTest::newRow("labels in a locked scene") << clip(joLabels) << QStringList{"D"} << true << true;
        QTest::newRow("a video's playback onto audio") << playback(2) << QStringList{"Au"} << false << true;
        QTest::newRow("an audio's playback onto a div") << playback(1) << QStringList{"D"} << false << false;
        QTest::newRow("a symbol's playback onto audio") << playback(7) << QStringList{"Au"} << false << false;
        QTest::newRow("a symbol's playback onto a symbol") << playback(7) << QStringList{"Sy"} << false << true;
        QTest::newRow("volume keys onto a div") << keys(MU::PropVolume) << QStringList{"D"} << false << false;
        QTest::newRow("volume keys onto audio") << keys(MU::PropVolume) << QStringList{"Au"} << false << true;
        QTest::newRow("volume keys, a div and audio") << keys(MU::PropVolume) << QStringList{"D", "Au"} << false << true;
        QTest::newRow("opacity keys in a locked scene") << keys(MU::PropOpacity) << QStringList{"D"} << true << true;
        // The right format with an empty array carries no item, so the presence of the format must
        // not be enough to enable Paste.
        QTest::newRow("nothing to paste") << clip(QJsonObject{{"timeline-labels", QJsonArray{}}}) << QStringList{"D"}
                                          << false << false;
        // A label counts only with its labelValue; a name alone leaves nothing that could be
        // placed in time.
        QTest::newRow("a label without its time") << clip({{"timeline-labels", QJsonArray{QJsonObject{{"labelName", "Intro"}}}}})
                                                  << QStringList{"D"} << false << false;
        QTest::newRow("not a binary JSON document") << QByteArray("timeline?") << QStringList{"D"} << false << false;
    }
    void pasteFollowsClipboardAndTargets()
    {
        QFETCH(QByteArray, baClip);
        QFETCH(QStringList, lsSelected);
        QFETCH(bool, bLocked);
        QFETCH(bool, bEnabled);
        addAudioAndSymbol();
        selectNamed(lsSelected);
        view()->getCurrentScene()->setLocked(bLocked);
        QGuiApplication::clipboard()->clear();
        view()->updateActions();
        QAction *pPaste = hostAction(QStringLiteral("Edit.Paste"));
        QVERIFY(pPaste);
        // Focus on the view, so that the host's Paste mirrors the timeline's.
        m_p->host.window()->activateWindow();
        // The window system activates the window some time after the request, and a widget in an
        // inactive window does not report hasFocus(), so the wait comes before setFocus().
        QVERIFY(QTest::qWaitForWindowActive(m_p->host.window(), kHangGuardMs));
        view()->setFocus();
        MU_TRY_VERIFY(view()->hasFocus());
        // With an empty clipboard Paste is off in every row, so an enabled state further down can
        // come only from the bytes put there next.
        QVERIFY(!pPaste->isEnabled());
        putTimelineClipBytes(baClip);
        view()->updateActions();
        QCOMPARE(pPaste->isEnabled(), bEnabled);
        view()->getCurrentScene()->setLocked(false);
    }

    // The closing step selects A, which gets no event action here, to show that the copy entry
    // depends on what the selection has and is not simply on all the time.
    void lockedSceneKeepsTheEventActionCopy()
    {
        auto *pListener = new MUEventListener;
        pListener->setEventType(MUEventListener::EventMouseClick);
        pListener->setActionType(MUEventListener::ActionGoToUrl);
        pListener->setActionData(QJsonObject{{"url", "https://example.org"}});
        m_p->element("D")->addEventListener(pListener, -1);
        selectNamed({"D"});
        view()->getCurrentScene()->setLocked(true);
        view()->updateActions();
        QVERIFY(!hostAction(QStringLiteral("View.Event_Actions_Dialog"))->isEnabled());
        // Add Keyframe is a container with a menu, so the enabled state is read from that menu and
        // not from an action.
        QVERIFY(!ActionManager::getActionContainer(QStringLiteral("Timeline.Add_Keyframe"))->menu()->isEnabled());
        // What D has can still be copied; the timeline's own entries stay on.
        QVERIFY(hostAction(QStringLiteral("Edit.Copy_Event_Actions"))->isEnabled());
        QVERIFY(hostAction(QStringLiteral("Timeline.Insert_Label"))->isEnabled());
        view()->getCurrentScene()->setLocked(false);
        selectNamed({"A"});
        view()->updateActions();
        QVERIFY(!hostAction(QStringLiteral("Edit.Copy_Event_Actions"))->isEnabled());
    }
};

MUREL_TEST(TestTimelinePasteGate)
#include "tst_timelinepastegate.moc"
