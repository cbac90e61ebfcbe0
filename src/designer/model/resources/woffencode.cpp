/*
 * Turns a plain sfnt font into a WOFF 1.0 byte array in one pass over memory. readSfnt() checks
 * the input and copies its tables out in tag order, fixHeadChecksumAdjustment() then patches the
 * head table's copy, and woffEncode() compresses the tables and puts header, directory and data
 * together. The patch has to come before compression, since the stored bytes are taken from the
 * patched copy. The helpers at the top read and write big-endian numbers and do not check bounds,
 * so callers check sizes first. Errors travel as false or an empty array, with the text in
 * pStrError.
 */
#include "model/resources/woffencode.h"

#include <QtEndian>
#include <QVector>

#include <algorithm>
#include <zlib.h>

namespace {

struct SfntTable {
    quint32 nTag = 0;
    quint32 nOffset = 0;
    quint32 nLength = 0;
    QByteArray baData;
};

quint32 readU32(const QByteArray& ba, int nPos)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(ba.constData() + nPos));
}

quint16 readU16(const QByteArray& ba, int nPos)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(ba.constData() + nPos));
}

void appendU32(QByteArray& ba, quint32 nValue)
{
    uchar buf[4];
    qToBigEndian(nValue, buf);
    ba.append(reinterpret_cast<const char*>(buf), 4);
}

void appendU16(QByteArray& ba, quint16 nValue)
{
    uchar buf[2];
    qToBigEndian(nValue, buf);
    ba.append(reinterpret_cast<const char*>(buf), 2);
}

void writeU32(QByteArray& ba, int nPos, quint32 nValue)
{
    qToBigEndian(nValue, reinterpret_cast<uchar*>(ba.data() + nPos));
}

// Rounds up to the next multiple of 4: 5 gives 8, and 8 stays 8.
quint32 padded4(quint32 n)
{
    return (n + 3u) & ~3u;
}

// Sum of the big-endian 32-bit words, the data zero-padded to a multiple of 4.
quint32 checksum(const QByteArray& ba)
{
    quint32 nSum = 0;
    const int nFull = ba.size() & ~3;
    // Unsigned overflow is intended here: sfnt checksums are sums modulo 2^32.
    for (int i = 0; i < nFull; i += 4)
        nSum += readU32(ba, i);
    if (nFull < ba.size()) {
        // The one to three bytes left over fill the word from its high end: a tail of AB CD counts
        // as 0xABCD0000.
        uchar last[4] = {0, 0, 0, 0};
        for (int i = nFull; i < ba.size(); ++i)
            last[i - nFull] = static_cast<uchar>(ba.at(i));
        nSum += qFromBigEndian<quint32>(last);
    }
    return nSum;
}

constexpr quint32 TAG_HEAD = 0x68656164; // 'head'

// A table's checksum; the head table's counts its checksum adjustment as 0.
quint32 tableChecksum(const SfntTable& table)
{
    quint32 nSum = checksum(table.baData);
    // Bytes 8 to 11 of head hold the adjustment. They form one whole word of the sum, so
    // subtracting that word equals summing with a zero there, even when the sum has wrapped.
    if (table.nTag == TAG_HEAD && table.baData.size() >= 12)
        nSum -= readU32(table.baData, 8);
    return nSum;
}

bool fail(QString* pStrError, const QString& strError)
{
    if (pStrError)
        *pStrError = strError;
    return false;
}

// Fills vTables, which must come in empty because the duplicate check compares against what it
// already holds. On failure nFlavor and vTables may be partly filled, so the caller must drop
// them.
bool readSfnt(const QByteArray& baSfnt, quint32& nFlavor, QVector<SfntTable>& vTables, QString* pStrError)
{
    if (baSfnt.size() < 12)
        return fail(pStrError, "The font file is too short");
    nFlavor = readU32(baSfnt, 0);
    if (nFlavor == 0x74746366) // 'ttcf'
        return fail(pStrError, "Font collections cannot be encoded");
    if (nFlavor != 0x00010000 && nFlavor != 0x4F54544F /* OTTO */ && nFlavor != 0x74727565 /* true */)
        return fail(pStrError, "The file is not a TrueType or OpenType font");
    const quint16 nNumTables = readU16(baSfnt, 4);
    if (nNumTables == 0)
        return fail(pStrError, "The font has no tables");
    // 12 bytes of header and 16 for each directory entry: a font of 10 tables needs at least 172
    // bytes. After this check the reads in the loop stay inside the array.
    if (12 + 16 * int(nNumTables) > baSfnt.size())
        return fail(pStrError, "The font's table directory is truncated");
    for (int i = 0; i < nNumTables; ++i) {
        const int nEntry = 12 + 16 * i;
        SfntTable table;
        table.nTag = readU32(baSfnt, nEntry);
        // The entry's checksum at offset 4 is skipped, as checksums are computed anew from the
        // data.
        table.nOffset = readU32(baSfnt, nEntry + 8);
        table.nLength = readU32(baSfnt, nEntry + 12);
        // Added in 64 bits, since offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits
        // and pass.
        if (quint64(table.nOffset) + table.nLength > quint64(baSfnt.size()))
            return fail(pStrError, "A font table lies outside the file");
        for (const SfntTable& other : vTables) {
            if (other.nTag == table.nTag)
                return fail(pStrError, "The font has a table twice");
        }
        table.baData = baSfnt.mid(int(table.nOffset), int(table.nLength));
        vTables.append(table);
    }
    // Both the WOFF directory and the sfnt directory summed for the head adjustment follow this
    // order, so the two must not be sorted apart.
    std::sort(vTables.begin(), vTables.end(),
              [](const SfntTable& a, const SfntTable& b) { return a.nTag < b.nTag; });
    return true;
}

// Sets head.checkSumAdjustment for the sfnt a WOFF reader rebuilds: the
// directory in tag order, each table 4-byte aligned.
void fixHeadChecksumAdjustment(quint32 nFlavor, QVector<SfntTable>& vTables)
{
    SfntTable* pHead = nullptr;
    for (SfntTable& table : vTables) {
        if (table.nTag == TAG_HEAD)
            pHead = &table;
    }
    // A font without a head table, or with one too short for the field, is encoded with its tables
    // unchanged.
    if (!pHead || pHead->baData.size() < 12)
        return;
    // Must be zero before the sums below: the adjustment is defined over a font whose own field is
    // 0. Writing detaches the array, so the caller's font data stays as it was.
    writeU32(pHead->baData, 8, 0);

    const quint16 nNumTables = quint16(vTables.size());
    quint16 nEntrySelector = 0;
    // Finds the largest power of two not above the table count. For 10 tables the selector ends at
    // 3, the search range is 8 * 16 = 128 and the range shift is 160 - 128 = 32.
    while ((2u << nEntrySelector) <= nNumTables)
        ++nEntrySelector;
    const quint16 nSearchRange = quint16((1u << nEntrySelector) * 16);
    QByteArray baDir;
    appendU32(baDir, nFlavor);
    appendU16(baDir, nNumTables);
    appendU16(baDir, nSearchRange);
    appendU16(baDir, nEntrySelector);
    appendU16(baDir, quint16(nNumTables * 16 - nSearchRange));
    quint32 nOffset = 12 + 16u * nNumTables;
    quint32 nSum = 0;
    for (const SfntTable& table : vTables) {
        // Plain checksum() is enough, because head's field is zero at this point.
        const quint32 nTableSum = checksum(table.baData);
        appendU32(baDir, table.nTag);
        appendU32(baDir, nTableSum);
        appendU32(baDir, nOffset);
        appendU32(baDir, quint32(table.baData.size()));
        nOffset += padded4(quint32(table.baData.size()));
        nSum += nTableSum;
    }
    nSum += checksum(baDir);
    // With this value in place the words of the whole rebuilt font add up to 0xB1B0AFBA, as
    // OpenType requires.
    writeU32(pHead->baData, 8, 0xB1B0AFBAu - nSum);
}

} // namespace

QByteArray woffEncode(const QByteArray& baSfnt, quint16 nMajorVersion, quint16 nMinorVersion, QString* pStrError)
{
    quint32 nFlavor = 0;
    QVector<SfntTable> vTables;
    if (!readSfnt(baSfnt, nFlavor, vTables, pStrError))
        return QByteArray();
    fixHeadChecksumAdjustment(nFlavor, vTables);

    const int nNumTables = vTables.size();
    // 44 bytes of header and 20 for each directory entry, always a multiple of 4, so padding the
    // table data alone keeps the tables aligned in the file.
    const quint32 nHeaderSize = 44 + 20u * quint32(nNumTables);
    QByteArray baDirectory;
    QByteArray baTables;
    quint32 nTotalSfntSize = 12 + 16u * quint32(nNumTables);
    for (const SfntTable& table : vTables) {
        const quint32 nOrigLength = quint32(table.baData.size());
        QByteArray baStored = table.baData;
        if (nOrigLength > 0) {
            // In and out: first the room in the buffer, after compress2() the bytes really used.
            uLongf nCompLength = compressBound(nOrigLength);
            QByteArray baCompressed(int(nCompLength), Qt::Uninitialized);
            const int nRc = compress2(reinterpret_cast<Bytef*>(baCompressed.data()), &nCompLength,
                                      reinterpret_cast<const Bytef*>(table.baData.constData()), nOrigLength,
                                      Z_BEST_COMPRESSION);
            if (nRc != Z_OK) {
                fail(pStrError, "Compressing a font table failed");
                return QByteArray();
            }
            // Strictly smaller, because a WOFF reader takes equal stored and original lengths to
            // mean an uncompressed table.
            if (nCompLength < nOrigLength)
                baStored = baCompressed.left(int(nCompLength));
        }
        appendU32(baDirectory, table.nTag);
        // Taken before the table is appended, so it is the table's offset from the start of the
        // file.
        appendU32(baDirectory, nHeaderSize + quint32(baTables.size()));
        appendU32(baDirectory, quint32(baStored.size()));
        appendU32(baDirectory, nOrigLength);
        appendU32(baDirectory, tableChecksum(table));
        baTables.append(baStored);
        // The padding is not part of the stored length written above: 10 stored bytes are followed
        // by 2 zeros.
        baTables.append(QByteArray(int(padded4(quint32(baStored.size())) - quint32(baStored.size())), '\0'));
        // Counts the uncompressed, padded size, which is what a reader needs for the rebuilt sfnt.
        nTotalSfntSize += padded4(nOrigLength);
    }

    QByteArray baWoff;
    baWoff.reserve(int(nHeaderSize) + baTables.size());
    appendU32(baWoff, 0x774F4646); // 'wOFF'
    appendU32(baWoff, nFlavor);
    appendU32(baWoff, nHeaderSize + quint32(baTables.size()));
    appendU16(baWoff, quint16(nNumTables));
    // The reserved field, which WOFF wants to be 0.
    appendU16(baWoff, 0);
    appendU32(baWoff, nTotalSfntSize);
    appendU16(baWoff, nMajorVersion);
    appendU16(baWoff, nMinorVersion);
    for (int i = 0; i < 5; ++i) // no metadata, no private data
        appendU32(baWoff, 0);
    baWoff.append(baDirectory);
    baWoff.append(baTables);
    return baWoff;
}
