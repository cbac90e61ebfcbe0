/*
 * Gathers the timeline's controls in one tool bar and turns their use into changes of the
 * timeline, its scene or the document. Some methods bring the controls in line with the model,
 * such as loadTimelineList and setCurrentTimeline; others act on the model, such as
 * onTimelineChanged and takeTimelineName. The two sides meet in the combo box, whose entries carry
 * timeline ids as item data, so a timeline is found there by id and not by pointer or text. The
 * name editor only collects a name: takeTimelineName judges it and makes the command.
 */
#pragma once

#include "timeline/mutimelinenameeditor.h"

#include <QAbstractAnimation>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>

// Only pointers to these types appear below, so their names are enough. MUTimelineNameEditor has
// to be included in full, because takeTimelineName takes its nested enum.
class ActionContainer;
class MUDocument;
class MUEasingCurveButton;
class MUEasingCurvePicker;
class MUElementGraphicsItem;
class MUScene;
class MUSlider;
class MUTimeEditorWidget;
class MUTimeline;
class MUTimelineManager;
class MUTimelineView;
class MUTimelineWindow;
class QActionGroup;
class QComboBox;
class QToolButton;

// The tool bar over the timeline: the timeline list and its management,
// playback, easing, auto-keyframe mode, the playhead time, snapping, grid
// and zoom, and the float and close buttons of the title-less dock. It
// keeps no timeline state: every control reads and writes the timeline on
// show, its scene or the document, reached through the window.
class MUTimelineCaptionPanel : public QToolBar
{
    Q_OBJECT
public:
    explicit MUTimelineCaptionPanel(MUTimelineWindow *pWindow);
    ~MUTimelineCaptionPanel() override;

    MUTimelineWindow *getTimelineWindow() const { return m_pTimelineWindow; }
    MUTimeEditorWidget *getTimeEditor() const { return m_pTimeEditor; }
    QComboBox *getTimelineCombo() const { return m_pTimelineCombo; }
    MUSlider *getZoomSlider() const { return m_pZoomSlider; }
    MUEasingCurveButton *getEasingCurveButton() const { return m_pEasingCurveButton; }
    MUTimelineNameEditor *getTimelineNameEditor() const { return m_pTimelineNameEditor; }
    QToolButton *getPlayButton() const { return m_pBtPlay; }
    QToolButton *getAutoKeyframeButton() const { return m_pBtAutoKeyframe; }
    QToolButton *getAddTimelineButton() const { return m_pBtAddTimeline; }
    QToolButton *getRemoveTimelineButton() const { return m_pBtRemoveTimeLine; }
    QToolButton *getRenameTimelineButton() const { return m_pBtRenameTimeline; }
    QToolButton *getSetAsMainTimelineButton() const { return m_pBtSetAsMaintTimeline; }
    QAction *getFloatAction() const { return m_pActFloat; }
    QAction *getCloseAction() const { return m_pActCloseDock; }
    const QIcon &playIcon() const { return m_iconPlay; }
    const QIcon &pauseIcon() const { return m_iconPause; }

    void setEnabledUI(bool bEnabled);
    void updateActions(MUTimeline *pTimeline);
    void updateAutoKeyframeButton();
    void scrollView2CurrentTime();
    bool isEdittingTime() const;
    // Shows the easing the selected segments share, or none when their types differ; with no
    // segment selected the button stays as it is. A shared easing is also stored as the timeline's
    // current one, so this does more than refresh the display.
    void updateEasingCurveUI();
    MUEasingCurvePicker *getEasingCurvePicker() const;
    static bool checkExistedName(MUTimelineManager *pManager, const QString &strName);
    // The text refusing strName as a timeline's name, empty when it is free.
    static QString timelineNameTaken(MUTimelineManager *pManager, const QString &strName);

public slots:
    void updateCurrentTime();
    // The parameters follow the order of QAbstractAnimation::stateChanged, new state first, so the
    // signal can be connected to it directly.
    void setPlayButtonIcon(QAbstractAnimation::State newState, QAbstractAnimation::State oldState);
    // Selects the combo entry that carries the timeline's id and appends one when there is none.
    // The model's current timeline is changed by onTimelineChanged, not here.
    void setCurrentTimeline(MUTimeline *pTimeline);
    // Drops the combo entry only; onRemoveCurrentTimeline is the one that takes a timeline out of
    // the model.
    void removeTimeline(MUTimeline *pTimeline);
    void changeTimelineName(MUTimeline *pTimeline);
    void loadTimelineList();
    void topLevelChanged(bool bTopLevel);
    void zoomTimelineOut();
    void zoomTimelineIn();

    // Reached by the host's actions and by the tests; private in spirit.
    void setTimeToStartPos();
    void setTimeToEndPos();
    void onLoopChanged(bool b);
    void playAnimation();
    void changeCurrentTime(int nCurrentTime);
    // nRow is both the row in the easing list and a QEasingCurve::Type, so the rows of that list
    // must keep the order of the enum.
    void changeEasingCurve(int nRow);
    void onTimelineChanged(int nIndex);
    void onRemoveCurrentTimeline();
    void changeMainTimeline();
    // Tells adding from renaming by sender(), so it works only as a slot reached from one of those
    // two buttons.
    void onShowEditNameWidget();
    // Adds or renames a timeline by the name the name editor holds: an
    // empty text once done (or nothing to do), else what tells the author
    // why not.
    QString takeTimelineName(const QString &strName, MUTimelineNameEditor::EditAction eAction);
    void changeAutoKeyframeMode();
    void setShowOnlyAnimElements(bool b);
    void setShowSnapping(bool b);
    void setSnapToGrid(bool b);
    void setSnapToPlayhead(bool b);
    void setSnapToKeyframes(bool b);
    void setShowGridView(bool b);
    void setGridSize(QAction *pGridAction);
    void setPixelPerSec(int n);
    void zoomTimelineFit();
    void onFloatClicked();
    void onCloseClicked();

protected:
    void paintEvent(QPaintEvent *pEvent) override;

private:
    void initActions();
    QToolButton *addActionButton(const char *pszId, QAction **ppAction);
    QAction *hostAction(const QString &strId);

    // The pointer lookups below can give null, so a caller tests the result before using it.
    MUTimelineView *view() const;
    // The view's element rows; none without a view.
    QList<MUElementGraphicsItem *> elementRows() const;
    MUTimeline *viewTimeline() const;
    MUDocument *document() const;
    MUScene *currentScene() const;
    MUTimelineManager *timelineManager() const;
    // nIndex is the timeline's place in the manager's list, which is also its place in the combo.
    QString comboText(MUTimeline *pTimeline, int nIndex) const;
    void warn(const QString &strText);

    QToolButton *m_pBtGoToStart = nullptr;
    QToolButton *m_pBtPlay = nullptr;
    QToolButton *m_pBtGoToEnd = nullptr;
    QToolButton *m_pBtLoop = nullptr;
    QToolButton *m_pBtAutoKeyframe = nullptr;
    MUTimeEditorWidget *m_pTimeEditor = nullptr;
    QComboBox *m_pTimelineCombo = nullptr;
    QAction *m_pActPlay = nullptr;
    QAction *m_pActGoToStart = nullptr;
    QAction *m_pActGoToEnd = nullptr;
    QAction *m_pActLoop = nullptr;
    QAction *m_pActAutoKeyframe = nullptr;
    QToolButton *m_pBtShowAnimated = nullptr;
    QToolButton *m_pBtSnapping = nullptr;
    QToolButton *m_pBtShowGrid = nullptr;
    QToolButton *m_pBtZoomFit = nullptr;
    QToolButton *m_pBtZoomOut = nullptr;
    MUSlider *m_pZoomSlider = nullptr;
    QToolButton *m_pBtZoomIn = nullptr;
    QActionGroup *m_pGridActionGroup = nullptr;
    QAction *m_pActShowAnimated = nullptr;
    QAction *m_pActSnapping = nullptr;
    QAction *m_pActSnapToGrid = nullptr;
    QAction *m_pActSnapToPlayhead = nullptr;
    QAction *m_pActSnapToKeyframes = nullptr;
    QAction *m_pActShowGrid = nullptr;
    ActionContainer *m_pGridContainer = nullptr;
    QAction *m_pActZoomIn = nullptr;
    QAction *m_pActZoomOut = nullptr;
    QAction *m_pActZoomFit = nullptr;
    QAction *m_pActFloat = nullptr;
    QAction *m_pActCloseDock = nullptr;
    MUTimelineWindow *m_pTimelineWindow = nullptr;
    QIcon m_iconPlay;
    QIcon m_iconPause;
    QPixmap m_pixAutoKeyframeOn;
    QPixmap m_pixAutoKeyframeOff;
    QToolButton *m_pBtRenameTimeline = nullptr;
    QToolButton *m_pBtAddTimeline = nullptr;
    QToolButton *m_pBtRemoveTimeLine = nullptr;
    QToolButton *m_pBtSetAsMaintTimeline = nullptr;
    MUEasingCurveButton *m_pEasingCurveButton = nullptr;
    MUTimelineNameEditor *m_pTimelineNameEditor = nullptr;
    QList<QMetaObject::Connection> m_lsConnections;
};
