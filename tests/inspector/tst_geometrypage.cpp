/*
 * Drives the inspector's geometry page through its widgets and checks what they display, what is
 * stored for each layout and what reaches the undo stack. A typical test writes values straight
 * into one or two elements, selects them, calls updateCurrentValue() so that the page reads them,
 * then types or clicks and reads the stored JSON back. That refresh comes after direct model
 * changes and before widget checks, since the tests do not count on the page noticing such changes
 * itself. The fixtures are rebuilt around each test, so the starting size of 200 x 100 px holds
 * unless a test overrides it.
 */
#include "layoutpagefixture.h"
#include "layoutkeys.h"

#include "inspector/mugeometrypage.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/elements/muborder.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {
// The same three layouts that init() prepares on the scene. A layout added there has to be added
// here too, or setAll() would leave it with its old value.
const QList<LayoutKey> kAll{LayoutKey(0, 0), LayoutKey(1, 0), LayoutKey(2, 0)};
} // namespace

class TestGeometryPage : public QObject
{
    Q_OBJECT
private:
    // The three fixtures depend on one another in declaration order: settings, document,
    // inspector. init() builds them in that order and cleanup() releases them in reverse.
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    MUElement *m_pParent = nullptr;
    MUElement *m_pOther = nullptr;

    // Looks the page up on each call instead of caching a pointer, so it cannot outlive the
    // inspector that init() replaces.
    MUGeometryPage *page() const { return m_pInspector->page<MUGeometryPage>(); }
    // Writes one value into each layout through a member pointer. The key is passed explicitly
    // because default arguments do not apply to calls through a pointer. Tests use this when no
    // layout may keep a different value that would disturb the result.
    void setAll(MUElement *pElement, void (MUElement::*pfn)(double, QPair<int, int>), double dValue)
    {
        for (const LayoutKey &key : kAll)
            (pElement->*pfn)(dValue, key);
    }
    // Reads a number from the stored "path" object of one layout, the base layout by default. "x"
    // and "y" are translated to the stored keys "l" and "t"; other names such as "w" and "h" pass
    // unchanged. A missing or non-numeric entry gives NaN, so it fails a comparison instead of
    // passing as 0.
    double saved(MUElement *pElement, const char *pszKey, LayoutKey layout = kBase)
    {
        // The "l" and "t" slots hold the position whichever corner is in use: after a switch to a
        // right corner, "x" is still read from "l" and then means the distance from the right
        // edge.
        const QString strKey = QLatin1String(pszKey) == QLatin1String("x") ? QStringLiteral("l")
                               : QLatin1String(pszKey) == QLatin1String("y") ? QStringLiteral("t")
                                                                            : QLatin1String(pszKey);
        return respValues(pElement, layout).value("path").toObject().value(strKey).toDouble(qQNaN());
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pParent = m_pDoc->pBox;
        m_pOther = m_pDoc->add(MU::ElementDiv, QStringLiteral("Other"));
        // Runs after both elements exist and before sizes are written per layout.
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        for (MUElement *pElement : {m_pDoc->pBox, m_pOther}) {
            setAll(pElement, &MUElement::setSizeW, 200);
            setAll(pElement, &MUElement::setSizeH, 100);
        }
        // The inspector is created before activate(), and the check below stops the test early if
        // the geometry page is not available.
        m_pInspector.reset(new PageInspector(4));
        m_pDoc->activate();
        QVERIFY(page());
    }
    // Releases in reverse order of init(): the inspector goes first while the document it displays
    // still exists, and the settings go last.
    void cleanup()
    {
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    // Agreement is judged on the displayed text, not the stored number: 10.2 and 9.8 both read
    // "10", so the field shows 10. With 10 and 20 the field is empty but still editable. With
    // mixed units it is disabled as well, because one typed number would mean different things,
    // and the unit box is partially checked.
    void showsDisplayValuesThatAgree_data()
    {
        QTest::addColumn<double>("dA");
        QTest::addColumn<double>("dB");
        QTest::addColumn<int>("nUnitB");
        QTest::addColumn<bool>("bEnabled");
        QTest::addColumn<QString>("strText");
        QTest::addColumn<int>("nCheck");
        QTest::newRow("10.2 and 9.8 px") << 10.2 << 9.8 << int(MU::UnitPx) << true << "10" << int(Qt::Checked);
        QTest::newRow("10 and 20 px") << 10.0 << 20.0 << int(MU::UnitPx) << true << "" << int(Qt::Checked);
        QTest::newRow("px and %") << 10.0 << 0.1 << int(MU::UnitPercent) << false << "" << int(Qt::PartiallyChecked);
    }
    void showsDisplayValuesThatAgree()
    {
        QFETCH(double, dA);
        QFETCH(double, dB);
        QFETCH(int, nUnitB);
        QFETCH(bool, bEnabled);
        QFETCH(QString, strText);
        QFETCH(int, nCheck);
        m_pDoc->pBox->setPositionX(dA);
        m_pOther->setPositionX(dB);
        m_pOther->setUnitX(MU::MeasureUnit(nUnitB));
        m_pDoc->select({m_pDoc->pBox, m_pOther});
        page()->updateCurrentValue();
        auto *pX = m_pInspector->find<MUDoubleSpinBox>("m_pXDoubleSpinBox");
        QCOMPARE(pX->isEnabled(), bEnabled);
        QCOMPARE(pX->text(), strText);
        QCOMPARE(int(m_pInspector->find<QCheckBox>("m_pUnitX")->checkState()), nCheck);
    }

    // The field works in percent while storage holds a fraction: 0.25 is shown as 25.0, and typing
    // 40 stores 0.4.
    void aPercentPositionShowsOneDecimalAndStoresAFraction()
    {
        setAll(m_pDoc->pBox, &MUElement::setPositionX, 0.25);
        for (const LayoutKey &key : kAll)
            m_pDoc->pBox->setUnitX(MU::UnitPercent, key);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        auto *pX = m_pInspector->find<MUDoubleSpinBox>("m_pXDoubleSpinBox");
        QCOMPARE(pX->text(), QStringLiteral("25.0"));
        typeInto(pX, QStringLiteral("40"));
        QCOMPARE(saved(m_pDoc->pBox, "x"), 0.4);
    }

    // A label names an edge only when the selected elements share it. Top right and bottom right
    // agree on the right edge, so the x label reads "Right", while their vertical edges differ and
    // that label falls back to "Y".
    void theAxisNameFollowsTheCorners()
    {
        m_pDoc->pBox->setCoordinateType(MU::TopRight);
        m_pOther->setCoordinateType(MU::BottomRight);
        m_pDoc->select({m_pDoc->pBox, m_pOther});
        page()->updateCurrentValue();
        QCOMPARE(m_pInspector->find<MUOverrideLabel>("m_pXLabel")->text(), QStringLiteral("Right"));
        QCOMPARE(m_pInspector->find<MUOverrideLabel>("m_pYLabel")->text(), QStringLiteral("Y"));
        // Two different corners leave no single answer, so no corner button may be checked.
        for (QRadioButton *pRadio : page()->findChildren<QRadioButton *>())
            QVERIFY(!pRadio->isChecked());
        typeInto(m_pInspector->find<MUDoubleSpinBox>("m_pXDoubleSpinBox"), QStringLiteral("12"));
        // The undo text uses the same edge name as the label.
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Right"));
        // Now one element measures from the left and the other from the right, so the x label
        // falls back to "X" too.
        m_pOther->setCoordinateType(MU::TopLeft);
        page()->updateCurrentValue();
        QCOMPARE(m_pInspector->find<MUOverrideLabel>("m_pXLabel")->text(), QStringLiteral("X"));
    }

    // With the ratio locked, height follows width: 100 * 300 / 200 = 150. A stored width of 0
    // gives no ratio to divide by, and the expected height is then the typed width itself, 300.
    void aLockedWidthEditScalesTheHeight_data()
    {
        QTest::addColumn<double>("dWidth");
        QTest::addColumn<double>("dHeight");
        QTest::addColumn<double>("dExpected");
        QTest::newRow("200 x 100") << 200.0 << 100.0 << 150.0;
        QTest::newRow("stored width 0") << 0.0 << 100.0 << 300.0;
    }
    void aLockedWidthEditScalesTheHeight()
    {
        QFETCH(double, dWidth);
        QFETCH(double, dHeight);
        QFETCH(double, dExpected);
        setAll(m_pDoc->pBox, &MUElement::setSizeW, dWidth);
        setAll(m_pDoc->pBox, &MUElement::setSizeH, dHeight);
        m_pDoc->pBox->setLockAspectRatio(true);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        typeInto(m_pInspector->find<MUDoubleSpinBox>("m_pWDoubleSpinBox"), QStringLiteral("300"));
        QCOMPARE(saved(m_pDoc->pBox, "h"), dExpected);
        // One undo must bring the height back, so the width edit and the height that follows it
        // belong to a single step.
        m_pDoc->undo()->undo();
        QCOMPARE(saved(m_pDoc->pBox, "h"), dHeight);
    }

    void theLockLeavesNoUndoStepButMarksTheDocument()
    {
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        // Clears the modified state left by the setup, so that the check at the end can only be
        // satisfied by the click.
        m_pDoc->document.markSaved();
        const int nBefore = m_pDoc->undo()->count();
        m_pInspector->find<QCheckBox>("m_pLinkWHCheckBox")->click();
        QVERIFY(m_pDoc->pBox->isAspectRatioLocked());
        QCOMPARE(m_pDoc->undo()->count(), nBefore);
        QVERIFY(m_pDoc->document.isModified());
    }

    // An auto width is stored as width / height, here 300 / 150 = 2. Going back to px multiplies
    // by the height again, 2 * 150 = 300, so the round trip loses nothing.
    void anAutoWidthStoresTheRatioAndComesBack()
    {
        setAll(m_pDoc->pBox, &MUElement::setSizeW, 300);
        setAll(m_pDoc->pBox, &MUElement::setSizeH, 150);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        auto *pUnitW = m_pInspector->find<MUComboBox>("m_pUnitW");
        // Index 2 selects auto and index 0, used further down, selects px.
        pUnitW->setCurrentIndex(2);
        QCOMPARE(saved(m_pDoc->pBox, "w"), 2.0);
        // The refresh makes the page pick up the new unit: the width field is disabled, and the
        // height's unit list is down to two entries while the width is auto.
        page()->updateCurrentValue();
        QVERIFY(!m_pInspector->find<MUDoubleSpinBox>("m_pWDoubleSpinBox")->isEnabled());
        QCOMPARE(m_pInspector->find<MUComboBox>("m_pUnitH")->count(), 2);
        pUnitW->setCurrentIndex(0);
        QCOMPARE(saved(m_pDoc->pBox, "w"), 300.0);
    }

    void aPositionUnitSwitchKeepsThePlace()
    {
        // Box is a top-level element: the stage is its parent.
        const double dStage = double(m_pDoc->document.getWidth());
        QVERIFY(dStage > 0);
        // A quarter of the stage width in px must become exactly the fraction 0.25 after the
        // switch, whatever size the stage has.
        setAll(m_pDoc->pBox, &MUElement::setPositionX, dStage / 4);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        m_pInspector->find<QCheckBox>("m_pUnitX")->click(); // px -> %
        QCOMPARE(saved(m_pDoc->pBox, "x"), 0.25);
        page()->updateCurrentValue();
        QCOMPARE(m_pInspector->find<MUDoubleSpinBox>("m_pXDoubleSpinBox")->text(), QStringLiteral("25.0"));
        const int nBefore = m_pDoc->undo()->count();
        // Calls the slot directly with the state that already applies, because a click would
        // toggle the box. Selecting the current unit again must not add an undo step.
        QMetaObject::invokeMethod(page(), "onUnitXChanged", Q_ARG(int, Qt::Unchecked));
        QCOMPARE(m_pDoc->undo()->count(), nBefore);
    }

    // Expected values on an 800 px wide stage with a 100 px wide element. 50 px from the left is
    // 800 - 50 - 100 = 650 from the right. A 2 px border widens the element on both sides, giving
    // 650 - 4 = 646. For 10 %, 80 px from the left leaves 800 - 80 - 100 = 620 px, stored as 620 /
    // 800 = 0.775.
    void aRightCornerMeasuresFromTheParentsRightEdge_data()
    {
        QTest::addColumn<double>("dX");
        QTest::addColumn<int>("nUnit");
        QTest::addColumn<int>("nBorder");
        QTest::addColumn<double>("dExpected");
        QTest::newRow("50 px") << 50.0 << int(MU::UnitPx) << 0 << 650.0;
        QTest::newRow("50 px, 2 px border") << 50.0 << int(MU::UnitPx) << 2 << 646.0;
        QTest::newRow("10 %") << 0.1 << int(MU::UnitPercent) << 0 << 0.775;
    }
    void aRightCornerMeasuresFromTheParentsRightEdge()
    {
        QFETCH(double, dX);
        QFETCH(int, nUnit);
        QFETCH(int, nBorder);
        QFETCH(double, dExpected);
        m_pDoc->document.setWidth(800);
        setAll(m_pDoc->pBox, &MUElement::setPositionX, dX);
        setAll(m_pDoc->pBox, &MUElement::setSizeW, 100);
        // Unit and border are written for each layout, so the conversion finds the same inputs in
        // all of them.
        for (const LayoutKey &key : kAll) {
            m_pDoc->pBox->setUnitX(MU::MeasureUnit(nUnit), key);
            m_pDoc->pBox->getBorder(key)->setStyle(nBorder ? MUBorder::BorderSolid : MUBorder::BorderNone);
            m_pDoc->pBox->getBorder(key)->setWidth(nBorder);
        }
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        m_pInspector->find<QRadioButton>("m_pTopRightRadio")->click();
        // The fractions come out of a chain of floating-point steps, so the comparison allows a
        // tiny tolerance.
        QVERIFY(qAbs(saved(m_pDoc->pBox, "x") - dExpected) < 1e-9);
        m_pDoc->undo()->undo();
        QVERIFY(qAbs(saved(m_pDoc->pBox, "x") - dX) < 1e-9);
    }

    // Only the vertical edge changes here, so x stays 50 and y becomes stage height - 30 - 100,
    // the last being the height from init(). The key on Top has to move to Bottom, and no Right
    // key may appear, since the horizontal edge is the same.
    void topLeftToBottomLeftChangesOnlyY()
    {
        const double dStageH = double(m_pDoc->document.getHeight());
        setAll(m_pDoc->pBox, &MUElement::setPositionX, 50);
        setAll(m_pDoc->pBox, &MUElement::setPositionY, 30);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        page()->addKeyframe(MU::PropTop, nullptr, QVariant());
        m_pInspector->find<QRadioButton>("m_pBottomLeftRadio")->click();
        QCOMPARE(saved(m_pDoc->pBox, "x"), 50.0);
        QCOMPARE(saved(m_pDoc->pBox, "y"), dStageH - 30 - 100);
        MUAnimation *pAnimation = m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kBase);
        QVERIFY(pAnimation && !pAnimation->getKeyframe(MU::PropTop) && pAnimation->getKeyframe(MU::PropBottom));
        QVERIFY(!pAnimation->getKeyframe(MU::PropRight));
    }

    // From the mixed state a click goes to checked, which means px. The percent element is
    // converted in place, 0.25 * 800 = 200 px, and the element already in px keeps its 40.
    void aClickOnTheMixedUnitTurnsPercentToPx()
    {
        m_pDoc->document.setWidth(800);
        setAll(m_pDoc->pBox, &MUElement::setPositionX, 40);
        setAll(m_pOther, &MUElement::setPositionX, 0.25);
        for (const LayoutKey &key : kAll)
            m_pOther->setUnitX(MU::UnitPercent, key);
        m_pDoc->select({m_pDoc->pBox, m_pOther});
        page()->updateCurrentValue();
        auto *pUnit = m_pInspector->find<QCheckBox>("m_pUnitX");
        QCOMPARE(pUnit->checkState(), Qt::PartiallyChecked);
        pUnit->click();
        QCOMPARE(respValues(m_pOther, kBase).value("path").toObject().value("l").toDouble(), 200.0);
        QCOMPARE(saved(m_pDoc->pBox, "x"), 40.0);
        page()->updateCurrentValue();
        QCOMPARE(pUnit->checkState(), Qt::Checked);
    }

    // A width edit over an auto height (stored as width / height).
    void aWidthEditOverAnAutoHeight_data()
    {
        QTest::addColumn<bool>("bLocked");
        QTest::addColumn<double>("dRatio");
        QTest::newRow("unlocked: the height in px stays") << false << 3.0;
        QTest::newRow("locked: the ratio stays") << true << 2.0;
    }
    void aWidthEditOverAnAutoHeight()
    {
        QFETCH(bool, bLocked);
        QFETCH(double, dRatio);
        // Ratio 2 with the width of 200 from init() means a height of 100 px. Typing 300 unlocked
        // keeps those 100 px, so the ratio becomes 300 / 100 = 3. Locked, the ratio stays 2 and
        // the height in px grows to 150.
        setAll(m_pDoc->pBox, &MUElement::setSizeH, 2.0);
        for (const LayoutKey &key : kAll)
            m_pDoc->pBox->setUnitH(MU::UnitAuto, key);
        m_pDoc->pBox->setLockAspectRatio(bLocked);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        typeInto(m_pInspector->find<MUDoubleSpinBox>("m_pWDoubleSpinBox"), QStringLiteral("300"));
        QCOMPARE(saved(m_pDoc->pBox, "w"), 300.0);
        QCOMPARE(saved(m_pDoc->pBox, "h"), dRatio);
    }

    // Switching the horizontal edge mirrors the static value and each key value alike: v becomes
    // stage width - v - 100. The keys move from the Left track to the Right track, and one undo
    // moves them back.
    void aCornerSwitchMirrorsThePositionAndItsKeys()
    {
        const double dStage = double(m_pDoc->document.getWidth());
        setAll(m_pDoc->pBox, &MUElement::setPositionX, 50);
        setAll(m_pDoc->pBox, &MUElement::setSizeW, 100);
        setAll(m_pDoc->pBox, &MUElement::setPositionY, 30);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        // Left keys at 0 and 1000 ms.
        m_pDoc->pTimeline->setCurrentTime(0);
        page()->addKeyframe(MU::PropLeft, nullptr, QVariant());
        MUAnimation *pBefore = m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kBase);
        QVERIFY(pBefore && pBefore->getKeyframe(MU::PropLeft));
        // The second key has a different value from the first, so a conversion that reused the
        // static position for both would be caught.
        pBefore->getKeyframe(MU::PropLeft)->addKeyValue(new MUKeyValue(1000, 70.0), QEasingCurve::Linear, true);
        m_pInspector->find<QRadioButton>("m_pTopRightRadio")->click();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Coordinate Type"));
        // The vertical edge did not change, so y must not be converted.
        QCOMPARE(saved(m_pDoc->pBox, "y"), 30.0);
        MUAnimation *pAnimation = m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kBase);
        QVERIFY(pAnimation);
        QVERIFY(!pAnimation->getKeyframe(MU::PropLeft));
        MUKeyframe *pRight = pAnimation->getKeyframe(MU::PropRight);
        QVERIFY(pRight);
        QCOMPARE(pRight->getKeyValues().size(), 2);
        QCOMPARE(pRight->getKeyValues().at(0)->getValue().toDouble(), dStage - 50 - 100);
        QCOMPARE(pRight->getKeyValues().at(1)->getValue().toDouble(), dStage - 70 - 100);
        m_pDoc->undo()->undo();
        // Reads the same animation object that was fetched before the undo, so undo has to restore
        // the keyframes inside it rather than replace it.
        QVERIFY(pAnimation->getKeyframe(MU::PropLeft));
        QVERIFY(!pAnimation->getKeyframe(MU::PropRight));
    }

    // Base top-left; layout (1,0) bottom-right with its own x, y and corner.
    void removingTheXOverrideOfABottomRightLayout_data()
    {
        QTest::addColumn<bool>("bKeys");
        QTest::newRow("static values") << false;
        QTest::newRow("Right and Bottom keys") << true;
    }
    // Removing the x override also drops the layout's own corner, so it inherits top-left again.
    // The y override stays, but its number was measured from the bottom and must be converted to
    // keep the element in place: stage height - 40 - 100. The x value of 70 is simply given up for
    // the inherited 50, unless keys exist; those are converted and kept.
    void removingTheXOverrideOfABottomRightLayout()
    {
        QFETCH(bool, bKeys);
        const LayoutKey kOwn(1, 0);
        m_pDoc->document.setWidth(800);
        const double dStageW = double(m_pDoc->document.getWidth());
        const double dStageH = double(m_pDoc->document.getHeight());
        setAll(m_pDoc->pBox, &MUElement::setPositionX, 50);
        setAll(m_pDoc->pBox, &MUElement::setPositionY, 30);
        m_pDoc->pBox->setCoordinateType(MU::BottomRight, kOwn);
        m_pDoc->pBox->setPositionX(70, kOwn);
        m_pDoc->pBox->setPositionY(40, kOwn);
        m_pDoc->select({m_pDoc->pBox});
        MUBreakpointManager *pBreakpoints = m_pDoc->document.getBreakpointManager();
        // Keys go to the current layout, so breakpoints, element and timeline are all pointed at
        // (1,0) first, then all set back to the base before the override is removed.
        if (bKeys) {
            pBreakpoints->setResponsiveMode(true);
            pBreakpoints->setCurrentId(kOwn);
            m_pDoc->pBox->setCurrentLayoutID(kOwn);
            m_pDoc->pTimeline->setLayoutID(kOwn);
            m_pDoc->pTimeline->setCurrentTime(0);
            page()->addKeyframe(MU::PropRight, nullptr, QVariant());
            page()->addKeyframe(MU::PropBottom, nullptr, QVariant());
            MUAnimation *pAnimation = m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kOwn);
            QVERIFY(pAnimation && pAnimation->getKeyframe(MU::PropRight) && pAnimation->getKeyframe(MU::PropBottom));
            pAnimation->getKeyframe(MU::PropRight)->addKeyValue(new MUKeyValue(1000, 90.0), QEasingCurve::Linear, true);
            pAnimation->getKeyframe(MU::PropBottom)->addKeyValue(new MUKeyValue(1000, 60.0), QEasingCurve::Linear, true);
            pBreakpoints->setCurrentId(kBase);
            pBreakpoints->setResponsiveMode(false);
            m_pDoc->pBox->setCurrentLayoutID(kBase);
            m_pDoc->pTimeline->setLayoutID(kBase);
        }
        // False means the layout does not inherit the property. Position ownership is recorded
        // under Left and Top even though this layout measures from the right and bottom.
        QMap<int, bool> mapOwn;
        mapOwn.insert(MU::PropLeft, false);
        mapOwn.insert(MU::PropTop, false);
        mapOwn.insert(MU::PropCoordinateAndUnits, false);
        m_pDoc->pBox->getLayoutProperty(kOwn)->setInherits(mapOwn);
        QVERIFY(ownsProperty(m_pDoc->pBox, kOwn, MU::PropLeft));
        page()->updateCurrentValue();

        // Emits the label's signal directly, standing in for the user's request to remove the
        // override.
        emit m_pInspector->find<MUOverrideLabel>("m_pXLabel")->removeOverride();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Remove Property Override"));
        const QJsonObject joPath = respValues(m_pDoc->pBox, kOwn).value("path").toObject();
        QCOMPARE(joPath.value("coordinateType").toInt(), int(MU::TopLeft));
        QVERIFY(ownsProperty(m_pDoc->pBox, kOwn, MU::PropTop));
        QVERIFY(!ownsProperty(m_pDoc->pBox, kOwn, MU::PropLeft));
        QVERIFY(!ownsProperty(m_pDoc->pBox, kOwn, MU::PropCoordinateAndUnits));
        // The base layout and the layout that inherits stay as they were.
        QCOMPARE(saved(m_pDoc->pBox, "x"), 50.0);
        QCOMPARE(saved(m_pDoc->pBox, "y", LayoutKey(2, 0)), 30.0);
        // Fetched outside the branches because the checks after the undo use the same object
        // again.
        MUAnimation *pAnimation = m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kOwn);
        if (!bKeys) {
            QCOMPARE(saved(m_pDoc->pBox, "x", kOwn), 50.0);
            QCOMPARE(saved(m_pDoc->pBox, "y", kOwn), dStageH - 40 - 100);
        } else {
            QVERIFY(pAnimation);
            QVERIFY(!pAnimation->getKeyframe(MU::PropRight) && !pAnimation->getKeyframe(MU::PropBottom));
            MUKeyframe *pLeft = pAnimation->getKeyframe(MU::PropLeft);
            MUKeyframe *pTop = pAnimation->getKeyframe(MU::PropTop);
            QVERIFY(pLeft && pTop);
            QCOMPARE(pLeft->getKeyValues().size(), 2);
            // The width of 200 comes from init(). On the 800 px stage the keys 70 and 90 from the
            // right become 800 - 70 - 200 = 530 and 800 - 90 - 200 = 510 from the left.
            QCOMPARE(pLeft->getKeyValues().at(0)->getValue().toDouble(), dStageW - 70 - 200);
            QCOMPARE(pLeft->getKeyValues().at(1)->getValue().toDouble(), dStageW - 90 - 200);
            QCOMPARE(pTop->getKeyValues().size(), 2);
            QCOMPARE(pTop->getKeyValues().at(0)->getValue().toDouble(), dStageH - 40 - 100);
            QCOMPARE(pTop->getKeyValues().at(1)->getValue().toDouble(), dStageH - 60 - 100);
        }

        // A single undo has to restore the corner, both positions, the ownership flags and the
        // keyframe tracks together.
        m_pDoc->undo()->undo();
        QCOMPARE(respValues(m_pDoc->pBox, kOwn).value("path").toObject().value("coordinateType").toInt(),
                 int(MU::BottomRight));
        QCOMPARE(saved(m_pDoc->pBox, "x", kOwn), 70.0);
        QCOMPARE(saved(m_pDoc->pBox, "y", kOwn), 40.0);
        QVERIFY(ownsProperty(m_pDoc->pBox, kOwn, MU::PropLeft));
        QVERIFY(ownsProperty(m_pDoc->pBox, kOwn, MU::PropCoordinateAndUnits));
        if (bKeys) {
            QVERIFY(pAnimation->getKeyframe(MU::PropRight) && pAnimation->getKeyframe(MU::PropBottom));
            QVERIFY(!pAnimation->getKeyframe(MU::PropLeft) && !pAnimation->getKeyframe(MU::PropTop));
        }
    }
};

// The class carries Q_OBJECT inside a source file, so its moc output has to be included here,
// after the class definition.
MUREL_TEST(TestGeometryPage)
#include "tst_geometrypage.moc"
