/*
 * Builds the designer's Edit, Insert and Modify toolbars from constant tables and inserts the
 * shapes picked from them. initToolbars walks the rows, makes a bar for each, turns its items into
 * commands, separators, buttons or check boxes, and lists the bar's show/hide action in the
 * Toolbars menu. The tables name commands by id and commandAction looks them up in ActionManager,
 * so those commands must be registered before initToolbars runs. The shape button is the
 * exception, as its command is created and registered on the way. A picked shape goes from the
 * gallery through insertShape to the active editor's canvas.
 */
#include "plugin/mudesignerplugin.h"
#include "ui/mudesignerconstants.h"

#include "core/actionmanager.h"
#include "core/coreconstants.h"
#include "core/icore.h"
#include "core/editormanager.h"
#include "core/mainwindow.h"
#include "canvas/mucanvas.h"
#include "ui/mueditor.h"
#include "widgets/mugallerymenu.h"

#include <QCheckBox>
#include <QDebug>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <iterator>

using namespace Designer::Constants;

namespace {

// One place on a toolbar, as data.
struct ToolbarItem {
    // initToolbars switches on this value, so a new kind needs a case there too.
    enum Kind {
        Command,       // the QAction of a registered command id
        Separator,
        HistoryButton, // a split button showing the command, with an empty history menu
        ShapeButton,   // the shape button with its popup, under its own command id
        LayoutBoxes,   // the "Align to Parent" and "Flexible Layout" check boxes
    };
    Kind eKind;
    // Stays null for Separator and LayoutBoxes, which have no command behind them.
    const char *pszId = nullptr;
    const char *pszObjectName = nullptr;
};

using T = ToolbarItem;

// The order of entries is the order on the bar. Undo and redo also carry an object name, because
// their buttons are built here and not by the bar.
const ToolbarItem kEditItems[] = {
    {T::HistoryButton, MU_UNDO, MU_UNDO_BUTTON},
    {T::HistoryButton, MU_REDO, MU_REDO_BUTTON},
    {T::Separator},
    {T::Command, MU_CUT},
    {T::Command, MU_COPY},
    {T::Command, MU_PASTE},
    {T::Command, MU_DELETE},
};

// The last entry's id is not looked up like the others: initToolbars registers a new action under
// it.
const ToolbarItem kInsertItems[] = {
    {T::Command, MU_INSERT_BLANK_SCENE},
    {T::Separator},
    {T::Command, MU_INSERT_RECTANGLE},
    {T::Command, MU_INSERT_ROUNDED_RECT},
    {T::Command, MU_INSERT_ELLIPSE},
    {T::Separator},
    {T::Command, MU_INSERT_TEXT},
    {T::Command, MU_INSERT_HTML_WIDGET},
    {T::Command, MU_INSERT_IMAGE},
    {T::Command, MU_INSERT_AUDIO},
    {T::Command, MU_INSERT_VIDEO},
    {T::Command, MU_INSERT_SYMBOL},
    {T::ShapeButton, MU_INSERT_SHAPE_ON_TOOLBAR, "shape_button"},
};

// Shown under the title "Modify". The LayoutBoxes entry names no command, since its check boxes
// report straight to slots of the plugin.
const ToolbarItem kAlignmentItems[] = {
    {T::Command, MU_ALIGN_LEFT},
    {T::Command, MU_ALIGN_HCENTER},
    {T::Command, MU_ALIGN_RIGHT},
    {T::Separator},
    {T::Command, MU_ALIGN_TOP},
    {T::Command, MU_ALIGN_VCENTER},
    {T::Command, MU_ALIGN_BOTTOM},
    {T::Separator},
    {T::Command, MU_ALIGN_DIST_LEFT_EDGE},
    {T::Command, MU_ALIGN_DIST_HORZ_CENTER},
    {T::Command, MU_ALIGN_DIST_RIGHT_EDGE},
    {T::Separator},
    {T::Command, MU_ALIGN_DIST_TOP_EDGE},
    {T::Command, MU_ALIGN_DIST_VERT_CENTER},
    {T::Command, MU_ALIGN_DIST_BOTTOM_EDGE},
    {T::Separator},
    {T::Command, MU_ALIGN_DIST_HORZ_SPACE},
    {T::Command, MU_ALIGN_DIST_VERT_SPACE},
    {T::Separator},
    {T::LayoutBoxes},
    {T::Separator},
    {T::Command, MU_ALIGN_SAME_WIDTH},
    {T::Command, MU_ALIGN_SAME_HEIGHT},
    {T::Command, MU_ALIGN_SAME_SIZE},
    {T::Separator},
    {T::Command, MU_EDIT_GROUP_ELEMENTS_GROUP},
    {T::Command, MU_EDIT_GROUP_ELEMENTS_UNGROUP},
    {T::Command, MU_EDIT_GROUP_ELEMENTS_ADD_TO_GROUP},
    {T::Command, MU_EDIT_GROUP_ELEMENTS_REMOVE_FROM_GROUP},
    {T::Command, MU_EDIT_GROUP_ELEMENTS_LAYOUT_GROUP},
    {T::Separator},
    {T::Command, MU_EDIT_CONVERT_TO_SYMBOL},
    {T::Separator},
    {T::Command, MU_ALIGN_ORDER_FRONT},
    {T::Command, MU_ALIGN_ORDER_FORWARD},
    {T::Command, MU_ALIGN_ORDER_BACK},
    {T::Command, MU_ALIGN_ORDER_BACKWARD},
};

struct ToolbarRow {
    const char *pszTitle; // translated in MUDesignerPlugin
    const char *pszObjectName;
    const ToolbarItem *pItems;
    int nItems;
    // The plugin member that receives the finished bar, which lets one loop fill three different
    // members.
    QPointer<QToolBar> MUDesignerPlugin::*pToolbar;
};

// Returns null, with a warning in the log, when the id is not registered yet. Callers must check
// the result.
QAction *commandAction(const char *pszId)
{
    ContextAction *pCommand = ActionManager::getAction(QLatin1String(pszId));
    if (!pCommand) {
        qWarning() << "No command" << pszId << "for the toolbar";
        return nullptr;
    }
    return pCommand->getAction();
}

} // namespace

void MUDesignerPlugin::initToolbars()
{
    // The table sits inside the member function so that it may name members of the class that are
    // not public. QT_TR_NOOP only marks the titles for translation; tr() in the loop translates
    // them.
    static const ToolbarRow kToolbars[] = {
        {QT_TR_NOOP("Edit"), MU_TOOLBAR_EDIT, kEditItems, int(std::size(kEditItems)), &MUDesignerPlugin::m_pEditToolbar},
        {QT_TR_NOOP("Insert"), MU_TOOLBAR_INSERT, kInsertItems, int(std::size(kInsertItems)),
         &MUDesignerPlugin::m_pInsertToolbar},
        {QT_TR_NOOP("Modify"), MU_TOOLBAR_ALIGNMENT, kAlignmentItems, int(std::size(kAlignmentItems)),
         &MUDesignerPlugin::m_pAlignmentToolbar},
    };

    MainWindow *pWindow = ICore::getMainWindow();
    ActionContainer *pToolbarsMenu = ActionManager::createMenuContainer(tr("&Toolbars"), QLatin1String(MU_VIEW_TOOLBARS));
    if (ActionContainer *pView = ActionManager::getActionContainer(QLatin1String(Core::Constants::MU_MENU_VIEW)))
        pView->addMenu(pToolbarsMenu, 0);
    else
        qWarning() << "No View menu for the toolbars list";
    QMenu *pList = pToolbarsMenu->menu();
    // The main window's own file bar is only listed here, ahead of the three bars built below.
    if (QToolBar *pFileToolbar = pWindow->getFileToolbar())
        pList->addAction(pFileToolbar->toggleViewAction());

    for (const ToolbarRow &toolbar : kToolbars) {
        QToolBar *pToolbar = pWindow->addToolBar(tr(toolbar.pszTitle));
        // QMainWindow saves and restores bar positions by object name, so changing a name loses
        // the place saved for that bar.
        pToolbar->setObjectName(QLatin1String(toolbar.pszObjectName));
        this->*toolbar.pToolbar = pToolbar;
        for (int i = 0; i < toolbar.nItems; ++i) {
            const ToolbarItem &item = toolbar.pItems[i];
            switch (item.eKind) {
            case ToolbarItem::Command:
                // An unregistered command is left out and the rest of the bar is still built.
                if (QAction *pAction = commandAction(item.pszId))
                    pToolbar->addAction(pAction);
                break;
            case ToolbarItem::Separator:
                pToolbar->addSeparator();
                break;
            case ToolbarItem::HistoryButton: {
                // The editor window fills the menu with its undo history.
                auto *pButton = new QToolButton(pToolbar);
                pButton->setObjectName(QLatin1String(item.pszObjectName));
                QAction *pAction = commandAction(item.pszId);
                if (pAction)
                    pButton->setDefaultAction(pAction);
                // The main part of the button runs the command and the arrow beside it opens the
                // menu.
                pButton->setPopupMode(QToolButton::MenuButtonPopup);
                pButton->setMenu(new QMenu(pToolbar));
                // The action returned here stands for the button's place on the bar. Showing or
                // hiding a widget on a tool bar has to go through it and not through the widget.
                QAction *pSlot = pToolbar->addWidget(pButton);
                // A widget on a tool bar does not follow its default action's
                // visibility as the bar's own buttons do: while a text is
                // edited the command is hidden, and so must the button be.
                // A changed slot gives the button the slot's enabled state,
                // so the button takes the command's again.
                if (pAction) {
                    pSlot->setVisible(pAction->isVisible());
                    // The slot is the connection's context, so the connection ends when the slot
                    // is destroyed and the lambda cannot run on a dead slot.
                    connect(pAction, &QAction::changed, pSlot, [pAction, pSlot, pButton] {
                        pSlot->setVisible(pAction->isVisible());
                        pButton->setEnabled(pAction->isEnabled());
                    });
                }
                break;
            }
            case ToolbarItem::ShapeButton: {
                auto *pButton = new QToolButton(pToolbar);
                pButton->setObjectName(QLatin1String(item.pszObjectName));
                // Clicking the button triggers this action and so showShapeMenu, while the arrow
                // opens the popup made below.
                auto *pAction = new QAction(designerIcon("insert_shape"), tr("Insert Shape"), this);
                ActionManager::registerAction(pAction, QLatin1String(item.pszId), pWindow, false);
                m_mapActions.insert(QLatin1String(item.pszId), pAction);
                connect(pAction, &QAction::triggered, this, &MUDesignerPlugin::showShapeMenu);
                pButton->setDefaultAction(pAction);
                m_pShapePopup = new QMenu(pButton);
                auto *pShapeMenu = new MUShapeMenu(m_pShapePopup);
                pShapeMenu->setObjectName(QStringLiteral("shape_menu"));
                connect(pShapeMenu, &MUShapeMenu::insertShape, this, &MUDesignerPlugin::insertShape);
                // A menu holds actions, not widgets, so the gallery is wrapped in a widget action,
                // which takes ownership of it.
                auto *pShapeAction = new QWidgetAction(m_pShapePopup);
                pShapeAction->setDefaultWidget(pShapeMenu);
                m_pShapePopup->addAction(pShapeAction);
                pButton->setPopupMode(QToolButton::MenuButtonPopup);
                pButton->setMenu(m_pShapePopup);
                pToolbar->addWidget(pButton);
                m_pShapeButton = pButton;
                break;
            }
            case ToolbarItem::LayoutBoxes: {
                auto *pAlign = new QCheckBox(tr("Align to Parent"), pToolbar);
                pAlign->setObjectName(QStringLiteral("align_to_parent"));
                pAlign->setToolTip(tr("Align/Distribute/Space within parent"));
                pToolbar->addWidget(pAlign);
                // An empty fixed-size widget that keeps the two check boxes apart.
                auto *pGap = new QWidget(pToolbar);
                pGap->setObjectName(QStringLiteral("layout_gap"));
                pGap->setFixedSize(5, 5);
                pToolbar->addWidget(pGap);
                auto *pFlexible = new QCheckBox(tr("Flexible Layout"), pToolbar);
                pFlexible->setObjectName(QStringLiteral("flexible_layout"));
                pFlexible->setToolTip(tr("Percentage-based positions"));
                pToolbar->addWidget(pFlexible);
                m_pAlignToParentBox = pAlign;
                m_pFlexibleLayoutBox = pFlexible;
                // Connected after the boxes are set up, so building the bar calls neither slot.
                connect(pAlign, &QCheckBox::stateChanged, this, &MUDesignerPlugin::onAlignToLayoutChanged);
                connect(pFlexible, &QCheckBox::stateChanged, this, &MUDesignerPlugin::onFluidLayoutChanged);
                break;
            }
            }
        }
        pList->addAction(pToolbar->toggleViewAction());
    }
}

// Null until initToolbars has built the shape button.
QMenu *MUDesignerPlugin::shapePopup() const
{
    return m_pShapePopup.data();
}

// Does nothing when the active editor is not a MUEditor or has no canvas; in that case an open
// picker stays open too.
void MUDesignerPlugin::insertShape(int nId)
{
    auto *pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->activeEditor());
    MUCanvas *pCanvas = pEditor ? pEditor->getCanvas() : nullptr;
    if (!pCanvas)
        return;
    // The popup is closed before the shape is added. The gallery inside the menu is not a window,
    // so the second branch does not hide it, which would leave the menu empty the next time it
    // opens. sender() is null when this is called directly and not through a signal.
    if (m_pShapePopup && m_pShapePopup->isVisible())
        m_pShapePopup->hide();
    else if (auto *pSender = qobject_cast<QWidget *>(sender()); pSender && pSender->isWindow())
        pSender->hide(); // a picker shown as a popup of its own; never one inside a menu
    pCanvas->addShape(nId);
}
