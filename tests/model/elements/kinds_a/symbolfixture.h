#pragma once

#include "model/document/mubreakpointmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

// A scene that notes every layout it is switched to and whether its
// signals were blocked at the time.
class ProbeScene : public MUScene
{
public:
    void setCurrentLayoutID(QPair<int, int> layout) override
    {
        m_lsSwitches.append(qMakePair(layout, signalsBlocked()));
        MUScene::setCurrentLayoutID(layout);
    }
    QList<QPair<LayoutKey, bool>> m_lsSwitches;
};

// The smallest project that reaches a loaded symbol from an instance: an
// owner symbol whose resource manager holds a symbol resource loaded from
// its file, one scene of the owner holding the instance, and one probe
// scene in the loaded symbol with a horizontal breakpoint at 800 (id 1) and
// a vertical one at 500 (id 2).
struct SymbolFixture {
    QTemporaryDir dir;
    MUResourceManager resources{nullptr};
    MUSymbol owner;
    MUScene *pOwnerScene = nullptr;
    MUResource *pResource = nullptr;
    MUSymbol *pLoaded = nullptr;
    ProbeScene *pProbe = nullptr;
    MUSymbolElement *pInstance = nullptr;

    bool build()
    {
        if (!dir.isValid())
            return false;
        resources.setResourceFolderPath(dir.path());
        MUSymbol source;
        QFile file(dir.filePath("inner.sym"));
        if (!file.open(QIODevice::WriteOnly) || !source.saveTempData(&file))
            return false;
        file.close();
        pResource = new MUResource();
        pResource->setType(MUResource::ResourceSymbol);
        pResource->setName("inner");
        pResource->setFileName("inner.sym");
        resources.addResource(pResource);
        if (!resources.loadAllSymbols())
            return false;
        pLoaded = resources.getSymbolForResource(pResource);
        if (!pLoaded)
            return false;
        pLoaded->getBreakpointManager()->addHorizontal(800, 1);
        pLoaded->getBreakpointManager()->addVertical(500, 2);
        pProbe = new ProbeScene();
        pProbe->initDefault();
        pLoaded->getSceneManager()->addScene(pProbe, -1);

        owner.setResourceManager(&resources);
        pOwnerScene = new MUScene();
        pOwnerScene->initDefault();
        owner.getSceneManager()->addScene(pOwnerScene, -1);
        pInstance = new MUSymbolElement();
        pInstance->initDefault();
        pInstance->setSymbolResource(pResource);
        pOwnerScene->addChild(pInstance, -1);
        resetLoaded();
        return true;
    }

    // Responsive mode off and the base layout, as loaded.
    void resetLoaded()
    {
        pLoaded->setResponsiveMode(false);
        pLoaded->setCurrentLayoutId(LayoutKey(0, 0));
    }

    void setInstanceSize(double dW, double dH)
    {
        pInstance->setSizeW(dW, pInstance->getCurrentLayoutID());
        pInstance->setSizeH(dH, pInstance->getCurrentLayoutID());
    }
};
