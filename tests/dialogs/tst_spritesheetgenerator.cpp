/*
 * Drives the sprite dialog through its own boxes and buttons and reads back the frames, duration,
 * rate and preview state. Grid values become a list of frame rectangles, and a value that would
 * make a frame narrower or lower than 8 px is replaced by the largest one that fits. Duration,
 * frame count and rate are tied together, so changing one adjusts another and the preview timer's
 * interval. Most tests use a helper that sets the document before the image, an order the dialog
 * needs. Others cover the entry that opens the dialog from a page and reuses it.
 */
#include "spritefixture.h"
#include "waits.h"

#include "dialogs/muspritesheetframe.h"
#include "dialogs/muspritesheetgenerator.h"
#include "model/animation/mutimeline.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Copies the rectangles out, so that frame lists are compared by value and not by pointer.
QList<QRect> rects(const QList<MUSpriteSheetFrame *> &lsFrames)
{
    QList<QRect> ls;
    for (const MUSpriteSheetFrame *pFrame : lsFrames)
        ls << pFrame->getRect();
    return ls;
}

// A shown tool on the fixture's sheet.
struct SheetGeneratorTool {
    explicit SheetGeneratorTool(const QSize &sheet)
        : fx(sheet)
        , dialog(nullptr)
    {
        dialog.setDocument(fx.doc());
        dialog.setImage(fx.m_pImage);
        dialog.show();
    }
    // Comes before the dialog so that the dialog is destroyed first, while its document still
    // exists.
    MurelTest::SpriteFixture fx;
    MUSpriteSheetGenerator dialog;
};

} // namespace

// The sprite-sheet tool: the tile grid and its pulled-back values, duration
// and rate, custom frames, preview and the image page's entry.
class TestSpriteSheetGenerator : public QObject
{
    Q_OBJECT
private slots:
    void opensOnTheImageAsOneFrame()
    {
        SheetGeneratorTool t(QSize(400, 300));
        QCOMPARE(t.dialog.windowTitle(), QStringLiteral("Define Sprite Tiles"));
        QVERIFY(!(t.dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        // As high as the form asks; as wide as its rows need, so no text is cut.
        QCOMPARE(t.dialog.minimumHeight(), 600);
        QVERIFY(t.dialog.minimumWidth() >= t.dialog.layout()->minimumSize().width());
        QCOMPARE(t.dialog.getPixmap().size(), QSize(400, 300));
        QCOMPARE(t.dialog.getImage(), t.fx.m_pImage);
        QCOMPARE(rects(t.dialog.getDefaultSpriteFrames()), QList<QRect>{QRect(0, 0, 400, 300)});
        QVERIFY(!t.dialog.m_pCustomModeWidget->isVisible());
        QVERIFY(!t.dialog.m_pStopAnimationBtn->isEnabled());
        QCOMPARE(t.dialog.m_pDurationSpinBox->maximum(), MUSpriteSheetGenerator::kMaxDuration);
        QCOMPARE(t.dialog.m_pMarginTopSpinBox->suffix(), QStringLiteral(" px"));
    }

    // Without a document setImage() leaves both the picture and the image unset, so callers must
    // set the document first.
    void withoutADocumentNoSheetIsTaken()
    {
        MurelTest::SpriteFixture fx;
        MUSpriteSheetGenerator dialog(nullptr);
        dialog.setImage(fx.m_pImage);
        QVERIFY(dialog.getPixmap().isNull());
        QVERIFY(!dialog.getImage());
    }

    // Frame width is the sheet less both margins and the gaps between columns, divided by the
    // columns: (400 - 10 - 10 - 2 * 4) / 3 = 124, with frames 124 + 4 = 128 px apart at 10, 138
    // and 266. Heights work the same way: (300 - 20 - 30 - 10) / 2 = 120, and the second row
    // starts at 20 + 120 + 10 = 150. A horizontal gap has no effect with one column.
    void gridCutsTheSheetRowByRow_data()
    {
        QTest::addColumn<QSize>("sheet");
        QTest::addColumn<QList<int>>("values"); // rows, columns, top, left, bottom, right, h pad, v pad
        QTest::addColumn<QList<QRect>>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("4 x 3") << QSize(400, 300) << QList<int>{3, 4, 0, 0, 0, 0, 0, 0}
                               << QList<QRect>{QRect(0, 0, 100, 100), QRect(100, 0, 100, 100),
                                               QRect(200, 0, 100, 100), QRect(300, 0, 100, 100),
                                               QRect(0, 100, 100, 100)}
                               << 12;
        QTest::newRow("margins and padding") << QSize(400, 300) << QList<int>{1, 3, 0, 10, 0, 10, 4, 0}
                                             << QList<QRect>{QRect(10, 0, 124, 300), QRect(138, 0, 124, 300),
                                                             QRect(266, 0, 124, 300)}
                                             << 3;
        QTest::newRow("vertical padding") << QSize(100, 300) << QList<int>{2, 1, 20, 0, 30, 0, 10, 10}
                                          << QList<QRect>{QRect(0, 20, 100, 120), QRect(0, 150, 100, 120)} << 2;
    }
    void gridCutsTheSheetRowByRow()
    {
        QFETCH(QSize, sheet);
        QFETCH(QList<int>, values);
        QFETCH(QList<QRect>, first);
        QFETCH(int, count);
        SheetGeneratorTool t(sheet);
        QSpinBox *apBoxes[] = {t.dialog.m_pRowSpinBox, t.dialog.m_pColumnSpinBox, t.dialog.m_pMarginTopSpinBox,
                               t.dialog.m_pMarginLeftSpinBox, t.dialog.m_pMarginBottomSpinBox,
                               t.dialog.m_pMarginRightSpinBox, t.dialog.m_pHPaddingSpritesSpinBox,
                               t.dialog.m_pVPaddingSpritesSpinBox};
        // The boxes are set one after another in the order of the values column, so the
        // combinations on the way must be valid too, or a box would be pulled back early.
        for (int i = 0; i < 8; ++i)
            apBoxes[i]->setValue(values.at(i));
        const QList<QRect> lsRects = rects(t.dialog.getDefaultSpriteFrames());
        QCOMPARE(lsRects.size(), count);
        QCOMPARE(lsRects.mid(0, first.size()), first);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(apBoxes[i]->value(), values.at(i));
    }

    // The kept value is the largest that leaves each frame 8 px: 400 / 8 = 50 columns, 400 - 8 =
    // 392 for a margin, (100 - 3 * 8) / 2 = 38 for the two gaps of three columns. One column has
    // no gap, so 40 stays and the frame keeps all 100 px.
    void valuesThatGiveTooSmallFramesArePulledBack_data()
    {
        QTest::addColumn<QSize>("sheet");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("frameWidth");
        QTest::newRow("60 columns on 400 px") << QSize(400, 300) << "m_pColumnSpinBox" << 1 << 60 << 50 << 8;
        QTest::newRow("left margin 395") << QSize(400, 300) << "m_pMarginLeftSpinBox" << 1 << 395 << 392 << 8;
        QTest::newRow("right margin 395") << QSize(400, 300) << "m_pMarginRightSpinBox" << 1 << 395 << 392 << 8;
        QTest::newRow("padding on 100 px, 3 columns") << QSize(100, 300) << "m_pHPaddingSpritesSpinBox" << 3 << 40
                                                      << 38 << 8;
        QTest::newRow("padding with one column") << QSize(100, 300) << "m_pHPaddingSpritesSpinBox" << 1 << 40 << 40
                                                 << 100;
    }
    void valuesThatGiveTooSmallFramesArePulledBack()
    {
        QFETCH(QSize, sheet);
        QFETCH(QString, box);
        QFETCH(int, columns);
        QFETCH(int, typed);
        QFETCH(int, kept);
        QFETCH(int, frameWidth);
        SheetGeneratorTool t(sheet);
        // Columns come first, because the largest gap depends on their number.
        t.dialog.m_pColumnSpinBox->setValue(columns);
        // Looked up by object name, so the names in the data must match those of the boxes.
        auto *pBox = t.dialog.findChild<QSpinBox *>(box);
        QVERIFY(pBox);
        pBox->setValue(typed);
        QCOMPARE(pBox->value(), kept);
        const QList<MUSpriteSheetFrame *> &lsFrames = t.dialog.getDefaultSpriteFrames();
        QVERIFY(!lsFrames.isEmpty());
        for (const MUSpriteSheetFrame *pFrame : lsFrames) {
            QCOMPARE(pFrame->getWidth(), frameWidth);
            QVERIFY(pFrame->getRight() <= sheet.width());
        }
    }

    void aBottomMarginIsPulledBackVertically()
    {
        SheetGeneratorTool t(QSize(400, 300));
        // The rows are set first because the limit depends on them: with one row the margin could
        // go up to 300 - 8 = 292.
        t.dialog.m_pRowSpinBox->setValue(2);
        t.dialog.m_pMarginBottomSpinBox->setValue(290);
        // (300 - 0 - 16) is the most that leaves two rows of 8 px.
        QCOMPARE(t.dialog.m_pMarginBottomSpinBox->value(), 284);
        QCOMPARE(rects(t.dialog.getDefaultSpriteFrames()),
                 (QList<QRect>{QRect(0, 0, 400, 8), QRect(0, 8, 400, 8)}));
    }

    // Duration in ms is frames * 1000 / rate, so 3 frames at 24 give 125. The timer interval is
    // duration / frames with the fraction dropped: 125 / 3 gives 41.
    void durationFollowsTheRate_data()
    {
        QTest::addColumn<QSize>("sheet");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("edit"); // "fps", "ms" or "" for none
        QTest::addColumn<double>("typed");
        QTest::addColumn<int>("duration");
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("interval");
        QTest::newRow("3 frames at 24 fps") << QSize(400, 300) << 1 << 3 << "" << 0.0 << 125 << 24.0 << 41;
        // Ten frames get 2 ms each at the least, so the typed 1 ms becomes 20 ms, which is 500
        // frames per second.
        QTest::newRow("1 ms with 10 frames") << QSize(400, 300) << 1 << 10 << "ms" << 1.0 << 20 << 500.0 << 2;
        QTest::newRow("2000 ms with 4 frames") << QSize(400, 300) << 1 << 4 << "ms" << 2000.0 << 2000 << 2.0 << 500;
        // 400 frames at 0.01 per second would last 40000000 ms, which is cut to 35999000. The rate
        // is then worked out again from the cut duration, about 0.0111, and the interval is
        // 89997.5 without its fraction.
        QTest::newRow("0.01 fps with 400 frames")
            << QSize(400, 300) << 20 << 20 << "fps" << 0.01 << 35999000 << 400000.0 / 35999000 << 89997;
        QTest::newRow("10 fps with 5 frames") << QSize(500, 100) << 1 << 5 << "fps" << 10.0 << 500 << 10.0 << 100;
    }
    void durationFollowsTheRate()
    {
        QFETCH(QSize, sheet);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QString, edit);
        QFETCH(double, typed);
        QFETCH(int, duration);
        QFETCH(double, fps);
        QFETCH(int, interval);
        SheetGeneratorTool t(sheet);
        t.dialog.m_pRowSpinBox->setValue(rows);
        t.dialog.m_pColumnSpinBox->setValue(columns);
        QCOMPARE(t.dialog.getDefaultSpriteFrames().size(), rows * columns);
        if (edit == "ms") {
            t.dialog.m_pDurationSpinBox->setValue(int(typed));
            // setValue() does not send editingFinished(), which a spin box sends on Return or when
            // it loses the focus, so the test sends it.
            emit t.dialog.m_pDurationSpinBox->editingFinished();
        } else if (edit == "fps") {
            t.dialog.m_pFPSSpinBox->setValue(typed);
            emit t.dialog.m_pFPSSpinBox->editingFinished();
        }
        QCOMPARE(t.dialog.getAnimDuration(), duration);
        QCOMPARE(t.dialog.getFPS(), fps);
        QCOMPARE(t.dialog.m_pDurationSpinBox->value(), duration);
        QCOMPARE(t.dialog.getPreviewTimer()->interval(), interval);
    }

    void moreFramesAtALowRateStayWithinTheLongestDuration()
    {
        // A height of 600 px leaves 40 rows 15 px each; on a 300 px sheet they would fall below 8
        // px and the row count would be pulled back.
        SheetGeneratorTool t(QSize(400, 600));
        t.dialog.m_pRowSpinBox->setValue(20);
        t.dialog.m_pColumnSpinBox->setValue(20);
        t.dialog.m_pFPSSpinBox->setValue(0.01);
        emit t.dialog.m_pFPSSpinBox->editingFinished();
        QCOMPARE(t.dialog.getAnimDuration(), 35999000);
        // Twice the frames at the rate kept: the duration would double.
        t.dialog.m_pRowSpinBox->setValue(40);
        QCOMPARE(t.dialog.getDefaultSpriteFrames().size(), 800);
        QCOMPARE(t.dialog.getAnimDuration(), 35999000);
        // The duration stays at its cap, so the rate doubles with the frame count to about 0.0222
        // per second.
        QCOMPARE(t.dialog.getFPS(), 800000.0 / 35999000);
        // 799 is the last index of 800 frames; its key time must not lie after the end of the
        // animation.
        QVERIFY(MUSpriteSheetGenerator::frameKeyTime(799, t.dialog.getFPS()) <= 35999000);
    }

    // Two frames at 10 per second last 200 ms. After the reset, one frame at 24 gives 1000 / 24 =
    // 41 ms with the fraction dropped, and the 125 ms for three columns show that later changes
    // use the restored rate as well.
    void resetPutsTheRateBack()
    {
        SheetGeneratorTool t(QSize(400, 300));
        t.dialog.m_pColumnSpinBox->setValue(2);
        t.dialog.m_pFPSSpinBox->setValue(10);
        emit t.dialog.m_pFPSSpinBox->editingFinished();
        QCOMPARE(t.dialog.getAnimDuration(), 200);
        t.dialog.resetSpriteSheets();
        QCOMPARE(t.dialog.getFPS(), 24.0);
        QCOMPARE(t.dialog.m_pColumnSpinBox->value(), 1);
        QCOMPARE(t.dialog.getAnimDuration(), 41);
        t.dialog.m_pColumnSpinBox->setValue(3);
        QCOMPARE(t.dialog.getAnimDuration(), 125);
    }

    // A new frame goes to the right of the last one if there is room and otherwise starts a new
    // row. On the 250 px sheet the third would begin at 200 with only 50 px left for a width of
    // 100, so it goes to 0, 150.
    void customFramesFollowEachOther()
    {
        SheetGeneratorTool t(QSize(250, 300));
        t.dialog.m_pCustomSpriteRadioBtn->click();
        QVERIFY(t.dialog.m_pCustomModeWidget->isVisible());
        QVERIFY(!t.dialog.m_pDefaultModeWidget->isVisible());
        // With no frames there is nothing to time, so the duration row stays locked until one is
        // added.
        QVERIFY(!t.dialog.m_pDurationWidget->isEnabled());
        for (int i = 0; i < 3; ++i)
            t.dialog.m_pAddFrameBtn->click();
        QCOMPARE(rects(t.dialog.getCustomSpriteFrames()),
                 (QList<QRect>{QRect(0, 0, 100, 150), QRect(100, 0, 100, 150), QRect(0, 150, 100, 150)}));
        QCOMPARE(t.dialog.getCurrentFrame(), t.dialog.getCustomSpriteFrames().last());
        QCOMPARE(t.dialog.m_pFrameNameLabel->text(), QStringLiteral("Frame 3"));
        QCOMPARE(t.dialog.m_pYSpinBox->value(), 150);
        QVERIFY(t.dialog.m_pDurationWidget->isEnabled());
        QVERIFY(t.dialog.m_pRemoveFrameBtn->isEnabled());
        QCOMPARE(t.dialog.getAnimDuration(), 125);
    }

    // A new frame takes over the size set before, here 80 by 150, and repeats the gap between the
    // last two, 100 - 80 = 20. The third starts at 100 + 80 + 20 = 200. The fourth would start at
    // 300, where the sheet ends, and opens a row at y 150.
    void aNearlyFittingFrameIsNarrowedAndAGapIsKept()
    {
        SheetGeneratorTool t(QSize(300, 400));
        t.dialog.m_pCustomSpriteRadioBtn->click();
        t.dialog.m_pAddFrameBtn->click();
        t.dialog.m_pWidthSpinBox->setValue(80);
        t.dialog.m_pAddFrameBtn->click();
        t.dialog.m_pXSpinBox->setValue(100);
        t.dialog.m_pAddFrameBtn->click();
        // Gap 20 kept: x 200, and 100 of 80 px still fit (1.25 >= 0.75).
        QCOMPARE(t.dialog.getCustomSpriteFrames().at(2)->getRect(), QRect(200, 0, 80, 150));
        t.dialog.m_pAddFrameBtn->click();
        QCOMPARE(t.dialog.getCustomSpriteFrames().at(3)->getRect(), QRect(0, 150, 80, 150));
    }

    void frameBoxesEditTheCurrentFrame()
    {
        SheetGeneratorTool t(QSize(400, 300));
        t.dialog.m_pCustomSpriteRadioBtn->click();
        t.dialog.m_pAddFrameBtn->click();
        // The 100 px wide frame can go no further than 400 - 100 = 300, and the limited value is
        // written back, so box and frame stay equal.
        t.dialog.m_pXSpinBox->setValue(380);
        QCOMPARE(t.dialog.getCurrentFrame()->getLeft(), 300);
        QCOMPARE(t.dialog.m_pXSpinBox->value(), 300);
        t.dialog.m_pHeightSpinBox->setValue(2);
        QCOMPARE(t.dialog.m_pHeightSpinBox->value(), 8);
    }

    // The frame that moves into the freed row is selected next, or the one before it when the last
    // row was removed. Here the third goes first and selects the second; then the first goes and
    // the second moves up to row 0. Removing the only frame left clears the selection and locks
    // the boxes.
    void removingFramesSelectsANeighbour()
    {
        SheetGeneratorTool t(QSize(400, 300));
        t.dialog.m_pCustomSpriteRadioBtn->click();
        for (int i = 0; i < 3; ++i)
            t.dialog.m_pAddFrameBtn->click();
        MUSpriteSheetFrame *pSecond = t.dialog.getCustomSpriteFrames().at(1);
        t.dialog.m_pRemoveFrameBtn->click();
        QCOMPARE(t.dialog.getCustomSpriteFrames().size(), 2);
        QCOMPARE(t.dialog.getCurrentFrame(), pSecond);
        QCOMPARE(t.dialog.m_pFrameNameLabel->text(), QStringLiteral("Frame 2"));
        QCOMPARE(t.dialog.m_pFrameslsView->currentIndex().row(), 1);

        t.dialog.m_pFrameslsView->setCurrentIndex(t.dialog.m_pFrameslsView->model()->index(0, 0));
        QCOMPARE(t.dialog.getCurrentFrame(), t.dialog.getCustomSpriteFrames().first());
        t.dialog.m_pRemoveFrameBtn->click();
        QCOMPARE(t.dialog.getCurrentFrame(), pSecond);
        t.dialog.m_pRemoveFrameBtn->click();
        QVERIFY(t.dialog.getCustomSpriteFrames().isEmpty());
        QVERIFY(!t.dialog.getCurrentFrame());
        QCOMPARE(t.dialog.m_pFrameNameLabel->text(), QStringLiteral("No Frame"));
        for (QSpinBox *pBox : {t.dialog.m_pXSpinBox, t.dialog.m_pYSpinBox, t.dialog.m_pWidthSpinBox,
                               t.dialog.m_pHeightSpinBox})
            QVERIFY(!pBox->isEnabled());
        QVERIFY(!t.dialog.m_pRemoveFrameBtn->isEnabled());
        QVERIFY(!t.dialog.m_pDurationWidget->isEnabled());
    }

    void previewLoopsOverTheFramesAndStopRestores()
    {
        SheetGeneratorTool t(QSize(400, 100));
        t.dialog.m_pColumnSpinBox->setValue(3);
        t.dialog.m_pPlayAnimationBtn->click();
        const QList<MUSpriteSheetFrame *> &lsFrames = t.dialog.getDefaultSpriteFrames();
        QVERIFY(t.dialog.getPreviewTimer()->isActive());
        QVERIFY(!t.dialog.m_pDefaultModeWidget->isEnabled());
        QVERIFY(!t.dialog.m_pButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(!t.dialog.m_pPlayAnimationBtn->isEnabled());
        QVERIFY(t.dialog.m_pStopAnimationBtn->isEnabled());
        // Play shows the first frame at once, so five steps give six entries, and the step after
        // the third frame wraps to the first. The timer adds no steps of its own because the event
        // loop does not run here.
        QList<MUSpriteSheetFrame *> lsShown{t.dialog.getPreviewingFrame()};
        for (int i = 0; i < 5; ++i) {
            t.dialog.playAnimation();
            lsShown << t.dialog.getPreviewingFrame();
        }
        QCOMPARE(lsShown, (QList<MUSpriteSheetFrame *>{lsFrames[0], lsFrames[1], lsFrames[2], lsFrames[0],
                                                       lsFrames[1], lsFrames[2]}));
        t.dialog.m_pStopAnimationBtn->click();
        QVERIFY(!t.dialog.getPreviewTimer()->isActive());
        QVERIFY(!t.dialog.isPreviewingAnimation());
        QVERIFY(t.dialog.m_pDefaultModeWidget->isEnabled());
        QVERIFY(t.dialog.m_pButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(!t.dialog.m_pStopAnimationBtn->isEnabled());
    }

    // The play button stays enabled with an empty frame list, so the dialog has to turn the click
    // down itself and leave the timer stopped.
    void playWithoutFramesDoesNothing()
    {
        SheetGeneratorTool t(QSize(400, 100));
        t.dialog.m_pCustomSpriteRadioBtn->click();
        t.dialog.m_pPlayAnimationBtn->click();
        QVERIFY(!t.dialog.getPreviewTimer()->isActive());
        QVERIFY(!t.dialog.isPreviewingAnimation());
        QVERIFY(t.dialog.m_pPlayAnimationBtn->isEnabled());
    }

    void okWhileABoxHasFocusStaysOpen()
    {
        SheetGeneratorTool t(QSize(400, 100));
        // hasFocus() is true only in the active window, so activation is awaited before the focus
        // is moved.
        QVERIFY(QTest::qWaitForWindowActive(&t.dialog, kHangGuardMs));
        QUndoStack *pStack = t.fx.doc()->getUndoStack();
        const int nBefore = pStack->count();
        t.dialog.m_pDurationSpinBox->setFocus();
        MU_TRY_VERIFY(t.dialog.m_pDurationSpinBox->hasFocus());
        // click() leaves the focus where it is, so OK arrives while a box is still being edited:
        // the dialog stays open and the undo stack is unchanged. The second click, with the focus
        // on the button, accepts and adds exactly one entry.
        t.dialog.m_pButtonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(t.dialog.isVisible());
        QCOMPARE(t.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(pStack->count(), nBefore);
        t.dialog.m_pButtonBox->button(QDialogButtonBox::Ok)->setFocus();
        t.dialog.m_pButtonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(!t.dialog.isVisible());
        QCOMPARE(t.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(pStack->count(), nBefore + 1);
    }

    // Cancel empties the tool as well as closing it, which matters because a page shows the same
    // dialog object again later.
    void cancelResetsTheTool()
    {
        SheetGeneratorTool t(QSize(400, 300));
        t.dialog.m_pCustomSpriteRadioBtn->click();
        t.dialog.m_pAddFrameBtn->click();
        t.dialog.m_pButtonBox->button(QDialogButtonBox::Cancel)->click();
        QVERIFY(!t.dialog.isVisible());
        QCOMPARE(t.dialog.getSpriteMode(), int(MUSpriteSheetGenerator::ModeGrid));
        QVERIFY(t.dialog.getCustomSpriteFrames().isEmpty());
        QVERIFY(t.dialog.m_pDefaultSpriteRadioBtn->isChecked());
    }

    void theImagePageOpensOneToolWindowModal()
    {
        MurelTest::SpriteFixture fx(QSize(400, 100));
        // Declared after fx, so the page and its child dialog are destroyed before the document
        // they use.
        QWidget page;
        page.show();
        MUTimeline *pTimeline = fx.timeline();
        QVERIFY(pTimeline);
        // Gives the timeline something to run, so that opening the tool can be seen to end the
        // running state.
        fx.addFade(QPair<int, int>(0, 0));
        QVERIFY(fx.doc()->play());
        QCOMPARE(pTimeline->state(), QAbstractAnimation::Running);
        // Filled by showForImagePage() and passed in again on the next call, which then shows the
        // same dialog. A QPointer turns null by itself when its object is deleted.
        QPointer<MUSpriteSheetGenerator> pDialog;

        MUSpriteSheetGenerator *pShown =
            MUSpriteSheetGenerator::showForImagePage(&page, fx.doc(), {fx.m_pImage}, pDialog);
        QVERIFY(pShown);
        QCOMPARE(pShown, pDialog.data());
        QVERIFY(pTimeline->state() != QAbstractAnimation::Running);
        QVERIFY(pShown->isVisible());
        QCOMPARE(pShown->windowModality(), Qt::WindowModal);
        QCOMPARE(pShown->parentWidget(), &page);
        QCOMPARE(pShown->getImage(), fx.m_pImage);
        QCOMPARE(pShown->getPixmap().size(), QSize(400, 100));
        pShown->reject();

        QVERIFY(fx.doc()->play());
        QCOMPARE(MUSpriteSheetGenerator::showForImagePage(&page, fx.doc(), {fx.m_pImage}, pDialog), pShown);
        QVERIFY(pTimeline->state() != QAbstractAnimation::Running);
        QCOMPARE(page.findChildren<MUSpriteSheetGenerator *>().size(), 1);
        pShown->reject();
    }

    // Saves pictures to look at and compares nothing. The folder has to exist, since save()
    // creates none and returns false. Two rows of six match the 80 by 100 tiles on the 480 by 200
    // sheet.
    void picturesOfTheTool()
    {
        const QString strShots = qEnvironmentVariable("MUREL_SHOT_DIR");
        if (strShots.isEmpty())
            QSKIP("MUREL_SHOT_DIR names no folder for pictures");
        MurelTest::SpriteFixture fx(QSize(480, 200), QSize(80, 100));
        MUSpriteSheetGenerator dialog(nullptr);
        dialog.setDocument(fx.doc());
        dialog.setImage(fx.m_pImage);
        dialog.resize(640, 680);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, kHangGuardMs));
        dialog.m_pRowSpinBox->setValue(2);
        dialog.m_pColumnSpinBox->setValue(6);
        QVERIFY(dialog.grab().save(strShots + QStringLiteral("/sprite-grid.png")));
        dialog.m_pCustomSpriteRadioBtn->click();
        dialog.m_pAddFrameBtn->click();
        dialog.m_pWidthSpinBox->setValue(80);
        dialog.m_pHeightSpinBox->setValue(100);
        dialog.m_pAddFrameBtn->click();
        QVERIFY(dialog.grab().save(strShots + QStringLiteral("/sprite-custom.png")));
        dialog.reject();
    }

    // A null document, an empty selection and a selection that holds no image each give null, and
    // pDialog stays empty, so no dialog is left behind.
    void theImagePageOpensNothingWithoutAnImage()
    {
        MurelTest::SpriteFixture fx(QSize(400, 100));
        QWidget page;
        QPointer<MUSpriteSheetGenerator> pDialog;
        QVERIFY(!MUSpriteSheetGenerator::showForImagePage(&page, nullptr, {fx.m_pImage}, pDialog));
        QVERIFY(!MUSpriteSheetGenerator::showForImagePage(&page, fx.doc(), {}, pDialog));
        QVERIFY(!MUSpriteSheetGenerator::showForImagePage(&page, fx.doc(), {fx.scene()}, pDialog));
        QVERIFY(!pDialog);
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file.
MUREL_TEST(TestSpriteSheetGenerator)
#include "tst_spritesheetgenerator.moc"
