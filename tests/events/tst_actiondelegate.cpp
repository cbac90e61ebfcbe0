/*
 * Tests the item delegate of the event action table through the real dialog, one column at a time:
 * the type cell opens a menu, the target cell a combo box, and the parameter cell a popup editor.
 * Each test builds its own ParamsHost, adds an action to Box with showAction and then edits a cell
 * as the author would. Results are read back from the listener, the table model and the undo
 * stack. Editors and popups go away through deferred deletion, so dropDeferred has to run before a
 * test can claim that no box is left.
 */
#include "testregistry.h"

#include "paramsfixture.h"
#include "ui/iuiutils.h"

#include <QComboBox>
#include <QScreen>
#include <QtTest>

using Delegate = MUEventActionsDelegate;
using Entries = QList<QPair<QString, int>>;

namespace {

// Gives null when the table has a delegate of another class, which installed() checks for.
Delegate *delegateOf(MUEventActionDialog *pDialog)
{
    return qobject_cast<Delegate *>(pDialog->getActionsTableView()->itemDelegate());
}

// Cell editors are direct children of the viewport, so combo boxes nested deeper, inside another
// widget, are not counted.
QList<QComboBox *> openBoxes(MUEventActionDialog *pDialog)
{
    return pDialog->getActionsTableView()->viewport()->findChildren<QComboBox *>(QString(),
                                                                                  Qt::FindDirectChildrenOnly);
}

// Turns a list into one comparable string, for example "Sound=201,Film=202". An empty list gives
// an empty string, which is how the rows without targets are written.
QString describe(const Entries &lsEntries)
{
    QStringList ls;
    for (const auto &entry : lsEntries)
        ls << QStringLiteral("%1=%2").arg(entry.first).arg(entry.second);
    return ls.join(QLatin1Char(','));
}

} // namespace

class TestActionDelegate : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each data row, also when a check has failed and returned early, so a popup or
    // dialog left open does not reach the next row.
    void cleanup()
    {
        if (MUEventActionDialog::hasInstance()) {
            MUEventActionDialog::getInstance()->getActionParamsEditor()->hide();
            MUEventActionDialog::getInstance()->close();
        }
    }
    void installed();
    void targetLists_data();
    void targetLists();
    void symbolTargetsInsideSymbol();
    void targetCellWritesChosenTarget_data();
    void targetCellWritesChosenTarget();
    void noTargetListWithoutTarget_data();
    void noTargetListWithoutTarget();
    void typeCellOpensMenuInChangeMode();
    void parentSymbolHasNoLabels();
    void paramsOpenUnderTheCell();
};

void TestActionDelegate::installed()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    Delegate *pDelegate = delegateOf(fixture.dialog());
    QVERIFY(pDelegate);
    QCOMPARE(pDelegate->parent(), fixture.dialog());
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 600));
}

void TestActionDelegate::targetLists_data()
{
    QTest::addColumn<int>("nType");
    QTest::addColumn<QString>("strEntries");
    // Scene_1's ids: Sound 201, Film 202, Caption 203, Box 204, Instance 205.
    QTest::newRow("timeline") << 3 << "Main Timeline=-1,Main=%main,Second=%second";
    // Negative numbers are targets without an id of their own: here -1 is the document itself,
    // while real elements keep their ids.
    QTest::newRow("symbol at top") << 21 << "Instance=205,Sample=-1";
    QTest::newRow("media") << 44 << "Sound=201,Film=202";
    QTest::newRow("volume") << 46 << "Sound=201,Film=202";
    QTest::newRow("full screen") << 51 << "Film=202";
    QTest::newRow("hide") << 70 << "Sound=201,Film=202,Caption=203,Box=204,Instance=205";
    QTest::newRow("text") << 102 << "Caption=203,Box=204";
    // The %s1 style marks stand for ids known only once the fixture has built the scenes; the test
    // body fills them in.
    QTest::newRow("scene")
        << 100 << "Next Scene=-2,Previous Scene=-3,Last Scene=-4,First Scene=-5,Scene_1=%s1,Scene_2=%s2,Scene_3=%s3";
    QTest::newRow("mute") << 48 << "";
    QTest::newRow("url") << 101 << "";
}

void TestActionDelegate::targetLists()
{
    QFETCH(int, nType);
    QFETCH(QString, strEntries);
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventListener *pListener = fixture.showAction(nType, {});
    // replace() changes strEntries in place, so the chain's result needs no assignment. No mark is
    // the beginning of another, so the order of the replacements does not matter.
    strEntries.replace("%main", QString::number(fixture.pMain->getId()))
        .replace("%second", QString::number(fixture.pSecond->getId()))
        .replace("%s1", QString::number(fixture.pScene->getId()))
        .replace("%s2", QString::number(fixture.pScene2->getId()))
        .replace("%s3", QString::number(fixture.pScene3->getId()));
    QCOMPARE(describe(delegateOf(fixture.dialog())->targetEntries(pListener)), strEntries);
}

void TestActionDelegate::symbolTargetsInsideSymbol()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventListener *pListener = fixture.showAction(20, {{"element_id", -1}});
    fixture.pDocument->setCurrentSymbol(fixture.pInner);
    const Entries lsEntries = delegateOf(fixture.dialog())->targetEntries(pListener);
    // Set back before the comparison, because a failing QCOMPARE returns at once and would leave
    // the inner symbol current.
    fixture.pDocument->setCurrentSymbol(fixture.pDocument);
    // Inside a symbol -1 means the current symbol and the document moves to -3, whereas at the top
    // level the document is -1.
    QCOMPARE(describe(lsEntries), QString("Current Symbol=-1,Parent Symbol=-2,Sample=-3"));
}

void TestActionDelegate::targetCellWritesChosenTarget_data()
{
    QTest::addColumn<int>("nType");
    QTest::addColumn<QString>("strKey");
    QTest::addColumn<int>("nStored");
    QTest::addColumn<QString>("strOther");
    QTest::newRow("timeline") << 2 << "timeline_id" << -1 << "Second";
    QTest::newRow("media") << 41 << "element_id" << 201 << "Film";
    QTest::newRow("text") << 102 << "element_id" << 203 << "Box";
    QTest::newRow("scene") << 100 << "scene_id" << -2 << "Scene_2";
}

// Commits the same box twice, first unchanged and then with another target. In the media row the
// stored 201 is Sound: the first commit adds no undo step, the second writes 202 for Film and adds
// exactly one.
void TestActionDelegate::targetCellWritesChosenTarget()
{
    QFETCH(int, nType);
    QFETCH(QString, strKey);
    QFETCH(int, nStored);
    QFETCH(QString, strOther);
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventListener *pListener = fixture.showAction(nType, {{strKey, nStored}});
    const int nSteps = fixture.undoStack()->count();
    fixture.editCell(0, 1);
    const QList<QComboBox *> lsBoxes = openBoxes(fixture.dialog());
    QCOMPARE(lsBoxes.size(), 1);
    QComboBox *pBox = lsBoxes.first();
    // The cell's own target is current: committing it changes nothing.
    QCOMPARE(pBox->currentData().toInt(), nStored);
    QAbstractItemModel *pModel = fixture.dialog()->getActionsModel();
    const QModelIndex index = pModel->index(0, 1);
    delegateOf(fixture.dialog())->setModelData(pBox, pModel, index);
    QCOMPARE(fixture.undoStack()->count(), nSteps);
    pBox->setCurrentText(strOther);
    // A box that is not editable ignores setCurrentText when no entry matches, so this catches a
    // misspelt name in the data.
    QVERIFY(pBox->currentData().toInt() != nStored);
    const int nOther = pBox->currentData().toInt();
    delegateOf(fixture.dialog())->setModelData(pBox, pModel, index);
    QCOMPARE(fixture.undoStack()->count(), nSteps + 1);
    QCOMPARE(fixture.undoStack()->undoText(), QString("Change Action"));
    QCOMPARE(pListener->getActionData().value(strKey).toInt(), nOther);
    QCOMPARE(pModel->index(0, 1).data().toString(), strOther);
}

void TestActionDelegate::noTargetListWithoutTarget_data()
{
    QTest::addColumn<int>("nType");
    QTest::newRow("mute all media") << 48;
    QTest::newRow("go to url") << 101;
    QTest::newRow("run javascript") << 103;
}

void TestActionDelegate::noTargetListWithoutTarget()
{
    QFETCH(int, nType);
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    fixture.showAction(nType, {});
    fixture.editCell(0, 1);
    // A box made for the cell may still be waiting for deletion, so the queue is emptied before
    // counting.
    ParamsHost::dropDeferred();
    QVERIFY(openBoxes(fixture.dialog()).isEmpty());
    QVERIFY(!fixture.dialog()->getActionParamsEditor()->isVisible());
}

void TestActionDelegate::typeCellOpensMenuInChangeMode()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventActionDialog *pDialog = fixture.dialog();
    MUEventListener *pListener = fixture.showAction(70, {{"element_id", 204}});
    QMenu *pMenu = pDialog->getEventActionMenu();
    int nShown = 0;
    QPoint ptShown;
    connect(pMenu, &QMenu::aboutToShow, pMenu, [&] {
        ++nShown;
        // aboutToShow comes before the menu is on screen, so its position is read from a zero
        // timer, which fires once events are processed again. Closing it there also lets the test
        // go on.
        QTimer::singleShot(0, pMenu, [&, pMenu] {
            ptShown = pMenu->pos();
            pMenu->close();
        });
    });
    // The second round proves that the cell can be edited again after its menu was closed without
    // a choice.
    for (int nRound = 1; nRound <= 2; ++nRound) {
        fixture.editCell(0, 0);
        ParamsHost::dropDeferred();
        QCOMPARE(nShown, nRound);
        QVERIFY(openBoxes(pDialog).isEmpty());
    }
    // Under the cell.
    QTableView *pView = pDialog->getActionsTableView();
    const QRect rcCell = pView->visualRect(pView->model()->index(0, 0));
    // QRect's bottom is the last row inside the cell: with top 0 and height 30 it is 29, so the
    // first row below is 30.
    QCOMPARE(ptShown.y(), pView->viewport()->mapToGlobal(rcCell.bottomLeft()).y() + 1);

    // A choice made there changes the row's action.
    QAction *pGoTo = nullptr;
    // Entries sit one level down, so each top-level action is expected to carry a submenu.
    for (QAction *pGroup : pMenu->actions()) {
        for (QAction *pEntry : pGroup->menu()->actions()) {
            if (pEntry->text() == QLatin1String("Go To URL"))
                pGoTo = pEntry;
        }
    }
    QVERIFY(pGoTo);
    // The first handler would close the menu as well and count another showing, so it goes before
    // the choosing one is connected.
    disconnect(pMenu, &QMenu::aboutToShow, pMenu, nullptr);
    connect(pMenu, &QMenu::aboutToShow, pMenu, [pMenu, pGoTo] {
        QTimer::singleShot(0, pMenu, [pMenu, pGoTo] {
            pGoTo->trigger();
            pMenu->close();
        });
    });
    fixture.editCell(0, 0);
    ParamsHost::dropDeferred();
    QCOMPARE(int(pListener->getActionType()), 101);
    QCOMPARE(fixture.undoStack()->undoText(), QString("Change Action"));
}

void TestActionDelegate::parentSymbolHasNoLabels()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    fixture.showAction(22, {{"element_id", 205}, {"time", "alpha"}, {"speed", 100}});
    fixture.showAction(22, {{"element_id", -2}, {"time", "alpha"}, {"speed", 100}});
    MUEditingActionParamsWidget *p = fixture.openParams(0);
    // Instance plays "inner", whose two scenes hold beta, alpha and gamma, hence three labels.
    QCOMPARE(p->m_pLabelComboBox->count(), 3);
    p->hide();
    p = fixture.openParams(1);
    // Both actions were added to Box, so row 1 is the one aimed at the parent symbol, -2, for
    // which no labels are offered.
    QCOMPARE(p->m_pLabelComboBox->count(), 0);
    QVERIFY(p->m_pLabelRadioButton->isChecked());
    QCOMPARE(p->m_pLabelComboBox->currentIndex(), -1);
    // Closing unchanged keeps the label it could not show.
    const int nSteps = fixture.undoStack()->count();
    p->close();
    QCOMPARE(fixture.undoStack()->count(), nSteps);
}

void TestActionDelegate::paramsOpenUnderTheCell()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    fixture.showAction(2, {{"timeline_id", -1}, {"speed", -50}});
    MUEventActionDialog *pDialog = fixture.dialog();
    pDialog->move(20, 20);
    MUEditingActionParamsWidget *p = fixture.openParams(0);
    QVERIFY(p->isVisible());
    // The sign of the speed is shown as the direction and its size in the spin box: -50 becomes
    // Backward and 50.
    QCOMPARE(p->m_pDirectionCBox->currentText(), QString("Backward"));
    QCOMPARE(p->m_pSpeedSpinBox->value(), 50);
    QTableView *pView = pDialog->getActionsTableView();
    const QRect rcCell = pView->visualRect(pView->model()->index(0, 2));
    const QPoint ptCell = pView->viewport()->mapToGlobal(rcCell.topLeft());
    // The cell's box sits inside the grid lines, a pixel or two in.
    const QPoint ptExpected = IUtils::popupPlace(QGuiApplication::primaryScreen()->availableGeometry(), ptCell,
                                                 QSize(10, rcCell.height()), p->size());
    // The tolerance of 4 is the sum of both offsets, so 2 pixels across and 2 down still pass.
    QVERIFY2((p->pos() - ptExpected).manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(p->pos().x()).arg(p->pos().y())));
    // Checks separately that the popup leaves the cell uncovered: for a cell at y 100 with height
    // 30 it must start at 128 or lower.
    QVERIFY(p->pos().y() >= ptCell.y() + rcCell.height() - 2);
    ParamsHost::dropDeferred();
    QVERIFY(openBoxes(pDialog).isEmpty());
}

MUREL_TEST(TestActionDelegate)
#include "tst_actiondelegate.moc"
