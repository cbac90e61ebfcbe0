#pragma once

// Zip archives for tests: deflate data made up front and archives written
// byte by byte, so that what is tested is not only what our writer makes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <zlib.h>

namespace MurelTest {

// Raw deflate data that inflates to nMiB mebibytes of zero bytes, with their
// CRC-32: one compressed mebibyte repeated, so that gigabytes of zeros cost
// the test a few megabytes and no inflating.
struct DeflatedZeros
{
    QByteArray m_baData;
    quint32 m_nCrc = 0;
};

inline DeflatedZeros deflatedZeroMebibytes(int nMiB)
{
    const QByteArray baMiB(1 << 20, '\0');
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray baPiece(int(deflateBound(&stream, uLong(baMiB.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(baMiB.constData()));
    stream.avail_in = uInt(baMiB.size());
    stream.next_out = reinterpret_cast<Bytef*>(baPiece.data());
    stream.avail_out = uInt(baPiece.size());
    // A full flush ends the piece on a byte boundary and refers to nothing
    // before it, so copies of it follow each other as one stream.
    deflate(&stream, Z_FULL_FLUSH);
    baPiece.truncate(baPiece.size() - int(stream.avail_out));
    char szEnd[16];
    stream.next_out = reinterpret_cast<Bytef*>(szEnd);
    stream.avail_out = sizeof szEnd;
    deflate(&stream, Z_FINISH);
    const int nEnd = int(sizeof szEnd - stream.avail_out);
    deflateEnd(&stream);

    DeflatedZeros zeros;
    const uLong nPieceCrc = crc32(0, reinterpret_cast<const Bytef*>(baMiB.constData()), uInt(baMiB.size()));
    zeros.m_baData.reserve(baPiece.size() * nMiB + nEnd);
    for (int i = 0; i < nMiB; ++i) {
        zeros.m_baData += baPiece;
        zeros.m_nCrc = quint32(crc32_combine(zeros.m_nCrc, nPieceCrc, baMiB.size()));
    }
    zeros.m_baData.append(szEnd, nEnd);
    return zeros;
}

// One stored entry of a hand-made archive: its name as raw bytes and its
// general purpose flags (0x800 marks the name as UTF-8).
struct HandEntry
{
    QByteArray m_baName;
    quint16 m_nFlags = 0;
    QByteArray m_baData;
};

// A zip archive laid out byte by byte, as another tool writes it: stored
// entries, made on MS-DOS, no extra fields.
inline QByteArray handMadeZip(const QList<HandEntry>& lsEntries)
{
    auto le16 = [](QByteArray& ba, quint16 n) {
        char sz[2];
        qToLittleEndian(n, sz);
        ba.append(sz, 2);
    };
    auto le32 = [](QByteArray& ba, quint32 n) {
        char sz[4];
        qToLittleEndian(n, sz);
        ba.append(sz, 4);
    };
    QByteArray baZip;
    QByteArray baDirectory;
    for (const HandEntry& e : lsEntries) {
        const quint32 nCrc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(e.m_baData.constData()), uInt(e.m_baData.size())));
        const quint32 nOffset = quint32(baZip.size());
        // Fields shared by the local header (from "version needed") and
        // the directory record.
        QByteArray baCommon;
        le16(baCommon, 20);
        le16(baCommon, e.m_nFlags);
        le16(baCommon, 0); // stored
        le16(baCommon, 0); // time
        le16(baCommon, 0x21); // 1980-01-01
        le32(baCommon, nCrc);
        le32(baCommon, quint32(e.m_baData.size()));
        le32(baCommon, quint32(e.m_baData.size()));
        le16(baCommon, quint16(e.m_baName.size()));
        le16(baCommon, 0); // extra field

        le32(baZip, 0x04034b50);
        baZip += baCommon;
        baZip += e.m_baName;
        baZip += e.m_baData;

        le32(baDirectory, 0x02014b50);
        le16(baDirectory, 20); // made by MS-DOS, format 2.0
        baDirectory += baCommon;
        le16(baDirectory, 0); // comment
        le16(baDirectory, 0); // disk
        le16(baDirectory, 0); // internal attributes
        le32(baDirectory, 0); // external attributes
        le32(baDirectory, nOffset);
        baDirectory += e.m_baName;
    }
    const quint32 nDirectoryAt = quint32(baZip.size());
    baZip += baDirectory;
    le32(baZip, 0x06054b50);
    le16(baZip, 0);
    le16(baZip, 0);
    le16(baZip, quint16(lsEntries.size()));
    le16(baZip, quint16(lsEntries.size()));
    le32(baZip, quint32(baDirectory.size()));
    le32(baZip, nDirectoryAt);
    le16(baZip, 0);
    return baZip;
}

} // namespace MurelTest
