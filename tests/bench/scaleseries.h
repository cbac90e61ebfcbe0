// The generated projects of the scale series: one project shape per series,
// written at any size, so that the cost of a step can be compared between
// sizes of the same shape.
//   keys:     one scene, one Div whose Left runs through N keys, 10 ms apart;
//   elements: one scene of N Divs in a grid, each with a Left keyframe of
//             three keys;
//   scenes:   N scenes of ten such Divs each.
// and, for --write alone (the benchmark table keeps the three above):
//   resources: one scene of ten such Divs and N resources, each a small file
//              of its own in the resource folder: every tenth a style
//              sheet, every tenth a script (both included in the page), the
//              rest PNG pictures;
//   layouts:   one scene of ten such Divs and N horizontal breakpoints, in
//              responsive mode; in each layout three of the Divs have an
//              animation of their own;
//   thumbnails: N scenes of ten such Divs and 200 resources of the
//              resources shape.
// Header only, since every benchmark is one source file of its own.
#pragma once

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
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
// Resources of the thumbnails shape.
constexpr int kThumbnailResources = 200;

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
inline MUKeyframe *scaleKeyframe(MUElement *pElement, const QJsonArray &jaKeys,
                                 LayoutKey layout = LayoutKey(0, 0))
{
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pElement, layout);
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

// The resource nIndex of the resources shape, its file written into the
// resource folder as an import would leave it.
inline bool addScaleResource(MUResourceManager *pManager, int nIndex)
{
    const QString strFolder = pManager->getTempPath();
    if (strFolder.isEmpty())
        return false;
    MUResource *pResource = nullptr;
    QString strFile;
    QByteArray baData;
    if (nIndex % 10 == 3 || nIndex % 10 == 7) {
        const bool bCss = nIndex % 10 == 3;
        auto *pOther = new MUOtherResource();
        pOther->setType(bCss ? MUResource::ResourceCss : MUResource::ResourceJs);
        pOther->setResourceType(bCss ? MUOtherResource::CssFile : MUOtherResource::JsFile);
        pOther->setIncludeResource(true);
        strFile = bCss ? QStringLiteral("style%1.css").arg(nIndex) : QStringLiteral("script%1.js").arg(nIndex);
        baData = bCss ? QStringLiteral(".c%1 { color: #123; }\n").arg(nIndex).toUtf8()
                      : QStringLiteral("window.s%1 = %1;\n").arg(nIndex).toUtf8();
        pResource = pOther;
    } else {
        pResource = new MUResource();
        pResource->setType(MUResource::ResourceImage);
        strFile = QStringLiteral("image%1.png").arg(nIndex);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(QRgb(0xff000000u | uint(nIndex * 2654435761u % 0xffffffu))));
        QFile file(strFolder + strFile);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG")) {
            delete pResource;
            return false;
        }
    }
    if (!baData.isEmpty()) {
        QFile file(strFolder + strFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(baData) != baData.size()) {
            delete pResource;
            return false;
        }
    }
    pResource->setUuid(QUuid::createUuid());
    pResource->setName(QFileInfo(strFile).completeBaseName());
    pResource->setFileName(strFile);
    pResource->setDataSize(QFileInfo(strFolder + strFile).size());
    pManager->addResource(pResource);
    return true;
}

// nLayouts horizontal breakpoints for the layouts shape, as the author adds
// them: the first at 0 px, then every 40 px (fewer past 200) from 320 px; in each layout
// three of the Divs get an animation of their own. Responsive mode is on,
// showing the layout of the stage's width.
inline bool addScaleLayouts(MUDocument &doc, MUScene *pScene, int nLayouts)
{
    MUBreakpointManager *pBreakpoints = doc.getBreakpointManager();
    if (!pBreakpoints)
        return false;
    // Closer together past 200 layouts, so that all stay below 10,000 px.
    const int nStep = qBound(1, 9000 / qMax(1, nLayouts), 40);
    for (int i = 0; i < nLayouts; ++i)
        pBreakpoints->addHorizontal(i == 0 ? 0 : 320 + nStep * (i - 1), 0);
    const QVector<LayoutKey> lsLayouts = pBreakpoints->getAllBreakpointIds(false);
    if (lsLayouts.size() != nLayouts || !pScene->prepareLayoutProperty(lsLayouts, true, LayoutKey(0, 0)))
        return false;
    const QList<MUElement *> lsDivs = pScene->getChildren();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
    for (int nLayout = 0; nLayout < lsLayouts.size(); ++nLayout) {
        for (int i = 0; i < 3 && i < lsDivs.size(); ++i) {
            MUElement *pDiv = lsDivs.at((nLayout + i * 3) % lsDivs.size());
            auto *pAnimation = new MUAnimation(pDiv);
            pAnimation->addKeyframe(scaleKeyframe(pDiv, threeKeys(nLayout * 7 + i), lsLayouts.at(nLayout)));
            pTimeline->addAnimation(pAnimation, lsLayouts.at(nLayout));
        }
    }
    doc.setCurrentLayoutId(pBreakpoints->getBreakpointBySize(doc.getWidth(), doc.getHeight()));
    doc.setResponsiveMode(true);
    return true;
}

// Writes the project of series strSeries at size nSize as strFile (a
// project folder of its own is made for it). False, said on stderr, when a
// step fails.
inline bool writeScaleProject(const QString &strSeries, int nSize, const QString &strFile)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument doc;
    doc.setFileName(strFile);
    const bool bThumbnails = strSeries == QLatin1String("thumbnails");
    const int nScenes = strSeries == QLatin1String("scenes") || bThumbnails ? nSize : 1;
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
    } else if (strSeries == QLatin1String("resources") || strSeries == QLatin1String("layouts")) {
        for (int i = 0; i < kElementsPerScene && bMade; ++i)
            bMade = addScaleDiv(lsScenes.first(), i, threeKeys(i));
        if (bMade && strSeries == QLatin1String("layouts"))
            bMade = addScaleLayouts(doc, lsScenes.first(), nSize);
        for (int i = 0; i < nSize && bMade && strSeries == QLatin1String("resources"); ++i)
            bMade = addScaleResource(doc.getResourceManager(), i + 1);
    } else if (strSeries == QLatin1String("scenes") || bThumbnails) {
        for (MUScene *pScene : lsScenes) {
            for (int i = 0; i < kElementsPerScene && bMade; ++i)
                bMade = addScaleDiv(pScene, i, threeKeys(i));
        }
        for (int i = 0; i < kThumbnailResources && bMade && bThumbnails; ++i)
            bMade = addScaleResource(doc.getResourceManager(), i + 1);
    } else {
        std::fprintf(stderr, "no series %s\n", qPrintable(strSeries));
        return false;
    }
    if (!bMade) {
        std::fprintf(stderr, "an element, resource or layout of %s %d could not be added\n", qPrintable(strSeries), nSize);
        return false;
    }
    if (!doc.save()) {
        std::fprintf(stderr, "%s %d could not be saved\n", qPrintable(strSeries), nSize);
        return false;
    }
    return true;
}

} // namespace bench
