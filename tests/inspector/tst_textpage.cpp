/*
 * Drives the inspector's text page with two selected text elements and checks what reaches the
 * undo stack, the text command queue and the text editor. Outside editing mode, a handler hands
 * its command and a format code to the queue installed in init(), which passes it to
 * MUTextCommandValidator one event-loop turn later; vertical alignment goes to the undo stack
 * without the queue. In editing mode the same handlers send name and value pairs through the
 * document's dataChanged signal instead, and the undo stack stays as it was. The fixtures depend
 * on each other, so they are built as settings, document, inspector and released in reverse.
 * Values written straight to an element need a refresh() before the widgets are read.
 */
#include "layoutpagefixture.h"
#include "layoutkeys.h"
#include "waits.h"

#include "commands/mutextcommandvalidator.h"
#include "core/icore.h"
#include "core/webchannelserver.h"
#include "ui/mutexthelperpage.h"
#include "inspector/mutextelementpage.h"
#include "model/elements/mutext.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muresourcemanager.h"
#include "ui/mupagerequest.h"
#include "widgets/webfonts/muaddgooglefontdialog.h"
#include "widgets/mucolorpicker.h"
#include "widgets/mufontcombobox.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

namespace {

// What reached the queue: the command's text, its format code and whether
// the page was waiting when the queue took the command up.
struct Queued {
    QString strText;
    int nCode;
    // Starts false and is filled in by the timer that delivers the command, not when the entry is
    // added.
    bool bWaited;
};
} // namespace

// One object serves the whole run, so its lists and pointers outlive a single test. QtTest calls
// init() and cleanup() around each data row, which is why rows may count undo steps without regard
// to earlier ones.
class TestTextPage : public QObject
{
    Q_OBJECT
private:
    // Released explicitly in cleanup(), because the inspector works on the document and must go
    // before it.
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    // Set anew by init() for the document of the current test, and never deleted here. The
    // pointers are stale once cleanup() has reset m_pDoc.
    MUText *m_pFirst = nullptr;
    MUText *m_pSecond = nullptr;
    // Entries are addressed by index from pending timers, so nothing may be removed or reordered
    // while a command is still on its way.
    QList<Queued> m_lsQueued;
    // The text-editor commands the page ran: (name, value).
    QList<QPair<QString, QString>> m_lsEditCommands;

    MUTextElementPage *page() const { return m_pInspector->page<MUTextElementPage>(); }
    QUndoStack *undo() const { return m_pDoc->undo(); }
    void refresh() { page()->updateCurrentValue(); }
    void select(const QList<MUElement *> &lsElements)
    {
        // The selection is emptied first, so the result does not depend on what was selected
        // before.
        m_pDoc->select({});
        m_pDoc->select(lsElements);
    }
    MUText *addText(const QString &strName)
    {
        // The static_cast is unchecked and relies on add() making a MUText for MU::ElementText.
        auto *pText = static_cast<MUText *>(m_pDoc->add(MU::ElementText, strName));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        // The same text goes into each layout. The override test depends on this: it expects the
        // removal label to be disabled until the layouts' texts differ.
        for (const LayoutKey &key : kLayouts)
            pText->setInnerHtml(QStringLiteral("Hello"), key);
        return pText;
    }
    // View update 51 or 53 as the canvas sends it.
    void canvasReports(int nId, MUCmdParam *pParam)
    {
        // The command is run by calling redo() directly and is then deleted. It is not pushed on
        // the undo stack, so a canvas report leaves the undo counts in the tests unchanged. The
        // parameter is handed to the action's list and is not deleted separately here.
        auto *pCommand = new MUCommand(&m_pDoc->document, QStringLiteral("Canvas"), nullptr, nullptr);
        auto *pAction = new MUCommandAction(nId, &m_pDoc->document, 1, false);
        pAction->m_lsParams << pParam;
        pCommand->addAction(pAction);
        pCommand->redo();
        delete pCommand;
    }
    // A format report as the descriptor hands it to a shown page.
    void reportFormat(const QJsonObject &joFormat)
    {
        // The list lives on this stack frame and info only points to it. The page has to take what
        // it needs during handleDocumentChanged(), since the parameters are deleted right after
        // the call.
        QList<MUCmdParam *> lsParams{new MUCmdParam(joFormat)};
        MUUpdateViewInfo info;
        info.cmd = MUCommandAction::TextFormatChanged;
        info.params = &lsParams;
        page()->handleDocumentChanged(&info);
        qDeleteAll(lsParams);
    }
    void startEditing() { canvasReports(MUCommandAction::TextEditing, new MUCmdParam(true)); }

private slots:
    void init()
    {
        // The texts exist before the inspector is built, and the document is activated before the
        // selection is made, so the page has something to show when QVERIFY(page()) asks for it.
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pFirst = addText(QStringLiteral("First"));
        m_pSecond = addText(QStringLiteral("Second"));
        m_pInspector.reset(new PageInspector(9));
        m_pDoc->activate();
        select({m_pFirst, m_pSecond});
        QVERIFY(page());
        // Clears what the previous test recorded, so the checks on size and on the first entry
        // concern the current test alone.
        m_lsQueued.clear();
        m_lsEditCommands.clear();
        // The queue is static, shared by the pages and not tied to this inspector. It captures
        // this object, so cleanup() has to take it out again.
        MUTextElementPage::setCommandQueue([this](MUCommand *pCommand, int nCode) {
            // The entry's index is taken before the append and carried into the timer, which then
            // completes that same entry even if more commands have been queued since.
            const int nIndex = m_lsQueued.size();
            m_lsQueued << Queued{pCommand->text(), nCode, false};
            // The queue answers later, as with a text pass.
            QTimer::singleShot(0, [this, pCommand, nCode, nIndex] {
                // Read before the command is handed over, because the handover is what lets a
                // waiting handler finish. Read afterwards, it could miss the wait.
                m_lsQueued[nIndex].bWaited = MUPageRequest::isWaiting();
                MUTextCommandValidator::getInstance()->addPendingCommand(pCommand, nCode);
            });
        });
        // The connection ends when the document is destroyed in cleanup(), so connections do not
        // pile up from test to test. The cast relies on dataChanged carrying a MUUpdateViewInfo.
        connect(&m_pDoc->document, &IDocument::dataChanged, this, [this](QObject *pInfo) {
            auto *pUpdate = static_cast<MUUpdateViewInfo *>(pInfo);
            // Updates with another id, without parameters or with a number of parameters other
            // than two are ignored, which keeps at(0) and at(1) in range.
            if (pUpdate->cmd == MUCommandAction::TextEditorCommand && pUpdate->params && pUpdate->params->size() == 2)
                m_lsEditCommands << qMakePair(pUpdate->params->at(0)->getAsString(),
                                              pUpdate->params->at(1)->getAsString());
        });
        refresh();
    }
    void cleanup()
    {
        // The recording queue is replaced by an empty function before the fixtures go, so no later
        // page can call into it.
        MUTextElementPage::setCommandQueue({});
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    // With 12 in one text and 18 in the other the box has no common value to show: index -1 and no
    // text. Choosing 26 writes both texts in each layout as a single command, so one undo brings
    // back 12 and 18.
    void mixedSizesShowEmptyAndAnEntrySetsBoth()
    {
        for (const LayoutKey &key : kLayouts) {
            m_pFirst->setFontSize(12, key);
            m_pSecond->setFontSize(18, key);
        }
        refresh();
        auto *pCombo = m_pInspector->find<MUComboBox>("m_pComboFontSize");
        QCOMPARE(pCombo->currentIndex(), -1);
        QCOMPARE(pCombo->currentText(), QString());
        const int nBefore = undo()->count();
        // Emitted by hand, as a choice from the list would do it. The count can be checked on the
        // next line because the size handler returns only once its command is on the undo stack.
        emit pCombo->activated(pCombo->findText(QStringLiteral("26")));
        QCOMPARE(undo()->count(), nBefore + 1);
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Change Font Size"));
        for (const LayoutKey &key : kLayouts) {
            QCOMPARE(m_pFirst->getFontSize(key), 26);
            QCOMPARE(m_pSecond->getFontSize(key), 26);
        }
        undo()->undo();
        QCOMPARE(m_pFirst->getFontSize(kBase), 12);
        QCOMPARE(m_pSecond->getFontSize(kBase), 18);
    }

    void aTypedSizeAboveTheLimitIsRefused()
    {
        auto *pCombo = m_pInspector->find<MUComboBox>("m_pComboFontSize");
        // Keys reach the box, which hands them to its line edit.
        QLineEdit *pEdit = pCombo->lineEdit();
        pCombo->setFocus();
        // With the old text selected, the typed digits replace it; otherwise 300 would be joined
        // to the size already shown.
        pEdit->selectAll();
        const int nBefore = undo()->count();
        QTest::keyClicks(pCombo, QStringLiteral("300"));
        QTest::keyClick(pCombo, Qt::Key_Return);
        QCOMPARE(undo()->count(), nBefore);
        QVERIFY(m_pFirst->getFontSize(kBase) != 300);
        // Selected again so that 20 replaces whatever the refused entry left in the box.
        pEdit->selectAll();
        QTest::keyClicks(pCombo, QStringLiteral("20"));
        QTest::keyClick(pCombo, Qt::Key_Return);
        QCOMPARE(m_pFirst->getFontSize(kBase), 20);
        QCOMPARE(m_pSecond->getFontSize(kWider), 20);
        // One Enter is one command.
        QCOMPARE(undo()->count(), nBefore + 1);
    }

    // The box works in percent and the element stores a factor: 150 typed becomes 1.5. The other
    // way round, 1.125 is 112.5 percent and is shown rounded up as 113.
    void lineHeightTravelsAsAMultiple()
    {
        typeInto(m_pInspector->find<MUSpinBox>("m_pSpinLineHeight"), QStringLiteral("150"));
        QCOMPARE(m_pFirst->getLineHeight(kBase), 1.5);
        QCOMPARE(m_pSecond->getLineHeight(kWide), 1.5);
        // Both texts get the same factor, because different ones would count as a mixed value
        // instead of showing a number.
        for (MUText *pText : {m_pFirst, m_pSecond})
            pText->setLineHeight(1.125, kBase);
        refresh();
        QCOMPARE(m_pInspector->find<MUSpinBox>("m_pSpinLineHeight")->cleanText(), QStringLiteral("113"));
    }

    // Each row names a key of the handler map below, the undo text, the format code and whether
    // the handler waits. The four toggles (bold, italic, underline, strike-out) return before
    // their command arrives; the other rows have it on the stack at return. The code -1 marks the
    // command that must not enter the queue at all.
    void eachHandlerQueuesItsFormat_data()
    {
        QTest::addColumn<QString>("strHandler");
        QTest::addColumn<QString>("strText");
        QTest::addColumn<int>("nCode");
        // On the undo stack when the handler returns: waited for, or not queued.
        QTest::addColumn<bool>("bWaits");
        QTest::newRow("family") << "family" << "Change Font Family" << 2 << true;
        QTest::newRow("size") << "size" << "Change Font Size" << 3 << true;
        QTest::newRow("bold") << "bold" << "Bold" << 4 << false;
        QTest::newRow("letter spacing") << "letter" << "Change Letter Spacing" << 5 << true;
        QTest::newRow("word spacing") << "word" << "Change Word Spacing" << 6 << true;
        QTest::newRow("italic") << "italic" << "Italic" << 7 << false;
        QTest::newRow("underline") << "underline" << "Underline" << 8 << false;
        QTest::newRow("strike-out") << "strike" << "Strikethrough" << 9 << false;
        QTest::newRow("colour") << "color" << "Change Text Color" << 10 << true;
        QTest::newRow("highlight") << "highlight" << "Change Highlight Color" << 11 << true;
        QTest::newRow("line height") << "lineheight" << "Change Line Height" << 12 << true;
        QTest::newRow("indent") << "indent" << "Change Text Indent" << 13 << true;
        QTest::newRow("alignment") << "align" << "Change Text Alignment" << 14 << true;
        QTest::newRow("vertical alignment") << "valign" << "Change Text Vertical Alignment" << -1 << true;
    }
    void eachHandlerQueuesItsFormat()
    {
        QFETCH(QString, strHandler);
        QFETCH(QString, strText);
        QFETCH(int, nCode);
        QFETCH(bool, bWaits);
        MUTextElementPage *p = page();
        // The keys must match the first column of the data. An unknown name would give an empty
        // std::function, and calling that throws.
        const QMap<QString, std::function<void()>> handlers = {
            {"family", [p] { p->onFontFamilyChanged(QStringLiteral("Georgia")); }},
            {"size", [p] { p->onFontSizeChanged(30); }},
            {"bold", [p] { p->onBold(true); }},
            {"letter", [p] { p->onLetterSpaceChanged(3); }},
            {"word", [p] { p->onWordSpaceChanged(4); }},
            {"italic", [p] { p->onItalic(true); }},
            {"underline", [p] { p->onUnderline(true); }},
            {"strike", [p] { p->onStrikeout(true); }},
            {"color", [p] { p->onColorChanged(Qt::red); }},
            {"highlight", [p] { p->onHighlightColorChanged(Qt::yellow); }},
            {"lineheight", [p] { p->onLineHeightChanged(140); }},
            {"indent", [p] { p->onTextIndentChanged(8); }},
            {"align", [p] { p->m_pActAlignRight->trigger(); }},
            {"valign", [p] { p->m_pActAlignBottom->trigger(); }},
        };
        const int nBefore = undo()->count();
        handlers.value(strHandler)();
        // A waiting handler returns once its command is on the undo stack.
        QCOMPARE(undo()->count(), nBefore + (bWaits ? 1 : 0));
        // For a toggle the command arrives here, through the queue's timer. Bold, for example,
        // leaves the count at nBefore when it returns and at nBefore + 1 after a turn of the event
        // loop.
        MU_TRY_COMPARE(undo()->count(), nBefore + 1);
        QCOMPARE(lastUndoText(undo()), strText);
        QVERIFY(!page()->waitingCommand());
        // Vertical alignment ends here: its command is on the undo stack while the queue has
        // recorded nothing.
        if (nCode < 0) {
            QVERIFY(m_lsQueued.isEmpty());
            return;
        }
        // The size is checked before first() is used, since first() on an empty list is not
        // allowed.
        QCOMPARE(m_lsQueued.size(), 1);
        QCOMPARE(m_lsQueued.first().strText, strText);
        QCOMPARE(m_lsQueued.first().nCode, nCode);
        QCOMPARE(m_lsQueued.first().bWaited, bWaits);
    }

    // The command is delivered before the queue call returns, so the handler has nothing left to
    // wait for. If it waited all the same, it would be waiting for an answer that has already
    // come.
    void aCommandReportedAtOnceIsNotWaitedFor()
    {
        // A queue that hands the command over within the call.
        MUTextElementPage::setCommandQueue([](MUCommand *pCommand, int nCode) {
            MUTextCommandValidator::getInstance()->addPendingCommand(pCommand, -1);
            Q_UNUSED(nCode);
        });
        // Runs in every turn of any event loop the handler starts: a wait for
        // the command is noted, however fast the machine, and ends soon.
        MUTextCommandValidator *pQueue = MUTextCommandValidator::getInstance();
        const int nResponseTimeout = pQueue->responseTimeout();
        pQueue->setResponseTimeout(100);
        // The validator is a shared instance, so its timeout has to be put back. The guard does
        // this on an early return too, which is how a failing QVERIFY or QCOMPARE leaves the
        // function.
        const auto restore = qScopeGuard([pQueue, nResponseTimeout] { pQueue->setResponseTimeout(nResponseTimeout); });
        QTimer guard;
        bool bStuck = false;
        connect(&guard, &QTimer::timeout, [&] {
            if (MUPageRequest::isWaiting())
                bStuck = true;
        });
        // A zero interval fires on each turn of an event loop. If the handler starts no loop, the
        // timer never fires and bStuck stays false.
        guard.start(0);
        page()->onFontSizeChanged(40);
        QVERIFY(!bStuck);
        QCOMPARE(m_pFirst->getFontSize(kBase), 40);
        QVERIFY(!page()->waitingCommand());
    }

    void theCheckedAlignmentClickedAgainMakesNothing()
    {
        // Left alignment goes into both texts and each layout, so the button is checked for a
        // common value and not for a mixed one.
        for (MUText *pText : {m_pFirst, m_pSecond}) {
            for (const LayoutKey &key : kLayouts)
                pText->setHAlignment(Qt::AlignLeft, key);
        }
        refresh();
        QVERIFY(page()->m_pActAlignLeft->isChecked());
        const int nBefore = undo()->count();
        page()->m_pActAlignLeft->trigger();
        // Gives a command queued by mistake the event-loop turn it needs to reach the undo stack,
        // so the unchanged count means something.
        QCoreApplication::processEvents();
        QCOMPARE(undo()->count(), nBefore);
        QVERIFY(page()->m_pActAlignLeft->isChecked());
    }

    void scrollingTextHidesTheVerticalAlignment_data()
    {
        QTest::addColumn<int>("nOverflow");
        QTest::addColumn<bool>("bShown");
        QTest::newRow("scroll") << int(MU::OverflowScroll) << false;
        QTest::newRow("auto") << int(MU::OverflowAuto) << false;
        QTest::newRow("hidden") << int(MU::OverflowHidden) << true;
    }
    void scrollingTextHidesTheVerticalAlignment()
    {
        QFETCH(int, nOverflow);
        QFETCH(bool, bShown);
        // Only the second text is changed: a single scrolling text in the selection is enough to
        // hide the vertical buttons for both.
        m_pSecond->setOverFlowType(static_cast<MU::OverFlowType>(nOverflow));
        refresh();
        QCOMPARE(page()->m_pActAlignTop->isVisible(), bShown);
        QCOMPARE(page()->m_pActAlignBottom->isVisible(), bShown);
    }

    // The expected texts are listed in the order of kLayouts. In the responsive row (2,0) goes
    // from "Wider" back to "Hello", the base's text and not the "Wide" of its neighbour (1,0),
    // which keeps its own.
    void removeTextOverrideFollowsTheLayouts_data()
    {
        QTest::addColumn<bool>("bResponsive");
        QTest::addColumn<QStringList>("lsTexts");
        // (1,0) and (2,0) hold their own texts before the removal.
        QTest::newRow("from the base: every layout") << false << QStringList{"Hello", "Hello", "Hello"};
        QTest::newRow("responsive in (2,0): that layout") << true << QStringList{"Hello", "Wide", "Hello"};
    }
    void removeTextOverrideFollowsTheLayouts()
    {
        QFETCH(bool, bResponsive);
        QFETCH(QStringList, lsTexts);
        auto *pRemove = m_pInspector->find<MUOverrideLabel>("m_pRemoveOverrideText");
        // isHidden() asks about the label itself, whereas isVisible() would also depend on its
        // parents being shown.
        QVERIFY(!pRemove->isHidden());
        QVERIFY(!pRemove->isEnabled());
        m_pFirst->setInnerHtml(QStringLiteral("Wide"), kWide);
        m_pFirst->setInnerHtml(QStringLiteral("Wider"), kWider);
        if (bResponsive) {
            // The breakpoint manager and both selected texts are moved to the same layout, so that
            // the page and its elements agree on which layout is current.
            m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
            m_pDoc->document.getBreakpointManager()->setCurrentId(kWider);
            for (MUText *pText : {m_pFirst, m_pSecond})
                pText->setCurrentLayoutID(kWider);
        }
        refresh();
        QVERIFY(pRemove->isEnabled());
        pRemove->click();
        // The removal may still be waiting when click() returns, so the checks start once the page
        // has no command outstanding.
        MU_TRY_VERIFY(!page()->waitingCommand());
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Remove Text Override"));
        for (int i = 0; i < kLayouts.size(); ++i)
            QCOMPARE(m_pFirst->getInnerHtml(kLayouts.at(i)), lsTexts.at(i));
        // Holds for both rows: equal text alone would not do, the layout must inherit its content
        // again.
        QVERIFY(m_pFirst->isInherit(MU::PropTextContent, kWider));
        refresh();
        QVERIFY(!pRemove->isEnabled());
    }

    // With both further breakpoints gone, only the base layout is left and there is nothing to
    // override. The label is then hidden, not just disabled.
    void removeTextOverrideHidesWithoutBreakpoints()
    {
        MUBreakpointManager *pBreakpoints = m_pDoc->document.getBreakpointManager();
        // The higher one goes first, so the second call does not depend on whether the remaining
        // breakpoints are renumbered.
        pBreakpoints->removeHorizontal(2);
        pBreakpoints->removeHorizontal(1);
        refresh();
        QVERIFY(m_pInspector->find<MUOverrideLabel>("m_pRemoveOverrideText")->isHidden());
    }

    // Values are sent as text in the editor's units: sizes get "px", a line height of 150 becomes
    // 1.5 and an alpha of 128 becomes 128/255 = 0.501961. Commands that merely switch something,
    // such as bold or centre, carry an empty value.
    void editingModeSendsTextEditorCommands_data()
    {
        QTest::addColumn<QString>("strHandler");
        QTest::addColumn<QString>("strName");
        QTest::addColumn<QString>("strValue");
        QTest::newRow("size") << "size" << "fontsize" << "24px";
        QTest::newRow("colour") << "color" << "forecolor" << "rgba(255, 0, 0, 0.501961)";
        QTest::newRow("line height") << "lineheight" << "lineheight" << "1.5";
        QTest::newRow("bold") << "bold" << "bold" << "";
        QTest::newRow("centre") << "center" << "justifycenter" << "";
        QTest::newRow("word spacing") << "word" << "wordspace" << "5px";
        QTest::newRow("another family") << "family" << "fontname" << "Georgia";
    }
    void editingModeSendsTextEditorCommands()
    {
        QFETCH(QString, strHandler);
        QFETCH(QString, strName);
        QFETCH(QString, strValue);
        startEditing();
        QVERIFY(m_pInspector->inspector.isEditingText());
        MUTextElementPage *p = page();
        const QMap<QString, std::function<void()>> handlers = {
            {"size", [p] { p->onFontSizeChanged(24); }},
            {"color", [p] { p->onColorChanged(QColor(255, 0, 0, 128)); }},
            {"lineheight", [p] { p->onLineHeightChanged(150); }},
            {"bold", [p] { p->m_pActBold->trigger(); }},
            {"center", [p] { p->m_pActAlignCenter->trigger(); }},
            {"word", [p] { p->onWordSpaceChanged(5); }},
            {"family", [p] { p->onFontFamilyChanged(QStringLiteral("Georgia")); }},
        };
        const int nBefore = undo()->count();
        handlers.value(strHandler)();
        // Lets late deliveries happen before the checks, so that an undo command made alongside
        // the editor command would be seen.
        QCoreApplication::processEvents();
        QCOMPARE(m_lsEditCommands.size(), 1);
        QCOMPARE(m_lsEditCommands.first().first, strName);
        QCOMPARE(m_lsEditCommands.first().second, strValue);
        QCOMPARE(undo()->count(), nBefore);
        QVERIFY(m_lsQueued.isEmpty());
        // The validator is asked as well, because a command could reach it without passing through
        // the recording queue.
        QCOMPARE(MUTextCommandValidator::getInstance()->pendingCount(), 0);
    }

    // The report is shown in the widgets without being sent back as commands. The quotes around
    // the family are dropped, 1.25 is shown as 125 and alignment 2, the value of Qt::AlignRight,
    // checks the right button.
    void editingModeShowsTheReportedFormat()
    {
        startEditing();
        QJsonObject joFormat{{"fontname", "\"Georgia\""}, {"fontsize", 22},   {"lineheight", 1.25},
                             {"bold", true},               {"alignment", 2},  {"wordspace", 3},
                             {"foreground", QJsonObject{{"r", 0}, {"g", 0}, {"b", 255}, {"a", 255}}}};
        reportFormat(joFormat);
        QCOMPARE(m_pInspector->find<MUSpinBox>("m_pSpinLineHeight")->cleanText(), QStringLiteral("125"));
        QCOMPARE(page()->shownFontFamily(), QStringLiteral("Georgia"));
        QVERIFY(page()->m_pActBold->isChecked());
        QVERIFY(page()->m_pActAlignRight->isChecked());
        QCOMPARE(m_pInspector->find<MUColorPicker>("m_pColorPicker")->getColor(), QColor(Qt::blue));
        // Alignment 0 leaves the buttons alone.
        joFormat.insert("alignment", 0);
        reportFormat(joFormat);
        QVERIFY(page()->m_pActAlignRight->isChecked());
        // The family already shown sends nothing.
        page()->onFontFamilyChanged(QStringLiteral("Georgia"));
        // Covers the two reports above as well: filling the widgets from them must not have sent a
        // command either.
        QVERIFY(m_lsEditCommands.isEmpty());
        // Override removal does nothing while editing.
        const int nBefore = undo()->count();
        emit m_pInspector->find<MUOverrideLabel>("m_pLabelFontSize")->removeOverride();
        QCOMPARE(undo()->count(), nBefore);
        // While text is edited the keyframe button is disabled, the subscript action is shown and
        // the vertical alignment is hidden.
        QVERIFY(!m_pInspector->find<QToolButton>("m_pBtAddKeyframeFontSize")->isEnabled());
        QVERIFY(page()->m_pActSubScript->isVisible());
        QVERIFY(!page()->m_pActAlignTop->isVisible());
    }

    // The real helper page strips the bold runs while the flag goes on.
    void boldThroughTheHelperPage()
    {
        // Takes out the recording queue set by init(), so the bold command goes the page's own way
        // and m_lsQueued plays no part in this test.
        MUTextElementPage::setCommandQueue({});
        ICore::setResourcePath(qEnvironmentVariable("MUREL_SOURCE_DIR"));
        MUWebSocketServer server;
        QVERIFY(server.start());
        MUTextHelperPage::getInstance()->attachChannel(server.channel(), server.serverUrl());
        // The answer timer runs from the page's first load, which a loaded
        // machine makes slow: only a hang may reach it.
        MUTextCommandValidator::getInstance()->setResponseTimeout(kHangGuardMs);
        for (const LayoutKey &key : kLayouts)
            m_pFirst->setInnerHtml(QStringLiteral("<b>x</b>y"), key);
        // With one text selected, the helper page has just this element's markup to work on.
        select({m_pFirst});
        refresh();
        const int nBefore = undo()->count();
        page()->m_pActBold->trigger();
        MU_TRY_COMPARE(undo()->count(), nBefore + 1);
        QCOMPARE(lastUndoText(undo()), QStringLiteral("Bold"));
        // The markup <b>x</b>y becomes xy and the element's bold flag takes over. Both changes
        // belong to one command, so the single undo below must bring back the markup and clear the
        // flag together.
        for (const LayoutKey &key : kLayouts) {
            QVERIFY(m_pFirst->getBold(key));
            QCOMPARE(m_pFirst->getInnerHtml(key), QStringLiteral("xy"));
        }
        undo()->undo();
        QVERIFY(!m_pFirst->getBold(kBase));
        QCOMPARE(m_pFirst->getInnerHtml(kBase), QStringLiteral("<b>x</b>y"));
        // The validator is destroyed while the server, a local object, still exists. The wait for
        // zero connections then makes sure that no client is left when the server goes out of
        // scope.
        MUTextCommandValidator::destroyInstance();
        ICore::setResourcePath(QString());
        MU_TRY_COMPARE(server.connectionCount(), 0);
    }

    void aRebuildOfThePagesListsNewWebFonts()
    {
        auto *pFont = new MUFontResource();
        pFont->setType(MUResource::ResourceFont);
        pFont->setName(QStringLiteral("Lobster"));
        pFont->m_pGoogleFontInfo = new MUGoogleFontInfo();
        pFont->m_pGoogleFontInfo->setFamily(QStringLiteral("Lobster"));
        m_pDoc->document.getResourceManager()->addResource(pFont);
        auto *pCombo = m_pInspector->find<MUFontCombobox>("fontfamily_combobox");
        // Adding the resource alone does not change the list. The family appears when
        // updateInspectorPages() runs, and the same combo box object is still in use afterwards.
        QVERIFY(!pCombo->getGoogleFonts().contains(QStringLiteral("Lobster")));
        m_pInspector->inspector.updateInspectorPages();
        QVERIFY(pCombo->getGoogleFonts().contains(QStringLiteral("Lobster")));
    }

    void addFontsOpensTheDialogLaterAndCancelKeepsTheFamily()
    {
        // One family in both texts and each layout gives the box a definite name to return to when
        // the dialog is cancelled.
        for (MUText *pText : {m_pFirst, m_pSecond}) {
            for (const LayoutKey &key : kLayouts)
                pText->setFontFamily(QStringLiteral("Georgia"), key);
        }
        refresh();
        auto *pCombo = m_pInspector->find<MUFontCombobox>("fontfamily_combobox");
        QVERIFY(pCombo->m_pAddFontItem);
        int nDialogs = 0;
        QTimer closer;
        closer.setInterval(5);
        // The dialog is modal and blocks the code that opens it, so it has to be closed from a
        // timer that runs inside its event loop. Each closing is counted.
        connect(&closer, &QTimer::timeout, [&] {
            if (auto *pDialog = qobject_cast<MUAddGoogleFontDialog *>(QApplication::activeModalWidget())) {
                ++nDialogs;
                pDialog->reject();
            }
        });
        closer.start();
        const int nBefore = undo()->count();
        pCombo->setCurrentIndex(pCombo->m_pAddFontItem->row());
        emit pCombo->textActivated(pCombo->currentText());
        // Still 0 here: the dialog must not open inside the signal, but on a later turn of the
        // event loop.
        QCOMPARE(nDialogs, 0);
        MU_TRY_COMPARE(nDialogs, 1);
        QCOMPARE(pCombo->currentText(), QStringLiteral("Georgia"));
        QCOMPARE(undo()->count(), nBefore);
    }

    void aRefreshMakesNoCommand()
    {
        const int nBefore = undo()->count();
        // Changes the element behind the page's back, so the refresh really alters the size box.
        // Setting a widget from the model must not be taken for an entry by the user.
        m_pFirst->setFontSize(31, kBase);
        refresh();
        // A null update must be accepted and must not produce a command either.
        page()->handleDocumentChanged(nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(undo()->count(), nBefore);
        QVERIFY(m_lsQueued.isEmpty());
    }
};

MUREL_TEST(TestTextPage)
#include "tst_textpage.moc"
