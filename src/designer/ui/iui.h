#pragma once

#include "model/util/isingleton.h"

#include <QFuture>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QThreadPool>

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
    // read on the running theme's window colour (MUThemedIconEngine). Both
    // files start being read on a worker thread now: icons are made with the
    // window, well before its first paint draws them.
    QIcon getIcon(const QString& strName, MUImageSize eSize, const QString& strDir);
    // Starts reading the file of a later getPixmap() on the worker thread.
    void readAhead(const QString& strName, MUImageState eState, MUImageSize eSize, const QString& strDir);
    // One 10 x 10 cell of the transparency checkerboard.
    QPixmap getTilePixmap() const;

    int cachedPixmapCount() const { return m_mapPixmaps.size(); }

private:
    IUi();

    // A file read on the worker: whether it is there, and its image.
    struct Decoded
    {
        bool bExists = false;
        QImage image;
    };
    // Starts reading the file unless it is loaded or being read.
    void prefetch(const QString& strPath);
    // Whether the file is there, asked of the worker's read when one began.
    bool imageExists(const QString& strPath);

    QMap<QString, QPixmap> m_mapPixmaps;
    // Reads not yet taken into m_mapPixmaps, by absolute file path. A read
    // asked for before the worker reached it runs on the asking thread.
    QHash<QString, QFuture<Decoded>> m_mapPending;
    QThreadPool m_pool;
};
