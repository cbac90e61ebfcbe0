#pragma once

#include "eventsfixture.h"

#include "events/mueditingactionparamswidget.h"
#include "events/mueventactionsdelegate.h"
#include "model/document/musymbol.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

// The events host plus: "Instance" plays a symbol resource "inner" whose
// two scenes have the main-timeline labels "beta", "alpha" (first scene)
// and "gamma" (second); two element event handlers "onA" and "onB".
struct ParamsHost : EventsHost {
    MUSymbol *pInner = nullptr;
    MUFunction *pOnA = nullptr;
    MUFunction *pOnB = nullptr;

    bool openWithSymbol()
    {
        if (!open())
            return false;
        pInner = new MUSymbol();
        const QList<QPair<QString, int>> lsScenes[] = {{{"beta", 200}, {"alpha", 100}}, {{"gamma", 300}}};
        for (const auto &lsLabels : lsScenes) {
            auto *pScene = new MUScene();
            pScene->initDefault();
            pInner->getSceneManager()->addScene(pScene, -1);
            for (const auto &label : lsLabels)
                pScene->getTimelineManager()->getMainTimeline()->addLabel(label.first, label.second);
        }
        auto *pResource = new MUResource();
        pResource->setType(MUResource::ResourceSymbol);
        pResource->setName("inner");
        pResource->setFileName("inner.sym");
        if (!pDocument->getResourceManager()->addResource(pResource, pInner))
            return false;
        static_cast<MUSymbolElement *>(element("Instance"))->setSymbolResource(pResource);
        for (MUFunction **ppFunction : {&pOnA, &pOnB}) {
            *ppFunction = new MUFunction();
            (*ppFunction)->setType(MUFunctionData::ElementEventHandler);
            (*ppFunction)->setName(ppFunction == &pOnA ? "onA" : "onB");
            (*ppFunction)->setContent("run();");
            pDocument->getFunctionManager()->addFunction(*ppFunction, -1);
        }
        return true;
    }

    // Shows Box's Mouse Click actions, the given one alone.
    MUEventListener *showAction(int nAction, const QJsonObject &joData)
    {
        MUElement *pBox = element("Box");
        MUEventListener *pListener = listener(100, nAction, joData);
        pBox->addEventListener(pListener, -1);
        dialog()->showEventActions(pBox, MUEventActionDialog::EventActionDlgElement);
        // Already open on Box, the dialog needs the new row added.
        dialog()->reloadInsertedActionList();
        return pListener;
    }
    // Starts editing a cell of the action table as the author would.
    void editCell(int nRow, int nColumn)
    {
        // The box of an earlier editor-less cell goes first, as it would in
        // the event loop.
        dropDeferred();
        QTableView *pView = dialog()->getActionsTableView();
        const QModelIndex index = pView->model()->index(nRow, nColumn);
        pView->setCurrentIndex(index);
        pView->edit(index);
    }
    MUEditingActionParamsWidget *openParams(int nRow = 0)
    {
        editCell(nRow, 2);
        return dialog()->getActionParamsEditor();
    }
    static void dropDeferred()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QByteArray json(const QJsonObject &jo) { return QJsonDocument(jo).toJson(QJsonDocument::Compact); }
};
