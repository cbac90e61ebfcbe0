#pragma once

#include "waits.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMap>
#include <QTcpSocket>

// A plain HTTP/1.1 client on QTcpSocket that reads answers while the event
// loop runs, so it can talk to a server living on the same thread. Every
// wait lasts until its condition holds; only the hang guard ends it early.
struct HttpAnswer
{
    bool bComplete = false;
    int nStatus = 0;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray baBody;
    QByteArray header(const char* pName) const { return headers.value(QByteArray(pName)); }
};

class HttpTestClient
{
public:
    // baHost: the Host header sent, "127.0.0.1:<port>" when empty.
    explicit HttpTestClient(quint16 nPort, const QByteArray& baHost = QByteArray())
        : m_nPort(nPort), m_baHost(baHost)
    {
    }

    QTcpSocket& socket() { return m_socket; }
    QByteArray host() const { return m_baHost.isEmpty() ? "127.0.0.1:" + QByteArray::number(m_nPort) : m_baHost; }

    // eFlags: the events processed meanwhile (timers may be held back).
    bool connectToServer(QEventLoop::ProcessEventsFlags eFlags = QEventLoop::AllEvents)
    {
        if (m_socket.state() == QAbstractSocket::ConnectedState)
            return true;
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), m_nPort);
        return spinUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, eFlags);
    }

    // "GET", target, extra header lines (each ending in \r\n).
    static QByteArray buildRequest(const QByteArray& baMethod, const QByteArray& baTarget, const QByteArray& baHost,
                                   const QByteArray& baExtra = QByteArray())
    {
        return baMethod + ' ' + baTarget + " HTTP/1.1\r\nHost: " + baHost + "\r\n" + baExtra + "\r\n";
    }

    void send(const QByteArray& baRaw) { m_socket.write(baRaw); }

    // Reads one answer; bHead: the answer has no body whatever its length says.
    HttpAnswer readAnswer(bool bHead = false, QEventLoop::ProcessEventsFlags eFlags = QEventLoop::AllEvents)
    {
        HttpAnswer answer;
        spinUntil([&] {
            m_baBuffer += m_socket.readAll();
            return tryParse(answer, bHead);
        }, eFlags);
        return answer;
    }

    HttpAnswer get(const QByteArray& baTarget, const QByteArray& baExtra = QByteArray(), const QByteArray& baMethod = "GET",
                   QEventLoop::ProcessEventsFlags eFlags = QEventLoop::AllEvents)
    {
        if (!connectToServer(eFlags))
            return HttpAnswer();
        send(buildRequest(baMethod, baTarget, host(), baExtra));
        return readAnswer(baMethod == "HEAD", eFlags);
    }

    // True when the server has closed the connection.
    bool waitClosed()
    {
        return spinUntil([&] {
            m_baBuffer += m_socket.readAll();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        });
    }

    // Bytes received beyond the answers parsed so far.
    QByteArray leftover() { m_baBuffer += m_socket.readAll(); return m_baBuffer; }

    // Runs the event loop until fnDone() holds; false when the hang guard
    // ran out. With QEventLoop::X11ExcludeTimers in eFlags no timer fires
    // meanwhile, so a server's timer cannot overtake a request in flight
    // however slowly the machine runs.
    template <typename F>
    static bool spinUntil(F fnDone, QEventLoop::ProcessEventsFlags eFlags = QEventLoop::AllEvents)
    {
        if (!(eFlags & QEventLoop::X11ExcludeTimers))
            return waitUntil(fnDone);
        const QDeadlineTimer guard(kHangGuardMs);
        while (!fnDone()) {
            if (guard.hasExpired())
                return false;
            QCoreApplication::processEvents(eFlags);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return true;
    }

private:
    bool tryParse(HttpAnswer& answer, bool bHead)
    {
        for (;;) {
            const int nHeadEnd = m_baBuffer.indexOf("\r\n\r\n");
            if (nHeadEnd < 0)
                return false;
            const QList<QByteArray> lsLines = m_baBuffer.left(nHeadEnd).split('\n');
            const QList<QByteArray> lsStatus = lsLines.first().trimmed().split(' ');
            const int nStatus = lsStatus.value(1).toInt();
            if (nStatus == 100) { // interim answer
                m_baBuffer.remove(0, nHeadEnd + 4);
                continue;
            }
            QMap<QByteArray, QByteArray> headers;
            for (int i = 1; i < lsLines.size(); ++i) {
                const QByteArray baLine = lsLines[i].trimmed();
                const int nColon = baLine.indexOf(':');
                if (nColon > 0)
                    headers.insert(baLine.left(nColon).trimmed().toLower(), baLine.mid(nColon + 1).trimmed());
            }
            qint64 nLength = bHead ? 0 : headers.value("content-length", "0").toLongLong();
            if (m_baBuffer.size() - (nHeadEnd + 4) < nLength)
                return false;
            answer.nStatus = nStatus;
            answer.headers = headers;
            answer.baBody = m_baBuffer.mid(nHeadEnd + 4, int(nLength));
            answer.bComplete = true;
            m_baBuffer.remove(0, int(nHeadEnd + 4 + nLength));
            return true;
        }
    }

    quint16 m_nPort;
    QByteArray m_baHost;
    QTcpSocket m_socket;
    QByteArray m_baBuffer;
};
