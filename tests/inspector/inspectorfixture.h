/*
 * Sets up the host surroundings that inspector code runs in: a settings store, a document with one
 * scene and a registered editor, and an inspector with a single page. Constructors hand these
 * objects to the plugin and editor managers, and destructors withdraw them again, so a fixture
 * must not outlive its test. Selections and other edits are built as one MUCommand and submitted
 * to the document, whose undo stack undo() exposes. The width page goes through editProperty() of
 * its base class instead, supplying the value and the action as lambdas.
 */
#pragma once

#include "testregistry.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "extensionsystem/pluginmanager.h"
#include "inspector/muabstractinspectorpage.h"
#include "inspector/muinspector.h"
#include "inspector/muinspectorpageinfo.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "plugin/mudesignereditor.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtWidgets/QUndoGroup>
#include <QtWidgets/QUndoStack>

#include <memory>

// A settings file of the test's own for the host's settings store.
struct SettingsFixture {
    // Members are destroyed after the destructor body, so the host lets go of the store before the
    // directory under it is removed.
    QTemporaryDir dir{MurelTest::tempRoot() + QStringLiteral("/inspector-XXXXXX")};
    SettingsFixture() { reopen(); }
    ~SettingsFixture() { ExtensionSystem::PluginManager::setSettings(nullptr); }
    // A fresh store object on the same file (the old one is the host's to drop).
    void reopen()
    {
        ExtensionSystem::PluginManager::setSettings(
            new QSettings(dir.filePath(QStringLiteral("murel.ini")), QSettings::IniFormat));
    }
    QSettings *settings() const { return ExtensionSystem::PluginManager::settings(); }
};

// A project with scene "Scene_1" holding the div "Box" (100 px wide) and
// the layouts (0,0), (1,0), (2,0), open in an editor that is not active yet.
struct DocumentFixture {
    MUDocument document;
    MUScene *pScene = nullptr;
    MUElement *pBox = nullptr;
    MUTimeline *pTimeline = nullptr;
    // Owned by the editor manager.
    MUEditor *pEditor = new MUDesignerEditor;

    DocumentFixture()
    {
        // The second arguments 1 and 2 reappear as the first halves of the layout keys (1,0) and
        // (2,0) prepared below.
        document.getBreakpointManager()->addHorizontal(600, 1);
        document.getBreakpointManager()->addHorizontal(900, 2);
        pScene = new MUScene();
        pScene->initDefault();
        pScene->setName(QStringLiteral("Scene_1"));
        document.getSceneManager()->addScene(pScene, -1);
        pScene->setSelected(true);
        pTimeline = pScene->getTimelineManager()->getMainTimeline();
        pBox = add(MU::ElementDiv, QStringLiteral("Box"));
        // Runs after Box is in the scene and before the loop writes a width for each of the three
        // layouts.
        pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        for (const LayoutKey &key : {LayoutKey(0, 0), LayoutKey(1, 0), LayoutKey(2, 0)})
            pBox->setSizeW(100, key);
        pEditor->setDocument(&document);
        EditorManager::getInstance()->addEditor(pEditor);
    }
    ~DocumentFixture()
    {
        // Deactivating comes before discarding, so that the manager is not left with a discarded
        // editor as its active one. Both happen while the document member, which the editor points
        // to, still exists.
        EditorManager::getInstance()->activateEditor(nullptr);
        EditorManager::getInstance()->discardEditor(pEditor);
        // The document goes first: its undo stack must not stay active.
        QUndoGroup *pGroup = DocumentManager::getInstance()->getUndoGroup();
        pGroup->setActiveStack(nullptr);
        pGroup->removeStack(document.getUndoStack());
    }

    // Does not call prepareLayoutProperty() itself. A caller that goes on to write values by
    // LayoutKey makes that call after adding, as the constructor does for Box.
    MUElement *add(MU::ElementType eType, const QString &strName)
    {
        MUElement *pElement = MUElementFactory::createElement(eType);
        pElement->setName(strName);
        pScene->addElement(pElement, -1, nullptr);
        return pElement;
    }

    // Kept out of the constructor so that a test can build its inspector first and then see it
    // react to the editor becoming active.
    void activate() { EditorManager::getInstance()->activateEditor(pEditor); }

    // Selects exactly the elements, as one command of the canvas.
    void select(const QList<MUElement *> &lsElements)
    {
        auto *pCommand = new MUCommand(&document, QStringLiteral("Select"), nullptr, nullptr);
        // Deselection is recorded before the new selection, so an element that is in both sets
        // ends up selected.
        pCommand->createActionsForDeselectAll(pScene->getSelectedElements(true), nullptr);
        for (MUElement *pElement : lsElements)
            pCommand->createActionsForSelectElement(pElement, true);
        // Without actions, for example with an empty list and nothing selected, no undo step is
        // wanted. The command has not been handed to the document yet, so it is deleted here.
        if (pCommand->getActions().isEmpty()) {
            delete pCommand;
            return;
        }
        document.submitCommand(pCommand, true);
    }

    // An empty command from elsewhere (the canvas, the timeline).
    void otherCommand()
    {
        auto *pCommand = new MUCommand(&document, QStringLiteral("Other"), nullptr, nullptr);
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeName, &document, 2, false);
        // The new name is the name the scene already has, so the command runs without changing the
        // value. The cast makes the parameter see an MUElement pointer instead of an MUScene
        // pointer.
        pAction->m_lsParams << new MUCmdParam(static_cast<MUElement *>(pScene), false)
                            << new MUCmdParam(pScene->getName());
        pCommand->addAction(pAction);
        document.submitCommand(pCommand, true);
    }

    QUndoStack *undo() const { return document.getUndoStack(); }
};

// A page that edits Width through the geometry action and counts refreshes.
class WidthTestPage : public MUAbstractInspectorPage
{
public:
    using MUAbstractInspectorPage::MUAbstractInspectorPage;
    int nRefreshes = 0;
    int nFills = 0;

    // Neither override calls the base class: a notification or a fill only raises its counter.
    void handleDocumentChanged(QObject *) override { ++nRefreshes; }
    void updateCurrentValue() override { ++nFills; }

    void editWidth(double dWidth, QWidget *pSource)
    {
        PropertyEdit edit;
        edit.eProperty = MU::PropWidth;
        edit.strText = QStringLiteral("Change Width");
        edit.fnValue = [dWidth](MUElement *, const LayoutKey &) { return QVariant(dWidth); };
        edit.fnAction = [this, dWidth](MUCommand *pCommand, MUElement *pElement, const LayoutKey &,
                                       const QMap<int, bool> &mapInherits, bool bKeyframe) {
            // The keyframe case adds no action, so this page contributes geometry changes only.
            if (bKeyframe)
                return;
            auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, getDocument(), 0, false);
            // The order matters: the parameters are prepared from the element, then the width
            // replaces its entry, and last the inherit map goes into index 3, which needs a list
            // of at least four parameters.
            pAction->prepareChangeGeometryParams(pElement);
            pAction->setChangeGeometryProperty(MU::PropWidth, dWidth);
            pAction->m_lsParams.at(3)->setValue(mapInherits);
            pCommand->addAction(pAction);
        };
        editProperty(edit, pSource);
    }
};

inline MUAbstractInspectorPage *createWidthTestPage(QWidget *pParent)
{
    return new WidthTestPage(pParent);
}

// An inspector holding one page: the position and size rules with the
// width test page as content.
struct TestInspector {
    MUInspector inspector{nullptr};
    MUInspectorPageInfo *pInfo = nullptr;

    TestInspector()
    {
        // The row is copied, so the replaced page creator affects this inspector alone and not the
        // row that other callers get for id 4.
        MUInspectorPageRow row = *inspectorPageRow(4);
        row.pfnCreatePage = &createWidthTestPage;
        pInfo = new MUInspectorPageInfo(row, QStringLiteral("Position & Size"), &inspector);
        inspector.addItem(pInfo, true);
        inspector.resize(300, 400);
        inspector.show();
    }
    // The cast is unchecked and holds because the constructor made createWidthTestPage() the page
    // creator.
    WidthTestPage *page() const { return static_cast<WidthTestPage *>(pInfo->getContentPage()); }
};
