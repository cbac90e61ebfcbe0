#include "model/util/mueventlooplocker.h"

#include <QEventLoop>
#include <QTimer>

MUEventLoopLocker::MUEventLoopLocker()
    : m_pEventLoop(new QEventLoop(this)), m_pTimer(new QTimer(this))
{
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, &MUEventLoopLocker::stopWaiting);
}

MUEventLoopLocker::~MUEventLoopLocker() = default;

bool MUEventLoopLocker::isWaiting() const
{
    return m_pEventLoop->isRunning();
}

void MUEventLoopLocker::wait(int nTimeout)
{
    m_pEventLoop->exit(0);
    // The one local loop is already running further up the stack: that
    // wait ends now and this one returns at once.
    if (m_bInExec)
        return;
    if (nTimeout < 1)
        m_pTimer->stop();
    else
        m_pTimer->start(nTimeout);
    m_bInExec = true;
    ++m_nWaits;
    m_pEventLoop->exec(QEventLoop::ExcludeUserInputEvents);
    m_bInExec = false;
}

void MUEventLoopLocker::wait()
{
    wait(0);
}

void MUEventLoopLocker::stopWaiting()
{
    m_pEventLoop->exit(0);
    m_pTimer->stop();
}
