#pragma once

// The play head of a media element or a symbol, replayed action by action:
// where it stands and until when it plays. The model's durations and the
// timeline's playback lane both walk with it, so that the lane draws what
// the media plays.
struct MUPlaybackWalk {
    // The playback actions as MUPlaybackAnimation::getActionCode numbers
    // them; the runtime export carries the same numbers.
    enum Code { NoAction = 0, Start = 1, Play = 2, PlayFrom = 3, Pause = 4, PauseAt = 5 };

    bool bPlaying = false;
    int nEnd = 0;
    int nPosition = 0;
    int nPrevTime = 0;
    int nPrevSpeed = 0;

    // nCode is MUPlaybackAnimation::getActionCode (1 Start … 5 Pause At),
    // nGiven the action's "time" position (-1 when none), nLength the play
    // length. False for an action that is no playback action: the state
    // then stays as it was.
    bool step(int nCode, int nTime, int nSpeed, int nGiven, int nLength);
};
