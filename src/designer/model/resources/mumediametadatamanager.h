#pragma once

#include "model/resources/mediaresource.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUuid>

// The process-wide cache of what the media probe learnt about each format
// of a sound or video: one JSON object per format ("duration" in seconds,
// "width" and "height" in pixels, "thumbnail_uuid" the pixmap cache key of
// a video's thumbnail), kept per resource uuid. Resources that share a uuid
// share their entry; entries live as long as the process.
class MUMediaMetadataManager
{
public:
    // The stored object of that format; an empty object when there is none.
    static QJsonObject getMetadata(MediaResource *pResource, MediaResource::MediaFormat nFormat);
    // Replaces that format's object, keeping the resource's other formats.
    static void addMetadata(MediaResource *pResource, MediaResource::MediaFormat nFormat,
                            const QJsonObject &joMetadata);

    // The probe page's answer as it is stored: "duration" kept only when a
    // finite number of at least 0, "width" and "height" only when whole
    // numbers from 0 to 100000; anything else (other keys, text that is not
    // a JSON object) is left out, so a bad answer stores {}.
    static QJsonObject fromPageText(const QString &strText);

    // A duration as "HH:MM:SS": cut to whole milliseconds, then to whole
    // seconds (never rounded up); hours may take more than two digits. Not
    // a finite number of at least 0 reads as 0.
    static QString durationText(double dSeconds);

    // The pixmap cache key of a format's thumbnail: the braced uuid text
    // followed by the format number.
    static QString thumbnailKey(const QUuid &uuid, MediaResource::MediaFormat nFormat);

private:
    static QMap<QUuid, QJsonObject> m_mapResourceMetadata;
};
