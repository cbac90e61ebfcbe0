#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>

class QAction;
class QWidget;

// A panel's own actions registered under the application's command ids
// ("Edit.Delete", …), so that the shared menu entries and keys reach the
// panel while it holds the focus.
class MUPanelActions
{
public:
    // pScope is the widget whose focus selects the registrations.
    explicit MUPanelActions(QWidget *pScope) : m_pScope(pScope) {}
    MUPanelActions(const MUPanelActions &) = delete;
    MUPanelActions &operator=(const MUPanelActions &) = delete;
    ~MUPanelActions() { unregisterAll(); }

    void add(QAction *pAction, const QString &strId);
    // Takes back every registration add made (the panel calls it where its
    // teardown needs it; the destructor calls it otherwise).
    void unregisterAll();

    // The command's keys work inside pWidget too, as the main window's.
    static void takeSharedKeys(QWidget *pWidget, std::initializer_list<const char *> lsIds);
    // The command of pszId as a menu lists it; pOwn when there is no such command.
    static QAction *menuAction(const char *pszId, QAction *pOwn);

private:
    QWidget *m_pScope = nullptr;
    QList<QPair<QAction *, QString>> m_lsRegistered;
};
