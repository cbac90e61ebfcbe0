#include "canvas/mubrowserfonts.h"

#include <QWebEngineSettings>

void useBrowserFontDefaults(QWebEngineSettings *pSettings)
{
    if (!pSettings)
        return;
    // Chromium's own preferences; the names resolve through the system's
    // font configuration exactly as they do in the browser.
    pSettings->setFontFamily(QWebEngineSettings::StandardFont, QStringLiteral("Times New Roman"));
    pSettings->setFontFamily(QWebEngineSettings::SerifFont, QStringLiteral("Times New Roman"));
    pSettings->setFontFamily(QWebEngineSettings::SansSerifFont, QStringLiteral("Arial"));
    pSettings->setFontFamily(QWebEngineSettings::FixedFont, QStringLiteral("Monospace"));
    pSettings->setFontFamily(QWebEngineSettings::CursiveFont, QStringLiteral("Comic Sans MS"));
    pSettings->setFontFamily(QWebEngineSettings::FantasyFont, QStringLiteral("Impact"));
}
