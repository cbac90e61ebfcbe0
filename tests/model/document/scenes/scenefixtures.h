#pragma once

#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muscene.h"

#include <QStringList>

// A scene with its defaults, as the loaders and commands make it.
inline MUScene *newScene(const QString &strName = QString())
{
    MUScene *pScene = new MUScene();
    pScene->initDefault();
    pScene->setName(strName);
    return pScene;
}

// A main timeline whose length is nMs: a label at the end stretches it.
inline void setMainDuration(MUScene *pScene, int nMs, const QString &strLabel = QStringLiteral("end"))
{
    pScene->getTimelineManager()->getMainTimeline()->addLabel(strLabel, nMs);
}
