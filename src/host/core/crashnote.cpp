#include "crashnote.h"

#include <QByteArray>

#include <atomic>
#include <csignal>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr int kLineBytes = 512;
// Two lines: one is written while the other stands, and the handler reads
// the one standing, so that it never sees a line half made.
char s_aaLines[2][kLineBytes];
int s_anLengths[2] = {0, 0};
std::atomic<int> s_nStanding{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the crash handler reads the line's index lock-free");

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = int(sizeof kFatalSignals / sizeof kFatalSignals[0]);

#ifdef Q_OS_UNIX
struct sigaction s_aBefore[kSignalCount];
// A stack of its own, so that a stack overflow is noted too.
char s_aAltStack[64 * 1024];

void writeAll(const char *pData, size_t nBytes)
{
    while (nBytes > 0) {
        const ssize_t nWritten = ::write(STDERR_FILENO, pData, nBytes);
        if (nWritten <= 0)
            return;
        pData += nWritten;
        nBytes -= size_t(nWritten);
    }
}

void writeText(const char *psz)
{
    writeAll(psz, std::strlen(psz));
}

void onFatalSignal(int nSignal)
{
    char aDigits[12];
    int nDigits = 0;
    for (unsigned n = unsigned(nSignal); nDigits == 0 || n > 0; n /= 10)
        aDigits[sizeof aDigits - 1 - nDigits++] = char('0' + n % 10);
    writeText("murel: fatal signal ");
    writeAll(aDigits + sizeof aDigits - nDigits, size_t(nDigits));
    writeText("; the command being run: ");
    const int nStanding = s_nStanding.load();
    if (nStanding >= 0)
        writeAll(s_aaLines[nStanding], size_t(s_anLengths[nStanding]));
    else
        writeText("none");
    writeText("\n");
    // What would have happened without us happens now.
    for (int i = 0; i < kSignalCount; ++i) {
        if (kFatalSignals[i] == nSignal)
            sigaction(nSignal, &s_aBefore[i], nullptr);
    }
    raise(nSignal);
}
#endif

const char *wordOf(CrashNote::Step eStep)
{
    switch (eStep) {
    case CrashNote::Step::Running:
        return "running";
    case CrashNote::Step::Undoing:
        return "undoing";
    case CrashNote::Step::Redoing:
        return "redoing";
    }
    return "";
}

// Makes baLine the line a crash writes; the handler reads the line standing
// while the other one is written.
void stand(QByteArray baLine)
{
    if (baLine.size() > kLineBytes) {
        // Cut at a whole character.
        int nEnd = kLineBytes;
        while (nEnd > 0 && (static_cast<unsigned char>(baLine.at(nEnd)) & 0xC0) == 0x80)
            --nEnd;
        baLine.truncate(nEnd);
    }
    const int nNext = s_nStanding.load() == 0 ? 1 : 0;
    std::memcpy(s_aaLines[nNext], baLine.constData(), size_t(baLine.size()));
    s_anLengths[nNext] = baLine.size();
    s_nStanding.store(nNext);
}

} // namespace

namespace CrashNote {

void install()
{
#ifdef Q_OS_UNIX
    static bool s_bInstalled = false;
    if (s_bInstalled)
        return;
    s_bInstalled = true;
    stack_t stack{};
    stack.ss_sp = s_aAltStack;
    stack.ss_size = sizeof s_aAltStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_handler = &onFatalSignal;
    sigemptyset(&action.sa_mask);
    // Raised again from within: not blocked meanwhile.
    action.sa_flags = SA_ONSTACK | SA_NODEFER;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kFatalSignals[i], &action, &s_aBefore[i]);
#endif
}

Running::Running(Step eStep, const QString &strName)
{
    const int nStanding = s_nStanding.load();
    m_bNoneBefore = nStanding < 0;
    if (!m_bNoneBefore)
        m_baBefore = QByteArray(s_aaLines[nStanding], s_anLengths[nStanding]);
    stand(QByteArray(wordOf(eStep)) + " \"" + strName.toUtf8() + '"');
}

Running::~Running()
{
    if (m_bNoneBefore)
        s_nStanding.store(-1);
    else
        stand(m_baBefore);
}

QString commandBeingRun()
{
    const int nStanding = s_nStanding.load();
    if (nStanding < 0)
        return QStringLiteral("none");
    return QString::fromUtf8(s_aaLines[nStanding], s_anLengths[nStanding]);
}

} // namespace CrashNote
