/*
 * Keeps one image resource for the whole element and the picture's placement and alternative text
 * per layout, in MUImageProperty records. Loading turns the stored resource id into a resource, or
 * falls back to another image; saving and export write the id back. Page export also merges the
 * texts that differ from the base layout's into the packet's "rp" entries. The placement accessors
 * come from one macro and go through getImageProperty(), where the layout (-1, -1) stands for the
 * current one.
 */
#include "model/elements/muimage.h"

#include "model/io/mujson.h"
#include "model/elements/muimageproperty.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDebug>

MUImage::MUImage() : MUResourceElement(RecordFills::Shown)
{
}

// The class adds no fields of its own, so the base copy constructor carries everything over, the
// use of the resource included.
MUImage::MUImage(const MUImage &other) : MUResourceElement(other)
{
}

MUImage::~MUImage() = default;

MUElement *MUImage::clone() const
{
    return new MUImage(*this);
}

MU::ElementType MUImage::getType() const
{
    return MU::ElementImage;
}

void MUImage::initDefault()
{
    MUElement::initDefault();
    setLockAspectRatio(true);
}

void MUImage::setImageResource(MUResource *pResource)
{
    m_resource.set(pResource);
}

void MUImage::serialize(QJsonObject &joElement) const
{
    MUElement::serialize(joElement);
    // -1 marks an element without a resource. parse() looks up ids from 0 upwards only, so this
    // value sends it straight to the fallback search.
    joElement.insert("resourceId", m_resource.get() ? m_resource.get()->getId() : -1);
}

void MUImage::serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents)
{
    MUElement::serializeToExport(joElement, bCanvas, bWithEvents);
    joElement.insert("rs", m_resource.get() ? m_resource.get()->getId() : -1);
    // Has to follow the base export: the texts are merged into the "rp" entries already in the
    // object.
    if (!bCanvas)
        addLayoutAltTexts(joElement);
}

// Works through a map keyed by the layout pair, so that a text can join an existing entry or open
// a new one. With "Cat" in the base layout, "Katze" in (1, 0) and "Cat" in (2, 0), only (1, 0)
// gets an "alt".
void MUImage::addLayoutAltTexts(QJsonObject &joElement) const
{
    // The alternative text has no property id of its own, so a layout's
    // record names it only where it differs from the base layout's.
    const MUImageProperty *pBase = getImageProperty(QPair<int, int>(0, 0));
    // Without a base record the other layouts are compared with an empty text.
    const QString strBaseAlt = pBase ? pBase->m_strAlt : QString();
    const QJsonArray jaOld = joElement.value("rp").toArray();
    QMap<QPair<int, int>, QJsonObject> mapEntries;
    for (const QJsonValue &jvEntry : jaOld) {
        const QJsonArray jaEntry = jvEntry.toArray();
        mapEntries.insert(QPair<int, int>(jaEntry.at(0).toInt(), jaEntry.at(1).toInt()), jaEntry.at(2).toObject());
    }
    bool bChanged = false;
    for (auto it = m_mapLayoutProperty.cbegin(); it != m_mapLayoutProperty.cend(); ++it) {
        const auto *pProperty = qobject_cast<const MUImageProperty *>(it.value());
        if (it.key() == QPair<int, int>(0, 0) || !pProperty || pProperty->m_strAlt == strBaseAlt)
            continue;
        // operator[] opens an empty object for a layout that had no entry. An empty text is
        // written as well, so a layout can clear the base layout's text.
        mapEntries[it.key()].insert("alt", pProperty->m_strAlt);
        bChanged = true;
    }
    // With no difference "rp" stays as it was, and an absent one is not created.
    if (!bChanged)
        return;
    QJsonArray jaNew;
    for (auto it = mapEntries.cbegin(); it != mapEntries.cend(); ++it)
        jaNew.append(QJsonArray{it.key().first, it.key().second, it.value()});
    joElement.insert("rp", jaNew);
}

MUResource *MUImage::findLastImageResource(MUResourceManager *pResourceManager)
{
    if (!pResourceManager)
        return nullptr;
    const QMap<int, MUResource *> &mapResources = pResourceManager->getIdResourceMap();
    // QMap keeps its ids ascending, so the first image met from the end has the highest id. The
    // iterator steps back before it is read because cend() points past the last entry; an empty
    // map skips the loop.
    for (auto it = mapResources.cend(); it != mapResources.cbegin();) {
        --it;
        if (it.value() && it.value()->getType() == MUResource::ResourceImage)
            return it.value();
    }
    return nullptr;
}

bool MUImage::parse(const QJsonObject &joElement, MUResourceManager *pResourceManager)
{
    const int nResourceId = MUJson::readInt(joElement, "resourceId", -1);
    MUResource *pResource = nullptr;
    if (nResourceId >= 0 && pResourceManager) {
        MUResource *pFound = pResourceManager->findResourceById(nResourceId);
        if (pFound && pFound->getType() == MUResource::ResourceImage)
            pResource = pFound;
    }
    if (!pResource)
        pResource = findLastImageResource(pResourceManager);
    if (!pResource) {
        // Dropping the element would lose its placement, animations and
        // events; it stays, showing nothing, until an image is chosen.
        qWarning() << "MUImage::parse: no image resource for id" << nResourceId
                   << "- the element is kept without a picture";
    }
    // Set even when null, so that parsing again drops the resource held before.
    m_resource.set(pResource);
    return MUElement::parse(joElement, pResourceManager);
}

void MUImage::getBgImgData(QJsonObject &joData) const
{
    getBgImgData(joData, QPair<int, int>(-1, -1));
}

void MUImage::getBgImgData(QJsonObject &joData, QPair<int, int> layout) const
{
    if (const MUImageProperty *pProperty = getImageProperty(layout))
        pProperty->getPlacementData(joData);
}

MUImageProperty *MUImage::getImageProperty(QPair<int, int> layout) const
{
    // Null for a layout without a record as well as for a record of another class; callers test
    // for it.
    return qobject_cast<MUImageProperty *>(getLayoutProperty(layout));
}

// Makes four methods per value: getter and setter, each with and without a layout. Without a
// record the getter returns Default and the setter does nothing. The defaults below repeat the
// initial values of MUImageProperty's fields and have to change together with them.
#define MU_IMAGE_VALUE(Type, ArgType, Getter, Setter, Field, Default)                              \
    Type MUImage::Getter() const { return Getter(QPair<int, int>(-1, -1)); }                       \
    Type MUImage::Getter(QPair<int, int> layout) const                                             \
    {                                                                                              \
        const MUImageProperty *pProperty = getImageProperty(layout);                               \
        return pProperty ? pProperty->Field : Type(Default);                                       \
    }                                                                                              \
    void MUImage::Setter(ArgType value) { Setter(value, QPair<int, int>(-1, -1)); }                \
    void MUImage::Setter(ArgType value, QPair<int, int> layout)                                    \
    {                                                                                              \
        if (MUImageProperty *pProperty = getImageProperty(layout))                                 \
            pProperty->Field = value;                                                              \
    }

MU_IMAGE_VALUE(double, double, getBgImageX, setBgImageX, m_dBgImageX, 0)
MU_IMAGE_VALUE(double, double, getBgImageY, setBgImageY, m_dBgImageY, 0)
MU_IMAGE_VALUE(double, double, getBgImageW, setBgImageW, m_dBgImageW, 1.0)
MU_IMAGE_VALUE(double, double, getBgImageH, setBgImageH, m_dBgImageH, 1.0)
MU_IMAGE_VALUE(MU::MeasureUnit, MU::MeasureUnit, getBgImageUnitX, setBgImageUnitX, m_nBgImageUnitX, MU::UnitPx)
MU_IMAGE_VALUE(MU::MeasureUnit, MU::MeasureUnit, getBgImageUnitY, setBgImageUnitY, m_nBgImageUnitY, MU::UnitPx)
MU_IMAGE_VALUE(MU::MeasureUnit, MU::MeasureUnit, getBgImageUnitW, setBgImageUnitW, m_nBgImageUnitW, MU::UnitPercent)
MU_IMAGE_VALUE(MU::MeasureUnit, MU::MeasureUnit, getBgImageUnitH, setBgImageUnitH, m_nBgImageUnitH, MU::UnitPercent)
MU_IMAGE_VALUE(QString, const QString &, getAlt, setAlt, m_strAlt, QString())

#undef MU_IMAGE_VALUE
