/*
 * Keeps the commands and menus of the host in one lazily created object, which the static methods
 * reach through g_pActionManager. Registering an action creates the command for its id or joins
 * the existing one, and moves the action's shortcut to the command. m_lsActions holds commands and
 * separators in order, while m_mapActions finds the commands alone by id. Focus changes make every
 * entry re-evaluate itself, and an application-wide event filter settles ambiguous shortcuts.
 * Saved shortcuts are applied to what is registered at that moment, so reading them belongs after
 * registration.
 */
#include "actionmanager.h"

#include "coreconstants.h"
#include "extensionsystem/pluginmanager.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QShortcutEvent>
#include <QUrl>

namespace {
ActionManager *g_pActionManager = nullptr;

// "Timeline.Grid.1 / second" becomes "Timeline.Grid.1%20%2F%20second": without the slash,
// QSettings sees a single key.
QString settingsKey(const QString &strId)
{
    // Ids are free text ("Timeline.Grid.1 / second"); keys must not split
    // into groups or clash with INI syntax.
    return QString::fromLatin1(QUrl::toPercentEncoding(strId));
}

// Calls fn(settings, action, key) for each action that can have a shortcut,
// inside the shortcuts group of the application's settings; gives the
// settings, null when the application has none (then fn is not called).
template <typename Visit>
QSettings *visitShortcutSettings(const QList<ContextAction *> &lsActions, Visit fn)
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    if (!pSettings)
        return nullptr;
    pSettings->beginGroup(QLatin1String(Core::Constants::MU_SETTINGS_SHORTCUTS_GROUP));
    for (ContextAction *pAction : lsActions) {
        if (!pAction->isSeparator())
            fn(pSettings, pAction, settingsKey(pAction->getId()));
    }
    // The group is closed before returning, so the caller gets the settings back at the level they
    // were found.
    pSettings->endGroup();
    return pSettings;
}

// A doubled ampersand is a literal one, so it is parked as U+0001 while the single ones are
// removed: "Save && E&xit" ends as "Save & Exit". Removing first would lose both.
QString withoutMnemonic(QString strText)
{
    strText.replace(QLatin1String("&&"), QString(QChar(0x1)));
    strText.remove(QLatin1Char('&'));
    strText.replace(QChar(0x1), QLatin1Char('&'));
    return strText;
}
} // namespace

ActionManager::ActionManager(QObject *parent) : QObject(parent)
{
    if (qApp) {
        connect(qApp, &QApplication::focusChanged, this, [] { ActionManager::updateContext(); });
        qApp->installEventFilter(this);
    }
}

// Looks for the single command that holds the ambiguous key and triggers it directly. Any other
// case goes on to Qt's normal handling.
bool ActionManager::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pEvent->type() != QEvent::Shortcut || !static_cast<QShortcutEvent *>(pEvent)->isAmbiguous())
        return QObject::eventFilter(pWatched, pEvent);
    // Qt hands an ambiguous key to its holders in turn: to the command's
    // proxy, which only warns, or to the menu bar, which opens the menu.
    const QKeySequence key = static_cast<QShortcutEvent *>(pEvent)->key();
    ContextAction *pHolder = nullptr;
    for (ContextAction *pCommand : qAsConst(m_lsActions)) {
        if (pCommand->isSeparator() || !pCommand->getAction()->shortcuts().contains(key))
            continue;
        // Two commands on one key stay ambiguous: the author has to choose.
        if (pHolder)
            return QObject::eventFilter(pWatched, pEvent);
        pHolder = pCommand;
    }
    // The event is taken over only on its way to the command's own action or to a menu bar;
    // another receiver of the same key still gets it.
    if (!pHolder || (pWatched != pHolder->getAction() && !qobject_cast<QMenuBar *>(pWatched)))
        return QObject::eventFilter(pWatched, pEvent);
    if (pHolder->getAction()->isEnabled())
        pHolder->getAction()->trigger();
    // Consumed even when the command is disabled, so the key does not open the menu instead.
    return true;
}

ActionManager::~ActionManager()
{
    qDeleteAll(m_mapContainers);
    m_mapContainers.clear();
    // m_mapActions points at commands that are also in this list, so it is only cleared; deleting
    // through both would free them twice.
    qDeleteAll(m_lsActions);
    m_lsActions.clear();
    m_mapActions.clear();
}

ActionManager *ActionManager::getInstance()
{
    if (!g_pActionManager)
        g_pActionManager = new ActionManager;
    return g_pActionManager;
}

// A later getInstance() would start a new, empty manager. unregisterAction() and updateContext()
// therefore test the pointer themselves, so a late call to them does nothing.
void ActionManager::destroyInstance()
{
    delete g_pActionManager;
    g_pActionManager = nullptr;
}

ContextAction *ActionManager::registerAction(QAction *pAction, const QString &strId, QWidget *pWidget, bool bGlobal)
{
    if (!pAction || strId.isEmpty())
        return nullptr;
    ActionManager *pManager = getInstance();
    ContextAction *pContextAction = pManager->m_mapActions.value(strId);
    if (!pContextAction) {
        pContextAction = new ContextAction(strId, false, pManager);
        pManager->m_mapActions.insert(strId, pContextAction);
        pManager->m_lsActions.append(pContextAction);
        // The first registration names the command in menus.
        pContextAction->getAction()->setText(pAction->text());
        pContextAction->getAction()->setIcon(pAction->icon());
    }
    // The command's proxy carries the shortcut; the same sequence on a
    // registered action as well would make both ambiguous and neither fire.
    if (!pAction->shortcut().isEmpty()) {
        // The first shortcut that arrives becomes the default. If one widget registers an id with
        // Ctrl+D and another later with Ctrl+E, Ctrl+D stays and Ctrl+E is dropped from its
        // action.
        if (pContextAction->getDefaultKeySequence().isEmpty())
            pContextAction->setDefaultKeySequence(pAction->shortcut());
        pAction->setShortcut(QKeySequence());
    }
    pContextAction->addRegistration(pAction, pWidget, bGlobal);
    return pContextAction;
}

// Only the implementation goes; the command stays in the list and the map, so its id, its shortcut
// and pointers held to it remain valid.
void ActionManager::unregisterAction(QAction *pAction, const QString &strId)
{
    if (!g_pActionManager)
        return;
    if (ContextAction *pContextAction = g_pActionManager->m_mapActions.value(strId))
        pContextAction->removeRegistration(pAction);
}

ContextAction *ActionManager::getAction(const QString &strId)
{
    return getInstance()->m_mapActions.value(strId);
}

QList<ContextAction *> ActionManager::getActions()
{
    return getInstance()->m_lsActions;
}

ActionContainer *ActionManager::getActionContainer(const QString &strId)
{
    return getInstance()->m_mapContainers.value(strId);
}

ActionContainer *ActionManager::createMenuContainer(const QString &strTitle, const QString &strId)
{
    ActionManager *pManager = getInstance();
    // A known id gives back its container as it is; strTitle is then ignored.
    if (ActionContainer *pExisting = pManager->m_mapContainers.value(strId))
        return pExisting;
    auto *pContainer = new ActionContainer(strId, new QMenu(strTitle), pManager);
    pManager->m_mapContainers.insert(strId, pContainer);
    return pContainer;
}

ActionContainer *ActionManager::createMenuBarContainer(QMenuBar *pMenuBar, const QString &strId)
{
    ActionManager *pManager = getInstance();
    // Unlike a menu, a bar's container is replaced, so a new bar can take over the id. Pointers to
    // the old container become invalid, though the parent links of its submenus are QPointers and
    // turn null.
    delete pManager->m_mapContainers.take(strId);
    auto *pContainer = new ActionContainer(strId, pMenuBar, pManager);
    pManager->m_mapContainers.insert(strId, pContainer);
    return pContainer;
}

ContextAction *ActionManager::createSeparator()
{
    ActionManager *pManager = getInstance();
    const QString strId = QStringLiteral("Separator.%1").arg(++pManager->m_nSeparatorCount);
    auto *pSeparator = new ContextAction(strId, true, pManager);
    // Listed but not put in m_mapActions, so getAction() does not find separators. The counter
    // only rises, which keeps their generated ids distinct.
    pManager->m_lsActions.append(pSeparator);
    return pSeparator;
}

QString ActionManager::getActionFullText(ContextAction *pAction)
{
    if (!pAction)
        return QString();
    QString strText = withoutMnemonic(pAction->getAction()->text());
    const QList<ActionContainer *> lsContainers = getInstance()->m_mapContainers.values();
    for (ActionContainer *pContainer : lsContainers) {
        if (!pContainer->containsAction(pAction))
            continue;
        QStringList lsPath;
        // Climbs from the innermost menu and stops at the menu bar, whose menu() is null. A
        // command in Recent inside File gives "File > Recent > Name". The hash has no fixed order,
        // so for a command in several menus any one of them may be named.
        for (ActionContainer *p = pContainer; p && p->menu(); p = p->getParentContainer())
            lsPath.prepend(withoutMnemonic(p->getTitle()));
        lsPath.append(strText);
        return lsPath.join(QStringLiteral(" > "));
    }
    return strText;
}

void ActionManager::readFromSettings()
{
    auto fnRead = [](QSettings *pSettings, ContextAction *pAction, const QString &strKey) {
        // Presence is tested rather than the value, because a stored empty string means that the
        // command has no shortcut, while a missing key means the default.
        if (pSettings->contains(strKey))
            pAction->setKeySequence(QKeySequence(pSettings->value(strKey).toString(), QKeySequence::PortableText));
        else
            pAction->setKeySequence(pAction->getDefaultKeySequence());
    };
    visitShortcutSettings(getInstance()->m_lsActions, fnRead);
}

void ActionManager::saveSettings()
{
    auto fnSave = [](QSettings *pSettings, ContextAction *pAction, const QString &strKey) {
        // Only differences are stored. A command back at its default loses its key, so it follows
        // that default if it changes later.
        if (pAction->getKeySequence() == pAction->getDefaultKeySequence())
            pSettings->remove(strKey);
        else
            pSettings->setValue(strKey, pAction->getKeySequence().toString(QKeySequence::PortableText));
    };
    if (QSettings *pSettings = visitShortcutSettings(getInstance()->m_lsActions, fnSave))
        pSettings->sync();
}

// Changes the commands in memory only; the stored keys go when saveSettings() next runs and finds
// each sequence equal to its default.
void ActionManager::resetToDefault()
{
    for (ContextAction *pAction : getInstance()->m_lsActions) {
        if (!pAction->isSeparator())
            pAction->setKeySequence(pAction->getDefaultKeySequence());
    }
}

void ActionManager::updateContext()
{
    if (!g_pActionManager)
        return;
    for (ContextAction *pAction : qAsConst(g_pActionManager->m_lsActions))
        pAction->updateActive();
}
