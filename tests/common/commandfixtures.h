#pragma once

#include "commands/mucommand.h"
#include "commands/mucommandaction.h"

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
    if (value.isArray()) {
        QJsonArray ja;
        for (const QJsonValue &item : value.toArray())
            ja.append(withoutCounters(item));
        return ja;
    }
    if (!value.isObject())
        return value;
    QJsonObject jo;
    const QJsonObject joIn = value.toObject();
    for (auto it = joIn.begin(); it != joIn.end(); ++it) {
        if (!(it.key().startsWith(QLatin1String("next")) && it.key().endsWith(QLatin1String("Id"))))
            jo.insert(it.key(), withoutCounters(it.value()));
    }
    return jo;
}

// A typed entry of a command's parameter list; short, for the tables.
inline QJsonObject e(int nType, const QJsonValue &jvValue)
{
    return QJsonObject{{QStringLiteral("type"), nType}, {QStringLiteral("value"), jvValue}};
}
