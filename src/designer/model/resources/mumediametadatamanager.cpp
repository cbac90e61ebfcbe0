/*
 * Stores probe results for media formats in one static map and supplies the text forms that go
 * with them. The map leads from a resource's uuid to a JSON object whose keys are format
 * extensions, and getMetadata and addMetadata share that layout. fromPageText filters the probe's
 * answer into an object fit for storing, while durationText and thumbnailKey work from their
 * arguments alone.
 */
#include "model/resources/mumediametadatamanager.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

QMap<QUuid, QJsonObject> MUMediaMetadataManager::m_mapResourceMetadata;

namespace {

const char kDuration[] = "duration";
const char kWidth[] = "width";
const char kHeight[] = "height";
const int kMaxPictureSide = 100000;

} // namespace

QJsonObject MUMediaMetadataManager::getMetadata(MediaResource *pResource, MediaResource::MediaFormat nFormat)
{
    const QString strKey = MediaResource::getExtensionOfFormat(nFormat);
    if (!pResource || strKey.isEmpty())
        return QJsonObject();
    // Reads with value() rather than the index operator, so asking about an unknown resource adds
    // no empty entry to the map.
    return m_mapResourceMetadata.value(pResource->getUuid()).value(strKey).toObject();
}

void MUMediaMetadataManager::addMetadata(MediaResource *pResource, MediaResource::MediaFormat nFormat,
                                         const QJsonObject &joMetadata)
{
    const QString strKey = MediaResource::getExtensionOfFormat(nFormat);
    if (!pResource || strKey.isEmpty())
        return;
    // The index operator creates the entry for a resource's first format; the reference then
    // changes it in place, leaving the other formats untouched.
    QJsonObject &joEntry = m_mapResourceMetadata[pResource->getUuid()];
    joEntry.insert(strKey, joMetadata);
}

QJsonObject MUMediaMetadataManager::fromPageText(const QString &strText)
{
    const QJsonDocument doc = QJsonDocument::fromJson(strText.toUtf8());
    QJsonObject joResult;
    if (!doc.isObject())
        return joResult;
    const QJsonObject joPage = doc.object();
    const QJsonValue vDuration = joPage.value(QLatin1String(kDuration));
    // Qt reads numbers too large for a double as infinity.
    if (vDuration.isDouble() && std::isfinite(vDuration.toDouble()) && vDuration.toDouble() >= 0)
        joResult.insert(QLatin1String(kDuration), vDuration.toDouble());
    for (const char *pszKey : {kWidth, kHeight}) {
        const QJsonValue v = joPage.value(QLatin1String(pszKey));
        if (!v.isDouble())
            continue;
        const double d = v.toDouble();
        // JSON numbers arrive as doubles: 1920.0 is stored as the integer 1920, while 1920.5, -1
        // and 100001 are dropped. The range check also keeps the conversion to int from
        // overflowing.
        if (d >= 0 && d <= kMaxPictureSide && d == std::floor(d))
            joResult.insert(QLatin1String(pszKey), int(d));
    }
    return joResult;
}

QString MUMediaMetadataManager::durationText(double dSeconds)
{
    if (!std::isfinite(dSeconds) || dSeconds < 0)
        dSeconds = 0;
    // Whole milliseconds first, so 59.9999 s reads as 59.999 s.
    // Beyond a million hours a duration is no longer believable.
    dSeconds = qMin(dSeconds, 3.6e9);
    // The small addend keeps a product that binary rounding left just under a whole millisecond
    // from losing it. 3725.5 s gives 3725500 ms, then 3725 s, shown as "01:02:05".
    const qint64 nMs = qint64(std::floor(dSeconds * 1000.0 + 1e-6));
    const qint64 nSeconds = nMs / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(nSeconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(nSeconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(nSeconds % 60, 2, 10, QLatin1Char('0'));
}

QString MUMediaMetadataManager::thumbnailKey(const QUuid &uuid, MediaResource::MediaFormat nFormat)
{
    // The format number keeps the thumbnails of one resource's formats apart.
    return uuid.toString() + QString::number(int(nFormat));
}
