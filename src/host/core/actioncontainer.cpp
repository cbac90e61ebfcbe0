/*
 * Wraps one QMenu or one QMenuBar and changes its entries through widget(), which gives whichever
 * of the two is still alive. The widget's own action list holds the order of the entries.
 * m_lsActions separately records the commands and separators put in here, and ActionManager reads
 * it through containsAction() to find a command's menu. Submenus are not recorded there: they
 * point back to their container through m_pParentContainer.
 */
#include "actioncontainer.h"

#include "actionmanager.h"
#include "contextaction.h"

#include <QMenu>
#include <QMenuBar>

ActionContainer::ActionContainer(const QString &strId, QMenu *pMenu, QObject *parent)
    : QObject(parent), m_strId(strId), m_pMenu(pMenu), m_bOwnsMenu(true)
{
    if (pMenu)
        pMenu->setObjectName(strId);
}

ActionContainer::ActionContainer(const QString &strId, QMenuBar *pMenuBar, QObject *parent)
    : QObject(parent), m_strId(strId), m_pMenuBar(pMenuBar)
{
}

ActionContainer::~ActionContainer()
{
    // QMenu::addMenu() takes no ownership, so a menu without a Qt parent has to be deleted here.
    // One with a parent is left to it, and the QPointer is null if the menu has already gone.
    if (m_bOwnsMenu && m_pMenu && !m_pMenu->parent())
        delete m_pMenu.data();
}

QString ActionContainer::getTitle() const
{
    return m_pMenu ? m_pMenu->title() : QString();
}

QWidget *ActionContainer::widget() const
{
    if (m_pMenu)
        return m_pMenu.data();
    return m_pMenuBar.data();
}

void ActionContainer::addAction(ContextAction *pAction, int)
{
    QWidget *pWidget = widget();
    if (!pAction || !pWidget)
        return;
    pWidget->addAction(pAction->getAction());
    m_lsActions.append(pAction);
}

void ActionContainer::addMenu(ActionContainer *pMenu, int)
{
    if (!pMenu || !pMenu->menu() || pMenu == this)
        return;
    if (m_pMenu)
        m_pMenu->addMenu(pMenu->menu());
    else if (m_pMenuBar)
        m_pMenuBar->addMenu(pMenu->menu());
    else
        return;
    // Set only once the menu is really attached; ActionManager climbs this link to build a
    // command's menu path.
    pMenu->m_pParentContainer = this;
}

void ActionContainer::insertMenu(ActionContainer *pMenu, ActionContainer *pBefore)
{
    if (!pMenu || !pMenu->menu() || pMenu == this)
        return;
    QWidget *pWidget = widget();
    if (!pWidget)
        return;
    QAction *pBeforeAction = nullptr;
    // A submenu stands in its parent's action list as its menuAction(), so position is looked up
    // and set through that action.
    if (pBefore && pBefore->menu() && pWidget->actions().contains(pBefore->menu()->menuAction()))
        pBeforeAction = pBefore->menu()->menuAction();
    if (pBeforeAction)
        pWidget->insertAction(pBeforeAction, pMenu->menu()->menuAction());
    else
        pWidget->addAction(pMenu->menu()->menuAction());
    pMenu->m_pParentContainer = this;
}

void ActionContainer::insertSeparatorAt(QAction *pBefore)
{
    QWidget *pWidget = widget();
    if (!pWidget)
        return;
    const QList<QAction *> lsActions = pWidget->actions();
    if (!pBefore) {
        // No two separators in a row at the end.
        if (!lsActions.isEmpty() && lsActions.last()->isSeparator())
            return;
    } else {
        // With the entries Cut, separator, Paste, a request ahead of Paste finds index 2 and a
        // separator at 1, so nothing is added. Index 0 has nothing before it and passes.
        const int nIndex = lsActions.indexOf(pBefore);
        if (nIndex > 0 && lsActions.at(nIndex - 1)->isSeparator())
            return;
    }
    // Created after the checks, because each call adds an entry to the manager's list that stays
    // there even if no menu uses it.
    ContextAction *pSeparator = ActionManager::createSeparator();
    if (pBefore)
        pWidget->insertAction(pBefore, pSeparator->getAction());
    else
        pWidget->addAction(pSeparator->getAction());
    m_lsActions.append(pSeparator);
}

void ActionContainer::addSeparatorBefore(ContextAction *pAction, int)
{
    QWidget *pWidget = widget();
    if (!pWidget)
        return;
    QAction *pBefore = pAction && pWidget->actions().contains(pAction->getAction()) ? pAction->getAction() : nullptr;
    insertSeparatorAt(pBefore);
}

void ActionContainer::addSeparatorBefore(ActionContainer *pMenu, int)
{
    QWidget *pWidget = widget();
    if (!pWidget)
        return;
    QAction *pBefore = nullptr;
    if (pMenu && pMenu->menu() && pWidget->actions().contains(pMenu->menu()->menuAction()))
        pBefore = pMenu->menu()->menuAction();
    insertSeparatorAt(pBefore);
}

void ActionContainer::addSeparator(int)
{
    insertSeparatorAt(nullptr);
}

bool ActionContainer::containsAction(const ContextAction *pAction) const
{
    for (const QPointer<ContextAction> &p : m_lsActions) {
        if (p == pAction)
            return true;
    }
    return false;
}

QList<QAction *> ActionContainer::actions() const
{
    QWidget *pWidget = widget();
    return pWidget ? pWidget->actions() : QList<QAction *>();
}
