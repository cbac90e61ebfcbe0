/*
 * Exercises the label, trigger and playback lanes of a timeline view by changing the model,
 * rebuilding the view and then using the lanes with mouse events or direct calls. Results are read
 * on both sides, in the items on screen and in the model behind them, along with undo texts and
 * logged actions. Items are looked up after the rebuild that creates them, and a log is opened
 * just before the step it measures. The host is new for each test, while the event action dialog
 * is one shared instance that has to be hidden between uses.
 */
#include "testregistry.h"

#include "editfixture.h"

#include "events/mueventactiondialog.h"
#include "model/animation/muplayback.h"
#include "model/document/muclipboard.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/elements/mumedia.h"
#include "model/services/mupromptservice.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/mutimelineplaybackpanel.h"
#include "timeline/mutimelinetriggerpanel.h"

#include <QClipboard>
#include <QJsonDocument>
#include <QScrollBar>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPainter>
#include <QValidator>

using namespace TimelineEdit;

namespace {

// The type comes as a plain number so that table rows can list it and loops can compute it. The
// time goes into the event data, while speed and start position travel in the action data. Callers
// hand the result straight to a listener list.
MUEventListener *playbackAction(int nType, int nTime, const QJsonObject &joData)
{
    auto *pAction = new MUEventListener;
    pAction->setEventType(MUEventListener::EventPlayback);
    pAction->setActionType(static_cast<MUEventListener::ActionType>(nType));
    pAction->setEventData(QJsonObject{{"action_time", nTime}});
    pAction->setActionData(joData);
    return pAction;
}

// Changes the model alone. The trigger has no item until the view is reloaded or the trigger pane
// is asked to create one. The returned list serves to find that item and to compare with what the
// dialog shows.
MUEventListenerList *addTrigger(MUTimeline *pTimeline, int nTime)
{
    auto *pList = new MUEventListenerList;
    auto *pListener = new MUEventListener;
    pListener->setEventType(MUEventListener::EventTrigger);
    pListener->setEventData(QJsonObject{{"action_time", nTime}});
    pList->addEventListener(pListener, -1);
    pTimeline->addTrigger(pList);
    return pList;
}

} // namespace

class TestTimelineLanes : public QObject
{
    Q_OBJECT
private:
    // Replaced for every test, so the accessors below go through it on each call instead of
    // keeping pointers that would outlive their host.
    std::unique_ptr<TimelineHost> m_p;
    MUTimelineView *view() const { return m_p->view(); }
    MUTimelineViewGraphicsScene *scene() const { return m_p->scene(); }
    QUndoStack *stack() const { return m_p->pDocument->getUndoStack(); }
    MUTimelineLabelPanel *labels() const { return scene()->getLabelPane(); }
    QLineEdit *nameEditor() const { return labels()->getNameEditor(); }

    // A media or symbol element with a playback animation in the base
    // layout, the view rebuilt.
    MUElement *addPlaybackElement(MU::ElementType eType, const QString &strName, int nDuration)
    {
        MUScene *pScene = view()->getCurrentScene();
        MUElement *pElement = TimelineFixture::addElement(pScene, eType, strName, 900 + pScene->getChildren().size());
        // An element that is not a MUMedia takes no duration, and nDuration is then ignored. The
        // length must be set before the reload, since the playback lane draws its runs from it.
        if (auto *pMedia = dynamic_cast<MUMedia *>(pElement))
            pMedia->setDuration(nDuration);
        m_p->timeline()->addAnimation(MUAnimationFactory::createAnimation(pElement), LayoutKey(0, 0));
        view()->reloadTimeline();
        return pElement;
    }
    // Null when the base layout has no animation for the element or one of another kind. Callers
    // use the result unchecked, so the element has to come from addPlaybackElement.
    MUPlaybackAnimation *playbackOf(MUElement *pElement) const
    {
        return qobject_cast<MUPlaybackAnimation *>(m_p->timeline()->getAnimation(pElement, LayoutKey(0, 0)));
    }
    // Adds to or takes from the current selection and does not replace it: selecting D and then A
    // leaves two elements picked. A test that needs one element has to deselect the others itself.
    void select(const QString &strName, bool bSelect)
    {
        MUCommand *pCommand = scene()->createSelectionCommand();
        scene()->createElemSelectionAct(m_p->element(strName), bSelect, pCommand);
        MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    }
    // Stands for typing and confirming without key events or focus. setText does not consult the
    // validator, so names given here reach the label code unfiltered; the validator has its own
    // test. Emitting editingFinished is what commits the name.
    void typeName(const QString &strName)
    {
        nameEditor()->setText(strName);
        emit nameEditor()->editingFinished();
    }

private slots:
    // Runs before every test and every data row, so nothing carries over from one row to the next.
    // If a check fails here, the test itself is not run.
    void init()
    {
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->openShown());
        QVERIFY(labels());
        QVERIFY(scene()->getTriggerPane());
    }
    void cleanup()
    {
        // The dialog outlives the host and may still point at a listener list of the document, so
        // it is hidden before the host goes. Asking hasInstance first leaves tests that had no use
        // for the dialog untouched.
        if (MUEventActionDialog::hasInstance())
            MUEventActionDialog::getInstance()->hide();
        m_p.reset();
    }

    // ---- labels -------------------------------------------------------------

    void proposesFirstFreeName_data()
    {
        QTest::addColumn<QStringList>("lsExisting");
        QTest::addColumn<QString>("strProposed");
        QTest::newRow("none") << QStringList() << "Label_1";
        QTest::newRow("gap") << QStringList{"Label_1", "Label_3"} << "Label_2";
    }
    // With Label_1 and Label_3 taken the proposal is Label_2, not Label_4: gaps are filled first.
    // Both labels stand at 100, so the names decide and not the times. The proposal is fully
    // selected, which lets typing replace it.
    void proposesFirstFreeName()
    {
        QFETCH(QStringList, lsExisting);
        QFETCH(QString, strProposed);
        for (const QString &strName : lsExisting)
            m_p->timeline()->addLabel(strName, 100);
        view()->reloadTimeline();
        labels()->prepareAddLabel();
        QVERIFY(labels()->getGraphicsProxy()->isVisible());
        QCOMPARE(nameEditor()->text(), strProposed);
        QCOMPARE(nameEditor()->selectedText(), strProposed);
    }

    void addsTrimmedLabelAtPlayhead()
    {
        view()->setCurrentTime(1500);
        labels()->prepareAddLabel();
        typeName("  Intro  ");
        QCOMPARE(stack()->undoText(), QString("Insert Timeline Label"));
        // The default of -1 tells a missing label from one at time 0.
        QCOMPARE(m_p->timeline()->getMapLabel2TS().value("Intro", -1), 1500);
        QCOMPARE(labels()->getLabelItems().size(), 1);
        QCOMPARE(labels()->getLabelItems().first()->getLabelName(), QString("Intro"));
        QVERIFY(!labels()->getGraphicsProxy()->isVisible());
        // Letter case makes another name.
        labels()->prepareAddLabel();
        typeName("intro");
        QCOMPARE(m_p->timeline()->getMapLabel2TS().size(), 2);
    }

    // Three spaces trim to an empty name. That counts as giving up: the editor closes, with no
    // label and no undo step.
    void blankNameAddsNothing()
    {
        const int nCount = stack()->count();
        labels()->prepareAddLabel();
        typeName("   ");
        QCOMPARE(stack()->count(), nCount);
        QVERIFY(m_p->timeline()->getMapLabel2TS().isEmpty());
        QVERIFY(!labels()->getGraphicsProxy()->isVisible());
    }

    void duplicateIsRefused()
    {
        m_p->timeline()->addLabel("Intro", 0);
        view()->reloadTimeline();
        // Must exist before the duplicate is entered, because the message appears while typeName
        // is still running. It also records the request whose title and text are read below.
        MUMessageBoxResponder responder;
        const int nCount = stack()->count();
        labels()->prepareAddLabel();
        typeName(" Intro");
        QCOMPARE(responder.count(), 1);
        QCOMPARE(responder.requests().first().m_strTitle, QString("Murel"));
        QCOMPARE(responder.requests().first().m_strText,
                 QString("The label name already exists.\nPlease enter another name."));
        QCOMPARE(stack()->count(), nCount);
        // Unlike a blank name, a refused one keeps the editor open, with the trimmed text selected
        // for another try. The leading space in \" Intro\" does not make it a new name. cancelEdit
        // then ends the pending edit.
        QVERIFY(labels()->getGraphicsProxy()->isVisible());
        QCOMPARE(nameEditor()->selectedText(), QString("Intro"));
        labels()->cancelEdit();
    }

    void validatorRefusesQuotesAndBackslash_data()
    {
        QTest::addColumn<QString>("strText");
        QTest::addColumn<bool>("bAccepted");
        QTest::newRow("plain") << "Act 1" << true;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("single quote") << "it's" << false;
        QTest::newRow("double quote") << "\"x\"" << false;
    }
    void validatorRefusesQuotesAndBackslash()
    {
        QFETCH(QString, strText);
        QFETCH(bool, bAccepted);
        // validate takes the text and the cursor position by non-const reference, hence the local
        // copies. Comparing with Acceptable counts an intermediate result as refused too.
        int nPos = 0;
        QString str = strText;
        QCOMPARE(nameEditor()->validator()->validate(str, nPos) == QValidator::Acceptable, bAccepted);
    }

    void renameAndUndoRemoval()
    {
        m_p->timeline()->addLabel("Intro", 400);
        view()->reloadTimeline();
        MULabelGraphicsItem *pItem = labels()->getLabelItems().first();
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, view()->mapFromScene(centre(pItem)));
        QVERIFY(labels()->getGraphicsProxy()->isVisible());
        QCOMPARE(nameEditor()->text(), QString("Intro"));
        const int nCount = stack()->count();
        // Confirming the old name is neither a duplicate nor a change: the undo count stays and no
        // message is expected. The item survives it, as the second double click goes to the same
        // pItem.
        typeName("Intro");
        QCOMPARE(stack()->count(), nCount);
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, view()->mapFromScene(centre(pItem)));
        typeName("Outro ");
        QCOMPARE(stack()->undoText(), QString("Rename Timeline Label"));
        // The items are fetched anew after the rename and after each undo, so the test does not
        // depend on whether the panel keeps its item or builds another.
        QCOMPARE(labels()->getLabelItems().first()->getLabelName(), QString("Outro"));
        QCOMPARE(m_p->timeline()->getLabelValue("Outro"), 400);
        stack()->undo();
        QCOMPARE(labels()->getLabelItems().first()->getLabelName(), QString("Intro"));

        // A removed label's item comes back with the undo.
        auto *pCommand = new MUCommand(m_p->pDocument, "Remove", nullptr, nullptr);
        auto *pRemove = new MUCommandAction(MUCommandAction::RemoveLabel, m_p->pDocument, 3, false);
        // The parameters are the timeline, the name and the time, in that order. The time is no
        // use for the removal itself but lets the undo put the label back at 400, which the last
        // check reads.
        pRemove->m_lsParams << new MUCmdParam(m_p->timeline(), false) << new MUCmdParam(QString("Intro"))
                            << new MUCmdParam(400);
        pCommand->addAction(pRemove);
        m_p->pDocument->submitCommand(pCommand, false);
        QVERIFY(labels()->getLabelItems().isEmpty());
        stack()->undo();
        QCOMPARE(labels()->getLabelItems().size(), 1);
        QCOMPARE(labels()->getLabelItems().first()->getLabelValue(), 400);
    }

    void longNameIsCut()
    {
        // Seventy characters, far wider than a flag may grow, while \"A\" fits whole and serves as
        // the counterpart.
        const QString strLong = QString("Chapter").repeated(10);
        m_p->timeline()->addLabel(strLong, 0);
        m_p->timeline()->addLabel("A", 2000);
        view()->reloadTimeline();
        MULabelGraphicsItem *pLong = labels()->getLabelItem(strLong);
        const QFontMetrics fm{QFont()};
        const QString strShown = pLong->shownText(fm);
        QVERIFY(strShown.endsWith("..."));
        QVERIFY(strShown.size() < strLong.size());
        // The cut falls between letters, so the width less 10 can miss 100 by a little, and how
        // much depends on the font. Two wide letters are allowed: a width of 110 gives a
        // difference of 0 and passes in any font.
        QVERIFY(qAbs(pLong->boundingRect().width() - 10 - 100) < fm.horizontalAdvance("WW"));
        QCOMPARE(labels()->getLabelItem("A")->shownText(fm), QString("A"));
        // repaint draws at once, where update would wait for the event loop, so the tool tips are
        // read after a real paint. Only the shortened name needs one; the other stays empty.
        view()->viewport()->repaint();
        QCOMPARE(pLong->toolTip(), strLong);
        QCOMPARE(labels()->getLabelItem("A")->toolTip(), QString());
    }

    void labelDragStopsAtZero()
    {
        m_p->timeline()->addLabel("Intro", 400);
        view()->reloadTimeline();
        MULabelGraphicsItem *pItem = labels()->getLabelItems().first();
        // The pointer goes 200 pixels to the left, past the start of the timeline. The label stops
        // at 0 and does not turn negative or refuse the move, and the item agrees with the model.
        drag(view(), centre(pItem), -200);
        QCOMPARE(stack()->undoText(), QString("Move Timeline Items"));
        QCOMPARE(m_p->timeline()->getLabelValue("Intro"), 0);
        QCOMPARE(pItem->getLabelValue(), 0);
        // Same time again: nothing queued.
        pItem->doGeometryChange(0);
        pItem->completeGeometryChange();
        QCOMPARE(scene()->pendingCmdActionCount(), 0);
    }

    void flagClicksPickAloneOrToggle_data()
    {
        QTest::addColumn<bool>("bLabels");
        QTest::newRow("labels") << true;
        QTest::newRow("triggers") << false;
    }

    // Labels and triggers must answer clicks alike, so one body runs for both kinds. Both kinds
    // are present in either row, with times far enough apart that a click meets a single flag.
    void flagClicksPickAloneOrToggle()
    {
        QFETCH(bool, bLabels);
        m_p->timeline()->addLabel("A", 400);
        m_p->timeline()->addLabel("B", 1500);
        addTrigger(m_p->timeline(), 1000);
        addTrigger(m_p->timeline(), 2500);
        view()->reloadTimeline();
        MUTimelineTriggerPanel *pTriggers = scene()->getTriggerPane();
        QList<QGraphicsItem *> lsFlags;
        if (bLabels) {
            lsFlags << labels()->getLabelItem("A") << labels()->getLabelItem("B");
        } else {
            for (MUTriggerGraphicsItem *pItem : pTriggers->getTriggerItems())
                lsFlags << pItem;
        }
        QCOMPARE(lsFlags.size(), 2);
        QGraphicsItem *pFirst = lsFlags.at(0);
        QGraphicsItem *pSecond = lsFlags.at(1);
        // Asks the panel under test whether it holds flags that can be moved. It is true after a
        // pick and must turn false once the selection is cleared.
        const auto focusedPick = [&] {
            return bLabels ? labels()->canChangGeoLabelItems() : pTriggers->canChangGeoTriggerItems();
        };

        click(view(), centre(pFirst));
        QVERIFY(pFirst->isSelected() && !pSecond->isSelected());
        QVERIFY(focusedPick());
        click(view(), centre(pSecond), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(pFirst->isSelected() && pSecond->isSelected());
        click(view(), centre(pFirst), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(!pFirst->isSelected() && pSecond->isSelected());
        // At this point only the second flag is picked. A right click on one outside the selection
        // makes it the sole pick, so a menu opened there concerns the flag under the pointer.
        click(view(), centre(pFirst), Qt::RightButton);
        QVERIFY(pFirst->isSelected() && !pSecond->isSelected());
        // A plain click on a picked flag among others leaves it alone.
        click(view(), centre(pSecond), Qt::LeftButton, Qt::ControlModifier);
        click(view(), centre(pSecond));
        QVERIFY(!pFirst->isSelected() && pSecond->isSelected());

        if (bLabels)
            labels()->selectAllLabelItems();
        else
            pTriggers->selectAllTriggerItems();
        QVERIFY(pFirst->isSelected() && pSecond->isSelected());
        // No flag stands at 4000, and taking the height of the first one keeps the click within
        // the same lane. An empty spot clears the whole pick.
        click(view(), QPointF(scene()->time2Pixel(4000), centre(pFirst).y()));
        QVERIFY(!pFirst->isSelected() && !pSecond->isSelected());
        QVERIFY(!focusedPick());
    }

    void labelsPinnedAfterScroll()
    {
        m_p->timeline()->addLabel("Intro", 400);
        addTrigger(m_p->timeline(), 1000);
        view()->reloadTimeline();
        // A scroll bar clamps its value to its range, so the scene is made 3000 high first;
        // otherwise the 200 could be cut down and the test would prove little.
        view()->setSceneRect(0, 0, 2000, 3000);
        view()->verticalScrollBar()->setValue(200);
        QApplication::processEvents();
        // Scrolled down, the top edge of the view is another scene position. Labels must follow it
        // exactly and the trigger lane must stay 18 view pixels below, so the positions are
        // compared through mapToScene.
        const double yTop = view()->mapToScene(0, 0).y();
        QCOMPARE(labels()->y(), yTop);
        QCOMPARE(labels()->getLabelItems().first()->y(), yTop);
        QCOMPARE(scene()->getTriggerPane()->y(), view()->mapToScene(0, 18).y());
    }

    // ---- triggers -----------------------------------------------------------

    void triggerItemsStandAtTheirTime()
    {
        addTrigger(m_p->timeline(), 1000);
        view()->reloadTimeline();
        MUTimelineTriggerPanel *pLane = scene()->getTriggerPane();
        QCOMPARE(pLane->getTriggerItems().size(), 1);
        MUTriggerGraphicsItem *pItem = pLane->getTriggerItems().first();
        QCOMPARE(pItem->x(), double(scene()->time2Pixel(1000)));
        QCOMPARE(pItem->y(), pLane->y() + 4.5);
    }

    // One flag stands for a whole listener list. Dragging it must give a single action and still
    // shift both listeners, or the trigger would fall apart into two times.
    void triggerDropMovesEveryListener()
    {
        MUEventListenerList *pList = addTrigger(m_p->timeline(), 1000);
        auto *pSecond = new MUEventListener;
        pSecond->setEventType(MUEventListener::EventTrigger);
        pSecond->setEventData(QJsonObject{{"action_time", 1000}});
        pList->addEventListener(pSecond, -1);
        view()->reloadTimeline();
        MUTriggerGraphicsItem *pItem = scene()->getTriggerPane()->getTriggerItems().first();
        MessageLog log(EditorManager::getInstance()->activeEditor());
        // Half of the pixels of one second is a move of 500 ms, so 1000 becomes 1500 whatever the
        // zoom is.
        const int nPps = int(m_p->timeline()->getPixelPerSec());
        drag(view(), centre(pItem), nPps / 2.0);
        QCOMPARE(log.count(MUCommandAction::MoveTrigger), 1);
        for (MUEventListener *pListener : pList->getEventListeners())
            QCOMPARE(pListener->getEventData().value("action_time").toInt(), 1500);
        QCOMPARE(pItem->getActionTime(), 1500);
    }

    // Two triggers share time 0 with the playhead on it. With none picked the one added last is
    // opened; picking the first makes it win. At 700 no trigger stands, so the dialog shows a list
    // that is neither of them.
    void insertTriggerPicksSelectedThenLast()
    {
        MUEventListenerList *pFirst = addTrigger(m_p->timeline(), 0);
        MUEventListenerList *pSecond = addTrigger(m_p->timeline(), 0);
        view()->reloadTimeline();
        view()->setCurrentTime(0);
        MUEventActionDialog *pDialog = MUEventActionDialog::getInstance();
        scene()->insertTrigger();
        QCOMPARE(pDialog->getEventListenerList(), pSecond);
        QCOMPARE(pDialog->getEventActionDlgType(), MUEventActionDialog::EventActionDlgTrigger);
        pDialog->hide();
        scene()->getTriggerPane()->getTriggerItem(pFirst)->setSelected(true);
        scene()->insertTrigger();
        QCOMPARE(pDialog->getEventListenerList(), pFirst);
        pDialog->hide();
        view()->setCurrentTime(700);
        scene()->insertTrigger();
        QVERIFY(pDialog->isVisible());
        QVERIFY(pDialog->getEventListenerList() != pFirst && pDialog->getEventListenerList() != pSecond);
    }

    void dialogOpeners()
    {
        MUEventActionDialog *pDialog = MUEventActionDialog::getInstance();
        scene()->openTimelineActions();
        QCOMPARE(pDialog->getEventListenerList(), m_p->timeline()->getEventListenerList());
        QCOMPARE(pDialog->getEventActionDlgType(), MUEventActionDialog::EventActionDlgTimeline);
        pDialog->hide();
        scene()->openElementEventActions();
        // QCOMPARE needs both sides to have one type, and the scene is itself a listener list. The
        // cast to the base also makes the pointers comparable if the base sits at another address
        // inside the object.
        QCOMPARE(pDialog->getEventListenerList(), static_cast<MUEventListenerList *>(view()->getCurrentScene()));
        QCOMPARE(pDialog->getEventActionDlgType(), MUEventActionDialog::EventActionDlgScene);
        pDialog->hide();
        select("D", true);
        scene()->openElementEventActions();
        QCOMPARE(pDialog->getEventListenerList(), static_cast<MUEventListenerList *>(m_p->element("D")));
        QCOMPARE(pDialog->getEventActionDlgType(), MUEventActionDialog::EventActionDlgElement);
        pDialog->hide();
        // D is still selected, so this makes two picked elements. With no single element to open,
        // the call falls back to the scene.
        select("A", true);
        scene()->openElementEventActions();
        QCOMPARE(pDialog->getEventActionDlgType(), MUEventActionDialog::EventActionDlgScene);
        pDialog->hide();
        // Icon 5 of a row opens that row's element.
        scene()->onClickScenePanel(5, m_p->row("G"));
        QCOMPARE(pDialog->getEventListenerList(), static_cast<MUEventListenerList *>(m_p->element("G")));
        pDialog->hide();
        // This trigger comes after the last reload, so its item is made by hand and the top items
        // are placed before the centre is taken for the double click.
        MUTriggerGraphicsItem *pItem = scene()->getTriggerPane()->createTriggerItem(addTrigger(m_p->timeline(), 300));
        scene()->updateTopItemPos();
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, view()->mapFromScene(centre(pItem)));
        QCOMPARE(pDialog->getEventListenerList(), pItem->getEventActions());
    }

    // ---- element event actions ----------------------------------------------

    void copyPasteEventActions()
    {
        MUScene *pScene = view()->getCurrentScene();
        // One event makes sense only on a scene, the other on a scene or an element. The pair
        // shows whether the paste filters by its target.
        auto addListener = [](MUEventListenerList *pList, int nEvent) {
            auto *p = new MUEventListener;
            p->setEventType(static_cast<MUEventListener::EventType>(nEvent));
            p->setActionType(MUEventListener::ActionGoToUrl);
            p->setActionData(QJsonObject{{"url", "https://example.org"}});
            pList->addEventListener(p, -1);
        };
        addListener(pScene, MUEventListener::EventSceneActivate);
        addListener(pScene, MUEventListener::EventMouseClick);
        // The clipboard is shared with the desktop and may hold anything when the test starts, so
        // it cannot be expected to be empty. The check asks only that a possible paste has data
        // behind it.
        QVERIFY(!MUTimelineView::canPasteEventActions() || QGuiApplication::clipboard()->mimeData());
        scene()->onCopyEventActions();
        QVERIFY(MUTimelineView::canPasteEventActions());

        // Two selected: nothing.
        select("A", true);
        select("D", true);
        const int nCount = stack()->count();
        scene()->onPasteEventActions();
        QCOMPARE(stack()->count(), nCount);

        // Into D: the scene-only event is skipped.
        select("A", false);
        select("G", false);
        scene()->onPasteEventActions();
        // One step more than before, although the selection changed twice in between: selecting
        // leaves the undo stack alone, and the count is the paste's.
        QCOMPARE(stack()->count(), nCount + 1);
        QCOMPARE(stack()->undoText(), QString("Paste Event Actions"));
        QCOMPARE(m_p->element("D")->getEventListeners().size(), 1);
        QCOMPARE(int(m_p->element("D")->getEventListeners().first()->getEventType()),
                 int(MUEventListener::EventMouseClick));

        // Nothing selected: the scene takes both.
        select("D", false);
        scene()->onPasteEventActions();
        // Pasting appends to the two listeners already there, giving 2 + 2 = 4, and does not
        // replace them. One undo takes both pasted ones away.
        QCOMPARE(pScene->getEventListeners().size(), 4);
        stack()->undo();
        QCOMPARE(pScene->getEventListeners().size(), 2);
    }

    // ---- playback lanes -----------------------------------------------------

    void playbackSpans_data()
    {
        QTest::addColumn<QList<int>>("lsTypes");
        QTest::addColumn<QList<int>>("lsTimes");
        QTest::addColumn<QList<int>>("lsSpeeds");
        QTest::addColumn<QString>("strSpans");
        QTest::addColumn<int>("nWidth");
        // spans: x+width, '<' for backward
        QTest::newRow("start, pause, play") << QList<int>{40, 43, 41} << QList<int>{0, 2000, 3000}
                                            << QList<int>{100, 0, 100} << "0+200 200+0< 300+300" << 600;
        // At speed 200 the 5000 ms pass in 2500, hence 250 pixels.
        QTest::newRow("double speed") << QList<int>{40} << QList<int>{0} << QList<int>{200} << "0+250" << 250;
        QTest::newRow("backward") << QList<int>{40} << QList<int>{0} << QList<int>{-100} << "0+500<" << 500;
        // One second at double speed uses up 2000 ms of the clip. After the pause, play at normal
        // speed has 3000 ms left: 200 + 300 = 500. Counting timeline time instead would leave 4000
        // ms.
        QTest::newRow("pause scaled") << QList<int>{40, 43, 41} << QList<int>{0, 1000, 2000} << QList<int>{200, 0, 100}
                                      << "0+100 100+0< 200+300" << 500;
        // The run ends at 5000, before the pause at 6000, and its width stops there and does not
        // stretch to the pause. With nothing left to continue, play at 7000 starts over with the
        // full 500 pixels.
        QTest::newRow("pause after run out") << QList<int>{40, 43, 41} << QList<int>{0, 6000, 7000}
                                             << QList<int>{100, 0, 100} << "0+500 600+0< 700+500" << 1200;
        // Speed 0 gets nowhere, so the span is empty and counts as not forward. The lane still
        // reaches the marker at 100.
        QTest::newRow("speed 0") << QList<int>{40} << QList<int>{1000} << QList<int>{0} << "100+0<" << 100;
        QTest::newRow("two at 0") << QList<int>{40, 41} << QList<int>{0, 0} << QList<int>{100, 100}
                                  << "0+500 0+500" << 500;
    }
    void playbackSpans()
    {
        QFETCH(QList<int>, lsTypes);
        QFETCH(QList<int>, lsTimes);
        QFETCH(QList<int>, lsSpeeds);
        QFETCH(QString, strSpans);
        QFETCH(int, nWidth);
        MUElement *pVideo = addPlaybackElement(MU::ElementVideo, "V", 5000);
        MUPlaybackAnimation *pAnimation = playbackOf(pVideo);
        for (int i = 0; i < lsTypes.size(); ++i) {
            // A pause gets no speed, so the 0 that stands for it in the table merely keeps the
            // three lists the same length.
            const QJsonObject joData = lsTypes.at(i) == 43 ? QJsonObject() : QJsonObject{{"speed", lsSpeeds.at(i)}};
            pAnimation->addEventListener(playbackAction(lsTypes.at(i), lsTimes.at(i), joData));
        }
        // As the playback commands do: the model works its durations out.
        pAnimation->updatePlayback();
        // Set before the rebuild, because the expected widths are pixels at this zoom: 1 pixel for
        // every 10 ms.
        m_p->timeline()->setPixelPerSec(100);
        view()->reloadTimeline();
        MUTimelinePlaybackPanel *pLane = scene()->getPlaybackPane(pVideo);
        QVERIFY(pLane);
        QStringList ls;
        for (const auto &span : pLane->spans())
            ls << QString("%1+%2%3").arg(span.nX).arg(span.nWidth).arg(span.bForward ? "" : "<");
        QCOMPARE(ls.join(' '), strSpans);
        QCOMPARE(pLane->boundingRect().width(), double(nWidth));
        // The model stores the same ends (but where two actions share a time).
        if (!strSpans.startsWith("0+500 0+500")) {
            // spans also gives the end of the last run in milliseconds, 3000 + 3000 = 6000 in the
            // first row. It is worked out apart from the duration kept by updatePlayback, so the
            // two must agree.
            int nEnd = 0;
            pLane->spans(&nEnd);
            QCOMPARE(pAnimation->getPlayback()->duration(), nEnd);
        }
    }

    // The lane draws the runs of the element's length now; drawing it leaves
    // the timeline as saved, with the durations the last edit worked out.
    void drawingTheLaneChangesNothingSaved()
    {
        MUElement *pVideo = addPlaybackElement(MU::ElementVideo, "V", 5000);
        MUPlaybackAnimation *pAnimation = playbackOf(pVideo);
        pAnimation->addEventListener(playbackAction(40, 1000, QJsonObject{{"speed", 100}}));
        pAnimation->updatePlayback();
        QJsonObject joSaved;
        m_p->timeline()->serialize(joSaved);
        // The clip grows after the save and without another updatePlayback. The stored durations
        // now belong to 5000 ms while the lane has to draw 8000, ending at 1000 + 8000 = 9000.
        static_cast<MUMedia *>(pVideo)->setDuration(8000);
        // The second round would catch a value written back by the first drawing and read by the
        // next.
        for (int nLook = 0; nLook < 2; ++nLook) {
            view()->reloadTimeline();
            MUTimelinePlaybackPanel *pLane = scene()->getPlaybackPane(pVideo);
            QVERIFY(pLane);
            int nEnd = 0;
            pLane->spans(&nEnd);
            QCOMPARE(nEnd, 9000);
            QCOMPARE(pLane->boundingRect().width(), double(scene()->time2Pixel(9000)));
            QJsonObject joNow;
            m_p->timeline()->serialize(joNow);
            QCOMPARE(joNow, joSaved);
        }
    }

    void playFromPastTheEndDrawsNothing()
    {
        MUElement *pVideo = addPlaybackElement(MU::ElementVideo, "V", 5000);
        // Playing starts 7000 ms into a clip of 5000, so nothing is left to play. The span must
        // still be there, with width 0 and not a negative one.
        playbackOf(pVideo)->addEventListener(playbackAction(42, 1000, QJsonObject{{"speed", 100}, {"time", 7000}}));
        view()->reloadTimeline();
        const auto spans = scene()->getPlaybackPane(pVideo)->spans();
        QCOMPARE(spans.size(), 1);
        QCOMPARE(spans.first().nWidth, 0);
    }

    void markerDragStopsAtZeroAndMoves()
    {
        MUElement *pVideo = addPlaybackElement(MU::ElementVideo, "V", 5000);
        playbackOf(pVideo)->addEventListener(playbackAction(40, 1000, QJsonObject{{"speed", 100}}));
        view()->reloadTimeline();
        MUPlaybackGraphicsItem *pItem = scene()->getPlaybackPane(pVideo)->getPlaybackItems().first();
        MessageLog log(EditorManager::getInstance()->activeEditor());
        // The drag reaches further left than the second in front of the marker, so the time is
        // held at 0. The event data and the item are both checked, since either could keep the
        // unclamped value.
        drag(view(), centre(pItem), -400);
        QCOMPARE(log.count(MUCommandAction::ChangePlaybackEvent), 1);
        QCOMPARE(pItem->getEventAction()->getEventData().value("action_time").toInt(), 0);
        QCOMPARE(pItem->getActionTime(), 0);
        QCOMPARE(stack()->undoText(), QString("Move Timeline Items"));
        stack()->undo();
        // The item is the one that was dragged; it follows the model back on undo without a
        // reload.
        QCOMPARE(pItem->getActionTime(), 1000);
        // A drop where it started queues nothing.
        pItem->doGeometryChange(0);
        pItem->completeGeometryChange();
        QCOMPARE(scene()->pendingCmdActionCount(), 0);
    }

    void markerSelection()
    {
        MUElement *pVideo = addPlaybackElement(MU::ElementVideo, "V", 5000);
        playbackOf(pVideo)->addEventListener(playbackAction(40, 0, QJsonObject{{"speed", 100}}));
        playbackOf(pVideo)->addEventListener(playbackAction(43, 2000, QJsonObject()));
        view()->reloadTimeline();
        const auto lsItems = scene()->getPlaybackPane(pVideo)->getPlaybackItems();
        click(view(), centre(lsItems.at(0)));
        QVERIFY(lsItems.at(0)->isSelected());
        // Picking a marker also picks the element that owns the lane.
        QVERIFY(pVideo->isSelected());
        click(view(), centre(lsItems.at(1)), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(lsItems.at(0)->isSelected() && lsItems.at(1)->isSelected());
        // Pressing a selected marker keeps the multiple selection; the
        // release without a move leaves it alone.
        press(view(), centre(lsItems.at(1)));
        QVERIFY(lsItems.at(0)->isSelected());
        release(view(), centre(lsItems.at(1)));
        QVERIFY(!lsItems.at(0)->isSelected());
        QVERIFY(lsItems.at(1)->isSelected());
    }

    void markerColours_data()
    {
        QTest::addColumn<bool>("bLocked");
        QTest::addColumn<bool>("bSelected");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("enabled") << false << false << QColor(Qt::white);
        QTest::newRow("locked") << true << false << QColor(85, 85, 85);
        QTest::newRow("selected") << false << true << QColor(255, 242, 0);
    }
    void markerColours()
    {
        QFETCH(bool, bLocked);
        QFETCH(bool, bSelected);
        QFETCH(QColor, colour);
        MUElement *pVideo = addPlaybackElement(MU::ElementVideo, "V", 5000);
        playbackOf(pVideo)->addEventListener(playbackAction(43, 0, QJsonObject()));
        view()->reloadTimeline();
        // Called for the unlocked rows as well, so the state is set by the row and not left to a
        // default.
        scene()->lockElementItem(pVideo, bLocked);
        MUPlaybackGraphicsItem *pItem = scene()->getPlaybackPane(pVideo)->getPlaybackItems().first();
        pItem->setSelected(bSelected);
        // The marker paints straight into an image, with no style option or widget, so paint must
        // do without both. Black differs from the three expected colours, so a pixel left
        // unpainted fails, and (5, 5) lies away from the smoothed edges.
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        pItem->paint(&painter, nullptr, nullptr);
        painter.end();
        QCOMPARE(image.pixelColor(5, 5), colour);
    }

    // The playback action belongs to a responsive layout here. Moving its marker has to change the
    // event first and then the inheritance of the animation, in that order, and the item must show
    // the time the event now holds.
    void responsiveDropKeepsLayoutPlayback()
    {
        MUElement *pVideo = addPlaybackElement(MU::ElementVideo, "V", 5000);
        QVERIFY(addBreakpoint(m_p.get()));
        view()->reloadTimeline();
        MUTimelinePlaybackPanel *pLane = scene()->getPlaybackPane(pVideo);
        QVERIFY(pLane);
        view()->setCurrentTime(1000);
        pLane->addEvtPlayback(MUTimelinePlaybackPanel::Start);
        MUPlaybackGraphicsItem *pItem = pLane->getPlaybackItems().first();
        // The marker was added without a reload, so the items are placed before its centre is used
        // for the drag.
        scene()->updateItemPos();
        MessageLog log(EditorManager::getInstance()->activeEditor());
        drag(view(), centre(pItem), 50);
        QList<int> lsIds = log.actions();
        lsIds.removeAll(MUCommandAction::SelectElement);
        QCOMPARE(lsIds, (QList<int>{MUCommandAction::ChangePlaybackEvent, MUCommandAction::ChangeAnimationInherits}));
        QVERIFY(pItem->getActionTime() > 1000);
        QCOMPARE(pItem->getEventAction()->getEventData().value("action_time").toInt(), pItem->getActionTime());
    }

    // ---- adding playback actions --------------------------------------------

    void addPlayback_data()
    {
        QTest::addColumn<int>("eType");
        QTest::addColumn<int>("nKind");
        QTest::addColumn<int>("nActionType");
        QTest::addColumn<QString>("strName");
        QTest::addColumn<QString>("strData");
        const QStringList lsNames = {"Start", "Play", "Play From", "Pause", "Pause At"};
        const QStringList lsData = {"{\"speed\":100}", "{\"speed\":100}", "{\"speed\":100,\"time\":0}",
                                    "{\"scene_id\":-2}", "{\"time\":0}"};
        const QList<QPair<QString, int>> lsElements = {
            {"symbol", MU::ElementSymbol}, {"audio", MU::ElementAudio}, {"video", MU::ElementVideo}};
        for (const auto &element : lsElements) {
            // The index k picks the name, the data and the lane's EvtType at once, so the lists
            // must keep the order of that enum. It is also added to the first action type: audio
            // with k = 3 gives 43, a symbol with k = 4 gives 24.
            for (int k = 0; k < 5; ++k) {
                QTest::newRow(qPrintable(element.first + " " + lsNames.at(k)))
                    << element.second << k << (element.second == MU::ElementSymbol ? 20 : 40) + k
                    << "Add Playback " + lsNames.at(k) << lsData.at(k);
            }
        }
    }
    void addPlayback()
    {
        QFETCH(int, eType);
        QFETCH(int, nKind);
        QFETCH(int, nActionType);
        QFETCH(QString, strName);
        QFETCH(QString, strData);
        MUElement *pElement = addPlaybackElement(MU::ElementType(eType), "P", 5000);
        MUTimelinePlaybackPanel *pLane = scene()->getPlaybackPane(pElement);
        QVERIFY(pLane);
        view()->setCurrentTime(1500);
        pLane->addEvtPlayback(MUTimelinePlaybackPanel::EvtType(nKind));
        QCOMPARE(stack()->undoText(), strName);
        const auto ls = playbackOf(pElement)->getPlayback()->getEventListenerList()->getEventListeners();
        QCOMPARE(ls.size(), 1);
        QCOMPARE(int(ls.first()->getActionType()), nActionType);
        QCOMPARE(int(ls.first()->getEventType()), int(MUEventListener::EventPlayback));
        QCOMPARE(ls.first()->getEventData().value("action_time").toInt(), 1500);
        QJsonObject joData = ls.first()->getActionData();
        // The duration is worked out from the element and differs between kinds, so it is taken
        // out before the text is compared. The compact form then holds just what the added action
        // was given.
        joData.remove("duration");
        QCOMPARE(QString(QJsonDocument(joData).toJson(QJsonDocument::Compact)), strData);
        QCOMPARE(pLane->getPlaybackItems().size(), 1);
        // Nothing where the lane already has an action.
        const int nCount = stack()->count();
        // The playhead has not moved from 1500. Even another kind of action is turned down there,
        // so it is the time that counts and not the type.
        pLane->addEvtPlayback(MUTimelinePlaybackPanel::Play);
        QCOMPARE(stack()->count(), nCount);
    }

    void addPlaybackAcrossLayouts()
    {
        MUElement *pVideo = addPlaybackElement(MU::ElementVideo, "V", 5000);
        QVERIFY(addBreakpoint(m_p.get()));
        view()->reloadTimeline();
        // Responsive mode on layout (2,0): one 56, then 93.
        MUTimelinePlaybackPanel *pLane = scene()->getPlaybackPane(pVideo);
        QVERIFY(pLane);
        MessageLog log(EditorManager::getInstance()->activeEditor());
        pLane->addEvtPlayback(MUTimelinePlaybackPanel::Start);
        // Compared without removing selection actions, so this also shows that adding an action
        // leaves the selection alone. The inheritance change has to come after the event it
        // belongs to.
        QCOMPARE(log.actions(), (QList<int>{MUCommandAction::AddPlaybackEvent, MUCommandAction::ChangeAnimationInherits}));
    }
};

MUREL_TEST(TestTimelineLanes)
#include "tst_timelinelanes.moc"
