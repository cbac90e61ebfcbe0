/*
 * Shows and edits the picture of the selected images: its resource, and its offset and size, each
 * in px or percent. The four placement values go by one index, 0 to 3 for X, Y, width and height,
 * which ties together the table rows, the form fields, the slots and the action parameters.
 * updateCurrentValue reads the selection into the widgets with the value signals cut. A user's
 * edit runs the other way: a slot calls changeValue, changeUnit or removeOverride, which fills a
 * description with callbacks and hands it to the shared editing routines. Percent values are
 * stored as fractions, so 0.5 is shown as 50. Pictures from the resource picker and from a file
 * both end in setImageResource.
 */
#include "inspector/muimageelementpage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "core/hostseams.h"
#include "dialogs/muspritesheetgenerator.h"
#include "inspector/muinspectorresourcepicker.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/document/mudocument.h"
#include "model/io/mufilefailure.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/mulocationmanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelementproperty.h"
#include "model/elements/muimage.h"
#include "model/geometry/mumatrix4x4.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/imessagebox.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

using namespace MULayoutPage;

namespace {

// The four placement values as data: property, undo texts and the places
// in the placement action (value 1-4, unit 5-8, inherit map 9).
struct PlacementRow {
    MU::ElementProperty eProperty;
    // Both texts are kept untranslated. QT_TRANSLATE_NOOP only marks them for extraction, and tr()
    // looks them up when an edit is made, so the context in the table has to stay the name of the
    // page class.
    const char *pszValueText;
    const char *pszUnitText;
    double (MUImage::*pfnValue)() const;
    // The unit getters also have an overload that takes a layout, used in unitIn. The type of this
    // field picks the one without arguments, which reads the current layout.
    MU::MeasureUnit (MUImage::*pfnUnit)() const;
};
// The order of the rows is a contract: field(), the slot tables, the property list in
// updateCurrentValue and the parameter places all count the same way. Width, for example, is index
// 2, so its value is parameter 1 + 2 = 3 and its unit parameter 5 + 2 = 7.
const PlacementRow kPlacementRows[4] = {
    {MU::PropBackgroundX, QT_TRANSLATE_NOOP("MUImageElementPage", "Change Background Image X"),
     QT_TRANSLATE_NOOP("MUImageElementPage", "Change Background Image X Unit"), &MUImage::getBgImageX,
     &MUImage::getBgImageUnitX},
    {MU::PropBackgroundY, QT_TRANSLATE_NOOP("MUImageElementPage", "Change Background Image Y"),
     QT_TRANSLATE_NOOP("MUImageElementPage", "Change Background Image Y Unit"), &MUImage::getBgImageY,
     &MUImage::getBgImageUnitY},
    {MU::PropBackgroundWidth, QT_TRANSLATE_NOOP("MUImageElementPage", "Change Background Image Width"),
     QT_TRANSLATE_NOOP("MUImageElementPage", "Change Background Image W Unit"), &MUImage::getBgImageW,
     &MUImage::getBgImageUnitW},
    {MU::PropBackgroundHeight, QT_TRANSLATE_NOOP("MUImageElementPage", "Change Background Image Height"),
     QT_TRANSLATE_NOOP("MUImageElementPage", "Change Background Image H Unit"), &MUImage::getBgImageH,
     &MUImage::getBgImageUnitH},
};
constexpr int kImageParamInherits = 9;

MUImage *imageOf(MUElement *pElement)
{
    // Gives null for a null pointer and for any other kind of element; callers use that to pass
    // over the rest of a mixed selection.
    return qobject_cast<MUImage *>(pElement);
}

int unitIn(MUImage *pImage, int nIndex, const LayoutKey &layout)
{
    // Reads the unit in the given layout and leaves the element's current layout alone.
    // removeOverride uses it to compare the base layout's unit with the one in force. Any index
    // other than 0, 1 and 2 is taken as the height.
    switch (nIndex) {
    case 0:
        return int(pImage->getBgImageUnitX(layout));
    case 1:
        return int(pImage->getBgImageUnitY(layout));
    case 2:
        return int(pImage->getBgImageUnitW(layout));
    default:
        return int(pImage->getBgImageUnitH(layout));
    }
}

double valueOf(MUImage *pImage, int nIndex)
{
    // The index goes unchecked into the table, so it must be 0 to 3. The result is the stored
    // number: 50 percent comes back as 0.5, and 50 px as 50.
    return (pImage->*kPlacementRows[nIndex].pfnValue)();
}

int unitOf(MUImage *pImage, int nIndex)
{
    return int((pImage->*kPlacementRows[nIndex].pfnUnit)());
}

// The placement action for the image in its current layout, or null.
MUElementCommandAction *placementAction(MUElement *pElement)
{
    return preparedAction(pElement, MUElementCommandAction::ChangeBgImage, 12,
                          &MUElementCommandAction::prepareChangeBgImageParams);
}

// The picture's size in px along one axis (0 horizontal) in the current layout.
double pictureLength(MUImage *pImage, bool bHorizontal)
{
    const int nIndex = bHorizontal ? 2 : 3;
    const double dElement = bHorizontal ? pImage->getComputedW() : pImage->getComputedH();
    const double dValue = valueOf(pImage, nIndex);
    // A percent size is a fraction of the element: 0.25 of a 400 px wide element is 100 px. As the
    // unit is resolved here, the length is the same whether the width is stored as 100 px or as
    // 0.25.
    return unitOf(pImage, nIndex) == MU::UnitPercent ? dValue * dElement : dValue;
}

// The length 100 % of a placement value stands for in the current layout:
// the free room for the offsets, the element's size for the sizes.
double referenceLength(MUImage *pImage, int nIndex)
{
    switch (nIndex) {
    case 0:
        // With an element 400 px wide and a picture of 100 px, 100 percent is 300 px, so an offset
        // of 60 px equals 0.2, and 0.5 centres the picture. The result is 0 when the picture is as
        // wide as the element and negative when it is wider.
        return pImage->getComputedW() - pictureLength(pImage, true);
    case 1:
        return pImage->getComputedH() - pictureLength(pImage, false);
    case 2:
        return pImage->getComputedW();
    default:
        return pImage->getComputedH();
    }
}

// The other size of a linked width / height edit. nIndex is the edited size
// (2 width, 3 height), dNew its new stored value.
double linkedSize(MUImage *pImage, int nIndex, double dNew)
{
    // Zero takes both sizes to zero. The old proportion is then gone, and the next edit takes the
    // branches for an old value of 0.
    if (dNew == 0)
        return 0;
    const int nOther = nIndex == 2 ? 3 : 2;
    const double dOld = valueOf(pImage, nIndex);
    // Scales the other size by the same factor: at 200 by 100, a new width of 300 gives a height
    // of 100 * 300 / 200 = 150. Units play no part here, since the factor has none.
    if (dOld != 0)
        return valueOf(pImage, nOther) * dNew / dOld;
    // With an old value of 0 there is no proportion to keep, so the other size is given the same
    // length, converted where the units differ. A width of 0.5 in an element 400 px wide gives a
    // height of 200 px; a width of 100 px in an element 200 px high gives a height of 0.5. If the
    // units match, the number is copied as it is.
    const bool bPercent = unitOf(pImage, nIndex) == MU::UnitPercent;
    const bool bOtherPercent = unitOf(pImage, nOther) == MU::UnitPercent;
    const double dOwnElement = nIndex == 2 ? pImage->getComputedW() : pImage->getComputedH();
    const double dOtherElement = nIndex == 2 ? pImage->getComputedH() : pImage->getComputedW();
    if (bPercent && !bOtherPercent)
        return dOwnElement * dNew;
    if (!bPercent && bOtherPercent)
        // An element without that size has no fraction to give: 0.
        return dOtherElement != 0 ? dNew / dOtherElement : 0;
    return dNew;
}

} // namespace

// Creates the widgets as children of pForm, lays them out from top to bottom and sets the texts
// last. Nothing is connected here; the page does that once every widget exists.
void Ui_DODAImageUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("DODAImageUI"));
    pForm->setWindowTitle(QCoreApplication::translate("DODAImageUI", "Image"));
    const QString strIcons = QStringLiteral(":/designer/images/stylesheet/");
    // The call to arg belongs to the last literal alone, so the two helper styles pass through
    // unchanged. It replaces every %1 in that literal with the icon folder.
    pForm->setStyleSheet(
        keyframeButtonStyle() + unitCheckBoxStyle()
        + QStringLiteral("QCheckBox#m_pLinkBgImgWHCheckBox::indicator { width: 12px; height: 32px; }"
                         "QCheckBox#m_pLinkBgImgWHCheckBox::indicator:checked { image: url(%1link_width_height_12.png); }"
                         "QCheckBox#m_pLinkBgImgWHCheckBox::indicator:checked:hover,"
                         "QCheckBox#m_pLinkBgImgWHCheckBox::indicator:checked:focus"
                         " { image: url(%1link_width_height_hover_12.png); }"
                         "QCheckBox#m_pLinkBgImgWHCheckBox::indicator:unchecked"
                         " { image: url(%1unlink_width_height_12.png); }"
                         "QCheckBox#m_pLinkBgImgWHCheckBox::indicator:unchecked:hover,"
                         "QCheckBox#m_pLinkBgImgWHCheckBox::indicator:unchecked:focus"
                         " { image: url(%1unlink_width_height_hover_12.png); }")
              .arg(strIcons));
    auto *pLayout = new QVBoxLayout(pForm);
    auto *pSourceRow = new QHBoxLayout();
    label_7 = new QLabel(pForm);
    label_7->setObjectName(QStringLiteral("label_7"));
    m_pImageLineEdit = new QLineEdit(pForm);
    m_pImageLineEdit->setObjectName(QStringLiteral("m_pImageLineEdit"));
    m_pImageLineEdit->setReadOnly(true);
    pSourceRow->addWidget(label_7);
    pSourceRow->addWidget(m_pImageLineEdit);
    pLayout->addLayout(pSourceRow);
    auto *pAltRow = new QHBoxLayout();
    m_pAltLabel = new QLabel(pForm);
    m_pAltLabel->setObjectName(QStringLiteral("m_pAltLabel"));
    m_pAltLineEdit = new QLineEdit(pForm);
    m_pAltLineEdit->setObjectName(QStringLiteral("m_pAltLineEdit"));
    pAltRow->addWidget(m_pAltLabel);
    pAltRow->addWidget(m_pAltLineEdit);
    pLayout->addLayout(pAltRow);
    auto *pButtonRow = new QHBoxLayout();
    pButtonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pFromLibaryToolBtn = new QPushButton(pForm);
    m_pFromLibaryToolBtn->setObjectName(QStringLiteral("m_pFromLibaryToolBtn"));
    m_pFromLibaryToolBtn->setFocusPolicy(Qt::NoFocus);
    m_pFromFileToolBtn = new QPushButton(pForm);
    m_pFromFileToolBtn->setObjectName(QStringLiteral("m_pFromFileToolBtn"));
    m_pFromFileToolBtn->setFocusPolicy(Qt::NoFocus);
    pButtonRow->addWidget(m_pFromLibaryToolBtn);
    pButtonRow->addWidget(m_pFromFileToolBtn);
    pLayout->addLayout(pButtonRow);
    line = new QFrame(pForm);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    pLayout->addWidget(line);
    label = new QLabel(pForm);
    label->setObjectName(QStringLiteral("label"));
    pLayout->addWidget(label);

    auto *pGrid = new QGridLayout();
    pLayout->addLayout(pGrid);
    // Builds one placement row in four neighbouring cells: label, keyframe button, number, unit.
    // The pointers are taken by reference because the lambda fills the form's own members with the
    // new widgets.
    auto makeRow = [&](const QString &strName, int nRow, int nColumn, MUOverrideLabel *&pLabel,
                       QToolButton *&pButton, MUDoubleSpinBox *&pSpin, QCheckBox *&pUnit, const QString &strLabel,
                       double dMinimum) {
        pLabel = new MUOverrideLabel(pForm);
        pLabel->setObjectName(strLabel);
        pLabel->setFocusPolicy(Qt::NoFocus);
        pButton = createKeyframeButton(pForm, QStringLiteral("m_p%1BgImgAddKfButton").arg(strName));
        pSpin = new MUDoubleSpinBox(pForm);
        pSpin->setObjectName(QStringLiteral("m_p%1BgImgSpinBox").arg(strName));
        pSpin->setMinimumWidth(60);
        // Without keyboard tracking valueChanged waits until the typing is done. Otherwise typing
        // 120 would run changeValue for 1, 12 and 120 in turn.
        pSpin->setKeyboardTracking(false);
        pSpin->setDecimals(1);
        pSpin->setSingleStep(1);
        // The limits apply to the number shown, not to the stored one: in percent, 10000 is a
        // stored 100. Offsets may be negative, sizes start at 0.
        pSpin->setRange(dMinimum, 10000);
        pUnit = new QCheckBox(pForm);
        pUnit->setObjectName(QStringLiteral("m_pBgImgUnit%1").arg(strName));
        // Checked means px, unchecked percent, and the third state a selection with mixed units. A
        // click steps through all three states as well, so changeUnit has to deal with the middle
        // one.
        pUnit->setTristate(true);
        pUnit->setCheckState(Qt::Checked);
        pUnit->setFocusPolicy(Qt::NoFocus);
        pGrid->addWidget(pLabel, nRow, nColumn);
        pGrid->addWidget(pButton, nRow, nColumn + 1);
        pGrid->addWidget(pSpin, nRow, nColumn + 2);
        pGrid->addWidget(pUnit, nRow, nColumn + 3);
    };
    // One column (offsets above sizes) so that the page fits the narrow
    // properties dock; the link toggle stands beside the two sizes.
    makeRow(QStringLiteral("X"), 0, 0, m_pLabelX, m_pXBgImgAddKfButton, m_pXBgImgSpinBox, m_pBgImgUnitX,
            QStringLiteral("m_pLabelX"), -10000);
    makeRow(QStringLiteral("Y"), 1, 0, m_pLabelY, m_pYBgImgAddKfButton, m_pYBgImgSpinBox, m_pBgImgUnitY,
            QStringLiteral("m_pLabelY"), -10000);
    makeRow(QStringLiteral("W"), 2, 0, m_pLabelWidth, m_pWBgImgAddKfButton, m_pWBgImgSpinBox, m_pBgImgUnitW,
            QStringLiteral("m_pLabelWidth"), 0);
    makeRow(QStringLiteral("H"), 3, 0, m_pLabelHeight, m_pHBgImgAddKfButton, m_pHBgImgSpinBox, m_pBgImgUnitH,
            QStringLiteral("m_pLabelHeight"), 0);
    m_pLinkBgImgWHCheckBox = new QCheckBox(pForm);
    // The style sheet set above finds this box by its object name. Under another name it would
    // lose its size and its link pictures.
    m_pLinkBgImgWHCheckBox->setObjectName(QStringLiteral("m_pLinkBgImgWHCheckBox"));
    m_pLinkBgImgWHCheckBox->setLayoutDirection(Qt::RightToLeft);
    m_pLinkBgImgWHCheckBox->setFocusPolicy(Qt::NoFocus);
    pGrid->addWidget(m_pLinkBgImgWHCheckBox, 2, 4, 2, 1);
    // Column 5 holds no widget. It takes up the spare width, so that the rows stay together at the
    // left.
    pGrid->setColumnStretch(5, 1);
    m_pCreateSpriteSheetsBtn = new QPushButton(pForm);
    m_pCreateSpriteSheetsBtn->setObjectName(QStringLiteral("m_pCreateSpriteSheetsBtn"));
    m_pCreateSpriteSheetsBtn->setFocusPolicy(Qt::NoFocus);
    pGrid->addWidget(m_pCreateSpriteSheetsBtn, 4, 0, 1, 5);

    QWidget::setTabOrder(m_pImageLineEdit, m_pAltLineEdit);
    QWidget::setTabOrder(m_pAltLineEdit, m_pFromLibaryToolBtn);
    QWidget::setTabOrder(m_pFromLibaryToolBtn, m_pFromFileToolBtn);
    QWidget::setTabOrder(m_pFromFileToolBtn, m_pXBgImgSpinBox);
    QWidget::setTabOrder(m_pXBgImgSpinBox, m_pYBgImgSpinBox);
    QWidget::setTabOrder(m_pYBgImgSpinBox, m_pWBgImgSpinBox);
    QWidget::setTabOrder(m_pWBgImgSpinBox, m_pHBgImgSpinBox);
    // Has to come after the widgets are created, because it writes to the labels and buttons
    // through their pointers.
    retranslateUi(pForm);
}

void Ui_DODAImageUI::retranslateUi(QWidget *)
{
    label_7->setText(QCoreApplication::translate("DODAImageUI", "Source"));
    m_pAltLabel->setText(QCoreApplication::translate("DODAImageUI", "Alt Text"));
    m_pFromLibaryToolBtn->setText(QCoreApplication::translate("DODAImageUI", "From Resources"));
    m_pFromFileToolBtn->setText(QCoreApplication::translate("DODAImageUI", "From File"));
    label->setText(QCoreApplication::translate("DODAImageUI", "Background Image"));
    m_pLabelX->setText(QCoreApplication::translate("DODAImageUI", "X"));
    m_pLabelY->setText(QCoreApplication::translate("DODAImageUI", "Y"));
    m_pLabelWidth->setText(QCoreApplication::translate("DODAImageUI", "Width"));
    m_pLabelHeight->setText(QCoreApplication::translate("DODAImageUI", "Height"));
    m_pCreateSpriteSheetsBtn->setText(QCoreApplication::translate("DODAImageUI", "Create Sprite Sheet"));
}

MUImageElementPage::MUImageElementPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    ui.setupUi(this);
    // The form's text for a missing picture is neither shown nor read: no
    // field to type in.
    ui.m_pAltLabel->hide();
    ui.m_pAltLineEdit->hide();
    ui.m_pAltLineEdit->setReadOnly(true);
    connectValueChangedSignals();
    // The connections from here on are not kept in m_lsConnections, so they last for the life of
    // the page, also while updateCurrentValue has the value signals cut.
    connectAddKeyframe(ui.m_pXBgImgAddKfButton, &QToolButton::clicked, MU::PropBackgroundX);
    connectAddKeyframe(ui.m_pYBgImgAddKfButton, &QToolButton::clicked, MU::PropBackgroundY);
    connectAddKeyframe(ui.m_pWBgImgAddKfButton, &QToolButton::clicked, MU::PropBackgroundWidth);
    connectAddKeyframe(ui.m_pHBgImgAddKfButton, &QToolButton::clicked, MU::PropBackgroundHeight);
    connect(ui.m_pCreateSpriteSheetsBtn, &QPushButton::clicked, this,
            &MUImageElementPage::showSpriteSheetsGenerator);
    for (int n = 0; n < 4; ++n)
        connect(field(n).pSpinBox, &QDoubleSpinBox::editingFinished, this,
                &MUAbstractInspectorPage::onResetWidgetCmdSrc);
}

// Cuts the value signals while the page is still complete. The child widgets are destroyed later,
// by the QWidget destructor, when the slots of this class must no longer run.
MUImageElementPage::~MUImageElementPage()
{
    disconnectValueChangedSignals();
}

// Maps a placement index to its label, number and unit box, so that the code working on all four
// can loop. Index 3, the height, is the default case. The widgets still belong to the form; only
// pointers are handed out.
MUImageElementPage::Field MUImageElementPage::field(int nIndex) const
{
    switch (nIndex) {
    case 0:
        return {ui.m_pLabelX, ui.m_pXBgImgSpinBox, ui.m_pBgImgUnitX};
    case 1:
        return {ui.m_pLabelY, ui.m_pYBgImgSpinBox, ui.m_pBgImgUnitY};
    case 2:
        return {ui.m_pLabelWidth, ui.m_pWBgImgSpinBox, ui.m_pBgImgUnitW};
    default:
        return {ui.m_pLabelHeight, ui.m_pHBgImgSpinBox, ui.m_pBgImgUnitH};
    }
}

void MUImageElementPage::connectValueChangedSignals()
{
    using ValueSlot = void (MUImageElementPage::*)(double);
    using UnitSlot = void (MUImageElementPage::*)(int);
    const ValueSlot valueSlots[4] = {&MUImageElementPage::onBgImgXChanged, &MUImageElementPage::onBgImgYChanged,
                                     &MUImageElementPage::onBgImgWChanged, &MUImageElementPage::onBgImgHChanged};
    const UnitSlot unitSlots[4] = {&MUImageElementPage::onBgImgXUnitChanged, &MUImageElementPage::onBgImgYUnitChanged,
                                   &MUImageElementPage::onBgImgWUnitChanged, &MUImageElementPage::onBgImgHUnitChanged};
    // Drops the earlier connections first. The constructor and each refresh call this method, and
    // a doubled connection would run its slot twice for one edit.
    disconnectValueChangedSignals();
    m_lsConnections << connect(ui.m_pFromLibaryToolBtn, &QPushButton::clicked, this,
                               &MUImageElementPage::onImgFromLibraryChanged)
                    << connect(ui.m_pFromFileToolBtn, &QPushButton::clicked, this,
                               &MUImageElementPage::onImgFromFileChanged);
    for (int n = 0; n < 4; ++n) {
        const Field f = field(n);
        // All four labels share the removeOverride slot, which finds the field through sender();
        // the numbers and units have a slot each, picked by index.
        m_lsConnections << connect(f.pSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                                   valueSlots[n])
                        << connect(f.pUnit, &QCheckBox::stateChanged, this, unitSlots[n])
                        << connect(f.pLabel, &MUOverrideLabel::removeOverride, this,
                                   &MUImageElementPage::removeOverride);
    }
}

// Works in two passes: the first gathers what the selected images agree on, the second writes that
// into the widgets. Without a document it returns before any signal is cut, so the connections
// stay as they were.
void MUImageElementPage::updateCurrentValue()
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    const QList<MUElement *> lsElements = getSelectedElements();
    MUAgreement<QString> name;
    MUAgreement<MUResource *> resource;
    MUAgreement<QString> alt;
    MUAgreement<double> values[4];
    MUAgreement<int> units[4];
    QVector<MUAgreement<bool>> inherits;
    // Starts as true so that a selection without an image leaves the sprite sheet button disabled.
    bool bSmallPicture = true;
    MUResourceManager *pManager = pDocument->getResourceManager();
    for (MUElement *pElement : lsElements) {
        MUImage *pImage = imageOf(pElement);
        if (!pImage)
            continue;
        MUResource *pResource = pImage->getImageResource();
        name.add(pResource ? pResource->getName() : QString());
        resource.add(pResource);
        alt.add(pImage->getAlt());
        for (int n = 0; n < 4; ++n) {
            const int nUnit = unitOf(pImage, n);
            // Turns the stored fraction into the number shown: 0.25 becomes 25. changeValue
            // divides by 100 on the way back.
            values[n].add(nUnit == MU::UnitPercent ? valueOf(pImage, n) * 100 : valueOf(pImage, n));
            units[n].add(nUnit);
        }
        // The properties are listed in index order, because the second pass reads the flag of
        // field n from place n.
        gatherInherits(pElement, pSymbol, {MU::PropBackgroundX, MU::PropBackgroundY, MU::PropBackgroundWidth, MU::PropBackgroundHeight},
                       inherits);
        const QPixmap pixmap = pManager && pResource ? pManager->loadResouceAsPixmap(pResource) : QPixmap();
        // Each image overwrites the flag of the one before. That is enough, as the button also
        // needs a selection of exactly one element. An image without a loadable picture has a 0 by
        // 0 pixmap and counts as small; one of 4 by 100 does not, since both sides must be under
        // 8.
        bSmallPicture = pixmap.width() < 8 && pixmap.height() < 8;
    }
    // The setters below emit the same signals as a user's edit. With the slots still connected, a
    // mere refresh would write commands into the document.
    disconnectValueChangedSignals();
    ui.m_pImageLineEdit->setText(name.agreed() ? name.value : QString());
    ui.m_pAltLineEdit->setText(alt.agreed() ? alt.value : QString());
    // Kept for onImgFromLibraryChanged, which gives it to the picker and compares the answer with
    // it. It is null when the images have different resources.
    m_pCommonResource = resource.agreed() ? resource.value : nullptr;
    for (int n = 0; n < 4; ++n) {
        const Field f = field(n);
        // Units are compared before values, because the shown numbers alone can mislead: 50 px and
        // 50 percent both appear as 50.
        if (units[n].agreed()) {
            f.pSpinBox->setEnabled(true);
            const bool bPx = units[n].value == MU::UnitPx;
            setCheckState(f.pUnit, bPx ? Qt::Checked : Qt::Unchecked);
            // The decimals have to be set before the value, since the spin box rounds to the
            // decimals in force. Coming from px with 0 decimals, 33.3 percent would end up as 33.
            f.pSpinBox->setDecimals(bPx ? 0 : 1);
            f.pSpinBox->setSingleStep(bPx ? 1 : 0.1);
            if (values[n].agreed())
                f.pSpinBox->setValue(values[n].value);
            else
                f.pSpinBox->setUnSpecifiedValue();
        } else {
            // With mixed units a typed number would mean px for one image and percent for another,
            // so the field is locked until a common unit is chosen.
            f.pSpinBox->setEnabled(false);
            f.pSpinBox->setUnSpecifiedValue();
            setCheckState(f.pUnit, Qt::PartiallyChecked);
        }
        // The list is still empty if the selection holds no image, hence the check of its size
        // before reading.
        setOverrideFromFlag(f.pLabel, n < inherits.size() ? inherits.at(n) : MUAgreement<bool>());
    }
    ui.m_pCreateSpriteSheetsBtn->setEnabled(lsElements.size() == 1 && !bSmallPicture);
    connectValueChangedSignals();
}

void MUImageElementPage::onBgImgXChanged(double dBgImgX)
{
    // sender() is valid only while a slot runs for a signal, so the spin box is looked up here and
    // passed on as the source of the edit. The other three value slots do the same.
    changeValue(0, dBgImgX, qobject_cast<QWidget *>(sender()));
}

void MUImageElementPage::onBgImgYChanged(double dBgImgY)
{
    changeValue(1, dBgImgY, qobject_cast<QWidget *>(sender()));
}

void MUImageElementPage::onBgImgWChanged(double dBgImgW)
{
    changeValue(2, dBgImgW, qobject_cast<QWidget *>(sender()));
}

void MUImageElementPage::onBgImgHChanged(double dBgImgH)
{
    changeValue(3, dBgImgH, qobject_cast<QWidget *>(sender()));
}

// Describes the edit of one placement value and leaves going through the selection to
// editProperty. dValue is the number as shown; each image turns it into its stored form by its own
// unit.
void MUImageElementPage::changeValue(int nIndex, double dValue, QWidget *pSource)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol)
        return;
    // The link concerns only width and height, indices 2 and 3. For the offsets it is ignored, and
    // nOther below goes unused.
    const bool bLinked = nIndex >= 2 && ui.m_pLinkBgImgWHCheckBox->isChecked();
    const PlacementRow &row = kPlacementRows[nIndex];
    // The unit is asked of each image: a typed 30 is stored as 0.3 where the unit is percent and
    // as 30 where it is px.
    auto stored = [nIndex, dValue](MUImage *pImage) {
        return unitOf(pImage, nIndex) == MU::UnitPercent ? dValue / 100 : dValue;
    };
    PropertyEdit edit;
    edit.eProperty = row.eProperty;
    edit.strText = tr(row.pszValueText);
    // Turns away whatever is not an image. fnValue below relies on this, as it reads the image
    // without testing for null.
    edit.fnSkip = [](MUElement *pElement, const LayoutKey &) { return !imageOf(pElement); };
    edit.fnValue = [stored](MUElement *pElement, const LayoutKey &) { return QVariant(stored(imageOf(pElement))); };
    edit.fnAction = [this, nIndex, bLinked, stored](MUCommand *pCommand, MUElement *pElement,
                                                                  const LayoutKey &layout,
                                                                  const QMap<int, bool> &mapInherits, bool bKeyframe) {
        MUImage *pImage = imageOf(pElement);
        MUElementCommandAction *pAction = pImage ? placementAction(pElement) : nullptr;
        if (!pAction)
            return;
        const double dNew = stored(pImage);
        pAction->m_lsParams.at(1 + nIndex)->setValue(dNew);
        QMap<int, bool> mapCarried = mapInherits;
        double dOther = 0;
        const int nOther = nIndex == 2 ? 3 : 2;
        if (bLinked) {
            // Both sizes go into the same action. For a picture of 200 by 100 px and a new width
            // of 300, it carries 300 and 150, so one undo step takes back the pair.
            dOther = linkedSize(pImage, nIndex, dNew);
            pAction->m_lsParams.at(1 + nOther)->setValue(dOther);
            if (!bKeyframe) {
                const MU::ElementProperty eOther = kPlacementRows[nOther].eProperty;
                // editProperty is told of the edited property alone, so the flag of the linked
                // size is added to the map here. Where isOwnLayoutEdit holds, the linked size
                // stops inheriting; elsewhere it keeps the flag it has.
                MUElementProperty::updateInherit(mapCarried, eOther,
                                                 !isOwnLayoutEdit(layout) && pElement->isInherit(eOther));
            }
        }
        pAction->m_lsParams.at(kImageParamInherits)->setValue(mapCarried);
        pCommand->addAction(pAction);
        // In keyframe mode the linked size needs a keyframe of its own, again because editProperty
        // knows only the edited property.
        if (bLinked && bKeyframe) {
            addKeyframe(pElement, kPlacementRows[nOther].eProperty, pCommand, layout, dOther, true);
            // Puts the element back into the layout being edited after the keyframe work, since
            // the getters without a layout argument read the current one.
            pElement->setCurrentLayoutID(layout);
        }
    };
    editProperty(edit, pSource);
}

void MUImageElementPage::onBgImgXUnitChanged(int nState)
{
    changeUnit(0, nState);
}

void MUImageElementPage::onBgImgYUnitChanged(int nState)
{
    changeUnit(1, nState);
}

void MUImageElementPage::onBgImgWUnitChanged(int nState)
{
    changeUnit(2, nState);
}

void MUImageElementPage::onBgImgHUnitChanged(int nState)
{
    changeUnit(3, nState);
}

void MUImageElementPage::changeUnit(int nIndex, int nState)
{
    // Also keeps a click without a selection from switching the mixed box below.
    if (getSelectedElements().isEmpty())
        return;
    // A mixed box is no unit: it turns to px, which comes back here as 2.
    if (nState == Qt::PartiallyChecked) {
        // A click reaches this state too, on the way from percent (0) to px (2). Setting the box
        // emits stateChanged again, and that nested call does the switch; this one must end here,
        // or the switch would be made twice.
        field(nIndex).pUnit->setCheckState(Qt::Checked);
        return;
    }
    const PlacementRow &row = kPlacementRows[nIndex];
    UnitSwitch change;
    change.eProperty = row.eProperty;
    change.strText = tr(row.pszUnitText);
    change.nUnit = nState == Qt::Unchecked ? MU::UnitPercent : MU::UnitPx;
    change.fnUnit = [nIndex](MUElement *pElement) {
        MUImage *pImage = imageOf(pElement);
        // Anything but an image counts as already switched.
        return pImage ? unitOf(pImage, nIndex) : -1;
    };
    change.fnValue = [nIndex](MUElement *pElement) {
        MUImage *pImage = imageOf(pElement);
        return pImage ? valueOf(pImage, nIndex) : 0.0;
    };
    // Gives switchUnit the length that stands for 100 percent. For the offsets it depends on the
    // picture's size, so it is worked out for each image.
    change.fnReference = [nIndex](MUElement *pElement) {
        MUImage *pImage = imageOf(pElement);
        return pImage ? referenceLength(pImage, nIndex) : 0.0;
    };
    change.fnAction = [nIndex](MUCommand *pCommand, MUElement *pElement, const LayoutKey &,
                               const QMap<int, bool> &mapInherits, double dValue, int nUnit) {
        MUElementCommandAction *pAction = placementAction(pElement);
        if (!pAction)
            return;
        // Value and unit travel in one action, because either alone would change the meaning of
        // the other: 150 px with only its unit switched would read as 15000 percent.
        pAction->m_lsParams.at(1 + nIndex)->setValue(dValue);
        pAction->m_lsParams.at(5 + nIndex)->setValue(nUnit);
        pAction->m_lsParams.at(kImageParamInherits)->setValue(mapInherits);
        pCommand->addAction(pAction);
    };
    // The non-images of a mixed selection report no unit and are left alone.
    const auto fnUnit = change.fnUnit;
    // The wrapper turns the -1 of a non-image into the target unit, which makes it look switched
    // already. It calls a copy of the first function; going through change.fnUnit, it would call
    // itself without end.
    change.fnUnit = [fnUnit, nUnit = change.nUnit](MUElement *pElement) {
        const int n = fnUnit(pElement);
        return n < 0 ? nUnit : n;
    };
    switchUnit(change);
}

// Drops the current layout's own value for one placement property. The field is found by comparing
// sender() with the four labels, so a call from anywhere else does nothing.
void MUImageElementPage::removeOverride()
{
    int nIndex = -1;
    for (int n = 0; n < 4; ++n) {
        if (sender() == field(n).pLabel)
            nIndex = n;
    }
    if (nIndex < 0)
        return;
    OverrideRemoval removal;
    removal.eProperty = kPlacementRows[nIndex].eProperty;
    removal.bAnimatable = true;
    removal.fnValue = [nIndex](MUElement *pElement) {
        MUImage *pImage = imageOf(pElement);
        return pImage ? QVariant(valueOf(pImage, nIndex)) : QVariant();
    };
    removal.fnAction = [this, nIndex](MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                      const QMap<int, bool> &mapInherits, const QVariant &vValue) {
        MUImage *pImage = imageOf(pElement);
        MUElementCommandAction *pAction = pImage ? placementAction(pElement) : nullptr;
        if (!pAction)
            return;
        // Both units are read before the action is filled: the one in force now, and the one of
        // the base layout that the value is to follow again.
        const int nOwnUnit = unitOf(pImage, nIndex);
        const int nBaseUnit = unitIn(pImage, nIndex, kBaseLayout);
        pAction->m_lsParams.at(1 + nIndex)->setValue(vValue.toDouble());
        // The base unit goes along with the value. If the base has 0.5 in percent and this layout
        // 120 px, restoring the number alone would give 0.5 px.
        pAction->m_lsParams.at(5 + nIndex)->setValue(nBaseUnit);
        pAction->m_lsParams.at(kImageParamInherits)->setValue(mapInherits);
        pCommand->addAction(pAction);
        // Keyframes in this layout hold numbers in the old unit, so they are converted when the
        // unit changes. X and width are measured against the element's width, Y and height against
        // its height.
        if (nOwnUnit != nBaseUnit) {
            const bool bHorizontal = nIndex == 0 || nIndex == 2;
            changeAnimationUnit(pElement, kPlacementRows[nIndex].eProperty, nBaseUnit,
                                bHorizontal ? pElement->getComputedW(layout) : pElement->getComputedH(layout), layout,
                                pCommand, false);
            // Makes the given layout current again after the animation work, as changeValue does
            // after adding a keyframe.
            pElement->setCurrentLayoutID(layout);
        }
    };
    removePropertyOverride(removal);
}

// Adds one action for each selected image to the given command and then processes it, so all
// images change in one step. The caller may have put actions in the command already; they stay
// ahead of these.
void MUImageElementPage::setImageResource(MUResource *pResource, MUCommand *pCommand)
{
    for (MUElement *pElement : getSelectedElements()) {
        if (pElement->getType() != MU::ElementImage)
            continue;
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeImageResource, getDocument(), 2,
                                                   false);
        pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(pResource, false);
        pCommand->addAction(pAction);
    }
    processCommand(pCommand);
}

void MUImageElementPage::onImgFromLibraryChanged()
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    pDocument->pause();
    // With mixed pictures the common resource is null. Choosing the picture of one of the images
    // then still counts as a change and gives it to all of them.
    MUResource *pChosen = MUInspectorResourcePicker::pick(MUResource::ResourceImage, m_pCommonResource);
    // A cancelled picker hands the current resource back.
    if (!pChosen || pChosen == m_pCommonResource)
        return;
    setImageResource(pChosen, new MUCommand(pDocument, tr("Change Image"), this, nullptr));
}

void MUImageElementPage::refuseImage(const MUFileFailure &failure)
{
    // Both ways a file can fail end here, an unreadable picture and a failed import. The failure
    // brings the file and the reason; only the message for the user is added.
    failure.told(tr("Could not load the selected image.")).report();
}

// Imports a picture file as a new resource and gives it to the selected images. The file is
// checked first, then handed to the resource manager, and only after that is a command created, so
// a failure leaves no command behind.
void MUImageElementPage::onImgFromFileChanged()
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    pDocument->pause();
    MULocationManager *pLocations = MULocationManager::getInstance();
    const QString strFolder = pLocations->getImportFolder(pDocument, MULocationManager::ImportImageLocation);
    const QString strFile = IFileDialogProvider::instance()->getOpenFileName(
        this, tr("Insert Image"), strFolder,
        MUResource::getExtensionFilterString(MUResource::ResourceImage));
    if (strFile.isEmpty())
        return;
    QImageReader reader(strFile, muGetImageFormat(strFile));
    // The picture is decoded in full only to prove that it can be read; the result is thrown away
    // and the resource is made from the file.
    if (reader.read().isNull()) {
        refuseImage({QString(), strFile, reader.errorString()});
        return;
    }
    const QFileInfo info(strFile);
    // Reached only after a successful read, so a refused file does not change the remembered
    // folder. Nothing is stored if the dialog's starting folder was used.
    if (info.absolutePath() != strFolder)
        pLocations->setHistoryLocation(pDocument, MULocationManager::ImportImageLocation, info.absolutePath());
    auto *pResource = new MUResource();
    pResource->setName(info.completeBaseName());
    pResource->setFileName(info.fileName());
    pResource->setDataSize(info.size());
    // The manager receives the resource before there is a command, so it goes in marked as
    // deleted. The undoable part of adding it is left to createActionsForAddResource.
    pResource->setDeleted(true);
    // The content was read as a picture, whatever its suffix says: an
    // untyped resource would be the element's picture yet missing from the
    // image picker.
    pResource->setType(MUResource::ResourceImage);
    MUResourceManager *pManager = pDocument->getResourceManager();
    MUFileFailure failure{QString(), strFile, QString()};
    if (!pManager || !pManager->addResource(pResource, strFile, &failure)) {
        // A resource that was not added still belongs to this method and has to be freed here.
        // Without a manager, the failure reports the file but no reason.
        delete pResource;
        refuseImage(failure);
        return;
    }
    auto *pCommand = new MUCommand(pDocument, tr("Change Image"), this, nullptr);
    // The actions that add the resource go into the command before those that assign it, so that
    // it is in place when an image starts to use it.
    pCommand->createActionsForAddResource(pResource, false);
    setImageResource(pResource, pCommand);
}

void MUImageElementPage::showSpriteSheetsGenerator()
{
    MUSpriteSheetGenerator::showForImagePage(this, getDocument(), getSelectedElements(), m_pSpriteSheetDialog);
}
