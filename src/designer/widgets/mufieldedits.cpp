#include "widgets/mufieldedits.h"

#include "core/icore.h"
#include "core/mainwindow.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// The one-line editor inside a field.
QLineEdit *lineOf(QWidget *pField)
{
    if (auto *pLine = qobject_cast<QLineEdit *>(pField))
        return pLine;
    if (auto *pCombo = qobject_cast<QComboBox *>(pField))
        return pCombo->lineEdit();
    if (qobject_cast<QAbstractSpinBox *>(pField))
        return pField->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

QString labelText(const QLabel *pLabel)
{
    return pLabel->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
}

QString tr(const char *pszText)
{
    return QCoreApplication::translate("MUFieldEditOwner", pszText);
}

} // namespace

MUFieldEditOwner::~MUFieldEditOwner() = default;

bool MUFieldEditOwner::pendingEdit(QWidget *pField, PendingEdit &edit) const
{
    if (!typedIn(pField))
        return false;
    edit = {nameBeside(pField), shownText(pField)};
    return true;
}

QString MUFieldEditOwner::commitPendingEdit(QWidget *pField)
{
    return typedIn(pField) ? confirmTyped(pField) : QString();
}

MUFieldEditOwner *MUFieldEditOwner::ownerOf(QWidget *pField)
{
    for (QWidget *p = pField; p; p = p->parentWidget()) {
        if (auto *pOwner = dynamic_cast<MUFieldEditOwner *>(p))
            return pOwner;
    }
    return nullptr;
}

bool MUFieldEditOwner::typedIn(QWidget *pField)
{
    QLineEdit *pLine = lineOf(pField);
    return pLine && !pLine->isReadOnly() && pLine->isModified();
}

QString MUFieldEditOwner::shownText(QWidget *pField)
{
    QLineEdit *pLine = lineOf(pField);
    return pLine ? pLine->text() : QString();
}

bool MUFieldEditOwner::takesItsValue(QWidget *pField)
{
    if (auto *pSpin = qobject_cast<QAbstractSpinBox *>(pField))
        return pSpin->hasAcceptableInput();
    QLineEdit *pLine = lineOf(pField);
    return !pLine || pLine->hasAcceptableInput();
}

QString MUFieldEditOwner::nameBeside(QWidget *pField)
{
    if (!pField->accessibleName().isEmpty())
        return pField->accessibleName();
    QWidget *pWindow = pField->window();
    for (QLabel *pLabel : pWindow->findChildren<QLabel *>()) {
        if (pLabel->buddy() == pField && !labelText(pLabel).isEmpty())
            return labelText(pLabel);
    }
    if (QWidget *pParent = pField->parentWidget()) {
        if (auto *pForm = qobject_cast<QFormLayout *>(pParent->layout())) {
            if (auto *pLabel = qobject_cast<QLabel *>(pForm->labelForField(pField)))
                return labelText(pLabel);
        }
        // The label on the field's row, nearest on its left.
        const QRect field(pField->mapTo(pWindow, QPoint(0, 0)), pField->size());
        QLabel *pNearest = nullptr;
        int nNearest = 0;
        for (QLabel *pLabel : pWindow->findChildren<QLabel *>()) {
            if (!pLabel->isVisible() || labelText(pLabel).isEmpty() || !pLabel->pixmap(Qt::ReturnByValue).isNull())
                continue;
            const QRect label(pLabel->mapTo(pWindow, QPoint(0, 0)), pLabel->size());
            const int nDistance = field.left() - label.right();
            if (label.center().y() < field.top() || label.center().y() > field.bottom() || nDistance < 0)
                continue;
            if (!pNearest || nDistance < nNearest) {
                pNearest = pLabel;
                nNearest = nDistance;
            }
        }
        if (pNearest)
            return labelText(pNearest);
    }
    if (!pField->toolTip().isEmpty())
        return pField->toolTip();
    if (QLineEdit *pLine = lineOf(pField)) {
        if (!pLine->placeholderText().isEmpty())
            return pLine->placeholderText();
    }
    return tr("the field being edited");
}

QString MUFieldEditOwner::refusal(const PendingEdit &edit)
{
    if (edit.strValue.trimmed().isEmpty())
        return tr("\"%1\" is empty, and it needs a value. Enter one, then try again.").arg(edit.strField);
    return tr("\"%1\" holds \"%2\", which is not a value it takes. Correct it, then try again.")
        .arg(edit.strField, edit.strValue);
}

QString MUFieldEditOwner::confirmTyped(QWidget *pField)
{
    if (!takesItsValue(pField))
        return refusal({nameBeside(pField), shownText(pField)});
    QPointer<QLineEdit> pLine = lineOf(pField);
    QPointer<QWidget> pGuard = pField;
    // What Return does in each kind of field, by the signals the panels
    // listen to.
    if (auto *pSpin = qobject_cast<QAbstractSpinBox *>(pField)) {
        pSpin->interpretText();
        if (pGuard)
            emit pSpin->editingFinished();
    } else if (pLine) {
        emit pLine->returnPressed();
        if (pLine)
            emit pLine->editingFinished();
    }
    if (pLine)
        pLine->setModified(false);
    return QString();
}

namespace {

// The field a key event for pWidget is meant for: the widget itself, or
// the spin box or editable list whose one-line editor it is. Null for
// anything else and for fields that take no typing.
QWidget *fieldOf(QWidget *pWidget)
{
    QWidget *pParent = pWidget->parentWidget();
    if (qobject_cast<QLineEdit *>(pWidget) && pParent) {
        auto *pCombo = qobject_cast<QComboBox *>(pParent);
        if (qobject_cast<QAbstractSpinBox *>(pParent) || (pCombo && pCombo->lineEdit() == pWidget))
            pWidget = pParent;
    }
    if (auto *pLine = qobject_cast<QLineEdit *>(pWidget))
        return pLine->isReadOnly() ? nullptr : pLine;
    if (auto *pSpin = qobject_cast<QAbstractSpinBox *>(pWidget))
        return pSpin->isReadOnly() ? nullptr : pSpin;
    if (auto *pCombo = qobject_cast<QComboBox *>(pWidget))
        return pCombo->isEditable() ? pCombo : nullptr;
    return nullptr;
}

// Whether the field is one of the editor window's own (a dock's, floating
// too, or one drawn on a view of the window), not a dialog's.
bool inEditorWindow(QWidget *pField)
{
    MainWindow *pMain = ICore::getMainWindow();
    QWidget *p = pField;
    while (p && p != pMain) {
        if (qobject_cast<QDialog *>(p))
            return false;
        if (p->isWindow() && p->graphicsProxyWidget()) {
            QGraphicsScene *pScene = p->graphicsProxyWidget()->scene();
            p = pScene && !pScene->views().isEmpty() ? pScene->views().first() : nullptr;
        } else {
            p = p->parentWidget();
        }
    }
    return p && p == pMain;
}

} // namespace

void MUFieldHistoryKeys::install(QAction *pUndo, QAction *pRedo)
{
    static QPointer<MUFieldHistoryKeys> s_pKeys;
    if (!s_pKeys) {
        s_pKeys = new MUFieldHistoryKeys(qApp);
        qApp->installEventFilter(s_pKeys);
    }
    s_pKeys->m_pUndo = pUndo;
    s_pKeys->m_pRedo = pRedo;
}

bool MUFieldHistoryKeys::isHistoryKey(const QKeyEvent *pKey) const
{
    const QKeySequence key(int(pKey->modifiers() & ~Qt::KeypadModifier) | pKey->key());
    return (m_pUndo && m_pUndo->shortcuts().contains(key)) || (m_pRedo && m_pRedo->shortcuts().contains(key));
}

bool MUFieldHistoryKeys::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    const QEvent::Type eType = pEvent->type();
    if ((eType != QEvent::ShortcutOverride && eType != QEvent::KeyPress) || !pWatched->isWidgetType())
        return false;
    auto *pKey = static_cast<QKeyEvent *>(pEvent);
    if (!isHistoryKey(pKey))
        return false;
    QWidget *pField = fieldOf(static_cast<QWidget *>(pWatched));
    if (!pField || !inEditorWindow(pField))
        return false;
    // An embedded field's owner is the view that shows it, which has the
    // keyboard.
    MUFieldEditOwner *pOwner = MUFieldEditOwner::ownerOf(pField);
    if (!pOwner && QApplication::focusWidget())
        pOwner = MUFieldEditOwner::ownerOf(QApplication::focusWidget());
    MUFieldEditOwner::PendingEdit edit;
    if (pOwner ? pOwner->pendingEdit(pField, edit) : MUFieldEditOwner::typedIn(pField))
        return false;
    if (eType == QEvent::ShortcutOverride) {
        // Not claimed: the shortcut runs the command.
        pKey->ignore();
    } else {
        // The command did not take the key (nothing to undo): the field's
        // own history is not what the author asked for either.
        pKey->accept();
    }
    return true;
}
