#include "mutimelineclipdata.h"

#include "model/util/mubinaryjson.h"
#include "model/animation/mukeyframe.h"
#include "model/document/muclipboard.h"

#include <QJsonArray>
#include <QMimeData>

#include <climits>
#include <cmath>

namespace MUTimelineClipData {

const char *const kMimeType = "timeline-data";
const char *const kLabels = "timeline-labels";
const char *const kTriggers = "timeline-triggers";
const char *const kAnims = "timeline-anims";
const char *const kPlaybacks = "timeline-playbacks";

namespace {

// A whole number within [nMin, nMax]; a missing value passes as 0 when
// bOptional.
bool wholeIn(const QJsonValue &jv, double dMin, double dMax, bool bOptional, int *pOut = nullptr)
{
    if (jv.isUndefined() && bOptional) {
        if (pOut)
            *pOut = 0;
        return true;
    }
    if (!jv.isDouble())
        return false;
    const double d = jv.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < dMin || d > dMax)
        return false;
    if (pOut)
        *pOut = int(d);
    return true;
}

struct Checker {
    int nEntries = 0;
    Summary summary;

    bool count(int n)
    {
        nEntries += n;
        return nEntries <= MUClipBoard::kMaxEntries;
    }
    bool time(const QJsonValue &jv, bool bOptional)
    {
        int n = 0;
        if (!wholeIn(jv, 0, INT_MAX, bOptional, &n))
            return false;
        summary.nMaxTime = qMax(summary.nMaxTime, n);
        return true;
    }
    // One listener object: its "event_value" (when present) is an object
    // whose "action_time" is a time.
    bool listener(const QJsonValue &jv)
    {
        if (!jv.isObject() || !count(1))
            return false;
        const QJsonObject jo = jv.toObject();
        const QJsonValue jvEvent = jo.value(QStringLiteral("event_value"));
        if (jvEvent.isUndefined())
            return true;
        return jvEvent.isObject() && time(jvEvent.toObject().value(QStringLiteral("action_time")), true);
    }
    bool labels(const QJsonArray &ja)
    {
        for (const QJsonValue &jv : ja) {
            if (!jv.isObject() || !count(1))
                return false;
            const QJsonObject jo = jv.toObject();
            if (!jo.value(QStringLiteral("labelName")).isString() || !time(jo.value(QStringLiteral("labelValue")), false))
                return false;
        }
        return true;
    }
    bool triggers(const QJsonArray &ja)
    {
        for (const QJsonValue &jv : ja) {
            if (!jv.isArray() || !count(1))
                return false;
            for (const QJsonValue &jvListener : jv.toArray()) {
                if (!listener(jvListener))
                    return false;
            }
        }
        return true;
    }
    bool keyframe(const QJsonValue &jv)
    {
        if (!jv.isObject() || !count(1))
            return false;
        const QJsonObject jo = jv.toObject();
        int nType = 0;
        if (!wholeIn(jo.value(QStringLiteral("type")), 0, 96, false, &nType))
            return false;
        summary.setPropertyIds.insert(nType);
        const QJsonValue jvKeys = jo.value(QStringLiteral("keyValues"));
        if (!jvKeys.isArray())
            return false;
        for (const QJsonValue &jvKey : jvKeys.toArray()) {
            if (!jvKey.isObject() || !count(1) || !time(jvKey.toObject().value(QStringLiteral("time")), false))
                return false;
        }
        const QJsonValue jvSegments = jo.value(QStringLiteral("keyframeSegments"));
        if (!jvSegments.isUndefined() && !jvSegments.isArray())
            return false;
        for (const QJsonValue &jvSegment : jvSegments.toArray()) {
            if (!jvSegment.isObject() || !count(1))
                return false;
        }
        const QJsonValue jvUnit = jo.value(QStringLiteral("unit"));
        if (!jvUnit.isUndefined() && !jvUnit.isString())
            return false;
        const QJsonValue jvPath = jo.value(QStringLiteral("motionPath"));
        return jvPath.isUndefined() || jvPath.isObject();
    }
    bool anims(const QJsonArray &ja)
    {
        for (const QJsonValue &jv : ja) {
            if (!jv.isObject() || !count(1))
                return false;
            const QJsonValue jvKeyframes = jv.toObject().value(QStringLiteral("keyframes"));
            if (!jvKeyframes.isArray())
                return false;
            for (const QJsonValue &jvKeyframe : jvKeyframes.toArray()) {
                if (!keyframe(jvKeyframe))
                    return false;
            }
        }
        return true;
    }
    bool playbacks(const QJsonArray &ja)
    {
        for (const QJsonValue &jv : ja) {
            if (!jv.isObject() || !count(1))
                return false;
            const QJsonObject jo = jv.toObject();
            int nType = 0;
            if (!wholeIn(jo.value(QStringLiteral("element_type")), 0, 1000, true, &nType))
                return false;
            const QJsonValue jvList = jo.value(QStringLiteral("playbacks"));
            if (!jvList.isArray())
                return false;
            for (const QJsonValue &jvListener : jvList.toArray()) {
                if (!listener(jvListener))
                    return false;
            }
            summary.setPlaybackTypes.insert(nType);
        }
        return true;
    }
};

} // namespace

bool readBytes(const QByteArray &baData, QJsonObject &joOut, Summary *pSummary)
{
    QJsonObject jo;
    if (!MUBinaryJson::toObject(baData, jo))
        return false;
    Checker checker;
    const struct {
        const char *pszKey;
        bool (Checker::*fn)(const QJsonArray &);
    } kParts[] = {{kLabels, &Checker::labels},
                  {kTriggers, &Checker::triggers},
                  {kAnims, &Checker::anims},
                  {kPlaybacks, &Checker::playbacks}};
    for (const auto &part : kParts) {
        const QJsonValue jv = jo.value(QLatin1String(part.pszKey));
        if (jv.isUndefined())
            continue;
        if (!jv.isArray() || !(checker.*part.fn)(jv.toArray()))
            return false;
    }
    checker.summary.bValid = true;
    checker.summary.bLabelsOrTriggers = !jo.value(QLatin1String(kLabels)).toArray().isEmpty()
        || !jo.value(QLatin1String(kTriggers)).toArray().isEmpty();
    joOut = jo;
    if (pSummary)
        *pSummary = checker.summary;
    return true;
}

bool read(const QMimeData *pData, QJsonObject &joOut, Summary *pSummary)
{
    const QString strFormat = QString::fromLatin1(kMimeType);
    if (!pData || !pData->hasFormat(strFormat))
        return false;
    return readBytes(pData->data(strFormat), joOut, pSummary);
}

QMimeData *makeMimeData(const QJsonObject &joData)
{
    auto *pMime = new QMimeData();
    pMime->setData(QString::fromLatin1(kMimeType), MUBinaryJson::fromObject(joData));
    return pMime;
}

bool isAcceptableLabelName(const QString &strName)
{
    return !strName.trimmed().isEmpty() && !strName.contains(QLatin1Char('\\')) && !strName.contains(QLatin1Char('"'))
        && !strName.contains(QLatin1Char('\''));
}

} // namespace MUTimelineClipData
