/*
 * Keeps two constant tables, one for command action ids and one for element property ids, and
 * drives every run from them. A row is picked by subtracting the first id of its table, so row
 * order is part of the data; compile-time checks hold that order and the agreement between each
 * row's fields. run and runElement look up the row, let unresolved test the operands against it,
 * and only then call the function of the row's group. When the test gives a reason, refuse logs it
 * and calls the hook, the one piece of mutable state here, and the model is not touched.
 */
#include "commands/muactiontable.h"

#include "commands/elementedits/muelementedits.h"
#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/document/muscene.h"

#include <QDebug>

namespace MUActionTable {

namespace {

using A = MUCommandAction;
using E = MUElementCommandAction;
using G = Group;
using F = CanvasForm;

// Equal bounds leave one accepted count: exactly(3) becomes {3, 3}, which turns away 2 and 4.
constexpr CountRule exactly(int nCount) { return CountRule{nCount, nCount}; }
// Both ends are accepted: between(3, 4) passes 3 and 4 but not 5. Rows use it for ids whose
// parameter list has a short and a long form.
constexpr CountRule between(int nMin, int nMax) { return CountRule{nMin, nMax}; }
// The -1 is read as "no upper bound" by CountRule::accepts, so atLeast(0) passes even an empty
// parameter list.
constexpr CountRule atLeast(int nMin) { return CountRule{nMin, -1}; }
// A rule that no count passes: notices.
constexpr CountRule kNothing{1, 0};

// kView: what the author only looks at, no change to save.
enum : unsigned { kSame = 1, kTimelines = 2, kLeavesSymbol = 4, kView = 8 };

// Builds the row of an id that runs something, with one rule for both directions. kView works the
// other way round from the other flags: setting it clears bChangesProject, so a row without flags
// counts as a change to the project.
constexpr Row edit(int nId, Group group, CountRule rule, CanvasForm form = F::Parameters, unsigned flags = 0)
{
    // The values follow the order of Row's members; a new member in the middle of Row has to be
    // added here and in notice at the same place. The empty braces leave the three object rules at
    // position -1, which means no rule.
    return Row{nId, group, rule, rule, false, (flags & kSame) != 0, (flags & kTimelines) != 0,
               (flags & kLeavesSymbol) != 0, (flags & kView) == 0, form, {}};
}

// For an id whose two directions take different counts. It has no default arguments, so form and
// flags must be written out. RemoveKeyValue needs it: 2 parameters forward, 4 backward.
constexpr Row edit(int nId, Group group, CountRule forward, CountRule backward, CanvasForm form, unsigned flags)
{
    // The shorter overload puts the forward rule in both directions; the next step then replaces
    // the backward one.
    Row row = edit(nId, group, forward, form, flags);
    row.backward = backward;
    return row;
}

// Builds the row of an id that is announced but never run. Of the flags only kLeavesSymbol has an
// effect here; the fields for the other three are fixed to false.
constexpr Row notice(int nId, CanvasForm form = F::Parameters, unsigned flags = 0)
{
    // Group::None and the count rule that accepts nothing belong together with bNotice: wellFormed
    // rejects a row that has one without the others.
    return Row{nId, G::None, kNothing, kNothing, true, false, false, (flags & kLeavesSymbol) != 0, false, form, {}};
}

// The object positions a run reads, with the kind each must hold.
constexpr ObjectRule at(int nAt, MUCmdParam::CmdParamType eKind) { return ObjectRule{nAt, eKind}; }
// Wraps a finished row and fills in its object rules, so it goes around edit or property. Rules
// left out keep position -1 and are skipped by the checks.
constexpr Row reads(Row row, ObjectRule first, ObjectRule second = {}, ObjectRule third = {})
{
    // One assignment for each of the kMaxObjectRules slots; raising that constant also calls for
    // another parameter and assignment here.
    row.objects[0] = first;
    row.objects[1] = second;
    row.objects[2] = third;
    return row;
}

using K = MUCmdParam;

// Every element property run is a value swap: the reverse run is the same.
constexpr Row property(int nId, Group group, CountRule rule, CanvasForm form = F::Parameters, unsigned flags = 0)
{
    // The or keeps the caller's flags: ChangeMediaDuration passes kTimelines (2) and ends up with
    // 3, both a swap and a refresh of the timelines.
    return edit(nId, group, rule, form, flags | kSame);
}

// Rows stand in id order without gaps, because the position is the key: id 26, RemoveKeyValue, is
// found at index 25. Ids that are not in use therefore keep a notice row, as NotUsed42 and
// NotUsed64 do; taking one out would shift all rows after it.
constexpr Row kCommandRows[] = {
    // The parent of the long form is an element: a scene as parent is passed
    // as one.
    reads(edit(A::AddElement, G::Element, between(3, 4), F::AddedElement), at(0, K::Element), at(2, K::Scene),
          at(3, K::Element)),
    reads(edit(A::RemoveElement, G::Element, between(3, 4), F::RemovedElement), at(0, K::Element), at(2, K::Scene),
          at(3, K::Element)),
    reads(edit(A::MoveElementToParent, G::Element, exactly(5), F::ReparentedElement), at(0, K::Element),
          at(1, K::Element), at(3, K::Element)),
    reads(edit(A::ChangeElementOrder, G::Element, exactly(3), F::ReorderedElement), at(0, K::Element)),
    reads(edit(A::AddScene, G::Element, exactly(3)), at(0, K::Scene), at(2, K::SceneManager)),
    reads(edit(A::RemoveScene, G::Element, exactly(3)), at(0, K::Scene), at(2, K::SceneManager)),
    reads(edit(A::SelectScene, G::Element, exactly(2), F::SceneSelection, kLeavesSymbol | kView), at(0, K::Scene)),
    reads(edit(A::MoveScene, G::Element, exactly(3)), at(0, K::SceneManager)),
    edit(A::AddTimeline, G::Timeline, exactly(3)),
    edit(A::RemoveTimeline, G::Timeline, exactly(3)),
    edit(A::SetCurrentTimeline, G::Timeline, exactly(2), F::CurrentTimeline, kLeavesSymbol | kView),
    edit(A::RenameTimeline, G::Timeline, exactly(2)),
    edit(A::AddLabel, G::Timeline, exactly(3), F::Label),
    edit(A::RemoveLabel, G::Timeline, exactly(3), F::Label),
    edit(A::RenameLabel, G::Timeline, exactly(3), F::RenamedLabel),
    edit(A::MoveLabel, G::Timeline, exactly(3), F::MovedLabel),
    // A removal also keeps the place the object held.
    edit(A::AddAnimation, G::Animation, between(3, 4), F::AddedAnimation, kTimelines),
    edit(A::RemoveAnimation, G::Animation, between(3, 4), F::RemovedAnimation, kTimelines),
    edit(A::AddKeyframe, G::Animation, between(4, 5), F::AddedKeyframe, kTimelines),
    edit(A::RemoveKeyframe, G::Animation, between(5, 6), F::RemovedKeyframe, kTimelines),
    edit(A::ShiftKeyValues, G::Animation, exactly(2), F::Keyframe, kTimelines),
    edit(A::ChangeSegmentEasing, G::Animation, exactly(3), F::Keyframe, kTimelines),
    edit(A::SetSegmentTransition, G::Animation, exactly(3), F::Keyframe, kTimelines),
    edit(A::InvertKeyValues, G::Animation, exactly(3), F::Keyframe, kTimelines),
    edit(A::AddKeyValue, G::Animation, exactly(4), F::Keyframe, kTimelines),
    // The forward run appends the easing and transition of the removed
    // segment; the reverse run reads and drops them again.
    edit(A::RemoveKeyValue, G::Animation, exactly(2), exactly(4), F::Keyframe, kTimelines),
    edit(A::ChangeKeyValue, G::Animation, between(3, 4), F::Keyframe, kTimelines),
    edit(A::MoveKeyValue, G::Animation, exactly(3), F::Keyframe, kTimelines),
    edit(A::AddAnchorPoint, G::Animation, exactly(3), F::AnchorKeyframe, kTimelines),
    edit(A::RemoveAnchorPoint, G::Animation, exactly(3), F::AnchorKeyframe, kTimelines),
    edit(A::ChangeAnchorKeyTime, G::Animation, exactly(3), F::AnchorKeyframe, kTimelines),
    edit(A::ChangeAnchorPoint, G::Animation, exactly(5), F::AnchorKeyframe, kTimelines),
    reads(edit(A::SelectElement, G::Element, exactly(2), F::ElementSelection, kLeavesSymbol | kView),
          at(0, K::Element)),
    edit(A::AddEvent, G::Event, between(3, 4)),
    edit(A::RemoveEvent, G::Event, between(3, 4)),
    edit(A::PutEventAtIndex, G::Event, exactly(3)),
    edit(A::ChangeEventAction, G::Event, exactly(3)),
    edit(A::MoveTrigger, G::Event, exactly(3)),
    edit(A::RestoreResources, G::Event, atLeast(0), F::RestoredResources, kLeavesSymbol),
    edit(A::DeleteResources, G::Event, atLeast(0), F::DeletedResources, kLeavesSymbol),
    notice(A::CommandFinished, F::Closing, kLeavesSymbol),
    notice(A::NotUsed42),
    notice(A::EditedSymbolStackChanged, F::Parameters, kLeavesSymbol),
    edit(A::AddFunction, G::Resource, exactly(3), F::Parameters, kLeavesSymbol),
    edit(A::RemoveFunction, G::Resource, exactly(3), F::Parameters, kLeavesSymbol),
    edit(A::ChangeFunction, G::Resource, exactly(5), F::Parameters, kLeavesSymbol),
    edit(A::ChangeMediaFile, G::Resource, exactly(4), F::Resource, kLeavesSymbol),
    edit(A::RenameResource, G::Resource, exactly(2), F::Parameters, kLeavesSymbol),
    edit(A::IncludeResource, G::Resource, exactly(2), F::Resource, kLeavesSymbol),
    edit(A::ChangeIncludeOrder, G::Resource, exactly(2), F::Resource, kLeavesSymbol),
    notice(A::TextEditing, F::Parameters, kLeavesSymbol),
    edit(A::ChangeResourceFile, G::Resource, exactly(2), F::Resource, kLeavesSymbol),
    notice(A::TextFormatChanged, F::Parameters, kLeavesSymbol),
    notice(A::TextEditorCommand, F::Parameters, kLeavesSymbol),
    notice(A::MediaInfoArrived, F::Parameters, kLeavesSymbol),
    edit(A::AddPlaybackEvent, G::Playback, exactly(2), F::Playback, kTimelines),
    edit(A::RemovePlaybackEvent, G::Playback, exactly(2), F::Playback, kTimelines),
    edit(A::ChangePlaybackEvent, G::Playback, exactly(5), F::Playback, kTimelines),
    edit(A::ChangeStageWidth, G::Stage, between(2, 3), F::StageWidth, kSame),
    edit(A::ChangeStageHeight, G::Stage, between(2, 3), F::StageHeight, kSame),
    edit(A::ChangeStageAlignment, G::Settings, exactly(2), F::StageAlignment),
    edit(A::ChangeCurrentSymbol, G::Stage, exactly(2), F::Parameters, kLeavesSymbol | kView),
    edit(A::ChangeSymbolUuid, G::Resource, exactly(2), F::Parameters, kLeavesSymbol),
    notice(A::NotUsed64),
    edit(A::ChangeTitle, G::Settings, atLeast(1)),
    edit(A::ChangeDescription, G::Settings, atLeast(1)),
    edit(A::ChangeAuthor, G::Settings, atLeast(1)),
    edit(A::ChangeAutoplay, G::Settings, atLeast(1)),
    edit(A::ChangeAutoOrient, G::Playback, exactly(2), F::AutoOrient, kTimelines),
    edit(A::ChangePreloaderType, G::Settings, exactly(1)),
    edit(A::ChangeDefaultLoader, G::Settings, exactly(6)),
    edit(A::ChangePreloaderLoader, G::Settings, exactly(6), F::LoaderProps),
    edit(A::UseLoadingIndicator, G::Settings, exactly(1), F::UseLoadingIndicator),
    notice(A::Play),
    notice(A::Pause),
    notice(A::CurrentTime),
    edit(A::ChangeKeywords, G::Settings, atLeast(1)),
    // From its first run on it also keeps the key values it replaced.
    edit(A::OffsetKeyValues, G::Playback, between(3, 4), F::Keyframe, kTimelines),
    edit(A::ChangeMainTimeline, G::Playback, exactly(2)),
    edit(A::InvertAnchorPoints, G::Playback, exactly(3), F::AnchorKeyframe, kTimelines),
    edit(A::ChangeKeyframeUnit, G::Playback, exactly(2), F::Keyframe),
    notice(A::StopAllTasks),
    edit(A::AddLayoutRecord, G::Layout, exactly(4)),
    edit(A::RemoveLayoutRecord, G::Layout, exactly(4)),
    edit(A::ReplaceLayoutRecord, G::Layout, exactly(4)),
    edit(A::AddLayoutAnimations, G::Layout, atLeast(4)),
    edit(A::RemoveLayoutAnimations, G::Layout, atLeast(4)),
    edit(A::ReplaceLayoutAnimations, G::Layout, atLeast(4), F::Parameters, kSame),
    edit(A::AddBreakpoint, G::Stage, exactly(4), F::Breakpoints),
    edit(A::RemoveBreakpoint, G::Stage, exactly(4), F::Breakpoints),
    edit(A::ChangeBreakpointSize, G::Stage, exactly(4), F::Breakpoints),
    edit(A::ChangeCurrentLayout, G::Stage, exactly(4), F::ResponsiveMode, kSame | kTimelines),
    edit(A::ChangeAnimationInherits, G::Layout, atLeast(2), F::Parameters, kSame),
    edit(A::ChangeEmbedSystemFonts, G::Settings, atLeast(1)),
    edit(A::ChangeExportResourceFolder, G::Settings, exactly(1)),
    edit(A::ChangeViewport, G::Settings, exactly(2)),
    edit(A::ChangeContainerId, G::Settings, exactly(1)),
    edit(A::ChangePreloaderResourceFolder, G::Settings, exactly(1)),
    edit(A::ChangePageHtml, G::Settings, exactly(1)),
    edit(A::ChangePageCss, G::Settings, exactly(1)),
    edit(A::ChangeElementInherits, G::Layout, atLeast(4), F::Parameters, kSame),
    edit(A::ChangeAutoFit, G::Settings, atLeast(2), F::Parameters, kSame),
    notice(A::ResourceFilesChanged, F::Resource, kLeavesSymbol),
};

// The scene settings read their target as a scene; every other element
// property reads it as an element, a scene included.
constexpr Row kElementRows[] = {
    reads(property(E::ChangeGeometry, G::GeometryEdit, atLeast(5), F::Geometry), at(0, K::Element)),
    reads(property(E::ChangeBorder, G::StyleEdit, exactly(7), F::StyleGroup), at(0, K::Element)),
    reads(property(E::ChangeBackground, G::StyleEdit, exactly(16), F::StyleGroupWithKind), at(0, K::Element)),
    reads(property(E::ChangeOpacity, G::PropertyEdit, exactly(5), F::Opacity), at(0, K::Element)),
    notice(E::ElementActionNone),
    reads(property(E::ChangeLocked, G::PropertyEdit, exactly(2), F::Locked), at(0, K::Element)),
    reads(property(E::ChangeVisible, G::PropertyEdit, exactly(2), F::Visible), at(0, K::Element)),
    reads(property(E::ChangeName, G::PropertyEdit, exactly(2)), at(0, K::Element)),
    reads(property(E::ChangeText, G::TextShapeEdit, exactly(19), F::StyleGroup), at(0, K::Element)),
    // P1 says how many adjustment values follow the first five.
    reads(property(E::ChangeShapeAdjustments, G::TextShapeEdit, atLeast(5), F::ShapeAdjustments),
          at(0, K::Element)),
    reads(property(E::ChangeClassName, G::PropertyEdit, exactly(5), F::ClassName), at(0, K::Element)),
    reads(property(E::ChangeDisplay, G::PropertyEdit, exactly(5), F::Display), at(0, K::Element)),
    // The overflow row carries the element kind as well.
    reads(property(E::ChangeOverflow, G::PropertyEdit, exactly(6), F::Overflow), at(0, K::Element)),
    reads(property(E::ChangeSceneAutoAdvance, G::SceneEdit, exactly(2)), at(0, K::Scene)),
    reads(property(E::ChangeTitle, G::PropertyEdit, exactly(5)), at(0, K::Element)),
    reads(property(E::ChangeTabIndex, G::PropertyEdit, exactly(5)), at(0, K::Element)),
    reads(property(E::ChangeCursor, G::PropertyEdit, exactly(5), F::Cursor), at(0, K::Element)),
    reads(property(E::ChangeImageResource, G::MediaEdit, exactly(2), F::ImageResource), at(0, K::Element)),
    reads(property(E::ChangeImageAltText, G::MediaEdit, exactly(2)), at(0, K::Element)),
    reads(property(E::ChangeBgImage, G::MediaEdit, exactly(12), F::BgImage), at(0, K::Element)),
    reads(property(E::ChangeMediaDuration, G::MediaEdit, exactly(2), F::Parameters, kTimelines),
          at(0, K::Element)),
    reads(property(E::ChangeMediaVolume, G::MediaEdit, exactly(2), F::MediaSetting), at(0, K::Element)),
    reads(property(E::ChangeMediaAutoplay, G::MediaEdit, exactly(2)), at(0, K::Element)),
    reads(property(E::ChangeMediaLoop, G::MediaEdit, exactly(2), F::MediaSetting), at(0, K::Element)),
    reads(property(E::ChangeMediaControls, G::MediaEdit, exactly(2), F::MediaSetting), at(0, K::Element)),
    reads(property(E::ChangeMediaPreload, G::MediaEdit, exactly(2)), at(0, K::Element)),
    reads(property(E::ChangeMediaResource, G::MediaEdit, exactly(2), F::MediaResource), at(0, K::Element)),
    reads(property(E::ChangeTransitionType, G::SceneEdit, exactly(2)), at(0, K::Scene)),
    reads(property(E::ChangeTransitionDuration, G::SceneEdit, exactly(2)), at(0, K::Scene)),
    reads(property(E::ChangeTransitionEasing, G::SceneEdit, exactly(2)), at(0, K::Scene)),
    reads(property(E::ChangeTransitionDirection, G::SceneEdit, exactly(2)), at(0, K::Scene)),
    reads(property(E::ChangeCorner, G::StyleEdit, exactly(12), F::StyleGroup), at(0, K::Element)),
    // The fourth keeps the source of the mode that the run left.
    reads(property(E::ChangeHtmlWidgetSource, G::MediaEdit, between(3, 4), F::HtmlWidgetSource),
          at(0, K::Element)),
    reads(property(E::ChangeHtmlWidgetHtml, G::MediaEdit, exactly(2), F::HtmlWidgetHtml), at(0, K::Element)),
    notice(E::RefreshHtmlWidget, F::ElementIdOnly),
    reads(property(E::ChangeAspectRatioLock, G::PropertyEdit, exactly(2), F::AspectRatioLock), at(0, K::Element)),
    reads(property(E::ChangeSymbolAutoplay, G::PropertyEdit, exactly(2)), at(0, K::Element)),
    reads(property(E::ChangeFreeFormPath, G::TextShapeEdit, exactly(5), F::FreeForm), at(0, K::Element)),
    reads(property(E::ChangeEditPoint, G::TextShapeEdit, exactly(2)), at(0, K::Element)),
    reads(property(E::ChangeArrowStyle, G::TextShapeEdit, exactly(5), F::FreeForm), at(0, K::Element)),
    reads(property(E::ChangeSavedValue, G::SavedValueEdit, exactly(4), F::SavedValue), at(0, K::Element)),
    reads(property(E::ChangeInheritMap, G::SavedValueEdit, exactly(3)), at(0, K::Element)),
    reads(property(E::ChangeClip, G::StyleEdit, exactly(19), F::StyleGroup), at(0, K::Element)),
    reads(property(E::ChangeShadow, G::StyleEdit, exactly(9), F::StyleGroup), at(0, K::Element)),
    reads(property(E::ChangeFilter, G::StyleEdit, exactly(12), F::StyleGroup), at(0, K::Element)),
    // From four parameters on the layout is switched; six also carry a value.
    reads(property(E::ChangePerspectiveOrigin, G::SceneEdit, atLeast(4), F::PerspectiveOrigin), at(0, K::Scene)),
    // Saved facts, though no author typed them: a run outside the history
    // marks the project.
    reads(property(E::ChangeMediaInfo, G::MediaEdit, exactly(4)), at(0, K::Element)),
};

// Subtracted from an id to get its index, so it must be the id of the table's first row;
// wellFormed compares the two.
constexpr int kFirstCommandId = A::AddElement;
// Taken from the array itself, so adding a row widens the range of the lookup without a second
// number to maintain.
constexpr int kCommandCount = int(sizeof(kCommandRows) / sizeof(Row));
constexpr int kFirstElementId = E::ChangeGeometry;
constexpr int kElementCount = int(sizeof(kElementRows) / sizeof(Row));

// Row i holds id first + i (the lookups index by id); a notice runs nothing
// and accepts no count, every other row names a run and accepts some count.
template<int N>
constexpr bool wellFormed(const Row (&rows)[N], int nFirst)
{
    // Runs during compilation through the static_asserts below, so a bad row stops the build and
    // costs nothing at run time.
    for (int i = 0; i < N; ++i) {
        const Row &row = rows[i];
        // Catches a row that is missing, doubled or swapped: from the first such place on, id and
        // index no longer agree.
        if (row.nId != nFirst + i)
            return false;
        const bool bRuns = row.group != G::None;
        // A rule accepts some count when it is open upwards or its bounds are not reversed.
        // kNothing is {1, 0}: the upper bound is not negative and 0 is less than 1, so this gives
        // false.
        const bool bAccepts = row.forward.nMax < 0 || row.forward.nMax >= row.forward.nMin;
        // Tested apart from the forward rule, since the longer edit overload can set the two
        // differently.
        const bool bAcceptsBack = row.backward.nMax < 0 || row.backward.nMax >= row.backward.nMin;
        // bNotice must be the opposite of all three values, so an equal pair is the error. A
        // notice with a group fails on the first comparison, and so does a running row with
        // Group::None.
        if (row.bNotice == bRuns || row.bNotice == bAccepts || row.bNotice == bAcceptsBack)
            return false;
        // A notice changes nothing, so it can neither be a swap nor mark the project as changed.
        // The flags for timelines and for the symbol are not looked at here.
        if (row.bNotice && (row.bUndoSameAsRedo || row.bChangesProject))
            return false;
    }
    return true;
}

static_assert(wellFormed(kCommandRows, kFirstCommandId), "command rows out of order or inconsistent");
static_assert(wellFormed(kElementRows, kFirstElementId), "element rows out of order or inconsistent");
// wellFormed sees only the rows that exist and cannot tell that the table stops early. This ties
// the last row to the last id: 1 + 103 - 1 is 103. When ids are added at the end, the name here
// has to move along with the table.
static_assert(kFirstCommandId + kCommandCount - 1 == A::ResourceFilesChanged, "a command id without a row");
static_assert(kFirstElementId + kElementCount - 1 == E::ChangeMediaInfo, "an element id without a row");

using GroupRun = void (*)(MUCommandAction &, bool);

// The command action runs, by group; null for the element groups.
GroupRun commandRunOf(Group group)
{
    // A new command group needs a case here as well as its rows; without one, run finds no
    // function and returns silently.
    switch (group) {
    case G::Element: return &MUActionGroups::runElementAction;
    case G::Timeline: return &MUActionGroups::runTimelineAction;
    case G::Animation: return &MUActionGroups::runAnimationAction;
    case G::Event: return &MUActionGroups::runEventAction;
    case G::Resource: return &MUActionGroups::runResourceAction;
    case G::Playback: return &MUActionGroups::runPlaybackAction;
    case G::Settings: return &MUActionGroups::runSettingsAction;
    case G::Stage: return &MUActionGroups::runStageAction;
    case G::Layout: return &MUActionGroups::runLayoutAction;
    // Group::None and the element property groups end up here. Their ids are not carried out
    // through this function; runElement has its own switch.
    default: return nullptr;
    }
}

// No null entry among the first nCount parameters.
bool noNullUpTo(const MUCommandAction &action, int nCount)
{
    // The list must hold at least nCount entries, as at() does not allow an index past the end.
    // Both callers pass either the size of the list or a minimum that the count test has already
    // confirmed.
    for (int i = 0; i < nCount; ++i)
        if (!action.m_lsParams.at(i))
            return false;
    return true;
}

} // namespace

const Row *commandRow(int nActionId)
{
    // The conversion to unsigned lets one comparison cover both ends of the range. Id 0 gives -1,
    // which becomes a huge number and fails; id 103 gives 102, the last row; id 1000 gives 999 and
    // fails too.
    const unsigned nAt = unsigned(nActionId - kFirstCommandId);
    return nAt < unsigned(kCommandCount) ? &kCommandRows[nAt] : nullptr;
}

const Row *elementRow(int nActionId)
{
    // The same one-sided range test as in commandRow: id 1046 gives 46, the last row, while a
    // command id such as 103 goes below zero, wraps round and gets null.
    const unsigned nAt = unsigned(nActionId - kFirstElementId);
    return nAt < unsigned(kElementCount) ? &kElementRows[nAt] : nullptr;
}

const Row *rowOf(int nActionId)
{
    // The two id ranges do not overlap, so at most one table answers and the order of the two
    // lookups does not affect the result.
    if (const Row *pRow = commandRow(nActionId))
        return pRow;
    return elementRow(nActionId);
}

bool isNoticeId(int nActionId)
{
    // Looks only in the command table, so an element property id such as 1000 has no row here and
    // is reported as a notice.
    const Row *pRow = commandRow(nActionId);
    return !pRow || pRow->bNotice;
}

bool isUndoSameAsRedo(int nActionId)
{
    // Element property ids give false here even though their rows carry the flag, because only the
    // command table is asked.
    const Row *pRow = commandRow(nActionId);
    return pRow && pRow->bUndoSameAsRedo;
}

bool changesProject(int nActionId)
{
    // Unlike the two queries above, this one covers both tables, so element property ids get the
    // answer of their own row.
    const Row *pRow = rowOf(nActionId);
    return pRow && pRow->bChangesProject;
}

CountRule countRule(int nActionId, bool bForward)
{
    // An element property id finds no row here and gets the rule that accepts nothing, so
    // passesCountTest fails for it whatever the parameters are.
    const Row *pRow = commandRow(nActionId);
    if (!pRow)
        return kNothing;
    return bForward ? pRow->forward : pRow->backward;
}

bool passesCountTest(const MUCommandAction &action, bool bForward)
{
    // Looks at the count and at null entries only. The kind of the objects is tested by
    // unresolved, so passing here does not yet mean that run will go ahead.
    const int nCount = action.m_lsParams.size();
    return countRule(action.m_nActionId, bForward).accepts(nCount) && noNullUpTo(action, nCount);
}

MUCmdParam *paramAt(const MUCommandAction &action, int nIndex)
{
    // Negative positions are turned away as well, so a caller may pass a computed index. A null
    // result can mean either a position outside the list or a null entry in it.
    if (nIndex < 0 || nIndex >= action.m_lsParams.size())
        return nullptr;
    return action.m_lsParams.at(nIndex);
}

namespace {
// The kinds the rows name.
bool holdsObject(const MUCmdParam &param)
{
    // The getters' pointers are returned as bool, so null becomes false. A new kind used in a
    // row's object rules needs a case here, or its object goes unchecked.
    switch (param.getType()) {
    case MUCmdParam::Element: return param.getAsElement();
    case MUCmdParam::Scene: return param.getAsScene();
    case MUCmdParam::SceneManager: return param.getAsSceneManager();
    default: return true;
    }
}
} // namespace

QString unresolved(const MUCommandAction &action, bool bForward)
{
    // An empty result for an unknown id or a notice means only that there is nothing to complain
    // about, not that the id can run. run and runElement therefore turn such ids away before they
    // ask.
    const Row *pRow = rowOf(action.m_nActionId);
    if (!pRow || pRow->bNotice)
        return QString();
    // Comparing row pointers tells which table the row came from. It decides two things below:
    // which direction's rule applies and how far the null test reaches.
    const bool bElementId = pRow == elementRow(action.m_nActionId);
    // Element property runs have no direction, so their forward rule applies whatever bForward
    // says. For a command id the direction counts: RemoveKeyValue with 2 parameters passes forward
    // but is reported backward, where 4 are needed.
    const CountRule rule = bElementId || bForward ? pRow->forward : pRow->backward;
    // The null test below uses this full count, except for element rules without an upper bound.
    // ChangeShapeAdjustments with 8 parameters has only its first 5 tested, while a command row
    // such as AddLayoutAnimations with 6 has all 6 tested.
    const int nCount = action.m_lsParams.size();
    // Named only when something is wrong: every run of every action asks.
    const auto strAction = [&action] { return QStringLiteral("action %1").arg(action.m_nActionId); };
    // Comes first because the later steps rely on it: once the count is accepted, reading up to
    // the rule's minimum stays inside the list.
    if (!rule.accepts(nCount))
        return QStringLiteral("%1 has %2 parameters").arg(strAction()).arg(nCount);
    // An open-ended element rule has its tail checked by the run itself.
    if (!noNullUpTo(action, bElementId && rule.nMax < 0 ? rule.nMin : nCount))
        return QStringLiteral("%1 has a null parameter").arg(strAction());
    // Stops at the first mismatch, so the text names one position even if several are wrong.
    for (const ObjectRule &object : pRow->objects) {
        // Skips unused slots and positions that a short form does not have. AddElement with 3
        // parameters has no position 3, so its rule for an element there is not applied; with 4
        // parameters it is.
        if (object.nAt < 0 || object.nAt >= nCount)
            continue;
        // Used without a null test because the test above has covered this position. That holds as
        // long as an open-ended element row puts its object rules below its minimum count; those
        // rows have a rule at position 0 only.
        const MUCmdParam *pParam = action.m_lsParams.at(object.nAt);
        // The kind must match exactly. A scene passed as an element is refused where the row asks
        // for a scene, and the other way round, which is why sceneParam picks the kind from the
        // row.
        if (pParam->getType() != object.nKind)
            return QStringLiteral("%1: parameter %2 is of kind %3, the run reads kind %4")
                .arg(strAction())
                .arg(object.nAt)
                .arg(pParam->getType())
                .arg(object.nKind);
        // The right kind alone is not enough, since the parameter may still carry a null pointer.
        if (!holdsObject(*pParam))
            return QStringLiteral("%1: parameter %2 holds no object").arg(strAction()).arg(object.nAt);
    }
    return QString();
}

int objectKind(int nActionId, int nAt)
{
    // Searches both tables, so builders of command actions and of element property actions can use
    // it alike.
    const Row *pRow = rowOf(nActionId);
    if (!pRow)
        return 0;
    // The test for nAt >= 0 keeps a negative argument from matching the -1 of an unused slot.
    for (const ObjectRule &object : pRow->objects)
        if (object.nAt >= 0 && object.nAt == nAt)
            return object.nKind;
    return 0;
}

MUCmdParam *sceneParam(int nActionId, int nAt, MUScene *pScene)
{
    // The same scene needs a different kind depending on the position: AddElement reads position 2
    // as a scene, but MoveElementToParent reads position 3 as an element. The parameter is newly
    // allocated and returned as a plain pointer.
    if (objectKind(nActionId, nAt) == MUCmdParam::Scene)
        return new MUCmdParam(pScene, false);
    // The cast selects the constructor that takes an element. Positions without an object rule
    // come here too, because objectKind gives 0 for them.
    return new MUCmdParam(static_cast<MUElement *>(pScene), false);
}

namespace {
// Null means that refusals are only logged. There is one hook for the whole program, and setting a
// new one replaces the old.
RefusalHook g_pRefusalHook = nullptr;
} // namespace

RefusalHook setRefusalHook(RefusalHook pHook)
{
    // Saved before the change so that the caller can put the former hook back when it is done.
    const RefusalHook pOld = g_pRefusalHook;
    g_pRefusalHook = pHook;
    return pOld;
}

void refuse(const QString &strWhy)
{
    // Written before the hook is called, so the reason is in the log even if the hook does not
    // return. noquote prints the text without the quotation marks that qWarning puts around a
    // QString.
    qWarning().noquote() << "Refused:" << strWhy;
    if (g_pRefusalHook)
        g_pRefusalHook(strWhy);
}

void run(MUCommandAction &action, bool bForward)
{
    // Asks the command table only, so an element property id handed to this function does nothing
    // and is not reported as refused.
    const Row *pRow = commandRow(action.m_nActionId);
    if (!pRow || pRow->bNotice)
        return;
    // A command row has to name a group that commandRunOf lists. wellFormed checks only that the
    // group is not None; with an element group the action would end at the return below without a
    // warning.
    const GroupRun pRun = commandRunOf(pRow->group);
    if (!pRun)
        return;
    // Has to come before the call: a group function may read the positions of its row without
    // testing them, and a refused action must leave the model as it was.
    const QString strWhy = unresolved(action, bForward);
    if (!strWhy.isEmpty()) {
        refuse(strWhy);
        return;
    }
    pRun(action, bForward);
}

void runElement(MUElementCommandAction &action)
{
    const Row *pRow = elementRow(action.m_nActionId);
    if (!pRow || pRow->bNotice)
        return;
    // The direction has no effect for element property ids; unresolved takes their forward rule
    // either way.
    const QString strWhy = unresolved(action, true);
    if (!strWhy.isEmpty()) {
        refuse(strWhy);
        return;
    }
    // The group functions get no direction, as each run swaps values and a second run brings the
    // old ones back. A new element group needs a case here, or its ids pass the checks and then do
    // nothing.
    switch (pRow->group) {
    case G::GeometryEdit: MUElementEdits::runGeometryEdit(action); break;
    case G::StyleEdit: MUElementEdits::runStyleEdit(action); break;
    case G::TextShapeEdit: MUElementEdits::runTextShapeEdit(action); break;
    case G::PropertyEdit: MUElementEdits::runPropertyEdit(action); break;
    case G::MediaEdit: MUElementEdits::runMediaEdit(action); break;
    case G::SceneEdit: MUElementEdits::runSceneEdit(action); break;
    case G::SavedValueEdit: MUElementEdits::runSavedValueEdit(action); break;
    default: break;
    }
}

} // namespace MUActionTable
