// The real editor window driven through the author's acts, session after
// session, each drawn from a seed (see tests/window/windowdriver.h): first
// the seeds of tests/fuzz/corpus/window, then fresh ones, until the time is
// up. A broken check ends the run with the seed and what broke; a crash or
// a sanitizer report ends it too, and the seed of the session it ended is
// in PREFIX-current.
//   fuzz_window [SECONDS] [-seed=N] [-acts=N] [-keyboard|-no-keyboard] [-corpus=DIR] [-artifact_prefix=PREFIX]
// With -seed only that session runs: a finding replays so. Fresh sessions
// also move the keyboard by clicking (Session::setMovesKeyboard) unless
// -no-keyboard says otherwise; a seed replays with those acts when its
// file's first line says "keyboard" after the number of acts, or with
// -keyboard.
#include "windowdriver.h"

#include "core/webengineprocess.h"
#include "plugin/mudesignereditor.h"
#include "dialogs/muuiservices.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

void designerInitResources();

namespace MurelTest {

static QString g_strTempRoot;

QString tempRoot()
{
    return g_strTempRoot;
}

} // namespace MurelTest

namespace {

bool writeText(const QString &strPath, const QByteArray &ba)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(ba) == ba.size();
}

struct Run {
    quint32 nSeed = 0;
    int nActs = 0;
    bool bMovesKeyboard = false;
};

// The seeds kept with their fixes: file name the seed, first line the acts
// (and "keyboard" when the session moved it).
QList<Run> corpusSeeds(const QString &strFolder)
{
    QList<Run> ls;
    const QStringList lsNames = QDir(strFolder).entryList(QDir::Files, QDir::Name);
    for (const QString &strName : lsNames) {
        QFile file(strFolder + QLatin1Char('/') + strName);
        bool bSeed = false;
        const quint32 nSeed = strName.toUInt(&bSeed);
        if (!bSeed || !file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lsFirst = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
        ls.append({nSeed, qMax(1, lsFirst.value(0).toInt()), lsFirst.contains(QLatin1String("keyboard"))});
    }
    return ls;
}

} // namespace

int main(int argc, char **argv)
{
    int nSeconds = 60;
    int nActs = 150;
    bool bOneSeed = false;
    bool bMovesKeyboard = false;
    bool bFreshMovesKeyboard = true;
    quint32 nSeed = 0;
    QString strPrefix = QStringLiteral("window-");
    QString strCorpus;
    for (int i = 1; i < argc; ++i) {
        const QString strArg = QString::fromLocal8Bit(argv[i]);
        if (strArg.startsWith(QLatin1String("-seed="))) {
            nSeed = strArg.mid(6).toUInt();
            bOneSeed = true;
        } else if (strArg == QLatin1String("-keyboard")) {
            bMovesKeyboard = true;
        } else if (strArg == QLatin1String("-no-keyboard")) {
            bFreshMovesKeyboard = false;
        } else if (strArg.startsWith(QLatin1String("-acts="))) {
            nActs = qMax(1, strArg.mid(6).toInt());
        } else if (strArg.startsWith(QLatin1String("-artifact_prefix="))) {
            strPrefix = strArg.mid(17);
        } else if (strArg.startsWith(QLatin1String("-corpus="))) {
            strCorpus = strArg.mid(8);
        } else if (!strArg.startsWith(QLatin1Char('-'))) {
            nSeconds = qMax(1, strArg.toInt());
        }
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    if (qgetenv("QTWEBENGINE_DISABLE_SANDBOX").isEmpty())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    if (qgetenv("MUREL_RESOURCE_PATH").isEmpty())
        qputenv("MUREL_RESOURCE_PATH", MUREL_FUZZ_BIN_DIR);
    if (qgetenv("MUREL_FUZZ_VERBOSE").isEmpty())
        qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;*.warning=false;js=false");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + "/cache"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    MurelTest::g_strTempRoot = home.path();

    WebEngineProcess::prepare();
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("MurelFuzz"));
    app.setApplicationName(QStringLiteral("murel-fuzz-window"));
    QStandardPaths::setTestModeEnabled(true);
    designerInitResources();
    MUUiServices::install();
    MUDesignerEditor::installFinishing();

    QList<Run> lsQueue;
    if (bOneSeed)
        lsQueue.append({nSeed, nActs, bMovesKeyboard});
    else if (!strCorpus.isEmpty())
        lsQueue = corpusSeeds(strCorpus);

    const QDeadlineTimer deadline(qint64(nSeconds) * 1000);
    QElapsedTimer clock;
    clock.start();
    int nSessions = 0;
    int nActsDone = 0;
    int nStatus = 0;
    while (bOneSeed ? nSessions == 0 : !deadline.hasExpired()) {
        const Run next = !lsQueue.isEmpty() ? lsQueue.takeFirst()
                                            : Run{QRandomGenerator::system()->generate(), nActs, bFreshMovesKeyboard};
        const QByteArray baKeyboard = next.bMovesKeyboard ? QByteArray(" keyboard") : QByteArray();
        // The seed stays on disk while its session runs: a crash leaves it.
        writeText(strPrefix + QStringLiteral("current"),
                  QByteArray::number(next.nSeed) + ' ' + QByteArray::number(next.nActs) + baKeyboard + '\n');
        std::fprintf(stderr, "session %d: seed %u, %d acts%s\n", nSessions, next.nSeed, next.nActs, baKeyboard.constData());
        std::fflush(stderr);
        WindowFuzz::Session session(next.nSeed, next.nActs, [](const QString &strLine) {
            std::fprintf(stderr, "%s\n", qPrintable(strLine));
            std::fflush(stderr);
        });
        session.setMovesKeyboard(next.bMovesKeyboard);
        if (!bOneSeed)
            session.setTimeUp([&deadline] { return deadline.hasExpired(); });
        const QString strError = session.run();
        nActsDone += session.actsDone();
        ++nSessions;
        if (!strError.isEmpty()) {
            // The acts up to the one that broke draw the same as before:
            // that many replay it.
            const QString strFile = strPrefix + QStringLiteral("crash-%1").arg(next.nSeed);
            writeText(strFile, QByteArray::number(session.actsDone()) + baKeyboard + "\n\n" + strError.toUtf8() + '\n');
            std::fprintf(stderr, "window check failed:\n%s\nreplay: fuzz_window -seed=%u -acts=%d%s (kept in %s)\n",
                         qPrintable(strError), next.nSeed, session.actsDone(),
                         next.bMovesKeyboard ? " -keyboard" : "", qPrintable(strFile));
            nStatus = 1;
            break;
        }
    }
    QFile::remove(strPrefix + QStringLiteral("current"));
    std::fprintf(stderr, "window: %d sessions, %d acts in %lld s\n", nSessions, nActsDone,
                 static_cast<long long>(clock.elapsed() / 1000));
    MUDesignerEditor::uninstallFinishing();
    MUUiServices::uninstall();
    return nStatus;
}
