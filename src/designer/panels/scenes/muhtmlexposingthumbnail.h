#pragma once

#include <QObject>

// One thumbnail page's object on the host's web channel: requests go out as
// requestRendering(json), the page answers through the two slots;
// requestFrame() asks the page for one more frame that draws the same
// pixels. Each bridge is published under a name of its own
// ("muThumbnailServer_N", channelName()), which its page is told in its
// address, so that no other page's answer reaches it. Registered for its
// whole life when the host has a channel.
class MUHTMLExposingThumbnail : public QObject
{
    Q_OBJECT
public:
    explicit MUHTMLExposingThumbnail(QObject *parent);
    ~MUHTMLExposingThumbnail() override;

    QString channelName() const { return objectName(); }

signals:
    void requestRendering(QString strJSONThumbnailData);
    void clientConnected();
    void rendererReady(int nSceneId, int nRequestId, bool bTimeout);
    void requestFrame();

public slots:
    void clientConnect();
    void readyToRender(int nSceneId, int nRequestId, bool bTimeout);

private:
    bool m_bRegistered = false;
};
