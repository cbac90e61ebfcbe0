// Undo and redo: the bytes are a sequence of the program's own edits, each
// made in a context (layout, scene, symbol level, playhead) that the bytes
// choose too. Undoing every step, whatever is shown, must give back what
// was saved first, and redoing every step what was saved last.
#include "fuzzcommon.h"

#include "undocontextedits.h"

#include <QCoreApplication>

#include <cstdint>

namespace {

// At most this many byte pairs are read: each edit costs a save or two.
constexpr int kMaxEdits = 12;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *pArgc, char ***pArgv)
{
    MurelFuzz::initApplication(pArgc, pArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const QByteArray baInput(reinterpret_cast<const char *>(pData), int(nSize));
    const QString strError = UndoContext::checkUndoRedoSequence(baInput, kMaxEdits);
    if (!strError.isEmpty())
        MurelFuzz::fail(qPrintable(strError), baInput.toHex());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
