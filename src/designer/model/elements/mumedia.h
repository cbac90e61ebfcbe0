#pragma once

#include "model/elements/muresourceelement.h"

// An audio (kind 1) or video (kind 2) element playing one media resource.
// The playback settings and the media's duration belong to the element,
// not to a layout; its layout records are plain element records.
class MUMedia : public MUResourceElement
{
    Q_OBJECT
    // Target of the volume animation.
    Q_PROPERTY(double m_dVolume READ getVolume WRITE setVolume)

public:
    explicit MUMedia(MU::ElementType eType);
    // The copy is one more user of the resource.
    MUMedia(const MUMedia &other);
    MUMedia &operator=(const MUMedia &) = delete;
    ~MUMedia() override;

    MUElement *clone() const override;
    MU::ElementType getType() const override;
    // 460 x 30 px for audio, 460 x 250 px with a locked aspect ratio for
    // video, without border.
    void initDefault() override;
    void serialize(QJsonObject &joElement) const override;
    void serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents) override;
    // An unusable resource id falls back to the last resource of the
    // element's own media type; without one the element is kept without
    // a resource.
    bool parse(const QJsonObject &joElement, MUResourceManager *pResourceManager) override;

    void setMediaResource(MUResource *pResource);
    MUResource *getMediaResource() const { return m_resource.get(); }

    void setDuration(int nDuration) { m_nDuration = nDuration; }
    int getDuration() const { return m_nDuration; }
    void setVolume(double dVolume) { m_dVolume = dVolume; }
    double getVolume() const { return m_dVolume; }
    void setAutoplay(bool bAutoplay) { m_bAutoplay = bAutoplay; }
    bool isAutoplay() const { return m_bAutoplay; }
    void setLoop(bool bLoop) { m_bLoop = bLoop; }
    bool isLoop() const { return m_bLoop; }
    void setControls(bool bControls) { m_bControls = bControls; }
    bool hasControls() const { return m_bControls; }
    void setPreload(bool bPreload) { m_bPreload = bPreload; }
    bool isPreload() const { return m_bPreload; }
    void setInfoLoaded(bool bLoaded) { m_bInfoLoaded = bLoaded; }
    bool isInfoLoaded() const { return m_bInfoLoaded; }

    // The resource of the media type with the highest id, deleted ones
    // included; null when the project has none.
    static MUResource *findLastMediaResource(MUResourceManager *pResourceManager, int nType);

private:
    MU::ElementType m_nType;
    int m_nDuration = 0;
    double m_dVolume = 1.0;
    bool m_bAutoplay = false;
    bool m_bLoop = false;
    bool m_bControls;
    bool m_bPreload = true;
    bool m_bInfoLoaded = false;
};
