#pragma once

#include "model/util/isingleton.h"

#include <QColor>
#include <QMap>

// The colour of each element in the timeline: its row bar, its lane strips
// (translucent) and its mark in the layer list all take it from the element
// id, so an element looks the same everywhere. A scene passes -1.
class TimelineColor : public ISingleton<TimelineColor>
{
    friend class ISingleton<TimelineColor>;

public:
    virtual ~TimelineColor();

    // The entry of id modulo the table size (sign kept), else the entry of -1.
    QColor getColorElementFromId(int nId) const;
    // The same colour with alpha 100.
    QColor getColorKeyFrameFromId(int nId) const;

private:
    TimelineColor();

    QMap<int, QColor> m_mapColors;
};
