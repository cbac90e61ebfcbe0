// Content settings of images (resource, alternative text, picture placement),
// of audio and video elements and of HTML widgets.
#include "commands/elementedits/muelementedits.h"

#include "commands/elementedits/mulayoutedit.h"
#include "commands/mucmdparam.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/mukeyframe.h"
#include "model/elements/muelement.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresource.h"

#include <QtGlobal>

#include <array>
#include <cmath>

namespace MUElementEdits {

namespace {

using Id = MUElementCommandAction::ElementActionId;

// Brings a value into the catalogue's range of the property; a percentage
// is kept as a fraction, so its bounds are divided by 100. False for a value
// that is no number at all.
bool fitToRange(MU::ElementProperty eProperty, bool bFraction, double &dValue)
{
    if (!std::isfinite(dValue))
        return false;
    const QPair<int, int> range = MUKeyframe::getMinMaxKeyValue(eProperty);
    if (range.first > range.second)
        return true;
    const double dScale = bFraction ? 100.0 : 1.0;
    dValue = qBound(range.first / dScale, dValue, range.second / dScale);
    return true;
}

MUImage *imageAt(MUElementCommandAction &action) { return qobject_cast<MUImage *>(action.param(0)->getAsElement()); }
MUMedia *mediaAt(MUElementCommandAction &action) { return qobject_cast<MUMedia *>(action.param(0)->getAsElement()); }
MUHTMLWidget *widgetAt(MUElementCommandAction &action)
{
    return qobject_cast<MUHTMLWidget *>(action.param(0)->getAsElement());
}

// 1017. The image's resource setter moves the usage count both ways.
void swapImageResource(MUElementCommandAction &action)
{
    MUImage *pImage = imageAt(action);
    if (!pImage)
        return;
    MUCmdParam *pValue = action.param(1);
    MUResource *pOld = pImage->getImageResource();
    pImage->setImageResource(pValue->getAsResource());
    pValue->setValue(pOld, false);
}

// 1018: the text of whatever layout the image shows when the run happens.
void swapAltText(MUElementCommandAction &action)
{
    MUImage *pImage = imageAt(action);
    if (!pImage)
        return;
    MUCmdParam *pValue = action.param(1);
    const QString strOld = pImage->getAlt();
    pImage->setAlt(pValue->getAsString());
    pValue->setValue(strOld);
}

// 1019: offsets and size of the picture, then their units, in one layout.
void swapBgImage(MUElementCommandAction &action)
{
    MUImage *pImage = imageAt(action);
    if (!pImage)
        return;
    static const std::array<MU::ElementProperty, 4> kProperties{MU::PropBackgroundX, MU::PropBackgroundY,
                                                                 MU::PropBackgroundWidth, MU::PropBackgroundHeight};
    std::array<double, 4> values{};
    std::array<int, 4> units{};
    for (int i = 0; i < 4; ++i) {
        units[i] = action.param(5 + i)->getAsInt();
        values[i] = action.param(1 + i)->getAsDouble();
        // Percentages are fractions; the range follows the unit applied.
        if (!fitToRange(kProperties[i], units[i] == MU::UnitPercent, values[i]))
            return;
    }
    runLayoutEdit(action, pImage, {10, 11, 9}, [&action, &values, &units, pImage](MUElement *) {
        const std::array<double, 4> oldValues{pImage->getBgImageX(), pImage->getBgImageY(), pImage->getBgImageW(),
                                              pImage->getBgImageH()};
        const std::array<int, 4> oldUnits{pImage->getBgImageUnitX(), pImage->getBgImageUnitY(),
                                          pImage->getBgImageUnitW(), pImage->getBgImageUnitH()};
        pImage->setBgImageX(values[0]);
        pImage->setBgImageY(values[1]);
        pImage->setBgImageW(values[2]);
        pImage->setBgImageH(values[3]);
        pImage->setBgImageUnitX(static_cast<MU::MeasureUnit>(units[0]));
        pImage->setBgImageUnitY(static_cast<MU::MeasureUnit>(units[1]));
        pImage->setBgImageUnitW(static_cast<MU::MeasureUnit>(units[2]));
        pImage->setBgImageUnitH(static_cast<MU::MeasureUnit>(units[3]));
        for (int i = 0; i < 4; ++i) {
            action.param(1 + i)->setValue(oldValues[i]);
            action.param(5 + i)->setValue(oldUnits[i]);
        }
        return true;
    });
}

void swapMediaSetting(MUElementCommandAction &action)
{
    MUMedia *pMedia = mediaAt(action);
    if (!pMedia)
        return;
    MUCmdParam *pValue = action.param(1);
    switch (action.m_nActionId) {
    case Id::ChangeMediaDuration: {
        const int nOld = pMedia->getDuration();
        pMedia->setDuration(pValue->getAsInt());
        pValue->setValue(nOld);
        break;
    }
    case Id::ChangeMediaVolume: {
        double dNew = pValue->getAsDouble();
        if (!fitToRange(MU::PropVolume, true, dNew))
            return;
        const double dOld = pMedia->getVolume();
        pMedia->setVolume(dNew);
        pValue->setValue(dOld);
        break;
    }
    case Id::ChangeMediaAutoplay: {
        const bool bOld = pMedia->isAutoplay();
        pMedia->setAutoplay(pValue->getAsBool());
        pValue->setValue(bOld);
        break;
    }
    case Id::ChangeMediaLoop: {
        const bool bOld = pMedia->isLoop();
        pMedia->setLoop(pValue->getAsBool());
        pValue->setValue(bOld);
        break;
    }
    case Id::ChangeMediaControls: {
        const bool bOld = pMedia->hasControls();
        pMedia->setControls(pValue->getAsBool());
        pValue->setValue(bOld);
        break;
    }
    case Id::ChangeMediaPreload: {
        const bool bOld = pMedia->isPreload();
        pMedia->setPreload(pValue->getAsBool());
        pValue->setValue(bOld);
        break;
    }
    default:
        break;
    }
}

// 1026: audio and video only; the setter moves the usage count.
void swapMediaResource(MUElementCommandAction &action)
{
    MUMedia *pMedia = mediaAt(action);
    if (!pMedia || (pMedia->getType() != MU::ElementAudio && pMedia->getType() != MU::ElementVideo))
        return;
    MUCmdParam *pValue = action.param(1);
    MUResource *pOld = pMedia->getMediaResource();
    pMedia->setMediaResource(pValue->getAsResource());
    pValue->setValue(pOld, false);
}

// 1032. Only the field of the mode applied is written; the parameters then
// describe the source the widget showed before. A switch of mode would lose
// the overwritten field (the URL kept behind a resource, or the resource kept
// behind a URL), so the run keeps it in a fourth parameter, appended on the
// first run, and puts it back when it switches the mode back.
void swapHtmlSource(MUElementCommandAction &action)
{
    MUHTMLWidget *pWidget = widgetAt(action);
    if (!pWidget)
        return;
    MUCmdParam *pSource = action.param(1);
    MUCmdParam *pUseResource = action.param(2);
    MUCmdParam *pKept = action.param(3);
    const bool bOldUse = pWidget->isUseResource();
    MUResource *pOldResource = pWidget->getHTMLResource();
    const QString strOldUrl = pWidget->getUrl();
    const bool bUse = pUseResource->getAsBool();
    if (bUse)
        pWidget->setHTMLResource(pSource->getAsResource());
    else
        pWidget->setUrl(pSource->getAsString());
    const bool bSwitched = bUse != bOldUse;
    if (bSwitched && pKept) {
        // The field of the mode left behind gets back what an earlier run
        // of this action overwrote in it.
        if (bOldUse)
            pWidget->setHTMLResource(pKept->getAsResource());
        else
            pWidget->setUrl(pKept->getAsString());
    }
    pWidget->setUseResource(bUse);
    if (bOldUse)
        pSource->setValue(pOldResource, false);
    else
        pSource->setValue(strOldUrl);
    pUseResource->setValue(bOldUse);
    if (bSwitched) {
        if (!pKept) {
            pKept = new MUCmdParam(QString());
            action.m_lsParams.append(pKept);
        }
        if (bUse)
            pKept->setValue(pOldResource, false);
        else
            pKept->setValue(strOldUrl);
    }
}

void swapHtmlCode(MUElementCommandAction &action)
{
    MUHTMLWidget *pWidget = widgetAt(action);
    if (!pWidget)
        return;
    MUCmdParam *pValue = action.param(1);
    const QString strOld = pWidget->getSrcHTML();
    pWidget->setSrcHTML(pValue->getAsString());
    pValue->setValue(strOld);
}

// 1046: the video's pixel size (P1, P2) goes to its resource (an audio
// resource has none) and the loaded flag (P3) to the medium.
void swapMediaInfo(MUElementCommandAction &action)
{
    MUMedia *pMedia = mediaAt(action);
    if (!pMedia)
        return;
    MUResource *pResource = pMedia->getMediaResource();
    auto *pVideo = pResource && pResource->getType() == MUResource::ResourceVideo
        ? static_cast<MediaResource *>(pResource)
        : nullptr;
    const QSize size(action.param(1)->getAsInt(), action.param(2)->getAsInt());
    if (pVideo) {
        const QSize old = pVideo->getSize();
        pVideo->setSize(size);
        action.param(1)->setValue(old.width());
        action.param(2)->setValue(old.height());
    }
    const bool bOld = pMedia->isInfoLoaded();
    pMedia->setInfoLoaded(action.param(3)->getAsBool());
    action.param(3)->setValue(bOld);
}

} // namespace

void runMediaEdit(MUElementCommandAction &action)
{
    const int nId = action.m_nActionId;
    switch (nId) {
    case Id::ChangeBgImage:
        swapBgImage(action);
        return;
    case Id::ChangeHtmlWidgetSource:
        swapHtmlSource(action);
        return;
    default:
        break;
    }
    switch (nId) {
    case Id::ChangeImageResource:
        swapImageResource(action);
        break;
    case Id::ChangeImageAltText:
        swapAltText(action);
        break;
    case Id::ChangeMediaDuration:
    case Id::ChangeMediaVolume:
    case Id::ChangeMediaAutoplay:
    case Id::ChangeMediaLoop:
    case Id::ChangeMediaControls:
    case Id::ChangeMediaPreload:
        swapMediaSetting(action);
        break;
    case Id::ChangeMediaResource:
        swapMediaResource(action);
        break;
    case Id::ChangeMediaInfo:
        swapMediaInfo(action);
        break;
    case Id::ChangeHtmlWidgetHtml:
        swapHtmlCode(action);
        break;
    default:
        break;
    }
}

} // namespace MUElementEdits
