// Packages: the bytes of a .murelpack extracted the way Import Project
// extracts one. Whatever the package holds, nothing may land outside the
// chosen folder.
#include "fuzzcommon.h"

#include "model/services/mupromptservice.h"
#include "model/io/mupackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *pArgc, char ***pArgv)
{
    MurelFuzz::initApplication(pArgc, pArgv);
    return 0;
}

// Checks the extraction twice: first the files the reader reports, then everything found on disk,
// which also catches a file that was written but not reported.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    QTemporaryDir dir(MurelFuzz::tempRoot() + QStringLiteral("/k-XXXXXX"));
    // The canonical form is needed because reported files are resolved the same way below; a link
    // in the temporary path would otherwise break the prefix comparison.
    const QString strRoot = QFileInfo(dir.path()).canonicalFilePath();
    const QString strPackage = strRoot + QStringLiteral("/In.murelpack");
    // Two levels below the root, so an entry that climbs one or two folders still lands where the
    // walk below finds it.
    const QString strFolder = strRoot + QStringLiteral("/Out/Demo");
    if (!MurelFuzz::writeFile(strPackage, QByteArray(reinterpret_cast<const char *>(pData), int(nSize))))
        return 0;
    MUMessageBoxResponder responder;
    {
        MUPackageReader reader;
        // Keeps a package that claims gigabytes from being refused for the
        // disk's sake only, and the run from filling it.
        reader.setAvailableBytesOverride(256LL * 1024 * 1024);
        const bool bExtracted = reader.extract(strPackage, strFolder);
        const QStringList lsPlaced = reader.extractedFiles();
        if (!bExtracted && !lsPlaced.isEmpty())
            MurelFuzz::fail("a refused package reports placed files");
        for (const QString &strFile : lsPlaced) {
            // The slash keeps a sibling such as "Demo2" from passing as "Demo". A reported file
            // that does not exist has an empty canonical path and fails too.
            if (!QFileInfo(strFile).canonicalFilePath().startsWith(strFolder + QLatin1Char('/')))
                MurelFuzz::fail("a reported file is outside the folder", strFile.toUtf8());
        }
    }
    // System makes the walk list broken links as well.
    QDirIterator it(strRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strPath = it.next();
        const QFileInfo fi(strPath);
        if (fi.isSymLink())
            MurelFuzz::fail("extraction made a symbolic link", strPath.toUtf8());
        if (strPath == strPackage || strPath == strRoot + QStringLiteral("/Out") || strPath == strFolder)
            continue;
        if (!strPath.startsWith(strFolder + QLatin1Char('/')))
            MurelFuzz::fail("extraction wrote outside its folder", strPath.toUtf8());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
