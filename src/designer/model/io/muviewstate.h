#pragma once

#include <QLatin1String>
#include <QString>

// The members of a saved project that keep what the author looked at, not
// what the author made: the scene selected, each timeline's playhead, the
// timeline shown, the rows folded and how the Timeline draws its rows. The file keeps them for the author's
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
// A timeline's zoom, its filter, its grid and what it snaps to.
inline const QLatin1String kZoom("pixel_per_second");
inline const QLatin1String kOnlyAnimated("only_show_anim_element");
inline const QLatin1String kShowGrid("show_grid");
inline const QLatin1String kGridSize("grid_size");
inline const QLatin1String kShowSnapping("show_snapping");
inline const QLatin1String kSnapToGrid("snap_to_grid");
inline const QLatin1String kSnapToPlayhead("snap_to_playhead");
inline const QLatin1String kSnapToKeyframes("snap_to_keyframes");

inline const QLatin1String kAll[] = {kSceneSelected,   kPlayhead,   kTimelineShown, kExpandedKeyframe,
                                     kExpandedTimeline, kExpandedElementPane, kZoom,   kOnlyAnimated,
                                     kShowGrid,         kGridSize,   kShowSnapping,  kSnapToGrid,
                                     kSnapToPlayhead,   kSnapToKeyframes};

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
