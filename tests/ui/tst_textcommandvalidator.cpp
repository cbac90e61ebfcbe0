#include "testregistry.h"
#include "waits.h"

#include "../commands/core/commandfixture.h"
#include "commands/muelementcommandaction.h"
#include "commands/mutextcommandvalidator.h"
#include "model/elements/muelementfactory.h"
#include "ui/mutexthelperpage.h"
#include "core/icore.h"
#include "core/webchannelserver.h"
#include "model/animation/mutimeline.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QtTest>

#include <memory>

namespace {

const int kChangeText = 1008;

// The text the stand-in actions name; outside any document, so that their
// runs (the first one skipped) have a target that resolves.
MUElement *standInText()
{
    static std::unique_ptr<MUElement> pText(MUElementFactory::createElement(MU::ElementText));
    return pText.get();
}

// A change-text action of the full row for standInText() with strHtml.
MUCommandAction *textAction(const QString &strHtml)
{
    auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeText, nullptr, 19, true);
    pAction->prepareChangeTextPrams(standInText());
    pAction->m_lsParams.at(1)->setValue(strHtml);
    return pAction;
}

// A styling command: one change-text action per HTML text. The first run is
// skipped, so the text keeps what it held.
MUCommand *textCommand(MUDocument &document, const QStringList &lsHtml, const QString &strName = "style")
{
    MUCommand *pCmd = new MUCommand(&document, strName, nullptr, nullptr);
    for (const QString &strHtml : lsHtml)
        pCmd->addAction(textAction(strHtml));
    return pCmd;
}

MUCommand *plainCommand(MUDocument &document, const QString &strName)
{
    return new MUCommand(&document, strName, nullptr, nullptr);
}

QString textOf(MUCommand *pCmd, int nAction)
{
    return pCmd->getActions().at(nAction)->m_lsParams.at(1)->getAsString();
}

// The page's part: answers the request out now.
void answer(MUTextCommandValidator *pValidator, const QString &strHtml)
{
    pValidator->onHtmlProcessed(pValidator->currentTicket(), strHtml);
}

QList<const QUndoCommand *> stackOf(MUDocument &document)
{
    QList<const QUndoCommand *> ls;
    for (int i = 0; i < document.getUndoStack()->count(); ++i)
        ls.append(document.getUndoStack()->command(i));
    return ls;
}

} // namespace

class TestTextCommandValidator : public QObject
{
    Q_OBJECT
private:
    // A channel no page ever connects to: the page is created and loads,
    // and the test plays the page's part by calling the slots itself.
    QWebChannel m_channel;

    MUTextCommandValidator *quietValidator()
    {
        MUTextHelperPage::getInstance()->attachChannel(&m_channel, QUrl());
        return MUTextCommandValidator::getInstance();
    }

private slots:
    void init()
    {
        ICore::setResourcePath(qEnvironmentVariable("MUREL_SOURCE_DIR"));
    }
    void cleanup()
    {
        MUTextCommandValidator::destroyInstance();
        ICore::setResourcePath(QString());
    }

    void timerDefaults()
    {
        MUTextCommandValidator *pValidator = quietValidator();
        QCOMPARE(pValidator->destroyPageTimer()->interval(), 10000);
        QVERIFY(pValidator->destroyPageTimer()->isSingleShot());
        QVERIFY(!pValidator->destroyPageTimer()->isActive());
        QVERIFY(!pValidator->hasWebPage());
        // The processor is published only to the page open now, under that
        // page's own name, and withdrawn with it.
        QVERIFY(m_channel.registeredObjects().isEmpty());
        MUDocument doc;
        pValidator->addPendingCommand(textCommand(doc, {"a"}), 4);
        const QString strFirst = MUTextHelperPage::getInstance()->processorName();
        QVERIFY(strFirst.startsWith("text_processor@"));
        QCOMPARE(m_channel.registeredObjects(), (QHash<QString, QObject *>{{strFirst, pValidator}}));
        QCOMPARE(QUrlQuery(MUTextHelperPage::getInstance()->webPage()->requestedUrl()).queryItemValue("processor"),
                 strFirst);
        MUTextHelperPage::getInstance()->closePage(false);
        QVERIFY(m_channel.registeredObjects().isEmpty());
        pValidator->processNextAction();
        const QString strSecond = MUTextHelperPage::getInstance()->processorName();
        QVERIFY(!strSecond.isEmpty() && strSecond != strFirst);
        QCOMPARE(m_channel.registeredObjects(), (QHash<QString, QObject *>{{strSecond, pValidator}}));
        pValidator->processNextAction();
        answer(pValidator, "a");
        QCOMPARE(doc.getUndoStack()->count(), 1);
    }

    // Commands of two documents, queued while the queue is empty, are each on
    // their own undo stack (announced once) before the submit returns.
    void documentCommandsArePushedInOrder()
    {
        MUDocument docA, docB;
        MUTextCommandValidator *pValidator = quietValidator();
        QList<MUCommand *> lsSubmitted;
        QList<int> lsStackSizeAtSignal;
        connect(pValidator, &MUTextCommandValidator::commandSubmitted, this, [&](MUCommand *pCmd) {
            lsSubmitted.append(pCmd);
            lsStackSizeAtSignal.append(pCmd->getDocument()->getUndoStack()->count());
        });
        MUCommand *pA1 = plainCommand(docA, "a1");
        MUCommand *pB1 = plainCommand(docB, "b1");
        MUCommand *pA2 = plainCommand(docA, "a2");
        docA.submitCommand(pA1, false);
        QCOMPARE(stackOf(docA), QList<const QUndoCommand *>({pA1}));
        docB.submitCommand(pB1, false);
        docA.submitCommand(pA2, false);
        QCOMPARE(stackOf(docA), QList<const QUndoCommand *>({pA1, pA2}));
        QCOMPARE(stackOf(docB), QList<const QUndoCommand *>({pB1}));
        QCOMPARE(lsSubmitted, QList<MUCommand *>({pA1, pB1, pA2}));
        QCOMPARE(lsStackSizeAtSignal, QList<int>({1, 1, 2}));
        QCOMPARE(docA.getCurrentCommand(), pA2);
        QCOMPARE(pValidator->pendingCount(), 0);
        QVERIFY(!pValidator->hasWebPage());
    }

    // A view that submits a command while the outer one is being pushed: the
    // inner one is handed over at once, inside the outer hand-over.
    void commandQueuedDuringHandOver()
    {
        MUDocument doc;
        MUTextCommandValidator *pValidator = quietValidator();
        QList<MUCommand *> lsSubmitted;
        connect(pValidator, &MUTextCommandValidator::commandSubmitted, this,
                [&](MUCommand *pCmd) { lsSubmitted.append(pCmd); });
        MUCommand *pOuter = plainCommand(doc, "outer");
        MUCommand *pInner = plainCommand(doc, "inner");
        bool bSent = false;
        connect(&doc, &IDocument::dataChanged, this, [&]() {
            if (!bSent) {
                bSent = true;
                doc.submitCommand(pInner, false);
            }
        });
        doc.submitCommand(pOuter, false);
        QVERIFY(bSent);
        // The undo stack files a command after its first run, so the inner
        // one, pushed during that run, comes first.
        QCOMPARE(stackOf(doc), QList<const QUndoCommand *>({pInner, pOuter}));
        QCOMPARE(lsSubmitted, QList<MUCommand *>({pInner, pOuter}));
        QCOMPARE(pValidator->pendingCount(), 0);
    }

    // A styling code without any change-text action needs no page.
    void stylingCommandWithoutTextIsPushedAtOnce()
    {
        MUDocument doc;
        MUTextCommandValidator *pValidator = quietValidator();
        QSignalSpy spySubmitted(pValidator, &MUTextCommandValidator::commandSubmitted);
        QSignalSpy spyRequest(pValidator, &MUTextCommandValidator::removeFormat);
        MUCommand *pCmd = plainCommand(doc, "size");
        pCmd->addAction(newAction(1012, {new MUCmdParam(standInText(), false), new MUCmdParam(1),
                                         new MUCmdParam(int(MU::ElementText)), new MUCmdParam(QMap<int, bool>()),
                                         new MUCmdParam(0), new MUCmdParam(0)}, true));
        pValidator->addPendingCommand(pCmd, 3);
        QCOMPARE(stackOf(doc), QList<const QUndoCommand *>({pCmd}));
        QCOMPARE(spySubmitted.count(), 1);
        QCOMPARE(spyRequest.count(), 0);
        QVERIFY(!pValidator->hasWebPage());
    }

    // The text pass: one request per change-text action, the next only after
    // the answer; commands behind wait and follow in order; stray calls of the
    // page change nothing.
    void textPassKeepsTheOrder()
    {
        MUDocument doc;
        MUTextCommandValidator *pValidator = quietValidator();
        QSignalSpy spyRequest(pValidator, &MUTextCommandValidator::removeFormat);
        QList<MUCommand *> lsSubmitted;
        connect(pValidator, &MUTextCommandValidator::commandSubmitted, this,
                [&](MUCommand *pCmd) { lsSubmitted.append(pCmd); });

        MUCommand *pStyle = textCommand(doc, {"<b>one</b>\n      two  ", "<i>three</i>"});
        pValidator->addPendingCommand(pStyle, 4);
        QVERIFY(pValidator->hasWebPage());
        QCOMPARE(spyRequest.count(), 0); // nothing sent before the page is ready
        MUCommand *pAfter1 = plainCommand(doc, "after1");
        MUCommand *pAfter2 = plainCommand(doc, "after2");
        doc.submitCommand(pAfter1, false);
        doc.submitCommand(pAfter2, false);
        QCOMPARE(doc.getUndoStack()->count(), 0);
        QCOMPARE(pValidator->pendingCount(), 3);

        pValidator->onHtmlProcessed(0, "stray"); // an answer nobody asked for
        QCOMPARE(textOf(pStyle, 0), QString("<b>one</b>\n      two  "));

        pValidator->processNextAction(); // the page is ready
        QCOMPARE(spyRequest.count(), 1);
        QCOMPARE(spyRequest.at(0).at(0).toULongLong(), pValidator->currentTicket());
        QCOMPARE(spyRequest.at(0).at(1).toString(), QString("<b>one</b> two"));
        QCOMPARE(spyRequest.at(0).at(2).toInt(), 4);
        pValidator->processNextAction(); // a page calling twice sends nothing more
        QCOMPARE(spyRequest.count(), 1);

        answer(pValidator, "one  two\n");
        QCOMPARE(spyRequest.count(), 2);
        QVERIFY(spyRequest.at(1).at(0).toULongLong() > spyRequest.at(0).at(0).toULongLong());
        QCOMPARE(spyRequest.at(1).at(1).toString(), QString("<i>three</i>"));
        // An answer again under the first ticket is not the second's.
        pValidator->onHtmlProcessed(spyRequest.at(0).at(0).toULongLong(), "again");
        QCOMPARE(textOf(pStyle, 1), QString("<i>three</i>"));
        QCOMPARE(doc.getUndoStack()->count(), 0);
        QVERIFY(lsSubmitted.isEmpty());

        answer(pValidator, "three");
        QCOMPARE(textOf(pStyle, 0), QString("one  two\n")); // stored as it came
        QCOMPARE(textOf(pStyle, 1), QString("three"));
        QCOMPARE(stackOf(doc), QList<const QUndoCommand *>({pStyle, pAfter1, pAfter2}));
        QCOMPARE(lsSubmitted, QList<MUCommand *>({pStyle, pAfter1, pAfter2}));
        QVERIFY(pValidator->destroyPageTimer()->isActive());

        pValidator->onHtmlProcessed(spyRequest.at(1).at(0).toULongLong(), "late");
        QCOMPARE(textOf(pStyle, 1), QString("three"));
        QCOMPARE(lsSubmitted.count(), 3);
    }

    // The idle page is released after the interval; a styling command within
    // the interval stops the timer and reuses the page.
    void idlePageIsDestroyed()
    {
        MUDocument doc;
        MUTextCommandValidator *pValidator = quietValidator();
        pValidator->addPendingCommand(textCommand(doc, {"a"}), 7);
        QWebEnginePage *pPage = MUTextHelperPage::getInstance()->webPage();
        QVERIFY(pPage);
        pValidator->processNextAction();
        answer(pValidator, "a");
        QVERIFY(pValidator->destroyPageTimer()->isActive());

        QSignalSpy spyRequest(pValidator, &MUTextCommandValidator::removeFormat);
        pValidator->addPendingCommand(textCommand(doc, {"b"}), 8);
        QVERIFY(!pValidator->destroyPageTimer()->isActive());
        QCOMPARE(MUTextHelperPage::getInstance()->webPage(), pPage);
        QCOMPARE(spyRequest.count(), 1); // sent at once to the ready page
        pValidator->destroyPageTimer()->setInterval(50);
        answer(pValidator, "b");
        QPointer<QWebEnginePage> guard(pPage);
        MU_TRY_VERIFY(!pValidator->hasWebPage());
        QVERIFY(guard.isNull());
        QCOMPARE(doc.getUndoStack()->count(), 2);
    }

    // A document closed while its command waits: the command is dropped (its
    // waiter still released) and the commands behind go on.
    void documentGoneWhileWaiting()
    {
        MUDocument docKeep;
        MUDocument *pDocGone = new MUDocument();
        MUTextCommandValidator *pValidator = quietValidator();
        QList<MUCommand *> lsSubmitted;
        connect(pValidator, &MUTextCommandValidator::commandSubmitted, this,
                [&](MUCommand *pCmd) { lsSubmitted.append(pCmd); });
        MUCommand *pGone = textCommand(*pDocGone, {"x"});
        // An object the command owns shows whether the dropped command is freed.
        MUTimeline *pOwned = new MUTimeline();
        QSignalSpy spyFreed(pOwned, &QObject::destroyed);
        pGone->addAction(newAction(kChangeText + 1, {new MUCmdParam(pOwned, true)}, true));
        pValidator->addPendingCommand(pGone, 4);
        MUCommand *pBehindGone = plainCommand(*pDocGone, "behind");
        pDocGone->submitCommand(pBehindGone, false);
        MUCommand *pKeep = plainCommand(docKeep, "keep");
        docKeep.submitCommand(pKeep, false);
        pValidator->processNextAction();
        delete pDocGone;
        answer(pValidator, "y");
        QCOMPARE(lsSubmitted, QList<MUCommand *>({pGone, pBehindGone, pKeep}));
        QCOMPARE(spyFreed.count(), 1);
        QCOMPARE(stackOf(docKeep), QList<const QUndoCommand *>({pKeep}));
        QCOMPARE(pValidator->pendingCount(), 0);
    }

    // Page failures hand the head over with its text unchanged instead of
    // blocking the queue; a late answer then changes nothing.
    void pageFailureHandsOverUnchanged_data()
    {
        QTest::addColumn<bool>("bMissingPage");
        QTest::newRow("page fails to load") << true;
        QTest::newRow("page never answers") << false;
    }
    void pageFailureHandsOverUnchanged()
    {
        QFETCH(bool, bMissingPage);
        QTemporaryDir dirEmpty;
        if (bMissingPage)
            ICore::setResourcePath(dirEmpty.path());
        MUDocument doc;
        MUTextCommandValidator *pValidator = quietValidator();
        // A page that fails to load hands over on its own: the answer timer
        // must not come first, so it is set past the hang guard. A page that
        // never answers is handed over by that timer, which the test waits for.
        pValidator->setResponseTimeout(bMissingPage ? 2 * kHangGuardMs : 300);
        QSignalSpy spySubmitted(pValidator, &MUTextCommandValidator::commandSubmitted);
        MUCommand *pCmd = textCommand(doc, {"<b>x</b>"});
        pValidator->addPendingCommand(pCmd, 4);
        MUCommand *pNext = plainCommand(doc, "next");
        doc.submitCommand(pNext, false);
        if (!bMissingPage)
            pValidator->processNextAction();
        const quint64 nTicket = pValidator->currentTicket();
        QCOMPARE(bool(nTicket), !bMissingPage);
        MU_TRY_COMPARE(spySubmitted.count(), 2);
        QCOMPARE(stackOf(doc), QList<const QUndoCommand *>({pCmd, pNext}));
        QCOMPARE(textOf(pCmd, 0), QString("<b>x</b>"));
        QVERIFY(!pValidator->hasWebPage());
        pValidator->onHtmlProcessed(nTicket, "late");
        QCOMPARE(textOf(pCmd, 0), QString("<b>x</b>"));
        QCOMPARE(spySubmitted.count(), 2);
    }

    // A request given up for its time limit, then the next command's text
    // asked of a fresh page: the late answer to the first is not taken for
    // the second.
    void lateAnswerOfAGivenUpRequestIsDropped()
    {
        MUDocument doc;
        MUTextCommandValidator *pValidator = quietValidator();
        pValidator->setResponseTimeout(300);
        QList<MUCommand *> lsSubmitted;
        connect(pValidator, &MUTextCommandValidator::commandSubmitted, this, [&](MUCommand *pCmd) {
            lsSubmitted.append(pCmd);
            // Once the first is given up, the fresh page has all the time
            // it needs, so the second cannot time out as well.
            pValidator->setResponseTimeout(3 * kHangGuardMs);
        });
        MUCommand *pFirst = textCommand(doc, {"<b>1</b>"});
        MUCommand *pSecond = textCommand(doc, {"<b>2</b>"});
        pValidator->addPendingCommand(pFirst, 4);
        pValidator->addPendingCommand(pSecond, 4);
        pValidator->processNextAction();
        const quint64 nFirst = pValidator->currentTicket();
        QVERIFY(nFirst);
        MU_TRY_COMPARE(lsSubmitted.size(), 1);
        QCOMPARE(textOf(pFirst, 0), QString("<b>1</b>"));
        QVERIFY(pValidator->hasWebPage()); // a fresh one for the second
        pValidator->processNextAction();
        QVERIFY(pValidator->currentTicket() && pValidator->currentTicket() != nFirst);
        pValidator->onHtmlProcessed(nFirst, "late");
        QCOMPARE(textOf(pSecond, 0), QString("<b>2</b>"));
        QCOMPARE(lsSubmitted.size(), 1);
        answer(pValidator, "2");
        QCOMPARE(textOf(pSecond, 0), QString("2"));
        QCOMPARE(lsSubmitted, QList<MUCommand *>({pFirst, pSecond}));
        QCOMPARE(stackOf(doc), QList<const QUndoCommand *>({pFirst, pSecond}));
    }

    // A page that loads again, or that is closed (its channel replaced),
    // answers nothing it was asked: the command is handed over at once with
    // its text as it is, the page released, and a late answer changes
    // nothing.
    void pageThatReloadsOrClosesEndsTheWait_data()
    {
        QTest::addColumn<bool>("bClosed");
        QTest::newRow("the page reloads") << false;
        QTest::newRow("the page is closed") << true;
    }
    void pageThatReloadsOrClosesEndsTheWait()
    {
        QFETCH(bool, bClosed);
        MUDocument doc;
        MUTextCommandValidator *pValidator = quietValidator();
        // Far past the test's own guard: only the reload or the closing can
        // end the wait.
        pValidator->setResponseTimeout(3 * kHangGuardMs);
        QSignalSpy spySubmitted(pValidator, &MUTextCommandValidator::commandSubmitted);
        MUCommand *pCmd = textCommand(doc, {"<b>r</b>"});
        pValidator->addPendingCommand(pCmd, 4);
        QPointer<QWebEnginePage> pPage = MUTextHelperPage::getInstance()->webPage();
        QVERIFY(pPage);
        QSignalSpy spyLoaded(pPage.data(), &QWebEnginePage::loadFinished);
        MU_TRY_VERIFY(!spyLoaded.isEmpty());
        QVERIFY(spyLoaded.at(0).at(0).toBool());
        pValidator->processNextAction();
        const quint64 nTicket = pValidator->currentTicket();
        QVERIFY(nTicket);
        QWebChannel other;
        if (bClosed)
            MUTextHelperPage::getInstance()->attachChannel(&other, QUrl());
        else
            pPage->triggerAction(QWebEnginePage::Reload);
        MU_TRY_COMPARE(spySubmitted.count(), 1);
        QCOMPARE(textOf(pCmd, 0), QString("<b>r</b>"));
        QVERIFY(!pValidator->hasWebPage());
        MU_TRY_VERIFY(pPage.isNull());
        pValidator->onHtmlProcessed(nTicket, "late");
        QCOMPARE(textOf(pCmd, 0), QString("<b>r</b>"));
        QCOMPARE(stackOf(doc), QList<const QUndoCommand *>({pCmd}));
        MUTextHelperPage::getInstance()->attachChannel(&m_channel, QUrl());
    }

    // The real page, over the host's kind of channel: each styling code
    // strips its format; the commands reach the stack in order.
    void realPageRemovesFormats()
    {
        MUWebSocketServer server;
        QVERIFY(server.start());
        MUTextCommandValidator *pValidator = MUTextCommandValidator::getInstance();
        MUTextHelperPage::getInstance()->attachChannel(server.channel(), server.serverUrl());
        // The answer timer runs from the page's first load: on a loaded
        // machine that is slow, and an early time-out would hand the texts
        // over unchanged. Likewise the idle page must still be held at the end.
        pValidator->setResponseTimeout(kHangGuardMs);
        pValidator->destroyPageTimer()->setInterval(2 * kHangGuardMs);
        MUDocument doc;
        QSignalSpy spySubmitted(pValidator, &MUTextCommandValidator::commandSubmitted);

        struct Row { int nCode; QString strIn; QString strOut; };
        const QList<Row> lsRows = {
            {4, "<b>x</b>y", "xy"},
            {4, "<strong>a\n   b</strong> <span style=\"font-weight: bold; color: red;\">c</span>",
             "a b <span style=\"color: red;\">c</span>"},
            {7, "<i>a</i><em>b</em><b>c</b>", "ab<b>c</b>"},
            {8, "<u>u</u><span style=\"text-decoration: underline line-through;\">v</span>",
             "u<span style=\"text-decoration: line-through;\">v</span>"},
            {3, "<span style=\"font-size: 20px;\">t</span><font size=\"5\" color=\"red\">w</font>",
             "t<font color=\"red\">w</font>"},
            {1, "<b><span style=\"color: red; font-family: Arial;\">z</span></b><img src=\"x\" onerror=\"1\">",
             "z<img src=\"x\" onerror=\"1\">"},
        };
        QList<MUCommand *> lsCmds;
        for (const Row &row : lsRows) {
            lsCmds.append(textCommand(doc, {row.strIn}));
            pValidator->addPendingCommand(lsCmds.last(), row.nCode);
        }
        MUCommand *pPlain = plainCommand(doc, "plain");
        doc.submitCommand(pPlain, false);
        MU_TRY_COMPARE(spySubmitted.count(), lsCmds.size() + 1);
        for (int i = 0; i < lsRows.size(); ++i)
            QCOMPARE(textOf(lsCmds.at(i), 0), lsRows.at(i).strOut);
        QList<const QUndoCommand *> lsExpected;
        for (MUCommand *pCmd : lsCmds)
            lsExpected.append(pCmd);
        lsExpected.append(pPlain);
        QCOMPARE(stackOf(doc), lsExpected);
        QVERIFY(pValidator->destroyPageTimer()->isActive());
        MUTextCommandValidator::destroyInstance();
        MU_TRY_COMPARE(server.connectionCount(), 0);
    }
};

MUREL_TEST(TestTextCommandValidator)
#include "tst_textcommandvalidator.moc"
