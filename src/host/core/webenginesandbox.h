#pragma once

#include <QString>
#include <QStringList>

// Chromium, under the web views, refuses to start for the root user unless
// its sandbox is switched off, and then ends the whole program with one
// line of its own. The editor says first, in plain words, what is wrong and
// what to do.
namespace WebEngineSandbox {

// Whether the web engine would start with its sandbox switched off: the
// variable QTWEBENGINE_DISABLE_SANDBOX set, or "--no-sandbox" among the
// engine's flags (QTWEBENGINE_CHROMIUM_FLAGS) or the program's arguments.
bool isSwitchedOff(const QStringList &lsArguments);

// The explanation for a user for whom the web views cannot start (bRoot:
// the process runs as root; bSandboxOff: see isSwitchedOff); empty when
// they can.
QString refusal(bool bRoot, bool bSandboxOff);

// refusal() for this process.
QString refusalForThisProcess(const QStringList &lsArguments);

} // namespace WebEngineSandbox
