#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>

// "murel.opening": the start and the end of each opening, and an author
// leaving during one (info; off unless the rules turn it on).
Q_DECLARE_LOGGING_CATEGORY(lcOpening)

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

// While a project opens, the main window says so in its status bar (the
// file's name beside a busy bar) under a busy cursor, and pump() keeps it
// painted. Meanwhile the window takes no input but File > Exit, by its menu
// entry or its key, and its close button: anything else could reach into a
// project half read. Choosing to leave is remembered; the opening then
// stops early and the window closes once it has.
class OpeningGuard : public QObject
{
    Q_OBJECT
public:
    // pExit is File > Exit; its menu is the one menu that opens meanwhile.
    OpeningGuard(QMainWindow *pWindow, QAction *pExit, const QString &strFileName);
    // Takes the indicator away and gives the input back.
    ~OpeningGuard() override;

    // Handles what waits: paints, and hears the author's Exit.
    void pump();
    bool isLeaveRequested() const { return m_bLeave; }
    void requestLeave() { m_bLeave = true; }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    // Whether an input event goes to File > Exit (or the way there).
    bool letsThrough(QObject *pWatched, QEvent *pEvent) const;
    QMenu *fileMenu() const;

    QPointer<QMainWindow> m_pWindow;
    QPointer<QAction> m_pExit;
    QPointer<QWidget> m_pIndicator;
    bool m_bLeave = false;
};
