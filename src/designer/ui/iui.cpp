/*
 * Turns an image name, size and state into a file path and loads that file at most once
 * successfully, keeping the pixmap by path. A worker thread may decode the image ahead of time;
 * getPixmap() then collects the pending result, or reads the file itself when no read was queued.
 * Icons queue their reads when created and collect them later through a callback. Both maps are
 * used without a lock by the calling thread alone.
 */
#include "ui/iui.h"

#include "ui/muthemediconengine.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

IUi::IUi()
{
    // One worker: the images are small, and the other threads of the pool
    // read the document being opened meanwhile.
    m_pool.setMaxThreadCount(1);
}

QString IUi::sizeSuffix(int nSize)
{
    switch (nSize) {
    case ImageSize12: return QStringLiteral("_12");
    case ImageSize16: return QStringLiteral("_16");
    case ImageSize24: return QStringLiteral("_24");
    case ImageSize32: return QStringLiteral("_32");
    case ImageSize48: return QStringLiteral("_48");
    case ImageSize64: return QStringLiteral("_64");
    default: return QString();
    }
}

QString IUi::stateSuffix(int nState)
{
    return nState == ImageStateDisabled ? QStringLiteral("_d") : QString();
}

QString IUi::imagePath(const QString& strName, MUImageState eState, MUImageSize eSize,
                       const QString& strDir)
{
    // For example, "cut" with ImageSize16 and ImageStateDisabled gives "cut_16_d.png".
    const QString strFile = QStringLiteral("%1%2%3.png")
                                .arg(strName, sizeSuffix(eSize), stateSuffix(eState));
    // Resolving the folder is the costly part, and the icons name a few
    // folders many times over: an absolute folder resolves alike each time.
    if (QDir::isAbsolutePath(strDir) && QDir::isRelativePath(strFile)) {
        // One map per thread, so this static method needs no lock. Relative folders stay out
        // because their result depends on the current directory.
        static thread_local QHash<QString, QString> s_mapFolders;
        auto it = s_mapFolders.constFind(strDir);
        if (it == s_mapFolders.constEnd())
            it = s_mapFolders.insert(strDir, QDir(strDir).absolutePath());
        const QString& strFolder = it.value();
        // absolutePath() drops a trailing slash except on a root, hence the test before adding
        // one.
        return strFolder.endsWith(QLatin1Char('/')) ? strFolder + strFile : strFolder + QLatin1Char('/') + strFile;
    }
    return QDir(strDir).absoluteFilePath(strFile);
}

QPixmap IUi::getPixmap(const QString& strName, MUImageState eState, MUImageSize eSize,
                       const QString& strDir)
{
    const QString strPath = imagePath(strName, eState, eSize, strDir);
    auto it = m_mapPixmaps.constFind(strPath);
    if (it != m_mapPixmaps.constEnd() && !it.value().isNull())
        return it.value();
    QPixmap pixmap;
    auto itPending = m_mapPending.find(strPath);
    if (itPending != m_mapPending.end()) {
        // result() waits for an unfinished read. Erasing the entry even after a failed read makes
        // the next request try the file directly.
        QImage image = itPending.value().result().image;
        m_mapPending.erase(itPending);
        // As QPixmap(strPath) makes it from the image it reads.
        pixmap = QPixmap::fromImage(std::move(image));
    } else {
        pixmap = QPixmap(strPath);
    }
    if (pixmap.isNull())
        return QPixmap(16, 16);
    m_mapPixmaps.insert(strPath, pixmap);
    return pixmap;
}

void IUi::prefetch(const QString& strPath)
{
    if (m_mapPending.contains(strPath) || !m_mapPixmaps.value(strPath).isNull())
        return;
    // The task captures only its own copy of the path and touches no member. It yields a QImage
    // because pixmaps belong to the GUI thread.
    m_mapPending.insert(strPath, QtConcurrent::run(&m_pool, [strPath] {
                            Decoded decoded;
                            decoded.bExists = QFileInfo::exists(strPath);
                            if (decoded.bExists)
                                decoded.image = QImageReader(strPath).read();
                            return decoded;
                        }));
}

void IUi::readAhead(const QString& strName, MUImageState eState, MUImageSize eSize, const QString& strDir)
{
    prefetch(imagePath(strName, eState, eSize, strDir));
}

bool IUi::imageExists(const QString& strPath)
{
    // The entry stays pending here, so getPixmap() can still take its image.
    auto itPending = m_mapPending.constFind(strPath);
    if (itPending != m_mapPending.constEnd())
        return itPending.value().result().bExists;
    return QFileInfo::exists(strPath);
}

QIcon IUi::getIcon(const QString& strName, MUImageSize eSize, const QString& strDir)
{
    readAhead(strName, ImageStateNormal, eSize, strDir);
    readAhead(strName, ImageStateDisabled, eSize, strDir);
    // The lambda holds copies of the arguments because it runs after getIcon() has returned.
    return QIcon(new MUThemedIconEngine([strName, eSize, strDir](QPixmap *pNormal, QPixmap *pDisabled) {
        IUi *pUi = getInstance();
        *pNormal = pUi->getPixmap(strName, ImageStateNormal, eSize, strDir);
        // Without a drawn "_d" image the disabled look is made from the
        // normal one, never the unfilled stand-in of a missing file.
        if (pUi->imageExists(imagePath(strName, ImageStateDisabled, eSize, strDir)))
            *pDisabled = pUi->getPixmap(strName, ImageStateDisabled, eSize, strDir);
    }));
}

QPixmap IUi::getTilePixmap() const
{
    QPixmap tile(10, 10);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    // Grey fills the top-left and bottom-right 5 x 5 squares, so repeated tiles join without a
    // seam.
    const QColor grey(0xE6, 0xE6, 0xE6);
    painter.fillRect(0, 0, 5, 5, grey);
    painter.fillRect(5, 5, 5, 5, grey);
    return tile;
}
