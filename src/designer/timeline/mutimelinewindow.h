#pragma once

#include <QMainWindow>

class MUTimelineCaptionPanel;
class MUTimelineRulerPanel;
class MUTimelineScenePanel;
class MUTimelineView;
class QDockWidget;

// The widget inside the timeline dock: the caption toolbar on top, then a
// narrow spacer, the layer list and the ruler above the timeline view.
// Every part of the dock reaches the others through this window.
class MUTimelineWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MUTimelineWindow(QWidget *pParent = nullptr);
    ~MUTimelineWindow() override;

    MUTimelineCaptionPanel *getTimelineCaptionPanel() const { return m_pTimelineCaptionPanel; }
    MUTimelineScenePanel *getTimelineScenePanel() const { return m_pTimelineScenePanel; }
    MUTimelineRulerPanel *getTimelineRulerPanel() const { return m_pTimelineRulerPanel; }
    MUTimelineView *getTimelineView() const { return m_pTimelineView; }

    // Enables or disables the parts together.
    void setEnabledUI(bool bEnabled);

private:
    MUTimelineCaptionPanel *m_pTimelineCaptionPanel = nullptr;
    MUTimelineScenePanel *m_pTimelineScenePanel = nullptr;
    MUTimelineRulerPanel *m_pTimelineRulerPanel = nullptr;
    MUTimelineView *m_pTimelineView = nullptr;
};

// The dock table's maker of the timeline panel.
QWidget *createTimelineWindow(QDockWidget *pDock);
