/*
 * Fills an entry's three texts; with no setters, only assignment can change them later.
 */
#include "model/document/prebuiltfunctiondata.h"

PrebuiltFunctionData::PrebuiltFunctionData(const QString &strName, const QString &strExeCommand,
                                           const QString &strDescription)
    : m_strName(strName), m_strExeCommand(strExeCommand), m_strDescription(strDescription)
{
}
