#pragma once

#include "commands/mucmdparam.h"
#include "commands/muupdateviewinfo.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QList>
#include <memory>

// Projects and messages for the Scenes dock tests.
namespace SceneFixtures {

// A document whose stage is w x h with n scenes named "Scene 1" ... .
inline std::unique_ptr<MUDocument> makeProject(int nScenes, int nWidth = 800, int nHeight = 450)
{
    auto pDoc = std::make_unique<MUDocument>();
    pDoc->setWidth(nWidth);
    pDoc->setHeight(nHeight);
    for (int i = 0; i < nScenes; ++i) {
        auto *pScene = new MUScene();
        pScene->initDefault();
        pScene->setName(QStringLiteral("Scene %1").arg(i + 1));
        pScene->setSizeW(nWidth);
        pScene->setSizeH(nHeight);
        pDoc->getSceneManager()->addScene(pScene, i);
    }
    return pDoc;
}

inline MUScene *sceneAt(MUDocument &doc, int nIndex)
{
    return doc.getSceneManager()->getScenes().at(nIndex);
}

inline MUElement *addElement(MUScene *pScene, MU::ElementType eType)
{
    MUElement *pElement = MUElementFactory::createElement(eType);
    pScene->addElement(pElement, -1, nullptr);
    return pElement;
}

// Makes exactly the given scenes selected, the first one current.
inline void selectScenes(MUDocument &doc, const QList<int> &lsIndexes)
{
    for (MUScene *pScene : doc.getSceneManager()->getScenes())
        pScene->setSelected(false);
    for (int nIndex : lsIndexes)
        sceneAt(doc, nIndex)->setSelected(true);
}

// A view-update message that owns its parameters.
struct Message {
    explicit Message(int nId, bool bUndo = false)
    {
        info.cmd = nId;
        info.isUndoCmd = bUndo;
        info.params = &params;
    }
    ~Message() { qDeleteAll(params); }
    Message &operator<<(MUCmdParam *pParam)
    {
        params.append(pParam);
        return *this;
    }
    MUUpdateViewInfo info;
    QList<MUCmdParam *> params;
};

} // namespace SceneFixtures
