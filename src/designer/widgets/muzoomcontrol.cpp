#include "widgets/muzoomcontrol.h"

#include "canvas/mucanvas.h"
#include "core/actionmanager.h"
#include "core/editormanager.h"
#include "ui/mudesignerconstants.h"
#include "ui/mueditor.h"
#include "ui/iui.h"
#include "widgets/muslider.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Designer::Constants;

namespace {

QIcon zoomIcon(const char *pszName)
{
    return IUi::getInstance()->getIcon(QLatin1String(pszName), IUi::ImageSize16, QLatin1String(MU_IMAGES_DIR));
}

// Whole percent, halves upward.
int percentOf(double dFactor)
{
    return int(std::floor(dFactor * 100.0 + 0.5));
}

} // namespace

MUZoomControl::MUZoomControl(QWidget *parent) : QWidget(parent)
{
    m_pSlider = new MUSlider(this);
    m_pSlider->setObjectName(QStringLiteral("zoom_slider"));
    m_pSlider->setOrientation(Qt::Horizontal);
    m_pSlider->setRange(0, 1000);
    m_pSlider->setMinimumWidth(100);
    m_pSlider->setToolTip(tr("Zoom"));
    m_pSlider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pZoomIn = new QToolButton(this);
    m_pZoomIn->setObjectName(QStringLiteral("zoom_in"));
    m_pZoomIn->setIcon(zoomIcon("zoom_in"));
    m_pZoomOut = new QToolButton(this);
    m_pZoomOut->setObjectName(QStringLiteral("zoom_out"));
    m_pZoomOut->setIcon(zoomIcon("zoom_out"));
    m_pPercentage = new QToolButton(this);
    m_pPercentage->setObjectName(QStringLiteral("zoom_percentage"));
    m_pPercentage->setText(QStringLiteral("100%"));
    m_pPercentage->setMinimumWidth(50);
    m_pPercentage->setToolTip(tr("Zoom level. Click to open the Zoom dialog."));
    m_pPercentage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pFit = new QToolButton(this);
    m_pFit->setObjectName(QStringLiteral("zoom_fit"));
    m_pFit->setCheckable(true);
    m_pFit->setChecked(false);
    m_pFit->setIcon(zoomIcon("zoom_auto_fit"));
    m_pPopup = new MUZoomControlPopup(this);
    m_pPopup->setWindowFlags(Qt::Popup);
    m_pPopup->hide();

    m_pLayout->addWidget(m_pZoomOut);
    m_pLayout->addWidget(m_pSlider);
    m_pLayout->addWidget(m_pZoomIn);
    m_pLayout->addWidget(m_pPercentage);
    m_pLayout->addWidget(m_pFit);
    m_pLayout->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    connect(this, &MUZoomControl::zoomChanged, this, &MUZoomControl::cancelFitToViewport);
    connect(m_pZoomIn, &QToolButton::clicked, this, &MUZoomControl::zoomIn);
    connect(m_pZoomOut, &QToolButton::clicked, this, &MUZoomControl::zoomOut);
    connect(m_pPercentage, &QToolButton::clicked, this, &MUZoomControl::showPopup);
    connect(m_pPopup, &MUZoomControlPopup::zoomChanged, this, &MUZoomControl::onPopupChangedZoom);
    connect(m_pFit, &QToolButton::clicked, this, &MUZoomControl::fitToViewportChanged);
}

bool MUZoomControl::isFitToViewport() const
{
    return m_pFit->isChecked();
}

void MUZoomControl::zoomTo(double dFactor)
{
    m_dFactor = dFactor;
    emit zoomChanged(dFactor);
}

void MUZoomControl::setZoomFactor(double dZoomFactor)
{
    m_dFactor = dZoomFactor;
    updateStates(true, true);
}

void MUZoomControl::setFitToViewport(bool bFit)
{
    m_pFit->setChecked(bFit);
}

void MUZoomControl::zoomIn()
{
    m_dFactor = qMax(qMin(m_dFactor + m_dStep, m_dMaxFactor), m_dMinFactor);
    emit zoomChanged(m_dFactor);
    updateStates(true, true);
}

void MUZoomControl::zoomOut()
{
    m_dFactor = qMax(qMin(m_dFactor - m_dStep, m_dMaxFactor), m_dMinFactor);
    emit zoomChanged(m_dFactor);
    updateStates(true, true);
}

void MUZoomControl::onSliderChanged(int nValue)
{
    const double dMin = m_pSlider->minimum();
    const double dMax = m_pSlider->maximum();
    const double dMid = (dMax - dMin) * 0.5;
    const double dValue = nValue;
    if (dValue == dMid)
        m_dFactor = m_dMiddleFactor;
    else if (dValue < dMid)
        m_dFactor = m_dMinFactor + (dValue - dMin) * (m_dMiddleFactor - m_dMinFactor) / (dMid - dMin);
    else
        m_dFactor = m_dMiddleFactor + (dValue - dMid) * (m_dMaxFactor - m_dMiddleFactor) / (dMax - dMid);
    emit zoomChanged(m_dFactor);
    updateStates(false, true);
}

void MUZoomControl::showPopup()
{
    const QPoint pt = m_pPercentage->mapToGlobal(QPoint(0, 0));
    QStyleOption option;
    option.initFrom(m_pPopup);
    const int nTitle = m_pPopup->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_pPopup);
    m_pPopup->show();
    m_pPopup->move(pt.x() + m_pPercentage->width() - m_pPopup->width(),
                   pt.y() - nTitle - m_pPopup->contentsRect().height());
}

void MUZoomControl::onPopupChangedZoom(double dZoomFactor)
{
    m_dFactor = dZoomFactor;
    emit zoomChanged(dZoomFactor);
    updateStates(true, false);
}

void MUZoomControl::cancelFitToViewport()
{
    m_pFit->setChecked(false);
    emit fitToViewportChanged(false);
}

void MUZoomControl::updateStates(bool bSlider, bool)
{
    if (bSlider) {
        const double dMin = m_pSlider->minimum();
        const double dMax = m_pSlider->maximum();
        const double dMid = (dMax - dMin) * 0.5;
        disconnect(m_connSlider);
        double dValue = dMid;
        if (m_dFactor > m_dMiddleFactor)
            dValue = (m_dFactor - m_dMiddleFactor) * (dMax - dMid) / (m_dMaxFactor - m_dMiddleFactor) + dMid;
        else if (m_dFactor < m_dMiddleFactor)
            dValue = (m_dFactor - m_dMinFactor) * (dMid - dMin) / (m_dMiddleFactor - m_dMinFactor) + dMin;
        m_pSlider->setValue(int(dValue));
        m_connSlider = connect(m_pSlider, &QSlider::valueChanged, this, &MUZoomControl::onSliderChanged);
    }
    m_pZoomIn->setEnabled(m_dFactor != m_dMaxFactor);
    m_pZoomOut->setEnabled(m_dFactor != m_dMinFactor);
    m_pPercentage->setText(QStringLiteral("%1%").arg(percentOf(m_dFactor)));
    m_pPopup->setZoomFactor(m_dFactor);
}

// ---- popup ----

MUZoomControlPopup::MUZoomControlPopup(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(tr("Zoom to"));
    m_pGroup = new QButtonGroup(this);
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(6, 6, 6, 6);
    m_pLayout->setSpacing(7);
    auto *pRow = new QHBoxLayout;
    pRow->setContentsMargins(0, 0, 0, 2);
    auto *pValue = new QRadioButton(tr("Value"), this);
    pValue->setObjectName(QStringLiteral("zoom_value"));
    m_pGroup->addButton(pValue, 0);
    m_pPercentage = new QSpinBox(this);
    m_pPercentage->setObjectName(QStringLiteral("zoom_percentage_box"));
    m_pPercentage->setRange(10, 400);
    m_pPercentage->setSuffix(QStringLiteral("%"));
    m_pPercentage->setKeyboardTracking(false);
    pRow->addWidget(pValue);
    pRow->addWidget(m_pPercentage);
    m_pLayout->addLayout(pRow);
    const int kPresets[] = {50, 75, 100, 200, 300, 400};
    int nId = 1;
    for (int nPercent : kPresets) {
        auto *pButton = new QRadioButton(QStringLiteral("%1%").arg(nPercent), this);
        pButton->setObjectName(QStringLiteral("zoom_%1").arg(nPercent));
        m_pGroup->addButton(pButton, nId);
        m_mapPercentages.insert(nId, nPercent);
        m_pLayout->addWidget(pButton);
        ++nId;
    }
    connect(m_pGroup, &QButtonGroup::idClicked, this, &MUZoomControlPopup::buttonClicked);
    connect(m_pPercentage, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &MUZoomControlPopup::percentageChanged);
}

int MUZoomControlPopup::titleBarHeight() const
{
    QStyleOptionTitleBar option;
    option.initFrom(this);
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
}

void MUZoomControlPopup::setZoomFactor(double dZoomFactor)
{
    const int nPercent = percentOf(dZoomFactor);
    const int nId = m_mapPercentages.key(nPercent, 0);
    if (QAbstractButton *pButton = m_pGroup->button(nId))
        pButton->setChecked(true);
    const QSignalBlocker blocker(m_pPercentage);
    m_pPercentage->setValue(nPercent);
}

void MUZoomControlPopup::buttonClicked(int nId)
{
    int nPercent = 0;
    if (nId != 0) {
        nPercent = m_mapPercentages.value(nId, 0);
        const QSignalBlocker blocker(m_pPercentage);
        m_pPercentage->setValue(nPercent);
        hide();
    } else {
        nPercent = m_pPercentage->value();
    }
    emit zoomChanged(nPercent * 0.01);
}

void MUZoomControlPopup::percentageChanged(int nValue)
{
    if (QAbstractButton *pValue = m_pGroup->button(0)) {
        if (!pValue->isChecked())
            pValue->setChecked(true);
    }
    emit zoomChanged(nValue * 0.01);
}

void MUZoomControlPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionTitleBar option;
    option.initFrom(this);
    const int nTitle = titleBarHeight();
    option.rect = QRect(0, 0, width(), nTitle);
    option.titleBarState = int(windowState());
    option.text = option.fontMetrics.elidedText(windowTitle(), Qt::ElideRight, width());
    style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
    style()->drawItemText(&painter, option.rect, Qt::AlignCenter, palette(), true, option.text, QPalette::Text);
    QMargins margins = contentsMargins();
    if (margins.top() != nTitle) {
        margins.setTop(nTitle);
        setContentsMargins(margins);
    }
    QStyleOption body;
    body.initFrom(this);
    body.rect = QRect(QPoint(0, nTitle), rect().bottomRight());
    style()->drawPrimitive(QStyle::PE_Widget, &body, &painter, this);
}

// ---- canvas variant ----

MUCanvasZoomControl::MUCanvasZoomControl(QWidget *parent) : MUZoomControl(parent)
{
    setObjectName(QStringLiteral("canvas_zoom_control"));
    rowLayout()->insertWidget(0, new QLabel(tr("Canvas Zoom"), this));
    // A button that shows the View menu's action runs that action alone, as
    // its menu entry and key do: the control's own step would come on top
    // of it and one click would zoom twice.
    auto defaultAction = [this](QToolButton *pButton, const char *pszId, auto pfnOwn) {
        ContextAction *pAction = ActionManager::getAction(QLatin1String(pszId));
        if (!pAction)
            return;
        pButton->setDefaultAction(pAction->getAction());
        disconnect(pButton, &QToolButton::clicked, this, pfnOwn);
    };
    defaultAction(zoomOutButton(), MU_VIEW_CANVAS_ZOOM_OUT, &MUZoomControl::zoomOut);
    defaultAction(zoomInButton(), MU_VIEW_CANVAS_ZOOM_IN, &MUZoomControl::zoomIn);
    defaultAction(fitButton(), MU_VIEW_CANVAS_ZOOM_FIT, &MUZoomControl::fitToViewportChanged);
    connect(EditorManager::getInstance(), &EditorManager::editorActivated, this,
            &MUCanvasZoomControl::updateEditorActivated);
    connect(EditorManager::getInstance(), &EditorManager::editorDeactivated, this,
            &MUCanvasZoomControl::updateEditorDeactivated);
}

void MUCanvasZoomControl::updateEditorActivated(IEditor *pEditor)
{
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    if (pMuEditor && pMuEditor == m_pEditor)
        return;
    disconnectEditor();
    m_pEditor = pMuEditor;
    MUCanvas *pCanvas = pMuEditor ? pMuEditor->getCanvas() : nullptr;
    if (!pCanvas)
        return;
    setZoomFactor(pCanvas->getZoomFactor());
    setFitToViewport(pCanvas->getFitToViewport());
    updateStates(true, true);
    m_lsConnections << connect(this, &MUZoomControl::zoomChanged, this, &MUCanvasZoomControl::onZoomChanged)
                    << connect(this, &MUZoomControl::fitToViewportChanged, this,
                               &MUCanvasZoomControl::onFitToViewportChanged);
    m_connCanvas = connect(pCanvas, &MUCanvas::zoomInfoChanged, this, &MUCanvasZoomControl::onCanvasZoomInfoChanged);
    setVisible(true);
}

void MUCanvasZoomControl::updateEditorDeactivated(IEditor *pEditor)
{
    if (!pEditor || pEditor != m_pEditor)
        return;
    disconnectEditor();
    hide();
    m_pEditor = nullptr;
}

void MUCanvasZoomControl::disconnectEditor()
{
    for (const QMetaObject::Connection &c : qAsConst(m_lsConnections))
        disconnect(c);
    m_lsConnections.clear();
    disconnect(m_connCanvas);
}

void MUCanvasZoomControl::onCanvasZoomInfoChanged(double dZoomFactor, bool bFitToViewport)
{
    setZoomFactor(dZoomFactor);
    setFitToViewport(bFitToViewport);
}

void MUCanvasZoomControl::onFitToViewportChanged(bool bChecked)
{
    MUCanvas *pCanvas = m_pEditor ? m_pEditor->getCanvas() : nullptr;
    if (!pCanvas)
        return;
    disconnect(m_connCanvas);
    pCanvas->setFitToViewport(bChecked, true, false);
    m_connCanvas = connect(pCanvas, &MUCanvas::zoomInfoChanged, this, &MUCanvasZoomControl::onCanvasZoomInfoChanged);
}

void MUCanvasZoomControl::onZoomChanged(double dZoom)
{
    MUCanvas *pCanvas = m_pEditor ? m_pEditor->getCanvas() : nullptr;
    if (!pCanvas)
        return;
    disconnect(m_connCanvas);
    pCanvas->setZoomFactor(dZoom, true, false);
    m_connCanvas = connect(pCanvas, &MUCanvas::zoomInfoChanged, this, &MUCanvasZoomControl::onCanvasZoomInfoChanged);
}

MUEditor *MUCanvasZoomControl::followedEditor() const
{
    return m_pEditor.data();
}
