#pragma once

#include <QByteArray>
#include <QStringList>
#include <QWebEngineUrlSchemeHandler>

class QUrl;
class QWebEngineProfile;

// Serves the editor's own pages under their scheme (core/pagescheme.h): an
// address's path names a file of one of the page folders of the resource
// folder (ICore::resourcePath() + "/resources"), which is read without
// following a link. Anything else (another host, another folder, a path
// that leaves its folder, a link, a method but GET) fails, and so does any
// request that content of another origin makes (a project's frame).
class MUPageSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Installs one handler on the profile, owned by it; does nothing when
    // the profile has one already or the scheme was not registered.
    static void installOn(QWebEngineProfile *pProfile);
    // The folders of the resource folder that hold pages.
    static QStringList pageFolders();
    // The file of ours that url names, open for reading (the caller closes
    // it): a plain file of a page folder, reached without following a
    // link; -1 for anything else.
    static int openPageFile(const QUrl &url);

    // Answers pJob with the open file nFd (taken over, closed in every case),
    // read by the engine as it wants it.
    static void replyWithFile(QWebEngineUrlRequestJob *pJob, int nFd, const QByteArray &baMime);

    void requestStarted(QWebEngineUrlRequestJob *pJob) override;
};
