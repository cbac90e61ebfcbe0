#pragma once

#include <QString>

// The address scheme that serves the editor's own pages (the canvas, the
// scene pictures, the media probe, the text helper, the welcome page and the
// previews) from the resource folder. A page under it has an origin of its
// own, not the rights of a local file: it reads no file: address, and the
// web channel takes connections from this origin alone.
namespace PageScheme {

inline constexpr char Name[] = "murel-page";
inline constexpr char Host[] = "editor";

// The origin every page of ours has, as a browser sends it.
inline QString origin()
{
    return QLatin1String(Name) + QLatin1String("://") + QLatin1String(Host);
}

} // namespace PageScheme
