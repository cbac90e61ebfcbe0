/*
 * Checks the designer's toolbars in a started host: their items and order, their buttons and check
 * boxes, their entries in the View menu, and where they stand after a restart. Toolbars are found
 * by object name in the main window, and their content is turned into a list of strings that is
 * compared with a table. The last two tests cover lifetime: the shape popup deleted along with its
 * toolbar, and a plugin started by hand against an emptied action registry.
 */
#include "menuhost.h"

#include "core/icore.h"

#include <QCheckBox>
#include <QMenu>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

namespace {

// A toolbar's items: a command's id, "-" for a separator, or the object
// name of a widget placed on it.
QStringList toolbarTokens(QToolBar *pToolbar)
{
    // actions() gives the items in the order they stand on the toolbar, separators included, so
    // the list can be compared entry by entry.
    QStringList lsTokens;
    for (QAction *pAction : pToolbar->actions()) {
        // QToolBar wraps a widget placed on it in a QWidgetAction, and the name is on the widget,
        // not on that action. For a plain action widgetForAction() would give the tool button Qt
        // made for it, which does not tell the command, so entryToken() is used there.
        if (qobject_cast<QWidgetAction *>(pAction))
            lsTokens << pToolbar->widgetForAction(pAction)->objectName();
        else
            lsTokens << entryToken(pAction);
    }
    return lsTokens;
}

// Searches the whole window by object name and gives null when no toolbar has it.
QToolBar *toolbar(PluginHost &host, const char *pszName)
{
    return host.window()->findChild<QToolBar *>(QLatin1String(pszName));
}

} // namespace

class TestToolbars : public QObject
{
    Q_OBJECT
private slots:
    void toolbarsHoldTheirItemsInOrder_data()
    {
        QTest::addColumn<QString>("strName");
        QTest::addColumn<QString>("strTitle");
        QTest::addColumn<QStringList>("lsItems");
        // Names with an underscore and no dot, such as undo_button, are widgets; dotted ones, such
        // as Edit.Cut, are command ids.
        QTest::newRow("edit") << "toolbar_edit" << "Edit"
                              << QStringList{"undo_button", "redo_button", "-", "Edit.Cut", "Edit.Copy", "Edit.Paste",
                                             "Edit.Delete"};
        QTest::newRow("insert") << "toolbar_insert" << "Insert"
                                << QStringList{"Scene.Blank_Scene", "-", "Element.Rectangle", "Element.Rounded_Rectangle",
                                               "Element.Ellipse", "-", "Element.Text", "Element.Html_Widget",
                                               "Element.Image", "Element.Audio", "Element.Video", "Element.Symbol",
                                               "shape_button"};
        // The title the user sees differs from the object name here: "Modify" against
        // toolbar_alignment.
        QTest::newRow("alignment")
            << "toolbar_alignment" << "Modify"
            << QStringList{"Edit.Alignment.Left", "Edit.Alignment.Center", "Edit.Alignment.Right", "-",
                           "Edit.Alignment.Top", "Edit.Alignment.Middle", "Edit.Alignment.Bottom", "-",
                           "Edit.Alignment.Dist_Left_Edge", "Edit.Alignment.Dist_Horz_Center",
                           "Edit.Alignment.Dist_Right_Edge", "-", "Edit.Alignment.Dist_Top_Edge",
                           "Edit.Alignment.Dist_Vert_Center", "Edit.Alignment.Dist_Bottom_Edge", "-",
                           "Edit.Alignment.Dist_Horz_Space", "Edit.Alignment.Dist_Vert_Space", "-", "align_to_parent",
                           "layout_gap", "flexible_layout", "-", "Edit.Size.Same_Width", "Edit.Size.Same_Height",
                           "Edit.Size.Same_Size", "-", "Edit.Group_Elements.Group", "Edit.Group_Elements.Ungroup",
                           "Edit.Group_Elements.Add_To_Group", "Edit.Group_Elements.Remove_From_Group",
                           "Edit.Group_Elements.Layout_Group", "-", "Edit.Convert_To_Symbol", "-",
                           "Edit.DisplayOrder.Bring_To_Front", "Edit.DisplayOrder.Bring_Forward",
                           "Edit.DisplayOrder.Send_To_Back", "Edit.DisplayOrder.Send_Backward"};
    }
    void toolbarsHoldTheirItemsInOrder()
    {
        QFETCH(QString, strName);
        QFETCH(QString, strTitle);
        QFETCH(QStringList, lsItems);
        PluginHost host;
        QVERIFY(host.start());
        QToolBar *pToolbar = toolbar(host, qPrintable(strName));
        QVERIFY(pToolbar);
        QCOMPARE(pToolbar->windowTitle(), strTitle);
        QCOMPARE(host.window()->toolBarArea(pToolbar), Qt::TopToolBarArea);
        // The lists must match exactly, so a missing, extra or moved item fails, and so does a
        // misplaced separator.
        QCOMPARE(toolbarTokens(pToolbar), lsItems);
    }

    void historyButtonsSplitWithEmptyMenus_data()
    {
        QTest::addColumn<QString>("strButton");
        QTest::addColumn<QString>("strCommand");
        QTest::newRow("undo") << "undo_button" << "Edit.Undo";
        QTest::newRow("redo") << "redo_button" << "Edit.Redo";
    }
    void historyButtonsSplitWithEmptyMenus()
    {
        QFETCH(QString, strButton);
        QFETCH(QString, strCommand);
        PluginHost host;
        QVERIFY(host.start());
        auto *pButton = toolbar(host, "toolbar_edit")->findChild<QToolButton *>(strButton);
        QVERIFY(pButton);
        // In this mode a click on the button runs the default action and only the arrow opens the
        // menu.
        QCOMPARE(pButton->popupMode(), QToolButton::MenuButtonPopup);
        // Compares pointers: the button shares the command's own action, so its text and enabled
        // state follow the command.
        QCOMPARE(pButton->defaultAction(), ActionManager::getAction(strCommand)->getAction());
        QVERIFY(pButton->menu());
        // The menu object has to exist from the start, but with no project opened it has no
        // entries.
        QVERIFY(pButton->menu()->actions().isEmpty());
    }

    void shapeButtonOpensItsOwnPopup()
    {
        PluginHost host;
        QVERIFY(host.start());
        auto *pButton = toolbar(host, "toolbar_insert")->findChild<QToolButton *>("shape_button");
        QVERIFY(pButton);
        ContextAction *pCommand = ActionManager::getAction("Element.Shape_On_ToolBar");
        QVERIFY(pCommand);
        QCOMPARE(pButton->defaultAction(), host.plugin()->designerAction("Element.Shape_On_ToolBar"));
        QCOMPARE(pButton->defaultAction()->text(), QString("Insert Shape"));
        QCOMPARE(pButton->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(pButton->menu(), host.plugin()->shapePopup());
        // As a child of the button, the popup is deleted together with it and so with the toolbar.
        // shapePopupGoneWithItsToolbarIsNotFreedAgain builds on this.
        QCOMPARE(host.plugin()->shapePopup()->parent(), pButton);
        // Both sides are brought to one pixel format first, since QImage can treat images of
        // different formats as unequal even where they look the same.
        QCOMPARE(pButton->icon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 QImage(":/designer/images/insert_shape_16.png").convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void layoutBoxesStartUncheckedAndEnabled_data()
    {
        QTest::addColumn<QString>("strName");
        QTest::addColumn<QString>("strText");
        QTest::addColumn<QString>("strToolTip");
        QTest::newRow("align to parent") << "align_to_parent" << "Align to Parent"
                                         << "Align/Distribute/Space within parent";
        QTest::newRow("flexible layout") << "flexible_layout" << "Flexible Layout" << "Percentage-based positions";
    }
    void layoutBoxesStartUncheckedAndEnabled()
    {
        QFETCH(QString, strName);
        QFETCH(QString, strText);
        QFETCH(QString, strToolTip);
        PluginHost host;
        QVERIFY(host.start());
        auto *pBox = toolbar(host, "toolbar_alignment")->findChild<QCheckBox *>(strName);
        QVERIFY(pBox);
        QCOMPARE(pBox->text(), strText);
        QCOMPARE(pBox->toolTip(), strToolTip);
        QVERIFY(!pBox->isChecked());
        QVERIFY(pBox->isEnabled());
    }

    void toolbarsMenuListsTheFileToolbarFirst()
    {
        PluginHost host;
        QVERIFY(host.start());
        ActionContainer *pList = ActionManager::getActionContainer("View.Toolbars");
        QVERIFY(pList);
        QCOMPARE(pList->getTitle(), QString("&Toolbars"));
        const QList<QAction *> lsEntries = pList->menu()->actions();
        // The exact count shows that no other toolbar is listed; the comparisons below then fix
        // the order.
        QCOMPARE(lsEntries.size(), 4);
        // toggleViewAction() is the toolbar's own checkable action, so the tick in the menu
        // follows whether the toolbar is shown.
        QCOMPARE(lsEntries.at(0), host.window()->getFileToolbar()->toggleViewAction());
        QCOMPARE(lsEntries.at(1), toolbar(host, "toolbar_edit")->toggleViewAction());
        QCOMPARE(lsEntries.at(2), toolbar(host, "toolbar_insert")->toggleViewAction());
        QCOMPARE(lsEntries.at(3), toolbar(host, "toolbar_alignment")->toggleViewAction());
    }

    void movedToolbarsComeBackAfterARestart()
    {
        PluginHost host;
        QVERIFY(host.start());
        // addToolBar() moves a toolbar that is already in the window. The edit toolbar stays where
        // it was, to show that the restart puts back single positions and does not shift
        // everything.
        host.window()->addToolBar(Qt::LeftToolBarArea, toolbar(host, "toolbar_alignment"));
        host.window()->addToolBar(Qt::BottomToolBarArea, toolbar(host, "toolbar_insert"));
        host.stop();
        QVERIFY(host.start());
        // Looked up again by name, as pointers from before the restart must not be relied on.
        QCOMPARE(host.window()->toolBarArea(toolbar(host, "toolbar_alignment")), Qt::LeftToolBarArea);
        QCOMPARE(host.window()->toolBarArea(toolbar(host, "toolbar_insert")), Qt::BottomToolBarArea);
        QCOMPARE(host.window()->toolBarArea(toolbar(host, "toolbar_edit")), Qt::TopToolBarArea);
    }

    void shapePopupGoneWithItsToolbarIsNotFreedAgain()
    {
        PluginHost host;
        QVERIFY(host.start());
        // A QPointer turns null when its object is destroyed, which makes the deletion visible
        // below.
        QPointer<QMenu> pPopup = host.plugin()->shapePopup();
        QVERIFY(pPopup);
        // Takes the button and its child, the popup, along. The plugin must notice this itself:
        // its shapePopup() has to give null afterwards, not the old address.
        delete toolbar(host, "toolbar_insert");
        QVERIFY(!pPopup);
        QVERIFY(!host.plugin()->shapePopup());
        host.stop(); // the plugin's destructor runs here
        QVERIFY(!host.plugin());
    }

    void missingHostMenusAndActionsAreSkipped()
    {
        // A main window whose menus and commands are gone: the designer
        // still builds its own and leaves the host's parts out.
        MainWindow window;
        // Comes after the window is built, so that whatever it registered is dropped, and before
        // the plugin looks for it.
        ActionManager::destroyInstance();
        // Expected warnings have to be announced before initialize() prints them. Qt Test also
        // fails the test if an announced message never comes, so these lines check that each
        // missing part is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No menu MenuBar.Edit "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No menu File.SaveAs "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("host has no action File.Export_To_HTML5 "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("host has no action Help.CheckUpdates "));
        {
            // The inner block destroys the plugin while the action registry it filled still
            // exists; only then is the registry destroyed.
            MUDesignerPlugin plugin;
            QVERIFY(plugin.initialize({}, nullptr));
            QVERIFY(ActionManager::getAction("Edit.Cut"));
            QVERIFY(ActionManager::getAction("Element.Shape.Stars.24 Stars"));
            QVERIFY(ActionManager::getActionContainer("MenuBar.Timeline"));
            // The plugin must not create a host command it failed to find.
            QVERIFY(!ActionManager::getAction("File.Export_To_HTML5"));
            QVERIFY(plugin.shapePopup());
        }
        // Drops the commands registered here, so that later tests do not find them.
        ActionManager::destroyInstance();
    }
};

MUREL_TEST(TestToolbars)
#include "tst_toolbars.moc"
