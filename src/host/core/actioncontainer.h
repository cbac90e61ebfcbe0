#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>

class ContextAction;
class QAction;

// A menu (or the menu bar) of the host, known by its id. Entries appear in
// the order they are added; the group arguments are accepted and unused.
class ActionContainer : public QObject
{
    Q_OBJECT
public:
    ActionContainer(const QString &strId, QMenu *pMenu, QObject *parent = nullptr);
    ActionContainer(const QString &strId, QMenuBar *pMenuBar, QObject *parent = nullptr);
    ~ActionContainer() override;

    QString getId() const { return m_strId; }
    QMenu *menu() const { return m_pMenu.data(); }
    QMenuBar *menuBar() const { return m_pMenuBar.data(); }
    QString getTitle() const;
    ActionContainer *getParentContainer() const { return m_pParentContainer.data(); }

    void addAction(ContextAction *pAction, int nGroup = 0);
    void addMenu(ActionContainer *pMenu, int nGroup = 0);
    // Puts pMenu ahead of pBefore; appends when pBefore is not an entry.
    void insertMenu(ActionContainer *pMenu, ActionContainer *pBefore);
    // A separator ahead of the entry; at the end when it is not an entry.
    void addSeparatorBefore(ContextAction *pAction, int nGroup = 0);
    void addSeparatorBefore(ActionContainer *pMenu, int nGroup = 0);
    void addSeparator(int nGroup = 0);

    bool containsAction(const ContextAction *pAction) const;
    QList<QAction *> actions() const;

private:
    QWidget *widget() const;
    void insertSeparatorAt(QAction *pBefore);

    QString m_strId;
    QPointer<QMenu> m_pMenu;
    QPointer<QMenuBar> m_pMenuBar;
    bool m_bOwnsMenu = false;
    QPointer<ActionContainer> m_pParentContainer;
    QList<QPointer<ContextAction>> m_lsActions;
};
