#pragma once

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QDir>
#include <QFileInfo>

// A saved project of one scene: a group "G" holding "A" (a Div with Left
// keys at 0 and 1000 ms) and a group "H" holding "C" (Opacity at 0, 500,
// 1000, the middle key a jump, holding its value
// until the last); a Div "D" without animation. Each element
// is described by (name, type, parent name).
namespace TimelineFixture {

inline MUElement *addElement(MUElement *pParent, MU::ElementType eType, const QString &strName, int nId)
{
    MUElement *pElement = MUElementFactory::createElement(eType);
    pElement->initDefault();
    pElement->setId(nId);
    pElement->setName(strName);
    pParent->addChild(pElement, -1);
    return pElement;
}

inline MUKeyframe *animate(MUTimeline *pTimeline, MUElement *pElement, MU::ElementProperty eProp,
                           const QList<QPair<int, QVariant>> &lsKeys, const QString &strUnit, bool bTransition = true)
{
    MUAnimation *pAnimation = pTimeline->getAnimation(pElement, LayoutKey(0, 0));
    if (!pAnimation) {
        pAnimation = MUAnimationFactory::createAnimation(pElement);
        pTimeline->addAnimation(pAnimation, LayoutKey(0, 0));
    }
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(eProp, pElement, LayoutKey(0, 0));
    pKeyframe->setUnitSign(strUnit);
    for (const auto &key : lsKeys)
        pKeyframe->addKeyValue(new MUKeyValue(key.first, key.second), QEasingCurve::Linear, bTransition);
    pAnimation->addKeyframe(pKeyframe);
    return pKeyframe;
}

// Builds the project in a new document; false when it could not be made.
inline bool buildProject(MUDocument &document, const QString &strFile)
{
    QDir().mkpath(QFileInfo(strFile).path());
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 360, 1, false))
        return false;
    MUScene *pScene = document.getSceneManager()->getCurrentScene();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    MUElement *pG = addElement(pScene, MU::ElementGroup, "G", 101);
    MUElement *pA = addElement(pG, MU::ElementDiv, "A", 102);
    MUElement *pH = addElement(pG, MU::ElementGroup, "H", 103);
    MUElement *pC = addElement(pH, MU::ElementDiv, "C", 104);
    addElement(pScene, MU::ElementDiv, "D", 105);
    animate(pTimeline, pA, MU::PropLeft, {{0, 12.6}, {1000, 250.0}}, "px");
    MUKeyframe *pOpacity = animate(pTimeline, pC, MU::PropOpacity, {{0, 0.0}, {500, 1.0}, {1000, 0.5}}, "%");
    pOpacity->getKeyValues().at(1)->setValueMinus(0.25);
    pOpacity->getKeyframeSegments().at(1)->setTransition(false);
    return true;
}

// Writes the project at strFile; false when it could not be saved.
inline bool writeProject(const QString &strFile)
{
    MUDocument document;
    return buildProject(document, strFile) && document.save();
}

} // namespace TimelineFixture

