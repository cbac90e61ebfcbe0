/*
 * Lets a user choose a cursor value from a popup grid of icons and writes it to the selected
 * elements. The tool button hands its value and document to its panel, then shows the panel
 * beneath a popup window flag; the grid view inside asks the panel for that document. Pressing a
 * cell selects it and submits a command to the document; releasing over a cell updates the label
 * and the button icon and hides the popup. Button, grid and icon lookup share one table built on
 * first use, so the application must exist before any of them is created or asked for an icon.
 */
#include "widgets/mucursorpicker.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"
#include "ui/iui.h"
#include "ui/iuiutils.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>
#include <QVector>

namespace {

// Pairs the string stored on an element, such as "zoom-in", with the name of the image that stands
// for it. The string is also the lookup key, the tooltip and the label text.
struct CursorRow {
    const char* pszValue;
    const char* pszImage;
};

// Row-major, five per row.
const CursorRow kCursorRows[] = {
    {"none", "none_30"},           {"auto", "auto_30"},           {"default", "default_30"},
    {"pointer", "pointer_30"},     {"wait", "wait_cursor_30"},    {"crosshair", "crosshair_30"},
    {"copy", "copy_30"},           {"help", "help_30"},           {"not-allowed", "not_allowed_30"},
    {"cell", "cell_30"},           {"progress", "progress_30"},   {"zoom-in", "zoom_in_30"},
    {"zoom-out", "zoom_out_30"},   {"grab", "grab_30"},           {"grabbing", "grabbing_30"},
    {"move", "move_30"},           {"alias", "alias_30"},         {"ns-resize", "ns_resize_30"},
    {"nesw-resize", "nesw_resize_30"}, {"ew-resize", "ew_resize_30"}, {"nwse-resize", "nwse_resize_30"},
    {"text", "text_cursor_30"},    {"vertical-text", "vertical_text_30"}, {"row-resize", "row_resize_30"},
    {"col-resize", "col_resize_30"},
};

// Returns a reference to one static table, so references to its entries stay valid for later
// callers. Entries keep the order of kCursorRows, which is what fixes each value's place in the
// grid.
const QVector<MUCursorEntry>& cursorTable()
{
    // Built on first use, when the application (and its pixmaps) exists.
    static const QVector<MUCursorEntry> s_table = [] {
        QVector<MUCursorEntry> table;
        for (const CursorRow& row : kCursorRows) {
            const QIcon icon = ISingleton<IUi>::getInstance()->getIcon(
                QLatin1String(row.pszImage), IUi::ImageSizeNone, QStringLiteral(":/designer/images/cursor"));
            table.append(MUCursorEntry(icon, QLatin1String(row.pszValue)));
        }
        return table;
    }();
    return s_table;
}

} // namespace

// ---- MUCursorToolButton ----

MUCursorToolButton::MUCursorToolButton(QWidget* parent)
    : QToolButton(parent)
    , m_pCursorPane(new MUCusorPanel(this))
{
}

void MUCursorToolButton::setValue(QString value)
{
    // An unchanged value leaves icon and label as they are.
    if (value == m_strValue)
        return;
    m_strValue = value;
    // A value that is not in the table yields a null icon, so the button then shows no image while
    // the label still shows the text.
    setIcon(MUCursorViewWidget::getIconfromValue(value));
    m_pCursorPane->getValueLabel()->setText(value);
}

// Only stores the pointer; the panel receives it at the next onPopup.
void MUCursorToolButton::setDocument(MUDocument* pDocument)
{
    m_pDocument = pDocument;
}

// Brings the panel up to date before it appears: the cell matching the button's value is selected,
// and the document is set because itemSelected returns early without one.
void MUCursorToolButton::onPopup()
{
    m_pCursorPane->getCursorView()->setSelectedIconFromValue(m_strValue);
    m_pCursorPane->setDocument(m_pDocument);
    m_pCursorPane->show(m_pCursorPane, this);
}

// ---- MUCusorPanel ----

MUCusorPanel::MUCusorPanel(QWidget* parent)
    : QWidget(parent)
{
    // The popup flag makes the panel a top-level window that closes on a click outside it,
    // although the button remains its parent and owns it.
    setWindowFlags(Qt::Popup);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(2, 2, 2, 2);
    pLayout->setSpacing(0);

    auto* pHeader = new QWidget(this);
    auto* pHeaderLayout = new QHBoxLayout(pHeader);
    pHeaderLayout->setSpacing(0);
    pHeaderLayout->setContentsMargins(10, 0, 0, 0);
    pHeaderLayout->addWidget(new QLabel(tr("Value: "), pHeader));
    m_pValueLabel = new QLabel(QStringLiteral("auto"), pHeader);
    m_pValueLabel->setObjectName(QStringLiteral("m_pValueLabel"));
    pHeaderLayout->addWidget(m_pValueLabel);
    pHeaderLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pLayout->addWidget(pHeader);

    m_pCursorView = new MUCursorViewWidget(this);
    m_pCursorView->setFocusPolicy(Qt::NoFocus);
    pLayout->addWidget(m_pCursorView);

    // The header is not laid out yet and has a new widget's height (30).
    setFixedWidth(180);
    // With the header at 30 this gives 30 + 168 = 198 pixels.
    setFixedHeight(pHeader->height() + 168);
}

void MUCusorPanel::setDocument(MUDocument* pDocument)
{
    m_pDocument = pDocument;
}

MUDocument* MUCusorPanel::getDocument() const
{
    return m_pDocument;
}

// Hides QWidget::show() with a two-argument form: it positions this panel by the button's global
// corner and size, then shows the widget passed in, which onPopup makes the panel itself. Either
// argument may be null and its step is skipped.
void MUCusorPanel::show(QWidget* widget, MUCursorToolButton* button)
{
    // Kept because the grid's release handler and setValue reach the button through it.
    m_pToolButton = button;
    if (button)
        IUtils::popupPosition(this, button->mapToGlobal(QPoint(0, 0)), button->size());
    if (widget)
        widget->show();
}

// Changes the icon of the button the panel was last shown for; the label and the button's stored
// value are left alone.
void MUCusorPanel::setValue(QString value)
{
    if (m_pToolButton)
        m_pToolButton->setIcon(MUCursorViewWidget::getIconfromValue(value));
}

// A plain QWidget subclass has to draw PE_Widget itself for a style sheet background or border to
// appear.
void MUCusorPanel::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// ---- MUCursorViewWidget ----

MUCursorViewWidget::MUCursorViewWidget(QWidget* parent)
    : MUThumbnailGraphicsView(parent)
    , m_pPanel(qobject_cast<MUCusorPanel*>(parent))
{
    m_nFlags = 259;
    setThumbnailSize(QSize(32, 32));
    m_overallSize = QSizeF(32, 32);
    m_dSpacing = 2;
    // 25 fixed cells fill the panel exactly; a frame or scroll bar would
    // push the last column and row out of sight.
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QRect viewportRect = viewport()->rect();
    // 172 is five cells of 32 plus six gaps of 2 (160 + 12), matching the thumbnail size and
    // spacing set above.
    setSceneRect(viewportRect.x(), viewportRect.y(), 172, 172);
    setMouseTracking(true);
    for (int nRow = 0; nRow < kRows; ++nRow) {
        for (int nCol = 0; nCol < kColumns; ++nCol) {
            const MUCursorEntry& entry = getPixmapinTable(nRow, nCol);
            auto* pItem = new MUCursorItem(this, entry.first, entry.second);
            append(pItem);
            pItem->setToolTip(entry.second);
        }
    }
    // Runs once after the loop, when all cells have been appended in row-major order.
    updateItemsPos();
}

// Maps a grid position to a table entry: with five columns, row 2 and column 3 give index 13,
// "grab". Positions outside the table return a static empty entry, so the returned reference is
// valid in that case too.
const MUCursorEntry& MUCursorViewWidget::getPixmapinTable(int row, int col)
{
    static const MUCursorEntry s_empty;
    const QVector<MUCursorEntry>& table = cursorTable();
    const int nIndex = row * kColumns + col;
    // The column is checked by itself because column 5 of row 0 would otherwise compute index 5
    // and return the first entry of row 1.
    if (row < 0 || col < 0 || col >= kColumns || nIndex >= table.size())
        return s_empty;
    return table.at(nIndex);
}

// Searches the table for an exact, case-sensitive match; an empty or unknown value gives a null
// icon.
QIcon MUCursorViewWidget::getIconfromValue(QString value)
{
    if (value.isEmpty())
        return QIcon();
    for (const MUCursorEntry& entry : cursorTable()) {
        if (entry.second == value)
            return entry.first;
    }
    return QIcon();
}

void MUCursorViewWidget::setSelectedIconFromValue(QString value)
{
    // setSelected(true) does not deselect other items, so the old selection is cleared first. A
    // value without a cell leaves nothing selected.
    scene()->clearSelection();
    for (MUThumbnailGraphicsItem* pItem : qAsConst(m_lsItems)) {
        auto* pCell = static_cast<MUCursorItem*>(pItem);
        if (pCell->getValue() == value)
            pCell->setSelected(true);
    }
}

// Turns the pressed cell into one command covering each selected element and each affected layout.
// In responsive mode that is the current breakpoint alone; otherwise it is the base layout plus
// the breakpoints whose cursor is inherited. It returns without a command when the cell, document,
// scene or element selection is missing.
void MUCursorViewWidget::itemSelected(MUThumbnailGraphicsItem* item)
{
    auto* pCell = dynamic_cast<MUCursorItem*>(item);
    // The panel is null if the view was built with a parent of another type.
    MUDocument* pDocument = m_pPanel ? m_pPanel->getDocument() : nullptr;
    if (!pCell || !pDocument)
        return;
    MUSymbol* pSymbol = pDocument->getCurrentSymbol();
    if (!pSymbol || !pSymbol->getSceneManager() || !pSymbol->getBreakpointManager())
        return;
    MUScene* pScene = pSymbol->getSceneManager()->getCurrentScene();
    if (!pScene)
        return;

    const bool bResponsive = pSymbol->isResponsiveMode();
    MUBreakpointManager* pBreakpoints = pSymbol->getBreakpointManager();
    QVector<LayoutKey> lsLayouts;
    if (bResponsive) {
        lsLayouts << pBreakpoints->getCurrentId(true);
    } else {
        lsLayouts << kBaseLayout;
        // The base layout is already in the list, so it is skipped here to avoid handling it
        // twice.
        for (const LayoutKey& key : pBreakpoints->getAllBreakpointIds(false)) {
            if (key != kBaseLayout)
                lsLayouts << key;
        }
    }

    const QString strValue = pCell->getValue();
    const QList<MUElement*> lsElements = pScene->getSelectedElements(false);
    if (lsElements.isEmpty())
        return;

    auto* pCommand = new MUCommand(pDocument, tr("Change Cursor Value"), this, nullptr);
    for (MUElement* pElement : lsElements) {
        // The inherit flag and cursor value are read after switching the element's current layout,
        // so the original layout is saved here and restored after the inner loop. The continue
        // statements below stay within that loop and cannot bypass the restore.
        const LayoutKey previous = pElement->getCurrentLayoutID();
        for (const LayoutKey& layout : qAsConst(lsLayouts)) {
            pElement->setCurrentLayoutID(layout);
            const bool bInherits = pElement->isInherit(MU::PropCursor);
            bool bNewInherit = false;
            if (bResponsive) {
                // A breakpoint layout edited in responsive mode owns its cursor.
                bNewInherit = layout == kBaseLayout && bInherits;
            } else if (bInherits) {
                // The inherit flag is kept as it was. For example, with a base that has its own
                // cursor, one inheriting breakpoint and one with its own, the base is written with
                // false, the first breakpoint with true, and the second is skipped.
                bNewInherit = true;
            } else if (layout != kBaseLayout) {
                continue; // a layout with its own cursor keeps it
            }
            // A layout that already has this value adds no action, which is how the command can
            // end up empty.
            if (pElement->getValueCursor() == strValue)
                continue;
            QMap<int, bool> mapInherits;
            MUElementProperty::updateInherit(mapInherits, MU::PropCursor, bNewInherit);
            auto* pAction = new MUElementCommandAction(MUElementCommandAction::ChangeCursor, pDocument, 2, false);
            // The action identifies its parameters by position: element, value, inherit map, then
            // the two halves of the layout key. The layout travels with the action because the
            // element is switched back before the command is submitted.
            pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(strValue)
                                << new MUCmdParam(mapInherits) << new MUCmdParam(layout.first)
                                << new MUCmdParam(layout.second);
            pCommand->addAction(pAction);
        }
        pElement->setCurrentLayoutID(previous);
    }
    // A command with no actions is never submitted, so it is deleted here.
    if (pCommand->getActions().isEmpty()) {
        delete pCommand;
        return;
    }
    pDocument->submitCommand(pCommand, false);
}

// Finishes the click by refreshing the label and button icon and closing the popup. The cell is
// found from the release position, and the first match wins where cell rectangles touch. A release
// that hits no cell leaves the popup open.
void MUCursorViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF scenePos = mapToScene(event->pos());
    MUCursorItem* pCell = nullptr;
    for (MUThumbnailGraphicsItem* pItem : qAsConst(m_lsItems)) {
        if (pItem->sceneBoundingRect().contains(scenePos)) {
            pCell = static_cast<MUCursorItem*>(pItem);
            break;
        }
    }
    if (!pCell || !m_pPanel)
        return;
    const QString strValue = pCell->getValue();
    m_pPanel->getValueLabel()->setText(strValue);
    if (MUCursorToolButton* pButton = m_pPanel->getToolButton())
        pButton->setIcon(getIconfromValue(strValue));
    viewport()->update();
    m_pPanel->hide();
}

// ---- MUCursorItem ----

MUCursorItem::MUCursorItem(MUCursorViewWidget* view, const QIcon& icon, const QString& value)
    : MUThumbnailGraphicsItem(view)
    , m_icon(icon)
    , m_strValue(value)
    , m_pCursorView(view)
{
    setFlag(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
}

QRectF MUCursorItem::boundingRect() const
{
    // Spans 2 to 36 on both axes, while paint fills 2 to 34, so the rectangle extends 2 pixels
    // past the square at the right and bottom.
    return QRectF(2, 2, 34, 34);
}

void MUCursorItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const QRectF bounds = boundingRect();
    const QRect square(int(bounds.x()), int(bounds.y()), 32, 32);
    const bool bSelected = option->state & QStyle::State_Selected;
    QColor fill(bSelected ? QStringLiteral("#353535") : QStringLiteral("#4A4949"));
    // Selection takes precedence over hover, so a selected cell keeps its colour under the mouse.
    if ((option->state & QStyle::State_MouseOver) && !bSelected)
        fill = QColor(QStringLiteral("#5c5c5c"));
    painter->fillRect(square, QBrush(fill, Qt::SolidPattern));
    if (m_icon.isNull())
        return;
    // The icon's actual size may be below 32, so the pixmap is centred: one 30 pixels wide is
    // offset by (32 - 30) / 2 = 1 and starts at x = 3.
    const QSize size = m_icon.actualSize(QSize(32, 32), QIcon::Normal, QIcon::Off);
    const QPixmap pixmap = m_icon.pixmap(size, QIcon::Normal, QIcon::Off);
    painter->drawPixmap(square.left() + (32 - pixmap.width()) / 2, square.top() + (32 - pixmap.height()) / 2,
                        pixmap);
}

void MUCursorItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Clearing first keeps a single cell selected whatever modifier keys are held, since the base
    // class handler is not called.
    if (scene())
        scene()->clearSelection();
    setSelected(true);
    if (m_pCursorView)
        m_pCursorView->itemSelected(this);
}
