// The records of the canvas page's command packets, turned into command
// actions.
#include "commands/canvas/mucanvasedits.h"

#include "commands/canvas/mucanvaspacket.h"
#include "commands/canvas/mucanvastranslation.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/animation/mukeyframe.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muautoshape.h"
#include "model/elements/mubackground.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/muborder.h"
#include "model/elements/muelement.h"
#include "model/elements/mufreeformarrowstyle.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/mupropertycatalogue.h"
#include "model/elements/mutext.h"
#include "model/resources/muresourcemanager.h"
#include "model/resources/muwebsafefonts.h"

#include <QColor>
#include <QCoreApplication>
#include <QJsonDocument>

#include <cmath>
#include <memory>

namespace {

// An index past the end or a null entry reads as 0, so a caller may ask for optional trailing
// parameters without a size check. editAnchor relies on this: it reads parameter 8 even of a
// remove record, which has only two. A negative index is not caught.
int intAt(const QList<MUCmdParam *> &ls, int i)
{
    return i < ls.size() && ls.at(i) ? ls.at(i)->getAsInt() : 0;
}
double doubleAt(const QList<MUCmdParam *> &ls, int i)
{
    return i < ls.size() && ls.at(i) ? ls.at(i)->getAsDouble() : 0.0;
}
bool boolAt(const QList<MUCmdParam *> &ls, int i)
{
    return i < ls.size() && ls.at(i) ? ls.at(i)->getAsBool() : false;
}
QString stringAt(const QList<MUCmdParam *> &ls, int i)
{
    return i < ls.size() && ls.at(i) ? ls.at(i)->getAsString() : QString();
}

// The caller owns the returned path. Text that is not a JSON array yields an empty array, so a
// path object comes back in every case and never null.
MUBezierPath *parsePath(const QString &strPath)
{
    auto *pPath = new MUBezierPath();
    pPath->parseFromJsArray(QJsonDocument::fromJson(strPath.toUtf8()).array());
    return pPath;
}

// A family name as written in CSS may be quoted; the name is what counts.
QString familyName(QString strFamily)
{
    strFamily = strFamily.trimmed();
    // The size test keeps a lone quote character, which both starts and ends with itself, from
    // being taken for a quoted name. 'Open Sans' in quotes becomes Open Sans, and blanks inside
    // the quotes are trimmed too.
    if (strFamily.size() >= 2
        && ((strFamily.startsWith('\'') && strFamily.endsWith('\''))
            || (strFamily.startsWith('"') && strFamily.endsWith('"'))))
        strFamily = strFamily.mid(1, strFamily.size() - 2).trimmed();
    return strFamily;
}

using PacketForm = MUPropertyRow::PacketForm;

// The packet's form of a geometry id; Absent for an id without a row.
PacketForm packetFormOf(int nId)
{
    const MUPropertyRow *pRow = MUPropertyCatalogue::row(nId);
    return pRow ? pRow->ePacketForm : PacketForm::Absent;
}

bool isScaledByHundred(MUElement *pElement, int nId)
{
    const MUPropertyRow *pRow = MUPropertyCatalogue::row(nId);
    if (!pRow)
        return false;
    switch (pRow->ePacketForm) {
    case PacketForm::Hundredfold:
        return true;
    case PacketForm::HundredfoldInPercent:
        return pRow->unitOf(pElement, kCurrentLayout) == MU::UnitPercent;
    case PacketForm::HundredfoldInPercentOrAuto: {
        const int nUnit = pRow->unitOf(pElement, kCurrentLayout);
        return nUnit == MU::UnitPercent || nUnit == MU::UnitAuto;
    }
    default:
        return false;
    }
}

// An id without a row is its own companion, which changeGeometry takes to mean that there is no
// second property whose keyframes count.
int companionOf(int nId)
{
    const MUPropertyRow *pRow = MUPropertyCatalogue::row(nId);
    return pRow ? int(pRow->eCompanion) : nId;
}

// Such ids take whole numbers: changeGeometry stores them as int, and presentGeometry reads them
// through the catalogue row instead of the element's Qt property.
bool isEnumId(int nId)
{
    return packetFormOf(nId) == PacketForm::Choice;
}

// The present value of a geometry id in the element's current layout.
double presentGeometry(MUElement *pElement, int nId)
{
    // The row cannot be null here, since isEnumId is true only for an id that has one.
    if (isEnumId(nId))
        return MUPropertyCatalogue::row(nId)->value(pElement, kCurrentLayout).toDouble();
    const QByteArray baName = MUKeyframe::getPropertyNameByType(MU::ElementProperty(nId));
    const QVariant v = baName.isEmpty() ? QVariant() : pElement->property(baName.constData());
    // NaN marks a value that cannot be read. A comparison with it is false, so the tolerance test
    // for inherited values in changeGeometry treats the packet's value as a change.
    return v.isValid() ? v.toDouble() : std::nan("");
}

} // namespace

// What the handlers share while one packet is worked through. buildFromPacket fills it after the
// scene is found, so pSymbol, pScene and both commands are set whenever a handler runs. The symbol
// and the scene are borrowed from the model.
struct MUCanvasEdits::Context {
    MUSymbol *pSymbol = nullptr;
    MUScene *pScene = nullptr;
    MUCommand *pCommand = nullptr;
    // Takes the actions kept apart from the edit itself: stage sizes, layout switches and the
    // deselection before an insertion.
    MUCommand *pLocal = nullptr;
};

// Resolves the target symbol and scene, puts the symbol into the page's layout context, lets each
// valid record add its actions to one of two commands, then puts the old context back. If the
// document, symbol or scene is missing, the result is returned as it was constructed.
MUCanvasEdits::Commands MUCanvasEdits::buildFromPacket(const QByteArray &baPacket, QObject *pSender)
{
    Commands result;
    if (!m_pDocument)
        return result;
    const MUCanvasCommandPacket packet = MUCanvasCommandPacket::parse(baPacket);
    MUSymbol *pRoot = m_pDocument;
    MUResourceManager *pResources = pRoot->getResourceManager();
    MUSymbol *pSymbol = nullptr;
    if (packet.symbolResourceId == -1) {
        pSymbol = pRoot;
    } else if (pResources) {
        MUResource *pResource = pResources->findResourceById(packet.symbolResourceId);
        pSymbol = pResource ? pResources->getSymbolForResource(pResource) : nullptr;
    }
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUScene *pScene = pScenes ? pScenes->getSceneById(packet.sceneId) : nullptr;
    // Leaving here is still free of cleanup: no layout has been switched and no command allocated
    // yet.
    if (!pScene)
        return result;

    // Both values are remembered before any switch, as they are what the end of the method
    // restores.
    const LayoutKey oldLayout = pSymbol->getCurrentLayoutId(false);
    const bool bOldResponsive = pSymbol->isResponsiveMode();
    // Switching walks every element of every scene: only when the page's
    // layout context is not the symbol's own.
    const LayoutKey pageLayout(packet.hLayoutId, packet.vLayoutId);
    const bool bSwitch = pageLayout != oldLayout || packet.responsive != bOldResponsive;
    if (bSwitch) {
        pSymbol->setCurrentLayoutId(pageLayout);
        pSymbol->setResponsiveMode(packet.responsive);
    }

    Context context;
    context.pSymbol = pSymbol;
    context.pScene = pScene;
    context.pCommand = new MUCommand(m_pDocument, packet.text, pSender, nullptr);
    // Shares the undo text of the first command but has no sender from the start.
    context.pLocal = new MUCommand(m_pDocument, packet.text, nullptr, nullptr);
    MUCanvasCommandPacket::Params params;
    for (const QJsonValue &jvRecord : packet.actions) {
        // Each record is read once: the check and the command take the same
        // values.
        int nCmd = 0;
        // An array entry that is not an object becomes an empty one and fails in readRecord for
        // lack of a command number. The order matters: readRecord fills nCmd and params, which the
        // check then uses. Breakpoint ids are checked against the packet's symbol.
        if (!MUCanvasCommandPacket::readRecord(jvRecord.toObject(), nCmd, params)
            || !MUCanvasCommandPacket::isValidRecord(nCmd, params, pSymbol))
            continue;
        QList<MUCmdParam *> lsParams;
        lsParams.reserve(params.size());
        for (const MUCanvasCommandPacket::Param &param : qAsConst(params)) {
            auto *pParam = new MUCmdParam();
            pParam->parseTypeAndValue(param.jvType, param.jvValue);
            lsParams.append(pParam);
        }
        // Handlers must copy what they need out of lsParams, because the parameters are deleted as
        // soon as the record is done.
        handleRecord(context, nCmd, lsParams);
        // A new element the record did not hand to an action goes with it.
        for (MUCmdParam *pParam : qAsConst(lsParams)) {
            // insertElement sets its parameter to null once an action has the element, so the
            // delete then does nothing. If the handler returned early, the element is still here
            // and would leak without this. An element its parameter owns is left to that
            // parameter.
            if (pParam && pParam->getType() == MUCmdParam::Element && !pParam->ownsObject())
                delete pParam->getAsElement();
        }
        qDeleteAll(lsParams);
    }

    // The comparison with the old state also catches a layout changed by the handling of a record,
    // when the page's own context needed no switch.
    if (bSwitch || pSymbol->getCurrentLayoutId(false) != oldLayout || pSymbol->isResponsiveMode() != bOldResponsive) {
        pSymbol->setCurrentLayoutId(oldLayout);
        pSymbol->setResponsiveMode(bOldResponsive);
    }

    // Either command can end up without actions: a stage resize fills only pLocal, a selection
    // only pCommand.
    result.pCommand = MUCommand::unlessEmpty(context.pCommand);
    result.pLocal = MUCommand::unlessEmpty(context.pLocal);
    return result;
}

// Relies on isValidRecord having checked kinds and ranges, and itself checks only what the model
// must answer, such as whether the element exists in the packet's scene. A record that finds no
// target adds nothing. Several cases set the command's text, so with several records in a packet
// the last one to set it wins.
void MUCanvasEdits::handleRecord(Context &context, int nCmd, const QList<MUCmdParam *> &lsParams)
{
    MUCommand *pCommand = context.pCommand;
    MUSymbol *pSymbol = context.pSymbol;
    MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
    switch (nCmd) {
    case MUCommandAction::AddElement:
        insertElement(context, lsParams);
        break;
    case MUCommandAction::AddAnchorPoint:
    case MUCommandAction::RemoveAnchorPoint:
    case MUCommandAction::ChangeAnchorPoint:
        editAnchor(context, nCmd, lsParams);
        break;
    case MUCommandAction::SelectElement: {
        MUElement *pElement = context.pScene->findElementById(intAt(lsParams, 0));
        if (!pElement)
            break;
        auto *pAction = new MUCommandAction(MUCommandAction::SelectElement, m_pDocument, 2, false);
        // The false given with a model object means that the parameter does not own it, so
        // deleting the action leaves the element alone. New objects are passed with true instead.
        pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(boolAt(lsParams, 1));
        pCommand->addAction(pAction);
        break;
    }
    case MUCommandAction::ChangeStageWidth:
    case MUCommandAction::ChangeStageHeight: {
        // The stage records apply to the document's current symbol, not to the symbol named in the
        // packet.
        MUSymbol *pEdited = m_pDocument->getCurrentSymbol();
        if (!pEdited)
            break;
        auto *pAction = new MUCommandAction(nCmd, m_pDocument, 2, false);
        pAction->m_lsParams << new MUCmdParam(pEdited, false) << new MUCmdParam(intAt(lsParams, 0));
        context.pLocal->addAction(pAction);
        break;
    }
    case MUCommandAction::ChangeBreakpointSize: {
        if (!pBreakpoints)
            break;
        pCommand->setText(canvasTr("Update Breakpoint"));
        const bool bHorizontal = intAt(lsParams, 0) == 0;
        const auto eDirection = bHorizontal ? MUBreakpointManager::Horizontal : MUBreakpointManager::Vertical;
        const int nId = intAt(lsParams, 1);
        // The requested size goes through the breakpoint manager first, and the result is what
        // update gets below.
        const int nSize = pBreakpoints->validate(eDirection, nId, intAt(lsParams, 2));
        // Must be read before update, as the action carries the size from before the edit. The new
        // size is written straight to the manager, not through the action.
        const int nOld = bHorizontal ? pBreakpoints->getHBreakpoint(nId) : pBreakpoints->getVBreakpoint(nId);
        auto *pAction = new MUCommandAction(MUCommandAction::ChangeBreakpointSize, m_pDocument, 4, true);
        pAction->m_lsParams << new MUCmdParam(pSymbol, false) << new MUCmdParam(bHorizontal ? 0 : 1)
                            << new MUCmdParam(nId) << new MUCmdParam(nOld);
        pCommand->addAction(pAction);
        pBreakpoints->update(eDirection, nId, nSize);
        // With the changed breakpoint, the symbol's unchanged width and height may fit a different
        // one. If so, the switch to it joins the same command, after the size action.
        if (pSymbol->isResponsiveMode()) {
            const LayoutKey fit = pBreakpoints->getBreakpointBySize(pSymbol->getWidth(), pSymbol->getHeight());
            if (fit != pBreakpoints->getCurrentId(true)) {
                pCommand->createActionsToChangeCurrentBreakpoint(pSymbol, fit.first, fit.second, true, false);
                pCommand->setSender(nullptr);
            }
        }
        break;
    }
    case MUCommandAction::ChangeCurrentLayout:
        if (!pBreakpoints)
            break;
        context.pLocal->createActionsToChangeCurrentBreakpoint(pSymbol, intAt(lsParams, 0), intAt(lsParams, 1),
                                                               boolAt(lsParams, 2), false);
        break;
    case MUElementCommandAction::ChangeGeometry:
        changeGeometry(context, lsParams);
        break;
    case MUElementCommandAction::ChangeText:
        changeText(context, lsParams);
        break;
    case MUElementCommandAction::ChangeShapeAdjustments: {
        // The cast gives null both for an unknown id and for an element of another type, so one
        // test covers the two.
        auto *pShape = qobject_cast<MUAutoShape *>(context.pScene->findElementById(intAt(lsParams, 0)));
        if (!pShape || !pBreakpoints)
            break;
        pCommand->setText(canvasTr("Change Shape Adjustment"));
        pCommand->setSender(nullptr);
        const int nCount = intAt(lsParams, 1);
        const LayoutKey own = pShape->getCurrentLayoutID();
        // Every layout gets an action with the same values; only the inherit flag and the layout
        // ids differ. The element is moved to each layout because isInherit answers for its
        // current one, and it is put back after the loop.
        for (const LayoutKey &layout : pBreakpoints->getAllBreakpointIds(true)) {
            pShape->setCurrentLayoutID(layout);
            // Five fixed parameters come before the values: shape, count, inherit flag and two
            // layout ids. Two adjustments thus make 7 parameters, the values being read from
            // packet parameters 2 and 3.
            auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeShapeAdjustments, m_pDocument,
                                                       5 + nCount, false);
            pAction->m_lsParams << new MUCmdParam(static_cast<MUElement *>(pShape), false) << new MUCmdParam(nCount)
                                << new MUCmdParam(pShape->isInherit(MU::PropShapeSettings))
                                << new MUCmdParam(layout.first) << new MUCmdParam(layout.second);
            for (int i = 0; i < nCount; ++i)
                pAction->m_lsParams << new MUCmdParam(doubleAt(lsParams, 2 + i));
            pCommand->addAction(pAction);
        }
        pShape->setCurrentLayoutID(own);
        break;
    }
    case MUElementCommandAction::ChangeFreeFormPath: {
        auto *pShape = dynamic_cast<MUFreeFormShape *>(context.pScene->findElementById(intAt(lsParams, 0)));
        if (!pShape || !pBreakpoints)
            break;
        // Serves as a template only. Each action receives and owns its own clone, so no two
        // actions free the same path, and the template goes when the case ends.
        std::unique_ptr<MUBezierPath> pPath(parsePath(stringAt(lsParams, 1)));
        const bool bResponsive = pSymbol->isResponsiveMode();
        const LayoutKey own = pShape->getCurrentLayoutID();
        for (const LayoutKey &layout : pBreakpoints->getAllBreakpointIds(true)) {
            pShape->setCurrentLayoutID(layout);
            const bool bInherit = pShape->isInherit(MU::PropFreeFormPath);
            bool bFlag = false;
            // In responsive mode every layout gets the path, and all but an inheriting base layout
            // are marked as having their own. Otherwise a layout with its own path keeps it, and
            // the rest keep their flag. With breakpoint A inheriting and B not, responsive mode
            // writes both with false, while the other mode writes A with true and skips B.
            if (bResponsive) {
                bFlag = layout == kBaseLayout && bInherit;
            } else {
                if (layout != kBaseLayout && !bInherit)
                    continue;
                bFlag = bInherit;
            }
            auto *pAction =
                new MUElementCommandAction(MUElementCommandAction::ChangeFreeFormPath, m_pDocument, 5, false);
            pAction->m_lsParams << new MUCmdParam(static_cast<MUElement *>(pShape), false)
                                << new MUCmdParam(pPath->clone(), true)
                                << new MUCmdParam(QMap<int, bool>{{int(MU::PropFreeFormPath), bFlag}})
                                << new MUCmdParam(layout.first) << new MUCmdParam(layout.second);
            pCommand->addAction(pAction);
        }
        pShape->setCurrentLayoutID(own);
        break;
    }
    case MUElementCommandAction::ChangeEditPoint: {
        auto *pShape = dynamic_cast<MUFreeFormShape *>(context.pScene->findElementById(intAt(lsParams, 0)));
        if (!pShape)
            break;
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeEditPoint, m_pDocument, 2, false);
        pAction->m_lsParams << new MUCmdParam(static_cast<MUElement *>(pShape), false)
                            << new MUCmdParam(boolAt(lsParams, 1));
        pCommand->addAction(pAction);
        break;
    }
    default:
        break;
    }
}

// Finishes the new element according to its kind, then hands it to an AddElement action. Until
// that point the element belongs to the record, so an early return leaves it to the cleanup in
// buildFromPacket.
void MUCanvasEdits::insertElement(Context &context, const QList<MUCmdParam *> &lsParams)
{
    MUCmdParam *pParam = lsParams.value(0);
    MUElement *pElement = pParam ? pParam->getAsElement() : nullptr;
    if (!pElement)
        return;
    MUCommand *pCommand = context.pCommand;
    pCommand->setText(canvasTr("Insert %1").arg(canvasTr(pElement->getKindName().toUtf8().constData())));
    // The drawn element becomes the selection alone. The old selection is
    // dropped outside the history, as for every other insertion.
    context.pLocal->createActionsForDeselectAll(context.pScene->getSelectedElements(true), nullptr);
    if (pElement->getType() == MU::ElementShape) {
        auto *pShape = static_cast<MUAutoShape *>(pElement);
        pShape->setAutoShapeType(intAt(lsParams, 1));
        QVector<double> vecValues;
        const int nCount = intAt(lsParams, 2);
        // The values follow the count: for a count of 2 they are parameters 3 and 4.
        for (int i = 0; i < nCount; ++i)
            vecValues << doubleAt(lsParams, 3 + i);
        pShape->setAdjustments(vecValues);
    } else if (pElement->getType() == MU::ElementFreeForm) {
        auto *pShape = static_cast<MUFreeFormShape *>(pElement);
        const int nShapeType = intAt(lsParams, 1);
        pShape->setAutoShapeType(nShapeType);
        // Type 591 gets an arrow at its end only, 592 one at both ends.
        if (nShapeType == 591 || nShapeType == 592) {
            auto *pStyle = new MUFreeFormArrowStyle();
            if (nShapeType == 592) {
                pStyle->m_nStartArrowType = 1;
                pStyle->m_nStartArrowSize = 8;
            }
            pStyle->m_nEndArrowType = 1;
            pStyle->m_nEndArrowSize = 8;
            // The record frees no style it lets go of.
            delete pShape->getArrowStyle();
            pShape->setArrowStyle(pStyle);
        }
        MUBezierPath *pPath = parsePath(stringAt(lsParams, 2));
        // The new path is attached only after the styling below, so code in between has to ask
        // pPath about the path and not the shape.
        delete pShape->getPath();
        // An open path loses its fill, so the solid border is what draws it. A closed path gets a
        // solid fill and keeps the border it came with.
        if (!pPath->isClosedPath()) {
            if (MUBorder *pBorder = pShape->getBorder()) {
                pBorder->setStyle(MUBorder::BorderSolid);
                pBorder->setColor(QColor(74, 134, 232, 255));
                if (nShapeType >= 590 && nShapeType <= 592)
                    pBorder->setWidth(5);
            }
            if (MUBackground *pBackground = pShape->getBackground())
                pBackground->setFillStyle(MUBackground::FillNone);
        } else if (MUBackground *pBackground = pShape->getBackground()) {
            pBackground->setFillStyle(MUBackground::FillSolid);
        }
        pShape->setPath(pPath);
    }
    auto *pAction = new MUCommandAction(MUCommandAction::AddElement, m_pDocument, 3, false);
    // With true the action takes ownership. The record's parameter has to be emptied right
    // afterwards, or the cleanup in buildFromPacket would delete an element that the action still
    // uses.
    pAction->m_lsParams << new MUCmdParam(pElement, true) << new MUCmdParam(-1)
                        << new MUCmdParam(context.pScene, false);
    // The action has the element now.
    pParam->setValue(static_cast<MUElement *>(nullptr), false);
    pCommand->addAction(pAction);
    MUBreakpointManager *pBreakpoints = context.pSymbol->getBreakpointManager();
    const QVector<LayoutKey> lsLayouts = pBreakpoints ? pBreakpoints->getAllBreakpointIds(false) : QVector<LayoutKey>();
    // The element is new to the symbol, so its properties are prepared for the symbol's
    // breakpoints before it is placed in one. The layout set next is the symbol's as it stands
    // during the packet, before buildFromPacket restores the old one.
    pElement->prepareLayoutProperty(lsLayouts, false, kBaseLayout);
    pElement->setCurrentLayoutID(context.pSymbol->getCurrentLayoutId(true));
    pCommand->setSender(nullptr);
}

// Serves the insert, remove and move records, which share the element id and the anchor index. It
// edits the location keyframe of the element's animation in the scene's current timeline, once for
// each layout the edit reaches.
void MUCanvasEdits::editAnchor(Context &context, int nCmd, const QList<MUCmdParam *> &lsParams)
{
    // The packet's own scene and its timeline: the canvas may show another
    // scene by the time the packet arrives.
    MUElement *pElement = context.pScene->findElementById(intAt(lsParams, 0));
    MUTimelineManager *pTimelines = context.pScene->getTimelineManager();
    MUTimeline *pTimeline = pTimelines ? pTimelines->getCurrentTimeline() : nullptr;
    if (!pElement || !pTimeline)
        return;
    MUCommand *pCommand = context.pCommand;
    pCommand->setSender(nullptr);
    pCommand->setText(nCmd == MUCommandAction::AddAnchorPoint      ? canvasTr("Insert Anchor Point")
                      : nCmd == MUCommandAction::RemoveAnchorPoint ? canvasTr("Remove Anchor Point")
                                                                    : canvasTr("Move Anchor Point"));
    const int nIndex = intAt(lsParams, 1);
    // A remove record has no coordinates, so these points are all zero for it and go unused.
    const QPointF ptPosition(doubleAt(lsParams, 2), doubleAt(lsParams, 3));
    const QPointF ptControl1(doubleAt(lsParams, 4), doubleAt(lsParams, 5));
    const QPointF ptControl2(doubleAt(lsParams, 6), doubleAt(lsParams, 7));
    // Parameter 8 has two meanings: a key time when an anchor is inserted, a keep-transitions flag
    // when one is moved. Both readings are taken here, but each is passed on only by its own
    // command.
    const int nKeyTime = intAt(lsParams, 8);
    const bool bKeepTransitions = lsParams.size() > 8 && boolAt(lsParams, 8);
    const bool bResponsive = context.pSymbol->isResponsiveMode();
    for (const LayoutKey &layout : getBreakpointIds(context.pSymbol)) {
        MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
        if (!pAnimation)
            continue;
        // In responsive mode a layout that inherits its location first gets an action that ends
        // the inheritance, ahead of the anchor edit. Otherwise a layout with its own location is
        // skipped, so a shared edit does not overwrite it. The base layout takes part in both
        // modes.
        if (bResponsive) {
            if (layout != kBaseLayout && pAnimation->isPropInherit(MU::PropLocation)) {
                auto *pAction = new MUCommandAction(MUCommandAction::ChangeAnimationInherits, m_pDocument, 2, false);
                pAction->m_lsParams << new MUCmdParam(pAnimation, false)
                                    << new MUCmdParam(QMap<int, bool>{{int(MU::PropLocation), false}});
                pCommand->addAction(pAction);
            }
        } else if (layout != kBaseLayout && !pAnimation->isPropInherit(MU::PropLocation)) {
            continue;
        }
        // Only a motion path has anchors; a location keyframe of another kind gives null and the
        // layout is passed over.
        auto *pKeyframe = dynamic_cast<MUMotionPathKeyframe *>(pAnimation->getKeyframe(MU::PropLocation));
        if (!pKeyframe)
            continue;
        // The anchor is created inside the loop, so the keyframes of different layouts do not
        // share one object.
        if (nCmd == MUCommandAction::AddAnchorPoint)
            createActionsToAddAnchorPoint(pCommand, pKeyframe, nIndex,
                                          new MUAnchorPoint(ptPosition, ptControl1, ptControl2, nKeyTime), pTimeline);
        else if (nCmd == MUCommandAction::RemoveAnchorPoint)
            pCommand->createActionsToDeleteAnchorPoint(pTimeline, pKeyframe, nIndex, layout);
        else
            createActionsToMoveAnchorPoint(pCommand, pKeyframe, nIndex, ptPosition, ptControl1, ptControl2,
                                           bKeepTransitions);
    }
}

// True when at least one position or translation id is present and no size or scale id is. Left
// with top gives true, left with width false. Other ids do not count: rotation alone gives false,
// rotation with left gives true. An empty list gives false.
bool MUCanvasEdits::isMoveOnly(const QList<int> &lsIds)
{
    bool bMoves = false;
    bool bSizes = false;
    for (int nId : lsIds) {
        bMoves = bMoves || nId == MU::PropLeft || nId == MU::PropTop || nId == MU::PropTranslateX
                 || nId == MU::PropTranslateY || nId == MU::PropTranslateZ;
        bSizes = bSizes || nId == MU::PropWidth || nId == MU::PropHeight || nId == MU::PropScaleX
                 || nId == MU::PropScaleY || nId == MU::PropScaleZ;
    }
    return bMoves && !bSizes;
}

void MUCanvasEdits::changeGeometry(Context &context, const QList<MUCmdParam *> &lsParams)
{
    const QList<int> lsIds = lsParams.value(4) ? lsParams.value(4)->getAsIntList() : QList<int>();
    // One value must follow for each id: two ids need 7 parameters, with the values at 5 and 6.
    // Without the test a missing value would silently read as 0. The minimum of 6 also rules out
    // an empty id list.
    if (lsParams.size() < 6 || lsParams.size() != lsIds.size() + 5)
        return;
    MUElement *pElement = context.pScene->findElementById(intAt(lsParams, 0));
    if (!pElement)
        return;
    MUCommand *pCommand = context.pCommand;
    pCommand->setSender(nullptr);
    // Unlike the other edits, this one keeps the undo text sent by the page and only fills in for
    // an empty one.
    if (pCommand->text().isEmpty())
        pCommand->setText(canvasTr("Change Geometry"));
    const bool bMoveOnly = isMoveOnly(lsIds);
    const bool bResponsive = context.pSymbol->isResponsiveMode();
    const bool bAuto = m_pDocument->isAutoKeyframeMode();
    const LayoutKey own = pElement->getCurrentLayoutID();
    for (const LayoutKey &layout : getBreakpointIds(context.pSymbol)) {
        // Units, present values, inherit flags and the prepared parameters are all read in the
        // element's current layout, so this must come before them.
        pElement->setCurrentLayoutID(layout);
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, m_pDocument, 0, false);
        pAction->prepareChangeGeometryParams(pElement);
        QMap<int, bool> mapInherits;
        for (int k = 0; k < lsIds.size(); ++k) {
            const int nId = lsIds.at(k);
            double dValue = doubleAt(lsParams, 5 + k);
            if (isScaledByHundred(pElement, nId))
                dValue /= 100.0;
            const double dCurrent = presentGeometry(pElement, nId);
            bool bInherit = pElement->isInherit(nId);
            if (bResponsive) {
                // Decides whether the inherit flag stays as it is: in the base layout, in
                // auto-keyframe mode, when the layout already has its own value, or when the
                // property or its companion has a keyframe there.
                const bool bKeep = layout == kBaseLayout || bAuto || !bInherit
                                   || hasKeyframe(pElement, MU::ElementProperty(nId), layout, context.pScene)
                                   || (companionOf(nId) != nId
                                       && hasKeyframe(pElement, MU::ElementProperty(companionOf(nId)), layout,
                                                      context.pScene));
                // An inherited value stays inherited only if the packet does not really change it.
                // With 100 present, 100.000001 is within the tolerance and stays inherited, while
                // 120 makes the value the layout's own.
                if (!bKeep)
                    bInherit = std::fabs(dValue - dCurrent) <= 1e-05;
            } else if (layout != kBaseLayout) {
                // A layout with its own value keeps it. If it has 40 and the packet says 100,
                // dValue becomes 40, equals the present value and is skipped. A layout that
                // inherits 60 goes on with 100, its flag still true.
                if (!bInherit)
                    dValue = dCurrent;
                if (dValue == dCurrent)
                    continue;
            }
            // Holds exactly the ids written to this action, so an empty map below means that the
            // layout has nothing to change.
            mapInherits[nId] = bInherit;
            if (isEnumId(nId))
                pAction->setChangeGeometryProperty(MU::ElementProperty(nId), int(dValue));
            else
                pAction->setChangeGeometryProperty(MU::ElementProperty(nId), dValue);
        }
        // The action has not been added to the command yet, so it has to be freed here.
        if (mapInherits.isEmpty()) {
            delete pAction;
            continue;
        }
        pAction->param(3)->setValue(mapInherits);
        pCommand->addAction(pAction);
        // Keyframes follow only in the layout the element was in when the record arrived. The call
        // comes after the flags are set, so that it sees the finished action.
        if (layout == own)
            updateGeometryKeyframes(pAction, pCommand, bMoveOnly, context.pScene);
    }
    pElement->setCurrentLayoutID(own);
}

// Builds each layout's action from the text's present state and then overwrites only the
// parameters whose packet value differs. The layout the symbol is in takes all the differing
// values, the other layouts only those they inherit.
void MUCanvasEdits::changeText(Context &context, const QList<MUCmdParam *> &lsParams)
{
    auto *pText = qobject_cast<MUText *>(context.pScene->findElementById(intAt(lsParams, 0)));
    if (!pText)
        return;
    MUCommand *pCommand = context.pCommand;
    pCommand->setSender(nullptr);
    pCommand->setText(canvasTr("Change Text"));
    MUSymbol *pSymbol = context.pSymbol;
    MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
    const QVector<LayoutKey> lsLayouts =
        pBreakpoints ? pBreakpoints->getAllBreakpointIds(true) : QVector<LayoutKey>{kBaseLayout};
    // The two layouts play different parts: own is where the text element is put back, current is
    // the symbol's layout, which the edit is aimed at.
    const LayoutKey own = pText->getCurrentLayoutID();
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    const bool bResponsive = pSymbol->isResponsiveMode();
    const MUFontKinds kinds = pText->pageFontKinds();
    const auto argb = [&lsParams](int nFirst) {
        // Packs four consecutive parameters into one number of the form 0xAARRGGBB, the form
        // compared with and stored in the action. Opaque red, 255, 0, 0, 255, gives 0xffff0000,
        // which is -65536 as an int.
        return static_cast<int>(QColor(intAt(lsParams, nFirst), intAt(lsParams, nFirst + 1),
                                       intAt(lsParams, nFirst + 2), intAt(lsParams, nFirst + 3))
                                    .rgba());
    };
    // {action parameter, inherit id, packet value}, in the order of the edit.
    struct Entry {
        int nActionParam;
        int nInheritId;
        QVariant vValue;
    };
    // Packet positions and action positions differ, so each pair must be kept in step by hand.
    // Bold, for example, is packet parameter 2, action parameter 4 and inherit id 52.
    const QList<Entry> lsEntries = {
        {10, MU::PropTextColor, argb(8)},         {11, MU::PropHighlightColor, argb(12)},
        {1, 61, stringAt(lsParams, 1)},           {4, 52, boolAt(lsParams, 2)},
        {7, 53, boolAt(lsParams, 3)},             {8, 54, boolAt(lsParams, 4)},
        {9, 55, boolAt(lsParams, 5)},             {3, MU::PropFontSize, intAt(lsParams, 6)},
        {2, 51, stringAt(lsParams, 7)},           {6, MU::PropWordSpacing, intAt(lsParams, 16)},
        {5, MU::PropLetterSpacing, intAt(lsParams, 17)},
    };
    for (const LayoutKey &layout : lsLayouts) {
        // In responsive mode the edit stays within the current layout. Otherwise the loop visits
        // all layouts.
        if (bResponsive && layout != current)
            continue;
        pText->setCurrentLayoutID(layout);
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeText, m_pDocument, 0, false);
        pAction->prepareChangeTextPrams(pText);
        // Only the preparation needs the text in this layout. Putting it back at once keeps the
        // early exits below from leaving it there; later questions name the layout explicitly.
        pText->setCurrentLayoutID(own);
        // The entries address action parameters up to 11 without further checks, so an action that
        // was not fully prepared is dropped here.
        if (!pAction->hasAtLeastParams(19)) {
            delete pAction;
            continue;
        }
        QMap<int, bool> mapOwn;
        for (const Entry &entry : lsEntries) {
            // Outside the current layout, a property with its own value is left alone and only
            // inherited ones follow the edit.
            if (layout != current && !pText->isInherit(entry.nInheritId, layout))
                continue;
            MUCmdParam *pParam = pAction->param(entry.nActionParam);
            bool bDiffers = false;
            switch (pParam->getType()) {
            case MUCmdParam::Int: bDiffers = pParam->getAsInt() != entry.vValue.toInt(); break;
            case MUCmdParam::Bool: bDiffers = pParam->getAsBool() != entry.vValue.toBool(); break;
            // A family counts as changed only if it differs both as a bare name and in the form
            // given to the page. A stored Arial that comes back as 'Arial' in quotes is therefore
            // no change.
            default:
                // The page has the family as it was given: with its generic
                // family after it, which is no change of the project's.
                bDiffers = entry.nInheritId == 51
                               ? familyName(pParam->getAsString()) != familyName(entry.vValue.toString())
                                     && muPageFontFamily(pParam->getAsString(), kinds) != entry.vValue.toString()
                               : pParam->getAsString() != entry.vValue.toString();
                break;
            }
            if (!bDiffers)
                continue;
            // The flag false means that the property is no longer inherited. It is recorded only
            // for real changes, so untouched properties go on inheriting.
            mapOwn[entry.nInheritId] = false;
            // The parameter's present type chooses the conversion, so the new value keeps the type
            // the action was prepared with.
            switch (pParam->getType()) {
            case MUCmdParam::Int: pParam->setValue(entry.vValue.toInt()); break;
            case MUCmdParam::Bool: pParam->setValue(entry.vValue.toBool()); break;
            default: pParam->setValue(entry.vValue.toString()); break;
            }
        }
        pCommand->addAction(pAction);
        // Values changed in a breakpoint other than the base become that layout's own, which takes
        // a separate action after the text change. The base layout gets none, nor do other
        // layouts, whose changed properties stay inherited.
        if (layout != kBaseLayout && layout == current && !mapOwn.isEmpty()) {
            auto *pInherits = new MUCommandAction(MUCommandAction::ChangeElementInherits, m_pDocument, 4, false);
            pInherits->m_lsParams << new MUCmdParam(static_cast<MUElement *>(pText), false)
                                  << new MUCmdParam(layout.first) << new MUCmdParam(layout.second)
                                  << new MUCmdParam(mapOwn);
            pCommand->addAction(pInherits);
        }
        // As with geometry, keyframes are updated for one layout only, here the symbol's current
        // one, and after the action has its final values.
        if (layout == current)
            updateTextKeyframes(pAction, pCommand, context.pScene);
    }
}
