#include "model/io/mudocumentfiles.h"

#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/io/mufilelocker.h"
#include "model/io/mufoldertree.h"
#include "model/io/muownfiles.h"
#include "model/io/mupackage.h"
#include "model/io/muprivatefolder.h"
#include "model/io/muprojectfile.h"
#include "model/io/musafewrite.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QtWidgets/QUndoStack>

#include <unistd.h>

namespace MUDocumentFiles {

namespace {

void inform(const QString &strText)
{
    MUPromptService::information(QStringLiteral("Murel"), strText);
}

QString documentFilesTr(const char *pText)
{
    return QCoreApplication::translate("MUDocumentFiles", pText);
}

// The project's JSON for a save or a package, once the act that writes it
// has finished the edits in progress (and stopped playback); false when the
// author does not want it written in the current file format or the data
// cannot be made (the author is told of the latter).
bool projectDataToWrite(MUDocument &doc, QByteArray &baData)
{
    if (!MUProjectFile::checkFormatBeforeSaving(doc.getFileFormat()))
        return false;
    if (!doc.saveDataToJson(baData)) {
        inform(documentFilesTr("Cannot save project data."));
        return false;
    }
    return true;
}

} // namespace

bool save(MUDocument &doc)
{
    QByteArray baData;
    if (!projectDataToWrite(doc, baData))
        return false;
    const QString strPath = doc.getFileName();
    MUFileLocker *pLocker = doc.getFileLocker();
    if (pLocker)
        pLocker->unlock(strPath);
    // Written beside and swapped in whole: a failure keeps the last saved file.
    MUFileFailure failure;
    const MUProjectFile::WriteResult eResult =
        MUProjectFile::writeFileSafely(strPath, baData, &failure, doc.getWriteBase());
    if (pLocker)
        pLocker->lock(strPath);
    if (eResult != MUProjectFile::WriteOk) {
        failure.told(MUProjectFile::writeErrorText(eResult)).report();
        return false;
    }
    doc.setFileFormat(MUProjectFile::currentFileFormat());
    if (MUResourceManager *pManager = doc.getResourceManager()) {
        MUFileFailure symbolFailure;
        if (!pManager->saveAllSymbolsState(&symbolFailure)) {
            symbolFailure.told(documentFilesTr("Cannot save project. Some symbols cannot be saved.")).report();
            return false;
        }
    }
    const bool bWasTemp = doc.isTempDocument();
    const QString strBackup = MUProjectFile::backupPath(strPath);
    // A link of that name goes too (removed itself, never its target).
    if (QFileInfo::exists(strBackup) || MUSafeWrite::isLink(strBackup)) {
        MUFolderTree::removeFile(doc.getWriteBase(), strBackup);
        doc.removeFileHistory(MUProjectFile::backupFileName(strPath), false);
    }
    doc.setFileName(strPath);
    doc.setIsTempDocument(false);
    if (doc.isOpenAsBackup()) {
        doc.setOpenAsBackup(false);
        const QString strOld = MUProjectFile::oldPath(strPath);
        if (pLocker)
            pLocker->unlock(strOld);
        MUFolderTree::removeFile(doc.getWriteBase(), strOld);
        if (doc.getUndoStack()->isClean())
            emit doc.titleChanged();
    }
    const bool bMarked = doc.isModified();
    doc.markSaved();
    // A new project saved where New Project put it shows no unsaved mark
    // any more, though it had no change to save.
    if (bWasTemp && !bMarked)
        emit doc.modifyChanged(false);
    emit doc.changesSaved();
    return true;
}

bool saveBackup(MUDocument &doc)
{
    if (doc.getUndoStack()->isClean())
        return false;
    QByteArray baData;
    if (!doc.saveDataToJson(baData))
        return false;
    if (MUResourceManager *pManager = doc.getResourceManager()) {
        if (!pManager->saveAllSymbolsState())
            return false;
    }
    const QString strPath = doc.getFileName();
    doc.addFileHistory(MUProjectFile::backupFileName(strPath), false);
    // A link at the backup's name is replaced by the backup, never written
    // through; a linked folder on the way refuses it.
    MUFileFailure failure;
    if (MUProjectFile::writeFileSafely(MUProjectFile::backupPath(strPath), baData, &failure, doc.getWriteBase())
        != MUProjectFile::WriteOk) {
        qWarning().noquote() << "Backup not written:" << failure.text();
        return false;
    }
    return true;
}

bool open(MUDocument &doc, const std::function<bool(const QString &)> &fnOpenCopy)
{
    const QString strPath = doc.getFileName();
    // What an editor killed during an act in the project's folders left
    // there goes now, and what it had set aside is back before the project
    // is read. The resource folder is reached without following a link.
    const QString strFolder = QFileInfo(strPath).absolutePath();
    MUPrivateFolder::sweep(strFolder);
    const int nResourceFd =
        MUSafeWrite::openFolder(strFolder, MUProjectFile::resourceFolderName(strPath), false);
    if (nResourceFd >= 0) {
        MUPrivateFolder::sweepInAct(nResourceFd, MUProjectFile::resourceFolderPath(strPath));
        ::close(nResourceFd);
    }
    bool bAsBackup = false;
    if (!MUProjectFile::recoverBeforeOpening(strPath, fnOpenCopy, &bAsBackup))
        return false;
    if (bAsBackup) {
        doc.setOpenAsBackup(true);
        if (MUFileLocker *pLocker = doc.getFileLocker())
            pLocker->lock(MUProjectFile::oldPath(strPath));
    }
    QJsonObject joData;
    MUProjectFile::SceneTexts scenes;
    MUFileFailure readFailure;
    const MUProjectFile::ReadResult eRead = MUProjectFile::readProjectInParts(strPath, &joData, &scenes, &readFailure);
    if (eRead != MUProjectFile::ReadOk) {
        readFailure.told(MUProjectFile::readErrorText(eRead)).report();
        return false;
    }
    doc.setSceneTexts(&scenes);
    const bool bLoaded = doc.loadData(joData);
    doc.setSceneTexts(nullptr);
    if (!bLoaded)
        return false;
    doc.setFileName(strPath);
    doc.regApplicationFont();
    if (MUFileLocker *pLocker = doc.getFileLocker())
        pLocker->lock(strPath);
    return true;
}

bool cleanTempDir(MUDocument &doc)
{
    return MUProjectFile::cleanTempProject(doc.getFileName());
}

bool saveToPackage(MUDocument &doc, const QString &strFileName)
{
    // A package goes to others: no folder of the author's goes with it.
    struct LeaveOutLocations {
        MUDocument *pDoc;
        ~LeaveOutLocations()
        {
            pDoc->setLeaveOutLocations(false);
        }
    };
    // A package never replaces the project it is made of, nor lands in its
    // resource folder.
    MUFileFailure refusal;
    if (MUOwnFiles(&doc).covers(strFileName, &refusal)) {
        refusal.told(documentFilesTr("Cannot create package file.")).report();
        return false;
    }
    doc.setLeaveOutLocations(true);
    const LeaveOutLocations restoreDoc{&doc};
    QByteArray baData;
    if (!projectDataToWrite(doc, baData))
        return false;
    MUPackageWriter writer;
    writer.setProjectData(baData);
    // Read below the project's folder, never through a link a received
    // project put there.
    if (MUResourceManager *pManager = doc.getResourceManager())
        writer.setResourceFiles(pManager->getAbsTempFilenames(true, true),
                                pManager->writeBaseFor(pManager->getResourceFolderPath()));
    MUDocument *pPreloader = doc.hasCustomLoader() ? doc.getPreloaderDoc() : nullptr;
    if (pPreloader) {
        QJsonObject joPreloader;
        pPreloader->setLeaveOutLocations(true);
        const LeaveOutLocations restorePreloader{pPreloader};
        pPreloader->saveData(joPreloader);
        QStringList lsFiles;
        QString strBase;
        if (MUResourceManager *pManager = pPreloader->getResourceManager()) {
            lsFiles = pManager->getAbsTempFilenames(true, true);
            strBase = pManager->writeBaseFor(pManager->getResourceFolderPath());
        }
        writer.setPreloader(QJsonDocument(joPreloader).toJson(QJsonDocument::Compact), lsFiles, strBase);
    }
    return writer.write(strFileName);
}

bool extractPackage(const QString &strFileName, const QString &strLocation, bool bReplaceProject)
{
    MUPackageReader reader;
    reader.setReplaceProject(bReplaceProject);
    return reader.extract(strFileName, strLocation);
}

bool importPackage(const QString &strFileName, const QString &strLocation, const MUProjectPlace &place)
{
    if (!extractPackage(strFileName, strLocation, place.m_bReplacesProject))
        return false;
    if (!place.m_strDefaultLocation.isEmpty())
        MULocationManager::getInstance()->keepProjectLocation(place.m_strDefaultLocation);
    return true;
}

bool prepareClose(MUDocument &doc)
{
    if (doc.isOpenAsBackup()) {
        const MUPrompt::Button eAnswer = MUPromptService::question(
            QStringLiteral("Murel"), documentFilesTr("Do you want to used this backup version of the current project?"),
            MUPrompt::Buttons(MUPrompt::Yes | MUPrompt::No | MUPrompt::Cancel), MUPrompt::Yes);
        if (eAnswer == MUPrompt::Yes) {
            // A failed save keeps the document open, so the backup's
            // content is not lost with it.
            if (!doc.save())
                return false;
        } else if (eAnswer == MUPrompt::No) {
            const QString strPath = doc.getFileName();
            MUFileLocker *pLocker = doc.getFileLocker();
            if (pLocker) {
                pLocker->unlock(strPath);
                pLocker->unlock(MUProjectFile::oldPath(strPath));
            }
            MUFileFailure restoreFailure;
            const bool bRestored = MUProjectFile::restoreLastSaved(strPath, &restoreFailure);
            if (pLocker)
                pLocker->lock(strPath);
            if (!bRestored) {
                if (pLocker)
                    pLocker->lock(MUProjectFile::oldPath(strPath));
                restoreFailure.told(documentFilesTr("Cannot restore the last saved project.")).report();
                return false;
            }
            doc.setOpenAsBackup(false);
            doc.markSaved();
        } else {
            return false;
        }
    }
    // The act that closes the project finished the preloader's edits too.
    if (MUDocument *pPreloader = doc.getPreloaderDoc()) {
        if (!pPreloader->closeFinished())
            return false;
        pPreloader->requestClosing(false);
    }
    return true;
}

bool saveTo(MUDocument &doc, const QString &strFile, const std::function<bool(const QString &)> &fnIsOpenElsewhere)
{
    const QString strSuffix = QFileInfo(strFile).suffix().toLower();
    const QString strName = QFileInfo(strFile).completeBaseName();
    if (strSuffix == QLatin1String("murel") && MUPrivateFolder::isReservedName(strName)) {
        MUFileFailure{MUPrivateFolder::reservedNameMessage(strName), strFile, QString()}.report();
        return false;
    }
    if (strSuffix == QLatin1String("murelpack"))
        return saveToPackage(doc, strFile);
    if (strSuffix != QLatin1String("murel"))
        return false;
    const QString strSource = doc.getFileName();
    const QFileInfo fiTarget(strFile);
    if (fiTarget.exists() && QFileInfo::exists(strSource)
        && fiTarget.canonicalFilePath() == QFileInfo(strSource).canonicalFilePath())
        return doc.save();

    MUProjectMove move;
    move.m_strSource = strSource;
    move.m_strTarget = strFile;
    move.m_bTemp = doc.isTempDocument();
    move.m_nOldFormat = doc.getFileFormat();
    move.m_fnFormat = [&doc] { return doc.getFileFormat(); };
    MUResourceManager *pManager = doc.getResourceManager();
    if (pManager)
        move.m_lsResourceFiles = pManager->getAbsTempFilenames(true, false);
    QStringList lsHistory = doc.getFileHistory();
    move.m_plsHistory = &lsHistory;
    move.m_pLocker = doc.getFileLocker();
    move.m_fnSaveInPlace = [&doc] { return doc.save(); };
    move.m_fnIsOpenElsewhere = fnIsOpenElsewhere;
    if (pManager)
        move.m_fnIsLegacyCopy = [pManager](const QString &strPath) { return pManager->isTempResource(strPath); };
    const QStringList lsBefore = doc.getFileHistory();
    const bool bMoved = MUProjectFile::moveProject(move);
    // The document's history follows the files that were moved.
    doc.replaceFileHistory(lsBefore, lsHistory);
    if (!bMoved)
        return false;
    if (move.m_bTemp)
        doc.setIsTempDocument(false);
    doc.setFileName(QFileInfo(strFile).absoluteFilePath());
    emit doc.titleChanged();
    emit doc.locationChanged();
    return true;
}

QString html5EntryFileName(const MUDocument &doc)
{
    return doc.getName() + QStringLiteral(".html");
}

QString html5DataFileName(const MUDocument &doc)
{
    return doc.getName() + QStringLiteral(".js");
}

QString html5CssFileName(const MUDocument &doc)
{
    return doc.getName() + QStringLiteral(".css");
}

} // namespace MUDocumentFiles
