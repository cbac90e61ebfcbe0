#pragma once

#include "commands/munavigationcontext.h"
#include "model/document/mutypes.h"

#include <QList>
#include <QSet>
#include <QString>
// Qt 5 keeps the undo framework in QtWidgets; it is all the model takes
// from that module (see designer_core in CMakeLists.txt).
#include <QtWidgets/QUndoCommand>

class MUAnimation;
class MUCommandAction;
class MUDocument;
class MUElement;
class MUScene;
class MUSymbol;
class MUSymbolLayoutAsks;
class MUTimeline;
class MUUpdateViewInfo;
class QObject;
class QVariant;

// One undoable change of a document: an ordered list of command actions,
// run forwards on redo and backwards on undo, each announced to the views
// through the document's data-changed signal. A command run once outside
// the history (runOutsideHistory) is how the document sends notifications.
// While a run lasts, the crash note names the command.
class MUCommand : public QUndoCommand
{
public:
    MUCommand(MUDocument *pDocument, const QString &strText, QObject *pSender, QUndoCommand *pParent);
    ~MUCommand() override;

    void undo() override;
    void redo() override;

    void addAction(MUCommandAction *pAction);
    void addActions(QList<MUCommandAction *> &lsActions);
    void setActions(QList<MUCommandAction *> &lsActions);
    QList<MUCommandAction *> &getActions() { return m_lsActions; }
    QList<MUCommandAction *> detachActions();
    void clearActions();
    // pCommand when it holds actions; otherwise deletes it (null passes)
    // and gives null, so that a gesture that changed nothing leaves no
    // empty undo step.
    static MUCommand *unlessEmpty(MUCommand *pCommand);
    // Submits pCommand to pDocument (MUDocument::submitCommand, not
    // immediate) when it holds actions; otherwise deletes it.
    static void submitUnlessEmpty(MUDocument *pDocument, MUCommand *pCommand);
    // Runs a command once outside the undo history: a notice, a change of
    // what the author looks at, or a change no undo step records. When one
    // of its actions changes the project's files (MUActionTable::
    // changesProject), the project is marked modified, so that the mark says
    // whether the files on disk are behind. An empty command does not run.
    // The first form takes ownership of pCommand (null passes) and deletes
    // it; the second runs a command the caller keeps.
    static void runOutsideHistory(MUCommand *pCommand);
    static void runOutsideHistory(MUCommand &command);
    // Runs pCommand once and moves its actions to the end of pStep, a step
    // in the history, so that undoing the step undoes them too; deletes
    // pCommand. The history holds the change: nothing is marked.
    static void runIntoStep(MUCommand *pCommand, MUCommand *pStep);
    // Whether a run changes the project's files.
    bool changesProject() const;

    // Why one of the actions could not find its operands on the first
    // forward run (MUActionTable::unresolved); empty when all resolve. Such
    // a command must not enter the undo history as if it had worked.
    QString unresolvedAction() const;

    MUDocument *getDocument() const { return m_pDocument; }
    void setDocument(MUDocument *pDocument) { m_pDocument = pDocument; }
    void setSender(QObject *pSender) { m_pSender = pSender; }
    void setName(const QString &strName) { setText(strName); }

    void setReverseUndoOrder(bool bReverse) { m_bReverseUndoOrder = bReverse; }
    void setReverseRedoOrder(bool bReverse) { m_bReverseRedoOrder = bReverse; }
    // When on (the default), every run first pauses the current timeline.
    void setNeedPauseTimeline(bool bNeed) { m_bNeedPauseTimeline = bNeed; }
    bool needPauseTimeline() const { return m_bNeedPauseTimeline; }

    void emitDataChanged(MUUpdateViewInfo *pInfo);
    static bool shouldUpdateTimeline(int nActionId);

    // Inside a symbol, an edit gives the symbol's resource a fresh uuid
    // (action 63 appended last). Returns whether it appended the action.
    bool changeCurrentSymbolUuidIfNeeded();
    // Captures what later runs restore first: the editing-symbol stack, the
    // selected scenes, their current timelines and the selected elements.
    // Call it right before the first run: that run takes the element
    // selection as captured.
    void genereateNavigationContext();
    void setNavigationContext(const QList<MUSymbol *> &lsStack, const QList<MUScene *> &lsScenes,
                              const QList<MUElement *> &lsElements);
    bool hasNavigationContext() const { return m_navigation.isPresent(); }
    // For a command that goes into the history: its next run also brings the
    // playbacks whose saved durations no longer match their element's length
    // up to date, and keeps those changes in the step.
    void settlePlaybackLengthsOnNextRun() { m_bSettlePlaybacks = true; }
    const MUNavigationContext &getNavigationContext() const { return m_navigation; }

    // Appends the actions that switch editing to pSymbol (ending with 62).
    void createActionsForChangeCurrentSymbol(MUSymbol *pSymbol);

    // Builders that append the actions of one edit. Each group is defined in
    // its own source file under commands/builders/.

    // Visibility, lock, selection, deletion, key values, anchor points,
    // keyframes, symbol switch, container size and resources.
    // Showing or hiding pElement and its subtree; with bParents, showing
    // also shows its hidden ancestors. A hidden element is deselected first.
    void createActionsForVisibleCmd(MUElement *pElement, bool bVisible, bool bParents);
    void createActionsForVisibleParentCmd(MUElement *pElement, bool bVisible);
    // Locking or unlocking pElement and its subtree; with bParents,
    // unlocking also unlocks its locked ancestors. A locked element is
    // deselected first.
    void createActionsForLockCmd(MUElement *pElement, bool bLock, bool bParents);
    void createActionsForLockParentCmd(MUElement *pElement, bool bLock);
    // Deselects at once every selected scene of the root symbol but the
    // current one, recording each as an action that the first run skips.
    void createActionForDeselectAllSceneButCurrent();
    // Deselects the elements and their selected descendants, children
    // first, sparing pKeep (may be null) and its ancestors.
    void createActionsForDeselectAll(const QList<MUElement *> &lsElements, MUElement *pKeep);
    // Selects (with its unselected groups, outermost first) or deselects one
    // element; a locked element or one already in that state gets nothing.
    void createActionsForSelectElement(MUElement *pElement, bool bSelect);

    // Deletes the elements from pScene together with their animations on
    // every timeline of the scene in every layout. bMergeIntoGroups replaces
    // complete sets of siblings by their group; bRemoveAnimationsAsTree also
    // removes the animations of a group's descendants.
    void createActionsForDeleteElements(const QList<MUElement *> &lsElements, MUScene *pScene,
                                        bool bMergeIntoGroups, bool bRemoveAnimationsAsTree);
    void createActionsForDeleteElement(MUElement *pElement, MUScene *pScene, bool bMergeIntoGroups,
                                       bool bRemoveAnimationsAsTree);
    // Replaces, repeatedly, every group whose children are all listed by the
    // group itself (appended at the end). Appends no action.
    static void replaceElementsByGroupParent(QList<MUElement *> &lsElements);
    // Removes the animations of pElement (for a group, of its descendants
    // first) on pTimeline in every layout of the edited symbol.
    void createActionsForDeleteAnimationGroup(MUElement *pElement, MUTimeline *pTimeline);
    void createActionsForDeleteAnimation(class MUAnimation *pAnimation, MUTimeline *pTimeline,
                                         QPair<int, int> layout);

    // Removes the anchor at nIndex of the keyframe's motion path.
    void prepairToDeleteAnchorPoint(class MUMotionPathKeyframe *pKeyframe, int nIndex);
    // Deletes one anchor of a motion path, keeping its key values tied to
    // key anchors; the keyframe goes when its last key value does.
    void createActionsToDeleteAnchorPoint(MUTimeline *pTimeline, class MUMotionPathKeyframe *pKeyframe, int nIndex,
                                          QPair<int, int> layout);
    // Deletes key values of one keyframe (and, on a motion path, the anchors
    // that carry them at the ends of the path); the keyframe goes when none
    // would remain.
    void createActionsToDeleteKeyValues(MUTimeline *pTimeline, class MUKeyframe *pKeyframe,
                                        const QList<class MUKeyValue *> &lsKeyValues, QPair<int, int> layout);
    // Removes a keyframe, leaving the element the layout's own value of the
    // property or, where the layout inherits it, the base layout's value.
    void createActionsToRemoveKeyframe(MUTimeline *pTimeline, class MUKeyframe *pKeyframe, QPair<int, int> layout);
    // The first element action of the command with that id whose parameter
    // at nIndex is pElement (a non-element parameter when pElement is null).
    class MUElementCommandAction *getElementActionById(int nId, MUElement *pElement, int nIndex);

    // Stage width and height of pSymbol and, in responsive mode, the layout
    // the new size selects. With bFollowsView the stage only follows what is
    // shown (a symbol entered through an instance takes the instance's
    // size): the base layout keeps its own size.
    void createActionsToUpdateContainerSizeAndCurrentBreakpoint(MUSymbol *pSymbol, int nWidth, int nHeight,
                                                                bool bFollowsView = false);
    // Records a resource's addition: a unique name and, for scripts and style
    // sheets, inclusion in the page head when the command runs.
    void createActionsForAddResource(class MUResource *pResource, bool bSkipFirstRedo);
    // (end of edit builders)

    // Breakpoints.
    // Adds a breakpoint of nSize pixels (1 to 10000) in direction nDirection
    // (0 horizontal, else vertical) to the current symbol, with the layout
    // records and animations of the new layouts copied from the current
    // one. Appends the actions and leaves the model to the command's first
    // run; returns false, appending nothing, when there is nothing to add.
    bool createActionsToAddBreakpoint(int nDirection, int nSize);
    // Removes the breakpoint of nSize pixels in direction nDirection from the
    // current symbol together with its layouts, as actions for the command's
    // first run. Returns false, appending nothing, when the current symbol
    // has no breakpoint manager.
    bool createActionsToRemoveBreakpoint(int nDirection, int nSize);
    // Appends one current-layout action: each run swaps the symbol's current
    // layout and responsive mode with the given values.
    void createActionsToChangeCurrentBreakpoint(MUSymbol *pSymbol, int nHorizontalId, int nVerticalId,
                                                bool bResponsiveMode, bool bSkipFirstRedo);
    // Shows a layout (with the responsive mode given) and gives the stage
    // the size wanted, in the directions asked for. The stage follows the
    // layout shown; the base layout's own size stays the one the author set.
    void createActionsToShowLayout(MUSymbol *pSymbol, QPair<int, int> key, bool bResponsiveMode,
                                   QPair<int, int> size, bool bWidth = true, bool bHeight = true);
    // (end of breakpoint builders)

    // Saved values, inheritance and HTML widgets.
    // Appends the change of one property's inherit flag of pAnimation in a
    // breakpoint layout (nothing for the base layout); the command's first
    // run makes it.
    void createActionsToChangeAnimationInherit(class MUAnimation *pAnimation, QPair<int, int> layout,
                                               MU::ElementProperty eProperty, bool bInherit);
    // Appends a saved-value edit that holds the property's current value in
    // the layout: the first run changes nothing, an undo brings the value
    // back. Nothing when the property has no target or no valid value there.
    void createActionsToSaveCurrentElementPropValue(MUElement *pElement, MU::ElementProperty eProperty,
                                                    QPair<int, int> layout);
    // Appends a refresh notice for each HTML widget directly under a scene
    // of pSymbol that shows pResource (an HTML resource).
    void createActionsToUpdateHtmlWidgetFromResource(MUSymbol *pSymbol, class MUResource const *pResource);
    // (end of small builders)

    // Keyframes recorded from the inspector, at pTimeline's playhead.
    // Records the keyframe work of one property of pElement in layout (every
    // layout when (-1,-1)), limited to the layouts an animation change
    // reaches: a new key, a changed key or, between keys without automatic
    // keyframing, a shift of the whole animation by the edit. bSetValue false
    // keys the property's present value. A missing animation or property
    // animation is created at once and recorded with its first run skipped.
    void createActionsToRecordKeyframe(MUTimeline *pTimeline, MUElement *pElement, MU::ElementProperty eProperty,
                                       QPair<int, int> layout, const QVariant &vValue, bool bSetValue);
    // Removes the property animation of pElement in the layout, leaving the
    // property its present value.
    void createActionsToRemovePropertyAnimation(MUTimeline *pTimeline, MUElement *pElement, QPair<int, int> layout,
                                                MU::ElementProperty eProperty);
    // Converts the key values of a property on every listed timeline for a
    // unit change: nUnit 0 px, 1 % (dFactor is the length 100 % stands for),
    // 2 auto (removes the animation; the static value is width / height, or
    // with bFromBase the base layout's stored size).
    void createActionsToChangeAnimationUnit(const QList<MUTimeline *> &lsTimelines, MUElement *pElement,
                                            MU::ElementProperty eProperty, int nUnit, double dFactor,
                                            QPair<int, int> layout, bool bFromBase);
    // True when the command holds actions and each only records a step that
    // was made while building (an added animation, property animation or
    // saved value): running it would change nothing.
    bool holdsOnlyBuildSteps() const;
    // Reverts the steps made while building, last first, and drops every
    // action: for a command that is thrown away instead of submitted.
    void revertBuildSteps();
    // (end of inspector keyframe builders)

    // Motion-path anchors, grouping and drag to re-parent.
    // The actions that insert pAnchor (position and key time set, not yet in
    // the path) at nIndex of the keyframe's motion path, splitting the curve
    // it lands on so that the path keeps its shape. The caller owns the
    // returned actions; while the list is empty it keeps pAnchor.
    static QList<MUCommandAction *> createActionsToAddKeyAnchorPoint(class MUMotionPathKeyframe *pKeyframe,
                                                                     class MUAnchorPoint *pAnchor, int nIndex);
    // Appends the geometry edit of pElement in its current layout with the
    // values of mapValues (px, degrees, factors; keys are property ids),
    // shifting its keyframes and motion path along. mapBaseValues is kept by
    // the caller per element over all layouts, base layout first.
    void createActionsToLayoutElementWhenGrouping(MUElement *pElement, QMap<int, double> &mapBaseValues,
                                                  const QSizeF &sizeOldParent, const QSizeF &sizeNewParent,
                                                  const QMap<int, double> &mapValues);
    // The same from a shift of the position between the parents' content
    // boxes, a new computed size and a new transform (each optional).
    void createActionsToLayoutElementWhenGrouping(MUElement *pElement, QMap<int, double> &mapBaseValues,
                                                  const QSizeF &sizeOldParent, const QSizeF &sizeNewParent,
                                                  QPointF *pShift, QSizeF *pNewSize,
                                                  class MUMatrix4x4 *pTransform);
    // Appends the moves of a drop of lsElements on pTarget in the element
    // tree or the layer list, nIndicator telling where (bits 0x01 to 0x40).
    void createActionsToDragElement(QList<MUElement *> lsElements, MUElement *pTarget, int nIndicator);
    // (end of layout builders)

private:
    void run(bool bRedo);
    // Runs one action one way and announces it with info.
    void runAndAnnounce(MUCommandAction *pAction, bool bRedo, MUUpdateViewInfo &info);
    void refreshTimelines(MUUpdateViewInfo &info);
    bool collectTouchedAnimations(QSet<MUAnimation *> &setAnimations) const;
    // After the run settlePlaybackLengthsOnNextRun asked for, of a command
    // that may change what a playback plays: brings every playback whose saved durations no longer match
    // its element's length up to date, with actions kept in the step.
    // True when it changed any.
    bool settlePlaybackLengths(MUUpdateViewInfo &info);
    // Those actions again: after the edits on redo, before them on undo.
    bool runLengthActions(MUUpdateViewInfo &info, bool bRedo);
    // Records and runs a layout action for each symbol whose instances
    // asked on the first run for a layout it does not show; whether any ran.
    bool followSymbolLayouts(MUSymbolLayoutAsks &asks, MUUpdateViewInfo &info);
    int symbolResourceId(MUSymbol *pSymbol) const;

    QList<MUCommandAction *> m_lsActions;
    // Owned: the playback updates the first run found due (settlePlaybackLengths).
    QList<MUCommandAction *> m_lsLengthActions;
    bool m_bSettlePlaybacks = false;
    MUDocument *m_pDocument = nullptr;
    QObject *m_pSender = nullptr;
    MUNavigationContext m_navigation;
    bool m_bNavigationJustCaptured = false;
    bool m_bReverseUndoOrder = false;
    bool m_bReverseRedoOrder = false;
    bool m_bNeedPauseTimeline = true;
    // A later forward run is a redo.
    bool m_bHasRun = false;
};
