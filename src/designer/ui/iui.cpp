#include "ui/iui.h"

#include "ui/muthemediconengine.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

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
    const QString strFile = QStringLiteral("%1%2%3.png")
                                .arg(strName, sizeSuffix(eSize), stateSuffix(eState));
    return QDir(strDir).absoluteFilePath(strFile);
}

QPixmap IUi::getPixmap(const QString& strName, MUImageState eState, MUImageSize eSize,
                       const QString& strDir)
{
    const QString strPath = imagePath(strName, eState, eSize, strDir);
    auto it = m_mapPixmaps.constFind(strPath);
    if (it != m_mapPixmaps.constEnd() && !it.value().isNull())
        return it.value();
    QPixmap pixmap(strPath);
    if (pixmap.isNull())
        return QPixmap(16, 16);
    m_mapPixmaps.insert(strPath, pixmap);
    return pixmap;
}

QIcon IUi::getIcon(const QString& strName, MUImageSize eSize, const QString& strDir)
{
    return QIcon(new MUThemedIconEngine([strName, eSize, strDir](QPixmap *pNormal, QPixmap *pDisabled) {
        IUi *pUi = getInstance();
        *pNormal = pUi->getPixmap(strName, ImageStateNormal, eSize, strDir);
        // Without a drawn "_d" image the disabled look is made from the
        // normal one, never the unfilled stand-in of a missing file.
        if (QFileInfo::exists(imagePath(strName, ImageStateDisabled, eSize, strDir)))
            *pDisabled = pUi->getPixmap(strName, ImageStateDisabled, eSize, strDir);
    }));
}

QPixmap IUi::getTilePixmap() const
{
    QPixmap tile(10, 10);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    const QColor grey(0xE6, 0xE6, 0xE6);
    painter.fillRect(0, 0, 5, 5, grey);
    painter.fillRect(5, 5, 5, 5, grey);
    return tile;
}
