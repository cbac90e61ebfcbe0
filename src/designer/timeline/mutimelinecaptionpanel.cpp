/*
 * Builds the timeline's toolbar and connects its controls to the timeline, document and scene
 * graph behind the window's view. These are looked up on each use, and a handler that finds none
 * of them has nothing to change. User input runs from a control through a slot into the model,
 * while updateActions copies a timeline's state back into the controls; several slots therefore
 * compare before they write. All zooming goes through the slider, whose value is pixels per second
 * times 100. Most buttons mirror actions shared with the host's registry, so a change of such an
 * action shows here too.
 */
#include "timeline/mutimelinecaptionpanel.h"

#include "core/actioncontainer.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyvaluegraphicsitem.h"
#include "timeline/mutimeeditor.h"
#include "timeline/mutimelinerulerpanel.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "timeline/mutimelinewindow.h"
#include "ui/iui.h"
#include "ui/mudesignerimages.h"
#include "widgets/mueasingcurvepicker.h"
#include "widgets/muslider.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QToolButton>

namespace {

// 9:59:59.000, the largest playhead time the toolbar sets or shows.
constexpr int kMaxTime = 35999000;

// Two of these, one on each side of the time editor, share the free width and keep it between the
// left and right groups. The widget has no parent until the toolbar takes it.
QWidget *spacer()
{
    auto *pSpacer = new QWidget;
    pSpacer->setStyleSheet(QStringLiteral("QWidget{background-color: transparent;}"));
    pSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return pSpacer;
}

} // namespace

MUTimelineCaptionPanel::MUTimelineCaptionPanel(MUTimelineWindow *pWindow)
    : QToolBar(pWindow), m_pTimelineWindow(pWindow)
{
    setFloatable(false);
    setMovable(false);
    setAllowedAreas(Qt::TopToolBarArea);

    IUi *pUi = IUi::getInstance();
    const QString strImages = kDesignerImages;
    m_iconPlay = pUi->getIcon(QStringLiteral("play_preview"), IUi::ImageSize16, strImages);
    m_iconPause = pUi->getIcon(QStringLiteral("pause_preview"), IUi::ImageSize16, strImages);
    m_pixAutoKeyframeOn =
        pUi->getPixmap(QStringLiteral("autokeyframe_on"), IUi::ImageStateNormal, IUi::ImageSize16, strImages);
    m_pixAutoKeyframeOff =
        pUi->getPixmap(QStringLiteral("autokeyframe_off"), IUi::ImageStateNormal, IUi::ImageSize16, strImages);

    // Needs the auto keyframe pixmaps loaded above, and creates the playback buttons that are
    // placed further down.
    initActions();

    m_pTimelineNameEditor = new MUTimelineNameEditor(this);
    m_pTimelineNameEditor->hide();
    m_pTimelineNameEditor->setJudge(
        [this](const QString &strName, MUTimelineNameEditor::EditAction eAction) { return takeTimelineName(strName, eAction); });

    m_pTimelineCombo = new QComboBox(this);
    m_pTimelineCombo->setObjectName(QStringLiteral("m_pTimelineCombo"));
    m_pTimelineCombo->setView(new QListView);
    m_pTimelineCombo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_pTimelineCombo->setMinimumWidth(180);
    m_pTimelineCombo->setMaximumWidth(180);

    // These buttons have no QAction behind them, which is why they are connected through clicked
    // below.
    auto timelineButton = [this, pUi, &strImages](const char *pszName, const char *pszIcon, const QString &strTip) {
        auto *pButton = new QToolButton(this);
        pButton->setObjectName(QLatin1String(pszName));
        pButton->setIcon(pUi->getIcon(QLatin1String(pszIcon), IUi::ImageSize16, strImages));
        pButton->setToolTip(strTip);
        pButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        return pButton;
    };
    m_pBtAddTimeline = timelineButton("m_pBtAddTimeline", "add", tr("New Timeline"));
    m_pBtRemoveTimeLine = timelineButton("m_pBtRemoveTimeLine", "timeline_remove", tr("Remove Timeline"));
    m_pBtRenameTimeline = timelineButton("m_pBtRenameTimeline", "rename", tr("Rename Timeline"));
    m_pBtSetAsMaintTimeline = timelineButton("m_pBtSetAsMaintTimeline", "main_timeline", tr("Set as Main Timeline"));

    m_pEasingCurveButton = new MUEasingCurveButton(this);
    m_pEasingCurveButton->setObjectName(QStringLiteral("m_pEasingCurveButton"));
    m_pEasingCurveButton->setIconSize(QSize(16, 16));
    m_pEasingCurveButton->setToolTip(tr("Easing: %1").arg(tr("Linear")));
    m_pEasingCurveButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);

    QWidget *pLeftSpacer = spacer();
    QWidget *pRightSpacer = spacer();
    m_pTimeEditor = new MUTimeEditorWidget(this);

    addWidget(m_pTimelineCombo);
    addWidget(m_pBtAddTimeline);
    addWidget(m_pBtRemoveTimeLine);
    addWidget(m_pBtRenameTimeline);
    addWidget(m_pBtSetAsMaintTimeline);
    addSeparator();
    addWidget(m_pBtGoToStart);
    addWidget(m_pBtPlay);
    addWidget(m_pBtGoToEnd);
    addWidget(m_pBtLoop);
    addSeparator();
    addWidget(m_pEasingCurveButton);
    addWidget(m_pBtAutoKeyframe);
    addWidget(pLeftSpacer);
    addWidget(m_pTimeEditor);
    addWidget(pRightSpacer);

    m_pBtShowAnimated = addActionButton("Timeline.Show_Animated_Element_Only", &m_pActShowAnimated);
    addWidget(m_pBtShowAnimated);

    m_pBtSnapping = addActionButton("Timeline.Snapping", &m_pActSnapping);
    m_pBtSnapping->setToolTip(tr("Timeline Snapping"));
    // The three snap targets sit only in the button's menu. They are connected through triggered,
    // which setChecked does not emit, so updateActions can set them without running their slots.
    m_pActSnapToGrid = hostAction(QStringLiteral("Timeline.Snap_To.Grid"));
    m_pActSnapToPlayhead = hostAction(QStringLiteral("Timeline.Snap_To.Playhead"));
    m_pActSnapToKeyframes = hostAction(QStringLiteral("Timeline.Snap_To.Keyframes"));
    auto *pSnapMenu = new QMenu(this);
    pSnapMenu->addAction(m_pActSnapToGrid);
    pSnapMenu->addAction(m_pActSnapToPlayhead);
    pSnapMenu->addAction(m_pActSnapToKeyframes);
    m_pBtSnapping->setMenu(pSnapMenu);
    // The main part of the button switches snapping; only the arrow opens the menu.
    m_pBtSnapping->setPopupMode(QToolButton::MenuButtonPopup);
    addWidget(m_pBtSnapping);

    m_pBtShowGrid = addActionButton("Timeline.Show_Grid", &m_pActShowGrid);
    m_pBtShowGrid->setToolTip(tr("Show Grid"));
    m_pGridContainer = ActionManager::getActionContainer(QStringLiteral("Timeline.Grid"));
    m_pGridActionGroup = new QActionGroup(this);
    auto *pGridMenu = new QMenu(this);
    // updateActions reads an action's position in the group back as its Grid_Size. The actions
    // must therefore be added in enum order, starting from the value 0. The group is exclusive, so
    // checking one size unchecks the previous one.
    for (int i = MUTimeline::Grid_1PerSecond; i <= MUTimeline::Grid_30PerSecond; ++i) {
        const auto eSize = static_cast<MUTimeline::Grid_Size>(i);
        QAction *pGrid = hostAction(QStringLiteral("Timeline.Grid.") + MUTimeline::getGridName(eSize));
        pGrid->setCheckable(true);
        pGrid->setData(MUTimeline::getGridValue(eSize));
        pGridMenu->addAction(pGrid);
        m_pGridActionGroup->addAction(pGrid);
    }
    m_pBtShowGrid->setMenu(pGridMenu);
    m_pBtShowGrid->setPopupMode(QToolButton::MenuButtonPopup);
    addWidget(m_pBtShowGrid);

    m_pBtZoomOut = addActionButton("Timeline.Zoom_Out", &m_pActZoomOut);
    m_pBtZoomOut->setToolTip(tr("Zoom Out"));
    addWidget(m_pBtZoomOut);
    m_pZoomSlider = new MUSlider(Qt::Horizontal, this);
    // In hundredths of a pixel per second: from 0.5 to 1000 pixels per second, starting at 50. The
    // value is set before the slider is connected, so it does not reach the ruler.
    m_pZoomSlider->setRange(50, 100000);
    m_pZoomSlider->setValue(5000);
    m_pZoomSlider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    addWidget(m_pZoomSlider);
    m_pBtZoomIn = addActionButton("Timeline.Zoom_In", &m_pActZoomIn);
    m_pBtZoomIn->setToolTip(tr("Zoom In"));
    addWidget(m_pBtZoomIn);
    m_pBtZoomFit = addActionButton("Timeline.Zoom_Fit", &m_pActZoomFit);
    m_pBtZoomFit->setToolTip(tr("Zoom Fit"));
    addWidget(m_pBtZoomFit);

    // Float and Close act on the dock alone, so they are private actions of this panel and not
    // taken from the registry.
    m_pActFloat = new QAction(this);
    m_pActFloat->setToolTip(tr("Float"));
    m_pActFloat->setIcon(QIcon(QStringLiteral(":/designer/images/stylesheet/undock.png")));
    addAction(m_pActFloat);
    m_pActCloseDock = new QAction(this);
    m_pActCloseDock->setToolTip(QStringLiteral("Close"));
    m_pActCloseDock->setObjectName(QStringLiteral("mm_pActCloseDock"));
    m_pActCloseDock->setIcon(QIcon(QStringLiteral(":/designer/images/stylesheet/close.png")));
    addAction(m_pActCloseDock);

    // With Ignored the width hint of the controls does not count, so the dock can be made narrower
    // than the whole row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMouseTracking(true);

    // A button's triggered signal comes whenever its default action is triggered, also from a menu
    // or shortcut, whereas clicked needs the button itself. toggled also comes when code changes
    // the checked state, so those slots run during updateActions as well. Every connection is kept
    // for the destructor.
    m_lsConnections
        << connect(m_pTimelineCombo, QOverload<int>::of(&QComboBox::activated), this,
                   &MUTimelineCaptionPanel::onTimelineChanged)
        << connect(m_pBtAddTimeline, &QToolButton::clicked, this, &MUTimelineCaptionPanel::onShowEditNameWidget)
        << connect(m_pBtRemoveTimeLine, &QToolButton::clicked, this,
                   &MUTimelineCaptionPanel::onRemoveCurrentTimeline)
        << connect(m_pBtRenameTimeline, &QToolButton::clicked, this, &MUTimelineCaptionPanel::onShowEditNameWidget)
        << connect(m_pBtSetAsMaintTimeline, &QToolButton::clicked, this, &MUTimelineCaptionPanel::changeMainTimeline)
        << connect(m_pBtGoToStart, &QToolButton::triggered, this, &MUTimelineCaptionPanel::setTimeToStartPos)
        << connect(m_pBtPlay, &QToolButton::triggered, this, &MUTimelineCaptionPanel::playAnimation)
        << connect(m_pBtGoToEnd, &QToolButton::triggered, this, &MUTimelineCaptionPanel::setTimeToEndPos)
        << connect(m_pBtLoop, &QToolButton::toggled, this, &MUTimelineCaptionPanel::onLoopChanged)
        << connect(m_pEasingCurveButton, &MUEasingCurveButton::emitEasingCurveChanged, this,
                   &MUTimelineCaptionPanel::changeEasingCurve)
        << connect(m_pBtAutoKeyframe, &QToolButton::triggered, this, &MUTimelineCaptionPanel::changeAutoKeyframeMode)
        << connect(m_pTimeEditor, &MUTimeEditorWidget::timeChange, this, &MUTimelineCaptionPanel::changeCurrentTime)
        << connect(m_pBtShowAnimated, &QToolButton::toggled, this, &MUTimelineCaptionPanel::setShowOnlyAnimElements)
        << connect(m_pBtSnapping, &QToolButton::toggled, this, &MUTimelineCaptionPanel::setShowSnapping)
        << connect(m_pBtShowGrid, &QToolButton::toggled, this, &MUTimelineCaptionPanel::setShowGridView)
        << connect(m_pBtZoomOut, &QToolButton::triggered, this, &MUTimelineCaptionPanel::zoomTimelineOut)
        << connect(m_pZoomSlider, &QSlider::valueChanged, this, &MUTimelineCaptionPanel::setPixelPerSec)
        << connect(m_pBtZoomIn, &QToolButton::triggered, this, &MUTimelineCaptionPanel::zoomTimelineIn)
        << connect(m_pBtZoomFit, &QToolButton::triggered, this, &MUTimelineCaptionPanel::zoomTimelineFit)
        << connect(m_pActFloat, &QAction::triggered, this, &MUTimelineCaptionPanel::onFloatClicked)
        << connect(m_pActCloseDock, &QAction::triggered, this, &MUTimelineCaptionPanel::onCloseClicked)
        << connect(m_pActSnapToGrid, &QAction::triggered, this, &MUTimelineCaptionPanel::setSnapToGrid)
        << connect(m_pActSnapToPlayhead, &QAction::triggered, this, &MUTimelineCaptionPanel::setSnapToPlayhead)
        << connect(m_pActSnapToKeyframes, &QAction::triggered, this, &MUTimelineCaptionPanel::setSnapToKeyframes)
        << connect(m_pGridActionGroup, &QActionGroup::triggered, this, &MUTimelineCaptionPanel::setGridSize);
}

// Registered actions can outlive this panel, and its child widgets are destroyed only after this
// body; neither may call a slot by then.
MUTimelineCaptionPanel::~MUTimelineCaptionPanel()
{
    for (const QMetaObject::Connection &c : qAsConst(m_lsConnections))
        disconnect(c);
}

// The result is never null, so callers use it unchecked. A registered action stays the registry's;
// a fallback belongs to this panel, and asking twice for the same missing id gives two separate
// actions.
QAction *MUTimelineCaptionPanel::hostAction(const QString &strId)
{
    ContextAction *pCommand = ActionManager::getAction(strId);
    if (pCommand && pCommand->getAction())
        return pCommand->getAction();
    // Without the host's registry (a window built on its own) the control
    // still works on a private action.
    qWarning("Timeline toolbar: action %s is not registered", qPrintable(strId));
    auto *pAction = new QAction(strId, this);
    pAction->setObjectName(strId);
    return pAction;
}

// The button takes text, icon, checked and enabled state from the action, so later code changes
// the action and the button follows.
QToolButton *MUTimelineCaptionPanel::addActionButton(const char *pszId, QAction **ppAction)
{
    auto *pButton = new QToolButton(this);
    *ppAction = hostAction(QLatin1String(pszId));
    pButton->setDefaultAction(*ppAction);
    return pButton;
}

// Only creates the buttons; the constructor decides their place in the row.
void MUTimelineCaptionPanel::initActions()
{
    m_pBtPlay = addActionButton("Timeline.Play", &m_pActPlay);
    m_pBtGoToStart = addActionButton("Timeline.Go_To_Start", &m_pActGoToStart);
    m_pBtGoToEnd = addActionButton("Timeline.Go_To_End", &m_pActGoToEnd);
    m_pBtLoop = addActionButton("Timeline.Loop", &m_pActLoop);
    m_pBtAutoKeyframe = new QToolButton(this);
    m_pActAutoKeyframe = hostAction(QStringLiteral("Timeline.Auto_Keyframe_Mode"));
    // Shows the off state until updateAutoKeyframeButton can ask a document for the real mode.
    m_pActAutoKeyframe->setIcon(QIcon(m_pixAutoKeyframeOff));
    m_pBtAutoKeyframe->setDefaultAction(m_pActAutoKeyframe);
}

MUTimelineView *MUTimelineCaptionPanel::view() const
{
    return m_pTimelineWindow ? m_pTimelineWindow->getTimelineView() : nullptr;
}

// An empty list also stands for a missing view; zoomTimelineFit relies on that.
QList<MUElementGraphicsItem *> MUTimelineCaptionPanel::elementRows() const
{
    MUTimelineView *pView = view();
    return pView ? pView->getTimelineSceneGraph()->getElementItems() : QList<MUElementGraphicsItem *>();
}

// A timeline found here implies that view() is not null, so callers that have checked the timeline
// use the view without a second check.
MUTimeline *MUTimelineCaptionPanel::viewTimeline() const
{
    MUTimelineView *pView = view();
    return pView ? pView->getCurrentTimeline() : nullptr;
}

MUDocument *MUTimelineCaptionPanel::document() const
{
    MUTimelineView *pView = view();
    return pView ? pView->getDocument() : nullptr;
}

// Follows document, symbol, scene manager and scene, and gives null as soon as one of them is
// missing.
MUScene *MUTimelineCaptionPanel::currentScene() const
{
    MUDocument *pDocument = document();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    return pScenes ? pScenes->getCurrentScene() : nullptr;
}

// Timelines are kept per scene, so the manager found here changes with the current scene.
MUTimelineManager *MUTimelineCaptionPanel::timelineManager() const
{
    MUScene *pScene = currentScene();
    return pScene ? pScene->getTimelineManager() : nullptr;
}

// Switches the widgets, not their actions. Enabling also turns on Remove and Set as Main, whose
// narrower conditions are worked out in updateActions, so that has to run afterwards. Float and
// Close are not in the list and stay usable without a timeline.
void MUTimelineCaptionPanel::setEnabledUI(bool bEnabled)
{
    const QList<QWidget *> lsWidgets = {
        m_pTimelineCombo, m_pBtAddTimeline, m_pBtRemoveTimeLine, m_pBtRenameTimeline, m_pBtSetAsMaintTimeline,
        m_pEasingCurveButton, m_pBtGoToStart, m_pBtPlay, m_pBtGoToEnd, m_pBtLoop, m_pBtAutoKeyframe,
        m_pTimeEditor, m_pBtShowAnimated, m_pBtSnapping, m_pBtShowGrid, m_pBtZoomFit, m_pBtZoomOut,
        m_pZoomSlider, m_pBtZoomIn};
    for (QWidget *pWidget : lsWidgets)
        pWidget->setEnabled(bEnabled);
    // The grid sizes are actions, not widgets, so the group is switched separately.
    m_pGridActionGroup->setEnabled(bEnabled);
}

// Null disables the actions and leaves their checked states as they were. For a timeline the
// controls are enabled first and then filled with its values.
void MUTimelineCaptionPanel::updateActions(MUTimeline *pTimeline)
{
    const bool e = pTimeline != nullptr;
    for (QAction *pAction : {m_pActPlay, m_pActGoToStart, m_pActGoToEnd, m_pActLoop, m_pActAutoKeyframe,
                             m_pActShowAnimated, m_pActSnapping})
        pAction->setEnabled(e);
    // The snap submenu and the expand command belong to the host and have no member here; either
    // may be absent.
    if (ActionContainer *pSnapTo = ActionManager::getActionContainer(QStringLiteral("Timeline.Snap_To"))) {
        if (pSnapTo->menu())
            pSnapTo->menu()->setEnabled(e);
    }
    if (ContextAction *pExpand = ActionManager::getAction(QStringLiteral("Timeline.Expand_Collapse_All"))) {
        if (pExpand->getAction())
            pExpand->getAction()->setEnabled(e);
    }
    m_pActShowGrid->setEnabled(e);
    if (m_pGridContainer && m_pGridContainer->menu())
        m_pGridContainer->menu()->setEnabled(e);
    for (QAction *pAction : {m_pActZoomIn, m_pActZoomOut, m_pActZoomFit})
        pAction->setEnabled(e);
    if (!e)
        return;

    // A changed check mark emits toggled and lands in onLoopChanged, which finds the timeline
    // already in that state and writes nothing.
    m_pActLoop->setChecked(pTimeline->isLoopTimeline());
    MUScene *pScene = pTimeline->getScene();
    MUTimelineManager *pManager = pScene ? pScene->getTimelineManager() : nullptr;
    // The last timeline of a scene cannot be removed, and the main one cannot be made main again.
    m_pBtRemoveTimeLine->setEnabled(pManager && pManager->getTimelines().size() > 1);
    m_pBtSetAsMaintTimeline->setEnabled(pManager && !pManager->isMainTimeline(pTimeline));

    m_pActShowAnimated->setChecked(pTimeline->isOnlyShowAnimElements());
    m_pActSnapping->setChecked(pTimeline->isShowSnapping());
    m_pActSnapToGrid->setChecked(pTimeline->isSnapToGrid());
    m_pActSnapToPlayhead->setChecked(pTimeline->isSnapToPlayhead());
    m_pActSnapToKeyframes->setChecked(pTimeline->isSnapToKeyframes());
    m_pActShowGrid->setChecked(pTimeline->isShowGrid());

    {
        // Without the blocker the value would go on to the ruler as if the user had zoomed. The
        // slider also clamps to its range, so a scale outside it would come back altered. 50
        // pixels per second is shown as 5000.
        const QSignalBlocker blocker(m_pZoomSlider);
        m_pZoomSlider->setValue(static_cast<int>(pTimeline->getPixelPerSec() * 100));
    }
    const QList<QAction *> lsGrid = m_pGridActionGroup->actions();
    for (int i = 0; i < lsGrid.size(); ++i) {
        // setChecked does not emit the group's triggered signal, so setGridSize is not run by
        // this.
        if (MUTimeline::getGridValue(static_cast<MUTimeline::Grid_Size>(i)) == pTimeline->getGridSize())
            lsGrid.at(i)->setChecked(true);
    }
    updateEasingCurveUI();
    // Has to come after the actions were enabled above, because it returns at once while its
    // action is disabled.
    updateAutoKeyframeButton();
}

// Draws just the style sheet background. QToolBar's own painting is not called, so its panel and
// handle do not appear.
void MUTimelineCaptionPanel::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Playback and time

void MUTimelineCaptionPanel::playAnimation()
{
    MUTimeline *pTimeline = viewTimeline();
    MUDocument *pDocument = document();
    if (!pTimeline || !pDocument)
        return;
    // Both a paused and a stopped timeline start playing. The icon is not touched here;
    // setPlayButtonIcon follows the state.
    if (pTimeline->state() == QAbstractAnimation::Running)
        pDocument->pause();
    else
        pDocument->play();
}

void MUTimelineCaptionPanel::setTimeToStartPos()
{
    MUTimelineView *pView = view();
    MUTimeline *pTimeline = viewTimeline();
    if (!pTimeline)
        return;
    // Stopping first keeps a running animation from going on from 0.
    pTimeline->stop();
    pTimeline->setCurrentTime(0);
    pView->notifyTimestampChanged(false);
    pView->horizontalScrollBar()->setValue(0);
}

void MUTimelineCaptionPanel::setTimeToEndPos()
{
    if (MUTimelineView *pView = view())
        pView->setTimeToEndPos();
}

// Takes the time typed into the editor. Typing 10 hours gives 36000000 ms, which is cut to
// 35999000. Any playback ends, and the view is scrolled only if the new position is out of sight.
void MUTimelineCaptionPanel::changeCurrentTime(int nCurrentTime)
{
    MUTimelineView *pView = view();
    if (!pView)
        return;
    if (MUTimeline *pTimeline = viewTimeline()) {
        pTimeline->stop();
        pTimeline->setCurrentTime(qMin(nCurrentTime, kMaxTime));
    }
    pView->notifyTimestampChanged(false);
    scrollView2CurrentTime();
}

// The icon shows what the next click will do, so a running timeline shows pause. It is set on the
// action and so appears wherever that action is used.
void MUTimelineCaptionPanel::setPlayButtonIcon(QAbstractAnimation::State newState, QAbstractAnimation::State)
{
    if (newState == QAbstractAnimation::Stopped || newState == QAbstractAnimation::Paused)
        m_pActPlay->setIcon(m_iconPlay);
    else if (newState == QAbstractAnimation::Running)
        m_pActPlay->setIcon(m_iconPause);
}

void MUTimelineCaptionPanel::updateCurrentTime()
{
    MUTimeline *pTimeline = viewTimeline();
    int nTime = pTimeline ? pTimeline->getCurrentTime() : 0;
    // Only reached with a timeline, since the time is 0 without one. Playback that runs past the
    // limit is stopped and held there, so the hours keep to one digit.
    if (nTime > kMaxTime) {
        pTimeline->stop();
        pTimeline->setCurrentTime(kMaxTime);
        nTime = kMaxTime;
    }
    m_pTimeEditor->updateCurrentTime(nTime);
}

bool MUTimelineCaptionPanel::isEdittingTime() const
{
    return m_pTimeEditor->isEdittingTime();
}

void MUTimelineCaptionPanel::scrollView2CurrentTime()
{
    MUTimelineView *pView = view();
    MUTimelineRulerPanel *pRuler = m_pTimelineWindow ? m_pTimelineWindow->getTimelineRulerPanel() : nullptr;
    if (!pView || !pRuler)
        return;
    MUTimeline *pTimeline = viewTimeline();
    const double t = pTimeline ? pTimeline->getCurrentTime() : 0;
    const double p = pTimeline ? pTimeline->getPixelPerSec() : 50;
    // Milliseconds to scene pixels: 2000 ms at 50 pixels per second is x = 100.
    const int x = qRound(t * p / 1000);
    // Position of the playhead in the view, to be compared with the ruler's visible width.
    // mapFromScene brings in the current scroll offset.
    const int nPos = pView->mapFromScene(QPointF(0, 0)).x() + x + 6;
    if (nPos >= 0 && nPos < pRuler->width())
        return;
    const QRectF r = pView->sceneRect();
    // The scene is made to end half a view width after the playhead, so scrolling to the maximum
    // puts it near the middle. With a left edge of 0, a view 800 wide and x = 3000, the scene is
    // 3400 wide and shows 2600 to 3400, with the playhead 400 from the left.
    pView->setSceneRect(r.left(), r.top(), pView->width() * 0.5 + x, r.height());
    pView->horizontalScrollBar()->setValue(pView->horizontalScrollBar()->maximum());
}

void MUTimelineCaptionPanel::onLoopChanged(bool b)
{
    MUTimeline *pTimeline = viewTimeline();
    // The comparison stops the echo when updateActions sets the check mark.
    if (pTimeline && pTimeline->isLoopTimeline() != b)
        pTimeline->setLoopTimeline(b);
}

// The mode belongs to the document and is shared by its timelines. It is changed first, because
// the button and the signal both read it back.
void MUTimelineCaptionPanel::changeAutoKeyframeMode()
{
    MUDocument *pDocument = document();
    if (!pDocument)
        return;
    pDocument->setAutoKeyframeMode(!pDocument->isAutoKeyframeMode());
    updateAutoKeyframeButton();
    emit pDocument->changeAutoKeyframeMode(pDocument->isAutoKeyframeMode());
}

void MUTimelineCaptionPanel::updateAutoKeyframeButton()
{
    MUDocument *pDocument = document();
    if (!pDocument || !m_pActAutoKeyframe->isEnabled())
        return;
    // A fresh icon, so pixmaps of the earlier mode do not pile up in it. The disabled pixmap is
    // given explicitly, otherwise Qt would derive a greyed one from the normal pixmap.
    QIcon icon;
    icon.addPixmap(pDocument->isAutoKeyframeMode() ? m_pixAutoKeyframeOn : m_pixAutoKeyframeOff, QIcon::Normal,
                   QIcon::Off);
    icon.addPixmap(IUi::getInstance()->getPixmap(QStringLiteral("autokeyframe_disable"), IUi::ImageStateNormal,
                                                 IUi::ImageSize16, kDesignerImages),
                   QIcon::Disabled, QIcon::Off);
    m_pActAutoKeyframe->setIcon(icon);
}

// View filter, snapping, grid

void MUTimelineCaptionPanel::setShowOnlyAnimElements(bool b)
{
    // The filter is applied by the scene graph, which is told without a comparison; toggled comes
    // only when the check mark really changes.
    if (MUTimelineView *pView = view())
        pView->getTimelineSceneGraph()->onlyShowAnimElements(b);
}

void MUTimelineCaptionPanel::setShowSnapping(bool b)
{
    MUTimeline *pTimeline = viewTimeline();
    if (pTimeline && pTimeline->isShowSnapping() != b)
        pTimeline->showSnapping(b);
}

// Choosing a snap target while snapping is off also switches snapping on, as the target would have
// no visible effect in the toolbar otherwise. Unchecking a target leaves the main switch as it is.
void MUTimelineCaptionPanel::setSnapToGrid(bool b)
{
    if (!view())
        return;
    // Triggering the action, instead of writing to the timeline, keeps the button checked and
    // reaches setShowSnapping through toggled.
    if (b && !m_pActSnapping->isChecked())
        m_pActSnapping->activate(QAction::Trigger);
    MUTimeline *pTimeline = viewTimeline();
    if (pTimeline && pTimeline->isSnapToGrid() != b)
        pTimeline->snapToGrid(b);
}

void MUTimelineCaptionPanel::setSnapToPlayhead(bool b)
{
    if (!view())
        return;
    // The main switch is turned on as in setSnapToGrid; the other two targets keep their state, as
    // targets can be combined.
    if (b && !m_pActSnapping->isChecked())
        m_pActSnapping->activate(QAction::Trigger);
    MUTimeline *pTimeline = viewTimeline();
    if (pTimeline && pTimeline->isSnapToPlayhead() != b)
        pTimeline->snapToPlayhead(b);
}

void MUTimelineCaptionPanel::setSnapToKeyframes(bool b)
{
    if (!view())
        return;
    // Only checking the target turns snapping on; with b false this step is skipped.
    if (b && !m_pActSnapping->isChecked())
        m_pActSnapping->activate(QAction::Trigger);
    MUTimeline *pTimeline = viewTimeline();
    if (pTimeline && pTimeline->isSnapToKeyframes() != b)
        pTimeline->snapToKeyframes(b);
}

void MUTimelineCaptionPanel::setShowGridView(bool b)
{
    MUTimeline *pTimeline = viewTimeline();
    if (!pTimeline || pTimeline->isShowGrid() == b)
        return;
    pTimeline->showGrid(b);
    // The flag alone repaints nothing here, so the scene is told to redraw. The view exists
    // because a timeline was found.
    view()->getTimelineSceneGraph()->update();
}

void MUTimelineCaptionPanel::setGridSize(QAction *pGridAction)
{
    MUTimelineView *pView = view();
    if (!pView)
        return;
    pView->getTimelineSceneGraph()->setGridSize(pGridAction);
    MUTimeline *pTimeline = viewTimeline();
    // Picking a size while the grid is hidden also shows it: the toggle passes through the button
    // to setShowGridView, which sets the timeline's flag.
    if (!pTimeline || !pTimeline->isShowGrid())
        m_pActShowGrid->toggle();
}

// Zoom

void MUTimelineCaptionPanel::setPixelPerSec(int n)
{
    // The ruler gets the slider's raw value, so 5000 stands for 50 pixels per second.
    if (MUTimelineRulerPanel *pRuler = m_pTimelineWindow ? m_pTimelineWindow->getTimelineRulerPanel() : nullptr)
        pRuler->setPixelPerSec(n);
}

void MUTimelineCaptionPanel::zoomTimelineIn()
{
    // The slider clamps the result: 80000 would give 120000 and stops at 100000. At the limit the
    // value stays the same and no signal is sent.
    m_pZoomSlider->setValue(qRound(m_pZoomSlider->value() * 1.5));
}

void MUTimelineCaptionPanel::zoomTimelineOut()
{
    // The inverse step of zoomTimelineIn: 7500 goes back to 5000. Values below 50 are raised to
    // the slider's minimum.
    m_pZoomSlider->setValue(qRound(m_pZoomSlider->value() / 1.5));
}

void MUTimelineCaptionPanel::zoomTimelineFit()
{
    MUTimelineView *pView = view();
    const QList<MUElementGraphicsItem *> lsRows = elementRows();
    // No rows also covers a missing view, so pView can be used below.
    if (lsRows.isEmpty())
        return;
    int nMax = 0;
    for (MUElementGraphicsItem *pRow : lsRows) {
        // Playback lanes count here once the rows carry them.
        if (const std::optional<double> dMax = pRow->maxKeyX())
            nMax = qMax(nMax, qRound(*dMax));
    }
    // No keyframe, or none after time 0: there is no length to fit, and the division below needs a
    // nonzero nMax. The scale returns to 50 pixels per second.
    if (nMax == 0) {
        m_pZoomSlider->setValue(5000);
        return;
    }
    MUTimeline *pTimeline = viewTimeline();
    const double p = pTimeline ? pTimeline->getPixelPerSec() : 50;
    // nMax is measured at the present scale p, so the new scale is p times the free width over
    // nMax, with 50 pixels left spare. At p = 50, with the last key at 500 and a view 1050 wide,
    // that is 1000 * 50 / 500 * 100 = 10000, or 100 pixels per second, which puts that key at
    // 1000.
    m_pZoomSlider->setValue(static_cast<int>((pView->width() - 50) * p / nMax * 100));
    // The fit assumes that the view starts at its left end.
    pView->horizontalScrollBar()->setValue(0);
}

// The dock's own buttons

void MUTimelineCaptionPanel::onFloatClicked()
{
    auto *pDock = m_pTimelineWindow ? qobject_cast<QDockWidget *>(m_pTimelineWindow->parentWidget()) : nullptr;
    if (!pDock)
        return;
    QWidget *pOld = pDock->titleBarWidget();
    // A dock with its own title bar widget floats without the native window frame, so the widget
    // is removed before setFloating. The dock does not delete what it gives up, hence the
    // deleteLater.
    pDock->setTitleBarWidget(nullptr);
    if (pOld)
        pOld->deleteLater();
    pDock->setFloating(true);
    // The floating window has a title bar with its own buttons; topLevelChanged shows these again
    // after docking.
    m_pActFloat->setVisible(false);
    m_pActCloseDock->setVisible(false);
}

// The dock is only hidden, so the window and this panel live on with their state.
void MUTimelineCaptionPanel::onCloseClicked()
{
    if (QWidget *pDock = m_pTimelineWindow ? m_pTimelineWindow->parentWidget() : nullptr)
        pDock->hide();
}

// Undoes onFloatClicked once the dock is docked again; a change to floating needs nothing here.
void MUTimelineCaptionPanel::topLevelChanged(bool bTopLevel)
{
    if (bTopLevel)
        return;
    // sender() is null when this is called directly and not by a signal; the window's parent is
    // then used.
    auto *pDock = qobject_cast<QDockWidget *>(sender());
    if (!pDock && m_pTimelineWindow)
        pDock = qobject_cast<QDockWidget *>(m_pTimelineWindow->parentWidget());
    if (!pDock)
        return;
    QWidget *pOld = pDock->titleBarWidget();
    // An empty widget replaces the standard title bar, so this toolbar is the top edge of the
    // docked panel and its Float and Close buttons are needed again.
    pDock->setTitleBarWidget(new QWidget);
    if (pOld)
        pOld->deleteLater();
    pDock->setFloating(false);
    m_pActFloat->setVisible(true);
    m_pActCloseDock->setVisible(true);
}
