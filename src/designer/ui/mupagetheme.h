#pragma once

#include "core/ithemesmanager.h"

#include <QUrlQuery>

// Our own pages draw the program's theme: they read "theme" from their
// address and take their dark look for "dark". A theme chosen in the
// preferences takes effect at the next start, as it does for the widgets.
namespace MUPageTheme {

inline void addTo(QUrlQuery &query)
{
    query.addQueryItem(QStringLiteral("theme"), IThemesManager::getInstance()->getCurrentThemeId());
}

} // namespace MUPageTheme
