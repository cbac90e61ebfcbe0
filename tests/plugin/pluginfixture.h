#pragma once

#include "testregistry.h"

#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/hostseams.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "plugin/mudesignerplugin.h"
#include "plugin/mudesignereditor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace PluginFixture {

// A saved one-scene project at folder/Name/Name.murel; empty when it could
// not be written.
inline QString makeProject(const QString &strFolder, const QString &strName, const QSize &stage = QSize(320, 240))
{
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(stage.width(), stage.height(), 1, false) || !document.save())
        return QString();
    return strFile;
}

// A saved project of nScenes scenes at folder/Name/Name.murel, with a
// phone layout (widths up to 375) beside the base one, shown in the base
// layout; empty when it could not be written.
inline QString makeResponsiveProject(const QString &strFolder, const QString &strName, int nScenes)
{
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 480, nScenes, false))
        return QString();
    document.getBreakpointManager()->addHorizontal(0, -1);
    document.getBreakpointManager()->addHorizontal(375, -1);
    const QVector<LayoutKey> lsKeys = document.getBreakpointManager()->getAllBreakpointIds(true);
    for (MUScene *pScene : document.getSceneManager()->getScenes())
        pScene->prepareLayoutProperty(lsKeys, true, LayoutKey(0, 0));
    document.setResponsiveMode(true);
    document.setCurrentLayoutId(LayoutKey(0, 0));
    return document.save() ? strFile : QString();
}

inline MUDesignerEditor *editorOf(IDocument *pDocument)
{
    return qobject_cast<MUDesignerEditor *>(EditorManager::getInstance()->getEditorOfDocument(pDocument));
}

// Answers every host prompt Yes and keeps its text.
inline void keepPrompts(QStringList &lsPrompts)
{
    MUHostPrompt::setResponder([&lsPrompts](const QString &strText, MUHostPrompt::Buttons) {
        lsPrompts << strText;
        return MUHostPrompt::Yes;
    });
}

// Keeps every address handed to MUDesktop instead of opening it.
inline void keepOpenedUrls(QList<QUrl> &lsOpened)
{
    MUDesktop::setOpener([&lsOpened](const QUrl &url) {
        lsOpened << url;
        return true;
    });
}

} // namespace PluginFixture

// The real host with the designer plugin in it, on a settings file of its
// own. stop() shuts both down as the application does; start() may follow
// again on the same settings.
struct PluginHost {
    explicit PluginHost(const QVector<MUDockRow> &lsRows = MUDesignerPlugin::productDockRows()) : m_lsRows(lsRows)
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/plugin-XXXXXX")));
    }
    ~PluginHost()
    {
        stop();
        ExtensionSystem::PluginManager::setSettings(nullptr);
    }

    QString settingsPath() const { return m_pDir->filePath(QStringLiteral("murel.ini")); }
    QString path(const QString &strName) const { return m_pDir->filePath(strName); }

    // Presets run on the settings store before the plugin starts.
    bool start(const std::function<void(QSettings &)> &fnPreset = {})
    {
        auto *pSettings = new QSettings(settingsPath(), QSettings::IniFormat);
        // The automatic update check, due 20 to 60 s after the start, stays
        // on this machine: nothing can listen on port 0.
        if (!pSettings->contains(QStringLiteral("Host/UpdateUrl")))
            pSettings->setValue(QStringLiteral("Host/UpdateUrl"), QStringLiteral("http://127.0.0.1:0/updates.json"));
        if (fnPreset)
            fnPreset(*pSettings);
        ExtensionSystem::PluginManager::setSettings(pSettings);
        m_pHost.reset(new MUHost);
        m_pPlugin = new MUDesignerPlugin(m_lsRows);
        m_pHost->pluginManager()->addStaticPlugin(
            m_pPlugin, QJsonObject{{"Name", "designer"}, {"Version", "1.0.0"}}, true);
        return m_pHost->start({}, {});
    }
    // start(), then the window shown at a size all docks fit in and made
    // the active one, as the author has it.
    bool startShown()
    {
        if (!start())
            return false;
        window()->resize(1600, 1100);
        window()->show();
        QApplication::setActiveWindow(window());
        return true;
    }
    void stop()
    {
        m_pHost.reset();
        if (ExtensionSystem::PluginManager::settings())
            ExtensionSystem::PluginManager::settings()->sync();
    }
    MainWindow *window() const { return m_pHost ? m_pHost->mainWindow() : nullptr; }
    MUDesignerPlugin *plugin() const { return m_pPlugin.data(); }

    // Makes a project (PluginFixture::makeProject) under projects/ and opens
    // it in the window; null when either fails.
    MUDocument *openNewProject(const QString &strName, const QSize &stage = QSize(320, 240))
    {
        const QString strFile = PluginFixture::makeProject(path(QStringLiteral("projects")), strName, stage);
        if (strFile.isEmpty() || !window()->openDocument(strFile))
            return nullptr;
        return qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
    }

    QVector<MUDockRow> m_lsRows;
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<MUHost> m_pHost;
    QPointer<MUDesignerPlugin> m_pPlugin;
};
