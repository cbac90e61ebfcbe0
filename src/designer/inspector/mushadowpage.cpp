#include "inspector/mushadowpage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/mushadow.h"
#include "widgets/muargbcolorpicker.h"
#include "widgets/mucolorpicker.h"
#include "widgets/mugallerymenu.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QtMath>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace MULayoutPage;

namespace {

constexpr int kShadowParamStyle = 1;
constexpr int kShadowParamInherits = 6;
const QVector<int> kValueProperties = {MU::PropShadowBlurRadius, MU::PropShadowAngle, MU::PropShadowDistance,
                                       MU::PropShadowColor};

MUElementCommandAction *shadowAction(MUElement *pElement)
{
    return preparedAction(pElement, MUElementCommandAction::ChangeShadow, 9,
                          &MUElementCommandAction::prepareChangeShadowParams);
}

// The value of a shadow property as the action stores it (colour as ARGB).
int actionValue(const MUShadow &shadow, int nProperty)
{
    switch (nProperty) {
    case MU::PropShadowBlurRadius:
        return shadow.getBlurRadius();
    case MU::PropShadowAngle:
        return shadow.getAngle();
    case MU::PropShadowDistance:
        return shadow.getDistance();
    default:
        return int(shadow.getColor().rgba());
    }
}

// The key value of a shadow property: the colour keys a QColor.
QVariant keyValue(int nProperty, int nValue)
{
    if (nProperty == MU::PropShadowColor)
        return QColor::fromRgba(QRgb(nValue));
    return nValue;
}

// The preset's picture, or, without one in the resources, a drawn square
// casting its shadow at the preset's angle.
QIcon presetIcon(const char *pszImage, int nAngle)
{
    const QString strFile = QStringLiteral(":/designer/images/shadow/%1.png").arg(QLatin1String(pszImage));
    if (QFile::exists(strFile))
        return QIcon(strFile);
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rcSquare(11, 11, 18, 18);
    const QPointF ptOffset(5 * qCos(qDegreesToRadians(double(nAngle))), 5 * qSin(qDegreesToRadians(double(nAngle))));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawRect(rcSquare.translated(ptOffset));
    painter.setBrush(QColor(120, 170, 230));
    painter.drawRect(rcSquare);
    painter.end();
    return QIcon(pixmap);
}

bool overrideShown(const MUAgreement<bool> &inherit)
{
    return !(inherit.agreed() && inherit.value);
}

} // namespace

void Ui_ShadowPageUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("ShadowPageUI"));
    pForm->resize(449, 192);
    pForm->setStyleSheet(keyButtonsOnlyStyle());
    auto *pLayout = new QVBoxLayout(pForm);
    auto *pStyleRow = new QHBoxLayout();
    m_pLabelStyle = new MUOverrideLabel(pForm);
    m_pLabelStyle->setObjectName(QStringLiteral("m_pLabelStyle"));
    m_pComboBoxStyle = new MUComboBox(pForm);
    m_pComboBoxStyle->setObjectName(QStringLiteral("m_pComboBoxStyle"));
    m_pComboBoxStyle->setStyleSheet(QStringLiteral("QAbstractItemView::item { min-height: 20px; }"));
    m_pComboBoxStyle->setIconSize(QSize(100, 20));
    m_pComboBoxStyle->addItem(QString());
    m_pComboBoxStyle->addItem(QString());
    pStyleRow->addWidget(m_pLabelStyle);
    pStyleRow->addWidget(m_pComboBoxStyle);
    pStyleRow->addStretch(1);
    pLayout->addLayout(pStyleRow);

    m_pDropShadowContainer = new QWidget(pForm);
    m_pDropShadowContainer->setObjectName(QStringLiteral("m_pDropShadowContainer"));
    auto *pContainer = new QVBoxLayout(m_pDropShadowContainer);
    pContainer->setContentsMargins(0, 0, 0, 0);
    auto *pPresetRow = new QHBoxLayout();
    m_pLabelPreset = new QLabel(m_pDropShadowContainer);
    m_pLabelPreset->setObjectName(QStringLiteral("m_pLabelPreset"));
    m_pButtonPresetShadow = new QToolButton(m_pDropShadowContainer);
    m_pButtonPresetShadow->setObjectName(QStringLiteral("m_pButtonPresetShadow"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/designer/images/shadow_16.png"), QSize(16, 16), QIcon::Normal);
    icon.addFile(QStringLiteral(":/designer/images/shadow_disabled_16.png"), QSize(16, 16), QIcon::Disabled);
    m_pButtonPresetShadow->setIcon(QFile::exists(QStringLiteral(":/designer/images/shadow_16.png"))
                                       ? icon
                                       : QIcon(QStringLiteral(":/designer/images/insert_image_16.png")));
    pPresetRow->addWidget(m_pLabelPreset);
    pPresetRow->addWidget(m_pButtonPresetShadow);
    pPresetRow->addStretch(1);
    pContainer->addLayout(pPresetRow);
    auto *pGrid = new QGridLayout();
    pContainer->addLayout(pGrid);
    auto makeRow = [&](const char *pszLabel, const char *pszButton, const char *pszSpin, int nRow, int nColumn,
                       MUOverrideLabel *&pLabel, QToolButton *&pButton, MUSpinBox *&pSpin, int nMin, int nMax) {
        pLabel = new MUOverrideLabel(m_pDropShadowContainer);
        pLabel->setObjectName(QLatin1String(pszLabel));
        // A caption, clicked for its menu; Tab goes from value to value.
        pLabel->setFocusPolicy(Qt::NoFocus);
        pButton = createKeyframeButton(m_pDropShadowContainer, QLatin1String(pszButton));
        pSpin = new MUSpinBox(m_pDropShadowContainer);
        pSpin->setObjectName(QLatin1String(pszSpin));
        pSpin->setRange(nMin, nMax);
        pSpin->setMinimumWidth(60);
        pSpin->setKeyboardTracking(false);
        pGrid->addWidget(pLabel, nRow, nColumn);
        pGrid->addWidget(pButton, nRow, nColumn + 1);
        pGrid->addWidget(pSpin, nRow, nColumn + 2);
    };
    makeRow("m_pLabelBlurRadius", "m_pBlurRadiusAddKeyFrame", "m_pSpinBlurRadius", 0, 0, m_pLabelBlurRadius,
            m_pBlurRadiusAddKeyFrame, m_pSpinBlurRadius, 0, 50);
    makeRow("m_pLabelDistance", "m_pDistanceAddKeyFrame", "m_pSpinDistance", 1, 0, m_pLabelDistance,
            m_pDistanceAddKeyFrame, m_pSpinDistance, 0, 1000);
    // One column so that the page fits the narrow properties dock.
    makeRow("m_pLabelAngle", "m_pAngleAddKeyFrame", "m_pSpinAngle", 2, 0, m_pLabelAngle, m_pAngleAddKeyFrame,
            m_pSpinAngle, -36000, 36000);
    m_pSpinBlurRadius->setSuffix(QStringLiteral(" px"));
    m_pSpinDistance->setSuffix(QStringLiteral(" px"));
    pGrid->setColumnStretch(3, 1);
    m_pARGBColorPicker = new MUARGBColorPicker(m_pDropShadowContainer);
    m_pARGBColorPicker->setObjectName(QStringLiteral("m_pARGBColorPicker"));
    pGrid->addWidget(m_pARGBColorPicker, 3, 0, 1, 4);
    QWidget::setTabOrder(m_pSpinBlurRadius, m_pSpinDistance);
    QWidget::setTabOrder(m_pSpinDistance, m_pSpinAngle);
    pLayout->addWidget(m_pDropShadowContainer);
    pLayout->addStretch(1);
    retranslateUi(pForm);
}

void Ui_ShadowPageUI::retranslateUi(QWidget *)
{
    m_pLabelStyle->setText(QCoreApplication::translate("ShadowPageUI", "Style"));
    m_pComboBoxStyle->setItemText(0, QCoreApplication::translate("ShadowPageUI", "None"));
    m_pComboBoxStyle->setItemText(1, QCoreApplication::translate("ShadowPageUI", "Shadow"));
    m_pLabelPreset->setText(QCoreApplication::translate("ShadowPageUI", "Preset"));
    m_pLabelBlurRadius->setText(QCoreApplication::translate("ShadowPageUI", "Blur Radius"));
    m_pLabelDistance->setText(QCoreApplication::translate("ShadowPageUI", "Distance"));
    m_pLabelAngle->setText(QCoreApplication::translate("ShadowPageUI", "Angle"));
}

MUShadowPage::MUShadowPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    ui.setupUi(this);
    ui.m_pComboBoxStyle->setView(new QListView(ui.m_pComboBoxStyle));
    ui.m_pSpinAngle->setSuffix(QString(QChar(0x00B0)));
    m_pGallery = new MUGalleryMenu(this);
    m_pGallery->setColumns(3);
    const char *pszLabels[8] = {QT_TRANSLATE_NOOP("MUShadowPage", "Top Left"),   QT_TRANSLATE_NOOP("MUShadowPage", "Top"),
                                QT_TRANSLATE_NOOP("MUShadowPage", "Top Right"),  QT_TRANSLATE_NOOP("MUShadowPage", "Bottom Left"),
                                QT_TRANSLATE_NOOP("MUShadowPage", "Bottom"),     QT_TRANSLATE_NOOP("MUShadowPage", "Bottom Right"),
                                QT_TRANSLATE_NOOP("MUShadowPage", "Right"),      QT_TRANSLATE_NOOP("MUShadowPage", "Left")};
    const char *pszIcons[8] = {"shadow_top_left", "shadow_top",          "shadow_top_right", "shadow_bottom_left",
                               "shadow_bottom",   "shadow_bottom_right", "shadow_right",     "shadow_left"};
    const QList<MUShadow> lsPresets = MUShadow::getPresets();
    for (int n = 0; n < 8 && n < lsPresets.size(); ++n)
        m_pGallery->addItem(presetIcon(pszIcons[n], lsPresets.at(n).getAngle()), tr(pszLabels[n]), n);
    connect(m_pGallery, &MUGalleryMenu::itemSelected, this, &MUShadowPage::onPresetSelected);
    connect(ui.m_pButtonPresetShadow, &QToolButton::clicked, this, &MUShadowPage::onShowPresetPopup);
    connectAddKeyframe(ui.m_pBlurRadiusAddKeyFrame, &QToolButton::clicked, MU::PropShadowBlurRadius);
    connectAddKeyframe(ui.m_pAngleAddKeyFrame, &QToolButton::clicked, MU::PropShadowAngle);
    connectAddKeyframe(ui.m_pDistanceAddKeyFrame, &QToolButton::clicked, MU::PropShadowDistance);
    connectAddKeyframe(ui.m_pARGBColorPicker, &MUARGBColorPicker::colorKeyframeAdded, MU::PropShadowColor);
    for (MUSpinBox *pSpin : {ui.m_pSpinBlurRadius, ui.m_pSpinAngle, ui.m_pSpinDistance})
        connect(pSpin, &QSpinBox::editingFinished, this, &MUAbstractInspectorPage::onResetWidgetCmdSrc);
    connect(ui.m_pARGBColorPicker, &MUARGBColorPicker::editFinish, this, &MUAbstractInspectorPage::onResetWidgetCmdSrc);
    connectValueChangedSignals();
}

MUShadowPage::~MUShadowPage()
{
    disconnectValueChangedSignals();
}

void MUShadowPage::connectValueChangedSignals()
{
    disconnectValueChangedSignals();
    m_lsConnections << connect(ui.m_pComboBoxStyle, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                               &MUShadowPage::onShadowStyleChanged)
                    << connect(ui.m_pSpinBlurRadius, QOverload<int>::of(&QSpinBox::valueChanged), this,
                               &MUShadowPage::onBlurRadiusChanged)
                    << connect(ui.m_pSpinAngle, QOverload<int>::of(&QSpinBox::valueChanged), this,
                               &MUShadowPage::onAngleChanged)
                    << connect(ui.m_pSpinDistance, QOverload<int>::of(&QSpinBox::valueChanged), this,
                               &MUShadowPage::onDistanceChanged)
                    << connect(ui.m_pARGBColorPicker, &MUARGBColorPicker::colorChanged, this,
                               &MUShadowPage::onColorChanged)
                    << connect(ui.m_pARGBColorPicker, &MUARGBColorPicker::removeOverride, this,
                               &MUShadowPage::removeOverride);
    for (MUOverrideLabel *pLabel : {ui.m_pLabelStyle, ui.m_pLabelBlurRadius, ui.m_pLabelAngle, ui.m_pLabelDistance})
        m_lsConnections << connect(pLabel, &MUOverrideLabel::removeOverride, this, &MUShadowPage::removeOverride);
}

void MUShadowPage::updateCurrentValue()
{
    MUDocument *pDocument = getDocument();
    const QList<MUElement *> lsElements = getSelectedElements();
    if (!pDocument || lsElements.isEmpty())
        return;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    MUAgreement<int> style, blur, angle, distance;
    MUAgreement<QColor> color;
    QVector<MUAgreement<bool>> inherits;
    for (MUElement *pElement : lsElements) {
        MUShadow *pShadow = pElement->getShadow();
        if (!pShadow)
            continue;
        style.add(pShadow->getStyle());
        blur.add(pShadow->getBlurRadius());
        angle.add(pShadow->getAngle());
        distance.add(pShadow->getDistance());
        color.add(pShadow->getColor());
        gatherInherits(pElement, pSymbol, {70, 71, 72, 73, 74}, inherits);
    }
    disconnectValueChangedSignals();
    ui.m_pARGBColorPicker->disconnectValueChangedSignals();
    if (!style.agreed()) {
        ui.m_pComboBoxStyle->setCurrentIndex(-1);
        ui.m_pDropShadowContainer->hide();
    } else {
        setOverrideFromFlag(ui.m_pLabelStyle, inherits.value(0));
        const bool bShadow = style.value == MUShadow::ShadowDrop;
        ui.m_pComboBoxStyle->setCurrentIndex(bShadow ? 1 : 0);
        ui.m_pDropShadowContainer->setVisible(bShadow);
        if (bShadow) {
            auto show = [](MUSpinBox *pSpin, const MUAgreement<int> &value) {
                if (value.agreed())
                    pSpin->setValue(value.value);
                else
                    pSpin->setUnSpecifiedValue();
            };
            show(ui.m_pSpinBlurRadius, blur);
            show(ui.m_pSpinAngle, angle);
            show(ui.m_pSpinDistance, distance);
            if (color.agreed())
                ui.m_pARGBColorPicker->setColor(color.value);
            else
                ui.m_pARGBColorPicker->getColorPicker()->setUnspecifiedValue();
            setOverrideFromFlag(ui.m_pLabelBlurRadius, inherits.value(1));
            setOverrideFromFlag(ui.m_pLabelAngle, inherits.value(2));
            setOverrideFromFlag(ui.m_pLabelDistance, inherits.value(3));
            ui.m_pARGBColorPicker->setOverride(overrideShown(inherits.value(4)));
        }
    }
    ui.m_pARGBColorPicker->connectValueChangedSignals();
    connectValueChangedSignals();
}

void MUShadowPage::onBlurRadiusChanged(int nValue)
{
    changeValue(MU::PropShadowBlurRadius, nValue);
}

void MUShadowPage::onAngleChanged(int nValue)
{
    changeValue(MU::PropShadowAngle, nValue);
}

void MUShadowPage::onDistanceChanged(int nValue)
{
    changeValue(MU::PropShadowDistance, nValue);
}

void MUShadowPage::onColorChanged(const QColor &color)
{
    changeValue(MU::PropShadowColor, int(color.rgba()));
}

void MUShadowPage::changeValue(int nProperty, int nValue)
{
    const char *pszText = nullptr;
    switch (nProperty) {
    case MU::PropShadowBlurRadius:
        pszText = QT_TRANSLATE_NOOP("MUShadowPage", "Change Shadow Blur Radius");
        break;
    case MU::PropShadowAngle:
        pszText = QT_TRANSLATE_NOOP("MUShadowPage", "Change Shadow Angle");
        break;
    case MU::PropShadowDistance:
        pszText = QT_TRANSLATE_NOOP("MUShadowPage", "Change Shadow Distance");
        break;
    case MU::PropShadowColor:
        pszText = QT_TRANSLATE_NOOP("MUShadowPage", "Change Shadow Color");
        break;
    default:
        return;
    }
    const int nParam = nProperty - MU::PropShadowBlurRadius + 2;
    PropertyEdit edit;
    edit.eProperty = MU::ElementProperty(nProperty);
    edit.strText = tr(pszText);
    edit.fnValue = [nProperty, nValue](MUElement *, const LayoutKey &) { return keyValue(nProperty, nValue); };
    edit.fnAction = [nParam, nValue](MUCommand *pCommand, MUElement *pElement, const LayoutKey &,
                                     const QMap<int, bool> &mapInherits, bool) {
        MUElementCommandAction *pAction = shadowAction(pElement);
        if (!pAction)
            return;
        pAction->m_lsParams.at(nParam)->setValue(nValue);
        pAction->m_lsParams.at(kShadowParamInherits)->setValue(mapInherits);
        pCommand->addAction(pAction);
    };
    QWidget *pSource = qobject_cast<QWidget *>(sender());
    editProperty(edit, pSource ? pSource : ui.m_pARGBColorPicker);
}

void MUShadowPage::onShadowStyleChanged(int nIndex)
{
    PartStyleSwitch change;
    change.strText = tr("Change Shadow Style");
    change.eStyleProperty = MU::PropShadowStyle;
    change.nStyle = nIndex;
    // A switched-off shadow keeps no animation of its values.
    if (nIndex != MUShadow::ShadowDrop)
        change.lsDroppedKeys = kValueProperties;
    change.fnStyle = [](MUElement *pElement) {
        const MUShadow *pShadow = pElement->getShadow();
        return pShadow ? int(pShadow->getStyle()) : -1;
    };
    change.fnAction = shadowAction;
    change.nStyleParam = kShadowParamStyle;
    change.nInheritsParam = kShadowParamInherits;
    switchPartStyle(change);
}

void MUShadowPage::onShowPresetPopup()
{
    m_pGallery->position(ui.m_pButtonPresetShadow->mapToGlobal(QPoint(0, 0)), ui.m_pButtonPresetShadow->size());
    m_pGallery->show();
}

void MUShadowPage::onPresetSelected(int nId)
{
    const QList<MUShadow> lsPresets = MUShadow::getPresets();
    if (nId < 0 || nId >= lsPresets.size())
        return;
    const MUShadow preset = lsPresets.at(nId);
    GroupEdit edit;
    edit.strText = tr("Update Shadow");
    for (int nProperty : kValueProperties)
        edit.lsProperties << nProperty;
    edit.bKeyDiffering = true;
    edit.fnNew = [&preset](int nProperty) { return actionValue(preset, nProperty); };
    edit.fnDefault = [](int nProperty) { return actionValue(MUShadow(), nProperty); };
    edit.fnCurrent = [](MUElement *pElement, int nProperty) { return actionValue(*pElement->getShadow(), nProperty); };
    edit.fnAction = [](MUElement *pElement) { return pElement->getShadow() ? shadowAction(pElement) : nullptr; };
    edit.fnSet = [](MUElementCommandAction *pAction, int nProperty, double dValue) {
        pAction->m_lsParams.at(nProperty - MU::PropShadowBlurRadius + 2)->setValue(int(dValue));
    };
    edit.fnKeyValue = [](int nProperty, double dValue) { return keyValue(nProperty, int(dValue)); };
    edit.nInheritsParam = kShadowParamInherits;
    applyGroup(edit);
}

void MUShadowPage::removeOverride()
{
    int nProperty = -1;
    if (sender() == ui.m_pLabelStyle)
        nProperty = MU::PropShadowStyle;
    else if (sender() == ui.m_pLabelBlurRadius)
        nProperty = MU::PropShadowBlurRadius;
    else if (sender() == ui.m_pLabelAngle)
        nProperty = MU::PropShadowAngle;
    else if (sender() == ui.m_pLabelDistance)
        nProperty = MU::PropShadowDistance;
    else if (sender() == ui.m_pARGBColorPicker)
        nProperty = MU::PropShadowColor;
    QMap<int, bool> mapInherits;
    mapInherits.insert(nProperty, true);
    const QList<MUElement *> lsWithBase =
        getSelectedElementsWhere([](MUElement *pElement) { return pElement->getShadow(kBaseLayout) != nullptr; });
    removeOverrideInLayouts(lsWithBase, nProperty, [&](MUCommand *pCommand, MUElement *pElement, const LayoutKey &key) {
        MUShadow *pBase = pElement->getShadow(kBaseLayout);
        MUShadow *pShadow = pElement->getShadow();
        if (!pShadow)
            return;
        if (nProperty == MU::PropShadowStyle && pShadow->getStyle() != pBase->getStyle()
            && pShadow->getStyle() == MUShadow::ShadowDrop) {
            removeKeyFrames(pCommand, pElement, key, kValueProperties);
        }
        MUElementCommandAction *pAction = shadowAction(pElement);
        if (!pAction)
            return;
        if (nProperty == MU::PropShadowStyle)
            pAction->m_lsParams.at(kShadowParamStyle)->setValue(int(pBase->getStyle()));
        else if (!hasKeyframe(pElement, MU::ElementProperty(nProperty), key))
            pAction->m_lsParams.at(nProperty - MU::PropShadowBlurRadius + 2)->setValue(actionValue(*pBase, nProperty));
        pAction->m_lsParams.at(kShadowParamInherits)->setValue(mapInherits);
        pCommand->addAction(pAction);
    });
}
