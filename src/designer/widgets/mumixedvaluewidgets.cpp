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

int parseTyped(const QString& strText, bool* pOk, int)
{
    return strText.toInt(pOk, 10);
}

double parseTyped(const QString& strText, bool* pOk, double)
{
    return strText.toDouble(pOk);
}

} // namespace

template <class Base>
MUMixedValueSpinBox<Base>::MUMixedValueSpinBox(QWidget* parent)
    : Base(parent)
{
    this->installEventFilter(new MUMouseWheelAdjustmentValue(this));
}

template <class Base>
void MUMixedValueSpinBox<Base>::setUnSpecifiedValue()
{
    m_bUnSpecified = true;
    Base::setValue(this->minimum());
    this->setSpecialValueText(QString());
}

template <class Base>
void MUMixedValueSpinBox<Base>::setValue(Value value)
{
    m_bUnSpecified = false;
    // The base class rewrites the text even for an unchanged value.
    Base::setValue(value);
}

template <class Base>
void MUMixedValueSpinBox<Base>::emitIfTypedCurrentValue()
{
    // Typing the value held in the mixed state changes nothing for the
    // standard box, yet it is what the author wants applied to all.
    if (!m_bUnSpecified)
        return;
    const QString strClean = this->cleanText();
    if (strClean.isEmpty())
        return;
    bool bOk = false;
    const Value typed = parseTyped(strClean, &bOk, Value());
    if (bOk && typed == this->value())
        emit this->valueChanged(this->value());
}

template <class Base>
void MUMixedValueSpinBox<Base>::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event))
        emitIfTypedCurrentValue();
    QAbstractSpinBox::keyPressEvent(event);
}

template <class Base>
void MUMixedValueSpinBox<Base>::focusOutEvent(QFocusEvent* event)
{
    emitIfTypedCurrentValue();
    QAbstractSpinBox::focusOutEvent(event);
}

template <class Base>
typename MUMixedValueSpinBox<Base>::Value MUMixedValueSpinBox<Base>::valueFromText(const QString& strText) const
{
    if (strText.isEmpty())
        return this->minimum();
    return Base::valueFromText(strText);
}

template <class Base>
QString MUMixedValueSpinBox<Base>::textFromValue(Value value) const
{
    if (m_bUnSpecified)
        return QString();
    return Base::textFromValue(value);
}

template class MUMixedValueSpinBox<QSpinBox>;
template class MUMixedValueSpinBox<QDoubleSpinBox>;

MUSpinBox::MUSpinBox(QWidget* parent)
    : MUMixedValueSpinBox<QSpinBox>(parent)
{
}

MUDoubleSpinBox::MUDoubleSpinBox(QWidget* parent)
    : MUMixedValueSpinBox<QDoubleSpinBox>(parent)
{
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
