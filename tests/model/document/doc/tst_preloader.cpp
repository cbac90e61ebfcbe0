/*
 * Exercises the preloader document: its defaults, its JSON, the closing dialogue and its creation
 * inside a project's resource folder. Prompts are answered in advance through a responder, which
 * also records the requests, so a test can check both the outcome and whether the user was asked.
 * The closing tests also watch the aboutToClose signal, which must fire when closing goes ahead
 * and stay silent when it does not. The last test starts from an ordinary document and checks that
 * a symbolic link in the path stops the preloader from being set up.
 */
#include "testregistry.h"

#include "model/services/mupromptservice.h"
#include "model/document/muloadindicatorprops.h"
#include "model/document/mupreloader.h"

#include <QtWidgets/QUndoCommand>
#include <QtWidgets/QUndoStack>
#include <QtTest>

class TestPreloader : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void jsonRoundTrip();
    void missingKeys();
    void forceClose_data();
    void forceClose();
    void forceCloseSaveFails_data();
    void forceCloseSaveFails();
    void linkedFoldersAreNotWrittenThrough_data();
    void linkedFoldersAreNotWrittenThrough();
};

void TestPreloader::defaults()
{
    MUPreloader preloader;
    QVERIFY(preloader.isPreloader());
    QVERIFY(preloader.isUseLoadingIndicator());
    QCOMPARE(preloader.getLoadingIndicatorProps()->getDiameter(), 60);
    MUDocument doc;
    QVERIFY(!doc.isPreloader());
}

void TestPreloader::jsonRoundTrip()
{
    MUPreloader preloader;
    preloader.getLoadingIndicatorProps()->setDiameter(42);
    preloader.getLoadingIndicatorProps()->setShape(MULoadIndicatorProps::Spiral);
    // The default is true, so false is the value that proves the flag was really written and read.
    preloader.setUseLoadingIndicator(false);
    QJsonObject joRoot;
    QVERIFY(preloader.saveData(joRoot));
    QCOMPARE(joRoot.value("useLoadingIndicator"), QJsonValue(false));
    QCOMPARE(joRoot.value("loadingIndicatorProps").toObject().value("diameter").toInt(), 42);
    QCOMPARE(joRoot.value("loadingIndicatorProps").toObject().value("color").toInt(), -14642970);
    // The document part is written as for any project.
    MUDocument doc;
    QJsonObject joDoc;
    doc.saveData(joDoc);
    // Comparing against the keys of a plain document means a key that a default document gains
    // later is demanded of the preloader too.
    for (const QString& strKey : joDoc.keys())
        QVERIFY2(joRoot.contains(strKey), qPrintable(strKey));

    MUPreloader read;
    const QJsonObject joText = QJsonDocument::fromJson(QJsonDocument(joRoot).toJson()).object();
    QVERIFY(read.loadData(joText));
    QCOMPARE(read.getLoadingIndicatorProps()->getDiameter(), 42);
    QCOMPARE(read.getLoadingIndicatorProps()->getShape(), MULoadIndicatorProps::Spiral);
    QVERIFY(!read.isUseLoadingIndicator());
}

void TestPreloader::missingKeys()
{
    MUPreloader preloader;
    QJsonObject joRoot;
    preloader.saveData(joRoot);
    // The keys are removed from a complete save, so the rest of the data is valid and loading
    // still succeeds. Absence does not mean the default here: the flag goes from true to false and
    // the diameter from 60 to 0.
    joRoot.remove("useLoadingIndicator");
    joRoot.remove("loadingIndicatorProps");
    MUPreloader read;
    QVERIFY(read.loadData(joRoot));
    QVERIFY(!read.isUseLoadingIndicator());
    QCOMPARE(read.getLoadingIndicatorProps()->getDiameter(), 0);
}

void TestPreloader::forceClose_data()
{
    QTest::addColumn<bool>("bModified");
    QTest::newRow("saved") << false;
    QTest::newRow("modified") << true;
}

void TestPreloader::forceClose()
{
    QFETCH(bool, bModified);
    MUMessageBoxResponder responder;
    // The answer is queued before closing because forceClose asks while it runs. In the unmodified
    // case it stays unused and the request count is 0.
    responder.answerNext(MUPrompt::No);
    MUPreloader preloader;
    // The folder need not exist, since answering No closes without saving. The prompt shows the
    // base name "preloader", without folder or suffix.
    preloader.setFileName(QStringLiteral("/somewhere/Demo_res/preloader/preloader.murel"));
    if (bModified)
        preloader.getUndoStack()->push(new QUndoCommand(QStringLiteral("edit")));
    QSignalSpy spy(&preloader, &IDocument::aboutToClose);
    QVERIFY(preloader.forceClose());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(responder.count(), bModified ? 1 : 0);
    if (bModified) {
        QCOMPARE(responder.requests().first().m_strText, QString("Save changes made to preloader?"));
        QCOMPARE(responder.requests().first().m_defaultButton, MUPrompt::No);
    }
}

void TestPreloader::forceCloseSaveFails_data()
{
    QTest::addColumn<bool>("bWritable");
    QTest::newRow("saved") << true;
    QTest::newRow("not writable") << false;
}

void TestPreloader::forceCloseSaveFails()
{
    QFETCH(bool, bWritable);
    QTemporaryDir dir(MurelTest::tempRoot() + QStringLiteral("/pl-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString strFile = dir.path() + QStringLiteral("/preloader/preloader.murel");
    // In the failing case a directory is made at the file's own path, so the file cannot be opened
    // for writing. This does not depend on permissions, which a privileged user could bypass.
    QVERIFY(QDir().mkpath(bWritable ? QFileInfo(strFile).path() : strFile));
    MUMessageBoxResponder responder;
    responder.answerNext(MUPrompt::Yes);
    MUPreloader preloader;
    preloader.setFileName(strFile);
    preloader.getUndoStack()->push(new QUndoCommand(QStringLiteral("edit")));
    QSignalSpy spy(&preloader, &IDocument::aboutToClose);
    // A save that fails keeps the preloader and its changes open.
    QCOMPARE(preloader.forceClose(), bWritable);
    QCOMPARE(spy.count(), bWritable ? 1 : 0);
    QCOMPARE(QFileInfo(strFile).isFile(), bWritable);
    QCOMPARE(preloader.isModified(), !bWritable);
}

void TestPreloader::linkedFoldersAreNotWrittenThrough_data()
{
    QTest::addColumn<QString>("strLinked");
    QTest::newRow("resource folder") << QStringLiteral("Demo_res");
    QTest::newRow("preloader folder") << QStringLiteral("Demo_res/preloader");
}

void TestPreloader::linkedFoldersAreNotWrittenThrough()
{
    QFETCH(QString, strLinked);
    QTemporaryDir dir(MurelTest::tempRoot() + QStringLiteral("/pl-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString strProject = dir.filePath(QStringLiteral("Demo"));
    const QString strOutside = dir.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(strProject + QStringLiteral("/Demo_res")));
    QVERIFY(QDir().mkpath(strOutside));
    const QString strLink = strProject + QLatin1Char('/') + strLinked;
    // The link needs a free name. For "Demo_res" this removes the folder just made; for
    // "Demo_res/preloader" nothing exists yet and the call has nothing to do.
    QDir(strLink).removeRecursively();
    QVERIFY(QFile::link(strOutside, strLink));

    MUMessageBoxResponder responder;
    MUDocument doc;
    doc.setFileName(strProject + QStringLiteral("/Demo.murel"));
    // Refusal shows in three ways: a false result, no preloader document left on the owner, and
    // one message that names the symbolic link.
    QVERIFY(!doc.initPreloaderDocument());
    QVERIFY(!doc.getPreloaderDoc());
    QCOMPARE(responder.count(), 1);
    QVERIFY(responder.requests().first().m_strText.contains(QStringLiteral("symbolic link")));
    // Hidden entries are listed too, so even a stray dot file written through the link would fail
    // the test.
    QCOMPARE(QDir(strOutside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

MUREL_TEST(TestPreloader)
#include "tst_preloader.moc"
