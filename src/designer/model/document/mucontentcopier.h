#pragma once

#include <QList>
#include <QMap>
#include <QString>

class MUDocument;
class MUElement;
class MUFunction;
class MUResource;
class MUResourceManager;
class MUScene;
class MUSymbol;

// Matching of resources and user functions when content moves from one
// document (src) into another (dst). For every key of the map, the value
// becomes the object of dst that replaces it: one with the same uuid, or a
// copy added to dst (listed in the added lists, which are only appended
// to). A resource that dst refuses maps to null.
void processResourceMap(QMap<MUResource *, MUResource *> &mapResources, MUDocument *pSrc, MUDocument *pDst,
                        QList<MUResource *> &lsAddedResources, QList<MUFunction *> &lsAddedFunctions);
void processFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions, MUDocument *pSrc, MUDocument *pDst,
                        QList<MUFunction *> &lsAddedFunctions);

// Brings what a symbol, some elements or some scenes of pSrc use into pDst
// and redirects their references to pDst's objects. The added objects are
// owned by pDst's managers on return; the caller's command takes them out
// again on undo.
namespace MUContentCopier {

void prepareToAddSymbol(MUDocument *pDst, MUSymbol *pSymbol, MUDocument *pSrc, QList<MUResource *> &lsAddedResources,
                        QList<MUFunction *> &lsAddedFunctions);
void prepareToAddElements(MUDocument *pDst, const QList<MUElement *> &lsElements, MUDocument *pSrc,
                          QList<MUResource *> &lsAddedResources, QList<MUFunction *> &lsAddedFunctions);
void prepareToAddScenes(MUDocument *pDst, const QList<MUScene *> &lsScenes, MUDocument *pSrc,
                        QList<MUResource *> &lsAddedResources, QList<MUFunction *> &lsAddedFunctions);

// Registers pResource, a symbol resource, with pSymbol as its symbol: the
// resource manager takes loaded symbols only from their files, so pSymbol
// is written as the resource's symbol file in pManager's folder (under a
// free name) and read back by the manager. pSymbol stays the caller's.
// False, with pResource not registered, when the file cannot be written
// or read.
bool addSymbolResource(MUResourceManager *pManager, MUResource *pResource, MUSymbol *pSymbol);

} // namespace MUContentCopier
