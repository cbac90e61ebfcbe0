#pragma once

#include <QJsonObject>
#include <QVariant>

// One key of a keyframe: the value that holds from the key on, and the
// value reached when arriving at the key (they differ where it jumps).
class MUJsonWriter;

class MUKeyValue
{
public:
    MUKeyValue(int nTime = 0, QVariant const& value = QVariant());

    void setTime(int nTime) { m_nTime = nTime; }
    int getTime() const { return m_nTime; }
    void setValue(QVariant const& value) { m_vValue = value; }
    QVariant getValue() const { return m_vValue; }
    void setValueMinus(QVariant const& value) { m_vValueMinus = value; }
    QVariant getValueMinus() const { return m_vValueMinus; }

    void serialize(QJsonObject& joKeyValue) const;
    // The object serialize() gives, appended to the writer.
    void writeJson(MUJsonWriter& writer) const;
    void parse(QJsonObject const& joKeyValue);

private:
    int m_nTime = 0;
    QVariant m_vValue;
    QVariant m_vValueMinus;
};
