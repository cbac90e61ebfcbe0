#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class MUCmdParam;
class MUDocument;
class MUSymbol;
class MUCommandAction;
class MUElementCommandAction;
class MUScene;

// The facts of every action id, one row per id: the command action ids 1 to
// 103 (MUCommandAction::CommandActionId) and the element property ids 1000
// to 1046 (MUElementCommandAction::ElementActionId). The dispatch, the count
// tests, the running command and the canvas forms read the row; nothing else
// keeps a list of ids.
namespace MUActionTable {

// Inclusive bounds of an accepted parameter count; nMax < 0: no upper bound.
struct CountRule
{
    int nMin = 0;
    int nMax = 0;
    constexpr bool accepts(int nCount) const { return nCount >= nMin && (nMax < 0 || nCount <= nMax); }
};

// The run that carries out an id. The first groups are the command action
// groups (commands/actions/), the others the element property groups
// (commands/elementedits/).
enum class Group : quint8 {
    None, // notices: nothing to run
    Element,
    Timeline,
    Animation,
    Event,
    Resource,
    Playback,
    Settings,
    Stage,
    Layout,
    GeometryEdit,
    StyleEdit,
    TextShapeEdit,
    PropertyEdit,
    MediaEdit,
    SceneEdit,
    SavedValueEdit,
};

// The "params" array the canvas page receives for an id. Parameters: each
// parameter writes itself; every other form is computed from the
// parameters and from the model as the run left it (MUViewInfoForms,
// MUElementViewForms).
enum class CanvasForm : quint8 {
    Parameters,
    // command action ids
    AddedElement,
    RemovedElement,
    ReparentedElement,
    ReorderedElement,
    SceneSelection,
    CurrentTimeline,
    Label,
    RenamedLabel,
    MovedLabel,
    AddedAnimation,
    RemovedAnimation,
    AddedKeyframe,
    RemovedKeyframe,
    Keyframe,
    AnchorKeyframe,
    ElementSelection,
    RestoredResources,
    DeletedResources,
    Closing,
    Resource,
    Playback,
    StageWidth,
    StageHeight,
    StageAlignment,
    AutoOrient,
    LoaderProps,
    UseLoadingIndicator,
    Breakpoints,
    ResponsiveMode,
    // element property ids
    Geometry,
    StyleGroup,
    StyleGroupWithKind,
    Opacity,
    Locked,
    Visible,
    ShapeAdjustments,
    ClassName,
    Display,
    Overflow,
    Cursor,
    ImageResource,
    BgImage,
    MediaSetting,
    MediaResource,
    HtmlWidgetSource,
    HtmlWidgetHtml,
    ElementIdOnly,
    AspectRatioLock,
    FreeForm,
    SavedValue,
    PerspectiveOrigin,
};

// A position that must hold a model object of one kind for the run to find
// it (nKind one of MUCmdParam's object kinds). A position past the end of
// the list is not asked about: the count rule decides the forms.
struct ObjectRule
{
    int nAt = -1; // < 0: no rule
    int nKind = 0;
};

inline constexpr int kMaxObjectRules = 3;

struct Row
{
    int nId;
    Group group;
    // Accepted parameter counts of the forward and the reverse run; a rule
    // that accepts nothing for a notice.
    CountRule forward;
    CountRule backward;
    // Changes nothing in either direction; exists only to be announced.
    bool bNotice;
    // The reverse run is the forward run (a value swap that reads no stored
    // direction).
    bool bUndoSameAsRedo;
    // The running command re-evaluates the timelines after it.
    bool bRefreshesTimelines;
    // Leaves the content of the edited symbol alone (selection, navigation,
    // resources, notices): it gives that symbol no fresh uuid.
    bool bLeavesSymbol;
    // Changes what the project's files hold of the author's work, so that a
    // run outside the history leaves the project modified. Not notices, nor
    // what the author only looks at (the selection, the current timeline,
    // the symbol edited), though the files keep some of it.
    bool bChangesProject;
    CanvasForm form;
    // The object positions the run reads, each with the kind it asks for.
    ObjectRule objects[kMaxObjectRules];
};

// The row of a command action id (1 to 103) or of an element property id
// (1000 to 1046); null for any other id.
const Row *rowOf(int nActionId);
// The row of a command action id only (what MUCommandAction runs).
const Row *commandRow(int nActionId);
// The row of an element property id only (what MUElementCommandAction runs).
const Row *elementRow(int nActionId);

// Ids that a command action does not run: the notices and every id
// outside 1 to 103.
bool isNoticeId(int nActionId);
// Command action ids whose reverse run is the forward run.
bool isUndoSameAsRedo(int nActionId);
// Whether a run of the id changes the project's files (Row::bChangesProject);
// false for an unknown id, which runs nothing.
bool changesProject(int nActionId);
// The accepted parameter counts of a command action id in one direction; a
// rule that accepts nothing for a notice or unknown id.
CountRule countRule(int nActionId, bool bForward);
// Count test plus the check that no position holds a null parameter.
bool passesCountTest(const MUCommandAction &action, bool bForward);

// Runs a command action in one direction (no skipFirstRedo step; the
// caller handles it). Notice ids, unknown ids and failed count tests do
// nothing. Every run of a group is handed an action whose parameter count
// has passed its id's rule and whose list holds no null entry, so a run may
// read every position its id's rule names.
void run(MUCommandAction &action, bool bForward);
// Runs an element property action; the same tests, except that a rule
// without an upper bound has only the positions up to its minimum tested
// for null (the run reads the rest by a count it finds in the list and
// checks those itself).
void runElement(MUElementCommandAction &action);

// The parameter at a position, or null when the list is shorter.
MUCmdParam *paramAt(const MUCommandAction &action, int nIndex);

// Why the run of an action in one direction could not find its operands:
// the count fails its id's rule, a position is null, or an object position
// holds another kind or no object. Empty when they resolve, and for notices
// and unknown ids (nothing to resolve).
QString unresolved(const MUCommandAction &action, bool bForward);

// The object kind the run of an id reads at a position (one of MUCmdParam's
// object kinds), 0 where the row names none.
int objectKind(int nActionId, int nAt);
// A new parameter that holds pScene in the kind the run of an id reads at
// a position: as a scene where it reads a scene, otherwise as an element.
// Builders that hand a scene to an action take it from here.
MUCmdParam *sceneParam(int nActionId, int nAt, MUScene *pScene);

// An action whose operands do not resolve is refused: its run changes
// nothing, a warning names it, and the hook (when set) is told, so that a
// builder that hands a wrong kind cannot pass unseen. Tests set a hook
// that fails the running test. Returns the previous hook.
using RefusalHook = void (*)(const QString &strWhy);
RefusalHook setRefusalHook(RefusalHook pHook);
// Logs the refusal and tells the hook.
void refuse(const QString &strWhy);

} // namespace MUActionTable

// The runs of each command action group, one source file per group. Each
// returns after doing nothing for an id it does not (yet) carry out.
namespace MUActionGroups {
void runElementAction(MUCommandAction &action, bool bForward);
void runTimelineAction(MUCommandAction &action, bool bForward);
void runAnimationAction(MUCommandAction &action, bool bForward);
void runEventAction(MUCommandAction &action, bool bForward);
void runResourceAction(MUCommandAction &action, bool bForward);
void runPlaybackAction(MUCommandAction &action, bool bForward);
void runSettingsAction(MUCommandAction &action, bool bForward);
void runStageAction(MUCommandAction &action, bool bForward);
// For a swap of the view's values whose first run is skipped (the builder
// made the change): notes what the model holds now as what it set.
void noteSkippedStageRun(MUCommandAction &action);
// Before and after a command runs its actions: a current-layout swap (92)
// notes its symbol's responsive mode, by which its next run knows whether
// the author switched it in between. After the run, when the swap set the
// author's own choice rather than its command's, the stage actions (59,
// 60) that show that layout's stage size are returned, to run once and
// announce; none otherwise.
void noteCommandRunStart(MUCommandAction &action);
std::vector<std::unique_ptr<MUCommandAction>> noteCommandRunEnd(MUCommandAction &action);
// Makes lsStack the symbols being edited, innermost last, as the author's
// own navigation between symbol levels does: the symbol instances at the
// top level of the edited symbol's scenes pick the layout their size
// selects again, which editing inside may have changed. Announces nothing.
void showSymbolLevel(MUDocument *pDocument, QList<MUSymbol *> lsStack);
void runLayoutAction(MUCommandAction &action, bool bForward);
} // namespace MUActionGroups
