#include "layoutpagefixture.h"
#include "layoutkeys.h"
#include "waits.h"

#include "commands/mutextcommandvalidator.h"
#include "inspector/mutextelementpage.h"
#include "model/elements/mutext.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace {

// How the author leaves the size box after typing.
enum class TextPageSizeEnd { Return, FocusOut, ReturnThenFocusOut };

} // namespace

Q_DECLARE_METATYPE(TextPageSizeEnd)

// The Text page's size box typed into with real keys: one entry is one
// undo step, and sizes below 1 are not applied.
class TestTextPageSizeEntry : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    MUText *m_pFirst = nullptr;
    MUText *m_pSecond = nullptr;

    QUndoStack *undo() const { return m_pDoc->undo(); }
    MUComboBox *sizeBox() const { return m_pInspector->find<MUComboBox>("m_pComboFontSize"); }
    MUText *addTextOfSize12(const QString &strName)
    {
        auto *pText = static_cast<MUText *>(m_pDoc->add(MU::ElementText, strName));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        for (const LayoutKey &key : kLayouts) {
            pText->setInnerHtml(QStringLiteral("Hello"), key);
            pText->setFontSize(12, key);
        }
        return pText;
    }
    // Keys as the author presses them: into the focused box, over its text.
    void typeSize(const QString &strTyped, TextPageSizeEnd eEnd)
    {
        MUComboBox *pBox = sizeBox();
        pBox->setFocus();
        QTest::keyClick(pBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pBox, strTyped);
        if (eEnd != TextPageSizeEnd::FocusOut)
            QTest::keyClick(pBox, Qt::Key_Return);
        if (eEnd != TextPageSizeEnd::Return)
            m_pInspector->find<MUSpinBox>("m_pSpinWordSpace")->setFocus();
    }
    // Both texts hold the size in every layout.
    void expectSizeEverywhere(int nSize)
    {
        for (MUText *pText : {m_pFirst, m_pSecond}) {
            for (const LayoutKey &key : kLayouts)
                QCOMPARE(pText->getFontSize(key), nSize);
        }
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pFirst = addTextOfSize12(QStringLiteral("First"));
        m_pSecond = addTextOfSize12(QStringLiteral("Second"));
        m_pInspector.reset(new PageInspector(9));
        m_pDoc->activate();
        m_pDoc->select({m_pFirst, m_pSecond});
        QVERIFY(m_pInspector->page<MUTextElementPage>());
        // The queue hands the command on later, as after a text pass, so the
        // page waits inside the key event.
        MUTextElementPage::setCommandQueue([](MUCommand *pCommand, int nCode) {
            QTimer::singleShot(0, [pCommand, nCode] {
                MUTextCommandValidator::getInstance()->addPendingCommand(pCommand, nCode);
            });
        });
        m_pInspector->page<MUTextElementPage>()->updateCurrentValue();
        QCOMPARE(sizeBox()->currentText(), QStringLiteral("12"));
        QApplication::setActiveWindow(&m_pInspector->inspector);
        QVERIFY(QTest::qWaitForWindowActive(&m_pInspector->inspector, kHangGuardMs));
    }
    void cleanup()
    {
        MUTextElementPage::setCommandQueue({});
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    // The page's list goes one size further than the font row's.
    void theListOffersSizesFrom6To256()
    {
        MUComboBox *pBox = sizeBox();
        QCOMPARE(pBox->count(), 17);
        QCOMPARE(pBox->itemText(0), QStringLiteral("6"));
        QCOMPARE(pBox->itemText(15), QStringLiteral("128"));
        QCOMPARE(pBox->itemText(16), QStringLiteral("256"));
    }

    void oneEntryIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<TextPageSizeEnd>("eEnd");
        QTest::addColumn<int>("nStored"); // 12: unchanged
        QTest::addColumn<QString>("strShown");
        const auto Return = TextPageSizeEnd::Return;
        QTest::newRow("in the list") << "18" << Return << 18 << "18";
        QTest::newRow("past the list") << "20" << Return << 20 << "20";
        QTest::newRow("the largest") << "256" << Return << 256 << "256";
        QTest::newRow("one") << "1" << Return << 1 << "1";
        QTest::newRow("zero") << "0" << Return << 12 << "12";
        QTest::newRow("zeros") << "00" << Return << 12 << "12";
        QTest::newRow("the shown size") << "12" << Return << 12 << "12";
        QTest::newRow("spaces") << "2 0 " << Return << 20 << "20";
        QTest::newRow("a unit") << "20px" << Return << 20 << "20";
        QTest::newRow("focus out") << "20" << TextPageSizeEnd::FocusOut << 20 << "20";
        QTest::newRow("list size, focus out") << "18" << TextPageSizeEnd::FocusOut << 18 << "18";
        QTest::newRow("Return, focus out") << "20" << TextPageSizeEnd::ReturnThenFocusOut << 20 << "20";
        QTest::newRow("zero, focus out") << "0" << TextPageSizeEnd::FocusOut << 12 << "12";
    }
    void oneEntryIsOneUndoStep()
    {
        QFETCH(QString, strTyped);
        QFETCH(TextPageSizeEnd, eEnd);
        QFETCH(int, nStored);
        QFETCH(QString, strShown);
        const int nEntries = sizeBox()->count();
        const int nBefore = undo()->count();
        typeSize(strTyped, eEnd);
        // The page waits for its command inside the key event; a second
        // command would be queued by then too.
        QCOMPARE(undo()->count(), nBefore + (nStored == 12 ? 0 : 1));
        expectSizeEverywhere(nStored);
        QCOMPARE(sizeBox()->currentText(), strShown);
        // Typed sizes stay out of the list.
        QCOMPARE(sizeBox()->count(), nEntries);
        if (nStored == 12)
            return;
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Change Font Size"));
        undo()->undo();
        expectSizeEverywhere(12);
    }

    void eachEntryOfARunIsUndoneByOneUndo()
    {
        const int nBefore = undo()->count();
        typeSize(QStringLiteral("20"), TextPageSizeEnd::Return);
        typeSize(QStringLiteral("20"), TextPageSizeEnd::Return);
        typeSize(QStringLiteral("0"), TextPageSizeEnd::Return);
        QCOMPARE(sizeBox()->currentText(), QStringLiteral("20"));
        typeSize(QStringLiteral("18"), TextPageSizeEnd::ReturnThenFocusOut);
        QCOMPARE(undo()->count(), nBefore + 2);
        expectSizeEverywhere(18);
        undo()->undo();
        expectSizeEverywhere(20);
        undo()->undo();
        expectSizeEverywhere(12);
        QCOMPARE(sizeBox()->findText(QStringLiteral("20")), -1);
        QCOMPARE(sizeBox()->findText(QStringLiteral("0")), -1);
    }

    void mixedSizesTakeATypedSizeAndShowEmptyAfterZero()
    {
        for (const LayoutKey &key : kLayouts)
            m_pSecond->setFontSize(18, key);
        m_pInspector->page<MUTextElementPage>()->updateCurrentValue();
        QCOMPARE(sizeBox()->currentText(), QString());
        const int nBefore = undo()->count();
        typeSize(QStringLiteral("0"), TextPageSizeEnd::Return);
        QCOMPARE(sizeBox()->currentText(), QString());
        QCOMPARE(undo()->count(), nBefore);
        typeSize(QStringLiteral("12"), TextPageSizeEnd::Return);
        QCOMPARE(undo()->count(), nBefore + 1);
        expectSizeEverywhere(12);
        undo()->undo();
        QCOMPARE(m_pFirst->getFontSize(kBase), 12);
        QCOMPARE(m_pSecond->getFontSize(kBase), 18);
    }
};

MUREL_TEST(TestTextPageSizeEntry)
#include "tst_textpagesizeentry.moc"
