/*
 * Tests the floating text tool bar, the link dialog and the two pick lists for list styles and
 * special characters. The tool bar tests send mouse events and follow the drag state, the window
 * position and the flag that keeps the window from taking the keyboard. The dialog and the lists
 * are worked by clicks and keys while QSignalSpy records what they emit, since a click has to
 * apply a choice and a key press in a list must not. The looks of the list cells are checked by
 * letting the delegate paint into an image and reading single pixels.
 */
#include "testregistry.h"
#include "waits.h"
#include "editors/mutextwidgets.h"

#include <QAbstractItemDelegate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {

// Counts the events of one type its object receives.
class EventCounter : public QObject
{
public:
    // The count is kept in the caller's variable, which has to outlive the filter.
    EventCounter(QEvent::Type eType, int *pCount) : m_eType(eType), m_pCount(pCount) {}
    bool eventFilter(QObject *, QEvent *pEvent) override
    {
        if (pEvent->type() == m_eType)
            ++*m_pCount;
        // Passes the event on, so counting does not change how the watched object behaves.
        return false;
    }

private:
    QEvent::Type m_eType;
    int *m_pCount;
};

// The colour the delegate paints at a point of an item drawn on its own.
QColor paintedAt(QAbstractItemDelegate *pDelegate, QListWidget *pList, int nRow, QStyle::State state,
                 const QPoint &pt)
{
    QImage image(60, 60, QImage::Format_ARGB32);
    // Where the delegate paints nothing the pixel stays white, which is what the checks with
    // State_None compare against.
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(pList->viewport());
    option.rect = QRect(0, 0, 40, 40);
    option.decorationSize = pList->iconSize();
    // The delegate is called without the view's own painting, so the icon position the view would
    // choose is filled in here: on top in icon mode, on the left in list mode.
    option.decorationPosition = pList->viewMode() == QListView::IconMode ? QStyleOptionViewItem::Top
                                                                         : QStyleOptionViewItem::Left;
    // Assigned after initFrom(), which derives a state from the widget. This replaces it, so the
    // delegate sees just the state under test.
    option.state = state;
    pDelegate->paint(&painter, option, pList->model()->index(nRow, 0));
    painter.end();
    return image.pixelColor(pt);
}

QStringList rowTexts(QListWidget *pList)
{
    QStringList ls;
    for (int i = 0; i < pList->count(); ++i)
        ls << pList->item(i)->text();
    return ls;
}

// Scrolls first, because the rectangle of a row out of view lies outside the viewport and a click
// there would miss it. Item views receive their mouse events on the viewport, not on the list
// itself.
void clickRow(QListWidget *pList, int nRow)
{
    pList->scrollToItem(pList->item(nRow));
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(nRow)).center());
}

} // namespace

class TestTextWidgets : public QObject
{
    Q_OBJECT
private slots:
    void toolBarDragsByItsEmptyParts();
    void pressOnAButtonStartsNoDrag();
    void onlyAFieldLetsTheToolBarTakeTheKeyboard();
    void anActivationGivenAnywayGoesBackToTheText();
    void stopDragAlwaysEnds();
    void linkPopupBuildsTheTag_data();
    void linkPopupBuildsTheTag();
    void linkPopupReturnAccepts_data();
    void linkPopupReturnAccepts();
    void linkPopupCancelAndReset();
    void listStylesOfEachKind();
    void listStyleClickEmitsKeyboardDoesNot();
    void listStyleRowsAndColours();
    void specialCharactersGrid();
    void specialCharacterClickEmitsAndHides();
    void specialCharacterCellsAndColours();
};

// A press on an empty part starts a drag, a move shifts the window by the same distance, and the
// release ends the drag with one signal.
void TestTextWidgets::toolBarDragsByItsEmptyParts()
{
    MUTextFloatingTool tool;
    tool.getUpperToolbar()->addAction(QStringLiteral("A"));
    tool.resize(300, 70);
    tool.move(100, 100);
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool, kHangGuardMs));
    QSignalSpy spyEnded(&tool, &MUTextFloatingTool::dragEnded);
    const QPoint ptStart(280, 10); // right of the only button, in the upper row
    // Sends the events to the widget a real press would hit: the deepest child at that point, or
    // the tool itself where there is none. The point is then mapped into that widget's
    // coordinates.
    QWidget *pTarget = tool.childAt(ptStart) ? tool.childAt(ptStart) : &tool;
    const QPoint ptLocal = pTarget->mapFrom(&tool, ptStart);
    const QPoint ptOrigin = tool.pos();

    QTest::mousePress(pTarget, Qt::LeftButton, {}, ptLocal);
    QVERIFY(tool.isDragging());
    // Built by hand to report the left button as held during the move. The global position is 30
    // pixels to the right of the press, so the window must move by exactly 30.
    QMouseEvent move(QEvent::MouseMove, ptLocal + QPoint(30, 0), tool.mapToGlobal(ptStart) + QPoint(30, 0),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &move);
    QCOMPARE(tool.pos(), ptOrigin + QPoint(30, 0));
    // The window has followed the pointer, so the release falls on the same local point as the
    // press.
    QTest::mouseRelease(pTarget, Qt::LeftButton, {}, ptLocal);
    QVERIFY(!tool.isDragging());
    QCOMPARE(spyEnded.count(), 1);
}

// The counterpart of the drag test: a click on a button triggers its action once and neither
// starts nor ends a drag.
void TestTextWidgets::pressOnAButtonStartsNoDrag()
{
    MUTextFloatingTool tool;
    QAction *pAction = tool.getUpperToolbar()->addAction(QStringLiteral("Bold"));
    QSignalSpy spyTriggered(pAction, &QAction::triggered);
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool, kHangGuardMs));
    QWidget *pButton = tool.getUpperToolbar()->widgetForAction(pAction);
    QVERIFY(pButton);
    QSignalSpy spyEnded(&tool, &MUTextFloatingTool::dragEnded);
    QTest::mouseClick(pButton, Qt::LeftButton);
    QVERIFY(!tool.isDragging());
    QCOMPARE(spyTriggered.count(), 1);
    QCOMPARE(spyEnded.count(), 0);
}

// Follows takesKeyboard() and the window flag together through three steps: a button press leaves
// the keyboard refused, a press into a field allows it, and hiding the window refuses it again.
void TestTextWidgets::onlyAFieldLetsTheToolBarTakeTheKeyboard()
{
    MUTextFloatingTool tool;
    QAction *pAction = tool.getUpperToolbar()->addAction(QStringLiteral("Bold"));
    auto *pField = new QLineEdit;
    tool.getLowerToolbar()->addWidget(pField);
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool, kHangGuardMs));
    // Fetched after show(), since a widget has no native window handle before it is created on
    // screen.
    QWindow *pWindow = tool.windowHandle();
    // A window the platform may activate on a press races the canvas taking
    // the keyboard back after a button: the window never takes it.
    QVERIFY(!tool.takesKeyboard());
    QVERIFY(pWindow->flags() & Qt::WindowDoesNotAcceptFocus);
    QWidget *pButton = tool.getUpperToolbar()->widgetForAction(pAction);
    // Clicks the window and not the button, so the press takes the way a platform event takes
    // through the top-level window. The position must therefore be in the tool's coordinates.
    QTest::mouseClick(pWindow, Qt::LeftButton, {}, pButton->mapTo(&tool, pButton->rect().center()));
    QVERIFY(!tool.takesKeyboard());
    QVERIFY(pWindow->flags() & Qt::WindowDoesNotAcceptFocus);
    // A press into a field lets it, until the window is hidden.
    QTest::mouseClick(pWindow, Qt::LeftButton, {}, pField->mapTo(&tool, pField->rect().center()));
    QVERIFY(tool.takesKeyboard());
    QVERIFY(!(pWindow->flags() & Qt::WindowDoesNotAcceptFocus));
    tool.hide();
    QVERIFY(!tool.takesKeyboard());
    QVERIFY(pWindow->flags() & Qt::WindowDoesNotAcceptFocus);
}

// Covers a platform that activates the tool bar in spite of its flags: the activation has to go
// back to the main window, unless the user pressed into a field.
void TestTextWidgets::anActivationGivenAnywayGoesBackToTheText()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    // The main window must be active beforehand, otherwise there is no activation to hand back.
    QVERIFY(QTest::qWaitForWindowActive(&window, kHangGuardMs));
    auto *pTool = new MUTextFloatingTool(&window);
    auto *pField = new QLineEdit;
    pTool->getLowerToolbar()->addWidget(pField);
    int nActivated = 0;
    EventCounter counter(QEvent::WindowActivate, &nActivated);
    pTool->installEventFilter(&counter);
    // The offscreen platform activates every window it shows, whatever the
    // window accepts, as some window managers do: the keys typed next would
    // go to the tool bar.
    pTool->show();
    // Waits until the tool bar has really been activated. Without this, the next check could pass
    // simply because the main window had not lost the activation yet.
    QTRY_VERIFY_WITH_TIMEOUT(nActivated > 0, kHangGuardMs);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &window, kHangGuardMs);
    // A press into a field keeps the activation it asks for.
    QTest::mouseClick(pTool->windowHandle(), Qt::LeftButton, {}, pField->mapTo(pTool, pField->rect().center()));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), pTool, kHangGuardMs);
}

// dragEnded is emitted even when no drag was running, so a caller can rely on the signal after
// each stopDrag().
void TestTextWidgets::stopDragAlwaysEnds()
{
    MUTextFloatingTool tool;
    QVERIFY(tool.testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(tool.windowFlags() & Qt::FramelessWindowHint);
    QSignalSpy spyEnded(&tool, &MUTextFloatingTool::dragEnded);
    tool.stopDrag();
    QCOMPARE(spyEnded.count(), 1);
}

// The last column is the list of emitted tags, which is empty when no signal is expected.
void TestTextWidgets::linkPopupBuildsTheTag_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("emitted");
    QTest::newRow("address and text") << "https://example.com" << "Home"
                                      << QStringList{"<a href=\"https://example.com\">Home</a>"};
    // An empty text still gives a tag, with nothing between its ends; only an empty address
    // suppresses the signal.
    QTest::newRow("empty text") << "https://example.com/a" << ""
                                << QStringList{"<a href=\"https://example.com/a\"></a>"};
    QTest::newRow("empty address") << "" << "Home" << QStringList();
    // The address and the text are encoded differently. Quotes in the address become %22, so the
    // href value runs to its real end, and angle brackets in the text become entities, so they
    // show as characters instead of forming a tag.
    QTest::newRow("quote cannot close the attribute")
        << "https://example.com/\"onmouseover=\"x" << "<b>Home</b>"
        << QStringList{"<a href=\"https://example.com/%22onmouseover=%22x\">&lt;b&gt;Home&lt;/b&gt;</a>"};
}

void TestTextWidgets::linkPopupBuildsTheTag()
{
    QFETCH(QString, url);
    QFETCH(QString, text);
    QFETCH(QStringList, emitted);
    InsertLinkDialog dialog;
    // Shown first, so that the visibility check at the end tells whether OK closed the dialog. It
    // closes even for an empty address, where nothing is emitted.
    dialog.show();
    QSignalSpy spyLink(&dialog, &InsertLinkDialog::linkCreated);
    dialog.urlEdit()->setText(url);
    dialog.textEdit()->setText(text);
    auto *pOk = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(pOk, Qt::LeftButton);
    QStringList lsEmitted;
    for (const QList<QVariant> &args : spyLink)
        lsEmitted << args.at(0).toString();
    QCOMPARE(lsEmitted, emitted);
    QVERIFY(!dialog.isVisible());
}

// Return in either field is OK; the text starts as the editor gave it.
void TestTextWidgets::linkPopupReturnAccepts_data()
{
    QTest::addColumn<bool>("bInText");
    QTest::newRow("in the address") << false;
    QTest::newRow("in the text") << true;
}

// Runs once per field, since Return has to work as OK whichever of the two has the focus.
void TestTextWidgets::linkPopupReturnAccepts()
{
    QFETCH(bool, bInText);
    InsertLinkDialog dialog;
    // Set before show(), so the test also proves that opening the dialog keeps the text it was
    // given.
    dialog.resetTextbox(QStringLiteral("learn more"));
    dialog.show();
    QCOMPARE(dialog.textEdit()->text(), QStringLiteral("learn more"));
    QSignalSpy spyLink(&dialog, &InsertLinkDialog::linkCreated);
    QLineEdit *pField = bInText ? dialog.textEdit() : dialog.urlEdit();
    dialog.urlEdit()->setText(QStringLiteral("https://example.com/"));
    QTest::keyClick(pField, Qt::Key_Return);
    QCOMPARE(spyLink.count(), 1);
    QCOMPARE(spyLink.first().at(0).toString(), QStringLiteral("<a href=\"https://example.com/\">learn more</a>"));
    QVERIFY(!dialog.isVisible());
}

// Cancel emits its own signal and no link, and closes the dialog.
void TestTextWidgets::linkPopupCancelAndReset()
{
    InsertLinkDialog dialog;
    dialog.show();
    QCOMPARE(dialog.urlEdit()->text(), QStringLiteral("https://"));
    dialog.urlEdit()->setText(QStringLiteral("https://x.org"));
    dialog.textEdit()->setText(QStringLiteral("X"));
    QSignalSpy spyCanceled(&dialog, &InsertLinkDialog::canceled);
    QSignalSpy spyLink(&dialog, &InsertLinkDialog::linkCreated);
    QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QCOMPARE(spyCanceled.count(), 1);
    QCOMPARE(spyLink.count(), 0);
    QVERIFY(!dialog.isVisible());
    dialog.show();
    QCOMPARE(dialog.urlEdit()->text(), QStringLiteral("https://"));
    QCOMPARE(dialog.textEdit()->text(), QString());
}

// Fixes the names and their order. They are also what the selector emits on a click, as the next
// test shows for row 5.
void TestTextWidgets::listStylesOfEachKind()
{
    ListStyleSelector numbering(ListStyleSelector::Numbering);
    QCOMPARE(numbering.titleLabel()->text(), QStringLiteral("Numbering"));
    const QStringList lsNumbering = rowTexts(numbering.listWidget());
    QCOMPARE(lsNumbering.size(), 18);
    QCOMPARE(lsNumbering.first(), QStringLiteral("none"));
    QCOMPARE(lsNumbering.at(5), QStringLiteral("lower-roman"));
    QCOMPARE(lsNumbering.at(16), QStringLiteral("cjk-ideographic"));
    QCOMPARE(lsNumbering.last(), QStringLiteral("hebrew"));
    ListStyleSelector bullet(ListStyleSelector::Bullet);
    QCOMPARE(bullet.titleLabel()->text(), QStringLiteral("Bullet"));
    QCOMPARE(rowTexts(bullet.listWidget()), (QStringList{"none", "disc", "circle", "square"}));
    // Every preview image is in the resources, 35 x 36.
    for (ListStyleSelector *pSelector : {&numbering, &bullet}) {
        for (int i = 0; i < pSelector->listWidget()->count(); ++i) {
            const QIcon icon = pSelector->listWidget()->item(i)->icon();
            // An icon made from a missing file need not be null, but it has no sizes, so this is
            // the check that finds a missing image.
            QVERIFY2(!icon.availableSizes().isEmpty(), qPrintable(pSelector->listWidget()->item(i)->text()));
            QCOMPARE(icon.availableSizes().first(), QSize(35, 36));
        }
    }
    // Switching the kind keeps the items of both.
    numbering.setCurrentType(ListStyleSelector::Bullet);
    // The count goes from 18 to 4 and back to 18, so a switch neither mixes the two kinds nor adds
    // rows twice.
    QCOMPARE(numbering.listWidget()->count(), 4);
    numbering.setCurrentType(ListStyleSelector::Numbering);
    QCOMPARE(numbering.listWidget()->count(), 18);
}

void TestTextWidgets::listStyleClickEmitsKeyboardDoesNot()
{
    ListStyleSelector selector(ListStyleSelector::Numbering);
    // At this height the 18 rows do not all fit, so the list has to scroll as it would in use.
    selector.setFixedSize(170, 270);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector, kHangGuardMs));
    QSignalSpy spy(&selector, &ListStyleSelector::listTypeChanged);
    clickRow(selector.listWidget(), 5);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("lower-roman"));
    // Down changes the current row and Return confirms it, yet the count stays at 1: only the
    // mouse applies a style.
    QTest::keyClick(selector.listWidget(), Qt::Key_Down);
    QTest::keyClick(selector.listWidget(), Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
}

void TestTextWidgets::listStyleRowsAndColours()
{
    ListStyleSelector selector(ListStyleSelector::Bullet);
    QListWidget *pList = selector.listWidget();
    QAbstractItemDelegate *pDelegate = pList->itemDelegate();
    QStyleOptionViewItem option;
    // The rectangle is wide but only 10 high. The size hint takes over the width of 150 and
    // ignores the height, giving rows of 38.
    option.rect = QRect(0, 0, 150, 10);
    option.decorationSize = pList->iconSize();
    option.decorationPosition = QStyleOptionViewItem::Left;
    QCOMPARE(pDelegate->sizeHint(option, pList->model()->index(0, 0)), QSize(150, 38));
    // Selected and hovered fills show beside the icon; the frame is grey.
    const QPoint ptFill(39, 20);
    QCOMPARE(paintedAt(pDelegate, pList, 0, QStyle::State_Selected, ptFill), QColor("#676767"));
    QCOMPARE(paintedAt(pDelegate, pList, 0, QStyle::State_MouseOver, ptFill), QColor("#4d4d4d"));
    QCOMPARE(paintedAt(pDelegate, pList, 0, QStyle::State_None, ptFill), QColor(Qt::white));
    QCOMPARE(paintedAt(pDelegate, pList, 0, QStyle::State_None, QPoint(1, 20)), QColor(170, 170, 170));
}

// Each item keeps its character code under Qt::UserRole and its name in the tool tip, while its
// text stays empty.
void TestTextWidgets::specialCharactersGrid()
{
    SpecialCharSelector selector;
    QListWidget *pList = selector.listWidget();
    QCOMPARE(pList->count(), 241);
    QCOMPARE(pList->item(0)->data(Qt::UserRole).toInt(), 34);
    QCOMPARE(pList->item(0)->toolTip(), QStringLiteral("quotation mark"));
    QCOMPARE(pList->item(240)->data(Qt::UserRole).toInt(), 9830);
    // Stays -1 if the euro sign is not found. The check for a value above 0 also makes sure that
    // there is an item before it to compare.
    int nEuro = -1;
    for (int i = 0; i < pList->count(); ++i) {
        if (pList->item(i)->data(Qt::UserRole).toInt() == 8364)
            nEuro = i;
        // Strictly rising codes mean the list is sorted and holds no character twice.
        if (i > 0)
            QVERIFY(pList->item(i - 1)->data(Qt::UserRole).toInt() < pList->item(i)->data(Qt::UserRole).toInt());
        QVERIFY(pList->item(i)->text().isEmpty());
    }
    QVERIFY(nEuro > 0);
    QCOMPARE(pList->item(nEuro)->toolTip(), QStringLiteral("euro sign"));
    QCOMPARE(pList->item(nEuro - 1)->data(Qt::UserRole).toInt(), 8260);
    QCOMPARE(pList->item(nEuro + 1)->data(Qt::UserRole).toInt(), 8465);
    QCOMPARE(selector.createCharCodeMap().size(), 241);
}

// As with the list styles, keys only move around the grid. A click emits the character code and
// also hides the selector.
void TestTextWidgets::specialCharacterClickEmitsAndHides()
{
    SpecialCharSelector selector;
    selector.resize(500, 300);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector, kHangGuardMs));
    QListWidget *pList = selector.listWidget();
    int nEuro = 0;
    // The loop has no bound of its own and relies on 8364 being in the list, which
    // specialCharactersGrid() checks.
    while (pList->item(nEuro)->data(Qt::UserRole).toInt() != 8364)
        ++nEuro;
    QSignalSpy spy(&selector, &SpecialCharSelector::charSelected);
    QTest::keyClick(pList, Qt::Key_Right);
    QTest::keyClick(pList, Qt::Key_Return);
    QCOMPARE(spy.count(), 0);
    clickRow(pList, nEuro);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 8364);
    QVERIFY(!selector.isVisible());
    // Hiding must not reset the list: the clicked character stays the current one.
    QCOMPARE(pList->currentRow(), nEuro);
}

void TestTextWidgets::specialCharacterCellsAndColours()
{
    SpecialCharSelector selector;
    QListWidget *pList = selector.listWidget();
    QAbstractItemDelegate *pDelegate = pList->itemDelegate();
    QStyleOptionViewItem option;
    option.decorationSize = pList->iconSize();
    // No rectangle is set in the option here, so the cell size of 36 x 36 does not depend on the
    // space offered.
    QCOMPARE(pDelegate->sizeHint(option, pList->model()->index(0, 0)), QSize(36, 36));
    // Close to the corner but inside the frame, which is sampled separately at x = 0 in the last
    // check.
    const QPoint ptFill(3, 3);
    QCOMPARE(paintedAt(pDelegate, pList, 0, QStyle::State_Selected, ptFill), QColor("#676767"));
    QCOMPARE(paintedAt(pDelegate, pList, 0, QStyle::State_MouseOver, ptFill), QColor("#4d4d4d"));
    QCOMPARE(paintedAt(pDelegate, pList, 0, QStyle::State_None, ptFill), QColor(Qt::white));
    QCOMPARE(paintedAt(pDelegate, pList, 0, QStyle::State_None, QPoint(0, 20)), QColor("#f7941c"));
}

MUREL_TEST(TestTextWidgets)
#include "tst_textwidgets.moc"
