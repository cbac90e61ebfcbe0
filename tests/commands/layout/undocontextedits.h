/*
 * Turns a byte string into a run of project edits and checks that undoing and redoing them, while
 * other contexts are shown, restores the saved content. checkUndoRedoSequence reads a pair of
 * bytes per edit: contextOf decodes the first, applyEdit takes the second. applyEdit builds a
 * command, directly, through a canvas packet or through an operation that submits by itself, and
 * reports whether the undo stack grew. The Project is shared by all helpers and must have been
 * built; they act on its current symbol, scene, timeline and playhead, so the context has to be
 * shown before the edit is applied.
 */
#pragma once

// The program's own edits, each built by the builder its view uses, for the
// project of undocontextfixture.h in whatever context is shown.

#include "undocontextfixture.h"

#include "commands/canvas/mucanvaspaste.h"
#include "commands/muconverttosymbol.h"
#include "model/document/muclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace UndoContext {

// The numeric order matters: checkUndoRedoSequence casts a byte modulo kEditCount to this type, so
// inserting or reordering entries gives stored inputs another meaning. With 15 entries, byte 17
// gives 2, which is KeyRecord.
enum class Edit {
    PlaybackAdd,
    PlaybackMove,
    KeyRecord,
    KeyDelete,
    KeyMove,
    KeyEasing,
    AnimationRemoval,
    OverrideRemoval,
    CanvasMove,
    InstanceResize,
    Group,
    ConvertToSymbol,
    RemoveBreakpoint,
    Paste,
    BreakpointResize,
};
// Derived from the last enumerator, so an edit appended after BreakpointResize is not reached by
// the modulo until this line names it instead.
constexpr int kEditCount = int(Edit::BreakpointResize) + 1;

// Null when there is no current scene or it has no children; applyEdit then reports that nothing
// was done. In the project as built this is Box in scene 1, Other in scene 2 and Inner inside S.
inline MUElement *firstElement(Project &p)
{
    MUSymbol *pCurrent = p.document.getCurrentSymbol();
    MUScene *pScene = pCurrent->getSceneManager()->getCurrentScene();
    return pScene && !pScene->getChildren().isEmpty() ? pScene->getChildren().first() : nullptr;
}

// Looks first in the timeline's own layout, then falls back to the base layout {0, 0}, so an
// element keyed only there still yields a keyframe. Null if neither has one.
inline MUKeyframe *firstKeyframe(Project &p, MUElement *pElement)
{
    MUTimeline *pTimeline = p.currentTimeline();
    MUAnimation *pAnimation = pTimeline ? pTimeline->getAnimation(pElement, pTimeline->getLayoutID()) : nullptr;
    if (!pAnimation || pAnimation->getKeyframes().isEmpty())
        pAnimation = pTimeline ? pTimeline->getAnimation(pElement, LayoutKey(0, 0)) : nullptr;
    return pAnimation && !pAnimation->getKeyframes().isEmpty() ? pAnimation->getKeyframes().first() : nullptr;
}

inline QJsonObject packetParam(int nKind, const QJsonValue &jv)
{
    return QJsonObject{{"type", nKind}, {"value", jv}};
}

// A packet of the canvas page with one action, in the current scene.
inline QByteArray canvasPacket(Project &p, int nCmd, const QJsonArray &jaParams)
{
    MUSymbol *pCurrent = p.document.getCurrentSymbol();
    MUScene *pScene = pCurrent->getSceneManager()->getCurrentScene();
    // The project is itself a symbol but has no resource, so -1 stands for it. Any other current
    // symbol is taken to be S, whose resource must be found, and a current scene must exist,
    // because neither pointer is checked here.
    const int nSymbolResource = pCurrent == &p.document ? -1 : p.symbolResource()->getId();
    const LayoutKey shown = pCurrent->getCurrentLayoutId(true);
    const QJsonObject joRecord{{"cmd", nCmd}, {"isUndoCmd", false}, {"params", jaParams}};
    return QJsonDocument(QJsonObject{{"actions", QJsonArray{joRecord}}, {"sceneId", pScene->getId()},
                                     {"symbolResourceId", nSymbolResource},
                                     {"responsive", pCurrent->isResponsiveMode()}, {"hLayoutId", shown.first},
                                     {"vLayoutId", shown.second}, {"text", ""}})
        .toJson(QJsonDocument::Compact);
}

// A geometry packet of the canvas page for one element of the current scene.
inline QByteArray geometryPacket(Project &p, MUElement *pElement, const QJsonArray &jaProps, const QJsonArray &jaValues)
{
    // The parameters are positional: element id, three zeros, the property codes as one array,
    // then one parameter per value. jaProps and jaValues must therefore have the same length and
    // order.
    QJsonArray jaParams{packetParam(1, pElement->getId()), packetParam(1, 0), packetParam(1, 0), packetParam(1, 0),
                        packetParam(33, jaProps)};
    for (const QJsonValue &jv : jaValues)
        jaParams.append(packetParam(2, jv));
    return canvasPacket(p, 1000, jaParams);
}

// A packet can yield two commands. The local one is run at once and deleted, so it never becomes
// an undo step; only the other goes to the stack, and it alone decides the result.
inline bool submitPacket(Project &p, const QByteArray &baPacket)
{
    QObject sender;
    MUCanvasEdits::Commands commands = MUCanvasEdits(&p.document).buildFromPacket(baPacket, &sender);
    if (commands.pLocal) {
        commands.pLocal->redo();
        delete commands.pLocal;
    }
    return p.submit(commands.pCommand);
}

// The playback lane's add and drag: one action per layout that the edit
// reaches, as the lane builds them.
inline bool playbackEdit(Project &p, bool bAdd)
{
    MUSymbol *pCurrent = p.document.getCurrentSymbol();
    MUTimeline *pTimeline = p.currentTimeline();
    if (pCurrent != &p.document || !pTimeline)
        return false;
    const int nNow = pTimeline->getCurrentTime();
    auto *pCommand = new MUCommand(&p.document, QStringLiteral("Playback"), nullptr, nullptr);
    // One command gathers the actions of all layouts, so the whole edit is a single undo step. If
    // every layout is skipped the command stays empty, and submit adds no step and returns false.
    for (const LayoutKey &layout : pCurrent->getBreakpointManager()->getAllBreakpointIds(true)) {
        auto *pAnimation = qobject_cast<MUPlaybackAnimation *>(pTimeline->getAnimation(p.pInstance, layout));
        if (!pAnimation || !isNeedChangePropAnim(pCurrent, layout, pAnimation, MU::PropPlayback))
            continue;
        if (bAdd) {
            // The fixture starts S at 0 in every layout, so an add with the playhead at 0 finds
            // those events and does nothing until they have been moved; at 250 it adds one to each
            // layout reached.
            if (pAnimation->getEventlistener(nNow))
                continue;
            auto *pAdd = new MUCommandAction(MUCommandAction::AddPlaybackEvent, &p.document, 2, false);
            pAdd->m_lsParams << new MUCmdParam(pAnimation, false) << new MUCmdParam(Project::startAt(nNow), true);
            pCommand->addAction(pAdd);
        } else if (MUEventListener *pAction = pAnimation->getEventlistener(0)) {
            // Works on a copy of the event data, so the listener keeps its old time until the
            // command runs. Only an event at 0 is looked up: once moved to 700, a second
            // PlaybackMove finds nothing unless an add has put a new event at 0.
            QJsonObject joEvent = pAction->getEventData();
            joEvent.insert("action_time", 700);
            auto *pChange = new MUCommandAction(MUCommandAction::ChangePlaybackEvent, &p.document, 5, false);
            pChange->m_lsParams << new MUCmdParam(pAnimation, false) << new MUCmdParam(pAction, false)
                                << new MUCmdParam(static_cast<int>(pAction->getActionType()))
                                << new MUCmdParam(joEvent) << new MUCmdParam(pAction->getActionData());
            pCommand->addAction(pChange);
        }
    }
    return p.submit(pCommand);
}

inline bool applyEdit(Project &p, Edit eEdit)
{
    MUSymbol *pCurrent = p.document.getCurrentSymbol();
    MUTimeline *pTimeline = p.currentTimeline();
    MUElement *pElement = firstElement(p);
    if (!pTimeline || !pElement)
        return false;
    const LayoutKey layout = pCurrent->getCurrentLayoutId(true);
    // The property the fixture has keyed on the element: opacity for Box, left for Other and
    // Inner.
    const MU::ElementProperty eAnimated = pElement == p.pBox ? MU::PropOpacity : MU::PropLeft;
    switch (eEdit) {
    case Edit::PlaybackAdd:
        return playbackEdit(p, true);
    case Edit::PlaybackMove:
        return playbackEdit(p, false);
    case Edit::KeyRecord: {
        // The mode stays on while the command is both built and submitted, and is turned off on
        // the single way out. An early return in between would leave it on for the edits that
        // follow.
        p.document.setAutoKeyframeMode(true);
        auto *pCommand = new MUCommand(&p.document, QStringLiteral("Add Keyframe"), nullptr, nullptr);
        const QVariant vValue = eAnimated == MU::PropOpacity ? QVariant(0.3) : QVariant(321.0);
        pCommand->createActionsToRecordKeyframe(pTimeline, pElement, eAnimated, layout, vValue, true);
        const bool bDone = p.submit(pCommand);
        p.document.setAutoKeyframeMode(false);
        return bDone;
    }
    case Edit::KeyDelete:
    case Edit::KeyMove:
    case Edit::KeyEasing: {
        MUKeyframe *pKeyframe = firstKeyframe(p, pElement);
        // Two key values are required so that first and last differ: deleting the last leaves one
        // behind, and the easing edit has a segment starting at the first.
        if (!pKeyframe || pKeyframe->getKeyValues().size() < 2)
            return false;
        MUKeyValue *pLast = pKeyframe->getKeyValues().last();
        auto *pCommand = new MUCommand(&p.document, QStringLiteral("Key"), nullptr, nullptr);
        if (eEdit == Edit::KeyDelete) {
            pCommand->createActionsToDeleteKeyValues(pTimeline, pKeyframe, {pLast}, layout);
        } else if (eEdit == Edit::KeyMove) {
            auto *pMove = new MUCommandAction(MUCommandAction::MoveKeyValue, &p.document, 3, false);
            pMove->m_lsParams << new MUCmdParam(pKeyframe, false) << new MUCmdParam(pLast, false)
                              << new MUCmdParam(pLast->getTime() + 500);
            pCommand->addAction(pMove);
        } else {
            MUKeyValue *pFirst = pKeyframe->getKeyValues().first();
            auto *pEasing = new MUCommandAction(MUCommandAction::ChangeSegmentEasing, &p.document, 3, false);
            pEasing->m_lsParams << new MUCmdParam(pKeyframe, false) << new MUCmdParam(pFirst, false)
                                << new MUCmdParam(int(QEasingCurve::InOutQuad));
            pCommand->addAction(pEasing);
        }
        return p.submit(pCommand);
    }
    case Edit::AnimationRemoval: {
        auto *pCommand = new MUCommand(&p.document, QStringLiteral("Remove Animation"), nullptr, nullptr);
        pCommand->createActionsToRemovePropertyAnimation(pTimeline, pElement, layout, eAnimated);
        return p.submit(pCommand);
    }
    case Edit::OverrideRemoval:
        return p.submit(MUOverrideRemoval::build(&p.document, pTimeline, pElement->getId(), pElement->getType(),
                                                 MUOverrideRemoval::kAllProperties));
    case Edit::CanvasMove:
        // The first value is relative, so a repeated move still changes something: from a left of
        // 40 it sends 73, then 106. The second is a fixed 77.
        return submitPacket(p, geometryPacket(p, pElement, {0, 2}, {pElement->getPositionX() + 33, 77}));
    case Edit::InstanceResize: {
        MUElement *pTarget = pCurrent == &p.document && pElement->getScene() == p.pScene1 ? p.pInstance : pElement;
        return submitPacket(p, geometryPacket(p, pTarget, {4, 5}, {pTarget->getSizeW() + 150, 260}));
    }
    case Edit::Group: {
        MUScene *pScene = pElement->getScene();
        if (pScene->getChildren().size() < 2)
            return false;
        p.select({pScene->getChildren().at(0), pScene->getChildren().at(1)});
        // group returns nothing used here, so success is read from the stack. The count is taken
        // after select, which runs outside the history. Growth is a valid sign only while nothing
        // is undone, since a push onto a QUndoStack first drops the undone steps.
        const int nBefore = p.document.getUndoStack()->count();
        MUGroupOperations::group(&p.document, nullptr);
        return p.document.getUndoStack()->count() > nBefore;
    }
    case Edit::ConvertToSymbol: {
        p.select({pElement});
        const int nBefore = p.document.getUndoStack()->count();
        MUConvertToSymbol::convert(&p.document, QStringLiteral("T"), true, nullptr);
        return p.document.getUndoStack()->count() > nBefore;
    }
    case Edit::RemoveBreakpoint: {
        auto *pCommand = new MUCommand(&p.document, QStringLiteral("Remove Breakpoint"), nullptr, nullptr);
        // 480 and 500 are the sizes the fixture gives the project's and S's own breakpoint.
        // BreakpointResize changes them, so an earlier resize leaves no breakpoint at that size.
        pCommand->createActionsToRemoveBreakpoint(0, pCurrent == &p.document ? 480 : 500);
        return p.submit(pCommand);
    }
    case Edit::Paste: {
        // Edit > Copy, then Edit > Paste on the canvas.
        p.select({pElement});
        // The clipboard object is shared by the whole process and outlives the Project, so each
        // paste copies afresh rather than rely on what an earlier run left. Reading the system
        // clipboard needs a running QGuiApplication.
        MUClipBoard *pClipboard = MUClipBoard::getInstance();
        pClipboard->copyElements(&p.document);
        QJsonArray jaEntries;
        if (!MUClipBoard::readElementData(QGuiApplication::clipboard()->mimeData(), jaEntries))
            return false;
        MUCanvasPaste::Placement placement;
        placement.bOwnPlace = true;
        const MUCanvasPaste::ElementPaste paste =
            MUCanvasPaste::pasteElements(&p.document, jaEntries, pClipboard->getClipboardSourceDocument(),
                                         pClipboard->getClipboardSourceScene(), false, placement);
        const int nBefore = p.document.getUndoStack()->count();
        MUCanvasPaste::submit(&p.document, paste);
        return p.document.getUndoStack()->count() > nBefore;
    }
    case Edit::BreakpointResize: {
        // The canvas ruler's drag of the first breakpoint after the size-0 one.
        const QVector<QPair<int, int>> vecH = pCurrent->getBreakpointManager()->getHBreakpoints();
        if (vecH.size() < 2)
            return false;
        // Raises the size by 40: 480 becomes 520 in the project, 500 becomes 540 in S.
        return submitPacket(p, canvasPacket(p, MUCommandAction::ChangeBreakpointSize,
                                            {packetParam(1, 0), packetParam(1, vecH.at(1).first),
                                             packetParam(1, vecH.at(1).second + 40)}));
    }
    }
    return false;
}

// The context that one byte chooses: a layout, a scene, the symbol level
// one time in four, a playhead, and inside the symbol the layout of the
// symbol shown (as entered, its base layout, its own breakpoint's).
inline Context contextOf(uint8_t nByte)
{
    static const LayoutKey aLayouts[] = {{0, 0}, {2, 0}, {3, 0}};
    static const int aTimes[] = {0, 250, 500, 1200};
    static const SymbolLayout aSymbolLayouts[] = {SymbolLayout::AsEntered, SymbolLayout::Base, SymbolLayout::Own};
    Context context;
    context.layout = aLayouts[nByte % 3];
    context.nScene = (nByte / 3) % 2;
    context.bInSymbol = (nByte / 6) % 4 == 3;
    context.nTime = aTimes[(nByte / 24) % 4];
    context.eSymbolLayout = aSymbolLayouts[nByte / 96];
    return context;
}

// Where an undo or redo leaves the editor is where the author's own step to
// that symbol level leaves it: stepping there again changes nothing saved.
// On a mismatch *pRun and *pStepped hold the two saves.
inline bool levelAsNavigated(Project &p, QJsonObject *pRun = nullptr, QJsonObject *pStepped = nullptr)
{
    // Must be saved before the step below, which may change the document. savedPlace keeps the
    // layouts shown and the timeline lengths, which savedContentTree leaves out, so this catches
    // differences the content comparison cannot see.
    const QJsonObject joRun = p.savedPlace();
    p.document.startEditingSymbol(p.document.getCurrentSymbol());
    const QJsonObject joStepped = p.savedPlace();
    if (joRun == joStepped)
        return true;
    if (pRun)
        *pRun = joRun;
    if (pStepped)
        *pStepped = joStepped;
    return false;
}

// What went wrong when a sequence of edits is undone and redone, or an
// empty text. The bytes come in pairs, at most nMaxEdits of them: where the
// author is, then what they do there. Every step is undone, then redone,
// with the contexts of the input shown in turn; undoing all must give back
// the first save, redoing all the last. On a mismatch *pExpected and *pGot
// hold the two saves.
inline QString checkUndoRedoSequence(const QByteArray &baInput, int nMaxEdits, QByteArray *pExpected = nullptr,
                                     QByteArray *pGot = nullptr)
{
    Project p;
    if (!p.build())
        return QStringLiteral("the project to edit cannot be built");
    const Context first;
    p.show(first);
    const QJsonObject joFirst = p.savedContentTree();
    Context last = first;
    int nSteps = 0;
    // A trailing odd byte starts no edit. An edit that cannot be applied is passed over without
    // ending the run, and its context does not become the last one.
    for (int i = 0; i + 1 < baInput.size() && i < 2 * nMaxEdits; i += 2) {
        const Context context = contextOf(uint8_t(baInput.at(i)));
        p.show(context);
        const int nEdit = uint8_t(baInput.at(i + 1)) % kEditCount;
        if (applyEdit(p, static_cast<Edit>(nEdit))) {
            ++nSteps;
            last = context;
        }
    }
    // Showing a context runs outside the history, so the stack holds the edits alone. The counts
    // differ if an edit pushed two steps, or pushed one and still reported failure.
    if (nSteps != p.document.getUndoStack()->count())
        return QStringLiteral("an edit added other than one undo step");
    if (nSteps == 0)
        return QString();
    // Both saves of a comparison are taken in the same context, here and before the final check,
    // so that a difference comes from the history and not from what is shown.
    p.show(last);
    const QJsonObject joLast = p.savedContentTree();

    // The trees are compared; only a mismatch is written out.
    const auto mismatch = [&](const QJsonObject &joWanted, const QJsonObject &joNow) {
        if (pExpected)
            *pExpected = QJsonDocument(joWanted).toJson(QJsonDocument::Indented);
        if (pGot)
            *pGot = QJsonDocument(joNow).toJson(QJsonDocument::Indented);
    };
    QJsonObject joRun;
    QJsonObject joStepped;
    for (int n = 0; n < nSteps; ++n) {
        // Undo runs backwards while the contexts run forwards, so a step is often undone from
        // elsewhere. With bytes 0, 8, 18, 9, a canvas move is made in the project and a resize
        // inside S; the resize is then undone with the project shown, the move from inside S.
        p.show(contextOf(uint8_t(baInput.at((2 * n) % baInput.size()))));
        p.document.getUndoStack()->undo();
        if (!levelAsNavigated(p, &joRun, &joStepped)) {
            mismatch(joStepped, joRun);
            return QStringLiteral("an undo leaves a symbol level other than the author's own step to it");
        }
    }
    p.show(first);
    const QJsonObject joUndone = p.savedContentTree();
    if (joUndone != joFirst) {
        mismatch(joFirst, joUndone);
        return QStringLiteral("undoing every step does not give back the first save");
    }
    for (int n = 0; n < nSteps; ++n) {
        // The edit bytes are read as contexts here, so redo sees other places than undo did: in
        // the same example bytes 8 and 9 show layout {3, 0} in the first scene, then the base
        // layout in the second.
        p.show(contextOf(uint8_t(baInput.at((2 * n + 1) % baInput.size()))));
        p.document.getUndoStack()->redo();
        if (!levelAsNavigated(p, &joRun, &joStepped)) {
            mismatch(joStepped, joRun);
            return QStringLiteral("a redo leaves a symbol level other than the author's own step to it");
        }
    }
    p.show(last);
    const QJsonObject joRedone = p.savedContentTree();
    if (joRedone != joLast) {
        mismatch(joLast, joRedone);
        return QStringLiteral("redoing every step does not give back the last save");
    }
    return QString();
}

} // namespace UndoContext
