#include "widgets/munamelineedit.h"

#include <QKeyEvent>

MUNameLineEdit::MUNameLineEdit(QWidget *parent) : QLineEdit(parent) {}

bool MUNameLineEdit::event(QEvent *pEvent)
{
    if (pEvent->type() == QEvent::ShortcutOverride) {
        auto *pKey = static_cast<QKeyEvent *>(pEvent);
        const Qt::KeyboardModifiers modifiers = pKey->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier
            && (pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter || pKey->key() == Qt::Key_Escape)) {
            pKey->accept();
            return true;
        }
    }
    return QLineEdit::event(pEvent);
}
