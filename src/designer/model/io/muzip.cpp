#include "model/io/muzip.h"

#include <QFileDevice>
#include <QTextCodec>
#include <QtEndian>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <zlib.h>

#include <limits>

// The central directory as the writer closes the archive: minizip stamps
// every record that needs zip64 fields "made by MS-DOS", which drops its
// Unix mode, so the directory is held back, its records stamped "made on
// Unix" again and then written.
struct MUZipDirectoryHold
{
    bool bHolding = false;
    QByteArray baHeld;
};

namespace {

// minizip's file functions over a QIODevice: the device stands where
// minizip expects a file name, and is the stream the other functions get.
QIODevice* deviceOf(voidpf pStream)
{
    return static_cast<QIODevice*>(pStream);
}

MUZipDirectoryHold* holdOf(voidpf pOpaque)
{
    auto* pHold = static_cast<MUZipDirectoryHold*>(pOpaque);
    return pHold && pHold->bHolding ? pHold : nullptr;
}

// Writes what was held, its directory records stamped "made on Unix".
bool releaseHeld(MUZipDirectoryHold* pHold, QIODevice* pDevice)
{
    QByteArray& ba = pHold->baHeld;
    constexpr int kRecordSize = 46;
    for (int nAt = 0; nAt + kRecordSize <= ba.size() && ba.mid(nAt, 4) == QByteArrayLiteral("PK\x01\x02");) {
        ba[nAt + 5] = char(3); // the system: Unix
        nAt += kRecordSize + qFromLittleEndian<quint16>(ba.constData() + nAt + 28)
            + qFromLittleEndian<quint16>(ba.constData() + nAt + 30) + qFromLittleEndian<quint16>(ba.constData() + nAt + 32);
    }
    pHold->bHolding = false;
    const bool bWritten = pDevice->write(ba) == ba.size();
    ba.clear();
    return bWritten;
}

voidpf ZCALLBACK openDevice(voidpf, const void* pFileName, int nMode)
{
    auto* pDevice = static_cast<QIODevice*>(const_cast<void*>(pFileName));
    QIODevice::OpenMode mode = QIODevice::NotOpen;
    if ((nMode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        mode = QIODevice::ReadOnly;
    else if (nMode & ZLIB_FILEFUNC_MODE_EXISTING)
        mode = QIODevice::ReadWrite;
    else if (nMode & ZLIB_FILEFUNC_MODE_CREATE)
        mode = QIODevice::WriteOnly | QIODevice::Truncate;
    if (mode == QIODevice::NotOpen || !pDevice->open(mode) || pDevice->isSequential()) {
        pDevice->close();
        return nullptr;
    }
    return pDevice;
}

uLong ZCALLBACK readDevice(voidpf, voidpf pStream, void* pBuffer, uLong nSize)
{
    const qint64 nRead = deviceOf(pStream)->read(static_cast<char*>(pBuffer), qint64(nSize));
    return nRead < 0 ? 0 : uLong(nRead);
}

uLong ZCALLBACK writeDevice(voidpf pOpaque, voidpf pStream, const void* pBuffer, uLong nSize)
{
    if (MUZipDirectoryHold* pHold = holdOf(pOpaque)) {
        // A directory of that size (long names by the thousand) fails the
        // archive rather than the array.
        if (nSize > uLong(std::numeric_limits<int>::max() / 2 - pHold->baHeld.size()))
            return 0;
        pHold->baHeld.append(static_cast<const char*>(pBuffer), int(nSize));
        return nSize;
    }
    const qint64 nWritten = deviceOf(pStream)->write(static_cast<const char*>(pBuffer), qint64(nSize));
    return nWritten < 0 ? 0 : uLong(nWritten);
}

ZPOS64_T ZCALLBACK tellDevice(voidpf pOpaque, voidpf pStream)
{
    const MUZipDirectoryHold* pHold = holdOf(pOpaque);
    const qint64 nPos = deviceOf(pStream)->pos() + (pHold ? pHold->baHeld.size() : 0);
    return nPos < 0 ? ZPOS64_T(-1) : ZPOS64_T(nPos);
}

long ZCALLBACK seekDevice(voidpf pOpaque, voidpf pStream, ZPOS64_T nOffset, int nOrigin)
{
    QIODevice* pDevice = deviceOf(pStream);
    if (holdOf(pOpaque) || nOffset > ZPOS64_T(std::numeric_limits<qint64>::max()))
        return -1;
    qint64 nBase = 0;
    switch (nOrigin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        nBase = pDevice->pos();
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        nBase = pDevice->size();
        break;
    default:
        return -1;
    }
    if (nBase < 0 || qint64(nOffset) > std::numeric_limits<qint64>::max() - nBase)
        return -1;
    return pDevice->seek(nBase + qint64(nOffset)) ? 0 : -1;
}

int ZCALLBACK closeDevice(voidpf pOpaque, voidpf pStream)
{
    QIODevice* pDevice = deviceOf(pStream);
    MUZipDirectoryHold* pHold = holdOf(pOpaque);
    const bool bReleased = !pHold || releaseHeld(pHold, pDevice);
    // A file that could not be flushed fails its close.
    auto* pFile = qobject_cast<QFileDevice*>(pDevice);
    const bool bFlushed = !pFile || pFile->flush();
    pDevice->close();
    return bReleased && bFlushed ? 0 : -1;
}

int ZCALLBACK deviceError(voidpf, voidpf pStream)
{
    auto* pFile = qobject_cast<QFileDevice*>(deviceOf(pStream));
    return pFile && pFile->error() != QFileDevice::NoError ? 1 : 0;
}

zlib_filefunc64_def deviceFunctions(MUZipDirectoryHold* pHold = nullptr)
{
    zlib_filefunc64_def functions {};
    functions.zopen64_file = openDevice;
    functions.zread_file = readDevice;
    functions.zwrite_file = writeDevice;
    functions.ztell64_file = tellDevice;
    functions.zseek64_file = seekDevice;
    functions.zclose_file = closeDevice;
    functions.zerror_file = deviceError;
    functions.opaque = pHold;
    return functions;
}

// Version made by: Unix, zip format 3.0.
constexpr uLong kVersionMadeBy = (3u << 8) | 30u;
// General purpose flag bit 11: the names are UTF-8.
constexpr uLong kUtf8NamesFlag = 0x800u;
// External attributes of an entry made on Unix: the mode in the high half,
// so that an unpacked file is readable by anyone (0x10 is the DOS folder
// bit).
constexpr uLong kFileAttributes = 0100644u << 16;
constexpr uLong kFolderAttributes = (040755u << 16) | 0x10u;
// The end record counts entries in 16 bits, and this minizip writes no
// zip64 end record for a larger count (only for a directory past 4 GiB);
// 0xffff itself is taken as "count unknown" by its reader.
constexpr quint64 kMaxEntries = 0xfffe;
// A classic size or offset field holding this means "see the zip64 extra
// field".
constexpr quint64 kZip64Marker = 0xffffffffu;
constexpr quint16 kZip64ExtraId = 0x0001;
constexpr quint32 kLocalHeaderSignature = 0x04034b50u;
constexpr int kLocalHeaderSize = 30;

// Code page 437, the zip format's character set for names not marked as
// UTF-8: bytes 0x80 to 0xff (the lower half is ASCII).
const char16_t kCp437High[128] = {
    0x00c7, 0x00fc, 0x00e9, 0x00e2, 0x00e4, 0x00e0, 0x00e5, 0x00e7,
    0x00ea, 0x00eb, 0x00e8, 0x00ef, 0x00ee, 0x00ec, 0x00c4, 0x00c5,
    0x00c9, 0x00e6, 0x00c6, 0x00f4, 0x00f6, 0x00f2, 0x00fb, 0x00f9,
    0x00ff, 0x00d6, 0x00dc, 0x00a2, 0x00a3, 0x00a5, 0x20a7, 0x0192,
    0x00e1, 0x00ed, 0x00f3, 0x00fa, 0x00f1, 0x00d1, 0x00aa, 0x00ba,
    0x00bf, 0x2310, 0x00ac, 0x00bd, 0x00bc, 0x00a1, 0x00ab, 0x00bb,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510,
    0x2514, 0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f,
    0x255a, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256c, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b,
    0x256a, 0x2518, 0x250c, 0x2588, 0x2584, 0x258c, 0x2590, 0x2580,
    0x03b1, 0x00df, 0x0393, 0x03c0, 0x03a3, 0x03c3, 0x00b5, 0x03c4,
    0x03a6, 0x0398, 0x03a9, 0x03b4, 0x221e, 0x03c6, 0x03b5, 0x2229,
    0x2261, 0x00b1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00f7, 0x2248,
    0x00b0, 0x2219, 0x00b7, 0x221a, 0x207f, 0x00b2, 0x25a0, 0x00a0,
};

QString fromCp437(const QByteArray& baName)
{
    QString str;
    str.reserve(baName.size());
    for (const char c : baName) {
        const uchar u = uchar(c);
        str.append(u < 0x80 ? QChar(u) : QChar(kCp437High[u - 0x80]));
    }
    return str;
}

// A name without the UTF-8 flag is code page 437, except that zip tools on
// Linux store UTF-8 names unmarked: bytes that are valid UTF-8 are read as
// such (a real code page 437 name is almost never valid UTF-8).
QString entryName(const QByteArray& baName, uLong nFlags)
{
    if (nFlags & kUtf8NamesFlag)
        return QString::fromUtf8(baName);
    QTextCodec::ConverterState state;
    const QString strUtf8 = QTextCodec::codecForName("UTF-8")->toUnicode(baName.constData(), baName.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return strUtf8;
    return fromCp437(baName);
}

} // namespace

// ---- Writer -------------------------------------------------------------

class MUZipWriter::EntryDevice : public QIODevice
{
public:
    explicit EntryDevice(MUZipWriter* pWriter) : m_pWriter(pWriter) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* pData, qint64 nSize) override
    {
        return m_pWriter->writeEntry(pData, nSize) ? nSize : -1;
    }

private:
    MUZipWriter* m_pWriter;
};

MUZipWriter::MUZipWriter(QIODevice* pDevice) : m_pDevice(pDevice) {}

MUZipWriter::~MUZipWriter()
{
    close();
}

bool MUZipWriter::open()
{
    if (m_pZip)
        return false;
    m_bFailed = false;
    m_nEntries = 0;
    m_pHold.reset(new MUZipDirectoryHold);
    zlib_filefunc64_def functions = deviceFunctions(m_pHold.get());
    m_pZip = zipOpen2_64(m_pDevice, APPEND_STATUS_CREATE, nullptr, &functions);
    return m_pZip != nullptr;
}

bool MUZipWriter::beginEntry(const QString& strName, const EntryOptions& options)
{
    if (!m_pZip || m_bInEntry)
        return false;
    zip_fileinfo info {};
    const QDate date = options.time.date();
    const QTime time = options.time.time();
    info.tmz_date.tm_year = uInt(date.year());
    info.tmz_date.tm_mon = uInt(date.month() - 1);
    info.tmz_date.tm_mday = uInt(date.day());
    info.tmz_date.tm_hour = uInt(time.hour());
    info.tmz_date.tm_min = uInt(time.minute());
    info.tmz_date.tm_sec = uInt(time.second());
    info.external_fa = strName.endsWith(QLatin1Char('/')) ? kFolderAttributes : kFileAttributes;
    const QByteArray baName = strName.toUtf8();
    // A name's length is stored in 16 bits and minizip takes it up to a
    // NUL: it would cut either silently.
    // Every entry is opened as zip64: its size is known only once written,
    // and only an entry begun so has room for sizes of 4 GiB or more in its
    // local header. Below that the header keeps the classic sizes too.
    const int nResult = baName.size() > 0xffff || baName.contains('\0') || m_nEntries >= kMaxEntries
        ? ZIP_PARAMERROR
        : zipOpenNewFileInZip4_64(m_pZip, baName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  options.nMethod, options.nLevel, options.bRaw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                  Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy, kUtf8NamesFlag, 1);
    if (nResult != ZIP_OK) {
        m_bFailed = true;
        return false;
    }
    m_bInEntry = true;
    m_bRawEntry = options.bRaw;
    ++m_nEntries;
    if (!m_pEntry)
        m_pEntry.reset(new EntryDevice(this));
    m_pEntry->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

QIODevice* MUZipWriter::entry()
{
    return m_bInEntry ? m_pEntry.get() : nullptr;
}

bool MUZipWriter::writeEntry(const char* pData, qint64 nSize)
{
    if (!m_bInEntry)
        return false;
    // minizip takes at most an unsigned int at a time.
    constexpr qint64 kPiece = qint64(1) << 30;
    while (nSize > 0) {
        const unsigned nNow = unsigned(qMin(nSize, kPiece));
        if (zipWriteInFileInZip(m_pZip, pData, nNow) != ZIP_OK) {
            m_bFailed = true;
            return false;
        }
        pData += nNow;
        nSize -= nNow;
    }
    return true;
}

bool MUZipWriter::endEntry()
{
    if (!m_bInEntry)
        return false;
    m_bInEntry = false;
    m_pEntry->close();
    // minizip would end a raw entry with size 0 and checksum 0, which no
    // reader can take: the archive fails instead.
    if (m_bRawEntry) {
        qWarning("Zip: a raw entry was ended without its unpacked size and checksum");
        m_bFailed = true;
    }
    if (zipCloseFileInZip(m_pZip) != ZIP_OK)
        m_bFailed = true;
    return !m_bFailed;
}

bool MUZipWriter::endRawEntry(quint64 nUncompressedSize, quint32 nCrc)
{
    if (!m_bInEntry)
        return false;
    m_bInEntry = false;
    m_pEntry->close();
    if (zipCloseFileInZipRaw64(m_pZip, ZPOS64_T(nUncompressedSize), uLong(nCrc)) != ZIP_OK)
        m_bFailed = true;
    return !m_bFailed;
}

bool MUZipWriter::close()
{
    if (!m_pZip)
        return false;
    if (m_bInEntry)
        endEntry();
    m_pHold->bHolding = true;
    if (zipClose(m_pZip, nullptr) != ZIP_OK)
        m_bFailed = true;
    m_pZip = nullptr;
    return !m_bFailed;
}

// ---- Reader -------------------------------------------------------------
//
// minizip walks the directory; each entry's record and data are read here.
// The minizip we load (Debian's 1.1) takes no value from a zip64 extra
// field on 64-bit systems, so it would give an entry of 4 GiB or more as
// 0xffffffff bytes and miss every entry that starts past 4 GiB.

namespace {

quint16 le16At(const QByteArray& ba, int nAt)
{
    return qFromLittleEndian<quint16>(ba.constData() + nAt);
}

quint32 le32At(const QByteArray& ba, int nAt)
{
    return qFromLittleEndian<quint32>(ba.constData() + nAt);
}

quint64 le64At(const QByteArray& ba, int nAt)
{
    return qFromLittleEndian<quint64>(ba.constData() + nAt);
}

// Exactly nSize bytes from nPos, or an empty array.
QByteArray readAt(QIODevice* pDevice, qint64 nPos, int nSize)
{
    if (nPos < 0 || !pDevice->seek(nPos))
        return QByteArray();
    QByteArray ba = pDevice->read(nSize);
    return ba.size() == nSize ? ba : QByteArray();
}

// Bytes in front of the archive (a self-extracting stub), by which every
// offset the archive states is shifted: where its end record stands against
// where its directory says it ends. A zip64 archive is read at its stated
// offsets, as minizip reads it.
qint64 bytesBeforeArchive(QIODevice* pDevice)
{
    constexpr int kEndRecordSize = 22;
    const qint64 nSize = pDevice->size();
    if (nSize < kEndRecordSize)
        return 0;
    const int nTail = int(qMin<qint64>(nSize, 0xffff + kEndRecordSize));
    const QByteArray baTail = readAt(pDevice, nSize - nTail, nTail);
    const int nEnd = baTail.lastIndexOf(QByteArrayLiteral("PK\x05\x06"), nTail - kEndRecordSize);
    if (nEnd < 0 || (nEnd >= 20 && baTail.mid(nEnd - 20, 4) == QByteArrayLiteral("PK\x06\x07")))
        return 0;
    const qint64 nStated = qint64(le32At(baTail, nEnd + 16)) + qint64(le32At(baTail, nEnd + 12));
    return qMax<qint64>(0, nSize - nTail + nEnd - nStated);
}

} // namespace

class MUZipReader::EntryDevice : public QIODevice
{
public:
    // Reads the entry's packed bytes from nDataPos of pArchive.
    EntryDevice(QIODevice* pArchive, qint64 nDataPos, const MUZipEntryInfo& info)
        : m_pArchive(pArchive)
        , m_nPos(nDataPos)
        , m_nPackedLeft(info.nCompressedSize)
        , m_nLeft(info.nUncompressedSize)
        , m_nExpectedCrc(info.nCrc)
        , m_bDeflated(info.nMethod == Z_DEFLATED)
    {
    }
    ~EntryDevice() override
    {
        if (m_bInflating)
            inflateEnd(&m_stream);
    }
    bool start()
    {
        m_bInflating = m_bDeflated && inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
        return !m_bDeflated || m_bInflating;
    }
    bool isSequential() const override { return true; }
    // False after a failed read, and when the entry was read to its end
    // and is not of its stated size and checksum.
    bool intact() const { return !m_bFailed && (!m_bAtEnd || (m_nLeft == 0 && m_nCrc == m_nExpectedCrc)); }

protected:
    qint64 writeData(const char*, qint64) override { return -1; }
    qint64 readData(char* pData, qint64 nMax) override
    {
        if (m_bFailed)
            return -1;
        // Never more than the stated size, at most an unsigned int at a time.
        const uInt nOut = uInt(qMin<quint64>(quint64(qMax<qint64>(nMax, 0)), qMin<quint64>(m_nLeft, 1u << 30)));
        if (nOut == 0 || m_bAtEnd) {
            m_bAtEnd = m_bAtEnd || m_nLeft == 0;
            return 0;
        }
        qint64 nRead = 0;
        if (!m_bDeflated) {
            if (m_nPackedLeft == 0) {
                m_bAtEnd = true;
                return 0;
            }
            const qint64 nWant = qint64(qMin<quint64>(nOut, m_nPackedLeft));
            if (!m_pArchive->seek(m_nPos) || (nRead = m_pArchive->read(pData, nWant)) <= 0)
                return fail();
            m_nPos += nRead;
            m_nPackedLeft -= quint64(nRead);
        } else {
            m_stream.next_out = reinterpret_cast<Bytef*>(pData);
            m_stream.avail_out = nOut;
            while (m_stream.avail_out == nOut && !m_bAtEnd) {
                if (m_stream.avail_in == 0 && m_nPackedLeft > 0 && !fill())
                    return fail();
                const int nResult = inflate(&m_stream, Z_NO_FLUSH);
                if (nResult == Z_STREAM_END)
                    m_bAtEnd = true;
                else if (nResult != Z_OK && (nResult != Z_BUF_ERROR || m_nPackedLeft == 0))
                    return fail();
            }
            nRead = qint64(nOut - m_stream.avail_out);
        }
        m_nCrc = quint32(crc32(m_nCrc, reinterpret_cast<const Bytef*>(pData), uInt(nRead)));
        m_nLeft -= quint64(nRead);
        return nRead;
    }

private:
    bool fill()
    {
        const int nWant = int(qMin<quint64>(quint64(kInputSize), m_nPackedLeft));
        m_baInput = readAt(m_pArchive, m_nPos, nWant);
        if (m_baInput.isEmpty())
            return false;
        m_nPos += nWant;
        m_nPackedLeft -= quint64(nWant);
        m_stream.next_in = reinterpret_cast<Bytef*>(m_baInput.data());
        m_stream.avail_in = uInt(nWant);
        return true;
    }
    qint64 fail()
    {
        m_bFailed = true;
        return -1;
    }

    static constexpr int kInputSize = 1 << 16;
    QIODevice* m_pArchive;
    qint64 m_nPos;
    quint64 m_nPackedLeft;
    quint64 m_nLeft;
    quint32 m_nExpectedCrc;
    quint32 m_nCrc = 0;
    bool m_bDeflated;
    bool m_bInflating = false;
    bool m_bAtEnd = false;
    bool m_bFailed = false;
    z_stream m_stream {};
    QByteArray m_baInput;
};

MUZipReader::MUZipReader(QIODevice* pDevice) : m_pDevice(pDevice) {}

MUZipReader::~MUZipReader()
{
    close();
}

bool MUZipReader::open()
{
    if (m_pUnz)
        return false;
    m_bError = false;
    zlib_filefunc64_def functions = deviceFunctions();
    m_pUnz = unzOpen2_64(m_pDevice, &functions);
    if (m_pUnz)
        m_nBytesBefore = bytesBeforeArchive(m_pDevice);
    return m_pUnz != nullptr;
}

void MUZipReader::close()
{
    if (!m_pUnz)
        return;
    m_pEntry.reset();
    unzClose(m_pUnz);
    m_pUnz = nullptr;
}

qint64 MUZipReader::entryCount()
{
    unz_global_info64 info {};
    if (!m_pUnz || unzGetGlobalInfo64(m_pUnz, &info) != UNZ_OK)
        return -1;
    return info.number_entry > quint64(std::numeric_limits<qint64>::max()) ? -1 : qint64(info.number_entry);
}

bool MUZipReader::goToFirstEntry()
{
    if (!m_pUnz)
        return false;
    const int nResult = unzGoToFirstFile(m_pUnz);
    m_bError = nResult != UNZ_OK && nResult != UNZ_END_OF_LIST_OF_FILE;
    return nResult == UNZ_OK;
}

bool MUZipReader::goToNextEntry()
{
    if (!m_pUnz)
        return false;
    const int nResult = unzGoToNextFile(m_pUnz);
    m_bError = nResult != UNZ_OK && nResult != UNZ_END_OF_LIST_OF_FILE;
    return nResult == UNZ_OK;
}

bool MUZipReader::goToEntry(const QString& strName)
{
    for (bool bMore = goToFirstEntry(); bMore; bMore = goToNextEntry()) {
        MUZipEntryInfo info;
        if (!currentEntryInfo(&info))
            return false;
        if (info.strName == strName)
            return true;
    }
    return false;
}

bool MUZipReader::currentEntryInfo(MUZipEntryInfo* pInfo)
{
    return pInfo && readCurrentRecord(pInfo, nullptr);
}

bool MUZipReader::readCurrentRecord(MUZipEntryInfo* pInfo, qint64* pLocalHeader)
{
    if (!m_pUnz)
        return false;
    // The current entry's record in the directory, as it stands.
    constexpr int kRecordSize = 46;
    const qint64 nRecord = qint64(unzGetOffset64(m_pUnz)) + m_nBytesBefore;
    const QByteArray baRecord = readAt(m_pDevice, nRecord, kRecordSize);
    if (baRecord.isEmpty() || le32At(baRecord, 0) != 0x02014b50u)
        return false;
    const int nNameSize = le16At(baRecord, 28);
    const int nExtraSize = le16At(baRecord, 30);
    const QByteArray baNameExtra = readAt(m_pDevice, nRecord + kRecordSize, nNameSize + nExtraSize);
    if (baNameExtra.size() != nNameSize + nExtraSize)
        return false;
    quint64 nCompressed = le32At(baRecord, 20);
    quint64 nUncompressed = le32At(baRecord, 24);
    quint64 nOffset = le32At(baRecord, 42);
    // A field that holds the marker is in the zip64 extra field, in this
    // order, and only those that do.
    for (int nAt = nNameSize; nAt + 4 <= baNameExtra.size();) {
        const quint16 nId = le16At(baNameExtra, nAt);
        const int nSize = le16At(baNameExtra, nAt + 2);
        const int nEnd = nAt + 4 + nSize;
        if (nEnd > baNameExtra.size())
            return false;
        if (nId == kZip64ExtraId) {
            int nField = nAt + 4;
            for (quint64* pValue : {&nUncompressed, &nCompressed, &nOffset}) {
                if (*pValue != kZip64Marker)
                    continue;
                if (nField + 8 > nEnd)
                    return false;
                *pValue = le64At(baNameExtra, nField);
                nField += 8;
            }
            break;
        }
        nAt = nEnd;
    }
    const quint16 nFlags = le16At(baRecord, 8);
    pInfo->strName = entryName(baNameExtra.left(nNameSize), nFlags);
    pInfo->nCompressedSize = nCompressed;
    pInfo->nUncompressedSize = nUncompressed;
    pInfo->nCrc = le32At(baRecord, 16);
    pInfo->nMethod = le16At(baRecord, 10);
    pInfo->nFlags = nFlags;
    if (pLocalHeader) {
        if (nOffset > quint64(std::numeric_limits<qint64>::max() - m_nBytesBefore))
            return false;
        *pLocalHeader = qint64(nOffset) + m_nBytesBefore;
    }
    return true;
}

QIODevice* MUZipReader::openEntry()
{
    MUZipEntryInfo info;
    qint64 nLocalHeader = 0;
    if ((m_pEntry && m_pEntry->isOpen()) || !readCurrentRecord(&info, &nLocalHeader))
        return nullptr;
    // Neither encrypted entries nor methods other than stored and deflate.
    if ((info.nFlags & 1u) || (info.nMethod != 0 && info.nMethod != Z_DEFLATED))
        return nullptr;
    const QByteArray baHeader = readAt(m_pDevice, nLocalHeader, kLocalHeaderSize);
    if (baHeader.isEmpty() || le32At(baHeader, 0) != kLocalHeaderSignature || le16At(baHeader, 8) != info.nMethod)
        return nullptr;
    const qint64 nData = nLocalHeader + kLocalHeaderSize + le16At(baHeader, 26) + le16At(baHeader, 28);
    m_pEntry.reset(new EntryDevice(m_pDevice, nData, info));
    if (!m_pEntry->start()) {
        m_pEntry.reset();
        return nullptr;
    }
    m_pEntry->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return m_pEntry.get();
}

bool MUZipReader::closeEntry()
{
    if (!m_pEntry || !m_pEntry->isOpen())
        return false;
    m_pEntry->close();
    // A checksum error shows here, after the whole entry was read.
    return m_pEntry->intact();
}

QStringList MUZipReader::entryNames()
{
    QStringList lsNames;
    for (bool bMore = goToFirstEntry(); bMore; bMore = goToNextEntry()) {
        MUZipEntryInfo info;
        if (!currentEntryInfo(&info))
            return QStringList();
        lsNames << info.strName;
    }
    return m_bError ? QStringList() : lsNames;
}

QByteArray MUZipReader::readEntry(const QString& strName, bool* pOk)
{
    if (pOk)
        *pOk = false;
    if (!goToEntry(strName))
        return QByteArray();
    QIODevice* pEntry = openEntry();
    if (!pEntry)
        return QByteArray();
    const QByteArray baData = pEntry->readAll();
    if (closeEntry() && pOk)
        *pOk = true;
    return baData;
}
