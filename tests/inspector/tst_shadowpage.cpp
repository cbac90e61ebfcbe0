#include "layoutpagefixture.h"
#include "layoutkeys.h"

#include "inspector/mushadowpage.h"
#include "model/animation/muanimation.h"
#include "model/elements/mushadow.h"
#include "widgets/muargbcolorpicker.h"
#include "widgets/mugallerymenu.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

namespace {
} // namespace

class TestShadowPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    MUElement *m_pOther = nullptr;

    MUShadowPage *page() const { return m_pInspector->page<MUShadowPage>(); }
    MUElement *box() const { return m_pDoc->pBox; }
    bool keyed(MUElement *pElement, const LayoutKey &layout, int nProperty) const
    {
        MUAnimation *pAnimation = m_pDoc->pTimeline->getAnimation(pElement, layout);
        return pAnimation && pAnimation->getKeyframe(MU::ElementProperty(nProperty));
    }
    void key(const LayoutKey &layout, int nProperty, const QVariant &vValue)
    {
        auto *pCommand = new MUCommand(&m_pDoc->document, QStringLiteral("Key"), nullptr, nullptr);
        pCommand->createActionsToRecordKeyframe(m_pDoc->pTimeline, box(), MU::ElementProperty(nProperty), layout,
                                                vValue, false);
        m_pDoc->document.submitCommand(pCommand, true);
    }
    void setStyle(MUElement *pElement, MUShadow::ShadowStyle eStyle)
    {
        for (const LayoutKey &layout : kLayouts)
            pElement->getShadow(layout)->setStyle(eStyle);
    }
    int keyCount(const QVector<int> &lsIds) const
    {
        int n = 0;
        for (const LayoutKey &layout : kLayouts) {
            for (int nId : lsIds)
                n += keyed(box(), layout, nId) ? 1 : 0;
        }
        return n;
    }

    // A drop shadow everywhere, then the preset chosen in the responsive
    // wide layout.
    void dropShadowPresetInWideLayout(int nPreset)
    {
        setStyle(box(), MUShadow::ShadowDrop);
        m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
        m_pDoc->document.getBreakpointManager()->setCurrentId(kWide);
        box()->setCurrentLayoutID(kWide);
        page()->updateCurrentValue();
        emit page()->getPresetGallery()->itemSelected(nPreset);
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pOther = m_pDoc->add(MU::ElementDiv, QStringLiteral("Other"));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        m_pInspector.reset(new PageInspector(16));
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

    // Tab walks the values as they stand, each typed value kept on the way.
    void tabGoesFromValueToValueKeepingWhatWasTyped()
    {
        setStyle(box(), MUShadow::ShadowDrop);
        // Opened as the author opens it: its title clicked.
        m_pInspector->pInfo->setExpanded(true);
        m_pInspector->inspector.updateInspectorPages();
        page()->updateCurrentValue();
        QWidget *pWindow = m_pInspector->inspector.window();
        QApplication::setActiveWindow(pWindow);
        QVERIFY(QTest::qWaitForWindowActive(pWindow));
        auto *pBlur = m_pInspector->find<MUSpinBox>("m_pSpinBlurRadius");
        auto *pDistance = m_pInspector->find<MUSpinBox>("m_pSpinDistance");
        auto *pAngle = m_pInspector->find<MUSpinBox>("m_pSpinAngle");
        QTRY_VERIFY(pAngle->isVisible());
        pBlur->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(pBlur->hasFocus());
        const QList<QPair<MUSpinBox *, QString>> steps = {{pBlur, "7"}, {pDistance, "25"}, {pAngle, "90"}};
        for (int n = 0; n + 1 < steps.size(); ++n) {
            MUSpinBox *pSpin = steps.at(n).first;
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pSpin));
            pSpin->selectAll();
            QTest::keyClicks(pSpin, steps.at(n).second);
            QTest::keyClick(pSpin, Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget() == steps.at(n + 1).first,
                     qPrintable(QStringLiteral("step %1: %2 %3").arg(n).arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none")).arg(QApplication::focusWidget() ? QLatin1String(QApplication::focusWidget()->metaObject()->className()) : QLatin1String(""))));
        }
        MUShadow *pShadow = box()->getShadow(kBase);
        QCOMPARE(pShadow->getBlurRadius(), 7);
        QCOMPARE(pShadow->getDistance(), 25);
        QCOMPARE(pDistance->value(), 25);
    }

    void choosingShadowShowsTheDefaults()
    {
        QCOMPARE(page()->ui.m_pComboBoxStyle->currentIndex(), 0);
        QVERIFY(!page()->ui.m_pDropShadowContainer->isVisibleTo(page()));
        page()->ui.m_pComboBoxStyle->setCurrentIndex(1);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Shadow Style"));
        page()->updateCurrentValue();
        QVERIFY(page()->ui.m_pDropShadowContainer->isVisibleTo(page()));
        QCOMPARE(page()->ui.m_pSpinBlurRadius->value(), 5);
        QCOMPARE(page()->ui.m_pSpinAngle->value(), 45);
        QCOMPARE(page()->ui.m_pSpinDistance->value(), 5);
        QCOMPARE(page()->ui.m_pARGBColorPicker->getColor(), QColor::fromRgba(0x80000000));
        QCOMPARE(page()->ui.m_pSpinAngle->suffix(), QString(QChar(0x00B0)));
        for (const LayoutKey &layout : kLayouts)
            QCOMPARE(int(box()->getShadow(layout)->getStyle()), int(MUShadow::ShadowDrop));
    }

    void mixedStylesShowNoControls()
    {
        setStyle(box(), MUShadow::ShadowDrop);
        box()->getShadow(kBase)->setAngle(10);
        m_pOther->setSelected(true);
        m_pInspector->inspector.reloadInspector();
        QCOMPARE(page()->getSelectedElements().size(), 2);
        page()->updateCurrentValue();
        QCOMPARE(page()->ui.m_pComboBoxStyle->currentIndex(), -1);
        QVERIFY(!page()->ui.m_pDropShadowContainer->isVisibleTo(page()));
        page()->ui.m_pComboBoxStyle->setCurrentIndex(1);
        QCOMPARE(int(m_pOther->getShadow(kBase)->getStyle()), int(MUShadow::ShadowDrop));
        QCOMPARE(box()->getShadow(kBase)->getAngle(), 10);
    }

    void noneDropsTheValueKeysAndOneUndoBringsThemBack()
    {
        setStyle(box(), MUShadow::ShadowDrop);
        for (const LayoutKey &layout : kLayouts) {
            key(layout, MU::PropShadowBlurRadius, 5);
            key(layout, MU::PropShadowColor, QColor(Qt::red));
        }
        QCOMPARE(keyCount({MU::PropShadowBlurRadius, MU::PropShadowColor}), 6);
        page()->updateCurrentValue();
        const int nBefore = m_pDoc->undo()->count();
        page()->ui.m_pComboBoxStyle->setCurrentIndex(0);
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 1);
        QCOMPARE(keyCount({MU::PropShadowBlurRadius, MU::PropShadowColor}), 0);
        QCOMPARE(int(box()->getShadow(kWide)->getStyle()), int(MUShadow::ShadowNone));
        m_pDoc->undo()->undo();
        QCOMPARE(keyCount({MU::PropShadowBlurRadius, MU::PropShadowColor}), 6);
        QCOMPARE(int(box()->getShadow(kWide)->getStyle()), int(MUShadow::ShadowDrop));
    }

    void presetRightTurnsTheAngleAndKeepsTheStyle()
    {
        setStyle(box(), MUShadow::ShadowDrop);
        page()->updateCurrentValue();
        emit page()->getPresetGallery()->itemSelected(6);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Update Shadow"));
        for (const LayoutKey &layout : kLayouts) {
            QCOMPARE(box()->getShadow(layout)->getAngle(), 0);
            QCOMPARE(box()->getShadow(layout)->getBlurRadius(), 5);
            QCOMPARE(int(box()->getShadow(layout)->getStyle()), int(MUShadow::ShadowDrop));
        }
    }

    void presetsInAutoKeyframeModeKeyOnlyWhatDiffers_data()
    {
        QTest::addColumn<int>("nPreset");
        QTest::addColumn<int>("nAngleKeys");
        QTest::newRow("Bottom Right") << 5 << 0;
        QTest::newRow("Top") << 1 << 3;
        QTest::newRow("Left") << 7 << 3;
    }
    void presetsInAutoKeyframeModeKeyOnlyWhatDiffers()
    {
        QFETCH(int, nPreset);
        QFETCH(int, nAngleKeys);
        setStyle(box(), MUShadow::ShadowDrop);
        page()->updateCurrentValue();
        m_pDoc->document.setAutoKeyframeMode(true);
        emit page()->getPresetGallery()->itemSelected(nPreset);
        QCOMPARE(keyCount({MU::PropShadowAngle}), nAngleKeys);
        QCOMPARE(keyCount({MU::PropShadowBlurRadius, MU::PropShadowDistance, MU::PropShadowColor}), 0);
    }

    void aResponsivePresetOverridesOnlyTheAngle()
    {
        dropShadowPresetInWideLayout(1);
        QCOMPARE(box()->getShadow(kWide)->getAngle(), 270);
        QCOMPARE(box()->getShadow(kBase)->getAngle(), 45);
        QVERIFY(ownsProperty(box(), kWide, MU::PropShadowAngle));
        for (int nId : {MU::PropShadowBlurRadius, MU::PropShadowDistance, MU::PropShadowColor})
            QVERIFY(!ownsProperty(box(), kWide, nId));
    }

    void removingTheOverrideGivesTheBaseAngleBack()
    {
        dropShadowPresetInWideLayout(1);
        QVERIFY(ownsProperty(box(), kWide, MU::PropShadowAngle));
        page()->updateCurrentValue();
        emit page()->ui.m_pLabelAngle->removeOverride();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Remove Property Override"));
        QCOMPARE(box()->getShadow(kWide)->getAngle(), 45);
        QVERIFY(!ownsProperty(box(), kWide, MU::PropShadowAngle));
        QCOMPARE(box()->getCurrentLayoutID(), kWide);
    }

    void aColourRunIsOneUndoStepUntilTheEditEnds()
    {
        setStyle(box(), MUShadow::ShadowDrop);
        page()->updateCurrentValue();
        const int nBefore = m_pDoc->undo()->count();
        emit page()->ui.m_pARGBColorPicker->colorChanged(QColor(255, 0, 0, 100));
        emit page()->ui.m_pARGBColorPicker->colorChanged(QColor(0, 255, 0, 100));
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 1);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Shadow Color"));
        QCOMPARE(box()->getShadow(kBase)->getColor(), QColor(0, 255, 0, 100));
        emit page()->ui.m_pARGBColorPicker->editFinish();
        emit page()->ui.m_pARGBColorPicker->colorChanged(QColor(0, 0, 255, 100));
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 2);
    }
};

MUREL_TEST(TestShadowPage)
#include "tst_shadowpage.moc"
