#pragma once

#include "webpagejs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWebEngineView>
#include <QWidget>

// Mouse input to a page in a web view as a person gives it, and the points
// at which a test knows the page and the host have caught up.
namespace PageInput {

// The time stamp of the last mouse event sent (ms). Qt WebEngine counts a
// press as part of a double-click by these stamps and the distance to the
// last press, so the events carry stamps of their own instead of the
// wall clock's: a gesture starts a double-click interval after the last one
// however slow the machine, and the two clicks of doubleClick() stay within
// it.
inline ulong &clock()
{
    static ulong ulNow = [] {
        QElapsedTimer timer;
        timer.start();
        return ulong(timer.msecsSinceReference());
    }();
    return ulNow;
}

// Starts a new gesture: its first press is never a click's second.
inline void newGesture()
{
    clock() += ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 1;
}

// Has the page note the pointer events it dispatches, once per document.
inline bool watch(QWebEnginePage *pPage)
{
    return evalJs(pPage, "(() => { if (!window.murelInput) { const w = { seen: [], from: 0 }; window.murelInput = w;"
                         " for (const t of ['pointerdown', 'pointermove', 'pointerup'])"
                         "   window.addEventListener(t, (e) => w.seen.push(`${t} ${Math.round(e.clientX)} ${Math.round(e.clientY)}`), true); }"
                         " return true; })()")
        .toBool();
}

// Sends one mouse event to the view's render widget and waits until the
// page has dispatched it: the next event then neither overtakes it nor
// merges with it, and its handlers have run. False when the page never saw
// it.
inline bool send(QWebEngineView *pView, QEvent::Type eType, QPoint pt, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *pTarget = pView->focusProxy();
    if (!pTarget || !watch(pView->page()))
        return false;
    clock() += 1;
    QMouseEvent event(eType, pt, pTarget->mapToGlobal(pt), button, buttons, mods);
    event.setTimestamp(clock());
    QCoreApplication::sendEvent(pTarget, &event);
    // A double-click reaches the page as its second press.
    const char *pszSeen = eType == QEvent::MouseMove ? "pointermove" : eType == QEvent::MouseButtonRelease ? "pointerup" : "pointerdown";
    const bool bSeen = waitJs(pView->page(), QStringLiteral("(() => { const w = window.murelInput; const i = w ? w.seen.indexOf('%1 %2 %3', w.from) : -1;"
                                                            " if (i < 0) return false; w.from = i + 1; return true; })()")
                                                 .arg(QLatin1String(pszSeen))
                                                 .arg(pt.x())
                                                 .arg(pt.y()));
    if (!bSeen)
        qWarning("PageInput: the page never dispatched the %s at %d, %d", pszSeen, pt.x(), pt.y());
    return bSeen;
}

// Waits until the page has run its next animation frame: what it was to
// draw at the next frame when this was called has been drawn.
inline bool waitFrame(QWebEnginePage *pPage)
{
    const int nMark = evalJs(pPage, "(() => { const n = (window.murelFrames = (window.murelFrames || 0) + 1);"
                                    " requestAnimationFrame(() => { window.murelFramed = n; }); return n; })()")
                          .toInt();
    return nMark > 0 && waitJs(pPage, QStringLiteral("window.murelFramed >= %1").arg(nMark));
}

// The left button's events: a move holds the buttons given, a press and a
// double-click press the left one, a release lets it go.
inline bool mouse(QWebEngineView *pView, QEvent::Type eType, QPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  Qt::MouseButtons held = Qt::NoButton)
{
    if (eType == QEvent::MouseMove)
        return send(pView, eType, pt, Qt::NoButton, held, mods);
    return send(pView, eType, pt, Qt::LeftButton, eType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
}

inline bool click(QWebEngineView *pView, QPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    newGesture();
    return mouse(pView, QEvent::MouseButtonPress, pt, mods) && mouse(pView, QEvent::MouseButtonRelease, pt, mods);
}

// The events of a double-click, in order: press, release, the second press
// as Qt gives it (a double-click event), release. Between the clicks the page
// draws a frame, as it does between a person's: what the first click had it
// redraw is not redrawn under the second.
inline bool doubleClick(QWebEngineView *pView, QPoint pt)
{
    newGesture();
    return mouse(pView, QEvent::MouseButtonPress, pt) && mouse(pView, QEvent::MouseButtonRelease, pt)
           && waitFrame(pView->page()) && mouse(pView, QEvent::MouseButtonDblClick, pt)
           && mouse(pView, QEvent::MouseButtonRelease, pt);
}

inline bool rightClick(QWebEngineView *pView, QPoint pt)
{
    newGesture();
    return send(pView, QEvent::MouseButtonPress, pt, Qt::RightButton, Qt::RightButton)
           && send(pView, QEvent::MouseButtonRelease, pt, Qt::RightButton, Qt::NoButton);
}

// Waits until the page has every message the host sent it so far, and the
// host every message the page sent before: one call with an answer over the
// page's own channel, whose messages keep their order both ways. The page's
// channel object is MurelCanvas.bridge, or window.bridge on a stand-in page;
// a page may draw its scene before that object is up, and a signal sent
// before it is up is never heard.
inline bool syncChannel(QWebEnginePage *pPage)
{
    if (!waitJs(pPage, "!!(window.MurelCanvas ? MurelCanvas.bridge : window.bridge)")) {
        qWarning("PageInput: the page's channel object never came up");
        return false;
    }
    const int nMark = evalJs(pPage, "(() => { const b = window.MurelCanvas ? MurelCanvas.bridge : window.bridge; if (!b) return -1;"
                                    " const n = (window.murelSyncs = (window.murelSyncs || 0) + 1);"
                                    " b.getDoubleClickToEditText(() => { window.murelSynced = n; }); return n; })()")
                          .toInt();
    if (nMark < 1) {
        qWarning("PageInput: the page has no channel object to sync on");
        return false;
    }
    return waitJs(pPage, QStringLiteral("window.murelSynced === %1").arg(nMark));
}

// Waits until the page is laid out at its view's present size: the size the
// page reports is the render widget's, with the window's layout requests
// handled first.
inline bool waitPageFitsView(QWebEngineView *pView)
{
    return waitUntil([pView] {
        QCoreApplication::sendPostedEvents();
        const QWidget *pRender = pView->focusProxy();
        const QSize size = pRender ? pRender->size() : pView->size();
        const QVariantList ls = evalJs(pView->page(), "[innerWidth, innerHeight]").toList();
        return ls.size() == 2 && ls.at(0).toInt() == size.width() && ls.at(1).toInt() == size.height();
    });
}

// A stage point (scene pixels) in the view widget's pixels, after the page
// laid itself out afresh; a null point when the page does not answer.
inline QPoint stagePoint(QWebEnginePage *pPage, double x, double y)
{
    const QString strJs = QStringLiteral("(() => { MurelCanvas.layout(); const s = document.getElementById('stage'); const r = "
                                         "s.getBoundingClientRect(); const z = r.width / s.offsetWidth; return [r.left + %1 * z, "
                                         "r.top + %2 * z]; })()")
                              .arg(x)
                              .arg(y);
    const QVariantList lsPoint = evalJs(pPage, strJs).toList();
    return lsPoint.size() == 2 ? QPoint(qRound(lsPoint.at(0).toDouble()), qRound(lsPoint.at(1).toDouble())) : QPoint();
}

} // namespace PageInput
