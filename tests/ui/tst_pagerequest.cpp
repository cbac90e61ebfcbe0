#include "testregistry.h"
#include "waits.h"
#include "ui/mupagerequest.h"

#include <QPointer>
#include <QWebEnginePage>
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

} // namespace

class TestPageRequest : public QObject
{
    Q_OBJECT

private slots:
    void endsOnce_data();
    void endsOnce();
    void aDroppedRequestOrAGoneAskerHearsNothing();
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
    const bool bTimesOut = steps.contains(int(Step::TimeOut));
    // Long enough that no other row ever meets it; the time-out row waits
    // for its end, not for a time.
    const quint64 nTicket =
        MUPageRequest::ask(pPage.get(), bTimesOut ? 50 : kHangGuardMs, nullptr, ends.recorder());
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
            bTook = ends.lsEnds.size() > nBefore;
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
    Ends dropped;
    const quint64 nDropped = MUPageRequest::ask(pPage.get(), 0, nullptr, dropped.recorder());
    MUPageRequest::drop(nDropped);
    QVERIFY(!MUPageRequest::answer(pPage.get(), nDropped));

    Ends orphaned;
    auto *pAsker = new QObject;
    const quint64 nOrphaned = MUPageRequest::ask(pPage.get(), 0, pAsker, orphaned.recorder());
    delete pAsker;
    QVERIFY(MUPageRequest::answer(pPage.get(), nOrphaned));

    QVERIFY(dropped.lsEnds.isEmpty());
    QVERIFY(orphaned.lsEnds.isEmpty());
    QCOMPARE(MUPageRequest::openCount(pPage.get()), 0);
}

void TestPageRequest::ticketsAreUniqueAcrossPages()
{
    std::unique_ptr<QWebEnginePage> pFirst = loadedPage();
    std::unique_ptr<QWebEnginePage> pSecond = loadedPage();
    QVERIFY(pFirst && pSecond);
    Ends first;
    Ends second;
    const quint64 nFirst = MUPageRequest::ask(pFirst.get(), 0, nullptr, first.recorder());
    const quint64 nSecond = MUPageRequest::ask(pSecond.get(), 0, nullptr, second.recorder());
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
    const quint64 nAnswered = MUPageRequest::askOfNextLoad(pPage.get(), 0, nullptr, answered.recorder());
    const quint64 nReloaded = MUPageRequest::askOfNextLoad(pPage.get(), 0, nullptr, reloaded.recorder());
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
    const quint64 nFirst = MUPageRequest::ask(pFirst.get(), 0, nullptr, first.recorder());
    const quint64 nSecond = MUPageRequest::ask(pSecond.get(), 0, nullptr, second.recorder());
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
    const quint64 nSilent = MUPageRequest::ask(pFirst.get(), 0, nullptr, first.recorder());
    QVERIFY(!MUPageRequest::waitUntil([&] { return !MUPageRequest::isOpen(nSilent); }, 50));
    MUPageRequest::drop(nSilent);
}

MUREL_TEST(TestPageRequest)
#include "tst_pagerequest.moc"
