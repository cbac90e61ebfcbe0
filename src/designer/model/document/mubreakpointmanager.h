#pragma once

#include "model/document/mutypes.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QVector>

// The horizontal (width) and vertical (height) breakpoints of one symbol.
// Each pair of one horizontal and one vertical breakpoint selects a
// responsive layout; an id of 0 in a LayoutKey means no breakpoint in that
// direction. Each list is sorted by strictly rising size and ids are unique
// across both lists.
class MUBreakpointManager
{
public:
    enum Direction : int { Horizontal = 0, Vertical = 1 };

    MUBreakpointManager() = default;
    MUBreakpointManager *clone() const;

    void init(QList<QPair<int, bool>> hList, QList<QPair<int, bool>> vList);

    QPair<int, int> addHorizontal(int nSize, int nId) { return add(Horizontal, nSize, nId); }
    QPair<int, int> addVertical(int nSize, int nId) { return add(Vertical, nSize, nId); }
    QPair<int, int> add(Direction nDir, int nSize, int nId);

    void updateHorizontal(int nId, int nSize) { update(Horizontal, nId, nSize); }
    void updateVertical(int nId, int nSize) { update(Vertical, nId, nSize); }
    bool update(Direction nDir, int nId, int nSize);

    QPair<int, int> removeHorizontal(int nId) { return remove(Horizontal, nId); }
    QPair<int, int> removeVertical(int nId) { return remove(Vertical, nId); }
    QPair<int, int> remove(Direction nDir, int nId);

    LayoutKey getCurrentId(bool bBaseWhenOff) const;
    void setCurrentId(const QPair<int, int> &key);
    bool isResponsiveMode() const { return m_bResponsiveMode; }
    void setResponsiveMode(bool bOn) { m_bResponsiveMode = bOn; }
    int getNextId() const { return m_nNextId; }

    int getHorizontalId(int nSize) const { return idOfSize(m_vecH, nSize); }
    int getVerticalId(int nSize) const { return idOfSize(m_vecV, nSize); }
    int getHBreakpoint(int nId) const { return sizeOfId(m_vecH, nId); }
    int getVBreakpoint(int nId) const { return sizeOfId(m_vecV, nId); }
    QVector<int> getHorizontalIds() const { return idsOf(m_vecH); }
    QVector<int> getVerticalIds() const { return idsOf(m_vecV); }
    QVector<QPair<int, int>> getHBreakpoints() const { return m_vecH; }
    QVector<QPair<int, int>> getVBreakpoints() const { return m_vecV; }
    int countHBreakpoints() const { return m_vecH.size(); }
    int countVBreakpoints() const { return m_vecV.size(); }

    QPair<int, int> getHRange(int nId) const { return getRange(Horizontal, nId); }
    QPair<int, int> getVRange(int nId) const { return getRange(Vertical, nId); }
    QPair<int, int> getRange(Direction nDir, int nId) const;

    LayoutKey getBreakpointBySize(int nWidth, int nHeight) const;
    QVector<QPair<int, int>> getBreakpointsFromDirection(Direction nDir, QVector<int> ids) const;
    QVector<QPair<int, int>> getAllBreakpointIds(bool bWithBase) const;
    int getBestSize(Direction nDir, int nId, int nCurrent) const;
    int validate(Direction nDir, int nId, int nSize) const;
    bool isSameBreakpoints(const MUBreakpointManager *pOther) const;

    void serialize(QJsonObject &joBreakpoints) const;
    void serializeToExport(QJsonObject &joBreakpoints, bool bWithMode) const;
    bool parse(const QJsonObject &joBreakpoints);

private:
    QVector<QPair<int, int>> &list(Direction nDir) { return nDir == Horizontal ? m_vecH : m_vecV; }
    const QVector<QPair<int, int>> &list(Direction nDir) const { return nDir == Horizontal ? m_vecH : m_vecV; }
    static int idOfSize(const QVector<QPair<int, int>> &vec, int nSize);
    static int sizeOfId(const QVector<QPair<int, int>> &vec, int nId);
    static QVector<int> idsOf(const QVector<QPair<int, int>> &vec);

    bool m_bResponsiveMode = false;
    int m_nCurrentHId = 0;
    int m_nCurrentVId = 0;
    int m_nNextId = 1;
    QVector<QPair<int, int>> m_vecH; // (id, width), rising width
    QVector<QPair<int, int>> m_vecV; // (id, height), rising height
};
