#pragma once

#include <QLatin1String>
#include <QString>

// The members of a saved project that keep what the author looked at, not
// what the author made: the scene selected, each timeline's playhead, the
// timeline shown and the rows folded. The file keeps them for the author's
// comfort; changing one is no change to save, so nothing marks the project
// modified for it. The writers name these members through this list, and
// every comparison of a saved file with the modified mark leaves out what
// isMember() names: a new member of the kind is added here.
namespace MUViewState {

// A scene's; a timeline's playhead; the timeline a scene shows.
inline const QLatin1String kSceneSelected("isSelected");
inline const QLatin1String kPlayhead("current_time");
inline const QLatin1String kTimelineShown("current_timeline");
// An element's rows folded in the Timeline and the Elements dock.
inline const QLatin1String kExpandedKeyframe("expanded_keyframe");
inline const QLatin1String kExpandedTimeline("expanded_timeline");
inline const QLatin1String kExpandedElementPane("expanded_elementpane");

inline const QLatin1String kAll[] = {kSceneSelected,    kPlayhead,         kTimelineShown,
                                     kExpandedKeyframe, kExpandedTimeline, kExpandedElementPane};

// Whether a member of that name, at any level of a saved project or
// symbol, is view state.
inline bool isMember(const QString &strKey)
{
    for (const QLatin1String &strView : kAll) {
        if (strKey == strView)
            return true;
    }
    return false;
}

} // namespace MUViewState
