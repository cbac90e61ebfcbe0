/*
 * Maps an element kind to a newly allocated object of the matching class and runs initDefault() on
 * it before handing it over. Kinds without a class here give null, so callers must test the
 * result.
 */
#include "model/elements/muelementfactory.h"

#include "model/elements/muelement.h"
#include "model/elements/mudiv.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/musymbolelement.h"
#include "model/elements/mutext.h"
#include "model/document/muscene.h"
#include "model/elements/mumedia.h"
#include "model/elements/muautoshape.h"
#include "model/elements/mufreeformshape.h"

#include <QDebug>

MUElement *MUElementFactory::createElement(const MU::ElementType &eType)
{
    MUElement *pElement = nullptr;
    switch (eType) {
    case MU::ElementGroup:
        pElement = new MUElement();
        break;
    case MU::ElementImage:
        pElement = new MUImage();
        break;
    case MU::ElementHTMLWidget:
        pElement = new MUHTMLWidget();
        break;
    case MU::ElementText:
        pElement = new MUText();
        break;
    case MU::ElementDiv:
        pElement = new MUDiv();
        break;
    case MU::ElementSymbol:
        pElement = new MUSymbolElement();
        break;
    // Audio and video share one class, so the kind goes to the constructor to tell them apart.
    case MU::ElementAudio:
    case MU::ElementVideo:
        pElement = new MUMedia(eType);
        break;
    case MU::ElementShape:
        pElement = new MUAutoShape();
        break;
    case MU::ElementFreeForm:
        pElement = new MUFreeFormShape();
        break;
    case MU::ElementScene:     // scenes are made by their manager, never inside a tree
    case MU::ElementComponent:
        return nullptr;
    default:
        // Inside this range a kind was expected to have a case, hence the warning; values outside
        // it give null silently.
        if (eType >= MU::ElementImage && eType <= MU::ElementFreeForm)
            qWarning() << "MUElementFactory: no element class for kind" << int(eType);
        return nullptr;
    }
    // Kinds without a class have returned by now, so pElement is not null here.
    pElement->initDefault();
    return pElement;
}
