/*
 * Checks what pressing OK in the sprite-sheet generator does to a document: one command on the
 * undo stack that sizes the element, sets its background and adds an animation which jumps from
 * frame to frame. Tool joins a fixture document and image with a shown dialog, and the helper
 * functions flatten an animation into plain lists that can be compared. Most tests set up the
 * sheet, press OK through Tool and then inspect the timeline, the image and the top command. Undo
 * is checked too, including where layouts had values or an animation of their own.
 */
#include "spritefixture.h"
#include "commandfixtures.h"
#include "layoutkeys.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "dialogs/muspritesheetgenerator.h"
#include "model/animation/mukeyframesegment.h"
#include "model/document/mubreakpointmanager.h"

#include <QPushButton>
#include <QUndoStack>
#include <QtTest>

namespace {

using LayoutKey = QPair<int, int>;

using Keys = QList<QPair<int, int>>; // (time, value)

// Flattens the keyframes of one property into (time, value) pairs in stored order, so that a wrong
// order shows up as well. Values go through toInt(), which suits the whole-pixel offsets used
// here; a property without keyframes gives an empty list.
Keys keysOf(MUAnimation *pAnimation, MU::ElementProperty eProperty)
{
    Keys keys;
    for (MUKeyframe *pKeyframe : pAnimation->getKeyframes()) {
        if (pKeyframe->getType() != eProperty)
            continue;
        for (MUKeyValue *pKey : pKeyframe->getKeyValues())
            keys << qMakePair(pKey->getTime(), pKey->getValue().toInt());
    }
    return keys;
}

// Keeps order and duplicates, so a comparison also catches a property that was animated twice.
QList<MU::ElementProperty> propertiesOf(MUAnimation *pAnimation)
{
    QList<MU::ElementProperty> ls;
    for (MUKeyframe *pKeyframe : pAnimation->getKeyframes())
        ls << pKeyframe->getType();
    return ls;
}

// Returns the last command on the stack, or null when it is empty. The count includes undone
// commands, so call it before any undo. The cast relies on the stack holding MUCommand objects
// only, and const is dropped because QUndoStack hands out const pointers.
MUCommand *topCommand(MUDocument *pDocument)
{
    QUndoStack *pStack = pDocument->getUndoStack();
    return pStack->count() ? const_cast<MUCommand *>(static_cast<const MUCommand *>(pStack->command(pStack->count() - 1)))
                           : nullptr;
}

// A shown tool on the fixture's image.
struct Tool {
    // The document is set before the image, and the dialog is shown last. The cell size defaults
    // to 100 x 100, so a 400 x 100 sheet holds four frames side by side.
    explicit Tool(const QSize &sheet, const QSize &cell = QSize(100, 100))
        : fx(sheet, cell)
        , dialog(nullptr)
    {
        dialog.setDocument(fx.doc());
        dialog.setImage(fx.m_pImage);
        dialog.show();
    }
    void ok()
    {
        QPushButton *pOk = dialog.m_pButtonBox->button(QDialogButtonBox::Ok);
        // click() alone does not move the focus. Moving it first makes a spin box being edited
        // finish its input, as happens when a person clicks OK.
        pOk->setFocus();
        pOk->click();
    }
    void setRate(double dFPS)
    {
        dialog.m_pFPSSpinBox->setValue(dFPS);
        // setValue() does not emit editingFinished by itself, so it is sent by hand to act like a
        // completed entry.
        emit dialog.m_pFPSSpinBox->editingFinished();
    }
    MUTimeline *timeline() const { return fx.timeline(); }

    // Declared before the dialog, so the document and image are built first and destroyed last,
    // while the dialog points at them.
    MurelTest::SpriteFixture fx;
    MUSpriteSheetGenerator dialog;
};

} // namespace

// OK in the sprite-sheet tool: one undoable step that sizes the element,
// puts the sheet in its background and steps through the frames.
class TestSpriteAnimation : public QObject
{
    Q_OBJECT
private slots:
    // A 400 x 100 sheet cut into 4 columns gives frames 100 wide. The background keeps the full
    // sheet size and moves left by 100 per frame, so the element works as a window onto one frame
    // at a time.
    void theWorkedExample()
    {
        Tool t(QSize(400, 100));
        QVERIFY(t.fx.m_bOpen);
        t.dialog.m_pColumnSpinBox->setValue(4);
        QUndoStack *pStack = t.fx.doc()->getUndoStack();
        const int nBefore = pStack->count();
        // Any time other than 0 will do; it shows later that OK moves the timeline back to the
        // start.
        t.timeline()->setCurrentTime(500);
        t.ok();
        QVERIFY(!t.dialog.isVisible());
        QCOMPARE(pStack->count(), nBefore + 1);
        MUCommand *pCommand = topCommand(t.fx.doc());
        QCOMPARE(pCommand->text(), QStringLiteral("Create Sprite Animation"));
        // The order is size first, background second, animation last, all inside a single command.
        QCOMPARE(actionIds(pCommand), (QList<int>{1000, 1019, 17}));

        auto *pSize = static_cast<MUElementCommandAction *>(pCommand->getActions().at(0));
        QCOMPARE(pSize->getChangeGeometryPropertyParam(MU::PropWidth)->getType(), MUCmdParam::Double);
        QCOMPARE(pSize->getChangeGeometryPropertyParam(MU::PropUnitW)->getType(), MUCmdParam::Int);
        MUImage *pImage = t.fx.m_pImage;
        QCOMPARE(pImage->getSizeW(), 100.0);
        QCOMPARE(pImage->getSizeH(), 100.0);
        QCOMPARE(pImage->getUnitW(), MU::UnitPx);
        QCOMPARE(pImage->getUnitH(), MU::UnitPx);
        QCOMPARE(pImage->getBgImageX(), 0.0);
        QCOMPARE(pImage->getBgImageY(), 0.0);
        QCOMPARE(pImage->getBgImageW(), 400.0);
        QCOMPARE(pImage->getBgImageH(), 100.0);
        for (MU::MeasureUnit eUnit : {pImage->getBgImageUnitX(), pImage->getBgImageUnitY(), pImage->getBgImageUnitW(),
                                      pImage->getBgImageUnitH()})
            QCOMPARE(eUnit, MU::UnitPx);

        MUAnimation *pAnimation = t.timeline()->getAnimation(pImage, kBase);
        QVERIFY(pAnimation);
        QCOMPARE(pCommand->getActions().at(2)->m_lsParams.at(0)->getAsAnimation(), pAnimation);
        QCOMPARE(propertiesOf(pAnimation), (QList<MU::ElementProperty>{MU::PropBackgroundX, MU::PropBackgroundY}));
        // The rate was left alone, and these times match 24 frames a second: 1000 / 24 is 41.67,
        // cut to 41, and the next ones are 83.33 and 125.
        QCOMPARE(keysOf(pAnimation, MU::PropBackgroundX), (Keys{{0, 0}, {41, -100}, {83, -200}, {125, -300}}));
        QCOMPARE(keysOf(pAnimation, MU::PropBackgroundY), (Keys{{0, 0}, {41, 0}, {83, 0}, {125, 0}}));
        for (MUKeyframe *pKeyframe : pAnimation->getKeyframes()) {
            // Four keys leave three gaps. None may have a transition, or the sheet would slide
            // between frames instead of jumping.
            QCOMPARE(pKeyframe->getKeyframeSegments().size(), 3);
            for (MUKeyframeSegment *pSegment : pKeyframe->getKeyframeSegments())
                QVERIFY(!pSegment->hasTransition());
        }
        QCOMPARE(t.timeline()->getCurrentTime(), 0);
        // The tool starts over.
        QCOMPARE(t.dialog.m_pColumnSpinBox->value(), 1);

        pStack->undo();
        QVERIFY(!t.timeline()->getAnimation(pImage, kBase));
        QCOMPARE(pImage->getSizeW(), 400.0);
        QCOMPARE(pImage->getSizeH(), 100.0);
        pStack->redo();
        // Redo must bring back the very same animation object, not an equal copy, so pointers held
        // elsewhere stay valid.
        QCOMPARE(t.timeline()->getAnimation(pImage, kBase), pAnimation);
        QCOMPARE(pImage->getSizeW(), 100.0);
    }

    // Each time is computed from the frame number and then cut to whole milliseconds. Adding up a
    // cut step would drift: at 24 frames a second, 4 x 41 is 164, while the fifth key belongs at
    // 166.
    void keyTimesFollowTheRate_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<QList<int>>("times");
        QTest::newRow("24 fps") << 24.0 << QList<int>{0, 41, 83, 125, 166};
        QTest::newRow("500 fps") << 500.0 << QList<int>{0, 2, 4, 6, 8};
        QTest::newRow("0.01 fps") << 0.01 << QList<int>{0, 100000, 200000, 300000, 400000};
    }
    void keyTimesFollowTheRate()
    {
        QFETCH(double, fps);
        QFETCH(QList<int>, times);
        Tool t(QSize(500, 100));
        t.dialog.m_pColumnSpinBox->setValue(5);
        t.setRate(fps);
        t.ok();
        MUAnimation *pAnimation = t.timeline()->getAnimation(t.fx.m_pImage, kBase);
        QVERIFY(pAnimation);
        QList<int> lsTimes;
        for (const auto &key : keysOf(pAnimation, MU::PropBackgroundX))
            lsTimes << key.first;
        QCOMPARE(lsTimes, times);
    }

    // 800 frames at 0.01 frames a second would need 80000000 ms, far beyond the limit of 35999000.
    // The step is shortened to fit: 35999000 / 800 is 44998.75, so the second key falls at 44998.
    void keyTimesStayWithinTheLongestDuration()
    {
        Tool t(QSize(400, 600), QSize(20, 15));
        t.dialog.m_pRowSpinBox->setValue(20);
        t.dialog.m_pColumnSpinBox->setValue(20);
        t.setRate(0.01);
        // The row count is doubled after the rate was entered, so the final step has to suit 800
        // frames and not the 400 that were there before.
        t.dialog.m_pRowSpinBox->setValue(40);
        QCOMPARE(t.dialog.getDefaultSpriteFrames().size(), 800);
        t.ok();
        MUAnimation *pAnimation = t.timeline()->getAnimation(t.fx.m_pImage, kBase);
        QVERIFY(pAnimation);
        const Keys keys = keysOf(pAnimation, MU::PropBackgroundX);
        QCOMPARE(keys.size(), 800);
        int nLast = -1;
        for (const auto &key : keys) {
            // Strictly rising, because two keys at the same time would lose a frame.
            QVERIFY2(key.first > nLast, qPrintable(QString::number(key.first)));
            nLast = key.first;
        }
        QVERIFY(nLast <= 35999000);
        QCOMPARE(keys.at(1).first, 44998);
    }

    // With three layouts, one OK must give each its own size, background and animation, replacing
    // what the narrow layout had of its own. Undo must bring all of that back.
    void everyLayoutGetsItsOwnSteps()
    {
        Tool t(QSize(400, 100));
        MUDocument *pDoc = t.fx.doc();
        MUBreakpointManager *pBreakpoints = pDoc->getBreakpointManager();
        pBreakpoints->addHorizontal(375, 2);
        pBreakpoints->addHorizontal(768, 3);
        const QVector<LayoutKey> vLayouts = pBreakpoints->getAllBreakpointIds(true);
        QCOMPARE(vLayouts.size(), 3);
        QVERIFY(t.fx.scene()->prepareLayoutProperty(vLayouts, true, kBase));
        MUImage *pImage = t.fx.m_pImage;
        // The narrow layout keeps its own size and background.
        const LayoutKey narrow = vLayouts.at(1);
        pImage->setSizeW(250, narrow);
        // Without this the layout would keep following another one, and the value just set would
        // not count as its own.
        pImage->setInherit(MU::PropWidth, false, narrow);
        pImage->setBgImageW(0.5, narrow);
        pImage->setBgImageUnitW(MU::UnitPercent, narrow);
        pImage->setInherit(MU::PropBackgroundWidth, false, narrow);
        MUAnimation *pOld = t.fx.addFade(narrow);

        t.dialog.m_pColumnSpinBox->setValue(4);
        t.setRate(12);
        t.ok();
        MUCommand *pCommand = topCommand(pDoc);
        // One action for the animation being replaced, then three for each layout. Only the narrow
        // layout had an animation, so there is a single removal in front.
        QCOMPARE(actionIds(pCommand), (QList<int>{18, 1000, 1019, 17, 1000, 1019, 17, 1000, 1019, 17}));
        QCOMPARE(pCommand->getActions().at(0)->m_lsParams.at(2)->getAsIntPair(), narrow);
        QList<MUAnimation *> lsNew;
        for (int i = 0; i < 3; ++i) {
            // The animation action closes each group of three after that first action, so it sits
            // at 3, 6 and 9.
            MUCommandAction *pAdd = pCommand->getActions().at(3 + 3 * i);
            QCOMPARE(pAdd->m_lsParams.at(2)->getAsIntPair(), vLayouts.at(i));
            MUAnimation *pAnimation = t.timeline()->getAnimation(pImage, vLayouts.at(i));
            QCOMPARE(pAdd->m_lsParams.at(0)->getAsAnimation(), pAnimation);
            QCOMPARE(keysOf(pAnimation, MU::PropBackgroundX), (Keys{{0, 0}, {83, -100}, {166, -200}, {250, -300}}));
            lsNew << pAnimation;
            QCOMPARE(pImage->getSizeW(vLayouts.at(i)), 100.0);
            QCOMPARE(pImage->getBgImageW(vLayouts.at(i)), 400.0);
            QCOMPARE(pImage->getBgImageUnitW(vLayouts.at(i)), MU::UnitPx);
        }
        QVERIFY(lsNew.at(1) != pOld);
        // Working through the layouts must not leave the image switched to another one.
        QCOMPARE(pImage->getCurrentLayoutID(), kBase);

        pDoc->getUndoStack()->undo();
        QCOMPARE(t.timeline()->getAnimation(pImage, narrow), pOld);
        QVERIFY(!t.timeline()->getAnimation(pImage, kBase));
        QVERIFY(!t.timeline()->getAnimation(pImage, vLayouts.at(2)));
        QCOMPARE(pImage->getSizeW(narrow), 250.0);
        QCOMPARE(pImage->getSizeW(kBase), 400.0);
        QCOMPARE(pImage->getBgImageW(narrow), 0.5);
        QCOMPARE(pImage->getBgImageUnitW(narrow), MU::UnitPercent);
    }

    // Custom frames may differ in size, so width and height get keys of their own beside the
    // background position. The element starts with a percent width to show that the result is in
    // pixels throughout.
    void customFramesAnimateTheSizeInPixels()
    {
        Tool t(QSize(250, 300));
        MUImage *pImage = t.fx.m_pImage;
        pImage->setUnitW(MU::UnitPercent);
        pImage->setSizeW(0.5);
        t.dialog.m_pCustomSpriteRadioBtn->click();
        t.dialog.m_pAddFrameBtn->click();
        t.dialog.m_pAddFrameBtn->click();
        // Only the second frame takes this width, as the keys below show: 100 at the start and 60
        // at 41 ms.
        t.dialog.m_pWidthSpinBox->setValue(60);
        t.ok();
        MUAnimation *pAnimation = t.timeline()->getAnimation(pImage, kBase);
        QVERIFY(pAnimation);
        QCOMPARE(propertiesOf(pAnimation), (QList<MU::ElementProperty>{MU::PropBackgroundX, MU::PropBackgroundY,
                                                                       MU::PropWidth, MU::PropHeight}));
        QCOMPARE(keysOf(pAnimation, MU::PropWidth), (Keys{{0, 100}, {41, 60}}));
        QCOMPARE(keysOf(pAnimation, MU::PropHeight), (Keys{{0, 150}, {41, 150}}));
        QCOMPARE(keysOf(pAnimation, MU::PropBackgroundX), (Keys{{0, 0}, {41, -100}}));
        const QString strPx = MUKeyframe::getUnitSignOfCode(MU::UnitPx);
        for (MUKeyframe *pKeyframe : pAnimation->getKeyframes()) {
            if (pKeyframe->getType() == MU::PropWidth || pKeyframe->getType() == MU::PropHeight)
                QCOMPARE(pKeyframe->getUnitSign(), strPx);
        }
        QCOMPARE(pImage->getUnitW(), MU::UnitPx);
        // The element itself takes the width of the first frame.
        QCOMPARE(pImage->getSizeW(), 100.0);
    }

    // Custom mode with no frames added leaves nothing to animate. OK closes the dialog, pushes no
    // command and keeps the existing animation and size.
    void anEmptyCustomListChangesNothing()
    {
        Tool t(QSize(400, 100));
        MUAnimation *pOld = t.fx.addFade(kBase);
        t.dialog.m_pCustomSpriteRadioBtn->click();
        QUndoStack *pStack = t.fx.doc()->getUndoStack();
        const int nBefore = pStack->count();
        t.timeline()->setCurrentTime(300);
        t.ok();
        QVERIFY(!t.dialog.isVisible());
        QCOMPARE(pStack->count(), nBefore);
        QCOMPARE(t.timeline()->getAnimation(t.fx.m_pImage, kBase), pOld);
        QCOMPARE(t.fx.m_pImage->getSizeW(), 400.0);
    }

    // Tool is not used because it would set a document. The fixture is there only to show that an
    // unconnected dialog leaves it untouched.
    void withoutADocumentOkOnlyCloses()
    {
        MurelTest::SpriteFixture fx(QSize(400, 100));
        MUSpriteSheetGenerator dialog(nullptr);
        dialog.show();
        dialog.m_pColumnSpinBox->setValue(4);
        const int nBefore = fx.doc()->getUndoStack()->count();
        dialog.m_pButtonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(fx.doc()->getUndoStack()->count(), nBefore);
        QVERIFY(!fx.timeline()->getAnimation(fx.m_pImage, kBase));
    }
};

MUREL_TEST(TestSpriteAnimation)
#include "tst_spriteanimation.moc"
