#include "model/elements/muelementpropertyfactory.h"

#include "model/elements/muelementproperty.h"

#include <QDebug>

MUElementProperty *MUElementPropertyFactory::createElementProperty(const MU::ElementType &eType)
{
    switch (eType) {
    case MU::ElementAudio:
    case MU::ElementVideo:
    case MU::ElementHTMLWidget:
    case MU::ElementGroup:
    case MU::ElementSymbol:
        return new MUElementProperty();
    case MU::ElementImage:
    case MU::ElementText:
    case MU::ElementDiv:
    case MU::ElementScene:
    case MU::ElementShape:
    case MU::ElementFreeForm:
        qWarning() << "MUElementPropertyFactory: no record class for kind" << int(eType);
        return nullptr;
    default:
        return nullptr;
    }
}
