// Canvas command packets: the text the canvas page hands to
// submitCommandFromJS. Whatever the packet holds, building its commands
// must not crash, and undoing the step it makes must give the elements
// their places and sizes back.
#include "fuzzcommon.h"

#include "canvaspacketfixture.h"
#include "commands/canvas/mucanvasedits.h"
#include "commands/mucommand.h"

#include <QCoreApplication>
#include <QtWidgets/QUndoStack>

#include <cstdint>

namespace {

QList<double> geometryOf(MUScene *pScene)
{
    QList<double> ls;
    for (MUElement *pElement : pScene->getChildren())
        ls << pElement->getPositionX() << pElement->getPositionY() << pElement->getSizeW() << pElement->getSizeH();
    return ls;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *pArgc, char ***pArgv)
{
    MurelFuzz::initApplication(pArgc, pArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const QByteArray baPacket(reinterpret_cast<const char *>(pData), int(nSize));
    {
        CanvasPacketDocument doc;
        QObject sender;
        const QList<double> lsBefore = geometryOf(doc.pScene);
        MUCanvasEdits::Commands commands = MUCanvasEdits(&doc.document).buildFromPacket(baPacket, &sender);
        if (commands.pLocal) {
            commands.pLocal->redo();
            delete commands.pLocal;
        }
        if (commands.pCommand) {
            doc.document.submitCommand(commands.pCommand, false);
            doc.document.getUndoStack()->undo();
            if (geometryOf(doc.pScene) != lsBefore)
                MurelFuzz::fail("undoing a packet's step leaves the elements moved", baPacket);
            doc.document.getUndoStack()->redo();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
