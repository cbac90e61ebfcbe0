#pragma once

#include <atomic>

#include "model/resources/mediaresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muwebsafefonts.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QIODevice>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MUDocument;
class MUSymbol;
class QFile;
struct MUFileFailure;

// The resources of one project document, live and deleted, under unique
// ids; the symbols loaded from its symbol resources; and the include order
// of its scripts and style sheets. Owns its resources. A resource is never
// taken out while the project is open: deleting it only sets its flag, so
// that it keeps its id and its place in the include order for undo.
class MUResourceManager : public QObject
{
    Q_OBJECT

public:
    explicit MUResourceManager(MUDocument *pDocument);
    ~MUResourceManager() override;

    const QMap<int, MUResource *> &getIdResourceMap() const { return m_mapIdResource; }
    const QMap<MUResource *, MUSymbol *> &getResourceSymbolMap() const { return m_mapResourceSymbol; }
    const QList<MUResource *> &getOrderedJsResources() const { return m_lsJsResources; }
    const QList<MUResource *> &getOrderedCssResources() const { return m_lsCssResources; }
    MUDocument *getDocument() const { return m_pDocument; }

    // Registers a resource: a resource without id (below 1) takes the next
    // one; one whose id is taken already gets a new one. Scripts and style
    // sheets join the end of their include order. The manager owns it from
    // then on; registering the same resource again does nothing.
    void addResource(MUResource *pResource);

    // The resource with that id or uuid, deleted or not; null when none.
    MUResource *findResourceById(int nId) const;
    MUResource *findResourceByUuid(const QUuid &uuid) const;
    // The first live resource in id order with that display / file name.
    MUResource *findResourceByName(const QString &strName) const;
    MUResource *findResourceByFileName(const QString &strFileName) const;

    // A display name derived from strName that no other live resource has.
    // pResource (may be null) is the resource to be named; it is not changed.
    QString getValidResourceName(const QString &strName, MUResource *pResource);

    // Scripts and style sheets in include order, deleted ones included;
    // other types in id order, without deleted ones when bSkipDeleted.
    QList<MUResource *> getResourcesByType(MUResource::ResourceType nType, bool bSkipDeleted);

    MUSymbol *getSymbolForResource(MUResource *pResource);
    MUResource *getResourceForSymbol(MUSymbol *pSymbol);

    // Place of a script or style sheet in its include order; -1 when none.
    int getJsCssResourceOrder(MUResource *pResource) const;
    // Moves it to nIndex; false (and no change) for a bad resource or index.
    bool setJsCssResourceOrder(MUResource *pResource, int nIndex);

    // "resource://" addresses, as the HTML-widget inspector shows them.
    static QString getUrlResource(const MUResource *pResource);
    static bool isUrlResource(const QString &strText);
    MUResource *getResourceFromUrl(const QString &strText);

    // The folder path in the form used in exported pages: separators become
    // "/", empty parts and parts made only of dots are dropped. An absolute
    // path gives the empty text (the export folder itself).
    static QString getPath4Export(const QString &strPath);

    // The project resource object of one resource (without the folder: its
    // files are checked and locked by the reader of the whole array).
    static void serializeResource(const MUResource *pResource, QJsonObject &joResource);
    // A new resource from a project resource object, not registered; null
    // when type, id or uuid is missing. A file name that is not a plain name
    // in the resource folder is refused with a warning (the resource keeps
    // no file).
    static MUResource *parseResource(const QJsonObject &joResource);

    // The "resources" array of the project JSON: live resources in id order,
    // scripts and style sheets in their include order.
    void serialize(QJsonArray &jaResources) const;
    // Registers the resources of a project array. False when an entry is
    // malformed (reading stops there), a resource file is missing (that
    // resource, or that media format, is dropped and reading goes on), or
    // the author aborted the copies of a version-1 project's files (nothing
    // registered; see wasOpeningAborted()).
    bool parse(const QJsonArray &jaResources, int nVersion);
    // Whether the last parse() stopped at the author's Abort.
    bool wasOpeningAborted() const { return m_bOpeningAborted; }
    // Loads every symbol resource's file into a symbol owned here. A file
    // that does not load names, in *pFailure (optional), itself and why.
    bool loadAllSymbols(MUFileFailure *pFailure = nullptr);
    MUSymbol *loadSymbol(MUResource *pResource, MUFileFailure *pFailure = nullptr);

    // The resource folder: the one set here, else the document's. Without
    // either nothing can be read or written and every file path is empty.
    void setResourceFolderPath(const QString &strPath) { m_strResourceFolder = strPath; }
    QString getResourceFolderPath() const;
    // The resource folder followed by "/" (created when missing); empty
    // while the folder is unknown or cannot be created.
    QString getTempPath() const;
    // The folder a file of the resource folder is written below: the
    // document's write base when the path lies inside it, else the resource
    // folder's parent.
    QString writeBaseFor(const QString &strPath) const;
    // The absolute path of the resource's file in the resource folder (media:
    // its first stored format); empty when the file name would lead outside
    // the folder or the folder is unknown. With bSaveSymbol a symbol
    // resource's file is first rewritten from its loaded symbol.
    QString getAbsTempFilename(MUResource *pResource, bool bSaveSymbol);
    QString getAbsTempFilename(MediaResource *pResource, MediaResource::MediaFormat nFormat);
    QStringList getAbsTempFilenames(MediaResource *pResource);
    // Opens the resource file strPath (a path given above) for reading into
    // *pFile without following a link below the project's folder: a
    // received project's link to a file elsewhere reads as a missing file.
    // *pFailure (optional) names the path and why it did not open.
    bool openResourceFile(const QString &strPath, QFile *pFile, MUFileFailure *pFailure = nullptr) const;
    // The picture of an image resource; a null pixmap when it cannot be read.
    QPixmap loadResouceAsPixmap(MUResource *pResource);
    // The size of an image resource's picture, read from its file's header
    // when it tells it; an empty size when the file cannot be read.
    QSize imageSize(MUResource *pResource);

    // ---- Files of the resource folder ----
    // A file name for the folder that no resource uses (compared without
    // regard to case, deleted resources included) and that is not one of
    // the folder's own subfolders ("preloader", "preview").
    QString getValidFileName(const QString &strFileName) const;
    // Copies source to target in pieces of 1 MiB, emitting bytesWritten for
    // each from the thread that copies: a copy made inside a long act (see
    // MULongTask::Act::current()) runs as a step of it, off the main thread,
    // and counts its bytes there. False when cancelled (here or by the act),
    // when a read fails or when a piece is not written completely. Closes
    // both devices.
    bool copyResourceData(QIODevice *pSource, QIODevice *pTarget);
    // Imports a file as the resource's file (under a free name) and
    // registers the resource; false (nothing registered, no file left) on
    // failure or cancellation; *pFailure (optional) says where and why it
    // failed.
    bool addResource(MUResource *pResource, const QString &strSourcePath, MUFileFailure *pFailure = nullptr);
    // Copies the files of a resource of another project (pResource is a
    // clone of it) into this folder and registers it.
    bool addResource(MUResource *pResource, MUResourceManager *pOther);
    // Registers a symbol resource made from a symbol in memory under a free
    // file name; the manager owns the symbol from now on. Writes no file.
    bool addResource(MUResource *pResource, MUSymbol *pSymbol);
    // Paths of every resource file in id order (see getAbsTempFilename);
    // symbol files are rewritten first with bSaveSymbols.
    QStringList getAbsTempFilenames(bool bSkipDeleted, bool bSaveSymbols);
    // Copies the resource's file to a path (media: the format the path's
    // suffix names); a failed or cancelled copy leaves no target file. The
    // target is written by MUSafeWrite below strBase (by default the
    // target's own folder); *pFailure (optional) says where and why a copy
    // failed (nothing when it was cancelled).
    bool saveResourceAsFile(MUResource *pResource, const QString &strTargetPath, const QString &strBase = QString(),
                            MUFileFailure *pFailure = nullptr);
    // The file of the resource folder that saveResourceAsFile copies to
    // strTargetPath; empty when there is none.
    QString sourceFileFor(MUResource *pResource, const QString &strTargetPath);
    qint64 getDataSize(MUResource *pResource, bool bWithSymbolContent);
    qint64 getDataSize(const QList<MUResource *> &lsResources, bool bWithSymbolContent);
    qint64 getDataSize(bool bWithSymbolContent);
    // Files of a version-1 project kept under their hashed names.
    void cleanOldResources();
    bool isTempResource(const QString &strPath) const;
    // Writes every loaded symbol into its resource file; *pFailure
    // (optional) says where and why one could not be written.
    bool saveAllSymbolsState(MUFileFailure *pFailure = nullptr);

    // ---- Runtime arrays ----
    // Every resource but scripts and style sheets in id order, then the
    // style sheets and the scripts in include order; deleted resources only
    // in canvas mode. bLocalFiles names the files in the resource folder
    // instead of their export names; bCanvas (pages inside the editor) adds
    // the files' page addresses (see pageUrl) and the live state.
    void serializeToExport(QJsonArray &jaResources, bool bLocalFiles, bool bCanvas);
    // The elements of one resource's entry, appended to jaEntry.
    void serializeToExport(QJsonArray &jaEntry, MUResource *pResource, bool bLocalFiles, bool bCanvas);
    // Pages inside the editor show no HTML page of more bytes than this.
    static constexpr qint64 MaxCanvasHtmlBytes = 16 * 1024 * 1024;

    // ---- Files for the editor's own pages ----
    // The address under which the editor's pages (canvas, scene pictures)
    // reach a file of the resource folder: the project scheme, this
    // manager's random host and the file name; it names no folder. Empty
    // when the name would lead outside the folder.
    QString pageUrl(const QString &strFileName);
    // The manager whose page addresses carry this host; null when none.
    static MUResourceManager *forPageHost(const QString &strHost);
    // A file served at a page address: an open descriptor (the caller
    // closes it) of a plain file of the resource folder that a resource of
    // this manager lists (scripts and style sheets at a web address and
    // symbols list none), opened without following a link at its name;
    // -1 otherwise. *pnType gets the resource's type, *pnSize the size.
    int openPageFile(const QString &strFileName, int *pnType, qint64 *pnSize) const;

    // Registers the live font resources with the font database for this
    // document. The fonts this manager registered before are replaced; those
    // of other documents stay. fnStatus gets the progress texts, then "".
    // Returns the number of fonts accepted.
    int regApplicationFonts(const std::function<void(const QString &)> &fnStatus = {});
    QList<int> getApplicationFontIds() const;

    // The generic families the pages of this document name after its
    // families: the web-safe ones, those of its live web fonts by their
    // catalogue category (the lowest id first where two name one family),
    // and those its installed families' fonts declare, from this
    // document's own table. Made from the font resources on each call,
    // which is cheap: nothing read elsewhere in the session changes it. Any
    // thread, while the resources do not change.
    MUFontKinds fontKinds() const;

signals:
    // A piece copied, from the thread that copies.
    void bytesWritten(qlonglong nBytes);

public slots:
    // Any thread.
    void cancelCopyingData() { m_bCancelCopying = true; }

private:
    QString safeFilePath(const QString &strFileName) const;
    // Enters the symbol loaded for a symbol resource in both directions.
    void mapSymbol(MUResource *pResource, MUSymbol *pSymbol);
    // The entry of one resource; nIncludePlace (-1: counted here) is the
    // number of used scripts or style sheets ahead of a script or style
    // sheet in its include order.
    void serializeToExport(QJsonArray &jaEntry, MUResource *pResource, bool bLocalFiles, bool bCanvas,
                           int nIncludePlace);
    int includePlace(MUResource *pResource) const;
    // Rewrites a symbol resource's file from its loaded symbol; the path, or
    // empty when there is no loaded symbol or the write fails (*pFailure,
    // optional, says where and why).
    QString saveSymbolFile(MUResource *pResource, MUFileFailure *pFailure = nullptr);
    // Version-1 projects kept files under their hashed names: each file of
    // the resources gets a copy under its plain name, in one act (see
    // MULongTask::Act). False when the author aborted it.
    bool adoptLegacyFiles(const QList<MUResource *> &lsResources);

    QMap<int, MUResource *> m_mapIdResource;
    QMap<MUResource *, MUSymbol *> m_mapResourceSymbol;
    // Each loaded symbol's resource (the first in resource order that holds
    // it), so that finding it does not walk every symbol.
    QHash<MUSymbol *, MUResource *> m_hashSymbolResource;
    QList<MUResource *> m_lsJsResources;
    QList<MUResource *> m_lsCssResources;
    // Every font resource registered here, deleted ones included, in id
    // order, so that the font kinds need not pass over all resources.
    QList<MUResource *> m_lsFontResources;
    // The kinds this document's installed families declare, read once each.
    std::shared_ptr<MUInstalledFontKinds> m_pInstalledFontKinds = std::make_shared<MUInstalledFontKinds>();
    QStringList m_lsOldTempFiles;
    QStringList m_lsNewTempFiles;
    int m_nNextId = 1;
    MUDocument *m_pDocument = nullptr;
    QString m_strResourceFolder;
    // The random host of this manager's page addresses, made when first
    // asked for.
    QString m_strPageHost;
    std::atomic<bool> m_bCancelCopying{false};
    bool m_bOpeningAborted = false;
};
