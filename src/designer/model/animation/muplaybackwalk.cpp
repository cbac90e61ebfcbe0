/*
 * Replays playback actions one by one, working out where the play head stands and until when it
 * runs. Each step reads the position, time and speed left by the step before, so the actions must
 * come in time order.
 */
#include "model/animation/muplaybackwalk.h"

#include "model/animation/muclamptoint.h"

#include <QtGlobal>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// How long x ms of media take at a speed in percent; 0 at speed 0.
double runLength(double dX, int nSpeed)
{
    // 1000 ms of media take 2000 ms at speed 50 and 500 ms at -200; the sign only sets the
    // direction.
    return nSpeed == 0 ? 0.0 : dX * std::abs(100.0 / nSpeed);
}

} // namespace

bool MUPlaybackWalk::step(int nCode, int nTime, int nSpeed, int nGiven, int nLength)
{
    const int nStart = nSpeed < 0 ? nLength : 0;
    auto remaining = [nLength, nSpeed](int nPos) { return nSpeed > 0 ? nLength - nPos : nPos; };
    // Where the play head got to since the previous action, at its speed.
    auto advanced = [this, nTime]() {
        // From position 200, 1000 ms at speed 50 lead to 700.
        return nPosition + static_cast<int>((static_cast<qint64>(nTime - nPrevTime) * nPrevSpeed) / 100);
    };
    switch (nCode) {
    case Start:
        nPosition = nStart;
        nEnd = clampToInt(nTime + runLength(nLength, nSpeed));
        bPlaying = true;
        break;
    case Play:
        // A run that has already ended begins again from its start side; otherwise Play goes on
        // from where the head is.
        if (bPlaying && nTime >= nEnd) {
            nPosition = nStart;
            nEnd = clampToInt(nTime + runLength(nLength, nSpeed));
        } else {
            if (bPlaying)
                nPosition = advanced();
            nEnd = clampToInt(nTime + runLength(remaining(nPosition), nSpeed));
        }
        bPlaying = true;
        break;
    case PlayFrom:
        nPosition = nGiven >= 0 ? nGiven : nStart;
        // A position beyond the length gives a run that ends at once.
        if (nPosition > nLength) {
            nPosition = nStart;
            nEnd = nTime;
        } else {
            nEnd = clampToInt(nTime + runLength(remaining(nPosition), nSpeed));
        }
        bPlaying = true;
        break;
    case Pause:
        if (bPlaying)
            nPosition = nTime >= nEnd ? 0 : advanced();
        bPlaying = false;
        nEnd = nTime;
        break;
    case PauseAt:
        nPosition = nGiven >= 0 ? nGiven : nStart;
        if (nPosition >= nLength)
            nPosition = 0;
        bPlaying = false;
        nEnd = nTime;
        break;
    default:
        return false;
    }
    nPrevSpeed = nSpeed;
    nPrevTime = nTime;
    return true;
}
