// Per-layout records and animations, and inheritance flags.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"

#include <QVector>

namespace MUActionGroups {

namespace {

using MUActionTable::paramAt;

// Positions shared by 83 to 88 and 101: owner, horizontal id, vertical id,
// then the record, the animation count or the inherit map.
constexpr int kOwner = 0;
constexpr int kPayload = 3;
constexpr int kFirstAnimation = 4;

LayoutKey layoutOf(const MUCommandAction &action)
{
    return LayoutKey(paramAt(action, 1)->getAsInt(), paramAt(action, 2)->getAsInt());
}

// 83 forward, 84 backward: the element takes the record of the parameter.
// The parameter lets the record go only when the element accepted it.
void putRecord(MUCommandAction &action)
{
    MUElement *pElement = paramAt(action, kOwner)->getAsElement();
    MUCmdParam *pRecord = paramAt(action, kPayload);
    if (!pElement)
        return;
    if (pElement->addLayoutProperty(pRecord->getAsElementProperty(), layoutOf(action)))
        pRecord->setValue(static_cast<MUElementProperty *>(nullptr), false);
}

// 83 backward, 84 forward: the element gives up its record of the layout
// to the parameter. A parameter that still holds a record means the record
// was never put in, so the element's record is not ours to take (and the
// held one must not be dropped).
void takeRecord(MUCommandAction &action)
{
    MUElement *pElement = paramAt(action, kOwner)->getAsElement();
    MUCmdParam *pRecord = paramAt(action, kPayload);
    if (!pElement || pRecord->getAsElementProperty())
        return;
    pRecord->setValue(pElement->removeLayoutProperty(layoutOf(action)), true);
}

// 85, same both ways. Without a record of the layout the element keeps its
// records and the parameter keeps its own.
void replaceRecord(MUCommandAction &action)
{
    MUElement *pElement = paramAt(action, kOwner)->getAsElement();
    MUCmdParam *pRecord = paramAt(action, kPayload);
    if (!pElement)
        return;
    MUElementProperty *pOld = pElement->updateLayoutProperty(pRecord->getAsElementProperty(), layoutOf(action));
    if (pOld)
        pRecord->setValue(pOld, true);
}

// The count of parameter 3, or -1 when the list does not hold that many
// animation parameters.
int animationCount(const MUCommandAction &action)
{
    const int nCount = qMax(0, paramAt(action, kPayload)->getAsInt());
    if (action.m_lsParams.size() - kFirstAnimation < nCount)
        return -1;
    return nCount;
}

// The animations of parameters 4 onwards; each parameter gives its
// animation up to the timeline that is about to take the vector.
QVector<MUAnimation *> readAnimations(MUCommandAction &action, int nCount)
{
    QVector<MUAnimation *> vecAnimations;
    vecAnimations.reserve(nCount);
    for (int i = 0; i < nCount; ++i) {
        MUCmdParam *pParam = paramAt(action, kFirstAnimation + i);
        vecAnimations.append(pParam->getAsAnimation());
        pParam->setOwnsObject(false);
    }
    return vecAnimations;
}

// Stores a vector the timeline gave back: its size in parameter 3 and its
// animations, owned, from parameter 4 on. Missing parameters are appended
// rather than written past the end of the list.
void writeAnimations(MUCommandAction &action, const QVector<MUAnimation *> &vecAnimations)
{
    paramAt(action, kPayload)->setValue(vecAnimations.size());
    for (int i = 0; i < vecAnimations.size(); ++i) {
        const int nIndex = kFirstAnimation + i;
        if (nIndex < action.m_lsParams.size())
            action.m_lsParams.at(nIndex)->setValue(vecAnimations.at(i), true);
        else
            action.m_lsParams.append(new MUCmdParam(vecAnimations.at(i), true));
    }
}

// 86 forward, 87 backward.
void putAnimations(MUCommandAction &action)
{
    MUTimeline *pTimeline = paramAt(action, kOwner)->getAsTimeline();
    const int nCount = animationCount(action);
    if (!pTimeline || nCount < 0)
        return;
    pTimeline->addLayoutAnimations(readAnimations(action, nCount), layoutOf(action));
}

// 86 backward, 87 forward.
void takeAnimations(MUCommandAction &action)
{
    MUTimeline *pTimeline = paramAt(action, kOwner)->getAsTimeline();
    if (!pTimeline || animationCount(action) < 0)
        return;
    writeAnimations(action, pTimeline->removeLayoutAnimations(layoutOf(action)));
}

// 88, same both ways.
void replaceAnimations(MUCommandAction &action)
{
    MUTimeline *pTimeline = paramAt(action, kOwner)->getAsTimeline();
    const int nCount = animationCount(action);
    if (!pTimeline || nCount < 0)
        return;
    const QVector<MUAnimation *> vecNew = readAnimations(action, nCount);
    writeAnimations(action, pTimeline->updateLayoutAnimations(vecNew, layoutOf(action)));
}

// 93, same both ways: the map comes back holding the flags it replaced.
void mergeAnimationInherits(MUCommandAction &action)
{
    MUAnimation *pAnimation = paramAt(action, 0)->getAsAnimation();
    MUCmdParam *pMap = paramAt(action, 1);
    if (!pAnimation)
        return;
    pMap->setValue(pAnimation->addPropsInherits(pMap->getAsMapInherits()));
}

// 101, same both ways.
void mergeElementInherits(MUCommandAction &action)
{
    MUElement *pElement = paramAt(action, kOwner)->getAsElement();
    MUCmdParam *pMap = paramAt(action, kPayload);
    if (!pElement)
        return;
    pMap->setValue(pElement->addInherits(pMap->getAsMapInherits(), layoutOf(action)));
}

} // namespace

void runLayoutAction(MUCommandAction &action, bool bForward)
{
    switch (action.m_nActionId) {
    case MUCommandAction::AddLayoutRecord:
        bForward ? putRecord(action) : takeRecord(action);
        break;
    case MUCommandAction::RemoveLayoutRecord:
        bForward ? takeRecord(action) : putRecord(action);
        break;
    case MUCommandAction::ReplaceLayoutRecord:
        replaceRecord(action);
        break;
    case MUCommandAction::AddLayoutAnimations:
        bForward ? putAnimations(action) : takeAnimations(action);
        break;
    case MUCommandAction::RemoveLayoutAnimations:
        bForward ? takeAnimations(action) : putAnimations(action);
        break;
    case MUCommandAction::ReplaceLayoutAnimations:
        replaceAnimations(action);
        break;
    case MUCommandAction::ChangeAnimationInherits:
        mergeAnimationInherits(action);
        break;
    case MUCommandAction::ChangeElementInherits:
        mergeElementInherits(action);
        break;
    default:
        break;
    }
}

} // namespace MUActionGroups
