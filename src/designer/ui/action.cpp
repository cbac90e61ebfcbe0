/*
 * Turns the plain triggered signal into one that carries the id: init(), called by each
 * constructor, maps this object to nId in a QSignalMapper, whose mappedInt signal is forwarded as
 * triggered(int).
 */
#include "ui/action.h"

#include <QSignalMapper>

Action::Action(QObject* pParent, int nId) : QAction(pParent)
{
    init(nId);
}

Action::Action(const QString& strText, QObject* pParent, int nId) : QAction(strText, pParent)
{
    init(nId);
}

Action::Action(const QIcon& icon, const QString& strText, QObject* pParent, int nId)
    : QAction(icon, strText, pParent)
{
    init(nId);
}

void Action::init(int nId)
{
    m_nId = nId;
    m_pMapper = new QSignalMapper(this);
    connect(this, qOverload<bool>(&QAction::triggered), m_pMapper, qOverload<>(&QSignalMapper::map));
    m_pMapper->setMapping(this, nId);
    connect(m_pMapper, &QSignalMapper::mappedInt, this, qOverload<int>(&Action::triggered));
}
