// Builders that other edits call while they assemble a command: an
// animation's inherit flag, a property's saved value, and the refresh of the
// HTML widgets that show a changed resource.
#include "commands/mucommand.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/elements/muhtmlwidget.h"
#include "model/resources/muresource.h"

#include <QVariant>

void MUCommand::createActionsToChangeAnimationInherit(MUAnimation *pAnimation, QPair<int, int> layout,
                                                      MU::ElementProperty eProperty, bool bInherit)
{
    // The base layout inherits from nothing.
    if (layout == QPair<int, int>(0, 0))
        return;
    // One property and its flag go into the action as a map, in the same form that other edits use
    // for several properties at once.
    auto *pAction = new MUCommandAction(MUCommandAction::ChangeAnimationInherits, m_pDocument, 2, false);
    pAction->m_lsParams.append(new MUCmdParam(pAnimation, false));
    // The leading 2 counts the arguments after it, here one property and its flag.
    pAction->m_lsParams.append(new MUCmdParam(muGetMapInherits(2, static_cast<int>(eProperty), bInherit)));
    addAction(pAction);
}

void MUCommand::createActionsToSaveCurrentElementPropValue(MUElement *pElement, MU::ElementProperty eProperty,
                                                           QPair<int, int> layout)
{
    // A null element, a property past the last one, the playback property and the layout (-1, -1)
    // have no saved value to record, so nothing is added and the element is not touched.
    if (!pElement || static_cast<int>(eProperty) > MU::PropLast || eProperty == MU::PropPlayback
        || layout == QPair<int, int>(-1, -1))
        return;
    // The value is read through the element's current layout, so the wanted layout is switched in
    // for the reading and the shown one is put back at the end, whether or not an action was
    // recorded.
    const QPair<int, int> shown = pElement->getCurrentLayoutID();
    pElement->setCurrentLayoutID(layout);
    QObject *pTarget = MUKeyframe::getAnimTargetObject(pElement, eProperty, layout);
    const QByteArray baName = MUKeyframe::getPropertyNameByType(eProperty);
    // A missing target object or an empty property name gives an invalid variant, which the next
    // test drops.
    const QVariant vValue = pTarget && !baName.isEmpty() ? pTarget->property(baName.constData()) : QVariant();
    if (vValue.isValid() && !vValue.isNull()) {
        // Already in the model: the command's first run only announces it.
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeSavedValue, m_pDocument, 4, true);
        pAction->m_lsParams.append(new MUCmdParam(pElement, false));
        pAction->m_lsParams.append(new MUCmdParam(static_cast<int>(eProperty)));
        pAction->m_lsParams.append(new MUCmdParam(layout));
        pAction->m_lsParams.append(new MUCmdParam(vValue));
        addAction(pAction);
    }
    pElement->setCurrentLayoutID(shown);
}

void MUCommand::createActionsToUpdateHtmlWidgetFromResource(MUSymbol *pSymbol, const MUResource *pResource)
{
    // A resource of another type than HTML adds no action, even when a widget refers to it.
    if (!pSymbol || !pResource || pResource->getType() != MUResource::ResourceHtml)
        return;
    MUSceneManager *pScenes = pSymbol->getSceneManager();
    if (!pScenes)
        return;
    // Only the widgets placed directly in a scene are refreshed.
    for (MUScene *pScene : pScenes->getScenes()) {
        for (MUElement *pChild : pScene->getChildren()) {
            // The cast gives null for a child that is not an HTML widget, so the resource
            // comparison runs on widgets alone.
            auto *pWidget = qobject_cast<MUHTMLWidget *>(pChild);
            if (!pWidget || pWidget->getHTMLResource() != pResource)
                continue;
            // A resource shown by three widgets gives three actions, one for each, spread over all
            // scenes of the symbol.
            auto *pAction = new MUElementCommandAction(MUElementCommandAction::RefreshHtmlWidget, m_pDocument, 1, false);
            pAction->m_lsParams.append(new MUCmdParam(static_cast<MUElement *>(pWidget), false));
            addAction(pAction);
        }
    }
}
