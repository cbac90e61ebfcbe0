/*
 * Drives the designer's editing tools through a running plugin host and checks what the user would
 * see: the undo and redo menus, the breadcrumb bar over edited symbols, the document tabs, the
 * responsive toolbar and its breakpoint popups. Most tests open a project, act on a widget or emit
 * its signal, and then compare the widget with the document, its undo stack and its breakpoint
 * manager. A recurring question is whether an action adds an undo step, only marks the document as
 * modified, or does neither. The last tests need no project and create the popup widgets on their
 * own. Host and message box responder are renewed for every test function, so no test may count on
 * documents opened by another.
 */
#include "pluginfixture.h"
#include "waits.h"

#include "../commands/core/commandfixture.h"

#include "canvas/mucanvas.h"
#include "core/actionmanager.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/services/mupromptservice.h"
#include "panels/breakpoints/mubreakpointlistwidget.h"
#include "plugin/mubreakpointeditors.h"
#include "plugin/mueditingsymbolstackbar.h"
#include "export/mupageset.h"
#include "plugin/mudesignereditor.h"
#include "plugin/muresponsivetoolbar.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtTest>

using PluginFixture::editorOf;

namespace {

// Returns the entries in display order. The button must exist and have a menu, as neither pointer
// is checked here.
QStringList menuTexts(QToolButton *pButton)
{
    QStringList ls;
    for (QAction *pAction : pButton->menu()->actions())
        ls << pAction->text();
    return ls;
}

// Reads the text of the action registered under this id in the ActionManager. The menus belong to
// buttons in the window, while this text must follow the active document separately.
QString sharedText(const char *pszId)
{
    return ActionManager::getAction(QLatin1String(pszId))->getAction()->text();
}

// The row's texts in order, with "(off)" after a disabled button.
QStringList rowTexts(MUEditingSymbolStackBar *pBar)
{
    // Walks the layout rather than the child widgets, so the result has the order seen on screen
    // and includes the separators. A layout item without a widget gives a null pointer, which both
    // casts turn into null, so it is passed over.
    QStringList ls;
    for (int i = 0; i < pBar->layout()->count(); ++i) {
        QWidget *pWidget = pBar->layout()->itemAt(i)->widget();
        if (auto *pButton = qobject_cast<QPushButton *>(pWidget))
            ls << pButton->text() + (pButton->isEnabled() ? QString() : QStringLiteral("(off)"));
        else if (auto *pLabel = qobject_cast<QLabel *>(pWidget))
            ls << pLabel->text();
    }
    return ls;
}

// Emits the document's change signal by hand, so that listeners can be tested without a real
// change behind the message. The info lives on the stack and is valid only during the call, so
// this suits directly connected listeners. The parameters stay with the caller, who must delete
// them.
void sendMessage(MUDocument *pDocument, int nCmd, QList<MUCmdParam *> *pParams = nullptr, bool bUndo = false)
{
    MUUpdateViewInfo info;
    info.cmd = nCmd;
    info.params = pParams;
    info.isUndoCmd = bUndo;
    emit pDocument->dataChanged(&info);
}

} // namespace

// QtTest runs the private slots as tests, with init() and cleanup() around each function and each
// data row. A slot ending in _data supplies the rows for the function of the same name.
class TestEditorTools : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    // One directory for the whole run, as init() does not renew it. The tests that hand it to
    // addSymbol() use different file names.
    QTemporaryDir m_symbols;

    // The 640 and 480 that later checks expect as the author's stage size come from here. The
    // result may be null, so callers check it before use.
    MUDocument *open(const QString &strName) { return m_pHost->openNewProject(strName, QSize(640, 480)); }
    // Horizontal breakpoints at 500 and 900 on a 600 px wide stage: the 500
    // layout is current.
    MUDocument *openWithTwoRanges(const QString &strName)
    {
        MUDocument *pDocument = open(strName);
        if (!pDocument)
            return nullptr;
        MUResponsiveToolbar *pBar = editorOf(pDocument)->getResponsiveToolbar();
        // Emitting the popup's signal takes the same path as confirming a value in it, without
        // showing the popup. Besides the given value, the first breakpoint added also brings one
        // at 0, which later tests look up.
        emit pBar->getAddPopup()->addHorizontalOK(500);
        emit pBar->getAddPopup()->addHorizontalOK(900);
        // 600 lies between 500 and 900, so the range starting at 500 fits the stage. This has to
        // come after both breakpoints exist.
        pBar->findChild<QSpinBox *>("m_pContainerWSpinbox")->setValue(600);
        return pDocument;
    }
    // Searches the main window, not an editor, so the same button serves whichever document is
    // active. Returns null if no button has that object name.
    QToolButton *historyButton(const char *pszName)
    {
        return m_pHost->window()->findChild<QToolButton *>(QLatin1String(pszName));
    }
    // Pushes plain commands that change nothing, since only their texts and the stack's index
    // matter. The stack takes ownership of them. With nCount 30 and prefix "c" the texts run from
    // c0, the oldest, to c29, and the index ends at 30.
    void pushCommands(MUDocument *pDocument, int nCount, const QString &strPrefix)
    {
        for (int i = 0; i < nCount; ++i) {
            auto *pCommand = new QUndoCommand(strPrefix + QString::number(i));
            pDocument->getUndoStack()->push(pCommand);
        }
    }

private slots:
    void init()
    {
        // The responder is created first, so it is already there while the host starts. If start()
        // fails, the QVERIFY makes QtTest skip the test function itself.
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
    }
    void cleanup()
    {
        // Reverse order of init(): the responder outlives the host, so it is still there while the
        // host shuts down. Leaving this to the members' destructors would reverse that, because
        // m_pHost is declared first.
        m_pHost.reset();
        m_pBoxes.reset();
    }

    // ---- history menus ----

    void historyMenusListTheStack()
    {
        MUDocument *pDocument = open("History");
        QVERIFY(pDocument);
        QToolButton *pUndo = historyButton("undo_button");
        QToolButton *pRedo = historyButton("redo_button");
        QVERIFY(pUndo && pRedo);
        pushCommands(pDocument, 30, "c");

        // The menu is limited to 20 entries, newest first: of c0 to c29 it shows c29 down to c10
        // and leaves out the ten oldest.
        QStringList lsExpected;
        for (int i = 29; i >= 10; --i)
            lsExpected << QStringLiteral("c%1").arg(i);
        QCOMPARE(menuTexts(pUndo), lsExpected);
        QVERIFY(menuTexts(pRedo).isEmpty());
        QCOMPARE(sharedText("Edit.Undo"), QStringLiteral("Undo c29"));
        QCOMPARE(sharedText("Edit.Redo"), QStringLiteral("Redo"));

        // Undoes all 30 commands at once. The redo menu then starts with the command that would be
        // redone next, so it runs from c0 to c19, again 20 entries.
        pDocument->getUndoStack()->setIndex(0);
        QVERIFY(menuTexts(pUndo).isEmpty());
        QCOMPARE(sharedText("Edit.Undo"), QStringLiteral("Undo"));
        lsExpected.clear();
        for (int i = 0; i < 20; ++i)
            lsExpected << QStringLiteral("c%1").arg(i);
        QCOMPARE(menuTexts(pRedo), lsExpected);
        QCOMPARE(sharedText("Edit.Redo"), QStringLiteral("Redo c0"));
    }

    void historyEntriesJumpInTheStack()
    {
        MUDocument *pDocument = open("Jumps");
        QVERIFY(pDocument);
        QToolButton *pUndo = historyButton("undo_button");
        QToolButton *pRedo = historyButton("redo_button");
        pushCommands(pDocument, 30, "c");
        // Entry 2 is c27, after c29 and c28. A QPointer is used because the rebuild disposes of
        // the action, and the test must be able to see it go.
        QPointer<QAction> pThird = pUndo->menu()->actions().at(2);
        // The menus are rebuilt while the entry's triggered() runs.
        pThird->trigger();
        // Choosing the third entry undoes three commands, c29, c28 and c27, and takes the index
        // from 30 to 27.
        QCOMPARE(pDocument->getUndoStack()->index(), 27);
        QVERIFY(!pUndo->menu()->actions().contains(pThird.data()));
        // Deletions requested with deleteLater() normally wait for the event loop, which does not
        // run here, so they are delivered explicitly. The action has left the menu before this
        // point but may only die now, after its own signal has finished.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pThird.isNull());

        // Redo entry i carries i + 1.
        pRedo->menu()->actions().at(1)->trigger();
        // From index 27 the second redo entry redoes two commands, c27 and c28, which gives 29.
        QCOMPARE(pDocument->getUndoStack()->index(), 29);
    }

    void switchingEditorsRefillsTheMenus()
    {
        MUDocument *pFirst = open("First");
        QVERIFY(pFirst);
        pushCommands(pFirst, 2, "a");
        MUDocument *pSecond = open("Second");
        QVERIFY(pSecond);
        pushCommands(pSecond, 3, "b");
        // The document opened last is the active one, so its commands fill the menu and nothing of
        // the first document shows.
        QCOMPARE(menuTexts(historyButton("undo_button")), (QStringList{"b2", "b1", "b0"}));
        EditorManager::getInstance()->activateEditor(editorOf(pFirst));
        QCOMPARE(menuTexts(historyButton("undo_button")), (QStringList{"a1", "a0"}));
        QCOMPARE(sharedText("Edit.Undo"), QStringLiteral("Undo a1"));
    }

    // ---- breadcrumb bar ----

    void breadcrumbFollowsTheEditedSymbols()
    {
        MUDocument *pDocument = open("Crumbs");
        QVERIFY(pDocument);
        MUEditingSymbolStackBar *pBar = editorOf(pDocument)->getSymbolStackBar();
        // With no symbol being edited there is nothing to go back to, so the bar starts hidden.
        QVERIFY(pBar && pBar->isHidden());
        MUSymbol *pOuter = addSymbol(*pDocument, m_symbols, QStringLiteral("outer.sym"));
        MUSymbol *pInner = addSymbol(*pDocument, m_symbols, QStringLiteral("inner.sym"));
        QVERIFY(pOuter && pInner);

        pDocument->startEditingSymbol(pOuter);
        QVERIFY(!pBar->isHidden());
        // The last crumb stands for the symbol being edited and is disabled, since a click on it
        // would lead nowhere. Once the inner symbol is opened, the outer one becomes clickable.
        QCOMPARE(rowTexts(pBar), (QStringList{"Crumbs", ">", "outer.sym(off)"}));
        pDocument->startEditingSymbol(pInner);
        QCOMPARE(rowTexts(pBar), (QStringList{"Crumbs", ">", "outer.sym", ">", "inner.sym(off)"}));

        // Taken after both symbols were opened, to show that going back through the crumbs adds no
        // undo step.
        const int nSteps = pDocument->getUndoStack()->count();
        // getButtons() leaves out the ">" labels, so index 1 is outer.sym and index 0 the
        // document.
        pBar->getButtons().at(1)->click();
        QCOMPARE(pDocument->getCurrentSymbol(), pOuter);
        QCOMPARE(rowTexts(pBar), (QStringList{"Crumbs", ">", "outer.sym(off)"}));
        pBar->getButtons().at(0)->click();
        // The document is itself the root symbol. The cast gives both sides the same pointer type,
        // which QCOMPARE requires.
        QCOMPARE(pDocument->getCurrentSymbol(), static_cast<MUSymbol *>(pDocument));
        QVERIFY(pBar->isHidden());
        QCOMPARE(pDocument->getUndoStack()->count(), nSteps);
    }

    void breadcrumbKeepsOneRowHigh()
    {
        MUDocument *pDocument = open("Tall");
        QVERIFY(pDocument);
        MUSymbol *pSymbol = addSymbol(*pDocument, m_symbols, QStringLiteral("tall.sym"));
        QVERIFY(pSymbol);
        // The bar above a page that prefers little height, as over the canvas.
        QWidget container;
        auto *pLayout = new QVBoxLayout(&container);
        // A second bar, separate from the one inside the editor. The container owns it, and
        // because the container is a local variable, bar and connection go away when the test
        // ends.
        auto *pBar = new MUEditingSymbolStackBar(&container, editorOf(pDocument));
        pLayout->addWidget(pBar);
        pLayout->addWidget(new QWidget(&container));
        // This bar is not part of the editor, so the test itself reports the loaded document to it
        // and connects it to later changes. Both must happen before the symbol is opened.
        pBar->handleDocumentLoaded();
        connect(pDocument, &MUDocument::dataChanged, pBar, &MUEditingSymbolStackBar::handleDocumentChanged);
        pDocument->startEditingSymbol(pSymbol);
        QVERIFY(!pBar->isHidden());
        // 700 px is far more than the row needs. A bar that could stretch would take a share of
        // the spare height and exceed its size hint.
        container.resize(600, 700);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container, kHangGuardMs));
        QCOMPARE(pBar->height(), pBar->sizeHint().height());
        QVERIFY(pBar->height() < 60);
    }

    void breadcrumbRebuildsOnTheStackNoticeOnly()
    {
        MUDocument *pDocument = open("Notice");
        QVERIFY(pDocument);
        MUEditingSymbolStackBar *pBar = editorOf(pDocument)->getSymbolStackBar();
        // A symbol that was never added to the document, so the bar finds no name for it and shows
        // "Unknown".
        MUSymbol loose;
        QList<MUSymbol *> lsStack{&loose};
        // Sets the stack without the bar taking notice. The unrelated message that follows must
        // leave the bar hidden, and only EditedSymbolStackChanged makes it read the stack.
        pDocument->setEditingSymbolStack(lsStack);
        sendMessage(pDocument, MUCommandAction::ChangeStageWidth);
        QVERIFY(pBar->isHidden());
        sendMessage(pDocument, MUCommandAction::EditedSymbolStackChanged);
        QCOMPARE(rowTexts(pBar), (QStringList{"Notice", ">", "Unknown(off)"}));

        // A rename reaches only the root button.
        pDocument->setFileName(QFileInfo(pDocument->getFileName()).path() + "/Renamed.murel");
        editorOf(pDocument)->updateDocumentTabName();
        QCOMPARE(rowTexts(pBar), (QStringList{"Renamed", ">", "Unknown(off)"}));

        // After unloading a click does nothing.
        QPushButton *pRoot = pBar->getButtons().first();
        // The button is fetched before this call and clicked after it. The stack still holding its
        // one symbol shows that the click was not carried out.
        pBar->handleDocumentClosing();
        pRoot->click();
        QCOMPARE(pDocument->getEditingSymbolStack().size(), 1);
        // The document's stack still points to the local symbol, so it is emptied before that
        // symbol goes out of scope.
        QList<MUSymbol *> lsEmpty;
        pDocument->setEditingSymbolStack(lsEmpty);
    }

    void tabCloseButtonUsesOurImage()
    {
        MUDocument *pDocument = open("Tabs");
        QVERIFY(pDocument);
        open("Tabs2");
        QMdiArea *pArea = m_pHost->window()->getMdiArea();
        QTabBar *pTabBar = pArea->findChild<QTabBar *>();
        // Without a tab bar there is nothing to check, so the test is skipped rather than failed.
        if (!pTabBar)
            QSKIP("The document area shows no tabs");
        QStyle *pStyle = pTabBar->style();
        QVERIFY(qobject_cast<TabBarStyle *>(pStyle));
        // The name is updated twice to show that a repeated call keeps the style already set and
        // does not wrap it in another one.
        editorOf(pDocument)->updateDocumentTabName();
        editorOf(pDocument)->updateDocumentTabName();
        // One style per tab bar, never a chain over the application's.
        QCOMPARE(pTabBar->style(), pStyle);
        QCOMPARE(pTabBar->findChildren<TabBarStyle *>().size(), 1);
        QVERIFY(qApp->style() && !qobject_cast<TabBarStyle *>(qApp->style()));

        // Style and reference both paint over the same black ground in the same format, so
        // transparent parts of the icon blend alike and the images can be compared pixel by pixel.
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOption option;
        option.rect = QRect(0, 0, 16, 16);
        pStyle->drawPrimitive(QStyle::PE_IndicatorTabClose, &option, &painter, pTabBar);
        // Painting must be finished before the image is compared. The reference below needs no
        // such call, because its temporary painter is destroyed at the end of the statement.
        painter.end();
        const QImage expected = QImage(":/designer/images/close_tab_16.png").convertToFormat(QImage::Format_ARGB32);
        QImage reference(16, 16, QImage::Format_ARGB32);
        reference.fill(Qt::black);
        QPainter(&reference).drawImage(0, 0, expected);
        QCOMPARE(image, reference);
    }

    // ---- responsive toolbar ----

    void toggleSwitchesModeOutsideTheHistory()
    {
        MUDocument *pDocument = open("Toggle");
        QVERIFY(pDocument);
        MUResponsiveToolbar *pBar = editorOf(pDocument)->getResponsiveToolbar();
        QVERIFY(pBar);
        QVERIFY(!pBar->getAddAction()->isVisible());
        QVERIFY(!pBar->getHorizontalSelectorAction()->isVisible());
        QVERIFY(!pDocument->isModified());
        // The breakpoints go straight into the manager, not through the popup, so no undo step is
        // recorded and the count of 0 below speaks for the toggle alone.
        pDocument->getBreakpointManager()->addHorizontal(0, 1);
        pDocument->getBreakpointManager()->addHorizontal(768, 2);

        pBar->getResponsiveAction()->trigger();
        QVERIFY(pDocument->isResponsiveMode());
        QVERIFY(pBar->getResponsiveAction()->isChecked());
        QVERIFY(pBar->getAddAction()->isVisible());
        QVERIFY(pBar->getHorizontalEntry()->isVisible());
        // No layout is current yet: the base layout shows, at its own size.
        QCOMPARE(pDocument->getWidth(), 640);
        QCOMPARE(pDocument->getUndoStack()->count(), 0);
        // The mode is saved with the project: a change to save, no step.
        QVERIFY(pDocument->isModified());
        QCOMPARE(pBar->findChild<QSpinBox *>("m_pContainerWSpinbox")->value(), 640);
        // No vertical breakpoint: the vertical selector stays hidden.
        QVERIFY(!pBar->getVerticalSelectorAction()->isVisible());

        // Saved with the mode on; turning it off is again a change to save,
        // and what would be saved says so.
        pDocument->markSaved();
        QVERIFY(!pDocument->isModified());
        pBar->getResponsiveAction()->trigger();
        QVERIFY(!pDocument->isResponsiveMode());
        QVERIFY(!pBar->getResponsiveAction()->isChecked());
        QVERIFY(!pBar->getAddAction()->isVisible());
        QCOMPARE(pDocument->getUndoStack()->count(), 0);
        QVERIFY(pDocument->isModified());
        const QJsonObject joBreakpoints =
            savedProject(*pDocument).value("document").toObject().value("layoutBreakpoints").toObject();
        // A missing key would read as undefined, which is not equal to false, so this also proves
        // that the mode is written out when it is off.
        QCOMPARE(joBreakpoints.value("responsiveMode"), QJsonValue(false));
    }

    void addingChecksTheValue_data()
    {
        QTest::addColumn<int>("nValue");
        QTest::addColumn<QString>("strMessage");
        // 0 is outside the range and 10000 inside it, so 0 and 10001 are the nearest values that
        // must be refused. The third row repeats the 768 which the test adds first.
        QTest::newRow("zero") << 0 << "The new breakpoint must be in the range (0, 10000]";
        QTest::newRow("too large") << 10001 << "The new breakpoint must be in the range (0, 10000]";
        QTest::newRow("twice") << 768 << "The breakpoint \"768\" already exists.";
    }
    void addingChecksTheValue()
    {
        QFETCH(int, nValue);
        QFETCH(QString, strMessage);
        MUDocument *pDocument = open("Adding");
        QVERIFY(pDocument);
        MUResponsiveToolbar *pBar = editorOf(pDocument)->getResponsiveToolbar();
        emit pBar->getAddPopup()->addHorizontalOK(768);
        // A valid value gives exactly one step. The refused value below must leave this count as
        // it is.
        QCOMPARE(pDocument->getUndoStack()->count(), 1);
        QCOMPARE(pDocument->getUndoStack()->text(0), QStringLiteral("Add Breakpoint"));
        QVERIFY(pDocument->getBreakpointManager()->getHorizontalId(768) > 0);

        // (The canvas of the test host may report its own missing files.)
        m_pBoxes->clear();
        emit pBar->getAddPopup()->addHorizontalOK(nValue);
        QCOMPARE(pDocument->getUndoStack()->count(), 1);
        QList<MUMessageBoxRequest> lsOurs;
        // Only boxes that mention a breakpoint are counted. All the expected messages contain that
        // word in lower case, so the filter must be kept in step with their wording.
        for (const MUMessageBoxRequest &request : m_pBoxes->requests()) {
            if (request.m_strText.contains(QStringLiteral("breakpoint")))
                lsOurs << request;
        }
        QCOMPARE(lsOurs.size(), 1);
        QCOMPARE(lsOurs.first().m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(lsOurs.first().m_strText, strMessage);
    }

    void presetsComeFromTheHost()
    {
        MUDocument *pDocument = open("Presets");
        QVERIFY(pDocument);
        MUResponsiveToolbar *pBar = editorOf(pDocument)->getResponsiveToolbar();
        // Set after the editor was opened, so the activation signal is emitted next to have the
        // toolbar take over the new list. Both values appear in the menu, whatever their flag.
        DocumentManager::getInstance()->setHBreakpoints({{480, true}, {1200, false}});
        emit editorOf(pDocument)->aboutToActivate();
        QStringList lsTexts;
        for (QAction *pAction : pBar->getHorizontalPresetMenu()->actions())
            lsTexts << pAction->text();
        QCOMPARE(lsTexts, (QStringList{"480", "1200"}));
        // Choosing a preset adds its value at once, without the popup, and as a single undo step.
        pBar->getHorizontalPresetMenu()->actions().at(1)->trigger();
        QVERIFY(pDocument->getBreakpointManager()->getHorizontalId(1200) > 0);
        QCOMPARE(pDocument->getUndoStack()->count(), 1);
    }

    void removingAsksFirst()
    {
        MUDocument *pDocument = open("Removing");
        QVERIFY(pDocument);
        MUResponsiveToolbar *pBar = editorOf(pDocument)->getResponsiveToolbar();
        emit pBar->getAddPopup()->addHorizontalOK(768);
        emit pBar->getAddPopup()->addHorizontalOK(1024);
        MUBreakpointManager *pManager = pDocument->getBreakpointManager();
        QVERIFY(pManager->isResponsiveMode());
        const int nSteps = pDocument->getUndoStack()->count();
        // The value is kept, not just the id, because the later checks look the breakpoint up by
        // value after it was removed and brought back.
        const int nCurrent = pManager->getHBreakpoint(pManager->getCurrentId(true).first);
        QVERIFY(nCurrent > 0);
        // The Remove row comes right after the breakpoints, so its index equals their number: with
        // three breakpoints, rows 0 to 2 are layouts and row 3 is Remove.
        const int nRemoveRow = pManager->getHBreakpoints().size();

        m_pBoxes->clear();
        // The answer has to be set before the row is chosen, because the question is asked within
        // that call.
        m_pBoxes->answerNext(MUPrompt::No);
        // Invoking a signal by name emits it, so the toolbar reacts as if the user had picked this
        // row in the list.
        QMetaObject::invokeMethod(pBar->getHorizontalSelector(), "menuItemSelected", Q_ARG(int, nRemoveRow));
        QCOMPARE(m_pBoxes->requests().first().m_strTitle, QStringLiteral("Remove Breakpoint"));
        QCOMPARE(m_pBoxes->requests().first().m_strText,
                 QStringLiteral("Are you sure you want to remove the current breakpoint?"));
        QCOMPARE(pDocument->getUndoStack()->count(), nSteps);

        m_pBoxes->answerNext(MUPrompt::Yes);
        QMetaObject::invokeMethod(pBar->getHorizontalSelector(), "menuItemSelected", Q_ARG(int, nRemoveRow));
        QCOMPARE(pDocument->getUndoStack()->count(), nSteps + 1);
        QCOMPARE(pDocument->getUndoStack()->text(nSteps), QStringLiteral("Remove Breakpoint"));
        // -1 is the answer for a value that no breakpoint has. Undo must make the value findable
        // again.
        QCOMPARE(pManager->getHorizontalId(nCurrent), -1);
        pDocument->getUndoStack()->undo();
        QVERIFY(pManager->getHorizontalId(nCurrent) > 0);
    }

    void rangeEditsMergeWithinOneBox()
    {
        MUDocument *pDocument = openWithTwoRanges("Ranges");
        QVERIFY(pDocument);
        MUResponsiveToolbar *pBar = editorOf(pDocument)->getResponsiveToolbar();
        MUBreakpointManager *pManager = pDocument->getBreakpointManager();
        // The id stays the same while the value is edited, so the checks below use it to follow
        // the breakpoint from 500 to 503 and back.
        const int nId500 = pManager->getHorizontalId(500);
        QCOMPARE(pManager->getCurrentId(true).first, nId500);
        QUndoStack *pStack = pDocument->getUndoStack();
        const int nSteps = pStack->count();

        QSpinBox *pStart = pBar->getHorizontalSelector()->getFirstSpin();
        QCOMPARE(pStart->value(), 500);
        // Three steps change the value three times, 501, 502 and 503, yet they must end up in one
        // undo step.
        pStart->stepUp();
        pStart->stepUp();
        pStart->stepUp();
        QCOMPARE(pManager->getHBreakpoint(nId500), 503);
        QCOMPARE(pStack->count(), nSteps + 1);
        QCOMPARE(pStack->text(nSteps), QStringLiteral("Update Breakpoint"));

        // Another box starts a new step.
        pBar->getHorizontalSelector()->getSecondSpin()->stepDown();
        QCOMPARE(pStack->count(), nSteps + 2);
        // The second box shows the end of the current range, which is the start of the next one.
        // Stepping it down therefore moves the breakpoint at 900 to 899.
        QCOMPARE(pManager->getHBreakpoint(pManager->getHorizontalId(899)), 899);
        // The first undo restores 900, the second takes the merged edit back from 503 to 500 in
        // one go.
        pStack->undo();
        pStack->undo();
        QCOMPARE(pManager->getHBreakpoint(nId500), 500);
        QCOMPARE(pManager->getHorizontalId(900) > 0, true);

        // After an undo the same box starts a new step again.
        pStart->stepUp();
        pStart->stepUp();
        // Pushing a new command drops the two undone ones from the stack, so the count goes from
        // nSteps + 2 to nSteps + 1. The two steps up are merged and give 502.
        QCOMPARE(pStack->count(), nSteps + 1);
        QCOMPARE(pManager->getHBreakpoint(nId500), 502);
    }

    void undoOfAMergedEditKeepsTheLayoutFitting()
    {
        MUDocument *pDocument = openWithTwoRanges("Fitting");
        QVERIFY(pDocument);
        MUResponsiveToolbar *pBar = editorOf(pDocument)->getResponsiveToolbar();
        MUBreakpointManager *pManager = pDocument->getBreakpointManager();
        const int nId500 = pManager->getHorizontalId(500);
        const int nId0 = pManager->getHorizontalId(0);
        QSpinBox *pStart = pBar->getHorizontalSelector()->getFirstSpin();
        QUndoStack *pStack = pDocument->getUndoStack();
        const int nSteps = pStack->count();
        // The first edit keeps the stage (600) in the layout; the merged one
        // moves the start past it, so the base layout fits.
        pStart->setValue(550);
        QCOMPARE(pManager->getCurrentId(true).first, nId500);
        pStart->setValue(650);
        QCOMPARE(pStack->count(), nSteps + 1);
        QCOMPARE(pManager->getCurrentId(true).first, nId0);
        // One undo goes from 650 straight to 500, past the 550 in between. With the stage at 600
        // the range from 500 fits again, so the current layout has to be worked out anew and not
        // just left at the base.
        pStack->undo();
        QCOMPARE(pManager->getHBreakpoint(nId500), 500);
        QCOMPARE(pManager->getCurrentId(true),
                 pManager->getBreakpointBySize(pDocument->getWidth(), pDocument->getHeight()));
        pStack->redo();
        QCOMPARE(pManager->getHBreakpoint(nId500), 650);
        QCOMPARE(pManager->getCurrentId(true).first, nId0);
    }

    void choosingAnotherLayoutAddsNoStep()
    {
        MUDocument *pDocument = open("Layouts");
        QVERIFY(pDocument);
        MUResponsiveToolbar *pBar = editorOf(pDocument)->getResponsiveToolbar();
        emit pBar->getAddPopup()->addHorizontalOK(500);
        MUBreakpointManager *pManager = pDocument->getBreakpointManager();
        const int nSteps = pDocument->getUndoStack()->count();
        const int nCurrent = pManager->getCurrentId(true).first;
        // Picks the row that is not current. With breakpoints at 0 and 500 there are only rows 0
        // and 1.
        const int nOther = pManager->getHorizontalIds().at(0) == nCurrent ? 1 : 0;
        QMetaObject::invokeMethod(pBar->getHorizontalSelector(), "menuItemSelected", Q_ARG(int, nOther));
        QCOMPARE(pManager->getCurrentId(true).first, pManager->getHorizontalIds().at(nOther));
        QCOMPARE(pDocument->getUndoStack()->count(), nSteps);
        // Choosing a layout also changes the stage size, so that the size on its own leads back to
        // the chosen layout. Otherwise the next fit by size would switch away from it.
        QCOMPARE(pManager->getBreakpointBySize(pDocument->getWidth(), pDocument->getHeight()).first,
                 pManager->getHorizontalIds().at(nOther));
    }

    // A 640 px project with breakpoints 0 and 480: layout 0-480 shows the
    // stage at 380 px, a change of view only. The export, the preview and
    // the file keep the author's 640 for the base layout, and the base
    // layout shows 640 again.
    void lookingAtALayoutKeepsTheBaseStageSize_data()
    {
        QTest::addColumn<bool>("bPreview");
        QTest::newRow("export") << false;
        QTest::newRow("preview") << true;
    }
    void lookingAtALayoutKeepsTheBaseStageSize()
    {
        QFETCH(bool, bPreview);
        MUDocument *pDocument = open(bPreview ? "BasePreview" : "BaseExport");
        QVERIFY(pDocument);
        MUDesignerEditor *pEditor = editorOf(pDocument);
        MUResponsiveToolbar *pBar = pEditor->getResponsiveToolbar();
        // Adding 480 leaves the stage at 640, which lies in the range from 480 up. The narrow
        // layout therefore still has to be chosen below.
        emit pBar->getAddPopup()->addHorizontalOK(480);
        MUBreakpointManager *pManager = pDocument->getBreakpointManager();
        const int nNarrow = pManager->getHorizontalId(0);
        QVERIFY(nNarrow > 0);
        QCOMPARE(pDocument->getWidth(), 640);

        // The signal carries a row, not an id, so the id is turned into its position in the
        // manager's list.
        QMetaObject::invokeMethod(pBar->getHorizontalSelector(), "menuItemSelected",
                                  Q_ARG(int, pManager->getHorizontalIds().indexOf(nNarrow)));
        // The key pairs the horizontal with the vertical id. There is no vertical breakpoint, so
        // the second part is 0.
        QCOMPARE(pManager->getCurrentId(true), LayoutKey(nNarrow, 0));
        QCOMPARE(pDocument->getWidth(), 380);
        // The script is parsed as JSON so that the size can be read by key. It must hold 640 by
        // 480 although the stage now shows 380.
        const QJsonObject joData = QJsonDocument::fromJson(
            pEditor->pageSet()->createDocDataScript(pDocument, bPreview, false, false).toUtf8()).object();
        QCOMPARE(joData.value("w"), QJsonValue(640));
        QCOMPARE(joData.value("h"), QJsonValue(480));

        // Saved and read again: the stage of the layout shown, the base
        // layout's size beside it.
        const QJsonObject joSaved = savedProject(*pDocument).value("document").toObject();
        QCOMPARE(joSaved.value("width"), QJsonValue(380));
        QCOMPARE(joSaved.value("baseWidth"), QJsonValue(640));
        // Loads the saved data into a fresh symbol, so the sizes checked next can only come from
        // the file contents.
        MUSymbol reopened;
        QVERIFY(reopened.loadDataWithoutResource(joSaved));
        QCOMPARE(reopened.getWidth(), 380);
        QCOMPARE(reopened.getBaseWidth(), 640);
        QCOMPARE(reopened.getBaseHeight(), 480);

        // The base layout (Responsive off) shows the author's size again.
        pBar->getResponsiveAction()->trigger();
        // The key (0, 0) stands for the base layout, which applies when the responsive mode is
        // off.
        QCOMPARE(pDocument->getCurrentLayoutId(true), LayoutKey(0, 0));
        QCOMPARE(pDocument->getWidth(), 640);
        QCOMPARE(pBar->findChild<QSpinBox *>("m_pContainerWSpinbox")->value(), 640);
        // With the base layout shown, "width" itself holds the 640, so the separate base size is
        // left out of the saved data.
        QVERIFY(!savedProject(*pDocument).value("document").toObject().contains("baseWidth"));
    }

    void containerBoxes()
    {
        MUDocument *pDocument = open("Container");
        QVERIFY(pDocument);
        MUResponsiveToolbar *pBar = editorOf(pDocument)->getResponsiveToolbar();
        QSpinBox *pWidth = pBar->findChild<QSpinBox *>("m_pContainerWSpinbox");
        QSpinBox *pHeight = pBar->findChild<QSpinBox *>("m_pContainerHSpinbox");
        QVERIFY(pWidth && pHeight);
        QCOMPARE(pWidth->minimum(), 20);
        QCOMPARE(pWidth->maximum(), 10000);
        QCOMPARE(pHeight->suffix(), QStringLiteral("px"));
        QCOMPARE(pWidth->value(), 640);

        MessageLog log(pDocument);
        // The box already holds 640, and setValue(640) would emit nothing. Emitting the signal
        // directly shows that the toolbar itself ignores a width the document already has.
        emit pWidth->valueChanged(640);
        QVERIFY(log.ids().isEmpty());
        QVERIFY(!pDocument->isModified());
        // A real change of the stage size is something to save but, like the responsive mode, no
        // undo step.
        pHeight->setValue(300);
        QCOMPARE(pDocument->getHeight(), 300);
        QCOMPARE(pDocument->getUndoStack()->count(), 0);
        QVERIFY(pDocument->isModified());
    }

    void selectingAnElementEndsTheRotateViewTool()
    {
        MUDocument *pDocument = open("Tools");
        QVERIFY(pDocument);
        MUDesignerEditor *pEditor = editorOf(pDocument);
        EditorManager::getInstance()->activateEditor(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        MUResponsiveToolbar *pBar = pEditor->getResponsiveToolbar();
        QAction *pRotateView = pBar->getToolActions().at(4);
        pRotateView->trigger();
        // The canvas reports 8 for the tool at index 4 and 0 for the one at index 0, which is how
        // the checks below tell which tool is active.
        QCOMPARE(pCanvas->getTransformTools(), 8);
        QVERIFY(pRotateView->isChecked());
        QVERIFY(!pBar->getToolActions().at(0)->isChecked());

        MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
        // The element is selected but not added to the document. It only travels in the messages,
        // so the canvas tool changes because of them and nothing else.
        pElement->setSelected(true);
        QList<MUCmdParam *> lsParams{new MUCmdParam(pElement, true)};
        // The last argument marks the message as coming from an undo. An element that reappears
        // this way must not end the tool, even though it is selected.
        sendMessage(pDocument, MUCommandAction::AddElement, &lsParams, true);
        QCOMPARE(pCanvas->getTransformTools(), 8);
        sendMessage(pDocument, MUCommandAction::SelectElement, &lsParams);
        QCOMPARE(pCanvas->getTransformTools(), 0);
        QVERIFY(pBar->getToolActions().at(0)->isChecked());
        QVERIFY(!pRotateView->isChecked());
        // Both messages use the same parameters, so they may be deleted only after the second one.
        qDeleteAll(lsParams);
    }

    // ---- popups ----

    void addPopupConfirmsWithEnter()
    {
        QWidget anchor;
        anchor.setGeometry(100, 100, 80, 20);
        anchor.show();
        MUAddBreakpointEditor popup(nullptr);
        QSignalSpy spyHorizontal(&popup, &MUAddBreakpointEditor::addHorizontalOK);
        QSignalSpy spyVertical(&popup, &MUAddBreakpointEditor::addVerticalOK);
        // The first argument picks the direction: 0 asks for a horizontal breakpoint, 1 for a
        // vertical one.
        popup.startEdit(0, 0, &anchor);
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.findChild<QLabel *>()->text(), QStringLiteral("Add Horizontal"));
        // Selecting the old content makes the typed digits replace it instead of being added to
        // it.
        popup.getValueBox()->selectAll();
        QTest::keyClicks(popup.getValueBox(), "375");
        QTest::keyClick(popup.getValueBox(), Qt::Key_Return);
        QCOMPARE(spyHorizontal.count(), 1);
        QCOMPARE(spyHorizontal.first().first().toInt(), 375);
        QCOMPARE(spyVertical.count(), 0);
        QVERIFY(!popup.isVisible());

        popup.startEdit(1, 10, &anchor);
        QCOMPARE(popup.findChild<QLabel *>()->text(), QStringLiteral("Add Vertical"));
        // A direction other than 0 and 1 is treated as vertical.
        popup.startEdit(7, 10, &anchor);
        QCOMPARE(popup.findChild<QLabel *>()->text(), QStringLiteral("Add Vertical"));
    }

    void addPopupOpensAboveNearTheBottom()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QWidget anchor;
        // The anchor is 20 px high and starts 30 px above the screen's bottom edge. About 10 px
        // remain below it, too little for the popup to open there.
        anchor.setGeometry(200, screen.bottom() - 30, 80, 20);
        anchor.show();
        MUAddBreakpointEditor popup(nullptr);
        popup.startEdit(0, 0, &anchor);
        const QPoint ptAnchor = anchor.mapToGlobal(QPoint(0, 0));
        QCOMPARE(popup.y(), ptAnchor.y() - popup.height());
        // The popup is centred on the anchor, and the fraction is cut off only at the end. With
        // the anchor at 200 and a popup 121 px wide this is 40 + 200 - 60.5 = 179.5, so 179,
        // whereas halving in whole numbers would give 180.
        QCOMPARE(popup.x(), int(anchor.width() * 0.5 + ptAnchor.x() - popup.width() * 0.5));
    }

    void selectorShowsRanges()
    {
        MUEditBreakpointEditor selector(0, nullptr);
        // A range that starts at 0 has a fixed start, so the first box is disabled and only the
        // end can be edited.
        selector.setValue(0, 375);
        QCOMPARE(selector.getFirstValue(), 0);
        QVERIFY(!selector.getFirstSpin()->isEnabled());
        QCOMPARE(selector.getSecondValue(), 375);
        QVERIFY(selector.getSecondSpin()->isEnabled());
        // -1 stands for a range without an upper end. The second box then shows dots and cannot be
        // edited, while the start, no longer 0, can.
        selector.setValue(768, -1);
        QCOMPARE(selector.getFirstValue(), 768);
        QVERIFY(selector.getFirstSpin()->isEnabled());
        QCOMPARE(selector.getSecondSpin()->text(), QStringLiteral("..."));
        QVERIFY(!selector.getSecondSpin()->isEnabled());
    }

    void selectorBoxesShowWholeSizes()
    {
        MUEditBreakpointEditor selector(0, nullptr);
        // 10000 is the largest value a breakpoint may have and needs the most digits, so it is the
        // hardest one to fit.
        selector.setValue(1024, 10000);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector, kHangGuardMs));
        for (QSpinBox *pBox : {selector.getFirstSpin(), selector.getSecondSpin()}) {
            // The spin box's inner edit field is measured, because the arrows take part of the
            // box's own width. Its width is final only once the window is shown.
            auto *pEdit = pBox->findChild<QLineEdit *>();
            QVERIFY(pEdit);
            QVERIFY2(pEdit->width() >= pEdit->fontMetrics().horizontalAdvance(pBox->text()),
                     qPrintable(pBox->objectName()));
        }
    }

    void selectorListEndsWithRemove()
    {
        MUEditBreakpointEditor selector(1, nullptr);
        selector.resize(200, 30);
        selector.show();
        QSignalSpy spyChosen(&selector, &MUEditBreakpointEditor::menuItemSelected);
        // With no breakpoints there is nothing to choose or remove, so no list is created.
        selector.showMenu({}, {0, 0});
        QVERIFY(!selector.getList());
        // The second number of the last argument is the current id. Id 2 belongs to the breakpoint
        // at 500, so row 1 is selected when the list opens.
        selector.showMenu({{1, 0}, {2, 500}, {3, 900}}, {0, 2});
        MUBreakpointListWidget *pList = selector.getList();
        QVERIFY(pList);
        QCOMPARE(pList->count(), 4);
        // Role 257 is Qt::UserRole + 1. The row is recognised by this data and not by its display
        // text.
        QCOMPARE(pList->item(3)->data(257).toString(), QStringLiteral("Remove"));
        QVERIFY(pList->item(1)->isSelected());
        // Marking the current row while the list is filled must not be reported as a choice, or
        // opening the menu would already switch the layout.
        QCOMPARE(spyChosen.count(), 0);
        // The popup is sized to its rows, 24 px for each: three breakpoints and Remove give 96 px.
        QCOMPARE(selector.getListPopup()->height(), 4 * 24);
        pList->setCurrentRow(3);
        QCOMPARE(spyChosen.count(), 1);
        QCOMPARE(spyChosen.first().first().toInt(), 3);

        // A new list replaces the old one, whose rows report nothing more.
        selector.showMenu({{1, 0}}, {0, 0});
        // pList still points to the replaced list, so the test relies on that object outliving the
        // second showMenu() call.
        pList->setCurrentRow(0);
        QCOMPARE(spyChosen.count(), 1);
    }
};

MUREL_TEST(TestEditorTools)
#include "tst_editortools.moc"
