#pragma once

class QWebEngineSettings;

// Gives a page the font families a browser starts with. Qt WebEngine takes
// its defaults from Qt's font choice instead (the standard font is the
// system serif), so a text whose family is not installed would fall back to
// another face than in the browser that shows the exported page. Pages that
// draw project content use this.
void useBrowserFontDefaults(QWebEngineSettings *pSettings);
