#pragma once

#include "model/document/mutypes.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <memory>

// MUEventListenerList, MUElementProperty and MUMatrix4x4 are needed by value
// or as a base class.
#include "model/document/mueventlistenerlist.h"
#include "model/document/mulayoutkeys.h"
#include "model/geometry/mumatrix4x4.h"
#include "model/elements/muelementproperty.h"
#include "model/resources/muwebsafefonts.h"

class MUBorder;
class MUBackground;
class MUShadow;
class MUFilterEffect;
class MUClip;
class MUResource;
class MUResourceManager;
class MUFunction;
class MUFunctionManager;
class MUJsonWriter;
class MUScene;
class MUDocument;

// A node of a scene's element tree and the base of every element kind. A
// group is a plain MUElement. The element keeps one property record per
// responsive layout; every per-layout accessor reads the current layout
// when called without a layout key, and the key (-1,-1) means it too.
// A layout without a record answers the defaults and ignores writes.
// The names of a scene, counted, as an element is named against them; and
// per name to which numbers are added (Logo in Logo_1, Logo_2, ...), the
// number from which on they are not known to be taken: all below are, as
// long as no name is taken out of the counts.
struct MUTakenNames
{
    QHash<QString, int> hashCounts;
    QHash<QString, int> hashFirstFree;
};

class MUElement : public MUEventListenerList
{
    Q_OBJECT
    // Targets of keyframe animations: each reads and writes the record of
    // the current layout.
    Q_PROPERTY(double m_dSizeW READ getSizeW WRITE setSizeW)
    Q_PROPERTY(double m_dSizeH READ getSizeH WRITE setSizeH)
    Q_PROPERTY(double m_dPositionX READ getPositionX WRITE setPositionX)
    Q_PROPERTY(double m_dPositionY READ getPositionY WRITE setPositionY)
    Q_PROPERTY(QPointF m_ptTranslateXY READ getTranslateXY WRITE setTranslateXY)
    Q_PROPERTY(double m_dOriginRatioX READ getOriginRatioX WRITE setOriginRatioX)
    Q_PROPERTY(double m_dOriginRatioY READ getOriginRatioY WRITE setOriginRatioY)
    Q_PROPERTY(double m_dOriginZ READ getOriginZ WRITE setOriginZ)
    Q_PROPERTY(double m_dTranslateX READ getTranslateX WRITE setTranslateX)
    Q_PROPERTY(double m_dTranslateY READ getTranslateY WRITE setTranslateY)
    Q_PROPERTY(double m_dTranslateZ READ getTranslateZ WRITE setTranslateZ)
    Q_PROPERTY(double m_dOpacity READ getOpacity WRITE setOpacity)
    Q_PROPERTY(double m_dRotateX READ getRotationX WRITE setRotationX)
    Q_PROPERTY(double m_dRotateY READ getRotationY WRITE setRotationY)
    Q_PROPERTY(double m_dRotateZ READ getRotationZ WRITE setRotationZ)
    Q_PROPERTY(double m_dScaleX READ getScaleX WRITE setScaleX)
    Q_PROPERTY(double m_dScaleY READ getScaleY WRITE setScaleY)
    Q_PROPERTY(double m_dScaleZ READ getScaleZ WRITE setScaleZ)
    Q_PROPERTY(double m_dSkewX READ getSkewX WRITE setSkewX)
    Q_PROPERTY(double m_dSkewY READ getSkewY WRITE setSkewY)
    Q_PROPERTY(int m_nDisplay READ getDisplay WRITE setDisplay)
    Q_PROPERTY(QString m_strClassName READ getClassName WRITE setClassName)

public:
    MUElement();
    MUElement(const MUElement &other);
    MUElement &operator=(const MUElement &) = delete;
    ~MUElement() override;

    // ---- events (overrides of the listener list) ----
    void prepareFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                            MUFunctionManager *pFunctionManager) override;
    void updateFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                           MUFunctionManager *pFunctionManager) override;
    virtual void updateTargetIds(const QMap<int, MUElement *> &mapIds, MUScene *pScene);
    bool isSupportedEventType(MUEventListener::EventType eType) override;

    // ---- construction and identity ----
    virtual MUElement *clone() const;
    virtual MU::ElementType getType() const;
    virtual void initDefault();
    virtual void updateId(int &nNextId);
    virtual void updateName();

    // ---- tree ----
    virtual void setParent(MUElement *pParent);
    virtual MUElement *getParent() const;
    virtual int addChild(MUElement *pChild, int nIndex);
    virtual int detachChild(MUElement *pChild);
    virtual const QList<MUElement *> &getChildren() const;
    virtual MUElement *getRoot();
    virtual QList<MUElement *> getSelectedElements(bool bTopLevelOnly);
    virtual int getSelectedElementsCount();
    // The selected elements at every level below this one, each one's
    // selected descendants before it, in child order.
    QList<MUElement *> getSelectedDescendants() const;

    // ---- computed geometry (virtual part) ----
    virtual double getParentComputedW() const;
    virtual double getParentComputedH() const;
    virtual double getParentComputedW(QPair<int, int> layout) const;
    virtual double getParentComputedH(QPair<int, int> layout) const;
    virtual void setComputedX(double dValue);
    virtual void setComputedX(double dValue, QPair<int, int> layout);
    virtual double getContentBoxOffset(QPair<int, int> layout) const;

    // ---- resources ----
    virtual void prepareResourceMap(QMap<MUResource *, MUResource *> &mapResources);
    virtual void updateResourceMap(QMap<MUResource *, MUResource *> &mapResources);
    virtual void attachResources();
    virtual void detachResources();

    // ---- JSON ----
    virtual void serialize(QJsonObject &joElement) const;
    // The object serialize() gives, appended to the writer; the layout
    // records and the children are streamed instead of built.
    void writeJson(MUJsonWriter &writer) const;
    virtual void serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents);
    // The object serializeToExport() gives, appended to the writer; the
    // children are streamed instead of built.
    void writeExportJson(MUJsonWriter &writer, bool bCanvas, bool bWithEvents);
    virtual bool parse(const QJsonObject &joElement, MUResourceManager *pResourceManager);
    virtual void getExportedFontInfo(QList<MUExportedFontInfo> &lsFonts) const;
    virtual void setCurrentLayoutID(QPair<int, int> layout);
    // Points this element and its descendants at a layout and does nothing
    // that a switch sets off (a symbol instance leaves its symbol alone, a
    // scene its timelines): for reading or writing another layout's record
    // through the current-layout accessors, and switching back after.
    void setLayoutIdOnly(QPair<int, int> layout);
    virtual bool isPreserved3D();

    // ---- ids and names ----
    void setId(int nId);
    int getId() const { return m_nId; }
    void resetId();
    QString getName() const { return m_strName; }
    void setName(const QString &strName);
    static QMap<int, QString> mapType2DefaultName();
    QString getKindName() const;
    bool isDuplicatedElemName(QString strName, MUElement *pExcept) const;
    // Counts the names of this element and of everything below it into
    // names.
    void countSubtreeNames(MUTakenNames &names) const;
    // Names this element and its subtree as updateName does, against names,
    // which counts every name of the scene outside the subtree; on return
    // it counts the subtree's as named too. The scene adding an element
    // calls it.
    void nameAmong(MUTakenNames &names);
    // Rises with every change of a name or of a tree of elements anywhere:
    // names counted at one value still hold while it stays.
    static quint64 namesEpoch();
    // Rises with every change of a tree of elements or of an element's id
    // anywhere: an index of ids made at one value still holds while it
    // stays.
    static quint64 idsEpoch();

    // ---- tree queries ----
    MUElement *getChildByIndex(int nIndex);
    int getChildIndex(MUElement *pChild);
    static void getAllChildren(MUElement *pElement, QList<MUElement *> &lsChildren);
    MUElement *getElementById(int nId, bool bIncludeSelf);
    bool isParentOf(MUElement *pElement);
    MUScene *getScene();
    // The generic families that pages written of this element name after
    // its families: its document's (through its scene, the scene's symbol
    // and the symbol's resources), the web-safe ones alone for an element
    // outside any document.
    MUFontKinds pageFontKinds() const;
    MUElement *getCommonAncestor(MUElement *pOther);
    QPair<int, int> getCurrentLayoutID() const { return m_pairCurrentLayoutID; }

    // ---- flags ----
    void setVisible(bool bVisible) { m_bVisible = bVisible; }
    bool isVisible() const { return m_bVisible; }
    void setLocked(bool bLocked) { m_bLocked = bLocked; }
    bool isLocked() const { return m_bLocked; }
    void setLockAspectRatio(bool bLocked) { m_bAspectRatioLocked = bLocked; }
    bool isAspectRatioLocked() const { return m_bAspectRatioLocked; }
    void setSelected(bool bSelected);
    bool isSelected() const { return m_bSelected; }
    void updateLockAndVisibility();
    void setExpandedKeyframe(bool b) { m_bExpandedKeyframe = b; }
    bool isExpandedKeyframe() const { return m_bExpandedKeyframe; }
    void setExpandedTimeline(bool b) { m_bExpandedTimeline = b; }
    bool isExpandedTimeline() const { return m_bExpandedTimeline; }
    void setExpandedElementPane(bool b) { m_bExpandedElementPane = b; }
    bool isExpandedElementPane() const { return m_bExpandedElementPane; }

    // ---- layout records ----
    MUElementProperty *getLayoutProperty(QPair<int, int> layout = QPair<int, int>(-1, -1)) const;
    QVector<QPair<int, int>> getAllLayoutIds() const;
    bool addLayoutProperty(MUElementProperty *pProperty, QPair<int, int> layout);
    MUElementProperty *updateLayoutProperty(MUElementProperty *pProperty, QPair<int, int> layout);
    MUElementProperty *removeLayoutProperty(QPair<int, int> layout);
    bool prepareLayoutProperty(QVector<QPair<int, int>> lsLayouts, bool bKeep, QPair<int, int> source);
    void prepareIdMap(QMap<int, MUElement *> &mapIds);

    // ---- per-layout values ----
    double getSizeW() const;
    double getSizeW(QPair<int, int> layout) const;
    void setSizeW(double dValue);
    void setSizeW(double dValue, QPair<int, int> layout);
    double getSizeH() const;
    double getSizeH(QPair<int, int> layout) const;
    void setSizeH(double dValue);
    void setSizeH(double dValue, QPair<int, int> layout);
    double getPositionX() const;
    double getPositionX(QPair<int, int> layout) const;
    void setPositionX(double dValue);
    void setPositionX(double dValue, QPair<int, int> layout);
    double getPositionY() const;
    double getPositionY(QPair<int, int> layout) const;
    void setPositionY(double dValue);
    void setPositionY(double dValue, QPair<int, int> layout);
    double getOpacity() const;
    double getOpacity(QPair<int, int> layout) const;
    void setOpacity(double dValue);
    void setOpacity(double dValue, QPair<int, int> layout);
    double getOriginRatioX() const;
    double getOriginRatioX(QPair<int, int> layout) const;
    void setOriginRatioX(double dValue);
    void setOriginRatioX(double dValue, QPair<int, int> layout);
    double getOriginRatioY() const;
    double getOriginRatioY(QPair<int, int> layout) const;
    void setOriginRatioY(double dValue);
    void setOriginRatioY(double dValue, QPair<int, int> layout);
    double getOriginZ() const;
    double getOriginZ(QPair<int, int> layout) const;
    void setOriginZ(double dValue);
    void setOriginZ(double dValue, QPair<int, int> layout);
    double getTranslateX() const;
    double getTranslateX(QPair<int, int> layout) const;
    void setTranslateX(double dValue);
    void setTranslateX(double dValue, QPair<int, int> layout);
    double getTranslateY() const;
    double getTranslateY(QPair<int, int> layout) const;
    void setTranslateY(double dValue);
    void setTranslateY(double dValue, QPair<int, int> layout);
    double getTranslateZ() const;
    double getTranslateZ(QPair<int, int> layout) const;
    void setTranslateZ(double dValue);
    void setTranslateZ(double dValue, QPair<int, int> layout);
    QPointF getTranslateXY() const;
    QPointF getTranslateXY(QPair<int, int> layout) const;
    void setTranslateXY(const QPointF &ptValue);
    void setTranslateXY(const QPointF &ptValue, QPair<int, int> layout);
    double getScaleX() const;
    double getScaleX(QPair<int, int> layout) const;
    void setScaleX(double dValue);
    void setScaleX(double dValue, QPair<int, int> layout);
    double getScaleY() const;
    double getScaleY(QPair<int, int> layout) const;
    void setScaleY(double dValue);
    void setScaleY(double dValue, QPair<int, int> layout);
    double getScaleZ() const;
    double getScaleZ(QPair<int, int> layout) const;
    void setScaleZ(double dValue);
    void setScaleZ(double dValue, QPair<int, int> layout);
    double getSkewX() const;
    double getSkewX(QPair<int, int> layout) const;
    void setSkewX(double dValue);
    void setSkewX(double dValue, QPair<int, int> layout);
    double getSkewY() const;
    double getSkewY(QPair<int, int> layout) const;
    void setSkewY(double dValue);
    void setSkewY(double dValue, QPair<int, int> layout);
    double getRotationX() const;
    double getRotationX(QPair<int, int> layout) const;
    void setRotationX(double dValue);
    void setRotationX(double dValue, QPair<int, int> layout);
    double getRotationY() const;
    double getRotationY(QPair<int, int> layout) const;
    void setRotationY(double dValue);
    void setRotationY(double dValue, QPair<int, int> layout);
    double getRotationZ() const;
    double getRotationZ(QPair<int, int> layout) const;
    void setRotationZ(double dValue);
    void setRotationZ(double dValue, QPair<int, int> layout);
    MU::CoordinateType getCoordinateType() const;
    MU::CoordinateType getCoordinateType(QPair<int, int> layout) const;
    void setCoordinateType(MU::CoordinateType eType);
    void setCoordinateType(MU::CoordinateType eType, QPair<int, int> layout);
    MU::MeasureUnit getUnitW() const;
    MU::MeasureUnit getUnitW(QPair<int, int> layout) const;
    void setUnitW(MU::MeasureUnit eUnit);
    void setUnitW(MU::MeasureUnit eUnit, QPair<int, int> layout);
    MU::MeasureUnit getUnitH() const;
    MU::MeasureUnit getUnitH(QPair<int, int> layout) const;
    void setUnitH(MU::MeasureUnit eUnit);
    void setUnitH(MU::MeasureUnit eUnit, QPair<int, int> layout);
    MU::MeasureUnit getUnitX() const;
    MU::MeasureUnit getUnitX(QPair<int, int> layout) const;
    void setUnitX(MU::MeasureUnit eUnit);
    void setUnitX(MU::MeasureUnit eUnit, QPair<int, int> layout);
    MU::MeasureUnit getUnitY() const;
    MU::MeasureUnit getUnitY(QPair<int, int> layout) const;
    void setUnitY(MU::MeasureUnit eUnit);
    void setUnitY(MU::MeasureUnit eUnit, QPair<int, int> layout);
    MU::OverFlowType getOverFlowType() const;
    MU::OverFlowType getOverFlowType(QPair<int, int> layout) const;
    void setOverFlowType(MU::OverFlowType eType);
    void setOverFlowType(MU::OverFlowType eType, QPair<int, int> layout);
    int getDisplay() const;
    int getDisplay(QPair<int, int> layout) const;
    void setDisplay(int nDisplay);
    void setDisplay(int nDisplay, QPair<int, int> layout);
    int getTabIndex() const;
    int getTabIndex(QPair<int, int> layout) const;
    void setTabIndex(const int &nTabIndex);
    void setTabIndex(const int &nTabIndex, QPair<int, int> layout);
    QString getValueCursor() const;
    QString getValueCursor(QPair<int, int> layout) const;
    void setValueCursor(QString strCursor);
    void setValueCursor(QString strCursor, QPair<int, int> layout);
    QString getTitle() const;
    QString getTitle(QPair<int, int> layout) const;
    void setTitle(const QString &strTitle);
    void setTitle(const QString &strTitle, QPair<int, int> layout);
    QString getClassName() const;
    QString getClassName(QPair<int, int> layout) const;
    void setClassName(QString strClassName);
    void setClassName(QString strClassName, QPair<int, int> layout);

    MUBorder *getBorder(QPair<int, int> layout = kCurrentLayout) const;
    MUBackground *getBackground(QPair<int, int> layout = kCurrentLayout) const;
    MUShadow *getShadow(QPair<int, int> layout = kCurrentLayout) const;
    MUFilterEffect *getFilter(QPair<int, int> layout = kCurrentLayout) const;
    MUClip *getClip(QPair<int, int> layout = kCurrentLayout) const;

    // ---- inherit flags ----
    bool isInherit(int nProperty, QPair<int, int> layout = kCurrentLayout) const;
    bool isInherit(QPair<int, int> layout) const;
    bool setInherit(int nProperty, bool bInherit, QPair<int, int> layout = kCurrentLayout);
    QMap<int, bool> setInherits(bool bInherit, QPair<int, int> layout = kCurrentLayout);
    QMap<int, bool> setInherits(const QMap<int, bool> &mapInherits, QPair<int, int> layout = kCurrentLayout);
    QMap<int, bool> addInherits(const QMap<int, bool> &mapInherits, QPair<int, int> layout = kCurrentLayout);
    QMap<int, bool> getInherits(QPair<int, int> layout = kCurrentLayout) const;

    // ---- computed geometry ----
    double getComputedX(QPair<int, int> layout = kCurrentLayout) const;
    double getComputedY(QPair<int, int> layout = kCurrentLayout) const;
    void setComputedY(double dValue, QPair<int, int> layout = kCurrentLayout);
    double getComputedW(QPair<int, int> layout = kCurrentLayout) const;
    void setComputedW(double dValue, QPair<int, int> layout = kCurrentLayout);
    double getComputedH(QPair<int, int> layout = kCurrentLayout) const;
    void setComputedH(double dValue, QPair<int, int> layout = kCurrentLayout);
    double getContentBoxOffset() const;
    double getComputedTotalW(QPair<int, int> layout = kCurrentLayout) const;
    double getComputedTotalH(QPair<int, int> layout = kCurrentLayout) const;
    void setComputedTotalW(double dValue, QPair<int, int> layout = kCurrentLayout);
    void setComputedTotalH(double dValue, QPair<int, int> layout = kCurrentLayout);
    QSizeF getComputedSize(QPair<int, int> layout = kCurrentLayout) const;
    void setComputedSize(const QSizeF &size, QPair<int, int> layout = kCurrentLayout);
    double getComputedLeft(QPair<int, int> layout = kCurrentLayout) const;
    void setComputedLeft(double dValue, QPair<int, int> layout = kCurrentLayout);
    double getComputedTop(QPair<int, int> layout = kCurrentLayout) const;
    void setComputedTop(double dValue, QPair<int, int> layout = kCurrentLayout);
    QPointF getComputedLeftTop(QPair<int, int> layout = kCurrentLayout) const;
    void setComputedLeftTop(const QPointF &pt, QPair<int, int> layout = kCurrentLayout);
    double getAbsoluteLeft(QPair<int, int> layout = kCurrentLayout) const;
    double getAbsoluteTop(QPair<int, int> layout = kCurrentLayout) const;
    void setAbsoluteLeft(double dValue, QPair<int, int> layout = kCurrentLayout);
    void setAbsoluteTop(double dValue, QPair<int, int> layout = kCurrentLayout);
    QPointF getAbsoluteLeftTop(QPair<int, int> layout = kCurrentLayout) const;
    void setAbsoluteLeftTop(const QPointF &pt, QPair<int, int> layout = kCurrentLayout);
    double getAbsoluteLeftIncludeTranslate() const;
    double getAbsoluteTopIncludeTranslate() const;
    double getGlobalPositionX(QPair<int, int> layout = kCurrentLayout);
    double getGlobalPositionY(QPair<int, int> layout = kCurrentLayout);
    void setGlobalPositionX(double dValue, QPair<int, int> layout = kCurrentLayout);
    void setGlobalPositionY(double dValue, QPair<int, int> layout = kCurrentLayout);
    QPointF getGlobalPosition(QPair<int, int> layout = kCurrentLayout);
    void setGlobalPosition(const QPointF &pt, QPair<int, int> layout = kCurrentLayout);

    // ---- transforms ----
    MUMatrix4x4 getTransformMatrix(QPair<int, int> layout = kCurrentLayout) const;
    MUMatrix4x4 getInversedTransformMatrix(QPair<int, int> layout = kCurrentLayout) const;
    MUMatrix4x4 getTransformToParent(QPair<int, int> layout = kCurrentLayout) const;
    MUMatrix4x4 getTransformFromParent(QPair<int, int> layout = kCurrentLayout) const;
    QRectF getBoundaryRect(QPair<int, int> layout = kCurrentLayout) const;
    MUMatrix4x4 getTransformToScene(QPair<int, int> layout = kCurrentLayout) const;
    MUMatrix4x4 getTransformFromScene(QPair<int, int> layout = kCurrentLayout) const;
    MUMatrix4x4 getTransformToElement(MUElement *pTarget, QPair<int, int> layout, MUElement *pAncestor);
    MUMatrix4x4 getTransformToElement(MUElement *pTarget, MUElement *pAncestor);
    QPointF getContentOffsetToElement(MUElement *pTarget, QPair<int, int> layout, MUElement *pAncestor);
    QPointF getContentOffsetToElement(MUElement *pTarget, MUElement *pAncestor);
    MUMatrix4x4 getTransformMatrixWhenReparent(MUElement *pNewParent, QPointF ptOffset, MUElement *pAncestor);

    // ---- export helpers ----
    void serializeGeomToExport(QJsonObject &joElement) const;

protected:
    // True inside writeJson() of this element: serialize() then leaves out
    // the keys that writeJson() streams.
    bool isStreamedByWriter() const;
    // True inside writeExportJson() of this element: serializeToExport()
    // then leaves out the keys that writeExportJson() streams.
    bool isExportStreamedByWriter() const;
    // Makes this element the streamed one until endExportStreaming() gets
    // back the one it returns.
    const MUElement *beginExportStreaming() const;
    static void endExportStreaming(const MUElement *pPrevious);
    // The "elems" member writeExportJson() streams; nothing without children.
    void writeExportChildren(MUJsonWriter &writer, bool bCanvas, bool bWithEvents);
    // (-1,-1) stands for the current layout.
    QPair<int, int> resolveLayout(QPair<int, int> layout) const;
    // Left and top count from the parent's near edge, while an element
    // anchored at the far edge stores x or y from that edge. The mapping is
    // its own inverse, so it turns a stored value into a left or top and back.
    enum class Axis { Horizontal, Vertical };
    bool isAnchoredAtFarEdge(Axis eAxis, QPair<int, int> layout) const;
    double nearEdgeOffset(Axis eAxis, double dValue, QPair<int, int> layout) const;
    // x or y as the canvas shows it: a percent position is a fraction of the
    // parent's width or height. A value that is not finite is not stored.
    double getComputedPosition(Axis eAxis, QPair<int, int> layout) const;
    void storeComputedPosition(Axis eAxis, double dValue, QPair<int, int> layout);
    // Width or height as the canvas shows it. An auto side follows the other
    // one by the stored ratio width/height; both sides auto would follow each
    // other without end, so such a box counts as px in both. A percent side
    // is a fraction of the parent's side.
    double getComputedExtent(Axis eAxis, QPair<int, int> layout) const;
    void storeComputedExtent(Axis eAxis, double dValue, QPair<int, int> layout);
    // Left or top from the root's origin, through the parents; in percent
    // units a fraction of the root's width or height.
    double getGlobalOffset(Axis eAxis, QPair<int, int> layout);
    void storeGlobalOffset(Axis eAxis, double dValue, QPair<int, int> layout);
    void deleteAllLayoutProperties();
    // Selection lists are asked for on every command and action update;
    // walking a scene of a thousand elements each time shows in a drag.
    // Each list is kept until any selection or tree change anywhere.
    struct SelectionCache;
    enum SelectionList { TopLevelSelection, DeepSelection, DescendantSelection };
    const QList<MUElement *> &cachedSelection(SelectionList list) const;
    static void selectionOrTreeChanged();
    // A name or a tree changed: names counted before no longer hold.
    static void namesChanged();
    // A tree or an id changed: ids indexed before no longer hold.
    static void idsChanged();

    int m_nId = -1;
    QString m_strName;
    bool m_bVisible = true;
    bool m_bLocked = false;
    bool m_bSelected = false;
    bool m_bAspectRatioLocked = false;
    bool m_bExpandedKeyframe = true;
    bool m_bExpandedTimeline = true;
    bool m_bExpandedElementPane = true;
    MUElement *m_pParent = nullptr;
    QList<MUElement *> m_lsChildren;
    QPair<int, int> m_pairCurrentLayoutID = QPair<int, int>(0, 0);
    QMap<QPair<int, int>, MUElementProperty *> m_mapLayoutProperty;
    mutable std::unique_ptr<SelectionCache> m_pSelectionCache;

private:
    bool parseChildren(const QJsonArray &jaChildren, MUResourceManager *pResourceManager);
    // Names this element and then each child, as updateName. pTaken counts
    // the scene's names outside this subtree and, on return, those of the
    // subtree as named; null outside a scene, where no name is taken.
    void nameSubtree(MUTakenNames *pTaken);
    // prepareLayoutProperty on this subtree, the base layout already in
    // lsLayouts; setListed holds lsLayouts when bKeep is set.
    bool prepareLayoutRecords(const QVector<QPair<int, int>> &lsLayouts, const QSet<QPair<int, int>> &setListed,
                              bool bKeep, QPair<int, int> source);
};

// Appends, for each element in order, the selected elements below it
// (children before their parent) and then the element itself when it is
// selected. out is not cleared.
void getSelectedElementsAllLevels(const QList<MUElement *> &lsElements, QList<MUElement *> &lsOut);
