#pragma once

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

struct MUZipDirectoryHold;

// Zip archives through the system's minizip, read and written over a
// QIODevice. Qt WebEngine loads that same library into the editor's process,
// so there is one copy of the zip functions there: a second copy of them
// under the same names (as QuaZip bundles) binds to the first one's
// functions and structures, and fails or crashes.
//
// Entry names are stored as UTF-8 with the archive's UTF-8 flag set. A name
// read without the flag is code page 437 unless its bytes are valid UTF-8.
// Entries are written with Unix modes (files 0644, folders 0755) and as
// zip64 entries, so sizes and offsets may reach past 4 GiB; the reader reads
// each entry's zip64 fields and data itself, since the system's minizip
// reads none of those fields.

// How an entry is written: compressed with nMethod (0 stored, Z_DEFLATED)
// at nLevel, stamped with time. With bRaw the data written is compressed
// already; the entry then ends with its unpacked size and checksum.
struct MUZipEntryOptions
{
    int nMethod = 8; // Z_DEFLATED
    int nLevel = -1; // Z_DEFAULT_COMPRESSION
    QDateTime time = QDateTime::currentDateTime();
    bool bRaw = false;
};

// Writes an archive entry by entry: beginEntry, its data, endEntry.
class MUZipWriter
{
public:
    // Writes into pDevice, which the writer opens write-only (truncating it)
    // and closes; not owned.
    explicit MUZipWriter(QIODevice* pDevice);
    ~MUZipWriter();
    MUZipWriter(const MUZipWriter&) = delete;
    MUZipWriter& operator=(const MUZipWriter&) = delete;

    bool open();
    bool isOpen() const { return m_pZip != nullptr; }

    // Starts an entry as options say; a name ending in "/" is a folder.
    // False for a name longer than 65535 bytes or holding NUL, and past
    // 65534 entries (what the archive's end record counts).
    using EntryOptions = MUZipEntryOptions;
    bool beginEntry(const QString& strName, const EntryOptions& options = EntryOptions());
    // The open entry as a device (write-only, sequential); null without one.
    QIODevice* entry();
    bool writeEntry(const char* pData, qint64 nSize);
    bool writeEntry(const QByteArray& baData) { return writeEntry(baData.constData(), baData.size()); }
    // Ends the open entry; false when anything written since open() failed,
    // this entry's writes and its close included (a failure stays with the
    // archive). A raw entry ends only by endRawEntry: ended here, it is
    // written without its size and checksum and the archive fails (close()
    // then fails too).
    bool endEntry();
    // Ends a raw entry with the size and checksum of its unpacked data.
    bool endRawEntry(quint64 nUncompressedSize, quint32 nCrc);

    // Writes the central directory and closes the device; false when
    // anything written since open() failed.
    bool close();

private:
    class EntryDevice;

    QIODevice* m_pDevice;
    void* m_pZip = nullptr;
    std::unique_ptr<EntryDevice> m_pEntry;
    std::unique_ptr<MUZipDirectoryHold> m_pHold;
    quint64 m_nEntries = 0;
    bool m_bInEntry = false;
    bool m_bRawEntry = false;
    bool m_bFailed = false;
};

// Facts of one entry from the archive's central directory.
struct MUZipEntryInfo
{
    QString strName;
    quint64 nCompressedSize = 0;
    quint64 nUncompressedSize = 0;
    quint32 nCrc = 0;
    int nMethod = 0;
    quint32 nFlags = 0;
};

// Walks an archive in its directory's order and reads entries.
class MUZipReader
{
public:
    // Reads from pDevice, which the reader opens read-only and closes; not
    // owned.
    explicit MUZipReader(QIODevice* pDevice);
    ~MUZipReader();
    MUZipReader(const MUZipReader&) = delete;
    MUZipReader& operator=(const MUZipReader&) = delete;

    bool open();
    void close();

    // The entry count the directory states; -1 when it cannot be read.
    qint64 entryCount();

    // Moves to the first (next) entry; false at the end or on an error
    // (hasError() tells them apart).
    bool goToFirstEntry();
    bool goToNextEntry();
    // Moves to the entry of exactly that name.
    bool goToEntry(const QString& strName);
    bool hasError() const { return m_bError; }

    bool currentEntryInfo(MUZipEntryInfo* pInfo);

    // Opens the current entry for reading; the device reads its unpacked
    // bytes (never more than its stated size). closeEntry() verifies the
    // checksum when the whole entry was read.
    QIODevice* openEntry();
    bool closeEntry();

    // Names of every entry, in the directory's order (tests, tools).
    QStringList entryNames();
    // The whole unpacked content of the named entry; ok false when it is
    // missing or damaged.
    QByteArray readEntry(const QString& strName, bool* pOk = nullptr);

private:
    class EntryDevice;

    // The current entry's directory record; with pLocalHeader, where its
    // local header is in the device.
    bool readCurrentRecord(MUZipEntryInfo* pInfo, qint64* pLocalHeader);

    QIODevice* m_pDevice;
    void* m_pUnz = nullptr;
    std::unique_ptr<EntryDevice> m_pEntry;
    qint64 m_nBytesBefore = 0; // in front of the archive in the device
    bool m_bError = false;
};
