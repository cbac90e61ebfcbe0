#include "model/document/mubreakpointmanager.h"

#include "model/io/mujson.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <climits>

namespace {

QJsonArray toJson(const QVector<QPair<int, int>> &vec)
{
    QJsonArray ja;
    for (const QPair<int, int> &bp : vec)
        ja.append(QJsonArray{bp.first, bp.second});
    return ja;
}

} // namespace

MUBreakpointManager *MUBreakpointManager::clone() const
{
    return new MUBreakpointManager(*this);
}

void MUBreakpointManager::init(QList<QPair<int, bool>> hList, QList<QPair<int, bool>> vList)
{
    m_vecH.clear();
    m_vecV.clear();
    const QPair<Direction, const QList<QPair<int, bool>> *> dirs[] = {{Horizontal, &hList},
                                                                      {Vertical, &vList}};
    for (const auto &dir : dirs) {
        for (const QPair<int, bool> &entry : *dir.second) {
            if (!entry.second)
                continue;
            if (list(dir.first).isEmpty())
                add(dir.first, 0, -1);
            // The id is used up even when the size is refused.
            add(dir.first, entry.first, m_nNextId++);
        }
    }
}

QPair<int, int> MUBreakpointManager::add(Direction nDir, int nSize, int nId)
{
    QVector<QPair<int, int>> &vec = list(nDir);
    int nPos = 0;
    for (; nPos < vec.size(); ++nPos) {
        if (vec.at(nPos).second == nSize)
            return qMakePair(-1, -1);
        if (vec.at(nPos).second > nSize)
            break;
    }
    const int nNewId = nId >= 1 ? nId : m_nNextId++;
    vec.insert(nPos, qMakePair(nNewId, nSize));
    return qMakePair(nNewId, nSize);
}

bool MUBreakpointManager::update(Direction nDir, int nId, int nSize)
{
    for (QPair<int, int> &bp : list(nDir)) {
        if (bp.first == nId) {
            bp.second = nSize;
            return true;
        }
    }
    return false;
}

QPair<int, int> MUBreakpointManager::remove(Direction nDir, int nId)
{
    QVector<QPair<int, int>> &vec = list(nDir);
    for (int i = 0; i < vec.size(); ++i) {
        if (vec.at(i).first == nId) {
            const QPair<int, int> bp = vec.at(i);
            vec.removeAt(i);
            return bp;
        }
    }
    return qMakePair(-1, -1);
}

LayoutKey MUBreakpointManager::getCurrentId(bool bBaseWhenOff) const
{
    if (bBaseWhenOff && !m_bResponsiveMode)
        return LayoutKey(0, 0);
    return LayoutKey(m_nCurrentHId, m_nCurrentVId);
}

void MUBreakpointManager::setCurrentId(const QPair<int, int> &key)
{
    m_nCurrentHId = key.first;
    m_nCurrentVId = key.second;
}

int MUBreakpointManager::idOfSize(const QVector<QPair<int, int>> &vec, int nSize)
{
    for (const QPair<int, int> &bp : vec)
        if (bp.second == nSize)
            return bp.first;
    return -1;
}

int MUBreakpointManager::sizeOfId(const QVector<QPair<int, int>> &vec, int nId)
{
    for (const QPair<int, int> &bp : vec)
        if (bp.first == nId)
            return bp.second;
    return -1;
}

QVector<int> MUBreakpointManager::idsOf(const QVector<QPair<int, int>> &vec)
{
    QVector<int> ids;
    ids.reserve(vec.size());
    for (const QPair<int, int> &bp : vec)
        ids.append(bp.first);
    return ids;
}

QPair<int, int> MUBreakpointManager::getRange(Direction nDir, int nId) const
{
    const QVector<QPair<int, int>> &vec = list(nDir);
    for (int i = 0; i < vec.size(); ++i) {
        if (vec.at(i).first == nId)
            return qMakePair(vec.at(i).second, i + 1 < vec.size() ? vec.at(i + 1).second : -1);
    }
    return qMakePair(-1, -1);
}

LayoutKey MUBreakpointManager::getBreakpointBySize(int nWidth, int nHeight) const
{
    auto find = [](const QVector<QPair<int, int>> &vec, int nSize) {
        for (int i = vec.size() - 1; i >= 0; --i)
            if (vec.at(i).second <= nSize)
                return vec.at(i).first;
        return 0;
    };
    return LayoutKey(find(m_vecH, nWidth), find(m_vecV, nHeight));
}

QVector<QPair<int, int>> MUBreakpointManager::getBreakpointsFromDirection(Direction nDir,
                                                                         QVector<int> ids) const
{
    QVector<QPair<int, int>> keys;
    if (ids.isEmpty())
        return keys;
    QVector<int> hIds = getHorizontalIds();
    QVector<int> vIds = getVerticalIds();
    if (hIds.isEmpty())
        hIds.append(0);
    if (vIds.isEmpty())
        vIds.append(0);
    if (nDir == Horizontal) {
        for (int g : ids)
            for (int v : vIds)
                keys.append(qMakePair(g, v));
    } else {
        for (int h : hIds)
            for (int g : ids)
                keys.append(qMakePair(h, g));
    }
    return keys;
}

QVector<QPair<int, int>> MUBreakpointManager::getAllBreakpointIds(bool bWithBase) const
{
    QVector<QPair<int, int>> keys;
    if (bWithBase)
        keys.append(qMakePair(0, 0));
    const QVector<int> vIds = getVerticalIds();
    if (m_vecH.isEmpty()) {
        for (int v : vIds)
            keys.append(qMakePair(0, v));
        return keys;
    }
    for (const QPair<int, int> &h : m_vecH) {
        if (vIds.isEmpty())
            keys.append(qMakePair(h.first, 0));
        for (int v : vIds)
            keys.append(qMakePair(h.first, v));
    }
    return keys;
}

int MUBreakpointManager::getBestSize(Direction nDir, int nId, int nCurrent) const
{
    if (nId == 0)
        return nCurrent;
    const QPair<int, int> range = getRange(nDir, nId);
    const int nLo = range.first >= 0 ? range.first : 0;
    const int nMax = range.second;
    if (nMax >= 0) {
        if (nLo <= nCurrent && nCurrent < nMax)
            return nCurrent;
        return std::max(nMax - 100, (nLo + nMax) / 2);
    }
    if (nLo <= nCurrent)
        return nCurrent;
    return std::max(nLo + 100, 300);
}

int MUBreakpointManager::validate(Direction nDir, int nId, int nSize) const
{
    const QVector<QPair<int, int>> &vec = list(nDir);
    int nLow = 1;
    for (int i = 0; i < vec.size(); ++i) {
        if (vec.at(i).first != nId) {
            nLow = vec.at(i).second + 1;
            continue;
        }
        if (i + 1 == vec.size())
            return std::max(nLow, nSize);
        return std::max(nLow, std::min(nSize, vec.at(i + 1).second - 1));
    }
    return nSize;
}

bool MUBreakpointManager::isSameBreakpoints(const MUBreakpointManager *pOther) const
{
    if (!pOther)
        return false;
    auto sizes = [](const QVector<QPair<int, int>> &vec) {
        QVector<int> lsSizes;
        for (const QPair<int, int> &bp : vec)
            lsSizes.append(bp.second);
        return lsSizes;
    };
    return sizes(m_vecH) == sizes(pOther->m_vecH) && sizes(m_vecV) == sizes(pOther->m_vecV);
}

void MUBreakpointManager::serialize(QJsonObject &joBreakpoints) const
{
    joBreakpoints.insert(QStringLiteral("responsiveMode"), m_bResponsiveMode);
    if (!m_vecH.isEmpty())
        joBreakpoints.insert(QStringLiteral("h"), toJson(m_vecH));
    if (!m_vecV.isEmpty())
        joBreakpoints.insert(QStringLiteral("v"), toJson(m_vecV));
    joBreakpoints.insert(QStringLiteral("hCurrentId"), m_nCurrentHId);
    joBreakpoints.insert(QStringLiteral("vCurrentId"), m_nCurrentVId);
    joBreakpoints.insert(QStringLiteral("nextId"), m_nNextId);
}

void MUBreakpointManager::serializeToExport(QJsonObject &joBreakpoints, bool bWithMode) const
{
    if (bWithMode)
        joBreakpoints.insert(QStringLiteral("responsiveMode"), m_bResponsiveMode);
    if (!m_vecH.isEmpty())
        joBreakpoints.insert(QStringLiteral("h"), toJson(m_vecH));
    if (!m_vecV.isEmpty())
        joBreakpoints.insert(QStringLiteral("v"), toJson(m_vecV));
}

bool MUBreakpointManager::parse(const QJsonObject &joBreakpoints)
{
    m_bResponsiveMode = joBreakpoints.value(QStringLiteral("responsiveMode")).toBool(false);
    // The next id must be a usable id (0 is "no breakpoint").
    int n = MUJson::toInt(joBreakpoints.value(QStringLiteral("nextId")), 1);
    if (n < 1 || n == INT_MAX)
        n = 1;

    // Ids are unique across both directions: the first occurrence wins.
    QSet<int> setIds;
    auto readList = [&](const QString &strKey, QVector<QPair<int, int>> &vec) {
        vec.clear();
        const QJsonValue jvList = joBreakpoints.value(strKey);
        if (jvList.isUndefined())
            return;
        const QJsonArray jaList = jvList.toArray();
        for (const QJsonValue &jv : jaList) {
            const QJsonArray jaEntry = jv.toArray();
            if (jaEntry.size() != 2)
                continue;
            const int nId = MUJson::toInt(jaEntry.at(0), 0);
            const int nSize = MUJson::toInt(jaEntry.at(1), 0);
            // An id of 0 would alias "no breakpoint"; INT_MAX leaves no next id.
            if (nId < 1 || nId == INT_MAX || setIds.contains(nId)) {
                qWarning() << "MUBreakpointManager::parse: dropping breakpoint with id" << nId;
                continue;
            }
            setIds.insert(nId);
            vec.append(qMakePair(nId, nSize));
            if (nId >= n)
                n = nId + 1;
        }
        // Layout lookup walks the list by rising size and expects each
        // size once; a hand-edited file may break either.
        std::stable_sort(vec.begin(), vec.end(),
                         [](const QPair<int, int> &a, const QPair<int, int> &b) { return a.second < b.second; });
        for (int i = vec.size() - 1; i > 0; --i) {
            if (vec.at(i).second == vec.at(i - 1).second) {
                qWarning() << "MUBreakpointManager::parse: dropping breakpoint" << vec.at(i).first
                           << "with a repeated size" << vec.at(i).second;
                vec.removeAt(i);
            }
        }
    };
    readList(QStringLiteral("h"), m_vecH);
    readList(QStringLiteral("v"), m_vecV);

    m_nNextId = n;
    m_nCurrentHId = MUJson::toInt(joBreakpoints.value(QStringLiteral("hCurrentId")), 0);
    m_nCurrentVId = MUJson::toInt(joBreakpoints.value(QStringLiteral("vCurrentId")), 0);
    return true;
}
