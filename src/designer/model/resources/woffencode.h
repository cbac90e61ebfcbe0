#pragma once

#include <QByteArray>
#include <QString>

// Encodes an sfnt font (TrueType or OpenType, not a collection) as WOFF 1.0:
// the tables are kept as they are, each zlib-compressed when that makes it
// smaller, in tag order and 4-byte aligned. The head table's checksum
// adjustment is recomputed for the font a WOFF reader rebuilds. Returns an
// empty array and sets *pStrError when the input is not a usable sfnt.
QByteArray woffEncode(const QByteArray& baSfnt, quint16 nMajorVersion, quint16 nMinorVersion,
                      QString* pStrError = nullptr);
