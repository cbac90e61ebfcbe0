/*
 * Checks the cursor picker from its value table up to the changes it makes in a document. A tool
 * button opens a popup panel whose view shows 25 cells; picking a cell pushes one undo command on
 * the panel's document, while a mouse release over a cell updates the label and icon and closes
 * the popup. The document tests share CursorProject, which builds three layouts where one inherits
 * the cursor and one has its own. They compare saved records before and after a pick and after
 * undo.
 */
#include "testregistry.h"
#include "layoutkeys.h"
#include "widgettestutil.h"

#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"
#include "widgets/mucursorpicker.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QJsonArray>
#include <QLabel>
#include <QScreen>
#include <QtTest>
#include <QtWidgets/QUndoStack>

#include <memory>

namespace {


// A project with the layouts (0,0), (1,0), (2,0) and the selected div
// "Box"; (2,0) has its own cursor "text".
struct CursorProject {
    MUDocument document;
    // Plain pointers into the document's content; the fixture never deletes them.
    MUScene* pScene = nullptr;
    MUElement* pBox = nullptr;

    CursorProject()
    {
        document.getBreakpointManager()->addHorizontal(600, 1);
        document.getBreakpointManager()->addHorizontal(900, 2);
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pScene->setSelected(true);
        pBox = MUElementFactory::createElement(MU::ElementDiv);
        pBox->setName(QStringLiteral("Box"));
        pScene->addElement(pBox, -1, nullptr);
        // Called once the box is in the scene, so that it has a record for each of the three
        // layouts; a test that adds another element repeats the call.
        pScene->prepareLayoutProperty({kBase, kWide, kWider}, true, kBase);
        pBox->setValueCursor(QStringLiteral("text"), kWider);
        // The value false means that the property is not inherited. Only the cursor is entered,
        // which turns the "text" set above into the layout's own value.
        QMap<int, bool> mapOwn;
        mapOwn.insert(MU::PropCursor, false);
        pBox->getLayoutProperty(kWider)->setInherits(mapOwn);
        pBox->setSelected(true);
    }

    // The record as it would be saved, which lets a test compare a whole layout at once. A layout
    // without a record gives an empty object.
    QJsonObject saved(LayoutKey layout) const
    {
        QJsonObject jo;
        if (const MUElementProperty* pRecord = pBox->getLayoutProperty(layout))
            pRecord->serialize(jo);
        return jo;
    }
    QString cursor(LayoutKey layout) const { return saved(layout).value("valueCursor").toString(); }
    // Despite its key, the saved "inherit" array lists the properties a layout does not inherit:
    // the false entry set for the cursor in the constructor is what makes this return true for
    // kWider.
    bool ownsCursor(LayoutKey layout) const
    {
        return saved(layout).value("inherit").toArray().contains(int(MU::PropCursor));
    }
    QUndoStack* undo() { return document.getUndoStack(); }
};

// Returns nullptr for a value outside the table. The tests pass the result straight to the view,
// so they ask for values that have a cell. The cast relies on the view holding nothing but
// MUCursorItem objects.
MUCursorItem* cellOf(MUCursorViewWidget* pView, const QString& strValue)
{
    for (int i = 0; i < pView->getCount(); ++i) {
        auto* pCell = static_cast<MUCursorItem*>(pView->getItem(i));
        if (pCell->getValue() == strValue)
            return pCell;
    }
    return nullptr;
}

} // namespace

class TestCursorPicker : public QObject
{
    Q_OBJECT
private slots:
    void theTableMapsValuesToIcons()
    {
        const MUCursorEntry& entry = MUCursorViewWidget::getPixmapinTable(2, 1);
        QCOMPARE(entry.second, QString("zoom-in"));
        QVERIFY(!entry.first.isNull());
        const QIcon icon = MUCursorViewWidget::getIconfromValue("zoom-in");
        // Equal cache keys mean that the lookup by value returns the very icon of the table, not a
        // second one loaded from the same file.
        QCOMPARE(icon.cacheKey(), entry.first.cacheKey());
        QCOMPARE(icon.pixmap(30, 30).size(), QSize(30, 30));
        // Drawn, not the blank stand-in for a missing file.
        QVERIFY(icon.pixmap(30, 30).toImage() != MUCursorViewWidget::getIconfromValue("grab").pixmap(30, 30).toImage());
        QVERIFY(MUCursorViewWidget::getIconfromValue("").isNull());
        // The lookup is case-sensitive, and an unknown value gives a null icon instead of a
        // default.
        QVERIFY(MUCursorViewWidget::getIconfromValue("Zoom-In").isNull());
        QVERIFY(MUCursorViewWidget::getIconfromValue("sideways").isNull());
        QCOMPARE(MUCursorViewWidget::getPixmapinTable(4, 4).second, QString("col-resize"));
        // Row 5 is one past the last row, as (4, 4) is the last cell; such an index gives an empty
        // entry.
        QVERIFY(MUCursorViewWidget::getPixmapinTable(5, 0).second.isEmpty());
        QVERIFY(MUCursorViewWidget::getPixmapinTable(5, 0).first.isNull());
    }

    void thePanelReadsAutoInAFixedSize()
    {
        MUCursorToolButton button;
        MUCusorPanel* pPanel = button.getCursorPane();
        QCOMPARE(pPanel->size(), QSize(180, 198));
        QCOMPARE(pPanel->getValueLabel()->text(), QString("auto"));
        QVERIFY(pPanel->windowFlags() & Qt::Popup);
        MUCursorViewWidget* pView = pPanel->getCursorView();
        QCOMPARE(pView->getCount(), 25);
        QCOMPARE(pView->focusPolicy(), Qt::NoFocus);
        // Five cells per row with a pitch of 34 and a margin of 2: index 7 is row 1, column 2, so
        // it lies at (70, 36).
        QCOMPARE(pView->getItem(7)->pos(), QPointF(34 * 2 + 2, 34 + 2));
        QCOMPARE(pView->getItem(7)->toolTip(), QString("help"));
    }

    void setValueChangesIconAndLabelTogether()
    {
        MUCursorToolButton button;
        button.setValue("move");
        QCOMPARE(button.getValue(), QString("move"));
        QCOMPARE(button.icon().cacheKey(), MUCursorViewWidget::getIconfromValue("move").cacheKey());
        QCOMPARE(button.getCursorPane()->getValueLabel()->text(), QString("move"));
        // Plants a foreign text to show that setting the same value again returns early: had the
        // label been rewritten, it would read "move".
        button.getCursorPane()->getValueLabel()->setText("changed elsewhere");
        button.setValue("move");
        QCOMPARE(button.getCursorPane()->getValueLabel()->text(), QString("changed elsewhere"));
    }

    // Index 3 is the cell of "pointer"; -1 stands for no selected cell, for unknown and empty
    // values alike.
    void theHeldValueOpensSelected_data()
    {
        QTest::addColumn<QString>("strValue");
        QTest::addColumn<int>("nSelected");
        QTest::newRow("pointer") << "pointer" << 3;
        QTest::newRow("outside the table") << "sideways" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void theHeldValueOpensSelected()
    {
        QFETCH(QString, strValue);
        QFETCH(int, nSelected);
        MUCursorToolButton button;
        button.setValue(strValue);
        // Leaves a stale selection on another cell, which onPopup() has to clear even when the
        // held value has no cell of its own.
        button.getCursorPane()->getCursorView()->getItem(10)->setSelected(true);
        button.onPopup();
        MUCursorViewWidget* pView = button.getCursorPane()->getCursorView();
        QVERIFY(button.getCursorPane()->isVisible());
        QCOMPARE(pView->getSelectedIndex(), nSelected);
        QCOMPARE(pView->scene()->selectedItems().size(), nSelected < 0 ? 0 : 1);
        // Every cell is in sight.
        QRectF cells;
        // Unites the areas of the cells in scene coordinates; the viewport must contain the
        // result, so no cell needs scrolling.
        for (int i = 0; i < pView->getCount(); ++i)
            cells |= pView->getItem(i)->mapRectToScene(QRectF(2, 2, 32, 32));
        QVERIFY(pView->viewport()->rect().contains(pView->mapFromScene(cells).boundingRect()));
        WidgetTest::saveShot(button.getCursorPane(), QStringLiteral("cursor_panel"));
        button.getCursorPane()->hide();
    }

    void aReleaseOverACellShowsItAndCloses_data()
    {
        QTest::addColumn<int>("nButton");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
    }
    // The release closes the popup whichever of the two buttons it comes from. It changes what the
    // button shows, not its value: the icon becomes "wait" while getValue() still says "auto".
    void aReleaseOverACellShowsItAndCloses()
    {
        QFETCH(int, nButton);
        MUCursorToolButton button;
        button.setValue("auto");
        button.onPopup();
        MUCusorPanel* pPanel = button.getCursorPane();
        MUCursorViewWidget* pView = pPanel->getCursorView();
        // Cell "wait" (row 0, column 4) lies at 138..169 in the scene.
        const QPoint pos = pView->mapFromScene(QPointF(150, 20));
        // mapFromScene() returns viewport coordinates, so the event goes to the viewport and not
        // to the view. No press is sent, which keeps the release apart from the picking of a cell.
        WidgetTest::sendMouse(pView->viewport(), QEvent::MouseButtonRelease, pos, Qt::MouseButton(nButton));
        QCOMPARE(pPanel->getValueLabel()->text(), QString("wait"));
        QCOMPARE(button.icon().cacheKey(), MUCursorViewWidget::getIconfromValue("wait").cacheKey());
        QVERIFY(!pPanel->isVisible());
        // The owner refreshes the value after the command.
        QCOMPARE(button.getValue(), QString("auto"));
    }

    // Outside responsive mode a pick on the base layout also reaches layouts that inherit the
    // cursor. kWide takes "wait" but still counts as inheriting, while kWider keeps its own
    // "text".
    void aPickOutsideResponsiveModeFollowsTheInheritingLayouts()
    {
        CursorProject project;
        MUCursorToolButton button;
        button.setDocument(&project.document);
        button.onPopup();
        // Kept whole, so that the check after undo would also notice a change to another property
        // or to the inherit list.
        const QJsonObject joWideBefore = project.saved(kWide);
        MUCursorViewWidget* pView = button.getCursorPane()->getCursorView();
        pView->itemSelected(cellOf(pView, "wait"));
        QCOMPARE(project.undo()->count(), 1);
        QCOMPARE(project.undo()->text(0), QString("Change Cursor Value"));
        QCOMPARE(project.cursor(kBase), QString("wait"));
        QCOMPARE(project.cursor(kWide), QString("wait"));
        QCOMPARE(project.cursor(kWider), QString("text"));
        QVERIFY(!project.ownsCursor(kWide));
        QVERIFY(project.ownsCursor(kWider));
        // Writing to several layouts must leave the element on the layout it was on.
        QCOMPARE(project.pBox->getCurrentLayoutID(), kBase);
        project.undo()->undo();
        QCOMPARE(project.cursor(kBase), QString("auto"));
        QCOMPARE(project.saved(kWide), joWideBefore);
        QCOMPARE(project.cursor(kWider), QString("text"));
        button.getCursorPane()->hide();
    }

    // In responsive mode the pick writes to the current layout alone and makes the cursor its own
    // there. Undo has to take back both the value and the ownership.
    void aResponsivePickOwnsTheCurrentLayout()
    {
        CursorProject project;
        project.document.getBreakpointManager()->setResponsiveMode(true);
        project.document.getBreakpointManager()->setCurrentId(kWide);
        const QJsonObject joBase = project.saved(kBase);
        MUCusorPanel panel;
        panel.setDocument(&project.document);
        panel.getCursorView()->itemSelected(cellOf(panel.getCursorView(), "help"));
        QCOMPARE(project.undo()->count(), 1);
        QCOMPARE(project.cursor(kWide), QString("help"));
        QVERIFY(project.ownsCursor(kWide));
        // The whole base record is compared, since nothing in it may change.
        QCOMPARE(project.saved(kBase), joBase);
        QCOMPARE(project.cursor(kWider), QString("text"));
        project.undo()->undo();
        QCOMPARE(project.cursor(kWide), QString("auto"));
        QVERIFY(!project.ownsCursor(kWide));
    }

    void noCommandWithoutSomethingToChange_data()
    {
        QTest::addColumn<QString>("strCase");
        QTest::newRow("no document") << "document";
        QTest::newRow("no scene") << "scene";
        QTest::newRow("no selection") << "selection";
        QTest::newRow("all values match") << "match";
    }
    // Each row removes one condition for a command, and the undo stack must stay empty. Two
    // elements are selected, so the "match" row requires that the value is compared on both.
    void noCommandWithoutSomethingToChange()
    {
        QFETCH(QString, strCase);
        CursorProject project;
        MUElement* pOther = MUElementFactory::createElement(MU::ElementDiv);
        project.pScene->addElement(pOther, -1, nullptr);
        project.pScene->prepareLayoutProperty({kBase, kWide, kWider}, true, kBase);
        pOther->setSelected(true);
        MUCusorPanel panel;
        panel.setDocument(strCase == "document" ? nullptr : &project.document);
        // The elements stay selected here; what is missing is a selected scene.
        if (strCase == "scene")
            project.pScene->setSelected(false);
        if (strCase == "selection") {
            project.pBox->setSelected(false);
            pOther->setSelected(false);
        }
        // Sets the value in all three layouts of both elements, as a single differing one would
        // leave something to change. These direct setters bypass the undo stack, so its count
        // still starts at 0.
        if (strCase == "match") {
            for (MUElement* pElement : {project.pBox, pOther}) {
                pElement->setValueCursor("move", kBase);
                pElement->setValueCursor("move", kWide);
                pElement->setValueCursor("move", kWider);
            }
        }
        panel.getCursorView()->itemSelected(cellOf(panel.getCursorView(), "move"));
        QCOMPARE(project.undo()->count(), 0);
        // In the "match" row the base value was set by the test itself; in the others it must
        // still be the initial "auto".
        QCOMPARE(project.cursor(kBase), QString(strCase == "match" ? "move" : "auto"));
    }

    // The press does the picking: it selects the cell and pushes the command with no release
    // following. A right press does neither.
    void onlyALeftPressPicks()
    {
        CursorProject project;
        MUCusorPanel panel;
        panel.setDocument(&project.document);
        MUCursorItem* pCell = cellOf(panel.getCursorView(), "copy");
        QGraphicsSceneMouseEvent right(QEvent::GraphicsSceneMousePress);
        right.setButton(Qt::RightButton);
        QCoreApplication::sendEvent(panel.getCursorView()->scene(), &right);
        // Delivers the event straight to the cell without a search by position, so the event needs
        // no coordinates, just a button.
        panel.getCursorView()->scene()->sendEvent(pCell, &right);
        QCOMPARE(project.undo()->count(), 0);
        QVERIFY(!pCell->isSelected());
        QGraphicsSceneMouseEvent left(QEvent::GraphicsSceneMousePress);
        left.setButton(Qt::LeftButton);
        panel.getCursorView()->scene()->sendEvent(pCell, &left);
        QVERIFY(pCell->isSelected());
        QCOMPARE(project.undo()->count(), 1);
        QCOMPARE(project.cursor(kBase), QString("copy"));
    }
};

MUREL_TEST(TestCursorPicker)
#include "tst_cursorpicker.moc"
