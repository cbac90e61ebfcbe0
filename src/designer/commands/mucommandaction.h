#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointF>

class MUCmdParam;
class MUDocument;

// One primitive, reversible edit of a document's model, chosen by its
// action id and carried out on its typed parameters. The command that holds
// it announces each run; the action itself announces nothing.
class MUCommandAction
{
public:
    enum CommandActionId {
        SelectScene = 7,
        SetCurrentTimeline = 11,
        SelectElement = 33,
        RestoreResources = 39,
        DeleteResources = 40,
        CommandFinished = 41,
        EditedSymbolStackChanged = 43,
        RenameResource = 48,
        ChangeCurrentSymbol = 62,
        ChangeSymbolUuid = 63,
        Play = 74,
        Pause = 75,
        CurrentTime = 76,
        StopAllTasks = 82,
        ResourceFilesChanged = 103
    };

    MUCommandAction(int nActionId, MUDocument *pDocument, int nReserve, bool bSkipFirstRedo);
    virtual ~MUCommandAction();

    MUCommandAction(const MUCommandAction &) = delete;
    MUCommandAction &operator=(const MUCommandAction &) = delete;

    virtual void undo();
    virtual void redo();

    MUCommandAction *addParam(QPair<int, int> layout);
    MUCommandAction *addParam(const QPointF &ptValue);
    MUCommandAction *addParam(QMap<int, bool> mapInherits);

    // True for the ids that change nothing and exist only to be announced.
    static bool isNoticeId(int nActionId);

    int m_nActionId = 0;
    MUDocument *m_pDocument = nullptr;
    bool skipFirstRedo = false;
    QList<MUCmdParam *> m_lsParams;

private:
    void run(bool bForward);
};
