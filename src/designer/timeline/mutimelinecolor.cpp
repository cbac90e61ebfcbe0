/*
 * Maps ids to a table of 13 colours that the constructor fills and the getters only read. An id is
 * taken modulo the table size: 15 gives key 2, while 12 stays 12, which has no entry, and gets the
 * colour of -1.
 */
#include "timeline/mutimelinecolor.h"

TimelineColor::TimelineColor()
{
    const QPair<int, const char *> kRows[] = {
        {-1, "#FFEB3B"}, {0, "#8BC34A"}, {1, "#4CAF50"}, {2, "#009688"}, {3, "#00BCD4"},
        {4, "#03A9F4"},  {5, "#3F51B5"}, {6, "#673AB7"}, {7, "#9C27B0"}, {8, "#E91E63"},
        {9, "#607D8B"},  {10, "#FFC107"}, {11, "#CDDC39"},
    };
    for (const auto &row : kRows) {
        QColor color;
        color.setNamedColor(QLatin1String(row.second));
        m_mapColors.insert(row.first, color);
    }
}

TimelineColor::~TimelineColor() = default;

QColor TimelineColor::getColorElementFromId(int nId) const
{
    // C++ % truncates, so negative ids give negative keys, most of them absent.
    const int nKey = nId % m_mapColors.size();
    return m_mapColors.value(nKey, m_mapColors.value(-1));
}

QColor TimelineColor::getColorKeyFrameFromId(int nId) const
{
    QColor color = getColorElementFromId(nId);
    color.setAlpha(100);
    return color;
}
