#pragma once

#include "model/services/muhistoryservice.h"

// The commands' side of a document's history (MUHistoryService): an edit
// submitted while others wait for their text pass in MUTextCommandValidator
// waits behind them; an edit whose actions cannot find their operands is
// refused; an edit about to be pushed captures what its runs restore; and
// the document's notices and symbol switches are commands run outside the
// history. Installed as the commands layer is loaded.
class MUCommandHistory : public MUHistoryService
{
public:
    bool takesOver(MUDocument *pDocument, QUndoCommand *pCommand) override;
    void preparePush(QUndoCommand *pCommand) override;
    void pushed(QUndoCommand *pCommand) override;
    void notify(MUDocument *pDocument, Notice eNotice, MUTimeline *pTimeline) override;
    void editSymbol(MUDocument *pDocument, MUSymbol *pSymbol) override;
};
