#pragma once

// A responsive project for undoing and redoing edits in one context (layout,
// scene, symbol level, playhead) while another is shown. The command tests
// and the undo fuzz harness share it.

#include "../core/commandfixture.h"
#include "commandfixtures.h"

#include "commands/canvas/mucanvasedits.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/mugroupoperations.h"
#include "commands/muoverrideremoval.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/musymbolelement.h"
#include "model/geometry/mugeometryhelpers.h"

#include <QDir>
#include <QEasingCurve>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtWidgets/QUndoStack>

namespace UndoContext {

// Inside the symbol: the layout the author shows there. As entered, the
// one its instance chose; its base layout (Base Layout in the Breakpoints
// panel, Responsive off); the layout of its own breakpoint (a row of the
// layout list).
enum class SymbolLayout { AsEntered, Base, Own };

// Where the author is: a layout of the project, a scene, a symbol level
// (inside the symbol or not, and the layout shown there) and the playhead
// of the current timeline.
struct Context {
    LayoutKey layout{0, 0};
    int nScene = 0;
    bool bInSymbol = false;
    int nTime = 0;
    SymbolLayout eSymbolLayout = SymbolLayout::AsEntered;
};

// The value without the keys, at every depth; a timeline (an object with
// "respAnims") also without its length, which is that of the layout shown,
// unless bTimelineLengths keeps it.
inline QJsonValue withoutKeys(const QJsonValue &value, const QStringList &lsKeys, bool bTimelineLengths = false)
{
    if (value.isArray()) {
        QJsonArray jaOut;
        for (const QJsonValue &item : value.toArray())
            jaOut.append(withoutKeys(item, lsKeys, bTimelineLengths));
        return jaOut;
    }
    if (!value.isObject())
        return value;
    QJsonObject joOut = value.toObject();
    for (const QString &strKey : lsKeys)
        joOut.remove(strKey);
    if (!bTimelineLengths && joOut.contains(QStringLiteral("respAnims")))
        joOut.remove(QStringLiteral("duration"));
    for (auto it = joOut.begin(); it != joOut.end(); ++it)
        it.value() = withoutKeys(it.value(), lsKeys, bTimelineLengths);
    return joOut;
}

// The saved project (and the symbol's own file) without the counters that
// hand out ids: they only grow, so that undo never gives an id twice.
inline QJsonValue withoutIdCounters(const QJsonValue &value)
{
    QJsonValue jvOut = withoutCounters(value);
    if (!jvOut.isObject())
        return jvOut;
    QJsonObject joOut = jvOut.toObject();
    for (const QString &strHolder : {QStringLiteral("document"), QString()}) {
        QJsonObject joHolder = strHolder.isEmpty() ? joOut : joOut.value(strHolder).toObject();
        QJsonObject joScripts = joHolder.value(QStringLiteral("scripts")).toObject();
        if (joScripts.isEmpty())
            continue;
        joScripts.remove(QStringLiteral("current_id"));
        joHolder.insert(QStringLiteral("scripts"), joScripts);
        if (strHolder.isEmpty())
            joOut = joHolder;
        else
            joOut.insert(strHolder, joHolder);
    }
    return joOut;
}

// Two scenes at 800 × 600 with width breakpoints 480 (id 2) and 1024 (id 3)
// besides the size-0 one (id 1), shown responsively. Scene 1 holds Box (an
// opacity animation in the base layout and its own one in layout 480),
// Plain, and an instance of the symbol S whose size differs per layout and
// which starts S at 0 on the main timeline in every layout. Scene 2 holds
// Other, keyed on Left. S has its own breakpoint at 500 and one scene whose
// box plays 1000 ms in S's base layout and 3000 ms in layout 500.
struct Project {
    QTemporaryDir dir;
    MUDocument document;
    MUScene *pScene1 = nullptr;
    MUScene *pScene2 = nullptr;
    MUElement *pBox = nullptr;
    MUElement *pPlain = nullptr;
    MUSymbolElement *pInstance = nullptr;
    MUElement *pOther = nullptr;
    MUSymbol *pSymbol = nullptr;
    MUElement *pInner = nullptr;

    bool build()
    {
        if (!dir.isValid() || !QDir().mkpath(dir.filePath("P")))
            return false;
        document.setFileName(dir.filePath("P/P.murel"));
        if (!document.openTempDocument(800, 600, 2, false))
            return false;
        QDir().mkpath(document.getResourceFolderPath());
        const QList<MUScene *> lsScenes = document.getSceneManager()->getScenes();
        if (lsScenes.size() != 2)
            return false;
        pScene1 = lsScenes.at(0);
        pScene2 = lsScenes.at(1);
        if (!buildSymbol())
            return false;

        MUBreakpointManager *pBreakpoints = document.getBreakpointManager();
        // Ids 1, 2 and 3, handed out by the manager as Add Breakpoint takes
        // them, so that a breakpoint added later gets the next one.
        pBreakpoints->addHorizontal(0, -1);
        pBreakpoints->addHorizontal(480, -1);
        pBreakpoints->addHorizontal(1024, -1);
        const QVector<LayoutKey> lsKeys = pBreakpoints->getAllBreakpointIds(true);

        pBox = box(pScene1, "Box", 40, 40);
        pPlain = box(pScene1, "Plain", 300, 60);
        pInstance = static_cast<MUSymbolElement *>(MUElementFactory::createElement(MU::ElementSymbol));
        pInstance->initDefault();
        pInstance->setName(QStringLiteral("Instance"));
        pInstance->setSymbolResource(symbolResource());
        pScene1->addElement(pInstance, -1, nullptr);
        pOther = box(pScene2, "Other", 100, 100);
        for (MUScene *pScene : {pScene1, pScene2})
            pScene->prepareLayoutProperty(lsKeys, true, LayoutKey(0, 0));

        // The instance selects S's base layout in the project's base layout
        // and S's layout 500 in the others.
        const QList<QPair<LayoutKey, int>> lsSizes{{{0, 0}, 600}, {{2, 0}, 300}, {{3, 0}, 450}};
        for (const auto &size : lsSizes) {
            pInstance->setSizeW(size.second, size.first);
            pInstance->setSizeH(200, size.first);
            pInstance->setComputedW(size.second, size.first);
            pInstance->setComputedH(200, size.first);
        }

        MUTimeline *pMain1 = pScene1->getTimelineManager()->getMainTimeline();
        animate(pMain1, pBox, MU::PropOpacity, LayoutKey(0, 0), 1.0, 0.2);
        animate(pMain1, pBox, MU::PropOpacity, LayoutKey(2, 0), 0.25, 1.0);
        pMain1->getAnimation(pBox, LayoutKey(2, 0))->setPropInherit(MU::PropOpacity, false);
        for (const LayoutKey &key : lsKeys) {
            auto *pPlayback = new MUPlaybackAnimation(pInstance);
            pMain1->addAnimation(pPlayback, key);
            pPlayback->addEventListener(startAt(0));
            pPlayback->updatePlayback();
        }
        animate(pScene2->getTimelineManager()->getMainTimeline(), pOther, MU::PropLeft, LayoutKey(0, 0), 100.0,
                400.0);
        document.setResponsiveMode(true);
        // S shows the layout its instance asks for, as in a project the
        // editor saved.
        MUSymbolLayoutAsks asks;
        document.setCurrentLayoutId(LayoutKey(0, 0));
        for (const MUSymbolLayoutAsks::Ask &ask : asks.take())
            ask.pSymbol->setCurrentLayoutId(ask.layout);
        pScene1->setSelected(true);
        pScene2->setSelected(false);
        document.getUndoStack()->clear();
        return true;
    }

    MUResource *symbolResource() const
    {
        const auto &mapSymbols = document.getResourceManager()->getResourceSymbolMap();
        for (auto it = mapSymbols.cbegin(); it != mapSymbols.cend(); ++it) {
            if (it.value() == pSymbol)
                return it.key();
        }
        return nullptr;
    }

    bool buildSymbol()
    {
        pSymbol = addSymbol(document, dir, QStringLiteral("S.murelsym"));
        if (!pSymbol)
            return false;
        pSymbol->setWidth(600);
        pSymbol->setHeight(200);
        auto *pScene = new MUScene();
        pScene->initDefault();
        pSymbol->getSceneManager()->addScene(pScene, -1);
        pScene->setSelected(true);
        pSymbol->getBreakpointManager()->addHorizontal(0, -1);
        pSymbol->getBreakpointManager()->addHorizontal(500, -1);
        pInner = box(pScene, "Inner", 10, 10);
        pScene->prepareLayoutProperty(pSymbol->getBreakpointManager()->getAllBreakpointIds(true), true,
                                      LayoutKey(0, 0));
        MUTimeline *pMain = pScene->getTimelineManager()->getMainTimeline();
        animate(pMain, pInner, MU::PropLeft, LayoutKey(0, 0), 10.0, 200.0, 1000);
        animate(pMain, pInner, MU::PropLeft, LayoutKey(2, 0), 10.0, 100.0, 3000);
        pMain->getAnimation(pInner, LayoutKey(2, 0))->setPropInherit(MU::PropLeft, false);
        pSymbol->setResponsiveMode(true);
        return true;
    }

    static MUElement *box(MUScene *pScene, const char *pszName, double dX, double dY)
    {
        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        pBox->initDefault();
        pBox->setName(QString::fromLatin1(pszName));
        pScene->addElement(pBox, -1, nullptr);
        pBox->setPositionX(dX);
        pBox->setPositionY(dY);
        pBox->setComputedLeft(dX);
        pBox->setComputedTop(dY);
        return pBox;
    }

    static void animate(MUTimeline *pTimeline, MUElement *pElement, MU::ElementProperty eProperty, LayoutKey key,
                        double dFrom, double dTo, int nEnd = 1000)
    {
        MUAnimation *pAnimation = pTimeline->getAnimation(pElement, key);
        if (!pAnimation) {
            pAnimation = new MUAnimation(pElement);
            pTimeline->addAnimation(pAnimation, key);
        }
        auto *pKeyframe = MUKeyframe::createKeyframe(eProperty, pElement, key);
        pKeyframe->addKeyValue(new MUKeyValue(0, dFrom), QEasingCurve::Linear, true);
        pKeyframe->addKeyValue(new MUKeyValue(nEnd, dTo), QEasingCurve::Linear, true);
        pTimeline->addPropAnimation(pElement, pKeyframe, key);
    }

    // A Start playback event, as the timeline's playback lane makes one.
    static MUEventListener *startAt(int nTime)
    {
        auto *pAction = new MUEventListener;
        pAction->setEventType(MUEventListener::EventPlayback);
        pAction->setEventData(QJsonObject{{"action_time", nTime}});
        pAction->setActionType(MUEventListener::ActionStartSymbol);
        pAction->setActionData(QJsonObject{{"speed", 100}});
        return pAction;
    }

    // ---- what the author saves ----

    QByteArray saved() { return QJsonDocument(savedTree()).toJson(QJsonDocument::Indented); }

    QJsonObject savedTree()
    {
        QJsonObject joProject = savedProject(document);
        QJsonObject joDocument = joProject.value("document").toObject();
        // The stage follows the layout shown, the base layout keeps its own
        // size; the symbol's stage follows its level.
        joDocument.remove("width");
        joDocument.remove("height");
        joDocument.insert("baseWidth", document.getBaseWidth());
        joDocument.insert("baseHeight", document.getBaseHeight());
        joProject.insert("document", joDocument);
        QJsonObject joSymbol;
        pSymbol->saveDataWithoutResource(joSymbol);
        joSymbol.remove("width");
        joSymbol.remove("height");
        joSymbol.insert("baseWidth", pSymbol->getBaseWidth());
        joSymbol.insert("baseHeight", pSymbol->getBaseHeight());
        joSymbol.remove("modified");
        joProject.insert("symbol S", joSymbol);
        return withoutIdCounters(joProject).toObject();
    }

    // What is saved without what the file keeps of the view: the playhead,
    // the selected scene, the layout shown and the timelines' lengths in it
    // (the stage size is left out by saved() already).
    QByteArray savedContent() { return QJsonDocument(savedContentTree()).toJson(QJsonDocument::Indented); }

    QJsonObject savedContentTree()
    {
        // The layout shown and the responsive mode, the symbol's included,
        // are the author's choices outside the history.
        const QStringList lsView{"current_time", "isSelected", "hCurrentId", "vCurrentId", "responsiveMode"};
        return withoutKeys(savedTree(), lsView).toObject();
    }

    // What is saved, the stage sizes of both levels and the layouts shown
    // included, without the view state that differs between two roads to
    // the same place: the playheads and the selected scenes.
    QJsonObject savedPlace()
    {
        QJsonObject joProject = savedProject(document);
        QJsonObject joSymbol;
        pSymbol->saveDataWithoutResource(joSymbol);
        joSymbol.remove("modified");
        joProject.insert("symbol S", joSymbol);
        const QStringList lsView{"current_time", "isSelected"};
        return withoutKeys(withoutIdCounters(joProject), lsView, true).toObject();
    }

    // ---- looking, as the program's own views do it ----

    // The responsive toolbar's layout switch: the stage moves into the
    // layout's range, run once outside the history.
    void showLayout(LayoutKey key)
    {
        MUSymbol *pCurrent = document.getCurrentSymbol();
        if (pCurrent != &document)
            return;
        // A layout whose breakpoint is gone: the base one stands for it.
        if (!pCurrent->getBreakpointManager()->getAllBreakpointIds(true).contains(key))
            key = LayoutKey(0, 0);
        if (pCurrent->getCurrentLayoutId(true) == key)
            return;
        auto *pCommand = new MUCommand(&document, QString(), nullptr, nullptr);
        pCommand->createActionsToShowLayout(pCurrent, key, true, pCurrent->getBestSize(key), true, false);
        pCommand->redo();
        delete pCommand;
    }

    // The scenes panel's click, a step of the history as there.
    void showScene(int nIndex)
    {
        MUScene *pTarget = nIndex == 0 ? pScene1 : pScene2;
        if (document.getCurrentSymbol() != &document || pTarget->isSelected())
            return;
        auto *pCommand = new MUCommand(&document, QString(), nullptr, nullptr);
        for (MUScene *pScene : {pScene1, pScene2}) {
            auto *pAction = new MUCommandAction(MUCommandAction::SelectScene, &document, 2, false);
            pAction->m_lsParams << new MUCmdParam(pScene, false) << new MUCmdParam(pScene == pTarget);
            pCommand->addAction(pAction);
        }
        MUCommand::runOutsideHistory(pCommand);
    }

    void enterSymbol(bool bIn)
    {
        const bool bNow = document.getCurrentSymbol() == pSymbol;
        if (bIn == bNow)
            return;
        if (bIn)
            document.startEditingSymbol(pSymbol);
        else
            document.endEditingSymbol();
    }

    MUTimeline *currentTimeline() const
    {
        MUSymbol *pCurrent = document.getCurrentSymbol();
        MUScene *pScene = pCurrent ? pCurrent->getSceneManager()->getCurrentScene() : nullptr;
        return pScene ? pScene->getTimelineManager()->getCurrentTimeline() : nullptr;
    }

    void movePlayhead(int nTime)
    {
        if (MUTimeline *pTimeline = currentTimeline())
            pTimeline->setCurrentTime(nTime);
    }

    // The responsive toggle of the toolbar (Base Layout in the Breakpoints
    // panel turns it the same way) for the symbol edited, run once outside
    // the history as there: off shows the base layout, on the stored one.
    void turnResponsive(bool bOn)
    {
        MUSymbol *pCurrent = document.getCurrentSymbol();
        if (pCurrent->isResponsiveMode() == bOn)
            return;
        const LayoutKey stored = pCurrent->getCurrentLayoutId(false);
        auto *pCommand = new MUCommand(&document, QString(), nullptr, nullptr);
        pCommand->createActionsToShowLayout(pCurrent, stored, bOn,
                                            pCurrent->getBestSize(bOn ? stored : LayoutKey(0, 0)));
        pCommand->redo();
        delete pCommand;
    }

    // Inside the symbol: Base Layout in the Breakpoints panel (Responsive
    // off), or the row of the symbol's own breakpoint in the layout list,
    // both run once outside the history as there.
    void showSymbolLayout(SymbolLayout eLayout)
    {
        MUSymbol *pCurrent = document.getCurrentSymbol();
        if (pCurrent != pSymbol || eLayout == SymbolLayout::AsEntered)
            return;
        MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
        if (eLayout == SymbolLayout::Base) {
            turnResponsive(false);
            return;
        }
        const QVector<int> vecIds = pBreakpoints->getHorizontalIds();
        if (vecIds.isEmpty())
            return;
        const LayoutKey own(vecIds.last(), pSymbol->getCurrentLayoutId(false).second);
        if (pSymbol->getCurrentLayoutId(true) == own)
            return;
        auto *pCommand = new MUCommand(&document, QString(), nullptr, nullptr);
        pCommand->createActionsToShowLayout(pSymbol, own, true, pSymbol->getBestSize(own), true, false);
        pCommand->redo();
        delete pCommand;
    }

    void show(const Context &context)
    {
        enterSymbol(false);
        showLayout(context.layout);
        showScene(context.nScene);
        enterSymbol(context.bInSymbol);
        if (context.bInSymbol)
            showSymbolLayout(context.eSymbolLayout);
        movePlayhead(context.nTime);
    }

    // ---- selection, as the canvas and the element tree make it ----

    void select(const QList<MUElement *> &lsElements)
    {
        MUSymbol *pCurrent = document.getCurrentSymbol();
        MUScene *pScene = pCurrent ? pCurrent->getSceneManager()->getCurrentScene() : nullptr;
        if (!pScene)
            return;
        auto *pCommand = new MUCommand(&document, QString(), nullptr, nullptr);
        QList<MUElement *> lsAll;
        MUElement::getAllChildren(pScene, lsAll);
        for (MUElement *pElement : qAsConst(lsAll))
            pCommand->createActionsForSelectElement(pElement, lsElements.contains(pElement));
        MUCommand::runOutsideHistory(pCommand);
    }

    // Submits a command built for the project, or deletes an empty one.
    bool submit(MUCommand *pCommand)
    {
        if (!pCommand)
            return false;
        const int nBefore = document.getUndoStack()->count();
        MUCommand::submitUnlessEmpty(&document, pCommand);
        return document.getUndoStack()->count() > nBefore;
    }

    LayoutKey shownLayout() const { return document.getCurrentLayoutId(true); }
};

} // namespace UndoContext
