#pragma once

#include "../core/commandfixture.h"
#include "boxes.h"
#include "layoutkeys.h"

#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/geometry/mumatrix4x4.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muborder.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QMetaType>
#include <QRectF>
#include <QString>
#include <QVector>

namespace LayoutTest {

const LayoutKey kNarrow(1, 0);

// Geometry of an element in one layout: positions and sizes in px (stored
// in the units given), rotation about z in degrees, scale, border width.
struct Box {
    double dLeft = 0;
    double dTop = 0;
    double dWidth = 100;
    double dHeight = 100;
    MU::CoordinateType eAnchor = MU::TopLeft;
    MU::MeasureUnit eUnitX = MU::UnitPx;
    MU::MeasureUnit eUnitY = MU::UnitPx;
    MU::MeasureUnit eUnitW = MU::UnitPx;
    MU::MeasureUnit eUnitH = MU::UnitPx;
    double dRotate = 0;
    double dScaleX = 1;
    double dScaleY = 1;
    int nBorder = 0;
    double dTranslateX = 0;
    double dTranslateY = 0;

    Box() = default;
    Box(double dL, double dT, double dW, double dH) : dLeft(dL), dTop(dT), dWidth(dW), dHeight(dH) {}
    Box &anchor(MU::CoordinateType e) { eAnchor = e; return *this; }
    Box &units(MU::MeasureUnit eX, MU::MeasureUnit eY, MU::MeasureUnit eW, MU::MeasureUnit eH)
    {
        eUnitX = eX;
        eUnitY = eY;
        eUnitW = eW;
        eUnitH = eH;
        return *this;
    }
    Box &rotate(double d) { dRotate = d; return *this; }
    Box &scale(double dX, double dY) { dScaleX = dX; dScaleY = dY; return *this; }
    Box &border(int n) { nBorder = n; return *this; }
    Box &translate(double dX, double dY) { dTranslateX = dX; dTranslateY = dY; return *this; }

    // The same box as the narrow layout shows it: moved, resized, turned.
    Box narrow() const
    {
        Box box = *this;
        box.dLeft += 13;
        box.dTop -= 7;
        box.dWidth *= 0.9;
        box.dHeight *= 1.1;
        if (dRotate != 0)
            box.dRotate += 12;
        return box;
    }
};

// Writes the box into the element's record of the layout. The parent must
// be set up first: shares and offsets are measured against it.
inline void applyBox(MUElement *pElement, LayoutKey layout, const Box &box)
{
    pElement->setCoordinateType(box.eAnchor, layout);
    pElement->setUnitX(box.eUnitX, layout);
    pElement->setUnitY(box.eUnitY, layout);
    pElement->setUnitW(box.eUnitW, layout);
    pElement->setUnitH(box.eUnitH, layout);
    if (MUBorder *pBorder = pElement->getBorder(layout)) {
        pBorder->setWidth(box.nBorder);
        pBorder->setStyle(box.nBorder > 0 ? MUBorder::BorderSolid : MUBorder::BorderNone);
    }
    // Twice: an auto dimension is stored as a ratio to the other one.
    for (int n = 0; n < 2; ++n) {
        pElement->setComputedW(box.dWidth, layout);
        pElement->setComputedH(box.dHeight, layout);
    }
    pElement->setComputedLeft(box.dLeft, layout);
    pElement->setComputedTop(box.dTop, layout);
    pElement->setRotationZ(box.dRotate, layout);
    pElement->setScaleX(box.dScaleX, layout);
    pElement->setScaleY(box.dScaleY, layout);
    pElement->setTranslateX(box.dTranslateX, layout);
    pElement->setTranslateY(box.dTranslateY, layout);
}

// A document with one scene and two layouts: the base layout and a narrow
// one, (1, 0), in which every element shows other values.
struct Fixture {
    MUDocument document;
    MUScene *pScene = nullptr;
    MUTimeline *pTimeline = nullptr;
    QVector<LayoutKey> vLayouts;

    Fixture()
    {
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pScene->setSelected(true);
        document.getBreakpointManager()->addHorizontal(500, 1);
        vLayouts = document.getBreakpointManager()->getAllBreakpointIds(true);
        pScene->prepareLayoutProperty(vLayouts, true, kBase);
        pTimeline = pScene->getTimelineManager()->getMainTimeline();
    }

    // An element under pParent (the scene when null) with a record per
    // layout: the box in the base layout, its narrow form in the other.
    MUElement *add(MU::ElementType eType, MUElement *pParent, const Box &box, const QString &strName)
    {
        MUElement *pElement = MUElementFactory::createElement(eType);
        pElement->setName(strName);
        pScene->addElement(pElement, -1, pParent);
        pElement->prepareLayoutProperty(vLayouts, true, kBase);
        applyBox(pElement, kBase, box);
        applyBox(pElement, kNarrow, box.narrow());
        return pElement;
    }

    // The element's border box as the scene shows it in a layout.
    static QRectF sceneBox(MUElement *pElement, LayoutKey layout)
    {
        const QRectF rcLocal(0, 0, pElement->getComputedTotalW(layout), pElement->getComputedTotalH(layout));
        return pElement->getTransformToScene(layout).mapRect(rcLocal);
    }

    QVector<QRectF> sceneBoxes(const QList<MUElement *> &lsElements) const
    {
        QVector<QRectF> vBoxes;
        for (const LayoutKey &layout : vLayouts) {
            for (MUElement *pElement : lsElements)
                vBoxes << sceneBox(pElement, layout);
        }
        return vBoxes;
    }
};

// Empty when every box matches within the tolerance, else the first
// difference.
inline QString compareBoxes(const QVector<QRectF> &vBefore, const QVector<QRectF> &vAfter, double dTolerance = 1e-3)
{
    if (vBefore.size() != vAfter.size())
        return QStringLiteral("box count differs");
    for (int i = 0; i < vBefore.size(); ++i) {
        const QRectF &a = vBefore.at(i);
        const QRectF &b = vAfter.at(i);
        if (!Boxes::near(a, b, dTolerance))
            return QStringLiteral("box %1: (%2) became (%3)").arg(i).arg(Boxes::describe(a), Boxes::describe(b));
    }
    return QString();
}

// The ids of a command's actions, in order.
inline QList<int> ids(MUCommand &command)
{
    QList<int> lsIds;
    for (MUCommandAction *pAction : command.getActions())
        lsIds << pAction->m_nActionId;
    return lsIds;
}

inline QList<MUCommandAction *> actionsOf(MUCommand &command, int nId)
{
    QList<MUCommandAction *> lsActions;
    for (MUCommandAction *pAction : command.getActions()) {
        if (pAction->m_nActionId == nId)
            lsActions << pAction;
    }
    return lsActions;
}

} // namespace LayoutTest

Q_DECLARE_METATYPE(LayoutTest::Box)
