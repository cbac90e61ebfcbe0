/*
 * Turns a widget's edit into one command over the selection and over each layout the edit reaches,
 * and finds the document, selection and timeline through the page info's inspector. The edit
 * routines share one path: check the preconditions, create the command, walk elements and layouts,
 * then pass the command to processCommand or, in editProperty, to a submit callback. layoutOfEdit
 * chooses between a key, a static value and nothing, and forEachLayoutOfEdit sets the layout it
 * decides for. An element's current layout is the shared state here: callbacks read values through
 * it, so steps that may move it set it back before the next read.
 */
#include "inspector/muabstractinspectorpage.h"

#include "commands/canvas/mucanvasedits.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "inspector/mubrowserwarnings.h"
#include "inspector/muinspector.h"
#include "inspector/muinspectorpageinfo.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"
#include "model/geometry/mugeometryhelpers.h"

#include <QCoreApplication>

namespace {
// The pair (-1, -1) stands for every layout at once. addKeyframe passes it outside responsive mode
// instead of walking the layouts itself.
const LayoutKey kAnyLayout(-1, -1);
} // namespace

MUAbstractInspectorPage::MUAbstractInspectorPage(QWidget *pParent) : QWidget(pParent) {}

MUInspector *MUAbstractInspectorPage::getInspector() const
{
    return m_pPageInfo ? m_pPageInfo->getInspector() : nullptr;
}

MUDocument *MUAbstractInspectorPage::getDocument() const
{
    MUInspector *pInspector = getInspector();
    return pInspector ? pInspector->getDocument() : nullptr;
}

QList<MUElement *> MUAbstractInspectorPage::getSelectedElements() const
{
    MUInspector *pInspector = getInspector();
    return pInspector ? pInspector->getSelectedElements() : QList<MUElement *>();
}

QList<MUElement *> MUAbstractInspectorPage::getSelectedElementsWhere(
    const std::function<bool(MUElement *)> &fnKeep) const
{
    QList<MUElement *> lsKept;
    for (MUElement *pElement : getSelectedElements()) {
        if (fnKeep(pElement))
            lsKept << pElement;
    }
    return lsKept;
}

QList<MUScene *> MUAbstractInspectorPage::getSelectedScenes() const
{
    MUInspector *pInspector = getInspector();
    return pInspector ? pInspector->getSelectedScenes() : QList<MUScene *>();
}

// Scenes are returned as MUElement pointers, so the edit routines run the same loop for scenes and
// elements.
QList<MUElement *> MUAbstractInspectorPage::getTargets(bool bScenes) const
{
    if (!bScenes)
        return getSelectedElements();
    QList<MUElement *> lsTargets;
    for (MUScene *pScene : getSelectedScenes())
        lsTargets << pScene;
    return lsTargets;
}

MUTimeline *MUAbstractInspectorPage::getCurrentTimeline() const
{
    MUInspector *pInspector = getInspector();
    return pInspector ? pInspector->getCurrentTimeline() : nullptr;
}

// Reads the timelines of the scene current in the document's symbol, which need not be a selected
// scene. A missing link anywhere in the chain gives an empty list.
QList<MUTimeline *> MUAbstractInspectorPage::getTimelines() const
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUScene *pScene = pScenes ? pScenes->getCurrentScene() : nullptr;
    if (!pScene || !pScene->getTimelineManager())
        return {};
    return pScene->getTimelineManager()->getTimelines();
}

QVector<LayoutKey> MUAbstractInspectorPage::getBreakpointIds(MUSymbol *pSymbol)
{
    // The pages edit the layouts that the canvas's edits reach.
    return MUCanvasEdits::getBreakpointIds(pSymbol);
}

// The result can be null, either because the scene has no timeline manager or because no timeline
// is current, so hasKeyframe and layoutOfEdit test it before use.
MUTimeline *MUAbstractInspectorPage::timelineOf(MUElement *pElement) const
{
    // A scene animates on its own timelines.
    if (auto *pScene = qobject_cast<MUScene *>(pElement))
        return pScene->getTimelineManager() ? pScene->getTimelineManager()->getCurrentTimeline() : nullptr;
    return getCurrentTimeline();
}

// Looks eProperty up exactly as given. Mapping left, right, top or bottom to the side the element
// is anchored to is left to the caller, as layoutOfEdit does before it asks. A missing symbol,
// timeline or animation counts as not keyed.
bool MUAbstractInspectorPage::hasKeyframe(MUElement *pElement, const MU::ElementProperty &eProperty,
                                          const LayoutKey &layout) const
{
    MUDocument *pDocument = getDocument();
    if (!pDocument || !pDocument->getCurrentSymbol())
        return false;
    MUTimeline *pTimeline = timelineOf(pElement);
    MUAnimation *pAnimation = pTimeline ? pTimeline->getAnimation(pElement, layout) : nullptr;
    return pAnimation && pAnimation->getKeyframe(eProperty);
}

bool MUAbstractInspectorPage::isOwnLayoutEdit(const LayoutKey &layout) const
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    return pSymbol && pSymbol->isResponsiveMode() && layout != kBaseLayout;
}

// The element must already show layout, because isInherit and getCoordinateType are asked without
// a layout argument. The key path is tried first and the inherit flag matters only if no key is
// due. The result starts as Skip, so an early return of the untouched edit means the layout is
// left alone.
MUAbstractInspectorPage::LayoutOfEdit MUAbstractInspectorPage::layoutOfEdit(MUElement *pElement,
                                                                             const LayoutKey &layout,
                                                                             const LayoutRule &rule) const
{
    MUDocument *pDocument = getDocument();
    LayoutOfEdit edit;
    edit.bOwn = isOwnLayoutEdit(layout);
    if (rule.nKeyProperty >= 0) {
        auto eKey = MU::ElementProperty(rule.nKeyProperty);
        // An element anchored on its right side has its keys under another property than one
        // anchored left, so the lookup has to use the mapped property or it would miss existing
        // keys.
        if (eKey == MU::PropLeft || eKey == MU::PropRight)
            eKey = getXKeyframeType(pElement->getCoordinateType());
        else if (eKey == MU::PropTop || eKey == MU::PropBottom)
            eKey = getYKeyframeType(pElement->getCoordinateType());
        const bool bKeyed = hasKeyframe(pElement, eKey, layout);
        // An existing key is enough to take this path, even when bAutoKeys is false. Without one,
        // both the rule and the document's auto-keyframe mode must ask for a key.
        if (bKeyed || (rule.bAutoKeys && pDocument && pDocument->isAutoKeyframeMode())) {
            MUTimeline *pTimeline = timelineOf(pElement);
            MUAnimation *pAnimation = pTimeline ? pTimeline->getAnimation(pElement, layout) : nullptr;
            // Outside responsive mode a layout animating on its own is left alone.
            const bool bOwnAnimation = bKeyed && !edit.bOwn && !rule.bKeysOverridingAnimations && pAnimation
                                       && !pAnimation->isPropInherit(eKey);
            // Example: outside responsive mode, a keyed layout whose animation does not inherit
            // the property gives Skip, or Key if bKeysOverridingAnimations is set. In responsive
            // mode on a layout other than the base, bOwn is true and the result is Key. bInherit
            // keeps its default on this path and means nothing for a key.
            edit.eWrite = bOwnAnimation ? LayoutWrite::Skip : LayoutWrite::Key;
            return edit;
        }
    }
    // A rule without a flag property counts as inheriting, so such a value is written in every
    // layout that is not keyed.
    const bool bInherit = rule.nFlagProperty < 0 || pElement->isInherit(rule.nFlagProperty);
    // A layout with its own value keeps it unless the edit is made there.
    if (!edit.bOwn && !bInherit && !(rule.bBaseAlwaysTakes && layout == kBaseLayout))
        return edit;
    edit.eWrite = LayoutWrite::Value;
    // An edit made in the layout itself clears the flag, turning the value into an override.
    // Otherwise the present flag is carried on, so a base layout taken through bBaseAlwaysTakes
    // with its flag false keeps false.
    edit.bInherit = bInherit && !edit.bOwn;
    return edit;
}

// The decision is taken after the walk has switched the element to the layout, which layoutOfEdit
// relies on. fn never receives Skip, so callers only tell Key from Value.
void MUAbstractInspectorPage::forEachLayoutOfEdit(
    const QList<MUElement *> &lsElements, const LayoutRule &rule,
    const std::function<void(MUElement *pElement, const LayoutKey &layout, const LayoutOfEdit &edit)> &fn) const
{
    MUDocument *pDocument = getDocument();
    forEachLayoutOfEdit(lsElements, pDocument ? pDocument->getCurrentSymbol() : nullptr,
                        [&](MUElement *pElement, const LayoutKey &key) {
        const LayoutOfEdit edit = layoutOfEdit(pElement, key, rule);
        if (edit.eWrite != LayoutWrite::Skip)
            fn(pElement, key, edit);
    });
}

// The layout list is fetched once, before the loops, and is the same for each element. pSymbol
// goes to getBreakpointIds unchecked here.
void MUAbstractInspectorPage::forEachLayoutOfEdit(
    const QList<MUElement *> &lsElements, MUSymbol *pSymbol,
    const std::function<void(MUElement *pElement, const LayoutKey &layout)> &fn)
{
    const QVector<LayoutKey> lsLayouts = getBreakpointIds(pSymbol);
    for (MUElement *pElement : lsElements) {
        const LayoutKey shown = pElement->getCurrentLayoutID();
        for (const LayoutKey &key : lsLayouts) {
            // Set anew on each pass, so a callback that leaves the element on another layout does
            // not disturb the next one. Within a single callback the layout is the callback's own
            // concern.
            pElement->setCurrentLayoutID(key);
            fn(pElement, key);
        }
        // Restores what the element showed before the walk; otherwise it would stay on the last
        // layout of the list.
        pElement->setCurrentLayoutID(shown);
    }
}

// Takes ownership in every case: the command is either submitted or deleted, so the caller must
// not use it afterwards. A null pCmd is harmless. Edit routines rely on the empty test to finish
// without submitting when no layout needed a change.
void MUAbstractInspectorPage::processCommand(MUCommand *pCmd)
{
    MUDocument *pDocument = getDocument();
    if (pCmd && pDocument && !pCmd->getActions().isEmpty())
        pDocument->submitCommand(pCmd, false);
    else
        delete pCmd;
}

// Also takes ownership, but hands the command on without testing whether it holds actions.
void MUAbstractInspectorPage::processCommand(MUCommand *pCmd, QWidget *pWidgetCmdSrc)
{
    if (MUInspector *pInspector = getInspector())
        pInspector->processCommand(pCmd, pWidgetCmdSrc);
    else
        delete pCmd;
}

void MUAbstractInspectorPage::handleDocumentChanged(QObject *)
{
    updateCurrentValue();
}

// Cuts only the connections a page has stored in m_lsConnections. One that was not stored stays
// live and fires while the widgets are being filled.
void MUAbstractInspectorPage::disconnectValueChangedSignals()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
        disconnect(connection);
    m_lsConnections.clear();
}

QString MUAbstractInspectorPage::commitPendingEdit(QWidget *pField)
{
    // Asked before the commit, since it concerns the input still pending at that moment. The
    // command source is then reset only if something was typed and the commit returned an empty
    // string; a refused value leaves the source as it was.
    const bool bTyped = typedIn(pField);
    const QString strRefused = MUFieldEditOwner::commitPendingEdit(pField);
    if (bTyped && strRefused.isEmpty())
        onResetWidgetCmdSrc();
    return strRefused;
}

void MUAbstractInspectorPage::onResetWidgetCmdSrc()
{
    if (MUInspector *pInspector = getInspector())
        pInspector->setCommandSource(nullptr);
}

MUBrowserWarningsButton *MUAbstractInspectorPage::getWarningButton() const
{
    MUInspectorPageTitle *pTitle = m_pPageInfo ? m_pPageInfo->getTitle() : nullptr;
    return pTitle ? pTitle->getWarningButton() : nullptr;
}

void MUAbstractInspectorPage::displayWarnings(const QList<MUWarningInfo *> &lsWarnings)
{
    MUInspectorPageTitle *pTitle = m_pPageInfo ? m_pPageInfo->getTitle() : nullptr;
    if (!pTitle)
        return;
    if (MUBrowserWarningsButton *pButton = pTitle->getWarningButton()) {
        pButton->m_lsWarnings = lsWarnings;
        pButton->setVisible(!lsWarnings.isEmpty());
    }
    // Runs after the visibility has been set, so the layout of the title reflects whether the
    // button is shown. It also runs when the title has no button.
    pTitle->updateButtonWarningGeometry();
}

void MUAbstractInspectorPage::addKeyframe(MUElement *pElement, const MU::ElementProperty &eProperty,
                                          MUCommand *pCommand, const LayoutKey &layout, const QVariant &vValue,
                                          bool bSetValue)
{
    if (pCommand && pElement)
        pCommand->createActionsToRecordKeyframe(timelineOf(pElement), pElement, eProperty, layout, vValue, bSetValue);
}

// Works in two modes. With a caller's command it only adds keys that set vValue, and the caller
// still owns and submits the command. Without one it creates a command, passes bSetValue as false,
// checks that each animation can be added, and submits or drops the result itself.
void MUAbstractInspectorPage::addKeyframe(const MU::ElementProperty &eProperty, MUCommand *pCommand, QVariant vValue)
{
    MUDocument *pDocument = getDocument();
    MUTimeline *pTimeline = getCurrentTimeline();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    // Returns before a command is created, so nothing has to be freed; a caller's command stays
    // unchanged.
    if (!pTimeline || !pSymbol)
        return;
    const bool bOwnCommand = !pCommand;
    if (bOwnCommand)
        pCommand = new MUCommand(pDocument,
                                 QCoreApplication::translate("", "Add Keyframe: %1").arg(MUKeyframe::getNameByType(eProperty)),
                                 this, nullptr);
    QList<MUElement *> lsTargets = getSelectedElements();
    if (lsTargets.isEmpty()) {
        for (MUScene *pScene : getSelectedScenes())
            lsTargets << pScene;
    }
    // One call per element is enough in either mode: the current layout in responsive mode, or the
    // pair for every layout otherwise.
    const LayoutKey layout = pSymbol->isResponsiveMode() ? pSymbol->getCurrentLayoutId(true) : kAnyLayout;
    for (MUElement *pElement : qAsConst(lsTargets)) {
        // Elements that cannot animate the property are passed over one by one, so a mixed
        // selection still keys the others. The test uses the property as requested; the mapping to
        // the anchored side follows.
        if (!MUKeyframe::canAnimate(pElement, eProperty))
            continue;
        MU::ElementProperty eMapped = eProperty;
        if (eProperty == MU::PropLeft || eProperty == MU::PropRight)
            eMapped = getXKeyframeType(pElement->getCoordinateType());
        else if (eProperty == MU::PropTop || eProperty == MU::PropBottom)
            eMapped = getYKeyframeType(pElement->getCoordinateType());
        // Only a command made here is held to this test. With a caller's command the key is
        // recorded without asking the timeline.
        if (bOwnCommand
            && !pTimeline->canAddAnimationType(pElement, eMapped, pTimeline->getLayoutID(), pTimeline->getLayoutID()))
            continue;
        addKeyframe(pElement, eMapped, pCommand, layout, vValue, !bOwnCommand);
    }
    // The caller may still add to its command, so undoing build steps and submitting are left to
    // it.
    if (!bOwnCommand)
        return;
    // Steps made while building but nothing to run: take them back.
    if (pCommand->holdsOnlyBuildSteps())
        pCommand->revertBuildSteps();
    processCommand(pCommand);
}

void MUAbstractInspectorPage::removeKeyFrame(MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                             MU::ElementProperty eProperty)
{
    if (pCommand && getCurrentTimeline())
        pCommand->createActionsToRemovePropertyAnimation(getCurrentTimeline(), pElement, layout, eProperty);
}

void MUAbstractInspectorPage::removeKeyFrames(MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                              const QVector<int> &lsProperties)
{
    for (int nProperty : lsProperties) {
        // Properties without a key in this layout add nothing to the command, so callers can pass
        // a full list of candidates.
        if (hasKeyframe(pElement, MU::ElementProperty(nProperty), layout)) {
            removeKeyFrame(pCommand, pElement, layout, MU::ElementProperty(nProperty));
            // Puts the element back on the layout whatever the removal did to it: the next lookup
            // and the action switchPartStyle builds afterwards both depend on it.
            pElement->setCurrentLayoutID(layout);
        }
    }
}

// Passes every timeline of the current scene, not just the current one, so that keys of the
// property on other timelines are not left in the old unit.
void MUAbstractInspectorPage::changeAnimationUnit(MUElement *pElement, MU::ElementProperty eProperty, int nUnit,
                                                  double dFactor, const LayoutKey &layout, MUCommand *pCommand,
                                                  bool bFromBase)
{
    if (pCommand)
        pCommand->createActionsToChangeAnimationUnit(getTimelines(), pElement, eProperty, nUnit, dFactor, layout,
                                                     bFromBase);
}

void MUAbstractInspectorPage::editProperty(const PropertyEdit &edit, QWidget *pSource)
{
    const QList<MUElement *> lsElements = getTargets(edit.bSceneTargets);
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    // All checks come before the command is allocated, so each early return leaves nothing to
    // free.
    if (lsElements.isEmpty() || !pSymbol || !m_pPageInfo || !edit.fnAction)
        return;
    if (edit.bAnimatable && !getCurrentTimeline())
        return;
    auto *pCommand = new MUCommand(pDocument, edit.strText, edit.bWithoutSender ? nullptr : this, nullptr);
    LayoutRule rule;
    // With -1, layoutOfEdit skips its key path, so an edit that is not animatable always ends in a
    // static value or nothing.
    rule.nKeyProperty = edit.bAnimatable ? int(edit.eProperty) : -1;
    rule.nFlagProperty = edit.nStaticProperty >= 0 ? edit.nStaticProperty : int(edit.eProperty);
    forEachLayoutOfEdit(lsElements, rule, [&](MUElement *pElement, const LayoutKey &key, const LayoutOfEdit &layout) {
        if (edit.fnSkip && edit.fnSkip(pElement, key))
            return;
        if (layout.eWrite == LayoutWrite::Key) {
            // The value is read before fnAction runs, while the element is sure to show this
            // layout. Without fnValue an invalid QVariant is recorded.
            const QVariant vValue = edit.fnValue ? edit.fnValue(pElement, key) : QVariant();
            edit.fnAction(pCommand, pElement, key, QMap<int, bool>(), true);
            // With bKeyAfterLoop the action is still appended here for each layout, but the keys
            // wait for the single addKeyframe call after the walk.
            if (!edit.bKeyAfterLoop) {
                addKeyframe(pElement, edit.eProperty, pCommand, key, vValue, true);
                // Recording a key may leave the element on another layout, so it is put back
                // before control returns to the walk.
                pElement->setCurrentLayoutID(key);
            }
            return;
        }
        QMap<int, bool> mapInherits;
        MUElementProperty::updateInherit(mapInherits, rule.nFlagProperty, layout.bInherit);
        edit.fnAction(pCommand, pElement, key, mapInherits, false);
    });
    if (pCommand->holdsOnlyBuildSteps())
        pCommand->revertBuildSteps();
    // Keys are added only if the walk left actions in the command. The check for mere build steps
    // is then repeated, because addKeyframe can add further ones.
    if (edit.bKeyAfterLoop && edit.bAnimatable && !pCommand->getActions().isEmpty()) {
        addKeyframe(edit.eProperty, pCommand, edit.vKeyValue);
        if (pCommand->holdsOnlyBuildSteps())
            pCommand->revertBuildSteps();
    }
    // fnSubmit wins over bSubmitDirectly, and pSource counts only when neither is set. fnSubmit
    // also receives a command without actions, so it has to cope with an empty one and free it.
    if (edit.fnSubmit)
        edit.fnSubmit(pCommand);
    else if (edit.bSubmitDirectly)
        processCommand(pCommand);
    else
        processCommand(pCommand, pSource);
}

void MUAbstractInspectorPage::removePropertyOverride(const OverrideRemoval &removal)
{
    if (!removal.fnValue || !removal.fnAction)
        return;
    QMap<int, bool> mapInherits;
    // The same map serves every layout, as it only marks the property as inherited again.
    MUElementProperty::updateInherit(mapInherits, removal.eProperty, true);
    removeOverrideInLayouts(getTargets(removal.bSceneTargets), removal.eProperty,
                            [&](MUCommand *pCommand, MUElement *pElement, const LayoutKey &key) {
        QVariant vValue;
        if (removal.bAnimatable && hasKeyframe(pElement, removal.eProperty, key)) {
            vValue = removal.fnValue(pElement);
        } else {
            // fnValue reads whatever layout the element shows, so the element visits the base for
            // the read and returns before fnAction runs. Example: the base holds 10 and layout L
            // overrides it with 25. Unkeyed, L gets 10; if the property is animatable and keyed in
            // L, it gets 25. Both carry the flag true.
            pElement->setCurrentLayoutID(kBaseLayout);
            vValue = removal.fnValue(pElement);
            pElement->setCurrentLayoutID(key);
        }
        removal.fnAction(pCommand, pElement, key, mapInherits, vValue);
    });
}

void MUAbstractInspectorPage::removeOverrideInLayouts(
    const QList<MUElement *> &lsElements, int nProperty,
    const std::function<void(MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout)> &fn)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (nProperty < 0 || lsElements.isEmpty() || !pSymbol)
        return;
    auto *pCommand = new MUCommand(pDocument, QCoreApplication::translate("MUAbstractInspectorPage",
                                                                          "Remove Property Override"),
                                   this, nullptr);
    MULayoutPage::forEachOverridingLayout(lsElements, pSymbol, nProperty,
                                          [&](MUElement *pElement, const LayoutKey &key) {
        fn(pCommand, pElement, key);
    });
    // If no layout overrides the property, the command has no actions and is deleted here, leaving
    // no undo step.
    processCommand(pCommand);
}

void MUAbstractInspectorPage::applyGroup(const GroupEdit &edit)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    const QList<MUElement *> lsElements = getSelectedElements();
    if (lsElements.isEmpty() || !pSymbol || !m_pPageInfo || !getCurrentTimeline())
        return;
    auto *pCommand = new MUCommand(pDocument, edit.strText, this, nullptr);
    // Uses the plain walk because the choice differs per property: in one layout some values of
    // the group may be keyed, others stored and others skipped. The stored ones share a single
    // action for that element and layout.
    forEachLayoutOfEdit(lsElements, pSymbol, [&](MUElement *pElement, const LayoutKey &key) {
        MUElementCommandAction *pAction = edit.fnAction(pElement);
        if (!pAction)
            return;
        QMap<int, bool> mapInherits;
        for (int nProperty : edit.lsProperties) {
            const double dNew = edit.fnNew(nProperty);
            // Auto-keyframe mode keys only what differs from the defaults;
            // a layout keeps its flag unless the edit there changes its value.
            LayoutRule rule;
            rule.nKeyProperty = nProperty;
            rule.nFlagProperty = nProperty;
            // Example in auto-keyframe mode with bKeyDiffering set and a default of 0: a new value
            // of 5 is keyed, while 0 goes the static way unless the property is already keyed
            // there.
            rule.bAutoKeys = edit.bKeyDiffering && dNew != edit.fnDefault(nProperty);
            rule.bKeysOverridingAnimations = true;
            rule.bBaseAlwaysTakes = true;
            const LayoutOfEdit layout = layoutOfEdit(pElement, key, rule);
            if (layout.eWrite == LayoutWrite::Key) {
                addKeyframe(pElement, MU::ElementProperty(nProperty), pCommand, key, edit.fnKeyValue(nProperty, dNew),
                            true);
                // The following properties are decided and compared in the element's current
                // layout, so it must be this one again.
                pElement->setCurrentLayoutID(key);
            } else if (layout.eWrite == LayoutWrite::Value) {
                edit.fnSet(pAction, nProperty, dNew);
                // Example: in an own-layout edit with a current value of 3, setting 3 leaves the
                // property out of the map, while setting 5 enters false and makes it an override.
                if (layout.bOwn && edit.fnCurrent(pElement, nProperty) != dNew)
                    mapInherits.insert(nProperty, false);
            }
        }
        // nInheritsParam must be a valid index into the action's parameters. The map replaces that
        // parameter's value, even when it is empty.
        pAction->m_lsParams.at(edit.nInheritsParam)->setValue(mapInherits);
        pCommand->addAction(pAction);
    });
    if (pCommand->holdsOnlyBuildSteps())
        pCommand->revertBuildSteps();
    processCommand(pCommand);
}

void MUAbstractInspectorPage::switchPartStyle(const PartStyleSwitch &change)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    const QList<MUElement *> lsElements = getSelectedElements();
    if (lsElements.isEmpty() || !pSymbol || change.nStyle < 0)
        return;
    auto *pCommand = new MUCommand(pDocument, change.strText, this, nullptr);
    LayoutRule rule;
    // nKeyProperty stays -1, so a style is never keyed and the callback only has to handle static
    // values.
    rule.nFlagProperty = change.eStyleProperty;
    forEachLayoutOfEdit(lsElements, rule, [&](MUElement *pElement, const LayoutKey &key, const LayoutOfEdit &layout) {
        // Example with nStyle 2: of three layouts with styles 2, 1 and -1, only the one with 1 is
        // changed. The first already matches and the last has no such part, so both keep their
        // keys.
        const int nOld = change.fnStyle(pElement);
        if (nOld < 0 || nOld == change.nStyle)
            return;
        removeKeyFrames(pCommand, pElement, key, change.lsDroppedKeys);
        MUElementCommandAction *pAction = change.fnAction(pElement);
        if (!pAction)
            return;
        QMap<int, bool> mapInherits;
        mapInherits.insert(change.eStyleProperty, layout.bInherit);
        pAction->m_lsParams.at(change.nStyleParam)->setValue(change.nStyle);
        pAction->m_lsParams.at(change.nInheritsParam)->setValue(mapInherits);
        pCommand->addAction(pAction);
    });
    processCommand(pCommand);
}

void MUAbstractInspectorPage::switchUnit(const UnitSwitch &change)
{
    const QList<MUElement *> lsElements = getTargets(change.bSceneTargets);
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (lsElements.isEmpty() || !pSymbol || !change.fnUnit || !change.fnValue || !change.fnReference
        || !change.fnAction)
        return;
    // Any unit other than percent takes the multiplying branch below, so a switch is expected to
    // run between percent and one length unit.
    const bool bToPercent = change.nUnit == MU::UnitPercent;
    auto *pCommand = new MUCommand(pDocument, change.strText, change.bWithoutSender ? nullptr : this, nullptr);
    LayoutRule rule;
    rule.nFlagProperty = change.eProperty;
    forEachLayoutOfEdit(lsElements, rule, [&](MUElement *pElement, const LayoutKey &key, const LayoutOfEdit &layout) {
        // A layout already in the target unit is left out together with its keys; converting it
        // again would scale the value twice.
        if (change.fnUnit(pElement) == change.nUnit)
            return;
        QMap<int, bool> mapInherits;
        MUElementProperty::updateInherit(mapInherits, change.eProperty, layout.bInherit);
        // Percent values are stored as fractions, with 1 for 100 %. Example: 50 against a
        // reference of 200 becomes 0.25, and switching back gives 0.25 * 200 = 50.
        const double dReference = change.fnReference(pElement);
        const double dValue = change.fnValue(pElement);
        // A reference without length gives 0, never a division by zero;
        // a negative one (a picture wider than its element) still divides.
        const double dNew = bToPercent ? (dReference != 0 ? dValue / dReference : 0) : dValue * dReference;
        change.fnAction(pCommand, pElement, key, mapInherits, dNew, change.nUnit);
        // The keys are given the reference length itself rather than the converted value, since
        // each key has its own value to convert.
        changeAnimationUnit(pElement, change.eProperty, change.nUnit, dReference, key, pCommand, false);
        pElement->setCurrentLayoutID(key);
    });
    // A switch to the unit every layout already has changes nothing: no undo step.
    processCommand(pCommand);
}
