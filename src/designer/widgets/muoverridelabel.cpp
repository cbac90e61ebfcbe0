#include "widgets/muoverridelabel.h"

#include "ui/iuiutils.h"

#include <QAction>
#include <QMenu>
#include <QStyle>

namespace {
const char kOverriddenProperty[] = "overridden";
}

MUOverrideLabel::MUOverrideLabel(QWidget* parent)
    : QPushButton(parent)
    , m_pMenu(new QMenu(this))
    , m_pRemoveAction(new QAction(tr("Remove Property Override"), this))
{
    // Shrinks down to minimumSizeHint() where a dock is narrow.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    m_pMenu->setObjectName(QStringLiteral("m_pOverrideMenu"));
    m_pRemoveAction->setObjectName(QStringLiteral("m_pRemoveOverrideAction"));
    m_pMenu->addAction(m_pRemoveAction);
    m_connTriggered = connect(m_pRemoveAction, &QAction::triggered, this, &MUOverrideLabel::removeOverride);
    m_connClicked = connect(this, &QPushButton::clicked, this, &MUOverrideLabel::onClick);
}

MUOverrideLabel::~MUOverrideLabel()
{
    disconnect(m_connTriggered);
    disconnect(m_connClicked);
}

QSize MUOverrideLabel::minimumSizeHint() const
{
    const QSize hint = QPushButton::minimumSizeHint();
    const int nMargin = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this)
                        + style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int nText = fontMetrics().horizontalAdvance(text()) + 2 * nMargin;
    return QSize(qMin(hint.width(), nText), hint.height());
}

void MUOverrideLabel::setOverride(bool bOverride)
{
    m_bOverride = bOverride;
    updateOverrideStyle();
}

void MUOverrideLabel::setShowMenu(bool bShowMenu)
{
    m_bShowMenu = bShowMenu;
    updateOverrideStyle();
}

void MUOverrideLabel::disableOverride(bool bDisable)
{
    m_bOverrideDisabled = bDisable;
    updateOverrideStyle();
}

void MUOverrideLabel::updateOverrideStyle()
{
    const bool bEffective = isEffectiveOverride();
    // Re-polishing is costly and pages refresh often: only on a change.
    if (property(kOverriddenProperty).toBool() != bEffective) {
        setProperty(kOverriddenProperty, bEffective);
        style()->unpolish(this);
        style()->polish(this);
        setCursor(bEffective ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    setToolTip(bEffective && m_bShowMenu ? tr("Click to remove property override") : QString());
}

void MUOverrideLabel::onClick()
{
    if (!isEffectiveOverride())
        return;
    if (!m_bShowMenu) {
        emit removeOverride();
        return;
    }
    // Shown first so that its size is known when it is placed.
    m_pMenu->popup(mapToGlobal(QPoint(0, 0)));
    IUtils::popupPosition(m_pMenu, mapToGlobal(QPoint(0, 0)), size());
}
