/*
 * Drives the copy progress dialog the way a copy would: set the total, show it, feed it byte
 * counts and read the bar back. It also pins the size above which a copy gets a dialog, the tie
 * between being shown and the global hold on input, and the signal sent by the cancel button. The
 * dialogs are locals of the tests, so the state that could carry over from one test to the next is
 * the input hold, which has to be free again once a dialog is gone.
 */
#include "testregistry.h"
#include "core/busyinput.h"
#include "ui/mucopyprogressdialog.h"

#include <QtTest>
#include <QPushButton>

class TestCopyProgress : public QObject
{
    Q_OBJECT
private slots:
    void construction();
    void threshold();
    void percentages_data();
    void percentages();
    void cancelEmitsCanceled();
    void holdsTheInputWhileShown();
};

void TestCopyProgress::construction()
{
    MUCopyProgressDialog dialog("Importing resources...", "Abort", nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
    QCOMPARE(dialog.labelText(), QStringLiteral("Importing resources..."));
    QCOMPARE(dialog.minimum(), 0);
    QCOMPARE(dialog.maximum(), 100);
    // Modal through the editor's busy hold while shown, not by Qt, which
    // would keep the main window's close button from being heard.
    QCOMPARE(dialog.windowModality(), Qt::NonModal);
    QCOMPARE(dialog.minimumWidth(), 400);
    QCOMPARE(dialog.totalBytes(), 0LL);
    QCOMPARE(dialog.copiedBytes(), 0LL);
    MUCopyProgressDialog plain;
    QCOMPARE(plain.maximum(), 100);
    QCOMPARE(plain.windowModality(), Qt::NonModal);
}

void TestCopyProgress::holdsTheInputWhileShown()
{
    // The hold is global, so one left over from earlier would spoil the checks below; start from a
    // free one.
    QVERIFY(!BusyInput::isHeld());
    {
        MUCopyProgressDialog dialog("Copying", "Abort");
        dialog.setTotalBytes(100);
        QVERIFY(!BusyInput::isHeld());
        dialog.show();
        QVERIFY(BusyInput::isHeld());
        dialog.hide();
        QVERIFY(!BusyInput::isHeld());
        dialog.show();
        QVERIFY(BusyInput::isHeld());
    }
    // Gone while shown, it holds nothing.
    QVERIFY(!BusyInput::isHeld());
}

void TestCopyProgress::threshold()
{
    QCOMPARE(MUCopyProgressDialog::getMinimumDatasizeToShow(), 20971520);
    // The limit is exclusive: 20971520 bytes (20 MiB) still copy without a dialog, one byte more
    // brings it up.
    QVERIFY(!MUCopyProgressDialog::shouldShowFor(20971520));
    QVERIFY(MUCopyProgressDialog::shouldShowFor(20971521));
}

void TestCopyProgress::percentages_data()
{
    QTest::addColumn<qlonglong>("nTotal");
    QTest::addColumn<QList<qlonglong>>("lsChunks");
    QTest::addColumn<QList<int>>("lsValues");
    QTest::newRow("first small piece clamps up") << 1000LL << QList<qlonglong>{4} << QList<int>{1};
    // The running sums are 4, 5 and 505 bytes: 0.4 percent is raised to 1, 0.5 rounds up to 1 and
    // 50.5 rounds up to 51.
    QTest::newRow("half up") << 1000LL << QList<qlonglong>{4, 1, 500} << QList<int>{1, 1, 51};
    // 999 of 1000 bytes are 99.9 percent, which plain rounding would show as 100 while a byte is
    // still missing.
    QTest::newRow("almost complete stays below 100") << 1000LL << QList<qlonglong>{600, 399} << QList<int>{60, 99};
    QTest::newRow("complete reaches 100") << 1000LL << QList<qlonglong>{600, 400} << QList<int>{60, 100};
    QTest::newRow("more than the total stays at 100") << 1000LL << QList<qlonglong>{1000, 5} << QList<int>{100, 100};
    // No percentage can be formed from a total of 0, so the bar rests at 1 whatever arrives.
    QTest::newRow("zero total") << 0LL << QList<qlonglong>{10, 1000} << QList<int>{1, 1};
    // The total is beyond 2147483647, the largest signed 32-bit value, so the counts need 64 bits.
    QTest::newRow("large") << 3000000000LL << QList<qlonglong>{1500000000LL} << QList<int>{50};
}

void TestCopyProgress::percentages()
{
    QFETCH(qlonglong, nTotal);
    QFETCH(QList<qlonglong>, lsChunks);
    QFETCH(QList<int>, lsValues);
    MUCopyProgressDialog dialog("Copying", "Abort");
    dialog.onUpdateCopiedData(77); // counts from setTotalBytes on
    dialog.setTotalBytes(nTotal);
    QCOMPARE(dialog.value(), 0);
    QCOMPARE(dialog.copiedBytes(), 0LL);
    QCOMPARE(dialog.minimumDuration(), 0);
    // Callers show the dialog before the copy starts.
    dialog.show();
    // Showing alone lifts the bar from 0 to 1, before any byte is counted.
    QCOMPARE(dialog.value(), 1);
    for (int i = 0; i < lsChunks.size(); ++i) {
        dialog.onUpdateCopiedData(lsChunks.at(i));
        QCOMPARE(dialog.value(), lsValues.at(i));
    }
    // Its full bar stays until its owner closes it.
    QVERIFY(dialog.isVisible());
}

void TestCopyProgress::cancelEmitsCanceled()
{
    MUCopyProgressDialog dialog("Copying", "Abort");
    dialog.setTotalBytes(100);
    QSignalSpy spy(&dialog, &QProgressDialog::canceled);
    dialog.show();
    auto* pButton = dialog.findChild<QPushButton*>();
    QVERIFY(pButton);
    QCOMPARE(pButton->text(), QStringLiteral("Abort"));
    pButton->click();
    QCOMPARE(spy.count(), 1);
    QVERIFY(dialog.wasCanceled());
}

MUREL_TEST(TestCopyProgress)
#include "tst_mucopyprogressdialog.moc"
