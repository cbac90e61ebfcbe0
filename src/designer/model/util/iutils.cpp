/*
 * Generates names, splits times, reads files, handles folders and decides whether a path built
 * from a name stays below a given folder. The path checks form a chain: safeChildPath() and
 * safeRelativePath() first judge the name by its characters, then pass the joined path to
 * isPathInside(), which compares two results of resolvedPath(). That resolution reads symbolic
 * links from disk in resolveComponents(); an empty string from it means failure, and the check
 * then answers false. The innermost-first list from missingFolders() has the order
 * removeEmptyFolders() needs, since a child must go before its parent.
 */
#include "model/util/iutils.h"

#include "model/util/muroundhalfup.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

#include <unistd.h>

namespace {

// Resolves strPath component by component, following every symbolic link
// that exists (also a dangling one, through its target). nDepth bounds link
// chains so that a loop ends.
QString resolveComponents(const QString& strPath, int nDepth)
{
    // The depth grows by one for each link met inside another link's target, not for each link
    // along the path. The empty result passes up through every level of the recursion.
    if (nDepth > 40)
        return QString();
    // Not QFileInfo::absoluteFilePath(): it drops ".." lexically, which is
    // wrong after a symbolic link.
    const QString strAbsolute = QDir::isAbsolutePath(strPath) ? strPath
                                                              : QDir::currentPath() + QLatin1Char('/') + strPath;
    // Empty parts are skipped, so doubled and trailing slashes vanish: "/a//b/" gives "/a/b". Only
    // the root itself ends in a slash, which is why the joins test for one.
    const QStringList lsParts = strAbsolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString strCurrent = QStringLiteral("/");
    bool bExisting = true; // below a missing component nothing can be a link
    for (const QString& strPart : lsParts) {
        if (strPart == QLatin1String("."))
            continue;
        // strCurrent is already resolved here, so ".." leaves the link's target and not the link:
        // with /a/link pointing to /x/y, "/a/link/.." gives "/x". At the root it stays at the
        // root.
        if (strPart == QLatin1String("..")) {
            strCurrent = QFileInfo(strCurrent).path();
            continue;
        }
        QString strNext = strCurrent.endsWith(QLatin1Char('/')) ? strCurrent + strPart
                                                                 : strCurrent + QLatin1Char('/') + strPart;
        if (bExisting) {
            const QFileInfo info(strNext);
            if (info.isSymLink()) {
                // The raw link text: QFile::symLinkTarget() would clean ".."
                // lexically, which is wrong when the link points at a link.
                const QByteArray baLink = QFile::encodeName(strNext);
                char szBuffer[4096];
                // readlink() writes no terminating NUL, so the text is taken by the returned
                // length.
                const ssize_t nLen = ::readlink(baLink.constData(), szBuffer, sizeof(szBuffer) - 1);
                if (nLen <= 0)
                    return QString();
                const QString strRaw = QFile::decodeName(QByteArray(szBuffer, int(nLen)));
                // A relative target counts from the folder that holds the link, which is
                // strCurrent, not from the working directory.
                const QString strTarget = strRaw.startsWith(QLatin1Char('/'))
                                              ? strRaw
                                              : strCurrent + QLatin1Char('/') + strRaw;
                strNext = resolveComponents(strTarget, nDepth + 1);
                if (strNext.isEmpty())
                    return QString();
            } else if (!info.exists()) {
                bExisting = false;
            }
        }
        strCurrent = strNext;
    }
    return strCurrent;
}

} // namespace

namespace IUtils {

QString genContainerId()
{
    static const QString s_strAlphabet =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QRandomGenerator* pRandom = QRandomGenerator::system();
    QString strId;
    strId.reserve(8);
    // The bound is exclusive: indexes 0 to 41 cover the 26 small letters and the 16 capitals A to
    // P.
    strId.append(s_strAlphabet.at(int(pRandom->bounded(42))));
    for (int i = 0; i < 7; ++i)
        strId.append(s_strAlphabet.at(int(pRandom->bounded(52))));
    return strId;
}

QString genRandomString(int nLength)
{
    static const QString s_strAlphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QRandomGenerator* pRandom = QRandomGenerator::system();
    QString strResult;
    if (nLength <= 0)
        return strResult;
    strResult.reserve(nLength);
    for (int i = 0; i < nLength; ++i)
        strResult.append(s_strAlphabet.at(int(pRandom->bounded(62))));
    return strResult;
}

ClockTime splitClockTime(long nMs)
{
    ClockTime time;
    // Each fraction is scaled back up and rounded, because floating-point error can leave it just
    // under a whole number, where a cast would lose one. For 3661500 ms, dS is 3661.5, giving 500
    // ms; dM is about 61.0167, giving 1 s; dH is about 1.0167, giving 1 h and 1 min.
    const double dS = nMs / 1000.0;
    const long nS = static_cast<long>(dS);
    time.nMillis = roundHalfUp((dS - nS) * 1000.0);
    const double dM = nS / 60.0;
    const long nM = static_cast<long>(dM);
    time.nSeconds = roundHalfUp((dM - nM) * 60.0);
    const double dH = nM / 60.0;
    time.nHours = static_cast<long>(dH);
    time.nMinutes = roundHalfUp((dH - time.nHours) * 60.0);
    return time;
}

QString time2String(long nMs)
{
    const ClockTime time = splitClockTime(nMs);
    const QChar cZero(QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3.%4")
        .arg(qlonglong(time.nHours), 2, 10, cZero)
        .arg(qlonglong(time.nMinutes), 2, 10, cZero)
        .arg(qlonglong(time.nSeconds), 2, 10, cZero)
        .arg(qlonglong(time.nMillis), 3, 10, cZero);
}

QString uniqueName(const QString& strName, const QString& strPrefix,
                   const std::function<bool(const QString&)>& isTaken, int* pNumber)
{
    int n = pNumber ? qMax(1, *pNumber) : 1;
    // Cleared before the early return, so that 0 reports strName taken unchanged. The start value
    // must be read first.
    if (pNumber)
        *pNumber = 0;
    if (!strName.isEmpty() && !isTaken(strName))
        return strName;
    const QString& strBase = strName.isEmpty() ? strPrefix : strName;
    QString strCandidate = QString("%1_%2").arg(strBase).arg(n);
    // Ends only when isTaken refuses a candidate. With "a", "a_1" and "a_2" taken and a start of
    // 1, the result is "a_3" and *pNumber becomes 3.
    while (isTaken(strCandidate))
        strCandidate = QString("%1_%2").arg(strBase).arg(++n);
    if (pNumber)
        *pNumber = n;
    return strCandidate;
}

QString convert2ValidResourceName(QString strName)
{
    // Characters are replaced one for one, so different names can become equal: "a/b" and "a:b"
    // both give "a_b". An empty name, "." and ".." come back unchanged.
    static const QRegularExpression s_reUnsafe(QStringLiteral("[/\\\\:*?\"<>|]"));
    return strName.replace(s_reUnsafe, QStringLiteral("_"));
}

QString addBracketStringFontFamily(QString strFamily)
{
    // A list is returned before the quotes are touched, so it keeps its double quotes.
    if (strFamily.contains(QLatin1Char(',')))
        return strFamily;
    strFamily.remove(QLatin1Char('"'));
    if (!strFamily.contains(QLatin1Char('\'')))
        strFamily = QLatin1Char('\'') + strFamily + QLatin1Char('\'');
    return strFamily;
}

bool readWholeFile(QFileDevice& file, QByteArray* pData)
{
    // Files under /proc and the like report size 0 yet have text; only a
    // size above 0 is a promise of that many bytes.
    const qint64 nExpected = file.isSequential() ? 0 : file.size() - file.pos();
    const QByteArray baData = file.readAll();
    // readAll() has no failure result of its own, hence the look at error(). More bytes than
    // expected are accepted, as the file may have grown.
    if (file.error() != QFileDevice::NoError || baData.size() < nExpected)
        return false;
    if (pData)
        *pData = baData;
    return true;
}

QStringList missingFolders(const QString& strPath)
{
    QStringList lsMissing;
    if (strPath.isEmpty())
        return lsMissing;
    QString strFolder = QDir::cleanPath(QDir(strPath).absolutePath());
    // exists() follows links and is false for a dangling one, so isSymLink() stops the climb there
    // too. With only /a present, "/a/b/c" gives "/a/b/c", then "/a/b".
    while (!QFileInfo::exists(strFolder) && !QFileInfo(strFolder).isSymLink()) {
        lsMissing.append(strFolder);
        const QString strParent = QFileInfo(strFolder).absolutePath();
        if (strParent == strFolder)
            break;
        strFolder = strParent;
    }
    return lsMissing;
}

void removeEmptyFolders(const QStringList& lsFolders)
{
    for (const QString& strFolder : lsFolders) {
        const QFileInfo folder(strFolder);
        // A folder that is already gone does not stop the run; its parent is still tried. isDir()
        // follows links, so links are excluded separately.
        if (folder.isSymLink() || !folder.isDir())
            continue;
        // rmdir removes only an empty folder.
        if (!QDir().rmdir(strFolder))
            return;
    }
}

bool isSafeFileName(const QString& strName)
{
    if (strName.isEmpty() || strName == QLatin1String(".") || strName == QLatin1String(".."))
        return false;
    if (strName.contains(QLatin1Char('/')) || strName.contains(QLatin1Char('\\'))
        || strName.contains(QChar(0)))
        return false;
    if (strName.size() >= 2 && strName.at(1) == QLatin1Char(':') && strName.at(0).isLetter())
        return false;
    return true;
}

QString resolvedPath(const QString& strPath)
{
    if (strPath.isEmpty())
        return QString();
    return resolveComponents(strPath, 0);
}

bool isPathInside(const QString& strFolder, const QString& strPath)
{
    // System calls end a path at a NUL, so the path compared would differ from the one opened.
    if (strFolder.isEmpty() || strPath.isEmpty() || strFolder.contains(QChar(0)) || strPath.contains(QChar(0)))
        return false;
    const QString strRealFolder = resolvedPath(strFolder);
    const QString strRealPath = resolvedPath(strPath);
    if (strRealFolder.isEmpty() || strRealPath.isEmpty())
        return false;
    // The closing slash keeps "/a/bc" from counting as inside "/a/b". The size test refuses the
    // root as a path inside itself.
    const QString strPrefix = strRealFolder.endsWith(QLatin1Char('/')) ? strRealFolder
                                                                        : strRealFolder + QLatin1Char('/');
    return strRealPath.size() > strPrefix.size() && strRealPath.startsWith(strPrefix);
}

bool safeChildPath(const QString& strFolder, const QString& strName, QString* pOut)
{
    if (!isSafeFileName(strName))
        return false;
    const QString strPath = QDir(strFolder).filePath(strName);
    if (!isPathInside(strFolder, strPath))
        return false;
    // The caller gets the joined path, with its links unresolved; on failure *pOut is left as it
    // was.
    if (pOut)
        *pOut = strPath;
    return true;
}

bool safeRelativePath(const QString& strFolder, const QString& strRelative, QString* pOut)
{
    // Empty parts are kept here on purpose of the check: "/a", "a//b", "a/" and an empty string
    // each yield an empty part, which isSafeFileName() refuses.
    const QStringList lsParts = strRelative.split(QLatin1Char('/'));
    for (const QString& strPart : lsParts) {
        if (!isSafeFileName(strPart))
            return false;
    }
    const QString strPath = QDir(strFolder).filePath(strRelative);
    if (!isPathInside(strFolder, strPath))
        return false;
    if (pOut)
        *pOut = strPath;
    return true;
}

} // namespace IUtils

int toQFontWeight(int nCssWeight)
{
    // The tests must stay in ascending order, since each relies on the lower ranges having
    // returned. Values below 100, including 0 and negatives, get the normal weight, not the
    // lightest.
    if (nCssWeight < 100)
        return 50;
    if (nCssWeight < 350)
        return 25;
    if (nCssWeight < 550)
        return 50;
    if (nCssWeight < 650)
        return 63;
    if (nCssWeight < 750)
        return 75;
    return 87;
}
