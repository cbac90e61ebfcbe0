#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

// One command of the host, known by its id. Several widgets may register
// their own QAction under the id. The registration in force is the first
// enabled one of: the focused widget's and its registered ancestors', nearest
// first; the shown document window's; the main window's; a global one. When
// none of them is enabled, the first of them is in force. So a panel with
// nothing of its own to act on leaves the command to the selection the
// document shows, wherever the focus is. getAction() hands out a proxy
// QAction (stable for the command's life) that shows the state of the
// registration in force: enabled, checkable, checked, visible, text, tool tip
// and icon. Writes to the proxy go to that registration.
class ContextAction : public QObject
{
    Q_OBJECT
public:
    ContextAction(const QString &strId, bool bSeparator, QObject *parent = nullptr);
    ~ContextAction() override;

    QString getId() const { return m_strId; }
    QAction *getAction() const { return m_pProxy; }
    bool isSeparator() const { return m_bSeparator; }

    QString getDescription() const { return m_strDescription; }
    void setDescription(const QString &strDescription) { m_strDescription = strDescription; }

    QKeySequence getKeySequence() const { return m_keySequence; }
    void setKeySequence(const QKeySequence &keySequence);
    QKeySequence getDefaultKeySequence() const { return m_defaultKeySequence; }
    // Also becomes the current sequence unless one was set explicitly.
    void setDefaultKeySequence(const QKeySequence &keySequence);
    // Further keys that run the command as long as it keeps its default
    // sequence (the platform's Delete key beside Backspace).
    void setDefaultAlternateKeys(const QList<QKeySequence> &lsKeys);
    // Every key that runs the command now: the sequence, then the alternates.
    QList<QKeySequence> getShortcuts() const;

    // Hides or shows the command as a whole, whatever its registrations say.
    void setVisible(bool bVisible);
    bool isVisible() const { return m_bVisible; }

    void addRegistration(QAction *pAction, QWidget *pWidget, bool bGlobal);
    void removeRegistration(QAction *pAction);
    int registrationCount() const;
    // The registered QAction now in force (null when none applies).
    QAction *getActiveAction() const { return m_pActive.data(); }
    QWidget *getActiveWidget() const;
    // Picks the registration for the current focus and mirrors it.
    void updateActive();

signals:
    void keySequenceChanged(const QKeySequence &keySequence);
    void activeActionChanged(QAction *pAction);

private:
    struct Registration {
        QPointer<QAction> pAction;
        QPointer<QWidget> pWidget;
        bool bHasWidget = false;
        bool bGlobal = false;
    };
    struct Mirror {
        bool bEnabled = true;
        bool bCheckable = false;
        bool bChecked = false;
        bool bVisible = true;
        QString strText;
        QString strToolTip;
        qint64 nIconKey = 0;
    };

    QList<QAction *> candidates() const;
    QAction *findActive() const;
    void applyShortcuts();
    void syncFromActive();
    void recordMirror();
    void onProxyChanged();
    void onProxyTriggered(bool bChecked);
    void onRegistrationChanged();
    void pruneDead();

    QString m_strId;
    bool m_bSeparator = false;
    QAction *m_pProxy = nullptr;
    QString m_strDescription;
    QKeySequence m_keySequence;
    QKeySequence m_defaultKeySequence;
    QList<QKeySequence> m_lsDefaultAlternates;
    bool m_bCustomKeySequence = false;
    bool m_bVisible = true;
    QList<Registration> m_lsRegistrations;
    QPointer<QAction> m_pActive;
    Mirror m_mirror;
    bool m_bSyncing = false;
    bool m_bPushing = false;
};
