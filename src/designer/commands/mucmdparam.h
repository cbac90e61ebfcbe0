/*
 * Lets operands of many types travel through one class by storing a kind number beside either a
 * QVariant or an untyped object pointer. A value goes in through a constructor or setValue, comes
 * out through the getter of the same kind, and is dropped by clearValue or the destructor. For
 * objects, a watch pointer and two flags record whether the object still exists and whether it is
 * to be deleted here. Setting a new value does not delete an object held before, so an owned one
 * needs clearValue first, unless it has been handed on.
 */
#pragma once

#include "model/document/mutypes.h"

#include <QBitArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPointer>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

// Forward declarations suffice, as the header handles these types by pointer only. Code that
// deletes an object or tests its base class needs the full definition.
class MUAnchorPoint;
class MUAnimation;
class MUBezierPath;
class MUElement;
class MUElementProperty;
class MUEventListener;
class MUEventListenerList;
struct MUFreeFormArrowStyle;
class MUFunction;
class MUFunctionManager;
class MUKeyframe;
class MUKeyValue;
class MUMotionPath;
class MUResource;
class MUResourceManager;
class MUScene;
class MUSceneManager;
class MUSymbol;
class MUTimeline;
class MUTimelineManager;


// One typed operand of a command action: a plain value, or a model object
// that the parameter owns while the object is out of the model.
class MUCmdParam final
{
public:
    // serialize writes these numbers as "type" and parse reads them back, so existing values must
    // keep their meaning and a new kind should take an unused number.
    enum CmdParamType : int {
        None = 0,
        Int = 1,
        Double = 2,
        PointF = 3,
        Bool = 4,
        String = 5,
        StringList = 6,
        JsonObject = 7,
        JsonArray = 8,
        Variant = 9,
        BitArray = 10,
        Element = 11,
        Scene = 12,
        SceneManager = 13,
        TimelineManager = 14,
        Timeline = 15,
        Animation = 16,
        KeyframeAnimation = 17,
        KeyValueAnimation = 18,
        MotionPath = 19,
        AnchorPoint = 20,
        EventListener = 21,
        EventListenerList = 22,
        Resource = 23,
        ResourceManager = 24,
        JSFunction = 25,
        FunctionManager = 26,
        Symbol = 27,
        ElementProperty = 28,
        BezierPath = 29,
        IntPair = 30,
        ArrowStyle = 31,
        MapInherits = 32,
        IntList = 33
    };

    MUCmdParam();
    // Text has to be passed as a QString: a plain string literal would convert to bool and pick
    // that overload, giving kind Bool with the value true.
    explicit MUCmdParam(bool bValue);
    explicit MUCmdParam(int nValue);
    explicit MUCmdParam(double dValue);
    explicit MUCmdParam(const QPointF &ptValue);
    explicit MUCmdParam(const QString &strValue);
    explicit MUCmdParam(const QStringList &lsValue);
    explicit MUCmdParam(const QJsonObject &joValue);
    explicit MUCmdParam(const QJsonArray &jaValue);
    explicit MUCmdParam(const QVariant &vValue);
    explicit MUCmdParam(const QBitArray &baValue);
    explicit MUCmdParam(const QPair<int, int> &pairValue);
    explicit MUCmdParam(const QMap<int, bool> &mapValue);
    explicit MUCmdParam(const QList<int> &lsValue);
    // A null pointer is accepted and still sets the kind, so getType can report Element while
    // getAsElement returns null.
    MUCmdParam(MUElement *pObject, bool bOwnsObject);
    MUCmdParam(MUScene *pObject, bool bOwnsObject);
    MUCmdParam(MUSceneManager *pObject, bool bOwnsObject);
    MUCmdParam(MUTimelineManager *pObject, bool bOwnsObject);
    MUCmdParam(MUTimeline *pObject, bool bOwnsObject);
    MUCmdParam(MUAnimation *pObject, bool bOwnsObject);
    MUCmdParam(MUKeyframe *pObject, bool bOwnsObject);
    MUCmdParam(MUKeyValue *pObject, bool bOwnsObject);
    MUCmdParam(MUMotionPath *pObject, bool bOwnsObject);
    MUCmdParam(MUAnchorPoint *pObject, bool bOwnsObject);
    MUCmdParam(MUEventListener *pObject, bool bOwnsObject);
    MUCmdParam(MUEventListenerList *pObject, bool bOwnsObject);
    MUCmdParam(MUResource *pObject, bool bOwnsObject);
    MUCmdParam(MUResourceManager *pObject, bool bOwnsObject);
    MUCmdParam(MUFunction *pObject, bool bOwnsObject);
    MUCmdParam(MUFunctionManager *pObject, bool bOwnsObject);
    MUCmdParam(MUSymbol *pObject, bool bOwnsObject);
    MUCmdParam(MUElementProperty *pObject, bool bOwnsObject);
    MUCmdParam(MUBezierPath *pObject, bool bOwnsObject);
    MUCmdParam(MUFreeFormArrowStyle *pObject, bool bOwnsObject);
    ~MUCmdParam();

    // A copy would hold the same pointer and ownership flag, and both destructors would then
    // delete one object.
    MUCmdParam(const MUCmdParam &) = delete;
    MUCmdParam &operator=(const MUCmdParam &) = delete;

    void setValue(bool bValue);
    void setValue(int nValue);
    void setValue(double dValue);
    void setValue(const QPointF &ptValue);
    void setValue(const QString &strValue);
    void setValue(const QStringList &lsValue);
    void setValue(const QJsonObject &joValue);
    void setValue(const QJsonArray &jaValue);
    void setValue(const QVariant &vValue);
    void setValue(const QBitArray &baValue);
    void setValue(QPair<int, int> pairValue);
    void setValue(const QMap<int, bool> &mapValue);
    void setValue(QList<int> lsValue);
    // Pass true for bOwnsObject only if nothing else will delete the object, because this
    // parameter then does so in clearValue or its destructor.
    void setValue(MUElement *pObject, bool bOwnsObject);
    void setValue(MUScene *pObject, bool bOwnsObject);
    void setValue(MUSceneManager *pObject, bool bOwnsObject);
    void setValue(MUTimelineManager *pObject, bool bOwnsObject);
    void setValue(MUTimeline *pObject, bool bOwnsObject);
    void setValue(MUAnimation *pObject, bool bOwnsObject);
    void setValue(MUKeyframe *pObject, bool bOwnsObject);
    void setValue(MUKeyValue *pObject, bool bOwnsObject);
    void setValue(MUMotionPath *pObject, bool bOwnsObject);
    void setValue(MUAnchorPoint *pObject, bool bOwnsObject);
    void setValue(MUEventListener *pObject, bool bOwnsObject);
    void setValue(MUEventListenerList *pObject, bool bOwnsObject);
    void setValue(MUResource *pObject, bool bOwnsObject);
    void setValue(MUResourceManager *pObject, bool bOwnsObject);
    void setValue(MUFunction *pObject, bool bOwnsObject);
    void setValue(MUFunctionManager *pObject, bool bOwnsObject);
    void setValue(MUSymbol *pObject, bool bOwnsObject);
    void setValue(MUElementProperty *pObject, bool bOwnsObject);
    void setValue(MUBezierPath *pObject, bool bOwnsObject);
    void setValue(MUFreeFormArrowStyle *pObject, bool bOwnsObject);

    // Returned as an int because parsed JSON can leave a number here that is not in the enum.
    int getType() const { return m_nType; }
    bool ownsObject() const { return m_bOwnsObject; }
    // Changes who deletes the object without touching the object. Ownership must be given up when
    // the object enters the model and taken when it leaves, or it is deleted twice or not at all.
    void setOwnsObject(bool bOwns) { m_bOwnsObject = bOwns; }

    int getAsInt() const;
    double getAsDouble() const;
    QPointF getAsPointF() const;
    bool getAsBool() const;
    QString getAsString() const;
    QStringList getAsStringList() const;
    QJsonObject getAsJsonObject() const;
    QJsonArray getAsJsonArray() const;
    QVariant getAsVariant() const;
    QBitArray getAsBitArray() const;
    // The pointer is valid only while the object lives, so it should not be kept past clearValue
    // or the end of an owning parameter.
    MUElement *getAsElement() const;
    MUScene *getAsScene() const;
    MUSceneManager *getAsSceneManager() const;
    MUTimelineManager *getAsTimelineManager() const;
    MUTimeline *getAsTimeline() const;
    MUAnimation *getAsAnimation() const;
    MUKeyframe *getAsKeyframeAnimation() const;
    MUKeyValue *getAsKeyValueAnimation() const;
    MUMotionPath *getAsMotionPath() const;
    MUAnchorPoint *getAsAnchorPoint() const;
    MUEventListener *getAsEventListener() const;
    // Elements and scenes are event listener lists as well.
    MUEventListenerList *getAsEventListenerList() const;
    MUResource *getAsResource() const;
    MUResourceManager *getAsResourceManager() const;
    MUFunction *getAsJSFunction() const;
    MUFunctionManager *getAsFunctionManager() const;
    MUSymbol *getAsSymbol() const;
    MUElementProperty *getAsElementProperty() const;
    MUBezierPath *getAsBezierPath() const;
    QPair<int, int> getAsIntPair() const;
    MUFreeFormArrowStyle *getAsArrowStyle() const;
    QMap<int, bool> getAsMapInherits() const;
    QList<int> getAsIntList() const;

    // Deletes an owned model object (never the document's managers or a
    // symbol) and returns the parameter to kind 0.
    void clearValue();

    // Writes into the given object under the keys "type" and "value" and leaves its other keys
    // alone.
    virtual void serialize(QJsonObject &joParam) const;
    virtual void parse(const QJsonObject &joParam, MUResourceManager *pResourceManager);
    // The same from the parameter's "type" and "value", already looked up.
    void parseTypeAndValue(const QJsonValue &jvType, const QJsonValue &jvValue);

private:
    void setPlain(int nType, const QVariant &vValue);
    // Does not set m_bWatched; the calling setter does that afterwards, since it knows the real
    // type.
    void setObject(int nType, void *pObject, bool bOwnsObject, QObject *pWatched);
    // The kind is compared first, so a pointer is not cast to a class it does not belong to.
    void *objectOf(int nType) const { return m_nType == nType ? liveObject() : nullptr; }
    // An object counts as gone when it was watched and the watch has turned null. For an unwatched
    // object the stored pointer is returned as it is.
    void *liveObject() const { return m_bWatched && !m_pWatched ? nullptr : m_pObject; }

    // Decides which of the fields below is meaningful and which class m_pObject is cast to.
    int m_nType = None;
    QVariant m_vValue;
    void *m_pObject = nullptr;
    // For the kinds that are Qt objects: goes null when the object is
    // destroyed elsewhere (by its Qt parent, say), so that it is neither
    // handed out nor deleted a second time.
    QPointer<QObject> m_pWatched;
    // Needed because a null m_pWatched is ambiguous: it can mean a destroyed object or a kind that
    // was not watched at all.
    bool m_bWatched = false;
    // Has an effect only together with a live object; clearValue ignores it when the pointer is
    // null.
    bool m_bOwnsObject = false;
};
