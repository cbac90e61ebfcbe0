#pragma once

#include "model/document/mutypes.h"

#include <QEasingCurve>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QParallelAnimationGroup>
#include <QVariant>
#include <QVector>

class MUAnimation;
class MUElement;
class MUEventListenerList;
class MUFunction;
class MUFunctionManager;
class MUJsonWriter;
class MUKeyframe;
class MUScene;
class QVariantAnimation;

// One named timeline of a scene: a parallel group of the element
// animations of the active responsive layout, stretched by two empty
// spans to its last label and its last trigger.
class MUTimeline : public QParallelAnimationGroup
{
    Q_OBJECT

public:
    enum Grid_Size : int {
        Grid_1PerSecond = 0,
        Grid_2PerSecond = 1,
        Grid_4PerSecond = 2,
        Grid_10PerSecond = 3,
        Grid_15PerSecond = 4,
        Grid_24PerSecond = 5,
        Grid_30PerSecond = 6
    };

    explicit MUTimeline(MUScene* pScene = nullptr, QObject* parent = nullptr);
    ~MUTimeline() override;

    static QString getGridName(Grid_Size eSize);
    static int getGridValue(Grid_Size eSize);

    // The curve of an easing type; the two spline types get fixed shapes
    // because the file stores only the type.
    static QEasingCurve createEasingCurve(QEasingCurve::Type type);

    void setCurrentEasingCurve(QEasingCurve const& curve);
    QEasingCurve getCurrentEasingCurve() const;

    // Whether property p of the element may be animated: layout B decides
    // whether p applies at all, layout A is the one edited (their units
    // must agree).
    bool canAddAnimationType(MUElement* pElement, MU::ElementProperty p, QPair<int, int> const& layoutA,
                             QPair<int, int> const& layoutB) const;

    // ---- identity and view options ----
    void setId(int nId) { m_nId = nId; }
    int getId() const { return m_nId; }
    void setName(QString const& strName) { m_strName = strName; }
    QString getName() const { return m_strName; }
    void setScene(MUScene* pScene) { m_pScene = pScene; }
    MUScene* getScene() const { return m_pScene; }
    // The scene as the root of its element tree: the tree that animations
    // are looked up in when they are read.
    void setSceneElement(MUElement* pSceneElement) { m_pSceneElement = pSceneElement; }
    MUElement* getSceneElement() const { return m_pSceneElement; }
    MUEventListenerList* getEventListenerList() const { return m_pEventListenerList; }
    void setLoopTimeline(bool b) { m_bLoop = b; }
    bool isLoopTimeline() const { return m_bLoop; }
    void onlyShowAnimElements(bool b) { m_bOnlyShowAnimElements = b; }
    bool isOnlyShowAnimElements() const { return m_bOnlyShowAnimElements; }
    void showSnapping(bool b) { m_bShowSnapping = b; }
    bool isShowSnapping() const { return m_bShowSnapping; }
    void snapToGrid(bool b) { m_bSnapToGrid = b; }
    bool isSnapToGrid() const { return m_bSnapToGrid; }
    void snapToPlayhead(bool b) { m_bSnapToPlayhead = b; }
    bool isSnapToPlayhead() const { return m_bSnapToPlayhead; }
    void snapToKeyframes(bool b) { m_bSnapToKeyframes = b; }
    bool isSnapToKeyframes() const { return m_bSnapToKeyframes; }
    void showGrid(bool b) { m_bShowGrid = b; }
    bool isShowGrid() const { return m_bShowGrid; }
    void setGridSize(int nSize) { m_nGridSize = nSize; }
    int getGridSize() const { return m_nGridSize; }
    void setPixelPerSec(double d) { m_dPixelPerSec = d; }
    double getPixelPerSec() const { return m_dPixelPerSec; }
    QPair<int, int> getLayoutID() const { return m_layoutId; }
    int getCurrentTime() const { return m_nCurrentTime; }
    const QMap<LayoutKey, QVector<MUAnimation*>>& getAllLayoutAnimations() const { return m_mapLayoutAnimations; }

    // ---- animations by layout ----
    MUAnimation* getAnimation(MUElement* pElement, QPair<int, int> layout) const;
    QVector<MUAnimation*> getLayoutAnimations(QPair<int, int> layout) const;
    // The layout whose animations hold pAnimation; false when none does.
    bool findLayoutOf(MUAnimation const* pAnimation, QPair<int, int>& layout) const;
    // nIndex: the place in the layout's list; -1 or a place past the end appends.
    void addAnimation(MUAnimation* pAnimation, QPair<int, int> layout, int nIndex = -1);
    void removeAnimation(MUAnimation* pAnimation, QPair<int, int> layout);
    void detachAnimation(MUAnimation* pAnimation, QPair<int, int> layout);
    MUAnimation* detachAnimation(MUElement* pElement, QPair<int, int> layout);
    void addPropAnimation(MUElement* pElement, MUKeyframe* pKeyframe, QPair<int, int> layout, int nIndex = -1);
    void detachPropAnimation(MUElement* pElement, MUKeyframe* pKeyframe, QPair<int, int> layout);
    void addLayoutAnimations(QVector<MUAnimation*> vAnimations, QPair<int, int> layout);
    QVector<MUAnimation*> removeLayoutAnimations(QPair<int, int> layout);
    QVector<MUAnimation*> updateLayoutAnimations(QVector<MUAnimation*> vAnimations, QPair<int, int> layout);
    // Makes the layout's animations the running ones; only a shown timeline
    // then writes its values at its time (see isShown).
    void setLayoutID(QPair<int, int> const& layout);
    // Whether the scene shows this timeline: its manager's current one, or
    // any timeline without a scene that has a manager.
    bool isShown() const;

    // ---- playing and seeking ----
    void start();
    void pause();
    void resume();
    void stop();
    void setCurrentTime(int nMs);
    // Re-applies one animation of the shown layout at the current time, as
    // seeking the whole timeline past its end and back would. False, and
    // nothing done, when that seek would change the timeline's own state
    // (running; paused at or past a new end; stopped before its end).
    bool refreshAnimation(MUAnimation* pAnimation);
    int getEndTime() const;
    bool hasPropsAnimData() const;

    // One animated property of the shown layout and its value at a time.
    struct AnimatedValue {
        MUAnimation* pAnimation = nullptr;
        MUKeyframe* pKeyframe = nullptr;
        QVariant value;
    };
    // The value every keyframe of the shown layout gives its property at
    // nMs (MUKeyframe::valueAt), in the order a seek writes them; reads
    // only, the timeline and the properties are left as they are.
    QVector<AnimatedValue> valuesAt(int nMs) const;
    // Puts the values of nMs (valuesAt) on the properties without seeking:
    // the time and state of this and every other timeline stay as they
    // are. Returns the values it replaced.
    QVector<AnimatedValue> showValuesAt(int nMs);
    // The longest child, kept until an animation or its duration changes.
    int duration() const override;
    // The length the file records: the base layout's, so that the layout
    // on screen changes nothing saved.
    int savedDuration() const;
    void invalidateDuration();

    // ---- inheritance from the base layout ----
    bool isAnimInherit(MUElement* pElement, QPair<int, int> layout) const;
    bool isAnimPropInherit(MUElement* pElement, MU::ElementProperty prop, QPair<int, int> layout) const;
    bool isAllAnimPropsInheritFromBase(MUElement* pElement) const;
    bool isAllAnimPropInheritFromBase(MUElement* pElement, MU::ElementProperty prop) const;

    void prepareFunctionMap(QMap<MUFunction*, MUFunction*>& mapFunctions, MUFunctionManager* pFunctionManager);
    void updateFunctionMap(QMap<MUFunction*, MUFunction*>& mapFunctions, MUFunctionManager* pFunctionManager);

    // ---- labels ----
    QMap<QString, int> getMapLabel2TS() const { return m_mapLabel2TS; }
    int getLabelValue(QString const& strName) const;
    void addLabel(QString const& strName, int nTime);
    void setLabelValue(QString const& strName, int nTime);
    void removeLabel(QString const& strName);
    void renameLabel(QString const& strOld, QString const& strNew);

    // ---- triggers ----
    bool hasTrigger(MUEventListenerList* pTrigger) const;
    bool addTrigger(MUEventListenerList* pTrigger);
    bool detachTrigger(MUEventListenerList* pTrigger);
    void changeActionTime(MUEventListenerList* pTrigger, int nTime);
    QList<MUEventListenerList*> getTriggers() const { return m_lsTriggers; }
    QList<MUEventListenerList*> getTriggersSorted() const;
    QJsonArray exportTriggers() const;
    // A trigger's time: that of its first listener, 0 without listeners.
    static int getTriggerTime(MUEventListenerList const* pTrigger);

    // ---- JSON ----
    void serialize(QJsonObject& joTimeline) const;
    // The object serialize() gives, appended to the writer; the layout
    // animations are streamed instead of built.
    void writeJson(MUJsonWriter& writer) const;
    void parse(QJsonObject const& joTimeline);
    QVector<MUAnimation*> parseLayoutAnimations(QJsonObject const& joLayout, QPair<int, int> layout);
    void serializeToExport(QJsonObject& joTimeline, bool bCanvas, bool bWithEvents);
    // The object serializeToExport() gives for the design canvas, appended
    // to the writer; the keyframe records are streamed instead of built.
    void writeCanvasExportJson(MUJsonWriter& writer);
    // The object serializeToExport(object, false, bWithEvents) gives for the
    // exported document, appended to the writer without building it.
    void writeExportJson(MUJsonWriter& writer, bool bWithEvents);

signals:
    void timeChanged();

protected:
    void updateCurrentTime(int nCurrentTime) override;
    void updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState) override;
    bool event(QEvent* pEvent) override;

private:
    // nDuration, or longer where the labels or triggers reach further.
    int withSpans(int nDuration) const;
    friend class TestTimelineDirectSeek;

    void seek(int nMs);
    // Moves the group to the time through Qt's animation framework, which
    // starts the whole tree (a stopped group's move to 0 is ignored), moves
    // it and pauses it; then tells the time when it changed and notes an
    // end reached. bDirect: the framework moves the group alone and the
    // seek writes the values itself, as the framework's own move would.
    void moveTo(int nMs, bool bDirect);
    void ensureChildren() const;
    void recomputeLabelSpan();
    void recomputeTriggerSpan();
    // Appends the keyframe records of the animations to pData and the ids of
    // their elements that follow a motion path to pMotionElems; either may
    // be null.
    void appendLayoutData(QVector<MUAnimation*> const& vAnimations, bool bCanvas, QJsonArray* pData,
                          QJsonArray* pMotionElems) const;
    // Adds the animations to the end of the group, in their order.
    void joinLastFirst(QVector<MUAnimation*> const& vAnimations);
    // The elements of the scene by id (the scene itself not among them).
    QHash<int, MUElement*> sceneElementsById() const;
    // Takes the animations the group runs now out of it (they stay in their
    // layout's list) and returns them.
    QList<MUAnimation*> takeRunningAnimations();

    int m_nId = -1;
    QString m_strName;
    MUScene* m_pScene = nullptr;
    MUElement* m_pSceneElement = nullptr;
    int m_nCurrentTime = 0;
    QEasingCurve m_ecCurrentEasingCurve;
    QMap<QString, int> m_mapLabel2TS;
    QList<MUEventListenerList*> m_lsTriggers;
    MUEventListenerList* m_pEventListenerList = nullptr;
    bool m_bUpdate = true;
    // A direct seek runs: the framework moves the group alone, and the seek
    // writes the values of its animations itself.
    bool m_bDirectSeek = false;
    // The child animations in order, and the longest of them.
    mutable QVector<MUAnimation*> m_vChildren;
    mutable int m_nChildrenDuration = 0;
    mutable bool m_bChildrenValid = false;
    // A seek ran to the end: no animation of the group lasts past the
    // current time, until the group or its state changes.
    bool m_bEndReached = false;
    bool m_bLoop = false;
    bool m_bOnlyShowAnimElements = false;
    bool m_bShowSnapping = true;
    bool m_bSnapToGrid = true;
    bool m_bSnapToPlayhead = true;
    bool m_bSnapToKeyframes = true;
    bool m_bShowGrid = false;
    int m_nGridSize = Grid_2PerSecond;
    double m_dPixelPerSec = 50.0;
    QMap<LayoutKey, QVector<MUAnimation*>> m_mapLayoutAnimations;
    // Per layout, each element's first animation in its list; built when a
    // layout is first asked, so that looking up every element's animation
    // stays linear in the animations.
    mutable QHash<LayoutKey, QHash<const MUElement*, MUAnimation*>> m_hashFirstAnimation;
    LayoutKey m_layoutId = LayoutKey(0, 0);
    QVariantAnimation* m_pLabelSpan = nullptr;
    QVariantAnimation* m_pTriggerSpan = nullptr;
};
