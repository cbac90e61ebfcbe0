#include "panels/scenes/muhtmlexposingthumbnail.h"

#include "core/icore.h"
#include "core/mainwindow.h"
#include "ui/muhostchannel.h"
#include "ui/mupagerequest.h"

#include <QWebChannel>

namespace {
// Bridges made in this run: names are never reused, so a page still
// talking to a bridge that went reaches no later one.
int g_nBridges = 0;
}

MUHTMLExposingThumbnail::MUHTMLExposingThumbnail(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("muThumbnailServer_%1").arg(++g_nBridges));
    if (QWebChannel *pChannel = hostChannel()) {
        pChannel->registerObject(objectName(), this);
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

void MUHTMLExposingThumbnail::readyToRender(int nSceneId, quint64 nTicket, bool bTimeout)
{
    if (m_pView)
        MUPageRequest::answer(m_pView->page(), nTicket, bTimeout);
    emit rendererReady(nSceneId, nTicket, bTimeout);
}
