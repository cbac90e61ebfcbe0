#pragma once

#include <QJsonObject>
#include <QSet>

class QMimeData;

// The timeline's clipboard format "timeline-data": one binary-JSON object
// with up to four arrays ("timeline-labels", "timeline-triggers",
// "timeline-anims", "timeline-playbacks"), every time relative to the
// earliest copied item.
namespace MUTimelineClipData {

extern const char *const kMimeType; // "timeline-data"
extern const char *const kLabels;
extern const char *const kTriggers;
extern const char *const kAnims;
extern const char *const kPlaybacks;

// What the action state needs of a payload, decoded once per clipboard
// change.
struct Summary {
    bool bValid = false;
    bool bLabelsOrTriggers = false;
    QSet<int> setPlaybackTypes; // "element_type" of the playback entries
    QSet<int> setPropertyIds;   // "type" of every keyframe object
    int nMaxTime = 0;           // the largest relative time in the payload
};

// Reads and checks the payload any program may have written: the object's
// arrays must have the expected kinds, stay within MUClipBoard::kMaxEntries
// entries in all, carry property ids 0 to 96 and whole, non-negative times.
// False, with joOut untouched, when anything does not fit.
bool read(const QMimeData *pData, QJsonObject &joOut, Summary *pSummary = nullptr);
// The same check on the raw bytes.
bool readBytes(const QByteArray &baData, QJsonObject &joOut, Summary *pSummary = nullptr);

// A new clipboard item holding only the payload (the caller hands it on).
QMimeData *makeMimeData(const QJsonObject &joData);

// Whether a pasted label name may be taken as it is: names empty after
// trimming or holding a backslash or a quote are refused, as the label
// editor refuses them.
bool isAcceptableLabelName(const QString &strName);

} // namespace MUTimelineClipData
