#pragma once

#include <QString>
#include <QStringList>

// The value part of a user function: what the function dialogs edit and
// compare.
class MUFunctionData
{
public:
    enum FunctionType : int {
        PlainFunction = 0,
        DocumentEventHandler = 1,
        TimelineEventHandler = 2,
        SceneEventHandler = 3,
        ElementEventHandler = 4,
        PreloaderEventHandler = 5
    };

    MUFunctionData() = default;
    MUFunctionData(FunctionType nType, const QString &strName, const QString &strContent,
                   const QStringList &lsParams);
    MUFunctionData(const MUFunctionData &other) = default;
    MUFunctionData &operator=(const MUFunctionData &other) = default;

    // The type is left out on purpose: two functions with the same source
    // are the same function to the author.
    bool operator==(const MUFunctionData &other) const;
    bool operator!=(const MUFunctionData &other) const { return !(*this == other); }

    void setParams(const QStringList &lsParams) { m_lsParams = lsParams; }

    QString m_strName;
    QString m_strContent;
    QStringList m_lsParams;
    FunctionType m_nType = PlainFunction;
};
