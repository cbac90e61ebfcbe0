/*
 * Holds the filter values of one layout and moves them between three forms: a keyed project
 * object, the same object streamed through a writer, and a plain array for the runtime page.
 * parse() reads back the keys that serialize() and writeJson() write, so the key names in these
 * three must stay in step. Copying goes through the assignment operator, which the preset list
 * relies on as well.
 */
#include "model/elements/mufiltereffect.h"

#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"

MUFilterEffect::MUFilterEffect() = default;

// One list of values to copy: the copy starts from the defaults and takes
// them all by assignment.
MUFilterEffect::MUFilterEffect(const MUFilterEffect &other) : QObject(nullptr)
{
    *this = other;
}

MUFilterEffect::~MUFilterEffect() = default;

// QObject cannot be copied, so the values are taken over one by one and the base is left alone. A
// new field must be added here too, or copies and presets would silently carry its default.
MUFilterEffect &MUFilterEffect::operator=(const MUFilterEffect &other)
{
    m_dInvert = other.m_dInvert;
    m_nHue = other.m_nHue;
    m_dContrast = other.m_dContrast;
    m_dBrightness = other.m_dBrightness;
    m_dSaturate = other.m_dSaturate;
    m_dSepia = other.m_dSepia;
    m_dGrayscale = other.m_dGrayscale;
    m_nBlur = other.m_nBlur;
    return *this;
}

void MUFilterEffect::serializeToExport(QJsonArray &jaValues) const
{
    // The array has no keys, so a reader can only tell the values apart by position and this order
    // must not change. The hue and the blur are written unscaled. With hue 10 and saturate 1.5 the
    // result is 0, 10, 100, 100, 150, 0, 0, 0.
    jaValues.append(m_dInvert * 100);
    jaValues.append(m_nHue);
    jaValues.append(m_dContrast * 100);
    jaValues.append(m_dBrightness * 100);
    jaValues.append(m_dSaturate * 100);
    jaValues.append(m_dSepia * 100);
    jaValues.append(m_dGrayscale * 100);
    jaValues.append(m_nBlur);
}

void MUFilterEffect::serialize(QJsonObject &joFilter) const
{
    joFilter.insert(QStringLiteral("i"), m_dInvert);
    joFilter.insert(QStringLiteral("h"), m_nHue);
    joFilter.insert(QStringLiteral("c"), m_dContrast);
    joFilter.insert(QStringLiteral("r"), m_dBrightness);
    joFilter.insert(QStringLiteral("s"), m_dSaturate);
    joFilter.insert(QStringLiteral("sp"), m_dSepia);
    joFilter.insert(QStringLiteral("g"), m_dGrayscale);
    joFilter.insert(QStringLiteral("b"), m_nBlur);
}

void MUFilterEffect::writeJson(MUJsonWriter &writer) const
{
    writer.beginObject();
    // Keys go out in alphabetical order, the order in which a QJsonObject keeps its own keys, so
    // streamed text lists them just as the object from serialize() would.
    writer.member(QStringLiteral("b"), m_nBlur);
    writer.member(QStringLiteral("c"), m_dContrast);
    writer.member(QStringLiteral("g"), m_dGrayscale);
    writer.member(QStringLiteral("h"), m_nHue);
    writer.member(QStringLiteral("i"), m_dInvert);
    writer.member(QStringLiteral("r"), m_dBrightness);
    writer.member(QStringLiteral("s"), m_dSaturate);
    writer.member(QStringLiteral("sp"), m_dSepia);
    writer.endObject();
}

bool MUFilterEffect::parse(const QJsonObject &joFilter)
{
    // The fallbacks match the initial field values: 1 for the three factors that are neutral at 1,
    // and 0 for the rest. An empty object therefore resets the record to no effect.
    m_dInvert = MUJson::readDouble(joFilter, "i", 0);
    m_nHue = MUJson::readInt(joFilter, "h", 0);
    m_dContrast = MUJson::readDouble(joFilter, "c", 1);
    m_dBrightness = MUJson::readDouble(joFilter, "r", 1);
    m_dSaturate = MUJson::readDouble(joFilter, "s", 1);
    m_dSepia = MUJson::readDouble(joFilter, "sp", 0);
    m_dGrayscale = MUJson::readDouble(joFilter, "g", 0);
    m_nBlur = MUJson::readInt(joFilter, "b", 0);
    return true;
}

QList<MUFilterEffect> MUFilterEffect::getPresets()
{
    // Built on the first call and kept for later ones. The function returns the list by value, so
    // a caller that changes its list does not alter the stored presets.
    static const QList<MUFilterEffect> s_lsPresets = [] {
        QList<MUFilterEffect> lsPresets;
        MUFilterEffect neutral;
        lsPresets.append(neutral); // Default

        MUFilterEffect lively; // Lively Color
        lively.setHue(10);
        lively.setSaturate(1.5);
        lsPresets.append(lively);

        MUFilterEffect yellow; // Yellow Boost
        yellow.setContrast(0.9);
        yellow.setBrightness(1.1);
        yellow.setSaturate(1.5);
        lsPresets.append(yellow);

        MUFilterEffect old; // Old Style
        old.setBrightness(1.05);
        old.setSaturate(0.6);
        lsPresets.append(old);

        MUFilterEffect blur; // Blur
        blur.setBlur(1);
        lsPresets.append(blur);

        MUFilterEffect hue; // Hue 180
        hue.setHue(180);
        lsPresets.append(hue);

        MUFilterEffect invert; // Invert
        invert.setInvert(1);
        lsPresets.append(invert);

        MUFilterEffect sepia; // Sepia
        sepia.setSepia(1);
        lsPresets.append(sepia);

        MUFilterEffect gray; // Grayscale
        gray.setGrayscale(1);
        lsPresets.append(gray);
        return lsPresets;
    }();
    return s_lsPresets;
}
