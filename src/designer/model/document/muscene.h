#pragma once

#include "model/document/mutypes.h"
#include "model/elements/muelement.h"

#include <QEasingCurve>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class MUFunction;
class MUKeyframe;
class MUFunctionManager;
class MUResourceManager;
class MUSceneManager;
class MUTimeline;
class MUTimelineManager;
struct MUExportedFontInfo;

// The element with id nId anywhere below the listed elements (the elements
// themselves included), depth first; null when there is none.
MUElement *findElementInListById(int nId, const QList<MUElement *> &lsElements);

// One page of an animation: the root of an element tree with its own
// timelines, events, entry transition and automatic advance to the next
// scene. A scene derives from MUElement alone, so that element code may
// treat a scene pointer as an element pointer.
class MUScene : public MUElement
{
    Q_OBJECT
    // Targets of keyframe animations of the perspective, on the record of
    // the current layout.
    Q_PROPERTY(double m_dPerspectiveOrgX READ getPerspectiveX WRITE setPerspectiveX)
    Q_PROPERTY(double m_dPerspectiveOrgY READ getPerspectiveY WRITE setPerspectiveY)
    Q_PROPERTY(double m_dPerspectiveOrgZ READ getPerspectiveZ WRITE setPerspectiveZ)

public:
    MUScene();
    // A copy with its own timeline manager filled from the source's; the
    // copy still points at the source's scene manager until it is added.
    MUScene(const MUScene &other);
    MUScene &operator=(const MUScene &) = delete;
    ~MUScene() override;

    // ---- overrides of the element ----
    void prepareFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                            MUFunctionManager *pFunctionManager) override;
    void updateFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                           MUFunctionManager *pFunctionManager) override;
    // Scene events (50 to 56) and element events (100 to 111).
    bool isSupportedEventType(MUEventListener::EventType eType) override;
    MUElement *clone() const override;
    MU::ElementType getType() const override;
    // 800 x 600 at (0, 0) on a white fill, a new timeline manager with its
    // main timeline, no transition, automatic advance on.
    void initDefault() override;
    // A name no other scene of the manager has: "Scene_N" for an empty
    // name, else the name itself or "<name>_N".
    void updateName() override;
    int detachChild(MUElement *pChild) override;
    // The stage size of the symbol that owns the scene's manager; 0 without
    // one. The layout does not matter.
    double getParentComputedW() const override;
    double getParentComputedH() const override;
    double getParentComputedW(QPair<int, int> layout) const override;
    double getParentComputedH(QPair<int, int> layout) const override;
    void serialize(QJsonObject &joScene) const override;
    bool parse(const QJsonObject &joScene, MUResourceManager *pResourceManager) override;
    void getExportedFontInfo(QList<MUExportedFontInfo> &lsFonts) const override;
    // Also makes that layout's animations the active ones on every timeline.
    void setCurrentLayoutID(QPair<int, int> layout) override;

    // Runtime JSON of the scene for the exported document (bCanvas clear)
    // or the design canvas page (bCanvas set).
    using MUElement::serializeToExport;
    virtual void serializeToExport(QJsonObject &joScene, bool bCanvas, bool bCurrentTimeline, bool bWithEvents);
    // The object serializeToExport() gives for the design canvas, appended
    // to the writer; the elements and the timeline are streamed instead of
    // built.
    void writeCanvasExportJson(MUJsonWriter &writer, bool bCurrentTimeline, bool bWithEvents);
    // The object serializeToExport(object, false, true, bWithEvents) gives
    // for the exported document, appended to the writer without building it.
    void writeDocumentExportJson(MUJsonWriter &writer, bool bWithEvents);
    // The timeline the design canvas shows: the current or the main one.
    MUTimeline *canvasTimeline(bool bCurrentTimeline) const;

    // ---- selection, kept in step with the manager's selected list ----
    void setSelected(bool bSelected);

    // ---- element tree ----
    // The element with id nId anywhere below the scene, the first found
    // depth first; null when there is none. Looked up in an index of the
    // scene's ids, made anew at the first look-up after any change of a
    // tree or an id: a packet naming thousands of elements, or one
    // element in a scene of thousands, finds each without a walk.
    MUElement *findElementById(int nId) const;
    // Gives elem and its subtree ids from the scene's counter, adds it under
    // pParent (the scene itself when null) and makes its names unique.
    // Returns the index elem took under its parent, -1 when refused.
    int addElement(MUElement *pElement, int nIndex, MUElement *pParent);
    // True for the scene's own name and for the name of any element outside
    // pExcept's subtree.
    bool isDuplicatedElemName(QString strName, MUElement *pExcept) const;
    int getNextChildId() const { return m_nNextChildId; }
    void setNextChildId(int nNextChildId) { m_nNextChildId = nNextChildId; }

    // ---- timelines and manager ----
    MUTimelineManager *getTimelineManager() const { return m_pTimelineManager; }
    void setSceneManager(MUSceneManager *pSceneManager) { m_pSceneManager = pSceneManager; }
    MUSceneManager *getSceneManager() const { return m_pSceneManager; }

    // ---- play settings; the setters store the value as given ----
    void setAutoAdvance(bool bAutoAdvance) { m_bAutoAdvance = bAutoAdvance; }
    bool getAutoAdvance() const { return m_bAutoAdvance; }
    void setTransitionType(MU::TransitionType eType) { m_nTransitionType = eType; }
    MU::TransitionType getTransitionType() const { return m_nTransitionType; }
    void setTransitionEasing(QEasingCurve::Type eEasing) { m_nTransitionEasing = eEasing; }
    QEasingCurve::Type getTransitionEasing() const { return m_nTransitionEasing; }
    void setTransitionDuration(int nDuration) { m_nTransitionDuration = nDuration; }
    int getTransitionDuration() const { return m_nTransitionDuration; }
    void setTransitionDirection(MU::TransitionDirection eDirection) { m_nTransitionDirection = eDirection; }
    MU::TransitionDirection getTransitionDirection() const { return m_nTransitionDirection; }

    // Translated names; empty for a value outside the enumeration.
    static QString getTransTypeName(MU::TransitionType eType);
    static QString getTransDirectionName(MU::TransitionDirection eDirection);

    // ---- perspective, per layout; a layout without a record answers
    // (0.5, 0.5, 1200) and ignores writes ----
    double getPerspectiveX() const;
    double getPerspectiveX(QPair<int, int> layout) const;
    void setPerspectiveX(double dValue);
    void setPerspectiveX(double dValue, QPair<int, int> layout);
    double getPerspectiveY() const;
    double getPerspectiveY(QPair<int, int> layout) const;
    void setPerspectiveY(double dValue);
    void setPerspectiveY(double dValue, QPair<int, int> layout);
    double getPerspectiveZ() const;
    double getPerspectiveZ(QPair<int, int> layout) const;
    void setPerspectiveZ(double dValue);
    void setPerspectiveZ(double dValue, QPair<int, int> layout);

private:
    void keepSceneIdUnique(int nPreviousId);
    // The scene transition's runtime array ("st").
    QJsonArray exportTransition() const;

    int m_nNextChildId = 1;
    MUTimelineManager *m_pTimelineManager = nullptr;
    MUSceneManager *m_pSceneManager = nullptr;
    bool m_bAutoAdvance = true;
    MU::TransitionType m_nTransitionType = MU::TransitionNone;
    int m_nTransitionDuration = 0;
    QEasingCurve::Type m_nTransitionEasing = QEasingCurve::Linear;
    MU::TransitionDirection m_nTransitionDirection = MU::FromLeft;
    // The scene's names as counted for the last element added, and the
    // names epoch at which they held.
    std::unique_ptr<MUTakenNames> m_pNames;
    quint64 m_nNamesEpoch = 0;
    // The index of findElementById and the ids epoch at which it held.
    mutable QHash<int, MUElement *> m_hashIds;
    mutable quint64 m_nIdsEpoch = 0;
};

// The state a project starts from: while it lives, every animated property
// of the scenes holds, in every layout that has a record for it, the value
// its keyframes give at time 0, whatever timeline is current and wherever
// any playhead stands. A saved project and every page made of it (export,
// preview, the symbols they play) are written inside one, so that none of
// them holds a moment of the editor's view. Where several timelines of a
// scene animate one property, the first timeline (the main one, which a
// page starts) has the last word. No timeline moves: times and play states
// stay as they were, and end() (or the destructor) gives every property back
// exactly what it held.
class MUStartValues
{
public:
    explicit MUStartValues(const QList<MUScene *> &lsScenes);
    ~MUStartValues();
    MUStartValues(const MUStartValues &) = delete;
    MUStartValues &operator=(const MUStartValues &) = delete;

    // Gives the properties back what they held; the second call does nothing.
    void end();

private:
    struct Replaced {
        MUElement *pElement;
        QPair<int, int> layout;
        MUKeyframe *pKeyframe;
        QVariant previous;
    };

    QVector<Replaced> m_vReplaced;
};
