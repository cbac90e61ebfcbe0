/*
 * Files a sound or video under its formats, judging a file by its suffix alone and never opening
 * it. Two maps keyed by format number hold the stored and the hashed names; setFileName() fills
 * both and removeFormat() blanks both. A blank name counts as no file, so the list getters skip
 * it.
 */
#include "model/resources/mediaresource.h"

#include <QFileInfo>

namespace {
// An extension's index is its MediaFormat value: "webm" at index 2 is FormatWebm. Reordering this
// list without the enum would file names under wrong formats.
const char *const s_aExtensions[] = {"mp4", "m4v", "webm", "ogv", "mp3", "m4a", "aac", "wav", "ogg", "oga"};
constexpr int s_nFormatCount = int(sizeof(s_aExtensions) / sizeof(s_aExtensions[0]));
} // namespace

MUResource *MediaResource::clone() const
{
    auto *pCopy = new MediaResource(*this);
    pCopy->m_nId = -1;
    pCopy->m_nUsageCount = 0;
    // The pixel size is measured again for the copy.
    pCopy->m_size = QSize(-1, -1);
    return pCopy;
}

void MediaResource::setFileName(const QString &strFileName)
{
    // The base class takes every name, even one the maps below leave out.
    MUResource::setFileName(strFileName);
    const MediaFormat nFormat = getMediaFormat(strFileName);
    // A name that is no media format is no format's file.
    if (nFormat == FormatNone)
        return;
    m_mapFileNames.insert(nFormat, strFileName);
    // The hash covers the name, not the file's content. The suffix keeps its case here: "a.MP4" is
    // filed under FormatMp4, yet its hashed name ends in ".MP4".
    m_mapHashedFileNames.insert(nFormat, md5Hex(strFileName) + QLatin1Char('.') + QFileInfo(strFileName).suffix());
}

MediaResource::MediaFormat MediaResource::getMediaFormat(const QString &strFileName)
{
    const QString strSuffix = QFileInfo(strFileName).suffix().toLower();
    for (int nFormat = 0; nFormat < s_nFormatCount; ++nFormat) {
        if (strSuffix == QLatin1String(s_aExtensions[nFormat]))
            return MediaFormat(nFormat);
    }
    return FormatNone;
}

QString MediaResource::getExtensionOfFormat(MediaFormat nFormat)
{
    // FormatNone is -1 and would index before the array.
    if (nFormat < 0 || nFormat >= s_nFormatCount)
        return QString();
    return QLatin1String(s_aExtensions[nFormat]);
}

QString MediaResource::getFileName(MediaFormat nFormat) const
{
    return m_mapFileNames.value(nFormat);
}

QString MediaResource::getHashedFileName(MediaFormat nFormat) const
{
    return m_mapHashedFileNames.value(nFormat);
}

QStringList MediaResource::getFileNames() const
{
    QStringList lsNames;
    for (int nFormat : getExistedFormat())
        lsNames << m_mapFileNames.value(nFormat);
    return lsNames;
}

QString MediaResource::exportFileName(const QString &strDisplayName, const QString &strStoredFile)
{
    const QString strName = toSingleFileName(strDisplayName);
    const QString strSuffix = QFileInfo(strStoredFile).suffix().toLower();
    // For a stored "x.mp3", "Song.MP3" stays as it is, "Song" becomes "Song.mp3" and "Song.wav"
    // becomes "Song.wav.mp3".
    if (QFileInfo(strName).suffix().toLower() == strSuffix)
        return strName;
    return strName + QLatin1Char('.') + strSuffix;
}

QStringList MediaResource::getExportFileNames() const
{
    QStringList lsNames;
    for (const QString &strFile : getFileNames())
        lsNames << exportFileName(getName(), strFile);
    return lsNames;
}

QStringList MediaResource::getHashedFileNames() const
{
    QStringList lsNames;
    for (auto it = m_mapHashedFileNames.cbegin(); it != m_mapHashedFileNames.cend(); ++it) {
        if (it.key() >= 0 && it.key() < s_nFormatCount && !it.value().isEmpty())
            lsNames << it.value();
    }
    return lsNames;
}

QList<int> MediaResource::getExistedFormat() const
{
    QList<int> lsFormats;
    for (auto it = m_mapFileNames.cbegin(); it != m_mapFileNames.cend(); ++it) {
        // QMap iterates by ascending key, which gives format order.
        if (it.key() >= 0 && it.key() < s_nFormatCount && !it.value().isEmpty())
            lsFormats << it.key();
    }
    return lsFormats;
}

bool MediaResource::hasFormat(MediaFormat nFormat) const
{
    return !m_mapFileNames.value(nFormat).isEmpty();
}

void MediaResource::removeFormat(MediaFormat nFormat)
{
    // The key stays with an empty value. Without the contains() test, operator[] would insert an
    // entry for a format never set.
    if (m_mapFileNames.contains(nFormat))
        m_mapFileNames[nFormat].clear();
    if (m_mapHashedFileNames.contains(nFormat))
        m_mapHashedFileNames[nFormat].clear();
}
