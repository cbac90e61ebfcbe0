#include "layoutpagefixture.h"
#include "layoutkeys.h"

#include "inspector/muborderpage.h"
#include "inspector/mubrowserwarnings.h"
#include "inspector/mutransfrompage.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/elements/muborder.h"
#include "model/elements/mufreeformarrowstyle.h"
#include "model/elements/mufreeformshape.h"
#include "widgets/muargbcolorpicker.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>

namespace {
} // namespace

class TestTransformPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    MUElement *m_pOther = nullptr;

    MUTransfromPage *page() const { return m_pInspector->page<MUTransfromPage>(); }
    double savedTransform(MUElement *pElement, const char *pszKey)
    {
        return respValues(pElement, kBase).value("transform").toObject().value(QLatin1String(pszKey)).toDouble(qQNaN());
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pOther = m_pDoc->add(MU::ElementDiv, QStringLiteral("Other"));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        m_pInspector.reset(new PageInspector(5));
        m_pDoc->activate();
        QVERIFY(page());
    }
    void cleanup()
    {
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void scaleAndOriginShowInPercent()
    {
        m_pDoc->pBox->setScaleX(0.335);
        m_pDoc->pBox->setOriginRatioX(0.5);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        QCOMPARE(m_pInspector->find<MUSpinBox>("m_pScaleXSpinBox")->value(), 34);
        QCOMPARE(m_pInspector->find<MUSpinBox>("m_pOriginXSpinBox")->value(), 50);
        typeInto(m_pInspector->find<MUSpinBox>("m_pScaleXSpinBox"), QStringLiteral("150"));
        QCOMPARE(savedTransform(m_pDoc->pBox, "scaleX"), 1.5);
    }

    void aMixedRotationIsEmptyAndATypedValueReachesBoth()
    {
        m_pDoc->pBox->setRotationZ(10);
        m_pOther->setRotationZ(20);
        m_pDoc->select({m_pDoc->pBox, m_pOther});
        page()->updateCurrentValue();
        auto *pRotate = m_pInspector->find<MUSpinBox>("m_pRotateZSpinBox");
        QVERIFY(pRotate->isUnSpecified());
        typeInto(pRotate, QStringLiteral("45"));
        QCOMPARE(savedTransform(m_pDoc->pBox, "rotate"), 45.0);
        QCOMPARE(savedTransform(m_pOther, "rotate"), 45.0);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Rotate Z"));
    }

    void autoOrientNeedsAMotionPath()
    {
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        QVERIFY(!m_pInspector->find<QWidget>("m_pAutoOrientCheckBox")->isEnabled());
    }

    // Translation animates as Location: an edit of X keys the new point
    // with the present Y.
    void translateXWithLocationAnimatedKeysALocation()
    {
        m_pDoc->pBox->setTranslateX(10);
        m_pDoc->pBox->setTranslateY(20);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        m_pInspector->find<QToolButton>("m_pMotionPathAddKeyFrameToolButton")->click();
        MUAnimation *pAnimation = m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kBase);
        QVERIFY(pAnimation && pAnimation->getKeyframe(MU::PropLocation));
        // Recording keys: a new one at the playhead rather than a shift of all.
        m_pDoc->document.setAutoKeyframeMode(true);
        m_pDoc->pTimeline->setCurrentTime(1000);
        page()->updateCurrentValue();
        typeInto(m_pInspector->find<MUSpinBox>("m_pTranslateXSpinBox"), QStringLiteral("50"));
        auto *pPath = qobject_cast<MUMotionPathKeyframe *>(pAnimation->getKeyframe(MU::PropLocation));
        QVERIFY(pPath);
        QCOMPARE(pPath->getValue(1000).toPointF(), QPointF(50, 20));
        QCOMPARE(pPath->getValue(0).toPointF(), QPointF(10, 20));
        QCOMPARE(savedTransform(m_pDoc->pBox, "translateX"), 50.0);
    }

    void autoOrientOnceEveryElementUsesAMotionPath()
    {
        m_pDoc->select({m_pDoc->pBox, m_pOther});
        m_pInspector->find<QToolButton>("m_pMotionPathAddKeyFrameToolButton")->click();
        page()->updateCurrentValue();
        auto *pCheck = m_pInspector->find<QCheckBox>("m_pAutoOrientCheckBox");
        QVERIFY(pCheck->isEnabled());
        QVERIFY(!pCheck->isChecked());
        pCheck->click();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Auto-Orient"));
        for (MUElement *pElement : {m_pDoc->pBox, m_pOther})
            QVERIFY(m_pDoc->pTimeline->getAnimation(pElement, kBase)->isAutoOrient());
        m_pDoc->undo()->undo();
        QVERIFY(!m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kBase)->isAutoOrient());
        // One element without a path: the box is off.
        MUElement *pThird = m_pDoc->add(MU::ElementDiv, QStringLiteral("Third"));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        m_pDoc->select({m_pDoc->pBox, pThird});
        page()->updateCurrentValue();
        QVERIFY(!pCheck->isEnabled());
    }

    // Ticked for one element, the box shows the next selection's own flag:
    // an element without a motion path is not auto-oriented.
    void autoOrientShowsTheSelectionsFlag()
    {
        m_pDoc->select({m_pDoc->pBox});
        m_pInspector->find<QToolButton>("m_pMotionPathAddKeyFrameToolButton")->click();
        page()->updateCurrentValue();
        auto *pCheck = m_pInspector->find<QCheckBox>("m_pAutoOrientCheckBox");
        pCheck->click();
        QVERIFY(m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kBase)->isAutoOrient());
        page()->updateCurrentValue();
        QVERIFY(pCheck->isChecked());
        m_pDoc->select({m_pOther});
        page()->updateCurrentValue();
        QVERIFY(!pCheck->isEnabled());
        QVERIFY(!pCheck->isChecked());
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        QVERIFY(pCheck->isEnabled());
        QVERIFY(pCheck->isChecked());
    }

    void removingTheRotationOverrideGivesTheBaseBack()
    {
        const LayoutKey kWide(1, 0);
        m_pDoc->pBox->setRotationZ(10, kBase);
        m_pDoc->pBox->setRotationZ(30, kWide);
        m_pDoc->pBox->getLayoutProperty(kWide)->setInherits(QMap<int, bool>{{MU::PropRotateZ, false}});
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        emit page()->ui.m_pRotateZLabel->removeOverride();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Remove Property Override"));
        QCOMPARE(m_pDoc->pBox->getRotationZ(kWide), 10.0);
        QVERIFY(m_pDoc->pBox->isInherit(MU::PropRotateZ, kWide));
        QCOMPARE(m_pDoc->pBox->getCurrentLayoutID(), kBase);
    }

    void aTiltedRotationShowsTheWarningButton()
    {
        m_pDoc->pBox->setRotationX(30);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        QVERIFY(page()->getWarningButton());
        QVERIFY(!page()->getWarningButton()->isHidden());
        m_pDoc->pBox->setRotationX(0);
        page()->updateCurrentValue();
        QVERIFY(page()->getWarningButton()->isHidden());
    }
};

class TestBorderPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    MUElement *m_pOther = nullptr;

    MUBorderPage *page() const { return m_pInspector->page<MUBorderPage>(); }
    QJsonObject savedBorder(MUElement *pElement)
    {
        return respValues(pElement, kBase).value("border").toObject();
    }
    void setBorder(MUElement *pElement, MUBorder::BorderStyle eStyle, int nWidth)
    {
        for (const LayoutKey &key : {LayoutKey(0, 0), LayoutKey(1, 0), LayoutKey(2, 0)}) {
            pElement->getBorder(key)->setStyle(eStyle);
            pElement->getBorder(key)->setWidth(nWidth);
        }
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pOther = m_pDoc->add(MU::ElementDiv, QStringLiteral("Other"));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        m_pInspector.reset(new PageInspector(1));
        m_pDoc->activate();
        QVERIFY(page());
    }
    void cleanup()
    {
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void noneDisablesWidthAndColourAndDropsTheirKeys()
    {
        setBorder(m_pDoc->pBox, MUBorder::BorderSolid, 2);
        m_pDoc->select({m_pDoc->pBox});
        page()->addKeyframe(MU::PropBorderWidth, nullptr, QVariant());
        QVERIFY(m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kBase)->getKeyframe(MU::PropBorderWidth));
        page()->updateCurrentValue();
        m_pInspector->find<MUComboBox>("m_pStyleComboBox")->setCurrentIndex(0);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Border Style"));
        MUAnimation *pAnimation = m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kBase);
        QVERIFY(!pAnimation || !pAnimation->getKeyframe(MU::PropBorderWidth));
        page()->updateCurrentValue();
        QVERIFY(!m_pInspector->find<QWidget>("m_pWidthSpinBox")->isEnabled());
        QVERIFY(!m_pInspector->find<QWidget>("m_pARGBColorPicker")->isEnabled());
        m_pDoc->undo()->undo();
        QVERIFY(m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, kBase)->getKeyframe(MU::PropBorderWidth));
    }

    void mixedStylesShowNoItemAndNoMarker()
    {
        setBorder(m_pDoc->pBox, MUBorder::BorderSolid, 2);
        setBorder(m_pOther, MUBorder::BorderDashed, 2);
        m_pDoc->select({m_pDoc->pBox, m_pOther});
        page()->updateCurrentValue();
        QCOMPARE(m_pInspector->find<MUComboBox>("m_pStyleComboBox")->currentIndex(), -1);
        QVERIFY(m_pInspector->find<QWidget>("m_pWidthSpinBox")->isEnabled());
        for (MUOverrideLabel *pLabel : page()->findChildren<MUOverrideLabel *>())
            QVERIFY(!pLabel->isEffectiveOverride());
    }

    void aStyleThatChangesNothingLeavesNoUndoStep()
    {
        setBorder(m_pDoc->pBox, MUBorder::BorderSolid, 2);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        // Every layout keeps its own style: nothing to change, no undo step.
        m_pDoc->pBox->getLayoutProperty(kBase)->setInherits(QMap<int, bool>{{MU::PropBorderStyle, false}});
        for (const LayoutKey &key : {LayoutKey(1, 0), LayoutKey(2, 0)})
            m_pDoc->pBox->getLayoutProperty(key)->setInherits(QMap<int, bool>{{MU::PropBorderStyle, false}});
        const int nAfter = m_pDoc->undo()->count();
        QMetaObject::invokeMethod(page(), "onBorderStyleChanged", Q_ARG(int, 3));
        QCOMPARE(m_pDoc->undo()->count(), nAfter);
    }

    void removingTheWidthOverrideGivesTheBaseWidthBack()
    {
        const LayoutKey kWide(1, 0);
        setBorder(m_pDoc->pBox, MUBorder::BorderSolid, 2);
        m_pDoc->pBox->getBorder(kWide)->setWidth(7);
        m_pDoc->pBox->getLayoutProperty(kWide)->setInherits(QMap<int, bool>{{MU::PropBorderWidth, false}});
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        emit m_pInspector->find<MUOverrideLabel>("m_pWidthLabel")->removeOverride();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Remove Property Override"));
        QCOMPARE(m_pDoc->pBox->getBorder(kWide)->getWidth(), 2);
        QVERIFY(m_pDoc->pBox->isInherit(MU::PropBorderWidth, kWide));
        m_pDoc->undo()->undo();
        QCOMPARE(m_pDoc->pBox->getBorder(kWide)->getWidth(), 7);
    }

    void opaqueRedStoresItsArgbValue()
    {
        setBorder(m_pDoc->pBox, MUBorder::BorderSolid, 2);
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        emit m_pInspector->find<MUARGBColorPicker>("m_pARGBColorPicker")->colorChanged(QColor(255, 0, 0));
        QCOMPARE(savedBorder(m_pDoc->pBox).value("color").toInt(), -65536);
    }

    void arrowsShowForLinesOnly()
    {
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        QVERIFY(m_pInspector->find<QWidget>("m_pLineArrowWidget")->isHidden());
        MUElement *pLine = m_pDoc->add(MU::ElementFreeForm, QStringLiteral("Line"));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        setBorder(pLine, MUBorder::BorderSolid, 2);
        m_pDoc->select({pLine});
        page()->updateCurrentValue();
        QVERIFY(!m_pInspector->find<QWidget>("m_pLineArrowWidget")->isHidden());
        QVERIFY(m_pInspector->find<QWidget>("m_pLineArrowWidget")->isEnabled());
        QAction *pChecked = nullptr;
        for (QAction *pAction : page()->m_pEndSizeMenu->actions()) {
            if (pAction->isChecked())
                pChecked = pAction;
        }
        QVERIFY(pChecked);
        QCOMPARE(pChecked->text(), QStringLiteral("Size 5"));
        page()->m_pEndSizeMenu->actions().at(0)->trigger();
        page()->m_pEndSizeMenu->actions().at(1)->trigger();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Arrow Size"));
        auto *pShape = dynamic_cast<MUFreeFormShape *>(pLine);
        QCOMPARE(pShape->getArrowStyle(kBase)->m_nEndArrowSize, 1);
        m_pDoc->undo()->undo();
        QCOMPARE(pShape->getArrowStyle(kBase) ? pShape->getArrowStyle(kBase)->m_nEndArrowSize : 4, 4);
        setBorder(pLine, MUBorder::BorderSolid, 0);
        page()->updateCurrentValue();
        QVERIFY(!m_pInspector->find<QWidget>("m_pLineArrowWidget")->isEnabled());
    }

    // Each menu edits its own field and marks its own id as the layout's.
    void eachArrowMenuEditsItsFieldUnderItsId_data()
    {
        QTest::addColumn<QString>("strMenu");
        QTest::addColumn<int>("nPick");
        QTest::addColumn<QString>("strKey");
        QTest::addColumn<int>("nId");
        QTest::newRow("begin type") << "beginType" << 2 << "start_arrow_type" << 46;
        QTest::newRow("begin size 1") << "beginSize" << 0 << "start_arrow_size" << 47;
        QTest::newRow("end type") << "endType" << 3 << "end_arrow_type" << 48;
        QTest::newRow("end size 1") << "endSize" << 0 << "end_arrow_size" << 49;
    }
    void eachArrowMenuEditsItsFieldUnderItsId()
    {
        QFETCH(QString, strMenu);
        QFETCH(int, nPick);
        QFETCH(QString, strKey);
        QFETCH(int, nId);
        const LayoutKey kWide(1, 0);
        MUElement *pLine = m_pDoc->add(MU::ElementFreeForm, QStringLiteral("Line"));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        setBorder(pLine, MUBorder::BorderSolid, 2);
        m_pDoc->select({pLine});
        m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
        m_pDoc->document.getBreakpointManager()->setCurrentId(kWide);
        pLine->setCurrentLayoutID(kWide);
        page()->updateCurrentValue();
        QMap<QString, QMenu *> menus{{"beginType", page()->m_pBeginTypeMenu},
                                     {"beginSize", page()->m_pBeginSizeMenu},
                                     {"endType", page()->m_pEndTypeMenu},
                                     {"endSize", page()->m_pEndSizeMenu}};
        // A line without arrows: both type menus check "None".
        for (QMenu *pMenu : {page()->m_pBeginTypeMenu, page()->m_pEndTypeMenu}) {
            QVERIFY(pMenu->actions().at(0)->isChecked());
            QCOMPARE(pMenu->actions().at(0)->text(), QStringLiteral("None"));
        }
        QMenu *pMenu = menus.value(strMenu);
        if (nPick == 0)
            QCOMPARE(pMenu->actions().at(0)->text(), QStringLiteral("Size 1"));
        const int nBefore = m_pDoc->undo()->count();
        pMenu->actions().at(nPick + 1)->trigger();
        pMenu->actions().at(nPick)->trigger();
        // Two picks from one menu: one undo step.
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 1);
        QJsonObject joArrow = respValues(pLine, kWide).value("arrow").toObject();
        QCOMPARE(joArrow.value(strKey).toInt(-1), nPick);
        QCOMPARE(respValues(pLine, kWide).value("inherit").toArray(), QJsonArray{nId});
        m_pDoc->undo()->undo();
        QVERIFY(respValues(pLine, kWide).value("inherit").toArray().isEmpty());
    }
};

MUREL_TEST(TestTransformPage)
MUREL_TEST(TestBorderPage)
#include "tst_transformborderpages.moc"
