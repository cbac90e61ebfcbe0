// Moves elements of one scene through the undo stack: every command holds
// one geometry action that sets left and top of one element. Times building
// and pushing the commands, undoing them all and redoing them all, with a
// listener that writes each view message as the canvas bridge does.
// Usage: bench_command_move_bench [elements] [commands] [--quiet-views]
// (--quiet-views leaves the listener out.)
#include "benchmain.h"
#include "benchsupport.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "model/services/mupromptservice.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUndoStack>
#include <QVector>

#include <cstdio>

using bench::msSince;

namespace {

// The positions every element has now, in scene order.
QVector<QPointF> positions(const QVector<MUElement *> &lsElements)
{
    QVector<QPointF> lsPoints;
    lsPoints.reserve(lsElements.size());
    for (MUElement *pElement : lsElements)
        lsPoints.append(QPointF(pElement->getPositionX(), pElement->getPositionY()));
    return lsPoints;
}

} // namespace

int benchMain(QApplication &app, int, char **)
{
    const QStringList lsArgs = app.arguments();
    const bool bQuietViews = lsArgs.contains(QStringLiteral("--quiet-views"));
    QStringList lsNumbers = lsArgs.mid(1);
    lsNumbers.removeAll(QStringLiteral("--quiet-views"));
    const int nElements = lsNumbers.size() > 0 ? lsNumbers.at(0).toInt() : 1000;
    const int nCommands = lsNumbers.size() > 1 ? lsNumbers.at(1).toInt() : 10000;
    if (nElements < 1 || nCommands < 1) {
        std::fprintf(stderr, "usage: bench_command_move_bench [elements] [commands] [--quiet-views]\n");
        return 1;
    }
    MUMessageBoxResponder responder;

    MUDocument doc;
    auto *pScene = new MUScene();
    pScene->initDefault();
    doc.getSceneManager()->addScene(pScene, -1);
    QVector<MUElement *> lsElements;
    lsElements.reserve(nElements);
    for (int i = 0; i < nElements; ++i) {
        MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
        if (!pElement)
            return 1;
        pElement->initDefault();
        // A name of its own: a default name is searched for among all the
        // names of the scene, which would make the setup cubic.
        pElement->setName(QStringLiteral("box%1").arg(i));
        if (pScene->addElement(pElement, -1, nullptr) < 0) {
            std::fprintf(stderr, "addElement refused\n");
            return 1;
        }
        lsElements.append(pElement);
    }

    // What the canvas bridge does with every message: write its form.
    qint64 nMessages = 0;
    QByteArray baFirstForms;
    if (!bQuietViews) {
        QObject::connect(&doc, &IDocument::dataChanged, &app, [&doc, &nMessages, &baFirstForms](QObject *pObject) {
            QJsonObject joForm;
            static_cast<MUUpdateViewInfo *>(pObject)->serialize(joForm, &doc, nullptr);
            if (++nMessages <= 2)
                baFirstForms += QJsonDocument(joForm).toJson(QJsonDocument::Compact) + '\n';
        });
    }

    const QVector<QPointF> lsBefore = positions(lsElements);
    QUndoStack *pStack = doc.getUndoStack();
    QElapsedTimer timer;

    // Elements taken in a scattered order so that no position in the scene
    // list is favoured.
    double dBuildMs = 0;
    double dPushMs = 0;
    for (int i = 0; i < nCommands; ++i) {
        MUElement *pElement = lsElements.at(int((qint64(i) * 7919) % nElements));
        timer.restart();
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, &doc, 0, false);
        pAction->prepareChangeGeometryParams(pElement);
        pAction->setChangeGeometryProperty(MU::PropLeft, double(i % 997));
        pAction->setChangeGeometryProperty(MU::PropTop, double(i % 991) / 2);
        auto *pCommand = new MUCommand(&doc, QStringLiteral("Move"), nullptr, nullptr);
        pCommand->addAction(pAction);
        dBuildMs += msSince(timer);
        timer.restart();
        pStack->push(pCommand);
        dPushMs += msSince(timer);
    }
    const QVector<QPointF> lsAfter = positions(lsElements);
    if (lsAfter == lsBefore) {
        std::fprintf(stderr, "no element moved\n");
        return 1;
    }
    if (pStack->count() != nCommands) {
        std::fprintf(stderr, "the stack holds %d commands, not %d\n", pStack->count(), nCommands);
        return 1;
    }

    timer.restart();
    while (pStack->canUndo())
        pStack->undo();
    const double dUndoMs = msSince(timer);
    const bool bUndone = positions(lsElements) == lsBefore;

    timer.restart();
    while (pStack->canRedo())
        pStack->redo();
    const double dRedoMs = msSince(timer);
    const bool bRedone = positions(lsElements) == lsAfter;

    const double dPerCmd = 1000.0 / nCommands;
    std::printf("%d elements, %d commands%s\n", nElements, nCommands, bQuietViews ? " (no view listener)" : "");
    std::printf("build: %.2f us/command\n", dBuildMs * dPerCmd);
    std::printf("push (first redo): %.2f us/command\n", dPushMs * dPerCmd);
    std::printf("undo: %.2f us/command\n", dUndoMs * dPerCmd);
    std::printf("redo: %.2f us/command\n", dRedoMs * dPerCmd);
    std::printf("positions back after undo: %s, again after redo: %s\n", bUndone ? "yes" : "NO",
                bRedone ? "yes" : "NO");
    std::printf("view messages written: %lld; the first two:\n%s", static_cast<long long>(nMessages),
                baFirstForms.constData());
    std::printf("peak memory (VmHWM): %.1f MiB\n", bench::peakRssKiB() / 1024.0);
    if (!bQuietViews && nMessages == 0) {
        std::fprintf(stderr, "no view message was written\n");
        return 1;
    }
    return bUndone && bRedone ? 0 : 1;
}
