// The generated projects of the scale series: one project shape per series,
// written at any size, so that the cost of a step can be compared between
// sizes of the same shape.
//   keys:     one scene, one Div whose Left runs through N keys, 10 ms apart;
//   elements: one scene of N Divs in a grid, each with a Left keyframe of
//             three keys;
//   scenes:   N scenes of ten such Divs each.
// Header only, since every benchmark is one source file of its own.
#pragma once

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace bench {

struct ScaleSeries
{
    const char *pszName;
    int anSizes[3]; // smallest first
    const char *pszUnit;
};

// The series and their sizes: each the size before it times ten, but the
// largest of the elements, five times the one before.
inline const ScaleSeries kScaleSeries[] = {
    {"elements", {1000, 10000, 50000}, "elements in one scene"},
    {"scenes", {10, 100, 1000}, "scenes"},
    {"keys", {10000, 100000, 1000000}, "keys on one element"},
};

// Divs per scene in the scenes series.
constexpr int kElementsPerScene = 10;

// One "keyValues" entry of a number property.
inline QJsonObject scaleKeyValue(int nTime, double dValue)
{
    const QJsonObject joValue{{QStringLiteral("val"), dValue}};
    return QJsonObject{{QStringLiteral("time"), nTime},
                       {QStringLiteral("type"), 6},
                       {QStringLiteral("value"), joValue},
                       {QStringLiteral("value_minus"), joValue}};
}

// A Left keyframe through the given keys (time, value), in time order, read
// from its project form in one pass.
inline MUKeyframe *scaleKeyframe(MUElement *pElement, const QJsonArray &jaKeys)
{
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pElement, LayoutKey(0, 0));
    pKeyframe->parse(QJsonObject{{QStringLiteral("unit"), QStringLiteral("px")},
                                 {QStringLiteral("keyValues"), jaKeys},
                                 {QStringLiteral("keyframeSegments"), QJsonArray()}});
    return pKeyframe;
}

// A Div at the grid cell nCell of pScene, animated by jaKeys. Its id and
// name are unique by the cell, so it joins the tree without the lookups of
// an author's insertion.
inline bool addScaleDiv(MUScene *pScene, int nCell, const QJsonArray &jaKeys)
{
    MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
    if (!pElement)
        return false;
    pElement->initDefault();
    pElement->setId(nCell + 1);
    pElement->setName(QStringLiteral("Div%1").arg(nCell + 1));
    pElement->setPositionX(nCell % 50 * 20.0);
    pElement->setPositionY(nCell / 50 % 40 * 25.0);
    pElement->setSizeW(16);
    pElement->setSizeH(20);
    if (static_cast<MUElement *>(pScene)->addChild(pElement, -1) < 0)
        return false;
    pScene->setNextChildId(qMax(pScene->getNextChildId(), nCell + 2));
    auto *pAnimation = new MUAnimation(pElement);
    pAnimation->addKeyframe(scaleKeyframe(pElement, jaKeys));
    pScene->getTimelineManager()->getMainTimeline()->addAnimation(pAnimation, LayoutKey(0, 0));
    return true;
}

// Three keys over two seconds, a little different for each cell.
inline QJsonArray threeKeys(int nCell)
{
    const double dFrom = nCell % 50 * 20.0;
    return QJsonArray{scaleKeyValue(0, dFrom), scaleKeyValue(1000 + nCell % 10 * 50, dFrom + 200),
                      scaleKeyValue(2000, dFrom)};
}

// Writes the project of series strSeries at size nSize as strFile (a
// project folder of its own is made for it). False, said on stderr, when a
// step fails.
inline bool writeScaleProject(const QString &strSeries, int nSize, const QString &strFile)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument doc;
    doc.setFileName(strFile);
    const int nScenes = strSeries == QLatin1String("scenes") ? nSize : 1;
    if (!doc.openTempDocument(1024, 768, nScenes, false)) {
        std::fprintf(stderr, "openTempDocument failed\n");
        return false;
    }
    const QList<MUScene *> lsScenes = doc.getSceneManager()->getScenes();
    bool bMade = true;
    if (strSeries == QLatin1String("keys")) {
        QJsonArray jaKeys;
        for (int i = 0; i < nSize; ++i)
            jaKeys.append(scaleKeyValue(i * 10, i % 100 * 5.0));
        bMade = addScaleDiv(lsScenes.first(), 0, jaKeys);
    } else if (strSeries == QLatin1String("elements")) {
        for (int i = 0; i < nSize && bMade; ++i)
            bMade = addScaleDiv(lsScenes.first(), i, threeKeys(i));
    } else if (strSeries == QLatin1String("scenes")) {
        for (MUScene *pScene : lsScenes) {
            for (int i = 0; i < kElementsPerScene && bMade; ++i)
                bMade = addScaleDiv(pScene, i, threeKeys(i));
        }
    } else {
        std::fprintf(stderr, "no series %s\n", qPrintable(strSeries));
        return false;
    }
    if (!bMade) {
        std::fprintf(stderr, "an element of %s %d could not be added\n", qPrintable(strSeries), nSize);
        return false;
    }
    if (!doc.save()) {
        std::fprintf(stderr, "%s %d could not be saved\n", qPrintable(strSeries), nSize);
        return false;
    }
    return true;
}

} // namespace bench
