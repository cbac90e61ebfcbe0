/*
 * Turns the text element into a box with its own defaults and a record that has corners. Reading
 * and writing JSON pass straight to MUText, since the radii belong to the layout record and travel
 * with it. getCorner() reaches them through that record.
 */
#include "model/elements/mudiv.h"

#include "model/elements/mubackground.h"
#include "model/elements/mudivproperty.h"

MUDiv::MUDiv() = default;

MUDiv::MUDiv(const MUDiv &other) : MUText(other) {}

MUDiv::~MUDiv() = default;

MUElement *MUDiv::clone() const
{
    return new MUDiv(*this);
}

MU::ElementType MUDiv::getType() const
{
    return MU::ElementDiv;
}

void MUDiv::initDefault()
{
    // Not the text element's: a div keeps the record's default size.
    MUElement::initDefault();
    if (MUElementProperty *pProperty = getLayoutProperty(getCurrentLayoutID()))
        pProperty->getBackground()->setFillStyle(MUBackground::FillSolid);
    setColor(QColor(255, 255, 255, 255));
}

void MUDiv::serialize(QJsonObject &joElement) const
{
    MUText::serialize(joElement);
}

void MUDiv::serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents)
{
    MUText::serializeToExport(joElement, bCanvas, bWithEvents);
}

bool MUDiv::parse(const QJsonObject &joElement, MUResourceManager *pResourceManager)
{
    return MUText::parse(joElement, pResourceManager);
}

MUCorner *MUDiv::getCorner() const
{
    return getCorner(QPair<int, int>(-1, -1));
}

MUCorner *MUDiv::getCorner(QPair<int, int> layout) const
{
    // The cast gives null both for a missing record and for one of another class, so callers must
    // test the result.
    const auto *pProperty = qobject_cast<MUDivProperty *>(getLayoutProperty(layout));
    return pProperty ? pProperty->getCorner() : nullptr;
}
