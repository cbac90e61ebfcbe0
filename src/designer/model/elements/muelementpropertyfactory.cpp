/*
 * Picks the layout record class for an element kind and returns a new record holding that class's
 * defaults. Five kinds share the plain base record; the other handled kinds each get a class of
 * their own.
 */
#include "model/elements/muelementpropertyfactory.h"

#include "model/elements/muelementproperty.h"
#include "model/elements/mudivproperty.h"
#include "model/elements/muimageproperty.h"
#include "model/elements/mutextproperty.h"
#include "model/document/musceneproperty.h"
#include "model/elements/muautoshapeproperty.h"
#include "model/elements/mufreeformshapeproperty.h"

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
        return new MUImageProperty();
    case MU::ElementText:
        return new MUTextProperty();
    case MU::ElementDiv:
        return new MUDivProperty();
    case MU::ElementShape:
        return new MUAutoShapeProperty();
    case MU::ElementFreeForm:
        return new MUFreeFormShapeProperty();
    case MU::ElementScene:
        return new MUSceneProperty();
    // A kind not listed above ends here, so a caller must test the result before using it.
    default:
        return nullptr;
    }
}
