#pragma once

#include <QString>

class MUDocument;
class MUSymbol;

// Writes a symbol as a symbol file: a project package whose project holds
// the symbol's stage size, metadata, alignment, auto-fit flag, scenes (with
// the resources and user functions of pCurrent that they use) and
// breakpoints. The temporary project behind it lives in a private folder
// (see MUPrivateFolder) inside pCurrent's resource folder, and that folder
// alone is removed afterwards.
// The package writer reports its own progress and messages. Returns false,
// touching nothing, when the folder cannot be made; otherwise the package
// writer's result.
bool exportSymbolToPackage(MUSymbol *pSymbol, MUDocument *pCurrent, const QString &strPath);
