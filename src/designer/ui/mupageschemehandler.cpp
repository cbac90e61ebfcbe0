#include "ui/mupageschemehandler.h"

#include "core/icore.h"
#include "core/pagescheme.h"
#include "model/io/munofollow.h"
#include "model/util/iutils.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <utility>

#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcPageScheme, "murel.pagescheme")

QByteArray mimeFor(const QString &strFileName)
{
    const QString strSuffix = strFileName.section(QLatin1Char('.'), -1).toLower();
    if (strSuffix == QLatin1String("html"))
        return QByteArrayLiteral("text/html");
    if (strSuffix == QLatin1String("js"))
        return QByteArrayLiteral("text/javascript");
    if (strSuffix == QLatin1String("css"))
        return QByteArrayLiteral("text/css");
    return QMimeDatabase().mimeTypeForFile(strFileName, QMimeDatabase::MatchExtension).name().toLatin1();
}

// Whether a request that urlInitiator made may have a file of ours: the
// editor's own loads (they have no initiator) and our pages' own requests.
bool isForOurs(const QUrl &urlInitiator)
{
    return !urlInitiator.isValid() || urlInitiator == QUrl(PageScheme::origin());
}

} // namespace

void MUPageSchemeHandler::installOn(QWebEngineProfile *pProfile)
{
    const QByteArray baScheme(PageScheme::Name);
    if (QWebEngineUrlScheme::schemeByName(baScheme).name() != baScheme) {
        // Every page of ours would stay blank without a word.
        static bool s_bTold = false;
        if (!std::exchange(s_bTold, true))
            qCWarning(lcPageScheme, "The editor's schemes were not registered: the process's main must call "
                                    "WebEngineProcess::prepare() before it makes its application object");
        return;
    }
    if (!pProfile || pProfile->urlSchemeHandler(baScheme))
        return;
    pProfile->installUrlSchemeHandler(baScheme, new MUPageSchemeHandler(pProfile));
}

QStringList MUPageSchemeHandler::pageFolders()
{
    return {QStringLiteral("canvas"), QStringLiteral("fontpreview"), QStringLiteral("helperhtml"),
            QStringLiteral("welcome")};
}

void MUPageSchemeHandler::replyWithFile(QWebEngineUrlRequestJob *pJob, int nFd, const QByteArray &baMime)
{
    // Read by the engine's own thread until the job ends.
    auto *pFile = new QFile;
    if (!pFile->open(nFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(nFd);
        delete pFile;
        pJob->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    connect(pJob, &QObject::destroyed, pFile, &QObject::deleteLater);
    pJob->reply(baMime, pFile);
}

void MUPageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *pJob)
{
    const QUrl url = pJob->requestUrl();
    if (pJob->requestMethod() != "GET") {
        pJob->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // A project's frame (a widget's page or code, any frame inside one) has
    // an origin of its own, and no file of ours is for it: not a page that
    // holds the channel, nor its scripts.
    if (!isForOurs(pJob->initiator())) {
        qCWarning(lcPageScheme).noquote() << QStringLiteral("Refused %1 to %2")
                                                 .arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment),
                                                      pJob->initiator().toString());
        pJob->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const int nFd = openPageFile(url);
    if (nFd < 0) {
        pJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    replyWithFile(pJob, nFd, mimeFor(url.path(QUrl::FullyDecoded)));
}

int MUPageSchemeHandler::openPageFile(const QUrl &url)
{
    const QString strPath = url.path(QUrl::FullyDecoded);
    const QString strRelative = strPath.startsWith(QLatin1Char('/')) ? strPath.mid(1) : QString();
    const QString strBase = ICore::resourcePath() + QStringLiteral("/resources");
    const bool bPage = url.scheme() == QLatin1String(PageScheme::Name) && url.host() == QLatin1String(PageScheme::Host)
        && strRelative.contains(QLatin1Char('/')) && pageFolders().contains(strRelative.section(QLatin1Char('/'), 0, 0))
        && IUtils::safeRelativePath(strBase, strRelative);
    return bPage ? MUNoFollow::openPlainFileBelow(strBase, strRelative) : -1;
}
