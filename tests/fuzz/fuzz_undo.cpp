// Undo and redo: the bytes are a sequence of the program's own edits, each
// made in a context (layout, scene, symbol level, playhead) that the bytes
// choose too. Undoing every step, whatever is shown, must give back what
// was saved first, and redoing every step what was saved last.
#include "fuzzcommon.h"

#include "undocontextedits.h"

#include <QCoreApplication>

#include <cstdint>

namespace {

// At most this many bytes are read: each edit costs a save or two.
constexpr int kMaxOperations = 12;

UndoContext::Context contextOf(uint8_t nByte)
{
    static const LayoutKey aLayouts[] = {{0, 0}, {2, 0}, {3, 0}};
    static const int aTimes[] = {0, 250, 500, 1200};
    UndoContext::Context context;
    context.layout = aLayouts[nByte % 3];
    context.nScene = (nByte / 3) % 2;
    context.bInSymbol = (nByte / 6) % 4 == 3;
    context.nTime = aTimes[(nByte / 24) % 4];
    return context;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *pArgc, char ***pArgv)
{
    MurelFuzz::initApplication(pArgc, pArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const QByteArray baInput(reinterpret_cast<const char *>(pData), int(nSize));
    {
        UndoContext::Project p;
        if (!p.build())
            MurelFuzz::fail("the project to edit cannot be built");
        const UndoContext::Context first;
        p.show(first);
        const QByteArray baFirst = p.savedContent();
        UndoContext::Context last = first;
        int nSteps = 0;
        // Pairs of bytes: where the author is, then what they do there.
        for (int i = 0; i + 1 < baInput.size() && i < 2 * kMaxOperations; i += 2) {
            const UndoContext::Context context = contextOf(uint8_t(baInput.at(i)));
            p.show(context);
            const int nEdit = uint8_t(baInput.at(i + 1)) % UndoContext::kEditCount;
            if (UndoContext::applyEdit(p, static_cast<UndoContext::Edit>(nEdit))) {
                ++nSteps;
                last = context;
            }
        }
        p.show(last);
        const QByteArray baLast = p.savedContent();
        if (nSteps != p.document.getUndoStack()->count())
            MurelFuzz::fail("an edit added other than one undo step", baInput);

        // Undone and redone with the layouts, scenes and playheads of the
        // input shown in turn.
        for (int n = 0; n < nSteps; ++n) {
            p.show(contextOf(uint8_t(baInput.at((2 * n) % baInput.size()))));
            p.document.getUndoStack()->undo();
        }
        p.show(first);
        if (p.savedContent() != baFirst)
            MurelFuzz::fail("undoing every step does not give back the first save", baInput);
        for (int n = 0; n < nSteps; ++n) {
            p.show(contextOf(uint8_t(baInput.at((2 * n + 1) % baInput.size()))));
            p.document.getUndoStack()->redo();
        }
        p.show(last);
        if (p.savedContent() != baLast)
            MurelFuzz::fail("redoing every step does not give back the last save", baInput);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
