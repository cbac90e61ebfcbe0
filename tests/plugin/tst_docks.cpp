#include "pluginfixture.h"
#include "waits.h"

#include "core/actionmanager.h"
#include "core/contextmanager.h"
#include "core/mainwindow.h"
#include "panels/functions/mufunctiondialog.h"
#include "panels/resources/muresourcedialog.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace {

// Stands for the timeline window: counts its caption panel's topLevelChanged.
class TimelinePanel : public QWidget
{
public:
    using QWidget::QWidget;
    // One entry for each signal, in order: true when the dock floats, false when it is docked
    // again.
    QList<bool> m_lsTopLevel;
};

// The line edit gives the panel a child that can take the focus, which the context test looks up
// by type. The dock is the parent and so owns the panel.
QWidget *makePanel(QDockWidget *pDock)
{
    auto *pPanel = new QWidget(pDock);
    new QLineEdit(pPanel);
    return pPanel;
}

// The window flags are set to a value that a plain child widget would not have, so that a test can
// tell whether the dock left them alone. The result must be a TimelinePanel, since
// attachTimeline() casts it without a check.
QWidget *makeTimeline(QDockWidget *pDock)
{
    auto *pPanel = new TimelinePanel(pDock);
    pPanel->setWindowFlags(Qt::WindowCloseButtonHint);
    new QLineEdit(pPanel);
    return pPanel;
}

// Valid only for a panel from makeTimeline(), so the row has to name both functions. With the
// panel as the connection's context, the lambda is no longer called once the panel is gone.
void attachTimeline(QDockWidget *pDock, QWidget *pPanel)
{
    auto *pTimeline = static_cast<TimelinePanel *>(pPanel);
    QObject::connect(pDock, &QDockWidget::topLevelChanged, pTimeline,
                     [pTimeline](bool bTopLevel) { pTimeline->m_lsTopLevel << bTopLevel; });
}

// The eight docks of the designer, with panels made here.
QVector<MUDockRow> referenceRows()
{
    // The order carries meaning: the product's rows and the View menu are compared against it, and
    // a dock that another is tabbed onto stands earlier in the list, as Elements before Resources
    // and Resources before Functions. After the context come its place on the panel, the tab
    // partner, the separator, the missing title bar, the kept context and the attach function;
    // values left out at the end take their defaults.
    return {
        {"Properties", "spInspectorDockWidget", makePanel, Qt::RightDockWidgetArea, "View.Properties", nullptr, false,
         nullptr, true},
        {"Scenes", "spScenesDockWidget", makePanel, Qt::LeftDockWidgetArea, "View.Scenes", "Scene"},
        {"Document", "spDocPropertiesWidget", makePanel, Qt::LeftDockWidgetArea, "View.Document", "Document", false,
         "spScenesDockWidget", false, false, true},
        {"Timeline", "spTimelineDockWidget", makeTimeline, Qt::BottomDockWidgetArea, "View.Timeline", "Timeline", true,
         nullptr, false, true, false, attachTimeline},
        {"Elements", "spElementsWidget", makePanel, Qt::RightDockWidgetArea, "View.Elements", "Element"},
        {"Resources", "spResourcesWidget", makePanel, Qt::RightDockWidgetArea, "View.Resources", nullptr, false,
         "spElementsWidget"},
        {"Functions", "spFunctionsWidget", makePanel, Qt::RightDockWidgetArea, "View.Functions", nullptr, false,
         "spResourcesWidget"},
        {"Breakpoints", "spBreakpointsWidget", makePanel, Qt::RightDockWidgetArea, "View.Breakpoints", "Breakpoint",
         false, "spResourcesWidget"},
    };
}

// Turns row strings into QStrings so that == compares characters and not pointers. Null gives a
// null QString, which equals an empty one, so a row may use either for a missing value.
QString text(const char *psz)
{
    return psz ? QString::fromLatin1(psz) : QString();
}

// Sorted, so that a comparison does not depend on the order in which the window lists its docks.
QStringList objectNames(const QList<QDockWidget *> &lsDocks)
{
    QStringList ls;
    for (QDockWidget *pDock : lsDocks)
        ls << pDock->objectName();
    ls.sort();
    return ls;
}

// The object names of the docks the window shows, sorted.
QStringList shownDockNames(QMainWindow *pWindow)
{
    QStringList ls;
    for (QDockWidget *pDock : pWindow->findChildren<QDockWidget *>()) {
        // isHidden() asks for the dock's own state, so a dock that was shown counts even while the
        // window itself is not on screen.
        if (!pDock->isHidden())
            ls << pDock->objectName();
    }
    ls.sort();
    return ls;
}

} // namespace

class TestPluginDocks : public QObject
{
    Q_OBJECT
private slots:
    // The product may leave out reference rows but not reorder, repeat or add any. Rows found at
    // 0, 1 and 3 pass; 1 followed by 0 fails, and so does the same index twice.
    void productRowsMatchTheReference()
    {
        const QVector<MUDockRow> lsReference = referenceRows();
        int nLastIndex = -1;
        for (const MUDockRow &row : MUDesignerPlugin::productDockRows()) {
            int nIndex = -1;
            for (int i = 0; i < lsReference.size(); ++i) {
                if (text(lsReference.at(i).pszObjectName) == text(row.pszObjectName))
                    nIndex = i;
            }
            // An unknown name leaves nIndex at -1, which is not greater than even the starting
            // value of nLastIndex, so the test ends here before -1 is used as an index.
            QVERIFY2(nIndex > nLastIndex, row.pszObjectName);
            nLastIndex = nIndex;
            const MUDockRow &ref = lsReference.at(nIndex);
            QCOMPARE(text(row.pszTitle), text(ref.pszTitle));
            QCOMPARE(row.eArea, ref.eArea);
            QCOMPARE(text(row.pszToggleId), text(ref.pszToggleId));
            QCOMPARE(text(row.pszContext), text(ref.pszContext));
            QCOMPARE(row.bContextOnPanel, ref.bContextOnPanel);
            QCOMPARE(text(row.pszTabifyOnto), text(ref.pszTabifyOnto));
            QCOMPARE(row.bSeparatorBefore, ref.bSeparatorBefore);
            QCOMPARE(row.bNoTitleBar, ref.bNoTitleBar);
            QCOMPARE(row.bKeepContext, ref.bKeepContext);
            // The factories differ on purpose between the two tables, so this one is only checked
            // for being set.
            QVERIFY(row.pfnCreatePanel);
        }
    }

    void firstStartHidesTheDocksLaidOutAsBuilt()
    {
        PluginHost host(referenceRows());
        QVERIFY(host.start());
        MainWindow *pWindow = host.window();
        // The right-hand docks get the corner and reach down to the bottom, with the timeline
        // ending beside them.
        QCOMPARE(pWindow->corner(Qt::BottomRightCorner), Qt::RightDockWidgetArea);
        for (const MUDockRow &row : referenceRows()) {
            QDockWidget *pDock = host.plugin()->dock(row.pszObjectName);
            QVERIFY2(pDock, row.pszObjectName);
            QVERIFY(pDock->isHidden());
            QCOMPARE(pDock->windowTitle(), text(row.pszTitle));
            QCOMPARE(pWindow->dockWidgetArea(pDock), row.eArea);
            QVERIFY(pDock->widget());
            QCOMPARE(pDock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                            | QDockWidget::DockWidgetFloatable);
        }
        auto *pPlugin = host.plugin();
        // Hidden docks leave their tab groups until they are shown again.
        for (const MUDockRow &row : referenceRows())
            pPlugin->dock(row.pszObjectName)->show();
        // The dock asked about is not in its own list, so Scenes reports just Document. Functions
        // and Breakpoints name Resources as their partner, yet they belong to the group of
        // Elements because Resources was tabbed onto that.
        QCOMPARE(objectNames(pWindow->tabifiedDockWidgets(pPlugin->dock("spScenesDockWidget"))),
                 QStringList{"spDocPropertiesWidget"});
        QCOMPARE(objectNames(pWindow->tabifiedDockWidgets(pPlugin->dock("spElementsWidget"))),
                 QStringList({"spBreakpointsWidget", "spFunctionsWidget", "spResourcesWidget"}));
        QVERIFY(pWindow->tabifiedDockWidgets(pPlugin->dock("spInspectorDockWidget")).isEmpty());
        QVERIFY(pWindow->tabifiedDockWidgets(pPlugin->dock("spTimelineDockWidget")).isEmpty());

        QDockWidget *pTimeline = pPlugin->dock("spTimelineDockWidget");
        QWidget *pTitleBar = pTimeline->titleBarWidget();
        QVERIFY(pTitleBar);
        // Comparing the meta object demands a plain QWidget, where a cast would also accept a
        // subclass. An empty widget as title bar takes the place of the one the dock would draw.
        QCOMPARE(pTitleBar->metaObject(), &QWidget::staticMetaObject);
        QVERIFY(pTitleBar->children().isEmpty());
        // The flags makeTimeline() set must survive the panel's move into the dock.
        QCOMPARE(pTimeline->widget()->windowFlags(), Qt::WindowFlags(Qt::WindowCloseButtonHint));
        QVERIFY(!pPlugin->dock("spElementsWidget")->titleBarWidget());
    }

    void togglesFormAGroupInTheViewMenu()
    {
        PluginHost host(referenceRows());
        QVERIFY(host.start());
        QMenu *pView = ActionManager::getActionContainer("MenuBar.View")->menu();
        const QList<QAction *> lsEntries = pView->actions();
        QAction *pFirst = ActionManager::getAction("View.Properties")->getAction();
        const int nFirst = lsEntries.indexOf(pFirst);
        // -1 would mean that the toggle is missing, and 0 would leave no entry in front of it for
        // the separator check.
        QVERIFY(nFirst > 0);
        QVERIFY(lsEntries.at(nFirst - 1)->isSeparator());
        const QVector<MUDockRow> lsRows = referenceRows();
        for (int i = 0; i < lsRows.size(); ++i) {
            ContextAction *pToggle = ActionManager::getAction(lsRows.at(i).pszToggleId);
            QVERIFY2(pToggle, lsRows.at(i).pszToggleId);
            // value() gives null past the end, so a menu that is too short fails the comparison
            // instead of reading out of range. With nFirst at 5, the timeline's toggle, row 3, has
            // to be entry 8.
            QCOMPARE(lsEntries.value(nFirst + i), pToggle->getAction());
        }
        // The toggle shows its dock.
        QDockWidget *pScenes = host.plugin()->dock("spScenesDockWidget");
        // On a first start the dock is hidden, so a single trigger has to show it.
        ActionManager::getAction("View.Scenes")->getAction()->trigger();
        QVERIFY(!pScenes->isHidden());
    }

    void contextsFollowTheirWidgets()
    {
        PluginHost host(referenceRows());
        QVERIFY(host.start());
        // Five of the eight rows name a context, and they are registered in row order; Properties,
        // Resources and Functions have none.
        QCOMPARE(ContextManager::registeredContexts(), QStringList({"Scene", "Document", "Timeline", "Element", "Breakpoint"}));
        // The pickers are made when first asked for.
        MUFunctionDialog::getInstance();
        MUResourceDialog::getInstance();
        MUEmbedResourceDialog::getInstance();
        MUCodeResourceDialog::getInstance();
        // Works on a copy. removeOne() returns false when the name is absent, so the checks below
        // prove that the pickers registered theirs, and a second copy of a name would remain and
        // fail the final comparison.
        QStringList lsContexts = ContextManager::registeredContexts();
        // The function picker's panel is a context of its own, not a dock's.
        QVERIFY(lsContexts.removeOne(QStringLiteral("Function")));
        // So are the resource pickers' panels.
        QVERIFY(lsContexts.removeOne(QStringLiteral("Resource")));
        // And the media group panel inside them.
        QVERIFY(lsContexts.removeOne(QStringLiteral("MediaGroup")));
        QCOMPARE(lsContexts, QStringList({"Scene", "Document", "Timeline", "Element", "Breakpoint"}));
        MainWindow *pWindow = host.window();
        QDockWidget *pTimeline = host.plugin()->dock("spTimelineDockWidget");
        QDockWidget *pScenes = host.plugin()->dock("spScenesDockWidget");
        pTimeline->show();
        pScenes->show();
        pWindow->show();
        QApplication::setActiveWindow(pWindow);
        // Widgets get the keyboard focus only in an active window, and the contexts follow the
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(pWindow, kHangGuardMs));

        // The timeline's context sits on its panel: the dock's own title bar
        // is outside it.
        pTimeline->widget()->findChild<QLineEdit *>()->setFocus();
        MU_TRY_VERIFY(ContextManager::currentContexts().contains("Timeline"));
        pTimeline->titleBarWidget()->setFocusPolicy(Qt::StrongFocus);
        pTimeline->titleBarWidget()->setFocus();
        MU_TRY_VERIFY(!ContextManager::currentContexts().contains("Timeline"));
        pScenes->widget()->findChild<QLineEdit *>()->setFocus();
        MU_TRY_VERIFY(ContextManager::currentContexts().contains("Scene"));
    }

    void aFloatingTimelineIsStoredDocked_data()
    {
        QTest::addColumn<bool>("bCloseWindow");
        QTest::newRow("shut down with the window open") << false;
        QTest::newRow("window closed first") << true;
    }
    // A timeline left floating must come back docked at the bottom and still shown, whether the
    // window was closed before the shutdown or not.
    void aFloatingTimelineIsStoredDocked()
    {
        QFETCH(bool, bCloseWindow);
        PluginHost host(referenceRows());
        QVERIFY(host.start());
        host.window()->show();
        QDockWidget *pTimeline = host.plugin()->dock("spTimelineDockWidget");
        auto *pPanel = static_cast<TimelinePanel *>(pTimeline->widget());
        pTimeline->show();
        pTimeline->setFloating(true);
        QVERIFY(pTimeline->isFloating());
        // A single true proves that the attach function ran on the panel from the factory and that
        // floating was reported once.
        QCOMPARE(pPanel->m_lsTopLevel, QList<bool>{true});
        // Becomes null when the dock is destroyed, which shows after stop() that the dock did not
        // outlive the plugin.
        QPointer<QDockWidget> pGuard = pTimeline;
        if (bCloseWindow)
            QVERIFY(host.window()->close());
        host.stop();
        QVERIFY(!pGuard);

        QSettings settings(host.settingsPath(), QSettings::IniFormat);
        // Reads the host's settings file directly while the host is stopped, so the values were
        // written by the shutdown or the close before it.
        QVERIFY(!settings.value("Designer/windowState").toByteArray().isEmpty());
        QVERIFY(!settings.value("Designer/windowGeometry").toByteArray().isEmpty());

        QVERIFY(host.start());
        // The earlier pointer refers to a destroyed dock, so the new one is fetched.
        pTimeline = host.plugin()->dock("spTimelineDockWidget");
        QVERIFY(!pTimeline->isFloating());
        QVERIFY(!pTimeline->isHidden());
        QCOMPARE(host.window()->dockWidgetArea(pTimeline), Qt::BottomDockWidgetArea);
        QVERIFY(host.plugin()->dock("spInspectorDockWidget")->isHidden());
    }

    void layoutAndGeometryComeBackFromSettings()
    {
        PluginHost host(referenceRows());
        QVERIFY(host.start());
        host.window()->setGeometry(40, 50, 900, 700);
        host.window()->show();
        QDockWidget *pElements = host.plugin()->dock("spElementsWidget");
        pElements->show();
        // The table puts Elements on the right. Moving it to the left makes sure that finding it
        // there after the restart comes from the settings and not from the rows.
        host.window()->addDockWidget(Qt::LeftDockWidgetArea, pElements);
        host.stop();

        QVERIFY(host.start());
        pElements = host.plugin()->dock("spElementsWidget");
        QVERIFY(!pElements->isHidden());
        QCOMPARE(host.window()->dockWidgetArea(pElements), Qt::LeftDockWidgetArea);
        QCOMPARE(host.window()->size(), QSize(900, 700));
    }

    // Closing the window keeps the layout the author left: maximised, with
    // the docks of the open project, although the project closes with the
    // window and takes its docks away, and the desktop drops the maximised
    // state of a window it no longer shows.
    void closingKeepsTheMaximisedWindowAndItsDocks()
    {
        // Without rows passed in, the host uses the product's docks, which need a project to be
        // shown.
        PluginHost host;
        QVERIFY(host.start());
        MainWindow *pWindow = host.window();
        pWindow->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(pWindow, kHangGuardMs));
        QVERIFY(host.openNewProject("Layout"));
        // Taken before the close, because closing the project hides the docks; this list is what
        // the second project has to bring back.
        const QStringList lsShown = shownDockNames(pWindow);
        QVERIFY(lsShown.contains("spTimelineDockWidget"));
        QVERIFY(lsShown.contains("spInspectorDockWidget"));
        QVERIFY(!lsShown.contains("spResourcesWidget"));

        QVERIFY(pWindow->close());
        // As an X11 window manager does with a window it has withdrawn;
        // the offscreen platform keeps the state.
        pWindow->setWindowState(Qt::WindowNoState);
        host.stop();

        QVERIFY(host.start());
        pWindow = host.window();
        QVERIFY(pWindow->windowState() & Qt::WindowMaximized);
        pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(pWindow, kHangGuardMs));
        QVERIFY(pWindow->isMaximized());
        // Without an editor no dock shows; the project brings them back in
        // their places.
        QCOMPARE(shownDockNames(pWindow), QStringList());
        QVERIFY(host.openNewProject("Layout2"));
        QCOMPARE(shownDockNames(pWindow), lsShown);
        QCOMPARE(pWindow->dockWidgetArea(host.plugin()->dock("spTimelineDockWidget")), Qt::BottomDockWidgetArea);
    }
};

MUREL_TEST(TestPluginDocks)
#include "tst_docks.moc"
