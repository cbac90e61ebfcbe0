/*
 * Checks the Code Editor page of the preferences against the function editing dialog, a singleton
 * whose options and colours the page changes while it is still open. Edits therefore take effect
 * before Apply, and Cancel has to put the earlier state back in the page, the live editor and the
 * settings. init() gives each test its own settings file and resource folder and destroys the
 * singleton, so that the next getInstance() builds it from those. A test that needs stored values
 * must write them before the editor is first created.
 */
#include "testregistry.h"

#include "core/icore.h"
#include "dialogs/muoptionsdlg.h"
#include "dialogs/muscripteditoroptiontab.h"
#include "editors/mufunctioncontentedit.h"
#include "extensionsystem/pluginmanager.h"
#include "panels/functions/mueditingfunctiondialog.h"
#include "widgets/mucolorpicker.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The Code Editor page drives the function editing dialog's live state.
class TestScriptEditorOptionTab : public QObject
{
    Q_OBJECT
private slots:
    // Prepares everything the function editing dialog draws on before any test can create it.
    void init()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/codeoptions-XXXXXX")));
        m_pSettings = new QSettings(m_pDir->filePath(QStringLiteral("murel.ini")), QSettings::IniFormat);
        ExtensionSystem::PluginManager::setSettings(m_pSettings);
        QDir().mkpath(m_pDir->filePath(QStringLiteral("resources")));
        QFile catalogue(m_pDir->filePath(QStringLiteral("resources/muapidata.json")));
        QVERIFY(catalogue.open(QIODevice::WriteOnly));
        // An empty JSON array is a valid catalogue with no entries, which is all these tests need.
        catalogue.write("[]");
        // Closing flushes the buffered text, so the file is complete on disk before anything reads
        // it.
        catalogue.close();
        ICore::setResourcePath(m_pDir->path());
        MUEditingFunctionDialog::destroyInstance();
    }
    void cleanup()
    {
        // The editor goes first, while the settings, the resource path and the folder are all
        // still in place.
        MUEditingFunctionDialog::destroyInstance();
        ICore::setResourcePath(QString());
        ExtensionSystem::PluginManager::setSettings(nullptr);
        m_pDir.reset();
    }

    // The page must show the editor's live options, and filling it must not count as an edit. One
    // option is set on and the other off, so a page that ignored the live state would get at least
    // one wrong.
    void fillingShowsTheLiveStateWithoutChange()
    {
        MUEditingFunctionDialog::getInstance()->setOption(MUEditingFunctionDialog::LineWrap, true);
        MUEditingFunctionDialog::getInstance()->setOption(MUEditingFunctionDialog::LineNumber, false);
        MUOptionsDlg dialog;
        dialog.setCurrentPage(MUOptionsDlg::CodeEditor);
        dialog.updateFromConfig();
        auto *pTab = static_cast<MUScriptEditorOptionTab *>(dialog.page(MUOptionsDlg::CodeEditor));
        QVERIFY(pTab->m_pCheckboxLineWrap->isChecked());
        QVERIFY(!pTab->m_pCheckboxLineNumber->isChecked());
        QVERIFY(!dialog.m_pDialogButtonBox->button(QDialogButtonBox::Apply)->isEnabled());
        // Each colour button carries its colour as a style sheet background, so comparing that
        // text is enough to compare the colour shown.
        QCOMPARE(pTab->colorButton(MUCodeEdit::Comment)->styleSheet(),
                 QStringLiteral("QToolButton{background-color: %1;}")
                     .arg(MUEditingFunctionDialog::getInstance()->getColor(MUCodeEdit::Comment).name()));
        // The preview keeps its sidebar whatever the boxes say.
        QVERIFY(pTab->m_pPreviewEditor->isLineNumbersVisible());
        QVERIFY(pTab->m_pPreviewEditor->isCodeFoldingEnabled());
        QVERIFY(pTab->m_pPreviewEditor->isReadOnly());
        QVERIFY(!pTab->colorSelector()->hasAlpha());
    }

    // One click must switch wrapping in the live editor at once and enable Apply. Cancel must then
    // undo it in the editor and the box alike.
    void lineWrapAtOnceAndCancelRestores()
    {
        MUOptionsDlg dialog;
        dialog.setCurrentPage(MUOptionsDlg::CodeEditor);
        dialog.updateFromConfig();
        auto *pTab = static_cast<MUScriptEditorOptionTab *>(dialog.page(MUOptionsDlg::CodeEditor));
        MUEditingFunctionDialog *pEditor = MUEditingFunctionDialog::getInstance();
        QVERIFY(!pEditor->getOptionState(MUEditingFunctionDialog::LineWrap));
        pTab->m_pCheckboxLineWrap->click();
        QVERIFY(pEditor->getOptionState(MUEditingFunctionDialog::LineWrap));
        QVERIFY(dialog.m_pDialogButtonBox->button(QDialogButtonBox::Apply)->isEnabled());
        dialog.onCancel();
        QVERIFY(!pEditor->getOptionState(MUEditingFunctionDialog::LineWrap));
        QVERIFY(!pTab->m_pCheckboxLineWrap->isChecked());
        // Either outcome is fine after Cancel: the key was never written, or it holds false again.
        // Only a stored true would mean that the dropped edit survived.
        QVERIFY(!m_pSettings->contains(QStringLiteral("FunctionEditor/text_wrap"))
                || !m_pSettings->value(QStringLiteral("FunctionEditor/text_wrap")).toBool());
    }

    // The page is used here without the dialog around it, so initValues() does the filling.
    void showApiTogglesOnlyTheApiList()
    {
        MUScriptEditorOptionTab tab;
        tab.initValues();
        MUEditingFunctionDialog *pEditor = MUEditingFunctionDialog::getInstance();
        QList<bool> lsBefore;
        // Records options 0 to 4 by number before the click. ShowPrebuiltFunctions must lie
        // outside that range, since turning it on would otherwise upset the comparison below.
        for (int i = 0; i < 5; ++i)
            lsBefore << pEditor->getOptionState(MUEditingFunctionDialog::Option(i));
        tab.m_pCheckboxPrebuiltFunction->click();
        QVERIFY(pEditor->getOptionState(MUEditingFunctionDialog::ShowPrebuiltFunctions));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(pEditor->getOptionState(MUEditingFunctionDialog::Option(i)), lsBefore.at(i));
    }

    // The colour selector is shared by all colour buttons, so a colour only has meaning after a
    // button has said which component is being edited. From then on it reaches the preview, the
    // live editor and the button at once, and the settings on Apply.
    void commentColourPreviewsAndApplyStores()
    {
        MUOptionsDlg dialog;
        dialog.setCurrentPage(MUOptionsDlg::CodeEditor);
        dialog.updateFromConfig();
        auto *pTab = static_cast<MUScriptEditorOptionTab *>(dialog.page(MUOptionsDlg::CodeEditor));
        const QColor colour(0x12, 0x34, 0x56);
        // Before any button was clicked a colour goes nowhere.
        emit pTab->colorSelector()->colorChanged(colour);
        QVERIFY(MUEditingFunctionDialog::getInstance()->getColor(MUCodeEdit::Comment) != colour);

        pTab->colorButton(MUCodeEdit::Comment)->click();
        QCOMPARE(pTab->editingComponent(), int(MUCodeEdit::Comment));
        QVERIFY(pTab->colorSelector()->isVisible());
        // Emitting the selector's own signal takes the place of a person picking a colour.
        emit pTab->colorSelector()->colorChanged(colour);
        pTab->colorSelector()->hide();
        QCOMPARE(pTab->m_pPreviewEditor->getColor(MUCodeEdit::Comment), colour);
        QCOMPARE(MUEditingFunctionDialog::getInstance()->getColor(MUCodeEdit::Comment), colour);
        QCOMPARE(pTab->colorButton(MUCodeEdit::Comment)->styleSheet(),
                 QStringLiteral("QToolButton{background-color: #123456;}"));
        QVERIFY(dialog.m_pDialogButtonBox->button(QDialogButtonBox::Apply)->isEnabled());
        dialog.onApply();
        // Colours are stored as signed 32-bit numbers. Opaque #123456 is 0xff123456, kept as
        // -15584170, and the cast to QRgb turns it back into the same bits.
        QCOMPARE(QColor::fromRgba(QRgb(m_pSettings->value(QStringLiteral("FunctionEditor/Color/2")).toInt())), colour);
    }

    // The defaults button changes the page first; whether the stored values follow depends on how
    // the dialog is left.
    void restoreDefaultsThenCancelOrOk_data()
    {
        QTest::addColumn<bool>("bOk");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }
    void restoreDefaultsThenCancelOrOk()
    {
        QFETCH(bool, bOk);
        const QColor stored(0x11, 0x22, 0x33);
        // Both values differ from the defaults and are written before the dialog exists, so that
        // the editor starts out with them.
        m_pSettings->setValue(QStringLiteral("FunctionEditor/text_wrap"), true);
        m_pSettings->setValue(QStringLiteral("FunctionEditor/Color/3"), qint32(stored.rgba()));
        MUOptionsDlg dialog;
        dialog.setCurrentPage(MUOptionsDlg::CodeEditor);
        dialog.updateFromConfig();
        auto *pTab = static_cast<MUScriptEditorOptionTab *>(dialog.page(MUOptionsDlg::CodeEditor));
        QVERIFY(pTab->m_pCheckboxLineWrap->isChecked());
        pTab->m_pBtResetDefault->click();
        QVERIFY(!pTab->m_pCheckboxLineWrap->isChecked());
        // The expected colour comes from the default map itself, so the test holds if that default
        // is changed.
        const QColor fallback = MUCodeEdit::getDefaultColorMap().value(MUCodeEdit::Number);
        QCOMPARE(pTab->m_pPreviewEditor->getColor(MUCodeEdit::Number), fallback);
        if (bOk)
            dialog.onOK();
        else
            dialog.onCancel();
        MUEditingFunctionDialog *pEditor = MUEditingFunctionDialog::getInstance();
        // Wrapping was stored as true and its default is false, so the expected value is the
        // opposite of bOk: OK leaves false, Cancel leaves true.
        QCOMPARE(m_pSettings->value(QStringLiteral("FunctionEditor/text_wrap")).toBool(), !bOk);
        QCOMPARE(QColor::fromRgba(QRgb(m_pSettings->value(QStringLiteral("FunctionEditor/Color/3")).toInt())),
                 bOk ? fallback : stored);
        // The live editor is checked as well as the file, because the two could otherwise disagree
        // until the next start.
        QCOMPARE(pEditor->getOptionState(MUEditingFunctionDialog::LineWrap), !bOk);
        QCOMPARE(pEditor->getColor(MUCodeEdit::Number), bOk ? fallback : stored);
    }

private:
    std::unique_ptr<QTemporaryDir> m_pDir;
    QSettings *m_pSettings = nullptr;
};

MUREL_TEST(TestScriptEditorOptionTab)
#include "tst_scripteditoroptiontab.moc"
