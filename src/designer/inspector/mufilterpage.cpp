#include "inspector/mufilterpage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/document/mubrowserwarningsman.h"
#include "model/document/mudocument.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/mufiltereffect.h"
#include "widgets/mugallerymenu.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"
#include "widgets/muslider.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace MULayoutPage;

namespace {

constexpr int kFirst = MU::PropInvertFilter;
constexpr int kFilterParamInherits = 9;

// One filter property as data: name, undo text, slider and box ranges.
struct FilterDef {
    const char *pszName;
    const char *pszLabel;
    const char *pszText;
    int nMaximum;
    int nInitial;
    bool bPercent;
    int nGridRow;
};
const FilterDef kDefs[8] = {
    {"Invert", QT_TRANSLATE_NOOP("FilterPageUI", "Invert"), QT_TRANSLATE_NOOP("MUFilterPage", "Change Invert"), 100, 0,
     true, 0},
    {"Hue", QT_TRANSLATE_NOOP("FilterPageUI", "Hue"), QT_TRANSLATE_NOOP("MUFilterPage", "Change Hue"), 360, 0, false,
     1},
    {"Contrast", QT_TRANSLATE_NOOP("FilterPageUI", "Contrast"), QT_TRANSLATE_NOOP("MUFilterPage", "Change Contrast"),
     200, 100, true, 3},
    {"Brightness", QT_TRANSLATE_NOOP("FilterPageUI", "Brightness"),
     QT_TRANSLATE_NOOP("MUFilterPage", "Change Brightness"), 400, 100, true, 4},
    {"Saturate", QT_TRANSLATE_NOOP("FilterPageUI", "Saturate"), QT_TRANSLATE_NOOP("MUFilterPage", "Change Saturate"),
     1000, 100, true, 5},
    {"Sepia", QT_TRANSLATE_NOOP("FilterPageUI", "Sepia"), QT_TRANSLATE_NOOP("MUFilterPage", "Change Sepia"), 100, 0,
     true, 6},
    {"Grayscale", QT_TRANSLATE_NOOP("FilterPageUI", "Grayscale"),
     QT_TRANSLATE_NOOP("MUFilterPage", "Change Grayscale"), 100, 0, true, 7},
    {"Blur", QT_TRANSLATE_NOOP("FilterPageUI", "Blur"), QT_TRANSLATE_NOOP("MUFilterPage", "Change Blur"), 300, 0,
     false, 9},
};

// A filter value in model units.
double filterValue(const MUFilterEffect &filter, int nProperty)
{
    switch (nProperty) {
    case MU::PropInvertFilter:
        return filter.getInvert();
    case MU::PropHueFilter:
        return filter.getHue();
    case MU::PropContrastFilter:
        return filter.getContrast();
    case MU::PropBrightnessFilter:
        return filter.getBrightness();
    case MU::PropSaturateFilter:
        return filter.getSaturate();
    case MU::PropSepiaFilter:
        return filter.getSepia();
    case MU::PropGrayscaleFilter:
        return filter.getGrayscale();
    default:
        return filter.getBlur();
    }
}

bool isWhole(int nProperty)
{
    return nProperty == MU::PropHueFilter || nProperty == MU::PropBlurFilter;
}

// The value as the action and the keys carry it: int for hue and blur.
QVariant carried(int nProperty, double dValue)
{
    return isWhole(nProperty) ? QVariant(int(dValue)) : QVariant(dValue);
}

void setFilterParam(MUElementCommandAction *pAction, int nProperty, double dValue)
{
    MUCmdParam *pParam = pAction->m_lsParams.at(nProperty - kFirst + 1);
    if (isWhole(nProperty))
        pParam->setValue(int(dValue));
    else
        pParam->setValue(dValue);
}

// The preset's picture, or, without one in the resources, a colour ramp
// passed through the preset's filters (blur left out).
QIcon filterPresetIcon(int nIndex, const MUFilterEffect &filter)
{
    const QString strFile = QStringLiteral(":/designer/images/filter/filter_%1.png").arg(nIndex + 1);
    if (QFile::exists(strFile))
        return QIcon(strFile);
    QImage image(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            QColor color = QColor::fromHsvF(x / 40.0, 0.35 + y / 80.0, 0.95 - y / 100.0);
            if (filter.getHue())
                color.setHsvF(std::fmod(color.hsvHueF() + filter.getHue() / 360.0, 1.0), color.hsvSaturationF(),
                              color.valueF());
            color.setHsvF(color.hsvHueF(), qBound(0.0, color.hsvSaturationF() * filter.getSaturate(), 1.0),
                          color.valueF());
            double rgb[3] = {color.redF(), color.greenF(), color.blueF()};
            const double dGray = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
            const double dSepia[3] = {0.393 * rgb[0] + 0.769 * rgb[1] + 0.189 * rgb[2],
                                      0.349 * rgb[0] + 0.686 * rgb[1] + 0.168 * rgb[2],
                                      0.272 * rgb[0] + 0.534 * rgb[1] + 0.131 * rgb[2]};
            for (int c = 0; c < 3; ++c) {
                double d = rgb[c];
                d = d * (1 - filter.getGrayscale()) + dGray * filter.getGrayscale();
                d = d * (1 - filter.getSepia()) + dSepia[c] * filter.getSepia();
                d = d * (1 - filter.getInvert()) + (1 - d) * filter.getInvert();
                d = (d - 0.5) * filter.getContrast() + 0.5;
                rgb[c] = qBound(0.0, d * filter.getBrightness(), 1.0);
            }
            image.setPixel(x, y, QColor::fromRgbF(rgb[0], rgb[1], rgb[2]).rgb());
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

MUElementCommandAction *filterAction(MUElement *pElement)
{
    return preparedAction(pElement, MUElementCommandAction::ChangeFilter, 12,
                          &MUElementCommandAction::prepareChangeFilterParams);
}

} // namespace

void Ui_FilterPageUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("FilterPageUI"));
    pForm->resize(456, 350);
    pForm->setStyleSheet(keyButtonsOnlyStyle());
    auto *pLayout = new QVBoxLayout(pForm);
    auto *pPresetRow = new QHBoxLayout();
    auto *pLabel = new QLabel(pForm);
    pLabel->setObjectName(QStringLiteral("label"));
    pLabel->setText(QCoreApplication::translate("FilterPageUI", "Preset"));
    m_pButtonPreset = new QToolButton(pForm);
    m_pButtonPreset->setObjectName(QStringLiteral("m_pButtonPreset"));
    pPresetRow->addWidget(pLabel);
    pPresetRow->addWidget(m_pButtonPreset);
    pPresetRow->addStretch(1);
    pLayout->addLayout(pPresetRow);
    auto *pGrid = new QGridLayout();
    // Closer columns: the rows fit the Properties dock as it first opens.
    pGrid->setHorizontalSpacing(3);
    pLayout->addLayout(pGrid);
    for (int n = 0; n < 8; ++n) {
        const FilterDef &def = kDefs[n];
        FilterRow &row = rows[n];
        const QString strName = QLatin1String(def.pszName);
        row.pLabel = new MUOverrideLabel(pForm);
        row.pLabel->setObjectName(QStringLiteral("m_pLabel") + strName);
        row.pAddKeyframe = createKeyframeButton(pForm, QStringLiteral("m_pAddKeyframe") + strName);
        row.pSlider = new MUSlider(pForm);
        row.pSlider->setObjectName(QStringLiteral("m_pSlider") + strName);
        row.pSlider->setOrientation(Qt::Horizontal);
        row.pSlider->setRange(0, def.nMaximum);
        row.pSlider->setValue(def.nInitial);
        if (def.bPercent) {
            auto *pSpin = new MUDoubleSpinBox(pForm);
            pSpin->setDecimals(0);
            pSpin->setSuffix(QStringLiteral("%"));
            pSpin->setRange(0, def.nMaximum);
            pSpin->setValue(def.nInitial);
            row.pSpin = pSpin;
        } else {
            auto *pSpin = new MUSpinBox(pForm);
            pSpin->setRange(0, def.nMaximum);
            row.pSpin = pSpin;
        }
        row.pSpin->setObjectName(QStringLiteral("m_pSpin") + strName);
        // Brightness follows each keystroke; the others wait for Enter.
        if (n != MU::PropBrightnessFilter - kFirst) {
            row.pSpin->setMinimumWidth(60);
            row.pSpin->setKeyboardTracking(false);
        }
        pGrid->addWidget(row.pLabel, def.nGridRow, 0);
        pGrid->addWidget(row.pAddKeyframe, def.nGridRow, 1);
        pGrid->addWidget(row.pSlider, def.nGridRow, 2);
        pGrid->addWidget(row.pSpin, def.nGridRow, 3);
    }
    auto *pBlur = static_cast<MUSpinBox *>(rows[7].pSpin);
    pBlur->setSuffix(QStringLiteral(" px"));
    pBlur->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *pLine = new QFrame(pForm);
    pLine->setObjectName(QStringLiteral("line"));
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);
    pLayout->addWidget(pLine);
    auto *pResetRow = new QHBoxLayout();
    pResetRow->addStretch(1);
    m_pButtonRestoreDefault = new QPushButton(pForm);
    m_pButtonRestoreDefault->setObjectName(QStringLiteral("m_pButtonRestoreDefault"));
    pResetRow->addWidget(m_pButtonRestoreDefault);
    pLayout->addLayout(pResetRow);
    pLayout->addStretch(1);
    retranslateUi(pForm);
}

void Ui_FilterPageUI::retranslateUi(QWidget *)
{
    for (int n = 0; n < 8; ++n)
        rows[n].pLabel->setText(QCoreApplication::translate("FilterPageUI", kDefs[n].pszLabel));
    m_pButtonRestoreDefault->setText(QCoreApplication::translate("FilterPageUI", "Restore Defaults"));
}

MUFilterPage::MUFilterPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    ui.setupUi(this);
    static_cast<MUSpinBox *>(ui.rows[1].pSpin)->setSuffix(QString(QChar(0x00B0)));
    ui.m_pButtonPreset->setIcon(QIcon(QStringLiteral(":/designer/images/insert_image_16.png")));
    m_pGallery = new MUGalleryMenu(this);
    m_pGallery->setColumns(3);
    const char *pszPresets[9] = {
        QT_TRANSLATE_NOOP("MUFilterPage", "Default"),  QT_TRANSLATE_NOOP("MUFilterPage", "Lively Color"),
        QT_TRANSLATE_NOOP("MUFilterPage", "Yellow Boost"), QT_TRANSLATE_NOOP("MUFilterPage", "Old Style"),
        QT_TRANSLATE_NOOP("MUFilterPage", "Blur"),     QT_TRANSLATE_NOOP("MUFilterPage", "Hue 180"),
        QT_TRANSLATE_NOOP("MUFilterPage", "Invert"),   QT_TRANSLATE_NOOP("MUFilterPage", "Sepia"),
        QT_TRANSLATE_NOOP("MUFilterPage", "Grayscale")};
    const QList<MUFilterEffect> lsPresets = MUFilterEffect::getPresets();
    for (int n = 0; n < 9 && n < lsPresets.size(); ++n)
        m_pGallery->addItem(filterPresetIcon(n, lsPresets.at(n)), tr(pszPresets[n]), n);
    connect(m_pGallery, &MUGalleryMenu::itemSelected, this, &MUFilterPage::onPresetSelected);
    connect(ui.m_pButtonPreset, &QToolButton::clicked, this, &MUFilterPage::onShowPresetPopup);
    connect(ui.m_pButtonRestoreDefault, &QPushButton::clicked, this, &MUFilterPage::onRestoreDefault);
    for (int n = 0; n < 8; ++n) {
        const auto eProperty = MU::ElementProperty(kFirst + n);
        connectAddKeyframe(ui.rows[n].pAddKeyframe, &QToolButton::clicked, eProperty);
        connect(ui.rows[n].pSpin, &QAbstractSpinBox::editingFinished, this,
                &MUAbstractInspectorPage::onResetWidgetCmdSrc);
        connect(ui.rows[n].pSlider, &QSlider::sliderReleased, this, &MUAbstractInspectorPage::onResetWidgetCmdSrc);
    }
    connectValueChangedSignals();
}

MUFilterPage::~MUFilterPage()
{
    disconnectValueChangedSignals();
}

void MUFilterPage::connectValueChangedSignals()
{
    disconnectValueChangedSignals();
    for (int n = 0; n < 8; ++n) {
        const int nProperty = kFirst + n;
        const bool bPercent = kDefs[n].bPercent;
        m_lsConnections << connect(ui.rows[n].pSlider, &QSlider::valueChanged, this,
                                   [this, nProperty, bPercent](int nValue) { changeValue(nProperty, nValue, bPercent); })
                        << connect(ui.rows[n].pLabel, &MUOverrideLabel::removeOverride, this,
                                   &MUFilterPage::removeOverride);
        if (auto *pDouble = qobject_cast<MUDoubleSpinBox *>(ui.rows[n].pSpin))
            m_lsConnections << connect(pDouble, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                                       [this, nProperty](double dValue) { changeValue(nProperty, int(dValue), true); });
        else if (auto *pInt = qobject_cast<MUSpinBox *>(ui.rows[n].pSpin))
            m_lsConnections << connect(pInt, QOverload<int>::of(&QSpinBox::valueChanged), this,
                                       [this, nProperty](int nValue) { changeValue(nProperty, nValue, false); });
    }
}

void MUFilterPage::updateCurrentValue()
{
    MUDocument *pDocument = getDocument();
    const QList<MUElement *> lsElements = getSelectedElements();
    if (!pDocument || lsElements.isEmpty())
        return;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    MUAgreement<double> values[8];
    QVector<MUAgreement<bool>> inherits;
    QList<MUWarningInfo *> lsWarnings;
    MUBrowserWarningsMan *pWarnings = MUBrowserWarningsMan::getInstance();
    for (MUElement *pElement : lsElements) {
        MUFilterEffect *pFilter = pElement->getFilter();
        if (!pFilter)
            continue;
        for (int n = 0; n < 8; ++n) {
            const double dValue = filterValue(*pFilter, kFirst + n);
            values[n].add(kDefs[n].bPercent ? dValue * 100 : dValue);
            if (pWarnings)
                pWarnings->getWarningInfo(lsWarnings, MU::ElementProperty(kFirst + n), carried(kFirst + n, dValue));
        }
        gatherInherits(pElement, pSymbol, {75, 76, 77, 78, 79, 80, 81, 82}, inherits);
    }
    disconnectValueChangedSignals();
    for (int n = 0; n < 8; ++n) {
        const Ui_FilterPageUI::FilterRow &row = ui.rows[n];
        auto *pDouble = qobject_cast<MUDoubleSpinBox *>(row.pSpin);
        auto *pInt = qobject_cast<MUSpinBox *>(row.pSpin);
        if (values[n].agreed()) {
            if (pDouble)
                pDouble->setValue(values[n].value);
            else if (pInt)
                pInt->setValue(int(values[n].value));
            row.pSlider->setValue(int(roundHalfUp(values[n].value)));
        } else {
            if (pDouble)
                pDouble->setUnSpecifiedValue();
            else if (pInt)
                pInt->setUnSpecifiedValue();
            row.pSlider->setValue(0);
        }
        setOverrideFromFlag(row.pLabel, inherits.value(n));
    }
    displayWarnings(lsWarnings);
    connectValueChangedSignals();
}

void MUFilterPage::changeValue(int nProperty, int nValue, bool bPercent)
{
    if (nProperty < kFirst || nProperty > MU::PropBlurFilter)
        return;
    const QVariant vValue = bPercent ? QVariant(nValue / 100.0) : QVariant(nValue);
    PropertyEdit edit;
    edit.eProperty = MU::ElementProperty(nProperty);
    edit.strText = tr(kDefs[nProperty - kFirst].pszText);
    edit.fnValue = [vValue](MUElement *, const LayoutKey &) { return vValue; };
    edit.fnAction = [nProperty, vValue](MUCommand *pCommand, MUElement *pElement, const LayoutKey &,
                                        const QMap<int, bool> &mapInherits, bool) {
        MUElementCommandAction *pAction = filterAction(pElement);
        if (!pAction)
            return;
        setFilterParam(pAction, nProperty, vValue.toDouble());
        pAction->m_lsParams.at(kFilterParamInherits)->setValue(mapInherits);
        pCommand->addAction(pAction);
    };
    editProperty(edit, qobject_cast<QWidget *>(sender()));
}

void MUFilterPage::changeValue(const MUFilterEffect &group, const QString &strText, bool bPreset)
{
    GroupEdit edit;
    edit.strText = strText;
    for (int nProperty = kFirst; nProperty <= MU::PropBlurFilter; ++nProperty)
        edit.lsProperties << nProperty;
    edit.bKeyDiffering = bPreset;
    edit.fnNew = [&group](int nProperty) { return filterValue(group, nProperty); };
    edit.fnDefault = [](int nProperty) { return filterValue(MUFilterEffect(), nProperty); };
    edit.fnCurrent = [](MUElement *pElement, int nProperty) { return filterValue(*pElement->getFilter(), nProperty); };
    edit.fnAction = [](MUElement *pElement) { return pElement->getFilter() ? filterAction(pElement) : nullptr; };
    edit.fnSet = setFilterParam;
    edit.fnKeyValue = carried;
    edit.nInheritsParam = kFilterParamInherits;
    applyGroup(edit);
}

void MUFilterPage::onShowPresetPopup()
{
    m_pGallery->position(ui.m_pButtonPreset->mapToGlobal(QPoint(0, 0)), ui.m_pButtonPreset->size());
    m_pGallery->show();
}

void MUFilterPage::onPresetSelected(int nId)
{
    const QList<MUFilterEffect> lsPresets = MUFilterEffect::getPresets();
    if (nId < 0 || nId >= lsPresets.size())
        return;
    changeValue(lsPresets.at(nId), tr("Update Filter"), true);
}

void MUFilterPage::onRestoreDefault()
{
    changeValue(MUFilterEffect(), tr("Reset Filter"), false);
}

void MUFilterPage::removeOverride()
{
    int nProperty = -1;
    for (int n = 0; n < 8; ++n) {
        if (sender() == ui.rows[n].pLabel)
            nProperty = kFirst + n;
    }
    if (nProperty < 0)
        return;
    OverrideRemoval removal;
    removal.eProperty = MU::ElementProperty(nProperty);
    removal.bAnimatable = true;
    removal.fnValue = [nProperty](MUElement *pElement) {
        MUFilterEffect *pFilter = pElement->getFilter();
        return pFilter ? QVariant(filterValue(*pFilter, nProperty)) : QVariant();
    };
    removal.fnAction = [nProperty](MUCommand *pCommand, MUElement *pElement, const LayoutKey &,
                                   const QMap<int, bool> &mapInherits, const QVariant &vValue) {
        MUElementCommandAction *pAction = vValue.isValid() ? filterAction(pElement) : nullptr;
        if (!pAction)
            return;
        setFilterParam(pAction, nProperty, vValue.toDouble());
        pAction->m_lsParams.at(kFilterParamInherits)->setValue(mapInherits);
        pCommand->addAction(pAction);
    };
    removePropertyOverride(removal);
}
