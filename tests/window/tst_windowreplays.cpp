#include "windowdriver.h"

#include <QDirIterator>
#include <QtTest>

#include <malloc.h>

// The author's acts in the real editor window. Every session the window
// fuzz harness found a fault in is replayed here from its seed, and a long
// history built by hand comes back byte for byte when it is undone and
// redone at the pace of a held key.
class TestWindowReplays : public QObject
{
    Q_OBJECT
private:
    QByteArray m_baOldPath;

    static void logLine(const QString &strLine)
    {
        if (qEnvironmentVariableIsSet("MUREL_WINDOW_LOG"))
            qInfo().noquote() << strLine;
    }

private slots:
    void initTestCase()
    {
        m_baOldPath = qgetenv("MUREL_RESOURCE_PATH");
        qputenv("MUREL_RESOURCE_PATH", qgetenv("MUREL_BIN_DIR"));
        // Freed memory is overwritten: a widget that reaches an object of
        // ours after it is gone fails here at once, as it does under the
        // sanitizers, instead of reading what happened to stay there.
        mallopt(M_PERTURB, 0xa5);
    }
    void cleanupTestCase()
    {
        mallopt(M_PERTURB, 0);
        if (m_baOldPath.isEmpty())
            qunsetenv("MUREL_RESOURCE_PATH");
        else
            qputenv("MUREL_RESOURCE_PATH", m_baOldPath);
    }

    // The seeds of tests/fuzz/corpus/window: each file is named by the
    // seed of a session that found a fault, and holds its number of acts on
    // the first line (followed by "keyboard" when the session moved the
    // keyboard by clicking) and what it found on the second.
    void replaysFindings_data()
    {
        QTest::addColumn<quint32>("nSeed");
        QTest::addColumn<int>("nActs");
        QTest::addColumn<bool>("bMovesKeyboard");
        QDirIterator it(qEnvironmentVariable("MUREL_SOURCE_DIR") + QStringLiteral("/tests/fuzz/corpus/window"),
                        QDir::Files);
        QStringList lsFiles;
        while (it.hasNext())
            lsFiles << it.next();
        lsFiles.sort();
        for (const QString &strFile : qAsConst(lsFiles)) {
            QFile file(strFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            bool bSeed = false;
            const quint32 nSeed = QFileInfo(strFile).fileName().toUInt(&bSeed);
            const QStringList lsLines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            const QStringList lsFirst = lsLines.value(0).simplified().split(QLatin1Char(' '));
            const int nActs = lsFirst.value(0).toInt();
            const bool bMovesKeyboard = lsFirst.value(1) == QLatin1String("keyboard");
            QVERIFY2(bSeed && nActs > 0 && (lsFirst.size() == 1 || bMovesKeyboard), qPrintable(strFile));
            QTest::addRow("%u: %s", nSeed, qPrintable(lsLines.value(1).trimmed())) << nSeed << nActs << bMovesKeyboard;
        }
        QVERIFY2(!lsFiles.isEmpty(), "no seed in tests/fuzz/corpus/window");
    }
    void replaysFindings()
    {
        QFETCH(quint32, nSeed);
        QFETCH(int, nActs);
        QFETCH(bool, bMovesKeyboard);
        WindowFuzz::Session session(nSeed, nActs, &TestWindowReplays::logLine);
        session.setMovesKeyboard(bMovesKeyboard);
        const QString strError = session.run();
        QVERIFY2(strError.isEmpty(), qPrintable(strError));
    }

    // The keyboard moved about by clicks through the window system, as
    // the author's hands move it: a field typed into, a dock's page
    // chosen, the other project's tab, a main tool bar's button. Each act
    // checks that its keys arrived where the focus was shown and that the
    // active project changed only with its tab; the history then comes
    // back byte for byte.
    void keysMovedByClicksArriveAndKeepTheProject()
    {
        const QStringList lsActs{"draw", "select", "field", "dockpage", "field", "tab", "field", "dockpage",
                                 "field", "tab", "inspector", "field", "dockpage", "field", "draw", "field"};
        WindowFuzz::Session session(146, lsActs.size(), &TestWindowReplays::logLine);
        int nSteps = 0;
        const QString strError = session.runHistory(lsActs, &nSteps);
        QVERIFY2(strError.isEmpty(), qPrintable(strError));
        QVERIFY2(nSteps >= 3, qPrintable(QString::number(nSteps)));
    }

    // A three-scene banner built by hand, about as the author of the first
    // report built it: symbols, paste, playback entries, a label, a
    // trigger, an HTML widget, edits in the phone layout, easing, media.
    void longHistoryComesBackByteForByte()
    {
        const QStringList lsScene{
            "draw", "draw", "text", "select", "drag", "import", "widget", "select", "clipboard", "clipboard",
            "drag", "symbol", "playback", "record", "record", "easing", "label", "trigger", "layout", "draw",
            "drag", "inspector", "layout", "text", "import", "select", "group", "drag", "keyframe", "playhead",
            "record", "easing", "draw", "select", "clipboard", "clipboard", "symbol", "enter", "draw", "drag",
            "enter", "playback", "label", "trigger", "inspector", "elements", "arrange", "resource", "scene",
        };
        // It ends with an edit: redo gives back the view of the last step,
        // not a scene chosen after it.
        const QStringList lsActs = lsScene + lsScene + lsScene + QStringList{"draw"};
        WindowFuzz::Session session(130, lsActs.size(), &TestWindowReplays::logLine);
        int nSteps = 0;
        const QString strError = session.runHistory(lsActs, &nSteps);
        QVERIFY2(strError.isEmpty(), qPrintable(strError));
        // Long enough to be the history the report speaks of.
        QVERIFY2(nSteps >= 40, qPrintable(QString::number(nSteps)));
    }
};

MUREL_TEST(TestWindowReplays)
#include "tst_windowreplays.moc"
