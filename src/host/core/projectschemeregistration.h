#pragma once

#include "core/pagescheme.h"
#include "core/projectscheme.h"

#include <QWebEngineUrlScheme>

namespace EditorSchemes {

namespace Detail {

inline void registerOnce(const char *pszName, QWebEngineUrlScheme::Flags flags)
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

// Makes the editor's schemes known to Qt WebEngine; called once, before the
// application object is made (Chromium reads its schemes at start-up).
// Neither is a local scheme: their documents may not reach local files, and
// each has an origin of its own.
inline void registerAll()
{
    // The project scheme's files answer cross-origin requests too: a font a
    // project's style sheet names is fetched as one by the editor's pages.
    Detail::registerOnce(ProjectScheme::Name,
                         QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    // The editor's own pages: a secure context (they talk to the channel on
    // loopback and fetch web fonts over HTTPS).
    Detail::registerOnce(PageScheme::Name, QWebEngineUrlScheme::SecureScheme);
}

} // namespace EditorSchemes
