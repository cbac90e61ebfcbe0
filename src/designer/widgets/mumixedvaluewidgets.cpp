#include "widgets/mumixedvaluewidgets.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWheelEvent>

MUMouseWheelAdjustmentValue::MUMouseWheelAdjustmentValue(QObject* parent)
    : QObject(parent)
{
}

bool MUMouseWheelAdjustmentValue::eventFilter(QObject* watched, QEvent* event)
{
    auto* pWidget = qobject_cast<QWidget*>(watched);
    if (!pWidget)
        return QObject::eventFilter(watched, event);
    if (pWidget->focusPolicy() != Qt::StrongFocus)
        pWidget->setFocusPolicy(Qt::StrongFocus);
    if (event->type() == QEvent::Wheel && !pWidget->hasFocus()) {
        // Ignored, the event travels on to the parent, which scrolls.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

namespace {

bool isEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

MUSpinBox::MUSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
    installEventFilter(new MUMouseWheelAdjustmentValue(this));
}

void MUSpinBox::setUnSpecifiedValue()
{
    m_bUnSpecified = true;
    QSpinBox::setValue(minimum());
    setSpecialValueText(QString());
}

void MUSpinBox::setValue(int nValue)
{
    m_bUnSpecified = false;
    // The base class rewrites the text even for an unchanged value.
    QSpinBox::setValue(nValue);
}

void MUSpinBox::emitIfTypedCurrentValue()
{
    // Typing the value held in the mixed state changes nothing for the
    // standard box, yet it is what the author wants applied to all.
    if (!m_bUnSpecified)
        return;
    const QString strClean = cleanText();
    if (strClean.isEmpty())
        return;
    bool bOk = false;
    const int nTyped = strClean.toInt(&bOk, 10);
    if (bOk && nTyped == value())
        emit valueChanged(value());
}

void MUSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event))
        emitIfTypedCurrentValue();
    QAbstractSpinBox::keyPressEvent(event);
}

void MUSpinBox::focusOutEvent(QFocusEvent* event)
{
    emitIfTypedCurrentValue();
    QAbstractSpinBox::focusOutEvent(event);
}

int MUSpinBox::valueFromText(const QString& strText) const
{
    if (strText.isEmpty())
        return minimum();
    return QSpinBox::valueFromText(strText);
}

QString MUSpinBox::textFromValue(int nValue) const
{
    if (m_bUnSpecified)
        return QString();
    return QSpinBox::textFromValue(nValue);
}

MUDoubleSpinBox::MUDoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    installEventFilter(new MUMouseWheelAdjustmentValue(this));
}

void MUDoubleSpinBox::setUnSpecifiedValue()
{
    m_bUnSpecified = true;
    QDoubleSpinBox::setValue(minimum());
    setSpecialValueText(QString());
}

void MUDoubleSpinBox::setValue(double dValue)
{
    m_bUnSpecified = false;
    QDoubleSpinBox::setValue(dValue);
}

void MUDoubleSpinBox::emitIfTypedCurrentValue()
{
    if (!m_bUnSpecified)
        return;
    const QString strClean = cleanText();
    if (strClean.isEmpty())
        return;
    bool bOk = false;
    const double dTyped = strClean.toDouble(&bOk);
    if (bOk && dTyped == value())
        emit valueChanged(value());
}

void MUDoubleSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event))
        emitIfTypedCurrentValue();
    QAbstractSpinBox::keyPressEvent(event);
}

void MUDoubleSpinBox::focusOutEvent(QFocusEvent* event)
{
    emitIfTypedCurrentValue();
    QAbstractSpinBox::focusOutEvent(event);
}

double MUDoubleSpinBox::valueFromText(const QString& strText) const
{
    if (strText.isEmpty())
        return minimum();
    return QDoubleSpinBox::valueFromText(strText);
}

QString MUDoubleSpinBox::textFromValue(double dValue) const
{
    if (m_bUnSpecified)
        return QString();
    return QDoubleSpinBox::textFromValue(dValue);
}

MUComboBox::MUComboBox(QWidget* parent)
    : QComboBox(parent)
{
    installEventFilter(new MUMouseWheelAdjustmentValue(this));
}

void MUComboBox::mousePressEvent(QMouseEvent* event)
{
    if (isEditable() && lineEdit() && !lineEdit()->isEnabled()
        && rect().contains(event->localPos().toPoint())) {
        event->accept();
        showPopup();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void MUComboBox::mouseReleaseEvent(QMouseEvent* event)
{
    QComboBox::mouseReleaseEvent(event);
    if (event->isAccepted())
        emit mouseReleasedOnMe();
}

MUComboBoxItemDelegate::MUComboBoxItemDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

bool MUComboBoxItemDelegate::isSeparator(const QModelIndex& index)
{
    return index.model()
        && index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

void MUComboBoxItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    if (!isSeparator(index)) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect r = option.rect;
    const int nMiddle = (r.top() + r.bottom()) / 2;
    painter->save();
    painter->setPen(QColor(QStringLiteral("#201f1f")));
    painter->drawLine(r.left(), nMiddle, r.right(), nMiddle);
    painter->restore();
}

QSize MUComboBoxItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return isSeparator(index) ? QSize(0, 2) : QSize(0, 25);
}

MUScrollArea::MUScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
}

void MUScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    emit sizeChanged();
}
