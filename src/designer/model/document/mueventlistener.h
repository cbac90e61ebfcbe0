/*
 * Declares the pairing of an event with the action it sets off, as plain data that lists own and
 * copy. The two enums number the events and actions, and those numbers go into both the project
 * file and the exported page. Parameters are kept in loose JSON objects whose keys depend on the
 * type, so the types and the data have to be set to match by the caller.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

class MUFunction;
class MUFunctionManager;

// Binds one event type to one action with its parameters.
class MUEventListener
{
public:
    // The values are saved and exported as numbers, so existing ones must not be renumbered. The
    // int base lets parse hold a number that has no enumerator. MUEventListenerList exports 1 to
    // 199 as ordinary events, so the range a new value falls in matters.
    enum EventType : int {
        EventStart = 1,
        EventProgress = 2,
        EventComplete = 3,
        EventItemStart = 4,
        EventItemComplete = 5,
        EventCreate = 20,
        EventReady = 21,
        EventDestroy = 22,
        EventScriptError = 23,
        EventSceneActivate = 50,
        EventSceneDeactivate = 51,
        EventScroll = 52,
        EventKeyDown = 53,
        EventKeyUp = 54,
        EventOrientationChange = 55,
        EventWindowResize = 56,
        EventMouseClick = 100,
        EventMouseDoubleClick = 101,
        EventMouseOver = 102,
        EventMouseDown = 103,
        EventMouseMove = 104,
        EventMouseUp = 105,
        EventMouseOut = 106,
        EventMouseEnter = 107,
        EventMouseLeave = 108,
        EventFocus = 109,
        EventSwipeLeft = 110,
        EventSwipeRight = 111,
        EventTimelineUpdate = 150,
        EventTimelinePlay = 151,
        EventTimelinePause = 152,
        EventTimelineComplete = 153,
        EventTimelineSpeedChange = 154,
        EventTimelineReverse = 155,
        EventTimelineSeek = 156,
        EventTrigger = 200,
        EventPlayback = 201
    };

    // Saved and exported as numbers too. MUEventListenerList also tests ranges: 1 to 7 are handled
    // as timeline actions and 20 to 72 as element actions, so a new action belongs in the range of
    // its target.
    enum ActionType : int {
        ActionStartTimeline = 1,
        ActionPlayTimeline = 2,
        ActionPlayTimelineFrom = 3,
        ActionPauseTimeline = 4,
        ActionPauseTimelineAt = 5,
        ActionTogglePlayPauseTimeline = 6,
        ActionSeekTimeline = 7,
        ActionStartSymbol = 20,
        ActionPlaySymbol = 21,
        ActionPlaySymbolFrom = 22,
        ActionPauseSymbol = 23,
        ActionPauseSymbolAt = 24,
        ActionTogglePlayPauseSymbol = 25,
        ActionSeekSymbol = 26,
        ActionStartMedia = 40,
        ActionPlayMedia = 41,
        ActionPlayMediaFrom = 42,
        ActionPauseMedia = 43,
        ActionPauseMediaAt = 44,
        ActionMuteMedia = 45,
        ActionMediaVolume = 46,
        ActionToggleMuteMedia = 47,
        ActionMuteAllMedia = 48,
        ActionTogglePlayPauseMedia = 49,
        ActionSeekMedia = 50,
        ActionPlayVideoFullScreen = 51,
        ActionHideElement = 70,
        ActionShowElement = 71,
        ActionToggleHideShowElement = 72,
        ActionJumpToScene = 100,
        ActionGoToUrl = 101,
        ActionChangeText = 102,
        ActionRunJavaScript = 103
    };

    MUEventListener();
    MUEventListener(const MUEventListener &other);
    // Lists delete their listeners through this base.
    virtual ~MUEventListener() = default;
    // Copies are made by constructing a new listener; an existing one is changed through its
    // setters.
    MUEventListener &operator=(const MUEventListener &) = delete;

    EventType getEventType() const { return m_nEventType; }
    void setEventType(EventType nType) { m_nEventType = nType; }
    ActionType getActionType() const { return m_nActionType; }
    void setActionType(ActionType nType) { m_nActionType = nType; }
    QJsonObject getEventData() const { return m_joEventData; }
    void setEventData(const QJsonObject &joData) { m_joEventData = joData; }
    // Returns a copy: a changed object has to be handed back with setActionData to take effect.
    QJsonObject getActionData() const { return m_joActionData; }
    void setActionData(const QJsonObject &joData) { m_joActionData = joData; }

    void serialize(QJsonObject &joListener) const;
    void parse(const QJsonObject &joListener);

    // The runtime's action array: the action type, then its parameters.
    void serializeToExport(QJsonArray &jaAction) const;

    // Used when content moves between documents: map the function a Run
    // JavaScript action calls (fm is the source document's manager) and
    // redirect the action to the target document's function afterwards.
    virtual void prepareFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                                    MUFunctionManager *pFunctionManager);
    // Call it with the map prepareFunctionMap filled, once its values name the target's functions.
    virtual void updateFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                                   MUFunctionManager *pFunctionManager);

    static QString getEventName(EventType nType);
    static QString getActionName(ActionType nType);


private:
    // A new listener is a mouse click that jumps to a scene; the constructor adds the matching
    // scene_id.
    EventType m_nEventType = EventMouseClick;
    ActionType m_nActionType = ActionJumpToScene;
    QJsonObject m_joEventData;
    QJsonObject m_joActionData;
};
