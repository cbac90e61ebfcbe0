/*
 * Builds the entries sent to the canvas page for an element or scene property action. The action
 * table gives the form of an id, the first parameter gives the element or scene, and the entries
 * are then read from that object as it stands, with a few details, such as a count or a layout
 * key, taken from further parameters. The position of an entry carries its meaning, and a failed
 * cast shortens the result or leaves out a value instead of failing the call. Geometry has a
 * second path that puts the same entries straight into a writer.
 */
#include "commands/muelementviewforms.h"

#include "commands/muactiontable.h"
#include "commands/mucmdparam.h"
#include "commands/muelementcommandaction.h"
#include "commands/muviewinfoforms.h"
#include "model/animation/mukeyframe.h"
#include "model/document/muscene.h"
#include "model/document/mutypes.h"
#include "model/elements/muautoshape.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/muelement.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/mufreeformshapeproperty.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/elements/mushadow.h"
#include "model/elements/mutext.h"
#include "model/io/mujsonwriter.h"
#include "model/resources/muresource.h"

#include <QJsonObject>
#include <QVariant>

namespace MUElementViewForms {

namespace {

using MUViewInfoForms::entry;
using Form = MUActionTable::CanvasForm;
using Id = MUElementCommandAction::ElementActionId;

// An index outside the list gives null, and so does a null stored in the list, so the accessors
// below need one check for both cases.
const MUCmdParam *at(const QList<MUCmdParam *> &lsParams, int nIndex)
{
    return nIndex >= 0 && nIndex < lsParams.size() ? lsParams.at(nIndex) : nullptr;
}

// These accessors fall back instead of failing: null for an element or scene, 0 for a number, (0,
// 0) for a layout key. A caller can't tell a missing number from a stored 0.
MUElement *elementAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsElement() : nullptr; }
MUScene *sceneAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsScene() : nullptr; }
int intAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsInt() : 0; }
LayoutKey layoutAt(const QList<MUCmdParam *> &ls, int n) { const MUCmdParam *p = at(ls, n); return p ? p->getAsIntPair() : LayoutKey(0, 0); }

// Each helper ties a type tag to the C++ type of its value, so that the two stay matched at the
// call sites.
QJsonObject intEntry(int nValue) { return entry(MUCmdParam::Int, nValue); }
QJsonObject doubleEntry(double dValue) { return entry(MUCmdParam::Double, dValue); }
QJsonObject boolEntry(bool bValue) { return entry(MUCmdParam::Bool, bValue); }
QJsonObject stringEntry(const QString &strValue) { return entry(MUCmdParam::String, strValue); }
QJsonObject objectEntry(const QJsonObject &joValue) { return entry(MUCmdParam::JsonObject, joValue); }
QJsonObject arrayEntry(const QJsonArray &jaValue) { return entry(MUCmdParam::JsonArray, jaValue); }
// Has a type but no value key, which fills a position in the array without giving it a value.
QJsonObject emptyEntry() { return QJsonObject{{QStringLiteral("type"), MUCmdParam::None}}; }

// The page addresses a scene's own values without an id.
int idOrZero(const MUElement *pElement)
{
    return pElement->getType() == MU::ElementScene ? 0 : pElement->getId();
}

// -1 stands for no resource, so the entry remains an integer at its usual position.
int resourceId(const MUResource *pResource) { return pResource ? pResource->getId() : -1; }

// The forms that keep one entry per parameter: the computed entries first,
// {0} for every further parameter, never more entries than parameters.
void fitToParameterCount(QJsonArray &ja, int nCount)
{
    // Opacity, for example, computes two entries: with four parameters two empty ones follow, with
    // a single parameter just the id is left.
    while (ja.size() > nCount)
        ja.removeLast();
    while (ja.size() < nCount)
        ja.append(emptyEntry());
}

// Serializes the style group that the action id names. A missing group, a failed cast or an id
// without a case gives an empty array, which the caller still sends, so the entry after the
// element id keeps its place.
QJsonArray styleArray(int nActionId, MUElement *pElement)
{
    QJsonArray ja;
    switch (nActionId) {
    case Id::ChangeBorder:
        if (MUBorder *pBorder = pElement->getBorder())
            pBorder->serializeToExport(ja, true);
        break;
    case Id::ChangeBackground:
        if (MUBackground *pBackground = pElement->getBackground())
            pBackground->serializeToExport(ja, true);
        break;
    // Text and corner are reached through MUText and MUDiv, so these two cases cast first; the
    // other groups come from MUElement itself.
    case Id::ChangeText:
        if (auto *pText = qobject_cast<MUText *>(pElement))
            pText->serializeTextToExport(ja);
        break;
    case Id::ChangeCorner:
        if (auto *pDiv = qobject_cast<MUDiv *>(pElement))
            if (MUCorner *pCorner = pDiv->getCorner())
                pCorner->serializeToExport(ja);
        break;
    case Id::ChangeClip:
        if (MUClip *pClip = pElement->getClip())
            pClip->serializeToExport(ja);
        break;
    case Id::ChangeShadow:
        if (MUShadow *pShadow = pElement->getShadow())
            pShadow->serializeToExport(ja);
        break;
    case Id::ChangeFilter:
        if (MUFilterEffect *pFilter = pElement->getFilter())
            pFilter->serializeToExport(ja);
        break;
    default:
        break;
    }
    return ja;
}

// Shape adjustments: as many adjustment values as P1 asks for, at most those the shape has.
void writeAdjustments(const QList<MUCmdParam *> &ls, MUElement *pElement, QJsonArray &ja)
{
    // The count goes out as the parameter gives it, before the values are limited: P1 = 3 on a
    // shape with two adjustments writes the id, 3 and two doubles.
    const int nCount = intAt(ls, 1);
    ja.append(intEntry(pElement->getId()));
    ja.append(intEntry(nCount));
    auto *pShape = qobject_cast<MUAutoShape *>(pElement);
    // For an element that isn't an auto shape the id and the count stand alone.
    if (!pShape)
        return;
    const QVector<double> vecValues = pShape->getAdjustments();
    for (int i = 0; i < nCount && i < vecValues.size(); ++i)
        ja.append(doubleEntry(vecValues.at(i)));
}

// Volume, loop and controls: one object with the element id and the changed setting.
void writeMediaSetting(int nActionId, MUElement *pElement, QJsonArray &ja)
{
    QJsonObject jo{{QStringLiteral("elementId"), pElement->getId()}};
    if (auto *pMedia = qobject_cast<MUMedia *>(pElement)) {
        // The volume is scaled by 100, so 0.5 goes out as 50. The last branch takes any id other
        // than volume and loop, so a further setting sent through this form needs its own branch
        // before it.
        if (nActionId == Id::ChangeMediaVolume)
            jo.insert(QStringLiteral("volume"), pMedia->getVolume() * 100.0);
        else if (nActionId == Id::ChangeMediaLoop)
            jo.insert(QStringLiteral("loop"), pMedia->isLoop());
        else
            jo.insert(QStringLiteral("controls"), pMedia->hasControls());
    }
    // Appended even when the cast fails; the object then holds elementId alone.
    ja.append(objectEntry(jo));
}

// The third entry changes its type with the flag in the second: an integer resource id when the
// widget uses a resource, otherwise the URL as a string. The flag therefore has to stand before
// it.
void writeHtmlSource(MUElement *pElement, QJsonArray &ja)
{
    ja.append(intEntry(pElement->getId()));
    auto *pWidget = qobject_cast<MUHTMLWidget *>(pElement);
    if (!pWidget)
        return;
    const bool bUseResource = pWidget->isUseResource();
    ja.append(boolEntry(bUseResource));
    ja.append(bUseResource ? intEntry(resourceId(pWidget->getHTMLResource())) : stringEntry(pWidget->getUrl()));
}

// Free-form path and arrow style: the free-form record of the current layout, as exported.
void writeFreeForm(MUElement *pElement, QJsonArray &ja)
{
    // Other element types get an empty array, without even the id.
    if (pElement->getType() != MU::ElementFreeForm)
        return;
    ja.append(intEntry(pElement->getId()));
    // The record belongs to the layout that is current at this moment. If it isn't a free-form
    // record, the id stands alone.
    if (auto *pRecord = qobject_cast<MUFreeFormShapeProperty *>(pElement->getLayoutProperty())) {
        QJsonObject joRecord;
        pRecord->serializeToExport(joRecord, true, false, pElement->pageFontKinds());
        ja.append(objectEntry(joRecord));
    }
}

// Saved value: the value that the property has now in the action's layout, in the
// form of a saved value of the runtime.
void writeSavedValue(const QList<MUCmdParam *> &ls, MUElement *pElement, QJsonArray &ja)
{
    const int nProperty = intAt(ls, 1);
    // The number comes straight from a parameter, so its range is checked before the cast to the
    // enum. 0 and PropLast themselves pass; anything outside adds no entry.
    if (nProperty < 0 || nProperty > MU::PropLast)
        return;
    const auto eProperty = static_cast<MU::ElementProperty>(nProperty);
    const LayoutKey shown = pElement->getCurrentLayoutID();
    // (-1, -1) names the layout the element shows; it is never made current.
    LayoutKey layout = layoutAt(ls, 2);
    if (layout == LayoutKey(-1, -1))
        layout = shown;
    // The element shows the action's layout just while the target object is looked up. It is set
    // back before the null check, so the early return can't leave it in the other layout.
    pElement->setCurrentLayoutID(layout);
    QObject *pTarget = MUKeyframe::getAnimTargetObject(pElement, eProperty, layout);
    pElement->setCurrentLayoutID(shown);
    if (!pTarget)
        return;
    const QByteArray baName = MUKeyframe::getPropertyNameByType(eProperty);
    // A property without a name gives an invalid QVariant, and the entry is still written with it.
    const QVariant vValue = baName.isEmpty() ? QVariant() : pTarget->property(baName.constData());
    QJsonObject jo{{QStringLiteral("el"), idOrZero(pElement)}};
    MUKeyframe::serializeSavedValueToExport(jo, eProperty, MUKeyframe::getPropUnitSign(pElement, eProperty, layout),
                                            vValue);
    ja.append(objectEntry(jo));
}

// The order of the appends in a case is the order of the entries, so swapping two of them changes
// what stands at a position. The element must not be null.
void writeElementForm(int nActionId, Form form, const QList<MUCmdParam *> &ls, MUElement *pElement, QJsonArray &ja)
{
    const int nId = pElement->getId();
    switch (form) {
    // The writer overload at the end repeats these three entries. A change to one has to be made
    // in the other, or their output no longer agrees.
    case Form::Geometry: {
        QJsonObject joGeometry;
        pElement->serializeGeomToExport(joGeometry);
        ja.append(intEntry(nId));
        ja.append(objectEntry(joGeometry));
        ja.append(intEntry(pElement->getType()));
        break;
    }
    case Form::StyleGroup:
        ja.append(intEntry(nId));
        ja.append(arrayEntry(styleArray(nActionId, pElement)));
        break;
    case Form::StyleGroupWithKind:
        ja.append(intEntry(nId));
        ja.append(arrayEntry(styleArray(nActionId, pElement)));
        ja.append(intEntry(pElement->getType()));
        break;
    case Form::Opacity:
        ja.append(intEntry(nId));
        ja.append(doubleEntry(pElement->getOpacity()));
        break;
    case Form::Locked:
        ja.append(intEntry(idOrZero(pElement)));
        ja.append(boolEntry(pElement->isLocked()));
        break;
    case Form::Visible:
        ja.append(intEntry(idOrZero(pElement)));
        ja.append(boolEntry(pElement->isVisible()));
        break;
    case Form::ShapeAdjustments:
        writeAdjustments(ls, pElement, ja);
        break;
    case Form::ClassName:
        ja.append(intEntry(nId));
        ja.append(stringEntry(pElement->getClassName()));
        break;
    case Form::Display:
        ja.append(intEntry(nId));
        ja.append(intEntry(pElement->getDisplay()));
        break;
    case Form::Overflow:
        ja.append(intEntry(nId));
        ja.append(intEntry(pElement->getOverFlowType()));
        ja.append(intEntry(pElement->getType()));
        break;
    case Form::Cursor:
        ja.append(intEntry(nId));
        ja.append(stringEntry(pElement->getValueCursor()));
        break;
    case Form::ImageResource:
        ja.append(intEntry(nId));
        // An element that isn't an image yields the id alone, while an image without a resource
        // yields the id and -1.
        if (auto *pImage = qobject_cast<MUImage *>(pElement))
            ja.append(intEntry(resourceId(pImage->getImageResource())));
        break;
    case Form::BgImage: {
        QJsonObject jo{{QStringLiteral("elementId"), nId}};
        if (auto *pImage = qobject_cast<MUImage *>(pElement))
            pImage->getBgImgData(jo);
        ja.append(objectEntry(jo));
        break;
    }
    case Form::MediaSetting:
        writeMediaSetting(nActionId, pElement, ja);
        break;
    case Form::MediaResource:
        if (auto *pMedia = qobject_cast<MUMedia *>(pElement)) {
            // The id is appended after both checks, so an element that is neither audio nor video
            // gives an empty array, unlike the image case above.
            if (pMedia->getType() == MU::ElementAudio || pMedia->getType() == MU::ElementVideo) {
                ja.append(intEntry(nId));
                ja.append(intEntry(resourceId(pMedia->getMediaResource())));
            }
        }
        break;
    case Form::HtmlWidgetSource:
        writeHtmlSource(pElement, ja);
        break;
    case Form::HtmlWidgetHtml:
        ja.append(intEntry(nId));
        if (auto *pWidget = qobject_cast<MUHTMLWidget *>(pElement))
            ja.append(stringEntry(pWidget->getSrcHTML()));
        break;
    case Form::ElementIdOnly:
        ja.append(intEntry(nId));
        break;
    case Form::AspectRatioLock:
        ja.append(intEntry(nId));
        ja.append(boolEntry(pElement->isAspectRatioLocked()));
        ja.append(intEntry(pElement->getType()));
        break;
    case Form::FreeForm:
        writeFreeForm(pElement, ja);
        break;
    case Form::SavedValue:
        writeSavedValue(ls, pElement, ja);
        break;
    // Forms without a case add nothing; PerspectiveOrigin is one of them, since write() handles it
    // itself.
    default:
        break;
    }
}

// The forms that keep one entry per parameter.
bool isOnePerParameterForm(Form form)
{
    // A form that isn't listed here keeps whatever length its case produced, for example a
    // free-form entry list that may be empty.
    switch (form) {
    case Form::Opacity: case Form::ClassName: case Form::Display: case Form::Overflow: case Form::Cursor:
        return true;
    default:
        return false;
    }
}

} // namespace

bool hasOwnForm(int nActionId)
{
    const MUActionTable::Row *pRow = MUActionTable::elementRow(nActionId);
    return pRow && pRow->form != Form::Parameters;
}

bool write(int nActionId, const QList<MUCmdParam *> &lsParams, QJsonArray &jaParams)
{
    const MUActionTable::Row *pRow = MUActionTable::elementRow(nActionId);
    if (!pRow || pRow->form == Form::Parameters)
        return false;
    QJsonArray jaForm;
    // The perspective origin belongs to a scene, so parameter 0 is read as a scene here. X and Y
    // are scaled by 100 and Z is not: 0.5, 0.25 and 800 go out as 50, 25 and 800 inside one array
    // entry.
    if (pRow->form == Form::PerspectiveOrigin) {
        if (MUScene *pScene = sceneAt(lsParams, 0))
            jaForm.append(arrayEntry(QJsonArray{pScene->getPerspectiveX() * 100.0, pScene->getPerspectiveY() * 100.0,
                                                pScene->getPerspectiveZ()}));
    } else if (MUElement *pElement = elementAt(lsParams, 0)) {
        writeElementForm(nActionId, pRow->form, lsParams, pElement, jaForm);
    }
    // This also runs when parameter 0 held no element: an Opacity action with three parameters
    // then gives three empty entries, where the other forms give an empty array.
    if (isOnePerParameterForm(pRow->form))
        fitToParameterCount(jaForm, lsParams.size());
    // Replaces whatever the caller had in the array instead of adding to it.
    jaParams = jaForm;
    return true;
}

bool write(int nActionId, const QList<MUCmdParam *> &lsParams, MUJsonWriter &writer)
{
    const MUActionTable::Row *pRow = MUActionTable::elementRow(nActionId);
    if (!pRow || pRow->form != Form::Geometry)
        return false;
    writer.beginArray();
    // Without an element the array is opened and closed empty and the result is still true, just
    // as the array overload reports success with no entries.
    if (MUElement *pElement = elementAt(lsParams, 0)) {
        QJsonObject joGeometry;
        pElement->serializeGeomToExport(joGeometry);
        // The type goes before the value because QJsonObject keeps its keys sorted, and the bytes
        // have to match those of the other overload.
        auto writeEntry = [&writer](int nType, const QJsonValue &jvValue) {
            writer.beginObject();
            writer.member(QStringLiteral("type"), nType);
            writer.member(QStringLiteral("value"), jvValue);
            writer.endObject();
        };
        writeEntry(MUCmdParam::Int, pElement->getId());
        writeEntry(MUCmdParam::JsonObject, joGeometry);
        writeEntry(MUCmdParam::Int, pElement->getType());
    }
    writer.endArray();
    return true;
}

} // namespace MUElementViewForms
