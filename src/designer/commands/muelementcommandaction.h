#pragma once

#include "commands/mucommandaction.h"
#include "model/document/mutypes.h"

class MUCmdParam;
class MUDocument;
class MUElement;

// The property edits of elements and scenes (ids 1000 to 1046). Every id
// that changes the model is a value swap: a run puts the values held in the
// parameters into the model and leaves the replaced values in the same
// parameters, so undo is the same run again. Most ids are bound to one
// responsive layout (see commands/elementedits/mulayoutedit.h). The runs
// live in commands/elementedits/, one file per group.
class MUElementCommandAction : public MUCommandAction
{
    Q_GADGET

public:
    enum ElementActionId : int {
        ChangeGeometry = 1000,
        ChangeBorder = 1001,
        ChangeBackground = 1002,
        ChangeOpacity = 1003,
        ElementActionNone = 1004,
        ChangeLocked = 1005,
        ChangeVisible = 1006,
        ChangeName = 1007,
        ChangeText = 1008,
        ChangeShapeAdjustments = 1009,
        ChangeClassName = 1010,
        ChangeDisplay = 1011,
        ChangeOverflow = 1012,
        ChangeSceneAutoAdvance = 1013,
        ChangeTitle = 1014,
        ChangeTabIndex = 1015,
        ChangeCursor = 1016,
        ChangeImageResource = 1017,
        ChangeImageAltText = 1018,
        ChangeBgImage = 1019,
        ChangeMediaDuration = 1020,
        ChangeMediaVolume = 1021,
        ChangeMediaAutoplay = 1022,
        ChangeMediaLoop = 1023,
        ChangeMediaControls = 1024,
        ChangeMediaPreload = 1025,
        ChangeMediaResource = 1026,
        ChangeTransitionType = 1027,
        ChangeTransitionDuration = 1028,
        ChangeTransitionEasing = 1029,
        ChangeTransitionDirection = 1030,
        ChangeCorner = 1031,
        ChangeHtmlWidgetSource = 1032,
        ChangeHtmlWidgetHtml = 1033,
        RefreshHtmlWidget = 1034,
        ChangeAspectRatioLock = 1035,
        ChangeSymbolAutoplay = 1036,
        ChangeFreeFormPath = 1037,
        ChangeEditPoint = 1038,
        ChangeArrowStyle = 1039,
        ChangeSavedValue = 1040,
        ChangeInheritMap = 1041,
        ChangeClip = 1042,
        ChangeShadow = 1043,
        ChangeFilter = 1044,
        ChangePerspectiveOrigin = 1045,
        // What the page measured of a medium: a video's pixel size, kept
        // with its resource, and whether the element has taken it.
        ChangeMediaInfo = 1046
    };
    Q_ENUM(ElementActionId)

    MUElementCommandAction(ElementActionId eId, MUDocument *pDocument, int nReserve, bool bSkipFirstRedo);

    // Both directions are the same swap.
    void undo() override;
    void redo() override;

    // ---- parameter access for the runs ----
    // The parameter at a position, or null when the list is shorter.
    MUCmdParam *param(int nIndex) const;
    // True when the list holds exactly nCount parameters and none is null.
    bool hasParamCount(int nCount) const;
    // True when the list holds at least nCount parameters and none of the
    // first nCount is null.
    bool hasAtLeastParams(int nCount) const;

    // ---- the geometry action (1000) ----
    void prepareChangeGeometryParams(MUElement *pElement);
    void setChangeGeometryProperty(MU::ElementProperty eProperty, double dValue);
    void setChangeGeometryProperty(MU::ElementProperty eProperty, int nValue);
    int getChangeGeometryPropertyParamIndex(MU::ElementProperty eProperty) const;
    MUCmdParam *getChangeGeometryPropertyParam(MU::ElementProperty eProperty) const;

    // ---- the prepare operations: append the whole row of their id, read
    // from the element's current layout ----
    void prepareChangeBorderParams(MUElement *pElement);     // 1001
    void prepareChangeBackgroundParams(MUElement *pElement); // 1002
    void prepareChangeTextPrams(MUElement *pElement);        // 1008
    void prepareChangeBgImageParams(MUElement *pElement);    // 1019
    void prepareChangeCornerParams(MUElement *pElement);     // 1031
    void prepareChangeClipParams(MUElement *pElement);       // 1042
    void prepareChangeShadowParams(MUElement *pElement);     // 1043
    void prepareChangeFilterParams(MUElement *pElement);     // 1044

private:
    // Appends the element's current inherit map and layout key, the tail
    // shared by the prepared rows.
    void appendLayoutTail(MUElement *pElement);
    void setGeometryValue(MU::ElementProperty eProperty, MUCmdParam *pNew);
};
