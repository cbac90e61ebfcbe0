#include "testregistry.h"
#include "waits.h"
#include "ui/mupagerequest.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWidget>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(MUPageRequestEnd)

namespace {

// A page with its script running, as the editor's pages are when asked.
std::unique_ptr<QWebEnginePage> loadedPage()
{
    auto pPage = std::make_unique<QWebEnginePage>();
    QSignalSpy loaded(pPage.get(), &QWebEnginePage::loadFinished);
    pPage->setHtml(QStringLiteral("<p>page</p>"), QUrl(QStringLiteral("https://page.invalid/")));
    if (!waitUntil([&] { return !loaded.isEmpty(); }) || !loaded.first().first().toBool())
        return nullptr;
    MUPageRequest::watch(pPage.get());
    return pPage;
}

// The ends one request saw, in order.
struct Ends {
    QList<MUPageRequestEnd> lsEnds;
    QVariantList lsAnswers;
    MUPageRequest::Done recorder()
    {
        return [this](MUPageRequestEnd eEnd, const QVariant &answer) {
            lsEnds << eEnd;
            lsAnswers << answer;
        };
    }
};

// An owner as the editor's are: a widget whose page is its child, and
// whose callbacks use its members. It notes whether a callback reached it
// once its destruction had begun.
class PageOwner : public QWidget
{
public:
    enum class Holds { ChildPage, MemberPage };
    PageOwner(Holds eHolds, QStringList *pHeard) : m_pHeard(pHeard)
    {
        if (eHolds == Holds::ChildPage)
            m_pPage = new QWebEnginePage(this);
        else
            m_pMemberPage = std::make_unique<QWebEnginePage>();
        MUPageRequest::watch(page());
    }
    ~PageOwner() override { m_bGoing = true; }
    QWebEnginePage *page() const { return m_pMemberPage ? m_pMemberPage.get() : m_pPage; }
    quint64 ask()
    {
        return m_requests.ask(page(), kHangGuardMs, [this](MUPageRequestEnd, const QVariant &) {
            *m_pHeard << (m_bGoing ? QStringLiteral("while going") : m_strName);
        });
    }

private:
    QStringList *m_pHeard;
    QString m_strName = QStringLiteral("alive");
    bool m_bGoing = false;
    QWebEnginePage *m_pPage = nullptr;
    MUPageRequester m_requests;
    // Declared after the requester, so it goes before it.
    std::unique_ptr<QWebEnginePage> m_pMemberPage;
};

} // namespace

class TestPageRequest : public QObject
{
    Q_OBJECT

private slots:
    void endsOnce_data();
    void endsOnce();
    void aDroppedRequestOrAGoneAskerHearsNothing();
    void anOwnerBeingDestroyedIsNeverCalled_data();
    void anOwnerBeingDestroyedIsNeverCalled();
    void aPageGoneCallsBackOnceItsDestructionIsOver();
    void everyRequestHasABound();
    void ticketsAreUniqueAcrossPages();
    void aRequestOfTheNextLoadBelongsToThatLoad();
    void anActWaitsOnceForEveryAnswer();
};

enum class Step { Answer, AnswerFromOtherPage, TimeOut, Reload, Crash, Destroy };

void TestPageRequest::endsOnce_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QList<bool>>("taken");
    QTest::addColumn<MUPageRequestEnd>("end");

    auto steps = [](std::initializer_list<Step> ls) {
        QList<int> lsSteps;
        for (Step e : ls)
            lsSteps << int(e);
        return lsSteps;
    };
    QTest::newRow("answer") << steps({Step::Answer}) << QList<bool>{true} << MUPageRequestEnd::Answered;
    QTest::newRow("answer twice") << steps({Step::Answer, Step::Answer}) << QList<bool>{true, false}
                                  << MUPageRequestEnd::Answered;
    QTest::newRow("late answer") << steps({Step::TimeOut, Step::Answer}) << QList<bool>{true, false}
                                 << MUPageRequestEnd::TimedOut;
    QTest::newRow("foreign page, then its own")
        << steps({Step::AnswerFromOtherPage, Step::Answer}) << QList<bool>{false, true} << MUPageRequestEnd::Answered;
    QTest::newRow("reload, then the old load's answer")
        << steps({Step::Reload, Step::Answer}) << QList<bool>{true, false} << MUPageRequestEnd::Reloaded;
    QTest::newRow("crash, then an answer") << steps({Step::Crash, Step::Answer}) << QList<bool>{true, false}
                                           << MUPageRequestEnd::ProcessEnded;
    QTest::newRow("destroyed") << steps({Step::Destroy}) << QList<bool>{true} << MUPageRequestEnd::PageGone;
}

// Each step either ends the request (taken) or changes nothing; whatever
// follows, the asker hears of it exactly once.
void TestPageRequest::endsOnce()
{
    QFETCH(QList<int>, steps);
    QFETCH(QList<bool>, taken);
    QFETCH(MUPageRequestEnd, end);

    std::unique_ptr<QWebEnginePage> pPage = loadedPage();
    std::unique_ptr<QWebEnginePage> pOther = loadedPage();
    QVERIFY(pPage && pOther);
    Ends ends;
    MUPageRequester requests;
    const bool bTimesOut = steps.contains(int(Step::TimeOut));
    // Long enough that no other row ever meets it; the time-out row waits
    // for its end, not for a time.
    const quint64 nTicket = requests.ask(pPage.get(), bTimesOut ? 50 : kHangGuardMs, ends.recorder());
    QVERIFY(nTicket != 0);
    QVERIFY(MUPageRequest::isOpen(nTicket));

    for (int i = 0; i < steps.size(); ++i) {
        const int nBefore = ends.lsEnds.size();
        bool bTook = false;
        switch (Step(steps[i])) {
        case Step::Answer:
            bTook = MUPageRequest::answer(pPage.get(), nTicket, QStringLiteral("done"));
            break;
        case Step::AnswerFromOtherPage:
            bTook = MUPageRequest::answer(pOther.get(), nTicket, QStringLiteral("foreign"));
            break;
        case Step::TimeOut:
            MU_TRY_VERIFY(!ends.lsEnds.isEmpty());
            bTook = true;
            break;
        case Step::Reload: {
            QSignalSpy loaded(pPage.get(), &QWebEnginePage::loadFinished);
            pPage->setHtml(QStringLiteral("<p>again</p>"), QUrl(QStringLiteral("https://page.invalid/")));
            MU_TRY_VERIFY(!loaded.isEmpty());
            bTook = ends.lsEnds.size() > nBefore;
            break;
        }
        case Step::Crash:
            pPage->load(QUrl(QStringLiteral("chrome://crash")));
            MU_TRY_VERIFY(!ends.lsEnds.isEmpty());
            bTook = true;
            break;
        case Step::Destroy:
            pPage.reset();
            QVERIFY(!MUPageRequest::isOpen(nTicket));
            MU_TRY_VERIFY(ends.lsEnds.size() > nBefore);
            bTook = true;
            break;
        }
        QCOMPARE(bTook, taken[i]);
    }
    QCOMPARE(ends.lsEnds.size(), 1);
    QCOMPARE(ends.lsEnds.first(), end);
    QCOMPARE(ends.lsAnswers.first(), end == MUPageRequestEnd::Answered ? QVariant(QStringLiteral("done")) : QVariant());
    QVERIFY(!MUPageRequest::isOpen(nTicket));
    QCOMPARE(MUPageRequest::openCount(), 0);
}

void TestPageRequest::aDroppedRequestOrAGoneAskerHearsNothing()
{
    std::unique_ptr<QWebEnginePage> pPage = loadedPage();
    QVERIFY(pPage);
    MUPageRequester requests;
    Ends dropped;
    const quint64 nDropped = requests.ask(pPage.get(), kHangGuardMs, dropped.recorder());
    MUPageRequest::drop(nDropped);
    QVERIFY(!MUPageRequest::answer(pPage.get(), nDropped));

    // The asker goes: its requests end with it, answered or not, and so do
    // those its page's destruction ended, whose word was on its way.
    Ends orphaned;
    Ends gone;
    auto pAsker = std::make_unique<MUPageRequester>();
    const quint64 nOrphaned = pAsker->ask(pPage.get(), kHangGuardMs, orphaned.recorder());
    std::unique_ptr<QWebEnginePage> pOther = loadedPage();
    QVERIFY(pOther);
    const quint64 nGone = pAsker->ask(pOther.get(), kHangGuardMs, gone.recorder());
    QCOMPARE(pAsker->openCount(), 2);
    pOther.reset();
    pAsker.reset();
    QVERIFY(!MUPageRequest::isOpen(nOrphaned));
    QVERIFY(!MUPageRequest::isOpen(nGone));
    QVERIFY(!MUPageRequest::answer(pPage.get(), nOrphaned));
    // Whatever the event loop had for it has run.
    Ends later;
    const quint64 nLater = requests.ask(pPage.get(), kHangGuardMs, later.recorder());
    std::unique_ptr<QWebEnginePage> pThird = loadedPage();
    QVERIFY(pThird);
    const quint64 nThird = requests.ask(pThird.get(), kHangGuardMs, later.recorder());
    pThird.reset();
    MU_TRY_COMPARE(later.lsEnds, QList<MUPageRequestEnd>{MUPageRequestEnd::PageGone});
    MUPageRequest::drop(nLater);
    QVERIFY(!MUPageRequest::isOpen(nThird));

    QVERIFY(dropped.lsEnds.isEmpty());
    QVERIFY(orphaned.lsEnds.isEmpty());
    QVERIFY(gone.lsEnds.isEmpty());
    QCOMPARE(MUPageRequest::openCount(pPage.get()), 0);
}

// The owner goes while its request is open, with its page as a child of its
// widget (deleted once the owner's own members are gone) or as a member
// that goes before the requester: neither the request's end nor anything
// after reaches it.
void TestPageRequest::anOwnerBeingDestroyedIsNeverCalled_data()
{
    QTest::addColumn<int>("holds");
    QTest::newRow("page a child of the owner's widget") << int(PageOwner::Holds::ChildPage);
    QTest::newRow("page a member going before the requester") << int(PageOwner::Holds::MemberPage);
}

void TestPageRequest::anOwnerBeingDestroyedIsNeverCalled()
{
    QFETCH(int, holds);
    QStringList lsHeard;
    auto pOwner = std::make_unique<PageOwner>(PageOwner::Holds(holds), &lsHeard);
    const quint64 nTicket = pOwner->ask();
    QVERIFY(MUPageRequest::isOpen(nTicket));
    pOwner.reset();
    QVERIFY(!MUPageRequest::isOpen(nTicket));
    // Anything put off to the event loop has run by the time a request
    // asked now and ended by its page's going has been heard.
    MUPageRequester requests;
    std::unique_ptr<QWebEnginePage> pPage = loadedPage();
    QVERIFY(pPage);
    bool bHeard = false;
    requests.ask(pPage.get(), kHangGuardMs, [&bHeard](MUPageRequestEnd, const QVariant &) { bHeard = true; });
    pPage.reset();
    MU_TRY_VERIFY(bHeard);
    QCOMPARE(lsHeard, QStringList());
}

// What takes a page down may be its owner's destruction: the requests end
// at once, and their callbacks run from the event loop afterwards.
void TestPageRequest::aPageGoneCallsBackOnceItsDestructionIsOver()
{
    std::unique_ptr<QWebEnginePage> pPage = loadedPage();
    QVERIFY(pPage);
    MUPageRequester requests;
    Ends ends;
    const quint64 nTicket = requests.ask(pPage.get(), kHangGuardMs, ends.recorder());
    bool bWithinDestruction = true;
    QObject::connect(pPage.get(), &QObject::destroyed, [&] { bWithinDestruction = !ends.lsEnds.isEmpty(); });
    pPage.reset();
    QVERIFY(!bWithinDestruction);
    QVERIFY(!MUPageRequest::isOpen(nTicket));
    QVERIFY(ends.lsEnds.isEmpty());
    MU_TRY_COMPARE(ends.lsEnds, QList<MUPageRequestEnd>{MUPageRequestEnd::PageGone});
}

// A request asked without a bound gets one, loudly: no request waits for
// ever.
void TestPageRequest::everyRequestHasABound()
{
    std::unique_ptr<QWebEnginePage> pPage = loadedPage();
    QVERIFY(pPage);
    MUPageRequester requests;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without a time limit"));
    const quint64 nTicket = requests.ask(pPage.get(), 0, nullptr);
    QVERIFY(MUPageRequest::isOpen(nTicket));
    MUPageRequest::drop(nTicket);
}

void TestPageRequest::ticketsAreUniqueAcrossPages()
{
    std::unique_ptr<QWebEnginePage> pFirst = loadedPage();
    std::unique_ptr<QWebEnginePage> pSecond = loadedPage();
    QVERIFY(pFirst && pSecond);
    Ends first;
    Ends second;
    MUPageRequester requests;
    const quint64 nFirst = requests.ask(pFirst.get(), kHangGuardMs, first.recorder());
    const quint64 nSecond = requests.ask(pSecond.get(), kHangGuardMs, second.recorder());
    QVERIFY(nFirst != nSecond);
    // Each page's answer ends its own request only.
    QVERIFY(!MUPageRequest::answer(pSecond.get(), nFirst));
    QVERIFY(MUPageRequest::answer(pSecond.get(), nSecond, 2));
    QVERIFY(MUPageRequest::answer(pFirst.get(), nFirst, 1));
    QCOMPARE(first.lsAnswers, QVariantList{1});
    QCOMPARE(second.lsAnswers, QVariantList{2});
}

// A page told its ticket in its address: the load it begins next answers,
// the one it shows does not, and the load after ends the request.
void TestPageRequest::aRequestOfTheNextLoadBelongsToThatLoad()
{
    std::unique_ptr<QWebEnginePage> pPage = loadedPage();
    QVERIFY(pPage);
    Ends answered;
    Ends reloaded;
    MUPageRequester requests;
    const quint64 nAnswered = requests.askOfNextLoad(pPage.get(), kHangGuardMs, answered.recorder());
    const quint64 nReloaded = requests.askOfNextLoad(pPage.get(), kHangGuardMs, reloaded.recorder());
    QVERIFY(!MUPageRequest::answer(pPage.get(), nAnswered));
    emit pPage->loadStarted();
    QVERIFY(MUPageRequest::isOpen(nAnswered) && MUPageRequest::isOpen(nReloaded));
    QVERIFY(MUPageRequest::answer(pPage.get(), nAnswered, 1));
    emit pPage->loadStarted();
    QVERIFY(!MUPageRequest::answer(pPage.get(), nReloaded));
    QCOMPARE(answered.lsEnds, QList<MUPageRequestEnd>{MUPageRequestEnd::Answered});
    QCOMPARE(reloaded.lsEnds, QList<MUPageRequestEnd>{MUPageRequestEnd::Reloaded});
}

void TestPageRequest::anActWaitsOnceForEveryAnswer()
{
    std::unique_ptr<QWebEnginePage> pFirst = loadedPage();
    std::unique_ptr<QWebEnginePage> pSecond = loadedPage();
    QVERIFY(pFirst && pSecond);
    Ends first;
    Ends second;
    MUPageRequester requests;
    const quint64 nFirst = requests.ask(pFirst.get(), kHangGuardMs, first.recorder());
    const quint64 nSecond = requests.ask(pSecond.get(), kHangGuardMs, second.recorder());
    // The answers come while the act waits; a wait begun inside the act's
    // wait does not run a loop of its own, and does not end the act's.
    bool bInnerWaited = true;
    QTimer::singleShot(0, pFirst.get(), [&] {
        MUPageRequest::answer(pFirst.get(), nFirst);
        bInnerWaited = MUPageRequest::waitUntil([] { return false; }, kHangGuardMs);
        QTimer::singleShot(0, pSecond.get(), [&] { MUPageRequest::answer(pSecond.get(), nSecond); });
    });
    QVERIFY(MUPageRequest::waitUntil(
        [&] { return !MUPageRequest::isOpen(nFirst) && !MUPageRequest::isOpen(nSecond); }, kHangGuardMs));
    QVERIFY(!bInnerWaited);
    QVERIFY(!MUPageRequest::isWaiting());
    QCOMPARE(first.lsEnds.size() + second.lsEnds.size(), 2);

    // A page that never answers: the act's wait ends at its bound, false.
    const quint64 nSilent = requests.ask(pFirst.get(), kHangGuardMs, first.recorder());
    QVERIFY(!MUPageRequest::waitUntil([&] { return !MUPageRequest::isOpen(nSilent); }, 50));
    MUPageRequest::drop(nSilent);
}

MUREL_TEST(TestPageRequest)
#include "tst_pagerequest.moc"
