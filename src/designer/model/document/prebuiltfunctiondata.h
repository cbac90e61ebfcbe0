#pragma once

#include <QString>

// One entry of the reference list of the runtime's own functions offered by
// the function editor.
class PrebuiltFunctionData
{
public:
    PrebuiltFunctionData(const QString &strName, const QString &strExeCommand,
                         const QString &strDescription);
    PrebuiltFunctionData(const PrebuiltFunctionData &other) = default;
    PrebuiltFunctionData &operator=(const PrebuiltFunctionData &other) = default;

    QString getName() const { return m_strName; }
    QString getExeCommand() const { return m_strExeCommand; }
    QString getDescription() const { return m_strDescription; }

private:
    QString m_strName;
    QString m_strExeCommand;
    QString m_strDescription;
};
