/*
 * Builds the value part of a function and compares two by name, body and ordered parameters, so
 * (a, b) differs from (b, a).
 */
#include "model/document/mufunctiondata.h"

MUFunctionData::MUFunctionData(FunctionType nType, const QString &strName, const QString &strContent,
                               const QStringList &lsParams)
    : m_strName(strName), m_strContent(strContent), m_lsParams(lsParams), m_nType(nType)
{
}

bool MUFunctionData::operator==(const MUFunctionData &other) const
{
    return m_strName == other.m_strName && m_strContent == other.m_strContent
           && m_lsParams == other.m_lsParams;
}
