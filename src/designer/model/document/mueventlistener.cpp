/*
 * Stores an event type, an action type and a JSON object of parameters for each, and converts them
 * between three forms: the project file's object with named keys, the runtime's array where
 * position gives the meaning, and translated names for display. serialize and parse mirror each
 * other on the same four keys. serializeToExport picks the parameters out of the action data by
 * action type. The two function-map methods work as a pair around a move between documents, and
 * only touch actions that run JavaScript.
 */
#include "model/document/mueventlistener.h"

#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/io/mujson.h"

#include <QCoreApplication>
#include <QJsonValue>

#include <cmath>

namespace {

// Pairs a numeric type with its untranslated name; the name is translated when it is looked up.
struct NameEntry {
    int nValue;
    const char *pszName;
};

// The numbers must match MUEventListener::EventType, as the lookup compares plain integers.
// QT_TRANSLATE_NOOP only marks the text for the translation tools, so the table can be built
// before a translator is installed. Two entries read "Complete" (3 and 153), so a name does not
// identify a type.
const NameEntry g_eventNames[] = {
    {1, QT_TRANSLATE_NOOP("QCoreApplication", "Start")},
    {2, QT_TRANSLATE_NOOP("QCoreApplication", "Progress")},
    {3, QT_TRANSLATE_NOOP("QCoreApplication", "Complete")},
    {4, QT_TRANSLATE_NOOP("QCoreApplication", "Item Start")},
    {5, QT_TRANSLATE_NOOP("QCoreApplication", "Item Complete")},
    {20, QT_TRANSLATE_NOOP("QCoreApplication", "Create")},
    {21, QT_TRANSLATE_NOOP("QCoreApplication", "Ready")},
    {22, QT_TRANSLATE_NOOP("QCoreApplication", "Destroy")},
    {23, QT_TRANSLATE_NOOP("QCoreApplication", "Script Error")},
    {50, QT_TRANSLATE_NOOP("QCoreApplication", "Scene Activate")},
    {51, QT_TRANSLATE_NOOP("QCoreApplication", "Scene Deactivate")},
    {52, QT_TRANSLATE_NOOP("QCoreApplication", "Scroll")},
    {53, QT_TRANSLATE_NOOP("QCoreApplication", "Key Down")},
    {54, QT_TRANSLATE_NOOP("QCoreApplication", "Key Up")},
    {55, QT_TRANSLATE_NOOP("QCoreApplication", "Orientation Change")},
    {56, QT_TRANSLATE_NOOP("QCoreApplication", "Window Resize")},
    {100, QT_TRANSLATE_NOOP("QCoreApplication", "Mouse Click")},
    {101, QT_TRANSLATE_NOOP("QCoreApplication", "Mouse Double Click")},
    {102, QT_TRANSLATE_NOOP("QCoreApplication", "Mouse Over")},
    {103, QT_TRANSLATE_NOOP("QCoreApplication", "Mouse Down")},
    {104, QT_TRANSLATE_NOOP("QCoreApplication", "Mouse Move")},
    {105, QT_TRANSLATE_NOOP("QCoreApplication", "Mouse Up")},
    {106, QT_TRANSLATE_NOOP("QCoreApplication", "Mouse Out")},
    {107, QT_TRANSLATE_NOOP("QCoreApplication", "Mouse Enter")},
    {108, QT_TRANSLATE_NOOP("QCoreApplication", "Mouse Leave")},
    {109, QT_TRANSLATE_NOOP("QCoreApplication", "Focus")},
    {110, QT_TRANSLATE_NOOP("QCoreApplication", "Swipe Left")},
    {111, QT_TRANSLATE_NOOP("QCoreApplication", "Swipe Right")},
    {150, QT_TRANSLATE_NOOP("QCoreApplication", "Update")},
    {151, QT_TRANSLATE_NOOP("QCoreApplication", "Play")},
    {152, QT_TRANSLATE_NOOP("QCoreApplication", "Pause")},
    {153, QT_TRANSLATE_NOOP("QCoreApplication", "Complete")},
    {154, QT_TRANSLATE_NOOP("QCoreApplication", "Speed Change")},
    {155, QT_TRANSLATE_NOOP("QCoreApplication", "Reverse")},
    {156, QT_TRANSLATE_NOOP("QCoreApplication", "Seek")},
    {200, QT_TRANSLATE_NOOP("QCoreApplication", "Trigger")},
    {201, QT_TRANSLATE_NOOP("QCoreApplication", "Playback")},
};

// Keyed by the values of MUEventListener::ActionType. An action added to the enum but not here is
// shown with the fallback name.
const NameEntry g_actionNames[] = {
    {1, QT_TRANSLATE_NOOP("QCoreApplication", "Start Timeline")},
    {2, QT_TRANSLATE_NOOP("QCoreApplication", "Play Timeline")},
    {3, QT_TRANSLATE_NOOP("QCoreApplication", "Play Timeline From")},
    {4, QT_TRANSLATE_NOOP("QCoreApplication", "Pause Timeline")},
    {5, QT_TRANSLATE_NOOP("QCoreApplication", "Pause Timeline At")},
    {6, QT_TRANSLATE_NOOP("QCoreApplication", "Toggle Play/Pause Timeline")},
    {7, QT_TRANSLATE_NOOP("QCoreApplication", "Seek Timeline")},
    {20, QT_TRANSLATE_NOOP("QCoreApplication", "Start Symbol")},
    {21, QT_TRANSLATE_NOOP("QCoreApplication", "Play Symbol")},
    {22, QT_TRANSLATE_NOOP("QCoreApplication", "Play Symbol From")},
    {23, QT_TRANSLATE_NOOP("QCoreApplication", "Pause Symbol")},
    {24, QT_TRANSLATE_NOOP("QCoreApplication", "Pause Symbol At")},
    {25, QT_TRANSLATE_NOOP("QCoreApplication", "Toggle Play/Pause Symbol")},
    {26, QT_TRANSLATE_NOOP("QCoreApplication", "Seek Symbol")},
    {40, QT_TRANSLATE_NOOP("QCoreApplication", "Start Media")},
    {41, QT_TRANSLATE_NOOP("QCoreApplication", "Play Media")},
    {42, QT_TRANSLATE_NOOP("QCoreApplication", "Play Media From")},
    {43, QT_TRANSLATE_NOOP("QCoreApplication", "Pause Media")},
    {44, QT_TRANSLATE_NOOP("QCoreApplication", "Pause Media At")},
    {45, QT_TRANSLATE_NOOP("QCoreApplication", "Mute Media")},
    {46, QT_TRANSLATE_NOOP("QCoreApplication", "Media Volume")},
    {47, QT_TRANSLATE_NOOP("QCoreApplication", "Toggle Mute/Unmute Media")},
    {48, QT_TRANSLATE_NOOP("QCoreApplication", "Mute All Media")},
    {49, QT_TRANSLATE_NOOP("QCoreApplication", "Toggle Play/Pause Media")},
    {50, QT_TRANSLATE_NOOP("QCoreApplication", "Seek Media")},
    {51, QT_TRANSLATE_NOOP("QCoreApplication", "Play Video Full Screen")},
    {70, QT_TRANSLATE_NOOP("QCoreApplication", "Hide Element")},
    {71, QT_TRANSLATE_NOOP("QCoreApplication", "Show Element")},
    {72, QT_TRANSLATE_NOOP("QCoreApplication", "Toggle Hide/Show Element")},
    {100, QT_TRANSLATE_NOOP("QCoreApplication", "Jump To Scene")},
    {101, QT_TRANSLATE_NOOP("QCoreApplication", "Go To URL")},
    {102, QT_TRANSLATE_NOOP("QCoreApplication", "Change Text")},
    {103, QT_TRANSLATE_NOOP("QCoreApplication", "Run JavaScript")},
};

// The fallbacks carry the same context as the tables, because getEventName and getActionName
// translate either one with a single call.
const char *const g_pszUnknownEvent = QT_TRANSLATE_NOOP("QCoreApplication", "Unknown Event");
const char *const g_pszUnknownAction = QT_TRANSLATE_NOOP("QCoreApplication", "Unknown");

// Taking the array by reference lets the compiler deduce its length, so one function serves both
// tables and no count has to be kept. The search is linear and needs no sorted order. Null means
// no entry has this value, and the caller then chooses the fallback.
template <size_t N>
const char *findName(const NameEntry (&entries)[N], int nValue)
{
    for (const NameEntry &entry : entries)
        if (entry.nValue == nValue)
            return entry.pszName;
    return nullptr;
}

} // namespace

MUEventListener::MUEventListener()
{
    // Completes the default action, a jump to a scene: -2 is one of the special scene ids (-5 to
    // -2) that MUEventListenerList accepts without looking up a scene.
    m_joActionData.insert(QStringLiteral("scene_id"), -2);
}

// The JSON objects are implicitly shared by Qt and detach on the first write, so changing the
// copy's action data leaves the original as it was.
MUEventListener::MUEventListener(const MUEventListener &other)
    : m_nEventType(other.m_nEventType), m_nActionType(other.m_nActionType),
      m_joEventData(other.m_joEventData), m_joActionData(other.m_joActionData)
{
}

// Writes the types as plain numbers and both parameter objects whole, including keys the current
// action does not use. Existing keys of joListener other than these four are kept.
void MUEventListener::serialize(QJsonObject &joListener) const
{
    joListener.insert(QStringLiteral("event"), int(m_nEventType));
    joListener.insert(QStringLiteral("action"), int(m_nActionType));
    joListener.insert(QStringLiteral("event_value"), m_joEventData);
    joListener.insert(QStringLiteral("action_data"), m_joActionData);
}

// Replaces all four fields, so nothing of the default jump survives: without action_data the
// parameters become an empty object, and scene_id is no longer -2.
void MUEventListener::parse(const QJsonObject &joListener)
{
    // The number is cast without a check against the enumerators. An unknown type is therefore
    // kept and written back by serialize, and it shows up under the fallback name.
    m_nEventType = EventType(MUJson::toInt(joListener.value(QStringLiteral("event")), 0));
    m_nActionType = ActionType(MUJson::toInt(joListener.value(QStringLiteral("action")), 0));
    m_joEventData = joListener.value(QStringLiteral("event_value")).toObject();
    m_joActionData = joListener.value(QStringLiteral("action_data")).toObject();
}

// Appends to jaAction, which the callers pass in empty so that the action type lands at index 0.
// The order of the append calls is the format: moving or dropping one shifts the meaning of each
// value after it.
void MUEventListener::serializeToExport(QJsonArray &jaAction) const
{
    const QJsonObject &d = m_joActionData;
    const int nAction = int(m_nActionType);
    // Reads a parameter by key, with 0 as the fallback so that an absent value still fills its
    // position in the array.
    auto intOf = [&d](const char *pszKey) { return MUJson::toInt(d.value(QLatin1String(pszKey)), 0); };
    // The speed is stored in percent. A missing speed, or one that is not a JSON number, counts as
    // 0.
    const double dSpeed = d.value(QStringLiteral("speed")).toDouble(0.0);
    // Timeline and symbol speeds travel as a magnitude plus a reverse flag.
    auto appendSpeedAndDirection = [&]() {
        // A speed of -150 becomes 1.5 followed by 1; a speed of 100 becomes 1 followed by 0.
        jaAction.append(std::fabs(dSpeed) / 100.0);
        jaAction.append(dSpeed < 0 ? 1 : 0);
    };
    // A label name seeks the label; a number is a time in ms.
    auto appendTime = [&]() {
        // The JSON type decides: "intro" is passed on as text, while 2500 is passed on as a
        // number.
        const QJsonValue jvTime = d.value(QStringLiteral("time"));
        if (jvTime.isString())
            jaAction.append(jvTime.toString());
        else
            jaAction.append(MUJson::toInt(jvTime, 0));
    };

    // Appended before the switch, so an action with no case of its own still exports its type.
    jaAction.append(nAction);
    switch (nAction) {
    case ActionStartTimeline:
    case ActionPlayTimeline:
        jaAction.append(intOf("timeline_id"));
        appendSpeedAndDirection();
        break;
    // Timeline 7 from the label "intro" at speed -50 gives [3, 7, "intro", 0.5, 1].
    case ActionPlayTimelineFrom:
        jaAction.append(intOf("timeline_id"));
        appendTime();
        appendSpeedAndDirection();
        break;
    case ActionPauseTimeline:
    case ActionTogglePlayPauseTimeline:
        jaAction.append(intOf("timeline_id"));
        break;
    case ActionPauseTimelineAt:
    case ActionSeekTimeline:
        jaAction.append(intOf("timeline_id"));
        appendTime();
        break;
    // Symbol actions have the same layouts as the timeline actions, with the element's id in place
    // of the timeline's.
    case ActionStartSymbol:
    case ActionPlaySymbol:
        jaAction.append(intOf("element_id"));
        appendSpeedAndDirection();
        break;
    case ActionPlaySymbolFrom:
        jaAction.append(intOf("element_id"));
        appendTime();
        appendSpeedAndDirection();
        break;
    case ActionPauseSymbol:
    case ActionTogglePlayPauseSymbol:
        jaAction.append(intOf("element_id"));
        break;
    case ActionPauseSymbolAt:
    case ActionSeekSymbol:
        jaAction.append(intOf("element_id"));
        appendTime();
        break;
    // Media speed is a single signed factor with no reverse flag: 50 gives 0.5, and -50 gives
    // -0.5.
    case ActionStartMedia:
    case ActionPlayMedia:
        jaAction.append(intOf("element_id"));
        jaAction.append(dSpeed / 100.0);
        break;
    // Media times are exported as integers, without the label form that timelines and symbols
    // have.
    case ActionPlayMediaFrom:
        jaAction.append(intOf("element_id"));
        jaAction.append(intOf("time"));
        jaAction.append(dSpeed / 100.0);
        break;
    case ActionPauseMediaAt:
    case ActionSeekMedia:
        jaAction.append(intOf("element_id"));
        jaAction.append(intOf("time"));
        break;
    case ActionMediaVolume:
        jaAction.append(intOf("element_id"));
        jaAction.append(intOf("volume"));
        break;
    case ActionPauseMedia:
    case ActionMuteMedia:
    case ActionToggleMuteMedia:
    case ActionTogglePlayPauseMedia:
    case ActionPlayVideoFullScreen:
        jaAction.append(intOf("element_id"));
        break;
    // Applies to all media, so the array holds nothing but the action type.
    case ActionMuteAllMedia:
        break;
    case ActionJumpToScene:
        jaAction.append(intOf("scene_id"));
        // With trans_default set the array ends after the scene id, and its shorter length is what
        // tells the two forms apart. Without the key the transition is written out.
        if (!d.value(QStringLiteral("trans_default")).toBool(false)) {
            const int nTransType = intOf("trans_type");
            jaAction.append(nTransType);
            jaAction.append(intOf("trans_duration"));
            jaAction.append(intOf("trans_easing"));
            // The direction is a trailing value present for type 2 only. Scene 5 with type 2,
            // duration 500, easing 1 and direction 3 gives [100, 5, 2, 500, 1, 3]; with type 1 the
            // array would end after the easing.
            if (nTransType == 2)
                jaAction.append(intOf("trans_direction"));
        }
        break;
    case ActionGoToUrl:
        jaAction.append(d.value(QStringLiteral("url")).toString());
        // Passed on with the JSON type it was stored with, unlike the address before it, which is
        // always exported as text.
        jaAction.append(d.value(QStringLiteral("new_window")));
        break;
    case ActionChangeText:
        jaAction.append(intOf("element_id"));
        jaAction.append(d.value(QStringLiteral("text")).toString());
        break;
    case ActionRunJavaScript:
        jaAction.append(intOf("function_id"));
        break;
    default:
        // Element actions (hide, show, toggle) and the reserved media range.
        if (nAction >= 52 && nAction <= 72)
            jaAction.append(intOf("element_id"));
        break;
    }
}

// Enters the called function as its own value, which marks it as needed. Whoever runs the move can
// then replace the value by the target document's function before updateFunctionMap reads it. Two
// listeners calling one function share a single entry, and an id the manager does not know adds
// nothing.
void MUEventListener::prepareFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                                         MUFunctionManager *pFunctionManager)
{
    if (m_nActionType != ActionRunJavaScript || !pFunctionManager)
        return;
    MUFunction *pFunction = pFunctionManager->findFunctionById(
        MUJson::toInt(m_joActionData.value(QStringLiteral("function_id")), 0));
    if (pFunction)
        mapFunctions[pFunction] = pFunction;
}

// Must run after the map's values have been set to the target's functions, and with the same
// source manager as before, since the action still holds the source id here.
void MUEventListener::updateFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                                        MUFunctionManager *pFunctionManager)
{
    if (m_nActionType != ActionRunJavaScript || !pFunctionManager)
        return;
    MUFunction *pFunction = pFunctionManager->findFunctionById(
        MUJson::toInt(m_joActionData.value(QStringLiteral("function_id")), 0));
    // The id is left as it is when the source manager has no such function.
    if (!pFunction)
        return;
    MUFunction *pTarget = mapFunctions.value(pFunction, nullptr);
    // A function that is missing from the map, or mapped to null, turns the id into -1, so the
    // action cannot hit an unrelated target function that happens to have the source id.
    m_joActionData.insert(QStringLiteral("function_id"), pTarget ? pTarget->getId() : -1);
}

// Translated at each call, so a change of the application's language shows the next time a name is
// asked for. A value outside the table gives the translated fallback, never an empty name from the
// lookup.
QString MUEventListener::getEventName(EventType nType)
{
    const char *pszName = findName(g_eventNames, int(nType));
    return QCoreApplication::translate("QCoreApplication", pszName ? pszName : g_pszUnknownEvent);
}

QString MUEventListener::getActionName(ActionType nType)
{
    const char *pszName = findName(g_actionNames, int(nType));
    return QCoreApplication::translate("QCoreApplication", pszName ? pszName : g_pszUnknownAction);
}
