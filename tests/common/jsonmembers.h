#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// value without the members, at any depth, that fnDrop(key, object holding
// it) names: the saved text as a test compares it.
template <typename Drop>
QJsonValue withoutMembers(const QJsonValue &value, const Drop &fnDrop)
{
    if (value.isArray()) {
        QJsonArray ja;
        for (const QJsonValue &item : value.toArray())
            ja.append(withoutMembers(item, fnDrop));
        return ja;
    }
    if (!value.isObject())
        return value;
    QJsonObject jo;
    const QJsonObject joIn = value.toObject();
    for (auto it = joIn.begin(); it != joIn.end(); ++it) {
        if (!fnDrop(it.key(), joIn))
            jo.insert(it.key(), withoutMembers(it.value(), fnDrop));
    }
    return jo;
}
