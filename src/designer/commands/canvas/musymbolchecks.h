#pragma once

#include <QList>

class MUElement;
class MUResource;
class MUResourceManager;
class MUSymbol;

// A symbol never holds an instance of itself, at any depth. Paste, drop and
// the resources panel ask these before they put a symbol instance or copied
// elements into a symbol; they change nothing. The manager is the project's.

// Appends every symbol resource that the element's tree uses, directly or
// through the symbols it shows, that the list does not hold yet (depth
// first). A resource already listed is not entered again, which ends the
// walk when symbols hold each other. An instance without a resource adds
// nothing.
void getAllSymbolResourcesUsed(MUElement *pElement, QList<MUResource *> &lsResources, MUResourceManager *pManager);

// Whether an instance of pSymbol may be put into pTarget. False for a
// missing symbol or target.
bool canInsertSymbolToSymbol(MUSymbol *pSymbol, MUSymbol *pTarget, MUResourceManager *pManager);
// The same for the symbol loaded for pResource; false when none is loaded.
bool canInsertSymbolResourceToSymbol(MUResource *pResource, MUSymbol *pTarget, MUResourceManager *pManager);
// Whether the element's tree, with everything its instances show, may be
// put into pTarget.
bool canInsertElementToSymbol(MUElement *pElement, MUSymbol *pTarget, MUResourceManager *pManager);
