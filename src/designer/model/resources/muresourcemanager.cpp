#include "model/resources/muresourcemanager.h"

#include "model/resources/muresource.h"

#include <QFile>
#include <QImageReader>

MUResourceManager::MUResourceManager(MUDocument *pDocument) : m_pDocument(pDocument) {}

MUResourceManager::~MUResourceManager()
{
    qDeleteAll(m_mapIdResource);
}

void MUResourceManager::addResource(MUResource *pResource)
{
    if (!pResource)
        return;
    if (pResource->getId() < 1) {
        pResource->setId(m_nNextId);
        ++m_nNextId;
    } else if (m_nNextId <= pResource->getId()) {
        m_nNextId = pResource->getId() + 1;
    }
    m_mapIdResource.insert(pResource->getId(), pResource);
    pResource->setResourceManager(this);
}

MUResource *MUResourceManager::findResourceById(int nId) const
{
    return m_mapIdResource.value(nId, nullptr);
}

QString MUResourceManager::getTempPath() const
{
    // The document does not hand out its resource folder here yet, so no
    // file path can be formed and readers fall back to their defaults.
    return QString();
}

QString MUResourceManager::getAbsTempFilename(MUResource *pResource, bool bSaveSymbol)
{
    Q_UNUSED(bSaveSymbol)
    if (!pResource)
        return QString();
    const QString strFolder = getTempPath();
    if (strFolder.isEmpty())
        return QString();
    return strFolder + pResource->getFileName();
}

QPixmap MUResourceManager::loadResouceAsPixmap(MUResource *pResource)
{
    QPixmap pixmap;
    const QString strPath = getAbsTempFilename(pResource, false);
    if (strPath.isEmpty())
        return pixmap;
    // Judge the format by content, not by the file name.
    QImageReader reader(strPath);
    reader.setDecideFormatFromContent(true);
    const QByteArray baFormat = reader.format();
    QFile file(strPath);
    if (baFormat == "svg" && file.open(QIODevice::ReadOnly)) {
        QByteArray baData = file.readAll();
        baData.replace("<style>", "<style type=\"text/css\">");
        pixmap.loadFromData(baData, "svg");
    } else {
        pixmap.load(strPath, baFormat.isEmpty() ? nullptr : baFormat.constData());
    }
    return pixmap;
}
