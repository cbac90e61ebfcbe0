// The action-parameter popup of the events dialog: which rows an action
// type shows, the scene transition block, the function buttons and the
// commit on close.
#include "events/mueditingactionparamswidget.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "events/mueventactiondialog.h"
#include "events/mueventeditinghelpers.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "panels/functions/mueditingfunctiondialog.h"
#include "panels/functions/mufunctiondialog.h"

#include <QPainter>
#include <QCloseEvent>
#include <QListView>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Looks the text up in the "ActionParamsEditorUI" translation context. The strings passed here
// must be listed under that same context, or they show up untranslated.
QString tra(const char *pszText)
{
    return QCoreApplication::translate("ActionParamsEditorUI", pszText);
}

// Play actions whose speed carries the direction in its sign.
bool hasSignedSpeed(int nType)
{
    return isOneOf(nType, {1, 2, 3, 20, 21, 22});
}

// Actions whose time value is either a number of milliseconds or the name of a label, both kept
// under the one key kTimeKey. Types 3 and 22 are also in the signed speed list, so they show both
// groups of rows.
bool hasTimeOrLabel(int nType)
{
    return isOneOf(nType, {3, 5, 7, 22, 24, 26});
}

} // namespace

void MUEditingActionParamsWidget::paintEvent(QPaintEvent *pEvent)
{
    QDialog::paintEvent(pEvent);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // A one pixel pen draws the right and bottom edges just outside the rectangle it is given,
    // hence the -1: a popup 200 wide has pixels 0 to 199, and the unadjusted frame would put its
    // right edge at 200.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// As a Qt::Popup the dialog closes on a click outside it, and closing is what commits the edits
// (see closeEvent). There is no separate accept step, and Return in the URL or text field simply
// closes it too.
MUEditingActionParamsWidget::MUEditingActionParamsWidget(QWidget *parent) : QDialog(parent, Qt::Popup)
{
    qRegisterMetaType<MUEventListener *>("MUEventListener*");
    setupUi(this);
    // The order of the items is part of the stored format. Index 1 of the direction box makes the
    // speed negative, and the indexes of the two transition boxes are written as trans_type and
    // trans_direction, so new entries may only go at the end.
    m_pDirectionCBox->addItems({tra("Forward"), tra("Backward")});
    m_pTransTypeCBox->addItems({tra("None"), tra("Fade"), tra("Push")});
    m_pTransDirectCBox->addItems({tra("From Left"), tra("From Top"), tra("From Right"), tra("From Bottom")});
    for (QComboBox *pBox : {m_pDirectionCBox, m_pLabelComboBox, m_pTransTypeCBox, m_pTransDirectCBox})
        pBox->setView(new QListView(pBox));

    using W = MUEditingActionParamsWidget;
    // The connections are kept so that the destructor can cut them. Switching a pair of radio
    // buttons toggles both, so their slot runs twice per click; the slots therefore read the
    // current state of the buttons instead of relying on the signal's argument.
    m_lsConnections << connect(m_pTimeRadioButton, &QRadioButton::toggled, this, &W::updateTimeLabelVisibility)
                    << connect(m_pLabelRadioButton, &QRadioButton::toggled, this, &W::updateTimeLabelVisibility)
                    << connect(m_pTransDefaultRadio, &QRadioButton::toggled, this, &W::updateTransModeUI)
                    << connect(m_pTransCustomRadio, &QRadioButton::toggled, this, &W::updateTransModeUI)
                    << connect(m_pTransTypeCBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                               &W::updateTransCustomUI)
                    << connect(m_pEasingCurveButton, &MUEasingCurveButton::emitEasingCurveChanged, this,
                               &W::updateEasingCustomUI)
                    << connect(m_pURLLineEdit, &QLineEdit::returnPressed, this, &QWidget::close)
                    << connect(m_pTextEdit, &QLineEdit::returnPressed, this, &QWidget::close)
                    << connect(m_pEditFuncButton, &QPushButton::clicked, this, &W::editJsFunction)
                    << connect(m_pChangeFuncButton, &QPushButton::clicked, this, &W::changeJsFunction)
                    << connect(m_pAddFuncButton, &QPushButton::clicked, this, &W::addJsFunction);
}

MUEditingActionParamsWidget::~MUEditingActionParamsWidget()
{
    // The child widgets are deleted later, by the base class destructor. A signal they send during
    // that teardown would otherwise reach slots of an object whose own part is already gone.
    for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
        disconnect(connection);
}

// Null when the parent is not an event action dialog. The callers test for that, so the popup then
// shows no action and commits nothing.
MUEventActionDialog *MUEditingActionParamsWidget::dialog() const
{
    return dynamic_cast<MUEventActionDialog *>(parentWidget());
}

// Finds the action through the current row of the dialog's table, whose column 0 item carries the
// listener under Qt::UserRole. With no current row the index is -1, item() gives null and so does
// this method. Nothing is cached: after anything that may change the table, call it again instead
// of keeping the pointer.
MUEventListener *MUEditingActionParamsWidget::currentListener() const
{
    MUEventActionDialog *pDialog = dialog();
    if (!pDialog || !pDialog->getActionsModel() || !pDialog->getActionsTableView())
        return nullptr;
    QStandardItem *pItem = pDialog->getActionsModel()->item(pDialog->getActionsTableView()->currentIndex().row(), 0);
    return pItem ? pItem->data(Qt::UserRole).value<MUEventListener *>() : nullptr;
}

// Without a current action this is an empty object, so that readers get the default they pass to
// toInt().
QJsonObject MUEditingActionParamsWidget::storedData() const
{
    MUEventListener *pListener = currentListener();
    return pListener ? pListener->getActionData() : QJsonObject();
}

// Maps the kind of dialog to the kind of function its actions may call. Timeline and trigger share
// one kind, as do preloader and document. The type is switched on as an int so that a missing
// dialog can pass as -1 and end in the default branch.
MUFunctionData::FunctionType MUEditingActionParamsWidget::getCurrentEventHandlerType() const
{
    MUEventActionDialog *pDialog = dialog();
    switch (pDialog ? int(pDialog->getEventActionDlgType()) : -1) {
    case MUEventActionDialog::EventActionDlgElement:
        return MUFunctionData::ElementEventHandler;
    case MUEventActionDialog::EventActionDlgScene:
        return MUFunctionData::SceneEventHandler;
    case MUEventActionDialog::EventActionDlgTimeline:
    case MUEventActionDialog::EventActionDlgTrigger:
        return MUFunctionData::TimelineEventHandler;
    case MUEventActionDialog::EventActionDlgPreloader:
    case MUEventActionDialog::EventActionDlgDocument:
        return MUFunctionData::DocumentEventHandler;
    default:
        return MUFunctionData::FunctionType(-1);
    }
}

// Takes a snapshot of what the fields show, so it must run after they have been filled from the
// action. editedData() writes a field only if it differs from this snapshot, which keeps a stored
// value that a field can show only clamped or rounded from being overwritten by merely opening and
// closing the popup.
void MUEditingActionParamsWidget::rememberLoadedValues()
{
    m_loaded.bValid = true;
    m_loaded.nDirection = m_pDirectionCBox->currentIndex();
    m_loaded.nSpeed = m_pSpeedSpinBox->value();
    m_loaded.time = m_pTimeEdit->time();
    m_loaded.bTimeChecked = m_pTimeRadioButton->isChecked();
    m_loaded.strLabel = m_pLabelComboBox->currentText();
    m_loaded.nVolume = m_pVolumeSpinBox->value();
    m_loaded.bTransDefault = m_pTransDefaultRadio->isChecked();
    m_loaded.nTransType = m_pTransTypeCBox->currentIndex();
    m_loaded.nTransDuration = m_pTransDurationSpinBox->value();
    m_loaded.nTransEasing = int(m_pEasingCurveButton->getEasingCurveType());
    m_loaded.nTransDirection = m_pTransDirectCBox->currentIndex();
    m_loaded.strUrl = m_pURLLineEdit->text();
    m_loaded.bNewWindow = m_pOpenNewWinCBox->isChecked();
    m_loaded.strText = m_pTextEdit->text();
}

// ---- rows

void MUEditingActionParamsWidget::updateEditorVisibility()
{
    // Type 0 stands for no action; it is in none of the lists below, so all the rows get hidden.
    MUEventListener *pListener = currentListener();
    const int nType = pListener ? int(pListener->getActionType()) : 0;
    const QJsonObject joData = pListener ? pListener->getActionData() : QJsonObject();

    widget->setVisible(hasSignedSpeed(nType));
    horizontalWidget_2->setVisible(hasTimeOrLabel(nType));
    // Types 40, 41 and 42 use the speed without a sign. Type 42 also gets the plain time row
    // further down, while type 3 gets speed together with the choice of time or label.
    showRow(m_pSpeedLabel, m_pSpeedSpinBox, hasSignedSpeed(nType) || isOneOf(nType, {40, 41, 42}));
    showRow(m_pVolumeLabel, m_pVolumeSpinBox, nType == 46);
    showRow(m_pURLLabel, m_pURLLineEdit, nType == 101);
    m_pOpenNewWinCBox->setVisible(nType == 101);
    showRow(m_pTextLabel, m_pTextEdit, nType == 102);
    showRow(m_pFunctionLabel, m_pFunctionLineEdit, nType == 103);
    for (QWidget *pButton : {m_pEditFuncButton, m_pChangeFuncButton, m_pAddFuncButton})
        pButton->setVisible(nType == 103);
    m_pTransitionWidget->setVisible(nType == 100);

    // For these types the radio buttons decide which of the two rows shows. The others have at
    // most the plain time row, and the label row must be hidden explicitly because an earlier
    // action may have left it showing.
    if (hasTimeOrLabel(nType)) {
        updateTimeLabelVisibility();
    } else {
        showRow(m_pTimeLabel, m_pTimeEdit, isOneOf(nType, {42, 44, 50}));
        showRow(m_pLabelLabel, m_pLabelComboBox, false);
    }
    // isHidden() tells only whether the block itself was hidden above. isVisible() would also be
    // false while the popup is not yet on screen, and the fields would then stay unfilled.
    if (!m_pTransitionWidget->isHidden()) {
        updateTransModeUI();
        // updateTransModeUI() enables the transition content only as its last step, and
        // updateTransCustomUI() tests isEnabled(), which is false under a disabled parent. This
        // second pass fills the fields from the stored data once the content is enabled.
        if (!m_pTransDefaultRadio->isChecked())
            updateTransCustomUI(joData.value(QStringLiteral("trans_type")).toInt(0));
    }

    // A missing id reads as 0. The edit button works only for an id the manager can resolve, the
    // same lookup that editJsFunction() makes.
    const int nFunction = joData.value(QStringLiteral("function_id")).toInt(0);
    MUEventActionDialog *pDialog = dialog();
    MUDocument *pDocument = pDialog ? pDialog->getDocument() : nullptr;
    MUFunctionManager *pManager = pDocument ? pDocument->getFunctionManager() : nullptr;
    m_pEditFuncButton->setEnabled(nFunction != -1 && pManager && pManager->findFunctionById(nFunction));
}

// Shows the row of the checked radio button and hides the other; with neither checked, both rows
// stay as they are. The popup is then resized to fit what is left.
void MUEditingActionParamsWidget::updateTimeLabelVisibility()
{
    if (m_pTimeRadioButton->isChecked()) {
        showRow(m_pTimeLabel, m_pTimeEdit, true);
        showRow(m_pLabelLabel, m_pLabelComboBox, false);
    } else if (m_pLabelRadioButton->isChecked()) {
        showRow(m_pLabelLabel, m_pLabelComboBox, true);
        showRow(m_pTimeLabel, m_pTimeEdit, false);
    }
    adjustSize();
}

// Default shows type 0 with its dependent fields cleared, Custom brings back the stored type and
// its values. updateTransCustomUI() is called directly as well, because setCurrentIndex() sends no
// signal when the index stays the same.
void MUEditingActionParamsWidget::updateTransModeUI()
{
    if (m_pTransDefaultRadio->isChecked()) {
        m_pTransTypeCBox->setCurrentIndex(0);
        updateTransCustomUI(0);
    } else {
        const int nType = storedData().value(QStringLiteral("trans_type")).toInt(0);
        m_pTransTypeCBox->setCurrentIndex(nType);
        updateTransCustomUI(nType);
    }
    m_pTransitionContent->setEnabled(!m_pTransDefaultRadio->isChecked());
}

void MUEditingActionParamsWidget::showEasing(int nType)
{
    // Only shows the value: the picker's row change must not report back.
    const QSignalBlocker blocker(m_pEasingCurveButton->getListWidget());
    m_pEasingCurveButton->setEasingCurveType(QEasingCurve::Type(nType));
}

// Type 0 uses none of the fields, type 1 duration and easing, type 2 also the direction. The
// values come from the stored action, not from the fields, so choosing another type replaces a
// duration typed since the popup opened with the stored one.
void MUEditingActionParamsWidget::updateTransCustomUI(int nTransType)
{
    const QJsonObject joData = storedData();
    m_pTransDurationSpinBox->setEnabled(nTransType != 0);
    m_pTransDurationSpinBox->setValue(
        m_pTransDurationSpinBox->isEnabled() ? joData.value(QStringLiteral("trans_duration")).toInt(0) : 0);

    m_pEasingCurveButton->setEnabled(nTransType != 0);
    if (m_pEasingCurveButton->isEnabled()) {
        const int nEasing = joData.value(QStringLiteral("trans_easing")).toInt(0);
        // editedData() stores -1 for an easing that did not apply. When a type that uses easing is
        // chosen again, that -1 has to become a real curve, Linear.
        showEasing(nEasing == -1 ? int(QEasingCurve::Linear) : nEasing);
    } else {
        m_pEasingCurveButton->setUnspecifiedValue();
    }

    m_pTransDirectCBox->setEnabled(nTransType == 2);
    if (m_pTransDirectCBox->isEnabled()) {
        const int nDirection = joData.value(QStringLiteral("trans_direction")).toInt(0);
        // Likewise, -1 is stored while the direction does not apply; it turns into the first
        // entry, From Left.
        m_pTransDirectCBox->setCurrentIndex(nDirection == -1 ? 0 : nDirection);
    } else {
        m_pTransDirectCBox->setCurrentIndex(-1);
    }
}

void MUEditingActionParamsWidget::updateEasingCustomUI(int nRow)
{
    // The row number is used directly as the curve type, so the rows of the picker must follow the
    // order of QEasingCurve::Type, with Linear as row 0.
    m_pEasingCurveButton->setEasingCurveType(QEasingCurve::Type(nRow));
}

// ---- commit

bool MUEditingActionParamsWidget::speedEdited() const
{
    return !m_loaded.bValid || m_pSpeedSpinBox->value() != m_loaded.nSpeed
        || m_pDirectionCBox->currentIndex() != m_loaded.nDirection;
}

// Switching between time and label counts as an edit even if neither field was touched. Otherwise
// only the field belonging to the checked button is compared, so the hidden one cannot cause a
// change.
bool MUEditingActionParamsWidget::timeEdited() const
{
    if (!m_loaded.bValid || m_pTimeRadioButton->isChecked() != m_loaded.bTimeChecked)
        return true;
    return m_pTimeRadioButton->isChecked() ? m_pTimeEdit->time() != m_loaded.time
                                           : m_pLabelComboBox->currentText() != m_loaded.strLabel;
}

// The time field is read as a span from midnight: 00:00:01.500 gives 1500. An invalid time gives
// 0.
int MUEditingActionParamsWidget::fieldMilliseconds() const
{
    const QTime time = m_pTimeEdit->time();
    return time.isValid() ? QTime(0, 0).msecsTo(time) : 0;
}

// Works on a copy of the stored data, so keys it does not handle survive. Two tests apply: a field
// is written if it differs from the loaded snapshot, and bChanged is set only if the result also
// differs from the stored value. The caller may submit only when bChanged is true.
QJsonObject MUEditingActionParamsWidget::editedData(int nType, const QJsonObject &joStored, bool &bChanged) const
{
    QJsonObject jo = joStored;
    bChanged = false;
    auto setInt = [&](const QString &strKey, int nValue, int nDefault) {
        // A missing key counts as nDefault: with no volume stored, a field set to 0 inserts the
        // key but does not report a change.
        bChanged = bChanged || joStored.value(strKey).toInt(nDefault) != nValue;
        jo.insert(strKey, nValue);
    };
    const bool bLoaded = m_loaded.bValid;

    if (hasSignedSpeed(nType) && speedEdited()) {
        // The spin box holds the amount and the direction box the sign: 2 with Backward is stored
        // as -2.
        const int nSpeed = m_pSpeedSpinBox->value() * (m_pDirectionCBox->currentIndex() == 1 ? -1 : 1);
        setInt(kSpeedKey, nSpeed, 0);
    }
    if (isOneOf(nType, {40, 41, 42}) && (!bLoaded || m_pSpeedSpinBox->value() != m_loaded.nSpeed))
        setInt(kSpeedKey, m_pSpeedSpinBox->value(), 0);

    if (hasTimeOrLabel(nType) && timeEdited()) {
        const QJsonValue jvStored = joStored.value(kTimeKey);
        if (m_pTimeRadioButton->isChecked()) {
            const int nMs = fieldMilliseconds();
            // toInt(-1) yields -1 for a missing value and for a label string alike. Going from the
            // label "intro" to time 0 is thus seen as a change, although the number is 0.
            const int nStored = jvStored.toInt(-1);
            bChanged = bChanged || nStored == -1 || nStored != nMs;
            jo.insert(kTimeKey, nMs);
        } else if (m_pLabelRadioButton->isChecked()) {
            const QString strLabel = m_pLabelComboBox->currentText();
            // A stored number means the action used a time until now, so any label is a change.
            // With nothing stored, an empty label equals the empty string read back and is not
            // one.
            bChanged = bChanged || jvStored.toInt(-1) != -1 || jvStored.toString() != strLabel;
            jo.insert(kTimeKey, strLabel);
        }
    }
    if (isOneOf(nType, {42, 44, 50}) && (!bLoaded || m_pTimeEdit->time() != m_loaded.time))
        setInt(kTimeKey, fieldMilliseconds(), 0);

    if (nType == 46 && (!bLoaded || m_pVolumeSpinBox->value() != m_loaded.nVolume))
        setInt(QStringLiteral("volume"), m_pVolumeSpinBox->value(), 0);

    if (nType == 100) {
        // Switching Default/Custom takes every transition field as shown.
        const bool bModeEdited = !bLoaded || m_pTransDefaultRadio->isChecked() != m_loaded.bTransDefault;
        const QString strDefault = QStringLiteral("trans_default");
        if (bModeEdited) {
            bChanged = bChanged || joStored.value(strDefault).toBool(false) != m_pTransDefaultRadio->isChecked();
            jo.insert(strDefault, m_pTransDefaultRadio->isChecked());
        }
        // A disabled easing is stored as -1, not as the curve the button happens to hold.
        // Switching a custom transition to Default thus writes type 0, duration 0, easing -1 and
        // direction -1.
        const int nEasing = m_pEasingCurveButton->isEnabled() ? int(m_pEasingCurveButton->getEasingCurveType()) : -1;
        if (bModeEdited || m_pTransTypeCBox->currentIndex() != m_loaded.nTransType)
            setInt(QStringLiteral("trans_type"), m_pTransTypeCBox->currentIndex(), 0);
        if (bModeEdited || m_pTransDurationSpinBox->value() != m_loaded.nTransDuration)
            setInt(QStringLiteral("trans_duration"), m_pTransDurationSpinBox->value(), 0);
        if (bModeEdited || int(m_pEasingCurveButton->getEasingCurveType()) != m_loaded.nTransEasing)
            setInt(QStringLiteral("trans_easing"), nEasing, 0);
        if (bModeEdited || m_pTransDirectCBox->currentIndex() != m_loaded.nTransDirection)
            setInt(QStringLiteral("trans_direction"), m_pTransDirectCBox->currentIndex(), 0);
    }

    if (nType == 101) {
        // The address is stored trimmed, but the edit test compares the raw text. Adding just a
        // trailing space therefore counts as an edit, yet the trimmed result equals the stored
        // address and bChanged stays false.
        const QString strUrl = m_pURLLineEdit->text().trimmed();
        if (!bLoaded || m_pURLLineEdit->text() != m_loaded.strUrl) {
            bChanged = bChanged || joStored.value(QStringLiteral("url")).toString() != strUrl;
            jo.insert(QStringLiteral("url"), strUrl);
        }
        if (!bLoaded || m_pOpenNewWinCBox->isChecked() != m_loaded.bNewWindow) {
            bChanged = bChanged || joStored.value(QStringLiteral("new_window")).toBool(false)
                != m_pOpenNewWinCBox->isChecked();
            jo.insert(QStringLiteral("new_window"), m_pOpenNewWinCBox->isChecked());
        }
    }
    // Unlike the address, the text is stored as typed, with its leading and trailing spaces.
    if (nType == 102 && (!bLoaded || m_pTextEdit->text() != m_loaded.strText)) {
        bChanged = bChanged || joStored.value(QStringLiteral("text")).toString() != m_pTextEdit->text();
        jo.insert(QStringLiteral("text"), m_pTextEdit->text());
    }
    return jo;
}

// Leaves the listener itself untouched and hands the new data to the document as a command with
// one action. The parameters go in the order listener, type, data; addJsFunction() builds the same
// kind of action and must keep to that order too.
void MUEditingActionParamsWidget::submitChange(MUEventListener *pListener, const QJsonObject &joData)
{
    MUDocument *pDocument = dialog() ? dialog()->getDocument() : nullptr;
    if (!pDocument || !pListener)
        return;
    auto *pCommand = new MUCommand(pDocument, tra("Change Action"), nullptr, nullptr);
    auto *pChange = new MUCommandAction(MUCommandAction::ChangeEventAction, pDocument, 3, false);
    pChange->m_lsParams << new MUCmdParam(pListener, false) << new MUCmdParam(int(pListener->getActionType()))
                        << new MUCmdParam(joData);
    pCommand->addAction(pChange);
    pDocument->submitCommand(pCommand, false);
}

void MUEditingActionParamsWidget::closeEvent(QCloseEvent *pEvent)
{
    // Takes the focus away from the field being typed into, so that a spin box or time field takes
    // in its pending text before the values are read below.
    setFocus(Qt::OtherFocusReason);
    MUEventActionDialog *pDialog = dialog();
    MUEventListener *pListener = currentListener();
    const int nType = pListener ? int(pListener->getActionType()) : 0;
    // Without a load through the table nothing shown belongs to the action.
    if (m_loaded.bValid && pDialog && pDialog->getDocument() && pListener
        && nType != MUEventListener::ActionRunJavaScript) {
        bool bChanged = false;
        const QJsonObject joData = editedData(nType, pListener->getActionData(), bChanged);
        // Closing the popup without a real change must not add a command to the document.
        if (bChanged)
            submitChange(pListener, joData);
    }
    // Once written, the loaded values no longer describe the action.
    m_loaded.bValid = false;
    QDialog::closeEvent(pEvent);
}

// close() delivers the close event before the widget is hidden, so a commit has already used the
// snapshot by now. If the popup is hidden without being closed, its edits are dropped, and the
// fields must be loaded again before the next commit.
void MUEditingActionParamsWidget::hideEvent(QHideEvent *pEvent)
{
    m_loaded.bValid = false;
    QDialog::hideEvent(pEvent);
}

// ---- function buttons

void MUEditingActionParamsWidget::editJsFunction()
{
    MUDocument *pDocument = dialog() ? dialog()->getDocument() : nullptr;
    MUFunctionManager *pManager = pDocument ? pDocument->getFunctionManager() : nullptr;
    if (!pManager)
        return;
    // This edits the function the action points to; the action keeps its id, so no change of the
    // action is submitted.
    MUFunction *pFunction = pManager->findFunctionById(storedData().value(QStringLiteral("function_id")).toInt(0));
    if (!pFunction)
        return;
    MUEditingFunctionDialog::editFunctionAsCommand(pFunction, pManager, pDocument, tra("Change Function"));
}

void MUEditingActionParamsWidget::changeJsFunction()
{
    MUDocument *pDocument = dialog() ? dialog()->getDocument() : nullptr;
    MUFunctionManager *pManager = pDocument ? pDocument->getFunctionManager() : nullptr;
    MUEventListener *pListener = currentListener();
    if (!pManager || !pListener)
        return;
    QJsonObject joData = pListener->getActionData();
    MUFunction *pCurrent = pManager->findFunctionById(joData.value(QStringLiteral("function_id")).toInt(-1));
    MUFunction *pPicked = MUFunctionDialog::getFunction(getCurrentEventHandlerType(), pCurrent);
    // The dialog may have run a command meanwhile; the row's action is read again.
    pListener = currentListener();
    // Nothing is submitted if no function was picked, the row has no action any more, or the
    // picked function is the one already set.
    if (!pPicked || !pListener || pPicked->getId() == joData.value(QStringLiteral("function_id")).toInt(0))
        return;
    // Read again after the dialog, so that the id is put into the action's present data and not
    // into the copy made before it opened.
    joData = pListener->getActionData();
    joData.insert(QStringLiteral("function_id"), pPicked->getId());
    submitChange(pListener, joData);
}

void MUEditingActionParamsWidget::addJsFunction()
{
    MUDocument *pDocument = dialog() ? dialog()->getDocument() : nullptr;
    MUFunctionManager *pManager = pDocument ? pDocument->getFunctionManager() : nullptr;
    if (!pManager || !currentListener())
        return;
    MUFunction *pFunction = MUEditingFunctionDialog::createNewFunction(getCurrentEventHandlerType(), pManager);
    // Looked up only after the dialog has returned, since the row may have changed while it was
    // open.
    MUEventListener *pListener = currentListener();
    if (!pFunction)
        return;
    if (!pListener) {
        // The new function has not been given to the manager yet, so it still belongs to this
        // method and must be deleted here.
        delete pFunction;
        return;
    }
    auto *pCommand = new MUCommand(pDocument, tra("Add Function"), nullptr, nullptr);
    // The function joins the manager directly, before the command is submitted, and its id is read
    // for the action data after that.
    pManager->addFunction(pFunction, -1);
    auto *pAdd = new MUCommandAction(MUCommandAction::AddFunction, pDocument, 3, true);
    pAdd->m_lsParams << new MUCmdParam(pFunction, false) << new MUCmdParam(pManager, false) << new MUCmdParam(-1);
    pCommand->addAction(pAdd);
    QJsonObject joData = pListener->getActionData();
    joData.insert(QStringLiteral("function_id"), pFunction->getId());
    auto *pChange = new MUCommandAction(MUCommandAction::ChangeEventAction, pDocument, 3, false);
    pChange->m_lsParams << new MUCmdParam(pListener, false) << new MUCmdParam(int(pListener->getActionType()))
                        << new MUCmdParam(joData);
    // Adding the function and pointing the action to it travel in one command, in this order, so
    // that the document gets them together and the action does not refer to a function that has
    // yet to be added.
    pCommand->addAction(pChange);
    pDocument->submitCommand(pCommand, false);
}
