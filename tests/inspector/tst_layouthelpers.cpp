#include "inspectorfixture.h"

#include "inspector/mulayoutpagehelpers.h"
#include "model/elements/mushadow.h"

#include <QSpinBox>
#include <QtTest>

using namespace MULayoutPage;

namespace {
// A page counting the edits of one spin box while connected.
class CountingPage : public MUAbstractInspectorPage
{
public:
    QSpinBox spin;
    int nEdits = 0;
    int nRefreshes = 0;
    void updateCurrentValue() override { ++nRefreshes; }
    void connectValueChangedSignals()
    {
        m_lsConnections << connect(&spin, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { ++nEdits; });
    }
};
} // namespace

class TestLayoutPageHelpers : public QObject
{
    Q_OBJECT
private slots:
    // Forms with preset and other tool buttons keep their own look.
    void keyButtonsOnlyStyleTouchesOnlyKeyButtons()
    {
        const QString strStyle = keyButtonsOnlyStyle();
        QVERIFY(strStyle.contains(QStringLiteral("add_keyframe.png")));
        QCOMPARE(strStyle.count(QStringLiteral("QToolButton")),
                 strStyle.count(QStringLiteral("QToolButton[isKeyframe=\"true\"]")));
        QVERIFY(strStyle.count(QStringLiteral("QToolButton")) >= 3);
    }

    // Only the layouts but the base that own the property, each shown while
    // visited; the element shows its own layout again afterwards.
    void overridingLayoutsAreVisitedShowingThemselves()
    {
        SettingsFixture settings;
        DocumentFixture doc;
        MUElement *pOther = doc.add(MU::ElementDiv, QStringLiteral("Other"));
        doc.pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        const LayoutKey kBase(0, 0), kWide(1, 0), kWidest(2, 0);
        for (MUElement *pElement : {doc.pBox, pOther}) {
            for (const LayoutKey &key : {kBase, kWide, kWidest})
                pElement->setInherit(MU::PropOpacity, true, key);
        }
        doc.pBox->setInherit(MU::PropOpacity, false, kBase);
        doc.pBox->setInherit(MU::PropOpacity, false, kWidest);
        pOther->setInherit(MU::PropOpacity, false, kWide);
        doc.pBox->setCurrentLayoutID(kWide);
        pOther->setCurrentLayoutID(kBase);
        QList<QPair<MUElement *, LayoutKey>> lsSeen;
        forEachOverridingLayout({doc.pBox, pOther}, doc.document.getCurrentSymbol(), MU::PropOpacity,
                                [&](MUElement *pElement, const LayoutKey &key) {
                                    QCOMPARE(pElement->getCurrentLayoutID(), key);
                                    lsSeen.append({pElement, key});
                                    pElement->setCurrentLayoutID(kBase);
                                });
        const QList<QPair<MUElement *, LayoutKey>> lsExpected = {{doc.pBox, kWidest}, {pOther, kWide}};
        QCOMPARE(lsSeen, lsExpected);
        QCOMPARE(doc.pBox->getCurrentLayoutID(), kWide);
        QCOMPARE(pOther->getCurrentLayoutID(), kBase);
    }

    void disconnectedPagesHearNoEdits()
    {
        CountingPage page;
        page.connectValueChangedSignals();
        page.connectValueChangedSignals();
        page.spin.setValue(5);
        QCOMPARE(page.nEdits, 2);
        page.disconnectValueChangedSignals();
        page.spin.setValue(6);
        QCOMPARE(page.nEdits, 2);
        page.connectValueChangedSignals();
        page.spin.setValue(7);
        QCOMPARE(page.nEdits, 3);
    }

    void aDocumentChangeRefreshesTheWholePageByDefault()
    {
        CountingPage page;
        page.handleDocumentChanged(nullptr);
        QCOMPARE(page.nRefreshes, 1);
    }

    void preparedActionFillsOrDrops()
    {
        SettingsFixture settings;
        DocumentFixture doc;
        QVERIFY(doc.pBox->getShadow());
        std::unique_ptr<MUElementCommandAction> pAction(preparedAction(
            doc.pBox, MUElementCommandAction::ChangeShadow, 9, &MUElementCommandAction::prepareChangeShadowParams,
            &doc.document));
        QVERIFY(pAction);
        QCOMPARE(pAction->m_nActionId, int(MUElementCommandAction::ChangeShadow));
        QCOMPARE(pAction->m_lsParams.size(), 9);
        QCOMPARE(pAction->m_lsParams.at(0)->getAsElement(), doc.pBox);
        QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), doc.pBox->getShadow()->getBlurRadius());

        // Nothing to read, or a parameter list of another length: no action.
        QVERIFY(!preparedAction(nullptr, MUElementCommandAction::ChangeShadow, 9,
                                &MUElementCommandAction::prepareChangeShadowParams));
        QVERIFY(!preparedAction(doc.pBox, MUElementCommandAction::ChangeShadow, 8,
                                &MUElementCommandAction::prepareChangeShadowParams));
    }
};

MUREL_TEST(TestLayoutPageHelpers)
#include "tst_layouthelpers.moc"
