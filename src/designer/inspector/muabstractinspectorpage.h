#pragma once

#include "model/document/mutypes.h"
#include "widgets/mufieldedits.h"

#include <QList>
#include <QMap>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <functional>

class MUAbstractInspectorPageInfo;
class MUBrowserWarningsButton;
class MUCommand;
class MUDocument;
class MUElement;
class MUElementCommandAction;
class MUInspector;
class MUScene;
class MUSymbol;
class MUTimeline;
struct MUWarningInfo;

// The base of every inspector page: the road from a widget edit to one
// command over the selection and the layouts of the edit, with keyframes
// where the property is animated, and the browser warnings on the title.
class MUAbstractInspectorPage : public QWidget, public MUFieldEditOwner
{
    Q_OBJECT
public:
    explicit MUAbstractInspectorPage(QWidget *pParent = nullptr);

    // Refreshes what a message of a shown, expanded, dirty page changed;
    // by default the whole page.
    virtual void handleDocumentChanged(QObject *pUpdateInfo);
    // Fills the widgets from the selection.
    virtual void updateCurrentValue() = 0;
    // Cuts the page's connections to its widgets (while it fills them).
    void disconnectValueChangedSignals();
    // Keys the property for the whole selection (selected scenes without
    // elements). Without pCommand it builds, submits or drops its own
    // "Add Keyframe" command keying the present value.
    virtual void addKeyframe(const MU::ElementProperty &eProperty, MUCommand *pCommand, QVariant vValue);
    // Wires a key button (or a picker's key signal): each emission keys
    // eProperty for the selection at its present value. The connection is
    // returned for pages that cut it with their other widget connections.
    template <typename Sender, typename Signal>
    QMetaObject::Connection connectAddKeyframe(Sender *pSender, Signal signal, MU::ElementProperty eProperty)
    {
        return connect(pSender, signal, this, [this, eProperty] { addKeyframe(eProperty, nullptr, QVariant()); });
    }

    // Takes the field's pending value as its owner's take or spin box does;
    // its next edit is a new undo step, as after the field's own
    // confirmation.
    QString commitPendingEdit(QWidget *pField) override;

    void setInspectorPageInfo(MUAbstractInspectorPageInfo *pInfo) { m_pPageInfo = pInfo; }
    MUAbstractInspectorPageInfo *getInspectorPageInfo() const { return m_pPageInfo; }
    MUInspector *getInspector() const;
    MUDocument *getDocument() const;

    QList<MUElement *> getSelectedElements() const;
    // The selected elements for which fnKeep holds, in selection order.
    QList<MUElement *> getSelectedElementsWhere(const std::function<bool(MUElement *)> &fnKeep) const;
    QList<MUScene *> getSelectedScenes() const;
    // The selected scenes (bScenes) or the selected elements.
    QList<MUElement *> getTargets(bool bScenes) const;
    MUTimeline *getCurrentTimeline() const;
    QList<MUTimeline *> getTimelines() const;
    // The layouts an edit applies to: the current one in responsive mode,
    // else every layout, the base first.
    static QVector<LayoutKey> getBreakpointIds(MUSymbol *pSymbol);
    bool hasKeyframe(MUElement *pElement, const MU::ElementProperty &eProperty, const LayoutKey &layout) const;

    // What an edit writes in one layout of one element.
    enum class LayoutWrite {
        Skip,  // nothing: the layout keeps what it has
        Key,   // a key value at the playhead; the layout's flags stay
        Value, // the static value, carrying bInherit
    };
    struct LayoutOfEdit {
        LayoutWrite eWrite = LayoutWrite::Skip;
        // The edit is made in this layout: responsive mode, not the base.
        bool bOwn = false;
        // The inherit flag a static value carries (false: the layout's own).
        bool bInherit = true;
    };
    // How one edit chooses per layout between a key, the value and nothing.
    struct LayoutRule {
        // The property keyed where it is animated (or in auto-keyframe
        // mode); -1 for values that are never keyed. A position keys the
        // side its element is anchored to.
        int nKeyProperty = -1;
        // The property whose inherit flag the static value reads and writes.
        int nFlagProperty = -1;
        // False: auto-keyframe mode alone does not key this value.
        bool bAutoKeys = true;
        // True: a layout whose animation overrides the property is keyed
        // too instead of left alone.
        bool bKeysOverridingAnimations = false;
        // True: the base layout takes the value even where its record marks
        // the property as its own (flags, arrows, fill values).
        bool bBaseAlwaysTakes = false;
    };
    // Whether an edit in layout is made there and gives it its own values:
    // responsive mode, not the base layout.
    bool isOwnLayoutEdit(const LayoutKey &layout) const;
    // The one decision of every page edit, for the element showing layout.
    LayoutOfEdit layoutOfEdit(MUElement *pElement, const LayoutKey &layout, const LayoutRule &rule) const;
    // Runs fn for every element in every layout of the edit that rule lets
    // the edit touch, the element showing that layout; each element shows
    // its own layout again afterwards.
    void forEachLayoutOfEdit(const QList<MUElement *> &lsElements, const LayoutRule &rule,
                             const std::function<void(MUElement *pElement, const LayoutKey &layout,
                                                      const LayoutOfEdit &edit)> &fn) const;
    // The walk alone: fn for every element in every layout of the edit.
    static void forEachLayoutOfEdit(const QList<MUElement *> &lsElements, MUSymbol *pSymbol,
                                    const std::function<void(MUElement *pElement, const LayoutKey &layout)> &fn);

    // Submits pCmd, or deletes it when it holds nothing.
    void processCommand(MUCommand *pCmd);
    // Submits with the same-source rule of the inspector's burst.
    void processCommand(MUCommand *pCmd, QWidget *pWidgetCmdSrc);

    MUBrowserWarningsButton *getWarningButton() const;
    void displayWarnings(const QList<MUWarningInfo *> &lsWarnings);

    // One element's keyframe work in one layout ((-1,-1) for every layout).
    void addKeyframe(MUElement *pElement, const MU::ElementProperty &eProperty, MUCommand *pCommand,
                     const LayoutKey &layout, const QVariant &vValue, bool bSetValue);
    void removeKeyFrame(MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                        MU::ElementProperty eProperty);
    // Removes the keys of each of the properties keyed in the layout; the
    // element shows that layout again after each removal.
    void removeKeyFrames(MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                         const QVector<int> &lsProperties);
    void changeAnimationUnit(MUElement *pElement, MU::ElementProperty eProperty, int nUnit, double dFactor,
                             const LayoutKey &layout, MUCommand *pCommand, bool bFromBase);

    // One property edit of a page. fnValue gives the value to store for an
    // element in a layout (the element shows that layout); fnAction appends
    // the page's element action there with the inherit map to carry, and is
    // called on the keyframe path too (bKeyframe, empty map) for pages that
    // record their action before the keys.
    struct PropertyEdit {
        MU::ElementProperty eProperty = MU::PropLeft;
        // The property whose inherit flag the static path reads and writes
        // when it is not the animated one (translation animates Location);
        // -1 for eProperty.
        int nStaticProperty = -1;
        QString strText;
        std::function<QVariant(MUElement *pElement, const LayoutKey &layout)> fnValue;
        std::function<void(MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                           const QMap<int, bool> &mapInherits, bool bKeyframe)>
            fnAction;
        // False for names, flags and choices: no keyframe path, and no
        // current timeline needed.
        bool bAnimatable = true;
        // True: handed to the document at once, never merged into the
        // previous undo step.
        bool bSubmitDirectly = false;
        // True: the command names no sender, so the page itself also hears
        // its messages.
        bool bWithoutSender = false;
        // A layout the edit leaves alone (its value already matches).
        std::function<bool(MUElement *pElement, const LayoutKey &layout)> fnSkip;
        // True: the keys are recorded once for the whole selection after
        // the layouts, with vKeyValue, instead of per element and layout.
        bool bKeyAfterLoop = false;
        QVariant vKeyValue;
        // Replaces the submission; it owns the command from then on.
        std::function<void(MUCommand *pCommand)> fnSubmit;
        // True: the selected scenes are the targets instead of the elements.
        bool bSceneTargets = false;
    };
    // The change routine's road: one command over the selected elements and
    // the layouts of the edit, submitted from pSource. Does nothing without
    // document, symbol, descriptor, timeline or selection.
    void editProperty(const PropertyEdit &edit, QWidget *pSource);

    // Gives the layouts that override a property the base layout's value
    // again. fnValue reads the value in the element's current layout;
    // fnAction appends the page's action for layout L with the inherit map
    // {property -> true}. An animatable property keyed in L keeps L's own
    // value, so that only the inherit flag changes.
    struct OverrideRemoval {
        MU::ElementProperty eProperty = MU::PropLeft;
        bool bAnimatable = false;
        std::function<QVariant(MUElement *pElement)> fnValue;
        std::function<void(MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                           const QMap<int, bool> &mapInherits, const QVariant &vValue)>
            fnAction;
        bool bSceneTargets = false;
    };
    void removePropertyOverride(const OverrideRemoval &removal);
    // The road of every override removal: one "Remove Property Override"
    // command, fn called for each element in each layout but the base where
    // it overrides nProperty (the element showing that layout), submitted.
    // Does nothing without document, symbol or elements.
    void removeOverrideInLayouts(const QList<MUElement *> &lsElements, int nProperty,
                                 const std::function<void(MUCommand *pCommand, MUElement *pElement,
                                                          const LayoutKey &layout)> &fn);

    // A px / % switch of a length: every layout the edit reaches converts
    // its stored value against the element's reference length (the one
    // 100 % stands for) and takes the new unit; the keys of the property in
    // that layout are converted in the same command.
    struct UnitSwitch {
        MU::ElementProperty eProperty = MU::PropLeft;
        QString strText;
        int nUnit = 0; // MU::MeasureUnit
        bool bWithoutSender = false;
        // Unit, value and reference length in the element's current layout.
        std::function<int(MUElement *pElement)> fnUnit;
        std::function<double(MUElement *pElement)> fnValue;
        std::function<double(MUElement *pElement)> fnReference;
        // Appends the page's action storing dValue in nUnit for the layout.
        std::function<void(MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                           const QMap<int, bool> &mapInherits, double dValue, int nUnit)>
            fnAction;
        bool bSceneTargets = false;
    };
    void switchUnit(const UnitSwitch &change);

    // Sets a group of values (a preset, the defaults) on the selection in
    // every layout of the edit as one command. A keyed value, and with
    // bKeyDiffering in auto-keyframe mode one away from the default, is
    // keyed; other layouts than the base keep their own value unless the
    // edit is made there, where a value that changes becomes an override.
    struct GroupEdit {
        QString strText;
        QVector<int> lsProperties;
        bool bKeyDiffering = false;
        // A property's value in the group set, in the defaults, and in the
        // element's current layout.
        std::function<double(int nProperty)> fnNew;
        std::function<double(int nProperty)> fnDefault;
        std::function<double(MUElement *pElement, int nProperty)> fnCurrent;
        // The page's action for the element's current layout, or null.
        std::function<MUElementCommandAction *(MUElement *pElement)> fnAction;
        std::function<void(MUElementCommandAction *pAction, int nProperty, double dValue)> fnSet;
        std::function<QVariant(int nProperty, double dValue)> fnKeyValue;
        int nInheritsParam = 0;
    };
    void applyGroup(const GroupEdit &edit);

    // A style picked for a part (clip, shadow) of the selection. In each
    // layout the edit reaches, an element whose part has another style loses
    // the keys of lsDroppedKeys and gets the page's action with the style
    // and the inherit flag of eStyleProperty; a layout with its own style
    // keeps it unless the edit is made there. Nothing for nStyle < 0.
    struct PartStyleSwitch {
        QString strText;
        MU::ElementProperty eStyleProperty = MU::PropLeft;
        int nStyle = -1;
        QVector<int> lsDroppedKeys;
        // The part's style in the element's current layout, -1 without it.
        std::function<int(MUElement *pElement)> fnStyle;
        std::function<MUElementCommandAction *(MUElement *pElement)> fnAction;
        int nStyleParam = 0;
        int nInheritsParam = 0;
    };
    void switchPartStyle(const PartStyleSwitch &change);

public slots:
    // The widget's edit is finished: its next edit is a new undo step.
    void onResetWidgetCmdSrc();

protected:
    MUAbstractInspectorPageInfo *m_pPageInfo = nullptr;
    // What disconnectValueChangedSignals cuts.
    QList<QMetaObject::Connection> m_lsConnections;

private:
    MUTimeline *timelineOf(MUElement *pElement) const;
};
