#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>

class QWebChannel;

// One object of ours on a web channel for the loads of one page. Each load
// gets a name of its own ("<base>@<secret>") and the channel address it is
// to connect through, which names the secret: only that load's connection
// reaches the object (see MUWebSocketTransport), so no other page, nor an
// earlier load of this one, can call it or hear it. The name is withdrawn
// at the next renew() and when this goes.
class MUPageChannel
{
public:
    // pObject is the caller's and outlives this, or is replaced first.
    MUPageChannel(QObject *pObject, const QString &strBase);
    ~MUPageChannel();
    MUPageChannel(const MUPageChannel &) = delete;
    MUPageChannel &operator=(const MUPageChannel &) = delete;

    // Publishes the object under a fresh name for the load about to begin,
    // withdrawing the last one, on pChannel whose pages connect to
    // urlServer; on the host's channel when pChannel is null. False, and
    // nothing published, without a channel.
    bool renew(QWebChannel *pChannel = nullptr, const QUrl &urlServer = QUrl());
    void withdraw();
    // Puts pObject in the place of the one published, under the same name.
    void setObject(QObject *pObject);
    bool isPublished() const { return !m_strName.isEmpty(); }
    // The part of every name before its secret.
    QString base() const { return m_strBase; }
    // The name of the load's object; empty when not published.
    QString name() const { return m_strName; }
    // The secret of the load; empty when not published.
    QString scope() const { return m_strScope; }
    // The channel address for the load; empty when not published.
    QUrl address() const;

private:
    QPointer<QObject> m_pObject;
    const QString m_strBase;
    QPointer<QWebChannel> m_pChannel;
    QUrl m_urlServer;
    QString m_strName;
    QString m_strScope;
};
