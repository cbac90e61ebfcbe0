// Copies animated elements of mixed kinds from one document and pastes them
// into another: reading the clipboard, building the paste command, running
// it with a listener that writes each view message as the canvas bridge
// does, then undo and redo. Compared with parsing and writing the copied
// array as JSON text, in the same run.
// Usage: bench_clipboard_paste_bench [elements]
#include "benchmain.h"
#include "benchsupport.h"
#include "commands/canvas/mucanvaspaste.h"
#include "commands/mucommand.h"
#include "commands/muupdateviewinfo.h"
#include "model/document/muclipboard.h"
#include "model/services/mupromptservice.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUndoStack>

#include <cstdio>

using bench::msSince;

namespace {

// Sets up two temporary documents, fills the source with selected, animated elements and carries
// them through the clipboard into the target. Reading the clipboard, building the command and
// submitting it are timed separately and summed into the paste total; undo and redo are timed
// afterwards and stay outside it. The order matters: copying has to precede reading, and undo acts
// on what submit left on the target's undo stack. Each project gets a subfolder of its own in one
// temporary directory, so their files stay apart.
bool openProject(MUDocument &doc, QTemporaryDir &dir, const char *pszName)
{
    const QString strName = QString::fromLatin1(pszName);
    QDir().mkpath(dir.filePath(strName));
    doc.setFileName(dir.filePath(strName + "/" + strName + ".murel"));
    return doc.openTempDocument(1000, 800, 1, false);
}

} // namespace

int benchMain(QApplication &app, int, char **)
{
    // Argument 0 is the program name. Text that is not a number makes toInt return 0, which the
    // check below turns into the usage message.
    const int nElements = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 1000;
    if (nElements < 1) {
        std::fprintf(stderr, "usage: bench_clipboard_paste_bench [elements]\n");
        return 1;
    }
    MUMessageBoxResponder responder;
    QTemporaryDir dir;
    MUDocument source;
    MUDocument target;
    if (!openProject(source, dir, "S") || !openProject(target, dir, "T"))
        return 1;

    MUScene *pScene = source.getSceneManager()->getCurrentScene();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    const MU::ElementType aKinds[] = {MU::ElementDiv, MU::ElementText, MU::ElementShape, MU::ElementDiv};
    // Kinds repeat every four elements, so half are divs. Element 703, for example, is a div at
    // left 3 and top 203, animated from 3 to 53 between times 0 and 1000.
    for (int i = 0; i < nElements; ++i) {
        MUElement *pElement = MUElementFactory::createElement(aKinds[i % 4]);
        pElement->initDefault();
        pElement->setName(QStringLiteral("e%1").arg(i));
        pScene->addElement(pElement, -1, nullptr);
        pElement->setPositionX(i % 700);
        pElement->setPositionY(i % 500);
        pElement->setSelected(true);
        auto *pAnimation = new MUAnimation(pElement);
        auto *pKeyframe = new MUKeyframe(MU::PropLeft, pElement, QPair<int, int>(0, 0));
        pKeyframe->addKeyValue(new MUKeyValue(0, double(i % 700)), QEasingCurve::Linear, false);
        pKeyframe->addKeyValue(new MUKeyValue(1000, double(i % 700 + 50)), QEasingCurve::Linear, false);
        pAnimation->addKeyframe(pKeyframe);
        pTimeline->addAnimation(pAnimation, QPair<int, int>(0, 0));
    }
    MUClipBoard::getInstance()->copyElements(&source);
    // The clipboard owns this object and may drop it when its contents change, so it must not be
    // deleted here, and nothing may be copied before readElementData has used it.
    const QMimeData *pData = QGuiApplication::clipboard()->mimeData();

    qint64 nMessages = 0;
    QMap<int, int> mapKinds;
    // Connected after the setup, so messages from opening the target are not counted. The counters
    // are not reset between phases: submit, undo and redo all add to them.
    QObject::connect(&target, &IDocument::dataChanged, &app, [&target, &nMessages, &mapKinds](QObject *pObject) {
        auto *pInfo = static_cast<MUUpdateViewInfo *>(pObject);
        ++mapKinds[pInfo->cmd];
        QJsonObject joForm;
        pInfo->serialize(joForm, &target, nullptr);
        // The text is thrown away; producing it is the point, since the listener runs inside the
        // emitting call and its cost lands in the phase being timed.
        QJsonDocument(joForm).toJson(QJsonDocument::Compact);
        ++nMessages;
    });

    QElapsedTimer timer;
    timer.start();
    QJsonArray jaEntries;
    if (!MUClipBoard::readElementData(pData, jaEntries))
        return 1;
    const double dReadMs = msSince(timer);
    timer.restart();
    MUCanvasPaste::Placement placement;
    placement.viewport.nWidth = 1200;
    placement.viewport.nHeight = 900;
    MUCanvasPaste::ElementPaste paste =
        MUCanvasPaste::pasteElements(&target, jaEntries, &source, pScene, true, placement);
    if (!paste.pCommand)
        return 1;
    const double dBuildMs = msSince(timer);
    timer.restart();
    MUCanvasPaste::submit(&target, paste);
    const double dSubmitMs = msSince(timer);
    // Taken before the undo below, while the pasted elements are still in the scene. The exit
    // status compares this number with the number created.
    const int nPasted = target.getSceneManager()->getCurrentScene()->getChildren().size();

    timer.restart();
    target.getUndoStack()->undo();
    const double dUndoMs = msSince(timer);
    timer.restart();
    target.getUndoStack()->redo();
    const double dRedoMs = msSince(timer);

    // The reference: the same array as JSON text, parsed and written.
    const QByteArray baText = QJsonDocument(jaEntries).toJson(QJsonDocument::Compact);
    timer.restart();
    // The input text is made before the timer restarts, so only one parse and one write are
    // measured.
    const QByteArray baAgain = QJsonDocument::fromJson(baText).toJson(QJsonDocument::Compact);
    const double dJsonMs = msSince(timer);

    const double dPasteMs = dReadMs + dBuildMs + dSubmitMs;
    std::printf("%d animated elements (%lld bytes of JSON text), %d pasted\n", nElements,
                static_cast<long long>(baText.size()), nPasted);
    std::printf("read: %.1f ms, build: %.1f ms, submit with view messages: %.1f ms (%lld messages)\n", dReadMs,
                dBuildMs, dSubmitMs, static_cast<long long>(nMessages));
    std::printf("paste total: %.1f ms; JSON parse and write: %.1f ms; ratio %.2f\n", dPasteMs, dJsonMs,
                dJsonMs > 0 ? dPasteMs / dJsonMs : 0.0);
    std::printf("messages by view-update id:");
    // QMap iterates in ascending key order, so ids print sorted; an id 5 seen 20 times would
    // appear as "5 x20".
    for (auto it = mapKinds.cbegin(); it != mapKinds.cend(); ++it)
        std::printf(" %d x%d", it.key(), it.value());
    std::printf("\n");
    std::printf("undo: %.1f ms, redo: %.1f ms\n", dUndoMs, dRedoMs);
    std::printf("peak memory (VmHWM): %.1f MiB\n", bench::peakRssKiB() / 1024.0);
    // Succeeds only if the target scene's child count equals the number of elements made and the
    // JSON round trip keeps its length. Timings never affect the exit status.
    return nPasted == nElements && baAgain.size() == baText.size() ? 0 : 1;
}
