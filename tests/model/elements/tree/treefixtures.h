#pragma once

#include "model/elements/muelement.h"
#include "model/elements/muborder.h"
#include "model/elements/muelementproperty.h"

// A stand-in for the scene: the root of a tree (kind 8) whose children take
// the stage size as their parent size.
class TreeTestScene : public MUElement
{
public:
    explicit TreeTestScene(double dStageW = 1000, double dStageH = 800) : m_dStageW(dStageW), m_dStageH(dStageH)
    {
        initDefault();
    }
    MU::ElementType getType() const override { return MU::ElementScene; }
    // The base record the factory made for a scene becomes a box at the
    // origin.
    void initDefault() override
    {
        MUElement::initDefault();
        MUElementProperty *pRecord = getLayoutProperty(QPair<int, int>(0, 0));
        pRecord->m_dPositionX = 0;
        pRecord->m_dPositionY = 0;
        pRecord->m_dSizeW = m_dStageW;
        pRecord->m_dSizeH = m_dStageH;
    }
    double getParentComputedW(QPair<int, int>) const override { return m_dStageW; }
    double getParentComputedH(QPair<int, int>) const override { return m_dStageH; }

private:
    double m_dStageW;
    double m_dStageH;
};

// A group (plain element) with a base record holding the given box.
inline MUElement *makeGroup(double dX = 0, double dY = 0, double dW = 100, double dH = 50)
{
    auto *pElement = new MUElement();
    pElement->initDefault();
    MUElementProperty *pRecord = pElement->getLayoutProperty(QPair<int, int>(0, 0));
    pRecord->m_dPositionX = dX;
    pRecord->m_dPositionY = dY;
    pRecord->m_dSizeW = dW;
    pRecord->m_dSizeH = dH;
    return pElement;
}

inline MUElement *makeNamed(const QString &strName)
{
    MUElement *pElement = makeGroup();
    pElement->setName(strName);
    return pElement;
}

// A solid (or other) border of the width.
inline void setBorder(MUElement *pElement, int nWidth, MUBorder::BorderStyle eStyle = MUBorder::BorderSolid)
{
    pElement->getBorder()->setStyle(eStyle);
    pElement->getBorder()->setWidth(nWidth);
}
