#pragma once

#include "../core/commandfixture.h"
#include "layoutkeys.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"

#include <QJsonObject>
#include <QList>
#include <QMap>

namespace LayoutEditTest {


// A document with a horizontal breakpoint at 800 px (id 1) and one scene.
// The scene and every element added to it have a record for the base
// layout and one for the wide layout (1, 0), and show the base layout.
struct Fixture {
    MUDocument document;
    MUScene *pScene = nullptr;

    Fixture()
    {
        document.getBreakpointManager()->addHorizontal(800, 1);
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        addWideRecord(pScene);
    }

    static void addWideRecord(MUElement *pElement)
    {
        if (!pElement->getLayoutProperty(kWide))
            pElement->addLayoutProperty(pElement->getLayoutProperty(kBase)->clone(), kWide);
    }

    template <typename T = MUElement>
    T *add(MU::ElementType eType, MUElement *pParent = nullptr)
    {
        MUElement *pElement = MUElementFactory::createElement(eType);
        pElement->initDefault();
        pScene->addElement(pElement, -1, pParent);
        addWideRecord(pElement);
        pScene->setCurrentLayoutID(kBase);
        return static_cast<T *>(pElement);
    }

    MUElementCommandAction *action(int nId, const QList<MUCmdParam *> &lsParams, bool bSkipFirstRedo = false)
    {
        auto *pAction = new MUElementCommandAction(static_cast<MUElementCommandAction::ElementActionId>(nId),
                                                   &document, lsParams.size(), bSkipFirstRedo);
        pAction->m_lsParams = lsParams;
        return pAction;
    }

    MUCommand *command(MUCommandAction *pAction)
    {
        auto *pCommand = new MUCommand(&document, QStringLiteral("edit"), nullptr, nullptr);
        pCommand->addAction(pAction);
        return pCommand;
    }
};

// The project JSON of one element's record in one layout; {} without one.
inline QJsonObject recordOf(const MUElement *pElement, LayoutKey layout)
{
    QJsonObject joRecord;
    if (const MUElementProperty *pRecord = pElement->getLayoutProperty(layout))
        pRecord->serialize(joRecord);
    return joRecord;
}

// The flag a layout's record keeps for a property; "none" without an entry.
inline QString inheritEntry(const MUElement *pElement, LayoutKey layout, int nProperty)
{
    const QMap<int, bool> map = pElement->getInherits(layout);
    if (!map.contains(nProperty))
        return QStringLiteral("none");
    return map.value(nProperty) ? QStringLiteral("true") : QStringLiteral("false");
}

// The way the editor records an edit of layout: show that layout, prepare
// the action from the element's values, let fnChange overwrite the changed
// parameters, name the changed property in the inherit map, show the
// previous layout again.
template <typename TPrepare, typename TChange>
MUElementCommandAction *recordEdit(Fixture &fixture, int nId, MUElement *pElement, LayoutKey layout,
                                   TPrepare fnPrepare, TChange fnChange, int nInheritIndex, int nProperty)
{
    const LayoutKey previous = pElement->getCurrentLayoutID();
    pElement->setCurrentLayoutID(layout);
    MUElementCommandAction *pAction = fixture.action(nId, {});
    (pAction->*fnPrepare)(pElement);
    fnChange(*pAction);
    if (nInheritIndex >= 0 && nInheritIndex < pAction->m_lsParams.size())
        pAction->m_lsParams.at(nInheritIndex)->setValue(QMap<int, bool>{{nProperty, false}});
    pElement->setCurrentLayoutID(previous);
    return pAction;
}

} // namespace LayoutEditTest
