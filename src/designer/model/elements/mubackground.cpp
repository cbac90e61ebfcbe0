/*
 * Holds how an area is filled (solid colour, gradient or image) and converts that to and from the
 * saved form and to a compact export array. The image is shared through usage counts: a background
 * holds at most one count, and m_bImageCounted records whether it does. That flag is true only
 * while the style is FillImage and an image is set, and setFillStyle, setImageResource,
 * attachResources and detachResources keep it so. Copying and parsing go through the two setters
 * rather than writing those fields, which keeps the count balanced.
 */
#include "model/elements/mubackground.h"

#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"
#include "model/elements/mucountedresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QPixmapCache>

MUBackground::MUBackground(MUBackground::FillStyle nFillStyle)
    : m_nFillStyle(nFillStyle),
      m_vecStops({qMakePair(0.0, QColor(0, 0, 0)), qMakePair(1.0, QColor(255, 255, 255))})
{
}

// Starts from FillNone and lets the setters do the counting. The flag itself is not copied, so a
// copy of a detached image background takes a count of its own.
MUBackground::MUBackground(const MUBackground &other) : MUBackground(FillNone)
{
    setFillStyle(other.m_nFillStyle);
    m_nGradientType = other.m_nGradientType;
    m_clSolidColor = other.m_clSolidColor;
    m_nRadialShape = other.m_nRadialShape;
    m_nRadialSizeParam = other.m_nRadialSizeParam;
    m_dRadialOriginX = other.m_dRadialOriginX;
    m_dRadialOriginY = other.m_dRadialOriginY;
    m_nLinearGradientAngle = other.m_nLinearGradientAngle;
    m_vecStops = other.m_vecStops;
    // Through the counting rule: a copy that shows an image is one more user.
    setImageResource(other.m_pImageResource);
    m_nImageFillType = other.m_nImageFillType;
}

// A copy that never entered the model still holds its count; give it back
// unless the resource's manager is already gone (end of a document).
MUBackground::~MUBackground()
{
    // The manager and id were recorded by setImageResource, so the check is given them without
    // reading them from a resource that may already be gone.
    if (m_bImageCounted && m_nFillStyle == FillImage
        && MUCountedResource::isResourceAlive(m_pImageResource, m_pImageManager, m_nImageId))
        m_pImageResource->decreaseUsageCount();
}

// Moves the count along with the style but keeps the image pointer: going from FillImage to
// FillSolid gives the use back, and returning to FillImage takes it again for the same image.
void MUBackground::setFillStyle(MUBackground::FillStyle nFillStyle)
{
    if (nFillStyle == m_nFillStyle)
        return;
    if (m_pImageResource) {
        if (m_nFillStyle == FillImage && m_bImageCounted) {
            m_pImageResource->decreaseUsageCount();
            m_bImageCounted = false;
        }
        if (nFillStyle == FillImage && !m_bImageCounted) {
            m_pImageResource->increaseUsageCount();
            m_bImageCounted = true;
        }
    }
    // Must come after the counting above, which still needs the old style to tell whether a use is
    // to be given back.
    m_nFillStyle = nFillStyle;
}

// Under FillImage the old image's use is given back and the new one's taken; under another style
// only the pointer changes and setFillStyle counts later. Null clears the image.
void MUBackground::setImageResource(MUResource *pResource)
{
    if (pResource == m_pImageResource)
        return;
    if (m_nFillStyle == FillImage) {
        if (m_pImageResource && m_bImageCounted) {
            m_pImageResource->decreaseUsageCount();
            m_bImageCounted = false;
        }
        if (pResource) {
            pResource->increaseUsageCount();
            m_bImageCounted = true;
        }
    }
    m_pImageResource = pResource;
    // Kept beside the pointer for the destructor's check, so these three fields must change
    // together.
    m_pImageManager = pResource ? pResource->getResourceManager() : nullptr;
    m_nImageId = pResource ? pResource->getId() : -1;
}

// Takes the use back after detachResources. The flag makes a repeated call harmless: two calls in
// a row still count once.
void MUBackground::attachResources()
{
    if (!m_bImageCounted && m_nFillStyle == FillImage && m_pImageResource) {
        m_pImageResource->increaseUsageCount();
        m_bImageCounted = true;
    }
}

// Gives up the use but keeps the pointer and style, so that attachResources can restore the same
// state.
void MUBackground::detachResources()
{
    if (m_bImageCounted && m_nFillStyle == FillImage && m_pImageResource) {
        m_pImageResource->decreaseUsageCount();
        m_bImageCounted = false;
    }
}

void MUBackground::prepareResourceMap(QMap<MUResource *, MUResource *> &mapResources)
{
    // Enters the image as mapped to itself, whatever the fill style. This overwrites an existing
    // entry for the image, so replacements must be put into the map only after the collecting is
    // done.
    if (m_pImageResource)
        mapResources[m_pImageResource] = m_pImageResource;
}

void MUBackground::updateResourceMap(QMap<MUResource *, MUResource *> &mapResources)
{
    // The contains test separates an image missing from the map, which is kept, from one mapped to
    // null, which is cleared; value() would return null for both.
    if (!m_pImageResource || !mapResources.contains(m_pImageResource))
        return;
    MUResource *pMapped = mapResources.value(m_pImageResource);
    if (pMapped != m_pImageResource)
        setImageResource(pMapped);
}

QColor MUBackground::getLastGradientStopColor() const
{
    if (m_vecStops.isEmpty())
        return QColor();
    int nBest = 0;
    for (int i = 1; i < m_vecStops.size(); ++i) {
        // The stops may be unsorted, so the greatest position is searched for. The strict
        // comparison lets the first of equal positions win: with 0.2 red, 1.0 blue and 1.0 green
        // the result is blue.
        if (m_vecStops.at(i).first > m_vecStops.at(nBest).first)
            nBest = i;
    }
    return m_vecStops.at(nBest).second;
}

QJsonArray MUBackground::getSortedGradientStops() const
{
    // The runtime relies on this exact order, equal positions included.
    GradientStops vecStops = m_vecStops;
    // Selection sort from the back: the first greatest stop in 0..i is swapped to place i. Equal
    // positions do not keep their order: three equal stops A, B, C become C, B, A after the first
    // swap and B, C, A after the second. A library sort would therefore give a different result.
    for (int i = vecStops.size() - 1; i >= 1; --i) {
        int nMax = 0;
        for (int j = 1; j <= i; ++j) {
            if (vecStops.at(j).first > vecStops.at(nMax).first)
                nMax = j;
        }
        std::swap(vecStops[nMax], vecStops[i]);
    }
    QJsonArray jaStops;
    for (const auto &stop : qAsConst(vecStops)) {
        // Positions become percentages: an opaque red stop at 0.25 is written as [25, 255, 0, 0,
        // 255].
        jaStops.append(QJsonArray{stop.first * 100, stop.second.red(), stop.second.green(),
                                  stop.second.blue(), stop.second.alpha()});
    }
    return jaStops;
}

QSize MUBackground::getImageSize(MUResource *pResource)
{
    if (!pResource)
        return QSize(0, 0);
    MUResourceManager *pManager = pResource->getResourceManager();
    if (pManager) {
        const QSize size = pManager->imageSize(pResource);
        // A negative width or height counts as unknown and leads to the pixmap path below; a size
        // of 0 x 0 is accepted as an answer.
        if (size.width() >= 0 && size.height() >= 0)
            return size;
    }
    const QString strKey = pResource->getUuid().toString();
    QPixmap pixmap;
    // The cache is searched even without a manager, but loading needs one. The cache may drop
    // entries, in which case the image is loaded again.
    if (!QPixmapCache::find(strKey, &pixmap) && pManager) {
        pixmap = pManager->loadResouceAsPixmap(pResource);
        // A failed load is not cached, so the next call tries again.
        if (!pixmap.isNull())
            QPixmapCache::insert(strKey, pixmap);
    }
    if (pixmap.isNull())
        return QSize(0, 0);
    return pixmap.size();
}

// The array is positional: the style number comes first and decides what follows, so the order of
// the appends is part of the format.
void MUBackground::serializeToExport(QJsonArray &jaValues, bool bCanvas) const
{
    Q_UNUSED(bCanvas)
    switch (m_nFillStyle) {
    case FillSolid:
        jaValues.append(int(FillSolid));
        jaValues.append(m_clSolidColor.red());
        jaValues.append(m_clSolidColor.green());
        jaValues.append(m_clSolidColor.blue());
        jaValues.append(m_clSolidColor.alpha());
        break;
    case FillGradient:
        jaValues.append(int(FillGradient));
        jaValues.append(int(m_nGradientType));
        // Linear gives [style, type, angle, stops]; radial gives [style, type, x, y, stops, shape,
        // size] with the origin in percent, 0.5 becoming 50. Another type number ends after the
        // type.
        if (m_nGradientType == GradientLinear) {
            jaValues.append(m_nLinearGradientAngle);
            jaValues.append(getSortedGradientStops());
        } else if (m_nGradientType == GradientRadial) {
            jaValues.append(m_dRadialOriginX * 100);
            jaValues.append(m_dRadialOriginY * 100);
            jaValues.append(getSortedGradientStops());
            jaValues.append(int(m_nRadialShape));
            jaValues.append(int(m_nRadialSizeParam));
        }
        break;
    case FillImage: {
        jaValues.append(int(FillImage));
        // Without an image the array holds the style number alone, so a reader must check the
        // length before taking the id.
        if (!m_pImageResource)
            break;
        const QSize size = getImageSize(m_pImageResource);
        jaValues.append(m_pImageResource->getId());
        jaValues.append(int(m_nImageFillType));
        jaValues.append(size.width());
        jaValues.append(size.height());
        break;
    }
    default:
        // Covers FillNone as well as style numbers that parse took from a file without checking
        // their range.
        jaValues.append(int(m_nFillStyle));
        break;
    }
}

// Writes the settings of all styles, not just the active one, so that switching the style after
// loading finds the earlier values.
void MUBackground::serialize(QJsonObject &joBackground) const
{
    joBackground.insert(QStringLiteral("fillStyle"), int(m_nFillStyle));
    joBackground.insert(QStringLiteral("gradientType"), int(m_nGradientType));
    joBackground.insert(QStringLiteral("solidColor"), MUJson::colorToInt(m_clSolidColor));
    joBackground.insert(QStringLiteral("linearGradientAngle"), m_nLinearGradientAngle);
    joBackground.insert(QStringLiteral("radialOriginX"), m_dRadialOriginX);
    joBackground.insert(QStringLiteral("radialOriginY"), m_dRadialOriginY);
    joBackground.insert(QStringLiteral("radialShape"), int(m_nRadialShape));
    joBackground.insert(QStringLiteral("radialSizeParam"), int(m_nRadialSizeParam));
    joBackground.insert(QStringLiteral("imageFillType"), int(m_nImageFillType));

    int nImageId = -1;
    // A deleted image keeps its id only while this background still counts as its user; otherwise
    // -1 is written, which parse reads as no image.
    if (m_pImageResource && (m_bImageCounted || !m_pImageResource->isDeleted()))
        nImageId = m_pImageResource->getId();
    joBackground.insert(QStringLiteral("imageResourceId"), nImageId);

    QJsonArray jaFactors;
    QJsonArray jaColors;
    for (const auto &stop : m_vecStops) {
        jaFactors.append(stop.first);
        jaColors.append(MUJson::colorToInt(stop.second));
    }
    joBackground.insert(QStringLiteral("gradientStopFactors"), jaFactors);
    joBackground.insert(QStringLiteral("gradientStopColors"), jaColors);
}

// Writes the same keys as serialize, in alphabetical order, which is also the order QJsonObject
// keeps. A new key has to be added in both methods and in parse.
void MUBackground::writeJson(MUJsonWriter &writer) const
{
    writer.beginObject();
    writer.member(QStringLiteral("fillStyle"), int(m_nFillStyle));
    writer.key(QStringLiteral("gradientStopColors"));
    writer.beginArray();
    for (const auto &stop : m_vecStops)
        writer.writeInt(int(MUJson::colorToInt(stop.second)));
    writer.endArray();
    writer.key(QStringLiteral("gradientStopFactors"));
    writer.beginArray();
    for (const auto &stop : m_vecStops)
        writer.writeDouble(stop.first);
    writer.endArray();
    writer.member(QStringLiteral("gradientType"), int(m_nGradientType));
    writer.member(QStringLiteral("imageFillType"), int(m_nImageFillType));
    int nImageId = -1;
    if (m_pImageResource && (m_bImageCounted || !m_pImageResource->isDeleted()))
        nImageId = m_pImageResource->getId();
    writer.member(QStringLiteral("imageResourceId"), nImageId);
    writer.member(QStringLiteral("linearGradientAngle"), m_nLinearGradientAngle);
    writer.member(QStringLiteral("radialOriginX"), m_dRadialOriginX);
    writer.member(QStringLiteral("radialOriginY"), m_dRadialOriginY);
    writer.member(QStringLiteral("radialShape"), int(m_nRadialShape));
    writer.member(QStringLiteral("radialSizeParam"), int(m_nRadialSizeParam));
    writer.member(QStringLiteral("solidColor"), int(MUJson::colorToInt(m_clSolidColor)));
    writer.endObject();
}

bool MUBackground::parse(const QJsonObject &joBackground, MUResourceManager *pResourceManager)
{
    // Goes through the setter so that a reused object's old image stays correctly counted until
    // setImageResource replaces it below.
    setFillStyle(static_cast<FillStyle>(MUJson::readInt(joBackground, "fillStyle", FillSolid)));
    m_nGradientType = static_cast<GradientType>(MUJson::readInt(joBackground, "gradientType", 0));
    m_clSolidColor = MUJson::readColor(joBackground, "solidColor", clDefaultSolidColor);
    m_nLinearGradientAngle = MUJson::readInt(joBackground, "linearGradientAngle", 0);
    m_dRadialOriginX = MUJson::readDouble(joBackground, "radialOriginX", 0);
    m_dRadialOriginY = MUJson::readDouble(joBackground, "radialOriginY", 0);
    m_nRadialShape = static_cast<RadialShapeType>(MUJson::readInt(joBackground, "radialShape", 0));
    m_nRadialSizeParam = static_cast<SizeParam>(MUJson::readInt(joBackground, "radialSizeParam", 0));
    m_nImageFillType = static_cast<ImageFillType>(MUJson::readInt(joBackground, "imageFillType", 0));

    MUResource *pImage = nullptr;
    const int nImageId = MUJson::readInt(joBackground, "imageResourceId", -1);
    if (nImageId != -1 && pResourceManager) {
        MUResource *pFound = pResourceManager->findResourceById(nImageId);
        // An unknown id or a resource that is not an image leaves pImage null, and the call below
        // then also clears an image set earlier.
        if (pFound && pFound->getType() == MUResource::ResourceImage)
            pImage = pFound;
    }
    setImageResource(pImage);

    const QJsonArray jaFactors = MUJson::readArray(joBackground, "gradientStopFactors");
    const QJsonArray jaColors = MUJson::readArray(joBackground, "gradientStopColors");
    GradientStops vecStops;
    vecStops.reserve(jaFactors.size());
    // The positions decide the number of stops: with three factors and two colours the third stop
    // takes its colour from the value 0, and surplus colours are ignored. An empty factor array
    // leaves no stops, not the constructor's black and white pair.
    for (int i = 0; i < jaFactors.size(); ++i) {
        const QJsonValue jvColor = i < jaColors.size() ? jaColors.at(i) : QJsonValue(0);
        vecStops.append(qMakePair(MUJson::toDouble(jaFactors.at(i), 0),
                                  MUJson::toColor(jvColor, QColor::fromRgba(0))));
    }
    m_vecStops = vecStops;
    return true;
}
