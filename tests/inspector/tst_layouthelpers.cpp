#include "inspectorfixture.h"

#include "inspector/mulayoutpagehelpers.h"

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
};

MUREL_TEST(TestLayoutPageHelpers)
#include "tst_layouthelpers.moc"
