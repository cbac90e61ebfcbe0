/*
 * Gives a text element access to wording and formatting that it does not store itself: the values
 * live in the MUTextProperty record of each layout. The macro below generates four accessors per
 * value, and the two without a layout pass (-1,-1), which stands for the current one. All of them
 * reach the record through getTextProperty, so its null result decides when a default is answered
 * or a write is dropped.
 */
#include "model/elements/mutext.h"

#include "model/elements/mutextproperty.h"

MUText::MUText() = default;

// There are no text fields to copy here, since the values belong to the layout records.
MUText::MUText(const MUText &other) : MUElement(other) {}

MUText::~MUText() = default;

MUElement *MUText::clone() const
{
    return new MUText(*this);
}

MU::ElementType MUText::getType() const
{
    return MU::ElementText;
}

void MUText::initDefault()
{
    // The base defaults come first, so the text box size replaces any size they set.
    MUElement::initDefault();
    setSizeW(200.0);
    setSizeH(50.0);
}

void MUText::serialize(QJsonObject &joElement) const
{
    // Adds no keys of its own: the text values are written by MUTextProperty under "text".
    MUElement::serialize(joElement);
}

void MUText::serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents)
{
    MUElement::serializeToExport(joElement, bCanvas, bWithEvents);
}

bool MUText::parse(const QJsonObject &joElement, MUResourceManager *pResourceManager)
{
    return MUElement::parse(joElement, pResourceManager);
}

void MUText::serializeTextToExport(QJsonArray &jaText) const
{
    // Without a text record jaText is left as it came, not filled with defaults.
    if (MUTextProperty *pProperty = getTextProperty(QPair<int, int>(-1, -1)))
        pProperty->serializeTextToExport(jaText, pageFontKinds());
}

MUTextProperty *MUText::getTextProperty(QPair<int, int> layout) const
{
    // The cast gives null both for a missing record and for one that is not a MUTextProperty, so
    // callers need a single check.
    return qobject_cast<MUTextProperty *>(getLayoutProperty(layout));
}

// Each value exists for the current layout and for a layout key; a layout
// without a text record answers the default and ignores the write.
#define MU_TEXT_VALUE(Type, ArgType, Getter, Setter, Field, Default)                               \
    Type MUText::Getter() const { return Getter(QPair<int, int>(-1, -1)); }                        \
    Type MUText::Getter(QPair<int, int> layout) const                                              \
    {                                                                                              \
        const MUTextProperty *pProperty = getTextProperty(layout);                                 \
        return pProperty ? Type(pProperty->Field) : Type(Default);                                 \
    }                                                                                              \
    void MUText::Setter(ArgType value) { Setter(value, QPair<int, int>(-1, -1)); }                 \
    void MUText::Setter(ArgType value, QPair<int, int> layout)                                     \
    {                                                                                              \
        if (MUTextProperty *pProperty = getTextProperty(layout))                                   \
            pProperty->Field = value;                                                              \
    }

// The fallbacks in this table equal those in MUTextProperty::parse, so a default changed in one
// place must be changed in the other. For example, getFontSize() calls getFontSize((-1,-1)), which
// returns the record's m_nFontSize, or 18 without a text record. The setters assign the field and
// do nothing else.
MU_TEXT_VALUE(QString, const QString &, getInnerHtml, setInnerHtml, m_strInnerHtml, QString())
MU_TEXT_VALUE(QString, const QString &, getFontFamily, setFontFamily, m_strFontFamily, QStringLiteral("Arial"))
MU_TEXT_VALUE(int, int, getFontSize, setFontSize, m_nFontSize, 18)
MU_TEXT_VALUE(int, int, getLetterSpace, setFontLetterSpace, m_nLetterSpace, 0)
MU_TEXT_VALUE(int, int, getWordSpace, setWordSpace, m_nWordSpace, 0)
MU_TEXT_VALUE(bool, bool, getBold, setBold, m_bBold, false)
MU_TEXT_VALUE(bool, bool, getItalic, setItalic, m_bItalic, false)
MU_TEXT_VALUE(bool, bool, getUnderline, setUnderline, m_bUnderline, false)
MU_TEXT_VALUE(bool, bool, getStrikeOut, setStrikeout, m_bStrikeOut, false)
MU_TEXT_VALUE(double, double, getLineHeight, setLineHeight, m_dLineHeight, 1.2)
MU_TEXT_VALUE(int, int, getTextIndent, setTextIndent, m_nTextIndent, 0)
MU_TEXT_VALUE(QColor, const QColor &, getColor, setColor, m_clForeground, clDefaultTextColor)
MU_TEXT_VALUE(QColor, const QColor &, getHighlightColor, setHighlightColor, m_clHighlight, QColor(Qt::transparent))
MU_TEXT_VALUE(Qt::Alignment, Qt::Alignment, getHAligment, setHAlignment, m_alignH, Qt::AlignHCenter)
MU_TEXT_VALUE(Qt::Alignment, Qt::Alignment, getVAlignment, setVAlignment, m_alignV, Qt::AlignVCenter)

#undef MU_TEXT_VALUE
