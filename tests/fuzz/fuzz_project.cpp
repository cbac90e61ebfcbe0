// Project files: the bytes of a .murel opened the way File > Open opens a
// project. A project that opens must save and reopen to the same project.
#include "fuzzcommon.h"

#include "model/services/mupromptservice.h"
#include "model/document/mudocument.h"
#include "model/io/mudocumentfiles.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// A timeline read from a file without per-layout animations keeps an empty
// entry for the base layout, which the next read leaves out; both mean "no
// animations", so such entries do not count as a difference.
QJsonValue withoutEmptyLayouts(const QJsonValue &jv)
{
    if (jv.isArray()) {
        QJsonArray ja;
        for (const QJsonValue &jvItem : jv.toArray())
            ja.append(withoutEmptyLayouts(jvItem));
        return ja;
    }
    if (!jv.isObject())
        return jv;
    QJsonObject jo = jv.toObject();
    for (auto it = jo.begin(); it != jo.end(); ++it) {
        QJsonValue jvChild = withoutEmptyLayouts(it.value());
        if (it.key() == QLatin1String("respAnims") && jvChild.isArray()) {
            QJsonArray jaKept;
            for (const QJsonValue &jvLayout : jvChild.toArray()) {
                const QJsonValue jvAnims = jvLayout.toObject().value(QStringLiteral("animations"));
                if (!(jvAnims.isArray() && jvAnims.toArray().isEmpty()))
                    jaKept.append(jvLayout);
            }
            jvChild = jaKept;
        }
        it.value() = jvChild;
    }
    return jo;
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
    // Both reads use one path: a project remembers where it was saved, so a
    // copy elsewhere differs in that on purpose.
    const QString strFirst = dir.path() + QStringLiteral("/Fuzz.murel");
    const QString &strSecond = strFirst;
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
        if (withoutEmptyLayouts(QJsonDocument::fromJson(baSecond).object()) != withoutEmptyLayouts(jdFirst.object()))
            MurelFuzz::fail("a saved project reopens to another project",
                            baFirst.left(detailSize()) + "\n---\n" + baSecond.left(detailSize()));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
