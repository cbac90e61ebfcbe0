/*
 * Exercises the corner radius page on two divs of 200 by 100 px, using the top-left corner for the
 * checks. Start values go straight into the corner objects, while results are read from the
 * element's serialized JSON, so a test also covers what would be saved. Unlike a fixed selection
 * in init(), each test picks its own elements and then, where the widgets must show current
 * values, calls updateCurrentValue(). A pixel radius is stored as it is and a percent radius as a
 * fraction of the smaller side, here 100 px.
 */
#include "layoutpagefixture.h"
#include "layoutkeys.h"

#include "inspector/mucornerpage.h"
#include "model/animation/muanimation.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCheckBox>
#include <QToolButton>

namespace {

// The cast is unchecked, so the element must be a div; both elements used here are created as
// ElementDiv.
MUCorner *cornerOf(MUElement *pElement, LayoutKey layout)
{
    return static_cast<MUDiv *>(pElement)->getCorner(layout);
}

// A layout without a record, or a record without this entry, also reads as 0, because the JSON
// lookups fall back to empty objects and zero.
double savedTopLeft(MUElement *pElement, LayoutKey layout)
{
    return respValues(pElement, layout).value("corner").toObject().value("tl").toDouble();
}

int savedTopLeftUnit(MUElement *pElement, LayoutKey layout)
{
    return respValues(pElement, layout).value("corner").toObject().value("unitTL").toInt();
}
} // namespace

class TestCornerPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    // Created by init() along with m_pDoc and added to its scene; the test class does not delete
    // it.
    MUElement *m_pOther = nullptr;

    MUCornerPage *page() const { return m_pInspector->page<MUCornerPage>(); }
    // Looks the widget up by object name. A renamed widget gives a warning and a null pointer,
    // which the callers do not check for.
    MUDoubleSpinBox *topLeft() const { return m_pInspector->find<MUDoubleSpinBox>("m_pTopLeftSpinbox"); }
    QCheckBox *topLeftUnit() const { return m_pInspector->find<QCheckBox>("m_pUnitTLCheckbox"); }
    // Sets all three layouts without a command. For percent the radius is a fraction: 0.1 stands
    // for 10 %.
    void setTopLeft(MUElement *pElement, double dRadius, MU::MeasureUnit eUnit)
    {
        for (const LayoutKey &key : {LayoutKey(0, 0), LayoutKey(1, 0), LayoutKey(2, 0)}) {
            cornerOf(pElement, key)->setTopLeft(dRadius);
            cornerOf(pElement, key)->setUnitTopLeft(eUnit);
        }
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pOther = m_pDoc->add(MU::ElementDiv, QStringLiteral("Other"));
        // Repeated because Other joined the scene after the fixture had prepared the layouts for
        // Box.
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        for (MUElement *pElement : {m_pDoc->pBox, m_pOther}) {
            for (const LayoutKey &key : {LayoutKey(0, 0), LayoutKey(1, 0), LayoutKey(2, 0)}) {
                // Unequal sides let the tests tell which one a percent refers to: 25 px is 0.25 of
                // the height but 0.125 of the width.
                pElement->setSizeW(200, key);
                pElement->setSizeH(100, key);
            }
        }
        m_pInspector.reset(new PageInspector(13));
        m_pDoc->activate();
        QVERIFY(page());
    }
    void cleanup()
    {
        // The inspector goes before the document that its page displays.
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void showsWhatTheSelectionAgreesOn_data()
    {
        QTest::addColumn<double>("dOther");
        QTest::addColumn<int>("nOtherUnit");
        QTest::addColumn<int>("nCheck");
        QTest::addColumn<bool>("bEnabled");
        QTest::addColumn<bool>("bEmpty");
        // Box always has 10 px; the row describes Other. Checked means px and partially checked
        // means mixed units. Differing radii in one unit leave the field empty but editable, while
        // mixed units also disable it.
        QTest::newRow("10 and 12 px") << 12.0 << int(MU::UnitPx) << int(Qt::Checked) << true << true;
        QTest::newRow("10 and 10 px") << 10.0 << int(MU::UnitPx) << int(Qt::Checked) << true << false;
        QTest::newRow("px and %") << 0.1 << int(MU::UnitPercent) << int(Qt::PartiallyChecked) << false << true;
    }
    void showsWhatTheSelectionAgreesOn()
    {
        QFETCH(double, dOther);
        QFETCH(int, nOtherUnit);
        QFETCH(int, nCheck);
        QFETCH(bool, bEnabled);
        QFETCH(bool, bEmpty);
        setTopLeft(m_pDoc->pBox, 10, MU::UnitPx);
        setTopLeft(m_pOther, dOther, MU::MeasureUnit(nOtherUnit));
        m_pDoc->select({m_pDoc->pBox, m_pOther});
        page()->updateCurrentValue();
        QCOMPARE(int(topLeftUnit()->checkState()), nCheck);
        QCOMPARE(topLeft()->isEnabled(), bEnabled);
        QCOMPARE(topLeft()->isUnSpecified(), bEmpty);
        QCOMPARE(topLeft()->text().isEmpty(), bEmpty);
        if (!bEmpty)
            QCOMPARE(topLeft()->value(), 10.0);
    }

    void aUnitSwitchConvertsWithTheSmallerSide()
    {
        setTopLeft(m_pDoc->pBox, 25, MU::UnitPx);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        // The smaller side is 100 px, so 25 px becomes 25 / 100 = 0.25, and the next click turns
        // it back into 0.25 * 100 = 25.
        topLeftUnit()->click(); // checked -> unchecked: %
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kBase), 0.25);
        QCOMPARE(savedTopLeftUnit(m_pDoc->pBox, kBase), int(MU::UnitPercent));
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Top-Left Corner Unit"));
        page()->updateCurrentValue();
        QCOMPARE(topLeft()->value(), 25.0);
        QCOMPARE(topLeft()->decimals(), 0);
        topLeftUnit()->click(); // unchecked -> partially checked counts as px
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kBase), 25.0);
        QCOMPARE(savedTopLeftUnit(m_pDoc->pBox, kBase), int(MU::UnitPx));
        // Each click was a command of its own: the first undo returns to 0.25 and the second to
        // the original 25 px.
        m_pDoc->undo()->undo();
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kBase), 0.25);
        m_pDoc->undo()->undo();
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kBase), 25.0);
    }

    void aUnitSwitchOfAnEmptyBoxStoresZero()
    {
        for (const LayoutKey &key : {LayoutKey(0, 0), LayoutKey(1, 0), LayoutKey(2, 0)})
            m_pDoc->pBox->setSizeH(0, key);
        setTopLeft(m_pDoc->pBox, 25, MU::UnitPx);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        // The height is 0 and so is the smaller side. The conversion must store 0 instead of
        // dividing by it.
        topLeftUnit()->click();
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kBase), 0.0);
    }

    void aUnitSwitchThatChangesNothingLeavesNoUndoStep()
    {
        setTopLeft(m_pDoc->pBox, 25, MU::UnitPx);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        const int nBefore = m_pDoc->undo()->count();
        // The slot is called by name because a click would change the check state. The corner is
        // already in px, so passing Checked asks for the unit it has.
        QMetaObject::invokeMethod(page(), "onUnitTopLeftChanged", Q_ARG(int, Qt::Checked));
        QCOMPARE(m_pDoc->undo()->count(), nBefore);
    }

    void aTypedRadiusOfAPercentCornerIsAFraction()
    {
        setTopLeft(m_pDoc->pBox, 0.1, MU::UnitPercent);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        // Typing 20 into a percent corner stores 20 / 100 = 0.2, in the wide layout too, as that
        // one inherits.
        typeInto(topLeft(), QStringLiteral("20"));
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kBase), 0.2);
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kWide), 0.2);
    }

    void aResponsiveEditOverridesAndRemovalRestoresTheBase()
    {
        setTopLeft(m_pDoc->pBox, 10, MU::UnitPx);
        m_pDoc->select({m_pDoc->pBox});
        // From here on the wide layout is the one being edited, so the typed 35 lands there and
        // the base keeps its 10.
        m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
        m_pDoc->document.getBreakpointManager()->setCurrentId(kWide);
        m_pDoc->pBox->setCurrentLayoutID(kWide);
        page()->updateCurrentValue();
        typeInto(topLeft(), QStringLiteral("35"));
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kWide), 35.0);
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kBase), 10.0);
        QVERIFY(ownsProperty(m_pDoc->pBox, kWide, MU::PropTopLeftRadius));
        page()->updateCurrentValue();
        auto *pLabel = m_pInspector->find<MUOverrideLabel>("m_pTopLeftLabel");
        QVERIFY(pLabel->isEffectiveOverride());
        // The base corner in % meanwhile: removal brings radius and unit.
        cornerOf(m_pDoc->pBox, kBase)->setUnitTopLeft(MU::UnitPercent);
        cornerOf(m_pDoc->pBox, kBase)->setTopLeft(0.1);
        emit pLabel->removeOverride();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Remove Property Override"));
        // The wide layout takes the base values as they are at removal, 0.1 in percent, and not
        // the 10 px from when the override was made.
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kWide), 0.1);
        QCOMPARE(savedTopLeftUnit(m_pDoc->pBox, kWide), int(MU::UnitPercent));
        QVERIFY(!ownsProperty(m_pDoc->pBox, kWide, MU::PropTopLeftRadius));
        page()->updateCurrentValue();
        QVERIFY(!pLabel->isEffectiveOverride());
        // Undo restores the ownership mark together with the value; otherwise the 35 would count
        // as inherited.
        m_pDoc->undo()->undo();
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kWide), 35.0);
        QVERIFY(ownsProperty(m_pDoc->pBox, kWide, MU::PropTopLeftRadius));
    }

    void anEditOutsideResponsiveModeSparesOwnLayouts()
    {
        setTopLeft(m_pDoc->pBox, 10, MU::UnitPx);
        cornerOf(m_pDoc->pBox, LayoutKey(2, 0))->setTopLeft(7);
        QMap<int, bool> mapOwn;
        // False means the property is not inherited, which makes 7 the own value of layout (2,0).
        mapOwn.insert(MU::PropTopLeftRadius, false);
        m_pDoc->pBox->getLayoutProperty(LayoutKey(2, 0))->setInherits(mapOwn);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        typeInto(topLeft(), QStringLiteral("30"));
        // The base and the inheriting wide layout both take 30, while (2,0) keeps its 7.
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kBase), 30.0);
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kWide), 30.0);
        QCOMPARE(savedTopLeft(m_pDoc->pBox, LayoutKey(2, 0)), 7.0);
    }

    void theAddKeyframeButtonKeysThePresentRadius()
    {
        setTopLeft(m_pDoc->pBox, 10, MU::UnitPx);
        m_pDoc->select({m_pDoc->pBox});
        m_pInspector->find<QToolButton>("m_pTopLeftAddKeyframe")->click();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Add Keyframe: Top Left Radius"));
        // The key has to be on the main timeline in the base layout, the one being edited while
        // responsive mode is off.
        MUAnimation *pAnimation = m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kBase);
        QVERIFY(pAnimation && pAnimation->getKeyframe(MU::PropTopLeftRadius));
    }

    void arrowStepsAreOneUndoStep()
    {
        setTopLeft(m_pDoc->pBox, 10, MU::UnitPx);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        const int nBefore = m_pDoc->undo()->count();
        topLeft()->setFocus();
        for (int n = 0; n < 3; ++n)
            QTest::keyClick(topLeft(), Qt::Key_Up);
        // Three steps of 1 take the radius from 10 to 13 but merge into a single undo entry, so
        // one undo goes back to 10.
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 1);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Top Left Corner"));
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kBase), 13.0);
        m_pDoc->undo()->undo();
        QCOMPARE(savedTopLeft(m_pDoc->pBox, kBase), 10.0);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output is included below, after the full
// class definition.
MUREL_TEST(TestCornerPage)
#include "tst_cornerpage.moc"
