#pragma once

#include <QtGlobal>

class MUCmdParam;
class MUCommandAction;

// Dispatch of the command action ids 1 to 103: which ids only announce,
// how many parameters each id accepts in each direction, and the group
// run that carries out an id. Every run of a group is handed an action
// whose parameter count has passed the id's test and whose list holds no
// null entry, so a run may read every position its id's table names.
namespace MUActionTable {

// Inclusive bounds of an accepted parameter count; nMax < 0: no upper bound.
struct CountRule
{
    int nMin = 0;
    int nMax = 0;
    bool accepts(int nCount) const { return nCount >= nMin && (nMax < 0 || nCount <= nMax); }
};

// Ids that change nothing in either direction and are only announced,
// together with every id outside 1 to 103.
bool isNoticeId(int nActionId);
// Ids whose reverse run is the forward run (value swaps that read no
// stored direction).
bool isUndoSameAsRedo(int nActionId);
// The accepted parameter counts of an editing id in one direction; a rule
// that accepts nothing for a notice or unknown id.
CountRule countRule(int nActionId, bool bForward);
// Count test plus the check that no position holds a null parameter.
bool passesCountTest(const MUCommandAction &action, bool bForward);

// Runs the action in one direction (no skipFirstRedo step; the caller
// handles it). Notice ids, unknown ids and failed count tests do nothing.
void run(MUCommandAction &action, bool bForward);

// The parameter at a position, or null when the list is shorter.
MUCmdParam *paramAt(const MUCommandAction &action, int nIndex);

} // namespace MUActionTable

// The runs of each group of ids, one source file per group. Each returns
// after doing nothing for an id it does not (yet) carry out.
namespace MUActionGroups {
void runElementAction(MUCommandAction &action, bool bForward);    // 1 to 8, 33
void runTimelineAction(MUCommandAction &action, bool bForward);   // 9 to 16
void runAnimationAction(MUCommandAction &action, bool bForward);  // 17 to 32
void runEventAction(MUCommandAction &action, bool bForward);      // 34 to 40
void runResourceAction(MUCommandAction &action, bool bForward);   // 44 to 50, 52, 63
void runPlaybackAction(MUCommandAction &action, bool bForward);   // 56 to 58, 69, 78 to 81
void runSettingsAction(MUCommandAction &action, bool bForward);   // 61, 65 to 68, 70 to 73, 77, 94 to 100, 102
void runStageAction(MUCommandAction &action, bool bForward);      // 59, 60, 62, 89 to 92
void runLayoutAction(MUCommandAction &action, bool bForward);     // 83 to 88, 93, 101
} // namespace MUActionGroups
