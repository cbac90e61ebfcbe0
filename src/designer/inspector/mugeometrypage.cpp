/*
 * Shows and edits the position, size, units, aspect lock and anchor corner of the selected
 * elements. updateCurrentValue reads the selection into the widgets with the signals disconnected.
 * The slots go the other way: they turn a widget's value into a stored one and gather geometry and
 * keyframe actions, layout by layout, in a command that goes to processCommand. Percentages are
 * stored as fractions, so 25 % is 0.25, and an auto side stores the ratio width / height. The
 * element getters answer for the element's current layout, which is why the edits put the layout
 * they were given back at their end.
 */
#include "inspector/mugeometrypage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"
#include "model/geometry/mugeometryhelpers.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

using namespace MULayoutPage;

namespace {

// True for the two corners whose X counts from the left edge. Comparing the answers for an old and
// a new corner tells whether X has to be mirrored: from top left to bottom left X stays as it is,
// from top left to top right it does not.
bool isLeftAnchored(MU::CoordinateType e)
{
    return e == MU::TopLeft || e == MU::BottomLeft;
}

// The same test for Y: the two top corners count from the top edge, the bottom ones from the
// bottom edge. A move from top left to top right therefore leaves Y alone.
bool isTopAnchored(MU::CoordinateType e)
{
    return e == MU::TopLeft || e == MU::TopRight;
}

// A length in a box of whole pixels or of tenths of a percent; a value the
// selection does not agree on shows as unspecified.
void showNumber(MUDoubleSpinBox *pBox, int nUnit, const MUAgreement<double> &value)
{
    // The decimals have to be right before the value is set, since a double spin box rounds what
    // it is given: 33.3 % put into a box still set to whole pixels would show as 33. A unit other
    // than px gets one decimal, so callers sort out auto sizes beforehand.
    const bool bPx = nUnit == MU::UnitPx;
    if (pBox->decimals() != (bPx ? 0 : 1)) {
        pBox->setDecimals(bPx ? 0 : 1);
        pBox->setSingleStep(bPx ? 1 : 0.1);
    }
    if (value.agreed())
        pBox->setValue(value.value);
    else
        pBox->setUnSpecifiedValue();
}

// Turns a stored value into the number a box shows: 0.255 in percent becomes 25.5, and a pixel
// length is rounded to a whole number. updateCurrentValue compares the results, so elements at
// 10.2 px and 10.4 px both count as 10 and agree.
double displayValue(double dValue, MU::MeasureUnit eUnit)
{
    return eUnit == MU::UnitPercent ? dValue * 100 : roundHalfUp(dValue);
}

// A geometry action for the element in its current layout, carrying map.
MUElementCommandAction *geometryActionWithInherits(MUElement *pElement, const QMap<int, bool> &mapInherits)
{
    // prepareChangeGeometryParams has to come first, because it fills the parameter list that
    // at(3) reaches into. Parameter 3 holds the inherit flags by property: true lets the layout
    // take the value from elsewhere, false makes it the layout's own. A caller that knows its
    // flags later passes an empty map and sets parameter 3 again before it adds the action.
    auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, nullptr, 1, false);
    pAction->prepareChangeGeometryParams(pElement);
    pAction->m_lsParams.at(3)->setValue(mapInherits);
    return pAction;
}

// The corner name is the common start of the image file names, so "top_left" leads to
// top_left_checked.png, top_left_disabled.png and so on. One arg call is enough, as QString::arg
// replaces each occurrence of %1.
QString radioStyle(const char *pszCorner)
{
    const QString strBase = QStringLiteral(":/designer/images/stylesheet/") + QLatin1String(pszCorner);
    return QStringLiteral("QRadioButton::indicator { width: 17px; height: 17px; border: none; background: transparent; }"
                          "QRadioButton::indicator:checked { image: url(%1_checked.png); }"
                          "QRadioButton::indicator:unchecked { image: url(%1_unchecked_normal.png); }"
                          "QRadioButton::indicator:unchecked:hover { image: url(%1_unchecked_hover.png); }"
                          "QRadioButton::indicator:disabled { image: url(%1_disabled.png); }")
        .arg(strBase);
}

} // namespace

// Creates the widgets from top to bottom: the corner radios, a line, then a grid with position and
// size. The texts come last, because retranslateUi writes to labels and radios that must exist by
// then. The unit combo boxes stay empty here and get their items in the page's constructor.
void Ui::ElementGeometryUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("ElementGeometryUI"));
    pForm->setFocusPolicy(Qt::NoFocus);
    pForm->setLayoutDirection(Qt::LeftToRight);
    pForm->setStyleSheet(keyframeButtonStyle());
    verticalLayout = new QVBoxLayout(pForm);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    // A margin of -1 leaves the left and right edge to the default of the style, while top and
    // bottom are fixed at 9 pixels.
    verticalLayout->setContentsMargins(-1, 9, -1, 9);
    auto *pInner = new QVBoxLayout();
    pInner->setSpacing(7);
    verticalLayout->addLayout(pInner);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    label = new QLabel(pForm);
    label->setObjectName(QStringLiteral("label"));
    horizontalLayout_2->addWidget(label);
    m_pRelativeWidget = new QWidget(pForm);
    m_pRelativeWidget->setObjectName(QStringLiteral("m_pRelativeWidget"));
    // Just room for the two by two radios and the override line below them: two indicators of 17
    // pixels make 34 across, and two of them plus the line's 3 pixels make 37 down. A change to
    // the indicator size in radioStyle or to the line's height has to be carried over to here.
    m_pRelativeWidget->setMaximumSize(34, 37);
    auto *pRelative = new QVBoxLayout(m_pRelativeWidget);
    pRelative->setSpacing(7);
    pRelative->setContentsMargins(0, 0, 0, 0);
    auto *pRadios = new QGridLayout();
    pRadios->setSpacing(0);
    pRadios->setContentsMargins(0, 0, 0, 0);
    pRelative->addLayout(pRadios);
    // The radios share m_pRelativeWidget as parent, which is what makes them exclude one another.
    // The left column is laid out right to left, which puts the indicator at the right end of the
    // button, so that the four indicators meet in the middle.
    auto radio = [&](const char *pszName, const char *pszCorner, int nRow, int nColumn, bool bRtl) {
        auto *pRadio = new QRadioButton(m_pRelativeWidget);
        pRadio->setObjectName(QLatin1String(pszName));
        pRadio->setFocusPolicy(Qt::NoFocus);
        pRadio->setAutoExclusive(true);
        if (bRtl)
            pRadio->setLayoutDirection(Qt::RightToLeft);
        pRadio->setStyleSheet(radioStyle(pszCorner));
        pRadios->addWidget(pRadio, nRow, nColumn);
        return pRadio;
    };
    m_pTopLeftRadio = radio("m_pTopLeftRadio", "top_left", 0, 1, true);
    m_pTopLeftRadio->setChecked(true);
    m_pTopRightRadio = radio("m_pTopRightRadio", "top_right", 0, 2, false);
    m_pBottomLeftRadio = radio("m_pBottomLeftRadio", "bottom_left", 1, 1, true);
    m_pBottomRightRadio = radio("m_pBottomRightRadio", "bottom_right", 1, 2, false);
    m_pOverrideCoordinateLabel = new MUOverrideLabel(m_pRelativeWidget);
    m_pOverrideCoordinateLabel->setObjectName(QStringLiteral("m_pOverrideCoordinateLabel"));
    m_pOverrideCoordinateLabel->setMaximumHeight(3);
    m_pOverrideCoordinateLabel->setProperty("line", true);
    pRadios->addWidget(m_pOverrideCoordinateLabel, 2, 1, 1, 2);
    horizontalLayout_2->addWidget(m_pRelativeWidget);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pInner->addLayout(horizontalLayout_2);
    line = new QFrame(pForm);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    pInner->addWidget(line);
    gridLayout_15 = new QGridLayout();
    gridLayout_15->setObjectName(QStringLiteral("gridLayout_15"));
    gridLayout_15->setSpacing(6);
    gridLayout_15->setContentsMargins(0, 0, 0, 0);
    pInner->addLayout(gridLayout_15);
    // From here to the end of the function the name label means this helper and hides the member
    // QLabel of the same name, so the member has to be set up above this point.
    auto label = [&](const char *pszName) {
        auto *pLabel = new MUOverrideLabel(pForm);
        pLabel->setObjectName(QLatin1String(pszName));
        pLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        return pLabel;
    };
    auto button = [&](const char *pszName) {
        return createKeyframeButton(pForm, QLatin1String(pszName));
    };
    // Keyboard tracking is off so that valueChanged waits until the entry is finished: typing 125
    // leads to one edit and not to separate ones for 1, 12 and 125. A maximum width of 0 means
    // that no limit is set. Decimals are set before the range because the spin box rounds its
    // limits to them.
    auto spin = [&](const char *pszName, double dMin, int nMaxWidth) {
        auto *pSpin = new MUDoubleSpinBox(pForm);
        pSpin->setObjectName(QLatin1String(pszName));
        pSpin->setMinimumWidth(60);
        if (nMaxWidth)
            pSpin->setMaximumWidth(nMaxWidth);
        pSpin->setFocusPolicy(Qt::StrongFocus);
        pSpin->setKeyboardTracking(false);
        pSpin->setDecimals(1);
        pSpin->setRange(dMin, 10000);
        pSpin->setSingleStep(0.1);
        return pSpin;
    };
    // Checked stands for px and unchecked for percent. The third state is needed to show a
    // selection with mixed units, and unitPositionChanged skips over it when the user clicks
    // through the states.
    auto unitBox = [&](const char *pszName) {
        auto *pBox = new QCheckBox(pForm);
        pBox->setObjectName(QLatin1String(pszName));
        pBox->setFocusPolicy(Qt::NoFocus);
        pBox->setTristate(true);
        pBox->setChecked(true);
        pBox->setStyleSheet(unitCheckBoxStyle());
        return pBox;
    };
    // Each value's label and keyframe button stand above its box and unit,
    // so that the page fits the Properties dock as it first opens; the lock
    // spans width and height beside their units.
    m_pXLabel = label("m_pXLabel");
    m_pYLabel = label("m_pYLabel");
    m_pWLabel_4 = label("m_pWLabel_4");
    m_pHLabel_4 = label("m_pHLabel_4");
    m_pXAddKeyFrameToolButton = button("m_pXAddKeyFrameToolButton");
    m_pYAddKeyFrameToolButton = button("m_pYAddKeyFrameToolButton");
    m_pWAddKeyFrameToolButton = button("m_pWAddKeyFrameToolButton");
    m_pHAddKeyFrameToolButton = button("m_pHAddKeyFrameToolButton");
    m_pXDoubleSpinBox = spin("m_pXDoubleSpinBox", -10000, 0);
    m_pXDoubleSpinBox->setSpecialValueText(QString());
    m_pYDoubleSpinBox = spin("m_pYDoubleSpinBox", -10000, 0);
    m_pWDoubleSpinBox = spin("m_pWDoubleSpinBox", 0, 150);
    m_pHDoubleSpinBox = spin("m_pHDoubleSpinBox", 0, 150);
    m_pUnitX = unitBox("m_pUnitX");
    m_pUnitY = unitBox("m_pUnitY");
    m_pUnitW = new MUComboBox(pForm);
    m_pUnitW->setObjectName(QStringLiteral("m_pUnitW"));
    m_pUnitH = new MUComboBox(pForm);
    m_pUnitH->setObjectName(QStringLiteral("m_pUnitH"));
    m_pLinkWHCheckBox = new QCheckBox(pForm);
    m_pLinkWHCheckBox->setObjectName(QStringLiteral("m_pLinkWHCheckBox"));
    m_pLinkWHCheckBox->setFocusPolicy(Qt::NoFocus);
    m_pLinkWHCheckBox->setLayoutDirection(Qt::RightToLeft);
    const QString strDir = QStringLiteral(":/designer/images/stylesheet/");
    m_pLinkWHCheckBox->setStyleSheet(
        QStringLiteral("QCheckBox { spacing: 0px; }"
                       "QCheckBox::indicator { width: 12px; height: 32px; border: none; background: transparent; }"
                       "QCheckBox::indicator:checked { image: url(%1link_width_height_12.png); }"
                       "QCheckBox::indicator:checked:hover, QCheckBox::indicator:checked:focus {"
                       " image: url(%1link_width_height_hover_12.png); }"
                       "QCheckBox::indicator:unchecked { image: url(%1unlink_width_height_12.png); }"
                       "QCheckBox::indicator:unchecked:hover, QCheckBox::indicator:unchecked:focus {"
                       " image: url(%1unlink_width_height_hover_12.png); }")
            .arg(strDir));
    const struct {
        MUOverrideLabel *pLabel;
        QToolButton *pButton;
        MUDoubleSpinBox *pBox;
        QWidget *pUnit;
    } rows[] = {
        {m_pXLabel, m_pXAddKeyFrameToolButton, m_pXDoubleSpinBox, m_pUnitX},
        {m_pYLabel, m_pYAddKeyFrameToolButton, m_pYDoubleSpinBox, m_pUnitY},
        {m_pWLabel_4, m_pWAddKeyFrameToolButton, m_pWDoubleSpinBox, m_pUnitW},
        {m_pHLabel_4, m_pHAddKeyFrameToolButton, m_pHDoubleSpinBox, m_pUnitH},
    };
    // Value n takes grid rows 2n and 2n + 1: label and keyframe button above, box and unit below.
    // X is in rows 0 and 1, Y in 2 and 3, width in 4 and 5, height in 6 and 7.
    for (int nValue = 0; nValue < 4; ++nValue) {
        auto *pHead = new QHBoxLayout();
        pHead->setSpacing(6);
        pHead->addWidget(rows[nValue].pLabel);
        pHead->addWidget(rows[nValue].pButton);
        pHead->addStretch(1);
        gridLayout_15->addLayout(pHead, 2 * nValue, 0, 1, 2);
        gridLayout_15->addWidget(rows[nValue].pBox, 2 * nValue + 1, 0);
        gridLayout_15->addWidget(rows[nValue].pUnit, 2 * nValue + 1, 1, Qt::AlignLeft);
    }
    // Row 4 with a span of four rows covers 4 to 7, which are the width and height rows. A value
    // added or moved in the table above shifts these numbers.
    gridLayout_15->addWidget(m_pLinkWHCheckBox, 4, 2, 4, 1, Qt::AlignVCenter);
    gridLayout_15->setColumnStretch(0, 1);
    QWidget::setTabOrder(m_pXDoubleSpinBox, m_pYDoubleSpinBox);
    QWidget::setTabOrder(m_pYDoubleSpinBox, m_pWDoubleSpinBox);
    QWidget::setTabOrder(m_pWDoubleSpinBox, m_pHDoubleSpinBox);
    retranslateUi(pForm);
}

void Ui::ElementGeometryUI::retranslateUi(QWidget *pForm)
{
    // The texts are looked up in the context "ElementGeometryUI", not in that of the page class,
    // so translations have to be filed under that name. The X and Y texts are a start value:
    // updateCurrentValue replaces them by the side the selection is anchored to.
    auto tr = [](const char *psz) { return QCoreApplication::translate("ElementGeometryUI", psz); };
    pForm->setWindowTitle(tr("Form"));
    label->setText(tr("Coordinate"));
    m_pTopLeftRadio->setToolTip(tr("Relative to top and left"));
    m_pTopRightRadio->setToolTip(tr("Relative to top and right"));
    m_pBottomLeftRadio->setToolTip(tr("Relative to bottom and left"));
    m_pBottomRightRadio->setToolTip(tr("Relative to bottom and right"));
    m_pXLabel->setText(tr("X"));
    m_pYLabel->setText(tr("Y"));
    m_pWLabel_4->setText(tr("Width"));
    m_pHLabel_4->setText(tr("Height"));
}

MUGeometryPage::MUGeometryPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    setupUi(this);
    // The index of an item has to equal both its data and the number of the unit, because
    // updateCurrentValue selects by setCurrentIndex(unit.value) and the slots take the index as
    // the unit. The items go in before the signals are connected: the first one added to an empty
    // combo box makes it current, which would otherwise arrive as a unit edit.
    for (MUComboBox *pBox : {m_pUnitW, m_pUnitH}) {
        pBox->addItem(QStringLiteral("px"), 0);
        pBox->addItem(QStringLiteral("%"), 1);
        pBox->addItem(tr("auto"), 2);
        pBox->setView(new QListView(pBox));
    }
    connectValueChangedSignals();
}

void MUGeometryPage::connectValueChangedSignals()
{
    // Dropping the old connections first makes a repeated call harmless; without it a single edit
    // would reach its slot twice and build two commands.
    disconnectValueChangedSignals();
    auto valueChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    m_lsConnections << connect(m_pXDoubleSpinBox, valueChanged, this, &MUGeometryPage::xChanged)
                    << connect(m_pYDoubleSpinBox, valueChanged, this, &MUGeometryPage::yChanged)
                    << connect(m_pWDoubleSpinBox, valueChanged, this, &MUGeometryPage::wChanged)
                    << connect(m_pHDoubleSpinBox, valueChanged, this, &MUGeometryPage::hChanged);
    for (MUDoubleSpinBox *pBox : {m_pXDoubleSpinBox, m_pYDoubleSpinBox, m_pWDoubleSpinBox, m_pHDoubleSpinBox})
        m_lsConnections << connect(pBox, &QDoubleSpinBox::editingFinished, this,
                                   &MUAbstractInspectorPage::onResetWidgetCmdSrc);
    for (MUOverrideLabel *pLabel : {m_pXLabel, m_pYLabel, m_pWLabel_4, m_pHLabel_4, m_pOverrideCoordinateLabel})
        m_lsConnections << connect(pLabel, &MUOverrideLabel::removeOverride, this, &MUGeometryPage::removeOverride);
    auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    // The unit widgets report a change made by code as well as one made by the user, as the spin
    // boxes do, so they have to be disconnected while values are shown. Radios and lock use
    // clicked, which setChecked does not emit.
    m_lsConnections << connect(m_pUnitX, &QCheckBox::stateChanged, this, &MUGeometryPage::onUnitXChanged)
                    << connect(m_pUnitY, &QCheckBox::stateChanged, this, &MUGeometryPage::onUnitYChanged)
                    << connect(m_pUnitW, indexChanged, this, &MUGeometryPage::onUnitWChanged)
                    << connect(m_pUnitH, indexChanged, this, &MUGeometryPage::onUnitHChanged)
                    << connect(m_pTopLeftRadio, &QRadioButton::clicked, this, &MUGeometryPage::onCoordinateTopLeft)
                    << connect(m_pTopRightRadio, &QRadioButton::clicked, this, &MUGeometryPage::onCoordinateTopRight)
                    << connect(m_pBottomLeftRadio, &QRadioButton::clicked, this,
                               &MUGeometryPage::onCoordinateBottomLeft)
                    << connect(m_pBottomRightRadio, &QRadioButton::clicked, this,
                               &MUGeometryPage::onCoordinateBottomRight)
                    << connectAddKeyframe(m_pXAddKeyFrameToolButton, &QToolButton::clicked, MU::PropLeft)
                    << connectAddKeyframe(m_pYAddKeyFrameToolButton, &QToolButton::clicked, MU::PropTop)
                    << connectAddKeyframe(m_pWAddKeyFrameToolButton, &QToolButton::clicked, MU::PropWidth)
                    << connectAddKeyframe(m_pHAddKeyFrameToolButton, &QToolButton::clicked, MU::PropHeight)
                    << connect(m_pLinkWHCheckBox, &QCheckBox::clicked, this,
                               &MUGeometryPage::onLockAspectRatioChanged);
}

// Names the axis by the side the elements are anchored to. With one element at the top left and
// one at the bottom left, axis 0 gives "Left", while axis 1 gives "Y" because top and bottom do
// not agree. The edits call it after they have ruled out an empty selection.
QString MUGeometryPage::getCommandText(const QList<MUElement *> &lsElements, MUTimeline *, int nAxis)
{
    MUAgreement<bool> left, top;
    for (MUElement *pElement : lsElements) {
        left.add(isLeftAnchored(pElement->getCoordinateType()));
        top.add(isTopAnchored(pElement->getCoordinateType()));
    }
    if (nAxis == 0)
        return left.agreed() ? (left.value ? tr("Left") : tr("Right")) : tr("X");
    return top.agreed() ? (top.value ? tr("Top") : tr("Bottom")) : tr("Y");
}

void MUGeometryPage::updateCurrentValue()
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    MUAgreement<double> x, y, w, h;
    MUAgreement<int> unitX, unitY, unitW, unitH, corner;
    MUAgreement<bool> lock, left, top;
    QVector<MUAgreement<bool>> inherits;
    // First the whole selection is read, then the widgets are set. Lengths are compared as they
    // would be displayed, whereas units, corner and lock are compared as stored.
    for (MUElement *pElement : getSelectedElements()) {
        x.add(displayValue(pElement->getPositionX(), pElement->getUnitX()));
        y.add(displayValue(pElement->getPositionY(), pElement->getUnitY()));
        w.add(displayValue(pElement->getSizeW(), pElement->getUnitW()));
        h.add(displayValue(pElement->getSizeH(), pElement->getUnitH()));
        unitX.add(pElement->getUnitX());
        unitY.add(pElement->getUnitY());
        unitW.add(pElement->getUnitW());
        unitH.add(pElement->getUnitH());
        corner.add(pElement->getCoordinateType());
        lock.add(pElement->isAspectRatioLocked());
        left.add(isLeftAnchored(pElement->getCoordinateType()));
        top.add(isTopAnchored(pElement->getCoordinateType()));
        // The order of this list fixes the indexes used below: 0 left, 1 top, 2 width, 3 height, 4
        // corner and units. An entry put in between would move the override marks to the wrong
        // labels.
        gatherInherits(pElement, pSymbol,
                       {MU::PropLeft, MU::PropTop, MU::PropWidth, MU::PropHeight, MU::PropCoordinateAndUnits},
                       inherits);
    }
    // With nothing selected the loop has not run and the list is empty, so it is brought to five
    // entries before at(0) to at(4) read from it.
    inherits.resize(5);
    // From here until the connect call at the end the widgets are changed by code. With the
    // signals still connected, setting a value would come back as an edit by the user and change
    // the document, so a return in between must not leave the page disconnected.
    disconnectValueChangedSignals();
    m_pLinkWHCheckBox->setChecked(lock.agreed() && lock.value);
    // Without a common unit a number could not be read the same way for the whole selection, so
    // the box is emptied and disabled and the unit shows its third state. Where the units agree
    // but the values differ, the box stays enabled and a value typed there applies to the
    // selection.
    auto showPosition = [](MUDoubleSpinBox *pBox, QCheckBox *pUnit, const MUAgreement<int> &unit,
                           const MUAgreement<double> &value) {
        if (!unit.agreed()) {
            pBox->setEnabled(false);
            pBox->setUnSpecifiedValue();
            setCheckState(pUnit, Qt::PartiallyChecked);
            return;
        }
        pBox->setEnabled(true);
        setCheckState(pUnit, unit.value == MU::UnitPx ? Qt::Checked : Qt::Unchecked);
        showNumber(pBox, unit.value, value);
    };
    showPosition(m_pXDoubleSpinBox, m_pUnitX, unitX, x);
    showPosition(m_pYDoubleSpinBox, m_pUnitY, unitY, y);
    setOverrideFromFlag(m_pXLabel, inherits.at(0));
    setOverrideFromFlag(m_pYLabel, inherits.at(1));
    setOverrideFromFlag(m_pWLabel_4, inherits.at(2));
    setOverrideFromFlag(m_pHLabel_4, inherits.at(3));
    // An earlier selection with an auto side may have taken the "auto" item out of the other combo
    // box. It is put back in both before showSize runs, as showSize may have to select it or
    // remove it again.
    for (MUComboBox *pBox : {m_pUnitW, m_pUnitH}) {
        if (pBox->count() < 3)
            pBox->addItem(tr("auto"), 2);
    }
    auto showSize = [](MUDoubleSpinBox *pBox, MUComboBox *pUnit, MUComboBox *pOtherUnit, const MUAgreement<int> &unit,
                       const MUAgreement<double> &value) {
        if (!unit.agreed()) {
            pBox->setEnabled(false);
            pBox->setUnSpecifiedValue();
            pUnit->setCurrentIndex(-1);
            return;
        }
        pBox->setEnabled(true);
        // The test for a negative index is needed after a mixed selection, which leaves the combo
        // box at -1. currentData is then invalid and toInt gives 0, the data of the px item, so a
        // selection in px would look as if it were already shown and the box would stay blank.
        if (pUnit->currentData().toInt() != unit.value || pUnit->currentIndex() < 0)
            pUnit->setCurrentIndex(unit.value);
        // An auto side stores a ratio and not a length, so there is no number to show or to type.
        // Width and height run through here in turn, and the one found to be auto takes the item
        // away from the other.
        if (unit.value == MU::UnitAuto) {
            pBox->setEnabled(false);
            pBox->setUnSpecifiedValue();
            // Only one side can follow the other.
            if (pOtherUnit->count() > 2)
                pOtherUnit->removeItem(2);
            return;
        }
        showNumber(pBox, unit.value, value);
    };
    showSize(m_pWDoubleSpinBox, m_pUnitW, m_pUnitH, unitW, w);
    showSize(m_pHDoubleSpinBox, m_pUnitH, m_pUnitW, unitH, h);
    // The array is indexed by the corner's number and runs clockwise: top left, top right, bottom
    // right, bottom left. This differs from the order in which the radios were created, so it must
    // not be sorted to match the grid.
    QRadioButton *radios[4] = {m_pTopLeftRadio, m_pTopRightRadio, m_pBottomRightRadio, m_pBottomLeftRadio};
    if (corner.agreed() && corner.value >= 0 && corner.value < 4) {
        radios[corner.value]->setChecked(true);
    } else {
        // A checked radio in an exclusive group cannot be unchecked by setChecked(false).
        // Exclusivity is lifted to clear the radios for a mixed selection, and then restored so
        // that the next click again leaves a single corner checked.
        for (QRadioButton *pRadio : radios) {
            pRadio->setAutoExclusive(false);
            pRadio->setChecked(false);
        }
        for (QRadioButton *pRadio : radios)
            pRadio->setAutoExclusive(true);
    }
    m_pXLabel->setText(left.agreed() ? (left.value ? tr("Left") : tr("Right")) : QStringLiteral("X"));
    m_pYLabel->setText(top.agreed() ? (top.value ? tr("Top") : tr("Bottom")) : QStringLiteral("Y"));
    setOverrideFromFlag(m_pOverrideCoordinateLabel, inherits.at(4));
    connectValueChangedSignals();
}

void MUGeometryPage::xChanged(double nValue)
{
    positionChanged(0, nValue);
}

void MUGeometryPage::yChanged(double nValue)
{
    positionChanged(1, nValue);
}

// Shared by X and Y, with axis 0 for X. For the layouts the edit reaches it adds a geometry action
// with the new value, plus a keyframe where the layout asks for one. The typed number is converted
// by the unit of the element in that layout, so 25 becomes 0.25 for a percentage and stays 25 for
// pixels.
void MUGeometryPage::positionChanged(int nAxis, double dValue)
{
    const QList<MUElement *> lsElements = getSelectedElements();
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (lsElements.isEmpty() || !pSymbol)
        return;
    const MU::ElementProperty eStatic = nAxis == 0 ? MU::PropLeft : MU::PropTop;
    auto *pCommand = new MUCommand(
        pDocument, tr("Change %1").arg(getCommandText(lsElements, getCurrentTimeline(), nAxis)), this, nullptr);
    LayoutRule rule;
    rule.nKeyProperty = eStatic;
    rule.nFlagProperty = eStatic;
    forEachLayoutOfEdit(lsElements, rule, [&](MUElement *pElement, const LayoutKey &key, const LayoutOfEdit &layout) {
        // The static position is kept under PropLeft or PropTop whatever the corner is, but the
        // keyframe's property depends on the corner. Both are needed here: eStatic for the
        // geometry action and eKey for the keyframe.
        const MU::ElementProperty eKey = nAxis == 0 ? getXKeyframeType(pElement->getCoordinateType())
                                                    : getYKeyframeType(pElement->getCoordinateType());
        const MU::MeasureUnit eUnit = nAxis == 0 ? pElement->getUnitX() : pElement->getUnitY();
        const double dStored = eUnit == MU::UnitPercent ? dValue / 100 : dValue;
        const bool bRecord = layout.eWrite == LayoutWrite::Key;
        QMap<int, bool> mapInherits;
        // The inherit flag is written when the static value is what the edit sets. When a keyframe
        // is recorded the map stays empty, so the action carries no new flag for this property.
        if (!bRecord)
            mapInherits.insert(eStatic, layout.bInherit);
        MUElementCommandAction *pAction = geometryActionWithInherits(pElement, mapInherits);
        pAction->setChangeGeometryProperty(eStatic, dStored);
        pCommand->addAction(pAction);
        if (bRecord) {
            addKeyframe(pElement, eKey, pCommand, key, dStored, true);
            pElement->setCurrentLayoutID(key);
        }
    });
    if (pCommand->holdsOnlyBuildSteps())
        pCommand->revertBuildSteps();
    processCommand(pCommand, nAxis == 0 ? m_pXDoubleSpinBox : m_pYDoubleSpinBox);
}

void MUGeometryPage::wChanged(double nValue)
{
    sizeChanged(true, nValue);
}

void MUGeometryPage::hChanged(double nValue)
{
    sizeChanged(false, nValue);
}

// Shared by width and height. Besides the edited side it works out the other one, which may have
// to change too: an auto side stores a ratio that depends on the edited length, and a locked
// element keeps its proportions. The old sizes are read before the action is built, since the
// ratio rests on them.
void MUGeometryPage::sizeChanged(bool bWidth, double dValue)
{
    const QList<MUElement *> lsElements = getSelectedElements();
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (lsElements.isEmpty() || !pSymbol)
        return;
    const MU::ElementProperty eSide = bWidth ? MU::PropWidth : MU::PropHeight;
    const MU::ElementProperty eOther = bWidth ? MU::PropHeight : MU::PropWidth;
    auto *pCommand = new MUCommand(pDocument, bWidth ? tr("Change Width") : tr("Change Height"), this, nullptr);
    LayoutRule rule;
    rule.nKeyProperty = eSide;
    rule.nFlagProperty = eSide;
    forEachLayoutOfEdit(lsElements, rule, [&](MUElement *pElement, const LayoutKey &key, const LayoutOfEdit &layout) {
        const bool bOwn = layout.bOwn;
        const MU::MeasureUnit eUnit = bWidth ? pElement->getUnitW() : pElement->getUnitH();
        const MU::MeasureUnit eOtherUnit = bWidth ? pElement->getUnitH() : pElement->getUnitW();
        const double dStored = eUnit == MU::UnitPercent ? dValue / 100 : dValue;
        const double dOldSide = bWidth ? pElement->getSizeW() : pElement->getSizeH();
        const double dOldOther = bWidth ? pElement->getSizeH() : pElement->getSizeW();
        const double dParentSide = bWidth ? getParentWidth(pElement, pSymbol, key)
                                          : getParentHeight(pElement, pSymbol, key);
        const bool bLocked = pElement->isAspectRatioLocked();
        const bool bRecord = layout.eWrite == LayoutWrite::Key;
        // Whether the other side gets a keyframe is decided on its own, apart from the edited
        // side: automatic keyframes are switched on, or that side already has a keyframe in this
        // layout.
        const bool bRecordOther = pDocument->isAutoKeyframeMode() || hasKeyframe(pElement, eOther, key);
        double dOther = dOldOther;
        if (eOtherUnit == MU::UnitAuto) {
            // The auto side stores the ratio width / height.
            if (dStored == 0) {
                dOther = 0;
            } else if (!bLocked) {
                // Unlocked, the auto side keeps its present length, so the ratio is worked out
                // anew in pixels. A width of 0.5 in a parent of 800 is 400; with a computed height
                // of 200 the ratio becomes 2. A height changed to 100 beside a computed width of
                // 300 gives 3. When locked, the old ratio stays and the auto side follows the
                // edited one. A zero height gives 0 and not a division by zero.
                const double dPx = eUnit == MU::UnitPercent ? dStored * dParentSide : dStored;
                if (bWidth) {
                    const double dH = pElement->getComputedH();
                    dOther = dH > 0 ? dPx / dH : 0;
                } else {
                    dOther = dPx > 0 ? pElement->getComputedW() / dPx : 0;
                }
            }
        } else if (bLocked) {
            // Scales the other side by the same factor: 200 by 100 with the width set to 300 gives
            // 100 * 300 / 200 = 150. The factor has no unit, so this also holds when one side is
            // in pixels and the other in percent. If either old side is 0 there are no proportions
            // to keep, and with equal units the other side takes the edited value.
            if (dOldSide != 0 && dOldOther != 0) {
                dOther = dOldOther * dStored / dOldSide;
            } else if (eUnit == eOtherUnit) {
                dOther = dStored;
            } else if (eUnit == MU::UnitPx) {
                // The other side in % of the parent, the edited one in px.
                dOther = dParentSide > 0 ? dStored / dParentSide : 0;
            } else {
                dOther = dStored * dParentSide;
            }
        }
        QMap<int, bool> mapInherits;
        // A static change of the other side makes that side the layout's own, provided layout.bOwn
        // is set; otherwise its flag is left out of the map. The edited side gets its flag from
        // the layout, or keeps the one it has when a keyframe is recorded.
        if (!bRecordOther && dOther != dOldOther && bOwn)
            mapInherits.insert(eOther, false);
        mapInherits.insert(eSide, bRecord ? pElement->isInherit(eSide) : layout.bInherit);
        MUElementCommandAction *pAction = geometryActionWithInherits(pElement, mapInherits);
        pAction->setChangeGeometryProperty(eSide, dStored);
        pAction->setChangeGeometryProperty(eOther, dOther);
        pCommand->addAction(pAction);
        if (bRecord)
            addKeyframe(pElement, eSide, pCommand, key, dStored, true);
        // The other side is keyed when its value really moved, so that a plain width edit on an
        // unlocked element does not leave a height keyframe behind.
        if (bRecordOther && dOther != dOldOther)
            addKeyframe(pElement, eOther, pCommand, key, dOther, true);
        pElement->setCurrentLayoutID(key);
    });
    if (pCommand->holdsOnlyBuildSteps())
        pCommand->revertBuildSteps();
    processCommand(pCommand, bWidth ? m_pWDoubleSpinBox : m_pHDoubleSpinBox);
}

void MUGeometryPage::onLockAspectRatioChanged(bool bChecked)
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    // Unlike the other edits, this command lives on the stack: it is run before the function
    // returns and is not handed to processCommand. Elements that already have the wanted lock
    // state add no action.
    MUCommand command(pDocument, tr("Change Lock Aspect Ratio"), this, nullptr);
    for (MUElement *pElement : getSelectedElements()) {
        if (pElement->isAspectRatioLocked() == bChecked)
            continue;
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeAspectRatioLock, pDocument, 1, false);
        pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(bChecked);
        command.addAction(pAction);
    }
    // The lock stays out of the undo history, yet it is a change to save.
    MUCommand::runOutsideHistory(command);
}

void MUGeometryPage::onUnitXChanged(int nState)
{
    unitPositionChanged(0, nState);
}

void MUGeometryPage::onUnitYChanged(int nState)
{
    unitPositionChanged(1, nState);
}

void MUGeometryPage::unitPositionChanged(int nAxis, int nState)
{
    const QList<MUElement *> lsElements = getSelectedElements();
    if (lsElements.isEmpty())
        return;
    QCheckBox *pBox = nAxis == 0 ? m_pUnitX : m_pUnitY;
    // A click on a percent box leads from unchecked to partially checked. Setting it to checked
    // emits stateChanged again, and that nested call does the conversion to px, so this one has
    // nothing left to do. A click on a px box goes straight to unchecked, which is percent.
    if (nState == Qt::PartiallyChecked) {
        // The tri-state cycle passes here on its way to px.
        pBox->setCheckState(Qt::Checked);
        return;
    }
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol)
        return;
    const MU::MeasureUnit eUnit = nState == Qt::Unchecked ? MU::UnitPercent : MU::UnitPx;
    const MU::ElementProperty eStatic = nAxis == 0 ? MU::PropLeft : MU::PropTop;
    auto *pCommand = new MUCommand(
        pDocument, tr("Change %1 Unit").arg(getCommandText(lsElements, getCurrentTimeline(), nAxis)), this, nullptr);
    LayoutRule rule;
    // No key property is set here, in contrast to an edit of the value: a change of unit records
    // no new keyframe but passes the existing ones to changeAnimationUnit.
    rule.nFlagProperty = eStatic;
    forEachLayoutOfEdit(lsElements, rule, [&](MUElement *pElement, const LayoutKey &key, const LayoutOfEdit &layout) {
        if ((nAxis == 0 ? pElement->getUnitX() : pElement->getUnitY()) == eUnit)
            return;
        const double dParent = nAxis == 0 ? getParentWidth(pElement, pSymbol, key)
                                          : getParentHeight(pElement, pSymbol, key);
        const double dOld = nAxis == 0 ? pElement->getPositionX() : pElement->getPositionY();
        // A parent without size gives 0, never a number that is not finite.
        const double dNew = eUnit == MU::UnitPx ? dOld * dParent : (dParent > 0 ? dOld / dParent : 0);
        QMap<int, bool> mapInherits;
        mapInherits.insert(eStatic, layout.bInherit);
        // Unit and converted value travel in one action because they make sense only together: 200
        // px in a parent of 800 becomes 0.25, whereas the old 200 read as a fraction would mean
        // 20000 %.
        MUElementCommandAction *pAction = geometryActionWithInherits(pElement, mapInherits);
        pAction->setChangeGeometryProperty(nAxis == 0 ? MU::PropUnitX : MU::PropUnitY, static_cast<int>(eUnit));
        pAction->setChangeGeometryProperty(eStatic, dNew);
        pCommand->addAction(pAction);
        const MU::ElementProperty eKey = nAxis == 0 ? getXKeyframeType(pElement->getCoordinateType())
                                                    : getYKeyframeType(pElement->getCoordinateType());
        changeAnimationUnit(pElement, eKey, eUnit, dParent, key, pCommand, false);
        pElement->setCurrentLayoutID(key);
    });
    // A switch to the unit every layout has changes nothing: no undo step.
    processCommand(pCommand);
}

void MUGeometryPage::onUnitWChanged(int nUnitType)
{
    unitSizeChanged(true, nUnitType);
}

void MUGeometryPage::onUnitHChanged(int nUnitType)
{
    unitSizeChanged(false, nUnitType);
}

// Switches one side to px (0), percent (1) or auto (2); the index -1 of an empty combo box is
// turned away. It starts from the computed pixel sizes, so one calculation serves whatever the old
// unit was, including an auto side that stores no length.
void MUGeometryPage::unitSizeChanged(bool bWidth, int nUnit)
{
    const QList<MUElement *> lsElements = getSelectedElements();
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (nUnit < 0 || nUnit > 2 || lsElements.isEmpty() || !pSymbol)
        return;
    const MU::ElementProperty eSide = bWidth ? MU::PropWidth : MU::PropHeight;
    auto *pCommand = new MUCommand(pDocument, bWidth ? tr("Change Width Unit") : tr("Change Height Unit"), this, nullptr);
    LayoutRule rule;
    rule.nFlagProperty = eSide;
    forEachLayoutOfEdit(lsElements, rule, [&](MUElement *pElement, const LayoutKey &key, const LayoutOfEdit &layout) {
        const MU::MeasureUnit eOld = bWidth ? pElement->getUnitW() : pElement->getUnitH();
        const double dParent = bWidth ? getParentWidth(pElement, pSymbol, key) : getParentHeight(pElement, pSymbol, key);
        const double dW = pElement->getComputedW();
        const double dH = pElement->getComputedH();
        const double dSide = bWidth ? dW : dH;
        double dNew = 0;
        // For 300 by 150 in a parent 600 wide, the width becomes 2 as auto, 0.5 as percent and 300
        // as px. The auto ratio is width / height for the height side too, so it must not be
        // inverted there. A height or parent of 0 gives 0, and a side already in px is left out of
        // the command.
        if (nUnit == MU::UnitAuto)
            dNew = dH > 0 ? dW / dH : 0;
        else if (nUnit == MU::UnitPercent)
            dNew = dParent > 0 ? dSide / dParent : 0;
        else if (eOld == MU::UnitPx)
            return;
        else
            dNew = dSide;
        QMap<int, bool> mapInherits;
        mapInherits.insert(eSide, layout.bInherit);
        MUElementCommandAction *pAction = geometryActionWithInherits(pElement, mapInherits);
        pAction->setChangeGeometryProperty(bWidth ? MU::PropUnitW : MU::PropUnitH, nUnit);
        pAction->setChangeGeometryProperty(eSide, dNew);
        pCommand->addAction(pAction);
        changeAnimationUnit(pElement, eSide, nUnit, dParent, key, pCommand, false);
        pElement->setCurrentLayoutID(key);
    });
    processCommand(pCommand);
}

void MUGeometryPage::onCoordinateTopLeft(bool bChecked)
{
    changeCoordinate(MU::TopLeft, bChecked);
}

void MUGeometryPage::onCoordinateTopRight(bool bChecked)
{
    changeCoordinate(MU::TopRight, bChecked);
}

void MUGeometryPage::onCoordinateBottomLeft(bool bChecked)
{
    changeCoordinate(MU::BottomLeft, bChecked);
}

void MUGeometryPage::onCoordinateBottomRight(bool bChecked)
{
    changeCoordinate(MU::BottomRight, bChecked);
}

// Moves the anchor to another corner while the element stays where it is: the axis whose side
// changes gets a new distance and the other keeps its value. Going from top left to top right, for
// example, rewrites X and leaves Y out of the action.
void MUGeometryPage::changeCoordinate(MU::CoordinateType eType, bool bChecked)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!bChecked || !pSymbol)
        return;
    auto *pCommand = new MUCommand(pDocument, tr("Change Coordinate Type"), nullptr, nullptr);
    LayoutRule rule;
    rule.nFlagProperty = MU::PropCoordinateAndUnits;
    forEachLayoutOfEdit(getSelectedElements(), rule, [&](MUElement *pElement, const LayoutKey &key,
                                                        const LayoutOfEdit &layout) {
        const bool bFlag40 = layout.bInherit;
        const MU::CoordinateType eOld = pElement->getCoordinateType();
        bool bInh0 = pElement->isInherit(MU::PropLeft);
        bool bInh2 = pElement->isInherit(MU::PropTop);
        double dX = pElement->getPositionX();
        double dY = pElement->getPositionY();
        // dX and dY go in as the present distances and are used afterwards as those from the
        // opposite sides. They are therefore stored below just for an axis that really changes its
        // side.
        updatePositionWhenChangeCoordinate(pElement, pSymbol, key, dX, dY);
        auto *pAction = geometryActionWithInherits(pElement, {});
        pAction->setChangeGeometryProperty(MU::PropCoordinateAndUnits, static_cast<int>(eType));
        if (isLeftAnchored(eOld) != isLeftAnchored(eType)) {
            pAction->setChangeGeometryProperty(MU::PropLeft, dX);
            // A rewritten position may go on inheriting only if the corner inherits as well.
            // Otherwise the layout would have its own corner but take a distance measured from
            // another one.
            bInh0 = bInh0 && bFlag40;
        }
        if (isTopAnchored(eOld) != isTopAnchored(eType)) {
            pAction->setChangeGeometryProperty(MU::PropTop, dY);
            bInh2 = bInh2 && bFlag40;
        }
        // Replaces the empty map given when the action was built. The leading 6 counts the
        // arguments after it, three pairs of property and flag, and has to grow by two with a
        // further pair.
        pAction->m_lsParams.at(3)->setValue(
            muGetMapInherits(6, int(MU::PropLeft), bInh0, int(MU::PropTop), bInh2,
                             int(MU::PropCoordinateAndUnits), bFlag40));
        pCommand->addAction(pAction);
        // This reads the old corner from the element, so the element must still report it: the new
        // corner exists only in the command, which has not been processed yet.
        changeAnimationCoordinate(pElement, eType, pCommand, key, false);
        pElement->setCurrentLayoutID(key);
    });
    processCommand(pCommand);
}

// Rewrites the keyframes of a layout for a new corner, for the axes whose side changes. Since the
// keyframe's property depends on the corner, the old keyframe is not altered but removed, and a
// new one with mirrored values takes its place. The element's current layout must be the one
// passed in, because the old corner and the units are read from it.
void MUGeometryPage::changeAnimationCoordinate(MUElement *pElement, MU::CoordinateType eType, MUCommand *pCommand,
                                               QPair<int, int> layout, bool bSkipCurrent)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || !pCommand)
        return;
    const MU::CoordinateType eOld = pElement->getCoordinateType();
    const double dParentW = getParentWidth(pElement, pSymbol, layout);
    const double dParentH = getParentHeight(pElement, pSymbol, layout);
    const bool bChangeX = isLeftAnchored(eOld) != isLeftAnchored(eType);
    const bool bChangeY = isTopAnchored(eOld) != isTopAnchored(eType);
    MUTimeline *pCurrent = getCurrentTimeline();
    for (MUTimeline *pTimeline : getTimelines()) {
        if (bSkipCurrent && pTimeline == pCurrent)
            continue;
        MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
        if (!pAnimation)
            continue;
        for (int nAxis = 0; nAxis < 2; ++nAxis) {
            if (!(nAxis == 0 ? bChangeX : bChangeY))
                continue;
            const MU::ElementProperty eOldKey = nAxis == 0 ? getXKeyframeType(eOld) : getYKeyframeType(eOld);
            const MU::ElementProperty eNewKey = nAxis == 0 ? getXKeyframeType(eType) : getYKeyframeType(eType);
            MUKeyframe *pKeyframe = pAnimation->getKeyframe(eOldKey);
            if (!pKeyframe)
                continue;
            const bool bInherit = pAnimation->isPropInherit(eOldKey);
            const QVariant vCurrent = pKeyframe->getTargetObject()
                                          ? pKeyframe->getTargetObject()->property(pKeyframe->getPropertyName())
                                          : QVariant();
            auto *pRemove = new MUCommandAction(MUCommandAction::RemoveKeyframe, pDocument, 1, false);
            pRemove->m_lsParams << new MUCmdParam(pKeyframe, false) << new MUCmdParam(pElement, false)
                                << new MUCmdParam(pTimeline, false) << new MUCmdParam(layout)
                                << new MUCmdParam(vCurrent);
            pCommand->addAction(pRemove);
            auto *pNew = new MUKeyframe(eNewKey, pElement, layout);
            auto *pAdd = new MUCommandAction(MUCommandAction::AddKeyframe, pDocument, 4, true);
            pAdd->m_lsParams << new MUCmdParam(pNew, false) << new MUCmdParam(pElement, false)
                             << new MUCmdParam(pTimeline, false) << new MUCmdParam(layout);
            pCommand->addAction(pAdd);
            // The new keyframe joins the animation while the command is still being built.
            // removeOverride counts on this order: after changing the corner it converts units
            // under the new corner's key. The old keyframe is still needed below as the source of
            // the key values.
            pAnimation->addKeyframe(pNew);
            const MU::MeasureUnit eUnit = nAxis == 0 ? pElement->getUnitX() : pElement->getUnitY();
            const double dParent = nAxis == 0 ? dParentW : dParentH;
            const double dTotal = nAxis == 0 ? pElement->getComputedTotalW(layout) : pElement->getComputedTotalH(layout);
            for (MUKeyValue *pKeyValue : pKeyframe->getKeyValues()) {
                const double dValue = pKeyValue->getValue().toDouble();
                // The distance from the opposite side is what the parent leaves over. With a
                // parent of 800, an element of 200 and a left of 100, the right is 800 - 100 - 200
                // = 500. In percent the same case reads 1 - 0.125 - 0.25 = 0.625, which is 500 /
                // 800. A parent without size gives 0 for a percentage.
                const double dMirrored = eUnit == MU::UnitPercent ? (dParent > 0 ? 1 - dValue - dTotal / dParent : 0)
                                                                  : dParent - dValue - dTotal;
                auto *pAddValue = new MUCommandAction(MUCommandAction::AddKeyValue, nullptr, 1, false);
                pAddValue->m_lsParams << new MUCmdParam(pNew, false)
                                      << new MUCmdParam(new MUKeyValue(pKeyValue->getTime(), dMirrored), true)
                                      << new MUCmdParam(static_cast<int>(pTimeline->getCurrentEasingCurve().type()))
                                      << new MUCmdParam(true);
                pCommand->addAction(pAddValue);
                // A layout other than the symbol's current one also has its saved value changed,
                // if a key value lies exactly at the current timeline's time. The number 0 selects
                // X and 2 selects Y.
                if (layout != pSymbol->getCurrentLayoutId(true) && pCurrent
                    && pKeyValue->getTime() == pCurrent->getCurrentTime()) {
                    auto *pSave = new MUElementCommandAction(MUElementCommandAction::ChangeSavedValue, nullptr, 1, false);
                    pSave->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(nAxis == 0 ? 0 : 2)
                                      << new MUCmdParam(layout) << new MUCmdParam(QVariant(dMirrored));
                    pCommand->addAction(pSave);
                }
            }
            // The new keyframe takes over the old inherit flag, with one exception: in responsive
            // mode, in the symbol's current layout, it can stay inherited just in the base layout.
            // In another layout the change of corner turns it into that layout's own. Both flags
            // of the axis, 0 and 1 or 2 and 3, get the same value.
            bool bFlag = bInherit;
            if (pSymbol->isResponsiveMode() && layout == pSymbol->getCurrentLayoutId(true))
                bFlag = bInherit && layout == kBaseLayout;
            auto *pInherit = new MUCommandAction(MUCommandAction::ChangeAnimationInherits, pDocument, 1, false);
            pInherit->m_lsParams << new MUCmdParam(pAnimation, false)
                                 << new MUCmdParam(nAxis == 0 ? muGetMapInherits(4, 0, bFlag, 1, bFlag)
                                                              : muGetMapInherits(4, 2, bFlag, 3, bFlag));
            pCommand->addAction(pInherit);
        }
    }
}

void MUGeometryPage::removeOverride()
{
    // The five labels share this slot, and the sender tells which property is meant. It therefore
    // has to be reached through a label's signal; in a direct call sender() would name none of
    // them.
    QObject *pSender = sender();
    int nProperty = -1;
    if (pSender == m_pXLabel)
        nProperty = MU::PropLeft;
    else if (pSender == m_pYLabel)
        nProperty = MU::PropTop;
    else if (pSender == m_pWLabel_4)
        nProperty = MU::PropWidth;
    else if (pSender == m_pHLabel_4)
        nProperty = MU::PropHeight;
    else if (pSender == m_pOverrideCoordinateLabel)
        nProperty = MU::PropCoordinateAndUnits;
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!getCurrentTimeline())
        return;
    removeOverrideInLayouts(getSelectedElements(), nProperty, [&](MUCommand *pCommand, MUElement *pElement, const LayoutKey &key) {
        const MU::CoordinateType eOld = pElement->getCoordinateType();
        const bool bInh0 = pElement->isInherit(MU::PropLeft);
        const bool bInh2 = pElement->isInherit(MU::PropTop);
        double dX = pElement->getPositionX();
        double dY = pElement->getPositionY();
        // Reads what the layout has of its own before the switch to the base layout below: corner,
        // flags, units, keyframes and the distances from the opposite sides. A position may be
        // keyed under either side of its axis, hence the two tests each for X and Y.
        updatePositionWhenChangeCoordinate(pElement, pSymbol, key, dX, dY);
        const bool bXKeys = hasKeyframe(pElement, MU::PropLeft, key) || hasKeyframe(pElement, MU::PropRight, key);
        const bool bYKeys = hasKeyframe(pElement, MU::PropTop, key) || hasKeyframe(pElement, MU::PropBottom, key);
        const MU::MeasureUnit eOwnUnitX = pElement->getUnitX();
        const MU::MeasureUnit eOwnUnitY = pElement->getUnitY();
        const MU::MeasureUnit eOwnUnitW = pElement->getUnitW();
        const MU::MeasureUnit eOwnUnitH = pElement->getUnitH();
        const bool bKeyW = hasKeyframe(pElement, MU::PropWidth, key);
        const bool bKeyH = hasKeyframe(pElement, MU::PropHeight, key);
        // The action is prepared for the element's current layout, so it has to be built before
        // the base layout becomes current. Between here and the switch back the getters return the
        // base values, which are the ones the layout is to take over.
        auto *pAction = geometryActionWithInherits(pElement, {});
        pElement->setCurrentLayoutID(kBaseLayout);
        const MU::CoordinateType eBase = pElement->getCoordinateType();
        const bool bSideX = isLeftAnchored(eOld) != isLeftAnchored(eBase);
        const bool bSideY = isTopAnchored(eOld) != isTopAnchored(eBase);
        MU::MeasureUnit eBaseUnit = MU::UnitPx;
        // A position has a meaning only together with its unit and corner, so resetting X or Y
        // brings both over from the base. The base position itself is written only if the axis has
        // no keyframes in this layout.
        if (nProperty == MU::PropLeft || nProperty == MU::PropTop) {
            const bool bX = nProperty == MU::PropLeft;
            eBaseUnit = bX ? pElement->getUnitX() : pElement->getUnitY();
            pAction->setChangeGeometryProperty(bX ? MU::PropUnitX : MU::PropUnitY, static_cast<int>(eBaseUnit));
            pAction->setChangeGeometryProperty(MU::PropCoordinateAndUnits, static_cast<int>(eBase));
            if (!(bX ? bXKeys : bYKeys))
                pAction->setChangeGeometryProperty(static_cast<MU::ElementProperty>(nProperty),
                                                   bX ? pElement->getPositionX() : pElement->getPositionY());
            // The other axis keeps its place under the base corner.
            if (!(bX ? bYKeys : bXKeys) && eOld != eBase) {
                // An inheriting other axis takes the base position. One with a value of its own
                // keeps its place: if the corner was bottom left and the base has top left,
                // resetting X replaces Y by its distance from the top. If that axis has the same
                // side in both corners, its number is still right and is left out.
                const bool bOtherInherits = bX ? bInh2 : bInh0;
                if (bOtherInherits)
                    pAction->setChangeGeometryProperty(bX ? MU::PropTop : MU::PropLeft,
                                                       bX ? pElement->getPositionY() : pElement->getPositionX());
                else if (bX ? bSideY : bSideX)
                    pAction->setChangeGeometryProperty(bX ? MU::PropTop : MU::PropLeft, bX ? dY : dX);
            }
        } else if (nProperty == MU::PropWidth || nProperty == MU::PropHeight) {
            const bool bW = nProperty == MU::PropWidth;
            eBaseUnit = bW ? pElement->getUnitW() : pElement->getUnitH();
            // An auto base side is written even when the layout has keyframes for it, because the
            // stored number is then the ratio and no longer a length.
            if (eBaseUnit == MU::UnitAuto || !(bW ? bKeyW : bKeyH))
                pAction->setChangeGeometryProperty(static_cast<MU::ElementProperty>(nProperty),
                                                   bW ? pElement->getSizeW() : pElement->getSizeH());
            pAction->setChangeGeometryProperty(bW ? MU::PropUnitW : MU::PropUnitH, static_cast<int>(eBaseUnit));
        } else {
            // Resetting the corner alone leaves positions that inherit untouched. A position the
            // layout owns is rewritten if its side changes, so that the element does not jump to
            // the other edge.
            pAction->setChangeGeometryProperty(MU::PropCoordinateAndUnits, static_cast<int>(eBase));
            if (!(bInh0 && bInh2)) {
                if (!bInh0 && bSideX)
                    pAction->setChangeGeometryProperty(MU::PropLeft, dX);
                if (!bInh2 && bSideY)
                    pAction->setChangeGeometryProperty(MU::PropTop, dY);
            }
        }
        // Back to the edited layout before the keyframe helpers run: changeAnimationCoordinate
        // reads the old corner and units from the element, and with the base layout current it
        // would find no difference and change nothing.
        pElement->setCurrentLayoutID(key);
        QMap<int, bool> mapInherits;
        mapInherits.insert(nProperty, true);
        // A reset of X or Y also marks corner and units as inherited, since the action has just
        // taken them from the base. A size has its unit to itself and leaves the corner's flag
        // alone.
        if (nProperty != MU::PropWidth && nProperty != MU::PropHeight)
            mapInherits.insert(MU::PropCoordinateAndUnits, true);
        pAction->m_lsParams.at(3)->setValue(mapInherits);
        pCommand->addAction(pAction);
        if (nProperty == MU::PropCoordinateAndUnits) {
            if (eOld != eBase)
                changeAnimationCoordinate(pElement, eBase, pCommand, key, false);
        } else if (nProperty == MU::PropLeft || nProperty == MU::PropTop) {
            const bool bX = nProperty == MU::PropLeft;
            const MU::MeasureUnit eOwn = bX ? eOwnUnitX : eOwnUnitY;
            // The corner comes before the unit: changeAnimationCoordinate puts the keyframe under
            // the base corner's property, and the unit conversion below looks for it there. In
            // reverse order eKey would name a keyframe that does not exist yet.
            if (eOld != eBase)
                changeAnimationCoordinate(pElement, eBase, pCommand, key, false);
            if (eOwn != eBaseUnit) {
                pElement->setCurrentLayoutID(key);
                const MU::ElementProperty eKey = bX ? getXKeyframeType(eBase) : getYKeyframeType(eBase);
                changeAnimationUnit(pElement, eKey, eBaseUnit,
                                    bX ? getParentWidth(pElement, pSymbol, key) : getParentHeight(pElement, pSymbol, key),
                                    key, pCommand, false);
            }
        } else {
            const bool bW = nProperty == MU::PropWidth;
            if ((bW ? eOwnUnitW : eOwnUnitH) != eBaseUnit)
                changeAnimationUnit(pElement, static_cast<MU::ElementProperty>(nProperty), eBaseUnit,
                                    bW ? getParentWidth(pElement, pSymbol, key) : getParentHeight(pElement, pSymbol, key),
                                    key, pCommand, eBaseUnit == MU::UnitAuto);
        }
        pElement->setCurrentLayoutID(key);
    });
}
