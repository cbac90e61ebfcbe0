/*
 * Extends the shape record with a bezier path and an arrow style that it owns, and carries both
 * through copying, project JSON and runtime export. Each override handles these two and leaves the
 * remaining values to the base class. Either pointer may be null, since the element's setters can
 * store null, so the code tests before each use.
 */
#include "model/elements/mufreeformshapeproperty.h"

#include "model/io/mujson.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/mufreeformarrowstyle.h"

MUFreeFormShapeProperty::MUFreeFormShapeProperty()
    : m_pArrowStyle(new MUFreeFormArrowStyle()), m_pPath(new MUBezierPath())
{
}

// Path and arrows are cloned because each record deletes its own in the destructor; sharing the
// pointers would free them twice. A null stays null in the copy.
MUFreeFormShapeProperty::MUFreeFormShapeProperty(const MUFreeFormShapeProperty &other)
    : MUAutoShapeProperty(other)
    , m_pArrowStyle(other.m_pArrowStyle ? other.m_pArrowStyle->clone() : nullptr)
    , m_pPath(other.m_pPath ? other.m_pPath->clone() : nullptr)
{
}

MUFreeFormShapeProperty::~MUFreeFormShapeProperty()
{
    delete m_pArrowStyle;
    delete m_pPath;
}

MUElementProperty *MUFreeFormShapeProperty::clone() const
{
    return new MUFreeFormShapeProperty(*this);
}

void MUFreeFormShapeProperty::serialize(QJsonObject &joValues) const
{
    QJsonObject joPath;
    if (m_pPath)
        m_pPath->serialize(joPath);
    // A null path is written as an empty object, and likewise the arrows below. As parse() goes by
    // the presence of the key, reading this back creates an object where there was none.
    joValues.insert("bzpath", joPath);
    QJsonObject joArrow;
    if (m_pArrowStyle)
        m_pArrowStyle->serialize(joArrow);
    joValues.insert("arrow", joArrow);
    MUAutoShapeProperty::serialize(joValues);
}

QList<QString> MUFreeFormShapeProperty::serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                                          const MUFontKinds &kinds)
{
    // The base runs first so that the "s" inserted at the end replaces any value it wrote under
    // that key.
    const QList<QString> lsReset = MUAutoShapeProperty::serializeToExport(joValues, bCanvas, bInheritTest, kinds);
    if (bInheritTest) {
        static const int kShapeIds[] = {MU::PropShapeSettings, MU::PropFreeFormPath, MU::PropLineStartArrow,
                                        MU::PropLineEndArrow, MU::PropLineStartArrowSize, MU::PropLineEndArrowSize};
        bool bOverrides = false;
        // One overridden id is enough to write the whole array, because path, type and arrows
        // share the single key "s". If all six are inherited, only the base class's output
        // remains.
        for (int nId : kShapeIds)
            bOverrides = bOverrides || !isInherit(nId);
        if (!bOverrides)
            return lsReset;
    }
    QJsonArray jaShape;
    jaShape.append(m_nShapeType);
    if (m_pPath) {
        QJsonArray jaPath;
        m_pPath->serializeToExport(jaPath);
        jaShape.append(jaPath);
        // The end arrow always comes first; the start pair follows only
        // when there is a start arrow.
        if (m_pArrowStyle && (m_pArrowStyle->m_nEndArrowType != 0 || m_pArrowStyle->m_nStartArrowType != 0)) {
            // Values are told apart by position, so an end type of 0 is still written when there
            // is just a start arrow. End type 0, size 4 with start type 2, size 5 appends 0, 4, 2,
            // 5; an end arrow alone appends two values. Without a path no arrows are written at
            // all.
            jaShape.append(m_pArrowStyle->m_nEndArrowType);
            jaShape.append(m_pArrowStyle->m_nEndArrowSize);
            if (m_pArrowStyle->m_nStartArrowType != 0) {
                jaShape.append(m_pArrowStyle->m_nStartArrowType);
                jaShape.append(m_pArrowStyle->m_nStartArrowSize);
            }
        }
    }
    joValues.insert("s", jaShape);
    return lsReset;
}

bool MUFreeFormShapeProperty::parse(const QJsonObject &joValues, MUResourceManager *pResourceManager)
{
    if (joValues.contains("bzpath")) {
        if (!m_pPath)
            m_pPath = new MUBezierPath();
        m_pPath->parse(MUJson::readObject(joValues, "bzpath"));
    }
    if (joValues.contains("arrow")) {
        if (!m_pArrowStyle)
            m_pArrowStyle = new MUFreeFormArrowStyle();
        m_pArrowStyle->parse(MUJson::readObject(joValues, "arrow"));
    }
    // The base class reads its own keys from the same object, and its result is the one returned.
    return MUAutoShapeProperty::parse(joValues, pResourceManager);
}
