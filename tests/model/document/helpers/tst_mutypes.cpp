/*
 * Checks that LayoutKey compares its first number before its second, so (0, 5) sorts ahead of (1,
 * 0).
 */
#include "testregistry.h"
#include "model/document/mutypes.h"

#include <QtTest>

class TestSharedTypes : public QObject
{
    Q_OBJECT
private slots:
    void layoutKeyOrdersByHorizontalFirst()
    {
        QVERIFY(LayoutKey(0, 5) < LayoutKey(1, 0));
        QCOMPARE(LayoutKey(0, 0), LayoutKey(0, 0));
    }
};

MUREL_TEST(TestSharedTypes)
#include "tst_mutypes.moc"
