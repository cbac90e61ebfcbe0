#include "panels/scenes/muhtmlexposingthumbnail.h"

#include "ui/mupagerequest.h"

namespace {
// Each bridge of the run has a base name of its own, which logs tell apart.
QString nextBaseName()
{
    static int s_nBridges = 0;
    return QStringLiteral("muThumbnailServer_%1").arg(++s_nBridges);
}
} // namespace

MUHTMLExposingThumbnail::MUHTMLExposingThumbnail(QObject *parent) : QObject(parent), m_channel(this, nextBaseName())
{
    setObjectName(m_channel.base());
}

MUHTMLExposingThumbnail::~MUHTMLExposingThumbnail() = default;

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
