/*
 * Tests the timeline's scene panel, the list of element rows and keyframe lanes, inside a shown
 * editor window with synthetic mouse, wheel and drag events. A new host with its own window and
 * document is built before a test and dropped after it, so no test depends on another's edits.
 * Tests usually open the rows, turn a row or lane into a panel position with the helpers, send the
 * input, let queued work run, and then compare the model, the open editor or the undo stack. Menus
 * are built without being shown, or caught by a recorder that replaces the panel's menu runner.
 * Expected positions are pixels of a panel 300 wide whose rows start at y 60.
 */
#include "editfixture.h"

#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/musymbol.h"
#include "model/services/mupromptservice.h"
#include "model/util/mubinaryjson.h"
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelinecolor.h"
#include "widgets/muslider.h"
#include "timeline/mutimelinescenepanel.h"
#include "widgets/mucolorpicker.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QDrag>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollBar>

using namespace TimelineEdit;

namespace {

// The entries of a menu as text: "-" for a separator, "Title>" for a submenu
// followed by its entries in brackets.
QStringList menuEntries(const QMenu *pMenu)
{
    // Works depth first, so a nested menu becomes one string of the list. A submenu "Remove
    // Animation Override" holding All, a separator and Left gives "Remove Animation
    // Override>[All|-|Left]".
    QStringList ls;
    for (QAction *pAction : pMenu->actions()) {
        if (pAction->isSeparator())
            ls << QStringLiteral("-");
        else if (pAction->menu())
            ls << pAction->menu()->title() + ">[" + menuEntries(pAction->menu()).join('|') + "]";
        else
            ls << pAction->text();
    }
    return ls;
}

// Records every menu the list runs instead of showing it.
struct MenuRecorder {
    QList<QStringList> lsMenus;
    QList<QPoint> lsPositions;
    // Optional hook that runs after the entries are recorded and while the menu still exists, so a
    // test can trigger an action in it. When empty, the menu counts as closed without a choice.
    std::function<void(QMenu *)> fnChoose;
    MenuRecorder()
    {
        // The lambda holds this recorder's address, so the recorder must stay where it is and
        // outlive any click that can run a menu.
        MUTimelineScenePanel::setMenuRunner([this](QMenu *pMenu, const QPoint &pos) {
            lsMenus << menuEntries(pMenu);
            lsPositions << pos;
            if (fnChoose)
                fnChoose(pMenu);
        });
    }
    // An empty function replaces the lambda, which would otherwise point to a destroyed recorder.
    ~MenuRecorder() { MUTimelineScenePanel::setMenuRunner({}); }
};

} // namespace

// Qt Test calls init() and cleanup() around the run of a test function and of each data row, so
// rows of one table also start from a fresh document.
class TestTimelineScenePanel : public QObject
{
    Q_OBJECT
private:
    // Owns the window, document and timeline used by a test. The accessors below go through it, so
    // they may be called only between init() and cleanup(), and pointers taken from them die with
    // it.
    std::unique_ptr<TimelineHost> m_p;
    MUTimelineScenePanel *panel() const { return m_p->pWindow->getTimelineScenePanel(); }
    MUTimelineView *view() const { return m_p->view(); }
    MUTimelineViewGraphicsScene *scene() const { return m_p->scene(); }
    QUndoStack *stack() const { return m_p->pDocument->getUndoStack(); }

    // Gives the y of an item in panel coordinates. The view's mapping brings in the scroll offset,
    // and 24 is the distance from the view's origin to the panel's. A row at scene y 36 is at 60
    // unscrolled, and at 36 - 15 + 24 = 45 when scrolled by 15.
    int top(QGraphicsItem *pItem) const
    {
        return static_cast<int>(pItem->pos().y() + view()->mapFromScene(QPointF(0, 0)).y() + 24);
    }
    // Opens every group and the lanes of A and C.
    void expandAll()
    {
        // Groups come before lanes, as A and C sit inside them. The refresh and the event pass
        // follow, because positions read by top() are only useful once the rows have been laid out
        // again.
        m_p->row("G")->expand(true);
        m_p->row("H")->expand(true);
        m_p->row("A")->expandKeyframeItem(true);
        m_p->row("C")->expandKeyframeItem(true);
        scene()->refresh();
        QCoreApplication::processEvents();
    }
    void click(const QPoint &pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        // Sends a press and a release, so it also exercises what the panel does on release, such
        // as pausing playback.
        QTest::mouseClick(panel(), button, mods, pos);
    }
    void doubleClick(const QPoint &pos)
    {
        // Sends the double-click event alone. QTest::mouseDClick would add presses and releases,
        // which here could change the selection or pause the timeline as well.
        QMouseEvent event(QEvent::MouseButtonDblClick, pos, panel()->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(panel(), &event);
    }
    // A point at x 120 and 10 pixels below the row's top, which is the middle of a 20 pixel row.
    // It is computed from the current layout, so ask for it again after scrolling or expanding.
    QPoint nameOf(const QString &strRow) const { return QPoint(120, top(m_p->row(strRow)) + 10); }
    QPoint valueOf(MUKeyframeGraphicsItem *pLane) const
    {
        // Five pixels inside the value column, because its first pixel, valueColumnX(), does not
        // open an editor yet.
        return QPoint(panel()->valueColumnX() + 5, top(pLane) + 10);
    }
    void settle()
    {
        // One pass may run work that posts more work, so several passes are made before the result
        // is checked.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        // Resetting the pointer first destroys a host left from before, and openShown() must
        // succeed before panel() can be asked for.
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->openShown());
        QVERIFY(panel());
        // A fixed family and pixel size keep text widths from following the desktop's default
        // font, which matters to tests that point at a lane's name by a fixed x.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        panel()->setFont(font);
    }
    // Destroys the host at once, so that nothing of this test's window receives events during the
    // next one.
    void cleanup() { m_p.reset(); }

    // ---- geometry and painting ---------------------------------------------------

    void headerGeometry()
    {
        // The icons are 16 wide with gaps of 3: 224, 243, 262 and 281 are 19 apart, and 281 + 16
        // leaves 3 pixels to the right edge at 300.
        QCOMPARE(panel()->labelIconRect(), QRect(281, 25, 16, 16));
        QCOMPARE(panel()->expandAllIconRect(), QRect(10, 43, 16, 16));
        QCOMPARE(panel()->actionIconRect(), QRect(281, 43, 16, 16));
        QCOMPARE(panel()->openActionsIconRect(), QRect(262, 43, 16, 16));
        QCOMPARE(panel()->lockAllIconRect(), QRect(243, 43, 16, 16));
        QCOMPARE(panel()->visibleAllIconRect(), QRect(224, 43, 16, 16));
        // Same rectangle as the action icon in the header. Its x also serves as the column of the
        // double arrow in the rows, which the tool tip test uses.
        QCOMPARE(panel()->doubleArrowIconRect(), QRect(281, 43, 16, 16));
        QCOMPARE(panel()->width(), 300);
        // A wider window must not widen the list, since the fixed x positions in these tests rest
        // on a width of 300.
        m_p->pWindow->resize(1200, m_p->pWindow->height());
        QCOMPARE(panel()->width(), 300);
    }

    void backBufferFollowsHeight()
    {
        // A separate panel that is not in the window's layout, so its size is exactly what the
        // test sets.
        MUTimelineScenePanel list(m_p->pWindow);
        list.resize(300, 200);
        // grab() forces a paint, and the buffer is checked only after it. The buffer leaves out
        // the top 24 pixels: 200 - 24 = 176, and later 300 - 24 = 276.
        QImage image = list.grab().toImage();
        QCOMPARE(list.backBuffer().size(), QSize(300, 176));
        // Bands above the rows, buffer from y 60.
        QCOMPARE(image.pixelColor(100, 10), QColor(0x33, 0x33, 0x33));
        QCOMPARE(image.pixelColor(100, 50), QColor(0x24, 0x24, 0x24));
        // The last column has its own border colour, so the neighbouring pixel at 298 is checked
        // too, to prove that the border is one pixel wide.
        QCOMPARE(image.pixelColor(299, 100), QColor(0x2A, 0x2A, 0x2A));
        QCOMPARE(image.pixelColor(298, 100), QColor(0x4E, 0x4E, 0x4E));
        list.resize(300, 300);
        // Painting again after the resize is what lets the buffer be compared at its new height.
        list.grab();
        QCOMPARE(list.backBuffer().size(), QSize(300, 276));
    }

    void rowsPaintSelectionAndBars()
    {
        expandAll();
        MUElementGraphicsItem *pD = m_p->row("D");
        // Selects through the panel rather than the model, so the click path and the painting are
        // tested together.
        click(nameOf("D"));
        settle();
        QVERIFY(pD->getElement()->isSelected());
        const QImage image = panel()->grab().toImage();
        // Ten pixels down is the middle of the row, away from its edges. At this height x 150
        // shows the row's background and x 3 the coloured bar at the left.
        const int y = top(pD) + 10;
        QCOMPARE(image.pixelColor(150, y), QColor(0x67, 0x67, 0x67));
        // D has the id 105, the same number its drag data carries. The bar colour is looked up by
        // element id.
        QCOMPARE(image.pixelColor(3, y), TimelineColor::getInstance()->getColorElementFromId(105));
        // The scene's own row is the last of the element items. Its bar takes the colour for -1
        // instead of one for an element id.
        MUElementGraphicsItem *pScene = scene()->getElementItems().last();
        QCOMPARE(image.pixelColor(3, top(pScene) + 10), TimelineColor::getInstance()->getColorElementFromId(-1));
        // An unselected row keeps the plain background.
        QCOMPARE(image.pixelColor(150, top(m_p->row("G")) + 10), QColor(0x3F, 0x3F, 0x3F));
    }

    // The unit alone does not decide the text. Both percent rows hold 0.256, but property 0 shows
    // 25.6 while property 14 rounds to 26.
    void valueTexts_data()
    {
        QTest::addColumn<int>("nProperty");
        QTest::addColumn<QString>("strUnit");
        QTest::addColumn<QVariant>("vValue");
        QTest::addColumn<QString>("strText");
        QTest::newRow("px half up") << 4 << "px" << QVariant(1.5) << "2";
        // Halves round upwards, not away from zero: floor(-2.5 + 0.5) is -2, where qRound-style
        // rounding away from zero would give -3.
        QTest::newRow("px negative half") << 4 << "px" << QVariant(-2.5) << "-2";
        // Rounding to a whole number does not stop the switch to exponent form: the text keeps six
        // significant digits, so 1234567 becomes 1.23457e+06.
        QTest::newRow("px six digits") << 4 << "px" << QVariant(1234567.4) << "1.23457e+06";
        QTest::newRow("left percent") << 0 << "%" << QVariant(0.256) << "25.6";
        QTest::newRow("opacity percent") << 14 << "%" << QVariant(0.256) << "26";
        QTest::newRow("display on") << 15 << "" << QVariant(1) << "On";
        QTest::newRow("display off") << 15 << "" << QVariant(0) << "Off";
        // A point and a colour have no single number to print, so the expected text is empty
        // rather than a partial value.
        QTest::newRow("location") << 6 << "px" << QVariant(QPointF(3, 4)) << "";
        QTest::newRow("colour") << 18 << "color" << QVariant(QColor(Qt::red)) << "";
    }
    void valueTexts()
    {
        QFETCH(int, nProperty);
        QFETCH(QString, strUnit);
        QFETCH(QVariant, vValue);
        QFETCH(QString, strText);
        QCOMPARE(MUTimelineScenePanel::laneValueText(nProperty, strUnit, vValue), strText);
    }

    // ---- hit test --------------------------------------------------------------

    void hitTest()
    {
        expandAll();
        MUTimelineScenePanel::ActionIconType eType;
        // y 59 belongs to the header and y 60 still finds no row, so hits in the list start below
        // 60. On a miss the type is set to IconNone, which the caller can rely on.
        QVERIFY(!panel()->getIconType(QPoint(100, 59), &eType));
        QCOMPARE(eType, MUTimelineScenePanel::IconNone);
        QVERIFY(!panel()->getIconType(QPoint(100, 60), &eType));
        QCOMPARE(eType, MUTimelineScenePanel::IconNone);
        // The header icons report their type through the out parameter. Here (230, 50) lies in the
        // 16 pixel square that starts at (224, 43).
        panel()->getIconType(QPoint(230, 50), &eType);
        QCOMPARE(eType, MUTimelineScenePanel::IconVisibleAll);

        // C sits two levels below the scene: indent 32.
        MUElementGraphicsItem *pC = m_p->row("C");
        QCOMPARE(panel()->getIndentation(pC->getElement()), 32);
        // x 20 is left of the indent of 32, so the row is not hit at all. x 50 is 18 pixels past
        // the indent and falls on the expand icon.
        QVERIFY(!panel()->getIconType(QPoint(20, top(pC) + 10), &eType));
        QCOMPARE(panel()->getIconType(QPoint(50, top(pC) + 10), &eType), pC);
        QCOMPARE(eType, MUTimelineScenePanel::IconExpand);

        MUElementGraphicsItem *pScene = scene()->getElementItems().last();
        // x 230 is the column of the visibility icon, but in the scene's own row a press there
        // finds neither an icon nor the row.
        QVERIFY(!panel()->getIconType(QPoint(230, top(pScene) + 10), &eType));
        QCOMPARE(eType, MUTimelineScenePanel::IconNone);

        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "A");
        // The left edge comes from the width of the image, so the test follows a change of the
        // icon. The zone includes nAddX and reaches to x 300, one past the panel's last pixel,
        // while nAddX - 1 is still the lane but no icon.
        const int nAddX = 300 - QPixmap(":/designer/images/add_keyframe.png").width();
        QCOMPARE(panel()->getIconType(QPoint(nAddX, top(pLane) + 5), &eType), pLane);
        QCOMPARE(eType, MUTimelineScenePanel::IconAddKeyframe);
        QCOMPARE(panel()->getIconType(QPoint(300, top(pLane) + 5), &eType), pLane);
        QCOMPARE(eType, MUTimelineScenePanel::IconAddKeyframe);
        QCOMPARE(panel()->getIconType(QPoint(nAddX - 1, top(pLane) + 5), &eType), pLane);
        QCOMPARE(eType, MUTimelineScenePanel::IconNone);
        QVERIFY(!panel()->getIconType(QPoint(40, top(pLane) + 5), &eType));
    }

    void hitTestFollowsScroll()
    {
        expandAll();
        // Makes the view shorter than its rows, so that the scroll bar gets a range. The check on
        // maximum() below keeps setValue(15) from being cut short unnoticed.
        view()->resize(view()->width(), 80);
        m_p->pWindow->setMinimumHeight(0);
        QScrollBar *pBar = view()->verticalScrollBar();
        QVERIFY(pBar->maximum() >= 15);
        pBar->setValue(15);
        MUElementGraphicsItem *pScene = scene()->getElementItems().last();
        QCOMPARE(pScene->pos().y(), 36.0);
        QCOMPARE(top(pScene), 45);
        MUTimelineScenePanel::ActionIconType eType;
        // The scrolled row starts at 45, partly under the header, and y 61 is 16 pixels into it.
        // Without the scroll offset the row would start at 60 and the point would fall on its
        // first pixels.
        QCOMPARE(panel()->getIconType(QPoint(120, 61), &eType), pScene);
    }

    // ---- rename ----------------------------------------------------------------

    void rename_data()
    {
        QTest::addColumn<QString>("strRow");
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<QString>("strName");
        QTest::addColumn<int>("nWarnings");
        // Blanks at the ends go and inner runs shrink to one. A name of blanks alone leaves
        // nothing, so the old name stays and no message is shown.
        QTest::newRow("blanks simplified") << "D" << "  a   b  " << "a b" << 0;
        QTest::newRow("blank only") << "D" << "   " << "D" << 0;
        QTest::newRow("same name") << "D" << "D" << "D" << 0;
        QTest::newRow("duplicate") << "D" << "A" << "D" << 1;
        // An empty strRow means the scene's own row, and an empty strName means that the name is
        // expected to stay as it was. The scene may not take the name of an element in it.
        QTest::newRow("scene named like its element") << "" << "G" << "" << 1;
    }
    void rename()
    {
        QFETCH(QString, strRow);
        QFETCH(QString, strTyped);
        QFETCH(QString, strName);
        QFETCH(int, nWarnings);
        expandAll();
        // Created before the edit, so that the message box of a refused name is answered and
        // counted instead of waiting for a user.
        MUMessageBoxResponder responder;
        MUElementGraphicsItem *pRow = strRow.isEmpty() ? scene()->getElementItems().last() : m_p->row(strRow);
        const QString strBefore = pRow->getElement()->getName();
        const int nCount = stack()->count();
        doubleClick(QPoint(120, top(pRow) + 10));
        QCOMPARE(panel()->renamingItem(), pRow);
        QVERIFY(panel()->nameEditor()->isVisible());
        QCOMPARE(panel()->nameLineEdit()->text(), strBefore);
        panel()->nameLineEdit()->setText(strTyped);
        // The signal is emitted directly, so the commit does not depend on keyboard focus.
        emit panel()->nameLineEdit()->editingFinished();
        settle();
        // A refused name stays in its field for the author to change.
        QCOMPARE(panel()->nameEditor()->isVisible(), nWarnings > 0);
        if (nWarnings)
            QCOMPARE(panel()->nameLineEdit()->text(), strTyped);
        QCOMPARE(responder.count(), nWarnings);
        if (nWarnings)
            QCOMPARE(responder.requests().first().m_strText,
                     QStringLiteral("Duplicate name is not allowed.\nPlease enter another name."));
        QCOMPARE(pRow->getElement()->getName(), strName.isEmpty() ? strBefore : strName);
        // Only a real change adds an undo step. "same name", "blank only" and the refused names
        // leave the stack as it was.
        QCOMPARE(stack()->count(), nCount + (pRow->getElement()->getName() != strBefore ? 1 : 0));
    }

    // ---- value editors ---------------------------------------------------------

    void valueEditorShiftsWholeAnimation()
    {
        expandAll();
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "A");
        MUKeyframe *pLeft = pLane->getKeyframe();
        // Puts the second key 20 below 10000, so that a shift of 50 runs into the upper limit.
        pLeft->getKeyValues().at(1)->setValue(9980.0);
        // The time is set on both the timeline and the view, then events run, so that the lane's
        // current value belongs to 500 ms, away from the key at 0.
        m_p->timeline()->setCurrentTime(500);
        view()->setCurrentTime(500);
        QCoreApplication::processEvents();
        const double dBefore = pLane->getCurrentValue().toDouble();
        doubleClick(valueOf(pLane));
        QCOMPARE(panel()->editingItem(), pLane);
        QVERIFY(panel()->propEditor()->isVisible());
        QCOMPARE(panel()->propSpinBox()->decimals(), 0);
        // The editor shows the value rounded to a whole number, with halves going up. The shift is
        // measured from this shown number, not from the exact one: with a value of 4996.3 it shows
        // 4996, and typing 5046 shifts by 50, not 49.7.
        QCOMPARE(panel()->propSpinBox()->value(), std::floor(dBefore + 0.5));
        const int nCount = stack()->count();
        panel()->propSpinBox()->setValue(std::floor(dBefore + 0.5) + 50);
        settle();
        // Between keys an edit moves both keys by the same amount: 12.6 + 50 = 62.6. The second
        // would be 9980 + 50 = 10030 and is held at 10000. Both changes form one undo step.
        QCOMPARE(pLeft->getKeyValues().at(0)->getValue().toDouble(), 12.6 + 50);
        QCOMPARE(pLeft->getKeyValues().at(1)->getValue().toDouble(), 10000.0);
        QCOMPARE(stack()->count(), nCount + 1);
    }

    void arrowStepsAreOneUndoStep()
    {
        expandAll();
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "A");
        MUKeyframe *pLeft = pLane->getKeyframe();
        doubleClick(valueOf(pLane));
        QVERIFY(panel()->propEditor()->isVisible());
        const int nCount = stack()->count();
        // Events run after each step so that the changes are applied one at a time. Without that,
        // a single command would not prove that the steps were merged.
        for (int i = 0; i < 5; ++i) {
            panel()->propSpinBox()->stepUp();
            settle();
        }
        QCOMPARE(stack()->count(), nCount + 1);
        // At 0 ms the key value itself changes.
        QCOMPARE(pLeft->getKeyValues().at(0)->getValue().toDouble(), 13.0 + 5);
        // Ends the series: the editor closes, and later steps may no longer join this command.
        emit panel()->propSpinBox()->editingFinished();
        QVERIFY(!panel()->propEditor()->isVisible());
        stack()->undo();
        settle();
        // Undo brings back the exact 12.6 from before the first step, not the rounded 13 that the
        // editor displayed.
        QCOMPARE(pLeft->getKeyValues().at(0)->getValue().toDouble(), 12.6);
        stack()->redo();
        settle();
        QCOMPARE(pLeft->getKeyValues().at(0)->getValue().toDouble(), 18.0);
        // After the series ends the next step is a new command.
        doubleClick(valueOf(pLane));
        panel()->propSpinBox()->stepUp();
        settle();
        // The count is back at nCount + 1 after undo and redo, so a separate second command makes
        // it nCount + 2.
        QCOMPARE(stack()->count(), nCount + 2);
    }

    void percentEditorAndOpeningIsSilent()
    {
        expandAll();
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "C");
        MUKeyframe *pOpacity = pLane->getKeyframe();
        const int nCount = stack()->count();
        doubleClick(valueOf(pLane));
        QCOMPARE(panel()->propSpinBox()->decimals(), 0);
        QCOMPARE(panel()->propSpinBox()->singleStep(), 1.0);
        // Filling the spin box on opening must not be taken for an edit, or a mere double click
        // would leave a step on the undo stack.
        QCOMPARE(stack()->count(), nCount);
        // Committing the value shown makes no command.
        emit panel()->propSpinBox()->valueChanged(panel()->propSpinBox()->value());
        settle();
        QCOMPARE(stack()->count(), nCount);
        // The editor works in percent while the key holds a fraction, so 40 is stored as 0.4.
        panel()->propSpinBox()->setValue(40);
        settle();
        QCOMPARE(pOpacity->getKeyValues().at(0)->getValue().toDouble(), 0.4);
    }

    // D gets a background colour and a display animation, keys at 0 and 1000.
    void animateD()
    {
        MUElement *pD = m_p->element("D");
        // The colour keys are red at 0 and blue at 1000, and the display keys are 1 and then 0.
        // They are set up directly on the timeline, so the rows must be reloaded before the new
        // lanes can be found.
        TimelineFixture::animate(m_p->timeline(), pD, MU::PropBackgroundColor,
                                 {{0, QColor(Qt::red)}, {1000, QColor(Qt::blue)}}, "color");
        TimelineFixture::animate(m_p->timeline(), pD, MU::PropDisplay, {{0, 1}, {1000, 0}}, "", false);
        scene()->reload();
        m_p->row("D")->expandKeyframeItem(true);
        expandAll();
    }
    MUKeyframeGraphicsItem *laneOf(const QString &strRow, int nProperty) const
    {
        // Finds a lane by the property type of its keyframe. Returns null when the row has no lane
        // for it, so callers check the result first.
        for (MUKeyframeGraphicsItem *pLane : m_p->row(strRow)->getKeyframeItems()) {
            if (pLane->getKeyframe()->getType() == nProperty)
                return pLane;
        }
        return nullptr;
    }

    void colourPicksAreOneUndoStep()
    {
        animateD();
        MUKeyframeGraphicsItem *pLane = laneOf("D", MU::PropBackgroundColor);
        QVERIFY(pLane);
        MUKeyframe *pKeyframe = pLane->getKeyframe();
        doubleClick(valueOf(pLane));
        QCOMPARE(panel()->editingItem(), pLane);
        QVERIFY(panel()->colorSelector()->isVisible());
        const int nCount = stack()->count();
        // Two picks are sent with the selector still open, as when a user drags through colours.
        // Each is settled by itself, yet both must end in one command.
        emit panel()->colorSelector()->colorChanged(QColor(Qt::green));
        settle();
        emit panel()->colorSelector()->colorChanged(QColor(Qt::yellow));
        settle();
        QCOMPARE(stack()->count(), nCount + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Change Background Solid Color"));
        QCOMPARE(pKeyframe->getKeyValues().at(0)->getValue().value<QColor>(), QColor(Qt::yellow));
        // Ends the series of picks before undo. The single step then goes from yellow straight
        // back to red, without stopping at green.
        emit panel()->colorSelector()->editFinish();
        stack()->undo();
        settle();
        QCOMPARE(pKeyframe->getKeyValues().at(0)->getValue().value<QColor>(), QColor(Qt::red));
        stack()->redo();
        settle();
        QCOMPARE(pKeyframe->getKeyValues().at(0)->getValue().value<QColor>(), QColor(Qt::yellow));
    }

    void displayEditorKeepsOpenOnSameState()
    {
        animateD();
        // At 1000 ms the display key is 0, so the editor opens with Off checked, and a change goes
        // to the second key rather than the first.
        view()->setCurrentTime(1000);
        settle();
        MUKeyframeGraphicsItem *pLane = laneOf("D", MU::PropDisplay);
        QVERIFY(pLane);
        doubleClick(valueOf(pLane));
        QVERIFY(panel()->displayEditor()->isVisible());
        QVERIFY(panel()->displayOffButton()->isChecked());
        const int nCount = stack()->count();
        // Choosing the state that is already set is no edit: no command is made and the editor
        // stays open. Only the change to On closes it.
        panel()->displayOffButton()->click();
        settle();
        QVERIFY(panel()->displayEditor()->isVisible());
        QCOMPARE(stack()->count(), nCount);
        panel()->displayOnButton()->click();
        settle();
        QVERIFY(!panel()->displayEditor()->isVisible());
        QCOMPARE(stack()->undoText(), QStringLiteral("Change Display"));
        QCOMPARE(pLane->getKeyframe()->getKeyValues().at(1)->getValue().toInt(), 1);
    }

    void editedItemsForgottenOnReload()
    {
        expandAll();
        doubleClick(valueOf(lane(m_p.get(), "A")));
        QVERIFY(panel()->editingItem());
        QVERIFY(panel()->propEditor()->isVisible());
        // A reload rebuilds the rows while an editor is open. The panel has to drop its pointers
        // to the edited and renamed items, as they would refer to rows that are gone.
        scene()->reload();
        QVERIFY(!panel()->editingItem());
        QVERIFY(!panel()->renamingItem());
        QVERIFY(!panel()->propEditor()->isVisible());
        const int nCount = stack()->count();
        // With no item remembered, late calls from an editor must do nothing. They are made
        // directly here, since the editor is already hidden.
        panel()->changeElementProp(77);
        panel()->changeElementName();
        settle();
        QCOMPARE(stack()->count(), nCount);
    }

    void doubleClickOpensNothingLeftOfValues()
    {
        expandAll();
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "A");
        // The first pixel of the column still counts as outside. valueOf() clicks 5 pixels further
        // right and does open the editor.
        doubleClick(QPoint(panel()->valueColumnX(), top(pLane) + 10));
        QVERIFY(!panel()->editingItem());
        QVERIFY(!panel()->propEditor()->isVisible());
    }

    // ---- clicks ----------------------------------------------------------------

    void plainAndCtrlClicks()
    {
        expandAll();
        MUElement *pD = m_p->element("D");
        MUElement *pG = m_p->element("G");
        const int nCount = stack()->count();
        click(nameOf("D"));
        QVERIFY(pD->isSelected());
        // Ctrl toggles one row and leaves the others alone, so the second Ctrl click on D removes
        // it and keeps G. A plain click then replaces the whole selection.
        click(nameOf("G"), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(pD->isSelected());
        QVERIFY(pG->isSelected());
        click(nameOf("D"), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(!pD->isSelected());
        QVERIFY(pG->isSelected());
        click(nameOf("D"));
        QVERIFY(pD->isSelected());
        QVERIFY(!pG->isSelected());
        // Below the rows: everything goes.
        click(QPoint(120, panel()->height() - 3));
        QVERIFY(!pD->isSelected());
        // Selecting is not an edit, so none of these clicks may add an undo step.
        QCOMPARE(stack()->count(), nCount);
    }

    void rightClicksPrepareTheSelection()
    {
        expandAll();
        MUElement *pD = m_p->element("D");
        MUElement *pG = m_p->element("G");
        MUElement *pA = m_p->element("A");
        click(nameOf("D"));
        // A right click on an unselected row first makes it the only selected one, so that a menu
        // opened there acts on the row under the mouse.
        click(nameOf("G"), Qt::RightButton);
        QVERIFY(pG->isSelected());
        QVERIFY(!pD->isSelected());
        click(nameOf("D"), Qt::LeftButton, Qt::ControlModifier);
        // On the selection: nothing changes.
        click(nameOf("G"), Qt::RightButton);
        QVERIFY(pG->isSelected());
        QVERIFY(pD->isSelected());
        // A nested row is not selected by the right button.
        click(nameOf("A"), Qt::RightButton);
        QVERIFY(!pA->isSelected());
        QVERIFY(!pG->isSelected());
        QVERIFY(!pD->isSelected());
    }

    // The positions and buttons are chosen so that the click has no other job: the header away
    // from icons, the left margin and the middle button. Playback has to stop even then.
    void everyReleasePauses_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("nButton");
        QTest::newRow("header, left") << QPoint(100, 30) << int(Qt::LeftButton);
        QTest::newRow("margin, right") << QPoint(5, 100) << int(Qt::RightButton);
        QTest::newRow("rows, middle") << QPoint(120, 70) << int(Qt::MiddleButton);
    }
    void everyReleasePauses()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, nButton);
        MUTimeline *pTimeline = m_p->timeline();
        pTimeline->start();
        QCOMPARE(pTimeline->state(), QAbstractAnimation::Running);
        click(pos, static_cast<Qt::MouseButton>(nButton));
        // Compares against Running only, so both a paused and a stopped timeline pass.
        QVERIFY(pTimeline->state() != QAbstractAnimation::Running);
    }

    void iconsWithModifiersDoNothing()
    {
        MUElement *pD = m_p->element("D");
        // The row's eye shares its column with the header's icon, so the header rectangle gives
        // the x. D is reachable without expandAll(), being a top-level row.
        const QPoint eye(panel()->visibleAllIconRect().x() + 5, top(m_p->row("D")) + 10);
        // Neither Shift nor the right button may toggle the eye. The plain click afterwards proves
        // that the position was right and that the two clicks before it were really ignored.
        click(eye, Qt::LeftButton, Qt::ShiftModifier);
        click(eye, Qt::RightButton);
        settle();
        QVERIFY(pD->isVisible());
        click(eye);
        settle();
        QVERIFY(!pD->isVisible());
    }

    void shiftClickAfterScroll()
    {
        expandAll();
        click(nameOf("D"));
        // Scrolls between the two clicks. The start of the range has to be remembered as the row
        // D, since D is no longer at the y where it was clicked.
        view()->resize(view()->width(), 90);
        view()->verticalScrollBar()->setValue(20);
        QCoreApplication::processEvents();
        click(nameOf("H"), Qt::LeftButton, Qt::ShiftModifier);
        // The range covers the rows from D to H, including G, which was never clicked. C stays
        // out.
        for (const char *pszName : {"D", "G", "H"})
            QVERIFY2(m_p->element(pszName)->isSelected(), pszName);
        QVERIFY(!m_p->element("C")->isSelected());
    }

    // ---- override menu ---------------------------------------------------------

    void overrideMenuInResponsiveLayout()
    {
        expandAll();
        QVERIFY(addBreakpoint(m_p.get()));
        settle();
        // The new breakpoint switches to another layout, so groups and lanes are opened again
        // before any position is read.
        expandAll();
        QVERIFY(m_p->timeline());
        QVERIFY(m_p->timeline()->getLayoutID() != LayoutKey(0, 0));
        // An edit in this layout overrides the base animation of Left.
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "A");
        doubleClick(valueOf(pLane));
        QVERIFY(panel()->propEditor()->isVisible());
        panel()->propSpinBox()->setValue(panel()->propSpinBox()->value() + 10);
        emit panel()->propSpinBox()->editingFinished();
        settle();
        MUElement *pA = m_p->element("A");
        QVERIFY(!m_p->timeline()->isAnimInherit(pA, m_p->timeline()->getLayoutID()));
        MenuRecorder recorder;
        const int nBefore = panel()->overrideActionCount();
        // The lane's name is the zone of its property.
        MUKeyframeGraphicsItem *pLeft = lane(m_p.get(), "A");
        click(QPoint(45, top(pLeft) + 10));
        QCOMPARE(recorder.lsMenus.size(), 1);
        QCOMPARE(recorder.lsMenus.first(), QStringList{QStringLiteral("Remove Animation Override")});
        // The menu's actions go when it closes.
        QCOMPARE(panel()->overrideActionCount(), nBefore);
        // Right of the name: no menu.
        click(QPoint(150, top(pLeft) + 10));
        QCOMPARE(recorder.lsMenus.size(), 1);
        // The whole element: "All", then the overridden properties.
        std::unique_ptr<QMenu> pMenu(panel()->createOverrideMenu(pA, 97));
        QCOMPARE(menuEntries(pMenu.get()),
                 QStringList{QStringLiteral("Remove Animation Override>[All|-|Left]")});
        // The data holds the element's id, its type and the number passed to createOverrideMenu().
        // 102 is the id of A.
        QCOMPARE(pMenu->actions().first()->menu()->actions().first()->data().value<QList<int>>(),
                 (QList<int>{102, static_cast<int>(pA->getType()), 97}));
        // No base animation, no menu.
        QVERIFY(!std::unique_ptr<QMenu>(panel()->createOverrideMenu(m_p->element("D"), 97)));

        // Its "Left" entry removes the override as one undo step.
        const int nSteps = m_p->pDocument->getUndoStack()->count();
        // The last entry belongs to the one overridden property. Triggering it works without
        // showing the menu, and the element then inherits the base animation again.
        QAction *pLeftEntry = pMenu->actions().first()->menu()->actions().last();
        QCOMPARE(pLeftEntry->text(), QStringLiteral("Left"));
        pLeftEntry->trigger();
        settle();
        QCOMPARE(m_p->pDocument->getUndoStack()->count(), nSteps + 1);
        QVERIFY(m_p->timeline()->isAnimInherit(pA, m_p->timeline()->getLayoutID()));
    }

    // ---- hover and drag --------------------------------------------------------

    void toolTips()
    {
        expandAll();
        // The arrow column lies at x 281, so this points at 285 in A's row. expandAll() opened the
        // lanes of A, hence the offer to collapse them.
        QTest::mouseMove(panel(), QPoint(panel()->doubleArrowIconRect().x() + 4, top(m_p->row("A")) + 10));
        QCOMPARE(panel()->toolTip(), QStringLiteral("Collapse Keyframes"));
        QTest::mouseMove(panel(), nameOf("D"));
        QCOMPARE(panel()->toolTip(), QStringLiteral("D (%1)").arg(m_p->element("D")->getKindName()));
        QCOMPARE(panel()->cursor().shape(), Qt::ArrowCursor);
    }

    void overrideZoneHover()
    {
        expandAll();
        QVERIFY(addBreakpoint(m_p.get()));
        settle();
        expandAll();
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "A");
        doubleClick(valueOf(pLane));
        // The edit in the new layout creates the override. Without it the lane's name would have
        // nothing to remove and no hand cursor to show.
        panel()->propSpinBox()->setValue(panel()->propSpinBox()->value() + 10);
        emit panel()->propSpinBox()->editingFinished();
        settle();
        pLane = lane(m_p.get(), "A");
        QTest::mouseMove(panel(), QPoint(45, top(pLane) + 10));
        QCOMPARE(panel()->toolTip(), QStringLiteral("Click to remove animation override"));
        QCOMPARE(panel()->cursor().shape(), Qt::PointingHandCursor);
        // Moving right of the name must restore the arrow and the plain tool tip, so that the hint
        // does not stick once the zone is left.
        QTest::mouseMove(panel(), QPoint(150, top(pLane) + 10));
        QCOMPARE(panel()->toolTip(), QStringLiteral("Left"));
        QCOMPARE(panel()->cursor().shape(), Qt::ArrowCursor);
    }

    void controlWheelZooms()
    {
        MUSlider *pSlider = m_p->pWindow->getTimelineCaptionPanel()->getZoomSlider();
        // Starts a little above the minimum, where a factor of 1.5 changes the whole number
        // clearly. The check below makes sure the target is not cut off by the slider's maximum.
        pSlider->setValue(pSlider->minimum() + 10);
        const int nBefore = pSlider->value();
        QVERIFY(qRound(nBefore * 1.5) <= pSlider->maximum());
        const QPoint pos(150, 100);
        // An angle delta of 120 is one notch of a common mouse wheel, and one notch up with Ctrl
        // multiplies the zoom by 1.5.
        QWheelEvent event(pos, panel()->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel(), &event);
        QCOMPARE(pSlider->value(), qRound(nBefore * 1.5));
    }

    void dragCarriesIdsTopFirst()
    {
        expandAll();
        click(nameOf("D"));
        click(nameOf("A"), Qt::LeftButton, Qt::ControlModifier);
        // The press is on a selected row, so the whole selection is dragged, listed from the top
        // row down.
        QList<MUElement *> ls = panel()->collectDragElements(nameOf("D"));
        QCOMPARE(ls, (QList<MUElement *>{m_p->element("D"), m_p->element("A")}));
        // An unselected row under the press goes alone.
        ls = panel()->collectDragElements(nameOf("H"));
        QCOMPARE(ls, QList<MUElement *>{m_p->element("H")});
        std::unique_ptr<QMimeData> pData(panel()->createDragData({m_p->element("D"), m_p->element("A")}));
        QCOMPARE(pData->formats(), QStringList{QStringLiteral("timeline/dragging-element")});
        QJsonArray ja;
        QVERIFY(MUBinaryJson::toArray(pData->data("timeline/dragging-element"), ja));
        // The data carries element ids as binary JSON, not pointers: 105 for D and 102 for A.
        // readDragData() turns them back into elements in the same order.
        QCOMPARE(ja, (QJsonArray{105, 102}));
        QCOMPARE(panel()->readDragData(pData.get()), (QList<MUElement *>{m_p->element("D"), m_p->element("A")}));
        const QPixmap pix = panel()->createDragImage({m_p->element("D")});
        // One dragged element gives an image as wide as the panel and one row, 20 pixels, high.
        QCOMPARE(pix.size(), QSize(300, 20));
        // Locked and unselected: nothing.
        m_p->element("H")->setLocked(true);
        QVERIFY(panel()->collectDragElements(nameOf("H")).isEmpty());
    }

    // The codes are sums of flags: 1 and 2 mean above and below a top-level row, 4 and 8 the same
    // inside a group, and 16, 32 and 64 tell the zones of a group row. For H at y 3 this gives 16
    // + 4 = 20, and at y 18 it gives 64 + 8 = 72.
    void dropCodes_data()
    {
        QTest::addColumn<QString>("strRow");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("bLowest");
        QTest::addColumn<int>("nCode");
        QTest::newRow("top-level above") << "D" << 0 << false << 1;
        QTest::newRow("top-level below") << "D" << 11 << false << 2;
        QTest::newRow("in group above") << "A" << 10 << false << 4;
        QTest::newRow("in group below") << "A" << 20 << false << 8;
        QTest::newRow("group top") << "G" << 5 << false << 16;
        QTest::newRow("group into bottom") << "G" << 6 << false << 32;
        QTest::newRow("group into top") << "G" << 16 << false << 64;
        QTest::newRow("nested group above") << "H" << 3 << false << 20;
        QTest::newRow("nested group bottom") << "H" << 8 << false << 36;
        QTest::newRow("nested group lower") << "H" << 12 << false << 40;
        QTest::newRow("nested group top") << "H" << 18 << false << 72;
        // y 25 is past a 20 pixel row. Only the lowest row accepts it, and then with the top-level
        // code 2, although A itself is inside a group.
        QTest::newRow("below lowest") << "A" << 25 << true << 2;
        QTest::newRow("below other") << "A" << 25 << false << 0;
        QTest::newRow("above the row") << "D" << -1 << false << 0;
    }
    void dropCodes()
    {
        QFETCH(QString, strRow);
        QFETCH(int, y);
        QFETCH(bool, bLowest);
        QFETCH(int, nCode);
        m_p->row("G")->expand(true);
        m_p->row("H")->expand(true);
        // Lanes are closed so that A and C take up only their own rows, which the offsets in the
        // table assume.
        m_p->row("A")->expandKeyframeItem(false);
        m_p->row("C")->expandKeyframeItem(false);
        scene()->refresh();
        MUElementGraphicsItem *pRow = m_p->row(strRow);
        // The row's top is passed relative to the painted rows, which start at y 60, while the
        // mouse position stays in panel coordinates. That is why 60 is added again for the point.
        const int nTop = top(pRow) - 60;
        QCOMPARE(panel()->getElementDragIndicator(QPoint(100, nTop + 60 + y), pRow, nTop, bLowest), nCode);
    }

    void dropCodesHonourLocks()
    {
        m_p->row("G")->expand(true);
        m_p->row("H")->expand(true);
        scene()->refresh();
        m_p->element("G")->setLocked(true);
        MUElementGraphicsItem *pH = m_p->row("H");
        const int nTop = top(pH) - 60;
        // Unlocked, y 3 in H gives 20. With the parent G locked nothing may be placed beside H, so
        // the code is 0.
        QCOMPARE(panel()->getElementDragIndicator(QPoint(100, nTop + 60 + 3), pH, nTop, false), 0);
        MUElementGraphicsItem *pG = m_p->row("G");
        // The lock protects what is inside G, not its neighbourhood: dropping above G itself is
        // still allowed.
        QCOMPARE(panel()->getElementDragIndicator(QPoint(100, top(pG) + 3), pG, top(pG) - 60, false), 16);
    }

    void dropMovesElement()
    {
        expandAll();
        MUElement *pD = m_p->element("D");
        std::unique_ptr<QMimeData> pData(panel()->createDragData({pD}));
        // 15 pixels into A's row is its lower half, which means below A inside its group. D
        // therefore ends up as a child of G.
        const QPoint pos(100, top(m_p->row("A")) + 15);
        // The enter event comes first, as in a real drag, and must be accepted before the drop is
        // sent. The test keeps owning the data during both.
        QDragEnterEvent enter(pos, Qt::MoveAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(pos, Qt::MoveAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel(), &drop);
        settle();
        QCOMPARE(pD->getParent(), m_p->element("G"));
        QCOMPARE(stack()->undoText(), QStringLiteral("Move Element"));
    }

    void otherDragsRefused()
    {
        QMimeData data;
        data.setText(QStringLiteral("x"));
        QDragEnterEvent enter(QPoint(100, 100), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starts from refused, so only an explicit accept by the panel could make the last check
        // fail.
        enter.setAccepted(false);
        QApplication::sendEvent(panel(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    // ---- menus -----------------------------------------------------------------

    void contextMenus()
    {
        expandAll();
        // The view's easing action comes with the view's clipboard work.
        std::unique_ptr<QAction> pEasing;
        // Registers a stand-by action only when the id is still free, and remembers it in pEasing
        // so that only this own action is unregistered at the end.
        if (!ActionManager::getAction(QStringLiteral("Timeline.Easing"))) {
            pEasing.reset(new QAction(QStringLiteral("Easing...")));
            ActionManager::registerAction(pEasing.get(), QStringLiteral("Timeline.Easing"), m_p->pWindow, true);
        }
        std::unique_ptr<QMenu> pNone(panel()->createContextMenu(QPoint(100, 60)));
        QVERIFY(!pNone);
        std::unique_ptr<QMenu> pLaneMenu(panel()->createContextMenu(QPoint(100, top(lane(m_p.get(), "A")) + 10)));
        QVERIFY(pLaneMenu);
        const QStringList lsLane = menuEntries(pLaneMenu.get());
        QCOMPARE(lsLane.mid(0, 2), (QStringList{QStringLiteral("Easing..."), QStringLiteral("-")}));
        // Delete must stand directly before the last separator. A missing Delete fails too,
        // because -1 + 1 is 0 and the separator at index 1 already rules out a last index of 0.
        QCOMPARE(lsLane.indexOf(QStringLiteral("&Delete")) + 1, lsLane.lastIndexOf(QStringLiteral("-")));
        std::unique_ptr<QMenu> pElementMenu(panel()->createContextMenu(nameOf("D")));
        const QStringList lsElement = menuEntries(pElementMenu.get());
        QCOMPARE(lsElement.mid(0, 5), (QStringList{"Cu&t", "&Copy", "&Paste", "&Delete", "-"}));
        int nAddKeyframe = -1;
        for (int i = 0; i < lsElement.size(); ++i)
            nAddKeyframe = lsElement.at(i).startsWith("Add Keyframe>") ? i : nAddKeyframe;
        QVERIFY(nAddKeyframe > 0);
        QCOMPARE(lsElement.at(nAddKeyframe + 1), QStringLiteral("-"));
        QVERIFY(lsElement.at(nAddKeyframe + 2).startsWith("&Group>"));
        QVERIFY(!lsElement.contains(QStringLiteral("Easing...")));
        // The lane of a locked element counts as the element.
        m_p->element("A")->setLocked(true);
        std::unique_ptr<QMenu> pLocked(panel()->createContextMenu(QPoint(100, top(lane(m_p.get(), "A")) + 10)));
        // An unlocked lane's menu starts with Easing. Starting with Cut shows that the element's
        // menu was built instead.
        QCOMPARE(menuEntries(pLocked.get()).first(), QStringLiteral("Cu&t"));
        // Must happen before pEasing is destroyed at the end of the test, or the action manager
        // would keep a pointer to a deleted action.
        if (pEasing)
            ActionManager::unregisterAction(pEasing.get(), QStringLiteral("Timeline.Easing"));
    }

    void playbackMenu()
    {
        QList<QAction *> lsActions;
        const QStringList lsTexts{"Start", "Play", "Play From", "Pause", "Pause At"};
        const QStringList lsIds{"Timeline.Playback.Start", "Timeline.Playback.Play", "Timeline.Playback.Play_From",
                                "Timeline.Playback.Pause", "Timeline.Playback.Pause_At"};
        for (int i = 0; i < 5; ++i) {
            // An id that is already registered keeps its action, so the menu's order is checked
            // with whichever action is present.
            if (ActionManager::getAction(lsIds.at(i)))
                continue;
            auto *pAction = new QAction(lsTexts.at(i), m_p->pWindow);
            lsActions << pAction;
            ActionManager::registerAction(pAction, lsIds.at(i), m_p->pWindow, true);
        }
        MUElementGraphicsItem *pRow = m_p->row("D");
        std::unique_ptr<QMenu> pMenu(panel()->createPlaybackMenu(pRow));
        QVERIFY(pMenu);
        QCOMPARE(menuEntries(pMenu.get()), lsTexts);
        // The menu opens at the panel's right edge, x 300, and 28 pixels below the row's top.
        QCOMPARE(panel()->playbackMenuPos(pRow).x(), 300);
        QCOMPARE(panel()->playbackMenuPos(pRow).y(), top(pRow) + 28);
        // A disabled row offers no playback menu: the result is null, not an empty menu.
        pRow->setEnabled(false);
        QVERIFY(!std::unique_ptr<QMenu>(panel()->createPlaybackMenu(pRow)));
        for (int i = 0; i < lsActions.size(); ++i)
            ActionManager::unregisterAction(lsActions.at(i), lsIds.at(i));
        qDeleteAll(lsActions);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included here for its
// meta-object, through which Qt Test finds the slots.
MUREL_TEST(TestTimelineScenePanel)
#include "tst_timelinescenepanel.moc"
