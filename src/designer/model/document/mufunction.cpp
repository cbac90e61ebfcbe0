/*
 * Builds, edits, prints and stores one user function. The parameter methods work on the one string
 * list in m_data, and each settles for itself what an index out of range does. toString turns
 * name, parameters and body into JavaScript source, while serialize and parse carry the same data,
 * plus type, id and uuid, through project JSON. A new function has a fresh uuid but id -1 until a
 * function manager appends it to its list.
 */
#include "model/document/mufunction.h"

#include "model/io/mujson.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QtDebug>

MUFunction::MUFunction() : m_uuid(QUuid::createUuid()) {}

// The copy takes over id and uuid along with the data, so it still stands for the same function.
// MUFunctionManager::addFunction replaces only an id of -1, so a copy meant as a separate function
// needs both reset first.
MUFunction::MUFunction(const MUFunction &other)
    : m_data(other.m_data), m_nId(other.m_nId), m_uuid(other.m_uuid)
{
}

MUFunction *MUFunction::clone() const
{
    return new MUFunction(*this);
}

MUFunction *MUFunction::createFunction(MUFunctionData::FunctionType nType)
{
    MUFunction *pFunction = new MUFunction;
    pFunction->setType(nType);
    // Handlers start with the parameters doc and e; a plain function keeps an empty list.
    if (nType != MUFunctionData::PlainFunction)
        pFunction->setParams({QStringLiteral("doc"), QStringLiteral("e")});
    switch (nType) {
    case MUFunctionData::DocumentEventHandler:
        pFunction->setName(QStringLiteral("documentEventHandler"));
        break;
    case MUFunctionData::TimelineEventHandler:
        pFunction->setName(QStringLiteral("timelineEventHandler"));
        break;
    case MUFunctionData::SceneEventHandler:
        pFunction->setName(QStringLiteral("sceneEventHandler"));
        break;
    case MUFunctionData::ElementEventHandler:
        pFunction->setName(QStringLiteral("elementEventHandler"));
        break;
    case MUFunctionData::PreloaderEventHandler:
        pFunction->setName(QStringLiteral("preloaderEventHandler"));
        break;
    default:
        pFunction->setName(QStringLiteral("untitledFunction"));
        break;
    }
    // The caller owns the result, which belongs to no manager yet. Equal default names are told
    // apart later, when addFunction makes the name unique.
    return pFunction;
}

void MUFunction::addParam(const QString &strParam, int nIndex)
{
    // An index equal to the size also appends: with two parameters, 0 and 1 insert before an
    // existing one, while 2 and -1 both add at the end.
    if (nIndex >= 0 && nIndex < m_data.m_lsParams.size())
        m_data.m_lsParams.insert(nIndex, strParam);
    else
        m_data.m_lsParams.append(strParam);
}

void MUFunction::setParamAt(int nIndex, const QString &strParam)
{
    if (nIndex < 0 || nIndex >= m_data.m_lsParams.size()) {
        qWarning() << "MUFunction::setParamAt: index out of range" << nIndex;
        return;
    }
    m_data.m_lsParams[nIndex] = strParam;
}

QString MUFunction::getParamAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_data.m_lsParams.size()) {
        qWarning() << "MUFunction::getParamAt: index out of range" << nIndex;
        return QString();
    }
    return m_data.m_lsParams.at(nIndex);
}

void MUFunction::removeParamAt(int nIndex)
{
    if (nIndex >= 0 && nIndex < m_data.m_lsParams.size())
        m_data.m_lsParams.removeAt(nIndex);
}

QString MUFunction::toString(bool bWithName) const
{
    QString strSource = QStringLiteral("function");
    if (bWithName)
        strSource += QLatin1Char(' ') + m_data.m_strName;
    // The body goes in verbatim between the braces. Name f, parameters a and b, and bWithName set
    // give "function f(a, b) {", the body on its own lines, then "}".
    strSource += QLatin1Char('(') + m_data.m_lsParams.join(QStringLiteral(", "))
                 + QStringLiteral(") {\n") + m_data.m_strContent + QStringLiteral("\n}");
    return strSource;
}

void MUFunction::serialize(QJsonObject &joFunction) const
{
    joFunction.insert(QStringLiteral("id"), m_nId);
    joFunction.insert(QStringLiteral("uuid"), m_uuid.toString());
    joFunction.insert(QStringLiteral("name"), m_data.m_strName);
    joFunction.insert(QStringLiteral("content"), m_data.m_strContent);
    joFunction.insert(QStringLiteral("type"), int(m_data.m_nType));
    joFunction.insert(QStringLiteral("params"), QJsonArray::fromStringList(m_data.m_lsParams));
}

void MUFunction::parse(const QJsonObject &joFunction)
{
    // Matching across documents goes by uuid, so a function must never be
    // left without one (two such functions would match each other).
    m_uuid = QUuid(joFunction.value(QStringLiteral("uuid")).toString());
    // QUuid turns missing and malformed text alike into a null uuid, so one test covers both.
    if (m_uuid.isNull())
        m_uuid = QUuid::createUuid();
    // Stored without a range check, because MUFunctionManager::parse replaces ids below 1 and
    // INT_MAX once it has read the whole list.
    m_nId = MUJson::toInt(joFunction.value(QStringLiteral("id")), -1);
    m_data.m_strName = joFunction.value(QStringLiteral("name")).toString();
    m_data.m_strContent = joFunction.value(QStringLiteral("content")).toString();
    m_data.m_nType = MUFunctionData::FunctionType(MUJson::toInt(joFunction.value(QStringLiteral("type")), 0));
    // Without this, parsing into a function that already has parameters would add to them.
    m_data.m_lsParams.clear();
    const QJsonArray jaParams = joFunction.value(QStringLiteral("params")).toArray();
    for (const QJsonValue &jv : jaParams)
        m_data.m_lsParams.append(jv.toString());
}
