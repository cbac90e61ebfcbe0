#include "model/io/muzip.h"

#include <QFileDevice>
#include <QTextCodec>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <limits>

namespace {

// minizip's file functions over a QIODevice: the device stands where
// minizip expects a file name, and is the stream the other functions get.
QIODevice* deviceOf(voidpf pStream)
{
    return static_cast<QIODevice*>(pStream);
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

uLong ZCALLBACK writeDevice(voidpf, voidpf pStream, const void* pBuffer, uLong nSize)
{
    const qint64 nWritten = deviceOf(pStream)->write(static_cast<const char*>(pBuffer), qint64(nSize));
    return nWritten < 0 ? 0 : uLong(nWritten);
}

ZPOS64_T ZCALLBACK tellDevice(voidpf, voidpf pStream)
{
    const qint64 nPos = deviceOf(pStream)->pos();
    return nPos < 0 ? ZPOS64_T(-1) : ZPOS64_T(nPos);
}

long ZCALLBACK seekDevice(voidpf, voidpf pStream, ZPOS64_T nOffset, int nOrigin)
{
    QIODevice* pDevice = deviceOf(pStream);
    if (nOffset > ZPOS64_T(std::numeric_limits<qint64>::max()))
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

int ZCALLBACK closeDevice(voidpf, voidpf pStream)
{
    QIODevice* pDevice = deviceOf(pStream);
    // A file that could not be flushed fails its close.
    auto* pFile = qobject_cast<QFileDevice*>(pDevice);
    const bool bFlushed = !pFile || pFile->flush();
    pDevice->close();
    return bFlushed ? 0 : -1;
}

int ZCALLBACK deviceError(voidpf, voidpf pStream)
{
    auto* pFile = qobject_cast<QFileDevice*>(deviceOf(pStream));
    return pFile && pFile->error() != QFileDevice::NoError ? 1 : 0;
}

zlib_filefunc64_def deviceFunctions()
{
    zlib_filefunc64_def functions {};
    functions.zopen64_file = openDevice;
    functions.zread_file = readDevice;
    functions.zwrite_file = writeDevice;
    functions.ztell64_file = tellDevice;
    functions.zseek64_file = seekDevice;
    functions.zclose_file = closeDevice;
    functions.zerror_file = deviceError;
    functions.opaque = nullptr;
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
// The minizip we load reads no zip64 field: every size and offset must fit
// the classic 32-bit fields (0xffffffff itself means "see zip64"), and the
// entry count the end record's 16 bits.
constexpr quint64 kLimit32 = 0xffffffffu;
constexpr quint64 kMaxEntries = 0xfffe;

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

bool fits32(qint64 n)
{
    return n >= 0 && quint64(n) < kLimit32;
}

bool fits32(quint64 n)
{
    return n < kLimit32;
}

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
    zlib_filefunc64_def functions = deviceFunctions();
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
    const int nResult = baName.size() > 0xffff || baName.contains('\0') || m_nEntries >= kMaxEntries
            || !fits32(m_pDevice->pos())
        ? ZIP_PARAMERROR
        : zipOpenNewFileInZip4_64(m_pZip, baName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  options.nMethod, options.nLevel, options.bRaw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                  Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy, kUtf8NamesFlag, 0);
    if (nResult != ZIP_OK) {
        m_bFailed = true;
        return false;
    }
    m_bInEntry = true;
    m_nEntryBytes = 0;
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
    // Stops as soon as the entry or the archive outgrows what can be
    // written, not after gigabytes more.
    m_nEntryBytes += quint64(qMax<qint64>(nSize, 0));
    if (!fits32(m_nEntryBytes) || !fits32(m_pDevice->pos())) {
        m_bFailed = true;
        return false;
    }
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
    if (zipCloseFileInZip(m_pZip) != ZIP_OK || !fits32(m_nEntryBytes) || !fits32(m_pDevice->pos()))
        m_bFailed = true;
    return !m_bFailed;
}

bool MUZipWriter::endRawEntry(quint64 nUncompressedSize, quint32 nCrc)
{
    if (!m_bInEntry)
        return false;
    m_bInEntry = false;
    m_pEntry->close();
    if (zipCloseFileInZipRaw64(m_pZip, ZPOS64_T(nUncompressedSize), uLong(nCrc)) != ZIP_OK
        || !fits32(nUncompressedSize) || !fits32(m_pDevice->pos()))
        m_bFailed = true;
    return !m_bFailed;
}

bool MUZipWriter::close()
{
    if (!m_pZip)
        return false;
    if (m_bInEntry)
        endEntry();
    // The directory's own offset is a 32-bit field too.
    if (!fits32(m_pDevice->pos()))
        m_bFailed = true;
    if (zipClose(m_pZip, nullptr) != ZIP_OK)
        m_bFailed = true;
    m_pZip = nullptr;
    return !m_bFailed;
}

// ---- Reader -------------------------------------------------------------

class MUZipReader::EntryDevice : public QIODevice
{
public:
    explicit EntryDevice(void* pUnz) : m_pUnz(pUnz) {}
    bool isSequential() const override { return true; }
    bool failed() const { return m_bFailed; }
    void rebind(void* pUnz)
    {
        m_pUnz = pUnz;
        m_bFailed = false;
    }

protected:
    qint64 writeData(const char*, qint64) override { return -1; }
    qint64 readData(char* pData, qint64 nMax) override
    {
        const unsigned nNow = unsigned(qMin<qint64>(nMax, qint64(1) << 30));
        const int nRead = unzReadCurrentFile(m_pUnz, pData, nNow);
        if (nRead < 0) {
            m_bFailed = true;
            return -1;
        }
        return nRead;
    }

private:
    void* m_pUnz;
    bool m_bFailed = false;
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
    return m_pUnz != nullptr;
}

void MUZipReader::close()
{
    if (!m_pUnz)
        return;
    if (m_pEntry && m_pEntry->isOpen())
        closeEntry();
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
    if (!m_pUnz || !pInfo)
        return false;
    unz_file_info64 info {};
    if (unzGetCurrentFileInfo64(m_pUnz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    QByteArray baName(int(qMin<uLong>(info.size_filename, 0xffff)), Qt::Uninitialized);
    if (unzGetCurrentFileInfo64(m_pUnz, nullptr, baName.data(), uLong(baName.size()), nullptr, 0, nullptr, 0)
        != UNZ_OK)
        return false;
    pInfo->strName = entryName(baName, info.flag);
    pInfo->nCompressedSize = quint64(info.compressed_size);
    pInfo->nUncompressedSize = quint64(info.uncompressed_size);
    pInfo->nCrc = quint32(info.crc);
    pInfo->nMethod = int(info.compression_method);
    pInfo->nFlags = quint32(info.flag);
    return true;
}

QIODevice* MUZipReader::openEntry()
{
    if (!m_pUnz || (m_pEntry && m_pEntry->isOpen()))
        return nullptr;
    if (unzOpenCurrentFile(m_pUnz) != UNZ_OK)
        return nullptr;
    if (!m_pEntry)
        m_pEntry.reset(new EntryDevice(m_pUnz));
    m_pEntry->rebind(m_pUnz);
    m_pEntry->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return m_pEntry.get();
}

bool MUZipReader::closeEntry()
{
    if (!m_pEntry || !m_pEntry->isOpen())
        return false;
    m_pEntry->close();
    // A checksum error shows here, after the whole entry was read.
    const bool bClosed = unzCloseCurrentFile(m_pUnz) == UNZ_OK;
    return bClosed && !m_pEntry->failed();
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
