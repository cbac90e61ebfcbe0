#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// The action channel: lines read from a file descriptor (the program's
// standard input) each name an action, which is triggered as its menu entry
// or shortcut would, so that a script drives the real program without a
// screen. Reading stops at the end of the input.
class ActionChannel : public QObject
{
    Q_OBJECT
public:
    // Reads nFd (not taken over) for as long as the object lives.
    explicit ActionChannel(int nFd, QObject *pParent = nullptr);
    ~ActionChannel() override;

    // What one line asks: the action strId, or nothing when it cannot be
    // taken now.
    static void take(const QString &strId);

private:
    void readSome();

    int m_nFd = -1;
    QSocketNotifier *m_pNotifier = nullptr;
    QByteArray m_baBuffer;
};
