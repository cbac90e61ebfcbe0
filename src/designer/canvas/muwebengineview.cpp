/*
 * Finds the web engine's render child among the view's children and watches its paint events.
 * While waiting is on, a paint raises requestCreateThumbnail, which a queued connection turns into
 * webContentRendered.
 */
#include "canvas/muwebengineview.h"

#include <QChildEvent>
#include <QDebug>

namespace {

// Compared as a whole with the child's class name, so the spelling must match the engine's
// exactly.
const char kRenderWidgetClass[] = "QtWebEngineCore::RenderWidgetHostViewQtDelegateWidget";

} // namespace

MUWebEngineView::MUWebEngineView(QWidget *parent) : QWebEngineView(parent)
{
}

bool MUWebEngineView::event(QEvent *pEvent)
{
    // The render child reads as a plain QWidget while it is being added; its
    // class is known once it has been polished.
    if (pEvent->type() == QEvent::ChildAdded || pEvent->type() == QEvent::ChildPolished) {
        QObject *pChild = static_cast<QChildEvent *>(pEvent)->child();
        if (!pChild) {
            qInfo() << "MUWebEngineView: Cannot get child object to install eventFilter...";
        } else if (pChild->metaObject()->className() == QLatin1String(kRenderWidgetClass)) {
            // The same child can come by twice, on being added and on being polished; it is
            // adopted once.
            if (m_pRenderWidget != pChild) {
                m_pRenderWidget = pChild;
                pChild->installEventFilter(this);
            }
        } else if (pEvent->type() == QEvent::ChildPolished && m_pRenderWidget == pChild) {
            // The held child has turned out to be of another class, so its paints no longer count.
            m_pRenderWidget = nullptr;
        }
    }
    return QWebEngineView::event(pEvent);
}

bool MUWebEngineView::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (m_bWaitingRepaint && pWatched == m_pRenderWidget && pEvent->type() == QEvent::Paint)
        emit requestCreateThumbnail();
    return QWebEngineView::eventFilter(pWatched, pEvent);
}

void MUWebEngineView::setWaitingRepaint(bool bWaiting)
{
    m_bWaitingRepaint = bWaiting;
    // Dropping the old connection first keeps repeated calls with true from stacking up several
    // signals per paint.
    disconnect(m_connRendered);
    // Queued, so receivers run from the event loop, after the paint event has been handled.
    if (bWaiting)
        m_connRendered = connect(this, &MUWebEngineView::requestCreateThumbnail, this,
                                 &MUWebEngineView::webContentRendered, Qt::QueuedConnection);
}
