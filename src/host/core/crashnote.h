#pragma once

#include <QByteArray>
#include <QString>

// The line a crash of the editor leaves in its log (standard error), naming
// the command that was being run, and how, so that a crash can be traced
// back to what led to it:
//
//     murel: fatal signal 11; the command being run: undoing "Move"
//
// A command is noted before it runs and the note goes when its run is over;
// a crash between commands says "none". A fatal signal only writes the
// line, with nothing but async-signal-safe calls, and then goes on as it
// would have without us (the handler before ours, or the default: a core
// file and the signal's exit status).
namespace CrashNote {

// Installs the handler of the fatal signals; the program calls it once.
void install();

// What is being done with a command: its first run (a submission, or a run
// outside the history), an undo, a redo.
enum class Step { Running, Undoing, Redoing };

// Notes a command as the one being run for as long as it lives; then the
// note is what it was before (a command whose run this one is part of, or
// none). Every command's run holds one.
class Running
{
public:
    Running(Step eStep, const QString &strName);
    ~Running();
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    QByteArray m_baBefore;
    bool m_bNoneBefore = true;
};

// The part of the line after "the command being run: " a crash would write
// now.
QString commandBeingRun();

} // namespace CrashNote
