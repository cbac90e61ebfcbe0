/*
 * Opens a project through EventsHost and checks what the event action dialog shows and which owner
 * it edits. A test shows the dialog for a listener list and a kind, then reads the title, the
 * event type list, the action table or the current owner. Later tests change the selection, focus,
 * current timeline or active editor and check whether the dialog follows, stays as it is or
 * closes. Some of them change the model directly and then announce command messages by hand, since
 * the dialog reacts to those messages.
 */
#include "testregistry.h"

#include "eventsfixture.h"

#include <QApplication>
#include <QPushButton>

#include "canvas/mucanvas.h"
#include "core/editormanager.h"

#include <QListView>
#include <QSignalSpy>
#include <QtTest>

using Dlg = MUEventActionDialog;

class TestEventDialog : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and data row. The clipboard belongs to the
    // application and not to a fixture, so its content would otherwise reach the next test.
    void cleanup() { QGuiApplication::clipboard()->clear(); }
    void madeWhenFirstAskedForWithAProjectOpen();
    void titles_data();
    void titles();
    void eventLists_data();
    void eventLists();
    void boldEventsFollowCommands();
    void widthAndTriggerLayout();
    void showAgainChangesNothing();
    void otherOwnerKeepsEventType();
    void retargetsOnceAtCommandEnd();
    void closes_data();
    void closes();
    void hiddenIgnoresMessages();
    void followsOnlyTheNewEditor();
    void canvasFocusRetargets();
    void documentDockOpensDocumentEvents();
    void timelineRetargetAndTriggerClose();
};

// There is one dialog instance, made on the first request and gone once the host stops.
// hasInstance() has to be asked before fixture.dialog(), because that call makes it.
void TestEventDialog::madeWhenFirstAskedForWithAProjectOpen()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    QVERIFY(!Dlg::hasInstance());
    Dlg *pDialog = fixture.dialog();
    QCOMPARE(pDialog->parentWidget(), static_cast<QWidget *>(fixture.host.window()));
    QVERIFY(pDialog->windowFlags() & Qt::Tool);
    QVERIFY(!pDialog->isVisible());
    // It follows the editor that was active before it was made.
    pDialog->showEventActions(fixture.pScene, Dlg::EventActionDlgScene);
    QCOMPARE(pDialog->windowTitle(), QStringLiteral("Scene Event Handlers (Scene_1)"));
    pDialog->close();
    // Tool bar order: add, move up and down, then the clipboard and delete.
    QStringList lsTexts;
    for (QAction *pAction : pDialog->getActionToolBar()->actions())
        lsTexts << (pAction->isSeparator() ? QStringLiteral("|") : pAction->text());
    QCOMPARE(lsTexts, (QStringList{"Add Action", "|", "Move Up", "Move Down", "|", "Cut", "Copy", "Paste", "Delete"}));
    for (QAction *pAction : pDialog->getActionToolBar()->actions())
        QVERIFY(pAction->isSeparator() || !pAction->icon().isNull());
    QCOMPARE(pDialog->moveUpAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Up));
    // The instance goes away here, so pDialog must not be used after this line.
    fixture.host.stop();
    QVERIFY(!Dlg::hasInstance());
}

// nKind is cast to EventActionDlgType and strOwner is a key of the owner map in titles(). Rows of
// the same kind differ in the owner, to tell the current scene or timeline from another one.
void TestEventDialog::titles_data()
{
    QTest::addColumn<int>("nKind");
    QTest::addColumn<QString>("strOwner");
    QTest::addColumn<QString>("strTitle");
    QTest::newRow("preloader") << 0 << "document" << "Preloader Event Handlers";
    QTest::newRow("document") << 1 << "document" << "Document Event Handlers";
    QTest::newRow("current scene") << 2 << "scene" << "Scene Event Handlers (Scene_1)";
    QTest::newRow("other scene") << 2 << "scene2" << "";
    QTest::newRow("element") << 3 << "Box" << "Element Event Handlers (Box)";
    QTest::newRow("element kind without element") << 3 << "none" << "";
    QTest::newRow("current timeline") << 4 << "main" << "Timeline Event Handlers (Main)";
    QTest::newRow("other timeline") << 4 << "second" << "";
    QTest::newRow("new trigger") << 5 << "none" << "Timeline Triggers (Main)";
    QTest::newRow("trigger of another timeline") << 5 << "foreign trigger" << "";
}

void TestEventDialog::titles()
{
    QFETCH(int, nKind);
    QFETCH(QString, strOwner);
    QFETCH(QString, strTitle);
    EventsHost fixture;
    QVERIFY(fixture.open());
    // Stands for a trigger that was added to no timeline. It is declared after the fixture and so
    // is destroyed before it; the dialog is closed at the end of the test while the list still
    // exists.
    MUEventListenerList foreign;
    const QMap<QString, MUEventListenerList *> mapOwners{
        {"document", fixture.pDocument->getDocEvents()},
        {"scene", fixture.pScene},
        {"scene2", fixture.pScene2},
        {"Box", fixture.element("Box")},
        {"none", nullptr},
        {"main", fixture.pMain->getEventListenerList()},
        {"second", fixture.pSecond->getEventListenerList()},
        {"foreign trigger", &foreign}};
    // QMap::value() returns a null pointer for an unknown key, so a mistyped owner in the data
    // table would act like "none" instead of being reported.
    fixture.dialog()->showEventActions(mapOwners.value(strOwner), Dlg::EventActionDlgType(nKind));
    QCOMPARE(fixture.dialog()->windowTitle(), strTitle);
    fixture.dialog()->close();
}

// The expected types are in row order, which is not numeric: in lsMouse 105 comes before 104.
// Document, scene and element share this mouse block at different offsets. It starts at row 8, 4
// and 0, so type 105 is row 11, 7 and 3.
void TestEventDialog::eventLists_data()
{
    QTest::addColumn<int>("nKind");
    QTest::addColumn<QList<int>>("lsTypes");
    const QList<int> lsMouse{100, 101, 103, 105, 104, 107, 108, 102, 106};
    QTest::newRow("preloader") << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("document") << 1 << (QList<int>{20, 21, 22, 23, 50, 51, 53, 54} + lsMouse + QList<int>{55, 56});
    QTest::newRow("scene") << 2 << (QList<int>{50, 51, 53, 54} + lsMouse + QList<int>{110, 111, 109, 52, 55, 56});
    QTest::newRow("element") << 3 << (lsMouse + QList<int>{110, 111, 109});
    QTest::newRow("timeline") << 4 << QList<int>{150, 151, 152, 153, 154, 155, 156};
    QTest::newRow("trigger") << 5 << QList<int>{200};
}

// Types are read from Qt::UserRole and names from the display role. The types are compared in
// full, the names by their first entry only.
void TestEventDialog::eventLists()
{
    QFETCH(int, nKind);
    QFETCH(QList<int>, lsTypes);
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUEventListenerList list;
    fixture.dialog()->showEventActions(&list, Dlg::EventActionDlgType(nKind));
    QList<int> lsShown;
    QStringList lsNames;
    QAbstractItemModel *pModel = fixture.dialog()->m_pEventListView->model();
    for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
        lsShown << pModel->index(nRow, 0).data(Qt::UserRole).toInt();
        lsNames << pModel->index(nRow, 0).data().toString();
    }
    QCOMPARE(lsShown, lsTypes);
    QCOMPARE(lsNames.first(), MUEventListener::getEventName(MUEventListener::EventType(lsTypes.first())));
    fixture.dialog()->close();
}

// An event type is bold while the owner has a listener for it. The listener is removed and then
// brought back by undo, and both the font and the action table must follow without another
// showEventActions().
void TestEventDialog::boldEventsFollowCommands()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    pBox->addEventListener(EventsHost::listener(103, 48, {}), -1);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    QAbstractItemModel *pModel = pDialog->m_pEventListView->model();
    // Reads the font at the time of the call, so the one lambda serves before and after each
    // change. On this weight scale 50 is QFont::Normal and 75 is QFont::Bold.
    auto weight = [pModel](int nRow) { return pModel->index(nRow, 0).data(Qt::FontRole).value<QFont>().weight(); };
    // Mouse Down is the third row.
    QCOMPARE(weight(2), 75);
    QCOMPARE(weight(0), 50);
    QCOMPARE(weight(1), 50);

    // The action table holds the listeners of the selected event type, so Mouse Down has to be
    // current before its one action can be counted, selected and removed.
    pDialog->m_pEventListView->setCurrentIndex(pModel->index(2, 0));
    QCOMPARE(fixture.rows().size(), 1);
    pDialog->selectEventListenerRow(0, true);
    pDialog->onRemoveEventAction();
    QVERIFY(pBox->getEventListeners().isEmpty());
    QCOMPARE(weight(2), 50);
    QCOMPARE(fixture.rows().size(), 0);
    fixture.undoStack()->undo();
    QCOMPARE(weight(2), 75);
    QCOMPARE(fixture.rows().size(), 1);
    pDialog->close();
}

// A trigger needs no event list, so the list and its label are hidden and the width of 520 is
// kept. For an element the list appears and the width grows to 700, while the height stays 400.
void TestEventDialog::widthAndTriggerLayout()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    Dlg *pDialog = fixture.dialog();
    pDialog->resize(520, 400);
    pDialog->showEventActions(nullptr, Dlg::EventActionDlgTrigger);
    QCOMPARE(pDialog->width(), 520);
    QVERIFY(pDialog->m_pEventListView->isHidden());
    QVERIFY(pDialog->m_pEventTypeLabel->isHidden());
    // A trigger has its one event type selected all the same.
    QCOMPARE(pDialog->selectedEventType(), 200);
    pDialog->showEventActions(fixture.element("Box"), Dlg::EventActionDlgElement);
    QCOMPARE(pDialog->width(), 700);
    QCOMPARE(pDialog->height(), 400);
    QVERIFY(!pDialog->m_pEventListView->isHidden());
    pDialog->close();
}

// Showing the same list as the same kind must rebuild nothing. A rebuild would show in the current
// event row, the address of the first action item, the selected action or the title set by hand.
void TestEventDialog::showAgainChangesNothing()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    pBox->addEventListener(EventsHost::listener(105, 48, {}), -1);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    QAbstractItemModel *pModel = pDialog->m_pEventListView->model();
    // Row 3 of the element list is type 105, the type of the listener added above, so the table
    // has an action to select.
    pDialog->m_pEventListView->setCurrentIndex(pModel->index(3, 0));
    pDialog->selectEventListenerRow(0, true);
    QStandardItem *pFirstAction = pDialog->getActionsModel()->item(0, 0);
    pDialog->setWindowTitle("kept");

    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    QCOMPARE(pDialog->m_pEventListView->currentIndex().row(), 3);
    QCOMPARE(pDialog->getActionsModel()->item(0, 0), pFirstAction);
    QCOMPARE(fixture.selectedRows(), QList<int>{0});
    QCOMPARE(pDialog->windowTitle(), QString("kept"));
    // The same list as another kind is another owner.
    pDialog->showEventActions(pBox, Dlg::EventActionDlgScene);
    QVERIFY(pDialog->getActionsModel()->item(0, 0) != pFirstAction);
    pDialog->close();
}

// The selected event type carries over when the next owner's kind offers it, though its row may
// differ. Otherwise the first row is taken: the timeline kind has no 105, so row 0 with type 150
// is expected.
void TestEventDialog::otherOwnerKeepsEventType()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(fixture.element("Box"), Dlg::EventActionDlgElement);
    QAbstractItemModel *pModel = pDialog->m_pEventListView->model();
    // Mouse Up (105) is row 3 for elements and row 7 for scenes.
    pDialog->m_pEventListView->setCurrentIndex(pModel->index(3, 0));
    pDialog->showEventActions(fixture.pScene, Dlg::EventActionDlgScene);
    QCOMPARE(pDialog->selectedEventType(), 105);
    QCOMPARE(pDialog->m_pEventListView->currentIndex().row(), 7);
    pDialog->showEventActions(fixture.pMain->getEventListenerList(), Dlg::EventActionDlgTimeline);
    QCOMPARE(pDialog->m_pEventListView->currentIndex().row(), 0);
    QCOMPARE(pDialog->selectedEventType(), 150);
    pDialog->close();
}

// One command sends several messages, and the selection may change in the middle of it. The dialog
// has to keep its owner until CommandFinished and then switch once. So three elements are added in
// one command, only the second gets selected, and the dialog's owner is recorded at each message.
void TestEventDialog::retargetsOnceAtCommandEnd()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUEditor *pEditor = PluginFixture::editorOf(fixture.pDocument);
    QVERIFY(pEditor);
    Dlg *pDialog = fixture.dialog();
    MUElement *pBox = fixture.element("Box");
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    QSignalSpy titles(pDialog, &QWidget::windowTitleChanged);

    // Seen after the dialog has handled each message.
    QList<QPair<int, MUEventListenerList *>> lsSeen;
    // Qt calls slots in the order they were connected, so this has to be connected after the
    // dialog was made and shown.
    connect(pEditor, &IEditor::documentDataChanged, this, [&](QObject *pObject) {
        auto *pInfo = static_cast<MUUpdateViewInfo *>(pObject);
        lsSeen << qMakePair(pInfo->cmd, pDialog->getEventListenerList());
    });

    auto *pCommand = new MUCommand(fixture.pDocument, "Add three", nullptr, nullptr);
    MUElement *pPicked = nullptr;
    for (int i = 0; i < 3; ++i) {
        MUElement *pNew = MUElementFactory::createElement(MU::ElementDiv);
        pNew->initDefault();
        pNew->setId(400 + i);
        pNew->setName(QStringLiteral("New%1").arg(i));
        auto *pAdd = new MUCommandAction(MUCommandAction::AddElement, fixture.pDocument, 4, false);
        // The element, -1 and the scene make the short form, which selects the new element. A
        // fourth parameter, added below, makes the long form.
        pAdd->m_lsParams << new MUCmdParam(pNew, true) << new MUCmdParam(-1)
                         << new MUCmdParam(fixture.pScene, false);
        // The long form adds without selecting; the second one is selected.
        if (i != 1)
            pAdd->m_lsParams << new MUCmdParam(static_cast<MUElement *>(fixture.pScene), false);
        else
            pPicked = pNew;
        pCommand->addAction(pAdd);
    }
    fixture.pDocument->submitCommand(pCommand, false);
    QVERIFY(pPicked->isSelected());
    QVERIFY(!lsSeen.isEmpty());
    for (const auto &seen : qAsConst(lsSeen)) {
        if (seen.first == MUCommandAction::CommandFinished)
            QCOMPARE(seen.second, static_cast<MUEventListenerList *>(pPicked));
        else
            QCOMPARE(seen.second, static_cast<MUEventListenerList *>(pBox));
    }
    QCOMPARE(lsSeen.last().first, int(MUCommandAction::CommandFinished));
    // Three elements were added, yet the title changes once, because the dialog switched its owner
    // once.
    QCOMPARE(titles.count(), 1);
    QCOMPARE(pDialog->windowTitle(), QString("Element Event Handlers (New1)"));
    QCOMPARE(pDialog->getEventActionDlgType(), Dlg::EventActionDlgElement);

    // Nothing selected any more: the scene itself.
    fixture.undoStack()->undo();
    QCOMPARE(pDialog->getEventListenerList(), static_cast<MUEventListenerList *>(fixture.pScene));
    QCOMPARE(pDialog->getEventActionDlgType(), Dlg::EventActionDlgScene);
    pDialog->close();
}

// A cause made of digits is the number of a message that closes() announces. The two words stand
// for a change of the active editor.
void TestEventDialog::closes_data()
{
    QTest::addColumn<QString>("strCause");
    QTest::newRow("symbol stack") << "43";
    QTest::newRow("current symbol") << "62";
    QTest::newRow("editor deactivated") << "deactivate";
    QTest::newRow("editor activated") << "activate";
}

void TestEventDialog::closes()
{
    QFETCH(QString, strCause);
    EventsHost fixture;
    QVERIFY(fixture.open());
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(fixture.pDocument->getDocEvents(), Dlg::EventActionDlgDocument);
    QVERIFY(pDialog->isVisible());
    MUEditor *pEditor = PluginFixture::editorOf(fixture.pDocument);
    if (strCause == QLatin1String("deactivate")) {
        EditorManager::getInstance()->activateEditor(nullptr);
    } else if (strCause == QLatin1String("activate")) {
        // A second document window takes over.
        QVERIFY(fixture.host.openNewProject("Other"));
        QVERIFY(EditorManager::getInstance()->activeEditor() != pEditor);
    } else {
        // toInt() gives 0 for a word, so a new cause that is not a number needs a branch of its
        // own above.
        fixture.announce({strCause.toInt()});
    }
    QVERIFY(!pDialog->isVisible());
}

// A hidden dialog must not refill its table on messages. The same pair of messages is announced
// while it is hidden and again while it is shown, so that visibility makes the difference between
// the two results.
void TestEventDialog::hiddenIgnoresMessages()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    Dlg *pDialog = fixture.dialog();
    MUElement *pBox = fixture.element("Box");
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    QCOMPARE(fixture.rows().size(), 0);
    pDialog->hide();
    // Type 100 is the first row of the element list. The listener goes straight into the model
    // without a command, so the test announces the messages itself.
    pBox->addEventListener(EventsHost::listener(100, 48, {}), -1);
    fixture.announce({MUCommandAction::AddEvent, MUCommandAction::CommandFinished});
    QCOMPARE(fixture.rows().size(), 0);
    pDialog->show();
    fixture.announce({MUCommandAction::AddEvent, MUCommandAction::CommandFinished});
    QCOMPARE(fixture.rows(), QStringList{"Mute All Media||"});
    pDialog->close();
}

// Two editors are activated in a row with no deactivation between them. The dialog must stop
// listening to the first one, or its messages would close a dialog that shows the second document.
void TestEventDialog::followsOnlyTheNewEditor()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUEditor *pFirst = PluginFixture::editorOf(fixture.pDocument);
    MUDocument *pOtherDocument = fixture.host.openNewProject("Other");
    QVERIFY(pOtherDocument);
    MUEditor *pSecond = PluginFixture::editorOf(pOtherDocument);
    Dlg *pDialog = fixture.dialog();
    // A host that activates the next editor without deactivating the last.
    pDialog->updateEditorActivated(pFirst);
    pDialog->updateEditorActivated(pSecond);
    pDialog->showEventActions(pOtherDocument->getDocEvents(), Dlg::EventActionDlgDocument);
    QCOMPARE(pDialog->getDocument(), pOtherDocument);
    fixture.announce({MUCommandAction::ChangeCurrentSymbol});
    QVERIFY(pDialog->isVisible());
    // This command is not submitted; it only sends the message for the other document. The info
    // keeps a pointer to lsNone, so the list has to live until emitDataChanged() returns.
    MUCommand command(pOtherDocument, "Notice", nullptr, nullptr);
    QList<MUCmdParam *> lsNone;
    MUUpdateViewInfo info;
    info.cmd = MUCommandAction::ChangeCurrentSymbol;
    info.params = &lsNone;
    command.emitDataChanged(&info);
    QVERIFY(!pDialog->isVisible());
}

// With several elements selected the focused one becomes the owner, provided it is selected
// itself. The change comes from the canvas and not from a command, so no message is announced.
void TestEventDialog::canvasFocusRetargets()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUEditor *pEditor = PluginFixture::editorOf(fixture.pDocument);
    QVERIFY(pEditor && pEditor->getCanvas());
    Dlg *pDialog = fixture.dialog();
    MUElement *pBox = fixture.element("Box");
    MUElement *pFilm = fixture.element("Film");
    pBox->setSelected(true);
    pFilm->setSelected(true);
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    pEditor->getCanvas()->setFocusedItemId(pFilm->getId());
    QCOMPARE(pDialog->getEventListenerList(), static_cast<MUEventListenerList *>(pFilm));
    QCOMPARE(pDialog->windowTitle(), QString("Element Event Handlers (Film)"));
    // A focused element that is not selected leaves the last selected one.
    pFilm->setSelected(false);
    pEditor->getCanvas()->setFocusedItemId(pFilm->getId());
    QCOMPARE(pDialog->getEventListenerList(), static_cast<MUEventListenerList *>(pBox));
    pDialog->close();
    // Closed, the dialog does not follow.
    pFilm->setSelected(true);
    pEditor->getCanvas()->setFocusedItemId(pFilm->getId());
    QCOMPARE(pDialog->getEventListenerList(), static_cast<MUEventListenerList *>(pBox));
}

// The dock's button must open the same single dialog that the other tests use. The test therefore
// never shows the dialog itself and asks for the instance only after the click.
void TestEventDialog::documentDockOpensDocumentEvents()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    QPushButton *pButton = nullptr;
    for (QWidget *pTop : QApplication::topLevelWidgets()) {
        if (!pButton)
            pButton = pTop->findChild<QPushButton *>(QStringLiteral("m_pOpenDocEventsButton"));
    }
    QVERIFY(pButton);
    pButton->click();
    Dlg *pDialog = fixture.dialog();
    QVERIFY(pDialog->isVisible());
    QCOMPARE(pDialog->getEventListenerList(), fixture.pDocument->getDocEvents());
    QCOMPARE(pDialog->windowTitle(), QString("Document Event Handlers"));
    pDialog->close();
}

// A switch of the current timeline acts in two ways. A dialog with a timeline's own events moves
// to the new current timeline, while one with a trigger closes, because the trigger stays with its
// timeline.
void TestEventDialog::timelineRetargetAndTriggerClose()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(fixture.pMain->getEventListenerList(), Dlg::EventActionDlgTimeline);
    fixture.pScene->getTimelineManager()->setCurrentTimeline(fixture.pSecond);
    // SetCurrentTimeline tells of the change made directly on the model, and CommandFinished is
    // the point where the dialog picks its new owner.
    fixture.announce({MUCommandAction::SetCurrentTimeline, MUCommandAction::CommandFinished});
    QCOMPARE(pDialog->getEventListenerList(), fixture.pSecond->getEventListenerList());
    QCOMPARE(pDialog->windowTitle(), QString("Timeline Event Handlers (Second)"));

    // A trigger of a timeline that is no longer current closes the dialog.
    auto *pTrigger = new MUEventListenerList();
    pTrigger->addEventListener(EventsHost::listener(200, 48, {}), -1);
    QVERIFY(fixture.pSecond->addTrigger(pTrigger));
    pDialog->showEventActions(pTrigger, Dlg::EventActionDlgTrigger);
    QCOMPARE(pDialog->windowTitle(), QString("Timeline Triggers (Second)"));
    fixture.pScene->getTimelineManager()->setCurrentTimeline(fixture.pMain);
    fixture.announce({MUCommandAction::SetCurrentTimeline, MUCommandAction::CommandFinished});
    QVERIFY(!pDialog->isVisible());
}

MUREL_TEST(TestEventDialog)
#include "tst_eventdialog.moc"
