#include "model/resources/muotherresource.h"

#include "model/resources/muresourcemanager.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Reads line by line; each line is decoded up to a NUL byte, if it has one.
QString readText(QFile &file)
{
    QString strText;
    while (!file.atEnd()) {
        QByteArray baLine = file.readLine();
        const int nNul = baLine.indexOf('\0');
        if (nNul >= 0)
            baLine.truncate(nNul);
        strText += QString::fromUtf8(baLine);
    }
    return strText;
}

} // namespace

MUOtherResource::MUOtherResource() : m_strSourceChecksum(md5Hex(QString())) {}

MUResource *MUOtherResource::clone() const
{
    auto *pCopy = new MUOtherResource(*this);
    pCopy->m_nId = -1;
    pCopy->m_nUsageCount = 0;
    return pCopy;
}

QString MUOtherResource::getFileName4Export() const
{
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
    if (nType < JsFile || nType > CssUrl)
        return;
    if (m_bInclude) {
        if (m_nUsageCount == 0)
            m_nUsageCount = 1;
    } else if (m_nUsageCount == 1) {
        m_nUsageCount = 0;
    }
}

void MUOtherResource::setIncludeResource(bool bInclude)
{
    if (m_nKind < JsFile || m_nKind > CssUrl)
        return;
    m_bInclude = bInclude;
    if (bInclude && m_nUsageCount <= 0)
        m_nUsageCount = 1;
    else if (!bInclude && m_nUsageCount > 0)
        m_nUsageCount = 0;
}

bool MUOtherResource::setContent(const QString &strText)
{
    if (!m_pResourceManager || !(m_nKind == JsFile || m_nKind == CssFile || m_nKind == HtmlFile))
        return false;
    const QString strPath = m_pResourceManager->getAbsTempFilename(this, false);
    if (strPath.isEmpty())
        return false;
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray baText = strText.toUtf8();
    if (file.write(baText) != baText.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString MUOtherResource::getContent()
{
    if (!m_pResourceManager || isUrlKind(m_nKind))
        return QString();
    const QString strPath = m_pResourceManager->getAbsTempFilename(this, false);
    if (strPath.isEmpty())
        return QString();
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return readText(file);
}

void MUOtherResource::setOriginalResource(const QString &strPath)
{
    m_strSourcePath = strPath;
    m_strSourceChecksum = md5Hex(getOriginalContent());
}

QString MUOtherResource::getOriginalContent() const
{
    if (m_strSourcePath.isEmpty())
        return QString();
    QFile file(m_strSourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return readText(file);
}

bool MUOtherResource::updateOriginalResource()
{
    // An unreadable source must not replace the text with nothing.
    if (m_strSourcePath.isEmpty())
        return false;
    QFile file(m_strSourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return setContent(readText(file));
}

bool MUOtherResource::isModified()
{
    return md5Hex(getContent()) != m_strSourceChecksum;
}
