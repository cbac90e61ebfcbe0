#pragma once

#include "../plugin/pluginfixture.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "events/mueventactiondialog.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QJsonDocument>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QUndoStack>

// The real host with a project open in its editor: Scene_1 holds an audio
// "Sound", a video "Film", a text "Caption", a div "Box" and a symbol
// instance "Instance"; its main timeline "Main" has the label "intro" at
// 1000 ms and a second timeline "Second" the label "outro" at 2000 ms.
// Scene_2 holds a div "Box" and a div "Other"; Scene_3 is empty. The
// document has the function "greet". The model is filled in place after
// opening, so nothing depends on the file format.
struct EventsHost {
    PluginHost host;
    MUDocument *pDocument = nullptr;
    MUScene *pScene = nullptr;
    MUScene *pScene2 = nullptr;
    MUScene *pScene3 = nullptr;
    MUTimeline *pMain = nullptr;
    MUTimeline *pSecond = nullptr;
    MUFunction *pFunction = nullptr;

    static MUElement *addElement(MUElement *pParent, MU::ElementType eType, const QString &strName, int nId)
    {
        MUElement *pElement = MUElementFactory::createElement(eType);
        pElement->initDefault();
        pElement->setId(nId);
        pElement->setName(strName);
        pParent->addChild(pElement, -1);
        return pElement;
    }

    bool open()
    {
        if (!host.start())
            return false;
        pDocument = host.openNewProject(QStringLiteral("Sample"));
        if (!pDocument)
            return false;
        MUSceneManager *pScenes = pDocument->getSceneManager();
        pScene = pScenes->getCurrentScene();
        if (!pScene)
            return false;
        addElement(pScene, MU::ElementAudio, "Sound", 201);
        addElement(pScene, MU::ElementVideo, "Film", 202);
        addElement(pScene, MU::ElementText, "Caption", 203);
        addElement(pScene, MU::ElementDiv, "Box", 204);
        addElement(pScene, MU::ElementSymbol, "Instance", 205);
        MUTimelineManager *pTimelines = pScene->getTimelineManager();
        pMain = pTimelines->getMainTimeline();
        pMain->setName("Main");
        pMain->addLabel("intro", 1000);
        pSecond = new MUTimeline(pScene);
        pSecond->setSceneElement(pScene);
        pSecond->setName("Second");
        pTimelines->addTimeline(pSecond, -1);
        pSecond->addLabel("outro", 2000);

        pScene2 = new MUScene();
        pScene2->initDefault();
        pScenes->addScene(pScene2, -1);
        addElement(pScene2, MU::ElementDiv, "Box", 301);
        addElement(pScene2, MU::ElementDiv, "Other", 302);
        pScene3 = new MUScene();
        pScene3->initDefault();
        pScenes->addScene(pScene3, -1);

        pFunction = new MUFunction();
        pFunction->setName("greet");
        pDocument->getFunctionManager()->addFunction(pFunction, -1);
        return pScene->getName() == QLatin1String("Scene_1") && pScene2->getName() == QLatin1String("Scene_2");
    }

    MUEventActionDialog *dialog() const { return MUEventActionDialog::getInstance(); }
    MUElement *element(const QString &strName) const
    {
        for (MUElement *pElement : pScene->getChildren()) {
            if (pElement->getName() == strName)
                return pElement;
        }
        return nullptr;
    }
    QUndoStack *undoStack() const { return pDocument->getUndoStack(); }
    // Makes pTarget the only current scene.
    void makeCurrent(MUScene *pTarget)
    {
        for (MUScene *pOther : pDocument->getSceneManager()->getScenes())
            pOther->setSelected(pOther == pTarget);
    }

    static MUEventListener *listener(int nEvent, int nAction, const QJsonObject &joData)
    {
        auto *pListener = new MUEventListener();
        pListener->setEventType(MUEventListener::EventType(nEvent));
        pListener->setActionType(MUEventListener::ActionType(nAction));
        pListener->setActionData(joData);
        return pListener;
    }
    // Column texts of the action table, row by row, "name|target|params".
    QStringList rows() const
    {
        QStringList lsRows;
        QStandardItemModel *pModel = dialog()->getActionsModel();
        for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
            lsRows << QStringLiteral("%1|%2|%3")
                          .arg(pModel->item(nRow, 0)->text(), pModel->item(nRow, 1)->text(),
                               pModel->item(nRow, 2)->text());
        }
        return lsRows;
    }
    // Action types of the listeners of pList, in list order.
    static QList<int> actionTypes(MUEventListenerList *pList)
    {
        QList<int> lsTypes;
        for (MUEventListener *pListener : pList->getEventListeners())
            lsTypes << int(pListener->getActionType());
        return lsTypes;
    }
    static QByteArray eventsJson(MUEventListenerList *pList)
    {
        QJsonArray ja;
        pList->serialize(ja);
        return QJsonDocument(ja).toJson(QJsonDocument::Compact);
    }
    // Selected rows of the action table, ascending.
    QList<int> selectedRows() const
    {
        QList<int> lsRows;
        for (const QModelIndex &index : dialog()->getActionsTableView()->selectionModel()->selectedRows())
            lsRows << index.row();
        std::sort(lsRows.begin(), lsRows.end());
        return lsRows;
    }
    // Sends view-update messages (ids only, no parameters) through the
    // document, as another view's command would.
    void announce(const QList<int> &lsIds)
    {
        MUCommand command(pDocument, QStringLiteral("Notice"), nullptr, nullptr);
        QList<MUCmdParam *> lsNone;
        for (int nId : lsIds) {
            MUUpdateViewInfo info;
            info.cmd = nId;
            info.params = &lsNone;
            command.emitDataChanged(&info);
        }
    }
};
