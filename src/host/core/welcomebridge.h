#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>

class MainWindow;

// The welcome page's way into the host: published on the main window's web
// channel for one load of the welcome page at a time, under a name of that
// load's own (MainWindow::renewWelcomeLink), so that no other page of ours
// reaches it. Everything arrives from a page, so a path is only opened when
// it is one of the recent projects the host itself listed; the actions run
// after the channel call has returned, because they may open dialogs.
class MUWelcomeBridge : public QObject
{
    Q_OBJECT
public:
    explicit MUWelcomeBridge(MainWindow *pWindow);
    ~MUWelcomeBridge() override;

public slots:
    void newProject();
    void openProject();
    // Opens strPath when it is in recentProjects(); anything else is logged
    // and ignored. Returns whether it was accepted.
    bool openRecentProject(const QString &strPath);
    // [{"name": file name, "path": absolute path}], newest first.
    QVariantList recentProjects() const;

signals:
    void recentProjectsChanged();

private:
    QPointer<MainWindow> m_pWindow;
};
