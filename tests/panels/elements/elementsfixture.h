/*
 * Sets up, for one scope each, what tests of the Elements panel need: a private settings store, a
 * project with scenes and elements, and the dock that shows them. Tests declare them in that
 * order, so the dock goes first and the settings last. Projects join the shared editor manager and
 * undo group, and their destructor takes them out again. The panel follows the active editor, so
 * the dock lists a project's rows only after activate().
 */
#pragma once

#include "testregistry.h"

#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "panels/elements/muelementspanel.h"
#include "panels/elements/muelementtreewidget.h"
#include "plugin/mudesignereditor.h"

#include <QDir>
#include <QDockWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QtWidgets/QUndoGroup>
#include <QtWidgets/QUndoStack>

namespace ElementsTest {

// The host's settings store on a file of the test's own.
struct Settings {
    QTemporaryDir dir{MurelTest::tempRoot() + QStringLiteral("/elements-settings-XXXXXX")};
    Settings()
    {
        ExtensionSystem::PluginManager::setSettings(
            new QSettings(dir.filePath(QStringLiteral("murel.ini")), QSettings::IniFormat));
    }
    // The body runs before the members are destroyed, so the plugin manager drops the store before
    // its folder is deleted.
    ~Settings() { ExtensionSystem::PluginManager::setSettings(nullptr); }
};

// A saved 800 x 600 project with nScenes scenes ("Scene 1" ... current is
// the first), optionally open in an editor that the editor manager knows.
struct Project {
    // Declared before the document and therefore destroyed after it, so the folder outlives
    // everything that refers to files in it.
    QTemporaryDir dir{MurelTest::tempRoot() + QStringLiteral("/elements-XXXXXX")};
    MUDocument document;
    MUEditor *pEditor = nullptr; // owned by the editor manager

    // With the default name the file is P/P.murel inside the temporary folder. Without an editor
    // the project is just a document, enough to copy from.
    explicit Project(const char *pszName = "P", int nScenes = 1, bool bEditor = true)
    {
        const QString strName = QString::fromLatin1(pszName);
        QDir().mkpath(dir.filePath(strName));
        document.setFileName(dir.filePath(strName + "/" + strName + ".murel"));
        document.openTempDocument(800, 600, nScenes, false);
        for (int i = 0; i < nScenes; ++i)
            scenes().at(i)->setName(QStringLiteral("Scene %1").arg(i + 1));
        if (bEditor) {
            pEditor = new MUDesignerEditor;
            pEditor->setDocument(&document);
            EditorManager::getInstance()->addEditor(pEditor);
        }
    }
    // Undoes the registrations while the document still exists, since members are destroyed only
    // after this body.
    ~Project()
    {
        if (pEditor) {
            // The editor is deactivated before it is discarded, so the manager is not left with a
            // dead active editor. Another project's active editor stays as it is.
            if (EditorManager::getInstance()->activeEditor() == pEditor)
                EditorManager::getInstance()->activateEditor(nullptr);
            EditorManager::getInstance()->discardEditor(pEditor);
        }
        // The undo group is shared and would otherwise keep pointing to this document's stack.
        QUndoGroup *pGroup = DocumentManager::getInstance()->getUndoGroup();
        if (pGroup->activeStack() == document.getUndoStack())
            pGroup->setActiveStack(nullptr);
        pGroup->removeStack(document.getUndoStack());
    }

    void activate() { EditorManager::getInstance()->activateEditor(pEditor); }
    QList<MUScene *> scenes() const { return document.getSceneManager()->getScenes(); }
    MUScene *scene() const { return document.getSceneManager()->getCurrentScene(); }
    QUndoStack *undo() const { return document.getUndoStack(); }
    // index() counts the applied commands, so the last one applied is at index() - 1: with one
    // command done that is text(0). With everything undone the result is empty.
    QString topText() const { return undo()->index() > 0 ? undo()->text(undo()->index() - 1) : QString(); }

    // Only pScene is selected, and so current.
    void makeCurrent(MUScene *pScene)
    {
        for (MUScene *p : scenes())
            p->setSelected(p == pScene);
    }
    // Adds straight to the current scene without an undo command, so a test's undo count starts at
    // 0. Position and size are set after insertion, and the size is always 40 x 20.
    MUElement *add(MU::ElementType eType, const QString &strName, MUElement *pParent = nullptr, double dX = 0,
                   double dY = 0)
    {
        MUElement *pElement = MUElementFactory::createElement(eType);
        pElement->initDefault();
        pElement->setName(strName);
        scene()->addElement(pElement, -1, pParent);
        // Set again after insertion, so that the element ends up with exactly this name, by which
        // the tests find its row.
        pElement->setName(strName);
        pElement->setPositionX(dX);
        pElement->setPositionY(dY);
        pElement->setSizeW(40);
        pElement->setSizeH(20);
        pElement->setExpandedElementPane(true);
        return pElement;
    }
    // Clears the selection of every other element in the current scene, nested ones included;
    // other scenes are not touched. An empty list deselects all.
    void selectOnly(const QList<MUElement *> &lsElements)
    {
        QList<MUElement *> lsAll;
        MUElement::getAllChildren(scene(), lsAll);
        for (MUElement *pElement : lsAll)
            pElement->setSelected(lsElements.contains(pElement));
    }
};

// The Elements dock as the designer makes it.
struct Dock {
    QDockWidget dock;
    // Belongs to the dock through setWidget() and is deleted with it.
    MUElementsPanel *pPanel;
    Dock()
    {
        dock.setObjectName(QStringLiteral("spElementsWidget"));
        pPanel = new MUElementsPanel(&dock, &dock);
        dock.setWidget(pPanel);
        // Tall enough to leave empty space below a few rows, which the menu test clicks at a
        // height of 500.
        dock.resize(320, 600);
    }
    MUElementTreeWidget *tree() const { return pPanel->tree(); }
    // Returns the first row with this text, scene rows included, or null if there is none, so
    // names in a test should be unique.
    QTreeWidgetItem *row(const QString &strName) const
    {
        for (QTreeWidgetItem *pRow : tree()->getAllItems(nullptr)) {
            if (pRow->text(0) == strName)
                return pRow;
        }
        return nullptr;
    }
    // Names in the tree's order, with the scene's row before its elements.
    QStringList names() const
    {
        QStringList ls;
        for (QTreeWidgetItem *pRow : tree()->getAllItems(nullptr))
            ls << pRow->text(0);
        return ls;
    }
    QStringList selectedNames() const
    {
        QStringList ls;
        for (QTreeWidgetItem *pRow : tree()->getAllItems(nullptr)) {
            if (pRow->isSelected())
                ls << pRow->text(0);
        }
        return ls;
    }
};

} // namespace ElementsTest
