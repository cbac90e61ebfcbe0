/*
 * Builds the content of the timeline dock and wires it to the dock. The constructor creates the
 * four parts and nests a column, ruler over view, inside a row that starts with the spacer and the
 * layer list. The parts are kept as members so that the getters can hand them out and
 * setEnabledUI() can switch them together. createTimelineWindow() is the entry point and adds the
 * connection that tells the toolbar when the dock floats or docks.
 */
#include "timeline/mutimelinewindow.h"

#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelinerulerpanel.h"
#include "timeline/mutimelinescenepanel.h"
#include "timeline/mutimelineview.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

MUTimelineWindow::MUTimelineWindow(QWidget *pParent) : QMainWindow(pParent)
{
    // A main window is a top-level window unless told otherwise; this one
    // lives inside the dock.
    setWindowFlags(Qt::Widget);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::ClickFocus);

    m_pTimelineCaptionPanel = new MUTimelineCaptionPanel(this);
    addToolBar(Qt::TopToolBarArea, m_pTimelineCaptionPanel);

    m_pTimelineView = new MUTimelineView(this);
    m_pTimelineView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_pTimelineRulerPanel = new MUTimelineRulerPanel(this);
    m_pTimelineRulerPanel->setFixedHeight(24);
    m_pTimelineRulerPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Spacing and margins are zero here and in the row, so the ruler sits directly on the view and
    // both share the same left edge and width.
    auto *pColumn = new QVBoxLayout;
    pColumn->setSpacing(0);
    pColumn->setContentsMargins(0, 0, 0, 0);
    pColumn->addWidget(m_pTimelineRulerPanel);
    pColumn->addWidget(m_pTimelineView);

    auto *pSpacer = new QWidget(this);
    pSpacer->setFixedWidth(6);
    pSpacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    pSpacer->setObjectName(QStringLiteral("timeline_left_widget"));

    auto *pRow = new QHBoxLayout;
    pRow->setSpacing(0);
    pRow->setContentsMargins(0, 0, 0, 0);
    m_pTimelineScenePanel = new MUTimelineScenePanel(this);
    m_pTimelineScenePanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    pRow->addWidget(pSpacer);
    pRow->addWidget(m_pTimelineScenePanel);
    pRow->addLayout(pColumn);

    // Needs no parent: setCentralWidget() takes ownership, and setLayout() makes the widgets in
    // the row and the column its children.
    auto *pCentral = new QWidget;
    pCentral->setFocusPolicy(Qt::ClickFocus);
    pCentral->setLayout(pRow);
    setCentralWidget(pCentral);

    setAttribute(Qt::WA_MouseTracking);
}

MUTimelineWindow::~MUTimelineWindow() = default;

void MUTimelineWindow::setEnabledUI(bool bEnabled)
{
    m_pTimelineView->setEnabled(bEnabled);
    m_pTimelineScenePanel->setEnabled(bEnabled);
    m_pTimelineRulerPanel->setEnabled(bEnabled);
    // The toolbar decides for itself what to disable, hence its own method in place of
    // setEnabled().
    m_pTimelineCaptionPanel->setEnabledUI(bEnabled);
}

QWidget *createTimelineWindow(QDockWidget *pDock)
{
    auto *pWindow = new MUTimelineWindow(pDock);
    // The dock has no title bar of its own while docked: the toolbar
    // stands in for its float and close buttons.
    if (pDock)
        QObject::connect(pDock, &QDockWidget::topLevelChanged, pWindow->getTimelineCaptionPanel(),
                         &MUTimelineCaptionPanel::topLevelChanged);
    return pWindow;
}
