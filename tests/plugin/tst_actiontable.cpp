#include "menuhost.h"
#include "updateserver.h"
#include "waits.h"

#include "core/coreconstants.h"
#include "core/hostseams.h"
#include "core/icore.h"
#include "core/qsimpleupdater.h"
#include "dialogs/muaboutdialog.h"
#include "ui/action.h"
#include "model/elements/muautoshapemanager.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

namespace {

// The commands as an author finds them. Key: portable text, or "std:" and a
// standard key. State: C checkable, X checked, D disabled, H hidden. A text
// of "*" is the undo group's own.
struct Expected {
    const char *pszId;
    const char *pszText;
    const char *pszKey;
    const char *pszIcon;
    const char *pszState;
    const char *pszData;
    const char *pszDescription;
};

const Expected kExpected[] = {
    {"File.SaveAs.Package", "Package", "Ctrl+Shift+P", "", "", "", "Save document as package file"},
    {"Edit.Undo", "*", "std:Undo", "undo", "", "", "Undo"},
    {"Edit.Redo", "*", "std:Redo", "redo", "", "", "Redo"},
    {"Edit.Cut", "Cu&t", "std:Cut", "cut", "D", "", ""},
    {"Edit.Copy", "&Copy", "std:Copy", "copy", "D", "", ""},
    {"Edit.Paste", "&Paste", "std:Paste", "paste", "D", "", ""},
    {"Edit.Paste_With_Animation", "Paste with Animation", "", "", "D", "", ""},
    {"Text.Paste_As_Plain", "Paste as Plain Text", "", "", "H", "insertText", ""},
    {"Edit.Delete", "&Delete", "Backspace", "delete", "D", "", ""},
    {"Edit.Select_All", "Select &All", "std:SelectAll", "", "D", "", ""},
    {"Edit.Rename", "Rename", "Return", "", "D", "", ""},
    {"Edit.Group_Elements.Group", "Group", "Ctrl+G", "group", "", "", ""},
    {"Edit.Group_Elements.Ungroup", "Ungroup", "Ctrl+Shift+G", "ungroup", "", "", ""},
    {"Edit.Group_Elements.Add_To_Group", "Add to Group", "", "add_to_group", "", "", ""},
    {"Edit.Group_Elements.Remove_From_Group", "Remove from Group", "", "remove_from_group", "", "", ""},
    {"Edit.Group_Elements.Layout_Group", "Layout Group", "", "layout_group", "", "", ""},
    {"Edit.Convert_To_Symbol", "Convert to Symbol", "", "convert_symbol", "", "", ""},
    {"Edit.Restore_Original_Size", "Restore Original Size", "", "", "", "", ""},
    {"Edit.Remove_All_Overrides", "Remove All Overrides", "", "", "", "", ""},
    {"Edit.Size.Same_Width", "Make Same Width", "", "same_width", "", "", ""},
    {"Edit.Size.Same_Height", "Make Same Height", "", "same_height", "", "", ""},
    {"Edit.Size.Same_Size", "Make Same Size", "", "same_size", "", "", ""},
    {"Edit.Alignment.Left", "Align Left", "Shift+L", "align_left", "", "", ""},
    {"Edit.Alignment.Right", "Align Right", "Shift+R", "align_right", "", "", ""},
    {"Edit.Alignment.Top", "Align Top", "Shift+T", "align_top", "", "", ""},
    {"Edit.Alignment.Bottom", "Align Bottom", "Shift+B", "align_bottom", "", "", ""},
    {"Edit.Alignment.Center", "Align Center", "Shift+E", "align_hcenter", "", "", ""},
    {"Edit.Alignment.Middle", "Align Middle", "Shift+M", "align_vcenter", "", "", ""},
    {"Edit.Alignment.Dist_Left_Edge", "Distribute Left Edge", "", "align_dist_left_edge", "", "", ""},
    {"Edit.Alignment.Dist_Horz_Center", "Distribute Horizontal Center", "", "align_dist_horz_center", "", "", ""},
    {"Edit.Alignment.Dist_Right_Edge", "Distribute Right Edge", "", "align_dist_right_edge", "", "", ""},
    {"Edit.Alignment.Dist_Top_Edge", "Distribute Top Edge", "", "align_dist_top_edge", "", "", ""},
    {"Edit.Alignment.Dist_Vert_Center", "Distribute Vertical Center", "", "align_dist_vert_center", "", "", ""},
    {"Edit.Alignment.Dist_Bottom_Edge", "Distribute Bottom Edge", "", "align_dist_bottom_edge", "", "", ""},
    {"Edit.Alignment.Dist_Horz_Space", "Space Horizontally", "", "align_dist_horz_space", "", "", ""},
    {"Edit.Alignment.Dist_Vert_Space", "Space Vertically", "", "align_dist_vert_space", "", "", ""},
    {"Edit.DisplayOrder.Bring_To_Front", "Bring to Front", "", "order_front", "", "", ""},
    {"Edit.DisplayOrder.Bring_Forward", "Bring Forward", "", "order_forward", "", "", ""},
    {"Edit.DisplayOrder.Send_To_Back", "Send to Back", "", "order_back", "", "", ""},
    {"Edit.DisplayOrder.Send_Backward", "Send Backward", "", "order_backward", "", "", ""},
    {"Edit.Lock_All", "Lock All", "", "", "", "", ""},
    {"Edit.Lock", "Lock", "", "", "", "", ""},
    {"Edit.Hide ALL", "Hide All", "", "", "", "", ""},
    {"Edit.Hide", "Hide", "", "", "", "", ""},
    {"View.Ruler", "&Rulers", "", "", "CX", "", ""},
    {"View.Canvas.Snap", "&Canvas Snapping", "", "timeline_snap", "CX", "", ""},
    {"View.Stage.Front_View", "&Front View", "", "", "", "", ""},
    {"View.Stage.Top_View", "&Top View", "", "", "", "", ""},
    {"View.Stage.Side_View", "&Side View", "", "", "", "", ""},
    {"View.Stage.Reset_View", "&Reset View", "", "", "", "", ""},
    {"View.Canvas.Zoom_In", "Zoom In", "Ctrl+=", "zoom_in", "", "", ""},
    {"View.Canvas.Zoom_nOut", "Zoom Out", "Ctrl+-", "zoom_out", "", "", ""},
    {"View.Canvas.Zoom_50%", "50%", "", "", "C", "", ""},
    {"View.Canvas.Zoom_75%", "75%", "", "", "C", "", ""},
    {"View.Canvas.Zoom_100%", "100%", "", "", "C", "", ""},
    {"View.Canvas.Zoom_200%", "200%", "", "", "C", "", ""},
    {"View.Canvas.Zoom_300%", "300%", "", "", "C", "", ""},
    {"View.Canvas.Zoom_400%", "400%", "", "", "C", "", ""},
    {"View.Canvas.Zoom_Fit_on_Screen", "&Fit on Screen", "Ctrl+0", "zoom_auto_fit", "C", "", ""},
    {"Scene.Blank_Scene", "&Blank Scene", "", "insert_blank_scene", "", "", ""},
    {"Scene.Duplicate_Scene", "Duplicate Scene", "", "", "", "", ""},
    {"View.Event_Actions_Dialog", "Event Handlers", "", "open_actions", "", "", ""},
    {"Edit.Copy_Event_Actions", "Copy All Event Actions", "", "", "", "", ""},
    {"Edit.Paste_Event_Actions", "Paste Event Actions", "", "", "", "", ""},
    {"Element.Rectangle", "Rectangle Div", "", "insert_rectangle", "", "", ""},
    {"Element.Rounded_Rectangle", "Rounded Rectangle Div", "", "insert_roundedrect", "", "", ""},
    {"Element.Ellipse", "Ellipse Div", "", "insert_ellipse", "", "", ""},
    {"Element.Text", "&Text", "", "insert_text", "", "", ""},
    {"Element.Html_Widget", "HTML Widget", "", "html", "", "", ""},
    {"Element.Image", "&Image", "", "insert_image", "", "", ""},
    {"Element.Audio", "&Audio", "", "audio", "", "", ""},
    {"Element.Video", "&Video", "", "video", "", "", ""},
    {"Element.Symbol", "&Symbol", "", "insert_symbol", "", "", ""},
    {"Element.Shape", "Shape", "", "insert_shape", "", "", ""},
    {"Timeline.Play", "Play/Stop", "Space", "play_preview", "", "", ""},
    {"Timeline.Go_To_Start", "Go to Start", "Home", "start_preview", "", "", ""},
    {"Timeline.Go_To_End", "Go to End", "End", "end_preview", "", "", ""},
    {"Timeline.Loop", "Loop Playback", "", "loop", "C", "", ""},
    {"Timeline.Auto_Keyframe_Mode", "Auto-Keyframe Mode", "K", "autokeyframe_off", "", "", ""},
    {"Timeline.Insert_Label", "Insert Label", "Alt+L", "label", "", "", ""},
    {"Timeline.Insert_Trigger", "Insert Trigger", "Alt+T", "action", "", "", ""},
    {"Timeline.Open_Timeline_Actions", "Event Handlers", "", "open_actions", "", "", ""},
    {"Timeline.Create_Transition", "Create Transition", "Ctrl+Shift+T", "", "", "", ""},
    {"Timeline.Remove_Transition", "Remove Transition", "Shift+Del", "", "", "", ""},
    {"Timeline.Invert_Animation_Segment", "Invert Animation Segment", "", "", "", "", ""},
    {"Timeline.Show_Animated_Element_Only", "Show Animated Elements Only", "", "timeline_show_animated", "C", "", ""},
    {"Timeline.Snapping", "Snapping", "Alt+;", "timeline_snap", "C", "", ""},
    {"Timeline.Snap_To.Grid", "Grid", "", "", "C", "", ""},
    {"Timeline.Snap_To.Playhead", "Playhead", "", "", "C", "", ""},
    {"Timeline.Snap_To.Keyframes", "Keyframes, Labels, Triggers", "", "", "C", "", ""},
    {"Timeline.Show_Grid", "Show Grid", "", "timeline_show_grid", "C", "", ""},
    {"Timeline.Zoom_In", "Zoom In", "", "zoom_in", "", "", ""},
    {"Timeline.Zoom_Out", "Zoom Out", "", "zoom_out", "", "", ""},
    {"Timeline.Zoom_Fit", "Zoom Fit", "", "timeline_zoom_fit", "", "", ""},
    {"Timeline.Expand_Collapse_All", "Expand/Collapse All", "Ctrl+Shift+.", "expand_all", "", "", ""},
    {"Text.Align_Left", "Align Left", "Ctrl+L", "text_align_left", "C", "justifyleft", ""},
    {"Text.Align_Right", "Align Right", "Ctrl+R", "text_align_right", "C", "justifyright", ""},
    {"Text.Align_Justify", "Justify", "Ctrl+J", "text_align_justify", "C", "justifyfull", ""},
    {"Text.Align_Center", "Center", "Ctrl+E", "text_align_center", "C", "justifycenter", ""},
    {"Text.Bold", "Bold", "Ctrl+B", "text_bold", "C", "bold", ""},
    {"Text.Italic", "Italic", "Ctrl+I", "text_italic", "C", "italic", ""},
    {"Text.Underline", "Underline", "Ctrl+U", "text_underline", "C", "underline", ""},
    {"Text.Strike_through", "Strikethrough", "", "text_strike_through", "C", "strikethrough", ""},
    {"Text.Super_script", "Superscript", "", "text_superscript", "C", "superscript", ""},
    {"Text.Sub_script", "Subscript", "", "text_subscript", "C", "subscript", ""},
};

const char *const kShapeGroups[] = {"Basic Shapes", "Callouts", "Freeforms", "Block Arrows", "Stars"};
const QStringList kShapes[] = {
    {"Rectangle", "Rounded Rect", "Cross", "Oval", "Diamond", "Triangle", "Right Triangle", "Data", "5 Polygons",
     "6 Polygons", "8 Polygons", "Plaque", "Heart", "Moon", "Trapezoid", "Offpage Connector", "Display", "Card",
     "Stored Data", "Wave"},
    {"Rectangle Callout", "Rounded Rect Callout", "Oval Callout"},
    {"Line", "Arrow", "Double Arrow", "Curve", "Freeform: Shape", "Freeform: Scribble"},
    {"Right Arrow", "Left Arrow", "Up Arrow", "Down Arrow", "Left Right Arrow", "Up Down Arrow", "Right Arrow Callout",
     "Down Arrow Callout", "Left Arrow Callout", "Up Arrow Callout", "Notched Right Arrow", "Chevron", "Pentagon"},
    {"4 Stars", "5 Stars", "6 Stars", "8 Stars", "12 Stars", "24 Stars"},
};

// Group, then entries as "text" or "text|id part" where they differ.
const QStringList kKeyframeGroups[] = {
    {"General", "Opacity", "Display"},
    {"Position and Size", "Left", "Right", "Top", "Bottom", "Width", "Height"},
    {"Transform", "Origin X", "Origin Y", "Origin Z", "Location", "Translate Z", "Rotate X", "Rotate Y", "Rotate Z",
     "Scale X", "Scale Y", "Scale Z", "Skew X", "Skew Y"},
    {"Background", "Gradient Angle", "Gradient Origin X", "Gradient Origin Y", "Background Color"},
    {"Border", "Border Width", "Border Color"},
    {"Shadow", "Shadow Blur Radius", "Shadow Angle", "Shadow Distance", "Shadow Color"},
    {"Filter", "Invert Filter", "Hue Filter", "Contrast Filter", "Brightness Filter", "Saturate Filter", "Sepia Filter",
     "Grayscale Filter", "Blur Filter"},
    {"Corner", "Top Left Radius", "Top Right Radius", "Bottom Left Radius", "Bottom Right Radius"},
    {"Clip", "Clip Rectangle Top", "Clip Rectangle Right", "Clip Rectangle Bottom", "Clip Rectangle Left",
     "Clip Oval Co-Vertex", "Clip Oval Vertex", "Clip Circle Radius"},
    {"Text", "Text Color", "Highlight Color", "Font Size", "Letter Spacing|Letter Space", "Word Spacing|Word Space",
     "Line Height", "Text Indent"},
    {"Image", "Background X", "Background Y", "Background Width", "Background Height"},
    {"Media", "Volume"},
    {"Playback", "Playback"},
    {"Perspective", "Perspective Origin X", "Perspective Origin Y", "Perspective Origin Z"},
};

const QStringList kGrids = {"1 / second", "2 / second", "4 / second", "10 / second", "15 / second", "24 / second",
                            "30 / second"};

const QStringList kFixedContainers = {"Edit.Group_Elements", "Edit.Size", "Edit.Alignment", "Edit.DisplayOrder",
                                      "View.Stage", "Timeline.Zoom", "MenuBar.Scene", "MenuBar.Element",
                                      "MenuBar.Timeline", "Timeline.Add_Keyframe", "Timeline.Snap_To", "Timeline.Grid"};

// Icons that have no image of their own for the disabled look.
const QStringList kNoDisabledIcon = {"zoom_auto_fit", "autokeyframe_off", "text_align_left", "text_align_right",
                                     "text_align_justify", "text_align_center", "text_bold", "text_italic",
                                     "text_underline", "text_strike_through", "text_superscript", "text_subscript"};

QString portableKey(const char *pszKey)
{
    const QString strKey = QLatin1String(pszKey);
    if (!strKey.startsWith(QLatin1String("std:")))
        return strKey;
    static const QHash<QString, QKeySequence::StandardKey> kStandard = {
        {"Undo", QKeySequence::Undo}, {"Redo", QKeySequence::Redo}, {"Cut", QKeySequence::Cut},
        {"Copy", QKeySequence::Copy}, {"Paste", QKeySequence::Paste}, {"SelectAll", QKeySequence::SelectAll}};
    return QKeySequence(kStandard.value(strKey.mid(4))).toString(QKeySequence::PortableText);
}

QImage image(const QString &strPath)
{
    return QImage(strPath).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage iconImage(const QIcon &icon, QIcon::Mode eMode)
{
    return icon.pixmap(16, 16, eMode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QStringList menuTokens(const char *pszContainer)
{
    ActionContainer *pContainer = ActionManager::getActionContainer(QLatin1String(pszContainer));
    return pContainer ? entryTokens(pContainer->actions()) : QStringList{QStringLiteral("<missing>")};
}

QStringList subMenuTitles(QMenu *pMenu)
{
    QStringList lsTitles;
    for (QAction *pAction : pMenu->actions())
        lsTitles << (pAction->menu() ? pAction->menu()->title() : pAction->text());
    return lsTitles;
}

// Translates a few shape, group and menu texts, as a loaded language would.
class TestTranslator : public QTranslator
{
public:
    QString translate(const char *pszContext, const char *pszSource, const char *, int) const override
    {
        static const QHash<QString, QString> kTexts = {
            {"QCoreApplication|Basic Shapes", "Formes de base"}, {"QCoreApplication|Rectangle", "Rectangle FR"},
            {"MUKeyframe|Position and Size", "Position et taille"}, {"MUKeyframe|Left", "Gauche"},
            {"MUDesignerPlugin|&Blank Scene", "Scène &vide"}, {"MUDesignerPlugin|&Scene", "&Scène"}};
        return kTexts.value(QLatin1String(pszContext) + QLatin1Char('|') + QLatin1String(pszSource));
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class TestActionTable : public QObject
{
    Q_OBJECT
    std::unique_ptr<PluginHost> m_pHost;

private slots:
    void initTestCase()
    {
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase() { m_pHost.reset(); }
    void cleanup()
    {
        MUHostPrompt::setResponder({});
        MUDesktop::setOpener({});
    }

    void tableHasTheCountsOfTheMenus()
    {
        const int nRows = int(std::size(kExpected));
        int nKeys = 0;
        int nDescriptions = 0;
        for (const Expected &row : kExpected) {
            nKeys += *row.pszKey ? 1 : 0;
            nDescriptions += *row.pszDescription ? 1 : 0;
        }
        QCOMPARE(nRows, 105);
        QCOMPARE(nKeys, 37);
        QCOMPARE(nDescriptions, 3);
        int nShapes = 0;
        for (const QStringList &lsShapes : kShapes)
            nShapes += lsShapes.size();
        int nKeyframes = 0;
        for (const QStringList &lsGroup : kKeyframeGroups)
            nKeyframes += lsGroup.size() - 1;
        QCOMPARE(nShapes + nKeyframes + kGrids.size(), 121);
        QCOMPARE(kFixedContainers.size(), 12);
        QCOMPARE(int(std::size(kShapeGroups) + std::size(kKeyframeGroups)), 19);
    }

    void everyCommandStandsAsTabled_data()
    {
        QTest::addColumn<int>("nRow");
        for (int i = 0; i < int(std::size(kExpected)); ++i)
            QTest::newRow(kExpected[i].pszId) << i;
    }
    void everyCommandStandsAsTabled()
    {
        QFETCH(int, nRow);
        const Expected &row = kExpected[nRow];
        // Without an editor the editor's part of the window is hidden; the
        // table's own states show once an editor is active.
        m_pHost->plugin()->updateActionVisible(true);
        ContextAction *pCommand = ActionManager::getAction(QLatin1String(row.pszId));
        QVERIFY(pCommand);
        QAction *pAction = pCommand->getAction();
        const QString strState = QLatin1String(row.pszState);
        if (QLatin1String(row.pszText) != QLatin1String("*"))
            QCOMPARE(pAction->text(), QString::fromUtf8(row.pszText));
        else
            QVERIFY(!pAction->text().isEmpty());
        QCOMPARE(pCommand->getDefaultKeySequence().toString(QKeySequence::PortableText), portableKey(row.pszKey));
        QCOMPARE(pCommand->getKeySequence(), pCommand->getDefaultKeySequence());
        QCOMPARE(pAction->isCheckable(), strState.contains('C'));
        QCOMPARE(pAction->isChecked(), strState.contains('X'));
        QCOMPARE(pCommand->isVisible(), !strState.contains('H'));
        if (QLatin1String(row.pszText) != QLatin1String("*"))
            QCOMPARE(pAction->isEnabled(), !strState.contains('D') && !strState.contains('H'));
        QCOMPARE(pAction->data().toString(), QLatin1String(row.pszData));
        if (*row.pszData)
            QCOMPARE(pAction->data().type(), QVariant::String);
        QCOMPARE(pCommand->getDescription(), QLatin1String(row.pszDescription));
        if (!*row.pszIcon) {
            QVERIFY(pAction->icon().isNull());
            return;
        }
        const QString strNormal = QStringLiteral(":/designer/images/%1_16.png").arg(row.pszIcon);
        QVERIFY2(QFileInfo::exists(strNormal), qPrintable(strNormal));
        QCOMPARE(iconImage(pAction->icon(), QIcon::Normal), image(strNormal));
        const QString strDisabled = QStringLiteral(":/designer/images/%1_16_d.png").arg(row.pszIcon);
        QCOMPARE(QFileInfo::exists(strDisabled), !kNoDisabledIcon.contains(QLatin1String(row.pszIcon)));
        if (QFileInfo::exists(strDisabled))
            QCOMPARE(iconImage(pAction->icon(), QIcon::Disabled), image(strDisabled));
    }

    // Backspace deletes as on the Mac; the platform's own Delete key too.
    void bothDeleteKeysDeleteTheSelection()
    {
        ContextAction *pCommand = ActionManager::getAction(QStringLiteral("Edit.Delete"));
        QVERIFY(pCommand);
        const QList<QKeySequence> lsKeys = pCommand->getAction()->shortcuts();
        QVERIFY(lsKeys.contains(QKeySequence(Qt::Key_Backspace)));
        QVERIFY(lsKeys.contains(QKeySequence(QKeySequence::Delete)));
        QCOMPARE(QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Delete));
    }

    void hostFileActionsCarryTheDesignerIcons_data()
    {
        QTest::addColumn<QString>("strId");
        QTest::addColumn<QString>("strIcon");
        QTest::newRow("current scene") << "File.Preview_Current_Scene_In_Browser" << "c_preview";
        QTest::newRow("project") << "File.Preview_Project_In_Browser" << "preview";
        QTest::newRow("export") << "File.Export_To_HTML5" << "export";
    }
    void hostFileActionsCarryTheDesignerIcons()
    {
        QFETCH(QString, strId);
        QFETCH(QString, strIcon);
        QAction *pAction = ActionManager::getAction(strId)->getAction();
        QCOMPARE(iconImage(pAction->icon(), QIcon::Normal), image(":/designer/images/" + strIcon + "_16.png"));
        QCOMPARE(iconImage(pAction->icon(), QIcon::Disabled), image(":/designer/images/" + strIcon + "_16_d.png"));
    }

    void menusHoldTheirEntriesInOrder_data()
    {
        QTest::addColumn<QString>("strContainer");
        QTest::addColumn<QStringList>("lsEntries");
        QTest::newRow("Save As") << "File.SaveAs" << QStringList{"File.SaveAs.Project", "File.SaveAs.Package"};
        QTest::newRow("Edit") << "MenuBar.Edit"
                              << QStringList{"Edit.Undo", "Edit.Redo", "-", "Edit.Cut", "Edit.Copy", "Edit.Paste",
                                             "Edit.Paste_With_Animation", "Text.Paste_As_Plain", "Edit.Delete",
                                             "Edit.Select_All", "-", "menu:Edit.Group_Elements", "-",
                                             "Edit.Convert_To_Symbol", "-", "menu:Edit.Size", "menu:Edit.Alignment",
                                             "menu:Edit.DisplayOrder"};
        QTest::newRow("Group") << "Edit.Group_Elements"
                               << QStringList{"-", "Edit.Group_Elements.Group", "Edit.Group_Elements.Ungroup",
                                              "Edit.Group_Elements.Add_To_Group", "Edit.Group_Elements.Remove_From_Group",
                                              "Edit.Group_Elements.Layout_Group"};
        QTest::newRow("Size") << "Edit.Size"
                              << QStringList{"Edit.Size.Same_Width", "Edit.Size.Same_Height", "Edit.Size.Same_Size"};
        QTest::newRow("Alignment") << "Edit.Alignment"
                                   << QStringList{"Edit.Alignment.Left", "Edit.Alignment.Right", "Edit.Alignment.Top",
                                                  "Edit.Alignment.Bottom", "Edit.Alignment.Center",
                                                  "Edit.Alignment.Middle", "Edit.Alignment.Dist_Left_Edge",
                                                  "Edit.Alignment.Dist_Horz_Center", "Edit.Alignment.Dist_Right_Edge",
                                                  "Edit.Alignment.Dist_Top_Edge", "Edit.Alignment.Dist_Vert_Center",
                                                  "Edit.Alignment.Dist_Bottom_Edge", "Edit.Alignment.Dist_Horz_Space",
                                                  "Edit.Alignment.Dist_Vert_Space"};
        QTest::newRow("Display Order") << "Edit.DisplayOrder"
                                       << QStringList{"Edit.DisplayOrder.Bring_To_Front",
                                                      "Edit.DisplayOrder.Bring_Forward",
                                                      "Edit.DisplayOrder.Send_To_Back",
                                                      "Edit.DisplayOrder.Send_Backward"};
        QTest::newRow("Stage View") << "View.Stage"
                                    << QStringList{"View.Stage.Front_View", "View.Stage.Top_View",
                                                   "View.Stage.Side_View", "-", "View.Stage.Reset_View"};
        QTest::newRow("Zoom") << "Timeline.Zoom"
                              << QStringList{"View.Canvas.Zoom_In", "View.Canvas.Zoom_nOut", "-",
                                             "View.Canvas.Zoom_50%", "View.Canvas.Zoom_75%", "View.Canvas.Zoom_100%",
                                             "View.Canvas.Zoom_200%", "View.Canvas.Zoom_300%", "View.Canvas.Zoom_400%",
                                             "-", "View.Canvas.Zoom_Fit_on_Screen"};
        QTest::newRow("Scene") << "MenuBar.Scene" << QStringList{"Scene.Blank_Scene", "Scene.Duplicate_Scene"};
        QTest::newRow("Element") << "MenuBar.Element"
                                 << QStringList{"Element.Rectangle", "Element.Rounded_Rectangle", "Element.Ellipse",
                                                "Element.Text", "Element.Html_Widget", "Element.Image", "Element.Audio",
                                                "Element.Video", "Element.Symbol", "Element.Shape"};
        QTest::newRow("Timeline") << "MenuBar.Timeline"
                                  << QStringList{"Timeline.Play", "-", "Timeline.Go_To_Start", "Timeline.Go_To_End",
                                                 "Timeline.Loop", "Timeline.Auto_Keyframe_Mode", "-",
                                                 "menu:Timeline.Add_Keyframe", "-", "Timeline.Insert_Label",
                                                 "Timeline.Insert_Trigger", "Timeline.Open_Timeline_Actions", "-",
                                                 "Timeline.Create_Transition", "Timeline.Remove_Transition",
                                                 "Timeline.Invert_Animation_Segment", "-",
                                                 "Timeline.Show_Animated_Element_Only", "Timeline.Snapping",
                                                 "menu:Timeline.Snap_To", "Timeline.Show_Grid", "menu:Timeline.Grid", "-",
                                                 "Timeline.Zoom_In", "Timeline.Zoom_Out", "Timeline.Zoom_Fit", "-",
                                                 "Timeline.Expand_Collapse_All"};
        QTest::newRow("Snap To") << "Timeline.Snap_To"
                                 << QStringList{"Timeline.Snap_To.Grid", "Timeline.Snap_To.Playhead",
                                                "Timeline.Snap_To.Keyframes"};
        QStringList lsGrid;
        for (const QString &strGrid : kGrids)
            lsGrid << "Timeline.Grid." + strGrid;
        QTest::newRow("Grid") << "Timeline.Grid" << lsGrid;
        QStringList lsAddKeyframe;
        for (const QStringList &lsGroup : kKeyframeGroups) {
            lsAddKeyframe << "menu:Timeline.Add_Keyframe." + lsGroup.first();
            QStringList lsEntries;
            for (const QString &strEntry : lsGroup.mid(1))
                lsEntries << "Timeline.Add_Keyframe." + strEntry.split('|').last();
            QTest::newRow(qPrintable("Add Keyframe: " + lsGroup.first()))
                << "Timeline.Add_Keyframe." + lsGroup.first() << lsEntries;
        }
        QTest::newRow("Add Keyframe") << "Timeline.Add_Keyframe" << lsAddKeyframe;
        for (int i = 0; i < int(std::size(kShapeGroups)); ++i) {
            const QString strGroup = QStringLiteral("Element.Shape.") + kShapeGroups[i];
            QStringList lsEntries;
            for (const QString &strShape : kShapes[i])
                lsEntries << strGroup + "." + strShape;
            QTest::newRow(qPrintable("Shape: " + QString(kShapeGroups[i]))) << strGroup << lsEntries;
        }
    }
    void menusHoldTheirEntriesInOrder()
    {
        QFETCH(QString, strContainer);
        QFETCH(QStringList, lsEntries);
        QCOMPARE(menuTokens(qPrintable(strContainer)), lsEntries);
    }

    void menuTitlesAreTranslatableTexts()
    {
        QCOMPARE(subMenuTitles(ActionManager::getActionContainer("MenuBar.Edit")->menu()).mid(11),
                 (QStringList{"&Group", "", "Convert to Symbol", "", "&Size", "&Alignment", "&Display Order"}));
        QCOMPARE(ActionManager::getActionContainer("Timeline.Add_Keyframe")->getTitle(), QString("Add Keyframe"));
        QCOMPARE(ActionManager::getActionContainer("Timeline.Snap_To")->getTitle(), QString("Snap To"));
        QCOMPARE(ActionManager::getActionContainer("Timeline.Grid")->getTitle(), QString("Grid"));
        QCOMPARE(ActionManager::getActionContainer("View.Stage")->getTitle(), QString("&Stage View"));
        QCOMPARE(ActionManager::getActionContainer("Timeline.Add_Keyframe.Position and Size")->getTitle(),
                 QString("Position and Size"));
        QCOMPARE(ActionManager::getActionContainer("Element.Shape.Block Arrows")->getTitle(), QString("Block Arrows"));
    }

    void menuBarHasSceneElementAndTimelineAheadOfView()
    {
        QStringList lsMenus;
        for (QAction *pAction : m_pHost->window()->menuBar()->actions())
            lsMenus << (pAction->menu() ? pAction->menu()->objectName() : pAction->text());
        QCOMPARE(lsMenus, (QStringList{"MenuBar.File", "MenuBar.Edit", "MenuBar.Scene", "MenuBar.Element",
                                       "MenuBar.Timeline", "MenuBar.View", "MenuBar.Help"}));
        QCOMPARE(ActionManager::getActionContainer("MenuBar.Timeline")->getTitle(), QString("&Timeline"));
    }

    void viewMenuStartsWithTheCanvasSettings()
    {
        const QStringList lsView = menuTokens("MenuBar.View");
        QVERIFY(lsView.size() >= 6);
        QCOMPARE(lsView.mid(0, 6), (QStringList{"View.Ruler", "View.Canvas.Snap", "-", "menu:View.Stage",
                                                "menu:Timeline.Zoom", "menu:View.Toolbars"}));
        // Then the dock toggles, in a group of their own.
        for (const QString &strToken : lsView.mid(6))
            QVERIFY2(strToken == "-" || ActionManager::getAction(strToken), qPrintable(strToken));
        QMenu *pZoom = ActionManager::getActionContainer("Timeline.Zoom")->menu();
        QCOMPARE(pZoom->title(), QString("Zoom"));
        QCOMPARE(iconImage(pZoom->icon(), QIcon::Normal), image(":/designer/images/zoom_in_16.png"));
        QCOMPARE(ActionManager::getAction("View.Ruler")->getAction()->text(), QString("&Rulers"));
    }

    void everyFixedContainerExists()
    {
        for (const QString &strId : kFixedContainers)
            QVERIFY2(ActionManager::getActionContainer(strId), qPrintable(strId));
        QVERIFY(!ActionManager::getActionContainer("View.Canvas.Zoom"));
    }

    void commandsWithoutMenusAreInNoMenu_data()
    {
        QTest::addColumn<QString>("strId");
        for (const char *pszId : {"Edit.Rename", "Edit.Restore_Original_Size", "Edit.Remove_All_Overrides",
                                  "Edit.Lock_All", "Edit.Lock", "Edit.Hide ALL", "Edit.Hide",
                                  "View.Event_Actions_Dialog", "Edit.Copy_Event_Actions", "Edit.Paste_Event_Actions",
                                  "Text.Align_Left", "Text.Bold", "Text.Sub_script"})
            QTest::newRow(pszId) << QString(pszId);
    }
    void commandsWithoutMenusAreInNoMenu()
    {
        QFETCH(QString, strId);
        ContextAction *pCommand = ActionManager::getAction(strId);
        QVERIFY(pCommand);
        const QList<QMenu *> lsMenus = m_pHost->window()->findChildren<QMenu *>();
        for (QMenu *pMenu : lsMenus)
            QVERIFY2(!pMenu->actions().contains(pCommand->getAction()), qPrintable(pMenu->objectName()));
        for (const QString &strContainer : kFixedContainers + QStringList{"MenuBar.Edit", "MenuBar.View"})
            QVERIFY(!ActionManager::getActionContainer(strContainer)->containsAction(pCommand));
    }

    void playbackIsBothAMenuAndACommand()
    {
        ActionContainer *pGroup = ActionManager::getActionContainer("Timeline.Add_Keyframe.Playback");
        ContextAction *pEntry = ActionManager::getAction("Timeline.Add_Keyframe.Playback");
        QVERIFY(pGroup);
        QVERIFY(pEntry);
        QVERIFY(pGroup->containsAction(pEntry));
        QCOMPARE(pEntry->getAction()->text(), QString("Playback"));
        QCOMPARE(ActionManager::getAction("Timeline.Add_Keyframe.Letter Space")->getAction()->text(),
                 QString("Letter Spacing"));
        QCOMPARE(ActionManager::getAction("Timeline.Add_Keyframe.Word Space")->getAction()->text(),
                 QString("Word Spacing"));
        QVERIFY(!ActionManager::getAction("Timeline.Add_Keyframe.Letter Spacing"));
    }

    void builtEntriesAreCommandsOfTheirMenus()
    {
        int nBuilt = 0;
        for (int i = 0; i < int(std::size(kShapeGroups)); ++i) {
            for (const QString &strShape : kShapes[i]) {
                ContextAction *pCommand =
                    ActionManager::getAction(QStringLiteral("Element.Shape.%1.%2").arg(kShapeGroups[i], strShape));
                QVERIFY2(pCommand, qPrintable(strShape));
                QCOMPARE(pCommand->getAction()->text(), strShape);
                QVERIFY(!pCommand->getAction()->icon().isNull());
                ++nBuilt;
            }
        }
        for (const QStringList &lsGroup : kKeyframeGroups) {
            for (const QString &strEntry : lsGroup.mid(1)) {
                ContextAction *pCommand =
                    ActionManager::getAction("Timeline.Add_Keyframe." + strEntry.split('|').last());
                QVERIFY2(pCommand, qPrintable(strEntry));
                QCOMPARE(pCommand->getAction()->text(), strEntry.split('|').first());
                QVERIFY(!pCommand->getAction()->isCheckable());
                QVERIFY(pCommand->getAction()->icon().isNull());
                QVERIFY(pCommand->getDefaultKeySequence().isEmpty());
                ++nBuilt;
            }
        }
        for (const QString &strGrid : kGrids) {
            ContextAction *pCommand = ActionManager::getAction("Timeline.Grid." + strGrid);
            QVERIFY2(pCommand, qPrintable(strGrid));
            QCOMPARE(pCommand->getAction()->text(), strGrid);
            QVERIFY(pCommand->getAction()->isCheckable());
            QVERIFY(!pCommand->getAction()->isChecked());
            ++nBuilt;
        }
        QCOMPARE(nBuilt, 121);
    }

    void shapeEntriesCarryTheShapeType_data()
    {
        QTest::addColumn<QString>("strId");
        QTest::addColumn<int>("nType");
        QTest::newRow("oval") << "Element.Shape.Basic Shapes.Oval" << 21;
        QTest::newRow("scribble") << "Element.Shape.Freeforms.Freeform: Scribble" << 595;
        QTest::newRow("rectangle") << "Element.Shape.Basic Shapes.Rectangle" << 11;
        QTest::newRow("24 stars") << "Element.Shape.Stars.24 Stars" << 101;
    }
    void shapeEntriesCarryTheShapeType()
    {
        QFETCH(QString, strId);
        QFETCH(int, nType);
        ContextAction *pCommand = ActionManager::getAction(strId);
        QVERIFY(pCommand);
        auto *pShape = qobject_cast<Action *>(pCommand->getActiveAction());
        QVERIFY(pShape);
        QSignalSpy spy(pShape, qOverload<int>(&Action::triggered));
        pCommand->getAction()->trigger();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toInt(), nType);
    }

    void shapeEntryOpensTheGroupMenus()
    {
        QMenu *pShapes = ActionManager::getAction("Element.Shape")->getAction()->menu();
        QVERIFY(pShapes);
        QStringList lsGroups;
        QList<int> lsCounts;
        for (QAction *pAction : pShapes->actions()) {
            QVERIFY(pAction->menu());
            lsGroups << pAction->menu()->objectName();
            lsCounts << pAction->menu()->actions().size();
        }
        QCOMPARE(lsGroups, (QStringList{"Element.Shape.Basic Shapes", "Element.Shape.Callouts", "Element.Shape.Freeforms",
                                        "Element.Shape.Block Arrows", "Element.Shape.Stars"}));
        QCOMPARE(lsCounts, (QList<int>{20, 3, 6, 13, 6}));
        // Not the insert toolbar's popup.
        QVERIFY(pShapes != m_pHost->plugin()->shapePopup());
    }

    void checkUpdatesFromItsMenuIsNotSilent()
    {
        // An older version on the server: only a check that is not silent says so.
        UpdateServer server("{\"latest\": \"0.0.1\", \"url\": \"https://example.org/get\"}");
        const QString strVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion("1.0.0");
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start([&server](QSettings &settings) {
            settings.setValue("Host/UpdateUrl", server.url());
            settings.setValue("Murel/AutoUpdate", false);
        }));
        QStringList lsPrompts;
        PluginFixture::keepPrompts(lsPrompts);
        ContextAction *pCheck = ActionManager::getAction("Help.CheckUpdates");
        QVERIFY(ActionManager::getActionContainer("MenuBar.Help")->menu()->actions().contains(pCheck->getAction()));
        QSignalSpy spyFinished(QSimpleUpdater::getInstance(), &QSimpleUpdater::checkingFinished);
        pCheck->getAction()->trigger();
        // The prompt comes before the check reports that it finished; what
        // the check left queued runs before the counts are taken.
        QVERIFY(waitUntil([&spyFinished] { return !spyFinished.isEmpty(); }));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(spyFinished.size(), 1);
        QCOMPARE(server.m_lsPaths.size(), 1);
        QCOMPARE(lsPrompts.size(), 1);
        QVERIFY2(lsPrompts.first().contains("latest version"), qPrintable(lsPrompts.first()));
        QCoreApplication::setApplicationVersion(strVersion);
    }

    void communityOpensItsPageOnce()
    {
        QList<QUrl> lsOpened;
        PluginFixture::keepOpenedUrls(lsOpened);
        ActionManager::getAction("Help.Community")->getAction()->trigger();
        QCOMPARE(lsOpened.size(), 1);
        QCOMPARE(lsOpened.first().scheme(), QString("https"));
    }

    void aboutRunsTheAboutBoxOverTheMainWindow()
    {
        QString strTitle;
        QWidget *pParent = nullptr;
        QTimer::singleShot(0, [&] {
            if (auto *pAbout = qobject_cast<MUAboutDialog *>(QApplication::activeModalWidget())) {
                strTitle = pAbout->windowTitle();
                pParent = pAbout->parentWidget();
                pAbout->accept();
            }
        });
        // Never left waiting: whatever is still modal goes, though only if
        // the box hung; the guard goes with this test.
        QObject guard;
        QTimer::singleShot(kHangGuardMs, &guard, [] {
            if (QWidget *pModal = QApplication::activeModalWidget())
                pModal->close();
        });
        ActionManager::getAction("Help.About")->getAction()->trigger();
        QCOMPARE(strTitle, QString("About Murel"));
        QCOMPARE(pParent, static_cast<QWidget *>(ICore::getMainWindow()));
        QVERIFY(ICore::getMainWindow()->findChildren<MUAboutDialog *>().isEmpty());
    }

    void shapeIdsFollowTheLanguageWhileOtherIdsStay()
    {
        m_pHost.reset();
        TestTranslator translator;
        QCoreApplication::installTranslator(&translator);
        MUAutoShapeManager::destroy();
        {
            PluginHost host;
            QVERIFY(host.start());
            QVERIFY(ActionManager::getAction("Element.Shape.Formes de base.Rectangle FR"));
            QVERIFY(!ActionManager::getAction("Element.Shape.Basic Shapes.Rectangle"));
            QCOMPARE(ActionManager::getActionContainer("Element.Shape.Formes de base")->getTitle(),
                     QString("Formes de base"));
            QCOMPARE(ActionManager::getAction("Scene.Blank_Scene")->getAction()->text(), QString("Scène &vide"));
            QCOMPARE(ActionManager::getActionContainer("MenuBar.Scene")->getTitle(), QString("&Scène"));
            QCOMPARE(ActionManager::getActionContainer("Timeline.Add_Keyframe.Position and Size")->getTitle(),
                     QString("Position et taille"));
            QCOMPARE(ActionManager::getAction("Timeline.Add_Keyframe.Left")->getAction()->text(), QString("Gauche"));
            QVERIFY(ActionManager::getAction("Timeline.Grid.1 / second"));
            QVERIFY(ActionManager::getAction("Element.Rectangle"));
        }
        QCoreApplication::removeTranslator(&translator);
        MUAutoShapeManager::destroy();
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
    }
};

MUREL_TEST(TestActionTable)
#include "tst_actiontable.moc"
