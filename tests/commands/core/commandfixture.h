#pragma once

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "model/document/mudocument.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTemporaryDir>

// One announced message, copied while the signal is delivered.
struct LoggedMessage {
    int nCmd = 0;
    bool bUndo = false;
    QObject *pSender = nullptr;
    QJsonObject joForm;
    QByteArray baText; // what the canvas page receives
};

// Records every data-changed message of a document.
class MessageLog : public QObject
{
public:
    explicit MessageLog(MUDocument *pDocument)
    {
        connect(pDocument, &IDocument::dataChanged, this, [this, pDocument](QObject *pObject) {
            auto *pInfo = static_cast<MUUpdateViewInfo *>(pObject);
            LoggedMessage message;
            message.nCmd = pInfo->cmd;
            message.bUndo = pInfo->isUndoCmd;
            message.pSender = pInfo->sender;
            pInfo->serialize(message.joForm, pDocument, nullptr);
            message.baText = pInfo->toJson(pDocument, nullptr);
            m_lsMessages.append(message);
        });
    }

    QList<int> ids() const
    {
        QList<int> lsIds;
        for (const LoggedMessage &message : m_lsMessages)
            lsIds.append(message.nCmd);
        return lsIds;
    }
    const QList<LoggedMessage> &messages() const { return m_lsMessages; }
    void clear() { m_lsMessages.clear(); }

private:
    QList<LoggedMessage> m_lsMessages;
};

inline MUCommandAction *newAction(int nId, QList<MUCmdParam *> lsParams, bool bSkipFirstRedo = false)
{
    MUCommandAction *pAction = new MUCommandAction(nId, nullptr, lsParams.size(), bSkipFirstRedo);
    pAction->m_lsParams = lsParams;
    return pAction;
}

// A plain resource registered with the document.
inline MUResource *addResource(MUDocument &document, const QString &strName,
                               MUResource::ResourceType nType = MUResource::ResourceImage)
{
    MUResource *pResource = new MUResource();
    pResource->setType(nType);
    pResource->setName(strName);
    document.getResourceManager()->addResource(pResource);
    return pResource;
}

// A symbol resource whose symbol the document has loaded.
inline MUSymbol *addSymbol(MUDocument &document, const QTemporaryDir &dir, const QString &strFile)
{
    MUResourceManager *pManager = document.getResourceManager();
    pManager->setResourceFolderPath(dir.path());
    MUSymbol source;
    QFile file(dir.filePath(strFile));
    if (!file.open(QIODevice::WriteOnly) || !source.saveTempData(&file))
        return nullptr;
    file.close();
    MUResource *pResource = addResource(document, strFile, MUResource::ResourceSymbol);
    pResource->setFileName(strFile);
    if (!pManager->loadAllSymbols())
        return nullptr;
    return pManager->getSymbolForResource(pResource);
}

// Counts how many of the watched objects were destroyed.
struct DestroyCounter {
    int nCount = 0;
    DestroyCounter() = default;
    DestroyCounter(const DestroyCounter &) = delete;
    DestroyCounter &operator=(const DestroyCounter &) = delete;
    // Objects that outlive the counter must not count into it afterwards.
    ~DestroyCounter()
    {
        for (const QMetaObject::Connection &connection : lsConnections)
            QObject::disconnect(connection);
    }
    void watch(QObject *pObject)
    {
        lsConnections << QObject::connect(pObject, &QObject::destroyed, [this] { ++nCount; });
    }
    QList<QMetaObject::Connection> lsConnections;
};

// The project JSON the document would save now.
inline QJsonObject savedProject(MUDocument &document)
{
    QJsonObject joRoot;
    document.saveData(joRoot);
    return joRoot;
}

enum RoundTripFlag { DestroyDone = 0, DestroyUndone = 1, MayChangeNothing = 2 };

// Runs a command redo, undo, redo and checks the saved project against the
// states before and after each step; the command is destroyed at the end,
// after the last redo or, with DestroyUndone, after one more undo. Returns an
// empty text when every step matched, else what differed.
inline QString checkRedoUndoRedo(MUDocument &document, MUCommand *pCommand, int nFlags = DestroyDone)
{
    const bool bDestroyUndone = nFlags & DestroyUndone;
    QString strError;
    const QJsonObject joBefore = savedProject(document);
    pCommand->redo();
    const QJsonObject joAfter = savedProject(document);
    if (!(nFlags & MayChangeNothing) && joAfter == joBefore)
        strError = QStringLiteral("redo changed nothing in the saved project");
    pCommand->undo();
    if (strError.isEmpty() && savedProject(document) != joBefore)
        strError = QStringLiteral("undo did not restore the saved project");
    pCommand->redo();
    if (strError.isEmpty() && savedProject(document) != joAfter)
        strError = QStringLiteral("second redo did not give the same project");
    if (bDestroyUndone) {
        pCommand->undo();
        if (strError.isEmpty() && savedProject(document) != joBefore)
            strError = QStringLiteral("second undo did not restore the saved project");
    }
    delete pCommand;
    return strError;
}
