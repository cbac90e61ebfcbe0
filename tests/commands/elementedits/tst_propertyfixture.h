#pragma once

#include "../core/commandfixture.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"

#include <QList>
#include <QPointer>

namespace ElementEditTest {

const LayoutKey kBase(0, 0);
const LayoutKey kWide(1, 0);

// A document with one scene; the scene and every element added to it have a
// record for the base layout and one for the wide layout (1, 0), and show
// the base layout.
struct Fixture {
    MUDocument document;
    MUScene *pScene = nullptr;

    Fixture()
    {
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
        pElement->setCurrentLayoutID(kBase);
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

inline MUCmdParam *elementParam(MUElement *pElement) { return new MUCmdParam(pElement, false); }
inline MUCmdParam *sceneParam(MUScene *pScene) { return new MUCmdParam(pScene, false); }
inline MUCmdParam *inheritsParam(int nProperty, bool bInherit)
{
    return new MUCmdParam(QMap<int, bool>{{nProperty, bInherit}});
}
inline MUCmdParam *layoutParam(LayoutKey layout) { return new MUCmdParam(layout); }

// The flag a layout's record keeps for a property; "none" without an entry.
inline QString inheritEntry(MUElement *pElement, LayoutKey layout, int nProperty)
{
    const QMap<int, bool> map = pElement->getInherits(layout);
    if (!map.contains(nProperty))
        return QStringLiteral("none");
    return map.value(nProperty) ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace ElementEditTest
