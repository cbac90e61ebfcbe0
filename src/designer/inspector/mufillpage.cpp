/*
 * Shows the background fill of the selected elements, or of the selected scenes when no element is
 * selected, and turns edits of it into commands. Values travel from MUBackground through
 * updateCurrentValue into the widgets, and back from widget signals through the handlers into a
 * MUCommand that carries background actions per element and layout. Style and gradient type
 * switches go through styleOrTypeSwitch, the four values that can carry keyframes through
 * valueChange, and the rest through editValue. The page remembers the shown style and gradient
 * type, with -1 for mixed or not yet known, and updateUiByFillStyle derives visibility from them.
 * Widgets are filled while the change signals are disconnected, because a connected widget would
 * report the new value as a user edit.
 */
#include "inspector/mufillpage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "inspector/muinspector.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/io/mufilefailure.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/muscene.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/geometry/mumatrix4x4.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/imessagebox.h"
#include "widgets/muargbcolorpicker.h"
#include "widgets/mucolorpicker.h"
#include "widgets/mugradienteditor.h"
#include "widgets/muimagefillpanel.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace MULayoutPage;

namespace {

// Parameters of the background action (1002).
enum FillParam {
    // These numbers are positions in the action's m_lsParams, so they must stay in step with what
    // prepareChangeBackgroundParams sets up. Renumbering one here would make an edit overwrite a
    // different fill value.
    ParamStyle = 1,
    ParamGradientType = 2,
    ParamImage = 3,
    ParamImageFillType = 4,
    ParamSolid = 5,
    ParamAngle = 6,
    ParamOriginX = 7,
    ParamOriginY = 8,
    ParamSizeParam = 9,
    ParamShape = 10,
    ParamStopPositions = 11,
    ParamStopColors = 12,
    ParamInherits = 13,
    // removeOverride writes these two to aim an action at a layout other than the one it was
    // prepared from.
    ParamLayoutH = 14,
    ParamLayoutV = 15,
    // Passed to preparedAction as the size of the parameter list; a new parameter needs the next
    // index and a higher count.
    ParamCount = 16
};

// The image name is appended to a fixed resource folder, so callers pass a bare file name such as
// fill_none.png.
QString typeButtonStyle(const char *pszImage)
{
    return QStringLiteral("QToolButton { background-image: url(:/designer/images/stylesheet/%1);"
                          " background-position: center; background-repeat: no-repeat; }")
        .arg(QLatin1String(pszImage));
}

// The marker under a type button: a thin bar, coloured while the layout
// has a fill of its own.
QString lineMarkerStyle()
{
    return QStringLiteral("MUOverrideLabel { border: none; background: transparent; padding: 0px; }"
                          "MUOverrideLabel[overridden=\"true\"] { background: #e8912d; }");
}

// Packs a colour into the signed int that the action parameter takes. Opaque red, 0xffff0000,
// becomes -65536; the bits are unchanged, so reading them back as unsigned restores the colour. A
// variant that cannot convert to QColor yields an invalid colour, whose rgba is opaque black.
int argbOf(const QVariant &vValue)
{
    const QColor color = vValue.canConvert<QColor>() ? vValue.value<QColor>() : QColor();
    return static_cast<int>(color.rgba());
}

} // namespace

// Builds the widget tree from top to bottom: type buttons with their markers, a separator line,
// then the fill pane. Qt parents own the widgets, so the struct's pointers are valid as long as
// the form lives. Pane visibility is not decided here; the page does that in updateUiByFillStyle.
void Ui_FillPageUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("FillPageUI"));
    pForm->resize(218, 317);
    verticalLayout = new QVBoxLayout(pForm);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    m_pTypePane = new QWidget(pForm);
    m_pTypePane->setObjectName(QStringLiteral("m_pTypePane"));
    m_pTypePane->setFocusPolicy(Qt::NoFocus);
    typePaneLayout = new QVBoxLayout(m_pTypePane);
    typePaneLayout->setContentsMargins(0, 0, 0, 0);
    typePaneLayout->setSpacing(0);
    typeButtonsLayout = new QHBoxLayout();
    typeButtonsLayout->setSpacing(0);
    // Creates one checkable button and appends it to the row, so the order of the calls is the
    // order on screen. Auto-exclusion works among buttons with the same parent, which is why they
    // are all created on m_pTypePane: checking one unchecks the others.
    auto typeButton = [&](const char *pszName, const char *pszImage) {
        auto *pButton = new QToolButton(m_pTypePane);
        pButton->setObjectName(QLatin1String(pszName));
        pButton->setMinimumSize(30, 30);
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setCheckable(true);
        pButton->setAutoExclusive(true);
        pButton->setStyleSheet(typeButtonStyle(pszImage));
        typeButtonsLayout->addWidget(pButton);
        return pButton;
    };
    m_pRadioNoFill = typeButton("m_pRadioNoFill", "fill_none.png");
    m_pRadioNoFill->setMaximumWidth(30);
    m_pRadioSolid = typeButton("m_pRadioSolid", "fill_solid.png");
    m_pRadioSolid->setAutoRepeat(false);
    m_pRadioGradient = typeButton("m_pRadioGradient", "fill_gradient_linear.png");
    m_pRadioImageFill = typeButton("m_pRadioImageFill", "fill_image.png");
    typeButtonsLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    typePaneLayout->addLayout(typeButtonsLayout);

    m_pOverrideWidget = new QWidget(m_pTypePane);
    m_pOverrideWidget->setObjectName(QStringLiteral("m_pOverrideWidget"));
    m_pOverrideWidget->setMaximumHeight(7);
    overrideLayout = new QHBoxLayout(m_pOverrideWidget);
    overrideLayout->setSpacing(2);
    overrideLayout->setContentsMargins(1, 0, 0, 0);
    // Creates the marker for one type button; the calls must follow the button order. A marker 28
    // wide plus the spacing of 2 repeats every 30 pixels, the minimum button width. With the left
    // margin of 1 the markers start at 1, 31, 61 and 91, centred under buttons that are 30 wide.
    auto marker = [&](const char *pszName) {
        auto *pLabel = new MUOverrideLabel(m_pOverrideWidget);
        pLabel->setObjectName(QLatin1String(pszName));
        pLabel->setFixedWidth(28);
        pLabel->setMaximumHeight(3);
        pLabel->setProperty("line", true);
        pLabel->setText(QString());
        pLabel->setStyleSheet(lineMarkerStyle());
        overrideLayout->addWidget(pLabel);
        return pLabel;
    };
    m_pOverrideNoFill = marker("m_pOverrideNoFill");
    m_pOverrideSolid = marker("m_pOverrideSolid");
    m_pOverrideGradient = marker("m_pOverrideGradient");
    m_pOverrideImageFill = marker("m_pOverrideImageFill");
    overrideLayout->addStretch(1);
    typePaneLayout->addWidget(m_pOverrideWidget);
    verticalLayout->addWidget(m_pTypePane);

    line = new QFrame(pForm);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    verticalLayout->addWidget(line);

    m_pFillPane = new QWidget(pForm);
    m_pFillPane->setObjectName(QStringLiteral("m_pFillPane"));
    fillPaneLayout = new QVBoxLayout(m_pFillPane);
    fillPaneLayout->setSpacing(7);
    fillPaneLayout->setContentsMargins(0, 0, 0, 0);

    // The gradient pane, the solid colour picker and the image panel are stacked in the fill pane
    // as siblings, and updateUiByFillStyle shows at most one of them at a time.
    m_pGradientPane = new QWidget(m_pFillPane);
    m_pGradientPane->setObjectName(QStringLiteral("m_pGradientPane"));
    m_pGradientPane->setMinimumHeight(50);
    gradientPaneLayout = new QVBoxLayout(m_pGradientPane);
    gradientPaneLayout->setContentsMargins(0, 6, 0, 0);
    gradientTypeLayout = new QHBoxLayout();
    gradientTypeLayout->setContentsMargins(0, 0, 0, 10);
    m_pLabelGradientType = new QLabel(m_pGradientPane);
    m_pLabelGradientType->setObjectName(QStringLiteral("m_pLabelGradientType"));
    gradientTypeLayout->addWidget(m_pLabelGradientType);
    gradientTypeLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pComboGradientType = new MUComboBox(m_pGradientPane);
    m_pComboGradientType->setObjectName(QStringLiteral("m_pComboGradientType"));
    m_pComboGradientType->setFocusPolicy(Qt::TabFocus);
    gradientTypeLayout->addWidget(m_pComboGradientType);
    gradientPaneLayout->addLayout(gradientTypeLayout);
    m_pGradientEditor = new MUGradientEditor(m_pGradientPane);
    m_pGradientEditor->setObjectName(QStringLiteral("m_pGradientEditor"));
    m_pGradientEditor->setMinimumHeight(20);
    m_pGradientEditor->setFocusPolicy(Qt::NoFocus);
    gradientPaneLayout->addWidget(m_pGradientEditor);

    gradientGrid = new QGridLayout();
    gradientGrid->setObjectName(QStringLiteral("gradientGrid"));
    // The stretching second column; spacer items would keep the height of
    // the rows hidden for the other gradient type.
    gradientGrid->setColumnStretch(1, 1);
    // Adds one row: label in column 0, optional keyframe button in column 2, value widget in
    // column 3, leaving column 1 to stretch. The label and button pointers are assigned here, so
    // they must not be used before the call, while the value widget must already exist. A null
    // ppButton leaves column 2 empty, as for the shape and size rows, which have no keyframes.
    auto gridRow = [&](int nRow, QLabel *&pLabel, const char *pszLabel, QToolButton **ppButton,
                       const char *pszButton, QWidget *pValue) {
        pLabel = new QLabel(m_pGradientPane);
        pLabel->setObjectName(QLatin1String(pszLabel));
        gradientGrid->addWidget(pLabel, nRow, 0);
        if (ppButton) {
            *ppButton = createStyledKeyframeButton(m_pGradientPane, QLatin1String(pszButton));
            gradientGrid->addWidget(*ppButton, nRow, 2);
        }
        gradientGrid->addWidget(pValue, nRow, 3);
    };
    // Origin spin boxes work in whole percent while the fill stores fractions; the change handlers
    // multiply by 0.01, so 25 % is written as 0.25.
    auto percentSpin = [&](const char *pszName) {
        auto *pSpin = new MUSpinBox(m_pGradientPane);
        pSpin->setObjectName(QLatin1String(pszName));
        pSpin->setRange(0, 100);
        pSpin->setSuffix(QStringLiteral(" %"));
        // Without keyboard tracking, typing 75 reports one change when the entry is finished
        // instead of one for 7 and another for 75.
        pSpin->setKeyboardTracking(false);
        pSpin->setMinimumWidth(55);
        return pSpin;
    };
    m_pSpinAngle = new MUSpinBox(m_pGradientPane);
    m_pSpinAngle->setObjectName(QStringLiteral("m_pSpinAngle"));
    // Allows a hundred full turns in either direction, so angles beyond 360 degrees can be entered
    // and animated instead of being clamped.
    m_pSpinAngle->setRange(-36000, 36000);
    m_pSpinAngle->setMinimumWidth(55);
    m_pSpinAngle->setFocusPolicy(Qt::WheelFocus);
    m_pSpinAngle->setKeyboardTracking(false);
    gridRow(0, m_pLabelAngle, "m_pLabelAngle", &m_pBtAddKeyframeAngle, "m_pBtAddKeyframeAngle", m_pSpinAngle);
    m_pComboRadialShape = new MUComboBox(m_pGradientPane);
    m_pComboRadialShape->setObjectName(QStringLiteral("m_pComboRadialShape"));
    m_pComboRadialShape->setFocusPolicy(Qt::StrongFocus);
    gridRow(1, m_pLabelRadialShape, "m_pLabelRadialShape", nullptr, nullptr, m_pComboRadialShape);
    m_pComboSizeParam = new MUComboBox(m_pGradientPane);
    m_pComboSizeParam->setObjectName(QStringLiteral("m_pComboSizeParam"));
    m_pComboSizeParam->setFocusPolicy(Qt::StrongFocus);
    gridRow(2, m_pLabelSizeParam, "m_pLabelSizeParam", nullptr, nullptr, m_pComboSizeParam);
    m_pSpinX = percentSpin("m_pSpinX");
    gridRow(3, m_pLabelOriginX, "m_pLabelOriginX", &m_pBtAddKeyframeX, "m_pBtAddKeyframeX", m_pSpinX);
    m_pSpinY = percentSpin("m_pSpinY");
    gridRow(4, m_pLabelOriginY, "m_pLabelOriginY", &m_pBtAddKeyframeY, "m_pBtAddKeyframeY", m_pSpinY);
    // Alignment can be set only now, because gridRow has just created these labels.
    m_pLabelOriginX->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabelOriginY->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gradientPaneLayout->addLayout(gradientGrid);
    fillPaneLayout->addWidget(m_pGradientPane);

    m_pColorPickerSolid = new MUARGBColorPicker(m_pFillPane);
    m_pColorPickerSolid->setObjectName(QStringLiteral("m_pColorPickerSolid"));
    fillPaneLayout->addWidget(m_pColorPickerSolid);
    m_pImageFillPane = new MUImageFillPanel(m_pFillPane);
    m_pImageFillPane->setObjectName(QStringLiteral("m_pImageFillPane"));
    m_pImageFillPane->setMinimumHeight(30);
    fillPaneLayout->addWidget(m_pImageFillPane);
    verticalLayout->addWidget(m_pFillPane);

    // Qt builds the focus chain pair by pair, so each call must start with the widget that ended
    // the previous one. A widget inserted into the gradient grid has to be spliced into this
    // sequence to be reached in visual order.
    QWidget::setTabOrder(m_pComboGradientType, m_pGradientEditor);
    QWidget::setTabOrder(m_pGradientEditor, m_pSpinAngle);
    QWidget::setTabOrder(m_pSpinAngle, m_pComboRadialShape);
    QWidget::setTabOrder(m_pComboRadialShape, m_pComboSizeParam);
    QWidget::setTabOrder(m_pComboSizeParam, m_pSpinX);
    QWidget::setTabOrder(m_pSpinX, m_pSpinY);
    // Comes last because it dereferences the buttons and labels created above.
    retranslateUi(pForm);
}

// Sets the texts that depend on the language, using the translation context FillPageUI rather than
// the page class's own. The entries of the combo boxes are not covered: the page constructor adds
// them once.
void Ui_FillPageUI::retranslateUi(QWidget *pForm)
{
    auto tr = [](const char *psz) { return QCoreApplication::translate("FillPageUI", psz); };
    pForm->setWindowTitle(tr("Form"));
    m_pRadioNoFill->setToolTip(tr("No Fill"));
    m_pRadioSolid->setToolTip(tr("Solid Fill"));
    m_pRadioGradient->setToolTip(tr("Gradient Fill"));
    m_pRadioImageFill->setToolTip(tr("Image Fill"));
    m_pLabelGradientType->setText(tr("Type"));
    m_pLabelAngle->setText(tr("Angle"));
    m_pLabelRadialShape->setText(tr("Shape"));
    m_pLabelSizeParam->setText(tr("Size Param"));
    m_pLabelOriginX->setText(tr("Origin X"));
    m_pLabelOriginY->setText(tr("Origin Y"));
}

// Fills the combo boxes before any signal is connected, since adding the first entry to an empty
// combo box changes its current index and would otherwise run a change handler. The page starts
// with style and type unknown, which hides the separator and the whole fill pane until
// updateCurrentValue finds a selection.
MUFillPage::MUFillPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    ui.setupUi(this);
    // U+00B0 is the degree sign.
    ui.m_pSpinAngle->setSuffix(QString(QChar(0x00B0)));
    // The colour picker brings its own keyframe button, so it gets the common style here instead
    // of through createStyledKeyframeButton.
    ui.m_pColorPickerSolid->getAddKeyframeButton()->setStyleSheet(keyframeButtonStyle());
    // For this combo box the row number itself is used as the gradient type, both when a value is
    // shown and in onGradientTypeChanged. The entries must therefore stay in the numeric order of
    // the enum; the item data does not help if they are rearranged.
    ui.m_pComboGradientType->addItem(tr("Linear"), int(MUBackground::GradientLinear));
    ui.m_pComboGradientType->addItem(tr("Radial"), int(MUBackground::GradientRadial));
    ui.m_pComboGradientType->setView(new QListView(ui.m_pComboGradientType));
    // The size and shape entries are found through their item data, with findData when showing and
    // itemData when editing, so their order on screen is free.
    ui.m_pComboSizeParam->addItem(tr("Farthest Corner"), int(MUBackground::FarthestCorner));
    ui.m_pComboSizeParam->addItem(tr("Farthest Side"), int(MUBackground::FarthestSide));
    ui.m_pComboSizeParam->addItem(tr("Closest Corner"), int(MUBackground::ClosestCorner));
    ui.m_pComboSizeParam->addItem(tr("Closest Side"), int(MUBackground::ClosestSide));
    ui.m_pComboSizeParam->setView(new QListView(ui.m_pComboSizeParam));
    ui.m_pComboRadialShape->addItem(QStringLiteral("Ellipse"), int(MUBackground::ShapeEllipse));
    ui.m_pComboRadialShape->addItem(QStringLiteral("Circle"), int(MUBackground::ShapeCircle));
    ui.m_pComboRadialShape->setItemDelegate(new MUComboBoxItemDelegate(ui.m_pComboRadialShape));
    m_eFillStyle = -1;
    m_eGradientType = -1;
    updateUiByFillStyle();
    connectValueChangedSignals();
}

// Connects the widgets to their handlers and keeps the connections in m_lsConnections. It
// disconnects first, so calling it repeatedly does not make a handler run twice for one change.
// Methods that touch the widgets bracket that work with disconnectValueChangedSignals and this
// call; a handler connected elsewhere would not be silenced by that pair.
void MUFillPage::connectValueChangedSignals()
{
    disconnectValueChangedSignals();
    for (QToolButton *pButton : {ui.m_pRadioNoFill, ui.m_pRadioSolid, ui.m_pRadioGradient, ui.m_pRadioImageFill})
        m_lsConnections << connect(pButton, &QToolButton::clicked, this, &MUFillPage::onFillStyleChanged);
    // The colour picker, the spin boxes and the gradient editor submit their changes together with
    // a source widget, so each of them also needs its end-of-editing signal connected to
    // onResetWidgetCmdSrc. The combo boxes and the image panel submit without a source and have no
    // such connection.
    m_lsConnections
        << connect(ui.m_pComboGradientType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &MUFillPage::onGradientTypeChanged)
        << connect(ui.m_pComboSizeParam, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &MUFillPage::onRadialGradientSizeParamChanged)
        << connect(ui.m_pComboRadialShape, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &MUFillPage::onRadialGradientShapeChanged)
        << connect(ui.m_pColorPickerSolid, &MUARGBColorPicker::colorChanged, this, &MUFillPage::onSolidColorChanged)
        << connect(ui.m_pColorPickerSolid, &MUARGBColorPicker::editFinish, this,
                   &MUAbstractInspectorPage::onResetWidgetCmdSrc)
        << connectAddKeyframe(ui.m_pColorPickerSolid->getAddKeyframeButton(), &QToolButton::clicked,
                              MU::PropBackgroundColor)
        << connect(ui.m_pSpinAngle, QOverload<int>::of(&QSpinBox::valueChanged), this,
                   &MUFillPage::onLinearGradientAngleChanged)
        << connect(ui.m_pSpinX, QOverload<int>::of(&QSpinBox::valueChanged), this,
                   &MUFillPage::onRadialGradientOriginXChanged)
        << connect(ui.m_pSpinY, QOverload<int>::of(&QSpinBox::valueChanged), this,
                   &MUFillPage::onRadialGradientOriginYChanged)
        << connect(ui.m_pGradientEditor, &MUGradientEditor::gradientStopsChanged, this,
                   &MUFillPage::onGradientStopsChanged)
        << connect(ui.m_pGradientEditor, &MUGradientEditor::editingFinished, this,
                   &MUAbstractInspectorPage::onResetWidgetCmdSrc)
        << connect(ui.m_pImageFillPane, &MUImageFillPanel::imageAdded, this, &MUFillPage::onImageResourceAdd)
        << connect(ui.m_pImageFillPane, &MUImageFillPanel::resourceChanged, this,
                   &MUFillPage::onImageResourceChanged)
        << connect(ui.m_pImageFillPane, &MUImageFillPanel::imageFillTypeChanged, this,
                   &MUFillPage::onImageFillTypeChanged)
        << connectAddKeyframe(ui.m_pBtAddKeyframeAngle, &QToolButton::clicked, MU::PropGradientAngle)
        << connectAddKeyframe(ui.m_pBtAddKeyframeX, &QToolButton::clicked, MU::PropGradientOriginX)
        << connectAddKeyframe(ui.m_pBtAddKeyframeY, &QToolButton::clicked, MU::PropGradientOriginY);
    for (MUSpinBox *pSpin : {ui.m_pSpinAngle, ui.m_pSpinX, ui.m_pSpinY})
        m_lsConnections << connect(pSpin, &QSpinBox::editingFinished, this,
                                   &MUAbstractInspectorPage::onResetWidgetCmdSrc);
    // The four markers stand for a single flag, MU::PropFill, so they share one slot that does not
    // ask which of them was used.
    for (MUOverrideLabel *pLabel :
         {ui.m_pOverrideNoFill, ui.m_pOverrideSolid, ui.m_pOverrideGradient, ui.m_pOverrideImageFill})
        m_lsConnections << connect(pLabel, &MUOverrideLabel::removeOverride, this, &MUFillPage::removeOverride);
}

// Derives the visibility of the panes from m_eFillStyle and m_eGradientType, so both must be set
// before the call. With no fill, or with -1 for a mixed selection, the separator and the fill pane
// disappear. The method leaves signals alone; callers disconnect them around it when they are
// live.
void MUFillPage::updateUiByFillStyle()
{
    const bool bFill = m_eFillStyle == MUBackground::FillSolid || m_eFillStyle == MUBackground::FillGradient
                       || m_eFillStyle == MUBackground::FillImage;
    ui.line->setVisible(bFill);
    ui.m_pFillPane->setVisible(bFill);
    ui.m_pColorPickerSolid->setVisible(m_eFillStyle == MUBackground::FillSolid);
    ui.m_pGradientPane->setVisible(m_eFillStyle == MUBackground::FillGradient);
    ui.m_pImageFillPane->setVisible(m_eFillStyle == MUBackground::FillImage);
    // The gradient rows keep their last visibility here, which does not show because their pane is
    // hidden. They are brought up to date the next time the gradient style is chosen.
    if (m_eFillStyle != MUBackground::FillGradient)
        return;
    // With a mixed gradient type of -1 both flags are false: the angle row and the radial rows
    // vanish, while the type combo box and the stop editor stay available.
    const bool bLinear = m_eGradientType == MUBackground::GradientLinear;
    const bool bRadial = m_eGradientType == MUBackground::GradientRadial;
    for (QWidget *pWidget : {static_cast<QWidget *>(ui.m_pLabelAngle), static_cast<QWidget *>(ui.m_pBtAddKeyframeAngle),
                             static_cast<QWidget *>(ui.m_pSpinAngle)})
        pWidget->setVisible(bLinear);
    for (QWidget *pWidget :
         {static_cast<QWidget *>(ui.m_pLabelRadialShape), static_cast<QWidget *>(ui.m_pComboRadialShape),
          static_cast<QWidget *>(ui.m_pLabelSizeParam), static_cast<QWidget *>(ui.m_pComboSizeParam),
          static_cast<QWidget *>(ui.m_pLabelOriginX), static_cast<QWidget *>(ui.m_pBtAddKeyframeX),
          static_cast<QWidget *>(ui.m_pSpinX), static_cast<QWidget *>(ui.m_pLabelOriginY),
          static_cast<QWidget *>(ui.m_pBtAddKeyframeY), static_cast<QWidget *>(ui.m_pSpinY)})
        pWidget->setVisible(bRadial);
}

// Elements take precedence over scenes: scenes are returned only when no element is selected.
// Reading and writing both use this list, so what the page shows is also what an edit changes. The
// list may be empty.
QList<MUElement *> MUFillPage::getEditingElements() const
{
    QList<MUElement *> lsElements = getSelectedElements();
    if (lsElements.isEmpty()) {
        for (MUScene *pScene : getSelectedScenes())
            lsElements << pScene;
    }
    return lsElements;
}

// Compares stops in order, positions in whole percent and colours exactly. Positions 0.501 and
// 0.504 both round to 50 and count as equal, whereas 0.504 and 0.506 give 50 and 51 and differ.
// The same stops in another order are reported as different.
bool MUFillPage::isSameGradientStops(const QVector<QPair<double, QColor>> &a, const QVector<QPair<double, QColor>> &b)
{
    if (a.size() != b.size())
        return false;
    for (int n = 0; n < a.size(); ++n) {
        if (roundHalfUp(a.at(n).first * 100) != roundHalfUp(b.at(n).first * 100) || a.at(n).second != b.at(n).second)
            return false;
    }
    return true;
}

// Reads the fill of every edited element, then shows each property that they agree on and an
// unspecified state for each one they do not. The early returns lie before the signals are
// disconnected, so no path leaves the page deaf to its widgets, but they also leave the previously
// shown values in place.
void MUFillPage::updateCurrentValue()
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    // Set ahead of the selection checks, so the image panel knows the document even when nothing
    // is selected.
    ui.m_pImageFillPane->setDocument(pDocument);
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    const QList<MUElement *> lsElements = getEditingElements();
    if (!pSymbol || !getInspector()->getCurrentScene() || lsElements.isEmpty())
        return;
    MUAgreement<int> style, type, angle, sizeParam, shape, imageFillType;
    MUAgreement<QRgb> solid;
    MUAgreement<double> originX, originY;
    MUAgreement<MUResource *> image;
    QVector<MUAgreement<bool>> inherit;
    MUBackground::GradientStops reference;
    bool bStopsAgree = true;
    bool bFirst = true;
    for (MUElement *pElement : lsElements) {
        MUBackground *pFill = pElement->getBackground();
        if (!pFill)
            continue;
        // The first element that has a fill provides the stops to show, and later ones are
        // compared with it. The flag bFirst is cleared only after a fill was found, so a leading
        // element without one does not leave the reference empty.
        if (bFirst)
            reference = pFill->getGradientStopColors();
        else if (!isSameGradientStops(reference, pFill->getGradientStopColors()))
            bStopsAgree = false;
        bFirst = false;
        style.add(pFill->getFillStyle());
        type.add(pFill->getGradientType());
        // Compared as packed 8-bit ARGB values, so the alpha channel counts: the same red at two
        // opacities is a mixed value.
        solid.add(pFill->getSolidColor().rgba());
        angle.add(pFill->getLinearGradientAngle());
        originX.add(pFill->getRadialOriginX());
        originY.add(pFill->getRadialOriginY());
        sizeParam.add(pFill->getRadialGradientSizeParam());
        shape.add(pFill->getRadialGradientShapeType());
        image.add(pFill->getImageResource());
        imageFillType.add(pFill->getImageFillType());
        gatherInherits(pElement, pSymbol, {MU::PropFill}, inherit);
    }
    // Guarantees that index 0 exists. If no element has a fill, gatherInherits has not run and the
    // vector would still be empty when the markers read inherit.at(0).
    inherit.resize(1);

    // From here to the reconnect at the end the setters can change widgets without producing
    // commands.
    disconnectValueChangedSignals();
    // Both arrays are indexed with the fill style value, so their order must match the numbers of
    // MUBackground::FillStyle.
    QToolButton *buttons[4] = {ui.m_pRadioNoFill, ui.m_pRadioSolid, ui.m_pRadioGradient, ui.m_pRadioImageFill};
    MUOverrideLabel *markers[4] = {ui.m_pOverrideNoFill, ui.m_pOverrideSolid, ui.m_pOverrideGradient,
                                   ui.m_pOverrideImageFill};
    // The range check protects the array accesses below against a style value for which there is
    // no button.
    const bool bStyleKnown = style.agreed() && style.value >= 0 && style.value < 4;
    if (bStyleKnown) {
        m_eFillStyle = style.value;
        buttons[style.value]->setChecked(true);
    } else {
        // Auto-exclusive buttons refuse to turn the last one off.
        for (QToolButton *pButton : buttons) {
            pButton->setAutoExclusive(false);
            pButton->setChecked(false);
            pButton->setAutoExclusive(true);
        }
        m_eFillStyle = -1;
    }
    // Only the marker under the active style can show the override; the others are cleared so that
    // none remains from an earlier selection. With mixed styles all four are cleared.
    for (int n = 0; n < 4; ++n) {
        if (bStyleKnown && n == style.value)
            setOverrideFromFlag(markers[n], inherit.at(0));
        else
            markers[n]->setOverride(false);
    }
    if (type.agreed()) {
        m_eGradientType = type.value;
        ui.m_pComboGradientType->setCurrentIndex(type.value);
    } else {
        m_eGradientType = -1;
        ui.m_pComboGradientType->setCurrentIndex(-1);
    }
    // Has to follow the updates of m_eFillStyle and m_eGradientType above, since it reads nothing
    // else.
    updateUiByFillStyle();
    // Called in both cases, so that a mixed state left by the previous selection is taken back
    // once the stops agree.
    ui.m_pGradientEditor->setUnspecifiedValue(!bStopsAgree);
    if (bStopsAgree)
        ui.m_pGradientEditor->setGradientStops(reference);
    if (solid.agreed())
        ui.m_pColorPickerSolid->setColor(QColor::fromRgba(solid.value));
    else
        ui.m_pColorPickerSolid->getColorPicker()->setUnspecifiedValue();
    auto showSpin = [](MUSpinBox *pSpin, bool bAgreed, int nValue) {
        if (bAgreed)
            pSpin->setValue(nValue);
        else
            pSpin->setUnSpecifiedValue();
    };
    showSpin(ui.m_pSpinAngle, angle.agreed(), angle.value);
    showSpin(ui.m_pSpinX, originX.agreed(), static_cast<int>(std::trunc(originX.value * 100)));
    showSpin(ui.m_pSpinY, originY.agreed(), static_cast<int>(std::trunc(originY.value * 100)));
    // An index of -1 empties the combo box. That happens for mixed values and also when findData
    // knows no entry for the value.
    ui.m_pComboSizeParam->setCurrentIndex(sizeParam.agreed() ? ui.m_pComboSizeParam->findData(sizeParam.value) : -1);
    ui.m_pComboRadialShape->setCurrentIndex(shape.agreed() ? ui.m_pComboRadialShape->findData(shape.value) : -1);
    // Mixed images are passed on as null, the same as when the elements agree on having no image.
    ui.m_pImageFillPane->setCurrentResource(image.agreed() ? image.value : nullptr);
    ui.m_pImageFillPane->setImageFillType(static_cast<MUBackground::ImageFillType>(
        imageFillType.agreed() ? imageFillType.value : -1));
    connectValueChangedSignals();
}

// Describes to forEachLayoutOfEdit which layouts an edit may write to. Pass true for plain values,
// as editValue does, and false for a switch of style or gradient type.
MUAbstractInspectorPage::LayoutRule MUFillPage::fillRule(bool bValues)
{
    // Every fill value carries the one fill flag; a base layout marked as
    // keeping its own fill still takes values, never a style switch.
    LayoutRule rule;
    rule.nFlagProperty = MU::PropFill;
    rule.bBaseAlwaysTakes = bValues;
    return rule;
}

// Prepares a background action with a full parameter list, of which callers then overwrite just
// the entries they change. The result can be null, so it has to be checked before use.
MUElementCommandAction *MUFillPage::backgroundAction(MUElement *pElement) const
{
    return preparedAction(pElement, MUElementCommandAction::ChangeBackground, ParamCount,
                          &MUElementCommandAction::prepareChangeBackgroundParams, getDocument());
}

// Adds actions that remove the keyframes which the new style cannot use, for one element in one
// layout. A switch to a radial gradient, for example, drops the colour and angle keys but keeps
// those of the origin. Nothing is removed directly, it all happens through the command. Without an
// animation for this element and layout there is nothing to do and the method returns quietly.
void MUFillPage::removeOldBackgroundStyleKeyframes(MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                                   MUBackground::FillStyle eStyle, MUBackground::GradientType eType,
                                                   bool bInherit)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || !pCommand || !pElement)
        return;
    MUTimeline *pTimeline = nullptr;
    // A scene is animated on the current timeline of its own timeline manager, other elements on
    // the page's current timeline. Using the latter for a scene would look for its animation in
    // the wrong place.
    if (auto *pScene = qobject_cast<MUScene *>(pElement))
        pTimeline = pScene->getTimelineManager() ? pScene->getTimelineManager()->getCurrentTimeline() : nullptr;
    else
        pTimeline = getCurrentTimeline();
    MUAnimation *pAnimation = pTimeline ? pTimeline->getAnimation(pElement, layout) : nullptr;
    if (!pAnimation)
        return;
    // Collects the properties the new style does not use. No fill and image fill fall into the
    // last branch and lose all four. A gradient whose type is unknown, -1, also loses all four,
    // because neither the angle nor the origin can be assumed to apply.
    QVector<MU::ElementProperty> lsIds;
    if (eStyle == MUBackground::FillSolid)
        lsIds = {MU::PropGradientOriginX, MU::PropGradientOriginY, MU::PropGradientAngle};
    else if (eStyle == MUBackground::FillGradient && eType == MUBackground::GradientLinear)
        lsIds = {MU::PropBackgroundColor, MU::PropGradientOriginX, MU::PropGradientOriginY};
    else if (eStyle == MUBackground::FillGradient && eType == MUBackground::GradientRadial)
        lsIds = {MU::PropBackgroundColor, MU::PropGradientAngle};
    else if (eStyle == MUBackground::FillGradient)
        lsIds = {MU::PropBackgroundColor, MU::PropGradientAngle, MU::PropGradientOriginX, MU::PropGradientOriginY};
    else
        lsIds = {MU::PropBackgroundColor, MU::PropGradientOriginX, MU::PropGradientOriginY, MU::PropGradientAngle};
    // The inherit flag of an animated property is written when an override is being removed, or
    // when a responsive symbol is edited in its current layout and that is not the base. In the
    // remaining cases removing the key is enough.
    const bool bWithInherit = bInherit
        || (pSymbol->isResponsiveMode() && layout == pSymbol->getCurrentLayoutId(true) && layout != kBaseLayout);
    for (MU::ElementProperty eId : qAsConst(lsIds)) {
        MUKeyframe *pKeyframe = pAnimation->getKeyframe(eId);
        if (!pKeyframe)
            continue;
        QObject *pTarget = pKeyframe->getTargetObject();
        // The property's present value is read from the keyframe's target and stored with the
        // action. Without a target the parameter holds an invalid QVariant.
        const QVariant vValue = pTarget ? pTarget->property(pKeyframe->getPropertyName().constData()) : QVariant();
        // The count given to the action matches the number of parameters appended below, and their
        // order is part of its contract: keyframe, element, timeline, layout, value. The inherit
        // action further down follows the same pattern with two.
        auto *pRemove = new MUCommandAction(MUCommandAction::RemoveKeyframe, pDocument, 5, false);
        pRemove->m_lsParams << new MUCmdParam(pKeyframe, false) << new MUCmdParam(pElement, false)
                            << new MUCmdParam(pTimeline, false) << new MUCmdParam(layout) << new MUCmdParam(vValue);
        pCommand->addAction(pRemove);
        if (!bWithInherit)
            continue;
        auto *pInherit = new MUCommandAction(MUCommandAction::ChangeAnimationInherits, pDocument, 2, false);
        pInherit->m_lsParams << new MUCmdParam(pAnimation, false)
                             << new MUCmdParam(muGetMapInherits(2, static_cast<int>(eId), bInherit));
        pCommand->addAction(pInherit);
    }
}

// Works out the style from the button that sent the signal, so it has an effect only when called
// through a connection; a direct call has no sender and returns. Clicking the button that is
// already active emits clicked again, and the comparison with m_eFillStyle keeps that from
// creating a command. After a mixed selection m_eFillStyle is -1, so any of the buttons takes
// effect.
void MUFillPage::onFillStyleChanged(bool)
{
    int nStyle = -1;
    QObject *pSender = sender();
    if (pSender == ui.m_pRadioNoFill)
        nStyle = MUBackground::FillNone;
    else if (pSender == ui.m_pRadioSolid)
        nStyle = MUBackground::FillSolid;
    else if (pSender == ui.m_pRadioGradient)
        nStyle = MUBackground::FillGradient;
    else if (pSender == ui.m_pRadioImageFill)
        nStyle = MUBackground::FillImage;
    if (nStyle < 0 || nStyle == m_eFillStyle)
        return;
    // Must be stored before styleOrTypeSwitch runs, which reads this member to decide which
    // keyframes have become useless.
    m_eFillStyle = nStyle;
    // Hiding a pane can take the focus from a spin box inside it and make it emit signals, so the
    // panes are switched while disconnected.
    disconnectValueChangedSignals();
    updateUiByFillStyle();
    connectValueChangedSignals();
    styleOrTypeSwitch(tr("Change Fill Style"), ParamStyle, nStyle, nStyle == MUBackground::FillImage);
}

// The row index doubles as the gradient type. An index of -1 still updates the visible rows but
// creates no command, as there is no type to write.
void MUFillPage::onGradientTypeChanged(int nIndex)
{
    if (nIndex == m_eGradientType)
        return;
    m_eGradientType = nIndex;
    disconnectValueChangedSignals();
    updateUiByFillStyle();
    connectValueChangedSignals();
    if (nIndex < 0)
        return;
    styleOrTypeSwitch(tr("Change Gradient Type"), ParamGradientType, nIndex, false);
}

// Writes one changed parameter, the style or the gradient type, to every edited element and layout
// within a single command. For each of them it adds the background action first and then the
// removal of keyframes the new state no longer uses. Callers must have updated m_eFillStyle and
// m_eGradientType beforehand.
void MUFillPage::styleOrTypeSwitch(const QString &strText, int nParam, int nValue, bool bImageStep)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol)
        return;
    auto *pCommand = new MUCommand(pDocument, strText, this, nullptr);
    forEachLayoutOfEdit(getEditingElements(), fillRule(false), [&](MUElement *pElement, const LayoutKey &key,
                                                                  const LayoutOfEdit &layout) {
        MUBackground *pFill = pElement->getBackground();
        MUResource *pImage = pFill ? pFill->getImageResource() : nullptr;
        // Applies to a switch to the image style: an element may still refer to an image resource
        // that is marked as deleted, and it is needed again now.
        if (bImageStep && pImage && pImage->isDeleted()) {
            // Cleared at once, so a resource met in several layouts comes back once.
            pImage->setDeleted(false);
            pCommand->createActionsForAddResource(pImage, true);
        }
        MUElementCommandAction *pAction = backgroundAction(pElement);
        if (!pAction)
            return;
        pAction->m_lsParams.at(nParam)->setValue(nValue);
        // Besides the new value, the action records whether this layout follows the base fill
        // afterwards, as decided by forEachLayoutOfEdit.
        pAction->m_lsParams.at(ParamInherits)->setValue(QMap<int, bool>{{MU::PropFill, layout.bInherit}});
        pCommand->addAction(pAction);
        // Takes the page's members rather than nValue, because the rule needs style and type
        // together and nValue is just one of them. When a selection with mixed gradient types is
        // switched to gradient, the type is -1 and the keys of all four properties go.
        removeOldBackgroundStyleKeyframes(pCommand, pElement, key,
                                          static_cast<MUBackground::FillStyle>(m_eFillStyle),
                                          static_cast<MUBackground::GradientType>(m_eGradientType), false);
    });
    processCommand(pCommand);
}

// Like the three handlers below, passes its sender on as the source of the edit, then leaves the
// work to valueChange.
void MUFillPage::onSolidColorChanged(QColor color)
{
    valueChange(qobject_cast<QWidget *>(sender()), MU::PropBackgroundColor, color);
}

void MUFillPage::onLinearGradientAngleChanged(int nAngle)
{
    valueChange(qobject_cast<QWidget *>(sender()), MU::PropGradientAngle, nAngle);
}

void MUFillPage::onRadialGradientOriginXChanged(int nValue)
{
    // Converts percent to the stored fraction: 40 becomes 0.4.
    valueChange(qobject_cast<QWidget *>(sender()), MU::PropGradientOriginX, nValue * 0.01);
}

void MUFillPage::onRadialGradientOriginYChanged(int nValue)
{
    valueChange(qobject_cast<QWidget *>(sender()), MU::PropGradientOriginY, nValue * 0.01);
}

// Common path for the solid colour, the gradient angle and the two origin coordinates, the values
// that can carry keyframes. For each element and layout it changes the background and, where the
// layout is written by key, also sets a keyframe. It needs a current timeline and drops the edit
// without one. The variant must hold a QColor, an int or a double to suit the property.
void MUFillPage::valueChange(QWidget *pSource, MU::ElementProperty eProperty, QVariant vValue)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUTimeline *pTimeline = getCurrentTimeline();
    if (!pSymbol || !pTimeline)
        return;
    // The default text serves both origin coordinates.
    QString strText = tr("Change Gradient Center");
    if (eProperty == MU::PropBackgroundColor)
        strText = tr("Change Background Solid Color");
    else if (eProperty == MU::PropGradientAngle)
        strText = tr("Change Gradient Angle");
    auto setValue = [&](MUElementCommandAction *pAction) {
        // The last branch handles the vertical origin and anything not listed, so a further
        // property needs its own case or it would be written to ParamOriginY.
        switch (eProperty) {
        case MU::PropBackgroundColor: pAction->m_lsParams.at(ParamSolid)->setValue(argbOf(vValue)); break;
        case MU::PropGradientAngle: pAction->m_lsParams.at(ParamAngle)->setValue(vValue.toInt()); break;
        case MU::PropGradientOriginX: pAction->m_lsParams.at(ParamOriginX)->setValue(vValue.toDouble()); break;
        default: pAction->m_lsParams.at(ParamOriginY)->setValue(vValue.toDouble()); break;
        }
    };
    auto *pCommand = new MUCommand(pDocument, strText, this, nullptr);
    LayoutRule rule = fillRule(false);
    // Naming the property lets the layout decision take its animation into account. This sets the
    // edit apart from those of editValue, whose rule has no key property.
    rule.nKeyProperty = eProperty;
    forEachLayoutOfEdit(getEditingElements(), rule, [&](MUElement *pElement, const LayoutKey &key,
                                                       const LayoutOfEdit &layout) {
        const bool bKey = layout.eWrite == LayoutWrite::Key;
        if (MUElementCommandAction *pAction = backgroundAction(pElement)) {
            setValue(pAction);
            // A keyed layout keeps its flags.
            pAction->m_lsParams.at(ParamInherits)->setValue(bKey ? QMap<int, bool>()
                                                                 : QMap<int, bool>{{MU::PropFill, layout.bInherit}});
            pCommand->addAction(pAction);
        }
        if (bKey) {
            // The keyframe receives the original variant, not the packed number from setValue, so
            // a colour is keyed as a QColor.
            addKeyframe(pElement, eProperty, pCommand, key, vValue, true);
            pElement->setCurrentLayoutID(key);
        }
    });
    if (pCommand->holdsOnlyBuildSteps())
        pCommand->revertBuildSteps();
    processCommand(pCommand, pSource);
}

// Adds one background action per element and layout to a command that the caller has created. The
// function fnSet writes the new value into each action; it may run several times, so it must not
// use up what it captures. No keyframes are set on this path.
void MUFillPage::editValue(MUCommand *pCommand, const std::function<void(MUElementCommandAction *)> &fnSet)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    // The caller owns and submits the command: an empty one is dropped there.
    if (!pSymbol)
        return;
    forEachLayoutOfEdit(getEditingElements(), fillRule(true), [&](MUElement *pElement, const LayoutKey &,
                                                                 const LayoutOfEdit &layout) {
        if (MUElementCommandAction *pAction = backgroundAction(pElement)) {
            fnSet(pAction);
            // Written after fnSet, so the inherit flag chosen for the layout is the one that
            // stands.
            pAction->m_lsParams.at(ParamInherits)->setValue(QMap<int, bool>{{MU::PropFill, layout.bInherit}});
            pCommand->addAction(pAction);
        }
    });
}

// Creates the command, lets editValue fill it and submits it. A source widget is given only by the
// gradient editor, whose edits end with editingFinished; for the other callers pSource is null and
// the form of processCommand without a source is used.
void MUFillPage::submitValue(const QString &strText, const std::function<void(MUElementCommandAction *)> &fnSet,
                             QWidget *pSource)
{
    auto *pCommand = new MUCommand(getDocument(), strText, this, nullptr);
    editValue(pCommand, fnSet);
    if (pSource)
        processCommand(pCommand, pSource);
    else
        processCommand(pCommand);
}

// An index of -1 means that no entry is selected, so there is no value to write. Otherwise the
// value comes from the item data, as the row number need not equal the enum value.
void MUFillPage::onRadialGradientSizeParamChanged(int nIndex)
{
    if (nIndex < 0)
        return;
    const int nValue = ui.m_pComboSizeParam->itemData(nIndex).toInt();
    submitValue(tr("Change Gradient Size Param"), [nValue](MUElementCommandAction *pAction) {
        pAction->m_lsParams.at(ParamSizeParam)->setValue(nValue);
    });
}

void MUFillPage::onRadialGradientShapeChanged(int nIndex)
{
    if (nIndex < 0)
        return;
    const int nValue = ui.m_pComboRadialShape->itemData(nIndex).toInt();
    submitValue(tr("Change Gradient Shape"), [nValue](MUElementCommandAction *pAction) {
        pAction->m_lsParams.at(ParamShape)->setValue(nValue);
    });
}

// Splits the stops into two parallel arrays, where the same index belongs to the same stop. Red at
// 0 and blue at 1, both opaque, give the positions 0 and 1 and the colours -65536 and -16776961.
// Both arrays are always written together, since replacing one alone could leave them with
// different lengths.
void MUFillPage::onGradientStopsChanged(QGradientStops gradientStops)
{
    QJsonArray jaPositions;
    QJsonArray jaColors;
    for (const QGradientStop &stop : qAsConst(gradientStops)) {
        jaPositions.append(stop.first);
        jaColors.append(static_cast<int>(stop.second.rgba()));
    }
    // Capturing the arrays by reference is possible because editValue calls the function before
    // submitValue returns.
    submitValue(tr("Change Gradient Stops"), [&](MUElementCommandAction *pAction) {
        pAction->m_lsParams.at(ParamStopPositions)->setValue(jaPositions);
        pAction->m_lsParams.at(ParamStopColors)->setValue(jaColors);
    }, ui.m_pGradientEditor);
}

// Used for a resource that already exists: the command changes the backgrounds and adds no
// resource, unlike onImageResourceAdd.
void MUFillPage::onImageResourceChanged(MUResource *pResource)
{
    ui.m_pImageFillPane->setCurrentResource(pResource);
    submitValue(tr("Change Background Image"), [pResource](MUElementCommandAction *pAction) {
        pAction->m_lsParams.at(ParamImage)->setValue(pResource, false);
    });
}

void MUFillPage::onImageFillTypeChanged(MUBackground::ImageFillType eFillType)
{
    submitValue(tr("Change Background Image Type"), [eFillType](MUElementCommandAction *pAction) {
        pAction->m_lsParams.at(ParamImageFillType)->setValue(static_cast<int>(eFillType));
    });
}

// Imports an image file and makes it the background image. The file is decoded as a test,
// registered with the resource manager, and only then put into a command together with the
// background changes. If a step fails, the user is told and neither the panel nor the document's
// fills are changed.
void MUFillPage::onImageResourceAdd(QString strFileName)
{
    MUDocument *pDocument = getDocument();
    if (!pDocument || !pDocument->getCurrentSymbol())
        return;
    // Both failure paths share this headline and add their own details through the failure object.
    auto refuse = [](const MUFileFailure &failure) {
        failure.told(tr("Could not load the selected image.")).report();
    };
    QImageReader reader(strFileName, muGetImageFormat(strFileName));
    // Reading decodes the pixels instead of just looking at the header, so a file with a valid
    // start but unreadable content is turned down before a resource exists. The decoded image
    // itself is not kept.
    if (reader.read().isNull()) {
        refuse({QString(), strFileName, reader.errorString()});
        return;
    }
    const QFileInfo info(strFileName);
    auto *pResource = new MUResource();
    // For photo.v2.png the name becomes photo.v2, because completeBaseName cuts at the last dot,
    // while the file name keeps its extension.
    pResource->setName(info.completeBaseName());
    pResource->setFileName(info.fileName());
    pResource->setDataSize(info.size());
    pResource->setDeleted(false);
    pResource->setType(MUResource::ResourceImage);
    // The project's own resources, also while a symbol is being edited.
    MUResourceManager *pManager = pDocument->getResourceManager();
    MUFileFailure failure{QString(), strFileName, QString()};
    // The manager can fill in the failure's details. If there is no manager, the report has just
    // the file name set above.
    if (!pManager || !pManager->addResource(pResource, strFileName, &failure)) {
        // The page still owns the resource at this point, since it was not accepted, and has to
        // free it. After a successful addResource it must not delete it.
        delete pResource;
        refuse(failure);
        return;
    }
    ui.m_pImageFillPane->setCurrentResource(pResource);
    auto *pCommand = new MUCommand(pDocument, tr("Change Background Image"), this, nullptr);
    // The resource's own actions go into the command ahead of the background actions that refer to
    // it.
    pCommand->createActionsForAddResource(pResource, true);
    editValue(pCommand, [pResource](MUElementCommandAction *pAction) {
        pAction->m_lsParams.at(ParamImage)->setValue(pResource, false);
    });
    processCommand(pCommand);
}

// Makes layouts follow the base fill again. For each layout it prepares an action from the base's
// values, redirects it to the layout with the inherit flag set, and removes keyframes that do not
// fit the base's style. A layout lacking either its own or the base background is skipped.
void MUFillPage::removeOverride()
{
    disconnectValueChangedSignals();
    updateUiByFillStyle();
    connectValueChangedSignals();
    removeOverrideInLayouts(getEditingElements(), MU::PropFill,
                            [&](MUCommand *pCommand, MUElement *pElement, const LayoutKey &key) {
        MUBackground *pOwn = pElement->getBackground(key);
        MUBackground *pBase = pElement->getBackground(kBaseLayout);
        if (!pOwn || !pBase)
            return;
        // The layout shows the base's image afterwards: it must not stay deleted.
        MUResource *pBaseImage = pBase->getImageResource();
        if (pBase->getFillStyle() == MUBackground::FillImage && pBaseImage && pBaseImage->isDeleted()) {
            pBaseImage->setDeleted(false);
            pCommand->createActionsForAddResource(pBaseImage, true);
        }
        // Must come before backgroundAction, so that the action is prepared while the element is
        // on the base layout and carries the base's values. Preparing it on the overriding layout
        // would write that layout's own fill back.
        pElement->setCurrentLayoutID(kBaseLayout);
        MUElementCommandAction *pAction = backgroundAction(pElement);
        if (!pAction)
            return;
        pAction->m_lsParams.at(ParamInherits)->setValue(QMap<int, bool>{{MU::PropFill, true}});
        // The action holds base values but has to change the overriding layout, so its target is
        // replaced by the layout's key.
        pAction->m_lsParams.at(ParamLayoutH)->setValue(key.first);
        pAction->m_lsParams.at(ParamLayoutV)->setValue(key.second);
        // Animated values stay the layout's own.
        if (hasKeyframe(pElement, MU::PropBackgroundColor, key))
            pAction->m_lsParams.at(ParamSolid)->setValue(static_cast<int>(pOwn->getSolidColor().rgba()));
        // Each animated value is looked at separately: with keys on the angle alone, the layout
        // keeps its own angle and takes colour and origin from the base.
        if (hasKeyframe(pElement, MU::PropGradientAngle, key))
            pAction->m_lsParams.at(ParamAngle)->setValue(pOwn->getLinearGradientAngle());
        if (hasKeyframe(pElement, MU::PropGradientOriginX, key))
            pAction->m_lsParams.at(ParamOriginX)->setValue(pOwn->getRadialOriginX());
        if (hasKeyframe(pElement, MU::PropGradientOriginY, key))
            pAction->m_lsParams.at(ParamOriginY)->setValue(pOwn->getRadialOriginY());
        pCommand->addAction(pAction);
        // Keyframes need attention only if the layout changes its style or gradient type. A solid
        // layout returning to a radial base loses its colour and angle keys, for example. Passing
        // true also marks these properties as inherited in the animation.
        if (pBase->getFillStyle() != pOwn->getFillStyle() || pBase->getGradientType() != pOwn->getGradientType())
            removeOldBackgroundStyleKeyframes(pCommand, pElement, key, pBase->getFillStyle(),
                                              pBase->getGradientType(), true);
    });
}
