#include "panels/resources/muresourcepanel.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresourcemanager.h"
#include "panels/resources/muresourcelistwidget.h"

namespace {

using LayoutKey = QPair<int, int>;

void placeAt(MUElement *pElement, double dWidth, double dHeight)
{
    pElement->setPositionX(0);
    pElement->setPositionY(0);
    pElement->setSizeW(dWidth);
    pElement->setSizeH(dHeight);
}

// The element an Add to Scene makes of one resource; null for a resource
// that gives none (a font, a script, an unreadable image, an unloaded symbol).
MUElement *elementFor(MUResource *pResource, MUResourceManager *pManager)
{
    switch (pResource->getType()) {
    case MUResource::ResourceImage: {
        const QPixmap pixmap = pManager->loadResouceAsPixmap(pResource);
        if (pixmap.isNull())
            return nullptr;
        auto *pImage = new MUImage;
        pImage->initDefault();
        pImage->setName(pResource->getName());
        pImage->setImageResource(pResource);
        placeAt(pImage, pixmap.width(), pixmap.height());
        pImage->setBgImageW(1.0);
        pImage->setBgImageH(1.0);
        return pImage;
    }
    case MUResource::ResourceAudio:
    case MUResource::ResourceVideo: {
        auto *pMedia = new MUMedia(pResource->getType() == MUResource::ResourceVideo ? MU::ElementVideo
                                                                                      : MU::ElementAudio);
        pMedia->initDefault();
        pMedia->setName(pResource->getName());
        pMedia->setMediaResource(pResource);
        pMedia->setPositionX(0);
        pMedia->setPositionY(0);
        return pMedia;
    }
    case MUResource::ResourceSymbol: {
        MUSymbol *pSymbol = pManager->getSymbolForResource(pResource);
        if (!pSymbol)
            return nullptr;
        auto *pInstance = new MUSymbolElement;
        pInstance->initDefault();
        pInstance->setName(pResource->getName());
        pInstance->setSymbolResource(pResource);
        placeAt(pInstance, pSymbol->getWidth(), pSymbol->getHeight());
        return pInstance;
    }
    case MUResource::ResourceHtml: {
        // Unnamed: the scene names it when it is added.
        auto *pWidget = new MUHTMLWidget;
        pWidget->initDefault();
        placeAt(pWidget, 200, 200);
        pWidget->setHTMLResource(pResource);
        pWidget->setUseResource(true);
        return pWidget;
    }
    default:
        return nullptr;
    }
}

} // namespace

void MUResourcePanel::insertResourceToScene()
{
    MUDocument *pDocument = document();
    if (!m_pEditor || !pDocument)
        return;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUScene *pScene = pScenes ? pScenes->getCurrentScene() : nullptr;
    MUResourceManager *pManager = pDocument->getResourceManager();
    if (!pScene || !pManager)
        return;
    MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
    const QVector<LayoutKey> lsResponsive =
        pBreakpoints ? pBreakpoints->getAllBreakpointIds(false) : QVector<LayoutKey>();
    const QVector<LayoutKey> lsAll =
        pBreakpoints ? pBreakpoints->getAllBreakpointIds(true) : QVector<LayoutKey>{LayoutKey(0, 0)};

    auto *pCommand = new MUCommand(pDocument, tr("Insert Element"), nullptr, nullptr);
    bool bAny = false;
    for (QListWidgetItem *pListItem : m_pListViewResource->selectedItems()) {
        MUResource *pResource = static_cast<MUResourceListItem *>(pListItem)->getResourcePointer();
        MUElement *pElement = pResource ? elementFor(pResource, pManager) : nullptr;
        if (!pElement)
            continue;
        bAny = true;
        pElement->prepareLayoutProperty(lsResponsive, false, LayoutKey(0, 0));
        auto *pAdd = new MUCommandAction(MUCommandAction::AddElement, pDocument, 1, false);
        pAdd->m_lsParams << new MUCmdParam(pElement, true) << new MUCmdParam(-1) << new MUCmdParam(pScene, false);
        pCommand->addAction(pAdd);

        const MUResource::ResourceType eType = pResource->getType();
        if (eType != MUResource::ResourceAudio && eType != MUResource::ResourceVideo
            && eType != MUResource::ResourceSymbol)
            continue;
        MUTimelineManager *pTimelines = pScene->getTimelineManager();
        if (!pTimelines)
            continue;
        for (MUTimeline *pTimeline : pTimelines->getTimelines()) {
            for (const LayoutKey &layout : lsAll) {
                // Attached now, so the action's first run has nothing to do.
                auto *pAnimation = new MUPlaybackAnimation(pElement);
                auto *pAnimate = new MUCommandAction(MUCommandAction::AddAnimation, pDocument, 3, true);
                pAnimate->m_lsParams << new MUCmdParam(pAnimation, false) << new MUCmdParam(pTimeline, false)
                                     << new MUCmdParam(layout);
                pCommand->addAction(pAnimate);
                pTimeline->addAnimation(pAnimation, layout);
            }
        }
    }
    if (!bAny) {
        delete pCommand;
        return;
    }
    // The old selection is dropped outside the history: undo does not bring it back.
    MUCommand deselect(pDocument, QString(), nullptr, nullptr);
    deselect.createActionsForDeselectAll(pScene->getSelectedElements(true), nullptr);
    MUCommand::runOutsideHistory(deselect);
    pDocument->submitCommand(pCommand, false);
}
