#include "panels/scenes/muhtmlexposingthumbnail.h"

#include "core/icore.h"
#include "core/mainwindow.h"
#include "ui/muhostchannel.h"

#include <QWebChannel>

MUHTMLExposingThumbnail::MUHTMLExposingThumbnail(QObject *parent) : QObject(parent)
{
    if (QWebChannel *pChannel = hostChannel()) {
        pChannel->registerObject(QStringLiteral("muThumbnailServer"), this);
        m_bRegistered = true;
    }
}

MUHTMLExposingThumbnail::~MUHTMLExposingThumbnail()
{
    if (!m_bRegistered)
        return;
    if (QWebChannel *pChannel = hostChannel())
        pChannel->deregisterObject(this);
}

void MUHTMLExposingThumbnail::clientConnect()
{
    emit clientConnected();
}

void MUHTMLExposingThumbnail::readyToRender(int nSceneId, int nRequestId, bool bTimeout)
{
    emit rendererReady(nSceneId, nRequestId, bTimeout);
}
