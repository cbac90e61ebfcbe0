/*
 * Finds text that was typed into a field but not yet confirmed, and has it taken by the panel that
 * owns the field or refused with a message. fieldInProgress() leads from the keyboard focus to the
 * field and its owner, and commitPendingEdit() then settles the text. The line edit's modified
 * flag is the shared state: typing sets it, and a successful commit clears it. A refused text can
 * be marked, kept in a RefusedEdit and shown again later. MUFieldHistoryKeys uses the same flag to
 * decide whether undo and redo keys belong to the field or to the application's commands.
 */
#include "widgets/mufieldedits.h"

#include "core/icore.h"
#include "core/mainwindow.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QItemSelectionModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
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
    // A combo box that is not editable has no line edit, so the result is null for it as for other
    // widgets. A spin box keeps its lineEdit() protected, so its line is looked up among its
    // direct children.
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
    // Mnemonic and colon are dropped: "&Width:" becomes "Width".
    return pLabel->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
}

QString tr(const char *pszText)
{
    // A free function has no class context for translation, so the context is named here and must
    // match the one in the translation files.
    return QCoreApplication::translate("MUFieldEditOwner", pszText);
}

} // namespace

MUFieldEditOwner::~MUFieldEditOwner() = default;

bool MUFieldEditOwner::pendingEdit(QWidget *pField, PendingEdit &edit) const
{
    if (!typedIn(pField))
        return false;
    // edit is written just when the answer is true; otherwise the caller's value stays as it was.
    edit = {nameBeside(pField), shownText(pField)};
    return true;
}

QString MUFieldEditOwner::commitPendingEdit(QWidget *pField)
{
    // An empty result means there is nothing left to settle, whether the text was taken or none
    // was typed. Any other result is the message for the user, and the field then stays modified
    // and pending.
    if (!typedIn(pField))
        return QString();
    if (!takesItsValue(pField))
        return refusal({nameBeside(pField), shownText(pField)});
    // Taking a value can make a panel rebuild its fields, so the line is watched and not touched
    // once it is gone.
    QPointer<QLineEdit> pLine = lineOf(pField);
    const Take fnTake = m_takes.value(pField);
    // A registered function goes first, even for a spin box; interpretText() is the way for spin
    // boxes without one.
    if (fnTake) {
        const QString strRefused = fnTake();
        if (!strRefused.isEmpty())
            return strRefused;
    } else if (auto *pSpin = qobject_cast<QAbstractSpinBox *>(pField)) {
        // The spin box's own reading of its text, as on Return: its value
        // signal is how its panel takes every value.
        pSpin->interpretText();
    } else {
        // Its own signals would reach a panel that asks, or none at all:
        // the author is told rather than the text going unseen.
        qWarning() << "A field no owner takes:" << pField->metaObject()->className() << pField->objectName();
        return tr("\"%1\" holds \"%2\", which is not confirmed. Press Return in it, then try again.")
            .arg(nameBeside(pField), shownText(pField));
    }
    // Without this the same text would count as pending again at the next call.
    if (pLine)
        pLine->setModified(false);
    return QString();
}

bool MUFieldEditOwner::takes(QWidget *pField) const
{
    // Mirrors the branches of commitPendingEdit(): a field for which this is false ends there in
    // the "not confirmed" message.
    return m_takes.contains(pField) || qobject_cast<QAbstractSpinBox *>(pField);
}

QVariant MUFieldEditOwner::placeOf(QWidget *) const
{
    // An invalid place tells showAgain() that the field cannot be opened again once it has gone.
    return QVariant();
}

QWidget *MUFieldEditOwner::reopen(const QVariant &)
{
    return nullptr;
}

MUFieldEditOwner::RefusedEdit MUFieldEditOwner::refusedEdit(QWidget *pField, MUFieldEditOwner *pOwner,
                                                            const QString &strText, const QString &strWhy)
{
    RefusedEdit edit{pField, strText, strWhy, dynamic_cast<QWidget *>(pOwner), QVariant()};
    if (edit.pOwner && pField)
        edit.place = pOwner->placeOf(pField);
    return edit;
}

void MUFieldEditOwner::takeAsTyped(QWidget *pField)
{
    // The function never refuses, so a commit does no more than clear the modified flag.
    takeTypedBy(pField, [] { return QString(); });
}

void MUFieldEditOwner::takeTypedBy(QWidget *pField, Take fnTake)
{
    // commitPendingEdit() calls the function; it returns an empty string when it took the text, or
    // the reason why it did not.
    m_takes.insert(pField, std::move(fnTake));
}

MUFieldEditOwner *MUFieldEditOwner::ownerOf(QWidget *pField)
{
    // The search begins with the field itself and the nearest owner wins, so a panel inside
    // another panel answers for its own fields.
    for (QWidget *p = pField; p; p = p->parentWidget()) {
        if (auto *pOwner = dynamic_cast<MUFieldEditOwner *>(p))
            return pOwner;
        // An embedded field's owner is the view that shows it.
        if (p->isWindow() && p->graphicsProxyWidget()) {
            // An embedded window has no parent widget to climb to, so the search goes on from the
            // first view of its scene; a scene without views gives no owner.
            QGraphicsScene *pScene = p->graphicsProxyWidget()->scene();
            QGraphicsView *pView = pScene && !pScene->views().isEmpty() ? pScene->views().first() : nullptr;
            return pView ? ownerOf(pView) : nullptr;
        }
    }
    return nullptr;
}

MUFieldEditOwner *MUFieldEditOwner::takerOf(QWidget *pField)
{
    // A field no panel owns: a spin box reads its text, anything else is
    // refused (see commitPendingEdit).
    static MUFieldEditOwner s_plainFields;
    // Unlike ownerOf() this is never null, so a result can be used for a commit without a check.
    MUFieldEditOwner *pOwner = ownerOf(pField);
    return pOwner ? pOwner : &s_plainFields;
}

bool MUFieldEditOwner::typedIn(QWidget *pField)
{
    QLineEdit *pLine = lineOf(pField);
    // setText() resets the modified flag, so a value shown by the panel does not count as typed.
    return pLine && !pLine->isReadOnly() && pLine->isModified();
}

QString MUFieldEditOwner::shownText(QWidget *pField)
{
    QLineEdit *pLine = lineOf(pField);
    return pLine ? pLine->text() : QString();
}

bool MUFieldEditOwner::takesItsValue(QWidget *pField)
{
    // The spin box judges its text with its own range, prefix and suffix, so it is asked instead
    // of its inner line edit.
    if (auto *pSpin = qobject_cast<QAbstractSpinBox *>(pField))
        return pSpin->hasAcceptableInput();
    QLineEdit *pLine = lineOf(pField);
    return !pLine || pLine->hasAcceptableInput();
}

QString MUFieldEditOwner::nameBeside(QWidget *pField)
{
    // The sources go from the most to the least certain: accessible name, buddy label, form label,
    // label to the left, tooltip, placeholder and finally a general phrase.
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
            // With a label whose right edge is at 59 and a field starting at 70 the distance is
            // 11; a label ending at 30 has 40 and loses. A label counts as on the row if its
            // vertical centre lies within the field, and one that overlaps the field or stands to
            // its right has a negative distance.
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
    // Text made of blanks alone is reported as empty.
    if (edit.strValue.trimmed().isEmpty())
        return tr("\"%1\" is empty, and it needs a value. Enter one, then try again.").arg(edit.strField);
    // Both texts go in with one arg() call: with two calls, a "%2" in the field's name would be
    // replaced by the value.
    return tr("\"%1\" holds \"%2\", which is not a value it takes. Correct it, then try again.")
        .arg(edit.strField, edit.strValue);
}

QModelIndex MUFieldEditOwner::editedRow(const QAbstractItemView *pView, const QWidget *pField)
{
    // An open editor covers its row.
    const QModelIndex index = pView && pField && pField->parentWidget() == pView->viewport()
        ? pView->indexAt(pField->geometry().center())
        : QModelIndex();
    // The position alone is not enough, as another widget may lie over the row; the view must also
    // name this widget as the one for that index.
    return index.isValid() && pView->indexWidget(index) == pField ? index : QModelIndex();
}

void MUFieldEditOwner::commitRow(QAbstractItemView *pView, QWidget *pField)
{
    const QModelIndex index = editedRow(pView, pField);
    QAbstractItemDelegate *pDelegate = index.isValid() ? pView->itemDelegate(index) : nullptr;
    if (!pDelegate)
        return;
    // Committing can change the model and so delete the editor; it is closed only if it still
    // exists. These are the delegate's own signals, so the view handles them like an edit finished
    // by the user.
    QPointer<QWidget> pGuard = pField;
    emit pDelegate->commitData(pField);
    if (pGuard)
        emit pDelegate->closeEditor(pGuard, QAbstractItemDelegate::NoHint);
}

QWidget *MUFieldEditOwner::editRow(QAbstractItemView *pView, const QModelIndex &index)
{
    if (!pView || !index.isValid())
        return nullptr;
    // The view closes the editor of a row that stops being its current one.
    if (pView->selectionModel())
        pView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // The row is brought into view before its editor opens over it.
    pView->scrollTo(index);
    pView->edit(index);
    // Null if the view opened no editor, for example on a row that cannot be edited.
    return pView->indexWidget(index);
}

QWidget *MUFieldEditOwner::fieldOf(QWidget *pWidget)
{
    QWidget *pParent = pWidget ? pWidget->parentWidget() : nullptr;
    // Focus and key events can name the line edit inside a spin box or combo box, while takes are
    // registered for the outer field; the outer one is used. A line edit that merely sits in a
    // combo box without being its editor stays itself.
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

bool MUFieldEditOwner::inEditorWindow(QWidget *pField)
{
    MainWindow *pMain = ICore::getMainWindow();
    QWidget *p = pField;
    while (p && p != pMain) {
        // A dialog's fields, and a popup's (it holds the keyboard and the
        // mouse until it closes, which is its own cancel), are its own.
        if (qobject_cast<QDialog *>(p) || (p->isWindow() && p->windowType() == Qt::Popup))
            return false;
        if (p->isWindow() && p->graphicsProxyWidget()) {
            QGraphicsScene *pScene = p->graphicsProxyWidget()->scene();
            p = pScene && !pScene->views().isEmpty() ? pScene->views().first() : nullptr;
        } else {
            p = p->parentWidget();
        }
    }
    // The walk can also end at null, and the main window may be null too, so equality alone would
    // not be enough.
    return p && p == pMain;
}

QWidget *MUFieldEditOwner::fieldInProgress(MUFieldEditOwner *&pOwner)
{
    pOwner = nullptr;
    MainWindow *pWindow = ICore::getMainWindow();
    QWidget *pFocus = QApplication::focusWidget();
    // Without a focused widget in the application, the main window's own last one is used, so
    // typed text is still found.
    if (!pFocus && pWindow)
        pFocus = pWindow->focusWidget();
    if (!pFocus || !pWindow)
        return nullptr;
    // A field on a graphics view (the timeline's label name) has the focus
    // of the view's scene.
    QWidget *pField = pFocus;
    if (auto *pView = qobject_cast<QGraphicsView *>(pFocus)) {
        auto *pProxy = pView->scene() ? dynamic_cast<QGraphicsProxyWidget *>(pView->scene()->focusItem()) : nullptr;
        QWidget *pEmbedded = pProxy ? pProxy->widget() : nullptr;
        if (!pEmbedded || !pProxy->isVisible())
            return nullptr;
        // The embedded widget may contain the real field; its focused child is preferred, and the
        // widget itself serves if it has none.
        pField = pEmbedded->focusWidget() ? pEmbedded->focusWidget() : pEmbedded;
    }
    pField = fieldOf(pField);
    if (!pField || !inEditorWindow(pField))
        return nullptr;
    // The field is returned whether or not anything was typed in it; pendingEdit() answers that.
    pOwner = takerOf(pField);
    return pField;
}

namespace {

// The name of a child object of the line edit. Its presence is the refused state, so no separate
// list of marked fields is kept.
const char kRefusedMark[] = "murelRefusedMark";

} // namespace

void MUFieldEditOwner::markRefused(QWidget *pField, const QString &strWhy)
{
    QLineEdit *pLine = lineOf(pField);
    if (!pLine)
        return;
    // A second mark would save the red border and the first reason as the original look, so a new
    // refusal just replaces the reason.
    if (isMarkedRefused(pField)) {
        pField->setToolTip(strWhy);
        return;
    }
    // The mark keeps what it replaced, and goes with the first change of the
    // text: the author's, or the panel's showing another value.
    auto *pMark = new QObject(pLine);
    pMark->setObjectName(QLatin1String(kRefusedMark));
    pMark->setProperty("styleSheet", pLine->styleSheet());
    pMark->setProperty("toolTip", pField->toolTip());
    pLine->setStyleSheet(pLine->styleSheet() + QStringLiteral("QLineEdit { border: 1px solid #d93025; }"));
    pField->setToolTip(strWhy);
    // The mark is the connection's context, so the connection ends with it. The field is held by a
    // guarded pointer because it may be a different object from the line.
    QObject::connect(pLine, &QLineEdit::textChanged, pMark, [pField = QPointer<QWidget>(pField)] {
        if (pField)
            unmarkRefused(pField);
    });
}

void MUFieldEditOwner::unmarkRefused(QWidget *pField)
{
    QLineEdit *pLine = lineOf(pField);
    QObject *pMark = pLine ? pLine->findChild<QObject *>(QLatin1String(kRefusedMark), Qt::FindDirectChildrenOnly) : nullptr;
    if (!pMark)
        return;
    pLine->setStyleSheet(pMark->property("styleSheet").toString());
    pField->setToolTip(pMark->property("toolTip").toString());
    // The mark lives on until the event loop deletes it, as this can run from its own connection.
    // Disconnected and without its name, it is already ignored by isMarkedRefused() and leaves
    // room for a new mark.
    QObject::disconnect(pLine, nullptr, pMark, nullptr);
    pMark->setObjectName(QString());
    pMark->deleteLater();
}

bool MUFieldEditOwner::isMarkedRefused(QWidget *pField)
{
    QLineEdit *pLine = lineOf(pField);
    return pLine && pLine->findChild<QObject *>(QLatin1String(kRefusedMark), Qt::FindDirectChildrenOnly);
}

bool MUFieldEditOwner::showAgain(const RefusedEdit &edit)
{
    QWidget *pField = edit.pField && edit.pField->isVisible() ? edit.pField.data() : nullptr;
    // Gone with its panel's showing of another document: its owner opens
    // it again on what it named.
    auto *pOwner = dynamic_cast<MUFieldEditOwner *>(edit.pOwner.data());
    if (!pField && pOwner && edit.place.isValid())
        pField = pOwner->reopen(edit.place);
    QLineEdit *pLine = pField ? lineOf(pField) : nullptr;
    if (!pLine || !pField->isVisible())
        return false;
    // The order matters: setText() clears the modified flag and a changed text removes an earlier
    // mark, so the flag and the mark are set afterwards. The text then counts as pending again.
    pLine->setText(edit.strText);
    pLine->setModified(true);
    markRefused(pField, edit.strWhy);
    pField->setFocus(Qt::OtherFocusReason);
    return true;
}

void MUFieldHistoryKeys::install(QAction *pUndo, QAction *pRedo)
{
    static QPointer<MUFieldHistoryKeys> s_pKeys;
    // One filter serves the whole application and belongs to it. Later calls replace the two
    // actions; a second filter would handle each key twice.
    if (!s_pKeys) {
        s_pKeys = new MUFieldHistoryKeys(qApp);
        qApp->installEventFilter(s_pKeys);
    }
    s_pKeys->m_pUndo = pUndo;
    s_pKeys->m_pRedo = pRedo;
}

bool MUFieldHistoryKeys::isHistoryKey(const QKeyEvent *pKey) const
{
    // The keypad flag is removed because it would keep a key from equalling a shortcut written
    // without it.
    const QKeySequence key(int(pKey->modifiers() & ~Qt::KeypadModifier) | pKey->key());
    return (m_pUndo && m_pUndo->shortcuts().contains(key)) || (m_pRedo && m_pRedo->shortcuts().contains(key));
}

bool MUFieldHistoryKeys::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // The filter sees every event of the application, so the cheap test of the type comes before
    // the key is compared with shortcuts.
    const QEvent::Type eType = pEvent->type();
    if ((eType != QEvent::ShortcutOverride && eType != QEvent::KeyPress) || !pWatched->isWidgetType())
        return false;
    auto *pKey = static_cast<QKeyEvent *>(pEvent);
    if (!isHistoryKey(pKey))
        return false;
    QWidget *pField = MUFieldEditOwner::fieldOf(static_cast<QWidget *>(pWatched));
    if (!pField || !MUFieldEditOwner::inEditorWindow(pField))
        return false;
    // An embedded field's owner is the view that shows it, which has the
    // keyboard.
    MUFieldEditOwner *pOwner = MUFieldEditOwner::ownerOf(pField);
    if (!pOwner && QApplication::focusWidget())
        pOwner = MUFieldEditOwner::ownerOf(QApplication::focusWidget());
    MUFieldEditOwner::PendingEdit edit;
    // With unconfirmed text in the field, the keys work on that text through the field's own undo
    // history.
    if (pOwner ? pOwner->pendingEdit(pField, edit) : MUFieldEditOwner::typedIn(pField))
        return false;
    // A line edit would accept this event for its undo keys and so keep the shortcut from running.
    // Ignoring it and returning true hides it from the field.
    if (eType == QEvent::ShortcutOverride) {
        // Not claimed: the shortcut runs the command.
        pKey->ignore();
    } else {
        // The command did not take the key (nothing to undo): the field's
        // own history is not what the author asked for either.
        pKey->accept();
    }
    // True in both cases, so the field never receives the key itself.
    return true;
}
