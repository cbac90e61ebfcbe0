/*
 * Shows and edits the text styling of the selected elements, along one of two paths. Outside text
 * editing, updateCurrentValue reads the selected texts into the widgets, and the widgets' slots
 * build commands of change-text actions, each a full copy of one element's text row with one slot
 * changed. While a text is being edited, the slots send editor commands instead, and
 * showTextFormat fills the widgets from the format report the document passes on. Both readers
 * drop the value connections while they write to the widgets and make them again at the end. Most
 * styling commands are waited for, because the next copy must be read from the texts as the last
 * command left them.
 */
#include "inspector/mutextelementpage.h"

#include "canvas/mucanvas.h"
#include "canvas/mutextcommands.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/mutextcommandvalidator.h"
#include "commands/muupdateviewinfo.h"
#include "commands/muwebfontactions.h"
#include "core/editormanager.h"
#include "inspector/muinspector.h"
#include "inspector/muinspectorpageinfo.h"
#include "inspector/mulayoutpagehelpers.h"
#include "inspector/muoverflowscrolls.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"
#include "model/elements/mutext.h"
#include "widgets/webfonts/muaddgooglefontdialog.h"
#include "ui/mueditor.h"
#include "ui/mupagerequest.h"
#include "widgets/mucolorpicker.h"
#include "widgets/mufontcombobox.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace MULayoutPage;

namespace {

// Keeps the override strip's markers under the tool bar's buttons: before
// each marker a fixed gap takes the distance from the previous button, as
// the bar lays its buttons out, and each marker takes its button's width.
// It follows the bar and its buttons as they move, resize, show or hide.
// Owned by the page.
class TextOverrideMarkerAligner : public QObject
{
public:
    // One button's place in the strip. The list must run in the bar's order from left to right,
    // because align() adds up the widths of the earlier slots to find the next gap.
    struct Slot {
        QAction *pAction;
        QWidget *pMarker;
        // The strip's layout owns the gap once it is added there, so this pointer is good only as
        // long as that layout lives.
        QSpacerItem *pGap;
    };
    // The buttons must already be on the bar: widgetForAction returns null for an action the bar
    // does not have, and that button would go unwatched. The buttons are watched themselves
    // because one that moves inside the bar sends the bar no move event.
    TextOverrideMarkerAligner(QWidget *pPage, QToolBar *pBar, QWidget *pStrip, QBoxLayout *pLayout,
                              const QList<Slot> &lsSlots)
        : QObject(pPage), m_pPage(pPage), m_pBar(pBar), m_pStrip(pStrip), m_pLayout(pLayout), m_lsSlots(lsSlots)
    {
        pBar->installEventFilter(this);
        pStrip->installEventFilter(this);
        for (const Slot &slot : m_lsSlots) {
            if (QWidget *pButton = pBar->widgetForAction(slot.pAction))
                pButton->installEventFilter(this);
        }
        align();
    }

    // Only listens: the base class's result lets each event go on to its widget.
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        switch (pEvent->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        // A changed gap or marker width itself leads to another layout request. That ends after
        // one more round, because align() then finds every width as it should be and asks for
        // nothing.
        case QEvent::LayoutRequest:
            align();
            break;
        default:
            break;
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    // Places the markers from left to right, with nUsed as the x in the strip where the last
    // marker ends. With no left margin and buttons 26 wide at x 4 and 32, the first gap is 4 and
    // nUsed becomes 30; the second gap is 2 and nUsed becomes 58. The sum holds only while the
    // strip's layout has no spacing of its own.
    void align()
    {
        // The bar and the strip are separate children of the page, so both are measured in the
        // page's coordinates before the strip's offset is taken away.
        const int nStripX = m_pStrip->mapTo(m_pPage, QPoint(0, 0)).x();
        int nUsed = m_pLayout->contentsMargins().left();
        bool bChanged = false;
        for (const Slot &slot : qAsConst(m_lsSlots)) {
            QWidget *pButton = m_pBar->widgetForAction(slot.pAction);
            int nGap = 0;
            int nWidth = 0;
            // A hidden button (vertical alignment with scrolling text) has
            // no place: its marker takes none either.
            if (pButton && slot.pAction->isVisible()) {
                const int nX = pButton->mapTo(m_pPage, QPoint(0, 0)).x() - nStripX;
                // A button that starts left of the last marker's end, as can happen before the bar
                // is laid out, gets no gap rather than a negative one.
                nGap = qMax(0, nX - nUsed);
                nWidth = pButton->width();
                nUsed += nGap + nWidth;
            }
            // Compared before it is set, so that an alignment that changes nothing does not start
            // another layout round.
            if (slot.pGap->sizeHint().width() != nGap) {
                slot.pGap->changeSize(nGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
                bChanged = true;
            }
            if (slot.pMarker->minimumWidth() != nWidth || slot.pMarker->maximumWidth() != nWidth) {
                slot.pMarker->setFixedWidth(nWidth);
                bChanged = true;
            }
        }
        // A spacer does not tell its layout that its size changed, so the layout has to be told to
        // drop the sizes it remembers.
        if (bChanged)
            m_pLayout->invalidate();
    }

    QWidget *m_pPage;
    QToolBar *m_pBar;
    QWidget *m_pStrip;
    QBoxLayout *m_pLayout;
    QList<Slot> m_lsSlots;
};

// Gives the family list the width of its longest name when the box is
// narrower, as the box may be in a narrow dock, and keeps the list on the
// box's screen. Owned by the box.
class TextFamilyListWidener : public QObject
{
public:
    // A combo box keeps its list view inside a popup container, and it is this container that gets
    // shown and sized. The filter therefore sits on the view's parent and not on the view.
    explicit TextFamilyListWidener(QComboBox *pBox) : QObject(pBox), m_pBox(pBox)
    {
        if (QWidget *pPopup = pBox->view()->parentWidget())
            pPopup->installEventFilter(this);
    }

    // Measures at every show, as the names in the list may have changed since the last one.
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Show && pWatched->isWidgetType())
            widen(static_cast<QWidget *>(pWatched));
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    void widen(QWidget *pPopup)
    {
        QAbstractItemView *pView = m_pBox->view();
        // The popup needs the widest name plus what it spends beside the viewport, such as frame
        // and scroll bar. With names 310 wide, a popup of 120 and a viewport of 100, that is 310 +
        // 120 - 100 = 330.
        const int nNeeded = pView->sizeHintForColumn(0) + pPopup->width() - pView->viewport()->width();
        if (nNeeded <= pPopup->width())
            return;
        QRect rect = pPopup->geometry();
        rect.setWidth(nNeeded);
        if (QScreen *pScreen = m_pBox->screen()) {
            const QRect available = pScreen->availableGeometry();
            // The width is cut to the screen first, so that the moves below can bring the popup
            // fully onto it. On a screen from 0 to 1919, a popup at x 1800 that needs 330 would
            // end at 2129; it is moved to end at 1919 and so starts at 1590.
            rect.setWidth(qMin(nNeeded, available.width()));
            if (rect.right() > available.right())
                rect.moveRight(available.right());
            // Checked last, so that the left edge, where the names begin, has the final say.
            if (rect.left() < available.left())
                rect.moveLeft(available.left());
        }
        pPopup->setGeometry(rect);
    }

    QComboBox *m_pBox;
};

using Id = MUElementCommandAction;

// Positions in the change-text action's parameters.
enum TextParam {
    // These positions must match the order in which prepareChangeTextPrams fills the list.
    // textAction checks the length of the list but not its order, so a slot moved there has to be
    // moved here too.
    ParamHtml = 1,
    ParamFamily = 2,
    ParamSize = 3,
    ParamBold = 4,
    ParamLetterSpace = 5,
    ParamWordSpace = 6,
    ParamItalic = 7,
    ParamUnderline = 8,
    ParamStrikeOut = 9,
    ParamColor = 10,
    ParamHighlight = 11,
    ParamLineHeight = 12,
    ParamIndent = 13,
    ParamHAlign = 14,
    ParamVAlign = 15,
    // This slot and the two after it say where the action writes, not how the text looks: the
    // inherit flags and the two halves of the layout key. setActionLayout fills them.
    TextParamInherits = 16,
    ParamH = 17,
    ParamV = 18,
    // The length a filled list must have: positions 0 to 18 make 19.
    TextParamCount = 19
};

// One function shared by all pages of this kind, made at first use. It stays empty until
// setCommandQueue gives it a target, and queue() then uses the validator instead.
MUTextElementPage::CommandQueue &commandQueue()
{
    static MUTextElementPage::CommandQueue fnQueue;
    return fnQueue;
}

// A change-text action read from the element's current layout, or null for
// an element without text.
MUElementCommandAction *textAction(MUDocument *pDocument, MUElement *pElement)
{
    // The slots a caller leaves alone keep what is read here, so the element must stand on the
    // wanted layout before this call. The caller owns the result until it adds it to a command.
    auto *pAction = new MUElementCommandAction(Id::ChangeText, pDocument, 1, false);
    pAction->prepareChangeTextPrams(pElement);
    // Another length means the list was not filled as a text row. Stopping here also protects the
    // callers, which reach into the list at fixed positions without a check of their own.
    if (pAction->m_lsParams.size() != TextParamCount) {
        delete pAction;
        return nullptr;
    }
    return pAction;
}

// Points a filled action at one layout. Call it after textAction, since the three slots must
// exist, and before the action goes into a command.
void setActionLayout(MUElementCommandAction *pAction, const QMap<int, bool> &mapInherits, const LayoutKey &layout)
{
    pAction->m_lsParams.at(TextParamInherits)->setValue(mapInherits);
    pAction->m_lsParams.at(ParamH)->setValue(layout.first);
    pAction->m_lsParams.at(ParamV)->setValue(layout.second);
}

// Keeps the parameter's kind: the action reads ints, reals, flags and texts.
void setParam(MUCmdParam *pParam, const QVariant &vValue)
{
    // type() returns the QVariant enumeration while the cases use QMetaType; the two share their
    // numbers for these kinds, hence the cast.
    switch (int(vValue.type())) {
    case QMetaType::Bool:
        pParam->setValue(vValue.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
        pParam->setValue(vValue.toInt());
        break;
    case QMetaType::Double:
        pParam->setValue(vValue.toDouble());
        break;
    // Whatever is not a flag or a number is stored as text. A QColor would end here as well, so
    // the colour slots pass the int of its rgba() value.
    default:
        pParam->setValue(vValue.toString());
        break;
    }
}

// Gives a property's slot in the action, or -1 for a property without one. removeOverride uses the
// result as an index unchecked, so a property added to its sender table needs a case here.
int paramOf(MU::ElementProperty eProperty)
{
    switch (eProperty) {
    case MU::PropFontFamily: return ParamFamily;
    case MU::PropFontSize: return ParamSize;
    case MU::PropBold: return ParamBold;
    case MU::PropLetterSpacing: return ParamLetterSpace;
    case MU::PropWordSpacing: return ParamWordSpace;
    case MU::PropItalic: return ParamItalic;
    case MU::PropUnderline: return ParamUnderline;
    case MU::PropStrikeOut: return ParamStrikeOut;
    case MU::PropTextColor: return ParamColor;
    case MU::PropHighlightColor: return ParamHighlight;
    case MU::PropLineHeight: return ParamLineHeight;
    case MU::PropTextIndent: return ParamIndent;
    case MU::PropTextAlignH: return ParamHAlign;
    case MU::PropTextAlignV: return ParamVAlign;
    default: return -1;
    }
}

QFrame *hLine(QWidget *pForm, const char *pszName)
{
    auto *pLine = new QFrame(pForm);
    pLine->setObjectName(QLatin1String(pszName));
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);
    return pLine;
}

} // namespace

// Builds the rows from top to bottom and creates the tool actions, but not the tool bars:
// buildToolLines adds those later and finds their place by the separator called line. No value
// signal is connected yet, so the values set here make no command.
void Ui_TextFormatPageUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("TextFormatPageUI"));
    verticalLayout = new QVBoxLayout(pForm);
    auto label = [&](const char *pszName) {
        auto *pLabel = new MUOverrideLabel(pForm);
        pLabel->setObjectName(QLatin1String(pszName));
        return pLabel;
    };
    auto keyButton = [&](const char *pszName) {
        return createStyledKeyframeButton(pForm, QLatin1String(pszName));
    };
    auto spin = [&](const char *pszName, int nMin, int nMax, const QString &strSuffix) {
        auto *pSpin = new MUSpinBox(pForm);
        pSpin->setObjectName(QLatin1String(pszName));
        pSpin->setRange(nMin, nMax);
        pSpin->setSuffix(strSuffix);
        pSpin->setMinimumWidth(60);
        // Without tracking, a typed number is reported when it is finished and not at each key.
        // Typing 120 then gives one change instead of three, for 1, 12 and 120.
        pSpin->setKeyboardTracking(false);
        return pSpin;
    };

    // One label and its field a row, so that the page fits the Properties
    // dock as it first opens, however long the names in the family list
    // are. The long highlight label has a row of its own, off the column of
    // the short ones.
    auto *pFontGrid = new QGridLayout();
    pFontGrid->setObjectName(QStringLiteral("fontGridLayout"));
    m_pLabelFontFamily = label("m_pLabelFontFamily");
    m_pComboFontFamily = new MUFontCombobox(pForm);
    m_pComboFontFamily->setObjectName(QStringLiteral("m_pComboFontFamily"));
    m_pComboFontFamily->setEditable(true);
    // A combo box is as wide as its longest entry by default, and installed
    // or web fonts can have very long names; the list shows them in full.
    m_pComboFontFamily->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Under the policy above, the width hint follows this number of characters instead of the
    // entries. The expanding size policy then lets the box take what the dock has to spare.
    m_pComboFontFamily->setMinimumContentsLength(6);
    m_pComboFontFamily->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pLabelFontSize = label("m_pLabelFontSize");
    m_pBtAddKeyframeFontSize = keyButton("m_pBtAddKeyframeFontSize");
    m_pComboFontSize = new MUComboBox(pForm);
    m_pComboFontSize->setObjectName(QStringLiteral("m_pComboFontSize"));
    m_pLabelPx = new QLabel(QStringLiteral("px"), pForm);
    auto *pSizeField = new QHBoxLayout();
    pSizeField->addWidget(m_pComboFontSize);
    pSizeField->addWidget(m_pLabelPx);
    pSizeField->addStretch();
    m_pColorLabel = label("m_pColorLabel");
    m_pBtAddKeyframeColor = keyButton("m_pBtAddKeyframeColor");
    m_pColorPicker = new MUColorPicker(pForm);
    m_pColorPicker->setObjectName(QStringLiteral("m_pColorPicker"));
    // The picker takes no focus by click or Tab, and the tab order below leaves both pickers out.
    m_pColorPicker->setFocusPolicy(Qt::NoFocus);
    m_pHighlightColorLabel = label("m_pHighlightColorLabel");
    m_pBtAddKeyframeHighlightColor = keyButton("m_pBtAddKeyframeHighlightColor");
    m_pHighlightColorPicker = new MUColorPicker(pForm);
    m_pHighlightColorPicker->setObjectName(QStringLiteral("m_pHighlightColorPicker"));
    m_pHighlightColorPicker->setFocusPolicy(Qt::NoFocus);
    pFontGrid->addWidget(m_pLabelFontFamily, 0, 0);
    // The family has no keyframe button, so its box starts in the buttons' column and runs across
    // the remaining three.
    pFontGrid->addWidget(m_pComboFontFamily, 0, 1, 1, 3);
    pFontGrid->addWidget(m_pLabelFontSize, 1, 0);
    pFontGrid->addWidget(m_pBtAddKeyframeFontSize, 1, 1);
    pFontGrid->addLayout(pSizeField, 1, 2, 1, 2);
    pFontGrid->addWidget(m_pColorLabel, 2, 0);
    pFontGrid->addWidget(m_pBtAddKeyframeColor, 2, 1);
    pFontGrid->addWidget(m_pColorPicker, 2, 2);
    // Column 3 takes the spare width, which keeps the labels, keyframe buttons and colour picker
    // together at the left.
    pFontGrid->setColumnStretch(3, 1);
    verticalLayout->addLayout(pFontGrid);
    auto *pHighlightRow = new QHBoxLayout();
    pHighlightRow->addWidget(m_pHighlightColorLabel);
    pHighlightRow->addWidget(m_pBtAddKeyframeHighlightColor);
    pHighlightRow->addWidget(m_pHighlightColorPicker);
    pHighlightRow->addStretch();
    verticalLayout->addLayout(pHighlightRow);

    m_pBtnMoreFont = new QPushButton(pForm);
    m_pBtnMoreFont->setObjectName(QStringLiteral("m_pBtnMoreFont"));
    auto *pMoreRow = new QHBoxLayout();
    pMoreRow->addWidget(m_pBtnMoreFont);
    pMoreRow->addStretch();
    verticalLayout->addLayout(pMoreRow);
    line = hLine(pForm, "line");
    verticalLayout->addWidget(line);
    // The two tool lines end up between line and this separator, as buildToolLines inserts them
    // directly after line.
    line2 = hLine(pForm, "line2");
    verticalLayout->addWidget(line2);

    gridLayout = new QGridLayout();
    m_pLabelWordSpace = label("m_pLabelWordSpace");
    m_pButtonAddKeyframeWordSpace = keyButton("m_pButtonAddKeyframeWordSpace");
    m_pSpinWordSpace = spin("m_pSpinWordSpace", -10000, 10000, QStringLiteral(" px"));
    m_pLabelLineHeight = label("m_pLabelLineHeight");
    m_pButtonAddKeyframeLineHeight = keyButton("m_pButtonAddKeyframeLineHeight");
    m_pSpinLineHeight = spin("m_pSpinLineHeight", 0, 10000, QStringLiteral(" %"));
    // The field is in percent while the elements hold a multiple, so 120 stands for 1.2. It is a
    // starting value that the first refresh replaces.
    m_pSpinLineHeight->setValue(120);
    m_pLabelLetterSpace = label("m_pLabelLetterSpace");
    m_pButtonAddKeyframeLetterSpace = keyButton("m_pButtonAddKeyframeLetterSpace");
    m_pSpinLetterSpace = spin("m_pSpinLetterSpace", -10000, 10000, QStringLiteral(" px"));
    m_pLabelTextIndent = label("m_pLabelTextIndent");
    m_pButtonAddKeyframeTextIndent = keyButton("m_pButtonAddKeyframeTextIndent");
    m_pSpinTextIndent = spin("m_pSpinTextIndent", -10000, 10000, QStringLiteral(" px"));
    // Word spacing, letter spacing, line height, indent: one a row.
    const QList<QList<QWidget *>> lsSpacingRows = {
        {m_pLabelWordSpace, m_pButtonAddKeyframeWordSpace, m_pSpinWordSpace},
        {m_pLabelLetterSpace, m_pButtonAddKeyframeLetterSpace, m_pSpinLetterSpace},
        {m_pLabelLineHeight, m_pButtonAddKeyframeLineHeight, m_pSpinLineHeight},
        {m_pLabelTextIndent, m_pButtonAddKeyframeTextIndent, m_pSpinTextIndent}};
    // Each row fills columns 0 to 2 with label, keyframe button and field; the empty column 3 is
    // then stretched to keep them at the left.
    for (int nRow = 0; nRow < lsSpacingRows.size(); ++nRow) {
        for (int nColumn = 0; nColumn < lsSpacingRows.at(nRow).size(); ++nColumn)
            gridLayout->addWidget(lsSpacingRows.at(nRow).at(nColumn), nRow, nColumn);
    }
    gridLayout->setColumnStretch(3, 1);
    verticalLayout->addLayout(gridLayout);
    line3 = hLine(pForm, "line3");
    verticalLayout->addWidget(line3);
    m_pRemoveOverrideText = label("m_pRemoveOverrideText");
    m_pRemoveOverrideText->setCursor(Qt::PointingHandCursor);
    auto *pRemoveRow = new QHBoxLayout();
    pRemoveRow->addWidget(m_pRemoveOverrideText);
    pRemoveRow->addStretch();
    verticalLayout->addLayout(pRemoveRow);

    // The actions belong to the form and are on no bar yet. Their order on the bars and their
    // groups are set in buildToolLines, not by the order of creation here.
    auto action = [&](const char *pszName, const char *pszIcon, bool bCheckable) {
        auto *pAction = new QAction(pForm);
        pAction->setObjectName(QLatin1String(pszName));
        pAction->setCheckable(bCheckable);
        pAction->setIcon(QIcon(QStringLiteral(":/designer/images/%1").arg(QLatin1String(pszIcon))));
        return pAction;
    };
    m_pActBold = action("m_pActBold", "text_bold_16.png", true);
    m_pActItalic = action("m_pActItalic", "text_italic_16.png", true);
    m_pActUnderline = action("m_pActUnderline", "text_underline_16.png", true);
    m_pActStrikeOut = action("m_pActStrikeOut", "text_strike_through_16.png", true);
    m_pActAlignLeft = action("m_pActAlignLeft", "text_align_left_16.png", true);
    m_pActAlignCenter = action("m_pActAlignCenter", "text_align_center_16.png", true);
    m_pActAlignRight = action("m_pActAlignRight", "text_align_right_16.png", true);
    m_pActAlignJustify = action("m_pActAlignJustify", "text_align_justify_16.png", true);
    m_pActAlignTop = action("m_pActAlignTop", "text_align_top_16.png", true);
    m_pActAlignCenterVertical = action("m_pActAlignCenterVertical", "text_align_middle_16.png", true);
    m_pActAlignBottom = action("m_pActAlignBottom", "text_align_bottom_16.png", true);
    m_pActSubScript = action("m_pActSubScript", "text_subscript_16.png", true);
    m_pActSuperScript = action("m_pActSuperScript", "text_superscript_16.png", true);

    // Set by hand because the fields are not created in the order they are shown: line height is
    // made before letter spacing but stands below it.
    QWidget::setTabOrder(m_pComboFontFamily, m_pComboFontSize);
    QWidget::setTabOrder(m_pComboFontSize, m_pSpinWordSpace);
    QWidget::setTabOrder(m_pSpinWordSpace, m_pSpinLetterSpace);
    QWidget::setTabOrder(m_pSpinLetterSpace, m_pSpinLineHeight);
    QWidget::setTabOrder(m_pSpinLineHeight, m_pSpinTextIndent);
    // Comes last, as it writes to nearly every widget and action made above.
    retranslateUi(pForm);
}

void Ui_TextFormatPageUI::retranslateUi(QWidget *pForm)
{
    // The context must be the same as in the QT_TRANSLATE_NOOP marks below, or the lookup finds no
    // translation and returns the source text.
    auto tr = [](const char *psz) { return QCoreApplication::translate("TextFormatPageUI", psz); };
    pForm->setWindowTitle(tr("Text"));
    m_pLabelFontFamily->setText(tr("Font"));
    m_pLabelFontSize->setText(tr("Size"));
    // Its label sits in another cell than the field's row of size and unit.
    m_pComboFontSize->setAccessibleName(tr("Font Size"));
    m_pColorLabel->setText(tr("Color"));
    m_pHighlightColorLabel->setText(tr("Highlight Color"));
    m_pBtnMoreFont->setText(tr("More Fonts"));
    m_pLabelWordSpace->setText(tr("Word Spacing"));
    m_pLabelLetterSpace->setText(tr("Letter Spacing"));
    m_pLabelLineHeight->setText(tr("Line Height"));
    m_pLabelTextIndent->setText(tr("Text Indent"));
    m_pRemoveOverrideText->setText(tr("Remove Text Override"));
    // The macro only marks the words for the translation tools and leaves them as they are; the
    // loop below does the translating, so the list can be walked again for another language.
    const QList<QPair<QAction *, const char *>> lsTexts = {
        {m_pActBold, QT_TRANSLATE_NOOP("TextFormatPageUI", "Bold")},
        {m_pActItalic, QT_TRANSLATE_NOOP("TextFormatPageUI", "Italic")},
        {m_pActUnderline, QT_TRANSLATE_NOOP("TextFormatPageUI", "Underline")},
        {m_pActStrikeOut, QT_TRANSLATE_NOOP("TextFormatPageUI", "Strikethrough")},
        {m_pActAlignLeft, QT_TRANSLATE_NOOP("TextFormatPageUI", "Align Left")},
        {m_pActAlignCenter, QT_TRANSLATE_NOOP("TextFormatPageUI", "Center")},
        {m_pActAlignRight, QT_TRANSLATE_NOOP("TextFormatPageUI", "Align Right")},
        {m_pActAlignJustify, QT_TRANSLATE_NOOP("TextFormatPageUI", "Justify")},
        {m_pActAlignTop, QT_TRANSLATE_NOOP("TextFormatPageUI", "Align Top")},
        {m_pActAlignCenterVertical, QT_TRANSLATE_NOOP("TextFormatPageUI", "Middle")},
        {m_pActAlignBottom, QT_TRANSLATE_NOOP("TextFormatPageUI", "Align Bottom")},
        {m_pActSubScript, QT_TRANSLATE_NOOP("TextFormatPageUI", "Subscript")},
        {m_pActSuperScript, QT_TRANSLATE_NOOP("TextFormatPageUI", "Superscript")}};
    for (const auto &text : lsTexts) {
        text.first->setText(tr(text.second));
        text.first->setToolTip(tr(text.second));
    }
}

// Replaces the queue for all pages at once, and an empty function brings the validator back.
// submitAndWait still ends its wait on the validator's commandSubmitted signal, whichever function
// is set.
void MUTextElementPage::setCommandQueue(CommandQueue fnQueue)
{
    commandQueue() = std::move(fnQueue);
}

// The order matters: setupUi makes the widgets and actions, buildToolLines the groups and markers,
// and only then can the value signals be connected. The size list is filled before that as well,
// so filling it cannot start a command.
MUTextElementPage::MUTextElementPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    setupUi(this);
    // Replaces the object name given in setupUi, so a lookup by name has to use this one and not
    // the member's name.
    m_pComboFontFamily->setObjectName(QStringLiteral("fontfamily_combobox"));
    new TextFamilyListWidener(m_pComboFontFamily);
    m_pComboFontSize->setEditable(true);
    // A typed size is applied, not collected: the list keeps its entries, and
    // Return does not also pick a new entry, a second command for one edit.
    m_pComboFontSize->setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would turn a typed "1" into "10".
    m_pComboFontSize->setCompleter(nullptr);
    m_pComboFontSize->setView(new QListView(m_pComboFontSize));
    m_pComboFontSize->setFixedWidth(70);
    // Keeps letters and negative numbers out of the field. A 0 still passes, and onFontSizeEdited
    // turns it down.
    m_pComboFontSize->lineEdit()->setValidator(new QIntValidator(0, 256, m_pComboFontSize));
    addFontSizePresets(m_pComboFontSize, 256);
    buildToolLines();
    m_pRemoveOverrideText->setShowMenu(false);
    m_pRemoveOverrideText->setOverride(true);
    // Kept apart from the value connections because these last as long as the page, while the
    // others are broken and made again at each refresh.
    auto &c = m_lsButtonConnections;
    c << connectAddKeyframe(m_pBtAddKeyframeColor, &QToolButton::clicked, MU::PropTextColor)
      << connectAddKeyframe(m_pBtAddKeyframeHighlightColor, &QToolButton::clicked, MU::PropHighlightColor)
      << connectAddKeyframe(m_pBtAddKeyframeFontSize, &QToolButton::clicked, MU::PropFontSize)
      << connectAddKeyframe(m_pButtonAddKeyframeLetterSpace, &QToolButton::clicked, MU::PropLetterSpacing)
      << connectAddKeyframe(m_pButtonAddKeyframeWordSpace, &QToolButton::clicked, MU::PropWordSpacing)
      << connectAddKeyframe(m_pButtonAddKeyframeLineHeight, &QToolButton::clicked, MU::PropLineHeight)
      << connectAddKeyframe(m_pButtonAddKeyframeTextIndent, &QToolButton::clicked, MU::PropTextIndent)
      << connect(m_pBtnMoreFont, &QPushButton::clicked, this, &MUTextElementPage::onMoreFontButtonClicked)
      << connect(m_pRemoveOverrideText, &MUOverrideLabel::clicked, this, &MUTextElementPage::onRemoveTextOverride);
    connectValueChangedSignals();
    // What an act or a switch has the page take.
    takeTypedBy(m_pComboFontSize, this, &MUTextElementPage::onFontSizeEdited);
    takeTypedBy(m_pComboFontFamily, this, &MUTextElementPage::onFontFamilyTextEnter);
}

MUTextElementPage::~MUTextElementPage()
{
    // The child widgets are deleted later, by the base class. With these connections broken first,
    // a signal sent during that time cannot reach slots of the part of the page that is already
    // gone.
    disconnectValueChangedSignals();
    for (const QMetaObject::Connection &connection : qAsConst(m_lsButtonConnections))
        disconnect(connection);
}

// Makes the two alignment groups, the two tool lines and their markers. It needs the layout and
// the actions from setupUi, and it must run before connectValueChangedSignals, which connects the
// groups and markers made here.
void MUTextElementPage::buildToolLines()
{
    m_pHAlignGroup = new QActionGroup(this);
    m_pHAlignGroup->setExclusive(true);
    for (QAction *pAction : {m_pActAlignLeft, m_pActAlignCenter, m_pActAlignRight, m_pActAlignJustify})
        m_pHAlignGroup->addAction(pAction);
    m_pVAlignGroup = new QActionGroup(this);
    m_pVAlignGroup->setExclusive(true);
    for (QAction *pAction : {m_pActAlignTop, m_pActAlignCenterVertical, m_pActAlignBottom})
        m_pVAlignGroup->addAction(pAction);

    // Two lines, so that the buttons fit a narrow dock: the styles (with
    // sub- and superscript while a text is edited), then the alignments.
    // Under each line its strip of override markers.
    m_pStyleSeparator = addToolLine({{m_pActBold, m_pOverrideBold = new MUOverrideLabel(this)},
                                     {m_pActItalic, m_pOverrideItalic = new MUOverrideLabel(this)},
                                     {m_pActUnderline, m_pOverrideUnderline = new MUOverrideLabel(this)},
                                     {m_pActStrikeOut, m_pOverrideStrikeout = new MUOverrideLabel(this)},
                                     {nullptr, nullptr},
                                     {m_pActSubScript, nullptr},
                                     {m_pActSuperScript, nullptr}},
                                    verticalLayout->indexOf(line) + 1);
    // Goes under the first line's strip, so the first addToolLine call must have stored that
    // strip. With line at index 3 of the layout, the first bar and strip take 4 and 5, and this
    // line takes 6 and 7.
    m_pAlignSeparator =
        addToolLine({{m_pActAlignLeft, m_pOverrideAlignLeft = new MUOverrideLabel(this)},
                     {m_pActAlignCenter, m_pOverrideAlignCenter = new MUOverrideLabel(this)},
                     {m_pActAlignRight, m_pOverrideAlignRight = new MUOverrideLabel(this)},
                     {m_pActAlignJustify, m_pOverrideAlignJustify = new MUOverrideLabel(this)},
                     {nullptr, nullptr},
                     {m_pActAlignTop, m_pOverrideAlignTop = new MUOverrideLabel(this)},
                     {m_pActAlignCenterVertical, m_pOverrideAlignMiddle = new MUOverrideLabel(this)},
                     {m_pActAlignBottom, m_pOverrideAlignBottom = new MUOverrideLabel(this)}},
                    verticalLayout->indexOf(m_lsOverrideStrips.constLast()) + 1);
    const QList<QPair<MUOverrideLabel *, const char *>> lsNames = {
        {m_pOverrideBold, "m_pOverrideBold"},
        {m_pOverrideItalic, "m_pOverrideItalic"},
        {m_pOverrideUnderline, "m_pOverrideUnderline"},
        {m_pOverrideStrikeout, "m_pOverrideStrikeout"},
        {m_pOverrideAlignLeft, "m_pOverrideAlignLeft"},
        {m_pOverrideAlignCenter, "m_pOverrideAlignCenter"},
        {m_pOverrideAlignRight, "m_pOverrideAlignRight"},
        {m_pOverrideAlignJustify, "m_pOverrideAlignJustify"},
        {m_pOverrideAlignTop, "m_pOverrideAlignTop"},
        {m_pOverrideAlignMiddle, "m_pOverrideAlignMiddle"},
        {m_pOverrideAlignBottom, "m_pOverrideAlignBottom"}};
    for (const auto &name : lsNames)
        name.first->setObjectName(QLatin1String(name.second));
    // Both separators must be known by now, as this call uses them.
    updateToolSeparators();
}

// Adds a bar and, directly below it, its strip, starting at layout position nAt. A pair without an
// action stands for a separator; a pair without a marker is a button that has no override to show.
// Returns the last separator added, or null if the list has none, which updateToolSeparators could
// not take.
QAction *MUTextElementPage::addToolLine(const QList<QPair<QAction *, MUOverrideLabel *>> &lsButtons, int nAt)
{
    const int nLine = m_lsToolBars.size();
    // The first line's object names have no suffix and the second line's end in 2, as in
    // textToolBar and textToolBar2.
    const QString strSuffix = nLine ? QString::number(nLine + 1) : QString();
    auto *pBar = new QToolBar(this);
    pBar->setObjectName(QStringLiteral("textToolBar") + strSuffix);
    // The fixed button size of 26 matches the width the markers start with below, before the
    // aligner first measures the buttons.
    pBar->setStyleSheet(QStringLiteral(
        "QToolBar{ border:0px; spacing: 2px;} QToolBar QToolButton {min-width: 26px; max-width: 26px; "
        "max-height: 26px; min-height: 26px;}"));
    pBar->setContentsMargins(0, 0, 0, 0);
    auto *pStrip = new QWidget(this);
    pStrip->setObjectName(QStringLiteral("overrideWidget") + strSuffix);
    // Five pixels hold a marker of 3 and the layout's margin of 1 above and below it.
    pStrip->setMaximumHeight(5);
    auto *pLayout = new QHBoxLayout(pStrip);
    pLayout->setObjectName(QStringLiteral("overrideWidgetLayout") + strSuffix);
    // Each marker sits under its button: the gaps before the markers follow
    // the bar's own layout (button spacing, separators), not fixed numbers.
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 1, 0, 1);
    QAction *pSeparator = nullptr;
    QList<TextOverrideMarkerAligner::Slot> lsSlots;
    for (const auto &button : lsButtons) {
        if (!button.first) {
            pSeparator = pBar->addSeparator();
            continue;
        }
        pBar->addAction(button.first);
        MUOverrideLabel *pMarker = button.second;
        if (!pMarker)
            continue;
        // Starts empty; the aligner gives it its width. It must come right before its marker in
        // the layout, as align() counts on the order of gap and marker.
        auto *pGap = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        pLayout->addItem(pGap);
        pMarker->setParent(pStrip);
        pMarker->setFixedWidth(26);
        pMarker->setMaximumHeight(3);
        pMarker->setProperty("line", true);
        pLayout->addWidget(pMarker);
        lsSlots.append({button.first, pMarker, pGap});
    }
    // Takes the rest of the strip, so that the layout does not spread the spare width among the
    // markers and undo their positions.
    pLayout->addStretch();
    verticalLayout->insertWidget(nAt, pBar);
    verticalLayout->insertWidget(nAt + 1, pStrip);
    // Made only when the bar has all its buttons and the strip all its markers, because it looks
    // the buttons up and aligns at once. The page owns it, so no pointer is kept.
    new TextOverrideMarkerAligner(this, pBar, pStrip, pLayout, lsSlots);
    m_lsToolBars << pBar;
    m_lsOverrideStrips << pStrip;
    return pSeparator;
}

// Has to be called after each change to the visibility of sub- and superscript or of the vertical
// group, since the separators do not follow by themselves.
void MUTextElementPage::updateToolSeparators()
{
    // A separator stands only between two shown groups.
    m_pStyleSeparator->setVisible(m_pActSubScript->isVisible() || m_pActSuperScript->isVisible());
    m_pAlignSeparator->setVisible(m_pVAlignGroup->isVisible());
}

void MUTextElementPage::setOverrideStripsShown(bool bShown)
{
    for (QWidget *pStrip : qAsConst(m_lsOverrideStrips)) {
        // Asks isHidden and not isVisible: a strip on a page that is itself not on screen is not
        // visible, though nobody has hidden it. Equal values here mean that the strip is in the
        // opposite state of the one wanted.
        if (pStrip->isHidden() == bShown)
            pStrip->setVisible(bShown);
    }
}

// The captions that also carry an override mark. The markers under the tool buttons are not among
// them, so code that must reach every mark has to handle those as well.
QList<MUOverrideLabel *> MUTextElementPage::valueLabels() const
{
    return {m_pLabelFontFamily, m_pLabelFontSize,   m_pColorLabel,      m_pHighlightColorLabel,
            m_pLabelLineHeight, m_pLabelTextIndent, m_pLabelWordSpace, m_pLabelLetterSpace};
}

// Must follow a disconnectValueChangedSignals, except for the first call. Qt accepts the same
// connection twice, and a second round without the break would run every slot twice for one
// change.
void MUTextElementPage::connectValueChangedSignals()
{
    auto &c = m_lsConnections;
    c << connect(m_pSpinWordSpace, QOverload<int>::of(&QSpinBox::valueChanged), this,
                 &MUTextElementPage::onWordSpaceChanged)
      << connect(m_pSpinLetterSpace, QOverload<int>::of(&QSpinBox::valueChanged), this,
                 &MUTextElementPage::onLetterSpaceChanged)
      << connect(m_pSpinTextIndent, QOverload<int>::of(&QSpinBox::valueChanged), this,
                 &MUTextElementPage::onTextIndentChanged)
      << connect(m_pSpinLineHeight, QOverload<int>::of(&QSpinBox::valueChanged), this,
                 &MUTextElementPage::onLineHeightChanged);
    for (MUSpinBox *pSpin : {m_pSpinWordSpace, m_pSpinLetterSpace, m_pSpinTextIndent, m_pSpinLineHeight})
        c << connect(pSpin, &QSpinBox::editingFinished, this, &MUAbstractInspectorPage::onResetWidgetCmdSrc);
    // triggered comes from a user's click and not from setChecked, unlike a spin box's
    // valueChanged, which also follows setValue.
    c << connect(m_pHAlignGroup, &QActionGroup::triggered, this, &MUTextElementPage::onAlignmentChanged)
      << connect(m_pVAlignGroup, &QActionGroup::triggered, this, &MUTextElementPage::onVerticalAlignmentChanged)
      << connect(m_pComboFontFamily, &QComboBox::textActivated, this,
                 &MUTextElementPage::onFontFamilyActivated)
      << connect(m_pComboFontSize->lineEdit(), &QLineEdit::editingFinished, this,
                 &MUTextElementPage::onFontSizeEdited)
      << connect(m_pComboFontSize, QOverload<int>::of(&QComboBox::activated), this,
                 &MUTextElementPage::onFontSizeSelected)
      << connect(m_pColorPicker, &MUColorPicker::colorChanged, this, &MUTextElementPage::onColorChanged)
      << connect(m_pHighlightColorPicker, &MUColorPicker::colorChanged, this,
                 &MUTextElementPage::onHighlightColorChanged)
      << connect(m_pActBold, &QAction::triggered, this, &MUTextElementPage::onBold)
      << connect(m_pActItalic, &QAction::triggered, this, &MUTextElementPage::onItalic)
      << connect(m_pActUnderline, &QAction::triggered, this, &MUTextElementPage::onUnderline)
      << connect(m_pActStrikeOut, &QAction::triggered, this, &MUTextElementPage::onStrikeout)
      << connect(m_pActSubScript, &QAction::triggered, this, &MUTextElementPage::onSubScript)
      << connect(m_pActSuperScript, &QAction::triggered, this, &MUTextElementPage::onSuperScript);
    // A name typed in full arrives here on Return, while textActivated above reports an entry
    // chosen from the list.
    if (m_pComboFontFamily->lineEdit())
        c << connect(m_pComboFontFamily->lineEdit(), &QLineEdit::returnPressed, this,
                     &MUTextElementPage::onFontFamilyTextEnter);
    for (MUOverrideLabel *pLabel : valueLabels())
        c << connect(pLabel, &MUOverrideLabel::removeOverride, this, &MUTextElementPage::removeOverride);
    // Marks under the tool buttons lead to the same slot as the captions; removeOverride tells
    // them apart by the sender.
    for (MUOverrideLabel *pMarker :
         {m_pOverrideBold, m_pOverrideItalic, m_pOverrideUnderline, m_pOverrideStrikeout, m_pOverrideAlignLeft,
          m_pOverrideAlignCenter, m_pOverrideAlignRight, m_pOverrideAlignJustify, m_pOverrideAlignTop,
          m_pOverrideAlignMiddle, m_pOverrideAlignBottom})
        c << connect(pMarker, &MUOverrideLabel::removeOverride, this, &MUTextElementPage::removeOverride);
}

// Decides which of the two paths a change takes. A page without an inspector counts as not
// editing.
bool MUTextElementPage::isEditingMode() const
{
    MUInspector *pInspector = getInspector();
    return pInspector && pInspector->isEditingText();
}

void MUTextElementPage::reloadWebFonts()
{
    if (MUDocument *pDocument = getDocument())
        m_pComboFontFamily->reloadGoogleFontDocument(pDocument);
}

void MUTextElementPage::setFontFamily(const QString &strFamily)
{
    QString strShown = strFamily;
    // Family names can come in quotes, as CSS writes names with spaces. They are dropped for the
    // display alone; the caller's string keeps them.
    strShown.remove(QLatin1Char('"'));
    m_pComboFontFamily->setCurrentFontFamily(strShown);
}

// Shows a size and remembers it for isShownSizeAgain. The value -1 stands for sizes that differ
// and leaves the box empty.
void MUTextElementPage::setFontSize(int nSize)
{
    m_nShownSize = nSize;
    if (nSize == -1) {
        m_pComboFontSize->setCurrentIndex(-1);
        return;
    }
    const QString strSize = QString::number(nSize);
    // The order matters: a size that is not in the list, such as 37, gives index -1, which clears
    // the field, and the next line writes the number back. Text set by the program also counts as
    // unmodified, so onFontSizeEdited does not take it for typed input.
    m_pComboFontSize->setCurrentIndex(m_pComboFontSize->findText(strSize));
    m_pComboFontSize->setEditText(strSize);
}

// Sorts an update into three cases: a format report from the text being edited fills the widgets,
// any other update during editing leaves the values alone, and outside editing everything is read
// again from the elements.
void MUTextElementPage::handleDocumentChanged(QObject *pUpdateInfo)
{
    // The cast is unchecked, so the caller must pass a MUUpdateViewInfo or null. Null falls
    // through to the cases below.
    auto *pInfo = static_cast<MUUpdateViewInfo *>(pUpdateInfo);
    if (pInfo && pInfo->cmd == MUCommandAction::TextFormatChanged && pInfo->params && !pInfo->params->isEmpty()) {
        updateUi();
        showTextFormat(pInfo->params->first()->getAsJsonObject());
        return;
    }
    // The values shown belong to the selection inside the text, so reading the elements here would
    // replace them with values of the whole element. Override marks have no meaning for such a
    // selection, and the strips are hidden.
    if (isEditingMode()) {
        updateUi();
        setOverrideStripsShown(false);
        return;
    }
    updateCurrentValue();
}

// Sets what depends on the mode and leaves the values as they are. Both ways of filling the page
// run it first, so that the buttons fit the mode before anything is shown in them.
void MUTextElementPage::updateUi()
{
    const bool bEditing = isEditingMode();
    m_pActSubScript->setVisible(bEditing);
    m_pActSuperScript->setVisible(bEditing);
    // Vertical alignment belongs to the whole element and has no editor command here, so its
    // buttons go away while a text is edited.
    m_pVAlignGroup->setVisible(!bEditing);
    updateToolSeparators();
    for (QToolButton *pButton :
         {m_pBtAddKeyframeFontSize, m_pBtAddKeyframeColor, m_pBtAddKeyframeHighlightColor,
          m_pButtonAddKeyframeWordSpace, m_pButtonAddKeyframeLetterSpace, m_pButtonAddKeyframeLineHeight,
          m_pButtonAddKeyframeTextIndent})
        pButton->setEnabled(!bEditing);
    // This can only switch the label off or leave it as it is. After editing, it is
    // updateCurrentValue that enables it again, once it knows whether a text differs.
    m_pRemoveOverrideText->setEnabled(!bEditing && m_pRemoveOverrideText->isEnabled());
    for (MUOverrideLabel *pLabel : valueLabels())
        pLabel->disableOverride(bEditing);
    auto *pInfo = dynamic_cast<MUInspectorPageInfo *>(m_pPageInfo);
    // The web fonts are loaded again only when the page info says they changed, and the mark is
    // then cleared so that the next refresh does not repeat the work.
    if (pInfo && pInfo->isFontsChanged()) {
        if (MUDocument *pDocument = getDocument())
            m_pComboFontFamily->reloadGoogleFontDocument(pDocument);
        pInfo->setFontsChanged(false);
    }
}

// Works in two halves: first every selected text adds its values to the agreements, then the
// widgets are filled from them. Elements that are not texts are passed over. A value on which the
// texts disagree is shown as unspecified or unchecked.
void MUTextElementPage::updateCurrentValue()
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    updateUi();
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    const bool bBreakpoints = pSymbol && pSymbol->hasResponsiveLayout();
    // Turns false at the first layout whose text differs from the base layout's, and then stays
    // so. The label that removes text overrides is enabled by it at the end.
    bool bSameText = true;
    bool bScrolls = false;
    MUAgreement<QString> family;
    MUAgreement<int> size, letter, word, lineHeight, indent, hAlign, vAlign;
    MUAgreement<QRgb> color, highlight;
    MUAgreement<bool> bold, italic, underline, strike;
    // The order is used further down, where lsInherits is read by number: 0 to 7 match lsLabels, 8
    // and 9 are the alignments, and 10 to 13 are word spacing, line height, letter spacing and
    // indent. A property put in between shifts all of these.
    const QVector<int> lsIds = {MU::PropFontFamily, MU::PropFontSize,    MU::PropTextColor,        MU::PropHighlightColor,
                                MU::PropBold,       MU::PropItalic,      MU::PropUnderline,    MU::PropStrikeOut,
                                MU::PropTextAlignH, MU::PropTextAlignV,  MU::PropWordSpacing,  MU::PropLineHeight,
                                MU::PropLetterSpacing, MU::PropTextIndent};
    QVector<MUAgreement<bool>> lsInherits(lsIds.size());
    for (MUElement *pElement : getSelectedElements()) {
        auto *pText = qobject_cast<MUText *>(pElement);
        if (!pText)
            continue;
        // One scrolling text in the selection is enough to take vertical alignment away for all.
        if (!bScrolls)
            bScrolls = scrolls(pElement->getOverFlowType());
        family.add(pText->getFontFamily());
        size.add(pText->getFontSize());
        bold.add(pText->getBold());
        color.add(pText->getColor().rgba());
        highlight.add(pText->getHighlightColor().rgba());
        letter.add(pText->getLetterSpace());
        word.add(pText->getWordSpace());
        // A multiple such as 1.15 times 100 can come out slightly below 115, and a plain cast
        // would show 114; it is rounded first.
        lineHeight.add(int(roundHalfUp(pText->getLineHeight() * 100)));
        indent.add(pText->getTextIndent());
        italic.add(pText->getItalic());
        underline.add(pText->getUnderline());
        strike.add(pText->getStrikeOut());
        hAlign.add(int(pText->getHAligment()));
        vAlign.add(int(pText->getVAlignment()));
        // Read only while it can still matter: without breakpoints there is nothing to compare,
        // and after the first difference the answer is known.
        const QString strBaseHtml = bBreakpoints && bSameText ? pText->getInnerHtml(kBaseLayout) : QString();
        // Neither isInherit nor the plain getInnerHtml is given a layout here, so what they return
        // depends on the layout the element stands on when forEachLayoutRead runs this.
        auto readLayout = [&] {
            for (int n = 0; n < lsIds.size(); ++n)
                lsInherits[n].add(pElement->isInherit(lsIds.at(n)));
            if (bBreakpoints && bSameText && pText->getInnerHtml() != strBaseHtml)
                bSameText = false;
        };
        forEachLayoutRead(pElement, pSymbol, readLayout);
    }

    // Filling a spin box sends valueChanged just as typing does, and each would become a command
    // that writes the shown value back. From here on, the function must not return before the
    // connections are made again at its end.
    disconnectValueChangedSignals();
    // Empty when the families differ. onAddGoogleFont goes back to this name when no font is
    // chosen.
    m_strFontFamily = family.agreed() ? family.value : QString();
    setFontFamily(m_strFontFamily);
    if (size.agreed())
        setFontSize(size.value);
    else
        setFontSize(-1);
    // Pressed only when all texts are bold. With a mixed selection the button is up, so the first
    // click makes them all bold.
    m_pActBold->setChecked(bold.agreed() && bold.value);
    m_pActItalic->setChecked(italic.agreed() && italic.value);
    m_pActUnderline->setChecked(underline.agreed() && underline.value);
    m_pActStrikeOut->setChecked(strike.agreed() && strike.value);
    if (color.agreed())
        m_pColorPicker->setColor(QColor::fromRgba(color.value));
    else
        m_pColorPicker->setUnspecifiedValue();
    if (highlight.agreed())
        m_pHighlightColorPicker->setColor(QColor::fromRgba(highlight.value));
    else
        m_pHighlightColorPicker->setUnspecifiedValue();
    auto show = [](MUSpinBox *pSpin, const MUAgreement<int> &value) {
        if (value.agreed())
            pSpin->setValue(value.value);
        else
            pSpin->setUnSpecifiedValue();
    };
    show(m_pSpinWordSpace, word);
    show(m_pSpinLetterSpace, letter);
    show(m_pSpinLineHeight, lineHeight);
    show(m_pSpinTextIndent, indent);
    auto uncheckAll = [](QActionGroup *pGroup) {
        pGroup->setExclusive(false);
        for (QAction *pAction : pGroup->actions())
            pAction->setChecked(false);
        pGroup->setExclusive(true);
    };
    const QList<QPair<int, QAction *>> lsH = {{Qt::AlignLeft, m_pActAlignLeft},
                                             {Qt::AlignHCenter, m_pActAlignCenter},
                                             {Qt::AlignRight, m_pActAlignRight},
                                             {Qt::AlignJustify, m_pActAlignJustify}};
    const QList<QPair<int, QAction *>> lsV = {{Qt::AlignTop, m_pActAlignTop},
                                             {Qt::AlignVCenter, m_pActAlignCenterVertical},
                                             {Qt::AlignBottom, m_pActAlignBottom}};
    if (hAlign.agreed()) {
        for (const auto &row : lsH)
            if (row.first == hAlign.value)
                row.second->setChecked(true);
    } else {
        uncheckAll(m_pHAlignGroup);
    }
    if (vAlign.agreed()) {
        for (const auto &row : lsV)
            if (row.first == vAlign.value)
                row.second->setChecked(true);
    } else {
        uncheckAll(m_pVAlignGroup);
    }
    m_pShownHAlign = m_pHAlignGroup->checkedAction();
    m_pShownVAlign = m_pVAlignGroup->checkedAction();
    // updateUi chose by mode alone; a scrolling text hides the group too. The separators are then
    // set once more, as one depends on this group.
    m_pVAlignGroup->setVisible(!bScrolls);
    updateToolSeparators();
    setOverrideStripsShown(true);
    const QList<MUOverrideLabel *> lsLabels = {m_pLabelFontFamily, m_pLabelFontSize, m_pColorLabel,
                                               m_pHighlightColorLabel, m_pOverrideBold, m_pOverrideItalic,
                                               m_pOverrideUnderline, m_pOverrideStrikeout};
    // Covers the first eight entries, where label and property have the same number. The spacing
    // labels follow by hand because the two alignments lie between.
    for (int n = 0; n < lsLabels.size(); ++n)
        setOverrideFromFlag(lsLabels.at(n), lsInherits.at(n));
    setOverrideFromFlag(m_pLabelWordSpace, lsInherits.at(10));
    setOverrideFromFlag(m_pLabelLineHeight, lsInherits.at(11));
    setOverrideFromFlag(m_pLabelLetterSpace, lsInherits.at(12));
    setOverrideFromFlag(m_pLabelTextIndent, lsInherits.at(13));
    // Only the marker under the shown alignment carries its mark.
    const QList<QPair<int, MUOverrideLabel *>> lsHMarkers = {{Qt::AlignLeft, m_pOverrideAlignLeft},
                                                            {Qt::AlignHCenter, m_pOverrideAlignCenter},
                                                            {Qt::AlignRight, m_pOverrideAlignRight},
                                                            {Qt::AlignJustify, m_pOverrideAlignJustify}};
    const QList<QPair<int, MUOverrideLabel *>> lsVMarkers = {{Qt::AlignTop, m_pOverrideAlignTop},
                                                            {Qt::AlignVCenter, m_pOverrideAlignMiddle},
                                                            {Qt::AlignBottom, m_pOverrideAlignBottom}};
    // All four buttons share one inherit flag. The markers that do not match are cleared on
    // purpose, as they could still carry a mark from the selection shown before.
    for (const auto &row : lsHMarkers) {
        if (!hAlign.state.isNull() && row.first == hAlign.value)
            setOverrideFromFlag(row.second, lsInherits.at(8));
        else
            row.second->setOverride(false);
    }
    for (const auto &row : lsVMarkers) {
        if (!bScrolls && !vAlign.state.isNull() && row.first == vAlign.value)
            setOverrideFromFlag(row.second, lsInherits.at(9));
        else
            row.second->setOverride(false);
    }
    m_pRemoveOverrideText->setVisible(bBreakpoints);
    // With the same text in every layout there is no override to remove. During editing the label
    // stays off, as in updateUi.
    m_pRemoveOverrideText->setEnabled(!bSameText && !isEditingMode());
    connectValueChangedSignals();
}

// Hands the command over without waiting. The caller gives it up with this call and must not use
// or delete it afterwards.
void MUTextElementPage::queue(MUCommand *pCommand, int nFormatCode)
{
    if (commandQueue())
        commandQueue()(pCommand, nFormatCode);
    else
        MUTextCommandValidator::getInstance()->addPendingCommand(pCommand, nFormatCode);
}

void MUTextElementPage::submitAndWait(MUCommand *pCommand, int nParamToRemove)
{
    // A selection that yields no action ends here, before any connection or wait is set up.
    pCommand = MUCommand::unlessEmpty(pCommand);
    if (!pCommand)
        return;
    // The next styling change is built from the texts as this one leaves
    // them: the page goes on once the command is in the history. The
    // author's input waits meanwhile; the queue gives up a text pass the
    // helper page does not answer in time, then hands the command over.
    MUTextCommandValidator *pQueue = MUTextCommandValidator::getInstance();
    // The connection and the pointer must both stand before the command is queued. The queue may
    // submit it within that very call, and the page would then miss the signal and wait until the
    // time limit.
    const QMetaObject::Connection connection =
        connect(pQueue, &MUTextCommandValidator::commandSubmitted, this, &MUTextElementPage::onCommandSubmitted);
    m_pWaitingCommand = pCommand;
    // Allows one answer time for each action and one more: three actions give four times
    // responseTimeout. The count is taken before queueing, because the command is not the page's
    // afterwards.
    const int nPasses = int(pCommand->getActions().size()) + 1;
    queue(pCommand, nParamToRemove);
    // Events run during the wait, so the page can be deleted in the middle of it. The guard ends
    // the wait in that case and keeps the lines below from touching members that are gone. The
    // command's pointer serves here only for comparison.
    QPointer<MUTextElementPage> self(this);
    MUPageRequest::waitUntil([self, pCommand] { return !self || self->m_pWaitingCommand != pCommand; },
                             nPasses * pQueue->responseTimeout());
    if (!self)
        return;
    // Also reached when time runs out. Clearing the pointer makes a late signal meaningless, and
    // breaking the connection keeps a second one from piling up with the next command.
    m_pWaitingCommand = nullptr;
    disconnect(connection);
}

// The validator's signal can concern a command from elsewhere, so only the one being waited for
// ends the wait. The pointer is cleared before settle(), so the wait's condition already holds by
// then.
void MUTextElementPage::onCommandSubmitted(MUCommand *pCommand)
{
    if (!pCommand || pCommand != m_pWaitingCommand)
        return;
    m_pWaitingCommand = nullptr;
    MUPageRequest::settle();
}

// Sends one instruction to the text being edited, as a name and a value in that order. Commands
// that need no value, such as bold, pass an empty one.
void MUTextElementPage::submitEditCommand(const QString &strName, const QString &strValue)
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    // Lives on the stack and runs outside the history: the change belongs to the editing in
    // progress and adds no step of its own to the document's history.
    MUCommand command(pDocument, QStringLiteral("Submit edit text command"), this, nullptr);
    auto *pAction = new MUCommandAction(MUCommandAction::TextEditorCommand, pDocument, 1, false);
    pAction->m_lsParams << new MUCmdParam(strName) << new MUCmdParam(strValue);
    command.addAction(pAction);
    MUCommand::runOutsideHistory(command);
}

// Describes an edit and leaves the walk over elements and layouts to editProperty. vParam is what
// the action stores and vKey what a keyframe gets; they differ for colours, where one is an int
// and the other a QColor.
void MUTextElementPage::changeValue(MU::ElementProperty eProperty, const QString &strText, int nParam,
                                    const QVariant &vParam, const QVariant &vKey, int nFormatCode)
{
    PropertyEdit edit;
    edit.eProperty = eProperty;
    edit.strText = strText;
    edit.bKeyAfterLoop = true;
    edit.vKeyValue = vKey;
    // Holds copies of its values, as it is run from editProperty. An element without a text row
    // adds nothing to the command, and the others go on.
    edit.fnAction = [this, nParam, vParam](MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                           const QMap<int, bool> &mapInherits, bool) {
        MUElementCommandAction *pAction = textAction(getDocument(), pElement);
        if (!pAction)
            return;
        setParam(pAction->m_lsParams.at(nParam), vParam);
        setActionLayout(pAction, mapInherits, layout);
        pCommand->addAction(pAction);
    };
    // Makes editProperty submit through the text queue with a wait, so the next change reads the
    // finished texts.
    edit.fnSubmit = [this, nFormatCode](MUCommand *pCommand) { submitAndWait(pCommand, nFormatCode); };
    editProperty(edit, nullptr);
}

// Counterpart of changeValue for properties that take no keyframe. It only builds the command, and
// the caller submits it. Given a command, it appends to it, which puts several changes into one
// undo step; without a document it returns what it was given, which may be null.
MUCommand *MUTextElementPage::changeFlag(MU::ElementProperty eProperty, const QString &strText, int nParam,
                                         const QVariant &vParam, MUCommand *pCommand)
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return pCommand;
    if (!pCommand)
        pCommand = new MUCommand(pDocument, strText, this, nullptr);
    LayoutRule rule;
    rule.nFlagProperty = eProperty;
    rule.bBaseAlwaysTakes = true;
    forEachLayoutOfEdit(getSelectedElements(), rule, [&](MUElement *pElement, const LayoutKey &key,
                                                        const LayoutOfEdit &layout) {
        // Starts empty for each layout, so the action carries the flag of the edited property and
        // not those of its neighbours.
        QMap<int, bool> mapInherits;
        MUElementProperty::updateInherit(mapInherits, eProperty, layout.bInherit);
        MUElementCommandAction *pAction = textAction(pDocument, pElement);
        if (!pAction)
            return;
        setParam(pAction->m_lsParams.at(nParam), vParam);
        setActionLayout(pAction, mapInherits, key);
        pCommand->addAction(pAction);
    });
    return pCommand;
}

void MUTextElementPage::onFontFamilyChanged(const QString &strFamily)
{
    // While a text is edited, a name that is already shown sends nothing, so pressing Return on an
    // unchanged name has no effect.
    if (isEditingMode()) {
        if (strFamily != m_strFontFamily)
            submitEditCommand(QLatin1String(MUTextCommands::FontName), strFamily);
        return;
    }
    submitAndWait(changeFlag(MU::PropFontFamily, tr("Change Font Family"), ParamFamily, strFamily),
                  FormatFontFamily);
}

void MUTextElementPage::onFontSizeChanged(int nSize)
{
    // A size below 1 draws no text and makes bad CSS.
    if (nSize < 1)
        return;
    if (isEditingMode()) {
        submitEditCommand(QLatin1String(MUTextCommands::FontSize), MUTextCommands::pxValue(nSize));
        return;
    }
    changeValue(MU::PropFontSize, tr("Change Font Size"), ParamSize, nSize, nSize, FormatFontSize);
}

void MUTextElementPage::onColorChanged(const QColor &color)
{
    if (isEditingMode()) {
        submitEditCommand(QLatin1String(MUTextCommands::ForeColor), MUTextCommands::colorValue(color));
        return;
    }
    // The colour goes to the action as an int, the kind its slot holds, and to a keyframe as a
    // QColor. The highlight colour does the same.
    changeValue(MU::PropTextColor, tr("Change Text Color"), ParamColor, int(color.rgba()), color, FormatColor);
}

void MUTextElementPage::onHighlightColorChanged(const QColor &color)
{
    if (isEditingMode()) {
        submitEditCommand(QLatin1String(MUTextCommands::BackColor), MUTextCommands::colorValue(color));
        return;
    }
    changeValue(MU::PropHighlightColor, tr("Change Highlight Color"), ParamHighlight, int(color.rgba()), color,
                FormatHighlightColor);
}

void MUTextElementPage::onWordSpaceChanged(int nValue)
{
    if (isEditingMode()) {
        submitEditCommand(QLatin1String(MUTextCommands::WordSpace), MUTextCommands::pxValue(nValue));
        return;
    }
    changeValue(MU::PropWordSpacing, tr("Change Word Spacing"), ParamWordSpace, nValue, nValue, FormatWordSpace);
}

void MUTextElementPage::onLetterSpaceChanged(int nValue)
{
    if (isEditingMode()) {
        submitEditCommand(QLatin1String(MUTextCommands::LetterSpace), MUTextCommands::pxValue(nValue));
        return;
    }
    changeValue(MU::PropLetterSpacing, tr("Change Letter Spacing"), ParamLetterSpace, nValue, nValue,
                FormatLetterSpace);
}

void MUTextElementPage::onLineHeightChanged(int nValue)
{
    if (isEditingMode()) {
        submitEditCommand(QLatin1String(MUTextCommands::LineHeight), MUTextCommands::lineHeightValue(nValue));
        return;
    }
    // Turns the field's percent back into the multiple the element holds, so 135 becomes 1.35. It
    // is the reverse of the step in updateCurrentValue and must change together with it. The
    // editor command above takes the percent as it is.
    const double dMultiple = nValue / 100.0;
    changeValue(MU::PropLineHeight, tr("Change Line Height"), ParamLineHeight, dMultiple, dMultiple,
                FormatLineHeight);
}

void MUTextElementPage::onTextIndentChanged(int nValue)
{
    if (isEditingMode()) {
        submitEditCommand(QLatin1String(MUTextCommands::TextIndent), MUTextCommands::pxValue(nValue));
        return;
    }
    changeValue(MU::PropTextIndent, tr("Change Text Indent"), ParamIndent, nValue, nValue, FormatTextIndent);
}

void MUTextElementPage::onBold(bool bChecked)
{
    if (isEditingMode()) {
        submitEditCommand(QLatin1String(MUTextCommands::Bold), QString());
        return;
    }
    // Bold, italic, underline and strikethrough share this pattern: the button's new state goes
    // into every selected text, and the command is queued without a wait.
    MUCommand *pCommand = changeFlag(MU::PropBold, tr("Bold"), ParamBold, bChecked);
    // An empty command is never handed over, so it has to be deleted here. Deleting null, the
    // result without a document, does nothing.
    if (pCommand && !pCommand->getActions().isEmpty())
        queue(pCommand, FormatBold);
    else
        delete pCommand;
}

void MUTextElementPage::onItalic(bool bChecked)
{
    if (isEditingMode()) {
        submitEditCommand(QLatin1String(MUTextCommands::Italic), QString());
        return;
    }
    MUCommand *pCommand = changeFlag(MU::PropItalic, tr("Italic"), ParamItalic, bChecked);
    if (pCommand && !pCommand->getActions().isEmpty())
        queue(pCommand, FormatItalic);
    else
        delete pCommand;
}

void MUTextElementPage::onUnderline(bool bChecked)
{
    if (isEditingMode()) {
        submitEditCommand(QLatin1String(MUTextCommands::Underline), QString());
        return;
    }
    MUCommand *pCommand = changeFlag(MU::PropUnderline, tr("Underline"), ParamUnderline, bChecked);
    if (pCommand && !pCommand->getActions().isEmpty())
        queue(pCommand, FormatUnderline);
    else
        delete pCommand;
}

void MUTextElementPage::onStrikeout(bool bChecked)
{
    if (isEditingMode()) {
        submitEditCommand(QLatin1String(MUTextCommands::StrikeThrough), QString());
        return;
    }
    MUCommand *pCommand = changeFlag(MU::PropStrikeOut, tr("Strikethrough"), ParamStrikeOut, bChecked);
    if (pCommand && !pCommand->getActions().isEmpty())
        queue(pCommand, FormatStrikeOut);
    else
        delete pCommand;
}

void MUTextElementPage::onAlignmentChanged(QAction *pAction)
{
    struct Row {
        QAction *pAction;
        int nAlign;
        const char *pszCommand;
    };
    // Ties each button to its two forms: the Qt flag an element stores and the command the editor
    // understands. A new button needs a row here, or its click is ignored.
    const Row rows[] = {{m_pActAlignLeft, Qt::AlignLeft, MUTextCommands::JustifyLeft},
                        {m_pActAlignCenter, Qt::AlignHCenter, MUTextCommands::JustifyCenter},
                        {m_pActAlignRight, Qt::AlignRight, MUTextCommands::JustifyRight},
                        {m_pActAlignJustify, Qt::AlignJustify, MUTextCommands::JustifyFull}};
    const Row *pRow = nullptr;
    for (const Row &row : rows) {
        if (row.pAction == pAction)
            pRow = &row;
    }
    if (!pRow)
        return;
    if (isEditingMode()) {
        submitEditCommand(QLatin1String(pRow->pszCommand), QString());
        return;
    }
    if (!pAction->isChecked() || pAction == m_pShownHAlign) {
        // The checked button clicked again stays checked.
        disconnectValueChangedSignals();
        pAction->setChecked(true);
        connectValueChangedSignals();
        return;
    }
    // By the time triggered arrives, the clicked button is already checked, so its state cannot
    // tell a repeat from a change; this pointer does. It is set before the wait, during which
    // other events can run.
    m_pShownHAlign = pAction;
    submitAndWait(changeFlag(MU::PropTextAlignH, tr("Change Text Alignment"), ParamHAlign, pRow->nAlign),
                  FormatAlignment);
}

void MUTextElementPage::onVerticalAlignmentChanged(QAction *pAction)
{
    // The group is hidden during editing, and there is no editor command to send for it.
    if (isEditingMode())
        return;
    int nAlign = 0;
    if (pAction == m_pActAlignTop)
        nAlign = Qt::AlignTop;
    else if (pAction == m_pActAlignCenterVertical)
        nAlign = Qt::AlignVCenter;
    else if (pAction == m_pActAlignBottom)
        nAlign = Qt::AlignBottom;
    else
        return;
    if (!pAction->isChecked() || pAction == m_pShownVAlign) {
        disconnectValueChangedSignals();
        pAction->setChecked(true);
        connectValueChangedSignals();
        return;
    }
    m_pShownVAlign = pAction;
    // Goes straight to processCommand, without the text queue and without a wait, unlike
    // horizontal alignment.
    processCommand(changeFlag(MU::PropTextAlignV, tr("Change Text Vertical Alignment"), ParamVAlign, nAlign));
}

// Sub- and superscript apply to part of a text and have no element property behind them. Their
// buttons are shown only during editing, so there is no second path.
void MUTextElementPage::onSubScript(bool)
{
    submitEditCommand(QLatin1String(MUTextCommands::SubScript), QString());
}

void MUTextElementPage::onSuperScript(bool)
{
    submitEditCommand(QStringLiteral("superscript"), QString());
}

void MUTextElementPage::onFontSizeEdited()
{
    QLineEdit *pEdit = m_pComboFontSize->lineEdit();
    // The signal comes on Return and again when the field loses focus. Only text that was typed
    // and not yet taken counts.
    if (!pEdit || !pEdit->isModified())
        return;
    // Cleared before the size is used, so that the loss of focus after Return finds nothing left
    // to apply.
    pEdit->setModified(false);
    // An empty field converts to 0, which the next check rejects just like a typed 0, and the last
    // shown size comes back.
    const int nSize = pEdit->text().toInt();
    if (nSize < 1 || isShownSizeAgain(nSize)) {
        setFontSize(m_nShownSize);
        return;
    }
    // Also records the new size, and does so before the command is waited for. The same size
    // reported again during that wait is then recognised.
    setFontSize(nSize);
    onFontSizeChanged(nSize);
}

void MUTextElementPage::onFontSizeSelected(int nIndex)
{
    // Enter on a typed list size picks the entry and then finishes the
    // edit: the entry makes the command, the finished edit none.
    if (QLineEdit *pEdit = m_pComboFontSize->lineEdit())
        pEdit->setModified(false);
    const int nSize = m_pComboFontSize->itemText(nIndex).toInt();
    if (isShownSizeAgain(nSize))
        return;
    // The box already shows the chosen entry, so only the remembered number has to follow, again
    // before the command goes out.
    m_nShownSize = nSize;
    onFontSizeChanged(nSize);
}

bool MUTextElementPage::isShownSizeAgain(int nSize) const
{
    // Every selected element has the shown size already. In a text being
    // edited the shown size is only that of the selection's start.
    return nSize == m_nShownSize && !isEditingMode();
}

void MUTextElementPage::onFontFamilyActivated(const QString &strText)
{
    // The list ends the choice of a font and the wish to add one in the same signal; the entry's
    // own data tells them apart, whatever its caption says.
    if (m_pComboFontFamily->currentData(Qt::UserRole + 1).toInt() == MUFontCombobox::AddFontItem) {
        // Opens the dialog from the event loop after a short delay, so that it does not run inside
        // the combo box's own signal.
        QTimer::singleShot(20, this, &MUTextElementPage::onAddGoogleFont);
        return;
    }
    onFontFamilyChanged(strText);
}

void MUTextElementPage::onFontFamilyTextEnter()
{
    // The caption of the add-font entry can also be typed, in upper or lower case, and then opens
    // the dialog. Anything else is taken as a family name as it stands.
    const QString strText = m_pComboFontFamily->currentText();
    if (m_pComboFontFamily->m_pAddFontItem
        && strText.compare(m_pComboFontFamily->m_pAddFontItem->text(), Qt::CaseInsensitive) == 0) {
        onAddGoogleFont();
        return;
    }
    onFontFamilyChanged(strText);
}

void MUTextElementPage::onMoreFontButtonClicked()
{
    onAddGoogleFont();
}

void MUTextElementPage::onAddGoogleFont()
{
    QLineEdit *pEdit = m_pComboFontFamily->lineEdit();
    // The dialog takes the focus and the font list can change while it is open. With the box and
    // its field silent, neither is mistaken for a choice of family. The earlier states are kept so
    // that both ways out can restore them.
    const bool bComboBlocked = m_pComboFontFamily->blockSignals(true);
    const bool bEditBlocked = pEdit ? pEdit->blockSignals(true) : false;
    QString strChosen;
    MUDocument *pDocument = getDocument();
    if (pDocument) {
        MUAddGoogleFontDialog dialog(this, Qt::Dialog | Qt::WindowCloseButtonHint);
        dialog.setDocument(pDocument);
        if (dialog.exec() == QDialog::Accepted) {
            // The actions for the downloaded fonts go in first, so a family change appended below
            // comes after the font it needs, and both are undone in one step.
            auto *pCommand = new MUCommand(pDocument, tr("Change Font Family"), this, nullptr);
            for (MUCommandAction *pAction : MUWebFontActions::addDownloadedFonts(pDocument))
                pCommand->addAction(pAction);
            strChosen = dialog.getSelectedFont();
            // Here the fonts are a command of their own: either no family was chosen, or it goes
            // to the text being edited as an editor command.
            if (strChosen.isEmpty() || isEditingMode()) {
                processCommand(pCommand);
                if (!strChosen.isEmpty()) {
                    submitEditCommand(QLatin1String(MUTextCommands::FontName), strChosen);
                    auto *pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->activeEditor());
                    if (MUCanvas *pCanvas = pEditor ? pEditor->getCanvas() : nullptr)
                        pCanvas->focusToMe();
                    // The combo follows the canvas's next report.
                    m_pComboFontFamily->blockSignals(bComboBlocked);
                    if (pEdit)
                        pEdit->blockSignals(bEditBlocked);
                    return;
                }
            } else {
                // Appends the family change to the command that already holds the fonts.
                // submitAndWait takes over the whole.
                submitAndWait(changeFlag(MU::PropFontFamily, tr("Change Font Family"), ParamFamily, strChosen,
                                         pCommand),
                              FormatFontFamily);
            }
        }
    }
    // After a cancelled dialog, or one without a choice, the box returns to the earlier family.
    // This happens while its signals are still blocked.
    m_pComboFontFamily->setCurrentFontFamily(strChosen.isEmpty() ? m_strFontFamily : strChosen);
    m_pComboFontFamily->blockSignals(bComboBlocked);
    if (pEdit)
        pEdit->blockSignals(bEditBlocked);
}

// Makes layouts take their text content from the base layout again, while their other settings
// stay as they are.
void MUTextElementPage::onRemoveTextOverride()
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!m_pPageInfo || !pSymbol || !getCurrentTimeline())
        return;
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    QVector<LayoutKey> lsLayouts;
    // On a breakpoint only that layout is reset; on the base layout every breakpoint is. With two
    // breakpoints and two texts selected, the second case makes four actions.
    if (current != kBaseLayout) {
        lsLayouts << current;
    } else if (MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager()) {
        lsLayouts = pBreakpoints->getAllBreakpointIds(false);
        lsLayouts.removeAll(kBaseLayout);
    }
    auto *pCommand = new MUCommand(pDocument, tr("Remove Text Override"), this, nullptr);
    for (MUElement *pElement : getSelectedElements()) {
        auto *pText = qobject_cast<MUText *>(pElement);
        const int nType = pElement->getType();
        if (!pText || (nType != MU::ElementText && nType != MU::ElementShape && nType != MU::ElementDiv
                       && nType != MU::ElementFreeForm))
            continue;
        for (const LayoutKey &key : qAsConst(lsLayouts)) {
            // textAction reads the layout the element stands on, so the element is moved there
            // first. Without this, the action would carry the styling of another layout.
            pElement->setCurrentLayoutID(key);
            MUElementCommandAction *pAction = textAction(pDocument, pElement);
            if (!pAction)
                continue;
            pAction->m_lsParams.at(ParamHtml)->setValue(pText->getInnerHtml(kBaseLayout));
            // Starts from the layout's own flags and changes only the one for the content, so
            // overrides of size, colour and the rest survive.
            QMap<int, bool> mapInherits = pElement->getInherits(key);
            mapInherits.insert(MU::PropTextContent, true);
            setActionLayout(pAction, mapInherits, key);
            pCommand->addAction(pAction);
        }
        // Puts the element back where it stood. It lies outside the inner loop and is reached even
        // when an action could not be made.
        pElement->setCurrentLayoutID(current);
    }
    submitAndWait(pCommand, FormatTextOverride);
}

void MUTextElementPage::removeOverride()
{
    if (isEditingMode())
        return;
    // Each caption or marker with the property it stands for. The four horizontal markers share
    // one property, as do the three vertical ones.
    const QList<QPair<QObject *, MU::ElementProperty>> lsSenders = {
        {m_pLabelFontFamily, MU::PropFontFamily},  {m_pLabelFontSize, MU::PropFontSize},
        {m_pColorLabel, MU::PropTextColor},            {m_pHighlightColorLabel, MU::PropHighlightColor},
        {m_pOverrideBold, MU::PropBold},           {m_pOverrideItalic, MU::PropItalic},
        {m_pOverrideUnderline, MU::PropUnderline}, {m_pOverrideStrikeout, MU::PropStrikeOut},
        {m_pOverrideAlignLeft, MU::PropTextAlignH}, {m_pOverrideAlignCenter, MU::PropTextAlignH},
        {m_pOverrideAlignRight, MU::PropTextAlignH}, {m_pOverrideAlignJustify, MU::PropTextAlignH},
        {m_pOverrideAlignTop, MU::PropTextAlignV}, {m_pOverrideAlignMiddle, MU::PropTextAlignV},
        {m_pOverrideAlignBottom, MU::PropTextAlignV}, {m_pLabelWordSpace, MU::PropWordSpacing},
        {m_pLabelLineHeight, MU::PropLineHeight},  {m_pLabelLetterSpace, MU::PropLetterSpacing},
        {m_pLabelTextIndent, MU::PropTextIndent}};
    int nProperty = -1;
    // sender() is set only while a signal is being delivered. Called directly, the slot finds no
    // match and leaves through the check below.
    for (const auto &row : lsSenders) {
        if (row.first == sender())
            nProperty = row.second;
    }
    MUDocument *pDocument = getDocument();
    if (nProperty < 0 || !pDocument)
        return;
    const auto eProperty = static_cast<MU::ElementProperty>(nProperty);
    const int nParam = paramOf(eProperty);
    // Relies on the order of MU::ElementProperty: the properties from text colour to text indent
    // must stay together for this range to be right.
    const bool bAnimatable = nProperty >= MU::PropTextColor && nProperty <= MU::PropTextIndent;
    OverrideRemoval removal;
    removal.eProperty = eProperty;
    removal.bAnimatable = bAnimatable;
    // The whole text row travels; only the property's slot changes.
    removal.fnValue = [pDocument, nParam](MUElement *pElement) {
        // The action serves only to read the slot and is deleted at once. An element without a
        // text row gives an invalid value.
        MUElementCommandAction *pAction = textAction(pDocument, pElement);
        const QVariant vValue = pAction ? pAction->m_lsParams.at(nParam)->getAsVariant() : QVariant();
        delete pAction;
        return vValue;
    };
    removal.fnAction = [pDocument, nParam, nProperty](MUCommand *pCommand, MUElement *pElement,
                                                      const LayoutKey &layout, const QMap<int, bool> &mapInherits,
                                                      const QVariant &vValue) {
        // Scrolling texts show no vertical alignment on this page, so they are left out here too.
        if (nProperty == MU::PropTextAlignV && scrolls(pElement->getOverFlowType()))
            return;
        MUElementCommandAction *pAction = textAction(pDocument, pElement);
        if (!pAction)
            return;
        // Writes to the same slot that fnValue reads, so the kind of the value fits.
        setParam(pAction->m_lsParams.at(nParam), vValue);
        setActionLayout(pAction, mapInherits, layout);
        pCommand->addAction(pAction);
    };
    removePropertyOverride(removal);
}

// Fills the widgets from a report about the text being edited, with the value connections off as
// in updateCurrentValue. Unlike there, each field has a single value, and nothing is shown as
// mixed.
void MUTextElementPage::showTextFormat(const QJsonObject &joFormat)
{
    const MUTextFormatReport report = MUTextFormatReport::fromJson(joFormat);
    disconnectValueChangedSignals();
    setFontFamily(report.fontName);
    // onFontFamilyChanged compares against this to skip a family the selection already has.
    m_strFontFamily = report.fontName;
    setFontSize(report.fontSize);
    m_pActBold->setChecked(report.bold);
    m_pActItalic->setChecked(report.italic);
    m_pActUnderline->setChecked(report.underline);
    m_pActStrikeOut->setChecked(report.strikethrough);
    m_pColorPicker->setColor(report.foreground);
    m_pHighlightColorPicker->setColor(report.background);
    // Checking one button releases the others of its group. A value outside these four leaves the
    // buttons as they were.
    switch (report.alignment) {
    case Qt::AlignLeft:
        m_pActAlignLeft->setChecked(true);
        break;
    case Qt::AlignRight:
        m_pActAlignRight->setChecked(true);
        break;
    case Qt::AlignHCenter:
        m_pActAlignCenter->setChecked(true);
        break;
    case Qt::AlignJustify:
        m_pActAlignJustify->setChecked(true);
        break;
    default:
        break;
    }
    m_pActSuperScript->setChecked(report.superscript);
    m_pActSubScript->setChecked(report.subscript);
    m_pSpinWordSpace->setValue(report.wordSpace);
    m_pSpinLetterSpace->setValue(report.letterSpace);
    m_pSpinLineHeight->setValue(int(roundHalfUp(report.lineHeight * 100)));
    m_pSpinTextIndent->setValue(report.textIndent);
    // Keep what the author is typing selected under the new report.
    bool bSelected = false;
    // Writing a value into a field drops the selection in it, and the next key would then add to
    // the number instead of replacing it. Only one field can have the focus, so the search stops
    // at the first, and the size box is tried last.
    for (MUSpinBox *pSpin : {m_pSpinWordSpace, m_pSpinTextIndent, m_pSpinLineHeight, m_pSpinLetterSpace}) {
        if (!bSelected && pSpin->hasFocus()) {
            pSpin->selectAll();
            bSelected = true;
        }
    }
    if (!bSelected && m_pComboFontSize->lineEdit() && m_pComboFontSize->lineEdit()->hasFocus())
        m_pComboFontSize->lineEdit()->selectAll();
    // Comes after all fields are filled and selected, so that nothing written above is sent back
    // to the editor as a change.
    connectValueChangedSignals();
}
