/*
 * Runs one name edit at a time, with m_eAction telling whether one is open and which kind.
 * startEdit sets the action, fills the field and places the panel; Ok, Return and leaving the
 * field then all end in submit, which hands the text to the judge. An accepted name or cancel sets
 * the action back to EditNone before hiding, so late focus signals find nothing to submit. The
 * judge has to be set beforehand, as submit does nothing without one. placeOf and reopen carry an
 * open edit over an interruption by its action and check box.
 */
#include "timeline/mutimelinenameeditor.h"

#include "ui/imessagebox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionTitleBar>
#include <QVBoxLayout>

MUTimelineNameEditor::MUTimelineNameEditor(QWidget *pParent) : QWidget(pParent)
{
    setObjectName(QStringLiteral("m_pTimelineNameEditor"));
    setAutoFillBackground(true);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(10, 10, 10, 10);
    pLayout->setSpacing(7);
    m_pNameLineEdit = new QLineEdit(this);
    m_pNameLineEdit->setObjectName(QStringLiteral("m_pTimelineNameLineEdit"));
    // The filter sees Escape before the line edit does, see eventFilter.
    m_pNameLineEdit->installEventFilter(this);
    m_pSetAsMainCheckbox = new QCheckBox(tr("Set as Main Timeline"), this);
    m_pSetAsMainCheckbox->setObjectName(QStringLiteral("m_pSetAsMainCheckbox"));
    m_pButtonBox = new QDialogButtonBox(this);
    m_pButtonBox->addButton(QDialogButtonBox::Ok);
    m_pButtonBox->addButton(QDialogButtonBox::Cancel);
    // Clicked, they leave the keyboard in the name field: leaving it
    // takes the name.
    m_pSetAsMainCheckbox->setFocusPolicy(Qt::NoFocus);
    for (QAbstractButton *pButton : m_pButtonBox->buttons())
        pButton->setFocusPolicy(Qt::NoFocus);
    pLayout->addWidget(m_pNameLineEdit);
    pLayout->addWidget(m_pSetAsMainCheckbox);
    pLayout->addWidget(m_pButtonBox);
    // Room for the title strip that paintEvent draws.
    QStyleOptionTitleBar option;
    option.initFrom(this);
    // These margins add to the layout's own 10 px: with a strip of 24 px the name field starts 34
    // px down.
    setContentsMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this), 0, 0);

    m_lsConnections << connect(m_pButtonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
                               [this] { submit(true); })
                    << connect(m_pButtonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
                               &MUTimelineNameEditor::cancel)
                    << connect(m_pNameLineEdit, &QLineEdit::textChanged, this,
                               &MUTimelineNameEditor::onLineEditChanged)
                    // Return and leaving the field alike.
                    << connect(m_pNameLineEdit, &QLineEdit::editingFinished, this,
                               &MUTimelineNameEditor::onEditingFinished);
    // What an act or a switch has the panel take, without a question.
    takeTypedBy(m_pNameLineEdit, [this] { return submit(false); });
}

MUTimelineNameEditor::~MUTimelineNameEditor()
{
    // The child widgets are deleted by the QWidget base, after this class's members are gone. A
    // signal sent then, such as the field losing focus, must not reach submit.
    for (const QMetaObject::Connection &c : qAsConst(m_lsConnections))
        disconnect(c);
}

void MUTimelineNameEditor::startEdit(QWidget *, EditAction eAction, const QString &strName, QObject *pAnchor)
{
    m_eAction = eAction;
    if (eAction == EditNew) {
        setWindowTitle(tr("New Timeline"));
        m_pSetAsMainCheckbox->setVisible(true);
        m_pSetAsMainCheckbox->setChecked(false);
    } else if (eAction == EditRename) {
        setWindowTitle(tr("Rename Timeline"));
        m_pSetAsMainCheckbox->setVisible(false);
    }
    {
        // The signal is held back while the text is replaced, so the Ok button is brought up to
        // date by the direct call below.
        const QSignalBlocker blocker(m_pNameLineEdit);
        m_pNameLineEdit->setText(strName);
    }
    // A new text, no longer a refused one.
    unmarkRefused(m_pNameLineEdit);
    m_pNameLineEdit->setModified(false);
    onLineEditChanged(strName);
    m_pAnchor = qobject_cast<QWidget *>(pAnchor);
    placeUnder(m_pAnchor);
    raise();
    show();
    m_pNameLineEdit->selectAll();
    m_pNameLineEdit->setFocus(Qt::OtherFocusReason);
}

void MUTimelineNameEditor::placeUnder(QWidget *pAnchor)
{
    // Without an anchor the panel keeps its parent and position, and startEdit still shows it.
    if (!pAnchor)
        return;
    // Over the window that shows the anchor (the editor's, or the
    // timeline's own when it floats).
    QWidget *pHost = pAnchor->window();
    // setParent hides the widget, so this has to come before the show() in startEdit.
    if (parentWidget() != pHost)
        setParent(pHost);
    // The size depends on whether the check box is shown, and the sums below need the new width
    // and height.
    adjustSize();
    const QPoint g = pAnchor->mapTo(pHost, QPoint(0, 0));
    const int x = static_cast<int>(g.x() + pAnchor->width() * 0.5 - width() * 0.5);
    QPoint at(x, g.y() + pAnchor->height());
    // Above the anchor where the window ends first; never outside it.
    if (at.y() + height() > pHost->height())
        at.setY(g.y() - height());
    // Centred under a 40 px wide anchor at x 700, a 200 px panel would start at 620; in an 800 px
    // window it is held at 600. The inner qMax keeps the range valid when the panel is larger than
    // the window, which pins it to 0.
    at.setX(qBound(0, at.x(), qMax(0, pHost->width() - width())));
    at.setY(qBound(0, at.y(), qMax(0, pHost->height() - height())));
    move(at);
}

void MUTimelineNameEditor::showEvent(QShowEvent *pEvent)
{
    QWidget::showEvent(pEvent);
    m_pNameLineEdit->setFocus(Qt::OtherFocusReason);
}

void MUTimelineNameEditor::onLineEditChanged(const QString &strText)
{
    // Enter still submits an empty line; the toolbar then says why not.
    m_pButtonBox->button(QDialogButtonBox::Ok)->setEnabled(!strText.isEmpty());
}

void MUTimelineNameEditor::onEditingFinished()
{
    if (m_eAction != EditNone && !m_bJudging)
        submit(true);
}

QString MUTimelineNameEditor::submit(bool bAsk)
{
    // An empty result here means there was nothing to judge, not that a name was taken.
    if (m_eAction == EditNone || m_bJudging || !m_fnJudge)
        return QString();
    // The judge's warning takes the keyboard, and closing the panel moves
    // it: neither judges again.
    m_bJudging = true;
    const QSignalBlocker blocker(m_pNameLineEdit);
    // simplified() trims the ends and joins inner runs of blanks, so "  Main   menu " is judged as
    // "Main menu". A text of blanks alone leaves Ok enabled but reaches the judge empty.
    const QString strRefused = m_fnJudge(m_pNameLineEdit->text().simplified(), m_eAction);
    if (!strRefused.isEmpty()) {
        if (bAsk) {
            IMessageBox::warning(this, QStringLiteral("Murel"), strRefused, QMessageBox::Ok, QMessageBox::Ok);
            // What was typed stays for the author to change or to cancel.
            if (isVisible()) {
                m_pNameLineEdit->selectAll();
                m_pNameLineEdit->setFocus(Qt::OtherFocusReason);
            }
        }
        m_bJudging = false;
        // A refusal already shown is not returned as well, so after submit(true) an empty result
        // does not prove the name was taken; the action, still set, tells the difference.
        return bAsk ? QString() : strRefused;
    }
    // Cleared before hide(), which takes the focus from the field, so that the edit already counts
    // as closed.
    m_eAction = EditNone;
    m_pNameLineEdit->setModified(false);
    hide();
    m_bJudging = false;
    return QString();
}

void MUTimelineNameEditor::cancel()
{
    const QSignalBlocker blocker(m_pNameLineEdit);
    m_eAction = EditNone;
    m_pNameLineEdit->setModified(false);
    unmarkRefused(m_pNameLineEdit);
    hide();
}

QVariant MUTimelineNameEditor::placeOf(QWidget *pField) const
{
    if (pField != m_pNameLineEdit || m_eAction == EditNone)
        return QVariant();
    // The typed text is not part of the place, only the kind of edit and the check box.
    return QVariantMap{{QStringLiteral("action"), int(m_eAction)},
                       {QStringLiteral("main"), m_pSetAsMainCheckbox->isChecked()}};
}

QWidget *MUTimelineNameEditor::reopen(const QVariant &place)
{
    const QVariantMap map = place.toMap();
    // An invalid place gives an empty map and so action 0, EditNone, which is turned down below.
    // The anchor is a guarded pointer and reads null once that widget is deleted.
    const auto eAction = EditAction(map.value(QStringLiteral("action")).toInt());
    if (!m_pAnchor || (eAction != EditNew && eAction != EditRename))
        return nullptr;
    // The field opens empty. The check box is set afterwards because startEdit unchecks it for a
    // new timeline.
    startEdit(nullptr, eAction, QString(), m_pAnchor);
    m_pSetAsMainCheckbox->setChecked(map.value(QStringLiteral("main")).toBool());
    return m_pNameLineEdit;
}

bool MUTimelineNameEditor::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == m_pNameLineEdit && pEvent->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(pEvent)->matches(QKeySequence::Cancel)) {
        cancel();
        // The key is used up here, so neither the line edit nor a parent handles it again.
        return true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void MUTimelineNameEditor::paintEvent(QPaintEvent *)
{
    // The panel has no frame, so it draws its own title strip.
    QPainter painter(this);
    QStyleOptionTitleBar option;
    option.initFrom(this);
    const int h = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
    option.rect = QRect(0, 0, width(), h);
    option.titleBarState = static_cast<int>(windowState());
    option.text = option.fontMetrics.elidedText(windowTitle(), Qt::ElideRight, width());
    style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(option.rect, Qt::AlignCenter, option.text);
    // The strip's height comes from the style and can differ from the one the constructor
    // measured; the margins follow it so the fields stay below the strip.
    if (contentsMargins() != QMargins(0, h, 0, 0))
        setContentsMargins(0, h, 0, 0);
    QStyleOption background;
    background.initFrom(this);
    background.rect = QRect(0, h, width(), height() - h);
    style()->drawPrimitive(QStyle::PE_Widget, &background, &painter, this);
    // A frame shows where the panel ends over the window.
    painter.setPen(palette().color(QPalette::Mid));
    // A one pixel pen draws the right and bottom edges just past the rectangle, so a 200 by 150
    // panel needs 199 by 149 to keep them visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
