/*
 * Reads and writes the text of scripts, style sheets and pages and compares it with the outside
 * file it was imported from. The text is reached through the resource manager, which turns the
 * resource into a path in its folder, so without a manager there is no text. setOriginalResource
 * stores a source path with the MD5 of that file's text, and isModified compares that digest with
 * one of the current text. updateOriginalResource joins both sides: it reads the source whole,
 * then hands the text to setContent.
 */
#include "model/resources/muotherresource.h"

#include "model/io/musafewrite.h"
#include "model/resources/muresourcemanager.h"
#include "model/util/iutils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

// Reads the whole of the open file, then takes it line by line; each line
// is decoded up to a NUL byte, if it has one. False, with *pText untouched,
// when the file cannot be read in full.
bool readText(QFile &file, QString *pText)
{
    QByteArray baData;
    if (!IUtils::readWholeFile(file, &baData))
        return false;
    QString strText;
    int nStart = 0;
    while (nStart < baData.size()) {
        // A line keeps its newline, so the pieces join up to the original text, and the last line
        // may lack one: "ab\ncd" gives the ends 3 and 5. Cutting at a newline byte does not split
        // a UTF-8 sequence.
        int nEnd = baData.indexOf('\n', nStart);
        nEnd = nEnd < 0 ? baData.size() : nEnd + 1;
        const char *pLine = baData.constData() + nStart;
        // What follows the NUL is dropped up to and including the newline, so the next line is
        // joined on directly.
        const auto *pNul = static_cast<const char *>(std::memchr(pLine, '\0', size_t(nEnd - nStart)));
        strText += QString::fromUtf8(pLine, pNul ? int(pNul - pLine) : nEnd - nStart);
        nStart = nEnd;
    }
    *pText = strText;
    return true;
}

} // namespace

// The digest of the empty text matches what getContent gives for a resource without a file, so a
// fresh resource does not count as modified.
MUOtherResource::MUOtherResource() : m_strSourceChecksum(md5Hex(QString())) {}

MUResource *MUOtherResource::clone() const
{
    // The manager pointer and the source path with its checksum are copied too. The id of -1 makes
    // addResource give the copy an id of its own.
    auto *pCopy = new MUOtherResource(*this);
    pCopy->m_nId = -1;
    pCopy->m_nUsageCount = 0;
    return pCopy;
}

QString MUOtherResource::getFileName4Export() const
{
    // For these kinds the file name holds the web address; the base class would build a name from
    // the display name and turn slashes into "_".
    if (isUrlKind(m_nKind))
        return m_strFileName;
    return MUResource::getFileName4Export();
}

void MUOtherResource::setFileName(const QString &strFileName)
{
    MUResource::setFileName(strFileName);
}

bool MUOtherResource::acceptDrag()
{
    return m_nKind == HtmlFile;
}

MUOtherResource::OtherResourceType MUOtherResource::getFileType(const QString &strFileName)
{
    // Only the last suffix counts, in either case: "a.min.JS" is a script. Pages and web addresses
    // are not told apart here and give OtherNone.
    const QString strSuffix = QFileInfo(strFileName).suffix().toLower();
    if (strSuffix == QLatin1String("js"))
        return JsFile;
    if (strSuffix == QLatin1String("css"))
        return CssFile;
    return OtherNone;
}

QString MUOtherResource::getExtensionOfType(OtherResourceType nType)
{
    if (nType == JsFile)
        return QStringLiteral("js");
    if (nType == CssFile)
        return QStringLiteral("css");
    return QString();
}

void MUOtherResource::setResourceType(OtherResourceType nType)
{
    m_nKind = nType;
    // Relies on the enum order: JsFile to CssUrl are 0 to 3. Other kinds have no include flag to
    // mirror, so their count stays.
    if (nType < JsFile || nType > CssUrl)
        return;
    if (m_bInclude) {
        if (m_nUsageCount == 0)
            m_nUsageCount = 1;
    } else if (m_nUsageCount == 1) {
        // Only a count of exactly 1 is taken back here, while setIncludeResource clears any
        // positive count.
        m_nUsageCount = 0;
    }
}

void MUOtherResource::setIncludeResource(bool bInclude)
{
    // For other kinds the flag is not even stored, so the kind has to be set first.
    if (m_nKind < JsFile || m_nKind > CssUrl)
        return;
    m_bInclude = bInclude;
    if (bInclude && m_nUsageCount <= 0)
        m_nUsageCount = 1;
    else if (!bInclude && m_nUsageCount > 0)
        m_nUsageCount = 0;
}

bool MUOtherResource::setContent(const QString &strText, MUFileFailure *pFailure)
{
    if (!m_pResourceManager || !(m_nKind == JsFile || m_nKind == CssFile || m_nKind == HtmlFile))
        return false;
    const QString strPath = m_pResourceManager->getAbsTempFilename(this, false);
    if (strPath.isEmpty()) {
        if (pFailure)
            *pFailure = {QString(), m_pResourceManager->getResourceFolderPath(),
                         QCoreApplication::translate("MUOtherResource",
                                                     "The resource names no file of the resource folder.")};
        return false;
    }
    // The text is written as UTF-8, the encoding readText decodes.
    return MUSafeWrite::writeFile(m_pResourceManager->writeBaseFor(strPath), strPath, strText.toUtf8(), pFailure);
}

QString MUOtherResource::getContent()
{
    if (!m_pResourceManager || isUrlKind(m_nKind))
        return QString();
    const QString strPath = m_pResourceManager->getAbsTempFilename(this, false);
    if (strPath.isEmpty())
        return QString();
    QString strText;
    QFile file;
    // A failed open or read leaves strText empty, so callers cannot tell an unreadable file from
    // an empty one here.
    if (m_pResourceManager->openResourceFile(strPath, &file))
        readText(file, &strText);
    return strText;
}

void MUOtherResource::setOriginalResource(const QString &strPath)
{
    m_strSourcePath = strPath;
    // Needs the path set just above. An unreadable source gives the digest of the empty text.
    m_strSourceChecksum = md5Hex(getOriginalContent());
}

QString MUOtherResource::getOriginalContent() const
{
    QString strText;
    readOriginalContent(&strText);
    return strText;
}

bool MUOtherResource::readOriginalContent(QString *pText, MUFileFailure *pFailure) const
{
    if (!pText)
        return false;
    if (m_strSourcePath.isEmpty()) {
        if (pFailure)
            *pFailure = {QString(), QString(),
                         QCoreApplication::translate("MUOtherResource", "The resource names no original file.")};
        return false;
    }
    // The file the author chose to import, wherever it is.
    QFile file(m_strSourcePath);
    // Caught before opening so that the failure says plainly that the path is a folder.
    if (QFileInfo(m_strSourcePath).isDir()) {
        if (pFailure)
            *pFailure = MUFileFailure::ofErrno(m_strSourcePath, EISDIR);
        return false;
    }
    if (file.open(QIODevice::ReadOnly) && readText(file, pText))
        return true;
    // A read can come up short without a device error; the general text then stands in for the
    // missing error string.
    if (pFailure)
        *pFailure = {QString(), m_strSourcePath,
                     file.error() != QFileDevice::NoError
                         ? file.errorString()
                         : QCoreApplication::translate("MUOtherResource", "The file could not be read whole.")};
    return false;
}

bool MUOtherResource::updateOriginalResource(MUFileFailure *pFailure)
{
    // An unreadable source must not replace the text with nothing.
    QString strText;
    // The write starts only after a complete read, and both steps report through the same failure.
    return readOriginalContent(&strText, pFailure) && setContent(strText, pFailure);
}

bool MUOtherResource::isModified()
{
    return md5Hex(getContent()) != m_strSourceChecksum;
}
