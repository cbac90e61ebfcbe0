/*
 * Implements what all assets share: identity, names, the deleted flag and the tables of extensions
 * and dialog filters by type. setFileName derives the hashed name once, from the type at that
 * moment, while getFileName4Export builds its name from the display name at each call. Deleting or
 * restoring a symbol reaches through the manager to the symbol's scenes and their resource uses.
 * The filter functions share one table that is filled at first use, so a later change of language
 * does not alter their texts.
 */
#include "model/resources/muresource.h"

#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/resources/muresourcemanager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QMap>

namespace {

// The literals passed in are the lookup keys of the translation, so changing one at a call loses
// its translated text.
QString resourceTr(const char *pText)
{
    return QCoreApplication::translate("MUResource", pText);
}

QString suffixOf(const QString &strName)
{
    // The part after the last dot, in its own case and without the dot: "a.tar.gz" gives "gz", a
    // name without a dot gives "".
    return QFileInfo(strName).suffix();
}

// Filter texts are translated once, when first asked for.
const QMap<int, QString> &filterTexts()
{
    // Fonts and other files have no entry, so a lookup for them gives an empty string.
    static const QMap<int, QString> s_mapFilters = {
        {MUResource::ResourceImage, resourceTr("Image Files (*.png *.jpg *.jpeg *.bmp *.gif *.svg)")},
        {MUResource::ResourceAudio, resourceTr("Audio Files (*.mp3 *.wav *.m4a *.aac *.ogg *.oga)")},
        {MUResource::ResourceVideo, resourceTr("Video Files (*.mp4 *.m4v *.webm *.ogv)")},
        {MUResource::ResourceSymbol, resourceTr("Symbol Files (*.%1)").arg(QStringLiteral("murelsym"))},
        {MUResource::ResourceJs, resourceTr("JavaScript Files (*.js)")},
        {MUResource::ResourceCss, resourceTr("Cascade Style Sheets Files (*.css)")},
        {MUResource::ResourceHtml, resourceTr("Hypertext Markup Language Files (*.html)")},
    };
    return s_mapFilters;
}

} // namespace

// A resource read from a project gets its stored uuid afterwards, in place of this one.
MUResource::MUResource() : m_uuid(QUuid::createUuid()) {}

MUResource::~MUResource() = default;

MUResource *MUResource::clone() const
{
    // This copies the base part alone, so a derived class with data of its own has to override
    // clone, as MUOtherResource does.
    auto *pCopy = new MUResource(*this);
    pCopy->m_nId = -1;
    pCopy->m_nUsageCount = 0;
    return pCopy;
}

QString MUResource::getFileName4Export() const
{
    const QString strSuffix = suffixOf(m_strFileName);
    QString strResult;
    // The suffixes are compared with case. With the file "x.png", the name "logo.png" stays,
    // "logo" becomes "logo.png" and "v1.2" becomes "v1.2.png", since "2" is not the file's suffix.
    if (suffixOf(m_strName) == strSuffix) {
        strResult = m_strName;
    } else {
        strResult = m_strName;
        // Windows does not allow most of these characters in file names. Slashes are left to
        // toSingleFileName below.
        for (const QChar ch : {QChar('<'), QChar('>'), QChar(':'), QChar('"'), QChar('|'), QChar('?'),
                               QChar('*'), QChar('\n')})
            strResult.replace(ch, QLatin1Char('_'));
        strResult += QLatin1Char('.') + strSuffix;
    }
    // Display names come from project files and authors; the export name
    // becomes a file name in the output folder, so it must not name a path.
    return toSingleFileName(strResult);
}

QString MUResource::toSingleFileName(QString strName)
{
    for (const QChar ch : {QChar('/'), QChar('\\'), QChar(0)})
        strName.replace(ch, QLatin1Char('_'));
    // Tested after the replacing and against the whole name: "../x" is already ".._x" by now and
    // needs no prefix.
    if (strName.isEmpty() || strName == QLatin1String(".") || strName == QLatin1String(".."))
        strName.prepend(QLatin1Char('_'));
    return strName;
}

QString MUResource::getFileName() const
{
    return m_strFileName;
}

QString MUResource::getHashedFileName() const
{
    return m_strHashedFileName;
}

void MUResource::setFileName(const QString &strFileName)
{
    m_strFileName = strFileName;
    // 32 hexadecimal digits, a dot and the suffix in its own case. adoptLegacyFiles looks for
    // files under this name when it opens an older project, so the form must not change.
    m_strHashedFileName = md5Hex(strFileName) + QLatin1Char('.') + suffixOf(strFileName);
    if (m_nType == ResourceSymbol)
        m_strHashedFileName += QLatin1Char('_');
}

bool MUResource::acceptDrag()
{
    return m_nType != ResourceMisc;
}

void MUResource::setDeleted(bool bDeleted)
{
    m_bDeleted = bDeleted;
    // While a project is being read the resource has no manager yet, so parseResource only sets
    // the flag through this call.
    if (m_nType != ResourceSymbol || !m_pResourceManager)
        return;
    // A deleted symbol gives back the uses of everything its scenes show,
    // and takes them again when it is restored. Each element holds at most
    // one use, so repeating either does not count twice.
    MUSymbol *pSymbol = m_pResourceManager->getSymbolForResource(this);
    // A symbol that is not loaded has no scenes, so there are no uses to give back or take.
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pScenes)
        return;
    for (MUScene *pScene : pScenes->getScenes()) {
        if (bDeleted)
            pScene->detachResources();
        else
            pScene->attachResources();
    }
}

QString MUResource::md5Hex(const QString &strText)
{
    // The hash runs over bytes, so the encoding is part of the result: the same text in another
    // encoding would give another digest.
    return QString::fromLatin1(QCryptographicHash::hash(strText.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString MUResource::getTypeName(ResourceType nType)
{
    // These names are fixed and not translated, unlike the filter texts. ResourceNone and unknown
    // numbers give an empty string.
    switch (nType) {
    case ResourceImage: return QStringLiteral("image");
    case ResourceAudio: return QStringLiteral("audio");
    case ResourceVideo: return QStringLiteral("video");
    case ResourceSymbol: return QStringLiteral("symbol");
    case ResourceFont: return QStringLiteral("font");
    case ResourceJs: return QStringLiteral("js");
    case ResourceCss: return QStringLiteral("css");
    case ResourceHtml: return QStringLiteral("html");
    case ResourceMisc: return QStringLiteral("misc");
    default: return QString();
    }
}

QStringList MUResource::getSupportedExtensions(ResourceType nType)
{
    static const QStringList s_lsImage = {"png", "jpg", "jpeg", "bmp", "gif", "svg"};
    static const QStringList s_lsAudio = {"mp3", "wav", "m4a", "aac", "ogg", "oga"};
    static const QStringList s_lsVideo = {"mp4", "m4v", "webm", "ogv"};
    static const QStringList s_lsSymbol = {"murelsym"};
    static const QStringList s_lsFont = {"ttf", "otf", "woff", "woff2", "svg", "eot"};
    static const QStringList s_lsJs = {"js"};
    static const QStringList s_lsCss = {"css"};
    static const QStringList s_lsHtml = {"html"};
    // Must come after the lists it joins, as statics are set up in order. The font list is left
    // out, though "svg" is still in through the images.
    static const QStringList s_lsAll = s_lsImage + s_lsAudio + s_lsVideo + s_lsJs + s_lsCss + s_lsHtml + s_lsSymbol;
    switch (nType) {
    // ResourceNone stands for all types here and in the filter functions below; a type without a
    // list gives an empty one.
    case ResourceNone: return s_lsAll;
    case ResourceImage: return s_lsImage;
    case ResourceAudio: return s_lsAudio;
    case ResourceVideo: return s_lsVideo;
    case ResourceSymbol: return s_lsSymbol;
    case ResourceFont: return s_lsFont;
    case ResourceJs: return s_lsJs;
    case ResourceCss: return s_lsCss;
    case ResourceHtml: return s_lsHtml;
    default: return QStringList();
    }
}

QString MUResource::getExtensionFilterString(ResourceType nType)
{
    if (nType == ResourceNone) {
        static const QString s_strAll = [] {
            QStringList lsParts;
            for (int nPart : {ResourceImage, ResourceAudio, ResourceVideo, ResourceJs, ResourceCss, ResourceHtml,
                              ResourceSymbol})
                lsParts << filterTexts().value(nPart);
            // Two semicolons separate the filters in Qt's file dialogs. The lambda runs once, at
            // the first request.
            return resourceTr("All Files (*.*)") + QStringLiteral(";;") + lsParts.join(QStringLiteral(";;"));
        }();
        return s_strAll;
    }
    return filterTexts().value(nType);
}

QString MUResource::getExtensionFilterString4CodeEditor(ResourceType nType)
{
    switch (nType) {
    case ResourceNone: {
        // The first filter shows all three kinds of code file at once, and the three single ones
        // follow.
        static const QString s_strAll = resourceTr("All Files (*.js *.css *.html)") + QStringLiteral(";;")
                                        + QStringList{filterTexts().value(ResourceJs), filterTexts().value(ResourceCss),
                                                      filterTexts().value(ResourceHtml)}
                                              .join(QStringLiteral(";;"));
        return s_strAll;
    }
    case ResourceJs:
    case ResourceCss:
    case ResourceHtml:
        return filterTexts().value(nType);
    default:
        return QString();
    }
}

QString MUResource::getExtensionFilterString4HtmlWidget(ResourceType nType)
{
    // Of the image types only SVG is offered here, so the general image filter of the table is not
    // used.
    static const QString s_strSvg = resourceTr("Image Files (*.svg)");
    switch (nType) {
    case ResourceNone: {
        static const QString s_strAll = resourceTr("All Files (*.svg *.html)") + QStringLiteral(";;") + s_strSvg
                                        + QStringLiteral(";;") + filterTexts().value(ResourceHtml);
        return s_strAll;
    }
    case ResourceImage:
        return s_strSvg;
    case ResourceHtml:
        return filterTexts().value(ResourceHtml);
    default:
        return QString();
    }
}
