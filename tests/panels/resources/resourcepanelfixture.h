/*
 * Sets up a temporary project with its own settings file, editor, undo stack and resource panel,
 * and replaces the dialogs and the desktop opener by recorders. A test builds the fixture, adds
 * resources from generated source files, calls activate() to make the editor current, and then
 * works on the panel and reads the records. Much of this goes through process-wide singletons, so
 * the destructor undoes it in a fixed order. The last function builds a second project and exports
 * it as a symbol file for import tests.
 */
#pragma once

#include "testregistry.h"
#include "filefixtures.h"

#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/hostseams.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbolexport.h"
#include "model/elements/muimage.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"
#include "panels/resources/muresourcelistwidget.h"
#include "panels/resources/muresourcepanel.h"
#include "plugin/mudesignereditor.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtWidgets/QUndoGroup>
#include <QtWidgets/QUndoStack>

#include <memory>

// Answers the file dialogs from queues and records what they were asked.
struct PanelDialogs : IFileDialogProvider {
    // Registers itself as the one provider of the process. The destructor sets none rather than
    // the one before, so two of these should not overlap.
    PanelDialogs() { IFileDialogProvider::setInstance(this); }
    ~PanelDialogs() override { IFileDialogProvider::setInstance(nullptr); }

    // Behaves like a cancelled dialog and leaves no entry in lsAsked.
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QStringList getOpenFileNames(QWidget *, const QString &strCaption, const QString &strDir,
                                 const QString &strFilter) override
    {
        lsAsked << QStringList{QStringLiteral("open"), strCaption, strDir, strFilter};
        return lsOpenAnswer;
    }
    QString getSaveFileName(QWidget *, const QString &strCaption, const QString &strDir,
                            const QString &strFilter) override
    {
        lsAsked << QStringList{QStringLiteral("save"), strCaption, strDir, strFilter};
        return strSaveAnswer;
    }
    QString getExistingDirectory(QWidget *, const QString &strCaption, const QString &strDir) override
    {
        lsAsked << QStringList{QStringLiteral("folder"), strCaption, strDir};
        return strFolderAnswer;
    }

    // One entry per dialog, oldest first: the kind ("open", "save" or "folder"), the caption, the
    // folder and, except for "folder", the filter.
    QList<QStringList> lsAsked;
    // An answer is not used up: it is given again until the test changes it. Left empty, it acts
    // as a cancelled dialog.
    QStringList lsOpenAnswer;
    QString strSaveAnswer;
    QString strFolderAnswer;
};

// A project in a temporary folder, open in an active editor that the panel
// follows; boxes, file dialogs and the desktop opener answered and recorded.
struct ResourcePanelFixture {
    // Declared first and so destroyed last, after the document and the panel whose files lie in
    // it.
    QTemporaryDir dir{MurelTest::tempRoot() + QStringLiteral("/respanel-XXXXXX")};
    std::unique_ptr<MUDocument> pDocument;
    MUEditor *pEditor = new MUDesignerEditor; // the editor manager owns it
    std::unique_ptr<MUResourcePanel> pPanel;
    MUMessageBoxResponder boxes;
    PanelDialogs dialogs;
    QList<QUrl> lsOpened;

    explicit ResourcePanelFixture(bool bPicker = false)
    {
        // A new ini file per fixture: options start from their defaults and do not carry over
        // between tests.
        ExtensionSystem::PluginManager::setSettings(
            new QSettings(dir.filePath(QStringLiteral("murel.ini")), QSettings::IniFormat));
        MUDesktop::setOpener([this](const QUrl &url) {
            lsOpened << url;
            return true;
        });
        QDir().mkpath(path(QStringLiteral("Show")));
        pDocument.reset(new MUDocument);
        pDocument->setFileName(path(QStringLiteral("Show/Show.murel")));
        pDocument->openTempDocument(640, 480, 1, false);
        pEditor->setDocument(pDocument.get());
        EditorManager::getInstance()->addEditor(pEditor);
        // The panel comes last, once the editor is registered. The constructor does not activate
        // the editor itself; a test does that with activate().
        pPanel.reset(new MUResourcePanel(nullptr, bPicker));
    }
    // The order matters: the editor is deactivated while the panel still lives, then panel and
    // editor go, and the undo stack leaves the shared group before the document that provides it
    // is deleted.
    ~ResourcePanelFixture()
    {
        EditorManager::getInstance()->activateEditor(nullptr);
        pPanel.reset();
        EditorManager::getInstance()->discardEditor(pEditor);
        QUndoGroup *pGroup = DocumentManager::getInstance()->getUndoGroup();
        pGroup->setActiveStack(nullptr);
        pGroup->removeStack(pDocument->getUndoStack());
        pDocument.reset();
        // The opener captured this fixture, so it has to go before lsOpened does.
        MUDesktop::setOpener({});
        ExtensionSystem::PluginManager::setSettings(nullptr);
    }

    QString path(const QString &strName) const { return dir.filePath(strName); }
    MUResourceManager *manager() const { return pDocument->getResourceManager(); }
    QUndoStack *undo() const { return pDocument->getUndoStack(); }
    MUResourceListWidget *list() const { return pPanel->m_pListViewResource; }

    void activate()
    {
        EditorManager::getInstance()->activateEditor(pEditor);
        // Sent after the activation, so a listener that asks the manager for the active editor
        // gets this one.
        emit pEditor->documentLoaded();
    }

    // Source files outside the project.
    QString writeImage(const QString &strName, int nWidth = 20, int nHeight = 10)
    {
        QImage image(nWidth, nHeight, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString strPath = path(QStringLiteral("src/") + strName);
        // strName may hold subfolders; they are made here. The format is PNG whatever the suffix
        // says.
        QDir().mkpath(QFileInfo(strPath).path());
        image.save(strPath, "PNG");
        return strPath;
    }
    QString writeBytes(const QString &strName, qint64 nSize, char c = 'x')
    {
        const QString strPath = path(QStringLiteral("src/") + strName);
        QDir().mkpath(QFileInfo(strPath).path());
        QFile file(strPath);
        file.open(QIODevice::WriteOnly);
        const QByteArray baBlock(1048576, c);
        // Writes blocks of 1 MiB, so big files need little memory: 2500000 bytes go out as
        // 1048576, 1048576 and 402848. A size of 0 leaves an empty file. The QFile closes on
        // return, so the size is final for the caller.
        for (qint64 n = nSize; n > 0; n -= baBlock.size())
            file.write(baBlock.constData(), qMin<qint64>(n, baBlock.size()));
        return strPath;
    }

    // A resource of the project made from a source file, outside the history.
    MUResource *add(MUResource *pResource, MUResource::ResourceType eType, const QString &strSource,
                    const QString &strName = QString())
    {
        const QFileInfo info(strSource);
        pResource->setType(eType);
        // Only the last suffix is cut off: "app.min.js" becomes "app.min".
        pResource->setName(strName.isEmpty() ? info.completeBaseName() : strName);
        pResource->setFileName(info.fileName());
        pResource->setDataSize(info.size());
        // A refused resource is deleted here and the caller gets null; an accepted one is left to
        // the project.
        if (!manager()->addResource(pResource, strSource)) {
            delete pResource;
            return nullptr;
        }
        return pResource;
    }
    MUResource *addImage(const QString &strName, int w = 20, int h = 10)
    {
        return add(new MUResource, MUResource::ResourceImage, writeImage(strName + ".png", w, h), strName);
    }
    MUOtherResource *addCode(MUResource::ResourceType eType, MUOtherResource::OtherResourceType eKind,
                             const QString &strFile)
    {
        // eType and eKind are set independently, so the caller has to pass a matching pair. The
        // cast holds because add() returns the same object or null.
        auto *pOther = new MUOtherResource;
        pOther->setResourceType(eKind);
        return static_cast<MUOtherResource *>(add(pOther, eType, writeBytes(strFile, 10, 'a')));
    }

    QList<MUResource *> listed() const
    {
        QList<MUResource *> ls;
        for (int i = 0; i < list()->count(); ++i)
            ls << static_cast<MUResourceListItem *>(list()->item(i))->getResourcePointer();
        return ls;
    }
    void select(const QList<MUResource *> &lsResources)
    {
        // Replaces the selection. Each resource needs a row in the list already, as the item is
        // used without a null check.
        list()->clearSelection();
        for (MUResource *pResource : lsResources)
            pPanel->itemOf(pResource)->setSelected(true);
    }
};

// A symbol file of three images and two user functions its scene uses.
inline QString makeSymbolFile(ResourcePanelFixture &fx)
{
    MUMessageBoxResponder boxes;
    QDir().mkpath(fx.path("Sym"));
    // A project apart from the fixture's own. It is gone on return, and the exported file is what
    // the caller works with.
    MUDocument source;
    source.setFileName(fx.path("Sym/Sym.murel"));
    if (!source.openTempDocument(300, 200, 1, false))
        return QString();
    MUScene *pScene = source.getSceneManager()->getScenes().value(0);
    for (int i = 0; i < 3; ++i) {
        auto *pResource = new MUResource;
        pResource->setType(MUResource::ResourceImage);
        pResource->setFileName(QStringLiteral("p%1.png").arg(i));
        if (!source.getResourceManager()->addResource(pResource, fx.writeImage(QStringLiteral("p%1.png").arg(i))))
            return QString();
        auto *pImage = new MUImage();
        pImage->initDefault();
        pImage->setImageResource(pResource);
        pScene->addElement(pImage, -1, nullptr);
    }
    for (const char *pszName : {"greet", "wave"}) {
        MUFunction *pFunction = MUFunction::createFunction(MUFunctionData::FunctionType(0));
        pFunction->setName(QLatin1String(pszName));
        pFunction->setContent("return 1;");
        source.getFunctionManager()->addFunction(pFunction, -1);
        auto *pListener = new MUEventListener;
        pListener->setActionType(MUEventListener::ActionRunJavaScript);
        // The listener names its function by id; this link is what makes the scene use the
        // function.
        pListener->setActionData({{"function_id", pFunction->getId()}});
        pScene->addEventListener(pListener, -1);
    }
    // Any failed step gives an empty path, so the caller should check for that before importing.
    if (!source.save())
        return QString();
    const QString strPath = fx.path("src/widget.murelsym");
    QDir().mkpath(fx.path("src"));
    return exportSymbolToPackage(&source, &source, strPath) ? strPath : QString();
}
