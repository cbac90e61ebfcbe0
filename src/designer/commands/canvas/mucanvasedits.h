#pragma once

#include "model/document/mutypes.h"

#include <QByteArray>
#include <QPointF>
#include <QVector>

class MUAnchorPoint;
class MUCommand;
class MUDocument;
class MUElement;
class MUElementCommandAction;
class MUMotionPathKeyframe;
class MUScene;
class MUSymbol;
class MUTimeline;
class QObject;

// The model side of the design canvas's edits: turns the page's command
// packets into commands and records keyframes for geometry and text edits.
// The canvas (and alignment, same size and original size) call it; it holds
// only the document.
class MUCanvasEdits
{
public:
    explicit MUCanvasEdits(MUDocument *pDocument) : m_pDocument(pDocument) {}

    // What one packet gives: the undoable step, and the records that run
    // once outside the undo history (stage size, current layout). Either
    // may be null; the caller owns both.
    struct Commands {
        MUCommand *pCommand = nullptr;
        MUCommand *pLocal = nullptr;
    };
    // Builds the commands of a packet (see MUCanvasCommandPacket); pSender
    // is the canvas, which skips the updates of its own commands.
    Commands buildFromPacket(const QByteArray &baPacket, QObject *pSender);

    // The layout keys an edit of pSymbol applies to: the current one in
    // responsive mode, else every key, the base layout first.
    static QVector<LayoutKey> getBreakpointIds(MUSymbol *pSymbol);
    // A geometry record of these property ids sets new absolute positions:
    // it moves or translates and neither resizes nor scales.
    static bool isMoveOnly(const QList<int> &lsIds);
    // Whether pElement's animation in layout on the current timeline of
    // pScene (of the element itself for a scene) animates the property.
    bool hasKeyframe(MUElement *pElement, MU::ElementProperty eProperty, const LayoutKey &layout,
                     MUScene *pScene) const;

    // Appends to pCommand the keyframe work of a geometry action already in
    // it (written for the element's current layout, element not yet
    // changed), on the current timeline of pScene, every layout of the
    // scene's symbol walked. bAbsolute: positions are new absolute values
    // (a move), not the by-product of a resize. New animations and
    // keyframes are made at once, recorded with their first run skipped.
    void updateGeometryKeyframes(MUElementCommandAction *pAction, MUCommand *pCommand, bool bAbsolute,
                                 MUScene *pScene);
    // The same for the seven animatable values of a text action (1008).
    void updateTextKeyframes(MUElementCommandAction *pAction, MUCommand *pCommand, MUScene *pScene);

    // Inserts pAnchor (taken over) at nIndex of the keyframe's path, with a
    // key value at its key time when it has one (easing of pTimeline).
    static void createActionsToAddAnchorPoint(MUCommand *pCommand, MUMotionPathKeyframe *pKeyframe, int nIndex,
                                              MUAnchorPoint *pAnchor, MUTimeline *pTimeline);
    // Moves the anchor at nIndex, its key value and the transitions beside
    // it (unless bKeepTransitions).
    static void createActionsToMoveAnchorPoint(MUCommand *pCommand, MUMotionPathKeyframe *pKeyframe, int nIndex,
                                               const QPointF &ptPosition, const QPointF &ptControl1,
                                               const QPointF &ptControl2, bool bKeepTransitions);

    // The command "Remove All Overrides" for the selection of pScene (the
    // scene itself when nothing is selected): the reset layouts become
    // copies of the base layout, records and animations. Null when there is
    // nothing to do.
    static MUCommand *removeAllOverrides(MUDocument *pDocument, MUScene *pScene);

private:
    struct Context;
    void handleRecord(Context &context, int nCmd, const QList<class MUCmdParam *> &lsParams);
    void insertElement(Context &context, const QList<class MUCmdParam *> &lsParams);
    void changeGeometry(Context &context, const QList<class MUCmdParam *> &lsParams);
    void changeText(Context &context, const QList<class MUCmdParam *> &lsParams);
    void editAnchor(Context &context, int nCmd, const QList<class MUCmdParam *> &lsParams);

    MUDocument *m_pDocument = nullptr;
};
