#include "contextmanager.h"

#include <QApplication>
#include <QWidget>

namespace {
ContextManager *g_pContextManager = nullptr;
}

ContextManager::ContextManager(QObject *parent) : QObject(parent)
{
    if (qApp)
        connect(qApp, &QApplication::focusChanged, this, &ContextManager::update);
}

ContextManager *ContextManager::getInstance()
{
    if (!g_pContextManager)
        g_pContextManager = new ContextManager;
    return g_pContextManager;
}

void ContextManager::destroyInstance()
{
    delete g_pContextManager;
    g_pContextManager = nullptr;
}

void ContextManager::registerContext(QWidget *pWidget, const QString &strId, const QString &strName)
{
    if (!pWidget || strId.isEmpty())
        return;
    ContextManager *pManager = getInstance();
    for (Context &context : pManager->m_lsContexts) {
        if (context.pWidget == pWidget && context.strId == strId) {
            context.strName = strName;
            return;
        }
    }
    pManager->m_lsContexts.append({pWidget, strId, strName});
    connect(pWidget, &QObject::destroyed, pManager, &ContextManager::update, Qt::UniqueConnection);
    pManager->update();
}

void ContextManager::unregisterContext(QWidget *pWidget, const QString &strId)
{
    if (!g_pContextManager)
        return;
    auto &lsContexts = g_pContextManager->m_lsContexts;
    for (int i = lsContexts.size() - 1; i >= 0; --i) {
        if (lsContexts.at(i).pWidget == pWidget && lsContexts.at(i).strId == strId)
            lsContexts.removeAt(i);
    }
    g_pContextManager->update();
}

QStringList ContextManager::currentContexts()
{
    return getInstance()->m_lsCurrent;
}

QStringList ContextManager::registeredContexts()
{
    QStringList lsIds;
    for (const Context &context : getInstance()->m_lsContexts) {
        if (context.pWidget && !lsIds.contains(context.strId))
            lsIds << context.strId;
    }
    return lsIds;
}

QString ContextManager::contextName(const QString &strId)
{
    for (const Context &context : getInstance()->m_lsContexts) {
        if (context.pWidget && context.strId == strId)
            return context.strName;
    }
    return QString();
}

void ContextManager::update()
{
    for (int i = m_lsContexts.size() - 1; i >= 0; --i) {
        if (!m_lsContexts.at(i).pWidget)
            m_lsContexts.removeAt(i);
    }
    QStringList lsCurrent;
    for (QWidget *pWidget = QApplication::focusWidget(); pWidget; pWidget = pWidget->parentWidget()) {
        for (const Context &context : qAsConst(m_lsContexts)) {
            if (context.pWidget == pWidget && !lsCurrent.contains(context.strId))
                lsCurrent << context.strId;
        }
    }
    if (lsCurrent != m_lsCurrent) {
        m_lsCurrent = lsCurrent;
        emit contextChanged(lsCurrent);
    }
}
