#include "commands/muelementcommandaction.h"

#include "commands/elementedits/muelementedits.h"
#include "commands/mucmdparam.h"
#include "model/elements/muelement.h"

MUElementCommandAction::MUElementCommandAction(ElementActionId eId, MUDocument *pDocument, int nReserve,
                                               bool bSkipFirstRedo)
    : MUCommandAction(static_cast<int>(eId), pDocument, nReserve, bSkipFirstRedo)
{
}

void MUElementCommandAction::undo()
{
    redo();
}

void MUElementCommandAction::redo()
{
    // The builder already made the change: the first run only lets the
    // command announce it. Undo runs through here as well, so the flag
    // also swallows an undo that comes first.
    if (skipFirstRedo) {
        skipFirstRedo = false;
        return;
    }
    switch (m_nActionId) {
    case ChangeGeometry:
        MUElementEdits::runGeometryEdit(*this);
        break;
    case ChangeBorder:
    case ChangeBackground:
    case ChangeCorner:
    case ChangeClip:
    case ChangeShadow:
    case ChangeFilter:
        MUElementEdits::runStyleEdit(*this);
        break;
    case ChangeText:
    case ChangeShapeAdjustments:
    case ChangeFreeFormPath:
    case ChangeEditPoint:
    case ChangeArrowStyle:
        MUElementEdits::runTextShapeEdit(*this);
        break;
    case ChangeOpacity:
    case ChangeLocked:
    case ChangeVisible:
    case ChangeName:
    case ChangeClassName:
    case ChangeDisplay:
    case ChangeOverflow:
    case ChangeTitle:
    case ChangeTabIndex:
    case ChangeCursor:
    case ChangeAspectRatioLock:
    case ChangeSymbolAutoplay:
        MUElementEdits::runPropertyEdit(*this);
        break;
    case ChangeImageResource:
    case ChangeImageAltText:
    case ChangeBgImage:
    case ChangeMediaDuration:
    case ChangeMediaVolume:
    case ChangeMediaAutoplay:
    case ChangeMediaLoop:
    case ChangeMediaControls:
    case ChangeMediaPreload:
    case ChangeMediaResource:
    case ChangeHtmlWidgetSource:
    case ChangeHtmlWidgetHtml:
        MUElementEdits::runMediaEdit(*this);
        break;
    case ChangeSceneAutoAdvance:
    case ChangeTransitionType:
    case ChangeTransitionDuration:
    case ChangeTransitionEasing:
    case ChangeTransitionDirection:
    case ChangePerspectiveOrigin:
        MUElementEdits::runSceneEdit(*this);
        break;
    case ChangeSavedValue:
    case ChangeInheritMap:
        MUElementEdits::runSavedValueEdit(*this);
        break;
    default:
        // 1004, 1034 (announcement only) and ids outside 1000 to 1045.
        break;
    }
}

MUCmdParam *MUElementCommandAction::param(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_lsParams.size())
        return nullptr;
    return m_lsParams.at(nIndex);
}

bool MUElementCommandAction::hasParamCount(int nCount) const
{
    return m_lsParams.size() == nCount && hasAtLeastParams(nCount);
}

bool MUElementCommandAction::hasAtLeastParams(int nCount) const
{
    if (nCount < 0 || m_lsParams.size() < nCount)
        return false;
    for (int i = 0; i < nCount; ++i) {
        if (!m_lsParams.at(i))
            return false;
    }
    return true;
}
