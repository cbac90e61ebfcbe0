#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

#include <sys/stat.h>

// File helpers the tests that work on folders share.
namespace MurelTest {

// Writes the bytes, making the folders on the way; true when all were written.
inline bool writeFile(const QString &strPath, const QByteArray &ba)
{
    QDir().mkpath(QFileInfo(strPath).path());
    QFile f(strPath);
    return f.open(QIODevice::WriteOnly) && f.write(ba) == ba.size();
}

// A PNG file of one colour.
inline QByteArray pngBytes(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray ba;
    QBuffer buffer(&ba);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ba;
}

inline QByteArray readFile(const QString &strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below strFolder, relative, sorted.
inline QStringList listTree(const QString &strFolder)
{
    QStringList ls;
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        ls << QDir(strFolder).relativeFilePath(it.next());
    ls.sort();
    return ls;
}

// Every entry below strFolder, folders and hidden ones too, relative,
// sorted.
inline QStringList listEntries(const QString &strFolder)
{
    QStringList ls;
    QDirIterator it(strFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ls << QDir(strFolder).relativeFilePath(it.next());
    ls.sort();
    return ls;
}

// What stands at the path itself, a link not followed.
inline bool isLinkAt(const QString &strPath)
{
    struct stat st;
    return ::lstat(QFile::encodeName(strPath).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

inline bool isRegularAt(const QString &strPath)
{
    struct stat st;
    return ::lstat(QFile::encodeName(strPath).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace MurelTest
