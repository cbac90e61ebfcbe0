#include "model/io/muownfiles.h"

#include "model/document/mudocument.h"
#include "model/io/muprojectfile.h"
#include "model/resources/muresourcemanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

QString cleanOwnPath(const QString &strPath)
{
    return strPath.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
}

// A name as a disk that ignores case and composition compares it: a name
// refused on one disk is refused on every disk, so that a folder copied
// from one to another keeps the same answer.
QString foldedName(const QString &strName)
{
    return strName.normalized(QString::NormalizationForm_C).toCaseFolded();
}

bool isSameOrBelowFolded(const QString &strFoldedPath, const QString &strFoldedFolder)
{
    return strFoldedPath == strFoldedFolder
        || (strFoldedPath.startsWith(strFoldedFolder)
            && (strFoldedFolder.endsWith(QLatin1Char('/'))
                || strFoldedPath.at(strFoldedFolder.size()) == QLatin1Char('/')));
}

QString ownFilesTr(const char *pszText)
{
    return QCoreApplication::translate("MUOwnFiles", pszText);
}

} // namespace

MUOwnFiles::MUOwnFiles(const MUDocument *pDocument)
{
    addDocument(pDocument);
}

void MUOwnFiles::addDocument(const MUDocument *pDocument)
{
    if (!pDocument || pDocument->getFileName().isEmpty())
        return;
    const QString strProject = pDocument->getFileName();
    add(strProject, false);
    add(MUProjectFile::backupPath(strProject), false);
    add(MUProjectFile::oldPath(strProject), false);
    // The symbol files, like every resource file, lie inside the resource
    // folder: a manager names no file outside it.
    add(pDocument->getResourceFolderPath(), true);
    if (MUResourceManager *pManager = pDocument->getResourceManager())
        addFolder(pManager->getResourceFolderPath());
    if (pDocument->getPreloaderDoc() != pDocument)
        addDocument(pDocument->getPreloaderDoc());
}

void MUOwnFiles::addFolder(const QString &strFolder)
{
    const QString strClean = cleanOwnPath(strFolder);
    for (const Entry &entry : qAsConst(m_lsEntries)) {
        if (entry.bFolder && entry.strPath == strClean)
            return;
    }
    add(strClean, true);
}

void MUOwnFiles::add(const QString &strPath, bool bFolder)
{
    const QString strClean = cleanOwnPath(strPath);
    if (strClean.isEmpty() || strClean == QLatin1String("/"))
        return;
    const QFileInfo info(strClean);
    Entry entry;
    entry.strPath = strClean;
    entry.parent = idOf(info.absolutePath());
    entry.strFoldedName = foldedName(info.fileName());
    entry.bFolder = bFolder;
    if (bFolder)
        entry.self = idOf(strClean);
    m_lsEntries << entry;
}

void MUOwnFiles::allowFolder(const QString &strFolder)
{
    const QString strClean = cleanOwnPath(strFolder);
    struct stat st;
    // A link there could lead anywhere, the resource folder included.
    if (strClean.isEmpty() || ::lstat(QFile::encodeName(strClean).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    m_lsAllowed << Allowed{strClean, foldedName(strClean), {st.st_dev, st.st_ino, true}};
}

MUOwnFiles::Id MUOwnFiles::idOf(const QString &strPath)
{
    struct stat st;
    if (strPath.isEmpty() || ::stat(QFile::encodeName(strPath).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, true};
}

bool MUOwnFiles::covers(const QString &strPath, MUFileFailure *pFailure) const
{
    const QString strClean = cleanOwnPath(strPath);
    if (strClean.isEmpty() || m_lsEntries.isEmpty())
        return false;
    // The folders from the root down to the place, as far as they exist,
    // each by its identity (a link on the way is followed, as a write
    // through it would go), and the name taken in each.
    const QStringList lsNames = strClean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QList<Id> lsChain{idOf(QStringLiteral("/"))};
    QString strPrefix;
    for (const QString &strName : lsNames) {
        if (!lsChain.last().bValid)
            break;
        strPrefix += QLatin1Char('/') + strName;
        lsChain << idOf(strPrefix);
    }
    const QString strFoldedPath = foldedName(strClean);
    for (const Allowed &allowed : m_lsAllowed) {
        if (lsChain.contains(allowed.id) || isSameOrBelowFolded(strFoldedPath, allowed.strFoldedPath))
            return false;
    }

    const Entry *pHit = nullptr;
    for (const Entry &entry : m_lsEntries) {
        for (int i = 0; i < lsChain.size() && !pHit; ++i) {
            if (!lsChain.at(i).bValid)
                break;
            // A folder of the chain is the resource folder itself, or the
            // chain takes the own entry's name in the folder that holds it.
            if ((entry.bFolder && lsChain.at(i) == entry.self)
                || (i < lsNames.size() && lsChain.at(i) == entry.parent
                    && foldedName(lsNames.at(i)) == entry.strFoldedName && (entry.bFolder || i == lsNames.size() - 1)))
                pHit = &entry;
        }
        // Where the disk cannot tell (a folder not there), the path does.
        const QString strFoldedOwn = foldedName(entry.strPath);
        if (!pHit && (entry.bFolder ? isSameOrBelowFolded(strFoldedPath, strFoldedOwn) : strFoldedPath == strFoldedOwn))
            pHit = &entry;
        if (pHit)
            break;
    }
    if (!pHit)
        return false;
    if (pFailure) {
        const QString strOwn = QDir::toNativeSeparators(pHit->strPath);
        *pFailure = {QString(), strPath,
                     pHit->bFolder ? ownFilesTr("The open project keeps its resource files in \"%1\".").arg(strOwn)
                                   : ownFilesTr("This is the open project's own file \"%1\".").arg(strOwn)};
    }
    return true;
}
