#pragma once

#include "../core/commandfixture.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"

#include <QEasingCurve>
#include <QJsonArray>
#include <QObject>

// A document with one scene holding A and a group G that holds C. On the
// main timeline A has an opacity animation (1.0 at 0 ms, 0.0 at 1000 ms) in
// every layout that addLayout makes, and in the base layout.
struct LayoutFixture {
    MUDocument document;
    MUScene *pScene = nullptr;
    MUElement *pA = nullptr;
    MUElement *pGroup = nullptr;
    MUElement *pC = nullptr;
    MUTimeline *pTimeline = nullptr;

    LayoutFixture()
    {
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pA = add(QStringLiteral("A"), nullptr);
        pGroup = add(QStringLiteral("G"), nullptr);
        pC = add(QStringLiteral("C"), pGroup);
        pTimeline = pScene->getTimelineManager()->getMainTimeline();
        addAnimation(LayoutKey(0, 0), 1.0);
    }

    MUElement *add(const QString &strName, MUElement *pParent)
    {
        MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
        pElement->setName(strName);
        pScene->addElement(pElement, -1, pParent);
        return pElement;
    }

    QList<MUElement *> elements() const { return {pScene, pA, pGroup, pC}; }

    // An opacity animation of A in the layout, starting at dStart.
    MUAnimation *addAnimation(LayoutKey key, double dStart)
    {
        auto *pAnimation = new MUAnimation(pA);
        pTimeline->addAnimation(pAnimation, key);
        auto *pKeyframe = new MUKeyframe(MU::PropOpacity, pA, key);
        pKeyframe->addKeyValue(new MUKeyValue(0, dStart), QEasingCurve::Linear, false);
        pKeyframe->addKeyValue(new MUKeyValue(1000, 0.0), QEasingCurve::Linear, false);
        pTimeline->addPropAnimation(pA, pKeyframe, key);
        return pAnimation;
    }

    // Records for the key copied from the base in every element, A's opacity
    // set to dOpacity, and an animation of A starting there.
    void addLayout(LayoutKey key, double dOpacity)
    {
        for (MUElement *pElement : elements())
            pElement->addLayoutProperty(pElement->getLayoutProperty(LayoutKey(0, 0))->clone(), key);
        pA->setOpacity(dOpacity, key);
        addAnimation(key, dOpacity);
    }

    MUBreakpointManager *breakpoints() const { return document.getBreakpointManager(); }

    MUCommandAction *action(int nId, QList<MUCmdParam *> lsParams, bool bSkipFirstRedo = false)
    {
        auto *pAction = new MUCommandAction(nId, &document, lsParams.size(), bSkipFirstRedo);
        pAction->m_lsParams = lsParams;
        return pAction;
    }

    MUCommand *command(QList<MUCommandAction *> lsActions)
    {
        auto *pCommand = new MUCommand(&document, QString(), nullptr, nullptr);
        pCommand->addActions(lsActions);
        return pCommand;
    }

    MUSymbol *symbol() { return &document; }

    QJsonObject savedBreakpoints()
    {
        return savedProject(document).value("document").toObject().value("layoutBreakpoints").toObject();
    }
};

// The saved project without the breakpoint counter, which an undone
// addition leaves advanced.
inline QJsonObject withoutNextId(QJsonObject joProject)
{
    QJsonObject joDocument = joProject.value("document").toObject();
    QJsonObject joBreakpoints = joDocument.value("layoutBreakpoints").toObject();
    joBreakpoints.remove("nextId");
    joDocument.insert("layoutBreakpoints", joBreakpoints);
    joProject.insert("document", joDocument);
    return joProject;
}

// The record of one element in one layout as project JSON, {} without one.
inline QJsonObject recordJson(const MUElement *pElement, LayoutKey key)
{
    QJsonObject joValues;
    if (const MUElementProperty *pRecord = pElement->getLayoutProperty(key))
        pRecord->serialize(joValues);
    return joValues;
}

inline QJsonArray animationsJson(const MUTimeline *pTimeline, LayoutKey key)
{
    QJsonArray ja;
    for (MUAnimation *pAnimation : pTimeline->getLayoutAnimations(key)) {
        QJsonObject jo;
        pAnimation->serialize(jo);
        ja.append(jo);
    }
    return ja;
}

