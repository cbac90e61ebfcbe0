#pragma once

#include <QApplication>

// A benchmark's body. The one main all benchmarks share (benchmain.cpp)
// starts the process as murel starts (offscreen when there is no display
// and no platform named, Qt WebEngine prepared), makes the application and
// calls this with it and with the arguments Qt left; its result is the
// program's exit code.
int benchMain(QApplication &app, int argc, char **argv);
