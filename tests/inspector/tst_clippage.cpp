/*
 * Drives the clipping page through its real widgets and checks the box's clip data, its keyframes
 * and the undo texts. Most tests write start values straight into the clip of each layout, call
 * updateCurrentValue() so that the widgets take them over, then operate a widget and read the
 * model back. init() builds settings, document and inspector anew, with a selected box of 200 by
 * 200 px that the expected numbers depend on. Percent values are stored as fractions but shown as
 * whole percents, so 0.25 appears as 25.
 */
#include "layoutpagefixture.h"
#include "layoutkeys.h"

#include "inspector/muclippage.h"
#include "model/animation/muanimation.h"
#include "model/elements/muclip.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCheckBox>
#include <QToolButton>

namespace {
} // namespace

class TestClipPage : public QObject
{
    Q_OBJECT
private:
    // Qt Test calls init() and cleanup() around each test function and each data row, so no state
    // carries over from one to the next.
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;

    MUClipPage *page() const { return m_pInspector->page<MUClipPage>(); }
    MUElement *box() const { return m_pDoc->pBox; }
    // A layout without an animation for the box counts as not keyed, which saves callers a null
    // check.
    bool keyed(const LayoutKey &layout, int nProperty) const
    {
        MUAnimation *pAnimation = m_pDoc->pTimeline->getAnimation(box(), layout);
        return pAnimation && pAnimation->getKeyframe(MU::ElementProperty(nProperty));
    }
    // Keys the property's present value in the layout, as one command.
    void key(const LayoutKey &layout, int nProperty, double dValue)
    {
        // The present value is not looked up here; the caller passes it in dValue.
        auto *pCommand = new MUCommand(&m_pDoc->document, QStringLiteral("Key"), nullptr, nullptr);
        pCommand->createActionsToRecordKeyframe(m_pDoc->pTimeline, box(), MU::ElementProperty(nProperty), layout,
                                                dValue, false);
        m_pDoc->document.submitCommand(pCommand, true);
    }
    // Writes to the element directly, without a command, so the setup leaves no undo step.
    // setStyle() works the same way.
    void setSize(double dW, double dH)
    {
        for (const LayoutKey &key : kLayouts) {
            box()->setSizeW(dW, key);
            box()->setSizeH(dH, key);
        }
    }
    void setStyle(MUClip::ClipStyle eStyle)
    {
        for (const LayoutKey &key : kLayouts)
            box()->getClip(key)->setStyle(eStyle);
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        setSize(200, 200);
        m_pInspector.reset(new PageInspector(15));
        // Activation and selection come after the inspector exists, and the final
        // updateCurrentValue() fills the page from the selected box.
        m_pDoc->activate();
        QVERIFY(page());
        m_pDoc->select({box()});
        page()->updateCurrentValue();
    }
    void cleanup()
    {
        // Reverse order of creation: the page goes while its document still exists, and the
        // document while the settings store does.
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void eachStyleShowsItsRows_data()
    {
        // Each row names a style and the one container it shows; "none" shows no container.
        QTest::addColumn<int>("nStyle");
        QTest::addColumn<bool>("bRect");
        QTest::addColumn<bool>("bOval");
        QTest::addColumn<bool>("bCircle");
        QTest::newRow("none") << int(MUClip::ClipNone) << false << false << false;
        QTest::newRow("rectangle") << int(MUClip::ClipRectangle) << true << false << false;
        QTest::newRow("circle") << int(MUClip::ClipCircle) << false << false << true;
        QTest::newRow("oval") << int(MUClip::ClipOval) << false << true << false;
    }
    void eachStyleShowsItsRows()
    {
        QFETCH(int, nStyle);
        QFETCH(bool, bRect);
        QFETCH(bool, bOval);
        QFETCH(bool, bCircle);
        setStyle(MUClip::ClipStyle(nStyle));
        page()->updateCurrentValue();
        // The enum value is compared with the combo box index, so the entries must stay in the
        // order of the enum.
        QCOMPARE(page()->ui.m_pCbClippingStyle->currentIndex(), nStyle);
        // isVisibleTo() asks whether the container would show if the page did, so the result does
        // not depend on the window really being on screen.
        QCOMPARE(page()->ui.m_pRectContainer->isVisibleTo(page()), bRect);
        QCOMPARE(page()->ui.m_pEllipseContainer->isVisibleTo(page()), bOval);
        QCOMPARE(page()->ui.m_pCircleContainer->isVisibleTo(page()), bCircle);
    }

    void aCircleDropsTheKeysOfTheOtherLengths()
    {
        setStyle(MUClip::ClipRectangle);
        for (const LayoutKey &key : kLayouts)
            box()->getClip(key)->setRectTop(12);
        page()->updateCurrentValue();
        for (const LayoutKey &layout : kLayouts) {
            key(layout, MU::PropClipRectTop, 12);
            key(layout, MU::PropClipRectRight, 4);
        }
        // Makes sure the keys exist first; otherwise their absence after the style change would
        // prove nothing.
        for (const LayoutKey &layout : kLayouts) {
            QVERIFY2(keyed(layout, MU::PropClipRectTop), "top");
            QVERIFY2(keyed(layout, MU::PropClipRectRight), "right");
        }
        page()->ui.m_pCbClippingStyle->setCurrentIndex(MUClip::ClipCircle);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Clipping Style"));
        for (const LayoutKey &key : kLayouts) {
            QCOMPARE(int(box()->getClip(key)->getStyle()), int(MUClip::ClipCircle));
            QVERIFY(!keyed(key, MU::PropClipRectTop));
            QVERIFY(!keyed(key, MU::PropClipRectRight));
            // Only the keyframes go. The stored inset of 12 stays, although a circle does not use
            // it.
            QCOMPARE(box()->getClip(key)->getRectTop(), 12.0);
        }
        // One undo brings back both the style and the removed keys, since they were changed by the
        // same command.
        m_pDoc->undo()->undo();
        QVERIFY(keyed(kBase, MU::PropClipRectTop));
        QCOMPARE(int(box()->getClip(kBase)->getStyle()), int(MUClip::ClipRectangle));
    }

    void theTopInsetConvertsAgainstTheHeight()
    {
        setStyle(MUClip::ClipRectangle);
        for (const LayoutKey &key : kLayouts)
            box()->getClip(key)->setRectTop(50);
        page()->updateCurrentValue();
        // 50 px of a 200 px side is 50 / 200 = 0.25, shown as 25 after the refresh. The way back
        // gives 0.25 * 200 = 50.
        page()->ui.rows[0].pUnit->click(); // px -> %
        QCOMPARE(box()->getClip(kBase)->getRectTop(), 0.25);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Clip Unit"));
        page()->updateCurrentValue();
        QCOMPARE(page()->ui.rows[0].pSpin->value(), 25.0);
        page()->ui.rows[0].pUnit->click(); // % -> px
        QCOMPARE(box()->getClip(kBase)->getRectTop(), 50.0);
        QCOMPARE(int(box()->getClip(kBase)->getUnitRectTop()), int(MU::UnitPx));
    }

    void theRadiusConvertsAgainstHalfTheDiagonalTimesRootTwo()
    {
        setSize(300, 400);
        setStyle(MUClip::ClipCircle);
        for (const LayoutKey &key : kLayouts) {
            box()->getClip(key)->setCircleRadius(0.5);
            box()->getClip(key)->setUnitCircleRadius(MU::UnitPercent);
        }
        // The diagonal of 300 by 400 is 500; half of it times root two is 250 * 1.41421 =
        // 353.5534. The stored 0.5 therefore becomes 176.7767 px. Both are irrational, hence the
        // tolerance.
        QVERIFY(qAbs(MUClipPage::getComputedSize(box(), MU::PropClipCircleRadius, kBase) - 353.5534) < 1e-3);
        // A property that is not a length has no reference size and yields 0.
        QCOMPARE(MUClipPage::getComputedSize(box(), MU::PropClipStyle, kBase), 0.0);
        page()->updateCurrentValue();
        page()->ui.rows[6].pUnit->click();
        QVERIFY(qAbs(box()->getClip(kBase)->getCircleRadius() - 176.7767) < 1e-3);
    }

    void aLengthAgainstAnEmptyElementStoresZero()
    {
        setSize(0, 0);
        setStyle(MUClip::ClipRectangle);
        for (const LayoutKey &key : kLayouts)
            box()->getClip(key)->setRectTop(50);
        page()->updateCurrentValue();
        // With a height of 0 the division 50 / 0 has no usable result, so the stored value has to
        // be 0 and not infinity.
        page()->ui.rows[0].pUnit->click();
        QCOMPARE(box()->getClip(kBase)->getRectTop(), 0.0);
    }

    void aTypedPercentIsAFraction()
    {
        setStyle(MUClip::ClipOval);
        page()->updateCurrentValue();
        // The test sets no vertex, so 25 is the clip's initial 0.25.
        QCOMPARE(page()->ui.rows[4].pSpin->value(), 25.0);
        typeInto(page()->ui.rows[4].pSpin, QStringLiteral("40"));
        QCOMPARE(box()->getClip(kBase)->getOvalVertex(), 0.4);
        // Responsive mode is off, so the edit also reaches the wide layout, which has no value of
        // its own.
        QCOMPARE(box()->getClip(kWide)->getOvalVertex(), 0.4);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Update Clipping"));
    }

    void removingAStyleOverrideDropsTheOvalKeys()
    {
        setStyle(MUClip::ClipRectangle);
        // The breakpoint manager and the box each hold a current layout; both are moved to the
        // wide one, so that the next edit overrides there and leaves the base a rectangle.
        m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
        m_pDoc->document.getBreakpointManager()->setCurrentId(kWide);
        box()->setCurrentLayoutID(kWide);
        page()->updateCurrentValue();
        page()->ui.m_pCbClippingStyle->setCurrentIndex(MUClip::ClipOval);
        QCOMPARE(int(box()->getClip(kWide)->getStyle()), int(MUClip::ClipOval));
        QCOMPARE(int(box()->getClip(kBase)->getStyle()), int(MUClip::ClipRectangle));
        page()->updateCurrentValue();
        key(kWide, MU::PropClipOvalVertex, 0.25);
        key(kWide, MU::PropClipOvalCoVertex, 0.5);
        QVERIFY(keyed(kWide, MU::PropClipOvalVertex) && keyed(kWide, MU::PropClipOvalCoVertex));
        page()->updateCurrentValue();
        QVERIFY(page()->ui.m_pLabelClippingStyle->isEffectiveOverride());
        // Emitting the label's signal stands in for the user's request to remove the override.
        emit page()->ui.m_pLabelClippingStyle->removeOverride();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Remove Property Override"));
        // The wide layout falls back to the base rectangle, so the keys of the oval lengths lose
        // their use and go with the override.
        QCOMPARE(int(box()->getClip(kWide)->getStyle()), int(MUClip::ClipRectangle));
        QVERIFY(!keyed(kWide, MU::PropClipOvalVertex));
        QVERIFY(!keyed(kWide, MU::PropClipOvalCoVertex));
        QVERIFY(!ownsProperty(box(), kWide, MU::PropClipStyle));
    }
};

MUREL_TEST(TestClipPage)
#include "tst_clippage.moc"
