// Paste and drop on the canvas as commands: elements copied on a canvas
// (with the resources, functions and animations they need), plain text,
// resource ids of the resources panel and files from outside.
#include "commands/canvas/mucanvaspaste.h"

#include "commands/canvas/mucanvasinsertion.h"
#include "commands/canvas/mucanvastranslation.h"
#include "commands/canvas/musymbolchecks.h"
#include "commands/canvas/musymbollayouts.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muresourcetransfer.h"
#include "commands/mutextcommandvalidator.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muclipboard.h"
#include "model/document/mucontentcopier.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/elements/musymbolelement.h"
#include "model/elements/mutext.h"
#include "model/elements/mutextproperty.h"
#include "model/resources/mediaresource.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/geometry/mumatrix4x4.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Step in scene units, right and down, between elements placed by one paste of ids or files. The
// fourth one placed (n = 3) starts 150 units right of and below the drop point.
constexpr double kCascade = 50.0;

// Null when the document, its current symbol or that symbol's scene manager is missing. The paste
// methods test this one result and then use the current symbol without another check, since a
// scene implies a symbol.
MUScene *currentScene(MUDocument *pDocument)
{
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pManager = pSymbol ? pSymbol->getSceneManager() : nullptr;
    return pManager ? pManager->getCurrentScene() : nullptr;
}

// Layout the element was shown in when copied, from a two-number array: [2, 1] gives LayoutKey(2,
// 1).
LayoutKey copiedLayout(const QJsonObject &joEntry)
{
    const QJsonArray jaLayout = joEntry.value(QStringLiteral("currentBreakpoint")).toArray();
    // A missing value or one of another length falls back to the base layout, so entries without
    // this key still paste.
    if (jaLayout.size() != 2)
        return kBaseLayout;
    return LayoutKey(jaLayout.at(0).toInt(0), jaLayout.at(1).toInt(0));
}

// Element data of another program names functions by ids that mean
// nothing here: its "Run JavaScript" actions run no function.
QJsonObject withoutFunctionIds(const QJsonObject &joElement)
{
    // Works on copies from top to bottom: QJson objects and arrays are values, so a changed
    // listener has to be written back into its array, and the array back into the element. Without
    // those inserts the result would equal the input.
    QJsonObject joOut = joElement;
    const QJsonValue jvEvents = joElement.value(QStringLiteral("events"));
    if (jvEvents.isArray()) {
        QJsonArray jaEvents = jvEvents.toArray();
        for (int i = 0; i < jaEvents.size(); ++i) {
            QJsonObject joListener = jaEvents.at(i).toObject();
            if (joListener.value(QStringLiteral("action")).toInt(-1) != MUEventListener::ActionRunJavaScript)
                continue;
            QJsonObject joData = joListener.value(QStringLiteral("action_data")).toObject();
            // An id kept as it came could match an unrelated function of this project, so it is
            // overwritten even where action_data was missing; the insert then creates the object.
            joData.insert(QStringLiteral("function_id"), -1);
            joListener.insert(QStringLiteral("action_data"), joData);
            jaEvents.replace(i, joListener);
        }
        joOut.insert(QStringLiteral("events"), jaEvents);
    }
    const QJsonValue jvChildren = joElement.value(QStringLiteral("children"));
    if (jvChildren.isArray()) {
        QJsonArray jaChildren = jvChildren.toArray();
        // Descends the whole tree, since listeners of nested children carry function ids just like
        // those of the pasted element itself.
        for (int i = 0; i < jaChildren.size(); ++i)
            jaChildren.replace(i, withoutFunctionIds(jaChildren.at(i).toObject()));
        joOut.insert(QStringLiteral("children"), jaChildren);
    }
    return joOut;
}

// Key and value start out as the same source resource. processResourceMap gets this map later, and
// pasteElements then reads a null value as a copy that failed. An entry already present is left as
// it is.
void addResource(QMap<MUResource *, MUResource *> &mapResources, MUResource *pResource)
{
    if (pResource && !mapResources.contains(pResource))
        mapResources.insert(pResource, pResource);
}

// Accepts null because pasteElements passes its source document through here, and that is null for
// data from another program.
MUResourceManager *resourcesOf(MUDocument *pDocument)
{
    return pDocument ? pDocument->getResourceManager() : nullptr;
}

} // namespace

// ------------------------------------------------------------- viewport

QPointF MUCanvasViewport::toScene(const QPointF &ptView) const
{
    // A zoom of zero or less counts as 1, which keeps the division defined. With zoom 2, scene
    // offset (100, 50) and no scroll, view point (300, 200) becomes scene point (100, 75).
    const double dZ = dZoom > 0 ? dZoom : 1.0;
    return QPointF((ptView.x() - ptSceneOffset.x() + ptScroll.x()) / dZ,
                   (ptView.y() - ptSceneOffset.y() + ptScroll.y()) / dZ);
}

QPointF MUCanvasViewport::toView(const QPointF &ptScene) const
{
    // Reverse of toScene for a positive zoom: scene point (100, 75) with zoom 2, offset (100, 50)
    // and no scroll gives (300, 200) again. Any change to one formula has to be made in the other.
    return QPointF(ptScene.x() * dZoom + ptSceneOffset.x() - ptScroll.x(),
                   ptScene.y() * dZoom + ptSceneOffset.y() - ptScroll.y());
}

bool MUCanvasViewport::isVisible(const QPointF &ptView) const
{
    // Takes view coordinates, so scene points go through toView first. Points exactly on the
    // border count as visible.
    return ptView.x() >= 0 && ptView.x() <= nWidth && ptView.y() >= 0 && ptView.y() <= nHeight;
}

QPointF MUCanvasViewport::centreInScene() const
{
    return toScene(QPointF(nWidth / 2, nHeight / 2));
}

// ------------------------------------------------------------ resources

qint64 getCopiedResources(QMap<MUResource *, MUResource *> &mapResources, const QList<MUElement *> &lsElements,
                          MUDocument *pSrc, MUDocument *pDst)
{
    // Collects into mapResources what the elements use, nested children and the scenes of shown
    // symbols included, and returns the bytes still to be copied. The map is shared by the
    // recursive calls and may already hold entries; the elements must still point at resources of
    // pSrc, so this runs before updateResourceMap.
    MUResourceManager *pSource = resourcesOf(pSrc);
    if (!pSource)
        return 0;
    // Fonts named by the elements of this call. Recursive calls fill a list of their own and do
    // their own font matching below, so nothing has to be handed back up.
    QList<MUExportedFontInfo> lsFonts;
    for (MUElement *pElement : lsElements) {
        if (!pElement)
            continue;
        pElement->getExportedFontInfo(lsFonts);
        // The returned size is dropped on purpose: the total is computed from the whole map at the
        // end, and adding up the partial results would count shared resources more than once.
        if (!pElement->getChildren().isEmpty())
            getCopiedResources(mapResources, pElement->getChildren(), pSrc, pDst);
        switch (pElement->getType()) {
        case MU::ElementImage:
            addResource(mapResources, static_cast<MUImage *>(pElement)->getImageResource());
            break;
        case MU::ElementAudio:
        case MU::ElementVideo:
            addResource(mapResources, static_cast<MUMedia *>(pElement)->getMediaResource());
            break;
        case MU::ElementHTMLWidget:
            addResource(mapResources, static_cast<MUHTMLWidget *>(pElement)->getHTMLResource());
            break;
        case MU::ElementSymbol: {
            MUResource *pResource = static_cast<MUSymbolElement *>(pElement)->getSymbolResource();
            if (!pResource)
                break;
            // A symbol resource already in the map has been walked: symbols
            // that show each other end here.
            if (mapResources.contains(pResource))
                break;
            // Has to come before the walk through the symbol's scenes. If symbol A shows B and B
            // shows A, the second visit to A finds it in the map and stops; added afterwards, the
            // recursion would not end.
            addResource(mapResources, pResource);
            MUSymbol *pSymbol = pSource->getSymbolForResource(pResource);
            MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
            if (pScenes) {
                for (MUScene *pScene : pScenes->getScenes())
                    getCopiedResources(mapResources, pScene->getChildren(), pSrc, pDst);
            }
            break;
        }
        default:
            break;
        }
        // Stands outside the switch because a background image is independent of the element type:
        // a symbol instance can contribute both its symbol and a background.
        if (MUBackground *pBackground = pElement->getBackground())
            addResource(mapResources, pBackground->getImageResource());
    }

    // Fonts are matched by family name, as elements name a family and hold no pointer to a font
    // resource. Without a target document there is nothing to compare with and fonts are left out.
    const QList<MUResource *> lsSourceFonts = pSource->getResourcesByType(MUResource::ResourceFont, true);
    MUResourceManager *pTarget = resourcesOf(pDst);
    if (!lsSourceFonts.isEmpty() && pTarget) {
        QStringList lsTargetFamilies;
        for (MUResource *pFont : pTarget->getResourcesByType(MUResource::ResourceFont, false)) {
            auto *pFontResource = dynamic_cast<MUFontResource *>(pFont);
            if (pFontResource && pFontResource->m_pGoogleFontInfo)
                lsTargetFamilies << pFontResource->m_pGoogleFontInfo->getFamily();
        }
        for (MUResource *pFont : lsSourceFonts) {
            auto *pFontResource = dynamic_cast<MUFontResource *>(pFont);
            if (!pFontResource || !pFontResource->m_pGoogleFontInfo)
                continue;
            const QString strFamily = pFontResource->m_pGoogleFontInfo->getFamily();
            // A family the target already offers is not copied again, even if its font resource
            // there has a different uuid.
            if (strFamily.isEmpty() || lsTargetFamilies.contains(strFamily))
                continue;
            const bool bUsed = std::any_of(lsFonts.cbegin(), lsFonts.cend(), [&](const MUExportedFontInfo &font) {
                return font.m_strFamily == strFamily;
            });
            if (bUsed)
                addResource(mapResources, pFont);
        }
    }

    qint64 nTotal = 0;
    for (auto it = mapResources.cbegin(); it != mapResources.cend(); ++it) {
        // A resource whose uuid the target already knows adds nothing to the size, though it stays
        // in the map so that the elements can be pointed at the target's resource. Pasting within
        // one document therefore normally gives 0.
        if (!pTarget || !pTarget->findResourceByUuid(it.key()->getUuid()))
            nTotal += pSource->getDataSize(it.key(), false);
    }
    return nTotal;
}

// ------------------------------------------------------------- elements

MUCanvasPaste::ElementPaste MUCanvasPaste::pasteElements(MUDocument *pDocument, const QJsonArray &jaEntries,
                                                         MUDocument *pSrc, MUScene *pSrcScene,
                                                         bool bWithAnimation, const Placement &placement,
                                                         const ResourceCopy &fnCopy)
{
    // Builds the copies and one unsubmitted command in stages: parse and filter the entries, move
    // the group to its place, bring over resources and functions, then add the actions. The caller
    // passes the result to submit. pSrc is null for data of another program; then nothing is
    // copied over. An early return leaves the command unset.
    ElementPaste paste;
    MUScene *pScene = currentScene(pDocument);
    if (!pScene || jaEntries.isEmpty())
        return paste;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    const LayoutKey currentLayout = pSymbol->getCurrentLayoutId(true);
    const bool bSameDocument = pSrc == pDocument;
    MUResourceManager *pSourceResources = resourcesOf(pSrc);
    const QVector<LayoutKey> lsLayoutsWithoutBase = allLayouts(pSymbol, false);

    // Runs parallel to paste.lsElements: entry i is the JSON that element i was parsed from.
    // Skipped entries are missing from both lists, so indexes into jaEntries do not fit here.
    QList<QJsonObject> lsEntries;
    bool bHaveMinimum = false;
    QPointF ptMin;
    for (const QJsonValue &jvEntry : jaEntries) {
        QJsonObject joEntry = jvEntry.toObject();
        if (!pSrc)
            joEntry = withoutFunctionIds(joEntry);
        const int nType = joEntry.value(QStringLiteral("type")).toInt(-1);
        // Holds the new element until it is accepted; the continue statements below delete it on
        // the way out.
        std::unique_ptr<MUElement> pElement(MUElementFactory::createElement(MU::ElementType(nType)));
        if (!pElement || pElement->getType() == MU::ElementScene)
            continue;
        if (!pElement->parse(joEntry, pSourceResources))
            continue;
        // Stops a symbol from ending up inside itself. Refusals are counted for the caller,
        // whereas entries that cannot be created or parsed are passed over without a count.
        if (!canInsertElementToSymbol(pElement.get(), pSymbol, resourcesOf(pDocument))) {
            ++paste.nRefused;
            continue;
        }
        // Has to know both the layouts of the receiving symbol and the layout the entry was copied
        // in, because the two documents may define different breakpoints.
        pElement->prepareLayoutProperty(lsLayoutsWithoutBase, bSameDocument, copiedLayout(joEntry));
        pElement->setCurrentLayoutID(currentLayout);
        // The map is filled while the element still has its old id, before resetId. It collects
        // the ids of the whole group, and rewriteTargets later uses it to turn references between
        // the copies to the new ids.
        pElement->prepareIdMap(paste.mapIds);
        pElement->resetId();
        // The computed positions read and set further down need a parent to refer to; it is taken
        // away again once the group has been moved.
        pElement->setParent(pScene);
        // The group's corner starts from the first entry taken, not from a
        // skipped one.
        const QPointF ptEntry(joEntry.value(QStringLiteral("globalLeft")).toDouble(),
                              joEntry.value(QStringLiteral("globalTop")).toDouble());
        if (!bHaveMinimum) {
            ptMin = ptEntry;
            bHaveMinimum = true;
        } else {
            // Smallest left and smallest top are taken separately, so the corner may belong to no
            // single element: entries at (100, 40) and (60, 90) give (60, 40).
            ptMin.setX(std::min(ptMin.x(), ptEntry.x()));
            ptMin.setY(std::min(ptMin.y(), ptEntry.y()));
        }
        paste.lsElements.append(pElement.release());
        lsEntries.append(joEntry);
    }
    // With nothing accepted no command is made, but nRefused is still returned so that the caller
    // can say why.
    if (paste.lsElements.isEmpty())
        return paste;

    QPointF ptAnchor;
    if (placement.bOwnPlace) {
        // The paste offset is asked for in this branch and the last one, not for a paste at the
        // cursor, where the group's corner goes exactly to the pointer.
        const int nOffset = MUClipBoard::getInstance()->getPasteOffset(pSymbol->getSceneManager(), pScene->getId());
        ptAnchor = ptMin + QPointF(nOffset, nOffset);
    } else if (placement.bAtCursor) {
        ptAnchor = placement.viewport.toScene(placement.ptCursor);
    } else {
        // Keeps the copied position while its corner is on screen and otherwise uses the middle of
        // the view, so that the result can be seen. The offset is added in both cases.
        ptAnchor = placement.viewport.isVisible(placement.viewport.toView(ptMin)) ? ptMin
                                                                                  : placement.viewport.centreInScene();
        const int nOffset = MUClipBoard::getInstance()->getPasteOffset(pSymbol->getSceneManager(), pScene->getId());
        ptAnchor += QPointF(nOffset, nOffset);
    }
    // One shift for the whole group keeps the distances between its elements. With the corner at
    // (60, 40) and the anchor at (200, 200) the shift is (140, 160): an element at (100, 40) lands
    // at (240, 200), one at (60, 90) at (200, 250).
    const QPointF ptMove = ptAnchor - ptMin;
    const QVector<LayoutKey> lsLayouts = allLayouts(pSymbol, true);
    for (MUElement *pElement : qAsConst(paste.lsElements)) {
        // Positions are stored per layout, so the shift is applied in each of them, base included.
        // The setters act on the current layout, which is why it is switched here and set back
        // after the loop.
        for (const LayoutKey &layout : lsLayouts) {
            pElement->setCurrentLayoutID(layout);
            pElement->setComputedLeft(pElement->getComputedLeft() + ptMove.x());
            pElement->setComputedTop(pElement->getComputedTop() + ptMove.y());
        }
        pElement->setCurrentLayoutID(currentLayout);
        // The scene was the parent only for the geometry above; "add
        // element" takes no element that hangs in a tree.
        pElement->setParent(nullptr);
    }

    auto *pCommand = new MUCommand(pDocument, canvasTr("Paste"), nullptr, nullptr);
    if (pSrc) {
        QMap<MUResource *, MUResource *> mapResources;
        QMap<MUFunction *, MUFunction *> mapFunctions;
        QList<MUResource *> lsAddedResources;
        QList<MUFunction *> lsAddedFunctions;
        // The order in this block matters: resources and functions are gathered while the elements
        // still refer to the source, then copied, and only then are the elements switched over to
        // the copies.
        const qint64 nTotal = getCopiedResources(mapResources, paste.lsElements, pSrc, pDocument);
        MUFunctionManager *pSourceFunctions = pSrc->getFunctionManager();
        for (MUElement *pElement : qAsConst(paste.lsElements))
            pElement->prepareFunctionMap(mapFunctions, pSourceFunctions);
        // Captures locals by reference, so fnCopy has to run it before returning and may not keep
        // it for later. The size is handed over with it, which lets the caller decide how to carry
        // out the copying.
        const auto fnProcess = [&]() {
            processResourceMap(mapResources, pSrc, pDocument, lsAddedResources, lsAddedFunctions);
        };
        if (fnCopy)
            fnCopy(nTotal, fnProcess);
        else
            fnProcess();
        // Appends to the same list as processResourceMap, as copied resources can bring functions
        // of their own. This list feeds the AddFunction actions below.
        processFunctionMap(mapFunctions, pSrc, pDocument, lsAddedFunctions);
        // A null value marks a resource that could not be copied. The paste goes on without it and
        // the number is left for the caller to report.
        for (auto it = mapResources.cbegin(); it != mapResources.cend(); ++it) {
            if (!it.value())
                ++paste.nFailedResources;
        }
        for (MUElement *pElement : qAsConst(paste.lsElements)) {
            pElement->updateResourceMap(mapResources);
            pElement->updateFunctionMap(mapFunctions, pSourceFunctions);
        }
        // Functions and resources get their actions ahead of the elements, so what an element
        // refers to is in the project when the element is added.
        for (MUFunction *pFunction : qAsConst(lsAddedFunctions)) {
            auto *pAction = new MUCommandAction(MUCommandAction::AddFunction, pDocument, 3, true);
            pAction->m_lsParams << new MUCmdParam(pFunction, false)
                                << new MUCmdParam(pDocument->getFunctionManager(), false) << new MUCmdParam(-1);
            pCommand->addAction(pAction);
        }
        for (MUResource *pResource : qAsConst(lsAddedResources))
            pCommand->createActionsForAddResource(pResource, false);
    }

    // The copies come in selected and nothing else stays so, in the step
    // itself: an undo gives back the selection the paste found.
    pCommand->createActionsForDeselectAll(pScene->getSelectedElements(true), nullptr);
    for (int i = 0; i < paste.lsElements.size(); ++i) {
        MUElement *pElement = paste.lsElements.at(i);
        auto *pAction = new MUCommandAction(MUCommandAction::AddElement, pDocument, 3, false);
        pAction->m_lsParams << new MUCmdParam(pElement, true) << new MUCmdParam(-1) << new MUCmdParam(pScene, false);
        pCommand->addAction(pAction);
        // Recorded right after the element's own action, because the animations belong to that
        // element.
        pasteAnimations(lsEntries.at(i), pElement, pDocument, pSrc, pCommand, bWithAnimation);
    }
    paste.pCommand = pCommand;
    // Set only when the copies return to the very scene they came from, in the same document;
    // updateTargetIds gets null in the other cases.
    paste.pTargetScene = (pSrc && bSameDocument && pSrcScene == pScene) ? pScene : nullptr;
    return paste;
}

// Second half of a paste: references among the copies still name the old ids until this has run.
// submit calls it once the command has been reported as submitted.
void MUCanvasPaste::rewriteTargets(const ElementPaste &paste)
{
    for (MUElement *pElement : paste.lsElements)
        pElement->updateTargetIds(paste.mapIds, paste.pTargetScene);
}

void MUCanvasPaste::submit(MUDocument *pDocument, const ElementPaste &paste)
{
    // Does nothing for a paste without a command, so the result of pasteElements can be passed on
    // unchecked.
    if (!pDocument || !paste.pCommand)
        return;
    MUTextCommandValidator *pQueue = MUTextCommandValidator::getInstance();
    MUCommand *pCommand = paste.pCommand;
    // Submission may finish after this function has returned, and the document may be gone by
    // then; the QPointer turns null in that case.
    const QPointer<MUDocument> pTarget(pDocument);
    // The handler needs its own connection in order to disconnect itself, yet that exists only
    // after connect returns. The shared holder is captured first and filled afterwards.
    auto pConnection = std::make_shared<QMetaObject::Connection>();
    *pConnection = QObject::connect(pQueue, &MUTextCommandValidator::commandSubmitted, pQueue,
                                    [pConnection, pCommand, pTarget, paste](MUCommand *pDone) {
                                        // The signal reports commands of other origin too. The
                                        // pointers are compared without being followed, and the
                                        // handler stays connected until its own command comes by.
                                        if (pDone != pCommand)
                                            return;
                                        QObject::disconnect(*pConnection);
                                        // A dropped command took the copies with it.
                                        if (pTarget)
                                            rewriteTargets(paste);
                                    });
    // Submitted after connecting, so the signal is not missed even if it is sent during this call.
    // The handler holds its own copy of paste, so the caller's may go out of scope.
    pDocument->submitCommand(pCommand, false);
}

// ----------------------------------------------------------- animations

void MUCanvasPaste::pasteAnimations(const QJsonObject &joElement, MUElement *pElement, MUDocument *pDoc,
                                    MUDocument *pSrc, MUCommand *pCmd, bool bWithAnimation)
{
    // Adds animations for one pasted element on the current timeline, then recurses into its
    // children. Symbols, sounds and videos get a playback animation per layout in a plain paste as
    // well; other elements get animations only if bWithAnimation is set and the entry has some.
    if (!pElement || !pDoc || !pCmd)
        return;
    const MU::ElementType eType = pElement->getType();
    const bool bPlayback = eType == MU::ElementSymbol || eType == MU::ElementAudio || eType == MU::ElementVideo;
    MUScene *pScene = currentScene(pDoc);
    MUTimelineManager *pTimelines = pScene ? pScene->getTimelineManager() : nullptr;
    MUTimeline *pTimeline = pTimelines ? pTimelines->getCurrentTimeline() : nullptr;
    if (pTimeline && (bPlayback || bWithAnimation)) {
        const LayoutKey copied = copiedLayout(joElement);
        const bool bSameDocument = pSrc == pDoc;
        const QJsonArray jaAnims = joElement.value(QStringLiteral("anims")).toArray();
        for (const LayoutKey &layout : allLayouts(pDoc->getCurrentSymbol(), true)) {
            MUAnimation *pAnimation = bPlayback ? new MUPlaybackAnimation(pElement) : nullptr;
            if (bWithAnimation) {
                // Within one document each layout finds its own copied animation. Layout keys of
                // another document need not fit this one, so the animation of the layout shown
                // when copying is used for every layout here.
                const LayoutKey wanted = bSameDocument ? layout : copied;
                for (const QJsonValue &jvAnim : jaAnims) {
                    const QJsonObject joAnim = jvAnim.toObject();
                    // Missing ids read as -1, so an animation without them is not mistaken for one
                    // of layout 0, 0.
                    if (LayoutKey(joAnim.value(QStringLiteral("h_id")).toInt(-1),
                                  joAnim.value(QStringLiteral("v_id")).toInt(-1))
                        != wanted)
                        continue;
                    // A playback element already has its animation object from above, and the
                    // copied data is parsed into that one instead of a second.
                    if (!pAnimation)
                        pAnimation = new MUAnimation(pElement);
                    pAnimation->parse(joAnim, pTimeline, layout);
                    // The inherit flags describe relations between the layouts of the source
                    // document, which do not carry over.
                    if (!bSameDocument)
                        pAnimation->setMapPropsInherit(QMap<int, bool>());
                    // Moves the animation so that it starts at the playhead: copied with start 500
                    // and pasted at 2000, its keys and events shift by 1500 and keep their
                    // spacing.
                    const int nShift = pTimeline->getCurrentTime() - pAnimation->getStartTime();
                    if (nShift != 0) {
                        for (int i = 0; i < pAnimation->animationCount(); ++i) {
                            QAbstractAnimation *pChild = pAnimation->animationAt(i);
                            if (auto *pKeyframe = dynamic_cast<MUKeyframe *>(pChild))
                                pKeyframe->moveAllKeyValues(nShift);
                            else if (auto *pPlayback = dynamic_cast<MUPlayback *>(pChild))
                                pPlayback->moveAllEvents(nShift);
                        }
                    }
                    // One animation per layout: the first match is taken and later entries with
                    // the same ids are ignored.
                    break;
                }
                // The element was animated, but not in the wanted layout. An empty animation is
                // created so that this layout has one too; an element without any animations gets
                // none.
                if (!pAnimation && !jaAnims.isEmpty())
                    pAnimation = new MUAnimation(pElement);
            }
            if (pAnimation) {
                auto *pAction = new MUCommandAction(MUCommandAction::AddAnimation, pDoc, 3, true);
                pAction->m_lsParams << new MUCmdParam(pAnimation, false) << new MUCmdParam(pTimeline, false)
                                    << new MUCmdParam(layout);
                pCmd->addAction(pAction);
                pTimeline->addAnimation(pAnimation, layout);
            }
        }
    }
    // Children are always visited: a video inside a pasted group needs its
    // playback animation in a plain paste too.
    const QJsonArray jaChildren = joElement.value(QStringLiteral("children")).toArray();
    const QList<MUElement *> &lsChildren = pElement->getChildren();
    // Pairs children with their JSON by position, which relies on parse keeping their order. The
    // loop ends with the shorter list, so a missing or short children array is harmless.
    for (int i = 0; i < lsChildren.size() && i < jaChildren.size(); ++i)
        pasteAnimations(jaChildren.at(i).toObject(), lsChildren.at(i), pDoc, pSrc, pCmd, bWithAnimation);
}

// ------------------------------------------------- text, ids and files

QPointF MUCanvasPaste::dropPoint(const Placement &placement)
{
    // Places text, ids and files, which have no copied position of their own: the cursor if there
    // is one, else the scene's origin while it is on screen, else the middle of the view.
    if (placement.bAtCursor)
        return placement.viewport.toScene(placement.ptCursor);
    if (placement.viewport.isVisible(placement.viewport.toView(QPointF(0, 0))))
        return QPointF(0, 0);
    return placement.viewport.centreInScene();
}

QString MUCanvasPaste::plainTextToHtml(const QString &strText)
{
    // Escaping comes first; done after the replacements it would turn the inserted break tags into
    // visible text.
    QString strHtml = strText.toHtmlEscaped();
    // Windows line ends become one character before lone carriage returns are handled. The other
    // way round, one line end would give two breaks.
    strHtml.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    strHtml.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    strHtml.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return strHtml;
}

namespace {

void placeNew(MUCommand *pCommand, MUElement *pElement, MUScene *pScene, const QPointF &ptAt)
{
    // The position is written for the base layout, before the element goes into the command.
    pElement->setPositionX(ptAt.x(), kBaseLayout);
    pElement->setPositionY(ptAt.y(), kBaseLayout);
    MUCanvasInsertion::appendElement(pCommand, pElement, pScene);
}

bool isPlaybackKind(MU::ElementType eType)
{
    return eType == MU::ElementSymbol || eType == MU::ElementAudio || eType == MU::ElementVideo;
}

// placeNew, and a symbol, sound or video starts playing on every timeline.
void placeNewWithPlayback(MUCommand *pCommand, MUElement *pElement, MUScene *pScene, const QPointF &ptAt,
                          MUSymbol *pSymbol)
{
    // The element is appended first, since the playback animations that follow refer to it.
    placeNew(pCommand, pElement, pScene, ptAt);
    if (isPlaybackKind(pElement->getType()))
        MUCanvasInsertion::appendPlaybackAnimations(pCommand, pElement, pScene, pSymbol);
}

} // namespace

MUCommand *MUCanvasPaste::pasteText(MUDocument *pDocument, const QString &strText, const QPointF &ptAt)
{
    // Returns null without a current scene; otherwise the command is ready but not submitted,
    // which is left to the caller.
    MUScene *pScene = currentScene(pDocument);
    if (!pScene)
        return nullptr;
    auto *pText = new MUText();
    pText->initDefault();
    // Text from elsewhere is shown as text: markup in it stays visible and
    // never enters the project as markup.
    pText->setInnerHtml(plainTextToHtml(strText));
    auto *pCommand = new MUCommand(pDocument, canvasTr("Paste"), nullptr, nullptr);
    placeNew(pCommand, pText, pScene, ptAt);
    return pCommand;
}

MUCanvasPaste::ResourcePaste MUCanvasPaste::pasteResourceIds(MUDocument *pDocument, const QList<int> &lsIds,
                                                             const QPointF &ptAt)
{
    // Builds one command that places an element for each usable id. Unknown ids and unreadable
    // images are passed over without a count; symbols that may not go into the current one are
    // counted in nRefusedSymbols.
    ResourcePaste paste;
    MUScene *pScene = currentScene(pDocument);
    MUResourceManager *pManager = resourcesOf(pDocument);
    if (!pScene || !pManager)
        return paste;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    auto *pCommand = new MUCommand(pDocument, canvasTr("Insert Element"), nullptr, nullptr);
    // Counts placed elements, not ids, so skipped ones leave no gap: if the second of three ids is
    // refused, the third lands 50 units from the first.
    int n = 0;
    for (int nId : lsIds) {
        MUResource *pResource = pManager->findResourceById(nId);
        if (!pResource)
            continue;
        MUElement *pElement = nullptr;
        switch (pResource->getType()) {
        case MUResource::ResourceImage: {
            QPixmap pixmap;
            // The cache is tried first, under the resource's uuid, to save loading the picture
            // again. The pixmap's size becomes the size of the element.
            if (!QPixmapCache::find(pResource->getUuid().toString(), &pixmap))
                pixmap = pManager->loadResouceAsPixmap(pResource);
            if (pixmap.isNull())
                break;
            pElement = MUCanvasInsertion::elementShowing(pResource, pixmap.size());
            pElement->setName(pResource->getName());
            break;
        }
        case MUResource::ResourceAudio:
        case MUResource::ResourceVideo:
            pElement = MUCanvasInsertion::elementShowing(pResource, QSize());
            pElement->setName(pResource->getName());
            break;
        case MUResource::ResourceHtml:
            pElement = MUCanvasInsertion::elementShowing(pResource, QSize());
            break;
        case MUResource::ResourceSymbol: {
            MUSymbol *pInserted = pManager->getSymbolForResource(pResource);
            if (!pInserted)
                break;
            // Checked before the instance is created, as a symbol that contains the current one
            // would make the two contain each other.
            if (!canInsertSymbolToSymbol(pInserted, pSymbol, pManager)) {
                ++paste.nRefusedSymbols;
                break;
            }
            auto *pInstance = new MUSymbolElement();
            pInstance->initDefault();
            pInstance->setName(pResource->getName());
            pInstance->setSymbolResource(pResource);
            // An instance starts at the size of the symbol it shows, set for the base layout.
            pInstance->setSizeW(pInserted->getWidth(), kBaseLayout);
            pInstance->setSizeH(pInserted->getHeight(), kBaseLayout);
            pElement = pInstance;
            break;
        }
        default:
            break;
        }
        // Reached with null from the break statements of failed cases and from unhandled resource
        // types; the cascade counter stays as it was.
        if (!pElement)
            continue;
        QPointF ptElement = ptAt + QPointF(kCascade * n, kCascade * n);
        // An instance is often as large as the stage; it starts inside it.
        if (pElement->getType() == MU::ElementSymbol)
            ptElement = MUCanvasInsertion::insideStage(pScene, ptElement, pElement->getSizeW(kBaseLayout),
                                                       pElement->getSizeH(kBaseLayout));
        placeNewWithPlayback(pCommand, pElement, pScene, ptElement, pSymbol);
        ++n;
    }
    // The loop may have placed nothing at all, so the command goes through unlessEmpty instead of
    // being returned as it is.
    paste.pCommand = MUCommand::unlessEmpty(pCommand);
    return paste;
}

namespace {

// The kind a file is imported as, by suffix; ResourceNone for none.
MUResource::ResourceType fileKind(const QString &strPath)
{
    // Compares in lower case, so PNG and png are the same. Only the part after the last dot
    // counts: a.min.js is looked up as js.
    const QString strSuffix = QFileInfo(strPath).suffix().toLower();
    // The order decides if a suffix is listed for more than one kind: the first match wins, images
    // before video and so on.
    for (MUResource::ResourceType eType :
         {MUResource::ResourceImage, MUResource::ResourceVideo, MUResource::ResourceAudio, MUResource::ResourceSymbol,
          MUResource::ResourceJs, MUResource::ResourceCss, MUResource::ResourceHtml}) {
        if (MUResource::getSupportedExtensions(eType).contains(strSuffix))
            return eType;
    }
    return MUResource::ResourceNone;
}

bool decodesAsImage(const QString &strPath)
{
    // Decodes the whole picture with the detected format, so a file that merely has an image
    // suffix is rejected. This reads the file and costs accordingly more than fileKind.
    const QByteArray baFormat = muGetImageFormat(strPath);
    return !baFormat.isEmpty() && !QImage(strPath, baFormat.constData()).isNull();
}

} // namespace

// Sums the sizes of the files with a known suffix, each path once, in line with pasteFiles
// importing a repeated path once. Contents are not looked at: a broken image still counts, and a
// file that does not exist adds 0.
qint64 MUCanvasPaste::importSize(const QStringList &lsPaths)
{
    qint64 nTotal = 0;
    QStringList lsSeen;
    for (const QString &strPath : lsPaths) {
        if (lsSeen.contains(strPath) || fileKind(strPath) == MUResource::ResourceNone)
            continue;
        lsSeen << strPath;
        nTotal += QFileInfo(strPath).size();
    }
    return nTotal;
}

// A quick answer from the suffixes, true as soon as one fits. pasteFiles can still end without
// importing anything, for instance if the one matching file is an image that does not decode.
bool MUCanvasPaste::hasImportable(const QStringList &lsPaths)
{
    return std::any_of(lsPaths.cbegin(), lsPaths.cend(),
                       [](const QString &strPath) { return fileKind(strPath) != MUResource::ResourceNone; });
}

MUCanvasPaste::FilePaste MUCanvasPaste::pasteFiles(MUDocument *pDocument, MUScene *pShownScene,
                                                   const QStringList &lsPaths, const QPointF &ptAt,
                                                   const CancelCheck &fnCancelled)
{
    // Sorts the paths first and imports afterwards, so unsuitable files are reported before the
    // first resource is added. One bad file does not stop the others; each failure gets a record
    // with its path and reason.
    FilePaste paste;
    MUScene *pScene = currentScene(pDocument);
    MUResourceManager *pManager = resourcesOf(pDocument);
    if (!pScene || !pManager)
        return paste;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();

    // Path order, each path once.
    QMap<QString, MUResource::ResourceType> mapFiles;
    // The map gives both properties: its keys are sorted, and inserting a path again replaces its
    // entry. Dropping b.png, a.png, b.png imports a.png and then b.png.
    for (const QString &strPath : lsPaths) {
        const MUResource::ResourceType eType = fileKind(strPath);
        if (eType == MUResource::ResourceNone || (eType == MUResource::ResourceImage && !decodesAsImage(strPath))) {
            ++paste.nFailed;
            paste.lsFailures << MUFileFailure{QString(), strPath, MUResourceTransfer::unreadableFileReason()};
            continue;
        }
        mapFiles.insert(strPath, eType);
    }

    auto *pCommand = new MUCommand(pDocument, canvasTr("Paste"), nullptr, nullptr);
    int n = 0;
    for (auto it = mapFiles.cbegin(); it != mapFiles.cend(); ++it) {
        // Asked before each file, so a file once begun is finished. What was imported up to then
        // stays in the command, which is returned together with bCancelled.
        if (fnCancelled && fnCancelled()) {
            paste.bCancelled = true;
            break;
        }
        const QString &strPath = it.key();
        const MUResource::ResourceType eType = it.value();
        const QPointF ptElement = ptAt + QPointF(kCascade * n, kCascade * n);
        if (eType == MUResource::ResourceSymbol) {
            // Symbol files take a path of their own, as appendSymbolFile adds its actions to the
            // command itself. Without a shown scene the current one is passed.
            if (!MUCanvasInsertion::appendSymbolFile(pCommand, pDocument, pShownScene ? pShownScene : pScene,
                                                     strPath, ptElement, false)) {
                ++paste.nFailed;
                paste.lsFailures << MUFileFailure{QString(), strPath, MUResourceTransfer::unreadableFileReason()};
                continue;
            }
            ++n;
            continue;
        }
        MUResource *pResource = MUResourceTransfer::newFileResource(eType, strPath, true);
        MUFileFailure failure;
        if (!pManager->addResource(pResource, strPath, &failure)) {
            // After a failed add the resource still belongs to this function and has to be deleted
            // here.
            delete pResource;
            ++paste.nFailed;
            // The manager may leave the path empty in its report; it is filled in so that the
            // message can name the file.
            if (failure.m_strPath.isEmpty())
                failure.m_strPath = strPath;
            paste.lsFailures << failure;
            ++n;
            continue;
        }
        // Comes before the element that shows the resource, so both are part of the same undo
        // step, resource first.
        pCommand->createActionsForAddResource(pResource, false);
        // Only images have a size to read from the file; the other kinds pass an invalid QSize.
        const QSize imageSize =
            eType == MUResource::ResourceImage ? pManager->loadResouceAsPixmap(pResource).size() : QSize();
        MUElement *pElement = MUCanvasInsertion::elementShowing(pResource, imageSize);
        // A kind without an element to show it is still imported as a resource, with nothing
        // placed on the canvas.
        if (pElement)
            placeNewWithPlayback(pCommand, pElement, pScene, ptElement, pSymbol);
        ++n;
    }
    paste.pCommand = MUCommand::unlessEmpty(pCommand);
    return paste;
}

// -------------------------------------------------------------- texts

QString MUCanvasPaste::refusedElementMessage()
{
    return canvasTr("Cannot insert element that contains the current symbol.");
}

QString MUCanvasPaste::refusedSymbolMessage()
{
    return QStringLiteral("Cannot insert symbol that is parent of current symbol");
}

// The number is put in after the translation lookup, so a translated text has to keep the %1
// marker.
QString MUCanvasPaste::failedFilesMessage(int nFailed)
{
    return canvasTr("Could not import %1 file(s).\nFile format may not be supported.").arg(nFailed);
}

// Worded for resources that elements needed, the count pasteElements keeps in nFailedResources;
// the elements themselves are pasted regardless.
QString MUCanvasPaste::failedResourcesMessage(int nFailed)
{
    return canvasTr("Could not copy %1 resource(s) of the pasted elements.").arg(nFailed);
}
