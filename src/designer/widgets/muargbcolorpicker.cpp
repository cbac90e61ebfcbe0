/*
 * Lays out a caption, a keyframe button and a colour swatch in one row and re-emits their signals
 * as its own. The links are kept in a list, so they can be cut and made again as a group: the
 * constructor makes them, setColor() cuts them around its change, and the destructor cuts them for
 * good. A colour the user picks is forwarded without being stored here.
 */
#include "widgets/muargbcolorpicker.h"

#include "widgets/mucolorpicker.h"
#include "widgets/muoverridelabel.h"

#include <QGridLayout>
#include <QSpacerItem>
#include <QToolButton>

MUARGBColorPicker::MUARGBColorPicker(QWidget* parent)
    : QWidget(parent)
    , m_pColorPicker(new MUColorPicker(this))
    , m_pAddKeyframeButton(new QToolButton(this))
    , m_pLabel(new MUOverrideLabel(this))
{
    m_pColorPicker->setObjectName(QStringLiteral("m_pColorPicker"));
    m_pAddKeyframeButton->setObjectName(QStringLiteral("m_pAddKeyframeButton"));
    m_pLabel->setObjectName(QStringLiteral("m_pLabel"));
    m_pLabel->setText(tr("Color"));

    auto* pLayout = new QGridLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pLabel, 0, 0);
    pLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    m_pAddKeyframeButton->setFocusPolicy(Qt::NoFocus);
    m_pAddKeyframeButton->setText(QString());
    m_pAddKeyframeButton->setProperty("isKeyframe", true);
    pLayout->addWidget(m_pAddKeyframeButton, 0, 2);
    m_pColorPicker->setFocusPolicy(Qt::NoFocus);
    m_pColorPicker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pColorPicker->setLayoutDirection(Qt::RightToLeft);
    pLayout->addWidget(m_pColorPicker, 0, 3);
    setTabOrder(m_pAddKeyframeButton, m_pColorPicker);

    connectValueChangedSignals();
}

MUARGBColorPicker::~MUARGBColorPicker()
{
    // The child widgets are deleted later, by the base destructor, so none of their last signals
    // reaches a half-destroyed row.
    disconnectValueChangedSignals();
}

void MUARGBColorPicker::connectValueChangedSignals()
{
    // A filled list means the links exist; connecting again would send each signal twice.
    if (!m_lsConnections.isEmpty())
        return;
    m_lsConnections << connect(m_pAddKeyframeButton, &QToolButton::clicked, this,
                               &MUARGBColorPicker::colorKeyframeAdded)
                    << connect(m_pColorPicker, &MUColorPicker::colorChanged, this,
                               &MUARGBColorPicker::colorChanged)
                    << connect(m_pColorPicker->getColorSelector(), &MUColorSelector::editFinish, this,
                               &MUARGBColorPicker::editFinish)
                    << connect(m_pLabel, &MUOverrideLabel::removeOverride, this,
                               &MUARGBColorPicker::removeOverride);
}

void MUARGBColorPicker::disconnectValueChangedSignals()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_lsConnections))
        disconnect(connection);
    m_lsConnections.clear();
}

void MUARGBColorPicker::setColor(const QColor& color)
{
    m_color = color;
    // Whatever the swatch emits while it takes the colour goes nowhere. The links are live
    // afterwards, even if a caller had cut them before.
    disconnectValueChangedSignals();
    m_pColorPicker->setColor(color);
    connectValueChangedSignals();
}

void MUARGBColorPicker::setOverride(bool bOverride)
{
    m_pLabel->setOverride(bOverride);
}
