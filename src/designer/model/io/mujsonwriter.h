#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

class QJsonObject;
class QJsonValue;

// Appends compact JSON to a byte array, byte for byte as
// QJsonDocument::toJson(QJsonDocument::Compact) writes the same tree, without
// building the tree. Members of an object may come in any order: the object
// is put in QJsonObject's key order when it is closed, and a repeated key
// keeps its last value, as QJsonObject::insert() does.
class MUJsonWriter
{
public:
    explicit MUJsonWriter(QByteArray &baOut);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // Starts the next member of the open object; its value follows.
    void key(const QString &strKey);

    void writeNull();
    void writeBool(bool bValue);
    void writeInt(int nValue);
    void writeDouble(double dValue);
    void writeString(const QString &strValue);
    void writeString(QLatin1String strValue);
    // The string QString::number(nValue) + strSuffix, without building it.
    void writeIntWithSuffix(int nValue, const QString &strSuffix);
    void writeValue(const QJsonValue &jvValue);
    // A value already written as compact JSON text, by another writer.
    void writeText(const QByteArray &baValue);

    void member(const QString &strKey, bool bValue) { key(strKey); writeBool(bValue); }
    void member(const QString &strKey, int nValue) { key(strKey); writeInt(nValue); }
    void member(const QString &strKey, double dValue) { key(strKey); writeDouble(dValue); }
    void member(const QString &strKey, const QString &strValue) { key(strKey); writeString(strValue); }
    void member(const QString &strKey, QLatin1String strValue) { key(strKey); writeString(strValue); }
    void member(const QString &strKey, const QJsonValue &jvValue) { key(strKey); writeValue(jvValue); }

    // A member too large to build as a tree: its function writes the key and
    // the value, or nothing to leave the member out.
    struct StreamedMember
    {
        QString strKey;
        std::function<void()> fnWrite;
    };
    // Writes joMembers as one object, each streamed member in the place its
    // key sorts to; vecStreamed is sorted by key.
    void writeObject(const QJsonObject &joMembers, const QVector<StreamedMember> &vecStreamed);

    // The text toJson gives a number, a string and a value of any kind.
    static void appendNumber(QByteArray &baOut, double dValue);
    static void appendString(QByteArray &baOut, const QString &strValue);
    static void appendValue(QByteArray &baOut, const QJsonValue &jvValue);

private:
    struct Member
    {
        QString strKey;
        int nStart; // offset of the key's opening quote
    };
    struct Frame
    {
        bool bObject;
        int nCount;
        int nOpen;        // offset just after the bracket
        int nFirstMember; // index into m_vecMembers
    };

    void beforeValue();

    QByteArray &m_baOut;
    QVector<Frame> m_vecFrames;
    QVector<Member> m_vecMembers;
};
