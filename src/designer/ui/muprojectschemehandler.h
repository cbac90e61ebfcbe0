#pragma once

#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

// Answers the project scheme for the editor's own pages: at a project's
// random host the files its resources list, read from its resource folder
// without following a link; at the code host the document in which an HTML
// widget's own code runs. Anything else fails as not found.
class MUProjectSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Installs one handler on the profile, owned by it; does nothing when
    // the profile has one already or the scheme was not registered.
    static void installOn(QWebEngineProfile *pProfile);

    void requestStarted(QWebEngineUrlRequestJob *pJob) override;
};
