/*
 * Checks the dialog that asks for a symbol's name and whether to create playback. The first tests
 * look at the form and at how the OK button follows the name, the later ones at what exec returns.
 * A run of exec is answered either by a queued click inside its own event loop or by a responder
 * that takes the window's place.
 */
#include "testregistry.h"
#include "waits.h"

#include "dialogs/muconverttosymboldialog.h"

#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestConvertToSymbolDialog : public QObject
{
    Q_OBJECT
private slots:
    // The responder is set by a static call and may hold references to a test's locals, so each
    // test ends by removing it.
    void cleanup() { MUConvertToSymbolDialog::setResponder({}); }

    void formAsBuilt()
    {
        MUConvertToSymbolDialog dialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
        QCOMPARE(dialog.objectName(), QStringLiteral("ConvertToSymbolUI"));
        // The form's size, widened where the title asks for more.
        QVERIFY(dialog.width() >= 215);
        QCOMPARE(dialog.height(), 129);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Convert To Symbol"));
        QCOMPARE(dialog.m_pLabel->text(), QStringLiteral("Symbol Name"));
        QCOMPARE(dialog.m_pCheckBoxPlayback->text(), QStringLiteral("Create Playback"));
        QVERIFY(dialog.isAddPlayback());
        QVERIFY(dialog.getSymbolName().isEmpty());
        // The name starts empty, so OK starts disabled.
        QVERIFY(!dialog.m_pButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(dialog.m_pButtonBox->button(QDialogButtonBox::Cancel)->isEnabled());
    }

    void okFollowsTheName()
    {
        MUConvertToSymbolDialog dialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
        QPushButton *pOk = dialog.m_pButtonBox->button(QDialogButtonBox::Ok);
        dialog.setSymbolName(QStringLiteral("symbol_1"));
        QVERIFY(pOk->isEnabled());
        // The button has to follow changes made by code as well as typing. QLineEdit sends
        // textEdited for typing alone, so a dialog listening just to that would fail here.
        dialog.m_pLineEditName->clear();
        QVERIFY(!pOk->isEnabled());
        QTest::keyClicks(dialog.m_pLineEditName, QStringLiteral("a"));
        QVERIFY(pOk->isEnabled());
        // Blanks are a name here; the caller judges them.
        dialog.setSymbolName(QStringLiteral("  "));
        QVERIFY(pOk->isEnabled());
        QCOMPARE(dialog.getSymbolName(), QStringLiteral("  "));
    }

    void showingSelectsTheProposedName()
    {
        MUConvertToSymbolDialog dialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
        dialog.setSymbolName(QStringLiteral("symbol_2"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, kHangGuardMs));
        // With the proposal selected, the first key typed replaces it.
        QCOMPARE(dialog.m_pLineEditName->selectedText(), QStringLiteral("symbol_2"));
        MU_TRY_VERIFY(dialog.m_pLineEditName->hasFocus());
        // The picture is optional, and the test goes on to pass without it.
        if (!qEnvironmentVariableIsEmpty("MUREL_SHOT_DIR"))
            dialog.grab().save(QDir(qEnvironmentVariable("MUREL_SHOT_DIR")).filePath("converttosymbol.png"));
    }

    void playbackChoiceSurvivesRepeatedRuns()
    {
        MUConvertToSymbolDialog dialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
        dialog.setSymbolName(QStringLiteral("s"));
        // A real run: the author unticks the box and accepts.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.m_pCheckBoxPlayback->setChecked(false);
            dialog.m_pButtonBox->button(QDialogButtonBox::Ok)->click();
        });
        // exec blocks until the dialog closes, so the click had to be queued beforehand; the zero
        // timer fires once the dialog's own loop runs.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(!dialog.isAddPlayback());
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.m_pButtonBox->button(QDialogButtonBox::Cancel)->click(); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        // Neither showing the dialog again nor cancelling it may set the tick back to its default.
        QVERIFY(!dialog.isAddPlayback());
    }

    void responderAnswersInsteadOfTheWindow()
    {
        int nCalls = 0;
        // The responder gets the dialog itself, fills it in as a user would, and its return value
        // becomes the result of exec.
        MUConvertToSymbolDialog::setResponder([&nCalls](MUConvertToSymbolDialog &dialog) {
            ++nCalls;
            dialog.setSymbolName(QStringLiteral("logo"));
            return int(QDialog::Accepted);
        });
        MUConvertToSymbolDialog dialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(nCalls, 1);
        QCOMPARE(dialog.getSymbolName(), QStringLiteral("logo"));
        // No window may have been left open by the answered run.
        QVERIFY(!dialog.isVisible());
    }
};

MUREL_TEST(TestConvertToSymbolDialog)
#include "tst_converttosymboldialog.moc"
