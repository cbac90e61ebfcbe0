#pragma once

class MUDocument;
class MUSymbol;
class MUTimeline;
class QUndoCommand;

// What a document needs of the commands that stand on it: how a submitted
// edit reaches its undo history, and the notices it sends its views outside
// the history. The model builds no command; the commands layer installs its
// implementation as it is loaded (MUCommandHistory). Without one an edit is
// pushed as it comes and no notice goes out.
//
// A submitted edit goes to the undo stack in one hop, pushed by the
// document itself; the service only says whether it must wait: edits reach
// the history in the order they were made, so an edit submitted while
// others wait for their text pass waits behind them.
class MUHistoryService
{
public:
    enum class Notice { Play, Pause, StopAllTasks };

    virtual ~MUHistoryService();

    // A submitted edit, before pDocument pushes it: true when the service
    // took it instead, either queued behind the edits that wait (it comes
    // back through MUDocument::submitCommand(pCommand, true)) or refused
    // and deleted (its actions cannot find their operands).
    virtual bool takesOver(MUDocument *pDocument, QUndoCommand *pCommand) = 0;
    // Right before every push: the edit captures what its runs restore.
    virtual void preparePush(QUndoCommand *pCommand) = 0;
    // After the push of an edit the service did not take over.
    virtual void pushed(QUndoCommand *pCommand) = 0;

    // Tells pDocument's views, outside the history, that pTimeline started
    // or paused at its current time (null for StopAllTasks), or that they
    // finish their pending work.
    virtual void notify(MUDocument *pDocument, Notice eNotice, MUTimeline *pTimeline) = 0;
    // Switches editing to pSymbol outside the history.
    virtual void editSymbol(MUDocument *pDocument, MUSymbol *pSymbol) = 0;

    // Does not take ownership; nullptr uninstalls.
    static void install(MUHistoryService *pService);
    static MUHistoryService *installed();
};
