// Simple element properties: opacity, class name, display, overflow, title,
// tab index and cursor of one layout; locked, visible, name, aspect-ratio
// lock and symbol autoplay of the element itself.
#include "commands/elementedits/muelementedits.h"

#include "commands/elementedits/mulayoutedit.h"
#include "commands/mucmdparam.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/mukeyframe.h"
#include "model/elements/muelement.h"
#include "model/elements/musymbolelement.h"

#include <QtGlobal>

#include <cmath>

namespace MUElementEdits {

namespace {

using Id = MUElementCommandAction::ElementActionId;

// Opacity is kept as a fraction: the catalogue's 0 to 100 % is 0.0 to 1.0.
// False for a value that is no number at all.
bool fitOpacity(double &dValue)
{
    // NaN has to be caught before the clamp, because comparisons with it are false and qBound
    // could let it through. An infinite value is refused here as well, not pulled to the nearest
    // bound.
    if (!std::isfinite(dValue))
        return false;
    const QPair<int, int> range = MUKeyframe::getMinMaxKeyValue(MU::PropOpacity);
    // The bounds are whole percentages, so the double divisor matters: with 0 and 100 they become
    // 0.0 and 1.0, and an input of 1.3 is stored as 1.0.
    dValue = qBound(range.first / 100.0, dValue, range.second / 100.0);
    return true;
}

// The five-parameter rows: element, value, inherit map, layout key.
constexpr LayoutParamIndexes kValueRow{3, 4, 2};
// The overflow row carries the element kind at 2 as well.
constexpr LayoutParamIndexes kOverflowRow{4, 5, 3};

// Serves the seven properties that belong to one layout. Each case reads the old value, writes the
// parameter's value to the element and then puts the old value into that parameter. Running the
// same action again therefore swaps them back, which is why the getter must come before the setter
// and the write to the parameter last.
void runLayoutProperty(MUElementCommandAction &action)
{
    // The dispatch has checked the count against the id's row.
    const int nId = action.m_nActionId;
    MUElement *pElement = action.param(0)->getAsElement();
    if (!pElement)
        return;
    MUCmdParam *pValue = action.param(1);
    // The value sits at 1 in both rows, so only the layout indexes depend on the id. Reading an
    // overflow action with kValueRow would take the element kind at 2 for the inherit map.
    const LayoutParamIndexes &indexes = nId == Id::ChangeOverflow ? kOverflowRow : kValueRow;
    runLayoutEdit(action, pElement, indexes, [nId, pValue](MUElement *pCurrent) {
        switch (nId) {
        case Id::ChangeOpacity: {
            double dNew = pValue->getAsDouble();
            // Refused before the setter runs, so neither the opacity nor the parameter changes.
            if (!fitOpacity(dNew))
                return false;
            const double dOld = pCurrent->getOpacity();
            pCurrent->setOpacity(dNew);
            // Only the old opacity is kept. With 0.4 on the element and 1.5 in the parameter, the
            // element gets 1.0 and the parameter 0.4; the 1.5 is gone.
            pValue->setValue(dOld);
            return true;
        }
        case Id::ChangeClassName: {
            const QString strOld = pCurrent->getClassName();
            pCurrent->setClassName(pValue->getAsString());
            pValue->setValue(strOld);
            return true;
        }
        case Id::ChangeDisplay: {
            const int nOld = pCurrent->getDisplay();
            pCurrent->setDisplay(pValue->getAsInt());
            pValue->setValue(nOld);
            return true;
        }
        case Id::ChangeOverflow: {
            const int nOld = pCurrent->getOverFlowType();
            pCurrent->setOverFlowType(static_cast<MU::OverFlowType>(pValue->getAsInt()));
            pValue->setValue(nOld);
            return true;
        }
        case Id::ChangeTitle: {
            const QString strOld = pCurrent->getTitle();
            pCurrent->setTitle(pValue->getAsString());
            pValue->setValue(strOld);
            return true;
        }
        case Id::ChangeTabIndex: {
            const int nOld = pCurrent->getTabIndex();
            pCurrent->setTabIndex(pValue->getAsInt());
            pValue->setValue(nOld);
            return true;
        }
        case Id::ChangeCursor: {
            const QString strOld = pCurrent->getValueCursor();
            pCurrent->setValueCursor(pValue->getAsString());
            pValue->setValue(strOld);
            return true;
        }
        default:
            return false;
        }
    });
}

// Values the element holds once for all layouts.
void runElementProperty(MUElementCommandAction &action)
{
    // Uses the same swap through parameter 1, but writes straight to the element without
    // runLayoutEdit, since no layout has to be shown for these values.
    MUElement *pElement = action.param(0)->getAsElement();
    MUCmdParam *pValue = action.param(1);
    if (!pElement)
        return;
    switch (action.m_nActionId) {
    case Id::ChangeLocked: {
        const bool bOld = pElement->isLocked();
        pElement->setLocked(pValue->getAsBool());
        pValue->setValue(bOld);
        break;
    }
    case Id::ChangeVisible: {
        const bool bOld = pElement->isVisible();
        pElement->setVisible(pValue->getAsBool());
        pValue->setValue(bOld);
        break;
    }
    case Id::ChangeName: {
        const QString strOld = pElement->getName();
        pElement->setName(pValue->getAsString());
        pValue->setValue(strOld);
        break;
    }
    case Id::ChangeAspectRatioLock: {
        const bool bOld = pElement->isAspectRatioLocked();
        pElement->setLockAspectRatio(pValue->getAsBool());
        pValue->setValue(bOld);
        break;
    }
    case Id::ChangeSymbolAutoplay: {
        // Symbol instances have no meta-object of their own.
        auto *pInstance = dynamic_cast<MUSymbolElement *>(pElement);
        // Any other kind of element leaves the parameter as it was, because there is no old
        // autoplay value to put into it.
        if (!pInstance)
            break;
        const bool bOld = pInstance->isAutoplay();
        pInstance->setAutoplay(pValue->getAsBool());
        pValue->setValue(bOld);
        break;
    }
    default:
        break;
    }
}

} // namespace

// Sorts the ids by where the value lives: in a layout or on the element itself. A new property
// needs its id here and a case in the function it is sent to; if either is absent, a default
// branch is reached and nothing is edited.
void runPropertyEdit(MUElementCommandAction &action)
{
    switch (action.m_nActionId) {
    case Id::ChangeOpacity:
    case Id::ChangeClassName:
    case Id::ChangeDisplay:
    case Id::ChangeOverflow:
    case Id::ChangeTitle:
    case Id::ChangeTabIndex:
    case Id::ChangeCursor:
        runLayoutProperty(action);
        break;
    case Id::ChangeLocked:
    case Id::ChangeVisible:
    case Id::ChangeName:
    case Id::ChangeAspectRatioLock:
    case Id::ChangeSymbolAutoplay:
        runElementProperty(action);
        break;
    default:
        break;
    }
}

} // namespace MUElementEdits
