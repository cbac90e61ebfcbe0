/*
 * Paints the combo box with its text left out and keeps the tool tip in step with the current
 * entry.
 */
#include "panels/resources/muiconcombobox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

MUIconComboBox::MUIconComboBox(QWidget *pParent) : QComboBox(pParent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(0);
    connect(this, &QComboBox::currentTextChanged, this, &QWidget::setToolTip);
}

void MUIconComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Clears only the copy used for painting; currentText() and the popup keep the text.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
