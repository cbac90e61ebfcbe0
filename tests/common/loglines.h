#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

// Everything the program logs while it lives, as a log file would hold it:
// each message with its category and the source file its context names.
// Messages still go on to the handler before.
class LogLines
{
public:
    LogLines()
    {
        s_pCurrent = this;
        m_pOld = qInstallMessageHandler(&LogLines::handle);
    }
    ~LogLines()
    {
        qInstallMessageHandler(m_pOld);
        s_pCurrent = nullptr;
    }
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    QStringList lines() const
    {
        QMutexLocker locker(&m_mutex);
        return m_lsLines;
    }
    bool contains(const QString &strPart) const
    {
        for (const QString &strLine : lines()) {
            if (strLine.contains(strPart))
                return true;
        }
        return false;
    }

private:
    static void handle(QtMsgType eType, const QMessageLogContext &context, const QString &strMessage)
    {
        LogLines *pThis = s_pCurrent;
        if (!pThis)
            return;
        {
            QMutexLocker locker(&pThis->m_mutex);
            pThis->m_lsLines << QStringLiteral("%1: %2 (%3:%4)")
                                    .arg(QString::fromUtf8(context.category ? context.category : ""), strMessage,
                                         QString::fromUtf8(context.file ? context.file : ""))
                                    .arg(context.line);
        }
        if (pThis->m_pOld)
            pThis->m_pOld(eType, context, strMessage);
    }

    static inline LogLines *s_pCurrent = nullptr;
    QtMessageHandler m_pOld = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lsLines;
};
