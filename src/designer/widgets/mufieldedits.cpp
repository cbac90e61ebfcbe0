#include "widgets/mufieldedits.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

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
