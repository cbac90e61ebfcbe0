#pragma once

#include "core/pagescheme.h"
#include "core/projectscheme.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>

// What a process that shows pages of ours does before its application
// object exists, in one place: murel's main and the main of every test and
// benchmark program call prepare(), so that their pages run as the
// program's do. (Inline: the host library itself does not link Qt
// WebEngine; every caller does.)
namespace WebEngineProcess {

namespace Detail {

inline void registerScheme(const char *pszName, QWebEngineUrlScheme::Flags flags)
{
    const QByteArray baName(pszName);
    if (QWebEngineUrlScheme::schemeByName(baName).name() == baName)
        return;
    QWebEngineUrlScheme scheme(baName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(flags);
    QWebEngineUrlScheme::registerScheme(scheme);
}

} // namespace Detail

// Shares GL contexts between Qt WebEngine and the widgets from the start,
// and makes the editor's schemes known to Chromium, which reads them once
// at start-up. Call before the application object is made; a second call
// changes nothing.
inline void prepare()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Neither scheme is local: their documents may not reach local files,
    // and each has an origin of its own.
    // The project scheme's files answer cross-origin requests too: a font a
    // project's style sheet names is fetched as one by the editor's pages.
    Detail::registerScheme(ProjectScheme::Name, QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    // The editor's own pages: a secure context (they talk to the channel on
    // loopback and fetch web fonts over HTTPS).
    Detail::registerScheme(PageScheme::Name, QWebEngineUrlScheme::SecureScheme);
}

} // namespace WebEngineProcess
