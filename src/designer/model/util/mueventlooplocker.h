#pragma once

#include "model/util/isingleton.h"

#include <QObject>

class QEventLoop;
class QTimer;

// A local event loop that the document waits on until the canvas page says
// its pending work is done, or a time-out passes. User input is held back
// while waiting.
class MUEventLoopLocker : public QObject, public ISingleton<MUEventLoopLocker>
{
    Q_OBJECT
    friend class ISingleton<MUEventLoopLocker>;

public:
    ~MUEventLoopLocker() override;

    bool isWaiting() const;
    // How many waits have begun: an answer meant for the wait that begins
    // next ends that one and no other.
    quint64 waitCount() const { return m_nWaits; }

public slots:
    // Returns on stopWaiting() or after nTimeout ms; below 1 waits without
    // limit. A wait started while another runs ends that one and returns.
    void wait(int nTimeout);
    void wait();
    void stopWaiting();

private:
    MUEventLoopLocker();

    QEventLoop *m_pEventLoop = nullptr;
    QTimer *m_pTimer = nullptr;
    bool m_bInExec = false;
    quint64 m_nWaits = 0;
};
