// Scene settings: automatic advance, the entry transition, and the
// perspective origin of one layout.
#include "commands/elementedits/muelementedits.h"

#include "commands/elementedits/mulayoutedit.h"
#include "commands/mucmdparam.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/mukeyframe.h"
#include "model/document/muscene.h"
#include "model/elements/mupropertycatalogue.h"

#include <QEasingCurve>
#include <QtGlobal>

#include <cmath>

namespace MUElementEdits {

namespace {

using Id = MUElementCommandAction::ElementActionId;

// Parameter 1 is both input and output: the scene takes its value and the parameter takes the
// scene's old one, so a second run reverses the first. These settings are not tied to a layout,
// hence no runLayoutEdit. Without a scene the action stays untouched.
void swapSceneSetting(MUElementCommandAction &action)
{
    MUScene *pScene = action.param(0)->getAsScene();
    if (!pScene)
        return;
    MUCmdParam *pValue = action.param(1);
    switch (action.m_nActionId) {
    case Id::ChangeSceneAutoAdvance: {
        const bool bOld = pScene->getAutoAdvance();
        pScene->setAutoAdvance(pValue->getAsBool());
        pValue->setValue(bOld);
        break;
    }
    case Id::ChangeTransitionType: {
        // The enum is kept in the parameter as an int and cast back by the setter line on the next
        // run; easing and direction work the same way.
        const int nOld = pScene->getTransitionType();
        pScene->setTransitionType(static_cast<MU::TransitionType>(pValue->getAsInt()));
        pValue->setValue(nOld);
        break;
    }
    case Id::ChangeTransitionDuration: {
        const int nOld = pScene->getTransitionDuration();
        pScene->setTransitionDuration(pValue->getAsInt());
        pValue->setValue(nOld);
        break;
    }
    case Id::ChangeTransitionEasing: {
        const int nOld = pScene->getTransitionEasing();
        pScene->setTransitionEasing(static_cast<QEasingCurve::Type>(pValue->getAsInt()));
        pValue->setValue(nOld);
        break;
    }
    case Id::ChangeTransitionDirection: {
        const int nOld = pScene->getTransitionDirection();
        pScene->setTransitionDirection(static_cast<MU::TransitionDirection>(pValue->getAsInt()));
        pValue->setValue(nOld);
        break;
    }
    default:
        break;
    }
}

// The origin's x and y are fractions of the scene (the catalogue gives them
// in percent), z is a distance in px. False for a value that is no number.
bool fitPerspective(MU::ElementProperty eProperty, double &dValue)
{
    if (!std::isfinite(dValue))
        return false;
    const QPair<int, int> range = MUKeyframe::getMinMaxKeyValue(eProperty);
    // A catalogue bound of 100 thus limits x and y to 1.0 but z to 100 px.
    const double dScale = eProperty == MU::PropPerspectiveOriginZ ? 1.0 : 100.0;
    dValue = qBound(range.first / dScale, dValue, range.second / dScale);
    return true;
}

// 1045. From four parameters on the layout is switched and the inherit map
// swapped; only the full row of six also carries a value.
void swapPerspective(MUElementCommandAction &action)
{
    if (!action.hasAtLeastParams(4))
        return;
    MUScene *pScene = action.param(0)->getAsScene();
    if (!pScene)
        return;
    const bool bHasValue = action.hasParamCount(6);
    // PropLeft only fills the variable; it is never used for a write, since the edit looks at
    // eProperty only when bKnown is true.
    MU::ElementProperty eProperty = MU::PropLeft;
    double dNew = 0.0;
    bool bKnown = false;
    if (bHasValue) {
        const int nProperty = action.param(4)->getAsInt();
        bKnown = nProperty == MU::PropPerspectiveOriginX || nProperty == MU::PropPerspectiveOriginY
                 || nProperty == MU::PropPerspectiveOriginZ;
        if (bKnown) {
            eProperty = static_cast<MU::ElementProperty>(nProperty);
            dNew = action.param(5)->getAsDouble();
            // The check comes before runLayoutEdit, so a refused value leaves the layout, the
            // inherit map and the parameters alone.
            if (!fitPerspective(eProperty, dNew))
                return;
        }
    }
    runLayoutEdit(action, pScene, {2, 3, 1}, [&action, pScene, bHasValue, bKnown, eProperty, dNew](MUElement *) {
        // A short row has no value to swap, yet the edit counts as done: the layout and the
        // inherit map are its whole content.
        if (!bHasValue)
            return true;
        MUCmdParam *pValue = action.param(5);
        // For a property that is not one of the three origins the scene's values stay as they are
        // and the parameter is reset to 0.0.
        if (!bKnown) {
            pValue->setValue(0.0);
            return true;
        }
        const MUPropertyRow *pRow = MUPropertyCatalogue::row(eProperty);
        // This key stands for the layout being shown, which during the edit is the action's own,
        // so the read and the write reach the same record.
        const LayoutKey current(-1, -1);
        const double dOld = pRow->value(pScene, current).toDouble();
        pRow->setValue(pScene, current, dNew);
        pValue->setValue(dOld);
        return true;
    });
}

} // namespace

// Only the perspective origin belongs to a layout and needs the longer path; the other five ids
// swap one scene-wide value.
void runSceneEdit(MUElementCommandAction &action)
{
    switch (action.m_nActionId) {
    case Id::ChangeSceneAutoAdvance:
    case Id::ChangeTransitionType:
    case Id::ChangeTransitionDuration:
    case Id::ChangeTransitionEasing:
    case Id::ChangeTransitionDirection:
        swapSceneSetting(action);
        break;
    case Id::ChangePerspectiveOrigin:
        swapPerspective(action);
        break;
    default:
        break;
    }
}

} // namespace MUElementEdits
