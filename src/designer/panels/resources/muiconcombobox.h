#pragma once

#include <QComboBox>

// A combo box that shows only the current entry's icon (its text becomes
// the tool tip); the popup lists icons and texts. For narrow tool bars.
class MUIconComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit MUIconComboBox(QWidget *pParent = nullptr);

protected:
    void paintEvent(QPaintEvent *pEvent) override;
};
