#pragma once

#include <QByteArray>
#include <QString>

// The text of a JSON array gathered from items already written as compact
// JSON, so that many messages travel as one without being parsed again.
class MUJsonArrayText
{
public:
    bool isEmpty() const { return m_baText.isEmpty(); }
    int count() const { return m_nCount; }
    void append(const QByteArray &baItem)
    {
        ++m_nCount;
        m_baText += m_baText.isEmpty() ? '[' : ',';
        m_baText += baItem;
    }
    // The array's text; empty again after.
    QString take()
    {
        m_baText += ']';
        const QString strText = QString::fromUtf8(m_baText);
        m_baText.clear();
        m_nCount = 0;
        return strText;
    }

private:
    QByteArray m_baText;
    int m_nCount = 0;
};
