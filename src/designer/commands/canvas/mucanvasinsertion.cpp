// The canvas's Insert operations as commands: texts, HTML widgets, imported
// images, audio, video and symbols, and the deletion of the selection.
#include "commands/canvas/mucanvasinsertion.h"

#include "commands/canvas/mucanvastranslation.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muresourcetransfer.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/mulocationmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/elements/musymbolelement.h"
#include "model/elements/mutext.h"
#include "model/geometry/mumatrix4x4.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresource.h"
#include "model/io/muprivatefolder.h"
#include "model/resources/muresourcemanager.h"
#include "model/util/iutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <memory>

namespace {

// Kinds other than audio, video and symbol fall to the image type, so a text or HTML widget kind
// passed in here gets image behaviour, and with it the image file filter.
MUResource::ResourceType resourceTypeOf(MU::ElementType eType)
{
    switch (eType) {
    case MU::ElementAudio:
        return MUResource::ResourceAudio;
    case MU::ElementVideo:
        return MUResource::ResourceVideo;
    case MU::ElementSymbol:
        return MUResource::ResourceSymbol;
    default:
        return MUResource::ResourceImage;
    }
}

MUResourceManager *projectResources(MUDocument *pDocument)
{
    return pDocument ? pDocument->getResourceManager() : nullptr;
}

// A symbol file read into a temporary project inside a folder of its own;
// both go when this does, and only the folder that was made here.
struct SymbolPackage {
    std::unique_ptr<MUPrivateFolder> pFolder;
    std::unique_ptr<MUDocument> pDocument;
    ~SymbolPackage()
    {
        // The document is null when the work stopped after the folder was made. Otherwise it is
        // closed and destroyed in the destructor's body, before the members go, so the folder is
        // destroyed only after the document that was read into it.
        if (pDocument) {
            pDocument->aboutToClose();
            pDocument.reset();
        }
    }
};

} // namespace

MUSymbol *MUCanvasInsertion::sceneSymbol(MUScene *pScene)
{
    MUSceneManager *pManager = pScene ? pScene->getSceneManager() : nullptr;
    return pManager ? pManager->getSymbol() : nullptr;
}

QPointF MUCanvasInsertion::insideStage(MUScene *pScene, const QPointF &ptAt, double dWidth, double dHeight)
{
    MUSymbol *pSymbol = sceneSymbol(pScene);
    if (!pSymbol)
        return ptAt;
    auto inside = [](double dAt, double dSize, double dStage) {
        // The outer qMax wins when the element is larger than the stage. On a stage 300 wide, an
        // element 200 wide at 150 moves to min(150, 100) = 100; one 400 wide gives min(150, -100)
        // = -100 and is put at 0.
        return qMax(0.0, qMin(dAt, dStage - dSize));
    };
    return QPointF(inside(ptAt.x(), dWidth, pSymbol->getWidth()), inside(ptAt.y(), dHeight, pSymbol->getHeight()));
}

void MUCanvasInsertion::placeInsideStage(MUElement *pElement, MUScene *pScene)
{
    const QPointF ptInside =
        insideStage(pScene, QPointF(pElement->getPositionX(kBaseLayout), pElement->getPositionY(kBaseLayout)),
                    pElement->getSizeW(kBaseLayout), pElement->getSizeH(kBaseLayout));
    pElement->setPositionX(ptInside.x(), kBaseLayout);
    pElement->setPositionY(ptInside.y(), kBaseLayout);
}

// The caller receives a new element and has to give it a name and a position. imageSize matters
// for images alone; no size is set here for audio and video, and the widget's is fixed.
MUElement *MUCanvasInsertion::elementShowing(MUResource *pResource, const QSize &imageSize)
{
    switch (pResource->getType()) {
    case MUResource::ResourceImage: {
        auto *pImage = new MUImage();
        pImage->initDefault();
        pImage->setImageResource(pResource);
        pImage->setSizeW(imageSize.width(), kBaseLayout);
        pImage->setSizeH(imageSize.height(), kBaseLayout);
        pImage->setBgImageW(1.0, kBaseLayout);
        pImage->setBgImageH(1.0, kBaseLayout);
        return pImage;
    }
    case MUResource::ResourceAudio:
    case MUResource::ResourceVideo: {
        auto *pMedia =
            new MUMedia(pResource->getType() == MUResource::ResourceAudio ? MU::ElementAudio : MU::ElementVideo);
        pMedia->initDefault();
        pMedia->setMediaResource(pResource);
        return pMedia;
    }
    case MUResource::ResourceHtml: {
        auto *pWidget = new MUHTMLWidget();
        pWidget->initDefault();
        pWidget->setSizeW(200, kBaseLayout);
        pWidget->setSizeH(200, kBaseLayout);
        pWidget->setHTMLResource(pResource);
        pWidget->setUseResource(true);
        return pWidget;
    }
    default:
        return nullptr;
    }
}

// The base-layout values must be complete before this call, because the breakpoint records are
// copied from the base record here; a base position set afterwards would not reach the copies.
void MUCanvasInsertion::appendElement(MUCommand *pCommand, MUElement *pElement, MUScene *pScene)
{
    MUSymbol *pSymbol = sceneSymbol(pScene);
    MUBreakpointManager *pBreakpoints = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    if (pBreakpoints)
        pElement->prepareLayoutProperty(pBreakpoints->getAllBreakpointIds(false), false, kBaseLayout);
    // The last argument is false, so the first run of the command performs the step; until then
    // the element is not in the scene. The true in the element's parameter hands over its
    // ownership, while the scene is only referred to.
    auto *pAction = new MUCommandAction(MUCommandAction::AddElement, pCommand->getDocument(), 3, false);
    pAction->m_lsParams << new MUCmdParam(pElement, true) << new MUCmdParam(-1) << new MUCmdParam(pScene, false);
    pCommand->addAction(pAction);
}

// The layouts come from pCurrent, not from the scene's own symbol as in appendElement. The count
// is timelines times layouts: two timelines and three layouts give six animations, each with an
// action of its own. Without a breakpoint manager the base layout alone is served.
void MUCanvasInsertion::appendPlaybackAnimations(MUCommand *pCommand, MUElement *pElement, MUScene *pScene,
                                                 MUSymbol *pCurrent)
{
    MUTimelineManager *pTimelines = pScene ? pScene->getTimelineManager() : nullptr;
    if (!pTimelines)
        return;
    MUBreakpointManager *pBreakpoints = pCurrent ? pCurrent->getBreakpointManager() : nullptr;
    const QVector<LayoutKey> lsLayouts =
        pBreakpoints ? pBreakpoints->getAllBreakpointIds(true) : QVector<LayoutKey>{kBaseLayout};
    for (MUTimeline *pTimeline : pTimelines->getTimelines()) {
        for (const LayoutKey &layout : lsLayouts) {
            auto *pAnimation = new MUPlaybackAnimation(pElement);
            // The last argument is true because the animation is put into the timeline at once, a
            // few lines on; a first run that performed the step would add it a second time.
            auto *pAction = new MUCommandAction(MUCommandAction::AddAnimation, pCommand->getDocument(), 3, true);
            pAction->m_lsParams << new MUCmdParam(pAnimation, false) << new MUCmdParam(pTimeline, false)
                                << new MUCmdParam(layout);
            pCommand->addAction(pAction);
            pTimeline->addAnimation(pAnimation, layout);
        }
    }
}

MUCommand *MUCanvasInsertion::insertText(MUDocument *pDocument, MUScene *pScene)
{
    MUSymbol *pSymbol = sceneSymbol(pScene);
    if (!pDocument || !pSymbol)
        return nullptr;
    auto *pText = new MUText();
    pText->initDefault();
    // The kind's default place lies outside a banner-sized stage.
    placeInsideStage(pText, pScene);
    auto *pCommand = new MUCommand(pDocument, title(MU::ElementText), nullptr, nullptr);
    appendElement(pCommand, pText, pScene);
    // Follows appendElement, which gives the text its records for the breakpoint layouts, so that
    // the active layout has its record when the text is switched to it.
    pText->setCurrentLayoutID(pSymbol->getCurrentLayoutId(true));
    return pCommand;
}

// The sizes are taken as given, without fitting them to the stage. Only the element is recorded:
// no action is made for pResource, so bringing it into the project is left to the caller.
MUCommand *MUCanvasInsertion::insertHtmlWidget(MUDocument *pDocument, MUScene *pScene, int nWidth, int nHeight,
                                               bool bUseResource, MUResource *pResource, const QString &strUrl)
{
    if (!pDocument || !sceneSymbol(pScene))
        return nullptr;
    auto *pWidget = new MUHTMLWidget();
    pWidget->initDefault();
    pWidget->setPositionX(0, kBaseLayout);
    pWidget->setPositionY(0, kBaseLayout);
    pWidget->setSizeW(nWidth, kBaseLayout);
    pWidget->setSizeH(nHeight, kBaseLayout);
    // The flag alone decides which source counts: strUrl is ignored when it is true, pResource
    // when it is false.
    if (bUseResource) {
        pWidget->setHTMLResource(pResource);
        pWidget->setUseResource(true);
    } else {
        pWidget->setUrl(strUrl);
        pWidget->setUseResource(false);
    }
    auto *pCommand = new MUCommand(pDocument, title(MU::ElementHTMLWidget), nullptr, nullptr);
    appendElement(pCommand, pWidget, pScene);
    return pCommand;
}

MUCanvasInsertion::Result MUCanvasInsertion::importMediaFiles(MUDocument *pDocument, MUScene *pScene,
                                                              MU::ElementType eType, const QStringList &lsFiles,
                                                              const CancelCheck &fnCancelled)
{
    Result result;
    MUResourceManager *pManager = projectResources(pDocument);
    if (!pManager || !sceneSymbol(pScene))
        return result;
    auto *pCommand = new MUCommand(pDocument, title(eType), nullptr, nullptr);
    // The count of inserted files is also the cascade's index, so a file that fails leaves no gap
    // in the cascade.
    int &n = result.nInserted;
    for (const QString &strPath : lsFiles) {
        if (fnCancelled && fnCancelled()) {
            result.bCancelled = true;
            break;
        }
        const QFileInfo info(strPath);
        QImage image;
        // Images are decoded here because the element takes its size from the picture. The format
        // found by muGetImageFormat is passed to load; when it is empty the image stays null and
        // the file is reported as a failure. Audio and video skip this, and the size of their null
        // image goes unused.
        if (eType == MU::ElementImage) {
            const QByteArray baFormat = muGetImageFormat(strPath);
            if (!baFormat.isEmpty())
                image.load(strPath, baFormat.constData());
            if (image.isNull()) {
                result.lsFailures << MUFileFailure{QString(), strPath, MUResourceTransfer::unreadableFileReason()};
                continue;
            }
        }
        MUResource *pResource = eType == MU::ElementImage ? new MUResource() : new MediaResource();
        pResource->setType(resourceTypeOf(eType));
        // completeBaseName cuts at the last dot only: "clip.final.mp4" is named "clip.final",
        // while the file name keeps its suffix.
        pResource->setName(info.completeBaseName());
        pResource->setFileName(info.fileName());
        pResource->setDataSize(info.size());
        pResource->setDeleted(true);
        MUFileFailure failure;
        // A refused resource still belongs to this function and is deleted. The path is filled in
        // when the manager reported none, so that the failure names its file.
        if (!pManager->addResource(pResource, strPath, &failure)) {
            delete pResource;
            if (failure.m_strPath.isEmpty())
                failure.m_strPath = strPath;
            result.lsFailures << failure;
            continue;
        }
        // Set again after addResource so that the resource, and the element named after it below,
        // carry the file's base name whatever the manager left there.
        pResource->setName(info.completeBaseName());
        pCommand->createActionsForAddResource(pResource, false);

        const double dOffset = 50.0 * n;
        MUElement *pElement = elementShowing(pResource, image.size());
        if (!pElement)
            continue;
        pElement->setName(pResource->getName());
        pElement->setPositionX(dOffset, kBaseLayout);
        pElement->setPositionY(dOffset, kBaseLayout);
        // Needs the position and size set above. The cascade asks for 0, 50, 100 and so on, but a
        // picture 250 wide on a stage 300 wide stops at x = 50, so from the second file on such
        // pictures share that x.
        placeInsideStage(pElement, pScene);
        appendElement(pCommand, pElement, pScene);
        if (eType != MU::ElementImage)
            appendPlaybackAnimations(pCommand, pElement, pScene, pDocument->getCurrentSymbol());
        ++n;
    }
    result.pCommand = MUCommand::unlessEmpty(pCommand);
    return result;
}

MUCanvasInsertion::Result MUCanvasInsertion::importSymbolFiles(MUDocument *pDocument, MUScene *pScene,
                                                               const QStringList &lsFiles,
                                                               const CancelCheck &fnCancelled,
                                                               const SkippedBytes &fnSkipped)
{
    Result result;
    MUResourceManager *pManager = projectResources(pDocument);
    if (!pManager || !sceneSymbol(pScene))
        return result;
    auto *pCommand = new MUCommand(pDocument, title(MU::ElementSymbol), nullptr, nullptr);
    for (const QString &strPath : lsFiles) {
        if (fnCancelled && fnCancelled()) {
            result.bCancelled = true;
            break;
        }
        if (!appendSymbolFile(pCommand, pDocument, pScene, strPath, QPointF(0, 0), true, fnCancelled)) {
            result.lsFailures << MUFileFailure{QString(), strPath, MUResourceTransfer::unreadableFileReason()};
            // The size is the package file's own, the measure totalSize sums up, so skipped files
            // count toward the same total. A missing file counts as 0 in both.
            if (fnSkipped)
                fnSkipped(QFileInfo(strPath).size());
            continue;
        }
        ++result.nInserted;
    }
    // An abort during the last file stops the run as well: no failure to tell.
    if (fnCancelled && fnCancelled())
        result.bCancelled = true;
    result.pCommand = MUCommand::unlessEmpty(pCommand);
    return result;
}

// Works in two stages. First the package is opened in a temporary project, prepared for this one
// and registered as a resource; all returns of false lie here, before pCommand gets its first
// action. Then functions, resources, the instance and its animations are recorded in that order,
// so that each step comes after what it refers to.
bool MUCanvasInsertion::appendSymbolFile(MUCommand *pCommand, MUDocument *pDocument, MUScene *pScene,
                                         const QString &strPath, const QPointF &ptAt, bool bNameElement,
                                         const CancelCheck &fnCancelled)
{
    MUResourceManager *pManager = projectResources(pDocument);
    if (!pManager || !sceneSymbol(pScene))
        return false;
    const QFileInfo info(strPath);
    // Lives to the end of the function, so the temporary project is still open while its symbol is
    // prepared and copied; each way out from here closes it and drops the folder.
    SymbolPackage package;
    // The temporary folder is made inside the project's location, so a project without one cannot
    // take in symbols.
    if (pDocument->getLocation().isEmpty())
        return false;
    package.pFolder.reset(new MUPrivateFolder(pDocument->getLocation(), QStringLiteral("symbol")));
    if (!package.pFolder->isValid())
        return false;
    package.pDocument.reset(new MUDocument());
    if (!MUResourceTransfer::openSymbolPackage(package.pDocument.get(), strPath, package.pFolder->path()))
        return false;

    MUResourceTransfer::PreparedSymbol prepared =
        MUResourceTransfer::prepareSymbol(pDocument, package.pDocument.get(), pManager);
    const int nWidth = prepared.pClone->getWidth();
    const int nHeight = prepared.pClone->getHeight();

    auto *pResource = new MUResource();
    pResource->setType(MUResource::ResourceSymbol);
    pResource->setName(info.completeBaseName());
    pResource->setFileName(info.fileName());
    pResource->setDataSize(info.size());
    pResource->setDeleted(true);
    // The manager keeps the symbol it reads back from the file written here.
    if (!MUResourceTransfer::addPreparedSymbol(pDocument, pManager, pResource, prepared, fnCancelled)) {
        delete pResource;
        return false;
    }
    if (bNameElement)
        pResource->setName(info.completeBaseName());

    // Copying put the symbol's functions into the project already; they
    // leave it again so that the step adds them, once, and undo takes
    // them out. Until the step runs the action owns them.
    MUFunctionManager *pFunctions = pDocument->getFunctionManager();
    for (MUFunction *pFunction : qAsConst(prepared.lsFunctions)) {
        // A negative result means that nothing was taken out. Only a function really detached is
        // handed to its action to own; one still held by the manager would otherwise have two
        // owners.
        const bool bDetached = pFunctions && pFunctions->detachFunction(pFunction) >= 0;
        auto *pAction = new MUCommandAction(MUCommandAction::AddFunction, pDocument, 3, false);
        pAction->m_lsParams << new MUCmdParam(pFunction, bDetached) << new MUCmdParam(pFunctions, false)
                            << new MUCmdParam(-1);
        pCommand->addAction(pAction);
    }
    // The symbol's own resource goes last, after the ones it brings: with two images brought along
    // it is the third to be recorded.
    prepared.lsResources.append(pResource);
    for (MUResource *pAdded : qAsConst(prepared.lsResources))
        pCommand->createActionsForAddResource(pAdded, false);

    auto *pInstance = new MUSymbolElement();
    pInstance->initDefault();
    if (bNameElement)
        pInstance->setName(pResource->getName());
    pInstance->setSymbolResource(pResource);
    // An instance is often as large as the stage; it starts inside it.
    const QPointF ptInside = insideStage(pScene, ptAt, nWidth, nHeight);
    pInstance->setPositionX(ptInside.x(), kBaseLayout);
    pInstance->setPositionY(ptInside.y(), kBaseLayout);
    // The instance gets the size of the symbol's own stage, set before appendElement copies the
    // base record to the breakpoint layouts.
    pInstance->setSizeW(nWidth, kBaseLayout);
    pInstance->setSizeH(nHeight, kBaseLayout);
    appendElement(pCommand, pInstance, pScene);
    appendPlaybackAnimations(pCommand, pInstance, pScene, pDocument->getCurrentSymbol());
    return true;
}

MUCommand *MUCanvasInsertion::removeSelected(MUDocument *pDocument)
{
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUScene *pScene = pScenes ? pScenes->getCurrentScene() : nullptr;
    if (!pScene)
        return nullptr;
    const QList<MUElement *> lsElements = pScene->getSelectedElements(false);
    // An empty selection gives null rather than an empty command, so the caller has no step
    // without effect to submit.
    if (lsElements.isEmpty())
        return nullptr;
    auto *pCommand = new MUCommand(pDocument, canvasTr("Delete"), nullptr, nullptr);
    pCommand->createActionsForDeleteElements(lsElements, pScene, true, true);
    return pCommand;
}

QString MUCanvasInsertion::title(MU::ElementType eType)
{
    switch (eType) {
    case MU::ElementText:
        return canvasTr("Insert Text");
    case MU::ElementHTMLWidget:
        return canvasTr("Insert HTML Widget");
    case MU::ElementAudio:
        return canvasTr("Insert Audio");
    case MU::ElementVideo:
        return canvasTr("Insert Video");
    case MU::ElementSymbol:
        return canvasTr("Insert Symbol");
    default:
        return canvasTr("Insert Image");
    }
}

// Worded for several files, as a run collects its failures and goes on. Text and HTML widgets have
// no message of their own and would get the image one.
QString MUCanvasInsertion::failureMessage(MU::ElementType eType)
{
    switch (eType) {
    case MU::ElementAudio:
        return canvasTr("Could not import some audio files.");
    case MU::ElementVideo:
        return canvasTr("Could not import some video files.");
    case MU::ElementSymbol:
        return canvasTr("Could not import some symbol files.");
    default:
        return canvasTr("Could not import some image files.");
    }
}

QString MUCanvasInsertion::fileFilter(MU::ElementType eType)
{
    return MUResource::getExtensionFilterString(resourceTypeOf(eType));
}

int MUCanvasInsertion::locationId(MU::ElementType eType)
{
    switch (eType) {
    case MU::ElementAudio:
        return MULocationManager::ImportAudioLocation;
    case MU::ElementVideo:
        return MULocationManager::ImportVideoLocation;
    case MU::ElementSymbol:
        return MULocationManager::ImportSymbolLocation;
    default:
        return MULocationManager::ImportImageLocation;
    }
}

qint64 MUCanvasInsertion::totalSize(const QStringList &lsFiles)
{
    // Kept in 64 bits, as a few videos can pass the 2 GB that a 32-bit int holds. A missing file
    // adds 0.
    qint64 nTotal = 0;
    for (const QString &strPath : lsFiles)
        nTotal += QFileInfo(strPath).size();
    return nTotal;
}
