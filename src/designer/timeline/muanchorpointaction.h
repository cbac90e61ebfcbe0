#pragma once

#include "commands/mucmdparam.h"
#include "commands/munewaction.h"

#include <QPointF>

class MUAnchorPoint;
class MUDocument;
class MUMotionPath;

// The action that gives the path's anchor its position and both control
// points.
inline MUCommandAction *anchorData(MUDocument *pDocument, MUMotionPath *pPath, MUAnchorPoint *pAnchor,
                                   const QPointF &pt, const QPointF &c1, const QPointF &c2)
{
    MUCommandAction *pAction = newAction(MUCommandAction::ChangeAnchorPoint, pDocument, false,
                                         {new MUCmdParam(pPath, false), new MUCmdParam(pAnchor, false)});
    pAction->addParam(pt)->addParam(c1)->addParam(c2);
    return pAction;
}
