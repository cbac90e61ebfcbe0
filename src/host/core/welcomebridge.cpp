#include "welcomebridge.h"

#include "mainwindow.h"

#include <QFileInfo>
#include <QVariantMap>

MUWelcomeBridge::MUWelcomeBridge(MainWindow *pWindow) : QObject(pWindow), m_pWindow(pWindow)
{
    setObjectName(QStringLiteral("welcome"));
    connect(pWindow, &MainWindow::recentFilesChanged, this, &MUWelcomeBridge::recentProjectsChanged);
}

MUWelcomeBridge::~MUWelcomeBridge() = default;

void MUWelcomeBridge::newProject()
{
    if (m_pWindow)
        QMetaObject::invokeMethod(m_pWindow, &MainWindow::newDocument, Qt::QueuedConnection);
}

void MUWelcomeBridge::openProject()
{
    if (m_pWindow)
        QMetaObject::invokeMethod(m_pWindow, &MainWindow::openDocumentDialog, Qt::QueuedConnection);
}

bool MUWelcomeBridge::openRecentProject(const QString &strPath)
{
    if (!m_pWindow)
        return false;
    if (strPath.isEmpty() || !m_pWindow->getExistingRecentFiles().contains(strPath)) {
        qWarning() << "Welcome page: refused to open a path that is not a recent project:" << strPath;
        return false;
    }
    MainWindow *pWindow = m_pWindow.data();
    QMetaObject::invokeMethod(
        pWindow, [pWindow, strPath] { pWindow->openDocument(strPath); }, Qt::QueuedConnection);
    return true;
}

QVariantList MUWelcomeBridge::recentProjects() const
{
    QVariantList lsProjects;
    if (!m_pWindow)
        return lsProjects;
    for (const QString &strFile : m_pWindow->getExistingRecentFiles()) {
        lsProjects << QVariantMap{{QStringLiteral("name"), QFileInfo(strFile).fileName()},
                                  {QStringLiteral("path"), strFile}};
    }
    return lsProjects;
}
