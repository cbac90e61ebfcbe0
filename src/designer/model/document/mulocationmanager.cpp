#include "model/document/mulocationmanager.h"

#include "core/idocument.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const char* const kGroup = "LocationHistory";
}

QString MULocationManager::projectFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Murel"));
}

void MULocationManager::initDefaultLocation()
{
    const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString strPictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString strMusic = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    const QString strMovies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    const QString strProject = projectFolder();
    if (!QDir(strProject).exists() && !QDir().mkpath(strProject))
        qWarning() << "MULocationManager: cannot create" << strProject;

    m_mapDefaults.insert(ProjectLocation, strProject);
    m_mapDefaults.insert(OpenProjectLocation, strProject);
    m_mapDefaults.insert(DocumentsLocation, strDocuments);
    m_mapDefaults.insert(PackageLocation, strDocuments);

    m_mapDefaults.insert(ExportHtml5Location, QString());
    m_mapDefaults.insert(ExportLocation, strDocuments);
    m_mapDefaults.insert(ExportResourcesLocation, strDocuments);
    m_mapDefaults.insert(ExportVideoLocation, strMovies);
    m_mapDefaults.insert(ExportAudioLocation, strMusic);
    m_mapDefaults.insert(ExportImageLocation, strPictures);
    m_mapDefaults.insert(ExportSymbolLocation, strDocuments);
    m_mapDefaults.insert(ExportFontLocation, strDocuments);
    m_mapDefaults.insert(ImportFileLocation, strDocuments);
    m_mapDefaults.insert(ImportImageLocation, strPictures);
    m_mapDefaults.insert(ImportAudioLocation, strMusic);
    m_mapDefaults.insert(ImportVideoLocation, strMovies);
    m_mapDefaults.insert(ImportSymbolLocation, strDocuments);
    m_mapDefaults.insert(ImportLocation, strDocuments);
}

void MULocationManager::setDefaultLocation(int nId, const QString& strPath)
{
    m_mapDefaults.insert(nId, strPath);
}

QString MULocationManager::getDefaultLocation(int nId) const
{
    return m_mapDefaults.value(nId);
}

QString MULocationManager::getHistoryLocation(AppLocationId eId) const
{
    auto it = m_mapAppHistory.constFind(eId);
    return it != m_mapAppHistory.constEnd() ? it.value() : getDefaultLocation(eId);
}

void MULocationManager::setHistoryLocation(AppLocationId eId, const QString& strPath)
{
    m_mapAppHistory.insert(eId, strPath);
}

void MULocationManager::setHistoryLocation(IDocument* pDoc, DocumentLocationId eId, const QString& strPath)
{
    if (!pDoc)
        return;
    if (!m_mapDocumentHistory.contains(pDoc)) {
        QObject::connect(pDoc, &QObject::destroyed, &m_documentWatch,
                         [this, pDoc] { m_mapDocumentHistory.remove(pDoc); });
    }
    m_mapDocumentHistory[pDoc].insert(eId, strPath);
}

QString MULocationManager::getHistoryLocation(IDocument* pDoc, DocumentLocationId eId) const
{
    auto itDoc = m_mapDocumentHistory.constFind(pDoc);
    if (itDoc != m_mapDocumentHistory.constEnd()) {
        auto it = itDoc.value().constFind(eId);
        if (it != itDoc.value().constEnd())
            return it.value();
    }
    return getDefaultLocation(eId);
}

bool MULocationManager::hasHistoryLocation(IDocument* pDoc, DocumentLocationId eId) const
{
    auto itDoc = m_mapDocumentHistory.constFind(pDoc);
    return itDoc != m_mapDocumentHistory.constEnd() && itDoc.value().contains(eId);
}

QString MULocationManager::getDialogFolder(IDocument* pDoc, DocumentLocationId eId) const
{
    const QString strRemembered = getHistoryLocation(pDoc, eId);
    if (!strRemembered.isEmpty() && QFileInfo(strRemembered).isDir())
        return QFileInfo(strRemembered).absoluteFilePath();
    if (pDoc && !pDoc->getFileName().isEmpty()) {
        const QFileInfo project(pDoc->getFileName());
        if (project.absoluteDir().exists())
            return project.absolutePath();
    }
    return QDir::homePath();
}

void MULocationManager::clearHistoryLocation(IDocument* pDoc)
{
    if (m_mapDocumentHistory.remove(pDoc) > 0 && pDoc)
        QObject::disconnect(pDoc, &QObject::destroyed, &m_documentWatch, nullptr);
}

void MULocationManager::removeHistoryLocation(IDocument* pDoc, DocumentLocationId eId)
{
    auto it = m_mapDocumentHistory.find(pDoc);
    if (it != m_mapDocumentHistory.end())
        it.value().remove(eId);
}

void MULocationManager::saveSettings()
{
    if (!m_pSettings)
        return;
    m_pSettings->beginGroup(QLatin1String(kGroup));
    for (int nId = ProjectLocation; nId <= PackageLocation; ++nId)
        m_pSettings->setValue(QString::number(nId), getHistoryLocation(AppLocationId(nId)));
    m_pSettings->endGroup();
}

void MULocationManager::readFromSettings()
{
    if (!m_pSettings)
        return;
    m_pSettings->beginGroup(QLatin1String(kGroup));
    for (int nId = ProjectLocation; nId <= PackageLocation; ++nId) {
        const QString strKey = QString::number(nId);
        if (m_pSettings->contains(strKey))
            setHistoryLocation(AppLocationId(nId), m_pSettings->value(strKey).toString());
    }
    m_pSettings->endGroup();
}
