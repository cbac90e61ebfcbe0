#pragma once

#include "actioncontainer.h"
#include "contextaction.h"

#include <QHash>
#include <QList>
#include <QObject>

class QMenuBar;

// Registry of the host's commands (ContextAction, one per id) and menu
// containers (ActionContainer, one per id). Action ids and container ids
// are separate namespaces and free text.
class ActionManager : public QObject
{
    Q_OBJECT
public:
    static ActionManager *getInstance();
    static void destroyInstance();

    // Registers pAction as pWidget's implementation of the command id and
    // returns the command. bGlobal makes the registration apply wherever the
    // focus is, as the main window's does.
    static ContextAction *registerAction(QAction *pAction, const QString &strId, QWidget *pWidget,
                                         bool bGlobal = false);
    static void unregisterAction(QAction *pAction, const QString &strId);
    static ContextAction *getAction(const QString &strId);
    // Every command in registration order, separators included.
    static QList<ContextAction *> getActions();
    static ActionContainer *getActionContainer(const QString &strId);
    static ActionContainer *createMenuContainer(const QString &strTitle, const QString &strId);
    static ActionContainer *createMenuBarContainer(QMenuBar *pMenuBar, const QString &strId);
    // A separator entry for containers; listed by getActions().
    static ContextAction *createSeparator();
    // The menu path and text of a command for the user: "Edit > Copy".
    static QString getActionFullText(ContextAction *pAction);

    // Shortcuts the user changed live in the settings group "KeyboardShortcuts".
    static void readFromSettings();
    static void saveSettings();
    static void resetToDefault();

    // Re-evaluates which registration is in force for every command.
    static void updateContext();

protected:
    // A key bound to one command is that command's also where a menu title
    // of the menu bar takes the same letter ("&Timeline" and Alt+T): Qt
    // would find the key ambiguous, and neither would act.
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    explicit ActionManager(QObject *parent = nullptr);
    ~ActionManager() override;

    QList<ContextAction *> m_lsActions;
    QHash<QString, ContextAction *> m_mapActions;
    QHash<QString, ActionContainer *> m_mapContainers;
    int m_nSeparatorCount = 0;
};
