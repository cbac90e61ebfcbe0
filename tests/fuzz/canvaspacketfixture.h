/*
 * Builds a small project in memory together with JSON packets that edit it, so that a harness and
 * its seed inputs agree on ids. Constructing the struct fills one scene, its layouts and two
 * animations on the first element; the seed function returns labelled packets that address that
 * content. The packets hold the ids as plain numbers, so a change in the order of elements or
 * layouts has to be carried over to them by hand.
 */
#pragma once

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/elements/muanchorpoint.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The document the canvas-packet harness edits and its seeds are written
// for: one scene (id 1) with a box (id 1, keyed on Left), a text (id 2), a
// shape (id 3) and a free-form (id 4), two horizontal layouts (ids 1, 2).
struct CanvasPacketDocument {
    MUDocument document;
    // A shortcut to the scene that the constructor adds to the document; this struct does not
    // delete it.
    MUScene *pScene = nullptr;

    CanvasPacketDocument()
    {
        document.setWidth(800);
        document.setHeight(600);
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pScene->setSelected(true);
        // The order matters: the seeds address the elements by number, and the code below takes
        // the first child as the box. A further type belongs at the end.
        for (MU::ElementType eType : {MU::ElementDiv, MU::ElementText, MU::ElementShape, MU::ElementFreeForm})
            pScene->addElement(MUElementFactory::createElement(eType), -1, nullptr);
        MUBreakpointManager *pBreakpoints = document.getBreakpointManager();
        // The second argument is the layout id, which responsive packets name in hLayoutId.
        pBreakpoints->addHorizontal(0, 1);
        pBreakpoints->addHorizontal(500, 2);
        // This has to follow both the elements and the breakpoints, because it is given the list
        // of layout ids as it stands at this point.
        pScene->prepareLayoutProperty(pBreakpoints->getAllBreakpointIds(false), true, LayoutKey(0, 0));
        MUElement *pBox = pScene->getChildren().first();
        MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
        auto *pAnimation = new MUAnimation(pBox);
        // Both animations are recorded under layout (0, 0), the pair that non-responsive packets
        // carry as hLayoutId and vLayoutId.
        pTimeline->addAnimation(pAnimation, LayoutKey(0, 0));
        auto *pLeft = new MUKeyframe(MU::PropLeft, pBox, LayoutKey(0, 0));
        // The key at the playhead holds the static value: running any step
        // (which seeks) then moves nothing.
        pLeft->addKeyValue(new MUKeyValue(0, pBox->getPositionX()), QEasingCurve::Linear, true);
        pLeft->addKeyValue(new MUKeyValue(1000, 200.0), QEasingCurve::Linear, true);
        pTimeline->addPropAnimation(pBox, pLeft, LayoutKey(0, 0));
        auto *pPath = new MUMotionPathKeyframe(pBox, LayoutKey(0, 0));
        // Starting from the box's present translation keeps this path, like the Left key, from
        // moving the box at time 0.
        const QPointF ptStart = pBox->getTranslateXY();
        const QPointF ptEnd = ptStart + QPointF(100, 0);
        // The last argument of each anchor, 0 and 1000, equals the time of the key value added for
        // the same point below; the two must stay in step.
        pPath->getMotionPath()->addAnchorPoint(0, new MUAnchorPoint(ptStart, ptStart, ptStart, 0));
        pPath->getMotionPath()->addAnchorPoint(1, new MUAnchorPoint(ptEnd, ptEnd, ptEnd, 1000));
        pPath->addKeyValue(new MUKeyValue(0, ptStart), QEasingCurve::Linear, true);
        pPath->addKeyValue(new MUKeyValue(1000, ptEnd), QEasingCurve::Linear, true);
        pTimeline->addPropAnimation(pBox, pPath, LayoutKey(0, 0));
    }
};

// Packets the canvas page sends for this document, one per kind of edit.
inline QList<QPair<QString, QByteArray>> canvasPacketSeeds()
{
    // Wraps one parameter with a number for its kind. In these seeds 1 goes with whole numbers, 2
    // with numbers that may have a fraction, 4 with booleans, 5 with strings, 11 with objects and
    // 33 with arrays.
    const auto p = [](int nKind, const QJsonValue &jv) { return QJsonObject{{"type", nKind}, {"value", jv}}; };
    const auto rec = [](int nCmd, const QJsonArray &ja) {
        return QJsonObject{{"cmd", nCmd}, {"isUndoCmd", false}, {"params", ja}};
    };
    // Puts one or more commands into the envelope for scene 1. For example, packet({joMove}, true,
    // 1) gives "responsive" true and "hLayoutId" 1, while the defaults give false and 0.
    const auto packet = [](const QJsonArray &jaActions, bool bResponsive = false, int nH = 0) {
        return QJsonDocument(QJsonObject{{"actions", jaActions}, {"sceneId", 1}, {"symbolResourceId", -1},
                                         {"responsive", bResponsive}, {"hLayoutId", nH}, {"vLayoutId", 0},
                                         {"text", ""}})
            .toJson(QJsonDocument::Compact);
    };
    const QJsonObject joMove = rec(1000, {p(1, 1), p(1, 0), p(1, 0), p(1, 0), p(33, QJsonArray{0, 2}), p(2, 120),
                                          p(2, 40)});
    const QJsonObject joResize = rec(1000, {p(1, 3), p(1, 0), p(1, 0), p(1, 0), p(33, QJsonArray{4, 5, 7, 40, 90}),
                                            p(2, 50), p(2, 60), p(2, 150), p(2, 1), p(2, 1)});
    // Parameters are told apart by position, so the ten numbers appended by the loop must follow
    // these eight, giving 18 in all.
    QJsonArray jaText{p(1, 2), p(5, "<p>Hi</p>"), p(4, true), p(4, false), p(4, false), p(4, false), p(1, 24),
                      p(5, "'Open Sans'")};
    for (int n : {10, 20, 30, 255, 0, 0, 0, 0, 2, 1})
        jaText.append(p(1, n));
    // The path is JSON text inside a JSON string, so it is sent as a string parameter and needs a
    // second parse to become an array.
    const QString strPath = QStringLiteral("[[0,0,0,0,0,0,1],[40,10,40,10,40,10],[80,0,80,0,80,0]]");
    const QJsonObject joFreeform{{"type", 11}, {"path", QJsonObject{{"l", 10}, {"t", 10}, {"w", 80}, {"h", 10}}}};
    const QJsonObject joShape{{"type", 9}, {"path", QJsonObject{{"l", 0}, {"t", 0}, {"w", 40}, {"h", 40}}},
                              {"shapeType", 12}};
    return {
        {"move", packet({joMove})},
        {"move-responsive", packet({joMove}, true, 1)},
        {"resize", packet({joResize})},
        {"text", packet({rec(1008, jaText)})},
        {"text-and-move", packet({rec(1008, jaText), joMove})},
        {"select", packet({rec(33, {p(1, 1), p(4, true)})})},
        {"stage", packet({rec(59, {p(1, 1024)}), rec(60, {p(1, 700)}), joMove})},
        {"breakpoint", packet({rec(91, {p(1, 0), p(1, 2), p(1, 640)})}, true, 2)},
        {"layout", packet({rec(92, {p(1, 2), p(1, 0), p(4, true)})})},
        {"insert-freeform", packet({rec(1, {p(11, joFreeform), p(1, 592), p(5, strPath)})})},
        {"insert-shape", packet({rec(1, {p(11, joShape), p(1, 7), p(1, 2), p(2, 0.25), p(2, 0.5)})})},
        {"adjustments", packet({rec(1009, {p(1, 3), p(1, 2), p(2, 0.1), p(2, 0.2)})})},
        {"path", packet({rec(1037, {p(1, 4), p(5, strPath)}), rec(1038, {p(1, 4), p(4, true)})})},
        {"anchors", packet({rec(29, {p(1, 1), p(1, 1), p(2, 5), p(2, 5), p(2, 5), p(2, 5), p(2, 5), p(2, 5), p(1, 500)}),
                            rec(32, {p(1, 1), p(1, 0), p(2, 9), p(2, 9), p(2, 9), p(2, 9), p(2, 9), p(2, 9), p(4, false)}),
                            rec(30, {p(1, 1), p(1, 0)})})},
    };
}
