#pragma once

#include "testregistry.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "plugin/mudesignereditor.h"

#include <QDockWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QtWidgets/QUndoGroup>
#include <QtWidgets/QUndoStack>

// The host's settings store on a file of the test's own.
struct PanelSettings {
    QTemporaryDir dir{MurelTest::tempRoot() + QStringLiteral("/docpanels-XXXXXX")};
    PanelSettings()
    {
        ExtensionSystem::PluginManager::setSettings(
            new QSettings(dir.filePath(QStringLiteral("murel.ini")), QSettings::IniFormat));
    }
    ~PanelSettings() { ExtensionSystem::PluginManager::setSettings(nullptr); }
};

// A document of type D with one blank scene, open in an editor that the
// editor manager knows but has not activated yet.
template <class D = MUDocument>
struct OpenDocument {
    D document;
    MUScene *pScene = nullptr;
    MUEditor *pEditor = new MUDesignerEditor; // owned by the editor manager

    OpenDocument()
    {
        pScene = new MUScene();
        pScene->initDefault();
        pScene->setName(QStringLiteral("Scene_1"));
        document.getSceneManager()->addScene(pScene, -1);
        pScene->setSelected(true);
        pEditor->setDocument(&document);
        EditorManager::getInstance()->addEditor(pEditor);
    }
    ~OpenDocument()
    {
        if (EditorManager::getInstance()->activeEditor() == pEditor)
            EditorManager::getInstance()->activateEditor(nullptr);
        EditorManager::getInstance()->discardEditor(pEditor);
        QUndoGroup *pGroup = DocumentManager::getInstance()->getUndoGroup();
        if (pGroup->activeStack() == document.getUndoStack())
            pGroup->setActiveStack(nullptr);
        pGroup->removeStack(document.getUndoStack());
    }

    void activate() { EditorManager::getInstance()->activateEditor(pEditor); }
    QUndoStack *undo() const { return document.getUndoStack(); }
    QString topText() const { return undo()->index() > 0 ? undo()->text(undo()->index() - 1) : QString(); }
};

// A dock named as the designer names it, holding a panel made by fnMake.
template <class Panel>
struct DockedPanel {
    QDockWidget dock;
    Panel *pPanel;
    explicit DockedPanel(const char *pszObjectName)
    {
        dock.setObjectName(QLatin1String(pszObjectName));
        pPanel = new Panel(&dock);
        dock.setWidget(pPanel);
        dock.resize(320, 600);
    }
};

// The action ids of every view-update message the document sends.
struct MessageLog {
    QList<int> lsIds;
    QList<QObject *> lsSenders;
    QMetaObject::Connection connection;
    explicit MessageLog(MUDocument *pDocument)
    {
        connection = QObject::connect(pDocument, &IDocument::dataChanged, [this](QObject *pInfo) {
            auto *p = static_cast<MUUpdateViewInfo *>(pInfo);
            lsIds << p->cmd;
            lsSenders << p->sender;
        });
    }
    ~MessageLog() { QObject::disconnect(connection); }
};
