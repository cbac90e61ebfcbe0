// Project files: the bytes of a .murel opened the way File > Open opens a
// project. A project that opens must save and reopen to the same project.
#include "fuzzcommon.h"

#include "model/document/imessagebox.h"
#include "model/document/mudocument.h"
#include "model/document/mudocumentfiles.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdint>

namespace {

// Opens strPath into a new document and gives what saving it writes;
// false when the project is refused.
bool openAndSave(const QString &strPath, QByteArray &baSaved)
{
    MUDocument doc;
    doc.setFileName(strPath);
    if (!MUDocumentFiles::open(doc))
        return false;
    if (!doc.saveDataToJson(baSaved))
        MurelFuzz::fail("an opened project cannot be saved");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *pArgc, char ***pArgv)
{
    MurelFuzz::initApplication(pArgc, pArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    QTemporaryDir dir(MurelFuzz::tempRoot() + QStringLiteral("/p-XXXXXX"));
    const QString strFirst = dir.path() + QStringLiteral("/Fuzz.murel");
    const QString strSecond = dir.path() + QStringLiteral("/Again.murel");
    if (!MurelFuzz::writeFile(strFirst, QByteArray(reinterpret_cast<const char *>(pData), int(nSize))))
        return 0;
    MUMessageBoxResponder responder;
    QByteArray baFirst;
    if (openAndSave(strFirst, baFirst)) {
        QJsonParseError error;
        const QJsonDocument jdFirst = QJsonDocument::fromJson(baFirst, &error);
        if (error.error != QJsonParseError::NoError || !jdFirst.isObject())
            MurelFuzz::fail("a saved project is no JSON object", baFirst.left(4096));
        if (!MurelFuzz::writeFile(strSecond, baFirst))
            return 0;
        QByteArray baSecond;
        if (!openAndSave(strSecond, baSecond))
            MurelFuzz::fail("a saved project does not open again", baFirst.left(4096));
        if (QJsonDocument::fromJson(baSecond) != jdFirst)
            MurelFuzz::fail("a saved project reopens to another project",
                            baFirst.left(4096) + "\n---\n" + baSecond.left(4096));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
