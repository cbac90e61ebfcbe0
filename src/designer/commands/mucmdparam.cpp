/*
 * Keeps one value together with a number for its kind, hands it out, deletes it and converts it to
 * and from JSON. The setValue overloads end in setPlain for values held in a QVariant, or in
 * setObject for model objects held as untyped pointers, and the getters compare the kind before
 * giving anything back. Model objects that are Qt objects are also followed by a QPointer, so one
 * destroyed elsewhere reads as null. clearValue, which the destructor runs too, uses the kind to
 * cast an owned pointer back to its real type and delete it. serialize writes the kind with the
 * value, and parse rebuilds the kinds it has a case for.
 */
#include "commands/mucmdparam.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mutimeline.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mufunction.h"
#include "model/io/mujson.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"
#include "model/resources/muresource.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/musymbol.h"
#include "model/elements/mufreeformarrowstyle.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonValue>

#include <type_traits>

namespace {

// The Qt object behind a model pointer, for the kinds that are Qt objects.
template <typename T>
QObject *watchOf(T *pObject)
{
    // The branch is picked at compile time, so for a type outside QObject the conversion above the
    // else is dropped and the template still compiles. The base class test needs the complete
    // type, so a forward declaration of a model class is not enough here.
    if constexpr (std::is_base_of<QObject, T>::value)
        return pObject;
    else
        return nullptr;
}

// Tells whether a null watch pointer may be read as a destroyed object. For a type outside QObject
// the watch is null from the start and says nothing about the object.
template <typename T>
constexpr bool isWatched()
{
    return std::is_base_of<QObject, T>::value;
}

// The lambda runs once during static initialisation, and its 0 merely gives the constant a value.
// The three types registered are those that the setters wrap with QVariant::fromValue.
const int s_nRegistered = [] {
    qRegisterMetaType<QList<int>>();
    qRegisterMetaType<QMap<int, bool>>();
    qRegisterMetaType<QPair<int, int>>();
    return 0;
}();
}

// Relies on the member initialisers in the header: kind None, no object, nothing owned.
MUCmdParam::MUCmdParam() = default;
// The constructors pass straight on to the setValue overload for the same type, so the kind is
// chosen in one place for both.
MUCmdParam::MUCmdParam(bool bValue) { setValue(bValue); }
MUCmdParam::MUCmdParam(int nValue) { setValue(nValue); }
MUCmdParam::MUCmdParam(double dValue) { setValue(dValue); }
MUCmdParam::MUCmdParam(const QPointF &ptValue) { setValue(ptValue); }
MUCmdParam::MUCmdParam(const QString &strValue) { setValue(strValue); }
MUCmdParam::MUCmdParam(const QStringList &lsValue) { setValue(lsValue); }
MUCmdParam::MUCmdParam(const QJsonObject &joValue) { setValue(joValue); }
MUCmdParam::MUCmdParam(const QJsonArray &jaValue) { setValue(jaValue); }
MUCmdParam::MUCmdParam(const QVariant &vValue) { setValue(vValue); }
MUCmdParam::MUCmdParam(const QBitArray &baValue) { setValue(baValue); }
MUCmdParam::MUCmdParam(const QPair<int, int> &pairValue) { setValue(pairValue); }
MUCmdParam::MUCmdParam(const QMap<int, bool> &mapValue) { setValue(mapValue); }
MUCmdParam::MUCmdParam(const QList<int> &lsValue) { setValue(lsValue); }

// Defines constructor and setter of one object kind, which keeps the C++ type and its kind number
// paired. The pairing matters because the pointer is stored untyped and later cast back by the
// number alone. setObject leaves m_bWatched alone, so it is set right after the call; for a null
// pointer it becomes false.
#define MU_OBJECT_KIND(TYPE, CODE)                                                                \
    MUCmdParam::MUCmdParam(TYPE *pObject, bool bOwnsObject) { setValue(pObject, bOwnsObject); }    \
    void MUCmdParam::setValue(TYPE *pObject, bool bOwnsObject)                                    \
    {                                                                                              \
        setObject(CODE, pObject, bOwnsObject, watchOf(pObject));                                   \
        m_bWatched = isWatched<TYPE>() && pObject;                                                 \
    }

// A new object kind needs a line here, its declarations and enum value, a getter and, if a
// parameter may own it, a case in clearValue. Without that case an owned object would reach the
// default branch there and stay undeleted.
MU_OBJECT_KIND(MUElement, Element)
MU_OBJECT_KIND(MUScene, Scene)
MU_OBJECT_KIND(MUSceneManager, SceneManager)
MU_OBJECT_KIND(MUTimelineManager, TimelineManager)
MU_OBJECT_KIND(MUTimeline, Timeline)
MU_OBJECT_KIND(MUAnimation, Animation)
MU_OBJECT_KIND(MUKeyframe, KeyframeAnimation)
MU_OBJECT_KIND(MUKeyValue, KeyValueAnimation)
MU_OBJECT_KIND(MUMotionPath, MotionPath)
MU_OBJECT_KIND(MUAnchorPoint, AnchorPoint)
MU_OBJECT_KIND(MUEventListener, EventListener)
MU_OBJECT_KIND(MUEventListenerList, EventListenerList)
MU_OBJECT_KIND(MUResource, Resource)
MU_OBJECT_KIND(MUResourceManager, ResourceManager)
MU_OBJECT_KIND(MUFunction, JSFunction)
MU_OBJECT_KIND(MUFunctionManager, FunctionManager)
MU_OBJECT_KIND(MUSymbol, Symbol)
MU_OBJECT_KIND(MUElementProperty, ElementProperty)
MU_OBJECT_KIND(MUBezierPath, BezierPath)
MU_OBJECT_KIND(MUFreeFormArrowStyle, ArrowStyle)

#undef MU_OBJECT_KIND

MUCmdParam::~MUCmdParam()
{
    // An object that has gone back into the model must have had its ownership flag cleared by now,
    // or it is deleted here while the model still uses it.
    clearValue();
}

// Drops whatever was held without deleting it. An owned object has to be released with clearValue
// or handed on beforehand, because its pointer is lost here.
void MUCmdParam::setPlain(int nType, const QVariant &vValue)
{
    m_nType = nType;
    m_vValue = vValue;
    m_pObject = nullptr;
    m_pWatched = nullptr;
    m_bWatched = false;
}

// Empties the variant so that no earlier plain value stays behind the pointer; like setPlain, it
// deletes nothing. pObject must have been converted from exactly the type that nType stands for,
// since the getters and clearValue cast it back to that type.
void MUCmdParam::setObject(int nType, void *pObject, bool bOwnsObject, QObject *pWatched)
{
    m_nType = nType;
    m_vValue = QVariant();
    m_pObject = pObject;
    m_pWatched = pWatched;
    m_bOwnsObject = bOwnsObject;
}

// Each plain type converts to a QVariant on its way into setPlain, so setValue(5) leaves kind Int
// and a variant holding 5.
void MUCmdParam::setValue(bool bValue) { setPlain(Bool, bValue); m_bOwnsObject = false; }
void MUCmdParam::setValue(int nValue) { setPlain(Int, nValue); m_bOwnsObject = false; }
void MUCmdParam::setValue(double dValue) { setPlain(Double, dValue); m_bOwnsObject = false; }
void MUCmdParam::setValue(const QPointF &ptValue) { setPlain(PointF, ptValue); m_bOwnsObject = false; }
void MUCmdParam::setValue(const QString &strValue) { setPlain(String, strValue); m_bOwnsObject = false; }
void MUCmdParam::setValue(const QStringList &lsValue) { setPlain(StringList, lsValue); m_bOwnsObject = false; }
void MUCmdParam::setValue(const QJsonObject &joValue) { setPlain(JsonObject, joValue); m_bOwnsObject = false; }
void MUCmdParam::setValue(const QJsonArray &jaValue) { setPlain(JsonArray, jaValue); m_bOwnsObject = false; }
// The argument is stored as it is, not wrapped in a second variant, but under a kind of its own.
// After setValue(QVariant(5)), getAsVariant returns the 5 while getAsInt returns 0.
void MUCmdParam::setValue(const QVariant &vValue) { setPlain(Variant, vValue); m_bOwnsObject = false; }
void MUCmdParam::setValue(const QBitArray &baValue) { setPlain(BitArray, baValue); m_bOwnsObject = false; }
// QVariant has no constructor for these three container types, so they are wrapped with fromValue
// and have to be read back with value for the very same type.
void MUCmdParam::setValue(QPair<int, int> pairValue) { setPlain(IntPair, QVariant::fromValue(pairValue)); }
void MUCmdParam::setValue(const QMap<int, bool> &mapValue) { setPlain(MapInherits, QVariant::fromValue(mapValue)); }
void MUCmdParam::setValue(QList<int> lsValue) { setPlain(IntList, QVariant::fromValue(lsValue)); }

// The plain getters want an exact match of the kind and do not convert between kinds. A parameter
// set to the int 5 gives 5 from getAsInt but 0.0 from getAsDouble and an empty string from
// getAsString. A caller who must tell a stored 0 from a wrong kind has to ask getType.
int MUCmdParam::getAsInt() const { return m_nType == Int ? m_vValue.toInt() : 0; }
double MUCmdParam::getAsDouble() const { return m_nType == Double ? m_vValue.toDouble() : 0.0; }
QPointF MUCmdParam::getAsPointF() const { return m_nType == PointF ? m_vValue.toPointF() : QPointF(); }
bool MUCmdParam::getAsBool() const { return m_nType == Bool && m_vValue.toBool(); }
QString MUCmdParam::getAsString() const { return m_nType == String ? m_vValue.toString() : QString(); }
QStringList MUCmdParam::getAsStringList() const { return m_nType == StringList ? m_vValue.toStringList() : QStringList(); }
QJsonObject MUCmdParam::getAsJsonObject() const { return m_nType == JsonObject ? m_vValue.toJsonObject() : QJsonObject(); }
QJsonArray MUCmdParam::getAsJsonArray() const { return m_nType == JsonArray ? m_vValue.toJsonArray() : QJsonArray(); }
QVariant MUCmdParam::getAsVariant() const { return m_nType == Variant ? m_vValue : QVariant(); }
QBitArray MUCmdParam::getAsBitArray() const { return m_nType == BitArray ? m_vValue.toBitArray() : QBitArray(); }

// The object getters return null for a different kind and for a watched object that has been
// destroyed. Otherwise the cast restores the type the pointer had when it was stored. The pointer
// is lent: ownership stays as it was.
MUElement *MUCmdParam::getAsElement() const { return static_cast<MUElement *>(objectOf(Element)); }
MUScene *MUCmdParam::getAsScene() const { return static_cast<MUScene *>(objectOf(Scene)); }
MUSceneManager *MUCmdParam::getAsSceneManager() const { return static_cast<MUSceneManager *>(objectOf(SceneManager)); }
MUTimelineManager *MUCmdParam::getAsTimelineManager() const { return static_cast<MUTimelineManager *>(objectOf(TimelineManager)); }
MUTimeline *MUCmdParam::getAsTimeline() const { return static_cast<MUTimeline *>(objectOf(Timeline)); }
MUAnimation *MUCmdParam::getAsAnimation() const { return static_cast<MUAnimation *>(objectOf(Animation)); }
MUKeyframe *MUCmdParam::getAsKeyframeAnimation() const { return static_cast<MUKeyframe *>(objectOf(KeyframeAnimation)); }
MUKeyValue *MUCmdParam::getAsKeyValueAnimation() const { return static_cast<MUKeyValue *>(objectOf(KeyValueAnimation)); }
MUMotionPath *MUCmdParam::getAsMotionPath() const { return static_cast<MUMotionPath *>(objectOf(MotionPath)); }
MUAnchorPoint *MUCmdParam::getAsAnchorPoint() const { return static_cast<MUAnchorPoint *>(objectOf(AnchorPoint)); }
MUEventListener *MUCmdParam::getAsEventListener() const { return static_cast<MUEventListener *>(objectOf(EventListener)); }
MUResource *MUCmdParam::getAsResource() const { return static_cast<MUResource *>(objectOf(Resource)); }
MUResourceManager *MUCmdParam::getAsResourceManager() const { return static_cast<MUResourceManager *>(objectOf(ResourceManager)); }
MUFunction *MUCmdParam::getAsJSFunction() const { return static_cast<MUFunction *>(objectOf(JSFunction)); }
MUFunctionManager *MUCmdParam::getAsFunctionManager() const { return static_cast<MUFunctionManager *>(objectOf(FunctionManager)); }
MUSymbol *MUCmdParam::getAsSymbol() const { return static_cast<MUSymbol *>(objectOf(Symbol)); }
MUElementProperty *MUCmdParam::getAsElementProperty() const { return static_cast<MUElementProperty *>(objectOf(ElementProperty)); }
MUBezierPath *MUCmdParam::getAsBezierPath() const { return static_cast<MUBezierPath *>(objectOf(BezierPath)); }
MUFreeFormArrowStyle *MUCmdParam::getAsArrowStyle() const { return static_cast<MUFreeFormArrowStyle *>(objectOf(ArrowStyle)); }

MUEventListenerList *MUCmdParam::getAsEventListenerList() const
{
    // The pointer is first cast back to the type it was stored as, and then converted to the base
    // class by the return. Casting it directly to MUEventListenerList would skip the address
    // adjustment needed if that base does not sit at the start of the object.
    switch (m_nType) {
    case Element:
        return static_cast<MUElement *>(liveObject());
    case Scene:
        return static_cast<MUScene *>(liveObject());
    case EventListenerList:
        return static_cast<MUEventListenerList *>(liveObject());
    default:
        return nullptr;
    }
}

QPair<int, int> MUCmdParam::getAsIntPair() const
{
    if (m_nType != IntPair)
        return qMakePair(0, 0);
    // After the kind matches, the variant is still asked whether it can deliver a pair, and (0, 0)
    // is the answer in both failing cases.
    if (m_vValue.canConvert<QPair<int, int>>())
        return m_vValue.value<QPair<int, int>>();
    return qMakePair(0, 0);
}

QMap<int, bool> MUCmdParam::getAsMapInherits() const
{
    return m_nType == MapInherits ? m_vValue.value<QMap<int, bool>>() : QMap<int, bool>();
}

QList<int> MUCmdParam::getAsIntList() const
{
    return m_nType == IntList ? m_vValue.value<QList<int>>() : QList<int>();
}

void MUCmdParam::clearValue()
{
    // Fetched before the fields below are reset, because it depends on them. It is null when a
    // watched object was destroyed elsewhere, which prevents a second delete.
    void *pObject = liveObject();
    if (m_bOwnsObject && pObject) {
        switch (m_nType) {
        // Deleting through an untyped pointer is undefined, so each kind is cast back to its own
        // class first and the matching destructor runs. This needs the full class definitions from
        // the model headers.
        case Element: delete static_cast<MUElement *>(pObject); break;
        case Scene: delete static_cast<MUScene *>(pObject); break;
        case SceneManager: delete static_cast<MUSceneManager *>(pObject); break;
        case TimelineManager: delete static_cast<MUTimelineManager *>(pObject); break;
        case Timeline: delete static_cast<MUTimeline *>(pObject); break;
        case Animation: delete static_cast<MUAnimation *>(pObject); break;
        case KeyframeAnimation: delete static_cast<MUKeyframe *>(pObject); break;
        case KeyValueAnimation: delete static_cast<MUKeyValue *>(pObject); break;
        case MotionPath: delete static_cast<MUMotionPath *>(pObject); break;
        case AnchorPoint: delete static_cast<MUAnchorPoint *>(pObject); break;
        case EventListener: delete static_cast<MUEventListener *>(pObject); break;
        case EventListenerList: delete static_cast<MUEventListenerList *>(pObject); break;
        case Resource: delete static_cast<MUResource *>(pObject); break;
        case JSFunction: delete static_cast<MUFunction *>(pObject); break;
        case ElementProperty: delete static_cast<MUElementProperty *>(pObject); break;
        case BezierPath: delete static_cast<MUBezierPath *>(pObject); break;
        case ArrowStyle: delete static_cast<MUFreeFormArrowStyle *>(pObject); break;
        // ResourceManager, FunctionManager and Symbol end up here, so the ownership flag has no
        // effect on them.
        default: break; // managers and symbols belong to the document
        }
    }
    // This also runs when nothing was deleted, in which case the object is simply let go. With the
    // kind back at None, a second call such as the destructor's finds nothing to do.
    m_pObject = nullptr;
    m_pWatched = nullptr;
    m_bWatched = false;
    m_bOwnsObject = false;
    m_vValue = QVariant();
    m_nType = None;
}

void MUCmdParam::serialize(QJsonObject &joParam) const
{
    // The kind number is written in every case, even when no value follows. The point (3, 4.5)
    // becomes type 3 with a value object holding x 3 and y 4.5.
    joParam.insert(QStringLiteral("type"), m_nType);
    switch (m_nType) {
    case Int: joParam.insert(QStringLiteral("value"), getAsInt()); break;
    case Double: joParam.insert(QStringLiteral("value"), getAsDouble()); break;
    case Bool: joParam.insert(QStringLiteral("value"), getAsBool()); break;
    case String: joParam.insert(QStringLiteral("value"), getAsString()); break;
    case PointF: {
        const QPointF pt = getAsPointF();
        joParam.insert(QStringLiteral("value"), QJsonObject{{QStringLiteral("x"), pt.x()}, {QStringLiteral("y"), pt.y()}});
        break;
    }
    case JsonObject: joParam.insert(QStringLiteral("value"), getAsJsonObject()); break;
    case JsonArray: joParam.insert(QStringLiteral("value"), getAsJsonArray()); break;
    // If the element is null or already destroyed, the entry keeps its type and gets no value. The
    // scene and path cases treat a null pointer the same way.
    case Element:
        if (MUElement *pElement = getAsElement()) {
            QJsonObject joElement;
            pElement->serializeToExport(joElement, true, true);
            joParam.insert(QStringLiteral("value"), joElement);
        }
        break;
    case Scene:
        if (MUScene *pScene = getAsScene()) {
            QJsonObject joScene;
            pScene->serialize(joScene);
            joParam.insert(QStringLiteral("value"), joScene);
        }
        break;
    case BezierPath:
        if (MUBezierPath *pPath = getAsBezierPath()) {
            QJsonArray jaPath;
            pPath->serializeToExport(jaPath);
            joParam.insert(QStringLiteral("value"), jaPath);
        }
        break;
    // Kinds without a case, such as StringList, BitArray and IntPair, leave just their type in the
    // JSON.
    default:
        break;
    }
}

// The resource manager is not used. A key that is absent is passed on as an undefined QJsonValue,
// without a check here.
void MUCmdParam::parse(const QJsonObject &joParam, MUResourceManager *)
{
    parseTypeAndValue(joParam.value(QStringLiteral("type")), joParam.value(QStringLiteral("value")));
}

void MUCmdParam::parseTypeAndValue(const QJsonValue &jvType, const QJsonValue &jvValue)
{
    // Whatever was held before is not freed: it belongs to whoever filled it.
    m_pObject = nullptr;
    // All fields are reset before the type is read, so a kind that has no case below ends up with
    // its number and an empty value.
    m_pWatched = nullptr;
    m_bWatched = false;
    m_bOwnsObject = false;
    m_vValue = QVariant();
    // The number is not checked against the enum. With type 99, m_nType becomes 99, no case
    // applies and every getter returns its empty result.
    m_nType = MUJson::toInt(jvType, 0);
    switch (m_nType) {
    case Int: m_vValue = MUJson::toInt(jvValue, 0); m_bOwnsObject = false; break;
    case Double: m_vValue = MUJson::toDouble(jvValue, 0.0); m_bOwnsObject = false; break;
    case Bool: m_vValue = MUJson::toBool(jvValue, false); m_bOwnsObject = false; break;
    case String: m_vValue = MUJson::toString(jvValue); m_bOwnsObject = false; break;
    // toObject yields an empty object when the value is something else, so both coordinates are
    // then looked up with 0.0 as the fallback.
    case PointF: {
        const QJsonObject joPoint = jvValue.toObject();
        m_vValue = QPointF(MUJson::readDouble(joPoint, QStringLiteral("x"), 0.0),
                           MUJson::readDouble(joPoint, QStringLiteral("y"), 0.0));
        m_bOwnsObject = false;
        break;
    }
    // Every array element is appended, with 0 as the fallback for its number, so positions in the
    // list match those in the array.
    case IntList: {
        QList<int> lsValues;
        const QJsonArray jaValues = jvValue.toArray();
        for (const QJsonValue &jv : jaValues)
            lsValues.append(MUJson::toInt(jv, 0));
        m_vValue = QVariant::fromValue(lsValues);
        break;
    }
    // Creates a fresh element and takes just its type, id, path and, for kind 5, shapeType from
    // the JSON. Other fields in the value are ignored.
    case Element: {
        m_bOwnsObject = false;
        const QJsonObject joElement = jvValue.toObject();
        const int nKind = MUJson::readInt(joElement, QStringLiteral("type"), 0);
        // Kinds 0 to 7, 9 and 11 pass. The test has to come before the number is cast to the enum
        // for the factory. Leaving here keeps the kind at Element with a null pointer, so users of
        // a parsed parameter must expect null from getAsElement.
        if (nKind < 0 || nKind > 11 || nKind == 8 || nKind == 10)
            break;
        MUElement *pElement = MUElementFactory::createElement(static_cast<MU::ElementType>(nKind));
        if (!pElement)
            break;
        // Without a path object this is empty, and position and size are read with 0.0 as the
        // fallback.
        const QJsonObject joPath = joElement.value(QStringLiteral("path")).toObject();
        pElement->setPositionX(MUJson::readDouble(joPath, QStringLiteral("l"), 0.0));
        pElement->setPositionY(MUJson::readDouble(joPath, QStringLiteral("t"), 0.0));
        pElement->setSizeW(MUJson::readDouble(joPath, QStringLiteral("w"), 0.0));
        pElement->setSizeH(MUJson::readDouble(joPath, QStringLiteral("h"), 0.0));
        pElement->setId(MUJson::readInt(joElement, QStringLiteral("id"), 0));
        // The cast to MUDiv holds only as long as the factory returns an MUDiv for kind 5.
        if (nKind == 5) {
            MUCorner *pCorner = static_cast<MUDiv *>(pElement)->getCorner();
            const int nShape = MUJson::readInt(joElement, QStringLiteral("shapeType"), 0);
            // Shape 12 sets 25 on all four corners and leaves their units as created, while shape
            // 21 sets 0.5 together with an explicit unit. Any other shape leaves the corners
            // untouched.
            if (pCorner && nShape == 12) {
                pCorner->setTopLeft(25);
                pCorner->setTopRight(25);
                pCorner->setBottomLeft(25);
                pCorner->setBottomRight(25);
            } else if (pCorner && nShape == 21) {
                pCorner->setTopLeft(0.5);
                pCorner->setTopRight(0.5);
                pCorner->setBottomLeft(0.5);
                pCorner->setBottomRight(0.5);
                pCorner->setUnitTopLeft(MU::MeasureUnit(1));
                pCorner->setUnitTopRight(MU::MeasureUnit(1));
                pCorner->setUnitBottomLeft(MU::MeasureUnit(1));
                pCorner->setUnitBottomRight(MU::MeasureUnit(1));
            }
        }
        // Leaves the same state as setValue(pElement, false): watched, but not owned. The
        // destructor will not delete the new element unless setOwnsObject(true) is called first.
        m_pObject = pElement;
        m_pWatched = pElement;
        m_bWatched = true;
        break;
    }
    default:
        break;
    }
}
