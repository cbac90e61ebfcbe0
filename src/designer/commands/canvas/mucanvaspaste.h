#pragma once

#include "model/document/mutypes.h"
#include "model/io/mufilefailure.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>

class MUCommand;
class MUDocument;
class MUElement;
class MUResource;
class MUScene;
class MUSymbol;

// Where the canvas page shows the scene, in widget pixels: the scene's
// top-left corner as the page reports it, its scroll value and the zoom.
struct MUCanvasViewport
{
    QPointF ptSceneOffset;
    QPointF ptScroll;
    double dZoom = 1.0;
    int nWidth = 0;
    int nHeight = 0;

    QPointF toScene(const QPointF &ptView) const;
    QPointF toView(const QPointF &ptScene) const;
    // Edges count as inside.
    bool isVisible(const QPointF &ptView) const;
    // The widget's centre (whole pixels) in scene pixels.
    QPointF centreInScene() const;
};

// Every resource of pSrc that the elements use (subtrees, backgrounds, the
// symbols they show, and the web fonts their texts need that pDst has no
// family of) is added to the map, mapped to itself. The result is the
// number of bytes that giving pDst all of them would copy.
qint64 getCopiedResources(QMap<MUResource *, MUResource *> &mapResources, const QList<MUElement *> &lsElements,
                          MUDocument *pSrc, MUDocument *pDst);

// The model side of the canvas's paste and drop: one command per paste,
// without a sender, built for the current scene of the document's current
// symbol. Nothing here asks the author anything; counts come back for the
// canvas's messages.
class MUCanvasPaste
{
public:
    // Runs fnCopy, the copy of nTotal bytes of resources into the target;
    // the canvas wraps it in a progress display.
    using ResourceCopy = std::function<void(qint64 nTotal, const std::function<void()> &fnCopy)>;
    using CancelCheck = std::function<bool()>;

    struct ElementPaste {
        // Null when nothing was pasted.
        MUCommand *pCommand = nullptr;
        // The pasted elements (owned by the command until it runs).
        QList<MUElement *> lsElements;
        // Old ids of the pasted trees to their copies.
        QMap<int, MUElement *> mapIds;
        // The scene whose elements outside targets may keep; null makes
        // them -1.
        MUScene *pTargetScene = nullptr;
        // Entries refused because they hold the symbol being edited.
        int nRefused = 0;
        // Resources that could not be copied into the document.
        int nFailedResources = 0;
    };

    struct Placement {
        MUCanvasViewport viewport;
        bool bAtCursor = false;
        // The copies keep their own place, moved only by the scene's paste
        // offset; the viewport is not read (the elements panel has none).
        bool bOwnPlace = false;
        // Widget pixels; used with bAtCursor only.
        QPointF ptCursor;
    };

    // Elements read from the clipboard (MUClipBoard::readElementData). pSrc
    // is the document they were copied from, null for data from another
    // process: then nothing is looked up in any document here. pSrcScene
    // is the scene copied from.
    static ElementPaste pasteElements(MUDocument *pDocument, const QJsonArray &jaEntries, MUDocument *pSrc,
                                      MUScene *pSrcScene, bool bWithAnimation, const Placement &placement,
                                      const ResourceCopy &fnCopy = ResourceCopy());
    // After the command ran: event actions that targeted a pasted element
    // follow its copy; other targets stay when the target scene still holds
    // them, else they become -1.
    static void rewriteTargets(const ElementPaste &paste);
    // Submits the paste's command and rewrites the targets once it has run:
    // at once when the command queue is idle, else when the queue hands the
    // command over (the copies have no ids before). Nothing is rewritten
    // when the document is closed before that.
    static void submit(MUDocument *pDocument, const ElementPaste &paste);

    // Animations of a pasted element (and its descendants) on the current
    // timeline of pDoc's current scene, one per layout, recorded in pCmd.
    // pSrc is the document copied from (null: another one).
    static void pasteAnimations(const QJsonObject &joElement, MUElement *pElement, MUDocument *pDoc,
                                MUDocument *pSrc, MUCommand *pCmd, bool bWithAnimation);

    // Where files, text and resource ids land: the cursor, else the stage
    // origin when it is in view, else the view centre.
    static QPointF dropPoint(const Placement &placement);

    // "Paste": one text element showing strText as it is (escaped, line
    // breaks kept) at ptAt. Null without a scene.
    static MUCommand *pasteText(MUDocument *pDocument, const QString &strText, const QPointF &ptAt);
    // The markup a text element shows for plain text.
    static QString plainTextToHtml(const QString &strText);

    struct ResourcePaste {
        MUCommand *pCommand = nullptr;
        // Symbols refused because they hold the symbol being edited.
        int nRefusedSymbols = 0;
    };
    // "Insert Element": an element per usable resource id, cascading by 50 px.
    static ResourcePaste pasteResourceIds(MUDocument *pDocument, const QList<int> &lsIds, const QPointF &ptAt);

    struct FilePaste {
        MUCommand *pCommand = nullptr;
        int nFailed = 0;
        // Where and why files did not come in.
        QList<MUFileFailure> lsFailures;
        bool bCancelled = false;
    };
    // "Paste": imports the files (in path order) and inserts an element per
    // image, medium, HTML page or symbol, cascading by 50 px; scripts and
    // style sheets only become resources. pShownScene receives symbols.
    static FilePaste pasteFiles(MUDocument *pDocument, MUScene *pShownScene, const QStringList &lsPaths,
                                const QPointF &ptAt, const CancelCheck &fnCancelled = CancelCheck());
    // Files that qualify for import, and their total size.
    static qint64 importSize(const QStringList &lsPaths);
    static bool hasImportable(const QStringList &lsPaths);

    static QString refusedElementMessage();
    static QString refusedSymbolMessage();
    static QString failedFilesMessage(int nFailed);
    static QString failedResourcesMessage(int nFailed);
};
