#pragma once

#include <QByteArray>
#include <QRandomGenerator>

#include <csignal>
#include <sys/resource.h>

// Makes every write of this process beyond nBytes of a file fail (as on a
// full disk), also for root; restores the previous limit when destroyed.
class MUFileSizeLimit
{
public:
    explicit MUFileSizeLimit(rlim_t nBytes)
    {
        m_pPrevHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = nBytes;
        m_bActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~MUFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_pPrevHandler);
    }
    bool isActive() const { return m_bActive; }

private:
    rlimit m_previous {};
    void (*m_pPrevHandler)(int) = nullptr;
    bool m_bActive = false;
};

// Bytes that do not compress.
inline QByteArray randomBytes(int nSize)
{
    QByteArray ba(nSize, Qt::Uninitialized);
    QRandomGenerator gen(4711);
    for (int i = 0; i < nSize; ++i)
        ba[i] = char(gen.bounded(256));
    return ba;
}
