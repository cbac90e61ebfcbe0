#pragma once

#include "timelinefixture.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "model/animation/mukeyframesegment.h"

#include <QApplication>
#include <QJsonObject>
#include <QMouseEvent>
#include <QUndoStack>
#include <QtTest>

// The host's action of that id, or none.
inline QAction *hostAction(const QString &strId)
{
    ContextAction *p = ActionManager::getAction(strId);
    return p ? p->getAction() : nullptr;
}

// Gestures on the timeline view's viewport and the messages they cause.
namespace TimelineEdit {

// Every view-update message: (id, undone).
struct MessageLog {
    QList<QPair<int, bool>> ls;
    QMetaObject::Connection connection;
    explicit MessageLog(IEditor *pEditor)
    {
        connection = QObject::connect(pEditor, &IEditor::documentDataChanged, [this](QObject *pInfo) {
            auto *p = static_cast<MUUpdateViewInfo *>(pInfo);
            ls << qMakePair(p->cmd, p->isUndoCmd);
        });
    }
    ~MessageLog() { QObject::disconnect(connection); }
    // The action ids without the closing and current-time notices.
    QList<int> actions() const
    {
        QList<int> lsIds;
        for (const auto &m : ls) {
            if (m.first != MUCommandAction::CommandFinished && m.first != MUCommandAction::CurrentTime)
                lsIds << m.first;
        }
        return lsIds;
    }
    int count(int nId) const
    {
        int n = 0;
        for (const auto &m : ls)
            n += m.first == nId;
        return n;
    }
};

inline QPoint viewportPoint(MUTimelineView *pView, const QPointF &ptScene)
{
    return pView->mapFromScene(ptScene);
}

inline void send(MUTimelineView *pView, QEvent::Type eType, const QPointF &ptScene, Qt::MouseButton button,
                 Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    const QPointF ptLocal = viewportPoint(pView, ptScene);
    // The scene finds items under the global position.
    QMouseEvent event(eType, ptLocal, ptLocal, pView->viewport()->mapToGlobal(ptLocal.toPoint()), button, buttons,
                      modifiers);
    QApplication::sendEvent(pView->viewport(), &event);
}

inline void press(MUTimelineView *pView, const QPointF &pt, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    send(pView, QEvent::MouseButtonPress, pt, button, button, modifiers);
}

inline void release(MUTimelineView *pView, const QPointF &pt, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    send(pView, QEvent::MouseButtonRelease, pt, button, Qt::NoButton, modifiers);
}

inline void click(MUTimelineView *pView, const QPointF &pt, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(pView, pt, button, modifiers);
    release(pView, pt, button, modifiers);
}

// Paints in between, as a real pointer would leave time to: a snap lasts
// until the next paint.
inline void moveHeld(MUTimelineView *pView, const QPointF &pt, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    send(pView, QEvent::MouseMove, pt, Qt::NoButton, Qt::LeftButton, modifiers);
    pView->viewport()->repaint();
}

// Press on ptFrom, move by dx in steps (the view ignores the first 5 px),
// release unless told not to.
inline void drag(MUTimelineView *pView, const QPointF &ptFrom, double dx, Qt::KeyboardModifiers modifiers = {},
                 bool bRelease = true)
{
    press(pView, ptFrom);
    moveHeld(pView, ptFrom + QPointF(dx > 0 ? 6 : -6, 0), modifiers);
    moveHeld(pView, ptFrom + QPointF(dx, 0), modifiers);
    if (bRelease)
        release(pView, ptFrom + QPointF(dx, 0), Qt::LeftButton, modifiers);
}

inline QPointF centre(QGraphicsItem *pItem)
{
    return pItem->sceneBoundingRect().center();
}

inline MUKeyframeGraphicsItem *lane(TimelineHost *p, const QString &strElement)
{
    return p->row(strElement)->getKeyframeItems().first();
}

// The item of a key the view shows.
inline MUKeyValueGraphicsItem *key(TimelineHost *p, const QString &strElement, int nIndex)
{
    MUKeyframeGraphicsItem *pLane = lane(p, strElement);
    return pLane->getChildItem(pLane->keyValues().at(nIndex));
}

inline QJsonObject timelineJson(TimelineHost *p)
{
    QJsonObject jo;
    p->timeline()->serialize(jo);
    return jo;
}

inline QString keyTimes(MUKeyframe *pKeyframe)
{
    QStringList ls;
    for (MUKeyValue *pValue : pKeyframe->getKeyValues())
        ls << QString::number(pValue->getTime());
    return ls.join(' ');
}

// Adds a breakpoint of 768 px: layouts (0,0), (1,0) and (2,0), responsive
// mode on in layout (2,0).
inline bool addBreakpoint(TimelineHost *p)
{
    auto *pCommand = new MUCommand(p->pDocument, QStringLiteral("Add Breakpoint"), nullptr, nullptr);
    if (!pCommand->createActionsToAddBreakpoint(0, 768)) {
        delete pCommand;
        return false;
    }
    p->pDocument->submitCommand(pCommand, false);
    return p->pDocument->getCurrentSymbol()->isResponsiveMode();
}

} // namespace TimelineEdit
