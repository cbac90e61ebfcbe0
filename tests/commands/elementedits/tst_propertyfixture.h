#pragma once

#include "tst_geometryfixture.h"

#include <QPointer>

// The property, media, scene and saved-value edit tests share the layout
// edit fixture: a document with a breakpoint layout (1, 0) besides the base.
namespace ElementEditTest {

using LayoutEditTest::Fixture;
using LayoutEditTest::inheritEntry;

inline MUCmdParam *elementParam(MUElement *pElement) { return new MUCmdParam(pElement, false); }
inline MUCmdParam *sceneParam(MUScene *pScene) { return new MUCmdParam(pScene, false); }
inline MUCmdParam *inheritsParam(int nProperty, bool bInherit)
{
    return new MUCmdParam(QMap<int, bool>{{nProperty, bInherit}});
}
inline MUCmdParam *layoutParam(LayoutKey layout) { return new MUCmdParam(layout); }

} // namespace ElementEditTest
