#include "ui/muprojectschemehandler.h"

#include "core/projectscheme.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/mupageschemehandler.h"

#include <QBuffer>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <unistd.h>

namespace {

// The code widget's document: once loaded it asks the page that holds its
// frame for the code and writes it in place of itself, so that the code is
// parsed as a page of its own, as the exported page's frame parses it. The
// code comes as a message, never in the address: an address has a length
// limit and takes only well-formed text. Only its own parent is heard; a
// message in place of code is shown as text. Once it has drawn what it
// wrote it tells its parent, whose picture of the scene waits for it.
const char kCodeDocument[] =
    "<!DOCTYPE html><meta charset=\"utf-8\"><script>"
    // Kept before the code runs, which may name its own globals so; in a
    // function of its own, so that none of these names is a global the code
    // cannot declare.
    "(() => { const host = parent; const frame = requestAnimationFrame.bind(window);"
    "addEventListener('message', function take(e) {"
    " const shown = e.source === host && e.data && e.data.murelCode;"
    " if (!shown) return;"
    " removeEventListener('message', take);"
    " if (typeof shown.html === 'string') {"
    "  document.open(); document.write(shown.html); document.close();"
    " } else {"
    "  const p = document.createElement('p');"
    "  p.style.cssText = 'margin:0;padding:8px;font:13px sans-serif;color:#555;background:#f4f4f4';"
    "  p.textContent = String(shown.message);"
    "  document.body.textContent = ''; document.body.appendChild(p);"
    " }"
    " frame(() => frame(() => host.postMessage({ murelCodeWritten: true }, '*')));"
    "});"
    "addEventListener('load', () => host.postMessage({ murelCodeReady: true }, '*'), { once: true });"
    "})();</script>";

const char kTooLargeDocument[] =
    "<!DOCTYPE html><meta charset=\"utf-8\">"
    "<body style=\"margin:0;display:flex;align-items:center;justify-content:center;height:100vh;"
    "font:13px sans-serif;color:#555;background:#f4f4f4;text-align:center\">"
    "<p>This page is too large to show on the canvas.<br>The preview and the export show it.</p>";

void replyWith(QWebEngineUrlRequestJob *pJob, const QByteArray &baMime, const QByteArray &baBody)
{
    auto *pBuffer = new QBuffer(pJob);
    pBuffer->setData(baBody);
    pBuffer->open(QIODevice::ReadOnly);
    pJob->reply(baMime, pBuffer);
}

QByteArray mimeFor(int nType, const QString &strFileName)
{
    switch (nType) {
    case MUResource::ResourceHtml:
        return QByteArrayLiteral("text/html");
    case MUResource::ResourceCss:
        return QByteArrayLiteral("text/css");
    case MUResource::ResourceJs:
        return QByteArrayLiteral("text/javascript");
    default:
        break;
    }
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(strFileName, QMimeDatabase::MatchExtension);
    // Nothing else is shown as a page: another file named as one is bytes.
    if (mime.inherits(QStringLiteral("text/html")) || mime.inherits(QStringLiteral("application/xhtml+xml")))
        return QByteArrayLiteral("application/octet-stream");
    return mime.name().toLatin1();
}

} // namespace

void MUProjectSchemeHandler::installOn(QWebEngineProfile *pProfile)
{
    const QByteArray baScheme(ProjectScheme::Name);
    if (!pProfile || pProfile->urlSchemeHandler(baScheme)
        || QWebEngineUrlScheme::schemeByName(baScheme).name() != baScheme)
        return;
    pProfile->installUrlSchemeHandler(baScheme, new MUProjectSchemeHandler(pProfile));
}

void MUProjectSchemeHandler::requestStarted(QWebEngineUrlRequestJob *pJob)
{
    const QUrl url = pJob->requestUrl();
    if (pJob->requestMethod() != "GET") {
        pJob->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString strHost = url.host();
    const QString strPath = url.path(QUrl::FullyDecoded);
    if (strHost == QLatin1String(ProjectScheme::CodeHost)) {
        if (strPath.isEmpty() || strPath == QLatin1String("/"))
            replyWith(pJob, QByteArrayLiteral("text/html"), QByteArray(kCodeDocument));
        else
            pJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    MUResourceManager *pManager = MUResourceManager::forPageHost(strHost);
    // One plain name below the root: resource files lie directly in their
    // folder.
    const QString strName = strPath.startsWith(QLatin1Char('/')) ? strPath.mid(1) : QString();
    int nType = -1;
    qint64 nSize = 0;
    const int nFd = pManager && !strName.contains(QLatin1Char('/')) ? pManager->openPageFile(strName, &nType, &nSize)
                                                                     : -1;
    if (nFd < 0) {
        pJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (nType == MUResource::ResourceHtml && nSize > MUResourceManager::MaxCanvasHtmlBytes) {
        ::close(nFd);
        replyWith(pJob, QByteArrayLiteral("text/html"), QByteArray(kTooLargeDocument));
        return;
    }
    MUPageSchemeHandler::replyWithFile(pJob, nFd, mimeFor(nType, strName));
}
