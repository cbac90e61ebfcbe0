// The caption toolbar's timeline list and management, and its easing
// button.
#include "timeline/mutimelinecaptionpanel.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/munewaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/munamerule.h"
#include "model/document/muscene.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/util/iutils.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "timeline/mutimelinewindow.h"
#include "ui/imessagebox.h"
#include "widgets/mueasingcurvepicker.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QToolButton>

namespace {

// Looks the title up in the QApplication context and not in the panel's own, so a translation must
// be filed there. Without one, translate() gives back the source text.
QString commandTitle(const char *pszText)
{
    return QCoreApplication::translate("QApplication", pszText);
}

// The layouts an edit has to reach: the ids the breakpoint manager reports or, without a symbol or
// manager, the single key (0, 0). That fallback lets the loops over the result run once for a
// document without breakpoints.
QVector<LayoutKey> layoutKeys(MUSymbol *pSymbol)
{
    MUBreakpointManager *pBreakpoints = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    return pBreakpoints ? pBreakpoints->getAllBreakpointIds(true) : QVector<LayoutKey>{LayoutKey(0, 0)};
}

} // namespace

void MUTimelineCaptionPanel::warn(const QString &strText)
{
    IMessageBox::warning(this, QStringLiteral("Murel"), strText, QMessageBox::Ok, QMessageBox::Ok);
}

// Both the name offered for a new timeline and the name finally taken are judged here, so the two
// cannot follow different rules.
QString MUTimelineCaptionPanel::timelineNameTaken(MUTimelineManager *pManager, const QString &strName)
{
    MUNameRule::Place place;
    place.pTimelines = pManager;
    return MUNameRule::taken(MUNameRule::Timeline, place, strName);
}

// An empty refusal text counts as free. onShowEditNameWidget hands this to uniqueName as the test
// for a candidate name.
bool MUTimelineCaptionPanel::checkExistedName(MUTimelineManager *pManager, const QString &strName)
{
    return !timelineNameTaken(pManager, strName).isEmpty();
}

// The place in the list decides which timeline is main, not a flag on the timeline: one named
// Intro reads "Intro (Main Timeline)" at index 0 and plain "Intro" at index 2.
QString MUTimelineCaptionPanel::comboText(MUTimeline *pTimeline, int nIndex) const
{
    return nIndex == 0 ? tr("%1 (%2)").arg(pTimeline->getName(), tr("Main Timeline")) : pTimeline->getName();
}

// Rebuilds the combo in the order of the manager's list, so that a combo index equals the
// timeline's index there. comboText depends on this to mark the first entry.
void MUTimelineCaptionPanel::loadTimelineList()
{
    // Clearing comes before the checks, so entries of an earlier scene are gone even when there is
    // nothing to list.
    m_pTimelineCombo->clear();
    if (!view() || !view()->getEditor() || !document())
        return;
    MUTimelineManager *pManager = timelineManager();
    // Only this case disables the controls; the return above leaves their enabled state as it was.
    if (!currentScene() || !pManager) {
        setEnabledUI(false);
        return;
    }
    setEnabledUI(true);
    const QList<MUTimeline *> &lsTimelines = pManager->getTimelines();
    for (int i = 0; i < lsTimelines.size(); ++i)
        m_pTimelineCombo->addItem(QIcon(), comboText(lsTimelines.at(i), i), lsTimelines.at(i)->getId());
    // Has to follow the loop: on a combo not filled yet, setCurrentTimeline would append the
    // timeline itself and the loop would then list it a second time.
    setCurrentTimeline(pManager->getCurrentTimeline());
}

void MUTimelineCaptionPanel::setCurrentTimeline(MUTimeline *pTimeline)
{
    if (!pTimeline)
        return;
    const int nIndex = m_pTimelineCombo->findData(pTimeline->getId());
    if (nIndex >= 0) {
        m_pTimelineCombo->setCurrentIndex(nIndex);
        return;
    }
    // A timeline not listed yet goes to the end. It is added before it is selected, because its
    // index exists only then: after a fourth entry count() is 4 and the new index 3.
    m_pTimelineCombo->addItem(QIcon(), pTimeline->getName(), pTimeline->getId());
    m_pTimelineCombo->setCurrentIndex(m_pTimelineCombo->count() - 1);
}

void MUTimelineCaptionPanel::removeTimeline(MUTimeline *pTimeline)
{
    if (!pTimeline)
        return;
    // findData gives -1 for an id that is not listed, so a second call for the same timeline does
    // nothing.
    const int nIndex = m_pTimelineCombo->findData(pTimeline->getId());
    if (nIndex >= 0)
        m_pTimelineCombo->removeItem(nIndex);
}

void MUTimelineCaptionPanel::changeTimelineName(MUTimeline *pTimeline)
{
    if (!pTimeline)
        return;
    // The text is built anew from the entry's index, so the main timeline keeps its suffix when it
    // is renamed.
    const int nIndex = m_pTimelineCombo->findData(pTimeline->getId());
    if (nIndex >= 0)
        m_pTimelineCombo->setItemText(nIndex, comboText(pTimeline, nIndex));
}

// Makes the timeline picked in the combo the manager's current one. When the combo merely follows
// the model, the chosen timeline is already current and the call ends without a command.
void MUTimelineCaptionPanel::onTimelineChanged(int nIndex)
{
    MUDocument *pDocument = document();
    MUTimelineManager *pManager = timelineManager();
    if (!pDocument || !pManager)
        return;
    // An index without an entry yields an invalid variant and so id 0; the check below covers a
    // lookup that finds nothing.
    MUTimeline *pChosen = pManager->findTimelineById(m_pTimelineCombo->itemData(nIndex).toInt());
    MUTimeline *pCurrent = pManager->getCurrentTimeline();
    if (!pChosen || pChosen == pCurrent)
        return;
    // The timeline being left is stopped before the switch, so it does not play on while another
    // is on show.
    if (pCurrent)
        pCurrent->stop();
    // A switch of view, not an edit: run once, no undo entry.
    MUCommand command(pDocument, commandTitle("Change Timeline Selection"), nullptr, nullptr);
    command.addAction(newAction(MUCommandAction::SetCurrentTimeline, pDocument,
                                {new MUCmdParam(pManager, false), new MUCmdParam(pChosen, false)}));
    MUCommand::runOutsideHistory(command);
}

// Removes the current timeline and makes another one current in the same command, so one undo
// brings back both the timeline and the selection.
void MUTimelineCaptionPanel::onRemoveCurrentTimeline()
{
    MUDocument *pDocument = document();
    MUTimelineManager *pManager = timelineManager();
    if (!pDocument || !pManager)
        return;
    const QList<MUTimeline *> &lsTimelines = pManager->getTimelines();
    // Two entries are the minimum, which also guarantees that at(1) exists when the successor is
    // chosen below.
    if (lsTimelines.size() <= 1) {
        warn(tr("Cannot delete the only timeline of the scene."));
        return;
    }
    MUTimeline *pTimeline = pManager->getCurrentTimeline();
    if (!pTimeline)
        return;
    pTimeline->stop();
    // Chosen while the list is still whole. With A, B and C listed, removing A makes B current,
    // and removing B or C makes A current.
    MUTimeline *pSuccessor = pTimeline == lsTimelines.first() ? lsTimelines.at(1) : lsTimelines.first();
    auto *pCommand = new MUCommand(pDocument, commandTitle("Remove Timeline"), nullptr, nullptr);
    // Undo must list the timeline again before it can be made current: the
    // manager only makes a timeline of its own current.
    pCommand->setReverseUndoOrder(true);
    pCommand->addAction(newAction(MUCommandAction::RemoveTimeline, pDocument,
                                  {new MUCmdParam(pManager, false), new MUCmdParam(pTimeline, false),
                                   new MUCmdParam(-1)}));
    pCommand->addAction(newAction(MUCommandAction::SetCurrentTimeline, pDocument,
                                  {new MUCmdParam(pManager, false), new MUCmdParam(pSuccessor, false)}));
    pDocument->submitCommand(pCommand, false);
}

void MUTimelineCaptionPanel::changeMainTimeline()
{
    MUDocument *pDocument = document();
    MUTimelineManager *pManager = timelineManager();
    // The timeline is null when the manager is, so the check below covers both.
    MUTimeline *pTimeline = pManager ? pManager->getCurrentTimeline() : nullptr;
    if (!pDocument || !pTimeline)
        return;
    auto *pCommand = new MUCommand(pDocument, commandTitle("Change Main Timeline"), nullptr, nullptr);
    pCommand->addAction(newAction(MUCommandAction::ChangeMainTimeline, pDocument,
                                  {new MUCmdParam(pManager, false), new MUCmdParam(pTimeline, false)}));
    pDocument->submitCommand(pCommand, false);
}

void MUTimelineCaptionPanel::onShowEditNameWidget()
{
    QObject *pSender = sender();
    MUTimelineManager *pManager = document() ? timelineManager() : nullptr;
    if (!pManager)
        return;
    if (pSender == m_pBtAddTimeline) {
        // The callback tests candidates by the rule takeTimelineName applies later, so the offered
        // name is free at the moment the editor opens.
        const QString strName =
            IUtils::uniqueName(QStringLiteral("Timeline"), QStringLiteral("Timeline"),
                               [&](const QString &strCandidate) { return checkExistedName(pManager, strCandidate); });
        m_pTimelineNameEditor->startEdit(nullptr, MUTimelineNameEditor::EditNew, strName, m_pBtAddTimeline);
    } else if (pSender == m_pBtRenameTimeline) {
        // The editor starts from the present name; handed back unchanged, it counts as nothing to
        // do in takeTimelineName.
        MUTimeline *pTimeline = pManager->getCurrentTimeline();
        if (pTimeline)
            m_pTimelineNameEditor->startEdit(nullptr, MUTimelineNameEditor::EditRename, pTimeline->getName(),
                                             m_pBtRenameTimeline);
    }
}

// Gives a refusal back as text and leaves showing it to the caller. A missing document, scene or
// manager gives an empty text just as success does, so an empty text does not prove that a command
// was submitted.
QString MUTimelineCaptionPanel::takeTimelineName(const QString &strName, MUTimelineNameEditor::EditAction eAction)
{
    // Trims the ends and turns inner runs of white space into one blank: "  Intro   part " becomes
    // "Intro part". The checks and the commands below use this form.
    const QString strSimple = strName.simplified();
    if (strSimple.isEmpty())
        return tr("Timeline name cannot be empty!");
    MUDocument *pDocument = document();
    MUScene *pScene = currentScene();
    MUTimelineManager *pManager = pScene ? pScene->getTimelineManager() : nullptr;
    if (!pDocument || !pManager)
        return QString();
    const QString strExists = timelineNameTaken(pManager, strSimple);

    if (eAction != MUTimelineNameEditor::EditNew) {
        MUTimeline *pTimeline = pManager->getCurrentTimeline();
        // Comes before the refusal, because the name check is not told which timeline is being
        // renamed and would find this one's own name in use.
        if (!pTimeline || pTimeline->getName() == strSimple)
            return QString();
        if (!strExists.isEmpty())
            return strExists;
        auto *pCommand = new MUCommand(pDocument, commandTitle("Change Timeline Name"), nullptr, nullptr);
        pCommand->addAction(newAction(MUCommandAction::RenameTimeline, pDocument,
                                      {new MUCmdParam(pTimeline, false), new MUCmdParam(strSimple)}));
        pDocument->submitCommand(pCommand, false);
        return QString();
    }

    if (!strExists.isEmpty())
        return strExists;
    if (MUTimeline *pCurrent = pManager->getCurrentTimeline())
        pCurrent->stop();
    // The timeline is named before the command gets it, so the name needs no action of its own.
    auto *pTimeline = new MUTimeline(pScene);
    pTimeline->setName(strSimple);
    auto *pCommand = new MUCommand(pDocument, commandTitle("New Timeline"), nullptr, nullptr);
    pCommand->addAction(newAction(MUCommandAction::AddTimeline, pDocument,
                                  {new MUCmdParam(pManager, false), new MUCmdParam(pTimeline, false),
                                   new MUCmdParam(-1)}));
    // Follows AddTimeline in the command, so the manager lists the timeline by the time it is made
    // main.
    if (m_pTimelineNameEditor->setAsMainCheckbox()->isChecked())
        pCommand->addAction(newAction(MUCommandAction::ChangeMainTimeline, pDocument,
                                      {new MUCmdParam(pManager, false), new MUCmdParam(pTimeline, false)}));
    // Symbols, audio and video among the scene's children start out with a playback animation in
    // each layout of the current symbol. Two such elements and three layouts make six animations,
    // each with its own AddAnimation action.
    const QVector<LayoutKey> lsLayouts = layoutKeys(pDocument->getCurrentSymbol());
    for (MUElement *pElement : pScene->getChildren()) {
        const MU::ElementType eType = pElement->getType();
        if (eType != MU::ElementSymbol && eType != MU::ElementAudio && eType != MU::ElementVideo)
            continue;
        for (const LayoutKey &layout : lsLayouts) {
            auto *pAnimation = new MUPlaybackAnimation(pElement);
            pCommand->addAction(newAction(MUCommandAction::AddAnimation, pDocument, true,
                                          {new MUCmdParam(pAnimation, false), new MUCmdParam(pTimeline, false),
                                           new MUCmdParam(layout)}));
            // The animation joins the new timeline at once, before the command is submitted; the
            // action above records it in the command.
            pTimeline->addAnimation(pAnimation, layout);
        }
    }
    // Comes last, since the manager only makes a timeline of its own current; by now the timeline
    // is listed and filled.
    pCommand->addAction(newAction(MUCommandAction::SetCurrentTimeline, pDocument,
                                  {new MUCmdParam(pManager, false), new MUCmdParam(pTimeline, false)}));
    pDocument->submitCommand(pCommand, false);
    return QString();
}

// Easing

MUEasingCurvePicker *MUTimelineCaptionPanel::getEasingCurvePicker() const
{
    return m_pEasingCurveButton->getEasingCurvePicker();
}

// Works in two stages: the timeline's current easing is set directly, without a command, and then
// the selected segments of selected elements are changed together in one undoable command.
void MUTimelineCaptionPanel::changeEasingCurve(int nRow)
{
    MUTimeline *pTimeline = viewTimeline();
    if (!pTimeline)
        return;
    QListWidgetItem *pItem = m_pEasingCurveButton->getListWidget()->currentItem();
    if (!pItem)
        return;
    // The button is updated before the comparison below, so its icon and tool tip follow the
    // picked row even when the timeline already has that easing.
    m_pEasingCurveButton->setIcon(pItem->icon());
    m_pEasingCurveButton->setToolTip(tr("Easing: %1").arg(pItem->text()));
    if (pTimeline->getCurrentEasingCurve().type() == nRow)
        return;
    pTimeline->setCurrentEasingCurve(MUTimeline::createEasingCurve(static_cast<QEasingCurve::Type>(nRow)));

    MUDocument *pDocument = document();
    if (!pDocument || !view())
        return;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    const QVector<LayoutKey> lsLayouts = layoutKeys(pSymbol);
    const bool bResponsive = pSymbol && pSymbol->isResponsiveMode();
    // Owned here until it is known whether there is anything to submit. An empty command is
    // deleted on the early return; otherwise release() hands it to the document.
    std::unique_ptr<MUCommand> pCommand(new MUCommand(pDocument, commandTitle("Change Easing Curve"), nullptr, nullptr));

    for (MUElementGraphicsItem *pRow : elementRows()) {
        MUElement *pElement = pRow->getElement();
        if (!pElement || !pElement->isSelected())
            continue;
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
            MUKeyframe *pLaneKeyframe = pLane->getKeyframe();
            if (!pLaneKeyframe)
                continue;
            const MU::ElementProperty eProp = pLaneKeyframe->getType();
            // The selection is kept as positions of the start keys and not as segments: the
            // segments belong to the lane on show, while the keys to change are looked up in the
            // keyframe of each layout.
            QList<int> lsPositions;
            for (MUKeyframeSegment *pSegment : pLane->getSelectedKeyframeSegments()) {
                if (pSegment->easingCurve().type() == nRow)
                    continue;
                // A start key missing from the lane's keyframe gives -1 and is left out.
                const int nPos = pLaneKeyframe->getKeyValues().indexOf(pSegment->getStartKeyValue());
                if (nPos >= 0)
                    lsPositions << nPos;
            }
            if (lsPositions.isEmpty())
                continue;
            for (const LayoutKey &layout : lsLayouts) {
                MUAnimation *pAnimation = nullptr;
                MUKeyframe *pKeyframe = changedKeyframe(pTimeline, pSymbol, pElement, layout, eProp, &pAnimation);
                if (!pKeyframe)
                    continue;
                const QList<MUKeyValue *> &lsKeys = pKeyframe->getKeyValues();
                for (int nPos : qAsConst(lsPositions)) {
                    // A segment runs from one key to the next, so the last key starts none: with
                    // four keys only positions 0 to 2 pass. The test also covers a layout whose
                    // keyframe has fewer keys than the lane on show.
                    if (nPos < lsKeys.size() - 1)
                        pCommand->addAction(newAction(MUCommandAction::ChangeSegmentEasing, pDocument,
                                                      {new MUCmdParam(pKeyframe, false),
                                                       new MUCmdParam(lsKeys.at(nPos), false), new MUCmdParam(nRow)}));
                }
                // A layout other than (0, 0) may inherit the property. Its own keys are changed
                // here, so inheriting is switched off in the same command and one undo takes back
                // both. pAnimation comes from changedKeyframe and is used only after a keyframe
                // was found.
                if (bResponsive && layout != LayoutKey(0, 0) && pAnimation->isPropInherit(eProp))
                    pCommand->createActionsToChangeAnimationInherit(pAnimation, layout, eProp, false);
            }
        }
    }
    if (pCommand->getActions().isEmpty())
        return;
    pDocument->submitCommand(pCommand.release(), false);
}

void MUTimelineCaptionPanel::updateEasingCurveUI()
{
    QListWidget *pList = m_pEasingCurveButton->getListWidget();
    // Without this, the setCurrentRow calls below would be reported as if the user had picked an
    // easing, which could change the very segments being read.
    const QSignalBlocker blocker(pList);
    const QList<MUElementGraphicsItem *> lsRows = elementRows();
    if (lsRows.isEmpty())
        return;
    bool bFound = false;
    QEasingCurve common;
    for (MUElementGraphicsItem *pRow : lsRows) {
        if (!pRow->getElement() || !pRow->getElement()->isSelected())
            continue;
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
            for (MUKeyframeSegment *pSegment : pLane->getSelectedKeyframeSegments()) {
                if (!bFound) {
                    common = pSegment->easingCurve();
                    bFound = true;
                } else if (pSegment->easingCurve().type() != common.type()) {
                    // The types differ, so no single easing can be shown. Row 0 is current just
                    // long enough to lend its icon, then -1 leaves no row selected; one differing
                    // segment settles it, hence the return.
                    pList->setCurrentRow(0);
                    if (QListWidgetItem *pItem = pList->currentItem())
                        m_pEasingCurveButton->setIcon(pItem->icon());
                    pList->setCurrentRow(-1);
                    m_pEasingCurveButton->setToolTip(tr("Easing: %1").arg(tr("None")));
                    return;
                }
            }
        }
    }
    if (!bFound)
        return;
    // The type serves as the row: QEasingCurve::OutQuad is 2, so row 2 becomes current.
    pList->setCurrentRow(common.type());
    if (QListWidgetItem *pItem = pList->currentItem()) {
        m_pEasingCurveButton->setIcon(pItem->icon());
        m_pEasingCurveButton->setToolTip(tr("Easing: %1").arg(pItem->text()));
    }
    MUTimeline *pTimeline = viewTimeline();
    // The timeline's current easing follows the selection. Only the types are compared, so a curve
    // of the same type leaves the stored one in place.
    if (pTimeline && pTimeline->getCurrentEasingCurve().type() != common.type())
        pTimeline->setCurrentEasingCurve(common);
}
