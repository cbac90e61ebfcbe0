/*
 * Carries the page's calls over the web channel to the canvas. Nearly every slot passes its
 * arguments straight on, provided the canvas still exists; a call that arrives after the canvas
 * has gone is dropped without an answer. Slots that carry a ticket are replies to an earlier
 * request, and they go to MUPageRequest with the canvas's page instead of to a canvas method. The
 * class keeps no editing state of its own, so behaviour belongs in the canvas and not here.
 */
#include "canvas/muhtmlexposingcanvas.h"

#include "canvas/mucanvas.h"
#include "ui/mupagerequest.h"

// The canvas must not be null, since its id is read here. It is also the QObject parent, so it
// deletes this object with itself.
MUHTMLExposingCanvas::MUHTMLExposingCanvas(MUCanvas *pCanvas)
    : QObject(pCanvas), m_pCanvas(pCanvas), m_channel(this, QStringLiteral("mucanvas_%1").arg(pCanvas->getCanvasId()))
{
    // The same text as the channel's base name above: canvas id 3 gives "mucanvas_3". Keep the two
    // alike when changing either.
    setObjectName(QStringLiteral("mucanvas_%1").arg(pCanvas->getCanvasId()));
}

MUHTMLExposingCanvas::~MUHTMLExposingCanvas() = default;

void MUHTMLExposingCanvas::submitCommandFromJS(QString jsonUpdateViewInfo, bool bRunCmdOnly)
{
    if (m_pCanvas)
        m_pCanvas->submitCommandFromJS(jsonUpdateViewInfo, bRunCmdOnly);
}

void MUHTMLExposingCanvas::editSymbol(int nResourceId)
{
    if (m_pCanvas)
        m_pCanvas->editSymbol(nResourceId);
}

void MUHTMLExposingCanvas::setZoomFactor(double dFactor)
{
    // The two fixed arguments are the same ones setFitToViewport passes; the page has no say in
    // them.
    if (m_pCanvas)
        m_pCanvas->setZoomFactor(dFactor, false, true);
}

void MUHTMLExposingCanvas::setSceneOffset(double dOffsetX, double dOffsetY)
{
    if (m_pCanvas)
        m_pCanvas->setSceneOffset(dOffsetX, dOffsetY);
}

void MUHTMLExposingCanvas::pauseTimeline()
{
    if (m_pCanvas)
        m_pCanvas->pauseTimeline();
}

void MUHTMLExposingCanvas::setFitToViewport(bool bFit)
{
    if (m_pCanvas)
        m_pCanvas->setFitToViewport(bFit, false, true);
}

void MUHTMLExposingCanvas::setScrollValue(double dScrollX, double dScollY)
{
    if (m_pCanvas)
        m_pCanvas->setScrollValue(dScrollX, dScollY);
}

void MUHTMLExposingCanvas::editTextInnerHTML(quint64 nTicket, QString strHtml)
{
    // The ticket must come back unchanged from requestEditHtml, as it is what ties this HTML to
    // the request that is waiting for it.
    if (m_pCanvas)
        MUPageRequest::answer(m_pCanvas->page(), nTicket, strHtml);
}

void MUHTMLExposingCanvas::onTextFormatChanged(QString strFormat)
{
    if (m_pCanvas)
        m_pCanvas->onTextFormatChanged(strFormat);
}

void MUHTMLExposingCanvas::updateMediaProps(int nElementId, int nVideoWidth, int nVideoHeight, int nDuration)
{
    if (m_pCanvas)
        m_pCanvas->updateMediaProps(nElementId, nVideoWidth, nVideoHeight, nDuration);
}

void MUHTMLExposingCanvas::onAllTaskFinished(quint64 nTicket)
{
    // The reply to finishAllTask: the ticket alone is the answer, with no value beside it.
    if (m_pCanvas)
        MUPageRequest::answer(m_pCanvas->page(), nTicket);
}

void MUHTMLExposingCanvas::sendSceneDataToJS()
{
    if (m_pCanvas)
        m_pCanvas->sendSceneDataToJS();
}

void MUHTMLExposingCanvas::sendSceneDataToJSHolding(QString strAheadToken)
{
    if (m_pCanvas)
        m_pCanvas->sendSceneDataToJSHolding(strAheadToken);
}

void MUHTMLExposingCanvas::sceneDrawn()
{
    if (m_pCanvas)
        m_pCanvas->onSceneDrawn();
}

void MUHTMLExposingCanvas::packetsDrawn(quint64 nTicket)
{
    // Also answered by ticket alone, so its number must be distinct from that of any other request
    // pending on the page.
    if (m_pCanvas)
        MUPageRequest::answer(m_pCanvas->page(), nTicket);
}

void MUHTMLExposingCanvas::onTextEditShortcutsChanged()
{
    if (m_pCanvas)
        m_pCanvas->onTextEditShortcutsChanged();
}

void MUHTMLExposingCanvas::setFocusedItemId(int nId)
{
    if (m_pCanvas)
        m_pCanvas->setFocusedItemId(nId);
}

void MUHTMLExposingCanvas::endEditSymbol()
{
    if (m_pCanvas)
        m_pCanvas->endEditSymbol();
}

void MUHTMLExposingCanvas::setEditingBreakpoint(int nDirection, int nValue, int nRulerPos)
{
    if (m_pCanvas)
        m_pCanvas->setEditingBreakpoint(nDirection, nValue, nRulerPos);
}

void MUHTMLExposingCanvas::setCurrentBreakpoint(int nDirection, int nPos)
{
    if (m_pCanvas)
        m_pCanvas->setCurrentBreakpoint(nDirection, nPos);
}

void MUHTMLExposingCanvas::setEditingText(bool bEditing, int nToolBarX, int nToolBarY)
{
    if (m_pCanvas)
        m_pCanvas->setEditingText(bEditing, nToolBarX, nToolBarY);
}

QString MUHTMLExposingCanvas::getDoubleClickToEditText()
{
    // The one slot that returns a value, and it needs no canvas. The static is translated on the
    // first call and kept, so a translator installed later does not change the text.
    static const QString s_strText = tr("Double-click to edit text");
    return s_strText;
}

void MUHTMLExposingCanvas::onShowContextMenu()
{
    if (m_pCanvas)
        m_pCanvas->showContextMenu();
}

void MUHTMLExposingCanvas::copyEditedText(QString strHtml, QString strText)
{
    if (m_pCanvas)
        m_pCanvas->copyEditedText(strHtml, strText);
}
