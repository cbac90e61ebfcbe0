/*
 * Checks that the function editing dialog and its QSettings store agree in both directions. A test
 * that needs stored values writes them under "FunctionEditor" before its first fx.dialog() call,
 * so that they are in place when the dialog reads them. Results come from the dialog's option and
 * colour getters, or from the store once the dialog has been hidden or told to save. Each test has
 * its own DialogFixture.
 */
#include "functionfixtures.h"

#include <QtTest>

using namespace FunctionTest;

namespace {

// Indexed by colour slot, 0 to 15, as the signed form of a 0xAARRGGBB value. Slot 0 is -1, or
// 0xFFFFFFFF, opaque white; slot 2 is -2261397, or 0xFFDD7E6B, which a later test expects for
// Comment.
const QList<qint32> kDefaultColours = {-1,        -16777216, -2261397, -15641140, -8388608, -16777216,
                                       -16777191, -16776961, -16777216, -1841947, -16777216, -2495789,
                                       -256,      -9882,     -2064256, -16777216};

} // namespace

class TestFunctionEditorSettings : public QObject
{
    Q_OBJECT
private slots:
    void emptyStoreShownAndHiddenWritesTheDefaults()
    {
        // saveSettings() is not called here: showing and hiding the dialog must be enough to fill
        // the store.
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        pDialog->show();
        pDialog->hide();
        QSettings *pSettings = fx.settings();
        pSettings->beginGroup(QStringLiteral("FunctionEditor"));
        // Six option keys plus Color/0 to Color/15 make 22; allKeys() also counts keys in
        // subgroups.
        QCOMPARE(pSettings->allKeys().size(), 22);
        QCOMPARE(pSettings->value("code_suggestion").toBool(), true);
        QCOMPARE(pSettings->value("code_folding").toBool(), true);
        QCOMPARE(pSettings->value("text_wrap").toBool(), false);
        QCOMPARE(pSettings->value("show_line_number").toBool(), true);
        QCOMPARE(pSettings->value("bracket_match").toBool(), true);
        QCOMPARE(pSettings->value("prebuilt_function").toBool(), false);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(pSettings->value(QStringLiteral("Color/%1").arg(i)).toInt(), kDefaultColours.at(i));
        pSettings->endGroup();
        // isHidden() reads the pane's own flag, while isVisible() would be false for any pane once
        // the dialog is hidden.
        QVERIFY(pDialog->m_pPrebuiltFunctionPane->isHidden());
    }

    // Each stored value is the opposite of its default, so a dialog that ignored the store would
    // fail. LineNumber has no key and must stay at its default, true.
    void storedOptionsAreApplied()
    {
        DialogFixture fx;
        fx.settings()->setValue("FunctionEditor/text_wrap", true);
        fx.settings()->setValue("FunctionEditor/bracket_match", false);
        fx.settings()->setValue("FunctionEditor/prebuilt_function", true);
        MUEditingFunctionDialog *pDialog = fx.dialog();
        QVERIFY(pDialog->getOptionState(MUEditingFunctionDialog::LineWrap));
        QVERIFY(!pDialog->getOptionState(MUEditingFunctionDialog::BracketMatching));
        QVERIFY(pDialog->getOptionState(MUEditingFunctionDialog::LineNumber));
        QVERIFY(pDialog->getOptionState(MUEditingFunctionDialog::ShowPrebuiltFunctions));
        QVERIFY(!pDialog->m_pPrebuiltFunctionPane->isHidden());
    }

    void onlyStoredColourSlotsChangeAndAlphaRoundTrips()
    {
        DialogFixture fx;
        const QColor translucent(10, 20, 30, 128);
        // rgba() gives 0x800A141E for this colour. The alpha of 128 sets the top bit, so the
        // qint32 is negative, and the same cast is needed when the key is compared after saving.
        fx.settings()->setValue("FunctionEditor/Color/3", qint32(translucent.rgba()));
        fx.settings()->setValue("FunctionEditor/Color/12", qint32(QColor(Qt::green).rgba()));
        MUEditingFunctionDialog *pDialog = fx.dialog();
        QCOMPARE(pDialog->getColor(MUCodeEdit::Number), translucent);
        QCOMPARE(pDialog->getColor(MUCodeEdit::Number).alpha(), 128);
        QCOMPARE(pDialog->getColor(MUCodeEdit::Marker), QColor(Qt::green));
        // Nothing was stored for this slot, so it still has the default colour.
        QCOMPARE(pDialog->getColor(MUCodeEdit::Comment), QColor(0xDD, 0x7E, 0x6B));
        pDialog->saveSettings();
        QCOMPARE(fx.settings()->value("FunctionEditor/Color/3").toInt(), qint32(translucent.rgba()));
    }

    // Valid options run from 0 to 5, so 6 and -1 are the nearest numbers outside on either side.
    void optionNumbersOutsideTheTableDoNothing()
    {
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        QList<bool> lsBefore;
        for (int i = 0; i < 6; ++i)
            lsBefore << pDialog->getOptionState(MUEditingFunctionDialog::Option(i));
        // True is passed so that the final check means something: a value kept for option 6 would
        // read back as true, not false.
        pDialog->setOption(MUEditingFunctionDialog::Option(6), true);
        pDialog->setOption(MUEditingFunctionDialog::Option(-1), false);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(pDialog->getOptionState(MUEditingFunctionDialog::Option(i)), lsBefore.at(i));
        QCOMPARE(pDialog->getOptionState(MUEditingFunctionDialog::Option(6)), false);
    }

    // The raw numbers pin the order of the Option enum to the stored keys; reordering the enum
    // would save a flag under another key.
    void setOptionAppliesEachNumberToItsOwnSetting_data()
    {
        QTest::addColumn<int>("nOption");
        QTest::addColumn<QString>("strKey");
        QTest::newRow("suggestion") << 0 << "code_suggestion";
        QTest::newRow("folding") << 1 << "code_folding";
        QTest::newRow("wrap") << 2 << "text_wrap";
        QTest::newRow("brackets") << 3 << "bracket_match";
        QTest::newRow("line numbers") << 4 << "show_line_number";
        QTest::newRow("list") << 5 << "prebuilt_function";
    }
    void setOptionAppliesEachNumberToItsOwnSetting()
    {
        QFETCH(int, nOption);
        QFETCH(QString, strKey);
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        const auto eOption = MUEditingFunctionDialog::Option(nOption);
        // Flipping the current state makes every row a real change, whether the default is on, as
        // for folding, or off, as for wrap.
        const bool bNew = !pDialog->getOptionState(eOption);
        pDialog->setOption(eOption, bNew);
        QCOMPARE(pDialog->getOptionState(eOption), bNew);
        pDialog->saveSettings();
        QCOMPARE(fx.settings()->value(QStringLiteral("FunctionEditor/") + strKey).toBool(), bNew);
    }

    // resetSettings() goes back to the defaults in the dialog alone, so the stored keys survive it
    // and readFromSettings() can bring them back.
    void resetThenReadBringsBackTheStoredValues()
    {
        DialogFixture fx;
        fx.settings()->setValue("FunctionEditor/text_wrap", true);
        fx.settings()->setValue("FunctionEditor/prebuilt_function", true);
        fx.settings()->setValue("FunctionEditor/Color/0", qint32(QColor(Qt::black).rgba()));
        MUEditingFunctionDialog *pDialog = fx.dialog();
        pDialog->resetSettings();
        QVERIFY(!pDialog->getOptionState(MUEditingFunctionDialog::LineWrap));
        QVERIFY(!pDialog->getOptionState(MUEditingFunctionDialog::ShowPrebuiltFunctions));
        QCOMPARE(pDialog->getColor(MUCodeEdit::Background), QColor(Qt::white));
        pDialog->setColor(MUCodeEdit::Keyword, QColor(Qt::red));
        QVERIFY(!fx.settings()->contains("FunctionEditor/code_suggestion")); // reset writes nothing
        pDialog->readFromSettings();
        QVERIFY(pDialog->getOptionState(MUEditingFunctionDialog::LineWrap));
        QVERIFY(pDialog->getOptionState(MUEditingFunctionDialog::ShowPrebuiltFunctions));
        QCOMPARE(pDialog->getColor(MUCodeEdit::Background), QColor(Qt::black));
        // No key for it: the slot keeps what the editor has now.
        QCOMPARE(pDialog->getColor(MUCodeEdit::Keyword), QColor(Qt::red));
    }
};

// The moc include that follows supplies the meta-object code for a Q_OBJECT class defined in a
// .cpp file; the test would not link without it.
MUREL_TEST(TestFunctionEditorSettings)
#include "tst_functioneditorsettings.moc"
