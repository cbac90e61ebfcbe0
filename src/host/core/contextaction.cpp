#include "contextaction.h"

#include "icore.h"
#include "mainwindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

ContextAction::ContextAction(const QString &strId, bool bSeparator, QObject *parent)
    : QObject(parent), m_strId(strId), m_bSeparator(bSeparator), m_pProxy(new QAction(this))
{
    m_pProxy->setObjectName(strId);
    if (bSeparator) {
        m_pProxy->setSeparator(true);
        return;
    }
    m_pProxy->setEnabled(false);
    recordMirror();
    connect(m_pProxy, &QAction::changed, this, &ContextAction::onProxyChanged);
    connect(m_pProxy, &QAction::triggered, this, &ContextAction::onProxyTriggered);
}

ContextAction::~ContextAction() = default;

void ContextAction::setKeySequence(const QKeySequence &keySequence)
{
    m_bCustomKeySequence = true;
    if (m_keySequence == keySequence)
        return;
    m_keySequence = keySequence;
    applyShortcuts();
    emit keySequenceChanged(keySequence);
}

void ContextAction::setDefaultAlternateKeys(const QList<QKeySequence> &lsKeys)
{
    m_lsDefaultAlternates = lsKeys;
    applyShortcuts();
}

QList<QKeySequence> ContextAction::getShortcuts() const
{
    QList<QKeySequence> lsKeys;
    if (!m_keySequence.isEmpty())
        lsKeys << m_keySequence;
    // A key the user chose replaces the default and its companions.
    if (m_keySequence != m_defaultKeySequence)
        return lsKeys;
    for (const QKeySequence &key : m_lsDefaultAlternates) {
        if (!key.isEmpty() && !lsKeys.contains(key))
            lsKeys << key;
    }
    return lsKeys;
}

void ContextAction::applyShortcuts()
{
    if (!m_bSeparator)
        m_pProxy->setShortcuts(getShortcuts());
}

void ContextAction::setDefaultKeySequence(const QKeySequence &keySequence)
{
    m_defaultKeySequence = keySequence;
    if (!m_bCustomKeySequence) {
        setKeySequence(keySequence);
        m_bCustomKeySequence = false;
    }
}

void ContextAction::setVisible(bool bVisible)
{
    m_bVisible = bVisible;
    syncFromActive();
}

void ContextAction::addRegistration(QAction *pAction, QWidget *pWidget, bool bGlobal)
{
    if (!pAction || m_bSeparator)
        return;
    pruneDead();
    for (int i = 0; i < m_lsRegistrations.size(); ++i) {
        const Registration &reg = m_lsRegistrations.at(i);
        if (reg.pAction == pAction && reg.pWidget == pWidget)
            return;
        // A widget implements a command once: a new action replaces its old one.
        if (pWidget && reg.pWidget == pWidget) {
            m_lsRegistrations.removeAt(i);
            break;
        }
    }
    Registration reg;
    reg.pAction = pAction;
    reg.pWidget = pWidget;
    reg.bHasWidget = pWidget != nullptr;
    reg.bGlobal = bGlobal;
    m_lsRegistrations.append(reg);
    // Any registration turning enabled or disabled may change which one is in force.
    connect(pAction, &QAction::changed, this, &ContextAction::onRegistrationChanged, Qt::UniqueConnection);
    connect(pAction, &QObject::destroyed, this, &ContextAction::updateActive, Qt::UniqueConnection);
    if (pWidget)
        connect(pWidget, &QObject::destroyed, this, &ContextAction::updateActive, Qt::UniqueConnection);
    updateActive();
}

void ContextAction::removeRegistration(QAction *pAction)
{
    for (int i = m_lsRegistrations.size() - 1; i >= 0; --i) {
        if (m_lsRegistrations.at(i).pAction == pAction)
            m_lsRegistrations.removeAt(i);
    }
    if (pAction)
        disconnect(pAction, &QAction::changed, this, &ContextAction::onRegistrationChanged);
    updateActive();
}

int ContextAction::registrationCount() const
{
    int nCount = 0;
    for (const Registration &reg : m_lsRegistrations) {
        if (reg.pAction && (!reg.bHasWidget || reg.pWidget))
            ++nCount;
    }
    return nCount;
}

QWidget *ContextAction::getActiveWidget() const
{
    for (const Registration &reg : m_lsRegistrations) {
        if (reg.pAction == m_pActive && m_pActive)
            return reg.pWidget.data();
    }
    return nullptr;
}

void ContextAction::pruneDead()
{
    for (int i = m_lsRegistrations.size() - 1; i >= 0; --i) {
        const Registration &reg = m_lsRegistrations.at(i);
        if (!reg.pAction || (reg.bHasWidget && !reg.pWidget))
            m_lsRegistrations.removeAt(i);
    }
}

QList<QAction *> ContextAction::candidates() const
{
    QList<QAction *> lsCandidates;
    auto addOf = [this, &lsCandidates](const QWidget *pWidget) {
        for (const Registration &reg : m_lsRegistrations) {
            if (pWidget && reg.pAction && reg.pWidget == pWidget && !lsCandidates.contains(reg.pAction))
                lsCandidates << reg.pAction;
        }
    };
    // The focused widget and its registered ancestors, nearest first.
    for (QWidget *pWidget = QApplication::focusWidget(); pWidget; pWidget = pWidget->parentWidget())
        addOf(pWidget);
    // The document window the author sees, also while a dock has the focus.
    MainWindow *pMain = ICore::getMainWindow();
    if (pMain && pMain->getMdiArea())
        addOf(pMain->getMdiArea()->currentSubWindow());
    addOf(pMain);
    // A global one, or one made without a widget.
    for (const Registration &reg : m_lsRegistrations) {
        if (reg.pAction && (reg.bGlobal || !reg.bHasWidget) && (!reg.bHasWidget || reg.pWidget)
            && !lsCandidates.contains(reg.pAction))
            lsCandidates << reg.pAction;
    }
    return lsCandidates;
}

QAction *ContextAction::findActive() const
{
    const QList<QAction *> lsCandidates = candidates();
    for (QAction *pAction : lsCandidates) {
        if (pAction->isEnabled())
            return pAction;
    }
    return lsCandidates.value(0);
}

void ContextAction::updateActive()
{
    if (m_bSeparator)
        return;
    pruneDead();
    QAction *pActive = findActive();
    if (pActive != m_pActive) {
        m_pActive = pActive;
        syncFromActive();
        emit activeActionChanged(pActive);
    } else {
        syncFromActive();
    }
}

void ContextAction::syncFromActive()
{
    if (m_bSeparator || m_bPushing)
        return;
    m_bSyncing = true;
    QAction *pTarget = m_pActive.data();
    if (!pTarget) {
        m_pProxy->setVisible(m_bVisible);
        m_pProxy->setEnabled(false);
    } else {
        m_pProxy->setCheckable(pTarget->isCheckable());
        m_pProxy->setChecked(pTarget->isChecked());
        const bool bVisible = m_bVisible && pTarget->isVisible();
        m_pProxy->setVisible(bVisible);
        // A hidden QAction is disabled whatever it is told, yet telling it
        // "disabled" again tells every widget showing it; it is told when it
        // shows, here or by the sync its change starts.
        if (bVisible)
            m_pProxy->setEnabled(pTarget->isEnabled());
        // Readers of the command ask the proxy what the registration carries;
        // a registration carrying nothing leaves what was set on the command.
        if (pTarget->data().isValid())
            m_pProxy->setData(pTarget->data());
        // A registration without its own text or icon keeps what the
        // command shows in menus.
        if (!pTarget->text().isEmpty()) {
            m_pProxy->setText(pTarget->text());
            m_pProxy->setToolTip(pTarget->toolTip());
        }
        // QAction::setIcon tells every menu and tool button showing the
        // proxy even when the icon is the one it has.
        const QIcon icon = pTarget->icon();
        if (!icon.isNull() && icon.cacheKey() != m_pProxy->icon().cacheKey())
            m_pProxy->setIcon(icon);
    }
    recordMirror();
    m_bSyncing = false;
}

void ContextAction::recordMirror()
{
    m_mirror.bEnabled = m_pProxy->isEnabled();
    m_mirror.bCheckable = m_pProxy->isCheckable();
    m_mirror.bChecked = m_pProxy->isChecked();
    m_mirror.bVisible = m_pProxy->isVisible();
    m_mirror.strText = m_pProxy->text();
    m_mirror.strToolTip = m_pProxy->toolTip();
    m_mirror.nIconKey = m_pProxy->icon().cacheKey();
}

void ContextAction::onProxyChanged()
{
    if (m_bSyncing || m_bPushing)
        return;
    QAction *pTarget = m_pActive.data();
    if (!pTarget) {
        recordMirror();
        return;
    }
    // Only what was written to the proxy since the last mirror is passed on;
    // QAction derives "enabled" from "visible", so enabled is passed only
    // while the proxy is visible.
    const Mirror before = m_mirror;
    m_bPushing = true;
    if (m_pProxy->isVisible() != before.bVisible)
        pTarget->setVisible(m_pProxy->isVisible());
    if (m_pProxy->isVisible() && before.bVisible && m_pProxy->isEnabled() != before.bEnabled)
        pTarget->setEnabled(m_pProxy->isEnabled());
    if (m_pProxy->isCheckable() != before.bCheckable)
        pTarget->setCheckable(m_pProxy->isCheckable());
    if (m_pProxy->isChecked() != before.bChecked && pTarget->isEnabled())
        pTarget->setChecked(m_pProxy->isChecked());
    if (m_pProxy->text() != before.strText)
        pTarget->setText(m_pProxy->text());
    if (m_pProxy->toolTip() != before.strToolTip)
        pTarget->setToolTip(m_pProxy->toolTip());
    if (m_pProxy->icon().cacheKey() != before.nIconKey)
        pTarget->setIcon(m_pProxy->icon());
    m_bPushing = false;
    updateActive();
}

void ContextAction::onRegistrationChanged()
{
    if (!m_bSyncing && !m_bPushing)
        updateActive();
}

void ContextAction::onProxyTriggered(bool bChecked)
{
    if (m_bSyncing)
        return;
    // The focus may have moved since the last update (a popup closing).
    updateActive();
    QAction *pTarget = m_pActive.data();
    if (!pTarget || !pTarget->isEnabled())
        return;
    if (pTarget->isCheckable()) {
        if (pTarget->isChecked() != bChecked)
            pTarget->setChecked(bChecked);
        emit pTarget->triggered(bChecked);
    } else {
        pTarget->trigger();
    }
}
