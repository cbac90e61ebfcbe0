#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

class MUCmdParam;
class MUDocument;
class MUResourceManager;

// The message that announces one run of a command action to the views,
// carried as a QObject* by IDocument::dataChanged. It points at the action's
// parameter list and never frees it.
class MUUpdateViewInfo : public QObject
{
public:
    MUUpdateViewInfo() = default;
    ~MUUpdateViewInfo() override = default;

    int cmd = 0;
    QList<MUCmdParam *> *params = nullptr;
    bool isUndoCmd = false;
    QObject *sender = nullptr;

    // Writes {"cmd", "isUndoCmd"} and, with a parameter list, "params"
    // with one entry per parameter.
    virtual void serialize(QJsonObject &joInfo, MUDocument *pDocument, MUResourceManager *pResourceManager) const;
    // The compact JSON text of serialize()'s object, byte for byte, written
    // without building the object where the form allows.
    QByteArray toJson(MUDocument *pDocument, MUResourceManager *pResourceManager) const;
    // Reads a record; the parameters it makes (and the list, when the
    // message had none) belong to the caller.
    virtual void parse(const QJsonObject &joInfo, MUResourceManager *pResourceManager);
};
