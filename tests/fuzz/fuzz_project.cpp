// Project files: the bytes of a .murel opened the way File > Open opens a
// project. A project that opens must save and reopen to the same project.
#include "fuzzcommon.h"

#include "model/document/imessagebox.h"
#include "model/document/mudocument.h"
#include "model/document/mudocumentfiles.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <climits>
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

// How much of a project a failed check prints; all of it with
// MUREL_FUZZ_VERBOSE set.
int detailSize()
{
    static const int n = qEnvironmentVariableIsEmpty("MUREL_FUZZ_VERBOSE") ? 4096 : INT_MAX;
    return n;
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
            MurelFuzz::fail("a saved project is no JSON object", baFirst.left(detailSize()));
        if (!MurelFuzz::writeFile(strSecond, baFirst))
            return 0;
        QByteArray baSecond;
        if (!openAndSave(strSecond, baSecond))
            MurelFuzz::fail("a saved project does not open again", baFirst.left(detailSize()));
        if (QJsonDocument::fromJson(baSecond) != jdFirst)
            MurelFuzz::fail("a saved project reopens to another project",
                            baFirst.left(detailSize()) + "\n---\n" + baSecond.left(detailSize()));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
