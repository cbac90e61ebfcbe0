#include "model/io/muprojectfile.h"

#include "model/io/mufilelocker.h"
#include "model/io/muproductname.h"
#include "model/services/mupromptservice.h"
#include "model/util/iutils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>

#include <cstdio>

namespace MUProjectFile {

namespace {

QString projectFileTr(const char* pText)
{
    return QCoreApplication::translate("MUProjectFile", pText);
}

bool renameReplacing(const QString& strSource, const QString& strTarget)
{
    return std::rename(QFile::encodeName(strSource).constData(), QFile::encodeName(strTarget).constData()) == 0;
}

} // namespace

QString backupPath(const QString& strProject)
{
    const QFileInfo fi(strProject);
    return fi.absolutePath() + QLatin1Char('/') + backupFileName(strProject);
}

QString backupFileName(const QString& strProject)
{
    return QFileInfo(strProject).completeBaseName() + QStringLiteral(".murelbak");
}

QString oldPath(const QString& strProject)
{
    return strProject + QStringLiteral(".old");
}

QString bothProjectPath(const QString& strProject)
{
    const QFileInfo fi(strProject);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("-backup.murel");
}

QString resourceFolderName(const QString& strProject)
{
    return QFileInfo(strProject).completeBaseName() + QStringLiteral("_res");
}

QString resourceFolderPath(const QString& strProject)
{
    return QFileInfo(strProject).absolutePath() + QLatin1Char('/') + resourceFolderName(strProject);
}

ReadResult readProject(const QString& strPath, QJsonObject* pjoData)
{
    QFile file(strPath);
    if (!file.exists())
        return ReadMissing;
    if (!file.open(QIODevice::ReadOnly))
        return ReadUnreadable;
    const QByteArray baData = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ReadUnreadable;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(baData, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return ReadInvalid;
    if (pjoData)
        *pjoData = doc.object();
    return ReadOk;
}

QString readErrorText(ReadResult eResult, const QString& strPath)
{
    switch (eResult) {
    case ReadMissing:
        return projectFileTr("File doesn't exist.") + QStringLiteral("\n\n") + strPath;
    case ReadUnreadable:
        return projectFileTr("Unable to read project data.");
    case ReadInvalid:
        return projectFileTr("The project file format is invalid.");
    case ReadOk:
        break;
    }
    return QString();
}

WriteResult writeFileSafely(const QString& strPath, const QByteArray& baData)
{
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return WriteOpenFailed;
    if (file.write(baData) != baData.size()) {
        file.cancelWriting();
        return WriteIncomplete;
    }
    if (!file.commit())
        return WriteIncomplete;
    return WriteOk;
}

WriteResult writeProject(const QString& strPath, const QJsonObject& joData)
{
    return writeFileSafely(strPath, QJsonDocument(joData).toJson(QJsonDocument::Compact));
}

QString writeErrorText(WriteResult eResult)
{
    switch (eResult) {
    case WriteOpenFailed:
        return projectFileTr("Cannot write project data.");
    case WriteIncomplete:
        return projectFileTr("Error when saving document information.");
    case WriteOk:
        break;
    }
    return QString();
}

int currentFileFormat()
{
    return 3;
}

bool checkFormatBeforeSaving(int nFileFormat)
{
    if (nFileFormat == currentFileFormat())
        return true;
    const QString strText =
        projectFileTr("The project will be saved in the file format that can only be opened by %1 %2 or later.\n"
                      "Do you want to continue?")
            .arg(QString::fromLatin1(kProductName), QStringLiteral("2.5.0"));
    return MUPromptService::question(QString::fromLatin1(kProductName), strText,
                                 MUPrompt::Buttons(MUPrompt::Yes | MUPrompt::No), MUPrompt::No)
        == MUPrompt::Yes;
}

RecoveryChoice askRecovery()
{
    MUMessageBoxRequest request;
    request.m_eKind = MUMessageBoxRequest::Custom;
    request.m_strImage = QStringLiteral("question");
    request.m_strTitle = QString::fromLatin1(kProductName);
    request.m_strText = projectFileTr("The project was closed unexpectedly or the data was corrupted.\n"
                                      "Please select an option to continue.");
    request.m_buttons = MUPrompt::Ok | MUPrompt::Open | MUPrompt::Save | MUPrompt::Cancel;
    request.m_lsButtonTexts = {{MUPrompt::Ok, projectFileTr("Open Backup")},
                               {MUPrompt::Open, projectFileTr("Open Both")},
                               {MUPrompt::Save, projectFileTr("Open Last Saved")}};
    switch (MUPromptService::ask(request)) {
    case MUPrompt::Ok:
        return RecoveryOpenBackup;
    case MUPrompt::Open:
        return RecoveryOpenBoth;
    case MUPrompt::Save:
        return RecoveryOpenLastSaved;
    default:
        return RecoveryCancel;
    }
}

QString freeAsideName(const QString& strOld)
{
    for (int n = 1;; ++n) {
        const QString strCandidate = strOld + QLatin1Char('.') + QString::number(n);
        if (!QFileInfo::exists(strCandidate) && !QFileInfo(strCandidate).isSymLink())
            return strCandidate;
    }
}

bool switchToBackup(const QString& strProject)
{
    const QString strBackup = backupPath(strProject);
    const QString strOld = oldPath(strProject);
    if (!QFileInfo::exists(strBackup))
        return false;
    // A ".old" left by an earlier session may be the only copy of the last
    // saved project: keep it under a free name instead of deleting it.
    if (QFileInfo::exists(strOld) || QFileInfo(strOld).isSymLink()) {
        const QString strAside = freeAsideName(strOld);
        if (!QFile::rename(strOld, strAside)) {
            qWarning() << "Cannot move the earlier" << strOld << "aside";
            return false;
        }
        qInfo() << "Earlier" << strOld << "kept as" << strAside;
    }
    const bool bHadProject = QFileInfo::exists(strProject);
    if (bHadProject && !QFile::rename(strProject, strOld))
        return false;
    if (!QFile::rename(strBackup, strProject)) {
        if (bHadProject && !QFile::rename(strOld, strProject))
            qWarning() << "Cannot restore" << strProject << "from" << strOld;
        return false;
    }
    return true;
}

bool prepareBothCopy(const QString& strProject, QString* pstrCopyProject)
{
    const QString strBackup = backupPath(strProject);
    const QString strCopy = bothProjectPath(strProject);
    const QString strCopyRes = resourceFolderPath(strCopy);
    if (!QFileInfo::exists(strBackup) || QFileInfo::exists(strCopy) || QFileInfo(strCopy).isSymLink()
        || QFileInfo::exists(strCopyRes) || QFileInfo(strCopyRes).isSymLink())
        return false;
    const QString strRes = resourceFolderPath(strProject);
    if (QFileInfo(strRes).isDir()) {
        if (!IUtils::copyDir(strRes, strCopyRes))
            return false;
    } else if (!QDir().mkpath(strCopyRes)) {
        return false;
    }
    if (!QFile::rename(strBackup, strCopy))
        return false;
    if (pstrCopyProject)
        *pstrCopyProject = strCopy;
    return true;
}

bool recoverBeforeOpening(const QString& strProject,
                          const std::function<bool(const QString&)>& fnOpenCopy, bool* pbOpenedAsBackup)
{
    if (pbOpenedAsBackup)
        *pbOpenedAsBackup = false;
    if (!QFileInfo::exists(backupPath(strProject)))
        return true;
    const QString strTitle = QString::fromLatin1(kProductName);
    switch (askRecovery()) {
    case RecoveryOpenBackup:
        if (!switchToBackup(strProject)) {
            MUPromptService::information(strTitle, projectFileTr("Unable to open backup project."));
            return false;
        }
        if (pbOpenedAsBackup)
            *pbOpenedAsBackup = true;
        return true;
    case RecoveryOpenBoth: {
        QString strCopy;
        if (!prepareBothCopy(strProject, &strCopy) || !fnOpenCopy || !fnOpenCopy(strCopy))
            MUPromptService::information(strTitle, projectFileTr("Unable to open backup project."));
        return true;
    }
    case RecoveryOpenLastSaved:
        if (!discardBackup(strProject))
            qWarning() << "Cannot delete the backup of" << strProject;
        return true;
    case RecoveryCancel:
        break;
    }
    return false;
}

bool discardBackup(const QString& strProject)
{
    return QFile::remove(backupPath(strProject));
}

bool restoreLastSaved(const QString& strProject)
{
    const QString strOld = oldPath(strProject);
    if (!QFileInfo(strOld).isFile())
        return false;
    return renameReplacing(strOld, strProject);
}

QString historyEntry(const QString& strProject, const QString& strFile, bool bInResFolder)
{
    return bInResFolder ? resourceFolderName(strProject) + QLatin1Char('/') + strFile : strFile;
}

bool addFileHistory(QStringList& lsHistory, const QString& strProject, const QString& strFile, bool bInResFolder)
{
    const QString strEntry = historyEntry(strProject, strFile, bInResFolder);
    if (lsHistory.contains(strEntry, Qt::CaseSensitive))
        return false;
    lsHistory.append(strEntry);
    return true;
}

bool removeFileHistory(QStringList& lsHistory, const QString& strProject, const QString& strFile,
                       bool bInResFolder)
{
    return lsHistory.removeAll(historyEntry(strProject, strFile, bInResFolder)) > 0;
}

QString historyFilePath(const QString& strProject, const QString& strEntry)
{
    QString strPath;
    if (!IUtils::safeRelativePath(QFileInfo(strProject).absolutePath(), strEntry, &strPath))
        return QString();
    return strPath;
}

bool cleanTempProject(const QString& strProject)
{
    if (strProject.trimmed().isEmpty())
        return false;
    const QFileInfo fi(strProject);
    if (fi.isDir() || fi.fileName().isEmpty())
        return false;
    const QString strFolder = QDir::cleanPath(fi.absolutePath());
    if (strFolder.isEmpty() || QDir(strFolder).isRoot())
        return false;
    bool bOk = true;
    if (fi.exists() || fi.isSymLink())
        bOk = QFile::remove(strProject);
    QString strRes;
    if (!IUtils::safeChildPath(strFolder, resourceFolderName(strProject), &strRes))
        return false;
    if (QFileInfo(strRes).isSymLink())
        return QFile::remove(strRes) && bOk;
    if (QFileInfo::exists(strRes))
        bOk = IUtils::removeDir(strRes) && bOk;
    return bOk;
}

bool copyFileVerified(const QString& strSource, const QString& strTarget)
{
    QFile source(strSource);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(strTarget);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    QByteArray baBuffer(1048576, Qt::Uninitialized);
    qint64 nCopied = 0;
    for (;;) {
        const qint64 nRead = source.read(baBuffer.data(), baBuffer.size());
        if (nRead < 0) {
            target.cancelWriting();
            return false;
        }
        if (nRead == 0)
            break;
        if (target.write(baBuffer.constData(), nRead) != nRead) {
            target.cancelWriting();
            return false;
        }
        nCopied += nRead;
    }
    if (nCopied != source.size() || !target.commit())
        return false;
    return QFileInfo(strTarget).size() == nCopied;
}

QStringList previewHistoryEntries(const QString& strProject)
{
    const QString strBase = QFileInfo(strProject).completeBaseName();
    const QString strPreview = resourceFolderName(strProject) + QStringLiteral("/preview/");
    return {strPreview + QStringLiteral("muplayer.js"), strPreview + strBase + QStringLiteral(".html"),
            strPreview + strBase + QStringLiteral(".js"), strPreview + strBase + QStringLiteral(".css")};
}

bool moveProject(MUProjectMove& move)
{
    const QString strTitle = QString::fromLatin1(kProductName);
    const QString strSource = QFileInfo(move.m_strSource).absoluteFilePath();
    const QString strTarget = QFileInfo(move.m_strTarget).absoluteFilePath();
    const QString strSourceDir = QFileInfo(strSource).absolutePath();
    const QString strTargetDir = QFileInfo(strTarget).absolutePath();

    if (!QFileInfo(strTargetDir).isDir()) {
        MUPromptService::information(strTitle, projectFileTr("The destination directory is invalid."));
        return false;
    }
    // Onto its own place (a new project is made in its folder before its
    // first save) there is nothing to move, and nothing of the source may
    // be cleaned up: it is the target.
    if (QDir::cleanPath(strSource) == QDir::cleanPath(strTarget))
        return move.m_fnSaveInPlace && move.m_fnSaveInPlace();
    if (QFileInfo::exists(strTarget)) {
        if (MUPromptService::question(
                strTitle, projectFileTr("The selected folder has an existing project.\nDo you want to overwrite?"),
                MUPrompt::Buttons(MUPrompt::Yes | MUPrompt::No), MUPrompt::Yes)
            != MUPrompt::Yes)
            return false;
        if (move.m_fnIsOpenElsewhere && move.m_fnIsOpenElsewhere(strTarget)) {
            MUPromptService::information(strTitle, projectFileTr("Cannot overwrite an opening project!"));
            return false;
        }
        // The existing project is replaced only once this one is written.
    }

    // Keep the project as last saved, so the old place can get it back.
    const QString strOld = oldPath(strSource);
    QFile::remove(strOld);
    const bool bHadSaved = QFileInfo(strSource).isFile();
    if (bHadSaved && !copyFileVerified(strSource, strOld)) {
        MUPromptService::information(strTitle, projectFileTr("Could not copy project file."));
        return false;
    }
    if (!move.m_fnSaveInPlace || !move.m_fnSaveInPlace()) {
        QFile::remove(strOld);
        return false;
    }
    if (!copyFileVerified(strSource, strTarget)) {
        MUPromptService::information(strTitle, projectFileTr("Could not copy project file."));
        return false;
    }
    QFile::remove(backupPath(strTarget));
    if (move.m_pLocker) {
        move.m_pLocker->unlock(strSource);
        move.m_pLocker->lock(strTarget);
    }

    if (bHadSaved) {
        if (!renameReplacing(strOld, strSource))
            qWarning() << "Cannot put the last saved project back at" << strSource;
    } else {
        QFile::remove(strSource);
    }
    if (move.m_bTemp)
        QFile::remove(strSource);

    const QString strR0 = resourceFolderName(strSource);
    const QString strR1 = resourceFolderName(strTarget);
    QString strNewRes;
    if (IUtils::safeChildPath(strTargetDir, strR1, &strNewRes))
        QDir().mkpath(strNewRes);

    QSet<QString> setResources;
    for (const QString& strFile : qAsConst(move.m_lsResourceFiles))
        setResources.insert(QDir::cleanPath(QFileInfo(strFile).absoluteFilePath()));

    QStringList lsDummy;
    QStringList& lsHistory = move.m_plsHistory ? *move.m_plsHistory : lsDummy;
    for (const QString& strPreview : previewHistoryEntries(strSource))
        lsHistory.removeAll(strPreview);

    const QStringList lsEntries = lsHistory;
    for (const QString& strEntry : lsEntries) {
        QString strNewEntry = strEntry;
        if (strEntry.startsWith(strR0 + QLatin1Char('/'), Qt::CaseInsensitive))
            strNewEntry = strR1 + strEntry.mid(strR0.size());
        QString strFrom;
        QString strTo;
        if (!IUtils::safeRelativePath(strSourceDir, strEntry, &strFrom)
            || !IUtils::safeRelativePath(strTargetDir, strNewEntry, &strTo)) {
            qWarning() << "File history entry outside the project left behind:" << strEntry;
            lsHistory.removeAll(strEntry);
            continue;
        }
        lsHistory.removeAll(strEntry);
        lsHistory.append(strNewEntry);
        if (QDir::cleanPath(strFrom) == QDir::cleanPath(strTo))
            continue;
        if (!QDir().mkpath(QFileInfo(strTo).path()) || !copyFileVerified(strFrom, strTo)) {
            MUPromptService::information(strTitle, projectFileTr("Error when saving resource file."));
            return false;
        }
        if (move.m_pLocker) {
            move.m_pLocker->lock(strTo);
            move.m_pLocker->unlock(strFrom);
        }
        bool bKeep = !move.m_bTemp && setResources.contains(QDir::cleanPath(strFrom));
        if (bKeep && move.m_nOldFormat <= 1 && move.m_fnFormat && move.m_fnFormat() >= 2 && move.m_fnIsLegacyCopy
            && move.m_fnIsLegacyCopy(strFrom))
            bKeep = false;
        if (!bKeep && !QFile::remove(strFrom))
            qWarning() << "Cannot remove" << strFrom;
    }

    if (move.m_bTemp) {
        QString strOldRes;
        if (IUtils::safeChildPath(strSourceDir, strR0, &strOldRes) && QFileInfo::exists(strOldRes))
            IUtils::removeDir(strOldRes);
    }
    return true;
}

} // namespace MUProjectFile
