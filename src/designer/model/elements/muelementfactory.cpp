#include "model/elements/muelementfactory.h"

#include "model/elements/muelement.h"

#include <QDebug>

MUElement *MUElementFactory::createElement(const MU::ElementType &eType)
{
    MUElement *pElement = nullptr;
    switch (eType) {
    case MU::ElementGroup:
        pElement = new MUElement();
        break;
    case MU::ElementScene:
    case MU::ElementComponent:
        return nullptr;
    default:
        if (eType >= MU::ElementImage && eType <= MU::ElementFreeForm)
            qWarning() << "MUElementFactory: no element class for kind" << int(eType);
        return nullptr;
    }
    pElement->initDefault();
    return pElement;
}
