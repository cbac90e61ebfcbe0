#pragma once

#include "model/elements/muautoshape.h"

class MUBezierPath;
class MUFreeFormShapeProperty;
struct MUFreeFormArrowStyle;

// A line, arrow, curve, drawn shape or scribble (shape types 590 to 595):
// a shape whose outline is a bezier path per layout, with arrow heads at
// its ends. It has no meta-object of its own, so object casts see a
// MUAutoShape; getType() 11 tells it apart.
class MUFreeFormShape : public MUAutoShape
{
public:
    MUFreeFormShape();
    // The copy starts outside point editing.
    MUFreeFormShape(const MUFreeFormShape &other);
    MUFreeFormShape &operator=(const MUFreeFormShape &) = delete;
    ~MUFreeFormShape() override;

    MUElement *clone() const override;
    MU::ElementType getType() const override;
    void initDefault() override;
    // Adds "editPoint" to the element's runtime object.
    void serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents) override;

    // The record owns the path and arrows it is given; the previous ones
    // are handed to the caller, not deleted.
    MUBezierPath *getPath() const;
    MUBezierPath *getPath(QPair<int, int> layout) const;
    void setPath(MUBezierPath *pPath);
    void setPath(MUBezierPath *pPath, QPair<int, int> layout);
    MUFreeFormArrowStyle *getArrowStyle() const;
    MUFreeFormArrowStyle *getArrowStyle(QPair<int, int> layout) const;
    void setArrowStyle(MUFreeFormArrowStyle *pStyle);
    void setArrowStyle(MUFreeFormArrowStyle *pStyle, QPair<int, int> layout);

    // A line, arrow or double arrow (types 590 to 592) in the layout.
    bool isLine() const;
    bool isLine(QPair<int, int> layout) const;

    void setEditPoint(bool bEditPoint) { m_bEditPoint = bEditPoint; }
    bool isEditPoint() const { return m_bEditPoint; }

private:
    MUFreeFormShapeProperty *getFreeFormProperty(QPair<int, int> layout) const;

    bool m_bEditPoint = false;
};
