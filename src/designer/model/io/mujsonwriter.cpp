/*
 * Writes JSON text straight into the caller's byte array, with commas, escapes and number forms
 * handled here. A stack of frames tells whether the innermost open bracket is an object or an
 * array, and a shared member list records where each key of the open objects starts in the text.
 * key() places the comma inside objects and beforeValue() the one inside arrays, so in an object
 * each value must follow a key() call. Closing an object compares its recorded keys and, if
 * needed, rearranges the text already written. The static append functions use neither stack and
 * can be called without a writer.
 */
#include "mujsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <QCborValue>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// QByteArray::number() without its temporary array: the writer appends
// many small numbers.
void appendInteger(QByteArray &baOut, qint64 nValue)
{
    // The longest result has 20 characters, a minus sign and 19 digits. They are filled in from
    // the back, since division yields the last digit first.
    char aDigits[24];
    char *pEnd = aDigits + sizeof aDigits;
    char *p = pEnd;
    // Negating in unsigned arithmetic also holds for the smallest qint64, whose magnitude does not
    // fit the signed type.
    quint64 nMagnitude = nValue < 0 ? 0 - quint64(nValue) : quint64(nValue);
    // The body runs once before the test, so that 0 prints one digit.
    do {
        *--p = char('0' + nMagnitude % 10);
        nMagnitude /= 10;
    } while (nMagnitude);
    if (nValue < 0)
        *--p = '-';
    baOut.append(p, int(pEnd - p));
}

// A number of a finished tree as toJson writes it: a whole number beyond
// 2^53 may be stored as an integer, which toDouble() would round.
void appendTreeNumber(QByteArray &baOut, const QJsonValue &jvValue)
{
    const double dValue = jvValue.toDouble();
    // The detour through CBOR is kept to large magnitudes, as a double holds smaller whole numbers
    // exactly. 9007199254740993 reads as 9007199254740992.0 here, so it still reaches the integer
    // test.
    if (std::fabs(dValue) >= 9007199254740992.0) {
        const QCborValue cbValue = QCborValue::fromJsonValue(jvValue);
        if (cbValue.isInteger()) {
            appendInteger(baOut, cbValue.toInteger());
            return;
        }
    }
    MUJsonWriter::appendNumber(baOut, dValue);
}

} // namespace

void MUJsonWriter::appendValue(QByteArray &baOut, const QJsonValue &jvValue)
{
    // Walked here rather than by toJson, whose number formatting goes
    // through a QString for every number.
    switch (jvValue.type()) {
    case QJsonValue::Bool:
        baOut += jvValue.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double:
        appendTreeNumber(baOut, jvValue);
        break;
    case QJsonValue::String:
        appendString(baOut, jvValue.toString());
        break;
    case QJsonValue::Array: {
        const QJsonArray jaItems = jvValue.toArray();
        baOut += '[';
        bool bFirst = true;
        for (const QJsonValue &jvItem : jaItems) {
            if (!bFirst)
                baOut += ',';
            bFirst = false;
            appendValue(baOut, jvItem);
        }
        baOut += ']';
        break;
    }
    case QJsonValue::Object: {
        // QJsonObject iterates in key order and holds no repeated key, so this text needs none of
        // the sorting done in endObject().
        const QJsonObject joMembers = jvValue.toObject();
        baOut += '{';
        for (auto it = joMembers.constBegin(); it != joMembers.constEnd(); ++it) {
            if (it != joMembers.constBegin())
                baOut += ',';
            appendString(baOut, it.key());
            baOut += ':';
            appendValue(baOut, it.value());
        }
        baOut += '}';
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        baOut += "null";
        break;
    }
}

MUJsonWriter::MUJsonWriter(QByteArray &baOut)
    : m_baOut(baOut)
{
    // Room for the usual nesting: most writers write a small view message.
    m_vecFrames.reserve(8);
    m_vecMembers.reserve(16);
}

void MUJsonWriter::beforeValue()
{
    if (m_vecFrames.isEmpty())
        return;
    Frame &frame = m_vecFrames.last();
    // A value that stands on its own, outside any bracket, has no frame and gets no comma.
    if (frame.bObject)
        return; // key() has placed the separator
    if (frame.nCount > 0)
        m_baOut += ',';
    ++frame.nCount;
}

void MUJsonWriter::beginObject()
{
    beforeValue();
    m_baOut += '{';
    // The parent's comma is written before this frame is pushed, or it would be counted in the new
    // object. The frame notes where the member list stands now, because nested objects share that
    // list.
    m_vecFrames.append(Frame{true, 0, m_baOut.size(), m_vecMembers.size()});
}

void MUJsonWriter::endObject()
{
    if (m_vecFrames.isEmpty() || !m_vecFrames.last().bObject) {
        qWarning("MUJsonWriter: no object to close");
        return;
    }
    const Frame frame = m_vecFrames.takeLast();
    // Nested objects have dropped their entries on closing, so everything from nFirstMember on
    // belongs to this object.
    const int nMembers = m_vecMembers.size() - frame.nFirstMember;
    // The test is for strictly rising keys: two equal neighbours count as out of order, which
    // sends repeated keys through the branch below as well.
    bool bOrdered = true;
    for (int i = frame.nFirstMember + 1; i < m_vecMembers.size() && bOrdered; ++i)
        bOrdered = m_vecMembers.at(i - 1).strKey < m_vecMembers.at(i).strKey;
    if (!bOrdered) {
        // Each member's text runs to the comma before the next one.
        QVector<int> vecOrder(nMembers);
        for (int i = 0; i < nMembers; ++i)
            vecOrder[i] = frame.nFirstMember + i;
        // Stability matters for repeated keys: equal ones stay in the order they were written, so
        // the last of a run is the newest.
        std::stable_sort(vecOrder.begin(), vecOrder.end(), [this](int a, int b) {
            return m_vecMembers.at(a).strKey < m_vecMembers.at(b).strKey;
        });
        QByteArray baSorted;
        baSorted.reserve(m_baOut.size() - frame.nOpen + 1);
        for (int i = 0; i < nMembers; ++i) {
            const int nIndex = vecOrder.at(i);
            // A repeated key keeps the value given last.
            if (i + 1 < nMembers && m_vecMembers.at(vecOrder.at(i + 1)).strKey == m_vecMembers.at(nIndex).strKey)
                continue;
            const int nStart = m_vecMembers.at(nIndex).nStart;
            // The 1 taken off leaves out the comma. For {"b":1,"a":2 the keys start at 1 and 7, so
            // b's text is 1 to 6 and a's runs to the end of the buffer, giving {"a":2,"b":1} once
            // closed.
            const int nEnd = nIndex + 1 < m_vecMembers.size() ? m_vecMembers.at(nIndex + 1).nStart - 1
                                                               : m_baOut.size();
            if (!baSorted.isEmpty())
                baSorted += ',';
            baSorted.append(m_baOut.constData() + nStart, nEnd - nStart);
        }
        // Cuts back to just after the opening bracket. Offsets recorded for the enclosing objects
        // lie before this point, so they stay valid even when dropped repeats make the text
        // shorter.
        m_baOut.resize(frame.nOpen);
        m_baOut += baSorted;
    }
    // Gives the list back to the enclosing object, whose next key must follow its own last member
    // for the offsets in endObject() to work.
    m_vecMembers.resize(frame.nFirstMember);
    m_baOut += '}';
}

void MUJsonWriter::beginArray()
{
    beforeValue();
    m_baOut += '[';
    m_vecFrames.append(Frame{false, 0, m_baOut.size(), m_vecMembers.size()});
}

void MUJsonWriter::endArray()
{
    if (m_vecFrames.isEmpty() || m_vecFrames.last().bObject) {
        qWarning("MUJsonWriter: no array to close");
        return;
    }
    m_vecFrames.removeLast();
    m_baOut += ']';
}

void MUJsonWriter::key(const QString &strKey)
{
    if (m_vecFrames.isEmpty() || !m_vecFrames.last().bObject) {
        qWarning("MUJsonWriter: a key outside an object");
        return;
    }
    Frame &frame = m_vecFrames.last();
    if (frame.nCount > 0)
        m_baOut += ',';
    ++frame.nCount;
    // Recorded after the comma is written, so that the offset points at the key's opening quote,
    // as endObject() expects.
    m_vecMembers.append(Member{strKey, m_baOut.size()});
    appendString(m_baOut, strKey);
    m_baOut += ':';
}

void MUJsonWriter::writeNull()
{
    beforeValue();
    m_baOut += "null";
}

void MUJsonWriter::writeBool(bool bValue)
{
    beforeValue();
    m_baOut += bValue ? "true" : "false";
}

void MUJsonWriter::writeInt(int nValue)
{
    beforeValue();
    appendInteger(m_baOut, nValue);
}

void MUJsonWriter::writeDouble(double dValue)
{
    beforeValue();
    appendNumber(m_baOut, dValue);
}

void MUJsonWriter::writeString(const QString &strValue)
{
    beforeValue();
    appendString(m_baOut, strValue);
}

void MUJsonWriter::writeString(QLatin1String strValue)
{
    beforeValue();
    const int nSize = strValue.size();
    for (int i = 0; i < nSize; ++i) {
        // The whole text is checked before anything but the separator is written, so the fallback
        // to appendString() starts from a clean position.
        const uchar c = uchar(strValue.at(i).toLatin1());
        if (c >= 0x80 || c < 0x20 || c == '"' || c == '\\') {
            appendString(m_baOut, QString(strValue));
            return;
        }
    }
    m_baOut += '"';
    m_baOut.append(strValue.data(), nSize);
    m_baOut += '"';
}

void MUJsonWriter::writeIntWithSuffix(int nValue, const QString &strSuffix)
{
    beforeValue();
    const QChar *pChars = strSuffix.constData();
    for (int i = 0; i < strSuffix.size(); ++i) {
        // Only the suffix is checked, since digits and a minus sign never need an escape. 12 with
        // the suffix px gives "12px".
        const ushort c = pChars[i].unicode();
        if (c >= 0x80 || c < 0x20 || c == '"' || c == '\\') {
            appendString(m_baOut, QString::number(nValue) + strSuffix);
            return;
        }
    }
    m_baOut += '"';
    appendInteger(m_baOut, nValue);
    for (int i = 0; i < strSuffix.size(); ++i)
        m_baOut += char(pChars[i].unicode());
    m_baOut += '"';
}

void MUJsonWriter::writeValue(const QJsonValue &jvValue)
{
    beforeValue();
    appendValue(m_baOut, jvValue);
}

void MUJsonWriter::writeText(const QByteArray &baValue)
{
    beforeValue();
    // The text goes in unchecked: it must be one complete JSON value, with its own object keys
    // already in order.
    m_baOut += baValue;
}

void MUJsonWriter::writeObject(const QJsonObject &joMembers, const QVector<StreamedMember> &vecStreamed)
{
    int nNext = 0;
    beginObject();
    for (auto it = joMembers.constBegin(); it != joMembers.constEnd(); ++it) {
        const QString strKey = it.key();
        // Merges two sorted sequences: with members a and d and a streamed b, the calls come as a,
        // b, d and endObject() has nothing to sort. On an equal key the streamed member is written
        // second, so its value is the one kept.
        for (; nNext < vecStreamed.size() && vecStreamed.at(nNext).strKey < strKey; ++nNext)
            vecStreamed.at(nNext).fnWrite();
        key(strKey);
        writeValue(it.value());
    }
    for (; nNext < vecStreamed.size(); ++nNext)
        vecStreamed.at(nNext).fnWrite();
    endObject();
}

void MUJsonWriter::appendNumber(QByteArray &baOut, double dValue)
{
    // JSON has no form for infinity or NaN.
    if (!std::isfinite(dValue)) {
        baOut += "null";
        return;
    }
    // Whole numbers below 2^53 print all their digits, which is what the
    // shortest form gives them too; -0 prints as 0.
    if (dValue == std::floor(dValue) && std::fabs(dValue) < 9007199254740992.0) {
        appendInteger(baOut, qint64(dValue));
        return;
    }
    // Otherwise the shortest digits that read back the same, written out in
    // full from 1e-4 up to 2^64 and in exponent form beyond.
    if (std::fabs(dValue) < 1e-4 || std::fabs(dValue) >= 18446744073709551616.0) {
        baOut += QByteArray::number(dValue, 'g', QLocale::FloatingPointShortest);
        return;
    }
    // std::to_chars gives the same shortest digits as Qt's formatter, without
    // its trip through a QString: "d.ddde+XX".
    char aSci[32];
    // At most 17 significant digits are needed to read a double back, so both buffers have room to
    // spare.
    const char *pEnd = std::to_chars(aSci, aSci + sizeof aSci, dValue, std::chars_format::scientific).ptr;
    const char *p = aSci;
    if (*p == '-') {
        baOut += '-';
        ++p;
    }
    char aDigits[24];
    int nDigits = 0;
    // Collects the digits without the point: 1.25e+01 gives 125 here and an exponent of 1 below.
    for (; p < pEnd && *p != 'e'; ++p) {
        if (*p != '.')
            aDigits[nDigits++] = *p;
    }
    int nExponent = 0;
    const bool bNegative = p + 1 < pEnd && p[1] == '-';
    // Skips the e and the sign, which to_chars always writes, so that just the exponent's digits
    // are read.
    for (p += 2; p < pEnd; ++p)
        nExponent = nExponent * 10 + (*p - '0');
    if (bNegative)
        nExponent = -nExponent;
    // 0.00125 is 1.25e-03: two zeros follow the point, then 125.
    if (nExponent < 0) {
        baOut += "0.";
        baOut.append(-nExponent - 1, '0');
        baOut.append(aDigits, nDigits);
    } else if (nDigits <= nExponent + 1) {
        // Reached by whole numbers from 2^53 up: 1e17 is the digit 1 with 17 zeros added.
        baOut.append(aDigits, nDigits);
        baOut.append(nExponent + 1 - nDigits, '0');
    } else {
        // The point falls inside the digits: 125 with exponent 1 gives 12.5.
        baOut.append(aDigits, nExponent + 1);
        baOut += '.';
        baOut.append(aDigits + nExponent + 1, nDigits - nExponent - 1);
    }
}

void MUJsonWriter::appendString(QByteArray &baOut, const QString &strValue)
{
    static const char kHex[] = "0123456789abcdef";
    const QChar *pChars = strValue.constData();
    const int nSize = strValue.size();
    // Most text is plain ASCII that needs no escape: copied in one pass.
    const int nOld = baOut.size();
    // One byte for each character and two for the quotes, which is exact as long as nothing needs
    // an escape.
    baOut.resize(nOld + nSize + 2);
    char *pOut = baOut.data() + nOld;
    *pOut++ = '"';
    int nPlain = 0;
    for (; nPlain < nSize; ++nPlain) {
        const ushort c = pChars[nPlain].unicode();
        if (c >= 0x80 || c < 0x20 || c == '"' || c == '\\')
            break;
        *pOut++ = char(c);
    }
    if (nPlain == nSize) {
        *pOut = '"';
        return;
    }
    // Drops the partial copy, since what follows writes the string again from its start.
    baOut.resize(nOld);
    // Characters before nPlain are known to be plain ASCII, so the search for wider ones starts
    // there.
    for (int i = nPlain; i < nSize; ++i) {
        if (pChars[i].unicode() >= 0x80) {
            // Text beyond ASCII (and lone surrogates) is left to Qt's own writer.
            const QByteArray baItem = QJsonDocument(QJsonArray{strValue}).toJson(QJsonDocument::Compact);
            // Takes off the square brackets of the one-element array and keeps the quoted string
            // between them.
            baOut.append(baItem.constData() + 1, baItem.size() - 2);
            return;
        }
    }
    baOut.reserve(baOut.size() + nSize + 2);
    baOut += '"';
    for (int i = 0; i < nSize; ++i) {
        // Nothing is lost in the narrowing, as characters of 0x80 and above have returned earlier.
        const char c = char(pChars[i].unicode());
        switch (c) {
        case '"':
            baOut += "\\\"";
            break;
        case '\\':
            baOut += "\\\\";
            break;
        case '\b':
            baOut += "\\b";
            break;
        case '\f':
            baOut += "\\f";
            break;
        case '\n':
            baOut += "\\n";
            break;
        case '\r':
            baOut += "\\r";
            break;
        case '\t':
            baOut += "\\t";
            break;
        default:
            if (uchar(c) < 0x20) {
                baOut += "\\u00";
                baOut += kHex[uchar(c) >> 4];
                baOut += kHex[uchar(c) & 0xf];
            } else {
                baOut += c;
            }
        }
    }
    baOut += '"';
}
