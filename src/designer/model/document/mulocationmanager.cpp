#include "model/document/mulocationmanager.h"

#include "core/idocument.h"
#include "model/util/iutils.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const char* const kGroup = "LocationHistory";
const char* const kExportFolders = "html5ExportFolders";

// A project file or a folder as the history keeps it: absolute, every link
// that exists resolved, so that one file reached by two ways is one entry.
QString exportHistoryPath(const QString& strPath)
{
    if (strPath.isEmpty() || !QDir::isAbsolutePath(strPath))
        return QString();
    return IUtils::resolvedPath(QDir::cleanPath(strPath));
}
} // namespace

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

QString MULocationManager::getImportFolder(IDocument* pDoc, DocumentLocationId eId) const
{
    if (pDoc && hasHistoryLocation(pDoc, eId)) {
        const QString strChosen = getHistoryLocation(pDoc, eId);
        if (!strChosen.isEmpty() && QFileInfo(strChosen).isDir())
            return strChosen;
    }
    if (pDoc && !pDoc->getFileName().isEmpty()) {
        const QFileInfo project(pDoc->getFileName());
        if (project.absoluteDir().exists())
            return project.absolutePath();
    }
    return getDialogFolder(pDoc, eId);
}

void MULocationManager::readDocumentLocation(IDocument* pDoc, DocumentLocationId eId, const QString& strPath)
{
    // A project file names a folder for every id, the general default where
    // nothing was chosen: only another folder is a choice.
    if (strPath.isEmpty() || QDir::cleanPath(strPath) == QDir::cleanPath(getDefaultLocation(eId)))
        removeHistoryLocation(pDoc, eId);
    else
        setHistoryLocation(pDoc, eId, strPath);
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

void MULocationManager::rememberExportFolder(const QString& strProjectFile, const QString& strFolder)
{
    const QString strProject = exportHistoryPath(strProjectFile);
    const QString strExport = exportHistoryPath(strFolder);
    if (strProject.isEmpty() || strExport.isEmpty())
        return;
    // One folder per project: the last one chosen.
    for (auto it = m_lsExportFolders.begin(); it != m_lsExportFolders.end();) {
        if (it->first == strProject)
            it = m_lsExportFolders.erase(it);
        else
            ++it;
    }
    m_lsExportFolders.prepend(qMakePair(strProject, strExport));
    while (m_lsExportFolders.size() > MaxExportFolders)
        m_lsExportFolders.removeLast();
}

bool MULocationManager::isRememberedExportFolder(const QString& strProjectFile, const QString& strFolder) const
{
    const QString strProject = exportHistoryPath(strProjectFile);
    const QString strExport = exportHistoryPath(strFolder);
    if (strProject.isEmpty() || strExport.isEmpty())
        return false;
    for (const auto& entry : m_lsExportFolders) {
        if (entry.first == strProject)
            return entry.second == strExport;
    }
    return false;
}

void MULocationManager::saveSettings()
{
    if (!m_pSettings)
        return;
    m_pSettings->beginGroup(QLatin1String(kGroup));
    for (int nId = ProjectLocation; nId <= PackageLocation; ++nId)
        m_pSettings->setValue(QString::number(nId), getHistoryLocation(AppLocationId(nId)));
    m_pSettings->beginWriteArray(QLatin1String(kExportFolders), m_lsExportFolders.size());
    for (int i = 0; i < m_lsExportFolders.size(); ++i) {
        m_pSettings->setArrayIndex(i);
        m_pSettings->setValue(QStringLiteral("project"), m_lsExportFolders.at(i).first);
        m_pSettings->setValue(QStringLiteral("folder"), m_lsExportFolders.at(i).second);
    }
    m_pSettings->endArray();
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
    m_lsExportFolders.clear();
    const int nFolders = qMin(m_pSettings->beginReadArray(QLatin1String(kExportFolders)), int(MaxExportFolders));
    for (int i = 0; i < nFolders; ++i) {
        m_pSettings->setArrayIndex(i);
        const QString strProject = m_pSettings->value(QStringLiteral("project")).toString();
        const QString strFolder = m_pSettings->value(QStringLiteral("folder")).toString();
        if (QDir::isAbsolutePath(strProject) && QDir::isAbsolutePath(strFolder))
            m_lsExportFolders.append(qMakePair(strProject, strFolder));
    }
    m_pSettings->endArray();
    m_pSettings->endGroup();
}
