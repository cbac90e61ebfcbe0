#pragma once

#include <QtGlobal>

// Where a long copy reports the bytes it moved; the author may cancel it
// there. Made by MUPromptService::progress(); deleting it closes it.
class MUProgressSink
{
public:
    virtual ~MUProgressSink() = default;
    virtual void addCopiedBytes(qint64 nBytes) = 0;
    virtual bool wasCanceled() const = 0;

    // Copies larger than this show their progress.
    static qint64 minimumBytesToShow() { return 20971520; }
};
