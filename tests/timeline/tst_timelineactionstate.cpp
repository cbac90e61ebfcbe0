#include "testregistry.h"
#include "waits.h"

#include "editfixture.h"

#include "canvas/mucanvas.h"
#include "core/actionmanager.h"
#include "model/animation/muplayback.h"
#include "model/document/mueventlistener.h"
#include "model/elements/mumedia.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/mutimelineplaybackpanel.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

using namespace TimelineEdit;

namespace {

QAction *entry(MU::ElementProperty eProp)
{
    return hostAction(QStringLiteral("Timeline.Add_Keyframe.") + MUKeyframe::getNameByType_NoTR(eProp));
}

QMenu *containerMenu(const QString &strId)
{
    ActionContainer *p = ActionManager::getActionContainer(strId);
    return p ? p->menu() : nullptr;
}

// "text" for an enabled entry, "text (off)" for a disabled one, "title>"
// for a submenu, "-" for a separator.
QStringList menuEntries(const QMenu *pMenu)
{
    QStringList ls;
    for (QAction *pAction : pMenu->actions()) {
        if (pAction->isSeparator())
            ls << QStringLiteral("-");
        else if (pAction->menu())
            ls << pAction->menu()->title() + QLatin1Char('>') + (pAction->menu()->isEnabled() ? "" : " (off)");
        else
            ls << pAction->text() + (pAction->isEnabled() ? "" : " (off)");
    }
    return ls;
}

QString entryState(QAction *pAction)
{
    if (!pAction)
        return QStringLiteral("none");
    // A hidden QAction reads as disabled whatever it was set to.
    if (!pAction->isVisible())
        return QStringLiteral("hidden");
    return QString("shown") + (pAction->isEnabled() ? "" : " off");
}

} // namespace

// Which timeline actions are on for what is selected, the scene's lock and
// the canvas's text editing, and which menu a right click opens.
class TestTimelineActionState : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TimelineHost> m_p;
    MUTimelineView *view() const { return m_p->view(); }
    MUTimelineViewGraphicsScene *scene() const { return m_p->scene(); }
    MUCanvas *canvas() const { return view()->getEditor() ? view()->getEditor()->getCanvas() : nullptr; }

    void select(const QStringList &lsNames)
    {
        MUCommand *pCommand = scene()->createSelectionCommand();
        for (const QString &strName : lsNames)
            scene()->createElemSelectionAct(m_p->element(strName), true, pCommand);
        MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    }
    static void addEvent(MUEventListenerList *pList)
    {
        auto *p = new MUEventListener;
        p->setEventType(MUEventListener::EventMouseClick);
        p->setActionType(MUEventListener::ActionGoToUrl);
        p->setActionData(QJsonObject{{"url", "https://example.org"}});
        pList->addEventListener(p, -1);
    }
    // The text element "T", the HTML widget "W" and the image "I" (a div
    // holds text, an image does not) on the scene beside
    // the fixture's elements.
    void addTextAndWidget()
    {
        MUScene *pScene = view()->getCurrentScene();
        TimelineFixture::addElement(pScene, MU::ElementText, "T", 950);
        TimelineFixture::addElement(pScene, MU::ElementHTMLWidget, "W", 951);
        TimelineFixture::addElement(pScene, MU::ElementImage, "I", 952);
        view()->reloadTimeline();
        QVERIFY(m_p->element("T") && m_p->element("W"));
    }
    // Sends a right click at a viewport point and returns the entries of
    // the menu it opens (empty when none opens).
    QStringList menuAt(const QPoint &pt)
    {
        // The right click activates the window and focuses the view, as a
        // real one does; a closed menu gives the activation back only later
        // on a busy machine.
        view()->window()->activateWindow();
        // Focus is what the menu needs, and is waited for below; an
        // activation that never comes is only worth a word in the log.
        if (!QTest::qWaitForWindowActive(view()->window(), kHangGuardMs))
            qWarning("the view's window did not become active");
        view()->setFocus();
        waitUntil([this]() { return view()->hasFocus(); });
        QStringList ls;
        QTimer timer;
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, [&ls, &timer]() {
            if (auto *pMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                ls = menuEntries(pMenu);
                timer.stop();
                pMenu->close();
            }
        });
        timer.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pt, view()->viewport()->mapToGlobal(pt));
        QApplication::sendEvent(view()->viewport(), &event);
        return ls;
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
        if (canvas())
            canvas()->setEditingText(false);
        m_p.reset();
    }

    void keyframeEntriesFollowTargets_data()
    {
        QTest::addColumn<QStringList>("lsSelected");
        QTest::addColumn<bool>("bEditingText");
        QTest::addColumn<QString>("strTextColor");
        QTest::addColumn<QString>("strOpacity");
        QTest::addColumn<bool>("bTextGroup");
        QTest::newRow("text element") << QStringList{"T"} << false << "shown" << "shown" << true;
        QTest::newRow("text element while editing text") << QStringList{"T"} << true << "shown off" << "shown" << true;
        // The walk stops at an element that cannot take the property,
        // before the editing test.
        QTest::newRow("image while editing text") << QStringList{"I"} << true << "hidden" << "shown" << false;
        QTest::newRow("text and image") << QStringList{"T", "I"} << false << "hidden" << "shown" << false;
        // The targets are walked in scene order: the text element comes
        // first and stops the walk at the editing test.
        QTest::newRow("text and image while editing") << QStringList{"T", "I"} << true << "shown off" << "shown" << true;
    }
    void keyframeEntriesFollowTargets()
    {
        QFETCH(QStringList, lsSelected);
        QFETCH(bool, bEditingText);
        QFETCH(QString, strTextColor);
        QFETCH(QString, strOpacity);
        QFETCH(bool, bTextGroup);
        addTextAndWidget();
        // Editing starts first: it leaves only the edited element selected.
        QVERIFY(canvas());
        canvas()->setEditingText(bEditingText);
        select(lsSelected);
        view()->updateActions();
        QCOMPARE(entryState(entry(MU::PropTextColor)), strTextColor);
        QCOMPARE(entryState(entry(MU::ElementProperty(29))), strTextColor);
        QCOMPARE(entryState(entry(MU::PropOpacity)), strOpacity);
        QMenu *pText = containerMenu(QStringLiteral("Timeline.Add_Keyframe.Text"));
        QVERIFY(pText);
        QCOMPARE(pText->isEnabled(), bTextGroup);
        QVERIFY(containerMenu(QStringLiteral("Timeline.Add_Keyframe"))->isEnabled());
    }

    void lockedSceneDisablesKeyframesAndElementEvents()
    {
        select({"D"});
        view()->updateActions();
        QMenu *pAddKeyframe = containerMenu(QStringLiteral("Timeline.Add_Keyframe"));
        QAction *pElementEvents = hostAction(QStringLiteral("View.Event_Actions_Dialog"));
        QVERIFY(pAddKeyframe && pElementEvents);
        QVERIFY(pAddKeyframe->isEnabled());
        QVERIFY(pElementEvents->isEnabled());
        view()->getCurrentScene()->setLocked(true);
        view()->updateActions();
        QVERIFY(!pAddKeyframe->isEnabled());
        QVERIFY(!pElementEvents->isEnabled());
        // The timeline's own entries stay on.
        for (const char *pszId : {"Timeline.Insert_Label", "Timeline.Insert_Trigger", "Timeline.Open_Timeline_Actions"})
            QVERIFY2(hostAction(QLatin1String(pszId))->isEnabled(), pszId);
        view()->getCurrentScene()->setLocked(false);
        view()->updateActions();
        QVERIFY(pAddKeyframe->isEnabled());
        QVERIFY(pElementEvents->isEnabled());
    }

    void eventActionEntries_data()
    {
        // With event actions of the scene on the clipboard. Entries:
        // element event handlers, copy and paste of event actions.
        QTest::addColumn<QStringList>("lsSelected");
        QTest::addColumn<QString>("strWithEvent");
        QTest::addColumn<QList<bool>>("lsEnabled");
        QTest::newRow("nothing: the scene") << QStringList{} << "" << QList<bool>{true, true, true};
        QTest::newRow("a div with an event") << QStringList{"D"} << "D" << QList<bool>{true, true, true};
        QTest::newRow("a div without") << QStringList{"D"} << "" << QList<bool>{true, false, true};
        QTest::newRow("an HTML widget with an event") << QStringList{"W"} << "W" << QList<bool>{false, false, false};
        QTest::newRow("two divs") << QStringList{"D", "T"} << "D" << QList<bool>{false, false, false};
    }
    void eventActionEntries()
    {
        QFETCH(QStringList, lsSelected);
        QFETCH(QString, strWithEvent);
        QFETCH(QList<bool>, lsEnabled);
        addTextAndWidget();
        MUScene *pScene = view()->getCurrentScene();
        addEvent(pScene);
        scene()->onCopyEventActions();
        QVERIFY(MUTimelineView::canPasteEventActions());
        if (!strWithEvent.isEmpty())
            addEvent(m_p->element(strWithEvent));
        select(lsSelected);
        view()->updateActions();
        const QList<bool> lsActual{hostAction("View.Event_Actions_Dialog")->isEnabled(),
                                   hostAction("Edit.Copy_Event_Actions")->isEnabled(),
                                   hostAction("Edit.Paste_Event_Actions")->isEnabled()};
        QCOMPARE(lsActual, lsEnabled);
    }

    // ---- context menus ----------------------------------------------------------

    void viewMenuOnEmptySpaceOnly()
    {
        m_p->timeline()->addLabel("Intro", 300);
        view()->reloadTimeline();
        MULabelGraphicsItem *pLabel = scene()->getLabelPane()->getLabelItem("Intro");
        pLabel->setSelected(true);
        view()->updateActions();
        // The edit entries show the view's own actions while the view has
        // the focus, as it has under a right click.
        m_p->host.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_p->host.window(), kHangGuardMs));
        view()->setFocus();
        MU_TRY_VERIFY(hostAction("Edit.Cut")->isEnabled());

        const QPoint ptEmpty(view()->viewport()->width() / 2, view()->viewport()->height() - 3);
        QVERIFY(!view()->itemAt(ptEmpty));
        const QStringList lsView = menuAt(ptEmpty);
        const QStringList lsExpected{hostAction("Edit.Cut")->text(),
                                     hostAction("Edit.Copy")->text(),
                                     hostAction("Edit.Paste")->text() + " (off)",
                                     hostAction("Edit.Delete")->text()};
        QCOMPARE(lsView.mid(0, 4), lsExpected);
        QCOMPARE(lsView.at(4), QString("-"));
        int nAddKeyframe = -1;
        for (int i = 0; i < lsView.size(); ++i)
            nAddKeyframe = lsView.at(i).startsWith(containerMenu("Timeline.Add_Keyframe")->title() + '>') ? i : nAddKeyframe;
        QVERIFY(nAddKeyframe > 4);
        QCOMPARE(lsView.mid(nAddKeyframe + 1, 2), (QStringList{"-", "-"}));
        QCOMPARE(lsView.last(), hostAction("View.Event_Actions_Dialog")->text());
        QCOMPARE(lsView.at(lsView.size() - 2), QString("-"));
        QCOMPARE(lsView.at(lsView.size() - 3), hostAction("Edit.Convert_To_Symbol")->text()
                                                   + (hostAction("Edit.Convert_To_Symbol")->isEnabled() ? "" : " (off)"));

        // A label shows its own menu: cut, copy and delete.
        const QStringList lsLabel = menuAt(view()->mapFromScene(centre(pLabel)));
        QCOMPARE(lsLabel, (QStringList{hostAction("Edit.Cut")->text(), hostAction("Edit.Copy")->text(),
                                       hostAction("Edit.Delete")->text()}));

        // A key value shows the item menu, easing first.
        select({"A"});
        key(m_p.get(), "A", 0)->setSelected(true);
        view()->updateActions();
        const QStringList lsKey = menuAt(view()->mapFromScene(centre(key(m_p.get(), "A", 0))));
        QVERIFY(!lsKey.isEmpty());
        QCOMPARE(lsKey.first(), hostAction("Timeline.Easing")->text());
        // A lone key selects no segment: no transition entry applies.
        QCOMPARE(lsKey.mid(1), (QStringList{"-", hostAction("Edit.Cut")->text(), hostAction("Edit.Copy")->text(),
                                            hostAction("Edit.Paste")->text() + " (off)",
                                            hostAction("Edit.Delete")->text(), "-",
                                            hostAction("Timeline.Create_Transition")->text() + " (off)",
                                            hostAction("Timeline.Remove_Transition")->text() + " (off)",
                                            hostAction("Timeline.Invert_Animation_Segment")->text() + " (off)"}));
    }

    void viewMenuOnPlaybackLaneBackground()
    {
        MUScene *pScene = view()->getCurrentScene();
        MUElement *pVideo = TimelineFixture::addElement(pScene, MU::ElementVideo, "V", 960);
        static_cast<MUMedia *>(pVideo)->setDuration(5000);
        m_p->timeline()->addAnimation(MUAnimationFactory::createAnimation(pVideo), LayoutKey(0, 0));
        view()->reloadTimeline();
        m_p->row("V")->expand(true);
        scene()->refresh();
        MUTimelinePlaybackPanel *pLane = scene()->getPlaybackPane(pVideo);
        QVERIFY(pLane && pLane->isVisible());
        const QRectF rc = pLane->sceneBoundingRect();
        const QPoint pt = view()->mapFromScene(QPointF(rc.left() + rc.width() / 2, rc.center().y()));
        QVERIFY(dynamic_cast<MUTimelinePlaybackPanel *>(view()->itemAt(pt)));
        const QStringList lsMenu = menuAt(pt);
        QVERIFY(!lsMenu.isEmpty());
        QCOMPARE(lsMenu.first(), hostAction("Edit.Cut")->text() + " (off)");
        QCOMPARE(lsMenu.last(), hostAction("View.Event_Actions_Dialog")->text());
    }
};

MUREL_TEST(TestTimelineActionState)
#include "tst_timelineactionstate.moc"
