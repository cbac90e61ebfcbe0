#pragma once

#include <QLineEdit>

// The line edit of a rename in place. Return and Enter finish the edit and
// Escape cancels it even where a shortcut of the window (Rename is Return)
// uses those keys: while the editor has the keyboard they are its own.
class MUNameLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MUNameLineEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
