/*
 * Joins an editable MUFunctionData value with the identity that the value itself lacks. Code that
 * edits a function can take the value with getData, compare it and put it back with setData, while
 * id and uuid stay as they are.
 */
#pragma once

#include "model/document/mufunctiondata.h"

#include <QJsonObject>
#include <QUuid>

// A JavaScript function written by the author. The id is unique within the
// project's function manager; the uuid identifies the function across
// documents.
class MUFunction
{
public:
    MUFunction();
    MUFunction(const MUFunction &other);
    virtual ~MUFunction() = default;
    // With assignment deleted, an existing function takes on new content through setData, which
    // cannot overwrite its id or uuid.
    MUFunction &operator=(const MUFunction &) = delete;

    // A subclass has to override this, or a copy made through a base pointer loses the derived
    // part. The caller owns the copy.
    virtual MUFunction *clone() const;

    static MUFunction *createFunction(MUFunctionData::FunctionType nType);

    void setType(MUFunctionData::FunctionType nType) { m_data.m_nType = nType; }
    MUFunctionData::FunctionType getType() const { return m_data.m_nType; }
    void setName(const QString &strName) { m_data.m_strName = strName; }
    QString getName() const { return m_data.m_strName; }
    void setContent(const QString &strContent) { m_data.m_strContent = strContent; }
    QString getContent() const { return m_data.m_strContent; }
    void setParams(const QStringList &lsParams) { m_data.m_lsParams = lsParams; }
    QStringList getParams() const { return m_data.m_lsParams; }
    void setId(int nId) { m_nId = nId; }
    int getId() const { return m_nId; }
    void setUuid(const QUuid &uuid) { m_uuid = uuid; }
    QUuid getUuid() const { return m_uuid; }

    void setData(const MUFunctionData &data) { m_data = data; }
    MUFunctionData getData() const { return m_data; }

    void addParam(const QString &strParam, int nIndex);
    void setParamAt(int nIndex, const QString &strParam);
    QString getParamAt(int nIndex) const;
    void removeParamAt(int nIndex);

    QString toString(bool bWithName) const;

    void serialize(QJsonObject &joFunction) const;
    void parse(const QJsonObject &joFunction);

private:
    MUFunctionData m_data;
    // -1 means that no manager has numbered the function yet.
    int m_nId = -1;
    QUuid m_uuid;
};
