#include "muhost.h"

#include "actionmanager.h"
#include "contextmanager.h"
#include "documentmanager.h"
#include "editormanager.h"
#include "extensionsystem/pluginmanager.h"
#include "idocument.h"
#include "ithemesmanager.h"
#include "mainwindow.h"

#include <QCoreApplication>
#include <QEvent>

MUHost::MUHost(QObject *parent) : QObject(parent), m_pPluginManager(new ExtensionSystem::PluginManager)
{
}

MUHost::~MUHost()
{
    shutdown();
    delete m_pPluginManager;
}

bool MUHost::start(const QStringList &lsArguments, const QStringList &lsPluginPaths)
{
    if (m_bStarted)
        return false;
    m_bStarted = true;
    IThemesManager::getInstance()->applyStoredTheme();
    ActionManager::getInstance();
    ContextManager::getInstance();
    DocumentManager::getInstance();
    EditorManager::getInstance();
    m_pMainWindow = new MainWindow;

    m_pPluginManager->setArguments(lsArguments);
    m_pPluginManager->setPluginPaths(lsPluginPaths);
    m_pPluginManager->loadPlugins();
    // Plugins set default shortcuts while they initialise; the user's own
    // choices apply over them.
    ActionManager::readFromSettings();
    return m_pPluginManager->getErrors().isEmpty();
}

void MUHost::shutdown()
{
    if (!m_bStarted)
        return;
    m_bStarted = false;
    // Documents and editors come from plugin code: they go first.
    DocumentManager *pDocuments = DocumentManager::getInstance();
    while (!pDocuments->getDocuments().isEmpty())
        pDocuments->closeDocument(pDocuments->getDocuments().first());
    // No event loop runs from here on: what closing left to a later turn
    // (a closed project's pages among it) goes now, while the plugins and
    // the web engine it needs still exist, not with the application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_pPluginManager->shutdown();
    delete m_pMainWindow.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EditorManager::destroyInstance();
    DocumentManager::destroyInstance();
    ContextManager::destroyInstance();
    ActionManager::destroyInstance();
}
