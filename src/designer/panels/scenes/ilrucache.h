#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#include <iterator>
#include <list>
#include <map>
#include <utility>

// A least-recently-used cache of a fixed capacity. Keys are only compared,
// never dereferenced; values are copied (cheap for implicitly shared Qt
// types). Every public operation takes the cache's own, non-recursive mutex
// for its whole run, so none of them may be called from another while it is
// held.
template <typename K, typename V>
class ILRUCache
{
public:
    explicit ILRUCache(unsigned long nCapacity) : m_nCapacity(nCapacity) {}
    ~ILRUCache() { clear(); }

    ILRUCache(const ILRUCache &) = delete;
    ILRUCache &operator=(const ILRUCache &) = delete;

    // Drops least recently used entries until the cache fits.
    void setCapacity(unsigned long nCapacity)
    {
        QMutexLocker locker(&m_mutex);
        m_nCapacity = nCapacity;
        while (m_lsUsage.size() > m_nCapacity)
            _remove(m_lsUsage.back().first);
    }
    unsigned long capacity() const
    {
        QMutexLocker locker(&m_mutex);
        return m_nCapacity;
    }
    unsigned long size() const
    {
        QMutexLocker locker(&m_mutex);
        return static_cast<unsigned long>(m_lsUsage.size());
    }

    // A copy of the key's value, or a default value when absent. With
    // bTouch the key becomes the most recently used.
    V fetch(const K &key, bool bTouch = true)
    {
        QMutexLocker locker(&m_mutex);
        const auto it = m_mapIndex.find(key);
        if (it == m_mapIndex.end())
            return V();
        if (bTouch)
            m_lsUsage.splice(m_lsUsage.begin(), m_lsUsage, it->second);
        return it->second->second;
    }

    // Tells whether the key is present without counting it as a use.
    bool contains(const K &key) const
    {
        QMutexLocker locker(&m_mutex);
        return m_mapIndex.find(key) != m_mapIndex.end();
    }

    // Replaces an entry of the same key; evicts the least recently used
    // entry when the cache grows past its capacity.
    void insert(const K &key, const V &value)
    {
        QMutexLocker locker(&m_mutex);
        if (m_mapIndex.find(key) != m_mapIndex.end())
            _remove(key);
        m_lsUsage.emplace_front(key, value);
        m_mapIndex[key] = m_lsUsage.begin();
        if (m_lsUsage.size() > m_nCapacity)
            _remove(m_lsUsage.back().first);
    }

    void remove(const K &key)
    {
        QMutexLocker locker(&m_mutex);
        if (m_mapIndex.find(key) != m_mapIndex.end())
            _remove(key);
    }

    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_mapIndex.clear();
        m_lsUsage.clear();
    }

    // The capacity stored under "Performance/MaxCachedThumbnails": 200 when
    // it is missing or outside 20 to 2000.
    static unsigned long capacityFromSettings(QSettings *pSettings)
    {
        const int nDefault = 200;
        if (!pSettings)
            return nDefault;
        bool bOk = false;
        const int nValue = pSettings->value(QStringLiteral("Performance/MaxCachedThumbnails"), nDefault).toInt(&bOk);
        if (!bOk || nValue < 20 || nValue > 2000)
            return nDefault;
        return static_cast<unsigned long>(nValue);
    }

private:
    // Only with the mutex held and for a present key.
    void _remove(const K &key)
    {
        const auto it = m_mapIndex.find(key);
        m_lsUsage.erase(it->second);
        m_mapIndex.erase(it);
    }

    using Usage = std::list<std::pair<K, V>>;
    Usage m_lsUsage;
    std::map<K, typename Usage::iterator> m_mapIndex;
    unsigned long m_nCapacity;
    mutable QMutex m_mutex;
};
