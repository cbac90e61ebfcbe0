#pragma once

#include "model/document/mutypes.h"
#include "model/io/mufilefailure.h"

#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class MUCommand;
class MUDocument;
class MUElement;
class MUResource;
class MUScene;
class MUSymbol;

// The model side of the canvas's Insert operations: one command per
// operation, titled after it ("Insert Image" …), with no sender, so that
// every view learns of the change from its messages. Paste and drop reuse
// the element steps. Nothing here asks the author anything; the canvas runs
// the dialogs and hands the answers in.
class MUCanvasInsertion
{
public:
    // What a file import gives. The caller owns the command (null when no
    // file succeeded) and submits it.
    struct Result {
        MUCommand *pCommand = nullptr;
        int nInserted = 0;
        bool bCancelled = false;
        // Each file that did not come in, with the reason.
        QList<MUFileFailure> lsFailures;
    };
    // Asked before each file; true ends the loop (the run counts as cancelled).
    using CancelCheck = std::function<bool()>;
    // Told the size of a file that failed without being copied, so that a
    // progress display stays in step.
    using SkippedBytes = std::function<void(qint64)>;

    // The symbol whose layouts new elements of pScene get; null when the
    // scene has no scene manager or that no symbol (then nothing is inserted).
    static MUSymbol *sceneSymbol(MUScene *pScene);

    // The element steps every insertion shares: a layout record per
    // breakpoint layout of the scene's symbol (copies of the base record),
    // then "add element" as the scene's last child. Takes ownership of
    // pElement.
    static void appendElement(MUCommand *pCommand, MUElement *pElement, MUScene *pScene);
    // A playback animation of pElement on every timeline of pScene, per
    // layout of pCurrent (base first): in the model at once, recorded with
    // the first run skipped.
    static void appendPlaybackAnimations(MUCommand *pCommand, MUElement *pElement, MUScene *pScene,
                                         MUSymbol *pCurrent);

    // Where a new element of dWidth x dHeight put at ptAt lies inside the
    // stage of pScene's symbol as far as its size allows: moved back from
    // the right and bottom edges, never before the top-left corner. ptAt
    // itself without a symbol.
    static QPointF insideStage(MUScene *pScene, const QPointF &ptAt, double dWidth, double dHeight);
    // Moves pElement's base-layout position inside the stage of pScene's
    // symbol, by its base-layout size (see insideStage).
    static void placeInsideStage(MUElement *pElement, MUScene *pScene);

    // The element that shows an image, audio, video or HTML resource, sized
    // in the base layout: an image as imageSize with its picture filling it,
    // an HTML widget 200 x 200. Unnamed and unplaced; null for other kinds.
    static MUElement *elementShowing(MUResource *pResource, const QSize &imageSize);

    // "Insert Text": a default text in the active layout, inside the stage
    // however small the stage is. Null without a scene symbol.
    static MUCommand *insertText(MUDocument *pDocument, MUScene *pScene);
    // "Insert HTML Widget" at (0, 0) of nWidth × nHeight pixels showing
    // pResource (may be null: a widget without content) when bUseResource,
    // else strUrl.
    static MUCommand *insertHtmlWidget(MUDocument *pDocument, MUScene *pScene, int nWidth, int nHeight,
                                       bool bUseResource, MUResource *pResource, const QString &strUrl);

    // Imports image (0), audio (1) or video (2) files into the project's
    // resource folder and inserts an element per file, cascading by 50 px.
    // A file that cannot be read or copied is skipped.
    static Result importMediaFiles(MUDocument *pDocument, MUScene *pScene, MU::ElementType eType,
                                   const QStringList &lsFiles, const CancelCheck &fnCancelled);
    // Imports symbol files ("murelsym" packages) as symbol resources with
    // what they bring (resources, user functions) and inserts an instance
    // per file at (0, 0), sized like the symbol's stage: "Insert Symbol".
    static Result importSymbolFiles(MUDocument *pDocument, MUScene *pScene, const QStringList &lsFiles,
                                    const CancelCheck &fnCancelled, const SkippedBytes &fnSkipped);

    // One symbol file as above, its instance at ptAt (named after the file
    // when bNameElement), appended to pCommand. False, with nothing left
    // behind (temporary folder included), when the file cannot be used or
    // fnCancelled says the copy of what the symbol brings was stopped (a
    // symbol that lacks some of its files does not come in).
    static bool appendSymbolFile(MUCommand *pCommand, MUDocument *pDocument, MUScene *pScene,
                                 const QString &strPath, const QPointF &ptAt, bool bNameElement,
                                 const CancelCheck &fnCancelled = {});

    // "Delete" for the selected elements of the current symbol's current
    // scene (a wholly selected group goes as one); null when nothing is
    // selected.
    static MUCommand *removeSelected(MUDocument *pDocument);

    // Title, file filter and message of an import kind (0, 1, 2; 7 symbol).
    static QString title(MU::ElementType eType);
    static QString failureMessage(MU::ElementType eType);
    static QString fileFilter(MU::ElementType eType);
    // The per-document folder history id of the kind.
    static int locationId(MU::ElementType eType);
    static qint64 totalSize(const QStringList &lsFiles);

};
