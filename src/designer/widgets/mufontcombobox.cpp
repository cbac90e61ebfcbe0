/*
 * Offers the font controls of the editor: a family list in three groups, delegates that draw
 * family names in their own typeface, and a widget that joins family, size, colour and style.
 * Family names are gathered into string lists, from which the rows are rebuilt; each row carries
 * its lookup key, kind and tag in item roles, and the delegates read those roles back. The
 * combined widget is given values through setters and reports the author's edits through signals,
 * remembering the shown size to tell an edit from a repeat. A map from canvas to family box lets
 * one canvas hook refresh the right list.
 */
#include "widgets/mufontcombobox.h"

#include "canvas/mucanvas.h"
#include "model/document/mudocument.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mufontutils.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muwebsafefonts.h"
#include "model/resources/muresourcemanager.h"
#include "ui/iui.h"
#include "widgets/mucolorpicker.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Replaces a missing pixel size in row fonts, and is the fixed size at which the combo box
// delegate draws family names.
const int kEntryPixelSize = 14;
// Row tags kept under Qt::AccessibleDescriptionRole. The delegate compares against the same
// constants to tell a heading from a family, so rows and painting must change together.
const char* const kDescriptionParent = "parent";
const char* const kDescriptionChild = "child";

// Old bitmap and placeholder families that no page can use.
const char* const kNeverListed[] = {"Fixedsys", "Modern", "MS Sans Serif", "MS Serif", "Roman",
                                    "Script", "Small Fonts", "System", "Terminal"};

// Asks about the family the font requests, not the one Qt would substitute for it.
void writingSystemForFont(const QFont& font, bool* hasLatin)
{
    *hasLatin = QFontDatabase().writingSystems(font.family()).contains(QFontDatabase::Latin);
}

QFont withPixelSize(QFont font)
{
    // A font defined in points reports a pixel size of -1 and so gets 14 pixels; one that already
    // has a pixel size keeps it.
    if (font.pixelSize() <= 0)
        font.setPixelSize(kEntryPixelSize);
    return font;
}

// The option's font with the family when it is installed.
QFont sampleFont(const QStyleOptionViewItem& option, const QString& strFamily)
{
    QFont font = option.font;
    // A family that is not available leaves the option's font as it is, so the name is still drawn
    // in a known typeface.
    if (muFontAvailable(strFamily, false))
        font.setFamily(strFamily);
    return font;
}

QHash<MUCanvas*, QPointer<MUFontCombobox>>& canvasBoxes()
{
    // Created on first use. The QPointer values turn null when a box is deleted, so a lookup never
    // yields a dangling box.
    static QHash<MUCanvas*, QPointer<MUFontCombobox>> s_boxes;
    return s_boxes;
}

} // namespace

// Fills the box with the preset sizes up to and including nLargest. With 128 it adds 6 to 128 and
// leaves out 256.
void addFontSizePresets(QComboBox* pBox, int nLargest)
{
    // Must stay in ascending order, because the loop stops at the first size above the limit.
    static const char* const kSizes[] = {QT_TRANSLATE_NOOP("EditFontWidget", "6"),   QT_TRANSLATE_NOOP("EditFontWidget", "7"),
                                         QT_TRANSLATE_NOOP("EditFontWidget", "8"),   QT_TRANSLATE_NOOP("EditFontWidget", "9"),
                                         QT_TRANSLATE_NOOP("EditFontWidget", "10"),  QT_TRANSLATE_NOOP("EditFontWidget", "12"),
                                         QT_TRANSLATE_NOOP("EditFontWidget", "14"),  QT_TRANSLATE_NOOP("EditFontWidget", "16"),
                                         QT_TRANSLATE_NOOP("EditFontWidget", "18"),  QT_TRANSLATE_NOOP("EditFontWidget", "22"),
                                         QT_TRANSLATE_NOOP("EditFontWidget", "26"),  QT_TRANSLATE_NOOP("EditFontWidget", "30"),
                                         QT_TRANSLATE_NOOP("EditFontWidget", "36"),  QT_TRANSLATE_NOOP("EditFontWidget", "48"),
                                         QT_TRANSLATE_NOOP("EditFontWidget", "64"),  QT_TRANSLATE_NOOP("EditFontWidget", "128"),
                                         QT_TRANSLATE_NOOP("EditFontWidget", "256")};
    for (const char* pszSize : kSizes) {
        if (QByteArray(pszSize).toInt() > nLargest)
            break;
        // The limit is checked on the untranslated number, while the translated text is what the
        // box shows. MUEditingFontWidget reads that text back with toInt, so a translation has to
        // remain a plain number.
        pBox->addItem(QCoreApplication::translate("EditFontWidget", pszSize));
    }
}

// ---- MUFontCombobox ----

MUFontCombobox::MUFontCombobox(QWidget* parent)
    : QComboBox(parent)
{
    installEventFilter(new MUMouseWheelAdjustmentValue(this));
    setEditable(true);
    setMaxVisibleItems(14);
    // A typed family name confirmed with Return is not added to the list as a new row.
    setInsertPolicy(QComboBox::NoInsert);
    loadFonts();
    setItemDelegate(new MuFontComboBoxDelegate(this));
}

// Reads the web safe and installed families afresh and gives the box a new model. The Google
// families are left as they were last collected.
void MUFontCombobox::loadFonts()
{
    // Clearing the box and setting a model both move the current index, which must not look like a
    // choice by the author. The former blocking state is restored at the end, so a caller that had
    // already blocked signals keeps them blocked.
    const bool bBlocked = blockSignals(true);
    clear();
    // The box owns the model, and QComboBox::setModel deletes a previous model that the box owns,
    // so repeated loading does not pile models up.
    m_pModel = new QStandardItemModel(this);
    m_lsWebSafeFonts = loadWebSafeFonts();
    // A family that several foundries install is one family to a page, which
    // knows it by its name alone: it is listed once, by that name.
    m_lsSystemFonts.clear();
    for (const QString& strFamily : QFontDatabase().families(QFontDatabase::Any))
        m_lsSystemFonts << muPageFamilyName(strFamily);
    // Two installed names that reduce to the same page name would otherwise give two identical
    // rows.
    m_lsSystemFonts.removeDuplicates();
    reloadFontList();
    setModel(m_pModel);
    blockSignals(bBlocked);
}

QStringList MUFontCombobox::loadWebSafeFonts() const
{
    return muWebSafeFontFamilies();
}

// Rebuilds the rows from the three family lists in a fixed order: Google fonts with the entry for
// adding more, web safe fonts, then system fonts. Clearing the model drops the current row, so
// callers block signals, and one that needs the selection must save and restore it.
void MUFontCombobox::reloadFontList()
{
    if (!m_pModel)
        return;
    m_pModel->clear();
    // Clearing the model deletes its items, so the old pointer would dangle until the new entry is
    // made.
    m_pAddFontItem = nullptr;

    addGroupItem(tr("Google Fonts"));
    for (const QString& strFamily : qAsConst(m_lsGoogleFonts))
        addFontChildItem(strFamily, FontItem);

    auto* pAdd = new QStandardItem(tr("Add fonts..."));
    // The kind sets this entry apart from a family. It gets no lookup key under Qt::UserRole, so
    // looking up a family called like its label does not select it.
    pAdd->setData(AddFontItem, Qt::UserRole + 1);
    pAdd->setData(QLatin1String(kDescriptionChild), Qt::AccessibleDescriptionRole);
    pAdd->setData(withPixelSize(QFont(QStringLiteral("Arial"))), Qt::FontRole);
    m_pModel->appendRow(pAdd);
    m_pAddFontItem = pAdd;

    addGroupItem(tr("Web Safe Fonts"));
    for (const QString& strFamily : qAsConst(m_lsWebSafeFonts))
        addFontChildItem(strFamily, FontItem);

    addGroupItem(tr("System Fonts"));
    // Families of the web safe group are not repeated among the system fonts. Google families are
    // not skipped, so a family that is also installed can have two rows; a lookup by name then
    // finds the Google one, which comes first.
    QStringList lsSkipped = m_lsWebSafeFonts;
    for (const char* pszName : kNeverListed)
        lsSkipped << QLatin1String(pszName);
    for (const QString& strFamily : qAsConst(m_lsSystemFonts)) {
        // Names are compared with their case, so only an identical spelling is skipped.
        if (!lsSkipped.contains(strFamily, Qt::CaseSensitive))
            addFontChildItem(strFamily, FontItem);
    }
}

QStandardItem* MUFontCombobox::addGroupItem(const QString& title)
{
    auto* pItem = new QStandardItem(title);
    // Without Qt::ItemIsEnabled the heading cannot be picked from the list.
    pItem->setFlags(Qt::ItemIsSelectable);
    pItem->setData(QLatin1String(kDescriptionParent), Qt::AccessibleDescriptionRole);
    QFont font = withPixelSize(QFont());
    font.setWeight(QFont::Bold);
    // Headings are painted by the base delegate, which takes the bold font from this role.
    pItem->setData(font, Qt::FontRole);
    m_pModel->appendRow(pItem);
    return pItem;
}

QStandardItem* MUFontCombobox::addFontChildItem(const QString& family, FontKind kind)
{
    auto* pItem = new QStandardItem(family);
    // The lower-case name is the key setCurrentFontFamily searches for, so a family is found
    // whatever its case while the row shows the original spelling.
    pItem->setData(family.toLower(), Qt::UserRole);
    pItem->setData(int(kind), Qt::UserRole + 1);
    pItem->setData(QLatin1String(kDescriptionChild), Qt::AccessibleDescriptionRole);
    pItem->setData(withPixelSize(QFont(family)), Qt::FontRole);
    m_pModel->appendRow(pItem);
    return pItem;
}

// Selects the row of the family, or shows the name as plain text when the list has none, so a font
// that is not installed stays visible. The name is reduced to its page name and lower case first,
// to match the stored keys.
void MUFontCombobox::setCurrentFontFamily(const QString& family)
{
    // A project may hold a family as the list once named it, with its foundry.
    const int nRow =
        findData(muPageFamilyName(family).toLower(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(nRow);
    // Has to follow setCurrentIndex, since an index of -1 empties the edit text.
    if (nRow < 0)
        setEditText(family);
}

// Collects the document's Google families anew and rebuilds the list around them, keeping the
// shown family. A null document changes nothing; a document without a resource manager keeps the
// families collected before.
void MUFontCombobox::reloadGoogleFontDocument(MUDocument* document)
{
    if (!document)
        return;
    const bool bBlocked = blockSignals(true);
    // Saved as text rather than as a row, because the rebuild drops the selection and may shift
    // the rows.
    const QString strCurrent = currentText();
    if (MUResourceManager* pResources = document->getResourceManager()) {
        m_lsGoogleFonts.clear();
        const QList<MUResource*> lsFonts = pResources->getResourcesByType(MUResource::ResourceFont, true);
        for (MUResource* pResource : lsFonts)
            addToListGoogleFontItem(dynamic_cast<MUFontResource*>(pResource));
    }
    reloadFontList();
    setCurrentFontFamily(strCurrent);
    blockSignals(bBlocked);
}

void MUFontCombobox::addToListGoogleFontItem(MUFontResource* resource)
{
    // The caller's dynamic_cast gives null for a resource of another type, and a font resource may
    // have no Google information; neither adds a row.
    if (resource && resource->m_pGoogleFontInfo)
        m_lsGoogleFonts.append(resource->m_pGoogleFontInfo->getFamily());
}

// Names the box whose list follows the canvas. A null box ends the link, a null canvas is ignored,
// and a second box for the same canvas replaces the first.
void MUFontCombobox::setCanvasFontBox(MUCanvas* pCanvas, MUFontCombobox* pBox)
{
    if (!pCanvas)
        return;
    auto& boxes = canvasBoxes();
    if (!pBox) {
        boxes.remove(pCanvas);
        return;
    }
    // Connected only when the canvas is new to the map, so replacing its box does not add another
    // connection.
    if (!boxes.contains(pCanvas)) {
        // The key is only compared, never used, once the canvas is gone.
        QObject::connect(pCanvas, &QObject::destroyed, [pCanvas] { canvasBoxes().remove(pCanvas); });
    }
    boxes.insert(pCanvas, pBox);
    MUCanvasHooks& hooks = MUCanvas::hooks();
    // One hook serves every canvas, because it looks up the box by canvas when called. It is set
    // only if none is there yet. An unknown canvas or a deleted box gives null, and the call does
    // nothing.
    if (!hooks.reloadFontList) {
        hooks.reloadFontList = [](MUCanvas* pFrom, MUDocument* pDocument) {
            if (MUFontCombobox* pFound = canvasBoxes().value(pFrom))
                pFound->reloadGoogleFontDocument(pDocument);
        };
    }
}

// ---- delegates ----

MuFontComboBoxDelegate::MuFontComboBoxDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

// Chooses the font for a family name: the family itself if it is available and supports Latin,
// otherwise the option's font. A typeface too tall for the row, or the emoji font, gives way to
// the application's font.
QFont MuFontComboBoxDelegate::entryFont(const QStyleOptionViewItem& option, const QString& strFamily, int nRowHeight)
{
    const QFont sample = sampleFont(option, strFamily);
    bool bHasLatin = false;
    writingSystemForFont(sample, &bHasLatin);
    QFont font = bHasLatin ? sample : option.font;

    QFont enlarged = sampleFont(option, strFamily);
    // QFontInfo gives a point size even for a font set in pixels, where QFont::pointSize would
    // return -1. The division is on integers: 10 points become 15, and 9 become 13.
    enlarged.setPointSize(QFontInfo(font).pointSize() * 3 / 2);
    // The enlarged sample may be up to twice the row's height. For a row of 24 pixels, a height of
    // 48 still passes and 49 does not.
    if (QFontMetrics(enlarged).height() > 2 * nRowHeight || QFontInfo(font).family() == QLatin1String("Segoe UI Emoji"))
        font = QApplication::font();
    return font;
}

// Measures the text in the option's font at one and a half times its size, not in the family's
// typeface. Row height therefore does not depend on which family a row names, and entryFont can
// use it as a limit.
QSize MuFontComboBoxDelegate::rowSize(const QStyleOptionViewItem& option, const QString& strText, int nMargin)
{
    QFont font = withPixelSize(option.font);
    // Setting a point size replaces the pixel size, so the 14 pixels given to a font set in points
    // serve only as the base for the enlargement.
    font.setPointSize(QFontInfo(font).pointSize() * 3 / 2);
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(strText), metrics.height() + nMargin);
}

void MuFontComboBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QString strKind = index.data(Qt::AccessibleDescriptionRole).toString();
    // QComboBox::insertSeparator gives its rows this tag.
    if (strKind == QLatin1String("separator")) {
        painter->setPen(Qt::gray);
        const int nY = (option.rect.top() + option.rect.bottom()) / 2;
        painter->drawLine(option.rect.left(), nY, option.rect.right(), nY);
        return;
    }
    if (strKind != QLatin1String(kDescriptionChild)) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    const int nIndent = option.fontMetrics.horizontalAdvance(QStringLiteral("    "));
    const QString strName = index.data(Qt::DisplayRole).toString();
    const QRect textRect = option.rect.adjusted(nIndent, 0, 0, 0);

    const bool bSelected = option.state & QStyle::State_Selected;
    // The painter is saved only for a selected row, whose pen changes; the font is put back by
    // hand for both cases. The restore below has to keep the same condition.
    if (bSelected) {
        painter->save();
        painter->fillRect(option.rect, option.palette.brush(QPalette::Current, QPalette::Highlight));
        QPen pen(option.palette.brush(QPalette::Current, QPalette::HighlightedText), 0);
        pen.setCosmetic(true);
        painter->setPen(pen);
    }
    QFont font = entryFont(option, strName, sizeHint(option, index).height());
    // Overrides the size entryFont returned, so names are drawn at one size whatever typeface was
    // chosen.
    font.setPixelSize(kEntryPixelSize);
    const QFont previous = painter->font();
    painter->setFont(font);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, strName);
    painter->setFont(previous);
    if (bSelected)
        painter->restore();
}

QSize MuFontComboBoxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return rowSize(option, index.data(Qt::DisplayRole).toString(), m_nMargin);
}

MuFontListWidgetItemDelegate::MuFontListWidgetItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

// Draws a list row in three layers: the style's item panel, the name in its own typeface, and the
// focus frame. The style comes from the delegate's parent, so a parent that is not a widget falls
// back to the standard painting.
void MuFontListWidgetItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    auto* pWidget = qobject_cast<QWidget*>(parent());
    if (!pWidget) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyle* pStyle = pWidget->style();
    if (!pStyle)
        return;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->save();
    // The text is drawn with Qt::TextDontClip, so this clip is what keeps tall letters out of the
    // neighbouring rows.
    painter->setClipRect(opt.rect);
    pStyle->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, pWidget);

    const int nIndent = option.fontMetrics.horizontalAdvance(QStringLiteral("  "));
    const QString strName = index.data(Qt::DisplayRole).toString();
    const QRect textRect = option.rect.adjusted(nIndent, 0, 0, 0);
    const QFont font = MuFontComboBoxDelegate::entryFont(option, strName, sizeHint(option, index).height());
    const QFont previous = painter->font();
    // The size entryFont chose is kept here, unlike in the combo box, which forces a fixed pixel
    // size.
    painter->setFont(font);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, strName);
    painter->setFont(previous);

    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the part common to all style options, such as state, rectangle and palette;
        // the focus rectangle and background are then set for this row.
        focus.QStyleOption::operator=(opt);
        focus.rect = pStyle->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, pWidget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup group =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor = opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::Highlight
                                                                                             : QPalette::Window);
        pStyle->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, pWidget);
    }
    painter->restore();
}

QSize MuFontListWidgetItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return MuFontComboBoxDelegate::rowSize(option, index.data(Qt::DisplayRole).toString(), m_nMargin);
}

// ---- MUEditingFontWidget ----

MUEditingFontWidget::MUEditingFontWidget(QWidget* parent)
    : QWidget(parent)
{
    m_pFamilyBox = new MUFontCombobox(this);
    m_pFamilyBox->setObjectName(QStringLiteral("m_pFamilyBox"));
    m_pFamilyBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_pSizeBox = new QComboBox(this);
    m_pSizeBox->setObjectName(QStringLiteral("m_pSizeBox"));
    m_pSizeBox->setEditable(true);
    // A typed size is applied, not collected: the list keeps its entries, and
    // Return does not also pick a new row, which would report the size twice.
    m_pSizeBox->setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would turn a typed "1" into "10".
    m_pSizeBox->setCompleter(nullptr);
    m_pSizeBox->installEventFilter(new MUMouseWheelAdjustmentValue(m_pSizeBox));
    m_pSizeBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Typed sizes may go up to 256 although the presets end at 128. The range also admits -1 and
    // 0, which onFontSizeEdited turns back into the shown size.
    m_pSizeBox->lineEdit()->setValidator(new QIntValidator(-1, 256, m_pSizeBox));
    addFontSizePresets(m_pSizeBox, 128);
    // Adding the first preset to an empty combo box selects it, so the remembered size starts with
    // that row's value instead of being unset.
    m_nShownSize = m_pSizeBox->currentText().toInt();

    m_pSizeKeyframeButton = new QToolButton(this);
    m_pSizeKeyframeButton->setObjectName(QStringLiteral("m_pSizeKeyframeButton"));
    m_pSizeKeyframeButton->setProperty("isKeyframe", true);
    m_pColorButton = new QToolButton(this);
    m_pColorButton->setObjectName(QStringLiteral("m_pColorButton"));
    m_pOnlineFontButton = new QPushButton(QStringLiteral("Online font"), this);
    m_pOnlineFontButton->setObjectName(QStringLiteral("m_pOnlineFontButton"));
    m_pOnlineFontButton->hide();
    m_pColorPicker = new MUColorPicker(this);
    m_pColorPicker->setObjectName(QStringLiteral("m_pColorPicker"));

    IUi* pUi = ISingleton<IUi>::getInstance();
    const QString strImages = QStringLiteral(":/designer/images/");
    auto makeAction = [&](const char* pszName, const char* pszIcon) {
        auto* pAction = new QAction(pUi->getIcon(QLatin1String(pszIcon), IUi::ImageSize16, strImages), QString(), this);
        pAction->setObjectName(QLatin1String(pszName));
        pAction->setCheckable(true);
        return pAction;
    };
    m_pActBold = makeAction("m_pActBold", "text_bold");
    m_pActItalic = makeAction("m_pActItalic", "text_italic");
    m_pActStrikeOut = makeAction("m_pActStrikeOut", "text_strike_through");
    m_pActUnderline = makeAction("m_pActUnderline", "text_underline");
    m_pToolBar = new QToolBar(this);
    m_pToolBar->setObjectName(QStringLiteral("m_pToolBar"));
    m_pToolBar->addAction(m_pActBold);
    m_pToolBar->addAction(m_pActItalic);
    m_pToolBar->addAction(m_pActUnderline);
    m_pToolBar->addAction(m_pActStrikeOut);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pFamilyRow = new QHBoxLayout();
    pFamilyRow->addWidget(m_pFamilyBox);
    pFamilyRow->addWidget(m_pOnlineFontButton);
    pLayout->addLayout(pFamilyRow);
    auto* pSizeRow = new QHBoxLayout();
    pSizeRow->addWidget(new QLabel(QStringLiteral("Size"), this));
    pSizeRow->addWidget(m_pSizeKeyframeButton);
    pSizeRow->addWidget(m_pSizeBox);
    pSizeRow->addWidget(new QLabel(QStringLiteral("px"), this));
    pSizeRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pSizeRow->addWidget(new QLabel(QStringLiteral("Color"), this));
    pSizeRow->addWidget(m_pColorButton);
    pSizeRow->addWidget(m_pColorPicker);
    pLayout->addLayout(pSizeRow);
    pLayout->addWidget(m_pToolBar);

    // Comes after the presets are added, so the index change they cause is not reported as a size
    // chosen by the author.
    connectSignals();
    // Hidden by default, though getComponent still hands both buttons out.
    m_pColorButton->hide();
    m_pSizeKeyframeButton->hide();
}

// Drops the earlier connections first, so calling it again does not make one edit report twice.
void MUEditingFontWidget::connectSignals()
{
    disconnectSignals();
    // QComboBox::textActivated and QAction::triggered come from the user's action, not from
    // setting a value in code, so the family and style setters cause no reports. The size box uses
    // currentIndexChanged, which code does trigger; setFontSize blocks it for that reason.
    m_lsConnections
        << connect(m_pFamilyBox, &QComboBox::textActivated, this,
                   &MUEditingFontWidget::familyChanged)
        << connect(m_pSizeBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                   &MUEditingFontWidget::onFontSizeChanged)
        << connect(m_pSizeBox->lineEdit(), &QLineEdit::editingFinished, this, &MUEditingFontWidget::onFontSizeEdited)
        << connect(m_pColorPicker, &MUColorPicker::colorChanged, this, &MUEditingFontWidget::colorChanged)
        << connect(m_pActBold, &QAction::triggered, this, &MUEditingFontWidget::boldChanged)
        << connect(m_pActItalic, &QAction::triggered, this, &MUEditingFontWidget::italicChanged)
        << connect(m_pActUnderline, &QAction::triggered, this, &MUEditingFontWidget::underlineChanged)
        << connect(m_pActStrikeOut, &QAction::triggered, this, &MUEditingFontWidget::strikeoutChanged)
        << connect(m_pOnlineFontButton, &QPushButton::clicked, this, &MUEditingFontWidget::emitAddFont);
}

void MUEditingFontWidget::disconnectSignals()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_lsConnections))
        disconnect(connection);
    m_lsConnections.clear();
}

void MUEditingFontWidget::setFontFamily(const QString& strFamily)
{
    m_pFamilyBox->setCurrentFontFamily(strFamily);
}

// Shows a size without reporting it. The value -1 stands for no size to show: no row is selected
// and the field is empty.
void MUEditingFontWidget::setFontSize(int nSize)
{
    // Showing a value is no edit: the index change must not come back as
    // sizeChanged, connected or not.
    const QSignalBlocker blocker(m_pSizeBox);
    // Remembered because a size outside the presets has no row to read it back from.
    m_nShownSize = nSize;
    if (nSize == -1) {
        m_pSizeBox->setCurrentIndex(-1);
        m_pSizeBox->setEditText(QString());
        return;
    }
    const QString strSize = QString::number(nSize);
    // A size such as 11 has no row, so the index becomes -1 and the text is emptied; the next line
    // then writes 11. The order matters. Setting the text also clears the line edit's modified
    // flag, so the value does not count as typed.
    m_pSizeBox->setCurrentIndex(m_pSizeBox->findText(strSize));
    m_pSizeBox->setEditText(strSize);
}

void MUEditingFontWidget::setFontColor(const QColor& color)
{
    m_pColorPicker->setColor(color);
}

// Setting the check state does not emit QAction::triggered, so boldChanged is not sent. The other
// style setters rely on the same rule.
void MUEditingFontWidget::setFontBold(bool bBold)
{
    m_pActBold->setChecked(bBold);
}

void MUEditingFontWidget::setFontItalic(bool bItalic)
{
    m_pActItalic->setChecked(bItalic);
}

void MUEditingFontWidget::setFontUnderline(bool bUnderline)
{
    m_pActUnderline->setChecked(bUnderline);
}

void MUEditingFontWidget::setFontStrikeout(bool bStrikeout)
{
    m_pActStrikeOut->setChecked(bStrikeout);
}

// Gives access to the inner widgets by id; they stay owned by this widget. An id without a case
// gives null.
QWidget* MUEditingFontWidget::getComponent(ComponentId id) const
{
    switch (id) {
    case FontFamilyCombo:
        return m_pFamilyBox;
    case FontSizeCombo:
        return m_pSizeBox;
    case FontColorPicker:
        return m_pColorPicker;
    case SizeKeyframeButton:
        return m_pSizeKeyframeButton;
    case ColorToolButton:
        return m_pColorButton;
    case OnlineFontButton:
        return m_pOnlineFontButton;
    }
    return nullptr;
}

void MUEditingFontWidget::onFontSizeChanged(int nIndex)
{
    // No row is selected, so there is no list size to report; a typed size is handled by
    // onFontSizeEdited.
    if (nIndex < 0)
        return;
    // Return on a typed list size picks its row and then finishes the edit:
    // the row reports it, the finished edit must not report it again.
    m_pSizeBox->lineEdit()->setModified(false);
    m_nShownSize = m_pSizeBox->itemText(nIndex).toInt();
    emit sizeChanged(m_nShownSize);
}

// Takes a typed size when the line edit finishes, on Return or when the field is left. With 12
// shown, typing 20 shows and reports 20, while typing 0 brings 12 back and reports nothing.
void MUEditingFontWidget::onFontSizeEdited()
{
    QLineEdit* pEdit = m_pSizeBox->lineEdit();
    // Leaving the field without typing finishes the edit too; the modified flag tells that apart
    // from a real change.
    if (!pEdit->isModified())
        return;
    pEdit->setModified(false);
    // The size shown before the edit; the current row follows the shown size.
    const int nIndex = m_pSizeBox->currentIndex();
    const int nShown = nIndex >= 0 ? m_pSizeBox->itemText(nIndex).toInt() : m_nShownSize;
    const int nSize = pEdit->text().toInt();
    // A size below 1 draws no text and makes bad CSS; the shown size again
    // changes nothing. Either way the field shows the shown size.
    if (nSize < 1 || nSize == nShown) {
        // When no size was shown, nShown is -1, and this empties the field again.
        setFontSize(nShown);
        return;
    }
    // The new size is stored and shown before it is reported, so a receiver that calls setFontSize
    // in answer has the last word.
    setFontSize(nSize);
    emit sizeChanged(nSize);
}
