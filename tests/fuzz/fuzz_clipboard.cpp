// Clipboard data: the bytes of "murel-element", "event-action-data",
// "action-data", "murel-resource" and "murel/scene" as another program
// may have put them on the clipboard. Element data the reader accepts is
// made into elements as a paste makes them (also as another process's
// data, against no document), and those must write what they read back
// the same way; accepted scene data is made into scenes as a scene paste
// makes them.
#include "fuzzcommon.h"

#include "model/services/mupromptservice.h"
#include "model/animation/mutimelineclipdata.h"
#include "model/document/muclipboard.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/muscene.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include <cstdint>
#include <memory>

namespace {

// Created once and kept for the whole process, so that an input does not pay for a new document;
// the parsers below take its resource manager.
MUDocument *g_pDocument = nullptr;

// Gives the caller an element it owns, or null when the factory makes none for the type or the
// element refuses the data.
std::unique_ptr<MUElement> makeElement(const QJsonObject &joEntry, bool bForeign = false)
{
    // A type that is missing or not a whole number falls back to ElementDiv. Any other number
    // reaches the factory unchecked, which is why its result is tested for null.
    const int nType = joEntry.value(QStringLiteral("type")).toInt(MU::ElementDiv);
    std::unique_ptr<MUElement> pElement(MUElementFactory::createElement(MU::ElementType(nType)));
    if (pElement && !pElement->parse(joEntry, bForeign ? nullptr : g_pDocument->getResourceManager()))
        pElement.reset();
    return pElement;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *pArgc, char ***pArgv)
{
    MurelFuzz::initApplication(pArgc, pArgv);
    g_pDocument = new MUDocument();
    return 0;
}

// Files the same bytes under every format, so that a single input reaches each reader in turn.
// Data a reader refuses is a normal outcome; only a broken promise about accepted data is reported
// through fail.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const QByteArray baData(reinterpret_cast<const char *>(pData), int(nSize));
    MUMessageBoxResponder responder;
    QMimeData data;
    data.setData(QString::fromLatin1(MUClipBoard::kElementMimeType), baData);
    data.setData(QString::fromLatin1(MUClipBoard::kEventActionMimeType), baData);
    data.setData(QString::fromLatin1(MUClipBoard::kActionDataMimeType), baData);

    data.setData(QString::fromLatin1(MUClipBoard::kResourceMimeType), baData);
    data.setData(QString::fromLatin1(MUClipBoard::kSceneMimeType), baData);
    data.setData(QString::fromLatin1(MUTimelineClipData::kMimeType), baData);

    QJsonArray jaScenes;
    if (MUClipBoard::readSceneData(&data, jaScenes)) {
        for (const QJsonValue &jvEntry : qAsConst(jaScenes)) {
            const QJsonObject joScene = jvEntry.toObject();
            MUScene scene;
            scene.initDefault();
            scene.parse(joScene, g_pDocument->getResourceManager());
            const QJsonArray jaLayout = joScene.value(QStringLiteral("currentBreakpoint")).toArray();
            // A missing or short "currentBreakpoint" reads as zeros: no array gives (0, 0), and
            // [2] gives (2, 0).
            scene.prepareLayoutProperty({}, true, qMakePair(jaLayout.at(0).toInt(), jaLayout.at(1).toInt()));
        }
    }

    QJsonArray jaListeners;
    // The result is ignored on purpose, as this reader only has to get through the bytes; nothing
    // is claimed about what it returns.
    MUClipBoard::readEventActionData(&data, jaListeners);
    QList<int> lsIds;
    if (MUClipBoard::readResourceIds(&data, lsIds) && lsIds.size() > MUClipBoard::kMaxEntries)
        MurelFuzz::fail("more resource ids than the reader allows", baData.left(200));

    // Whatever the action reader keeps is what a paste turns into listeners.
    QJsonArray jaActions;
    if (MUClipBoard::readActionData(&data, jaActions)) {
        if (jaActions.size() > MUClipBoard::kMaxActionEntries)
            MurelFuzz::fail("too many pasted actions", QByteArray::number(jaActions.size()));
        for (const QJsonValue &jvAction : qAsConst(jaActions)) {
            const QJsonObject joAction = jvAction.toObject();
            MUEventListener listener;
            // The number from the data is cast without a range check. The name lookup below then
            // shows whether it is a known action; a missing "actionType" counts as 0.
            listener.setActionType(MUEventListener::ActionType(joAction.value(QStringLiteral("actionType")).toInt()));
            listener.setActionData(joAction.value(QStringLiteral("actionData")).toObject());
            if (MUEventListener::getActionName(listener.getActionType()).isEmpty())
                MurelFuzz::fail("a pasted action has no name", QJsonDocument(joAction).toJson(QJsonDocument::Compact));
        }
    }

    // Timeline items: whatever the reader accepts is in range for a paste.
    QJsonObject joTimeline;
    MUTimelineClipData::Summary summary;
    if (MUTimelineClipData::read(&data, joTimeline, &summary)) {
        for (int nProp : qAsConst(summary.setPropertyIds)) {
            // Both ends are allowed: 0 and 96 pass, -1 and 97 fail.
            if (nProp < 0 || nProp > 96)
                MurelFuzz::fail("a pasted keyframe has a property out of range", QByteArray::number(nProp));
        }
        if (summary.nMaxTime < 0)
            MurelFuzz::fail("a pasted time is negative", QByteArray::number(summary.nMaxTime));
        // The lists are nested: each entry under kPlaybacks has a "playbacks" array of its own,
        // and the listeners are in there. Parsing them must merely survive, so the result is not
        // looked at.
        for (const QJsonValue &jvEntry : joTimeline.value(QLatin1String(MUTimelineClipData::kPlaybacks)).toArray()) {
            for (const QJsonValue &jvListener : jvEntry.toObject().value(QStringLiteral("playbacks")).toArray()) {
                MUEventListener listener;
                listener.parse(jvListener.toObject());
            }
        }
    }

    QJsonArray jaElements;
    if (MUClipBoard::readElementData(&data, jaElements)) {
        for (const QJsonValue &jvEntry : qAsConst(jaElements)) {
            // Another process's data names no resource of this document.
            makeElement(jvEntry.toObject(), true);
            // Parses, writes, parses and writes again, then compares the two written forms. The
            // pasted data itself is not compared, because it may leave out keys or hold unknown
            // ones that the first write settles.
            std::unique_ptr<MUElement> pFirst = makeElement(jvEntry.toObject());
            if (!pFirst)
                continue;
            QJsonObject joFirst;
            pFirst->serialize(joFirst);
            std::unique_ptr<MUElement> pSecond = makeElement(joFirst);
            if (!pSecond)
                MurelFuzz::fail("a pasted element does not read back",
                                QJsonDocument(joFirst).toJson(QJsonDocument::Compact));
            QJsonObject joSecond;
            pSecond->serialize(joSecond);
            // QJsonObject compares keys and values, so the order of keys in the pasted text plays
            // no part.
            if (joSecond != joFirst)
                MurelFuzz::fail("a pasted element reads back as another",
                                QJsonDocument(joFirst).toJson(QJsonDocument::Compact) + "\n---\n"
                                    + QJsonDocument(joSecond).toJson(QJsonDocument::Compact));
        }
    }
    // No event loop runs between inputs, so objects given to deleteLater would pile up from one
    // input to the next without this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
