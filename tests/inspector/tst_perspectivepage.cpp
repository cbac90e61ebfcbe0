#include "layoutpagefixture.h"
#include "layoutkeys.h"

#include "inspector/musceneperspectivepage.h"
#include "model/animation/muanimation.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

namespace {
} // namespace

class TestPerspectivePage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;

    MUScenePerspectivePage *page() const { return m_pInspector->page<MUScenePerspectivePage>(); }
    MUScene *scene() const { return m_pDoc->pScene; }
    void key(const LayoutKey &layout, int nProperty, double dValue)
    {
        auto *pCommand = new MUCommand(&m_pDoc->document, QStringLiteral("Key"), nullptr, nullptr);
        pCommand->createActionsToRecordKeyframe(scene()->getTimelineManager()->getCurrentTimeline(), scene(),
                                                MU::ElementProperty(nProperty), layout, dValue, false);
        m_pDoc->document.submitCommand(pCommand, true);
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pInspector.reset(new PageInspector(18));
        m_pDoc->activate();
        QVERIFY(page());
        page()->updateCurrentValue();
    }
    void cleanup()
    {
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void aNewSceneShowsTheDefaults()
    {
        QCOMPARE(page()->ui.m_pOriginXSpinBox->value(), 50);
        QCOMPARE(page()->ui.m_pOriginYSpinBox->value(), 50);
        QCOMPARE(page()->ui.m_pOriginZSpinBox->value(), 1200);
    }

    void typedPercentIsAFraction_data()
    {
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<double>("dStored");
        QTest::newRow("75") << "75" << 0.75;
        QTest::newRow("-150") << "-150" << -1.5;
    }
    void typedPercentIsAFraction()
    {
        QFETCH(QString, strTyped);
        QFETCH(double, dStored);
        typeInto(page()->ui.m_pOriginXSpinBox, strTyped);
        QCOMPARE(scene()->getPerspectiveX(kBase), dStored);
        QCOMPARE(scene()->getPerspectiveX(kWide), dStored);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Perspective Origin X"));
    }

    void nearValuesShowTheirWholePercent()
    {
        auto *pSecond = new MUScene();
        pSecond->initDefault();
        pSecond->setName(QStringLiteral("Scene_2"));
        m_pDoc->document.getSceneManager()->addScene(pSecond, -1);
        pSecond->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        pSecond->setSelected(true);
        scene()->setPerspectiveX(0.501, kBase);
        pSecond->setPerspectiveX(0.499, kBase);
        scene()->setPerspectiveY(0.5, kBase);
        pSecond->setPerspectiveY(0.6, kBase);
        m_pInspector->inspector.reloadInspector();
        QCOMPARE(page()->getSelectedScenes().size(), 2);
        page()->updateCurrentValue();
        QCOMPARE(page()->ui.m_pOriginXSpinBox->value(), 50);
        QVERIFY(page()->ui.m_pOriginYSpinBox->isUnSpecified());
        QCOMPARE(page()->ui.m_pOriginZSpinBox->value(), 1200);
    }

    void removingTheYOverride_data()
    {
        QTest::addColumn<int>("nKeyed");
        QTest::addColumn<double>("dAfter");
        QTest::newRow("no keyframe") << -1 << 0.5;
        QTest::newRow("Y keyed") << int(MU::PropPerspectiveOriginY) << 0.3;
        QTest::newRow("only X keyed") << int(MU::PropPerspectiveOriginX) << 0.5;
    }
    void removingTheYOverride()
    {
        QFETCH(int, nKeyed);
        QFETCH(double, dAfter);
        m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
        m_pDoc->document.getBreakpointManager()->setCurrentId(kWide);
        scene()->setCurrentLayoutID(kWide);
        page()->updateCurrentValue();
        typeInto(page()->ui.m_pOriginYSpinBox, QStringLiteral("30"));
        QCOMPARE(scene()->getPerspectiveY(kWide), 0.3);
        QCOMPARE(scene()->getPerspectiveY(kBase), 0.5);
        QVERIFY(ownsProperty(scene(), kWide, MU::PropPerspectiveOriginY));
        if (nKeyed >= 0)
            key(kWide, nKeyed, nKeyed == MU::PropPerspectiveOriginY ? 0.3 : 0.5);
        page()->updateCurrentValue();
        QVERIFY(page()->ui.m_pOriginYLabel->isEffectiveOverride());
        emit page()->ui.m_pOriginYLabel->removeOverride();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Remove Property Override"));
        QCOMPARE(scene()->getPerspectiveY(kWide), dAfter);
        QVERIFY(!ownsProperty(scene(), kWide, MU::PropPerspectiveOriginY));
    }
};

MUREL_TEST(TestPerspectivePage)
#include "tst_perspectivepage.moc"
