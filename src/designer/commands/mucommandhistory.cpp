#include "commands/mucommandhistory.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/mutextcommandvalidator.h"
#include "model/animation/mutimeline.h"

#include <QCoreApplication>

bool MUCommandHistory::takesOver(MUDocument *pDocument, QUndoCommand *pCommand)
{
    // Not one of ours: nothing to queue it with, so it is pushed at once.
    auto *pMuCommand = dynamic_cast<MUCommand *>(pCommand);
    if (!pMuCommand)
        return false;
    MUTextCommandValidator *pQueue = MUTextCommandValidator::getInstance();
    // A command goes into its own document's history: one submitted to
    // another document goes the queue's way, which hands it to its own.
    if (pMuCommand->getDocument() != pDocument) {
        pQueue->addPendingCommand(pMuCommand, -1);
        return true;
    }
    return pQueue->takesOver(pMuCommand);
}

void MUCommandHistory::preparePush(QUndoCommand *pCommand)
{
    if (auto *pMuCommand = dynamic_cast<MUCommand *>(pCommand)) {
        pMuCommand->changeCurrentSymbolUuidIfNeeded();
        pMuCommand->settlePlaybackLengthsOnNextRun();
        pMuCommand->genereateNavigationContext();
    }
}

void MUCommandHistory::pushed(QUndoCommand *pCommand)
{
    if (auto *pMuCommand = dynamic_cast<MUCommand *>(pCommand))
        MUTextCommandValidator::getInstance()->handedOver(pMuCommand);
}

void MUCommandHistory::notify(MUDocument *pDocument, Notice eNotice, MUTimeline *pTimeline)
{
    MUCommand command(pDocument, QString(), nullptr, nullptr);
    if (eNotice == Notice::StopAllTasks) {
        command.addAction(new MUCommandAction(MUCommandAction::StopAllTasks, pDocument, 0, false));
    } else if (pTimeline) {
        command.setNeedPauseTimeline(false);
        auto *pAction = new MUCommandAction(eNotice == Notice::Play ? MUCommandAction::Play : MUCommandAction::Pause,
                                            pDocument, 2, true);
        pAction->m_lsParams.append(new MUCmdParam(pTimeline, false));
        pAction->m_lsParams.append(new MUCmdParam(pTimeline->getCurrentTime()));
        command.addAction(pAction);
    }
    MUCommand::runOutsideHistory(command);
}

void MUCommandHistory::editSymbol(MUDocument *pDocument, MUSymbol *pSymbol)
{
    MUCommand command(pDocument, QCoreApplication::translate("MUDocument", "Change Current Symbol"), nullptr, nullptr);
    command.createActionsForChangeCurrentSymbol(pSymbol);
    // Fitting the symbol's stage to its instance is a change to save.
    MUCommand::runOutsideHistory(command);
}
