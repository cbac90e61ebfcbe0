#pragma once

#include "busyinput.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>

// "murel.opening": the start and the end of each opening, and an author
// leaving during one (info; off unless the rules turn it on).
Q_DECLARE_LOGGING_CATEGORY(lcOpening)

class QMainWindow;
class QWidget;

// While a project opens, the main window says so in its status bar (the
// file's name beside a busy bar) under a busy cursor, and pump() keeps it
// painted. Meanwhile the window takes no input but the ways to leave
// (BusyInput): anything else could reach into a project half read.
// Choosing to leave is remembered; the opening then stops early and the
// window closes once it has.
class OpeningGuard : public QObject
{
    Q_OBJECT
public:
    OpeningGuard(QMainWindow *pWindow, const QString &strFileName);
    // Takes the indicator away and gives the input back.
    ~OpeningGuard() override;

    // Handles what waits: paints, and hears the author leave.
    void pump();
    bool isLeaveRequested() const { return m_bLeave; }
    void requestLeave() { m_bLeave = true; }

private:
    QPointer<QMainWindow> m_pWindow;
    QPointer<QWidget> m_pIndicator;
    BusyInput::Hold m_input;
    bool m_bLeave = false;
};
