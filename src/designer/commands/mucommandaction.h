#pragma once

#include <QList>
#include <QObject>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QVariant>

class MUCmdParam;
class MUDocument;
class MUFunction;

// One primitive, reversible edit of a document's model, chosen by its
// action id and carried out on its typed parameters. The command that holds
// it announces each run; the action itself announces nothing. The facts of
// each id are its row in MUActionTable; the runs of the ids live in
// commands/actions/, one file per group.
class MUCommandAction
{
    Q_GADGET

public:
    enum CommandActionId : int {
        AddElement = 1,
        RemoveElement = 2,
        MoveElementToParent = 3,
        ChangeElementOrder = 4,
        AddScene = 5,
        RemoveScene = 6,
        SelectScene = 7,
        MoveScene = 8,
        AddTimeline = 9,
        RemoveTimeline = 10,
        SetCurrentTimeline = 11,
        RenameTimeline = 12,
        AddLabel = 13,
        RemoveLabel = 14,
        RenameLabel = 15,
        MoveLabel = 16,
        AddAnimation = 17,
        RemoveAnimation = 18,
        AddKeyframe = 19,
        RemoveKeyframe = 20,
        ShiftKeyValues = 21,
        ChangeSegmentEasing = 22,
        SetSegmentTransition = 23,
        InvertKeyValues = 24,
        AddKeyValue = 25,
        RemoveKeyValue = 26,
        ChangeKeyValue = 27,
        MoveKeyValue = 28,
        AddAnchorPoint = 29,
        RemoveAnchorPoint = 30,
        ChangeAnchorKeyTime = 31,
        ChangeAnchorPoint = 32,
        SelectElement = 33,
        AddEvent = 34,
        RemoveEvent = 35,
        PutEventAtIndex = 36,
        ChangeEventAction = 37,
        MoveTrigger = 38,
        RestoreResources = 39,
        DeleteResources = 40,
        CommandFinished = 41,
        NotUsed42 = 42,
        EditedSymbolStackChanged = 43,
        AddFunction = 44,
        RemoveFunction = 45,
        ChangeFunction = 46,
        ChangeMediaFile = 47,
        RenameResource = 48,
        IncludeResource = 49,
        ChangeIncludeOrder = 50,
        TextEditing = 51,
        ChangeResourceFile = 52,
        TextFormatChanged = 53,
        TextEditorCommand = 54,
        MediaInfoArrived = 55,
        AddPlaybackEvent = 56,
        RemovePlaybackEvent = 57,
        ChangePlaybackEvent = 58,
        ChangeStageWidth = 59,
        ChangeStageHeight = 60,
        ChangeStageAlignment = 61,
        ChangeCurrentSymbol = 62,
        ChangeSymbolUuid = 63,
        NotUsed64 = 64,
        ChangeTitle = 65,
        ChangeDescription = 66,
        ChangeAuthor = 67,
        ChangeAutoplay = 68,
        ChangeAutoOrient = 69,
        ChangePreloaderType = 70,
        ChangeDefaultLoader = 71,
        ChangePreloaderLoader = 72,
        UseLoadingIndicator = 73,
        Play = 74,
        Pause = 75,
        CurrentTime = 76,
        ChangeKeywords = 77,
        OffsetKeyValues = 78,
        ChangeMainTimeline = 79,
        InvertAnchorPoints = 80,
        ChangeKeyframeUnit = 81,
        StopAllTasks = 82,
        AddLayoutRecord = 83,
        RemoveLayoutRecord = 84,
        ReplaceLayoutRecord = 85,
        AddLayoutAnimations = 86,
        RemoveLayoutAnimations = 87,
        ReplaceLayoutAnimations = 88,
        AddBreakpoint = 89,
        RemoveBreakpoint = 90,
        ChangeBreakpointSize = 91,
        ChangeCurrentLayout = 92,
        ChangeAnimationInherits = 93,
        ChangeEmbedSystemFonts = 94,
        ChangeExportResourceFolder = 95,
        ChangeViewport = 96,
        ChangeContainerId = 97,
        ChangePreloaderResourceFolder = 98,
        ChangePageHtml = 99,
        ChangePageCss = 100,
        ChangeElementInherits = 101,
        ChangeAutoFit = 102,
        ResourceFilesChanged = 103
    };
    // The names let the action table be checked against the ids.
    Q_ENUM(CommandActionId)

    MUCommandAction(int nActionId, MUDocument *pDocument, int nReserve, bool bSkipFirstRedo);
    // Deleting the parameters deletes the objects they own.
    virtual ~MUCommandAction();

    MUCommandAction(const MUCommandAction &) = delete;
    MUCommandAction &operator=(const MUCommandAction &) = delete;

    virtual void undo();
    virtual void redo();

    MUCommandAction *addParam(QPair<int, int> layout);
    MUCommandAction *addParam(const QPointF &ptValue);
    MUCommandAction *addParam(QMap<int, bool> mapInherits);

    // Append the six loading-indicator values (diameter, density, range,
    // speed, ARGB colour, shape) of the document's default indicator (71)
    // or of the preloader document's own indicator (72), for a builder to
    // overwrite with the new choices.
    void prepareToChangeDefaultLoaderProps();
    void prepareToChangeLoaderDocCanvasLoaderProps();
    // Append the change-function (46) parameters from the function as it
    // is now: [function (not owned), name, body, parameter names as a JSON
    // array]. The caller appends the uuid text.
    void prepareToChangeJSFunctionParams(MUFunction *pFunction);

    // True for the ids that change nothing and exist only to be announced
    // (and for every id outside 1 to 103), as the action table says.
    static bool isNoticeId(int nActionId);

    int m_nActionId = 0;
    MUDocument *m_pDocument = nullptr;
    bool skipFirstRedo = false;
    QList<MUCmdParam *> m_lsParams;
    // What a swap of the view's values (stage size, current layout and
    // responsive mode) set on its previous run; empty before its first.
    // A stage size's later run hands its parameters this back rather than
    // what the model holds then: the author may have looked at another
    // layout since, and undo and redo still return to what the command
    // itself left. A current layout's keeps more (see its run): the mode
    // and the layout the author chose since stay the author's.
    QList<QVariant> m_lsSwapSet;
};
