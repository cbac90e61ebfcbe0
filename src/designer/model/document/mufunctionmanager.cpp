#include "model/document/mufunctionmanager.h"

#include "model/document/mufunction.h"
#include "model/io/mujson.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QtDebug>

#include <algorithm>
#include <climits>


MUFunctionManager::~MUFunctionManager()
{
    qDeleteAll(m_lsFunctions);
}

void MUFunctionManager::addFunction(MUFunction *pFunction, int nIndex)
{
    if (!pFunction)
        return;
    pFunction->setName(getValidFunctionName(pFunction->getName()));
    if (nIndex >= 0 && nIndex < m_lsFunctions.size()) {
        // Re-inserting (undo) keeps the id the function already has.
        m_lsFunctions.insert(nIndex, pFunction);
        return;
    }
    if (pFunction->getId() == -1)
        pFunction->setId(++m_nCurrentId);
    m_lsFunctions.append(pFunction);
}

QString MUFunctionManager::getValidFunctionName(const QString &strName) const
{
    QString strCandidate = strName;
    for (int k = 0; findFunctionByName(strCandidate); ++k)
        strCandidate += QStringLiteral("_%1").arg(k);
    return strCandidate;
}

int MUFunctionManager::detachFunction(MUFunction *pFunction)
{
    const int nIndex = m_lsFunctions.indexOf(pFunction);
    if (nIndex >= 0)
        m_lsFunctions.removeAt(nIndex);
    return nIndex;
}

MUFunction *MUFunctionManager::findFunctionById(int nId) const
{
    for (MUFunction *pFunction : m_lsFunctions)
        if (pFunction->getId() == nId)
            return pFunction;
    return nullptr;
}

MUFunction *MUFunctionManager::findFunctionByName(const QString &strName) const
{
    for (MUFunction *pFunction : m_lsFunctions)
        if (pFunction->getName() == strName)
            return pFunction;
    return nullptr;
}

MUFunction *MUFunctionManager::findFunctionByUuid(const QUuid &uuid) const
{
    for (MUFunction *pFunction : m_lsFunctions)
        if (pFunction->getUuid() == uuid)
            return pFunction;
    return nullptr;
}

void MUFunctionManager::serialize(QJsonObject &joScripts) const
{
    joScripts.insert(QStringLiteral("current_id"), m_nCurrentId);
    joScripts.insert(QStringLiteral("functions"), MUJson::serializedEach(m_lsFunctions));
}

void MUFunctionManager::parse(const QJsonObject &joScripts)
{
    // The counter must stay below INT_MAX so that handing out the next id
    // cannot overflow.
    m_nCurrentId = MUJson::toInt(joScripts.value(QStringLiteral("current_id")), 0);
    if (m_nCurrentId < 0 || m_nCurrentId == INT_MAX)
        m_nCurrentId = 0;

    QList<MUFunction *> lsWithoutId;
    const QJsonArray jaFunctions = joScripts.value(QStringLiteral("functions")).toArray();
    for (const QJsonValue &jv : jaFunctions) {
        if (!jv.isObject()) {
            qWarning() << "MUFunctionManager::parse: skipping a function entry that is not an object";
            continue;
        }
        MUFunction *pFunction = new MUFunction;
        pFunction->parse(jv.toObject());
        if (pFunction->getId() < 1 || pFunction->getId() == INT_MAX)
            lsWithoutId.append(pFunction);
        m_lsFunctions.append(pFunction);
    }

    // A hand-edited or older file may hold ids above its counter; new
    // functions must never reuse one of them.
    for (const MUFunction *pFunction : qAsConst(m_lsFunctions))
        if (pFunction->getId() != INT_MAX)
            m_nCurrentId = std::max(m_nCurrentId, pFunction->getId());

    // -1 means "no function" in a Run JavaScript action; a function read
    // without a usable id would be found by it, so it gets a fresh id.
    for (MUFunction *pFunction : qAsConst(lsWithoutId))
        pFunction->setId(++m_nCurrentId);
}
