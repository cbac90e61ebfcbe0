#pragma once

#include <QByteArray>
#include <QString>

// What every fuzz harness shares: one application object for the process,
// offscreen, with settings and caches in a private folder, and a way to
// stop on a broken check so libFuzzer keeps the input.
namespace MurelFuzz {

void initApplication(int *pArgc, char ***pArgv);

// The process's private folder; harnesses make their files below it.
QString tempRoot();

bool writeFile(const QString &strPath, const QByteArray &baData);

// Prints the reason and aborts.
[[noreturn]] void fail(const char *pszCheck, const QByteArray &baDetail = QByteArray());

} // namespace MurelFuzz
