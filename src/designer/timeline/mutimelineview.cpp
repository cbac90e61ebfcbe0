/*
 * Ties the timeline scene to the active editor's document and keeps the surrounding panels in step
 * with it. A change of editor or document ends in reloadTimeline(), which drops the old timeline's
 * connections, finds the current scene and timeline, connects that one and refreshes the ruler,
 * caption and row list. Time changes then flow from the timeline's signals to the panels, while
 * notices to other views go out as commands kept off the undo stack. The rest handles scrolling:
 * following the playhead, dragging past the edges, and zooming with the wheel.
 */
#include "timeline/mutimelineview.h"

#include "ui/iuiutils.h"
#include "ui/mudesignerimages.h"

#include "canvas/mucanvas.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "core/editormanager.h"
#include "extensionsystem/pluginmanager.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "ui/mueditor.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mutimeeditor.h"
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/mutimelinerulerpanel.h"
#include "timeline/mutimelinescenepanel.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "timeline/mutimelinewindow.h"
#include "ui/iui.h"
#include "widgets/mueasingcurvepicker.h"
#include "widgets/muslider.h"

#include <QClipboard>
#include <QCursor>
#include <QLineEdit>
#include <QGuiApplication>
#include <QDockWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>

#include <cstdlib>

namespace {

// Gives null when there is no window or its parent is not a dock widget.
QDockWidget *dockOf(MUTimelineWindow *pWindow)
{
    return pWindow ? qobject_cast<QDockWidget *>(pWindow->parentWidget()) : nullptr;
}

} // namespace

MUTimelineView::MUTimelineView(MUTimelineWindow *pWindow) : QGraphicsView(pWindow), m_pWindow(pWindow)
{
    // Made before anything else, because the resize and scroll handlers use m_pScene without a
    // check.
    m_pScene = new MUTimelineViewGraphicsScene(this);
    // The timer is a member as well as a child. Members are destroyed before the QObject base
    // deletes its children, and the timer leaves its parent's list then, so it is not deleted
    // twice.
    m_dragScrollTimer.setParent(this);

    IUi *pUi = IUi::getInstance();
    m_iconEventActions = pUi->getIcon(QStringLiteral("open_actions"), IUi::ImageSize16, kDesignerImages);
    m_iconEventActionsHighlight.addPixmap(pUi->getPixmap(QStringLiteral("open_actions_hilight"), IUi::ImageStateNormal,
                                                         IUi::ImageSize16, kDesignerImages),
                                          QIcon::Normal);
    m_iconEventActionsHighlight.addPixmap(pUi->getPixmap(QStringLiteral("open_actions"), IUi::ImageStateDisabled,
                                                         IUi::ImageSize16, kDesignerImages),
                                          QIcon::Disabled);

    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setScene(m_pScene);
    setMinimumHeight(75);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    centerOn(0, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    EditorManager *pEditors = EditorManager::getInstance();
    connect(pEditors, &EditorManager::editorActivated, this, &MUTimelineView::updateEditorActivated);
    connect(pEditors, &EditorManager::editorDeactivated, this, &MUTimelineView::updateEditorDeactivated);
    connect(&m_dragScrollTimer, &QTimer::timeout, this, &MUTimelineView::resizeViewRect);

    initActions();
    if (QClipboard *pClipboard = QGuiApplication::clipboard())
        connect(pClipboard, &QClipboard::dataChanged, this, &MUTimelineView::refreshClipboardState);
    // The entries keep the action table's first state until an editor
    // becomes active; updateEditorActivated() brings them in line.
    refreshClipboardState();
}

MUTimelineView::~MUTimelineView()
{
    disconnect(&m_dragScrollTimer, nullptr, this, nullptr);
    // Some of these connections end at the ruler or the caption panel, so the end of this view
    // alone would not cut them.
    for (const QMetaObject::Connection &c : qAsConst(m_lsTimelineConnections))
        disconnect(c);
}

MUEditor *MUTimelineView::getEditor() const
{
    return m_pEditor.data();
}

MUDocument *MUTimelineView::getDocument() const
{
    return m_pEditor ? qobject_cast<MUDocument *>(m_pEditor->getDocument()) : nullptr;
}

MUTimelineRulerPanel *MUTimelineView::getRuler() const
{
    return m_pWindow ? m_pWindow->getTimelineRulerPanel() : nullptr;
}

int MUTimelineView::getCurrentTime() const
{
    return m_pCurrentTimeline ? m_pCurrentTimeline->getCurrentTime() : 0;
}

void MUTimelineView::setCurrentTime(int nMs)
{
    if (!m_pCurrentTimeline)
        return;
    m_pCurrentTimeline->stop();
    m_pCurrentTimeline->setCurrentTime(nMs);
}

// The scene's origin in viewport pixels: 0 when unscrolled, and -120 in x after scrolling 120 px
// to the right. Subtracting it from a viewport position gives the scene position.
QPoint MUTimelineView::getViewStart() const
{
    return mapFromScene(QPointF(0, 0));
}

void MUTimelineView::setTimeToStartPos()
{
    if (!m_pCurrentTimeline)
        return;
    setCurrentTime(0);
    notifyTimestampChanged(false);
    horizontalScrollBar()->setValue(0);
}

void MUTimelineView::setTimeToEndPos()
{
    if (!m_pCurrentTimeline)
        return;
    const int nEnd = m_pCurrentTimeline->getEndTime();
    setCurrentTime(nEnd);
    notifyTimestampChanged(false);
    MUTimelineRulerPanel *pRuler = getRuler();
    // Scrolls only if the ruler's right edge stands for a time before the end. The scroll bar
    // itself limits the value to its maximum.
    if (pRuler && pRuler->pixel2Time(pRuler->width()) < nEnd)
        horizontalScrollBar()->setValue(pRuler->time2Pixel(nEnd));
}

QSize MUTimelineView::sizeHint() const
{
    return QSize(600, 200);
}

void MUTimelineView::stopCanvasTextEdit()
{
    MUCanvas *pCanvas = m_pEditor ? m_pEditor->getCanvas() : nullptr;
    if (pCanvas && pCanvas->isEditingText())
        pCanvas->stopEditText(false);
}

// An editor of another type casts to null, which empties the view just as having no editor does.
// Activating the editor already shown changes nothing, so its scroll position and connections
// stay.
void MUTimelineView::updateEditorActivated(IEditor *pEditor)
{
    auto *pNew = qobject_cast<MUEditor *>(pEditor);
    if (pNew == m_pEditor.data())
        return;
    // Set before reloadTimeline(), which finds the document through m_pEditor.
    m_pEditor = pNew;
    m_editorConnections.follow(pNew, this, &MUTimelineView::handleDocumentLoaded,
                               &MUTimelineView::handleDocumentChanged, &MUTimelineView::handleDocumentClosing);
    if (pNew) {
        IUtils::restoreState(dockOf(m_pWindow), nullptr, IUtils::NeverStored::Show);
    }
    reloadTimeline();
    updateActions();
}

void MUTimelineView::updateEditorDeactivated(IEditor *pEditor)
{
    auto *pOld = qobject_cast<MUEditor *>(pEditor);
    // Ignores an editor that is no longer the current one, so a deactivation arriving after the
    // next editor's activation cannot empty the view.
    if (pOld != m_pEditor.data())
        return;
    if (pOld) {
        m_editorConnections.drop();
        IUtils::saveState(dockOf(m_pWindow));
    }
    m_pEditor.clear();
    reloadTimeline();
    updateActions();
}

void MUTimelineView::handleDocumentLoaded()
{
    reloadTimeline();
    if (MUTimelineCaptionPanel *pCaption = getCaptionPanel())
        pCaption->loadTimelineList();
    updateActions();
}

MUTimelineCaptionPanel *MUTimelineView::getCaptionPanel() const
{
    return m_pWindow ? m_pWindow->getTimelineCaptionPanel() : nullptr;
}

// Fills edit only when it returns true, that is, when pField is the label's name editor and a name
// is being edited.
bool MUTimelineView::pendingEdit(QWidget *pField, PendingEdit &edit) const
{
    MUTimelineLabelPanel *pLabels = m_pScene ? m_pScene->getLabelPane() : nullptr;
    if (!pLabels || !pLabels->isEditingName() || pField != pLabels->getNameEditor())
        return false;
    edit = {tr("the timeline label's name"), pLabels->getNameEditor()->text()};
    return true;
}

// An empty string is returned when nothing was pending. After pendingEdit() succeeds, the scene
// and its label pane are known to exist.
QString MUTimelineView::commitPendingEdit(QWidget *pField)
{
    PendingEdit edit;
    if (!pendingEdit(pField, edit))
        return QString();
    return m_pScene->getLabelPane()->commitNameEditor();
}

// Unlike pendingEdit(), this accepts the name editor even when no edit is under way; other fields
// are left to the base class.
bool MUTimelineView::takes(QWidget *pField) const
{
    MUTimelineLabelPanel *pLabels = m_pScene ? m_pScene->getLabelPane() : nullptr;
    return (pLabels && pField == pLabels->getNameEditor()) || MUFieldEditOwner::takes(pField);
}

// An invalid QVariant means that the field is not the label's name editor. A valid place can be
// given to reopen() to bring the editor back.
QVariant MUTimelineView::placeOf(QWidget *pField) const
{
    MUTimelineLabelPanel *pLabels = m_pScene ? m_pScene->getLabelPane() : nullptr;
    return pLabels && pField == pLabels->getNameEditor() ? pLabels->editedPlace() : QVariant();
}

QWidget *MUTimelineView::reopen(const QVariant &place)
{
    MUTimelineLabelPanel *pLabels = m_pScene ? m_pScene->getLabelPane() : nullptr;
    return pLabels ? pLabels->reopenNameEditor(place) : nullptr;
}

void MUTimelineView::showEasingCurvePicker()
{
    MUTimelineCaptionPanel *pCaption = getCaptionPanel();
    if (!pCaption || !m_pCurrentTimeline)
        return;
    MUEasingCurvePicker *pPicker = pCaption->getEasingCurvePicker();
    pPicker->showAt(QCursor::pos(), QSize());
}

void MUTimelineView::handleDocumentClosing() {}

// Renames at most one element: the first row whose element is unlocked, selected and returns
// nothing from getSelectedElements(true).
void MUTimelineView::onRenameElement()
{
    MUTimelineScenePanel *pList = getScenePanel();
    if (!pList)
        return;
    for (MUElementGraphicsItem *pRow : m_pScene->getElementItems()) {
        MUElement *pElement = pRow->getElement();
        if (!pElement->isLocked() && pElement->isSelected() && pElement->getSelectedElements(true).isEmpty()) {
            pList->renameElement(pRow);
            return;
        }
    }
}

MUTimelineScenePanel *MUTimelineView::getScenePanel() const
{
    return m_pWindow ? m_pWindow->getTimelineScenePanel() : nullptr;
}

// Rebuilds the view for whatever the document now holds as its current symbol, scene and timeline.
// Each of these may be absent, in which case the pointers stay null and the panels are still
// refreshed, but empty. The old timeline must be let go before the new one is looked up, or its
// signals would keep driving the panels.
void MUTimelineView::reloadTimeline()
{
    // The name editor named a timeline of the scene shown until now.
    if (MUTimelineCaptionPanel *pCaption = getCaptionPanel())
        pCaption->getTimelineNameEditor()->cancel();
    m_pCurrentScene = nullptr;
    if (m_pCurrentTimeline) {
        // Cut before the pause below, so that the old timeline's state change no longer reaches
        // this view or its play button.
        for (const QMetaObject::Connection &c : qAsConst(m_lsTimelineConnections))
            disconnect(c);
        m_lsTimelineConnections.clear();
        if (m_pCurrentTimeline->state() == QAbstractAnimation::Running)
            m_pCurrentTimeline->pause();
        m_pCurrentTimeline = nullptr;
        if (m_pWindow)
            m_pWindow->setEnabledUI(false);
    }
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (pSymbol && pSymbol->getSceneManager()) {
        m_pCurrentScene = pSymbol->getSceneManager()->getCurrentScene();
        if (m_pCurrentScene && m_pCurrentScene->getTimelineManager())
            m_pCurrentTimeline = m_pCurrentScene->getTimelineManager()->getCurrentTimeline();
    }
    if (m_pCurrentTimeline) {
        MUTimeline *pTimeline = m_pCurrentTimeline;
        // The handles are kept because the receivers differ; a single disconnect with this view as
        // receiver would miss the ruler and the caption panel.
        m_lsTimelineConnections << connect(pTimeline, &MUTimeline::timeChanged, this, &MUTimelineView::updateForeground);
        if (MUTimelineRulerPanel *pRuler = getRuler())
            m_lsTimelineConnections << connect(pTimeline, &MUTimeline::timeChanged, pRuler,
                                               QOverload<>::of(&QWidget::update));
        if (MUTimelineCaptionPanel *pCaption = getCaptionPanel())
            m_lsTimelineConnections << connect(pTimeline, &MUTimeline::timeChanged, pCaption,
                                               &MUTimelineCaptionPanel::updateCurrentTime);
        m_lsTimelineConnections
            << connect(pTimeline, &MUTimeline::timeChanged, this, &MUTimelineView::autoScrollView)
            << connect(pTimeline, &QAbstractAnimation::finished, this,
                       QOverload<>::of(&MUTimelineView::notifyTimestampChanged))
            << connect(pTimeline, &QAbstractAnimation::stateChanged, this,
                       &MUTimelineView::timelinePlaybackStateChanged);
        if (m_pWindow)
            m_pWindow->setEnabledUI(true);
    }
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    m_pScene->reload();
    // Items are placed before the scene rectangle is measured, since refreshSceneRect() works from
    // their bounds.
    m_pScene->updateItemPos();
    refreshSceneRect();
    viewport()->update();
    m_pScene->resetSnapping();
    if (MUTimelineScenePanel *pList = getScenePanel())
        pList->update();
    if (MUTimelineRulerPanel *pRuler = getRuler())
        pRuler->rulerChanged();
    if (MUTimelineCaptionPanel *pCaption = getCaptionPanel()) {
        if (m_pCurrentTimeline) {
            // 35999000 ms is 9 h 59 min 59 s; a later time is shown as that value.
            pCaption->getTimeEditor()->updateCurrentTime(qMin(m_pCurrentTimeline->getCurrentTime(), 35999000));
            // No change of state took place here, so the same state is given as both new and old.
            pCaption->setPlayButtonIcon(m_pCurrentTimeline->state(), m_pCurrentTimeline->state());
        }
        pCaption->loadTimelineList();
        pCaption->updateAutoKeyframeButton();
        pCaption->updateActions(m_pCurrentTimeline);
    }
}

// Leaves 50 px free to the right of the last item and starts at y = 0 whatever the items' top:
// bounds 920 px wide give a scene 970 px wide.
void MUTimelineView::refreshSceneRect()
{
    const QRectF r = m_pScene->itemsBounds();
    setSceneRect(r.x(), 0, r.width() + 50, r.height());
}

// An overload without arguments, so that the animation's finished() signal can be connected to it.
void MUTimelineView::notifyTimestampChanged()
{
    notifyTimestampChanged(false);
}

void MUTimelineView::notifyTimestampChanged(bool bSeeking)
{
    MUDocument *pDocument = getDocument();
    if (!pDocument || !m_pCurrentTimeline)
        return;
    MUTimelineRulerPanel *pRuler = getRuler();
    // sender() is set only while a signal runs one of this view's slots. During a playhead drag
    // such calls are dropped, while a direct call made outside a slot still gets through.
    if (sender() && pRuler && pRuler->isDraggingPlayhead())
        return;
    sendTransient(MUCommandAction::CurrentTime, this,
                  {new MUCmdParam(m_pCurrentTimeline->getCurrentTime()), new MUCmdParam(bSeeking)});
}

void MUTimelineView::sendTransient(int nActionId, QObject *pSender, const QList<MUCmdParam *> &lsParams)
{
    // A notice for the views only: run once, never on the undo stack.
    MUCommand command(getDocument(), QString(), pSender, nullptr);
    command.setNeedPauseTimeline(false);
    // The action is told its number of parameters up front, so the size is taken from the same
    // list that is appended next.
    auto *pAction = new MUCommandAction(nActionId, getDocument(), lsParams.size(), true);
    pAction->m_lsParams << lsParams;
    command.addAction(pAction);
    MUCommand::runOutsideHistory(command);
}

// Updates the play button, then starts a looping timeline again when it goes from running to
// stopped; a pause does not count. A timeline of zero length is left alone, as it would end at
// once and restart without end.
void MUTimelineView::timelinePlaybackStateChanged(QAbstractAnimation::State newState,
                                                  QAbstractAnimation::State oldState)
{
    MUTimeline *pTimeline = m_pCurrentTimeline;
    if (MUTimelineCaptionPanel *pCaption = getCaptionPanel())
        pCaption->setPlayButtonIcon(newState, oldState);
    if (!pTimeline || !pTimeline->isLoopTimeline() || oldState != QAbstractAnimation::Running ||
        newState != QAbstractAnimation::Stopped || pTimeline->duration() <= 0)
        return;
    pTimeline->start();
    // Sent after start(), so that the time passed on is the one the new round begins with.
    if (getDocument())
        sendTransient(MUCommandAction::Play, nullptr,
                      {new MUCmdParam(pTimeline, false), new MUCmdParam(pTimeline->getCurrentTime())});
}

void MUTimelineView::autoScrollView()
{
    MUTimelineRulerPanel *pRuler = getRuler();
    MUTimelineCaptionPanel *pCaption = getCaptionPanel();
    // The view holds still while a time is being typed into the caption panel.
    if (pCaption && pCaption->isEdittingTime())
        return;
    if (!pRuler || pRuler->isDraggingPlayhead() || !m_pCurrentTimeline ||
        m_pCurrentTimeline->state() != QAbstractAnimation::Running)
        return;
    const int p = pRuler->getPlayheadPos().x();
    const int w = pRuler->width();
    // Past the right edge the view moves on by a whole page: with w = 800 and p = 805 it scrolls
    // by 800 and the playhead shows at 5. Off the left edge p is negative, and adding it brings
    // the playhead to the left border.
    if (p >= w)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + w);
    else if (p < 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + p);
}

void MUTimelineView::updateForeground()
{
    // The viewport's bottom in scene coordinates plus 36 px. With a height of 200 and a start of
    // -100 this is 336. Only the foreground layer is invalidated, so cached backgrounds stay
    // valid.
    const int nBottom = height() + 36 - getViewStart().y();
    m_pScene->invalidate(QRectF(0, 0, static_cast<int>(sceneRect().width()), nBottom),
                         QGraphicsScene::ForegroundLayer);
}

void MUTimelineView::mousePressEvent(QMouseEvent *pEvent)
{
    m_ptPress = pEvent->localPos().toPoint();
    m_bPressArmed = true;
    QGraphicsView::mousePressEvent(pEvent);
    // Runs after the base class has passed the press to the scene, as the press may have changed
    // the selection.
    updateActions();
}

void MUTimelineView::mouseMoveEvent(QMouseEvent *pEvent)
{
    const QPoint pt = pEvent->localPos().toPoint();
    if (m_bPressArmed) {
        // A press has to travel 5 px along one axis before it counts as a drag. A move of (3, 4)
        // is swallowed, while (5, 0) is passed on. After that m_bPressArmed is off, so small moves
        // count too until the next press.
        if (std::abs(pt.x() - m_ptPress.x()) < 5 && std::abs(pt.y() - m_ptPress.y()) < 5) {
            pEvent->accept();
            return;
        }
        m_bPressArmed = false;
    }
    QGraphicsView::mouseMoveEvent(pEvent);
    if (!(pEvent->buttons() & Qt::LeftButton))
        return;
    const QPoint c = mapFromGlobal(QCursor::pos());
    const int nBarW = verticalScrollBar()->width();
    const int nBarH = horizontalScrollBar()->height();
    // Past the right edge the timer always runs, since resizeViewRect() can widen the scene there.
    // Past the left edge it runs only while there is something left to scroll back to.
    if (c.x() > width() - nBarW || (c.x() < 0 && horizontalScrollBar()->value() != 0)) {
        m_dragScrollTimer.start(10);
        return;
    }
    if ((c.y() >= 0 && c.y() <= height() - nBarH) || (c.y() < 0 && verticalScrollBar()->value() == 0)) {
        m_dragScrollTimer.stop();
        return;
    }
    // Scrolling up or down is for rubber band selection only; dragging an item above or below the
    // view stops the timer.
    const QRectF band = m_pScene->getRubberBandRect();
    if (band.width() != 0 || band.height() != 0)
        m_dragScrollTimer.start(10);
    else
        m_dragScrollTimer.stop();
}

void MUTimelineView::mouseReleaseEvent(QMouseEvent *pEvent)
{
    m_bPressArmed = false;
    QGraphicsView::mouseReleaseEvent(pEvent);
    pEvent->ignore();
    if (m_dragScrollTimer.isActive()) {
        m_dragScrollTimer.stop();
        resizeViewRect();
    }
}

// One scroll step, run every 10 ms while the cursor is held outside the view. The step grows with
// the distance: 10 px beyond the right edge gives (10 + 40) / 10 = 5 px, and 10 px beyond the left
// edge gives the same the other way.
void MUTimelineView::resizeViewRect()
{
    const QPoint c = mapFromGlobal(QCursor::pos());
    const QRectF r = m_pScene->itemsBounds();
    QScrollBar *pH = horizontalScrollBar();
    QScrollBar *pV = verticalScrollBar();
    const int nRight = width() - (pV->isVisible() ? pV->width() : 0);
    if (c.x() > nRight) {
        const int nStep = (c.x() - width() + 40) / 10;
        int v = pH->value() + nStep;
        if (v >= pH->maximum()) {
            setSceneRect(r.x(), r.y(), r.width() + nStep, r.height());
            // Read again, because setSceneRect() has just given the scroll bar a new range.
            v = pH->maximum();
        }
        pH->setValue(v);
    }
    if (c.x() < 0)
        pH->setValue(pH->value() - (40 - c.x()) / 10);
    const QRectF band = m_pScene->getRubberBandRect();
    // An empty band means that no rubber band selection is under way, so the vertical position is
    // kept.
    if (band.width() != 0 || band.height() != 0) {
        const int nBottom = height() - (pH->isVisible() ? pH->height() : 0);
        if (c.y() > nBottom && pV->value() != pV->maximum())
            pV->setValue(pV->value() + (c.y() - height() + 40) / 10);
        if (c.y() < 0)
            pV->setValue(pV->value() - (40 - c.y()) / 10);
    }
    viewport()->update();
}

void MUTimelineView::wheelEvent(QWheelEvent *pEvent)
{
    // Only Ctrl on its own zooms; Ctrl with Shift scrolls. Calling QAbstractScrollArea directly
    // passes over QGraphicsView's handler, so the scene gets no wheel event.
    if (pEvent->modifiers() != Qt::ControlModifier) {
        QAbstractScrollArea::wheelEvent(pEvent);
        return;
    }
    // Falls back to the horizontal delta for wheels or modifiers that report only that one.
    const int nDelta = pEvent->angleDelta().y() != 0 ? pEvent->angleDelta().y() : pEvent->angleDelta().x();
    MUTimelineCaptionPanel *pCaption = getCaptionPanel();
    if (nDelta == 0 || !pCaption)
        return;
    // The slider clamps and hands the value on to the ruler.
    MUSlider *pSlider = pCaption->getZoomSlider();
    // Each event scales by 1.5 whatever the size of the delta: a value of 40 goes up to 60 or down
    // to 27.
    pSlider->setValue(qRound(nDelta > 0 ? pSlider->value() * 1.5 : pSlider->value() / 1.5));
    pEvent->accept();
}

void MUTimelineView::resizeEvent(QResizeEvent *pEvent)
{
    QGraphicsView::resizeEvent(pEvent);
    // The base class has handled the new size by now, so items that depend on the view's width are
    // placed by the current one.
    m_pScene->updateTopItemPos();
    m_pScene->updateShownKeys();
    // The pinned lanes span the view, so the scene follows its width.
    refreshSceneRect();
}

void MUTimelineView::scrollContentsBy(int dx, int dy)
{
    // Must come first: the base class takes over the new scroll offset, and the calls below depend
    // on it through getViewStart().
    QGraphicsView::scrollContentsBy(dx, dy);
    // The base class may only shift the pixels already drawn, which would carry the pinned lanes
    // along, so the whole viewport is painted again.
    viewport()->update();
    if (MUTimelineScenePanel *pList = getScenePanel()) {
        // The popups would stay where their rows were.
        pList->hidePropEditor();
        pList->update();
    }
    if (MUTimelineRulerPanel *pRuler = getRuler())
        pRuler->rulerChanged();
    m_pScene->updateTopItemPos();
    m_pScene->updateShownKeys();
}
