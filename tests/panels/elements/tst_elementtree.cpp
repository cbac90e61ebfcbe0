/*
 * Drives the element tree panel as a user would and checks that its rows, the document model and
 * the undo history agree. A test builds settings, a project and a dock in that order, activates
 * the project so the tree fills, then edits rows or sends mouse and drag events to the tree's
 * viewport. Drags pass through a replaceable runner, so their payload can be caught and handed
 * back to the tree as hand-made drag and drop events. Expected row lists are in display order,
 * frontmost element first.
 */
#include "elementsfixture.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "model/services/mupromptservice.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace ElementsTest;

namespace {

// The ids of every view-update message the document sends.
struct Messages {
    QList<int> lsIds;
    QMetaObject::Connection connection;
    // The lambda holds this object's address, so the recorder must stay where it was built until
    // the destructor cuts the connection. Messages sent before construction are not recorded,
    // which lets a test leave out its own setup.
    explicit Messages(MUDocument *pDocument)
    {
        connection = QObject::connect(pDocument, &IDocument::dataChanged, [this](QObject *pInfo) {
            // The cast is unchecked: whatever the signal carries is taken to be an
            // MUUpdateViewInfo. Only its cmd is copied, so the info object need not outlive the
            // signal.
            lsIds << static_cast<MUUpdateViewInfo *>(pInfo)->cmd;
        });
    }
    ~Messages() { QObject::disconnect(connection); }
};

// Drags end up here instead of in a platform drag loop.
struct CapturedDrag {
    // Number of drags started; zero is how a test sees that a press and move began none.
    int nCount = 0;
    QPixmap pixmap;
    std::unique_ptr<QMimeData> pData;
    CapturedDrag()
    {
        // The runner is one slot shared by the whole widget class and the lambda points at this
        // object, so only one capture can be active at a time. The destructor empties the slot, or
        // a later drag would write into a dead object.
        MUElementTreeWidget::dragRunner() = [this](QDrag *pDrag) {
            ++nCount;
            pixmap = pDrag->pixmap();
            // The QDrag owns its mime data and takes it along when it is deleted, so the data is
            // copied. Every format is copied, not just the id list, because a drop is also judged
            // by the other formats.
            pData.reset(new QMimeData);
            for (const QString &strFormat : pDrag->mimeData()->formats())
                pData->setData(strFormat, pDrag->mimeData()->data(strFormat));
            // Deletion is deferred because the code that started the drag is still running when
            // the runner returns.
            pDrag->deleteLater();
        };
    }
    ~CapturedDrag() { MUElementTreeWidget::dragRunner() = nullptr; }
    // Reads the dragged element ids back in payload order. Call it only after a drag was caught,
    // since pData is null until then.
    QList<int> ids() const
    {
        // The payload uses Qt's binary JSON, whose functions are deprecated; the warning is
        // switched off for this call alone.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const QJsonArray ja =
            QJsonDocument::fromBinaryData(pData->data(QString::fromLatin1(MUElementTreeWidget::kDragMimeType))).array();
        QT_WARNING_POP
        QList<int> ls;
        for (const QJsonValue &jv : ja)
            ls << jv.toInt();
        return ls;
    }
};

// Delivers a mouse event synchronously, so its effects are complete on return. The button argument
// is the one that changed, while buttons is the state held during the event. The viewport is the
// target because item views receive their mouse input there.
void send(QWidget *pViewport, QEvent::Type eType, const QPoint &pt, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(eType, pt, pViewport->mapToGlobal(pt), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(pViewport, &event);
}

// Presses the left button at ptFrom and moves far enough to start a drag.
void dragFrom(MUElementTreeWidget *pTree, const QPoint &ptFrom)
{
    send(pTree->viewport(), QEvent::MouseButtonPress, ptFrom, Qt::LeftButton, Qt::LeftButton);
    // A move changes no button, hence NoButton, but the left one must still be listed as held or
    // the tree would see plain hovering.
    send(pTree->viewport(), QEvent::MouseMove, ptFrom + QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
    // The captured runner returns at once instead of running a loop that consumes the release, so
    // the press is ended by hand.
    send(pTree->viewport(), QEvent::MouseButtonRelease, ptFrom + QPoint(0, 40), Qt::LeftButton, Qt::NoButton);
}

// Plays enter, move and drop at one point and returns whether the drop was accepted. It stops with
// false if the enter is refused, as a platform would; the answer to the move is not looked at.
bool dropAt(MUElementTreeWidget *pTree, QMimeData *pData, const QPoint &pt)
{
    QDragEnterEvent enter(pt, Qt::MoveAction, pData, Qt::LeftButton, Qt::NoModifier);
    // Starts from the refused state, so that an accepted event below can only mean that the tree
    // accepted it.
    enter.ignore();
    QCoreApplication::sendEvent(pTree->viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pt, Qt::MoveAction, pData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pTree->viewport(), &move);
    QDropEvent drop(pt, Qt::MoveAction, pData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pTree->viewport(), &drop);
    return drop.isAccepted();
}

// Gives the viewport point nDy pixels below the top of a row. With 27 px rows, 0 to 26 lie inside
// the row and larger values fall below it. The row must be laid out and its parents expanded, or
// its rectangle is empty.
QPoint rowPoint(MUElementTreeWidget *pTree, QTreeWidgetItem *pRow, int nDy)
{
    // Right of every expand arrow.
    return QPoint(150, pTree->visualItemRect(pRow).top() + nDy);
}

} // namespace

// Qt Test runs each private slot as a test; one that has a partner ending in _data runs once for
// every row of that table. The tests build their own project and dock, so none depends on what
// another left behind.
class TestElementTree : public QObject
{
    Q_OBJECT

    // Scene: P (plain), G (group: K, H (group: Z)), L (locked), LG (locked
    // group: LK). Listed frontmost first: LG, L, G, P.
    struct Busy {
        // Members are built in this order and destroyed in reverse, so the dock goes before the
        // project it shows, and the settings go last.
        Settings settings;
        Project project;
        Dock docked;
        MUElement *pP, *pG, *pK, *pH, *pZ, *pL, *pLG, *pLK;
        Busy()
        {
            // Elements are added from back to front, so the tree shows the reverse of this order:
            // LG, LK, L, G, H, Z, K, P. Tests that rely on neighbouring rows or on the last row
            // depend on it.
            pP = project.add(MU::ElementDiv, "P");
            pG = project.add(MU::ElementGroup, "G");
            pK = project.add(MU::ElementDiv, "K", pG);
            pH = project.add(MU::ElementGroup, "H", pG);
            pZ = project.add(MU::ElementDiv, "Z", pH);
            pL = project.add(MU::ElementDiv, "L");
            // Locks are set straight on the model, not by a command, so the undo history is still
            // empty when a test begins.
            pL->setLocked(true);
            pLG = project.add(MU::ElementGroup, "LG");
            pLK = project.add(MU::ElementDiv, "LK", pLG);
            pLG->setLocked(true);
            pLK->setLocked(true);
            // The scene row has to be open before the tree is filled, or the rows below it would
            // have no rectangle to aim the mouse at.
            project.scene()->setExpandedElementPane(true);
            docked.dock.show();
            project.activate();
        }
        MUElementTreeWidget *tree() const { return docked.tree(); }
        QTreeWidgetItem *row(const char *psz) const { return docked.row(QLatin1String(psz)); }
        // Finds the element through its row, so it also checks that the row is still tied to an
        // element after a rebuild.
        MUElement *element(const QString &strName) const
        {
            return MUElementTreeWidget::getElement(docked.row(strName));
        }
    };

private slots:
    void listsTheSceneFrontmostFirst()
    {
        Settings settings;
        Project project;
        for (const char *psz : {"A", "B", "C"})
            project.add(MU::ElementDiv, QLatin1String(psz));
        Dock docked;
        project.activate();
        QCOMPARE(docked.names(), (QStringList{"Scene 1", "C", "B", "A"}));
        QTreeWidgetItem *pTop = docked.tree()->topLevelItem(0);
        QCOMPARE(docked.tree()->topLevelItemCount(), 1);
        QCOMPARE(pTop->childCount(), 3);
        // Column 1 is the show box and column 2 the lock box: a new element starts shown and
        // unlocked. The scene row has no check state at all in column 1, which is why an invalid
        // variant is expected there, not Unchecked.
        QCOMPARE(docked.row("C")->checkState(1), Qt::Checked);
        QCOMPARE(docked.row("C")->checkState(2), Qt::Unchecked);
        QCOMPARE(pTop->data(1, Qt::CheckStateRole), QVariant());
    }

    void hidingAGroupClearsEveryRowBelowInOneCommand()
    {
        Busy b;
        // Setting the check state from code makes the item report a change just as a click on the
        // box does, so the tree's own handling runs.
        b.row("G")->setCheckState(1, Qt::Unchecked);
        for (const char *psz : {"G", "K", "H", "Z"}) {
            QCOMPARE(b.row(psz)->checkState(1), Qt::Unchecked);
            QVERIFY2(!b.element(psz)->isVisible(), psz);
        }
        QVERIFY(b.pP->isVisible());
        // Four elements were hidden, yet one undo step must bring all of them back.
        QCOMPARE(b.project.undo()->count(), 1);
        QCOMPARE(b.project.topText(), QStringLiteral("Hide Element"));
        b.project.undo()->undo();
        QVERIFY(b.pZ->isVisible() && b.pG->isVisible());
    }

    void showingAChildOfAHiddenGroupShowsTheGroup()
    {
        Busy b;
        // Hides G, K, H and Z first. Showing Z must then bring back only its chain of parents, H
        // and G; the sibling K stays hidden.
        b.row("G")->setCheckState(1, Qt::Unchecked);
        b.row("Z")->setCheckState(1, Qt::Checked);
        QCOMPARE(b.row("H")->checkState(1), Qt::Checked);
        QCOMPARE(b.row("G")->checkState(1), Qt::Checked);
        QCOMPARE(b.row("K")->checkState(1), Qt::Unchecked);
        QVERIFY(b.pZ->isVisible() && b.pH->isVisible() && b.pG->isVisible());
        QVERIFY(!b.pK->isVisible());
        QCOMPARE(b.project.topText(), QStringLiteral("Show Element"));
    }

    void lockingASelectedElementUnselectsItAndGreysItsName()
    {
        Busy b;
        b.row("K")->setSelected(true);
        // Selecting K's row also selects the group around it in the model, though only K's row is
        // shown as selected.
        QVERIFY(b.pK->isSelected() && b.pG->isSelected());
        b.row("K")->setCheckState(2, Qt::Checked);
        QVERIFY(b.pK->isLocked());
        QVERIFY(!b.pK->isSelected());
        QVERIFY(!b.row("K")->isSelected());
        // The group is still selected in the model, and its row shows it.
        QCOMPARE(b.row("G")->isSelected(), b.pG->isSelected());
        // Without the selectable flag the view itself refuses to select the locked row again.
        QVERIFY(!(b.row("K")->flags() & Qt::ItemIsSelectable));
        QCOMPARE(b.row("K")->foreground(0).color(), QColor("#7c7c7c"));
        // An unlocked row carries no colour of its own, so the view's default applies; hence the
        // invalid variant.
        QCOMPARE(b.row("P")->data(0, Qt::ForegroundRole), QVariant());
        QCOMPARE(b.project.topText(), QStringLiteral("Lock Element"));
    }

    void selectingANestedRowSelectsItsGroupsOutsideTheHistory()
    {
        Busy b;
        b.row("Z")->setSelected(true);
        QVERIFY(b.pZ->isSelected());
        QVERIFY(b.pH->isSelected());
        QVERIFY(b.pG->isSelected());
        // H and G are selected in the model, but a group with a selected descendant is not shown
        // as selected. Comparing rows with the model one to one would therefore fail here.
        QCOMPARE(b.docked.selectedNames(), QStringList{"Z"});
        QCOMPARE(b.project.undo()->count(), 0);
    }

    void clearingTheTreeSelectionSelectsTheScene()
    {
        Busy b;
        b.row("P")->setSelected(true);
        QVERIFY(b.pP->isSelected());
        // Created after P was selected, so the recorded ids come only from clearing the selection.
        Messages messages(&b.project.document);
        b.tree()->clearSelection();
        QVERIFY(messages.lsIds.contains(MUCommandAction::SelectScene));
        QVERIFY(!b.pP->isSelected());
        QVERIFY(b.project.scene()->isSelected());
        QCOMPARE(b.project.undo()->count(), 0);
        // An empty selection does not last: the scene takes over, and its row is shown selected.
        QCOMPARE(b.docked.selectedNames(), QStringList{"Scene 1"});
    }

    // Select All and the like select many sibling rows: each run of
    // consecutive rows reaches the view as one range (the view's selection
    // model compares every range with every other), and the rows shown
    // selected are those of the model.
    void consecutiveSelectedRowsReachTheViewAsOneRange_data()
    {
        // Names must be given in display order, because they are compared directly with the rows
        // read from the tree. In "two runs" the missing D splits F, E from C, B, which gives two
        // ranges.
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("ranges");
        QTest::newRow("all") << QStringList{"F", "E", "D", "C", "B", "A"} << 1;
        QTest::newRow("two runs") << QStringList{"F", "E", "C", "B"} << 2;
        QTest::newRow("one") << QStringList{"D"} << 1;
    }
    void consecutiveSelectedRowsReachTheViewAsOneRange()
    {
        QFETCH(QStringList, selected);
        QFETCH(int, ranges);
        Settings settings;
        Project project;
        QHash<QString, MUElement *> hashElements;
        for (const char *psz : {"A", "B", "C", "D", "E", "F"})
            hashElements.insert(QLatin1String(psz), project.add(MU::ElementDiv, QLatin1String(psz)));
        Dock docked;
        project.activate();
        auto *pCommand = new MUCommand(&project.document, "Select", nullptr, nullptr);
        for (const QString &strName : qAsConst(selected)) {
            // One action per element, so the tree gets many separate select messages and has to
            // join neighbouring rows itself.
            auto *pAction = new MUCommandAction(MUCommandAction::SelectElement, &project.document, 2, false);
            pAction->m_lsParams << new MUCmdParam(hashElements.value(strName), false) << new MUCmdParam(true);
            pCommand->addAction(pAction);
        }
        // The command is run directly and never put on the undo stack, so it is still owned here
        // and must be deleted.
        pCommand->redo();
        delete pCommand;
        QCOMPARE(docked.selectedNames(), selected);
        QCOMPARE(docked.tree()->selectionModel()->selection().size(), ranges);
    }

    // Scenes and elements share one set of names, so a clash counts across both kinds, and the
    // message follows the kind being renamed. The blanks around K in the last row show that the
    // name is trimmed before it is compared.
    void duplicateNamesAreRefused_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString strElement = QStringLiteral("The Element name already exists.\nPlease enter another name.");
        const QString strScene = QStringLiteral("The Scene name already exists.\nPlease enter another name.");
        QTest::newRow("element as another scene") << "P" << "Scene 2" << strElement;
        QTest::newRow("element as another element") << "P" << "Z" << strElement;
        QTest::newRow("element as its scene") << "P" << "Scene 1" << strElement;
        QTest::newRow("scene as another scene") << "Scene 1" << "Scene 2" << strScene;
        QTest::newRow("scene as an element") << "Scene 1" << " K " << strScene;
    }
    void duplicateNamesAreRefused()
    {
        QFETCH(QString, row);
        QFETCH(QString, name);
        QFETCH(QString, message);
        Settings settings;
        // Two scenes are needed so that the name "Scene 2" is already taken.
        Project project("P", 2);
        project.add(MU::ElementDiv, "P");
        MUElement *pGroup = project.add(MU::ElementGroup, "G");
        project.add(MU::ElementDiv, "K", pGroup);
        project.add(MU::ElementDiv, "Z", pGroup);
        Dock docked;
        project.activate();
        MUMessageBoxResponder boxes;
        QTreeWidgetItem *pRow = docked.row(row);
        // The element is fetched before the edit. The row pointer is used again afterwards too, so
        // a refused name must put the old text back without replacing the row.
        MUElement *pElement = MUElementTreeWidget::getElement(pRow);
        pRow->setText(0, name);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.requests().first().m_strText, message);
        QCOMPARE(boxes.requests().first().m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(pRow->text(0), row);
        QCOMPARE(pElement->getName(), row);
        QCOMPARE(project.undo()->count(), 0);
    }

    // An empty step means that no undo step is expected. Runs of blanks inside a name shrink to
    // one, so "a   b" is stored as "a b". A name that is empty after trimming, or equal to the
    // current one, restores the old text without a message box.
    void renamingStoresTheTrimmedName_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("step");
        QTest::newRow("element") << "P" << " x " << "x" << "Change Element Name";
        QTest::newRow("inner blanks") << "P" << "a   b" << "a b" << "Change Element Name";
        QTest::newRow("scene") << "Scene 1" << "Intro " << "Intro" << "Change Scene Name";
        QTest::newRow("blanks only") << "P" << "   " << "P" << "";
        QTest::newRow("own name with blanks") << "P" << " P " << "P" << "";
    }
    void renamingStoresTheTrimmedName()
    {
        QFETCH(QString, row);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, step);
        Settings settings;
        Project project;
        project.add(MU::ElementDiv, "P");
        Dock docked;
        project.activate();
        MUMessageBoxResponder boxes;
        QTreeWidgetItem *pRow = docked.row(row);
        MUElement *pElement = MUElementTreeWidget::getElement(pRow);
        pRow->setText(0, typed);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(pElement->getName(), stored);
        QCOMPARE(pRow->text(0), stored);
        QCOMPARE(project.undo()->count(), step.isEmpty() ? 0 : 1);
        QCOMPARE(project.topText(), step);
    }

    void doubleClickOpensAnEditorOnlyOnTheNameOfAnUnlockedRow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("editor");
        QTest::newRow("name") << "P" << 0 << true;
        QTest::newRow("scene name") << "Scene 1" << 0 << true;
        QTest::newRow("locked name") << "L" << 0 << false;
        QTest::newRow("show cell") << "P" << 1 << false;
        QTest::newRow("lock cell") << "P" << 2 << false;
    }
    void doubleClickOpensAnEditorOnlyOnTheNameOfAnUnlockedRow()
    {
        QFETCH(QString, row);
        QFETCH(int, column);
        QFETCH(bool, editor);
        Busy b;
        QTreeWidgetItem *pRow = b.docked.row(row);
        // The signal is emitted directly, so the result depends only on the row and column passed,
        // not on mouse positions or click timing.
        emit b.tree()->itemDoubleClicked(pRow, column);
        QCOMPARE(b.tree()->findChild<QLineEdit *>(QStringLiteral("m_pNameEditor")) != nullptr, editor);
    }

    // With P selected, a right press on K inside a group leaves P selected, while one on G,
    // directly under the scene, moves the selection to G.
    void aRightPressOnANestedRowKeepsTheSelection_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("nested") << "K" << QStringList{"P"};
        QTest::newRow("scene level") << "G" << QStringList{"G"};
    }
    void aRightPressOnANestedRowKeepsTheSelection()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, selected);
        Busy b;
        b.row("P")->setSelected(true);
        send(b.tree()->viewport(), QEvent::MouseButtonPress, rowPoint(b.tree(), b.docked.row(row), 10),
             Qt::RightButton, Qt::RightButton);
        QCOMPARE(b.docked.selectedNames(), selected);
        QCOMPARE(b.pP->isSelected(), selected.contains("P"));
    }

    void collapsingIsKeptWithTheProject()
    {
        Busy b;
        b.row("G")->setExpanded(false);
        QVERIFY(!b.pG->isExpandedElementPane());
        QJsonObject joGroup;
        b.pG->serialize(joGroup);
        // The copy is made apart from the project and is owned here. Parsing the stored group into
        // it shows that the collapsed state travels with the saved data and not with the tree.
        std::unique_ptr<MUElement> pReopened(MUElementFactory::createElement(MU::ElementGroup));
        QVERIFY(pReopened->parse(joGroup, nullptr));
        QVERIFY(!pReopened->isExpandedElementPane());
        b.row("G")->setExpanded(true);
        QVERIFY(b.pG->isExpandedElementPane());
        // A row without children keeps no flag.
        b.row("P")->setExpanded(false);
        QVERIFY(b.pP->isExpandedElementPane());
    }

    void aCommandOfManyMessagesRebuildsOnce()
    {
        Busy b;
        // Counts complete rebuilds of the tree. The check for at least three actions below keeps
        // the expected single reset meaningful.
        QSignalSpy resets(b.tree()->model(), &QAbstractItemModel::modelReset);
        auto *pCommand = new MUCommand(&b.project.document, "Lock", nullptr, nullptr);
        for (MUElement *pElement : {b.pP, b.pK, b.pZ})
            pCommand->createActionsForLockCmd(pElement, true, false);
        QVERIFY(pCommand->getActions().size() >= 3);
        // The document takes over the command here; unlike one run by hand with redo, it is not
        // deleted in the test.
        b.project.document.submitCommand(pCommand, false);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(b.row("K")->checkState(2), Qt::Checked);
    }

    // ---- drop positions (27 px rows) ----

    void dropPositions_data()
    {
        // Groups are cut in three: 0 to 6 px is above (16), 7 to 20 into (32), 21 to 26 below the
        // group's row (64). Other rows are cut in halves at 14 px, giving 1 or 2 at scene level
        // and 4 or 8 inside a group. A nested group combines both: H at 10 px gives 32 | 4, at 18
        // px 32 | 8. Zero means no drop: a locked group takes one only above itself, while a
        // locked plain row still accepts neighbours on both sides.
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("flags");
        QTest::newRow("group top") << "G" << 0 << 16;
        QTest::newRow("group top edge") << "G" << 6 << 16;
        QTest::newRow("group middle") << "G" << 7 << 32;
        QTest::newRow("group middle edge") << "G" << 20 << 32;
        QTest::newRow("group bottom") << "G" << 21 << 64;
        QTest::newRow("group bottom edge") << "G" << 26 << 64;
        QTest::newRow("plain upper") << "P" << 0 << 1;
        QTest::newRow("plain upper edge") << "P" << 13 << 1;
        QTest::newRow("plain lower") << "P" << 14 << 2;
        QTest::newRow("plain lower edge") << "P" << 26 << 2;
        QTest::newRow("child upper") << "K" << 0 << 4;
        QTest::newRow("child upper edge") << "K" << 13 << 4;
        QTest::newRow("child lower") << "K" << 14 << 8;
        QTest::newRow("child lower edge") << "K" << 26 << 8;
        QTest::newRow("nested group top") << "H" << 3 << (16 | 4);
        QTest::newRow("nested group middle upper") << "H" << 10 << (32 | 4);
        QTest::newRow("nested group middle lower") << "H" << 18 << (32 | 8);
        QTest::newRow("nested group bottom") << "H" << 24 << (64 | 8);
        QTest::newRow("scene row") << "Scene 1" << 10 << 64;
        QTest::newRow("locked plain upper") << "L" << 5 << 1;
        QTest::newRow("locked plain lower") << "L" << 20 << 2;
        QTest::newRow("locked group top") << "LG" << 3 << 16;
        QTest::newRow("locked group middle") << "LG" << 10 << 0;
        QTest::newRow("locked group bottom") << "LG" << 24 << 0;
        QTest::newRow("under a locked group upper") << "LK" << 5 << 0;
        QTest::newRow("under a locked group lower") << "LK" << 20 << 0;
    }
    void dropPositions()
    {
        QFETCH(QString, row);
        QFETCH(int, dy);
        QFETCH(int, flags);
        Busy b;
        QTreeWidgetItem *pRow = b.docked.row(row);
        // All offsets in the table assume this height, so it is checked before the position is
        // judged.
        QCOMPARE(b.tree()->visualItemRect(pRow).height(), MUTreeItemDelegate::kRowHeight);
        QCOMPARE(b.tree()->getElementDragIndicator(rowPoint(b.tree(), pRow, dy), pRow, false), flags);
    }

    void belowTheLastRowIsTheEndOfTheList()
    {
        Busy b;
        const QList<QTreeWidgetItem *> lsRows = b.tree()->getAllItems(nullptr);
        QTreeWidgetItem *pLast = lsRows.last();
        QCOMPARE(pLast->text(0), QStringLiteral("P"));
        // 40 px from the top of a 27 px row is 13 px below its lower edge. The last argument says
        // that the point lies under all rows, and the answer is the same as for P's lower half.
        QCOMPARE(b.tree()->getElementDragIndicator(rowPoint(b.tree(), pLast, 40), pLast, true), 2);
        // Through the drag: the line goes under the last row.
        b.project.selectOnly({b.pK});
        CapturedDrag drag;
        dragFrom(b.tree(), rowPoint(b.tree(), b.row("K"), 10));
        QCOMPARE(drag.nCount, 1);
        const QPoint ptBelow = rowPoint(b.tree(), pLast, 40);
        // The events are sent one by one instead of through dropAt, because the drop line has to
        // be read between the move and the leave. It is stored as data on the row, and leaving
        // must reset it to 0 or the line would stay painted.
        QDragEnterEvent enter(ptBelow, Qt::MoveAction, drag.pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(b.tree()->viewport(), &enter);
        QDragMoveEvent move(ptBelow, Qt::MoveAction, drag.pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(b.tree()->viewport(), &move);
        QCOMPARE(pLast->data(0, ElementTreeRoles::DragIndicator).toInt(), 2);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(b.tree()->viewport(), &leave);
        QCOMPARE(pLast->data(0, ElementTreeRoles::DragIndicator).toInt(), 0);
    }

    void noDropOntoItselfOrIntoItsOwnDescendant_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("dy");
        QTest::newRow("onto itself") << "P" << "P" << 5;
        QTest::newRow("group into its child") << "G" << "K" << 5;
        QTest::newRow("group into a grandchild") << "G" << "Z" << 20;
    }
    void noDropOntoItselfOrIntoItsOwnDescendant()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(int, dy);
        Busy b;
        // With nothing selected beforehand, the pressed row alone decides what is dragged.
        b.project.selectOnly({});
        CapturedDrag drag;
        dragFrom(b.tree(), rowPoint(b.tree(), b.docked.row(dragged), 10));
        QCOMPARE(drag.ids(), QList<int>{b.element(dragged)->getId()});
        const QPoint pt = rowPoint(b.tree(), b.docked.row(target), dy);
        QDragEnterEvent enter(pt, Qt::MoveAction, drag.pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(b.tree()->viewport(), &enter);
        QDragMoveEvent move(pt, Qt::MoveAction, drag.pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(b.tree()->viewport(), &move);
        QCOMPARE(b.docked.row(target)->data(0, ElementTreeRoles::DragIndicator).toInt(), 0);
        const int nSteps = b.project.undo()->count();
        // A platform would not deliver a drop after a refused move. It is sent anyway, to check
        // that the drop handler refuses by itself and adds no undo step.
        QDropEvent drop(pt, Qt::MoveAction, drag.pData.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(b.tree()->viewport(), &drop);
        QCOMPARE(b.project.undo()->count(), nSteps);
    }

    // ---- drags ----

    void theDragCarriesTheSelectionInDisplayOrder()
    {
        Busy b;
        // This selects in the model only; updateSelection then brings the rows into line, starting
        // from the scene row.
        b.project.selectOnly({b.pP, b.pG, b.pH, b.pZ, b.pL});
        b.tree()->updateSelection(b.tree()->topLevelItem(0));
        QCOMPARE(b.docked.selectedNames(), (QStringList{"Z", "P"}));
        CapturedDrag drag;
        dragFrom(b.tree(), rowPoint(b.tree(), b.row("Z"), 10));
        QCOMPARE(drag.nCount, 1);
        // G and H have a selected descendant: Z goes instead; L is locked.
        QCOMPARE(drag.ids(), (QList<int>{b.pZ->getId(), b.pP->getId()}));
        // From Z's row to P's: Z, K, P.
        QCOMPARE(drag.pixmap.width(), b.tree()->viewport()->width());
        // The picture covers the whole stretch from the first to the last dragged row, including
        // the undragged K between them: 3 * 27 = 81 px.
        QCOMPARE(drag.pixmap.height(), 3 * MUTreeItemDelegate::kRowHeight);
    }

    void aPressedUnselectedRowIsCarriedAlone()
    {
        Busy b;
        // P is selected beforehand to prove that pressing an unselected row replaces the selection
        // instead of adding to it.
        b.project.selectOnly({b.pP});
        b.tree()->updateSelection(b.tree()->topLevelItem(0));
        CapturedDrag drag;
        // The press selects K; the drag carries just that.
        dragFrom(b.tree(), rowPoint(b.tree(), b.row("K"), 10));
        QCOMPARE(drag.ids(), QList<int>{b.pK->getId()});
        QCOMPARE(drag.pixmap.height(), MUTreeItemDelegate::kRowHeight);
    }

    void aPressedLockedRowCarriesNothing()
    {
        Busy b;
        CapturedDrag drag;
        dragFrom(b.tree(), rowPoint(b.tree(), b.row("L"), 10));
        QCOMPARE(drag.nCount, 0);
        // LK sits under a locked group. The list of elements to drag is asked for directly here,
        // without playing a whole drag.
        QVERIFY(b.tree()->elementsToDrag(rowPoint(b.tree(), b.row("LK"), 10)).isEmpty());
    }

    void aDropIsOneMoveStep()
    {
        Busy b;
        b.project.selectOnly({});
        CapturedDrag drag;
        dragFrom(b.tree(), rowPoint(b.tree(), b.row("P"), 10));
        QCOMPARE(drag.ids(), QList<int>{b.pP->getId()});
        // Into G, behind its other children.
        QVERIFY(dropAt(b.tree(), drag.pData.get(), rowPoint(b.tree(), b.row("G"), 12)));
        QCOMPARE(b.project.undo()->count(), 1);
        QCOMPARE(b.project.topText(), QStringLiteral("Move Element"));
        QCOMPARE(b.pP->getParent(), b.pG);
        // Children are stored from back to front, so the first one is the rearmost, which the tree
        // lists last within G.
        QCOMPARE(b.pG->getChildren().first(), b.pP);
        // Rows are looked up by name again after the drop, since a rebuild may have replaced the
        // earlier items.
        QCOMPARE(b.row("P")->parent(), b.row("G"));
        b.project.undo()->undo();
        // QCOMPARE needs both sides to have the same type, hence the cast of the scene to its base
        // class.
        QCOMPARE(b.pP->getParent(), static_cast<MUElement *>(b.project.scene()));
    }

    void aDropOnARefusedRowLeavesNoStep()
    {
        Busy b;
        b.project.selectOnly({});
        CapturedDrag drag;
        dragFrom(b.tree(), rowPoint(b.tree(), b.row("P"), 10));
        // Inside a locked group.
        dropAt(b.tree(), drag.pData.get(), rowPoint(b.tree(), b.row("LG"), 12));
        // The result of dropAt is left aside: what matters is that neither the history nor P's
        // parent changed.
        QCOMPARE(b.project.undo()->count(), 0);
        QCOMPARE(b.pP->getParent(), static_cast<MUElement *>(b.project.scene()));
    }

    void dataFromAnotherSourceIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("withToken");
        // Each row breaks one condition. The first has valid ids but lacks the drag's other
        // formats; the other two keep those formats and spoil only the id list.
        QTest::newRow("same ids, no token") << QByteArray("ids") << false;
        QTest::newRow("no array") << QByteArray("garbage") << true;
        QTest::newRow("not integers") << QByteArray("strings") << true;
    }
    void dataFromAnotherSourceIsIgnored()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, withToken);
        Busy b;
        b.project.selectOnly({});
        CapturedDrag drag;
        dragFrom(b.tree(), rowPoint(b.tree(), b.row("P"), 10));
        QMimeData data;
        // The spoiled lists are an id written as a string together with the fraction 1.5, and
        // plain JSON text where the drag uses binary JSON.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        if (payload == "ids")
            data.setData(MUElementTreeWidget::kDragMimeType, drag.pData->data(MUElementTreeWidget::kDragMimeType));
        else if (payload == "strings")
            data.setData(MUElementTreeWidget::kDragMimeType,
                         QJsonDocument(QJsonArray{QString::number(b.pP->getId()), 1.5}).toBinaryData());
        else
            data.setData(MUElementTreeWidget::kDragMimeType, "[1,2,3]");
        QT_WARNING_POP
        if (withToken) {
            // Copies everything except the id list, so a refusal can only come from the list
            // itself.
            for (const QString &strFormat : drag.pData->formats()) {
                if (strFormat != QLatin1String(MUElementTreeWidget::kDragMimeType))
                    data.setData(strFormat, drag.pData->data(strFormat));
            }
        }
        // The same spot, 12 px into G, accepts a genuine drag of P, so the position cannot be the
        // reason for the refusal.
        dropAt(b.tree(), &data, rowPoint(b.tree(), b.row("G"), 12));
        QCOMPARE(b.project.undo()->count(), 0);
        QCOMPARE(b.pP->getParent(), static_cast<MUElement *>(b.project.scene()));
    }
};

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included at the end, after the class is complete.
MUREL_TEST(TestElementTree)
#include "tst_elementtree.moc"
