#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

class MUFunction;

// The ordered list of a project's user functions, with the counter that
// hands out their ids. Owns the functions in its list.
class MUFunctionManager
{
public:
    MUFunctionManager() = default;
    ~MUFunctionManager();
    MUFunctionManager(const MUFunctionManager &) = delete;
    MUFunctionManager &operator=(const MUFunctionManager &) = delete;

    const QList<MUFunction *> &getFunctions() const { return m_lsFunctions; }
    int getCurrentId() const { return m_nCurrentId; }

    void addFunction(MUFunction *pFunction, int nIndex);
    QString getValidFunctionName(const QString &strName) const;
    int detachFunction(MUFunction *pFunction);

    MUFunction *findFunctionById(int nId) const;
    MUFunction *findFunctionByName(const QString &strName) const;
    MUFunction *findFunctionByUuid(const QUuid &uuid) const;

    void serialize(QJsonObject &joScripts) const;
    void parse(const QJsonObject &joScripts);

private:
    QList<MUFunction *> m_lsFunctions;
    int m_nCurrentId = 0;
};
