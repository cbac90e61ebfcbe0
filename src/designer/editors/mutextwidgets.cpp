/*
 * Four widgets for formatting text: a draggable tool bar window, a link form, a list style picker
 * and a grid of special characters. They change no text themselves; a choice leaves the link form
 * and the two pickers as a signal, and the tool bar signals the end of a drag. The tool bar stays
 * without keyboard focus until a typing field in it is pressed, and gives the keyboard up again
 * when hidden or deactivated. The pickers keep their data in list item roles, which the delegates
 * draw and the click handlers read back. The link form takes its start text before it is shown,
 * since showing refills its fields.
 */
#include "editors/mutextwidgets.h"

#include "canvas/mutextcommands.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Heading shared by the pop-ups. The label belongs to pParent, and the caller still has to put it
// in a layout.
QLabel *makeTitleLabel(const QString &strText, int nMinHeight, QWidget *pParent)
{
    auto *pLabel = new QLabel(strText, pParent);
    pLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    pLabel->setAlignment(Qt::AlignCenter);
    pLabel->setMinimumHeight(nMinHeight);
    QFont font = pLabel->font();
    font.setWeight(QFont::Bold);
    pLabel->setFont(font);
    return pLabel;
}

} // namespace

// ---- floating tool bar ----

MUTextFloatingTool::MUTextFloatingTool(QWidget *pParent)
    : QWidget(pParent)
{
    m_pUpperToolbar = new QToolBar(this);
    m_pUpperToolbar->setObjectName(QStringLiteral("textUpperToolbar"));
    m_pUpperToolbar->setFocusPolicy(Qt::ClickFocus);
    m_pUpperToolbar->setMovable(false);
    m_pUpperToolbar->setFloatable(false);
    m_pLowerToolbar = new QToolBar(this);
    m_pLowerToolbar->setObjectName(QStringLiteral("textLowerToolbar"));

    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(2, 0, 2, 1);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pUpperToolbar);
    pLayout->addWidget(m_pLowerToolbar);

    // Together with WindowDoesNotAcceptFocus below, this lets the bar appear while the window with
    // the text stays active, so typing and the selection there go on undisturbed.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // Without tracking, move events arrive only while a button is held, which is all that dragging
    // needs.
    setMouseTracking(false);
}

// The window flag itself is the state; no separate member has to be kept in step with it.
bool MUTextFloatingTool::takesKeyboard() const
{
    return !(windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

void MUTextFloatingTool::setTakesKeyboard(bool bTakes)
{
    // The early return is what makes the XOR below correct: past this point the flag is known to
    // be in the wrong state, so flipping it gives the wanted one. Without the check, a second call
    // with the same value would undo the first.
    if (bTakes == takesKeyboard())
        return;
    const Qt::WindowFlags flags = windowFlags() ^ Qt::WindowDoesNotAcceptFocus;
    // Told to the window in place: setWindowFlags() would make it again,
    // hidden, under the press.
    overrideWindowFlags(flags);
    // There is no native window before the widget is first created as one; the flags stored above
    // are then used when it is made.
    if (QWindow *pWindow = windowHandle())
        pWindow->setFlags(flags);
}

// Ties the keyboard state to the window's life: showing hooks up eventFilter(), an unwanted
// activation is passed back, and hiding or losing activation resets the flag. The base class still
// handles every event afterwards.
bool MUTextFloatingTool::event(QEvent *pEvent)
{
    switch (pEvent->type()) {
    case QEvent::Show:
        // The presses reach the tool bar's window before any of its widgets.
        if (QWindow *pWindow = windowHandle())
            pWindow->installEventFilter(this);
        // Reached on each show, but installing the same filter object again does not make it run
        // twice.
        break;
    case QEvent::WindowActivate:
        // Some platforms activate every window they show, whatever it
        // accepts (the offscreen one does, so may a window manager): the
        // activation goes straight back to the window the text is in.
        if (!takesKeyboard() && parentWidget())
            parentWidget()->window()->activateWindow();
        break;
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        // The next show or press starts again from the state without keyboard, so a field has to
        // be pressed anew before the bar can take typing.
        setTakesKeyboard(false);
        break;
    default:
        break;
    }
    return QWidget::event(pEvent);
}

bool MUTextFloatingTool::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // The filter sits on this widget's own top-level window, so the event's position is also a
    // position in this widget and can go to childAt() as it is. On a bare margin childAt() returns
    // null and nothing changes.
    if (pEvent->type() == QEvent::MouseButtonPress && pWatched == windowHandle()) {
        // A field that takes typing (the font boxes) has the window take the
        // keyboard; a button, a row or a margin leaves it where it is.
        QWidget *pTarget = childAt(static_cast<QMouseEvent *>(pEvent)->pos());
        // The focus policy is tested by bit, so StrongFocus (11) passes because it contains
        // ClickFocus (2), while TabFocus (1) does not. Line edits set the input method attribute,
        // and drop it when they are read-only.
        if (pTarget && pTarget->testAttribute(Qt::WA_InputMethodEnabled) && (pTarget->focusPolicy() & Qt::ClickFocus)
            && pTarget->isEnabled()) {
            // The flag has to change before the activation: event() hands an activation back to
            // the parent's window as long as takesKeyboard() is false.
            setTakesKeyboard(true);
            activateWindow();
        }
    }
    // The press is not swallowed; it goes on to the pressed widget, which then gets its focus or
    // click as usual.
    return QWidget::eventFilter(pWatched, pEvent);
}

// Ends a drag from outside, without a release event. dragEnded is emitted even if no drag was
// running, so receivers must cope with that.
void MUTextFloatingTool::stopDrag()
{
    m_bDragging = false;
    emit dragEnded();
}

void MUTextFloatingTool::mousePressEvent(QMouseEvent *pEvent)
{
    // The base ignores presses; a child that took the press accepted it.
    pEvent->setAccepted(false);
    QWidget::mousePressEvent(pEvent);
    if (pEvent->isAccepted())
        return;
    // Accepting makes this widget the receiver of the moves and the release that follow. Presses
    // that a child leaves unaccepted also arrive here, so the bar can be dragged by such spots.
    pEvent->accept();
    m_bDragging = true;
    // Where in the widget it was grabbed. The window has no frame, so global position minus this
    // offset is its new top left corner: a window at (100, 50) pressed at (130, 60) stores (30,
    // 10), and a move to (200, 90) puts it at (170, 80).
    m_ptPressOffset = mapFromGlobal(pEvent->globalPos());
}

void MUTextFloatingTool::mouseMoveEvent(QMouseEvent *pEvent)
{
    QWidget::mouseMoveEvent(pEvent);
    if (m_bDragging)
        move(pEvent->globalPos() - m_ptPressOffset);
}

void MUTextFloatingTool::mouseReleaseEvent(QMouseEvent *pEvent)
{
    QWidget::mouseReleaseEvent(pEvent);
    if (m_bDragging) {
        // Cleared before the signal, so a slot already finds the drag over.
        m_bDragging = false;
        emit dragEnded();
    }
}

// ---- link popup ----

InsertLinkDialog::InsertLinkDialog(QWidget *pParent)
    : QWidget(pParent)
{
    m_pUrlEdit = new QLineEdit(this);
    m_pUrlEdit->setObjectName(QStringLiteral("linkUrl"));
    m_pTextEdit = new QLineEdit(this);
    m_pTextEdit->setObjectName(QStringLiteral("linkText"));

    auto *pGrid = new QGridLayout;
    pGrid->setContentsMargins(6, 6, 6, 6);
    pGrid->addWidget(new QLabel(tr("URL"), this), 0, 0);
    pGrid->addWidget(m_pUrlEdit, 0, 1);
    pGrid->addWidget(new QLabel(tr("Text"), this), 1, 0);
    pGrid->addWidget(m_pTextEdit, 1, 1);
    pGrid->setVerticalSpacing(4);

    auto *pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pButtons->setCenterButtons(true);
    connect(pButtons, &QDialogButtonBox::accepted, this, &InsertLinkDialog::onAccept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &InsertLinkDialog::onReject);
    // A popup is no dialog: its default button needs the Return key given.
    connect(m_pUrlEdit, &QLineEdit::returnPressed, this, &InsertLinkDialog::onAccept);
    connect(m_pTextEdit, &QLineEdit::returnPressed, this, &InsertLinkDialog::onAccept);

    QLabel *pTitle = makeTitleLabel(tr("Insert Link"), 20, this);

    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 6);
    pLayout->setSpacing(0);
    pLayout->addWidget(pTitle);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(pButtons);
    setMinimumWidth(300);
}

// Call this before showing the form: the text is kept because showEvent() fills the fields from it
// again. Whatever was typed earlier is dropped.
void InsertLinkDialog::resetTextbox(const QString &strText)
{
    m_strStartText = strText;
    m_pUrlEdit->setText(QStringLiteral("https://"));
    m_pTextEdit->setText(strText);
}

void InsertLinkDialog::showEvent(QShowEvent *pEvent)
{
    QWidget::showEvent(pEvent);
    resetTextbox(m_strStartText);
    m_pUrlEdit->setFocus();
}

// An empty or invalid address emits neither linkCreated nor canceled; the form just closes.
// Tolerant parsing lets common slips in a typed address be corrected instead of refused.
void InsertLinkDialog::onAccept()
{
    const QUrl url(m_pUrlEdit->text(), QUrl::TolerantMode);
    if (url.isValid() && !url.isEmpty()) {
        // Escaped, so that neither the address nor the text can close the
        // tag early or carry markup of their own into the page.
        emit linkCreated(MUTextCommands::linkValue(url.toString(), m_pTextEdit->text()));
    }
    hide();
}

void InsertLinkDialog::onReject()
{
    emit canceled();
    hide();
}

// ---- list styles ----

QColor ListStyleItemDelegate::colorSelected(QStringLiteral("#676767"));
QColor ListStyleItemDelegate::colorMouseHover(QStringLiteral("#4d4d4d"));

// The items of both kinds are made once and kept in two member lists; the widget shows one kind at
// a time. initItemList() must run before setCurrentType(), which fills the view from those lists
// and sets the real title.
ListStyleSelector::ListStyleSelector(ListType eType, QWidget *pParent)
    : QWidget(pParent)
{
    m_pTitleLabel = makeTitleLabel(tr("Numbering"), 25, this);

    m_pListWidget = new QListWidget(this);
    m_pListWidget->setFlow(QListView::TopToBottom);
    m_pListWidget->setResizeMode(QListView::Adjust);
    m_pListWidget->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_pListWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pListWidget->setUniformItemSizes(true);
    m_pListWidget->setItemDelegate(new ListStyleItemDelegate(this));
    // The delegate reads this back as the decoration size, so it also sets the row height: 36 + 2
    // = 38 pixels.
    m_pListWidget->setIconSize(QSize(35, 36));
    m_pListWidget->setViewMode(QListView::ListMode);
    m_pListWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pListWidget->setAcceptDrops(false);
    m_pListWidget->setSpacing(2);
    // The delegate's hover fill needs hover events on the viewport.
    m_pListWidget->viewport()->setAttribute(Qt::WA_Hover);

    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pTitleLabel);
    pLayout->addWidget(m_pListWidget);

    connect(m_pListWidget, &QListWidget::itemClicked, this, &ListStyleSelector::onItemClicked);
    initItemList();
    setCurrentType(eType);
}

ListStyleSelector::~ListStyleSelector()
{
    // Items of the other kind are not in the list; take ours out too so
    // that each is deleted once.
    while (m_pListWidget->count() > 0)
        m_pListWidget->takeItem(0);
    qDeleteAll(m_lsNumberingItems);
    qDeleteAll(m_lsBulletItems);
}

// Each numbering row holds the style name that is shown and emitted, then the base name of its
// picture. Both are spelled out because one cannot be derived from the other: "cjk-ideographic"
// uses "ideographic.png". Bullets use one name for both.
void ListStyleSelector::initItemList()
{
    static const char *const kNumbering[][2] = {
        {"none", "none"},
        {"decimal", "decimal"},
        {"decimal-leading-zero", "decimal_leading_zero"},
        {"lower-alpha", "lower_alpha"},
        {"upper-alpha", "upper_alpha"},
        {"lower-roman", "lower_roman"},
        {"upper-roman", "upper_roman"},
        {"lower-latin", "lower_latin"},
        {"upper-latin", "upper_latin"},
        {"lower-greek", "lower_greek"},
        {"katakana", "katakana"},
        {"katakana-iroha", "katakana_iroha"},
        {"hiragana", "hiragana"},
        {"hiragana-iroha", "hiragana_iroha"},
        {"georgian", "georgian"},
        {"armenian", "armenian"},
        {"cjk-ideographic", "ideographic"},
        {"hebrew", "hebrew"},
    };
    static const char *const kBullets[] = {"none", "disc", "circle", "square"};
    const auto path = [](const char *pszFile) {
        return QStringLiteral(":/designer/images/list/%1.png").arg(QLatin1String(pszFile));
    };
    for (const auto &row : kNumbering)
        m_lsNumberingItems.append(createItem(QLatin1String(row[0]), path(row[1])));
    for (const char *pszName : kBullets)
        m_lsBulletItems.append(createItem(QLatin1String(pszName), path(pszName)));
}

// The item is made without a list, so it is owned by the member list it is appended to and freed
// in the destructor.
QListWidgetItem *ListStyleSelector::createItem(const QString &strName, const QString &strIcon)
{
    auto *pItem = new QListWidgetItem(QIcon(strIcon), strName);
    pItem->setToolTip(strName);
    return pItem;
}

void ListStyleSelector::setCurrentType(ListType eType)
{
    // takeItem() detaches an item without deleting it; clear() would delete it and leave dangling
    // pointers in the member lists. Index 0 is taken each time because the rows behind it move up.
    while (m_pListWidget->count() > 0)
        m_pListWidget->takeItem(0);
    for (QListWidgetItem *pItem : eType == Numbering ? m_lsNumberingItems : m_lsBulletItems)
        m_pListWidget->addItem(pItem);
    m_pTitleLabel->setText(eType == Numbering ? tr("Numbering") : tr("Bullet"));
}

// The tool tip carries the untranslated style name set in createItem(). The selector does not hide
// itself here, unlike SpecialCharSelector.
void ListStyleSelector::onItemClicked(QListWidgetItem *pItem)
{
    if (pItem)
        emit listTypeChanged(pItem->toolTip());
}

// A view in list mode asks with the decoration on the left and gets full-width rows; icon mode has
// it on top and gets the bare icon. The 2 extra pixels are the 1 pixel margin that paint() leaves
// on either side.
QSize ListStyleItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    if (option.decorationPosition == QStyleOptionViewItem::Left)
        return QSize(option.rect.width(), option.decorationSize.height() + 2);
    if (option.decorationPosition == QStyleOptionViewItem::Top)
        return option.decorationSize + QSize(2, 2);
    return QSize();
}

void ListStyleItemDelegate::paint(QPainter *pPainter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    pPainter->save();
    // Selection wins over hover when a row has both states.
    if (option.state & QStyle::State_Selected)
        pPainter->fillRect(option.rect, colorSelected);
    else if (option.state & QStyle::State_MouseOver)
        pPainter->fillRect(option.rect, colorMouseHover);

    const QRect rcIcon(option.rect.topLeft() + QPoint(1, 1), option.decorationSize);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    icon.paint(pPainter, rcIcon, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    pPainter->setPen(QPen(QColor(170, 170, 170, 255), 1));
    // A one pixel pen draws a rectangle one pixel wider and higher than its size, so it is shrunk
    // by one to keep the border on the icon's outermost pixels.
    pPainter->drawRect(rcIcon.adjusted(0, 0, -1, -1));
    pPainter->setPen(option.palette.color(QPalette::Text));
    // The point is the left end of the text's baseline, not its top corner. In a 38 pixel row at
    // (0, 0) the 35 pixel icon covers x 1 to 35, so the text starts at x = 39 with its baseline at
    // y = 19 + 5 = 24.
    pPainter->drawText(QPoint(rcIcon.right() + 4, option.rect.top() + option.rect.height() / 2 + 5),
                       index.data(Qt::DisplayRole).toString());
    pPainter->restore();
}

// ---- special characters ----

namespace {

struct CharRow {
    int nCode;
    const char *pszName;
};

// Listed by Unicode block; the map sorts them.
const CharRow kCharRows[] = {
#include "mutextchars.inc"
};

} // namespace

SpecialCharSelector::SpecialCharSelector(QWidget *pParent)
    : QWidget(pParent)
{
    m_pListWidget = new QListWidget(this);
    m_pListWidget->setViewMode(QListView::IconMode);
    m_pListWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pListWidget->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_pListWidget->setMovement(QListView::Static);
    m_pListWidget->setResizeMode(QListView::Adjust);
    m_pListWidget->setUniformItemSizes(true);
    m_pListWidget->setWrapping(true);
    m_pListWidget->setSpacing(0);
    // No icons are set on the items; this size serves as the cell size, by way of the delegate's
    // sizeHint().
    m_pListWidget->setIconSize(QSize(36, 36));
    m_pListWidget->setItemDelegate(new SpecialCharItemDelegate(this));
    m_pListWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pListWidget->viewport()->setAttribute(Qt::WA_Hover);

    const QMap<int, QString> mapChars = createCharCodeMap();
    for (auto it = mapChars.cbegin(); it != mapChars.cend(); ++it) {
        // Giving the list as parent adds the item to it and makes the list its owner. The map
        // yields its keys in ascending order, so the cells run by character code. The item has no
        // text: the name is only a tool tip, and the delegate draws the character from UserRole.
        auto *pItem = new QListWidgetItem(m_pListWidget);
        pItem->setData(Qt::ToolTipRole, it.value());
        pItem->setData(Qt::UserRole, it.key());
    }

    auto *pInner = new QVBoxLayout;
    pInner->setContentsMargins(6, 0, 6, 6);
    pInner->addWidget(m_pListWidget);

    QLabel *pTitle = makeTitleLabel(tr("Special Characters"), 20, this);

    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(pTitle);
    pLayout->addLayout(pInner);

    connect(m_pListWidget, &QListWidget::itemClicked, this, &SpecialCharSelector::onItemClicked);
}

QMap<int, QString> SpecialCharSelector::createCharCodeMap() const
{
    QMap<int, QString> map;
    // A code listed twice keeps the name of its later row, so it still gets a single cell. Names
    // are read as Latin-1.
    for (const CharRow &row : kCharRows)
        map.insert(row.nCode, QString::fromLatin1(row.pszName));
    return map;
}

// Emits the code, not the character, and closes the selector after the receivers have been called.
void SpecialCharSelector::onItemClicked(QListWidgetItem *pItem)
{
    if (!pItem)
        return;
    emit charSelected(pItem->data(Qt::UserRole).toInt());
    hide();
}

SpecialCharItemDelegate::SpecialCharItemDelegate(QObject *pParent)
    : QStyledItemDelegate(pParent),
      m_colorSelected(QStringLiteral("#676767")),
      m_colorHover(QStringLiteral("#4d4d4d")),
      m_colorOutline(QStringLiteral("#f7941c"))
{
    m_fontChar.setPixelSize(14);
}

QSize SpecialCharItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return option.decorationSize;
}

void SpecialCharItemDelegate::paint(QPainter *pPainter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    pPainter->save();
    // The half pixel shift puts the one pixel outline on pixel centres, so it stays sharp.
    pPainter->translate(0.5, 0.5);
    const QRect &rc = option.rect;
    if (option.decorationPosition == QStyleOptionViewItem::Top) {
        QPainterPath path;
        // The full width is used, so neighbouring cells share a line: a 36 pixel cell at x = 0 has
        // its right edge at 36, where the next cell's left edge lies. With no spacing between
        // cells, the grid lines do not double.
        path.addRect(rc.left(), rc.top(), rc.width(), rc.height());
        if (option.state & QStyle::State_Selected)
            pPainter->fillPath(path, QBrush(m_colorSelected));
        else if (option.state & QStyle::State_MouseOver)
            pPainter->fillRect(rc, m_colorHover);
        pPainter->strokePath(path, QPen(m_colorOutline, 1));
    }
    pPainter->setFont(m_fontChar);
    pPainter->setPen(option.palette.color(QPalette::Text));
    // One QChar holds 16 bits, so codes must not exceed 0xFFFF; the cast would cut a larger one
    // down to its low 16 bits, 0x1F600 to 0xF600 for example.
    pPainter->drawText(rc, Qt::AlignCenter, QString(QChar(static_cast<ushort>(index.data(Qt::UserRole).toInt()))));
    pPainter->restore();
}
