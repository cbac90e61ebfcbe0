/*
 * Works out which folder a file dialog starts in and keeps the chosen folders across restarts.
 * Application locations come from a history map with the defaults behind it. For a document, the
 * folder chosen in it comes first, then one the document names, then the default. A named folder
 * counts only if the remembered list holds it for the same project and id; that list is filled by
 * choices and from the settings. Defaults must be set before a lookup can fall back on them, and
 * settings must be read before they are saved.
 */
#include "model/document/mulocationmanager.h"

#include "model/document/mudocument.h"
#include "model/util/iutils.h"

#include <QDir>
#include <QFileInfo>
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
    // A relative path would depend on the working directory, so it gives an empty string, which
    // callers take as "do not record" or "no match".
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
    // A failure is only logged; the path still becomes the default of both project locations.
    if (!QDir(strProject).exists() && !QDir().mkpath(strProject))
        qWarning() << "MULocationManager: cannot create" << strProject;

    m_mapDefaults.insert(ProjectLocation, strProject);
    m_mapDefaults.insert(OpenProjectLocation, strProject);
    m_mapDefaults.insert(DocumentsLocation, strDocuments);
    m_mapDefaults.insert(PackageLocation, strDocuments);

    // With no default here, getHistoryLocation returns an empty string until a folder is known,
    // and getDialogFolder moves on to the project's own folder.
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
    // An entry holding an empty path still counts as history; only a missing entry leads to the
    // default.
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

QString MULocationManager::rememberedNamedFolder(const MUDocument* pDoc, DocumentLocationId eId) const
{
    // What a file says alone is never offered: a received project could
    // lead the author's dialogs anywhere.
    const QString strNamed = pDoc->folders().named(eId);
    // The match depends on the current file name, so a project copied to another path loses its
    // named folder until the author chooses one again.
    if (strNamed.isEmpty() || !isRememberedDocumentFolder(pDoc->getFileName(), eId, strNamed))
        return QString();
    return strNamed;
}

void MULocationManager::setHistoryLocation(MUDocument* pDoc, DocumentLocationId eId, const QString& strPath)
{
    if (!pDoc)
        return;
    // The document gets the choice in any case. Only a non-empty folder of a document with a file
    // name is also remembered, because the project file is part of the key.
    pDoc->folders().choose(eId, strPath);
    if (!strPath.isEmpty() && !pDoc->getFileName().isEmpty()) {
        rememberDocumentFolder(pDoc->getFileName(), eId, strPath);
        saveSettings();
    }
}

QString MULocationManager::getHistoryLocation(const MUDocument* pDoc, DocumentLocationId eId) const
{
    if (pDoc) {
        // A choice is returned as it stands; the check against the remembered list applies only to
        // a folder that the document names.
        if (pDoc->folders().isChosen(eId))
            return pDoc->folders().chosen(eId);
        const QString strNamed = rememberedNamedFolder(pDoc, eId);
        if (!strNamed.isEmpty())
            return strNamed;
    }
    return getDefaultLocation(eId);
}

bool MULocationManager::hasHistoryLocation(const MUDocument* pDoc, DocumentLocationId eId) const
{
    // Covers the same two sources as getHistoryLocation before its default, so true means the
    // folder found there is more than a default.
    return pDoc && (pDoc->folders().isChosen(eId) || !rememberedNamedFolder(pDoc, eId).isEmpty());
}

QString MULocationManager::getDialogFolder(const MUDocument* pDoc, DocumentLocationId eId) const
{
    const QString strRemembered = getHistoryLocation(pDoc, eId);
    // A remembered folder may have been deleted or unmounted since, so it must still be a
    // directory. Otherwise the project's folder is tried, then the home folder.
    if (!strRemembered.isEmpty() && QFileInfo(strRemembered).isDir())
        return QFileInfo(strRemembered).absoluteFilePath();
    if (pDoc && !pDoc->getFileName().isEmpty()) {
        const QFileInfo project(pDoc->getFileName());
        if (project.absoluteDir().exists())
            return project.absolutePath();
    }
    return QDir::homePath();
}

QString MULocationManager::getImportFolder(const MUDocument* pDoc, DocumentLocationId eId) const
{
    // Unlike getDialogFolder, this puts the project's folder ahead of the default: with nothing
    // chosen, a project in /work/a starts in /work/a even if the default folder exists.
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
    // Only now can the default be used, if it is a directory; failing that, the home folder.
    return getDialogFolder(pDoc, eId);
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
        // erase returns the entry after the removed one, so only the other branch advances.
        // Choosing /a and then /b for one project and id leaves just /b, while its other ids keep
        // their folders.
        if (it->strProject == strProject && it->nId == eId)
            it = m_lsRemembered.erase(it);
        else
            ++it;
    }
    // The newest entry goes first, so trimming from the end drops the oldest choices.
    m_lsRemembered.prepend(RememberedFolder{strProject, eId, strResolved});
    while (m_lsRemembered.size() > MaxRememberedFolders)
        m_lsRemembered.removeLast();
}

bool MULocationManager::isRememberedDocumentFolder(const QString& strProjectFile, DocumentLocationId eId,
                                                   const QString& strFolder) const
{
    // Entries hold resolved paths, so both arguments are resolved the same way before comparing. A
    // link that has since been pointed elsewhere no longer matches.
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
    // Without a settings object the history lasts only as long as this manager.
    if (!m_pSettings)
        return;
    m_pSettings->beginGroup(QLatin1String(kGroup));
    // An id without history is written with its default, so the next read turns that default into
    // history.
    for (int nId = ProjectLocation; nId <= PackageLocation; ++nId)
        m_pSettings->setValue(QString::number(nId), getHistoryLocation(AppLocationId(nId)));
    // readFromSettings has merged these entries into m_lsRemembered, and the array below stores
    // them in the new form. Saving before reading would lose them.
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
    // Both this loop and the one in saveSettings need the application ids to be contiguous from
    // ProjectLocation to PackageLocation; an id outside that range is not stored.
    for (int nId = ProjectLocation; nId <= PackageLocation; ++nId) {
        const QString strKey = QString::number(nId);
        // A missing key leaves the map untouched, so the default still shows through.
        if (m_pSettings->contains(strKey))
            setHistoryLocation(AppLocationId(nId), m_pSettings->value(strKey).toString());
    }
    m_lsRemembered.clear();
    auto readArray = [this](const char* pszName, bool bWithId) {
        const int nFolders = m_pSettings->beginReadArray(QLatin1String(pszName));
        // The limit counts the entries of both arrays together, so a full new array leaves no room
        // for old ones.
        for (int i = 0; i < nFolders && m_lsRemembered.size() < MaxRememberedFolders; ++i) {
            m_pSettings->setArrayIndex(i);
            const QString strProject = m_pSettings->value(QStringLiteral("project")).toString();
            const QString strFolder = m_pSettings->value(QStringLiteral("folder")).toString();
            // The old array has no ids, so its entries start as valid and count as HTML5 export
            // folders. In the new array, toInt clears bId when the id is missing or not a number,
            // and the entry is dropped.
            bool bId = !bWithId;
            const int nId = bWithId ? m_pSettings->value(QStringLiteral("id")).toInt(&bId) : int(ExportHtml5Location);
            // Settings can be edited by hand, so an id outside the document range or a path that
            // is empty or relative is skipped.
            if (bId && nId >= FirstDocumentLocation && nId <= LastDocumentLocation
                && QDir::isAbsolutePath(strProject) && QDir::isAbsolutePath(strFolder))
                m_lsRemembered.append(RememberedFolder{strProject, nId, strFolder});
        }
        m_pSettings->endArray();
    };
    readArray(kRememberedFolders, true);
    // Read second, so that where both arrays name the same project and id, the newer entry comes
    // first and decides in isRememberedDocumentFolder.
    readArray(kOldExportFolders, false);
    m_pSettings->endGroup();
}
