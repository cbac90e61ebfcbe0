#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"

namespace MUActionTable {

namespace {

constexpr int kAny = -1;

CountRule exactly(int nCount) { return CountRule{nCount, nCount}; }
CountRule between(int nMin, int nMax) { return CountRule{nMin, nMax}; }
CountRule atLeast(int nMin) { return CountRule{nMin, kAny}; }
// A rule that no count passes: notice and unknown ids.
CountRule none() { return CountRule{1, 0}; }

using GroupRun = void (*)(MUCommandAction &, bool);

GroupRun groupOf(int nId)
{
    if ((nId >= 1 && nId <= 8) || nId == 33)
        return &MUActionGroups::runElementAction;
    if (nId >= 9 && nId <= 16)
        return &MUActionGroups::runTimelineAction;
    if (nId >= 17 && nId <= 32)
        return &MUActionGroups::runAnimationAction;
    if (nId >= 34 && nId <= 40)
        return &MUActionGroups::runEventAction;
    if ((nId >= 44 && nId <= 50) || nId == 52 || nId == 63)
        return &MUActionGroups::runResourceAction;
    if ((nId >= 56 && nId <= 58) || nId == 69 || (nId >= 78 && nId <= 81))
        return &MUActionGroups::runPlaybackAction;
    if (nId == 61 || (nId >= 65 && nId <= 68) || (nId >= 70 && nId <= 73) || nId == 77
        || (nId >= 94 && nId <= 100) || nId == 102)
        return &MUActionGroups::runSettingsAction;
    if (nId == 59 || nId == 60 || nId == 62 || (nId >= 89 && nId <= 92))
        return &MUActionGroups::runStageAction;
    if ((nId >= 83 && nId <= 88) || nId == 93 || nId == 101)
        return &MUActionGroups::runLayoutAction;
    return nullptr;
}

} // namespace

bool isNoticeId(int nActionId)
{
    switch (nActionId) {
    case 41: case 42: case 43: case 51: case 53: case 54: case 55:
    case 64: case 74: case 75: case 76: case 82: case 103:
        return true;
    default:
        return nActionId < 1 || nActionId > 103;
    }
}

bool isUndoSameAsRedo(int nActionId)
{
    switch (nActionId) {
    case 59: case 60: case 88: case 92: case 93: case 101: case 102:
        return true;
    default:
        return false;
    }
}

CountRule countRule(int nActionId, bool bForward)
{
    if (isNoticeId(nActionId))
        return none();
    switch (nActionId) {
    case 1: case 2: case 27: case 34: case 35:
        return between(3, 4);
    case 26:
        // The forward run appends the easing and transition of the removed
        // segment; the reverse run reads and drops them again.
        return exactly(bForward ? 2 : 4);
    case 78:
        // From its first run on it also keeps the key values it replaced.
        return between(3, 4);
    case 17: case 18:
        // A removal also keeps the place the object held.
        return between(3, 4);
    case 19:
        return between(4, 5);
    case 20:
        return between(5, 6);
    case 39: case 40:
        return atLeast(0);
    case 65: case 66: case 67: case 68: case 77: case 94:
        return atLeast(1);
    case 93: case 102:
        return atLeast(2);
    case 86: case 87: case 88: case 101:
        return atLeast(4);
    case 70: case 73: case 95: case 97: case 98: case 99: case 100:
        return exactly(1);
    case 7: case 11: case 12: case 21: case 33: case 48: case 49: case 50: case 52:
    case 56: case 57: case 59: case 60: case 61: case 62: case 63: case 69: case 79:
    case 81: case 96:
        return exactly(2);
    case 4: case 5: case 6: case 8: case 9: case 10: case 13: case 14: case 15: case 16:
    case 22: case 23: case 24: case 28: case 29: case 30: case 31:
    case 36: case 37: case 38: case 44: case 45: case 80:
        return exactly(3);
    case 25: case 47: case 83: case 84: case 85: case 89: case 90: case 91: case 92:
        return exactly(4);
    case 3: case 32: case 46: case 58:
        return exactly(5);
    case 71: case 72:
        return exactly(6);
    default:
        return none();
    }
}

bool passesCountTest(const MUCommandAction &action, bool bForward)
{
    if (!countRule(action.m_nActionId, bForward).accepts(action.m_lsParams.size()))
        return false;
    for (const MUCmdParam *pParam : action.m_lsParams)
        if (!pParam)
            return false;
    return true;
}

MUCmdParam *paramAt(const MUCommandAction &action, int nIndex)
{
    if (nIndex < 0 || nIndex >= action.m_lsParams.size())
        return nullptr;
    return action.m_lsParams.at(nIndex);
}

void run(MUCommandAction &action, bool bForward)
{
    const int nId = action.m_nActionId;
    if (isNoticeId(nId))
        return;
    GroupRun pRun = groupOf(nId);
    if (!pRun || !passesCountTest(action, bForward))
        return;
    pRun(action, bForward);
}

} // namespace MUActionTable
