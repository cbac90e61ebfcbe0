/*
 * Two small widgets for working with layout breakpoints. The first is a popup that takes one
 * number, closes, and emits it through a signal chosen by the type given when editing started. The
 * second shows a range in two spin boxes and passes their changes and the menu button's press on
 * as its own signals. It does not open its list itself: whoever receives the press supplies the
 * breakpoints through showMenu, and a row chosen there comes back as a signal. Neither widget
 * stores breakpoints or changes a document.
 */
#include "plugin/mubreakpointeditors.h"

#include "panels/breakpoints/mubreakpointlistwidget.h"
#include "ui/iuiutils.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

MUAddBreakpointEditor::MUAddBreakpointEditor(QWidget *pParent) : QWidget(pParent, Qt::Popup)
{
    m_pTitle = new QLabel(this);
    m_pTitle->setStyleSheet(QStringLiteral("font-weight:bold; margin: 3px 0px 3px 0px;"));
    m_pTitle->setAlignment(Qt::AlignHCenter);
    m_pValueBox = new QSpinBox(this);
    m_pValueBox->setObjectName(QStringLiteral("breakpoint_value"));
    m_pValueBox->setRange(0, 10000);
    m_pValueBox->setSingleStep(1);
    // Lets eventFilter see Return and Enter before the box does, so the keyboard confirms as the
    // OK button would.
    m_pValueBox->installEventFilter(this);
    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_pButtons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &MUAddBreakpointEditor::onOK);
    connect(m_pButtons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            &MUAddBreakpointEditor::onCancel);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(10, 10, 10, 10);
    pLayout->setSpacing(7);
    pLayout->addWidget(m_pTitle);
    pLayout->addWidget(m_pValueBox);
    pLayout->addWidget(m_pButtons);
    hide();
}

void MUAddBreakpointEditor::startEdit(int nType, int nValue, QObject *pAnchor)
{
    show();
    m_pValueBox->setValue(nValue);
    m_pValueBox->setFocus(Qt::OtherFocusReason);
    m_pValueBox->selectAll();
    // Kept until onOK, which picks the signal from it.
    m_nType = nType;
    if (nType == 0)
        m_pTitle->setText(tr("Add Horizontal"));
    else if (nType == 1)
        m_pTitle->setText(tr("Add Vertical"));
    // The title has just changed, so the popup takes its new size before width() is used for
    // centring below.
    adjustSize();
    auto *pWidget = qobject_cast<QWidget *>(pAnchor);
    if (!pWidget)
        return;
    const QPoint ptAnchor = pWidget->mapToGlobal(QPoint(0, 0));
    // Lines up the two centres: an anchor 100 wide at global x 200 and a popup 160 wide give 50 +
    // 200 - 80 = 170.
    const int nX = static_cast<int>(pWidget->width() * 0.5 + ptAnchor.x() - width() * 0.5);
    IUtils::popupPosition(this, QPoint(nX, ptAnchor.y()), pWidget->size());
}

bool MUAddBreakpointEditor::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == m_pValueBox && pEvent->type() == QEvent::KeyPress) {
        const int nKey = static_cast<QKeyEvent *>(pEvent)->key();
        if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
            // Text typed but not yet taken by the box counts.
            m_pValueBox->interpretText();
            onOK();
        }
    }
    // The key is not consumed: the box still handles it after onOK has hidden the popup and
    // emitted the value.
    return QWidget::eventFilter(pWatched, pEvent);
}

void MUAddBreakpointEditor::onOK()
{
    m_pValueBox->interpretText();
    const int nValue = m_pValueBox->value();
    // Hidden before the signal goes out, so receivers run with the popup already closed.
    hide();
    if (m_nType != 0)
        emit addVerticalOK(nValue);
    else
        emit addHorizontalOK(nValue);
}

void MUAddBreakpointEditor::onCancel()
{
    hide();
}

namespace {

QSpinBox *rangeBox(QWidget *pParent, const QString &strName)
{
    auto *pBox = new QSpinBox(pParent);
    pBox->setObjectName(strName);
    // Set before the size hint is read below, because the box works out its width from the texts
    // of its limits.
    pBox->setRange(0, 10000);
    pBox->setSingleStep(1);
    // Wide enough for the largest size beside the arrows, which a 40 px cap cut off.
    pBox->setMinimumWidth(pBox->sizeHint().width());
    // The value is reported once typing is finished, not per digit: 768 would otherwise arrive as
    // 7, 76 and 768.
    pBox->setKeyboardTracking(false);
    pBox->setAlignment(Qt::AlignHCenter);
    return pBox;
}

} // namespace

MUEditBreakpointEditor::MUEditBreakpointEditor(int nOrientation, QWidget *pParent, const QIcon &menuArrow)
    : QWidget(pParent), m_nOrientation(nOrientation)
{
    // The caption keeps the window's text colour; the band below is drawn from
    // the same palette, so it reads in either theme.
    m_pLabel = new QLabel((nOrientation == 0 ? tr("Horizontal") : tr("Vertical")) + QStringLiteral(" (px)"), this);
    m_pConnector = new QPushButton(this);
    m_pConnector->setMaximumWidth(10);
    m_pConnector->setProperty("connector", true);
    m_pConnector->setFocusPolicy(Qt::NoFocus);
    m_pFirstBox = rangeBox(this, QStringLiteral("breakpoint_start"));
    m_pSecondBox = rangeBox(this, QStringLiteral("breakpoint_end"));
    m_pMenuButton = new QPushButton(this);
    m_pMenuButton->setObjectName(QStringLiteral("breakpoint_menu"));
    m_pMenuButton->setMaximumWidth(16);
    m_pMenuButton->setIcon(menuArrow.isNull() ? style()->standardIcon(QStyle::SP_ArrowDown) : menuArrow);
    auto *pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(7, 4, 2, 4);
    pLayout->addWidget(m_pLabel);
    pLayout->addWidget(m_pFirstBox);
    pLayout->addWidget(m_pConnector);
    pLayout->addWidget(m_pSecondBox);
    pLayout->addWidget(m_pMenuButton);
    // The int is dropped on the way to the argument-less signal, so receivers read getFirstValue.
    // A value set by code is reported too, unless blockValueChangedSignals is on.
    connect(m_pFirstBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &MUEditBreakpointEditor::firstChanged);
    connect(m_pSecondBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &MUEditBreakpointEditor::secondChanged);
    connect(m_pMenuButton, &QPushButton::pressed, this, &MUEditBreakpointEditor::menuShowed);
}

void MUEditBreakpointEditor::setValue(int nFirst, int nSecond)
{
    m_pFirstBox->setValue(nFirst);
    m_pFirstBox->setEnabled(nFirst != 0 && nFirst != -1);
    if (nSecond == -1) {
        m_pSecondBox->setSpecialValueText(QStringLiteral("..."));
        // The range starts at 0, so -1 is clamped to 0, the minimum, which is where a spin box
        // shows its special text.
        m_pSecondBox->setValue(-1);
        m_pSecondBox->setEnabled(false);
    } else {
        // The "..." text would otherwise stand for a real 0.
        m_pSecondBox->setSpecialValueText(QString());
        m_pSecondBox->setValue(nSecond);
        m_pSecondBox->setEnabled(true);
    }
}

void MUEditBreakpointEditor::showMenu(const QVector<QPair<int, int>> &lsBreakpoints, const QPair<int, int> &current)
{
    if (lsBreakpoints.isEmpty())
        return;
    // A list being replaced must not report further row changes while it waits for deletion.
    if (m_pList)
        disconnect(m_pList, &QListWidget::currentRowChanged, this, &MUEditBreakpointEditor::menuItemSelected);
    // The old popup may be the one whose row is being chosen right now.
    if (m_pListPopup) {
        m_pListPopup->hide();
        m_pListPopup->deleteLater();
    }
    m_pListPopup = new QWidget(this, Qt::Popup);
    auto *pLayout = new QVBoxLayout(m_pListPopup);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pList = new MUBreakpointListWidget(m_pListPopup, m_nOrientation);
    m_pList->enableRemoveItem(true);
    pLayout->addWidget(m_pList);
    // Filled before the signal is connected at the end, so selecting the current row is not taken
    // for the author's choice.
    m_pList->reloadContent(lsBreakpoints, current);
    m_pListPopup->setMaximumWidth(width());
    // Exactly as high as its rows, taking them all to be like the first: 4 rows of 24 pixels give
    // 96.
    m_pListPopup->setFixedHeight(m_pList->count() * m_pList->sizeHintForRow(0));
    m_pListPopup->adjustSize();
    // Under the editor, overlapping its bottom edge by 3 pixels.
    IUtils::popupPosition(m_pListPopup, mapToGlobal(QPoint(0, 0)), QSize(width(), height() - 3));
    m_pListPopup->show();
    // The signal comes only when the row changes, so clicking the row already current emits
    // nothing.
    connect(m_pList, &QListWidget::currentRowChanged, this, &MUEditBreakpointEditor::menuItemSelected);
}

void MUEditBreakpointEditor::blockValueChangedSignals(bool bBlock)
{
    // Blocking is a plain switch, not a count: one call with false ends it, however many calls
    // with true came before.
    m_pFirstBox->blockSignals(bBlock);
    m_pSecondBox->blockSignals(bBlock);
}

MUBreakpointListWidget *MUEditBreakpointEditor::getList() const
{
    return m_pList.data();
}

int MUEditBreakpointEditor::getFirstValue() const
{
    return m_pFirstBox->value();
}

// Gives 0, not -1, while the box shows "..."; only the box's disabled state tells that from a real
// 0.
int MUEditBreakpointEditor::getSecondValue() const
{
    return m_pSecondBox->value();
}

void MUEditBreakpointEditor::paintEvent(QPaintEvent *)
{
    // A band a little toward the text colour sets the selector apart from the
    // bar on a light or a dark window alike, and the caption keeps its contrast.
    const QColor window = palette().color(QPalette::Window);
    const QColor text = palette().color(QPalette::WindowText);
    // Mixes each channel linearly: with a white window and black text, a share of 0.12 gives 1 -
    // 0.12 = 0.88, a light grey.
    const auto toward = [&window, &text](double dShare) {
        return QColor::fromRgbF(window.redF() + (text.redF() - window.redF()) * dShare,
                                window.greenF() + (text.greenF() - window.greenF()) * dShare,
                                window.blueF() + (text.blueF() - window.blueF()) * dShare);
    };
    QPainter painter(this);
    painter.setPen(toward(0.12));
    painter.setBrush(toward(0.12));
    // The outline reaches one pixel past the rectangle's height: in a widget 30 high it runs from
    // y 4 to 4 + 22 = 26. The darker line is drawn afterwards at 30 - 4 = 26, so it covers that
    // bottom edge.
    painter.drawRect(QRect(0, 4, width(), height() - 8));
    painter.setPen(toward(0.3));
    painter.drawLine(0, height() - 4, width(), height() - 4);
}
