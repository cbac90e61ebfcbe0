#pragma once

#include "model/io/mufilefailure.h"
#include "model/resources/muresource.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MUCommand;
class MUDocument;
class MUFunction;
class MUResourceManager;
class MUSymbol;

// Files in and out of a project's resources, as the resources panel does
// it: an import of several files is one "Import Resources" command, an
// export writes each resource under its own name into one folder.
namespace MUResourceTransfer {

// The type a file is imported as, from its suffix (any case); files of no
// known kind, fonts included, are Misc.
MUResource::ResourceType importType(const QString &strPath);

// A resource for the file at strPath of type eType (media, code or plain),
// named after the file; bDeleted as the caller's command wants it.
MUResource *newFileResource(MUResource::ResourceType eType, const QString &strPath, bool bDeleted);

// A new, unregistered resource object for the file: named after the file
// without its last suffix, typed by importType. Null for an image file that
// does not load as an image.
MUResource *createImportResource(const QString &strPath);

// The files of one import, made into resource objects (owned here until
// run() hands them on) and keyed by path, so that a path given twice comes
// in once and files come in in path order.
struct ImportBatch {
    QMap<QString, MUResource *> mapResources;
    qint64 nTotalBytes = 0;
    // The files that did not come in, each with why.
    QList<MUFileFailure> lsFailed;
    ~ImportBatch();
};
// Why a file of a kind the editor reads did not come in: its content is
// not of that kind.
QString unreadableFileReason();
void prepareImport(const QStringList &lsPaths, ImportBatch &batch);

using CancelCheck = std::function<bool()>;
using SkippedBytes = std::function<void(qint64)>;

// Copies the batch into the document and returns "Import Resources" (not
// submitted), or null when nothing came in. Files that fail join
// batch.lsFailed; a cancel stops before the next file. fnSkipped gets the
// size of a symbol file that failed (its bytes never pass the copy).
MUCommand *runImport(MUDocument *pDocument, ImportBatch &batch, const CancelCheck &fnCancelled = {},
                     const SkippedBytes &fnSkipped = {});

// Imports one symbol file into the document as pResource (a symbol
// resource object): the symbol's resources and user functions join the
// document too, and the actions of all of them are appended to pCommand.
// The package is unpacked into a new scratch folder beside the project,
// which alone is removed afterwards. False (pResource not registered, the
// caller still owns it) when the package cannot be read, or when
// fnCancelled says the copy of what the symbol brings was stopped: a symbol
// that lacks some of its files does not come in.
bool importSymbolFile(MUDocument *pDocument, MUResource *pResource, const QString &strPath, MUCommand *pCommand,
                      const CancelCheck &fnCancelled = {});

// Unpacks the symbol file strPath into strFolder and opens it as
// pPackage, a new document; false when either fails.
bool openSymbolPackage(MUDocument *pPackage, const QString &strPath, const QString &strFolder);

// The symbol of an opened package readied to join pDocument: a clone bound
// to pManager, with the resources and user functions that readying it
// (MUDocument::prepareToAddSymbol) brought into pDocument.
struct PreparedSymbol {
    std::unique_ptr<MUSymbol> pClone;
    QList<MUResource *> lsResources;
    QList<MUFunction *> lsFunctions;
};
PreparedSymbol prepareSymbol(MUDocument *pDocument, MUDocument *pPackage, MUResourceManager *pManager);

// Registers the prepared clone in pManager as the symbol resource
// pResource. When fnCancelled says stop, or the copy fails, what preparing
// brought goes back to how it was and the answer is false (pResource not
// registered, the caller still owns it).
bool addPreparedSymbol(MUDocument *pDocument, MUResourceManager *pManager, MUResource *pResource,
                       const PreparedSymbol &prepared, const CancelCheck &fnCancelled);

// One file of a several-resource export: the resource and the file name it
// is written under (its name, a dot and the stored file's suffix; one per
// stored format of a sound or video).
struct ExportPair {
    MUResource *pResource = nullptr;
    QString strName;
};
QList<ExportPair> exportPairs(const QList<MUResource *> &lsResources);

// The path of strName inside strFolder; empty when strName is no safe
// single file name there ("..", separators), so nothing is written outside.
QString exportTarget(const QString &strFolder, const QString &strName);

} // namespace MUResourceTransfer
