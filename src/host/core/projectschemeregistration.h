#pragma once

#include "core/projectscheme.h"

#include <QWebEngineUrlScheme>

namespace ProjectScheme {

// Makes the scheme known to Qt WebEngine; called once, before the
// application object is made (Chromium reads its schemes at start-up).
// Its documents may not reach local files, and their origin is their own.
// Its files answer cross-origin requests too: a font a project's style sheet
// names is fetched as one by the editor's pages, which lie under file:.
inline void registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(Name).name() == Name)
        return;
    QWebEngineUrlScheme scheme(Name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

} // namespace ProjectScheme
