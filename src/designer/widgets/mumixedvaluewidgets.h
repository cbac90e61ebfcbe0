#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QItemDelegate>
#include <QObject>
#include <QScrollArea>
#include <QSpinBox>

#include <utility>

// Lets the mouse wheel change a value only in the focused widget; an
// unfocused widget hands the wheel to whatever encloses it, so a panel
// scrolls instead of editing the value under the pointer. It also keeps the
// watched widget at Qt::StrongFocus, whatever a form set before.
class MUMouseWheelAdjustmentValue : public QObject
{
public:
    explicit MUMouseWheelAdjustmentValue(QObject* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A spin box that can stand for several differing values: in the
// unspecified state it shows no number and still reports a typed value
// that equals the minimum it holds meanwhile. Only setValue() ends the
// state; value changes made by the user do not. Base is QSpinBox or
// QDoubleSpinBox; MUSpinBox and MUDoubleSpinBox are the two boxes.
template <class Base>
class MUMixedValueSpinBox : public Base
{
public:
    using Value = decltype(std::declval<const Base&>().value());

    explicit MUMixedValueSpinBox(QWidget* parent);

    void setUnSpecifiedValue();
    // Hides the base class's setValue on purpose: owners refresh through it.
    void setValue(Value value);
    bool isUnSpecified() const { return m_bUnSpecified; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    Value valueFromText(const QString& strText) const override;
    QString textFromValue(Value value) const override;

private:
    void emitIfTypedCurrentValue();

    bool m_bUnSpecified = false;
};

class MUSpinBox : public MUMixedValueSpinBox<QSpinBox>
{
    Q_OBJECT
public:
    explicit MUSpinBox(QWidget* parent = nullptr);
};

class MUDoubleSpinBox : public MUMixedValueSpinBox<QDoubleSpinBox>
{
    Q_OBJECT
public:
    explicit MUDoubleSpinBox(QWidget* parent = nullptr);
};

// A combo box with the wheel rule. An editable box whose line edit is
// disabled still opens its list on a click anywhere on it.
class MUComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit MUComboBox(QWidget* parent = nullptr);

signals:
    // A mouse release on the box that the standard handling accepted.
    void mouseReleasedOnMe();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Draws the separator rows of a combo list (marked "separator" under
// Qt::AccessibleDescriptionRole, as QComboBox::insertSeparator does) as one
// thin dark line, and gives every other row a height of 25 pixels.
class MUComboBoxItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit MUComboBoxItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static bool isSeparator(const QModelIndex& index);
};

// A scroll area that reports its resizes.
class MUScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit MUScrollArea(QWidget* parent = nullptr);

signals:
    void sizeChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
