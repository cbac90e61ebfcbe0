#pragma once

#include <QAction>

class QSignalMapper;

// A QAction that also emits triggered(int) with the id it was built with, so
// that one slot can serve a family of actions (for example one per shape).
class Action : public QAction
{
    Q_OBJECT
public:
    Action(QObject* pParent, int nId);
    Action(const QString& strText, QObject* pParent, int nId);
    Action(const QIcon& icon, const QString& strText, QObject* pParent, int nId);

    int getId() const { return m_nId; }

signals:
    void triggered(int nId);

private:
    void init(int nId);

    int m_nId = 0;
    QSignalMapper* m_pMapper = nullptr;
};
