/*
 * Stores the text values of one layout record and turns them into project JSON, the runtime text
 * array and a list of fonts in use. Both a whole-record export and a text-only export end in
 * serializeTextToExport, so they share one array format. The font kinds passed in affect the
 * family and the HTML written for pages. That page HTML is cached in the record behind a mutex and
 * is remade when the text or the kinds differ from those it was made for.
 */
#include "model/elements/mutextproperty.h"

#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"
#include "model/resources/muwebsafefonts.h"

#include <QFont>
#include <QTextDocument>
#include <QTextFormat>

#include <memory>

namespace {

// The property ids whose values travel in the runtime text array.
const int kTextPropertyIds[] = {
    MU::PropTextContent, MU::PropFontFamily, MU::PropFontSize,    MU::PropTextColor,
    MU::PropHighlightColor, MU::PropBold,    MU::PropItalic,      MU::PropUnderline,
    MU::PropStrikeOut,   MU::PropTextAlignH, MU::PropTextAlignV,  MU::PropLineHeight,
    MU::PropTextIndent,  MU::PropWordSpacing, MU::PropLetterSpacing};

// Channels run from 0 to 255 with alpha last: opaque black gives [0, 0, 0, 255].
QJsonArray colorToArray(const QColor &clColor)
{
    return QJsonArray{clColor.red(), clColor.green(), clColor.blue(), clColor.alpha()};
}

} // namespace

MUTextProperty::MUTextProperty() = default;

// Each text value has to be listed here, or clones lose it. The page HTML cache and its mutex are
// left out: a QMutex cannot be copied, and the copy makes its own page HTML when first asked.
MUTextProperty::MUTextProperty(const MUTextProperty &other)
    : MUElementProperty(other),
      m_strInnerHtml(other.m_strInnerHtml),
      m_strFontFamily(other.m_strFontFamily),
      m_clForeground(other.m_clForeground),
      m_clHighlight(other.m_clHighlight),
      m_nFontSize(other.m_nFontSize),
      m_nTextIndent(other.m_nTextIndent),
      m_dLineHeight(other.m_dLineHeight),
      m_nLetterSpace(other.m_nLetterSpace),
      m_nWordSpace(other.m_nWordSpace),
      m_bBold(other.m_bBold),
      m_bItalic(other.m_bItalic),
      m_bUnderline(other.m_bUnderline),
      m_bStrikeOut(other.m_bStrikeOut),
      m_alignH(other.m_alignH),
      m_alignV(other.m_alignV)
{
}

MUTextProperty::~MUTextProperty() = default;

MUElementProperty *MUTextProperty::clone() const
{
    return new MUTextProperty(*this);
}

void MUTextProperty::serialize(QJsonObject &joValues) const
{
    // The base values go straight into joValues, while the text values are nested under "text",
    // where parse looks for them.
    MUElementProperty::serialize(joValues);
    QJsonObject joText;
    joText.insert("html", m_strInnerHtml);
    joText.insert("fontFamily", m_strFontFamily);
    joText.insert("color", MUJson::colorToInt(m_clForeground));
    joText.insert("highlightColor", MUJson::colorToInt(m_clHighlight));
    joText.insert("fontSize", m_nFontSize);
    joText.insert("indent", m_nTextIndent);
    joText.insert("lineHeight", m_dLineHeight);
    joText.insert("letterSpace", m_nLetterSpace);
    joText.insert("wordSpace", m_nWordSpace);
    joText.insert("bold", m_bBold);
    joText.insert("italic", m_bItalic);
    joText.insert("underline", m_bUnderline);
    joText.insert("strikeout", m_bStrikeOut);
    // Alignments are stored as the numbers of Qt's flags, so Qt::AlignHCenter is saved as 4 and
    // Qt::AlignVCenter as 128.
    joText.insert("alignH", int(m_alignH));
    joText.insert("alignV", int(m_alignV));
    joValues.insert("text", joText);
}

void MUTextProperty::writeJsonMembers(MUJsonWriter &writer) const
{
    // Streams the same "text" object that serialize builds. The keys inside it are in alphabetical
    // order, as QJsonObject keeps them, so a new value needs its sorted place here as well as an
    // insert in serialize.
    MUElementProperty::writeJsonMembers(writer);
    writer.key(QStringLiteral("text"));
    writer.beginObject();
    writer.member(QStringLiteral("alignH"), int(m_alignH));
    writer.member(QStringLiteral("alignV"), int(m_alignV));
    writer.member(QStringLiteral("bold"), m_bBold);
    writer.member(QStringLiteral("color"), int(MUJson::colorToInt(m_clForeground)));
    writer.member(QStringLiteral("fontFamily"), m_strFontFamily);
    writer.member(QStringLiteral("fontSize"), m_nFontSize);
    writer.member(QStringLiteral("highlightColor"), int(MUJson::colorToInt(m_clHighlight)));
    writer.member(QStringLiteral("html"), m_strInnerHtml);
    writer.member(QStringLiteral("indent"), m_nTextIndent);
    writer.member(QStringLiteral("italic"), m_bItalic);
    writer.member(QStringLiteral("letterSpace"), m_nLetterSpace);
    writer.member(QStringLiteral("lineHeight"), m_dLineHeight);
    writer.member(QStringLiteral("strikeout"), m_bStrikeOut);
    writer.member(QStringLiteral("underline"), m_bUnderline);
    writer.member(QStringLiteral("wordSpace"), m_nWordSpace);
    writer.endObject();
}

bool MUTextProperty::parse(const QJsonObject &joValues, MUResourceManager *pResourceManager)
{
    // Each value is read with its own default, so an object lacking some keys still sets every
    // text field and leaves nothing from an earlier state.
    const QJsonObject joText = MUJson::readObject(joValues, "text");
    m_strInnerHtml = MUJson::readString(joText, "html");
    m_strFontFamily = MUJson::readString(joText, "fontFamily", QStringLiteral("Arial"));
    m_nFontSize = MUJson::readInt(joText, "fontSize", 18);
    m_nWordSpace = MUJson::readInt(joText, "wordSpace", 0);
    m_nLetterSpace = MUJson::readInt(joText, "letterSpace", 0);
    m_bBold = MUJson::readBool(joText, "bold", false);
    m_bItalic = MUJson::readBool(joText, "italic", false);
    m_bUnderline = MUJson::readBool(joText, "underline", false);
    m_bStrikeOut = MUJson::readBool(joText, "strikeout", false);
    m_alignH = Qt::Alignment(MUJson::readInt(joText, "alignH", int(Qt::AlignHCenter)));
    m_alignV = Qt::Alignment(MUJson::readInt(joText, "alignV", int(Qt::AlignVCenter)));
    m_nTextIndent = MUJson::readInt(joText, "indent", 0);
    m_dLineHeight = MUJson::readDouble(joText, "lineHeight", 1.2);
    m_clForeground = MUJson::readColor(joText, "color", clDefaultTextColor);
    m_clHighlight = MUJson::readColor(joText, "highlightColor", QColor(Qt::transparent));
    // Only the base class can make the parse fail, and by then the text fields have already been
    // overwritten.
    return MUElementProperty::parse(joValues, pResourceManager);
}

QList<QString> MUTextProperty::serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                                 const MUFontKinds &kinds)
{
    const QList<QString> lsReset = MUElementProperty::serializeToExport(joValues, bCanvas, bInheritTest, kinds);
    // With the inherit test on, "txt" is left out only if every text property is inherited. One
    // override is enough to send the whole array, because its values are known by position and
    // cannot be sent singly: a record overriding just bold also sends its family, size and
    // colours.
    if (bInheritTest) {
        bool bOverrides = false;
        for (int nId : kTextPropertyIds) {
            if (!isInherit(nId)) {
                bOverrides = true;
                break;
            }
        }
        if (!bOverrides)
            return lsReset;
    }
    QJsonArray jaText;
    serializeTextToExport(jaText, kinds);
    joValues.insert("txt", jaText);
    return lsReset;
}

void MUTextProperty::serializeTextToExport(QJsonArray &jaText, const MUFontKinds &kinds) const
{
    // The HTML and the family come from the project as they are; the page
    // sets them as data (DOM text and style properties), never by pasting
    // them into markup or a style sheet.
    jaText.append(m_strInnerHtml);
    // The array is positional, so order is part of the format: fifteen entries that are always
    // present, then an optional sixteenth. A new value put between them would shift all that
    // follow.
    jaText.append(muPageFontFamily(m_strFontFamily, kinds));
    jaText.append(m_nFontSize);
    jaText.append(colorToArray(m_clForeground));
    jaText.append(colorToArray(m_clHighlight));
    jaText.append(m_bBold ? QStringLiteral("bold") : QStringLiteral("normal"));
    jaText.append(m_bItalic ? 1 : 0);
    jaText.append(m_bUnderline ? 1 : 0);
    jaText.append(m_bStrikeOut ? 1 : 0);
    jaText.append(int(m_alignH));
    jaText.append(int(m_alignV));
    // Sent as a percentage: a line height of 1.2 goes out as 120.
    jaText.append(m_dLineHeight * 100);
    jaText.append(m_nTextIndent);
    jaText.append(m_nWordSpace);
    jaText.append(m_nLetterSpace);
    // The families set inside the text get their kind in the pages too; the
    // HTML as the project holds it stays first, for the canvas's editing.
    const QString strPageHtml = pageHtml(kinds);
    // An empty result means the page HTML equals the first entry, so the sixteenth entry is left
    // out and the text is not sent twice.
    if (!strPageHtml.isEmpty())
        jaText.append(strPageHtml);
}

QString MUTextProperty::pageHtml(const MUFontKinds &kinds) const
{
    // A large styled text is written on every nudge of its element: the
    // rewrite, linear as it is, runs only when the text or the kinds change.
    QMutexLocker locker(&m_mutexPageHtml);
    // MUText's setters write m_strInnerHtml directly and do not reset the cache, so a stale entry
    // is found by comparing the stored text and kinds with the present ones.
    if (!m_pageHtml.bMade || m_pageHtml.kinds != kinds || m_pageHtml.strHtml != m_strInnerHtml) {
        const QString strPage = muPageFontHtml(m_strInnerHtml, kinds);
        m_pageHtml.bMade = true;
        m_pageHtml.strHtml = m_strInnerHtml;
        m_pageHtml.kinds = kinds;
        // The rewrite hands back the text itself when it changes nothing.
        const bool bSame = strPage.isSharedWith(m_strInnerHtml) || strPage == m_strInnerHtml;
        m_pageHtml.strPageHtml = bSame ? QString() : strPage;
    }
    // The returned string is copied before the locker releases the mutex, so the caller's copy is
    // unaffected by a later remake.
    return m_pageHtml.strPageHtml;
}

// Takes the first name of a comma-separated list: "Georgia, serif" is looked up as "Georgia". A
// family without a comma is used whole.
QString MUTextProperty::toSingleFontFamily(const QString &strFamily)
{
    // Named as the page names it: an embedded face serves that name.
    return muPageFamilyName(strFamily.section(QLatin1Char(','), 0, 0));
}

// Lists the record's own font first, then one entry for each text format in the HTML that names a
// family. Entries are appended to what the list already holds and are not merged, so the same font
// can occur several times.
void MUTextProperty::getExportedFontInfo(QList<MUExportedFontInfo> &lsFonts) const
{
    lsFonts.append(MUExportedFontInfo(toSingleFontFamily(m_strFontFamily), m_bBold, m_bItalic));
    if (m_strInnerHtml.isEmpty())
        return;
    auto pDocument = std::make_unique<QTextDocument>();
    // Qt parses the HTML here, so the families come from the resulting formats and not from a
    // search through the markup.
    pDocument->setHtml(m_strInnerHtml);
    // HTML that is not empty can still hold no text, and then the record's own font is enough.
    if (pDocument->isEmpty())
        return;
    const QVector<QTextFormat> vecFormats = pDocument->allFormats();
    for (const QTextFormat &format : vecFormats) {
        const QVariant varFamily = format.property(QTextFormat::FontFamily);
        // A format that sets no family returns an invalid variant, which fails the type test and
        // is skipped.
        if (varFamily.type() != QVariant::String || varFamily.toString().isEmpty())
            continue;
        // Only a weight that browsers draw bold asks for the bold face; an
        // explicit normal or light weight does not.
        const bool bBold = format.hasProperty(QTextFormat::FontWeight)
                           && format.intProperty(QTextFormat::FontWeight) >= QFont::DemiBold;
        // The family inside the text can be a list too, so it is reduced to one name like the
        // record's own. A format without an italic setting reads as false.
        lsFonts.append(MUExportedFontInfo(toSingleFontFamily(varFamily.toString()), bBold,
                                          format.boolProperty(QTextFormat::FontItalic)));
    }
}
