/*
 * Registers an object on a web channel under a name that changes with each renewal. renew()
 * withdraws the old name, picks the channel, then draws a new scope from which both the name and
 * address() are built. A non-empty name is what marks the object as published.
 */
#include "pagechannel.h"

#include "icore.h"
#include "mainwindow.h"
#include "webchannelserver.h"

#include <QWebChannel>

MUPageChannel::MUPageChannel(QObject *pObject, const QString &strBase) : m_pObject(pObject), m_strBase(strBase) {}

MUPageChannel::~MUPageChannel()
{
    withdraw();
}

bool MUPageChannel::renew(QWebChannel *pChannel, const QUrl &urlServer)
{
    // Comes before the channel is looked up, so a renewal that fails still ends the previous name.
    withdraw();
    QUrl url = urlServer;
    if (!pChannel) {
        MainWindow *pWindow = ICore::getMainWindow();
        pChannel = pWindow ? pWindow->getChannel() : nullptr;
        if (pWindow && pWindow->getServer())
            url = pWindow->getServer()->serverUrl();
    }
    if (!pChannel)
        return false;
    m_pChannel = pChannel;
    m_urlServer = url;
    m_strScope = MUWebSocketTransport::newScope();
    m_strName = MUWebSocketTransport::scopedName(m_strBase, m_strScope);
    if (m_pObject)
        m_pChannel->registerObject(m_strName, m_pObject);
    return true;
}

void MUPageChannel::withdraw()
{
    // Deregistering goes by object, not by name, so it is first checked that this name still leads
    // to this object.
    if (m_pChannel && m_pObject && !m_strName.isEmpty()
        && m_pChannel->registeredObjects().value(m_strName) == m_pObject)
        m_pChannel->deregisterObject(m_pObject);
    m_strName.clear();
    m_strScope.clear();
}

void MUPageChannel::setObject(QObject *pObject)
{
    if (pObject == m_pObject)
        return;
    // The name is left alone throughout: the old object frees it and the new one takes it. When
    // nothing is published, the object is just kept for the next renew().
    const bool bPublished = m_pChannel && isPublished();
    if (bPublished && m_pChannel->registeredObjects().value(m_strName) == m_pObject)
        m_pChannel->deregisterObject(m_pObject);
    m_pObject = pObject;
    if (bPublished && m_pObject)
        m_pChannel->registerObject(m_strName, m_pObject);
}

QUrl MUPageChannel::address() const
{
    if (m_strName.isEmpty() || !m_urlServer.isValid())
        return QUrl();
    return MUWebSocketTransport::scopedUrl(m_urlServer, m_strScope);
}
