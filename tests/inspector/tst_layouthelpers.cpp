#include "inspectorfixture.h"

#include "inspector/mulayoutpagehelpers.h"
#include "model/elements/mushadow.h"

#include <QtTest>

using namespace MULayoutPage;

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
