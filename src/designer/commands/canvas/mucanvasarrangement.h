#pragma once

#include "model/document/mutypes.h"

#include <QRectF>

class MUCommand;
class MUDocument;
class MUElement;
class MUScene;

namespace MU {
enum Alignment : int {
    AlignLeft = 0,
    AlignRight = 1,
    AlignTop = 2,
    AlignBottom = 3,
    AlignHCenter = 4,
    AlignVCenter = 5,
    DistLeftEdge = 6,
    DistHorzCenter = 7,
    DistRightEdge = 8,
    DistTopEdge = 9,
    DistVertCenter = 10,
    DistBottomEdge = 11,
    DistHorzSpace = 12,
    DistVertSpace = 13
};
enum Dimension : int { SameWidth = 0, SameHeight = 1, SameWidthAndHeight = 2 };
enum ReoderActionId : int { BringToFront = 0, SendToBack = 1, BringForward = 2, SendBackward = 3 };
} // namespace MU

// The element's bounding rectangle in its current layout without rotation,
// scale and skew (the translation kept). The element is left as it was.
QRectF getUntransformBoundaryRect(MUElement *pElement);
// Whether the element is rotated (about z), translated, scaled or skewed in
// its current layout.
bool hasTransform(MUElement *pElement);

// The canvas's arrangement operations on the selection of its scene, as
// commands: alignment and distribution ("Set Alignment"), same size ("Set
// Same Size"), display order ("Change Display Order") and original size
// ("Restore Original Size"). Each edits every layout the edit reaches and
// records keyframes at the playhead like a page edit. The caller owns and
// submits the command.
class MUCanvasArrangement
{
public:
    struct Context {
        MUDocument *pDocument = nullptr;
        // The scene the canvas shows.
        MUScene *pScene = nullptr;
        // The element the page last reported as focused.
        int nFocusedId = -1;
        bool bAlignToParent = true;
        bool bFluidLayout = false;
    };
    explicit MUCanvasArrangement(const Context &context) : m_context(context) {}

    // Null when a precondition fails or nothing changes.
    MUCommand *alignment(MU::Alignment eAlign) const;
    // Null when a precondition fails; else a command, also an empty one.
    MUCommand *sameSize(MU::Dimension eDim) const;
    // Null without a scene; else a command, also an empty one.
    MUCommand *displayOrder(MU::ReoderActionId eId) const;
    // Null when nothing changes.
    MUCommand *originalSize() const;

private:
    Context m_context;
};
