#include "testregistry.h"
#include "waits.h"
#include "model/util/isingleton.h"

#include <QtTest>
#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

namespace {

QAtomicInt g_nPlainCreated;
QAtomicInt g_nPlainDestroyed;

// Threads that are about to ask for the instance. While a count is
// expected, construction holds until every thread has arrived, so the others
// ask while the first instance is still being made.
QMutex g_arrivalMutex;
QWaitCondition g_arrived;
int g_nArrived = 0;
int g_nExpectedArrivals = 0;

void arrive()
{
    QMutexLocker locker(&g_arrivalMutex);
    ++g_nArrived;
    g_arrived.wakeAll();
}

void awaitAllArrivals()
{
    QMutexLocker locker(&g_arrivalMutex);
    QDeadlineTimer guard(kHangGuardMs);
    while (g_nArrived < g_nExpectedArrivals && !guard.hasExpired())
        g_arrived.wait(&g_arrivalMutex, guard);
}

class SingletonPlain : public ISingleton<SingletonPlain>
{
    friend class ISingleton<SingletonPlain>;
public:
    ~SingletonPlain() override { g_nPlainDestroyed.ref(); }
    int m_nValue = 7;
private:
    SingletonPlain()
    {
        g_nPlainCreated.ref();
        // Keep the window in which a second thread could slip in open until
        // all of them are on their way in.
        awaitAllArrivals();
    }
};

class SingletonChild : public QObject, public ISingleton<SingletonChild>
{
    friend class ISingleton<SingletonChild>;
public:
    static QObject* s_pParent;
    static SingletonChild* createSingletonInstance() { return new SingletonChild(s_pParent); }
private:
    explicit SingletonChild(QObject* pParent) : QObject(pParent) {}
};
QObject* SingletonChild::s_pParent = nullptr;

} // namespace

class TestSingleton : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        g_nExpectedArrivals = 0;
        SingletonPlain::destroyInstance();
        SingletonChild::destroyInstance();
    }

    void oneInstanceFromManyThreads()
    {
        g_nPlainCreated = 0;
        QVector<SingletonPlain*> lsSeen(8, nullptr);
        g_nArrived = 0;
        g_nExpectedArrivals = lsSeen.size();
        QVector<QThread*> lsThreads;
        for (int i = 0; i < lsSeen.size(); ++i) {
            lsThreads << QThread::create([&lsSeen, i] {
                arrive();
                lsSeen[i] = SingletonPlain::getInstance();
            });
        }
        for (QThread* pThread : lsThreads)
            pThread->start();
        for (QThread* pThread : lsThreads) {
            QVERIFY(pThread->wait(QDeadlineTimer(kHangGuardMs)));
            delete pThread;
        }
        QCOMPARE(g_nArrived, lsSeen.size());
        QCOMPARE(g_nPlainCreated.loadRelaxed(), 1);
        for (SingletonPlain* p : lsSeen)
            QCOMPARE(p, lsSeen.first());
        QCOMPARE(SingletonPlain::getInstance(), lsSeen.first());
    }

    void destroyInstanceDeletesAndForgets()
    {
        g_nPlainCreated = 0;
        g_nPlainDestroyed = 0;
        SingletonPlain* pFirst = SingletonPlain::getInstance();
        pFirst->m_nValue = 42;
        QVERIFY(SingletonPlain::hasInstance());
        SingletonPlain::destroyInstance();
        QCOMPARE(g_nPlainDestroyed.loadRelaxed(), 1);
        QVERIFY(!SingletonPlain::hasInstance());
        // A second destroy with nothing to delete is harmless.
        SingletonPlain::destroyInstance();
        QCOMPARE(g_nPlainDestroyed.loadRelaxed(), 1);
        SingletonPlain* pSecond = SingletonPlain::getInstance();
        QCOMPARE(pSecond->m_nValue, 7);
        QCOMPARE(g_nPlainCreated.loadRelaxed(), 2);
    }

    void factoryIsUsedAndParentDeletionDoesNotDangle()
    {
        auto* pParent = new QObject;
        SingletonChild::s_pParent = pParent;
        SingletonChild* pChild = SingletonChild::getInstance();
        QCOMPARE(pChild->parent(), pParent);
        delete pParent; // deletes the singleton as its child
        QVERIFY(!SingletonChild::hasInstance());
        SingletonChild::s_pParent = nullptr;
        SingletonChild* pNew = SingletonChild::getInstance();
        QVERIFY(pNew);
        QCOMPARE(pNew->parent(), nullptr);
        pNew->setObjectName("alive"); // would crash under ASan if it were the freed one
        SingletonChild::destroyInstance();
        QVERIFY(!SingletonChild::hasInstance());
    }
};

MUREL_TEST(TestSingleton)
#include "tst_isingleton.moc"
