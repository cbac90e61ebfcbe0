#include "testregistry.h"
#include "model/util/isingleton.h"

#include <QtTest>
#include <QAtomicInt>
#include <QThread>
#include <QVector>

namespace {

QAtomicInt g_nPlainCreated;
QAtomicInt g_nPlainDestroyed;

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
        // Widen the window in which a second thread could slip in.
        QThread::msleep(20);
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
        SingletonPlain::destroyInstance();
        SingletonChild::destroyInstance();
    }

    void oneInstanceFromManyThreads()
    {
        g_nPlainCreated = 0;
        QVector<SingletonPlain*> lsSeen(8, nullptr);
        QVector<QThread*> lsThreads;
        for (int i = 0; i < lsSeen.size(); ++i)
            lsThreads << QThread::create([&lsSeen, i] { lsSeen[i] = SingletonPlain::getInstance(); });
        for (QThread* pThread : lsThreads)
            pThread->start();
        for (QThread* pThread : lsThreads) {
            QVERIFY(pThread->wait(10000));
            delete pThread;
        }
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
