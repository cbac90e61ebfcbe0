#include "model/document/mulocationmanager.h"

#include "core/idocument.h"
#include "model/util/iutils.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>

namespace {
const char* const kGroup = "LocationHistory";
const char* const kRememberedFolders = "documentFolders";
// Written by earlier builds: the HTML5 export folders alone.
const char* const kOldExportFolders = "html5ExportFolders";

// A project file or a folder as the history keeps it: absolute, every link
// that exists resolved, so that one file reached by two ways is one entry.
QString historyPath(const QString& strPath)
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

void MULocationManager::keepProjectLocation(const QString& strPath)
{
    setHistoryLocation(ProjectLocation, strPath);
    saveSettings();
}

MULocationManager::DocumentFolders& MULocationManager::documentFolders(IDocument* pDoc)
{
    if (!m_mapDocumentHistory.contains(pDoc)) {
        QObject::connect(pDoc, &QObject::destroyed, &m_documentWatch,
                         [this, pDoc] { m_mapDocumentHistory.remove(pDoc); });
    }
    return m_mapDocumentHistory[pDoc];
}

QString MULocationManager::readFolder(IDocument* pDoc, DocumentLocationId eId) const
{
    auto itDoc = m_mapDocumentHistory.constFind(pDoc);
    if (itDoc == m_mapDocumentHistory.constEnd() || !itDoc->bRead || !itDoc->jvRead.isObject())
        return QString();
    return itDoc->jvRead.toObject().value(QString::number(eId)).toString();
}

void MULocationManager::setHistoryLocation(IDocument* pDoc, DocumentLocationId eId, const QString& strPath)
{
    if (!pDoc)
        return;
    documentFolders(pDoc).mapChosen.insert(eId, strPath);
    if (!strPath.isEmpty() && !pDoc->getFileName().isEmpty()) {
        rememberDocumentFolder(pDoc->getFileName(), eId, strPath);
        saveSettings();
    }
}

QString MULocationManager::getHistoryLocation(IDocument* pDoc, DocumentLocationId eId) const
{
    auto itDoc = m_mapDocumentHistory.constFind(pDoc);
    if (itDoc != m_mapDocumentHistory.constEnd()) {
        auto it = itDoc->mapChosen.constFind(eId);
        if (it != itDoc->mapChosen.constEnd())
            return it.value();
        // What a file says alone is never offered: a received project could
        // lead the author's dialogs anywhere.
        const QString strRead = readFolder(pDoc, eId);
        if (!strRead.isEmpty() && isRememberedDocumentFolder(pDoc->getFileName(), eId, strRead))
            return strRead;
    }
    return getDefaultLocation(eId);
}

bool MULocationManager::hasHistoryLocation(IDocument* pDoc, DocumentLocationId eId) const
{
    auto itDoc = m_mapDocumentHistory.constFind(pDoc);
    if (itDoc == m_mapDocumentHistory.constEnd())
        return false;
    if (itDoc->mapChosen.contains(eId))
        return true;
    const QString strRead = readFolder(pDoc, eId);
    return !strRead.isEmpty() && isRememberedDocumentFolder(pDoc->getFileName(), eId, strRead);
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

void MULocationManager::readDocumentLocations(IDocument* pDoc, const QJsonValue& jvLocations)
{
    if (!pDoc)
        return;
    DocumentFolders& folders = documentFolders(pDoc);
    folders.bRead = true;
    folders.jvRead = jvLocations;
    if (jvLocations.isObject() && !jvLocations.toObject().isEmpty())
        folders.mapChosen.clear();
}

QJsonValue MULocationManager::documentLocationsToWrite(IDocument* pDoc) const
{
    const DocumentFolders folders = m_mapDocumentHistory.value(pDoc);
    QJsonObject joLocations;
    if (!folders.bRead) {
        for (int nId = FirstDocumentLocation; nId <= LastDocumentLocation; ++nId)
            joLocations.insert(QString::number(nId), folders.mapChosen.value(nId, getDefaultLocation(nId)));
        return joLocations;
    }
    if (folders.mapChosen.isEmpty())
        return folders.jvRead;
    if (folders.jvRead.isObject())
        joLocations = folders.jvRead.toObject();
    for (auto it = folders.mapChosen.cbegin(); it != folders.mapChosen.cend(); ++it)
        joLocations.insert(QString::number(it.key()), it.value());
    return joLocations;
}

void MULocationManager::keepOnlyWrittenLocations(IDocument* pDoc)
{
    if (!pDoc)
        return;
    const QJsonValue jvWritten = documentLocationsToWrite(pDoc);
    DocumentFolders& folders = documentFolders(pDoc);
    folders.mapChosen.clear();
    folders.bRead = true;
    folders.jvRead = jvWritten;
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
        it->mapChosen.remove(eId);
}

void MULocationManager::rememberDocumentFolder(const QString& strProjectFile, DocumentLocationId eId,
                                               const QString& strFolder)
{
    const QString strProject = historyPath(strProjectFile);
    const QString strResolved = historyPath(strFolder);
    if (strProject.isEmpty() || strResolved.isEmpty())
        return;
    // One folder per project and id: the last one chosen.
    for (auto it = m_lsRemembered.begin(); it != m_lsRemembered.end();) {
        if (it->strProject == strProject && it->nId == eId)
            it = m_lsRemembered.erase(it);
        else
            ++it;
    }
    m_lsRemembered.prepend(RememberedFolder{strProject, eId, strResolved});
    while (m_lsRemembered.size() > MaxRememberedFolders)
        m_lsRemembered.removeLast();
}

bool MULocationManager::isRememberedDocumentFolder(const QString& strProjectFile, DocumentLocationId eId,
                                                   const QString& strFolder) const
{
    const QString strProject = historyPath(strProjectFile);
    const QString strResolved = historyPath(strFolder);
    if (strProject.isEmpty() || strResolved.isEmpty())
        return false;
    for (const RememberedFolder& entry : m_lsRemembered) {
        if (entry.strProject == strProject && entry.nId == eId)
            return entry.strFolder == strResolved;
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
    m_pSettings->remove(QLatin1String(kOldExportFolders));
    m_pSettings->beginWriteArray(QLatin1String(kRememberedFolders), m_lsRemembered.size());
    for (int i = 0; i < m_lsRemembered.size(); ++i) {
        m_pSettings->setArrayIndex(i);
        m_pSettings->setValue(QStringLiteral("project"), m_lsRemembered.at(i).strProject);
        m_pSettings->setValue(QStringLiteral("id"), m_lsRemembered.at(i).nId);
        m_pSettings->setValue(QStringLiteral("folder"), m_lsRemembered.at(i).strFolder);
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
    m_lsRemembered.clear();
    auto readArray = [this](const char* pszName, bool bWithId) {
        const int nFolders = m_pSettings->beginReadArray(QLatin1String(pszName));
        for (int i = 0; i < nFolders && m_lsRemembered.size() < MaxRememberedFolders; ++i) {
            m_pSettings->setArrayIndex(i);
            const QString strProject = m_pSettings->value(QStringLiteral("project")).toString();
            const QString strFolder = m_pSettings->value(QStringLiteral("folder")).toString();
            bool bId = !bWithId;
            const int nId = bWithId ? m_pSettings->value(QStringLiteral("id")).toInt(&bId) : int(ExportHtml5Location);
            if (bId && nId >= FirstDocumentLocation && nId <= LastDocumentLocation
                && QDir::isAbsolutePath(strProject) && QDir::isAbsolutePath(strFolder))
                m_lsRemembered.append(RememberedFolder{strProject, nId, strFolder});
        }
        m_pSettings->endArray();
    };
    readArray(kRememberedFolders, true);
    readArray(kOldExportFolders, false);
    m_pSettings->endGroup();
}
