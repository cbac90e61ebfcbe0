#pragma once

#include "model/io/mufilefailure.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class MUZipReader;
struct MUZipEntryInfo;
class QIODevice;

namespace MULongTask {
class Work;
}

// Layout of a project package: a zip that holds a project whose base name is
// the fixed word "murel".
namespace MUPackageLayout {
inline QString projectEntry() { return QStringLiteral("murel.murel"); }
inline QString resourcePrefix() { return QStringLiteral("murel_res/"); }
inline QString preloaderEntry() { return QStringLiteral("murel_res/preloader/preloader.murel"); }
inline QString preloaderResourcePrefix() { return QStringLiteral("murel_res/preloader/preloader_res/"); }
} // namespace MUPackageLayout

// Writes a package. What the package reader would refuse from the sizes
// and names of the files alone (too many entries, too much data, two names
// for one file, a file that is mostly holes and so packs far tighter than
// the reader allows) is refused before anything is written. The archive
// is written into a private folder of the act beside the target (see
// MUPrivateFolder) and replaces the target only when every entry was
// written completely, the archive closed without error and the package
// reader read every entry of it back to its size and checksum; on failure
// or cancellation the private folder goes with the partial file and an
// existing package at the target stays untouched. An entry that packs tighter than
// the reader allows stops the writing as soon as it is written.
// Work above the progress threshold runs off the main thread behind one
// progress (see MULongTask::Act), counted in bytes read from the files and
// read back from the archive, with a share per entry.
// Failures and success are reported in message boxes.
class MUPackageWriter : public QObject
{
    Q_OBJECT
public:
    explicit MUPackageWriter(QObject* pParent = nullptr);
    ~MUPackageWriter() override;

    void setProjectData(const QByteArray& baJson) { m_baProject = baJson; }
    // Without a call no preloader entries are written.
    void setPreloader(const QByteArray& baJson, const QStringList& lsFiles, const QString& strBase = QString());
    // Absolute paths of the project's resource files; an empty path (a symbol
    // file that could not be written) makes the package fail. Each is read
    // without following a link below strBase (its own folder when empty),
    // and one that leads through a link fails the package.
    void setResourceFiles(const QStringList& lsFiles, const QString& strBase = QString())
    {
        m_lsResourceFiles = lsFiles;
        m_strResourceBase = strBase;
    }
    // Work above this many units shows the progress dialog (tests lower it).
    void setProgressThreshold(qint64 nUnits) { m_nThreshold = nUnits; }
    void setShowSuccessMessage(bool bShow) { m_bShowSuccess = bShow; }

    bool write(const QString& strFileName);
    bool wasCancelled() const { return m_bCancelled; }

    static int copyBufferSize() { return 1048576; }

public slots:
    // Any thread.
    void cancel() { m_bCancelled = true; }

signals:
    // Bytes of one piece just written into the archive, from the thread
    // the work runs on.
    void bytesCopied(qint64 nBytes);

private:
    // One entry to write: a file's content, or data in memory.
    struct Item
    {
        QString m_strEntry;
        QString m_strPath; // empty for data in memory
        QString m_strBase; // the folder m_strPath is read below
        QByteArray m_baData;
        qint64 m_nSize = 0;
        QString m_strReadError;  // the file cannot be read
        QString m_strBeginError; // the entry cannot be begun
        QString m_strWriteError; // the entry was not written completely
    };
    // A failure's message is empty when the work was cancelled.
    using Failure = MUFileFailure;
    // The items of the package in their order, each judged as the reader
    // would judge it from what is known before writing; false with *pFailure
    // when the package is refused.
    bool listItems(const QString& strFileName, QList<Item>* plsItems, Failure* pFailure) const;
    // The work itself, on whatever thread it runs: writes the archive as
    // strPart, checks it and moves it to strFileName.
    bool writeArchive(const QString& strFileName, const QString& strPart, const QList<Item>& lsItems,
                      Failure* pFailure);
    bool copyInto(QIODevice* pSource, QIODevice* pTarget);
    bool isCancelled();

    MULongTask::Work* m_pWork = nullptr;
    QByteArray m_baProject;
    QByteArray m_baPreloader;
    QStringList m_lsPreloaderFiles;
    QString m_strPreloaderBase;
    QStringList m_lsResourceFiles;
    QString m_strResourceBase;
    qint64 m_nThreshold;
    bool m_bHasPreloader = false;
    std::atomic<bool> m_bCancelled{false};
    bool m_bShowSuccess = true;
};

// Unpacks a package into a project folder F named N: F/N.murel, F/N_res and
// the preloader project in F/N_res/preloader.
//
// Everything is unpacked into a fresh private folder inside F first and moved
// into place only when the whole package was read without error, so a broken,
// hostile or cancelled package leaves F as it was: a file the package
// replaces is set aside until every file is in place, and put back, with the
// folders made for the package taken away, when the move is cancelled or
// fails. The private folder (see MUPrivateFolder), with what it holds and
// the folders made for the package, goes once the act has ended, off the
// main thread after work that showed its progress, so that an Abort returns
// the window at once. A package of more than kMaxEntries entries is refused before
// anything is written, and so is a target whose resource folders are links.
// Entry names are refused (the whole package with them) when they are empty,
// absolute, or hold ".", "..", empty parts, "\\" or NUL, and so are two
// entries that would unpack to one file (compared in Unicode form C); a
// package that unpacks to more than a project holds is refused (see
// kMaxUnpackedBytes), and the unpacked total must fit into the free space of
// F's disk with a margin; each entry stops at its declared size and its
// checksum is verified.
// Work above the progress threshold runs off the main thread behind one
// progress (see MULongTask::Act), counted in unpacked bytes with a share
// per entry once unpacked and once in place.
class MUPackageReader : public QObject
{
    Q_OBJECT
public:
    explicit MUPackageReader(QObject* pParent = nullptr);
    ~MUPackageReader() override;

    void setProgressThreshold(qint64 nUnits) { m_nThreshold = nUnits; }
    // Free space to assume instead of asking the disk (tests); -1 asks.
    void setAvailableBytesOverride(qint64 nBytes) { m_nAvailableOverride = nBytes; }
    // The largest unpacked total accepted (tests lower it).
    void setMaxUnpackedBytes(qint64 nBytes) { m_nMaxUnpacked = nBytes; }

    // What a package may unpack to, judged from the archive's directory
    // before anything is inflated. Real projects are mostly images, audio,
    // video and fonts, which are compressed already and pack at about 1:1;
    // the project file, scripts and SVG pack at up to some 20:1. Deflate
    // packs a run of one byte at about 1000:1, which is how a small package
    // fills a disk.
    // No project comes near this many bytes unpacked.
    static constexpr qint64 kMaxUnpackedBytes = qint64(16) << 30;
    // Above this many unpacked bytes, an entry and the whole package may
    // unpack to at most kMaxUnpackedPerPackedByte bytes per packed byte (an
    // entry's packed size counted as at most the package file's size);
    // below it any ratio is harmless (a flat bitmap, a silent WAV).
    static constexpr qint64 kAnyRatioBytes = qint64(256) << 20;
    static constexpr qint64 kMaxUnpackedPerPackedByte = 100;
    // Whether nUnpacked bytes from nPacked packed ones is more than the
    // rule above lets through.
    static bool unpacksTooFar(qint64 nUnpacked, qint64 nPacked)
    {
        return nUnpacked > kAnyRatioBytes && nUnpacked / kMaxUnpackedPerPackedByte > nPacked;
    }
    // Left free on the target's disk after unpacking, for the project's
    // saves, backups and previews.
    static constexpr qint64 kFreeSpaceMarginBytes = qint64(128) << 20;
    // The most entries a package may hold. A project's files are its
    // resources, symbol files and preloader resources, a few hundred in a
    // large project; every entry costs a file and its folder writes.
    // Judged before anything is written.
    static constexpr int kMaxEntries = 20000;
    // Tests lower it.
    void setMaxEntries(int nEntries) { m_nMaxEntries = nEntries; }

    // When set, a project of the folder's name that is there already (its
    // project file, backup and resource folder) is replaced once the package
    // was unpacked completely, just before the new files move into place.
    void setReplaceProject(bool bReplace) { m_bReplaceProject = bReplace; }

    bool extract(const QString& strFileName, const QString& strLocation);
    bool wasCancelled() const { return m_bCancelled; }
    // The files placed by the last successful extraction, absolute paths.
    QStringList extractedFiles() const { return m_lsExtracted; }

    // True when an entry name is usable at all (see the class comment).
    static bool isSafeEntryName(const QString& strName);
    // Why extract() would refuse a package of these entries (their packed
    // sizes as stated) in a file of nPackageSize bytes, the target's disk and
    // folders aside; empty when it would not.
    QString refusal(const QList<MUZipEntryInfo>& lsEntries, qint64 nPackageSize) const;
    // Why extract() would refuse the package file: its directory judged as
    // above, then every entry read to its stated size and checksum; empty
    // when it would not. pWork, when given, gets each entry's bytes and
    // share as they are read, and stops the reading when cancelled (the
    // result is then empty).
    QString check(const QString& strFileName, MULongTask::Work* pWork = nullptr) const;
    // The refusal of a package that unpacks to more than a project holds.
    static QString tooLargeMessage();

public slots:
    // Any thread.
    void cancel() { m_bCancelled = true; }

signals:
    // Bytes unpacked, from the thread the work runs on.
    void bytesCopied(qint64 nBytes);

private:
    struct Entry
    {
        QString m_strName;    // name in the archive
        QString m_strRelPath; // path below the staging folder
        qint64 m_nSize = 0;   // declared uncompressed size
        bool m_bPreloader = false;
        bool m_bPreloaderResource = false;
    };

    // Where the entries go, from the archive's directory.
    struct Plan
    {
        QMap<int, Entry> m_mapEntries; // by index in the directory
        qint64 m_nTotal = 0;           // unpacked bytes
        bool m_bHasPreloader = false;
        bool m_bHasPreloaderFolder = false;
    };
    // A message for the author, with the file it is about and the reason
    // in its details.
    using Note = MUFileFailure;
    // Reads the archive's directory into *plsEntries, refusing one that
    // states or holds too many entries; the refusal, or empty.
    QString readDirectory(MUZipReader* pZip, QList<MUZipEntryInfo>* plsEntries) const;
    // Judges every entry (of an archive of nPackageSize bytes) for a
    // project named strName and plans where each goes; the message that
    // refuses the package, or empty; pReason gets why, when the message
    // does not say it.
    QString planEntries(const QList<MUZipEntryInfo>& lsEntries, qint64 nPackageSize, const QString& strName,
                        Plan* pPlan, QString* pReason = nullptr) const;
    static QString tooManyEntriesMessage();
    // The work itself, on whatever thread it runs: unpacks the planned
    // entries into strStaging, then moves them into strFolder. Notes that
    // do not stop it go to *plsNotes; false with *pFailure (no message when
    // cancelled) after putting back what was there.
    bool unpackAndPlace(const QString& strFileName, const QString& strFolder, const QString& strName,
                        const Plan& plan, const QString& strStaging, QList<Note>* plsNotes, Note* pFailure);
    // Moves the staged files into strFolder, setting aside what they
    // replace; false (everything put back) on failure or cancellation.
    bool place(const QString& strFolder, const QString& strName, const QString& strStaging,
               const QStringList& lsStaged, Note* pFailure);
    // A note that does not stop the extraction.
    void message(const QString& strMessage);
    // A failure, with the file it is about and the reason in its details.
    void fail(const QString& strMessage, const QString& strPath, const QString& strReason = QString());
    bool isCancelled();

    MULongTask::Work* m_pWork = nullptr;
    qint64 m_nThreshold;
    qint64 m_nAvailableOverride = -1;
    qint64 m_nMaxUnpacked = kMaxUnpackedBytes;
    int m_nMaxEntries = kMaxEntries;
    std::atomic<bool> m_bCancelled{false};
    bool m_bReplaceProject = false;
    QStringList m_lsExtracted;
};
