#include "commands/muelementcommandaction.h"

#include "commands/muactiontable.h"
#include "commands/mucmdparam.h"
#include "commands/mucolorparam.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/muelement.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/muimage.h"
#include "model/elements/mushadow.h"
#include "model/elements/mutext.h"

#include <QJsonArray>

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
    MUActionTable::runElement(*this);
}

MUCmdParam *MUElementCommandAction::param(int nIndex) const
{
    return MUActionTable::paramAt(*this, nIndex);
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

// ------------------------------------------------------------ geometry

void MUElementCommandAction::prepareChangeGeometryParams(MUElement *pElement)
{
    if (!pElement || m_nActionId != ChangeGeometry || !m_lsParams.isEmpty())
        return;
    const QPair<int, int> layout = pElement->getCurrentLayoutID();
    m_lsParams.append(new MUCmdParam(pElement, false));
    m_lsParams.append(new MUCmdParam(layout.first));
    m_lsParams.append(new MUCmdParam(layout.second));
    m_lsParams.append(new MUCmdParam(pElement->getInherits()));
    m_lsParams.append(new MUCmdParam(QList<int>()));
}

void MUElementCommandAction::setChangeGeometryProperty(MU::ElementProperty eProperty, double dValue)
{
    setGeometryValue(eProperty, new MUCmdParam(dValue));
}

void MUElementCommandAction::setChangeGeometryProperty(MU::ElementProperty eProperty, int nValue)
{
    setGeometryValue(eProperty, new MUCmdParam(nValue));
}

void MUElementCommandAction::setGeometryValue(MU::ElementProperty eProperty, MUCmdParam *pNew)
{
    if (m_nActionId != ChangeGeometry || m_lsParams.size() < 5 || !m_lsParams.at(4)) {
        delete pNew;
        return;
    }
    QList<int> lsIds = m_lsParams.at(4)->getAsIntList();
    const int nAt = lsIds.indexOf(static_cast<int>(eProperty));
    if (nAt >= 0) {
        MUCmdParam *pValue = param(5 + nAt);
        if (pValue) {
            if (pNew->getType() == MUCmdParam::Double)
                pValue->setValue(pNew->getAsDouble());
            else
                pValue->setValue(pNew->getAsInt());
            pValue->setOwnsObject(false);
        }
        delete pNew;
        return;
    }
    lsIds.append(static_cast<int>(eProperty));
    m_lsParams.at(4)->setValue(lsIds);
    m_lsParams.append(pNew);
}

int MUElementCommandAction::getChangeGeometryPropertyParamIndex(MU::ElementProperty eProperty) const
{
    if (m_nActionId != ChangeGeometry || m_lsParams.size() < 5 || !m_lsParams.at(4))
        return -1;
    const int nAt = m_lsParams.at(4)->getAsIntList().indexOf(static_cast<int>(eProperty));
    if (nAt < 0 || 5 + nAt >= m_lsParams.size())
        return -1;
    return 5 + nAt;
}

MUCmdParam *MUElementCommandAction::getChangeGeometryPropertyParam(MU::ElementProperty eProperty) const
{
    return param(getChangeGeometryPropertyParamIndex(eProperty));
}

// ------------------------------------------------------------ prepare

void MUElementCommandAction::appendLayoutTail(MUElement *pElement)
{
    const QPair<int, int> layout = pElement->getCurrentLayoutID();
    m_lsParams.append(new MUCmdParam(pElement->getInherits()));
    m_lsParams.append(new MUCmdParam(layout.first));
    m_lsParams.append(new MUCmdParam(layout.second));
}

void MUElementCommandAction::prepareChangeBorderParams(MUElement *pElement)
{
    MUBorder *pBorder = pElement ? pElement->getBorder() : nullptr;
    if (!pBorder)
        return;
    m_lsParams.append(new MUCmdParam(pElement, false));
    m_lsParams.append(new MUCmdParam(pBorder->getWidth()));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pBorder->getStyle())));
    m_lsParams.append(new MUCmdParam(rgbaOf(pBorder->getColor())));
    appendLayoutTail(pElement);
}

void MUElementCommandAction::prepareChangeBackgroundParams(MUElement *pElement)
{
    MUBackground *pFill = pElement ? pElement->getBackground() : nullptr;
    if (!pFill)
        return;
    QJsonArray jaPositions;
    QJsonArray jaColors;
    const MUBackground::GradientStops stops = pFill->getGradientStopColors();
    for (const QPair<double, QColor> &stop : stops) {
        jaPositions.append(stop.first);
        jaColors.append(rgbaOf(stop.second));
    }
    m_lsParams.append(new MUCmdParam(pElement, false));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pFill->getFillStyle())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pFill->getGradientType())));
    m_lsParams.append(new MUCmdParam(pFill->getImageResource(), false));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pFill->getImageFillType())));
    m_lsParams.append(new MUCmdParam(rgbaOf(pFill->getSolidColor())));
    m_lsParams.append(new MUCmdParam(pFill->getLinearGradientAngle()));
    m_lsParams.append(new MUCmdParam(pFill->getRadialOriginX()));
    m_lsParams.append(new MUCmdParam(pFill->getRadialOriginY()));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pFill->getRadialGradientSizeParam())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pFill->getRadialGradientShapeType())));
    m_lsParams.append(new MUCmdParam(jaPositions));
    m_lsParams.append(new MUCmdParam(jaColors));
    appendLayoutTail(pElement);
}

void MUElementCommandAction::prepareChangeTextPrams(MUElement *pElement)
{
    auto *pText = qobject_cast<MUText *>(pElement);
    if (!pText)
        return;
    m_lsParams.append(new MUCmdParam(pElement, false));
    m_lsParams.append(new MUCmdParam(pText->getInnerHtml()));
    m_lsParams.append(new MUCmdParam(pText->getFontFamily()));
    m_lsParams.append(new MUCmdParam(pText->getFontSize()));
    m_lsParams.append(new MUCmdParam(pText->getBold()));
    m_lsParams.append(new MUCmdParam(pText->getLetterSpace()));
    m_lsParams.append(new MUCmdParam(pText->getWordSpace()));
    m_lsParams.append(new MUCmdParam(pText->getItalic()));
    m_lsParams.append(new MUCmdParam(pText->getUnderline()));
    m_lsParams.append(new MUCmdParam(pText->getStrikeOut()));
    m_lsParams.append(new MUCmdParam(rgbaOf(pText->getColor())));
    m_lsParams.append(new MUCmdParam(rgbaOf(pText->getHighlightColor())));
    m_lsParams.append(new MUCmdParam(pText->getLineHeight()));
    m_lsParams.append(new MUCmdParam(pText->getTextIndent()));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pText->getHAligment())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pText->getVAlignment())));
    appendLayoutTail(pElement);
}

void MUElementCommandAction::prepareChangeBgImageParams(MUElement *pElement)
{
    auto *pImage = qobject_cast<MUImage *>(pElement);
    if (!pImage)
        return;
    m_lsParams.append(new MUCmdParam(pElement, false));
    m_lsParams.append(new MUCmdParam(pImage->getBgImageX()));
    m_lsParams.append(new MUCmdParam(pImage->getBgImageY()));
    m_lsParams.append(new MUCmdParam(pImage->getBgImageW()));
    m_lsParams.append(new MUCmdParam(pImage->getBgImageH()));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pImage->getBgImageUnitX())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pImage->getBgImageUnitY())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pImage->getBgImageUnitW())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pImage->getBgImageUnitH())));
    appendLayoutTail(pElement);
}

void MUElementCommandAction::prepareChangeCornerParams(MUElement *pElement)
{
    auto *pDiv = qobject_cast<MUDiv *>(pElement);
    MUCorner *pCorner = pDiv ? pDiv->getCorner() : nullptr;
    if (!pCorner)
        return;
    m_lsParams.append(new MUCmdParam(pElement, false));
    m_lsParams.append(new MUCmdParam(pCorner->getTopLeft()));
    m_lsParams.append(new MUCmdParam(pCorner->getTopRight()));
    m_lsParams.append(new MUCmdParam(pCorner->getBottomLeft()));
    m_lsParams.append(new MUCmdParam(pCorner->getBottomRight()));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pCorner->getUnitTopLeft())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pCorner->getUnitTopRight())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pCorner->getUnitBottomLeft())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pCorner->getUnitBottomRight())));
    appendLayoutTail(pElement);
}

void MUElementCommandAction::prepareChangeClipParams(MUElement *pElement)
{
    MUClip *pClip = pElement ? pElement->getClip() : nullptr;
    if (!pClip)
        return;
    m_lsParams.append(new MUCmdParam(pElement, false));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pClip->getStyle())));
    m_lsParams.append(new MUCmdParam(pClip->getRectTop()));
    m_lsParams.append(new MUCmdParam(pClip->getRectRight()));
    m_lsParams.append(new MUCmdParam(pClip->getRectBottom()));
    m_lsParams.append(new MUCmdParam(pClip->getRectLeft()));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pClip->getUnitRectTop())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pClip->getUnitRectRight())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pClip->getUnitRectBottom())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pClip->getUnitRectLeft())));
    m_lsParams.append(new MUCmdParam(pClip->getOvalVertex()));
    m_lsParams.append(new MUCmdParam(pClip->getOvalCoVertex()));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pClip->getUnitOvalVertex())));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pClip->getUnitOvalCoVertex())));
    m_lsParams.append(new MUCmdParam(pClip->getCircleRadius()));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pClip->getUnitCircleRadius())));
    appendLayoutTail(pElement);
}

void MUElementCommandAction::prepareChangeShadowParams(MUElement *pElement)
{
    MUShadow *pShadow = pElement ? pElement->getShadow() : nullptr;
    if (!pShadow)
        return;
    m_lsParams.append(new MUCmdParam(pElement, false));
    m_lsParams.append(new MUCmdParam(static_cast<int>(pShadow->getStyle())));
    m_lsParams.append(new MUCmdParam(pShadow->getBlurRadius()));
    m_lsParams.append(new MUCmdParam(pShadow->getAngle()));
    m_lsParams.append(new MUCmdParam(pShadow->getDistance()));
    m_lsParams.append(new MUCmdParam(rgbaOf(pShadow->getColor())));
    appendLayoutTail(pElement);
}

void MUElementCommandAction::prepareChangeFilterParams(MUElement *pElement)
{
    MUFilterEffect *pFilter = pElement ? pElement->getFilter() : nullptr;
    if (!pFilter)
        return;
    m_lsParams.append(new MUCmdParam(pElement, false));
    m_lsParams.append(new MUCmdParam(pFilter->getInvert()));
    m_lsParams.append(new MUCmdParam(pFilter->getHue()));
    m_lsParams.append(new MUCmdParam(pFilter->getContrast()));
    m_lsParams.append(new MUCmdParam(pFilter->getBrightness()));
    m_lsParams.append(new MUCmdParam(pFilter->getSaturate()));
    m_lsParams.append(new MUCmdParam(pFilter->getSepia()));
    m_lsParams.append(new MUCmdParam(pFilter->getGrayscale()));
    m_lsParams.append(new MUCmdParam(pFilter->getBlur()));
    appendLayoutTail(pElement);
}
