#pragma once

#include "core/pagechannel.h"

#include <QObject>
#include <QPointer>
#include <QWebEngineView>

// One thumbnail page's object on the host's web channel: requests go out as
// requestRendering(json), with the ticket of a request to the view's page
// (MUPageRequest); the page answers readyToRender with that ticket, which
// ends the request. requestFrame() asks the page for one more frame that
// draws the same pixels. Each load of the page finds the bridge under a
// name of that load ("muThumbnailServer_N@<scope>", channelName()), told
// in its address with the channel address it connects through
// (channelAddress()); no other page or load reaches it (MUPageChannel).
class MUHTMLExposingThumbnail : public QObject
{
    Q_OBJECT
public:
    explicit MUHTMLExposingThumbnail(QObject *parent);
    ~MUHTMLExposingThumbnail() override;

    // Publishes the bridge for the load about to begin, under a new name, on
    // the host's channel; false without one.
    bool renewChannel() { return m_channel.renew(); }
    QString channelName() const { return m_channel.name(); }
    QUrl channelAddress() const { return m_channel.address(); }
    // The view whose page answers here.
    void setView(QWebEngineView *pView) { m_pView = pView; }

signals:
    void requestRendering(QString strJSONThumbnailData);
    void clientConnected();
    // Each answer of the page, once passed on.
    void rendererReady(int nSceneId, quint64 nTicket, bool bTimeout);
    void requestFrame();

public slots:
    void clientConnect();
    // The page's answer to the request of nTicket: the scene it drew, or
    // that it gave up (an image failed or did not come in time). The ticket
    // alone names the request; the scene id is the page's own record.
    void readyToRender(int nSceneId, quint64 nTicket, bool bTimeout);

private:
    QPointer<QWebEngineView> m_pView;
    MUPageChannel m_channel;
};
