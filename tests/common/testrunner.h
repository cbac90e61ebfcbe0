#pragma once

class QCoreApplication;
class QStringList;

// What the model tests' main and the window tests' main share, in the order
// they call it.
namespace MurelTest {

// Before the application exists: the offscreen platform unless another is
// named, and settings, caches and config in a private folder (tempRoot()),
// never the user's.
void prepareProcess();

// Names the application, puts its standard paths in test mode and loads the
// plugin's resources, as the editor does at start-up.
void prepareApplication(QCoreApplication &app);

// Runs the classes that the arguments select (-class NAME, -folder PATH;
// none: every class) with the rest of the arguments and returns the process's
// exit code. A selection that names no registered class fails.
int runSelectedClasses(const QStringList &args);

} // namespace MurelTest
