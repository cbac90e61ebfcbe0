/*
 * Works the inspector's page 17, a table of eight rows that pair a slider with a spin box, and
 * checks what reaches the element's filter. The percent rows convert between what is shown and a
 * stored fraction, and the blur row stores its number as it is. init() selects the box and loads
 * the page, so a test can type at once; after a change in the model or through a command it has to
 * call updateCurrentValue() before reading the widgets. Presets, reset and override removal are
 * then checked for the properties they touch, be it as values, as keys or as a layout's own marks.
 */
#include "layoutpagefixture.h"
#include "layoutkeys.h"

#include "inspector/mubrowserwarnings.h"
#include "inspector/mufilterpage.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/elements/mufiltereffect.h"
#include "widgets/mugallerymenu.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"
#include "widgets/muslider.h"

#include <QPushButton>

namespace {
} // namespace

class TestFilterPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    MUElement *m_pOther = nullptr;

    MUFilterPage *page() const { return m_pInspector->page<MUFilterPage>(); }
    MUElement *box() const { return m_pDoc->pBox; }
    // Valid only for rows whose spin box is an MUDoubleSpinBox, since the cast is not checked. The
    // tests use it for rows 0, 2 and 3; the blur row is reached through pSpin itself.
    MUDoubleSpinBox *percentBox(int nRow) const { return static_cast<MUDoubleSpinBox *>(page()->ui.rows[nRow].pSpin); }
    // Null when the layout has no animation for the box, and also when the animation has no key
    // for this property.
    MUKeyframe *keyframe(const LayoutKey &layout, int nProperty) const
    {
        MUAnimation *pAnimation = m_pDoc->pTimeline->getAnimation(box(), layout);
        return pAnimation ? pAnimation->getKeyframe(MU::ElementProperty(nProperty)) : nullptr;
    }
    // Walks the ids from invert to blur, so the filter properties must stay one unbroken range.
    // The result is in ascending order and covers the base layout alone; expected lists have to be
    // written in that order.
    QVector<int> keyedIds() const
    {
        QVector<int> ls;
        for (int nId = MU::PropInvertFilter; nId <= MU::PropBlurFilter; ++nId) {
            if (keyframe(kBase, nId))
                ls << nId;
        }
        return ls;
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pOther = m_pDoc->add(MU::ElementDiv, QStringLiteral("Other"));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        m_pInspector.reset(new PageInspector(17));
        m_pDoc->activate();
        QVERIFY(page());
        m_pDoc->select({box()});
        page()->updateCurrentValue();
    }
    void cleanup()
    {
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void aNewElementShowsTheDefaults()
    {
        // In row order. The three rows at 100 are percentages whose neutral value is full
        // strength, the others are neutral at 0.
        const double dExpected[8] = {0, 0, 100, 100, 100, 0, 0, 0};
        for (int n = 0; n < 8; ++n) {
            QCOMPARE(page()->ui.rows[n].pSlider->value(), int(dExpected[n]));
            // Rows hold one of two spin box types. The checked cast picks the double one, and the
            // rest are read as whole numbers.
            if (auto *pDouble = qobject_cast<MUDoubleSpinBox *>(page()->ui.rows[n].pSpin))
                QCOMPARE(pDouble->value(), dExpected[n]);
            else
                QCOMPARE(static_cast<MUSpinBox *>(page()->ui.rows[n].pSpin)->value(), int(dExpected[n]));
        }
        QVERIFY(page()->getWarningButton()->isHidden());
    }

    void percentRowsStoreFractions()
    {
        typeInto(percentBox(0), QStringLiteral("50"));
        // 50 percent is stored as 0.5. Responsive mode is off, so the wide layout receives it too.
        QCOMPARE(box()->getFilter(kBase)->getInvert(), 0.5);
        QCOMPARE(box()->getFilter(kWide)->getInvert(), 0.5);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Invert"));
        page()->updateCurrentValue();
        QCOMPARE(page()->ui.rows[0].pSlider->value(), 50);
        // A value away from the default raises the browser warning.
        QVERIFY(!page()->getWarningButton()->isHidden());
        // The slider takes the same road as the spin box: 150 becomes 1.5, and after a reload the
        // box shows 150 again.
        page()->ui.rows[2].pSlider->setValue(150);
        QCOMPARE(box()->getFilter(kBase)->getContrast(), 1.5);
        page()->updateCurrentValue();
        QCOMPARE(percentBox(2)->value(), 150.0);
    }

    void valuesThatDifferShowEmpty()
    {
        box()->getFilter(kBase)->setInvert(0.5);
        // 50 against 50.5 percent: half a percent is enough to count as different, so the values
        // are not rounded to whole percent before the comparison.
        m_pOther->getFilter(kBase)->setInvert(0.505);
        // The element is selected directly and not through the document fixture, so the inspector
        // has to be reloaded by hand to see two elements.
        m_pOther->setSelected(true);
        m_pInspector->inspector.reloadInspector();
        page()->updateCurrentValue();
        QVERIFY(percentBox(0)->isUnSpecified());
        // A slider cannot be empty, so it rests at 0 while the spin box shows the disagreement.
        QCOMPARE(page()->ui.rows[0].pSlider->value(), 0);
    }

    void typingIntoBrightnessIsOneUndoStep()
    {
        const int nBefore = m_pDoc->undo()->count();
        // Whatever values come up while 150 is being typed, they must end as one command.
        typeInto(percentBox(3), QStringLiteral("150"));
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 1);
        QCOMPARE(box()->getFilter(kBase)->getBrightness(), 1.5);
    }

    void restoreDefaultsKeysAKeyedHue()
    {
        // Hue will be keyed below and sepia will not, so that one reset meets both cases.
        for (const LayoutKey &layout : kLayouts) {
            box()->getFilter(layout)->setHue(90);
            box()->getFilter(layout)->setSepia(0.4);
        }
        auto *pCommand = new MUCommand(&m_pDoc->document, QStringLiteral("Key"), nullptr, nullptr);
        pCommand->createActionsToRecordKeyframe(m_pDoc->pTimeline, box(), MU::PropHueFilter, kBase, 90, false);
        m_pDoc->document.submitCommand(pCommand, true);
        QVERIFY(keyframe(kBase, MU::PropHueFilter));
        page()->updateCurrentValue();
        page()->ui.m_pButtonRestoreDefault->click();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Reset Filter"));
        QCOMPARE(box()->getFilter(kBase)->getSepia(), 0.0);
        MUKeyframe *pHue = keyframe(kBase, MU::PropHueFilter);
        QVERIFY(pHue);
        // The playhead has not moved since the key was recorded, so the reset replaces the value
        // 90 with 0 at the same time. The key is neither deleted nor joined by a second one.
        QCOMPARE(pHue->getKeyValues().size(), 1);
        QCOMPARE(pHue->getKeyValues().first()->getValue().toInt(), 0);
    }

    // The expected ids are the properties whose preset value differs from the new element's.
    // "Default" changes nothing and so must leave no key.
    void presetsInAutoKeyframeModeKeyWhatDiffers_data()
    {
        QTest::addColumn<int>("nPreset");
        QTest::addColumn<QVector<int>>("lsKeyed");
        QTest::newRow("Hue 180") << 5 << QVector<int>{MU::PropHueFilter};
        QTest::newRow("Yellow Boost") << 2
                                      << QVector<int>{MU::PropContrastFilter, MU::PropBrightnessFilter,
                                                      MU::PropSaturateFilter};
        QTest::newRow("Default") << 0 << QVector<int>{};
    }
    void presetsInAutoKeyframeModeKeyWhatDiffers()
    {
        QFETCH(int, nPreset);
        QFETCH(QVector<int>, lsKeyed);
        // Turned on before the preset is chosen, so that changes are recorded as keys from the
        // first one.
        m_pDoc->document.setAutoKeyframeMode(true);
        emit page()->getPresetGallery()->itemSelected(nPreset);
        QCOMPARE(keyedIds(), lsKeyed);
    }

    void aResponsivePresetOverridesWhatItChanges()
    {
        m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
        m_pDoc->document.getBreakpointManager()->setCurrentId(kWide);
        box()->setCurrentLayoutID(kWide);
        page()->updateCurrentValue();
        emit page()->getPresetGallery()->itemSelected(3); // Old Style
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Update Filter"));
        // The preset raises brightness from 1.0 to 1.05 in the edited layout alone.
        QCOMPARE(box()->getFilter(kWide)->getBrightness(), 1.05);
        QCOMPARE(box()->getFilter(kBase)->getBrightness(), 1.0);
        for (int nId = MU::PropInvertFilter; nId <= MU::PropBlurFilter; ++nId) {
            // Properties the preset leaves at their present value must stay inherited, or later
            // edits of the base would no longer reach this layout.
            const bool bOwn = nId == MU::PropBrightnessFilter || nId == MU::PropSaturateFilter;
            QCOMPARE(ownsProperty(box(), kWide, nId), bOwn);
        }
    }

    void removingAnOverrideRestoresTheBaseBlur()
    {
        m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
        m_pDoc->document.getBreakpointManager()->setCurrentId(kWide);
        box()->setCurrentLayoutID(kWide);
        page()->updateCurrentValue();
        typeInto(page()->ui.rows[7].pSpin, QStringLiteral("12"));
        // Blur is not a percentage: 12 is stored as 12, not as 0.12.
        QCOMPARE(box()->getFilter(kWide)->getBlur(), 12);
        QVERIFY(ownsProperty(box(), kWide, MU::PropBlurFilter));
        emit page()->ui.rows[7].pLabel->removeOverride();
        // The layout falls back to the base value, which is still 0 because the edit was made in
        // kWide.
        QCOMPARE(box()->getFilter(kWide)->getBlur(), 0);
        QVERIFY(!ownsProperty(box(), kWide, MU::PropBlurFilter));
    }
};

MUREL_TEST(TestFilterPage)
#include "tst_filterpage.moc"
