#pragma once

#include "filefixtures.h"
#include "layoutkeys.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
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
#include <QtMath>

#include <tuple>

// A project whose elements start from time 0 of the main timeline, of a
// second one and of both, and the laws that read what the saved file and a
// page say each element starts from.
namespace StartTimelines {

// Three buttons, with a record each in the base layout and kWide: "ByFirst"
// moved and faded by the main timeline, "BySecond" by a second one (a
// button that starts it on the page), "ByBoth" moved by the main timeline
// and lowered and faded by the second; each from its values at 0 to those
// at 1 s, other values in kWide.
struct Project {
    MUTimeline *pMain = nullptr;
    MUTimeline *pSecond = nullptr;
};

inline void ramp(MUTimeline *pTimeline, MUElement *pElement,
                 const QList<std::tuple<MU::ElementProperty, double, double>> &lsRamps)
{
    for (const LayoutKey &layout : {kBase, kWide}) {
        // kWide's own values: a layout of its own, not the base one's.
        const double dShift = layout == kBase ? 0.0 : 5.0;
        auto *pAnimation = new MUAnimation(pElement);
        for (const auto &row : lsRamps) {
            const MU::ElementProperty eProperty = std::get<0>(row);
            const bool bOpacity = eProperty == MU::PropOpacity;
            MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(eProperty, pElement, layout);
            if (!bOpacity)
                pKeyframe->setUnitSign(QStringLiteral("px"));
            const double dFrom = std::get<1>(row) + (bOpacity ? -dShift / 100 : dShift);
            const double dTo = std::get<2>(row) + (bOpacity ? -dShift / 100 : dShift);
            pKeyframe->addKeyValue(new MUKeyValue(0, dFrom), QEasingCurve::Linear, true);
            pKeyframe->addKeyValue(new MUKeyValue(1000, dTo), QEasingCurve::Linear, true);
            pAnimation->addKeyframe(pKeyframe);
            if (layout != kBase)
                pAnimation->setPropInherit(eProperty, false);
        }
        pTimeline->addAnimation(pAnimation, layout);
    }
}

inline Project build(MUDocument *pDocument)
{
    Project project;
    pDocument->getBreakpointManager()->addHorizontal(480, kWide.first);
    const QVector<LayoutKey> vLayouts = pDocument->getBreakpointManager()->getAllBreakpointIds(true);
    MUScene *pScene = pDocument->getSceneManager()->getScenes().first();
    pScene->prepareLayoutProperty(vLayouts, true, kBase);
    auto addButton = [&](const QString &strName, double dLeft, double dTop) {
        MUElement *pButton = MUElementFactory::createElement(MU::ElementDiv);
        pButton->setName(strName);
        pScene->addElement(pButton, -1, nullptr);
        pButton->prepareLayoutProperty(vLayouts, true, kBase);
        for (const LayoutKey &layout : vLayouts) {
            // kWide places the buttons apart from the base layout.
            const double dShift = layout == kBase ? 0.0 : 5.0;
            pButton->setSizeW(80, layout);
            pButton->setSizeH(40, layout);
            pButton->setPositionX(dLeft + dShift, layout);
            pButton->setPositionY(dTop + dShift, layout);
            pButton->setOpacity(1.0 - dShift / 100, layout);
            if (layout != kBase) {
                for (MU::ElementProperty eOwn : {MU::PropLeft, MU::PropTop, MU::PropOpacity})
                    pButton->setInherit(eOwn, false, layout);
            }
        }
        return pButton;
    };
    MUElement *pByFirst = addButton(QStringLiteral("ByFirst"), 20, 20);
    MUElement *pBySecond = addButton(QStringLiteral("BySecond"), 620, 80);
    MUElement *pByBoth = addButton(QStringLiteral("ByBoth"), 40, 140);

    project.pMain = pScene->getTimelineManager()->getMainTimeline();
    project.pSecond = new MUTimeline(pScene);
    project.pSecond->setName(QStringLiteral("Second"));
    project.pSecond->setSceneElement(pScene);
    pScene->getTimelineManager()->addTimeline(project.pSecond, -1);
    ramp(project.pMain, pByFirst, {{MU::PropLeft, 20, 120}, {MU::PropOpacity, 1.0, 0.5}});
    ramp(project.pSecond, pBySecond, {{MU::PropLeft, 620, 700}, {MU::PropOpacity, 1.0, 0.4}});
    ramp(project.pMain, pByBoth, {{MU::PropLeft, 40, 240}});
    ramp(project.pSecond, pByBoth, {{MU::PropTop, 140, 240}, {MU::PropOpacity, 1.0, 0.2}});
    return project;
}

// One value the saved file gives an element at time 0 of one timeline.
struct FileValue {
    QString strTimeline;
    int nElementId = 0;
    LayoutKey layout;
    int nProperty = 0;
    double dValue = 0;
};

// Every key at time 0 of the saved project's first scene, read from the
// file as it lies on disk.
inline QList<FileValue> fileValues(const QString &strFile)
{
    QList<FileValue> ls;
    const QJsonObject joFile = QJsonDocument::fromJson(MurelTest::readFile(strFile)).object();
    const QJsonObject joDocument = joFile["document"].toObject();
    const QJsonObject joScene = joDocument["scenes"].toArray().first().toObject();
    for (const QJsonValue &jvTimeline : joScene["timelines"]["timelines"].toArray()) {
        for (const QJsonValue &jvLayout : jvTimeline["respAnims"].toArray()) {
            const LayoutKey layout(jvLayout["hLayoutId"].toInt(), jvLayout["vLayoutId"].toInt());
            for (const QJsonValue &jvAnimation : jvLayout["animations"].toArray()) {
                for (const QJsonValue &jvKeyframe : jvAnimation["keyframes"].toArray()) {
                    for (const QJsonValue &jvKey : jvKeyframe["keyValues"].toArray()) {
                        if (jvKey["time"].toInt() == 0)
                            ls << FileValue{jvTimeline["name"].toString(), jvAnimation["element_id"].toInt(),
                                                 layout, jvKeyframe["type"].toInt(), jvKey["value"]["val"].toDouble()};
                    }
                }
            }
        }
    }
    return ls;
}

// The element of the id anywhere in the page data's first scene.
inline QJsonObject pageElement(const QJsonArray &jaElements, int nId)
{
    for (const QJsonValue &jv : jaElements) {
        if (jv["id"].toInt() == nId)
            return jv.toObject();
        const QJsonObject jo = pageElement(jv["elems"].toArray(), nId);
        if (!jo.isEmpty())
            return jo;
    }
    return {};
}

// What a page starts an element's property at in a layout, as the player
// reads it: the base record under the layout's own, a reset key at its
// default; left and top from the box "r", the opacity in percent.
inline double pageValue(const QJsonObject &joElement, LayoutKey layout, int nProperty)
{
    QJsonObject joMerged;
    QJsonObject joOwn;
    for (const QJsonValue &jv : joElement["rp"].toArray()) {
        const QJsonArray ja = jv.toArray();
        if (ja.at(0).toInt() == 0 && ja.at(1).toInt() == 0)
            joMerged = ja.at(2).toObject();
        else if (ja.at(0).toInt() == layout.first && ja.at(1).toInt() == layout.second && layout != kBase)
            joOwn = ja.at(2).toObject();
    }
    for (auto it = joOwn.begin(); it != joOwn.end(); ++it) {
        if (it.key() != QLatin1String("or"))
            joMerged[it.key()] = it.value();
    }
    for (const QJsonValue &jv : joOwn["or"].toArray())
        joMerged.remove(jv.toString());
    const QJsonArray jaBox = joMerged["r"].toArray();
    switch (nProperty) {
    case MU::PropLeft:
        return jaBox.at(0).toDouble();
    case MU::PropTop:
        return jaBox.at(1).toDouble();
    case MU::PropOpacity:
        return joMerged.contains("o") ? joMerged["o"].toDouble() / 100 : 1.0;
    default:
        return qQNaN();
    }
}

} // namespace StartTimelines
