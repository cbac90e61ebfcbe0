#pragma once

// Three-valued flag: -1 null (unset, or the selected objects disagree),
// 0 false, 1 true. A null state counts as not true.
class MUTriState
{
public:
    MUTriState() = default;
    MUTriState(bool b) : m_nValue(b ? 1 : 0) {}

    bool isNull() const { return m_nValue == -1; }
    operator bool() const { return m_nValue == 1; }
    bool operator!() const { return m_nValue != 1; }
    bool operator==(const MUTriState& other) const { return m_nValue == other.m_nValue; }
    bool operator!=(const MUTriState& other) const { return m_nValue != other.m_nValue; }
    int value() const { return m_nValue; }

private:
    int m_nValue = -1;
};
