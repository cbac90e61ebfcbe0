// Document and export settings, stage alignment and auto-fit, preloader and loading indicators.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/document/mudocument.h"
#include "model/document/muloadindicatorprops.h"
#include "model/document/mupreloader.h"
#include "model/document/musymbol.h"

#include <QColor>

namespace MUActionGroups {

namespace {

// The loading-indicator settings travel as six plain values: diameter,
// density, range, speed, colour (32-bit ARGB) and shape.
void appendIndicatorParams(MUCommandAction &action, const MULoadIndicatorProps &props)
{
    action.m_lsParams.append(new MUCmdParam(props.getDiameter()));
    action.m_lsParams.append(new MUCmdParam(props.getDensity()));
    action.m_lsParams.append(new MUCmdParam(props.getRange()));
    action.m_lsParams.append(new MUCmdParam(props.getSpeed()));
    action.m_lsParams.append(new MUCmdParam(int(props.getColor().rgba())));
    action.m_lsParams.append(new MUCmdParam(int(props.getShape())));
}

// The preloader document an action works on; null for any other document,
// which has no loading indicator of its own to change.
MUPreloader *preloaderOf(const MUCommandAction &action)
{
    if (!action.m_pDocument || !action.m_pDocument->isPreloader())
        return nullptr;
    return qobject_cast<MUPreloader *>(action.m_pDocument);
}

// 71 and 72: all six values are swapped with the parameters at once.
void swapIndicator(MUCommandAction &action, MULoadIndicatorProps *pProps)
{
    if (!pProps)
        return;
    const QList<MUCmdParam *> &ls = action.m_lsParams;
    const int nDiameter = pProps->getDiameter();
    const int nDensity = pProps->getDensity();
    const double dRange = pProps->getRange();
    const int nSpeed = pProps->getSpeed();
    // The alpha channel belongs to the colour, so it travels with it.
    const int nColor = int(pProps->getColor().rgba());
    const int nShape = int(pProps->getShape());

    pProps->setDiameter(ls.at(0)->getAsInt());
    pProps->setDensity(ls.at(1)->getAsInt());
    pProps->setRange(ls.at(2)->getAsDouble());
    pProps->setSpeed(ls.at(3)->getAsInt());
    pProps->setColor(QColor::fromRgba(QRgb(ls.at(4)->getAsInt())));
    pProps->setShape(MULoadIndicatorProps::PreloaderShape(ls.at(5)->getAsInt()));

    ls.at(0)->setValue(nDiameter);
    ls.at(1)->setValue(nDensity);
    ls.at(2)->setValue(dRange);
    ls.at(3)->setValue(nSpeed);
    ls.at(4)->setValue(nColor);
    ls.at(5)->setValue(nShape);
}

// A text setting swapped with the parameter through its getter and setter.
template <typename Owner, typename Getter, typename Setter>
void swapText(Owner *pOwner, MUCmdParam *pParam, Getter get, Setter set)
{
    if (!pOwner)
        return;
    const QString strOld = (pOwner->*get)();
    (pOwner->*set)(pParam->getAsString());
    pParam->setValue(strOld);
}

template <typename Owner, typename Getter, typename Setter>
void swapBool(Owner *pOwner, MUCmdParam *pParam, Getter get, Setter set)
{
    if (!pOwner)
        return;
    const bool bOld = (pOwner->*get)();
    (pOwner->*set)(pParam->getAsBool());
    pParam->setValue(bOld);
}

// 61: through the virtual setter, so that the project passes the alignment
// on to its preloader.
void swapAlignment(MUCommandAction &action)
{
    MUSymbol *pSymbol = action.m_lsParams.at(0)->getAsSymbol();
    if (!pSymbol)
        return;
    MUCmdParam *pAlignment = action.m_lsParams.at(1);
    const int nOld = pSymbol->getAlignment();
    pSymbol->setAlignment(pAlignment->getAsInt());
    pAlignment->setValue(nOld);
}

// 102: only the symbol's auto-fit flag changes.
void swapAutoFit(MUCommandAction &action)
{
    MUSymbol *pSymbol = action.m_lsParams.at(0)->getAsSymbol();
    if (!pSymbol)
        return;
    MUCmdParam *pFit = action.m_lsParams.at(1);
    const bool bOld = pSymbol->isAutoFit();
    pSymbol->setAutoFit(pFit->getAsBool());
    pFit->setValue(bOld);
}

void swapLoaderType(MUDocument *pDocument, MUCmdParam *pParam)
{
    if (!pDocument)
        return;
    const int nOld = int(pDocument->getLoaderType());
    pDocument->setLoaderType(MU::PreloaderType(pParam->getAsInt()));
    pParam->setValue(nOld);
}

// 96: both viewport values go together, whichever box changed.
void swapViewport(MUDocument *pDocument, MUCmdParam *pWidth, MUCmdParam *pHeight)
{
    if (!pDocument)
        return;
    const int nOldWidth = pDocument->getViewportWidth();
    const int nOldHeight = pDocument->getViewportHeight();
    pDocument->setViewportWidth(pWidth->getAsInt());
    pDocument->setViewportHeight(pHeight->getAsInt());
    pWidth->setValue(nOldWidth);
    pHeight->setValue(nOldHeight);
}

} // namespace

void runSettingsAction(MUCommandAction &action, bool bForward)
{
    // Every id here is a value swap: the reverse run is the forward run.
    Q_UNUSED(bForward)
    MUDocument *pDocument = action.m_pDocument;
    // The export metadata belongs to the project itself, whichever symbol
    // is being edited.
    MUSymbol *pProject = pDocument;
    MUCmdParam *pFirst = action.m_lsParams.value(0);
    switch (action.m_nActionId) {
    case MUCommandAction::ChangeStageAlignment:
        swapAlignment(action);
        break;
    case MUCommandAction::ChangeTitle:
        swapText(pProject, pFirst, &MUSymbol::getTitle, &MUSymbol::setTitle);
        break;
    case MUCommandAction::ChangeDescription:
        swapText(pProject, pFirst, &MUSymbol::getDescription, &MUSymbol::setDescription);
        break;
    case MUCommandAction::ChangeAuthor:
        swapText(pProject, pFirst, &MUSymbol::getAuthor, &MUSymbol::setAuthor);
        break;
    case MUCommandAction::ChangeKeywords:
        swapText(pProject, pFirst, &MUSymbol::getKeywords, &MUSymbol::setKeywords);
        break;
    case MUCommandAction::ChangeAutoplay:
        swapBool(pDocument, pFirst, &MUDocument::isAutoplay, &MUDocument::setAutoplay);
        break;
    case MUCommandAction::ChangePreloaderType:
        swapLoaderType(pDocument, pFirst);
        break;
    case MUCommandAction::ChangeDefaultLoader:
        swapIndicator(action, pDocument ? pDocument->getDefaultLoadingIndicatorProps() : nullptr);
        break;
    case MUCommandAction::ChangePreloaderLoader: {
        MUPreloader *pPreloader = preloaderOf(action);
        swapIndicator(action, pPreloader ? pPreloader->getLoadingIndicatorProps() : nullptr);
        break;
    }
    case MUCommandAction::UseLoadingIndicator:
        swapBool(preloaderOf(action), pFirst, &MUPreloader::isUseLoadingIndicator,
                 &MUPreloader::setUseLoadingIndicator);
        break;
    case MUCommandAction::ChangeEmbedSystemFonts:
        swapBool(pDocument, pFirst, &MUDocument::isEmbedSystemFont, &MUDocument::setEmbedSystemFonts);
        break;
    case MUCommandAction::ChangeExportResourceFolder:
        swapText(pDocument, pFirst, &MUDocument::getResFolderHTML5Output, &MUDocument::setResFolderHTML5Output);
        break;
    case MUCommandAction::ChangeViewport:
        swapViewport(pDocument, pFirst, action.m_lsParams.at(1));
        break;
    case MUCommandAction::ChangeContainerId:
        // Reading an empty id makes and keeps a new one, so that id is what
        // the reverse run gives back.
        swapText(pDocument, pFirst, &MUDocument::getContainerID, &MUDocument::setContainerID);
        break;
    case MUCommandAction::ChangePreloaderResourceFolder:
        swapText(pDocument, pFirst, &MUDocument::getPreloaderResFolderHTML5Output,
                 &MUDocument::setPreloaderResFolderHTML5Output);
        break;
    case MUCommandAction::ChangePageHtml:
        swapText(pDocument, pFirst, &MUDocument::getHtmlOutput, &MUDocument::setHtmlOutput);
        break;
    case MUCommandAction::ChangePageCss:
        swapText(pDocument, pFirst, &MUDocument::getCssDoc, &MUDocument::setCssDoc);
        break;
    case MUCommandAction::ChangeAutoFit:
        swapAutoFit(action);
        break;
    default:
        break;
    }
}

} // namespace MUActionGroups

void MUCommandAction::prepareToChangeDefaultLoaderProps()
{
    const MULoadIndicatorProps defaults;
    const MULoadIndicatorProps *pProps = m_pDocument ? m_pDocument->getDefaultLoadingIndicatorProps() : nullptr;
    MUActionGroups::appendIndicatorParams(*this, pProps ? *pProps : defaults);
}

void MUCommandAction::prepareToChangeLoaderDocCanvasLoaderProps()
{
    // Another document still gets the six parameters in their kinds, so a
    // builder may overwrite them; the action itself then changes nothing.
    const MULoadIndicatorProps defaults;
    MUPreloader *pPreloader = MUActionGroups::preloaderOf(*this);
    const MULoadIndicatorProps *pProps = pPreloader ? pPreloader->getLoadingIndicatorProps() : nullptr;
    MUActionGroups::appendIndicatorParams(*this, pProps ? *pProps : defaults);
}
