#pragma once

#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "jsonmembers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// The ids of a command's actions, in order; none without a command.
inline QList<int> actionIds(MUCommand *pCommand)
{
    QList<int> lsIds;
    if (pCommand) {
        for (const MUCommandAction *pAction : pCommand->getActions())
            lsIds << pAction->m_nActionId;
    }
    return lsIds;
}

// The project without its id counters ("next...Id"), which a new element
// advances for good.
inline QJsonValue withoutCounters(const QJsonValue &value)
{
    return withoutMembers(value, [](const QString &strKey, const QJsonObject &) {
        return strKey.startsWith(QLatin1String("next")) && strKey.endsWith(QLatin1String("Id"));
    });
}

// A typed entry of a command's parameter list; short, for the tables.
inline QJsonObject e(int nType, const QJsonValue &jvValue)
{
    return QJsonObject{{QStringLiteral("type"), nType}, {QStringLiteral("value"), jvValue}};
}
