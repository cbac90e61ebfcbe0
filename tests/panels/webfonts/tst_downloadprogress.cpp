/*
 * Drives the font download progress dialog without any real download: values go in through
 * setProgress() or through the download manager's completion signal, and the bar, the visibility
 * and the dialog result are read back. Every test builds its own dialog, while the manager is one
 * shared instance that lives on after the dialogs are gone.
 */
#include "testregistry.h"

#include "model/resources/mugooglefontdownloadmanager.h"
#include "widgets/webfonts/muggdownloadprogressmanager.h"

#include <QtTest>

class TestDownloadProgress : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void closesAtOneHundred_data();
    void closesAtOneHundred();
    void finishedBeforeShownDoesNotWait();
    void allDownloadedCloses();
    void cancelRejects();
};

void TestDownloadProgress::form()
{
    MUGGDownloadProgressManager dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QString("Downloading"));
    QCOMPARE(dialog.m_pButtonBox->standardButtons(), QDialogButtonBox::StandardButtons(QDialogButtonBox::Cancel));
    QCOMPARE(dialog.m_pDownloadLabel->text(), QString("Downloading"));
    QVERIFY(!dialog.updater_icon->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(dialog.m_pProgressBar->value(), 0);
    QCOMPARE(dialog.m_pProgressBar->maximum(), 100);
}

void TestDownloadProgress::closesAtOneHundred_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<bool>("closed");
    QTest::newRow("three fonts") << QList<int>{33, 66, 100} << true;
    QTest::newRow("one font") << QList<int>{100} << true;
    // 50 leaves the bar below its maximum of 100, so the dialog must stay open and its result is
    // not looked at.
    QTest::newRow("short of all") << QList<int>{50} << false;
}

void TestDownloadProgress::closesAtOneHundred()
{
    QFETCH(QList<int>, values);
    QFETCH(bool, closed);
    MUGGDownloadProgressManager dialog(nullptr);
    dialog.show();
    for (int nValue : values)
        dialog.setProgress(nValue);
    QCOMPARE(dialog.m_pProgressBar->value(), values.last());
    QCOMPARE(dialog.isVisible(), !closed);
    QCOMPARE(dialog.isFinished(), closed);
    if (closed)
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestDownloadProgress::finishedBeforeShownDoesNotWait()
{
    MUGGDownloadProgressManager dialog(nullptr);
    // The end is reached before run() is called, so run() must notice that and return Accepted; no
    // later event would close the dialog.
    dialog.setProgress(100);
    QCOMPARE(dialog.run(), int(QDialog::Accepted));
}

void TestDownloadProgress::allDownloadedCloses()
{
    MUGGDownloadProgressManager dialog(nullptr);
    dialog.show();
    // Nothing here connects the dialog to the manager, so the dialog must have made that
    // connection itself.
    emit MUGoogleFontDownloadManager::getInstance()->downloadAllFontsCompleted();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestDownloadProgress::cancelRejects()
{
    MUGoogleFontDownloadManager* pManager = MUGoogleFontDownloadManager::getInstance();
    pManager->cleanContainer();
    {
        // The inner scope destroys the dialog before the last signal goes out.
        MUGGDownloadProgressManager dialog(nullptr);
        dialog.show();
        QTest::mouseClick(dialog.m_pButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }
    // Gone dialogs leave no connection behind.
    emit pManager->downloadAllFontsCompleted();
}

MUREL_TEST(TestDownloadProgress)
#include "tst_downloadprogress.moc"
