#pragma once

#include "model/util/isingleton.h"

#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QString>

// Loads the plugin's images by name, size and look, answering repeated
// requests from a cache keyed by absolute file path.
class IUi : public ISingleton<IUi>
{
    friend class ISingleton<IUi>;

public:
    // File-name size suffix: none, "_12", "_16", "_24", "_32", "_48", "_64".
    enum MUImageSize {
        ImageSizeNone = 0,
        ImageSize12 = 1,
        ImageSize16 = 2,
        ImageSize24 = 3,
        ImageSize32 = 4,
        ImageSize48 = 5,
        ImageSize64 = 6
    };

    // File-name state suffix: only the disabled look adds "_d".
    enum MUImageState { ImageStateActive = 1, ImageStateNormal = 2, ImageStateDisabled = 4 };

    static QString sizeSuffix(int nSize);
    static QString stateSuffix(int nState);
    // "name" + size suffix + state suffix + ".png", resolved against strDir.
    static QString imagePath(const QString& strName, MUImageState eState, MUImageSize eSize,
                             const QString& strDir);

    // The image, from the cache when loaded before; a new 16 x 16 pixmap
    // (nothing cached) when the file cannot be loaded.
    QPixmap getPixmap(const QString& strName, MUImageState eState, MUImageSize eSize,
                      const QString& strDir);
    // The normal image and, for QIcon::Disabled, the "_d" image, both made to
    // read on the running theme's window colour (MUThemedIconEngine).
    QIcon getIcon(const QString& strName, MUImageSize eSize, const QString& strDir);
    // One 10 x 10 cell of the transparency checkerboard.
    QPixmap getTilePixmap() const;

    int cachedPixmapCount() const { return m_mapPixmaps.size(); }

private:
    IUi() = default;

    QMap<QString, QPixmap> m_mapPixmaps;
};
