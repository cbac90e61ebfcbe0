#pragma once

#include "model/document/mutypes.h"

#include <QList>

// The layouts the fixtures create: the base layout and two breakpoints.
inline const LayoutKey kBase(0, 0);
inline const LayoutKey kWide(1, 0);
inline const LayoutKey kWider(2, 0);
inline const QList<LayoutKey> kLayouts = {kBase, kWide, kWider};
