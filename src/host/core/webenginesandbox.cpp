#include "webenginesandbox.h"

#include <QCoreApplication>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace WebEngineSandbox {

bool isSwitchedOff(const QStringList &lsArguments)
{
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    const QString strFlags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    const QStringList lsFlags = strFlags.split(QLatin1Char(' '), Qt::SkipEmptyParts) + lsArguments;
    return lsFlags.contains(QStringLiteral("--no-sandbox"));
}

QString refusal(bool bRoot, bool bSandboxOff)
{
    if (!bRoot || bSandboxOff)
        return QString();
    return QCoreApplication::translate(
        "WebEngineSandbox",
        "Murel cannot start as the root user.\n\n"
        "The stage, the scene pictures and the welcome page are web views. Their web engine (Chromium) "
        "keeps every page in a sandbox, and that sandbox refuses to run as root.\n\n"
        "Start Murel as a normal user.\n\n"
        "Or, knowingly, start it without the web engine's sandbox by setting QTWEBENGINE_DISABLE_SANDBOX=1, "
        "for example:\n"
        "    QTWEBENGINE_DISABLE_SANDBOX=1 scripts/run-murel.sh\n\n"
        "Without the sandbox, a harmful script or HTML widget in a project from someone else runs with "
        "root's rights over your files and system: open only projects you trust.");
}

QString refusalForThisProcess(const QStringList &lsArguments)
{
#ifdef Q_OS_LINUX
    const bool bRoot = ::geteuid() == 0;
#else
    const bool bRoot = false;
#endif
    return refusal(bRoot, isSwitchedOff(lsArguments));
}

} // namespace WebEngineSandbox
