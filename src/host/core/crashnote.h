#pragma once

#include <QString>

// The line a crash of the editor leaves in its log (standard error), naming
// the last command the author submitted, undid or redid, so that a crash
// can be traced back to what led to it:
//
//     murel: fatal signal 11; the last command: undone "Move"
//
// The line is made whenever a command runs; a fatal signal only writes it,
// with nothing but async-signal-safe calls, and then goes on as it would
// have without us (the handler before ours, or the default: a core file and
// the signal's exit status).
namespace CrashNote {

// Installs the handler of the fatal signals; the program calls it once.
void install();

// What happened to a command on an undo stack.
enum class Step { Submitted, Undone, Redone };
// Notes the command as the last one; every document's undo stack tells it.
void noteCommand(Step eStep, const QString &strName);

// The part of the line after "the last command: " a crash would write now.
QString lastCommand();

} // namespace CrashNote
