/*
 * Plays one audio or video resource; the kind given at construction decides the default size, the
 * controls and the resource looked for when loading. Playback settings belong to the element and
 * are the same in every layout. Loading resolves the resource first, then reads the settings, and
 * leaves the layouts to the base class. Export adapts the settings for the design canvas, where
 * nothing starts by itself.
 */
#include "model/elements/mumedia.h"

#include "model/io/mujson.h"
#include "model/elements/muborder.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDebug>

// Only the media counts: the records' fills are never shown.
MUMedia::MUMedia(MU::ElementType eType)
    : MUResourceElement(RecordFills::NotShown), m_nType(eType), m_bControls(eType == MU::ElementAudio)
{
}

// Each field is listed by hand; one missing here would be reset to its initial value in every
// clone().
MUMedia::MUMedia(const MUMedia &other)
    : MUResourceElement(other)
    , m_nType(other.m_nType)
    , m_nDuration(other.m_nDuration)
    , m_dVolume(other.m_dVolume)
    , m_bAutoplay(other.m_bAutoplay)
    , m_bLoop(other.m_bLoop)
    , m_bControls(other.m_bControls)
    , m_bPreload(other.m_bPreload)
    , m_bInfoLoaded(other.m_bInfoLoaded)
{
}

MUMedia::~MUMedia() = default;

MUElement *MUMedia::clone() const
{
    return new MUMedia(*this);
}

MU::ElementType MUMedia::getType() const
{
    return m_nType;
}

void MUMedia::initDefault()
{
    MUElement::initDefault();
    const bool bVideo = m_nType == MU::ElementVideo;
    if (bVideo)
        setLockAspectRatio(true);
    if (MUElementProperty *pProperty = getLayoutProperty()) {
        pProperty->m_dSizeW = 460;
        pProperty->m_dSizeH = bVideo ? 250 : 30;
        if (MUBorder *pBorder = pProperty->getBorder())
            pBorder->setWidth(0);
    }
}

void MUMedia::setMediaResource(MUResource *pResource)
{
    m_resource.set(pResource);
}

void MUMedia::serialize(QJsonObject &joElement) const
{
    MUElement::serialize(joElement);
    joElement.insert("resourceId", m_resource.get() ? m_resource.get()->getId() : -1);
    joElement.insert("duration", m_nDuration);
    joElement.insert("volume", m_dVolume);
    joElement.insert("autoplay", m_bAutoplay);
    joElement.insert("loop", m_bLoop);
    joElement.insert("controls", m_bControls);
    joElement.insert("preload", m_bPreload);
    joElement.insert("mediaInfoLoaded", m_bInfoLoaded);
}

void MUMedia::serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents)
{
    MUElement::serializeToExport(joElement, bCanvas, bWithEvents);
    joElement.insert("rs", m_resource.get() ? m_resource.get()->getId() : -1);
    // The element holds the volume as a fraction and the packet as a percentage: 0.8 goes out as
    // 80.
    joElement.insert("vol", m_dVolume * 100);
    // The design canvas never starts media by itself.
    joElement.insert("ap", bWithEvents && !bCanvas && m_bAutoplay);
    joElement.insert("lo", m_bLoop);
    joElement.insert("ct", m_bControls);
    // The canvas asks for preloading whatever the setting says; a page follows the setting.
    joElement.insert("pl", bCanvas || m_bPreload);
    if (bCanvas && m_nType == MU::ElementVideo && !m_bInfoLoaded)
        joElement.insert("useResourceWH", 1);
}

// nType is compared with the resource's type number. parse() passes the element kind here, so
// audio and video must have the same numbers in both enumerations.
MUResource *MUMedia::findLastMediaResource(MUResourceManager *pResourceManager, int nType)
{
    if (!pResourceManager)
        return nullptr;
    const QMap<int, MUResource *> &mapResources = pResourceManager->getIdResourceMap();
    // Runs from the highest id down, stepping back before each read since cend() is no entry. The
    // first match is therefore the newest id of that type.
    for (auto it = mapResources.cend(); it != mapResources.cbegin();) {
        --it;
        if (it.value() && it.value()->getType() == nType)
            return it.value();
    }
    return nullptr;
}

bool MUMedia::parse(const QJsonObject &joElement, MUResourceManager *pResourceManager)
{
    const int nResourceId = MUJson::readInt(joElement, "resourceId", -1);
    MUResource *pResource = nullptr;
    if (nResourceId >= 0 && pResourceManager) {
        // Either media type plays in either element kind.
        MUResource *pFound = pResourceManager->findResourceById(nResourceId);
        if (pFound
            && (pFound->getType() == MUResource::ResourceAudio || pFound->getType() == MUResource::ResourceVideo))
            pResource = pFound;
    }
    // The stored id may name either media type, but the fallback takes only the element's own: a
    // video element without a usable id does not pick up an audio file.
    if (!pResource)
        pResource = findLastMediaResource(pResourceManager, int(m_nType));
    if (!pResource) {
        // Dropping the element would lose its placement, animations and
        // events; it stays, playing nothing, until a media file is chosen.
        qWarning() << "MUMedia::parse: no media resource for id" << nResourceId
                   << "- the element is kept without media";
    }
    m_resource.set(pResource);
    // Read whether or not a resource was found, so the settings are still there when a file is
    // chosen later.
    m_nDuration = MUJson::readInt(joElement, "duration", 0);
    m_dVolume = MUJson::readDouble(joElement, "volume", 0.0);
    m_bAutoplay = MUJson::readBool(joElement, "autoplay", false);
    m_bLoop = MUJson::readBool(joElement, "loop", false);
    m_bControls = MUJson::readBool(joElement, "controls", false);
    m_bPreload = MUJson::readBool(joElement, "preload", false);
    m_bInfoLoaded = MUJson::readBool(joElement, "mediaInfoLoaded", false);
    return MUElement::parse(joElement, pResourceManager);
}
