/*
 * Edits and shows the playhead time as four spin boxes that together stand for one count of
 * milliseconds. A committed field leads to changeCurrentTime, which sums the four and emits
 * timeChange; updateCurrentTime goes the other way and cuts the signal connections while it
 * writes, so a shown time is not announced as an edit. Each field filters its own key and focus
 * events and asks its owner to move the focus, pause playback or give the keyboard back. The
 * canChangeTime flag marks the field focused last.
 */
#include "timeline/mutimeeditor.h"

#include "model/document/mudocument.h"
#include "model/util/iutils.h"
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelinewindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

MUTimeEditor::MUTimeEditor(MUTimeEditorWidget *pOwner, int nFieldWidth, int nBase, QChar cFill)
    : MUSpinBox(pOwner), m_pTimeEditorWidget(pOwner), m_nFieldWidth(nFieldWidth), m_nBase(nBase), m_cFillChar(cFill)
{
    // Only a committed value counts, not every keystroke.
    setKeyboardTracking(false);
    // QSpinBox stops at 99 by default, which would cut off milliseconds such as 250. The limit is
    // also above 59, so 90 typed into the seconds is accepted and counts as 90000 ms in the sum.
    setMaximum(10000);
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The fields are a few digits wide; a frame would cut them off.
    setFrame(false);
    // The line edit of a spin box passes its focus on to the spin box, so key and focus events are
    // seen here, and mouse events by the filter below.
    installEventFilter(this);
    // Clicks land on the inner line edit.
    lineEdit()->installEventFilter(this);
}

// An empty field has no selection, so selectionStart() is -1 and the result is false.
bool MUTimeEditor::isWholeTextSelected() const
{
    const QLineEdit *pEdit = lineEdit();
    return pEdit->selectionStart() == 0 && pEdit->selectedText().size() == pEdit->text().size();
}

// Returning true swallows the event; false or the base class lets it reach the widget as usual.
bool MUTimeEditor::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // A click selects the whole field, so that what is typed replaces its
    // digits (as a section of QTimeEdit); a drag keeps what it selected.
    if (pWatched == lineEdit() && pEvent->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(pEvent)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText()) {
        selectAll();
        return false;
    }
    if (pWatched == this && pEvent->type() == QEvent::KeyPress) {
        auto *pKeyEvent = static_cast<QKeyEvent *>(pEvent);
        const int nKey = pKeyEvent->key();
        // Left and Right go on to the next field at the field's edge, or
        // from a field that is selected whole.
        if ((nKey == Qt::Key_Left || nKey == Qt::Key_Right) && pKeyEvent->modifiers() == Qt::NoModifier
            && m_pTimeEditorWidget) {
            const bool bForward = nKey == Qt::Key_Right;
            // The edge is a cursor position: for "07" it is 2 going right and 0 going left.
            const int nEdge = bForward ? lineEdit()->text().size() : 0;
            if ((isWholeTextSelected() || lineEdit()->cursorPosition() == nEdge)
                && m_pTimeEditorWidget->focusNextField(this, bForward))
                return true;
        }
        if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
            // The typed time is committed; the keys of the timeline (Home,
            // End, Space, Alt+T) are the timeline's again.
            keyPressEvent(static_cast<QKeyEvent *>(pEvent));
            // The value must be committed by keyPressEvent first, since this call takes the focus
            // away. The event is then swallowed, as the spin box has already had it.
            if (m_pTimeEditorWidget)
                m_pTimeEditorWidget->handBackKeyboard();
            return true;
        }
    }
    // resetTimeEditor clears the flag of all fields, this one included, so the flag is set only
    // afterwards. That leaves one flagged field at a time.
    if (pWatched == this && pEvent->type() == QEvent::FocusIn) {
        if (m_pTimeEditorWidget)
            m_pTimeEditorWidget->resetTimeEditor();
        m_bCanChangeTime = true;
    }
    return MUSpinBox::eventFilter(pWatched, pEvent);
}

// The value 7 becomes "07" at width 2 and "007" at width 3; the hours use width 0 and stay "7".
QString MUTimeEditor::textFromValue(int nValue) const
{
    return QStringLiteral("%1").arg(nValue, m_nFieldWidth, m_nBase, m_cFillChar);
}

MUTimeEditorWidget::MUTimeEditorWidget(QWidget *pParent) : QWidget(pParent)
{
    auto *pOuter = new QHBoxLayout(this);
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->setSpacing(0);

    auto *pInner = new QWidget(this);
    auto *pRow = new QHBoxLayout(pInner);
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->setSpacing(0);

    auto separator = [pInner](const char *pszText) {
        auto *pLabel = new QLabel(QLatin1String(pszText), pInner);
        pLabel->setMaximumHeight(16);
        return pLabel;
    };
    const QChar cFill = QLatin1Char('0');
    // The layout makes the fields children of pInner, so the owner passed here is their only
    // direct way back to this widget.
    m_pHourEditor = new MUTimeEditor(this, 0, 10, cFill);
    m_pHourEditor->setMaximumSize(15, 16);
    m_pMinuteEditor = new MUTimeEditor(this, 2, 10, cFill);
    m_pMinuteEditor->setMaximumSize(23, 16);
    m_pSecondEditor = new MUTimeEditor(this, 2, 10, cFill);
    m_pSecondEditor->setMaximumSize(23, 16);
    m_pMillisecondEditor = new MUTimeEditor(this, 3, 10, cFill);
    m_pMillisecondEditor->setMaximumSize(33, 16);

    pRow->addWidget(m_pHourEditor);
    pRow->addWidget(separator(":"));
    pRow->addWidget(m_pMinuteEditor);
    pRow->addWidget(separator(":"));
    pRow->addWidget(m_pSecondEditor);
    pRow->addWidget(separator("."));
    pRow->addWidget(m_pMillisecondEditor);
    pOuter->addWidget(pInner);

    connectTimeChangeSignal();
}

// The fields are destroyed later, in the QWidget destructor, and must not reach a slot of this
// class by then.
MUTimeEditorWidget::~MUTimeEditorWidget()
{
    disconnectTimeChangeSignal();
}

// Left to right as on screen; focusNextField takes the neighbours from this order.
QList<MUTimeEditor *> MUTimeEditorWidget::fields() const
{
    return {m_pHourEditor, m_pMinuteEditor, m_pSecondEditor, m_pMillisecondEditor};
}

// The list doubles as the connected state: a second call does nothing, so no slot is connected
// twice.
void MUTimeEditorWidget::connectTimeChangeSignal()
{
    if (!m_lsConnections.isEmpty())
        return;
    for (MUTimeEditor *pField : fields())
        m_lsConnections << connect(pField, QOverload<int>::of(&QSpinBox::valueChanged), this,
                                   &MUTimeEditorWidget::changeCurrentTime);
    // editingFinished also comes when the value was left as it was. After a change both signals
    // arrive, so the same time can be announced twice.
    for (MUTimeEditor *pField : fields())
        m_lsConnections << connect(pField, &QAbstractSpinBox::editingFinished, this,
                                   &MUTimeEditorWidget::changeCurrentTime);
}

void MUTimeEditorWidget::disconnectTimeChangeSignal()
{
    for (const QMetaObject::Connection &c : qAsConst(m_lsConnections))
        disconnect(c);
    m_lsConnections.clear();
}

// For 0:01:30.250 the sum is 60000 + 30000 + 250 = 90250.
void MUTimeEditorWidget::changeCurrentTime()
{
    const int nTime = m_pHourEditor->value() * 3600000 + m_pMinuteEditor->value() * 60000 +
                      m_pSecondEditor->value() * 1000 + m_pMillisecondEditor->value();
    emit timeChange(nTime);
}

void MUTimeEditorWidget::updateCurrentTime(int nTime)
{
    const IUtils::ClockTime time = IUtils::splitClockTime(nTime);
    // setValue emits valueChanged. Going from 0:00:59.999 to 0:01:00.000, the fields pass through
    // 0:01:59.999, which would otherwise be announced as an edit.
    disconnectTimeChangeSignal();
    m_pHourEditor->setValue(int(time.nHours));
    m_pMinuteEditor->setValue(int(time.nMinutes));
    m_pSecondEditor->setValue(int(time.nSeconds));
    m_pMillisecondEditor->setValue(int(time.nMillis));
    connectTimeChangeSignal();

    // The milliseconds are the fallback when none of the other three is flagged. A flagged field
    // that has lost the focus loses its flag below.
    MUTimeEditor *pActive = m_pMillisecondEditor;
    for (MUTimeEditor *pField : {m_pHourEditor, m_pMinuteEditor, m_pSecondEditor}) {
        if (pField->canChangeTime()) {
            pActive = pField;
            break;
        }
    }
    // Typing replaces the running number instead of appending to it.
    if (pActive->hasFocus())
        pActive->selectAll();
    else
        pActive->setCanChangeTime(false);
}

void MUTimeEditorWidget::resetTimeEditor()
{
    for (MUTimeEditor *pField : fields()) {
        pField->setCanChangeTime(false);
        // QAbstractSpinBox keeps lineEdit() protected, so the line edit is looked up as a child.
        if (QLineEdit *pEdit = pField->findChild<QLineEdit *>())
            pEdit->deselect();
    }
    // Relies on the caption panel being the direct parent; with another parent, or no view or
    // document yet, nothing is paused.
    auto *pCaption = qobject_cast<MUTimelineCaptionPanel *>(parentWidget());
    MUTimelineWindow *pWindow = pCaption ? pCaption->getTimelineWindow() : nullptr;
    MUTimelineView *pView = pWindow ? pWindow->getTimelineView() : nullptr;
    if (MUDocument *pDocument = pView ? pView->getDocument() : nullptr)
        pDocument->pause();
}

void MUTimeEditorWidget::handBackKeyboard()
{
    auto *pCaption = qobject_cast<MUTimelineCaptionPanel *>(parentWidget());
    MUTimelineWindow *pWindow = pCaption ? pCaption->getTimelineWindow() : nullptr;
    MUTimelineView *pView = pWindow ? pWindow->getTimelineView() : nullptr;
    // A hidden view cannot take the keyboard, so the field just gives it up.
    if (pView && pView->isVisible())
        pView->setFocus(Qt::OtherFocusReason);
    else if (QWidget *pFocus = focusWidget())
        pFocus->clearFocus();
}

bool MUTimeEditorWidget::focusNextField(MUTimeEditor *pFrom, bool bForward)
{
    const QList<MUTimeEditor *> lsFields = fields();
    // Left from the hours gives -1 and Right from the milliseconds gives 4, both outside the list;
    // the key then stays with the field. pFrom has to be one of the four, as indexOf returns -1
    // for a stranger.
    const int nAt = lsFields.indexOf(pFrom) + (bForward ? 1 : -1);
    if (nAt < 0 || nAt >= lsFields.size())
        return false;
    MUTimeEditor *pTo = lsFields.at(nAt);
    // Taking the focus runs the FocusIn branch of eventFilter, which deselects all fields, so
    // selectAll has to follow.
    pTo->setFocus(bForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    pTo->selectAll();
    return true;
}

// Goes by the keyboard focus, not by the flag, which can stay set after the focus is gone until
// the next updateCurrentTime.
bool MUTimeEditorWidget::isEdittingTime() const
{
    for (MUTimeEditor *pField : fields()) {
        if (pField->hasFocus())
            return true;
    }
    return false;
}
