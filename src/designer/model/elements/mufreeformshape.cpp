/*
 * Gives access to the path and arrow heads of a free-form shape, which live in its layout records
 * and not in the element. The accessors find the layout's record through getFreeFormProperty() and
 * then read or replace a pointer in it. Overloads without a layout pass the pair (-1, -1) to the
 * ones that take it. The point editing flag is the one value kept on the element itself.
 */
#include "model/elements/mufreeformshape.h"

#include "model/elements/mufreeformshapeproperty.h"

MUFreeFormShape::MUFreeFormShape() = default;

MUFreeFormShape::MUFreeFormShape(const MUFreeFormShape &other) : MUAutoShape(other)
{
}

MUFreeFormShape::~MUFreeFormShape() = default;

MUElement *MUFreeFormShape::clone() const
{
    return new MUFreeFormShape(*this);
}

MU::ElementType MUFreeFormShape::getType() const
{
    return MU::ElementFreeForm;
}

void MUFreeFormShape::initDefault()
{
    // The record's constructor brings the default arrows and an empty path.
    MUAutoShape::initDefault();
}

void MUFreeFormShape::serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents)
{
    MUAutoShape::serializeToExport(joElement, bCanvas, bWithEvents);
    joElement.insert("editPoint", m_bEditPoint);
}

MUFreeFormShapeProperty *MUFreeFormShape::getFreeFormProperty(QPair<int, int> layout) const
{
    // The cast gives null when the layout has no record or one of another class, and the accessors
    // below test for that. It works because the record class has a meta-object, which this element
    // class lacks.
    return qobject_cast<MUFreeFormShapeProperty *>(getLayoutProperty(layout));
}

MUBezierPath *MUFreeFormShape::getPath() const
{
    return getPath(QPair<int, int>(-1, -1));
}

MUBezierPath *MUFreeFormShape::getPath(QPair<int, int> layout) const
{
    const MUFreeFormShapeProperty *pProperty = getFreeFormProperty(layout);
    // Null can mean either no matching record or a record without a path. The returned path still
    // belongs to the record.
    return pProperty ? pProperty->m_pPath : nullptr;
}

void MUFreeFormShape::setPath(MUBezierPath *pPath)
{
    setPath(pPath, QPair<int, int>(-1, -1));
}

void MUFreeFormShape::setPath(MUBezierPath *pPath, QPair<int, int> layout)
{
    // The old pointer is overwritten without a delete, so fetch it with getPath() beforehand to
    // keep it for undo or to free it. If there is no matching record, nothing is stored and the
    // new path stays with the caller.
    if (MUFreeFormShapeProperty *pProperty = getFreeFormProperty(layout))
        pProperty->m_pPath = pPath;
}

MUFreeFormArrowStyle *MUFreeFormShape::getArrowStyle() const
{
    return getArrowStyle(QPair<int, int>(-1, -1));
}

MUFreeFormArrowStyle *MUFreeFormShape::getArrowStyle(QPair<int, int> layout) const
{
    const MUFreeFormShapeProperty *pProperty = getFreeFormProperty(layout);
    return pProperty ? pProperty->m_pArrowStyle : nullptr;
}

void MUFreeFormShape::setArrowStyle(MUFreeFormArrowStyle *pStyle)
{
    setArrowStyle(pStyle, QPair<int, int>(-1, -1));
}

void MUFreeFormShape::setArrowStyle(MUFreeFormArrowStyle *pStyle, QPair<int, int> layout)
{
    // Ownership follows the same rules as in setPath(): the replaced style goes to the caller, and
    // so does the new one when no record is found.
    if (MUFreeFormShapeProperty *pProperty = getFreeFormProperty(layout))
        pProperty->m_pArrowStyle = pStyle;
}

bool MUFreeFormShape::isLine() const
{
    return isLine(QPair<int, int>(-1, -1));
}

bool MUFreeFormShape::isLine(QPair<int, int> layout) const
{
    // Without a shape record the answer is false and the type is not asked for.
    if (!getAutoShapeProperty(layout))
        return false;
    const int nType = getAutoShapeType(layout);
    return nType == ShapeLine || nType == ShapeArrow || nType == ShapeDoubleArrow;
}
