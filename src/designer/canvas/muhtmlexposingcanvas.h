#pragma once

#include "core/pagechannel.h"

#include <QObject>
#include <QPointer>
#include <QString>

class MUCanvas;

// The canvas's object on the host's web channel, published under a name of
// the canvas's own for each load of its page ("mucanvas_<id>@<scope>", see
// MUPageChannel), which only that load reaches. Its
// signals are the calls to the canvas page, its slots the page's calls; each
// slot forwards to the canvas. Every name has exactly one signature: the
// channel cannot tell overloads apart.
//
// What the page receives (all JSON as compact text):
//
// currentSceneChanged(hasScene, text): with hasScene false the text is
// empty; otherwise it is the scene packet, an object with the keys
//   "scene"              object  the scene in the runtime export form,
//                                canvas variant: each element carries its
//                                selected/locked/visible/aspect-ratio flags
//                                and its current layout's record; only the
//                                current timeline; "currentTime"
//   "resources"          array   the project's resources, one array per
//                                resource ([id, type, name, ...] in the
//                                runtime form), files at their addresses
//                                in the project scheme, which name no
//                                folder, deleted ones included with their
//                                not-deleted flag
//   "outputCss"          string  the page CSS (absent without an editor)
//   "symbolResourceId"   int     resource id of the edited symbol, -1 for
//                                the project itself
//   "containerW", "containerH"  int  stage size in px
//   "docAlign"           int     stage alignment code
//   "autoAddKeyframe"    bool    auto-keyframe mode
//   "showContainerHandler" bool  stage resize handles shown
//   "transformTools"     int     bits: 1 translate, 2 scale, 4 rotate,
//                                8 rotate view (alone)
//   "zoomFactor"         double  0.1 .. 4.0, 1.0 = 100 %
//   "fitToViewport"      bool
//   "showRuler"          bool
//   "snapEnabled"        bool
//   "breakpoints"        object  only when the symbol has any breakpoint:
//                                "responsiveMode" bool, "h" and "v" arrays
//                                of [id, size], "hCurrentId", "vCurrentId",
//                                "nextId" ints
//   "canvasLoaderData"   object  only for a preloader project's root with
//                                the built-in indicator: "diameter",
//                                "density", "range", "speed" numbers,
//                                "color", "shape" strings
//
// currentSceneKept(token): the answer to sendSceneDataToJSHolding(token)
// when the scene the page was handed ahead under that token (its
// MurelCanvas.showSceneAhead(text, token), run before the channel opened)
// is still the host's packet: the page keeps what it holds, as if the
// same text had come by currentSceneChanged. Otherwise the answer is
// currentSceneChanged.
//
// dataChangedToJS(text): what one command tells the page, as a JSON array
// in order, sent once at the command's end (or earlier, just before another
// call to the page). Each entry is an update packet, {"cmd": action id
// (int), "isUndoCmd": bool, "params": array written per action id}, which
// the page applies to its drawing; changes of another scene, timeline or
// layout are never sent (the next scene packet brings them). Two entries
// are calls in the same form: after an edit's packets, 76 carries the time
// shown (params: int ms, bool seeking), as setCurrentTime would; the
// closing 41 carries what the page then does once (params: bool recompute
// the scene's place, bool repaint), as needUpdateScenePos and needRepaint
// would. Those signals and setCurrentTime still go alone when no packet of
// the command is waiting.
class MUHTMLExposingCanvas : public QObject
{
    Q_OBJECT
public:
    explicit MUHTMLExposingCanvas(MUCanvas *pCanvas);
    ~MUHTMLExposingCanvas() override;

    // Publishes the object on the host's channel, when there is one, under
    // a new name for the load about to begin, withdrawing the last one.
    void publish() { m_channel.renew(); }
    bool isRegistered() const { return m_channel.isPublished(); }
    // The name and secret of the load's object; empty when not published.
    QString channelName() const { return m_channel.name(); }
    QString channelScope() const { return m_channel.scope(); }

signals:
    void play(int nTS);
    void pause(int nTS);
    void setCurrentTime(int nCurrentTime, bool bSeeking);
    void autoKeyframeModeChanged(bool bAuto);
    void dataChangedToJS(QString jsonUpdateViewInfo);
    void insertRectangle();
    void insertRoundedRect();
    void insertEllipse();
    void insertShape(int nId);
    void startEditText(int nElementId);
    void stopEditText(bool bImmediately);
    void editPoint(int nElementId, bool bEditPoint);
    void openPath(int nElementId, bool bOpenPath);
    void straightSegment(int nElementId);
    void requestEditHtml(quint64 nTicket);
    void zoomFactorChanged(double dZoomFactor);
    void fitToViewportChanged(bool bFitToViewport);
    void snapEnabledChanged(bool bEnabled);
    void rulerVisibilityChanged(bool show);
    void containerHandlerVisibilityChanged(bool show);
    void transformToolChanged(int tool);
    void currentSceneChanged(bool bHasScene, QString strSceneData);
    void currentSceneKept(QString strAheadToken);
    void execTextEditorCommand(QString cmdName, QString value);
    void requestSendCurrentTextFormat();
    // The page finishes its edits in progress and answers with the ticket.
    void finishAllTask(quint64 nTicket);
    void needRepaint();
    void needUpdateScenePos();
    void cancelBuildingItem();
    void textEditShortcutsChanged(QString strShortcuts);
    void changeStageView(int eViewMode);

public slots:
    // One finished edit of the page as a command packet; its JSON form is
    // described in commands/canvas/mucanvaspacket.h.
    void submitCommandFromJS(QString jsonUpdateViewInfo, bool bRunCmdOnly);
    void editSymbol(int nResourceId);
    void setZoomFactor(double dFactor);
    void setSceneOffset(double dOffsetX, double dOffsetY);
    void pauseTimeline();
    void setFitToViewport(bool bFit);
    void setScrollValue(double dScrollX, double dScollY);
    // The page's answer to requestEditHtml(nTicket).
    void editTextInnerHTML(quint64 nTicket, QString strHtml);
    void onTextFormatChanged(QString strFormat);
    void updateMediaProps(int nElementId, int nVideoWidth, int nVideoHeight, int nDuration);
    void onAllTaskFinished(quint64 nTicket);
    void sendSceneDataToJS();
    // The page's first ask while it holds the scene handed ahead under the
    // token.
    void sendSceneDataToJSHolding(QString strAheadToken);
    // The page has drawn the scene of the last packet.
    void sceneDrawn();
    // The page has drawn the command's result it was asked to tell of
    // under nTicket.
    void packetsDrawn(quint64 nTicket);
    void onTextEditShortcutsChanged();
    void setFocusedItemId(int nId);
    void endEditSymbol();
    void setEditingBreakpoint(int nDirection, int nValue, int nRulerPos);
    void setCurrentBreakpoint(int nDirection, int nPos);
    void setEditingText(bool bEditing, int nToolBarX, int nToolBarY);
    QString getDoubleClickToEditText();
    void onShowContextMenu();
    // The words selected in the text being edited, for the clipboard: the
    // page has no script access to it.
    void copyEditedText(QString strHtml, QString strText);

private:
    QPointer<MUCanvas> m_pCanvas;
    MUPageChannel m_channel;
};
