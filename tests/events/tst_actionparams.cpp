/*
 * Drives the popup that edits the parameters of one action, using the real dialog that owns it and
 * a fixture project. The usual path is showAction, which puts a listener with JSON data into the
 * dialog, then openParams on a row, then changes to the popup's widgets and close(), which
 * commits. Results are read back from the listener's JSON and from the undo stack, whose count is
 * taken before the change. Escape rejects instead of committing, and the function buttons write at
 * once through a nested dialog. The dialogs are singletons that outlive a single case, so cleanup
 * takes them down between cases.
 */
#include "testregistry.h"

#include "paramsfixture.h"

#include "editors/mufunctioncontentedit.h"
#include "panels/functions/mueditingfunctiondialog.h"
#include "panels/functions/mufunctiondialog.h"
#include "panels/functions/mufunctionpanel.h"
#include "panels/resources/muresourcelistwidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

using W = MUEditingActionParamsWidget;

namespace {

// Queues work that has to happen inside a dialog which a following click() opens. Call it before
// that click: the click does not return until the dialog is closed, so nothing written after it
// could press a button there.
void later(std::function<void()> fn)
{
    // A zero timer waits for the next turn of an event loop, and here that is the loop the opened
    // dialog runs. With qApp as context the callable runs in the main thread, where widgets may be
    // touched.
    QTimer::singleShot(0, qApp, std::move(fn));
}

// Usable only while the function editing dialog is up, so it is called from within later(). The
// button box must contain the asked standard button, because button() gives null for one it lacks.
void clickFunctionDialog(QDialogButtonBox::StandardButton eButton)
{
    MUEditingFunctionDialog::getInstance()->m_pButtonBox->button(eButton)->click();
}

// Rows shown by the popup, by the name of their field.
QStringList shownRows(W *p)
{
    // The order here fixes the order of the names in the result, so the expected lists in
    // rowsPerType_data must follow it. One widget stands for a whole row: the time radio button
    // for "timelabel", the add button for "buttons".
    const QList<QPair<QString, QWidget *>> lsRows = {
        {"direction", p->m_pDirectionCBox},   {"timelabel", p->m_pTimeRadioButton}, {"time", p->m_pTimeEdit},
        {"label", p->m_pLabelComboBox},       {"speed", p->m_pSpeedSpinBox},        {"volume", p->m_pVolumeSpinBox},
        {"text", p->m_pTextEdit},             {"url", p->m_pURLLineEdit},           {"newwin", p->m_pOpenNewWinCBox},
        {"function", p->m_pFunctionLineEdit}, {"buttons", p->m_pAddFuncButton},
        {"transition", p->m_pTransitionWidget}};
    QStringList ls;
    for (const auto &row : lsRows) {
        // isVisibleTo(p) also sees a hidden container between the widget and the popup, and does
        // not depend on the popup itself being on screen.
        if (row.second->isVisibleTo(p))
            ls << row.first;
    }
    return ls;
}

} // namespace

// The test functions build their own ParamsHost, so documents and undo stacks are not shared
// between them. What carries over is the singleton dialog and its popup.
class TestActionParams : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and data row, also when a check failed and
    // returned early. The fixture was a local of that function and is already destroyed, so only
    // the singleton dialog is handled here.
    void cleanup()
    {
        // Asking first avoids creating a dialog only to close it. The popup is a child window of
        // the dialog and is taken down before it.
        if (MUEventActionDialog::hasInstance()) {
            MUEventActionDialog::getInstance()->getActionParamsEditor()->hide();
            MUEventActionDialog::getInstance()->close();
        }
    }
    void formAndCombos();
    void rowsPerType_data();
    void rowsPerType();
    void symbolLabelKeptSpeedChanged();
    void labelSwitchedToTimeWritesInteger();
    void backwardSpeedIsNegative();
    void urlBlanksAreNoChange();
    void returnInTextCommits();
    void escapeCommitsNothing();
    void unshowableValuesKept_data();
    void unshowableValuesKept();
    void jumpDefaultsMakeNoCommand();
    void customTransitionFields();
    void runJavaScriptNeverCommitsOnClose();
    void addFunctionIsOneUndoStep();
    void editFunctionNewUuidAndUndo();
    void changeFunction();
    void runJavaScriptPicksANormalFunction();
    void pickerOpensOnAFilterThatListsSomething();
    void shotJumpToSceneCustomPush();
};

// Pins the parts of the form that other cases rely on by index or range, such as combo positions
// and spin box limits.
void TestActionParams::formAndCombos()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    W *p = fixture.dialog()->getActionParamsEditor();
    QVERIFY(p);
    QCOMPARE(p->parentWidget(), fixture.dialog());
    QVERIFY(p->windowFlags() & Qt::Popup);
    QCOMPARE(p->objectName(), QString("ActionParamsEditorUI"));
    // Index 1 has to mean Backward, because backwardSpeedIsNegative reads the direction from the
    // index.
    QCOMPARE(p->m_pDirectionCBox->itemText(1), QString("Backward"));
    QCOMPARE(p->m_pTransTypeCBox->count(), 3);
    QCOMPARE(p->m_pTransDirectCBox->itemText(3), QString("From Bottom"));
    // With a minimum of 1 the box can hold neither a sign nor 0. The sign lives in the direction
    // combo, and a stored 0 is one of the values unshowableValuesKept covers.
    QCOMPARE(p->m_pSpeedSpinBox->minimum(), 1);
    QCOMPARE(p->m_pVolumeSpinBox->maximum(), 100);
    QVERIFY(p->m_pFunctionLineEdit->isReadOnly());
    // The handler type follows what the dialog shows: document handler before showAction, element
    // handler after it. A function added from the popup gets this type, as
    // addFunctionIsOneUndoStep checks.
    QCOMPARE(p->getCurrentEventHandlerType(), MUFunctionData::DocumentEventHandler);
    fixture.showAction(1, {{"timeline_id", -1}, {"speed", 100}});
    QCOMPARE(p->getCurrentEventHandlerType(), MUFunctionData::ElementEventHandler);
}

// Pairs an action type and its JSON data with the rows the popup should show. Types that carry the
// same fields share one list, and the loops name their data rows by the type number.
void TestActionParams::rowsPerType_data()
{
    QTest::addColumn<int>("nType");
    QTest::addColumn<QString>("strData");
    QTest::addColumn<QStringList>("lsRows");
    const QStringList lsPlay{"direction", "speed"};
    // Types that start from a position show the row with the time and label radio buttons as well
    // as direction and speed.
    const QStringList lsFrom{"direction", "timelabel", "time", "speed"};
    const QStringList lsAt{"timelabel", "time"};
    for (int n : {1, 2})
        QTest::newRow(qPrintable(QString::number(n))) << n << "{\"timeline_id\":-1,\"speed\":100}" << lsPlay;
    for (int n : {20, 21})
        QTest::newRow(qPrintable(QString::number(n))) << n << "{\"element_id\":205,\"speed\":100}" << lsPlay;
    // The JSON type of "time" decides which field appears. The number 0 gives the time edit here,
    // while the string "gamma" in the next entry gives the label combo in its place.
    QTest::newRow("3") << 3 << "{\"timeline_id\":-1,\"speed\":100,\"time\":0}" << lsFrom;
    QTest::newRow("22 label") << 22 << "{\"element_id\":205,\"speed\":100,\"time\":\"gamma\"}"
                              << QStringList{"direction", "timelabel", "label", "speed"};
    for (int n : {5, 7})
        QTest::newRow(qPrintable(QString::number(n))) << n << "{\"timeline_id\":-1,\"time\":10}" << lsAt;
    for (int n : {24, 26})
        QTest::newRow(qPrintable(QString::number(n))) << n << "{\"element_id\":205,\"time\":10}" << lsAt;
    // These types have no direction row, so only the speed is offered, unlike types 1, 2, 20 and
    // 21 with the same kind of data.
    for (int n : {40, 41})
        QTest::newRow(qPrintable(QString::number(n))) << n << "{\"element_id\":201,\"speed\":100}"
                                                      << QStringList{"speed"};
    // The time stands alone here, without the "timelabel" row, since these types offer no choice
    // between a time and a label.
    QTest::newRow("42") << 42 << "{\"element_id\":201,\"speed\":100,\"time\":5}" << QStringList{"time", "speed"};
    for (int n : {44, 50})
        QTest::newRow(qPrintable(QString::number(n))) << n << "{\"element_id\":201,\"time\":5}" << QStringList{"time"};
    QTest::newRow("46") << 46 << "{\"element_id\":201,\"volume\":40}" << QStringList{"volume"};
    QTest::newRow("100") << 100 << "{\"scene_id\":-2,\"trans_default\":true}" << QStringList{"transition"};
    QTest::newRow("101") << 101 << "{\"url\":\"https://a\"}" << QStringList{"url", "newwin"};
    QTest::newRow("102") << 102 << "{\"element_id\":203,\"text\":\"t\"}" << QStringList{"text"};
    QTest::newRow("103") << 103 << "{\"function_id\":-1}" << QStringList{"function", "buttons"};
}

// Opens the popup on a scene jump first and on the tested type second, so a row that is not hidden
// again would show up in the comparison.
void TestActionParams::rowsPerType()
{
    QFETCH(int, nType);
    QFETCH(QString, strData);
    QFETCH(QStringList, lsRows);
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    // A row of another kind first, so that nothing is left over from it.
    fixture.showAction(100, {{"scene_id", -2}, {"trans_default", false}, {"trans_type", 2}});
    // The tested action becomes the second row of the table, which is why the popup is opened on
    // index 1 afterwards.
    fixture.openParams(0)->hide();
    fixture.showAction(nType, QJsonDocument::fromJson(strData.toUtf8()).object());
    W *p = fixture.openParams(1);
    // shownRows would give the same answer for a hidden popup, so its own visibility needs a
    // separate check.
    QVERIFY(p->isVisible());
    QCOMPARE(shownRows(p), lsRows);
}

// Changing one field must leave the others exactly as stored. The data says "Alpha" while the
// symbol's label is "alpha": the combo shows the symbol's spelling, but a commit that only changes
// the speed may not rewrite the label.
void TestActionParams::symbolLabelKeptSpeedChanged()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventListener *pListener = fixture.showAction(22, {{"element_id", 205}, {"time", "Alpha"}, {"speed", 100}});
    W *p = fixture.openParams();
    QStringList lsLabels;
    for (int i = 0; i < p->m_pLabelComboBox->count(); ++i)
        lsLabels << p->m_pLabelComboBox->itemText(i);
    QCOMPARE(lsLabels, (QStringList{"alpha", "beta", "gamma"}));
    QVERIFY(p->m_pLabelRadioButton->isChecked());
    // Letter case does not matter when finding the stored label.
    QCOMPARE(p->m_pLabelComboBox->currentText(), QString("alpha"));
    // Counted after the popup is open, so the comparison below covers just the edit and the close.
    const int nSteps = fixture.undoStack()->count();
    p->m_pSpeedSpinBox->setValue(250);
    p->close();
    QCOMPARE(fixture.undoStack()->count(), nSteps + 1);
    QCOMPARE(fixture.undoStack()->undoText(), QString("Change Action"));
    QCOMPARE(pListener->getActionData().value("speed").toInt(), 250);
    // Still the stored spelling. Writing the combo's current text back would have turned it into
    // "alpha".
    QCOMPARE(pListener->getActionData().value("time").toString(), QString("Alpha"));
}

// Moving from a label to a time has to replace the string in the data by a number, not by a
// formatted time or a numeric string.
void TestActionParams::labelSwitchedToTimeWritesInteger()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    // The label has to exist on the main timeline before the popup opens, so that the stored
    // "start" can be found in the combo.
    fixture.pMain->addLabel("start", 0);
    MUEventListener *pListener = fixture.showAction(5, {{"timeline_id", -1}, {"time", "start"}});
    W *p = fixture.openParams();
    QVERIFY(p->m_pLabelRadioButton->isChecked());
    p->m_pTimeRadioButton->setChecked(true);
    QCOMPARE(p->m_pTimeEdit->time(), QTime(0, 0));
    p->close();
    // The text comparison tells the number 0 from the string "0". QJsonObject keeps its keys
    // sorted, so "time" comes before "timeline_id" whatever the order of writing.
    QCOMPARE(ParamsHost::json(pListener->getActionData()), QByteArray("{\"time\":0,\"timeline_id\":-1}"));
}

// The stored speed is signed while the form splits it: -50 shows as Backward and 50. On commit the
// two are joined again, so 150 with the direction left alone is stored as -150.
void TestActionParams::backwardSpeedIsNegative()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventListener *pListener = fixture.showAction(2, {{"timeline_id", -1}, {"speed", -50}});
    W *p = fixture.openParams();
    QCOMPARE(p->m_pDirectionCBox->currentIndex(), 1);
    QCOMPARE(p->m_pSpeedSpinBox->value(), 50);
    p->m_pSpeedSpinBox->setValue(150);
    p->close();
    QCOMPARE(pListener->getActionData().value("speed").toInt(), -150);
}

void TestActionParams::urlBlanksAreNoChange()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventListener *pListener = fixture.showAction(101, {{"url", "https://a"}, {"new_window", false}});
    const int nSteps = fixture.undoStack()->count();
    W *p = fixture.openParams();
    p->m_pURLLineEdit->setText("  https://a \t");
    p->close();
    QCOMPARE(fixture.undoStack()->count(), nSteps);
    // Return in the field closes the popup, which commits.
    p = fixture.openParams();
    p->m_pURLLineEdit->setText(" https://b ");
    p->m_pOpenNewWinCBox->setChecked(true);
    QTest::keyClick(p->m_pURLLineEdit, Qt::Key_Return);
    QVERIFY(!p->isVisible());
    QCOMPARE(ParamsHost::json(pListener->getActionData()), QByteArray("{\"new_window\":true,\"url\":\"https://b\"}"));
    // The URL and the window flag changed together and still make a single step. The count is
    // relative to the start, so it also shows that the first close added nothing.
    QCOMPARE(fixture.undoStack()->count(), nSteps + 1);
}

// Return commits in the text field as it does in the URL field, but here the blanks belong to the
// value and must survive.
void TestActionParams::returnInTextCommits()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventListener *pListener = fixture.showAction(102, {{"element_id", 203}, {"text", "old"}});
    W *p = fixture.openParams();
    QCOMPARE(p->m_pTextEdit->text(), QString("old"));
    p->m_pTextEdit->setText(" new ");
    QTest::keyClick(p->m_pTextEdit, Qt::Key_Return);
    QVERIFY(!p->isVisible());
    // Text is kept as typed.
    QCOMPARE(pListener->getActionData().value("text").toString(), QString(" new "));
    // The table row is rebuilt from the committed data, and the quotes around the text make the
    // outer blanks visible. The cells are joined with "|".
    QCOMPARE(fixture.rows().first(), QString("Change Text|Caption|Text: \" new \""));
}

// Escape hides the popup and drops the pending edit: the box was set to 80, yet the listener keeps
// 40 and the undo stack does not grow.
void TestActionParams::escapeCommitsNothing()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventListener *pListener = fixture.showAction(46, {{"element_id", 201}, {"volume", 40}});
    const int nSteps = fixture.undoStack()->count();
    W *p = fixture.openParams();
    QCOMPARE(p->m_pVolumeSpinBox->value(), 40);
    p->m_pVolumeSpinBox->setValue(80);
    // Sent to the popup itself, not to the spin box that was edited.
    QTest::keyClick(p, Qt::Key_Escape);
    QVERIFY(!p->isVisible());
    QCOMPARE(fixture.undoStack()->count(), nSteps);
    // A later stray close does not write what was rejected.
    p->close();
    QCOMPARE(pListener->getActionData().value("volume").toInt(), 40);
    QCOMPARE(fixture.undoStack()->count(), nSteps);
}

// Holds data that the widgets cannot represent, or that lacks a field. Such a widget shows some
// other value, and writing that back on close would change the action although the user did
// nothing.
void TestActionParams::unshowableValuesKept_data()
{
    QTest::addColumn<int>("nType");
    QTest::addColumn<QString>("strData");
    // The speed box starts at 1, so 0 cannot be shown in it.
    QTest::newRow("speed 0") << 2 << "{\"speed\":0,\"timeline_id\":-1}";
    // A missing key must stay missing. Adding the speed that the box happens to show would count
    // as a change.
    QTest::newRow("no speed") << 21 << "{\"element_id\":205}";
    QTest::newRow("media speed 0") << 41 << "{\"element_id\":201,\"speed\":0}";
    // Times are milliseconds: 90000000 is 25 hours, more than a QTime can hold.
    QTest::newRow("a day or more") << 44 << "{\"element_id\":201,\"time\":90000000}";
    // Exactly 24 hours, one millisecond past the last QTime of 23:59:59.999, so this tests the
    // boundary itself.
    QTest::newRow("symbol time past a day") << 24 << "{\"element_id\":205,\"time\":86400000}";
}

// Opening and closing without touching a widget must be a no-op, both on the undo stack and in the
// data.
void TestActionParams::unshowableValuesKept()
{
    QFETCH(int, nType);
    QFETCH(QString, strData);
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    const QJsonObject joData = QJsonDocument::fromJson(strData.toUtf8()).object();
    MUEventListener *pListener = fixture.showAction(nType, joData);
    const int nSteps = fixture.undoStack()->count();
    fixture.openParams()->close();
    QCOMPARE(fixture.undoStack()->count(), nSteps);
    // Both sides pass through the same serializer, so a difference can come only from the content,
    // including an added or missing key.
    QCOMPARE(ParamsHost::json(pListener->getActionData()), ParamsHost::json(joData));
}

// A jump with the default transition holds -1 for easing and direction, values with no entry in
// the form. They show as a null icon and an empty combo selection, and closing must not turn them
// into 0.
void TestActionParams::jumpDefaultsMakeNoCommand()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventListener *pListener = fixture.showAction(
        100, {{"scene_id", -2}, {"trans_default", true}, {"trans_type", 0}, {"trans_duration", 0},
              {"trans_easing", -1}, {"trans_direction", -1}});
    const QByteArray baBefore = ParamsHost::json(pListener->getActionData());
    const int nSteps = fixture.undoStack()->count();
    W *p = fixture.openParams();
    QVERIFY(p->m_pTransDefaultRadio->isChecked());
    // The whole custom block is disabled while the default transition is chosen, though its fields
    // still display the stored values.
    QVERIFY(!p->m_pTransitionContent->isEnabled());
    QCOMPARE(p->m_pTransTypeCBox->currentText(), QString("None"));
    QCOMPARE(p->m_pTransDurationSpinBox->value(), 0);
    QVERIFY(!p->m_pTransDurationSpinBox->isEnabled());
    QVERIFY(p->m_pEasingCurveButton->icon().isNull());
    QCOMPARE(p->m_pTransDirectCBox->currentIndex(), -1);
    p->close();
    QCOMPARE(fixture.undoStack()->count(), nSteps);
    QCOMPARE(ParamsHost::json(pListener->getActionData()), baBefore);
}

// Walks the custom transition through two types to show which fields depend on the type. Push
// needs a direction and type 1 does not, while duration and easing apply to both.
void TestActionParams::customTransitionFields()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventListener *pListener = fixture.showAction(
        100, {{"scene_id", -2}, {"trans_default", true}, {"trans_type", 0}, {"trans_duration", 700},
              {"trans_easing", -1}, {"trans_direction", -1}});
    W *p = fixture.openParams();
    p->m_pTransCustomRadio->setChecked(true);
    QVERIFY(p->m_pTransitionContent->isEnabled());
    // Choosing Push moves the direction from the empty selection, -1, to the first entry, 0, so
    // that a usable direction is there without another click.
    p->m_pTransTypeCBox->setCurrentIndex(2);
    QVERIFY(p->m_pTransDirectCBox->isEnabled());
    QCOMPARE(p->m_pTransDirectCBox->currentIndex(), 0);
    QVERIFY(p->m_pTransDurationSpinBox->isEnabled());
    QCOMPARE(p->m_pTransDurationSpinBox->value(), 700);
    QVERIFY(!p->m_pEasingCurveButton->icon().isNull());
    // Leaving Push clears the direction again. The 0 selected a moment ago must not reach the
    // data, which gets -1.
    p->m_pTransTypeCBox->setCurrentIndex(1);
    QVERIFY(!p->m_pTransDirectCBox->isEnabled());
    QCOMPARE(p->m_pTransDirectCBox->currentIndex(), -1);
    QVERIFY(p->m_pTransDurationSpinBox->isEnabled());
    QVERIFY(p->m_pEasingCurveButton->isEnabled());
    p->close();
    // Compared with the starting data, trans_default is now false, the type is 1 and the easing
    // went from -1 to 0. The duration of 700 and the direction of -1 come out unchanged.
    QCOMPARE(ParamsHost::json(pListener->getActionData()),
             QByteArray("{\"scene_id\":-2,\"trans_default\":false,\"trans_direction\":-1,\"trans_duration\":700,"
                        "\"trans_easing\":0,\"trans_type\":1}"));
    // Reopened in Custom mode the stored fields show.
    p = fixture.openParams();
    QVERIFY(p->m_pTransCustomRadio->isChecked());
    QCOMPARE(p->m_pTransTypeCBox->currentIndex(), 1);
    QCOMPARE(p->m_pTransDurationSpinBox->value(), 700);
    // Custom values that were written by the popup itself must also survive an untouched open and
    // close.
    const int nSteps = fixture.undoStack()->count();
    p->close();
    QCOMPARE(fixture.undoStack()->count(), nSteps);
}

// For this action the function is chosen through the buttons only, so closing the popup has
// nothing to write, whatever the line edit contains.
void TestActionParams::runJavaScriptNeverCommitsOnClose()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    fixture.showAction(103, {{"function_id", fixture.pOnA->getId()}});
    const int nSteps = fixture.undoStack()->count();
    W *p = fixture.openParams();
    QCOMPARE(p->m_pFunctionLineEdit->text(), QString("onA"));
    QVERIFY(p->m_pEditFuncButton->isEnabled());
    // The field is read-only for typing, but setText still changes it. This proves that close()
    // does not take the name from the field.
    p->m_pFunctionLineEdit->setText("edited");
    p->close();
    QCOMPARE(fixture.undoStack()->count(), nSteps);
    // A function id that names nothing disables editing.
    fixture.showAction(103, {{"function_id", 9999}});
    p = fixture.openParams(1);
    QVERIFY(!p->m_pEditFuncButton->isEnabled());
    QVERIFY(p->m_pFunctionLineEdit->text().isEmpty());
}

// Adding a function does two things, creating it and pointing the action at it. Both belong to one
// undo step, so a single undo restores the function list and the action together.
void TestActionParams::addFunctionIsOneUndoStep()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventListener *pListener = fixture.showAction(103, {{"function_id", -1}});
    MUFunctionManager *pManager = fixture.pDocument->getFunctionManager();
    const int nFunctions = pManager->getFunctions().size();
    const int nSteps = fixture.undoStack()->count();
    W *p = fixture.openParams();
    // Cancelled: nothing.
    later([] { clickFunctionDialog(QDialogButtonBox::Cancel); });
    p->m_pAddFuncButton->click();
    QCOMPARE(fixture.undoStack()->count(), nSteps);
    QCOMPARE(pManager->getFunctions().size(), nFunctions);

    // Ok is pressed without typing, so the new function is accepted just as the dialog proposes
    // it.
    later([] { clickFunctionDialog(QDialogButtonBox::Ok); });
    p->m_pAddFuncButton->click();
    QCOMPARE(fixture.undoStack()->count(), nSteps + 1);
    QCOMPARE(fixture.undoStack()->undoText(), QString("Add Function"));
    QCOMPARE(pManager->getFunctions().size(), nFunctions + 1);
    // The new function is expected at the end of the manager's list, which is how it is found here
    // without knowing its name.
    MUFunction *pAdded = pManager->getFunctions().last();
    QCOMPARE(pAdded->getType(), MUFunctionData::ElementEventHandler);
    QCOMPARE(pListener->getActionData().value("function_id").toInt(), pAdded->getId());
    fixture.undoStack()->undo();
    QCOMPARE(pManager->getFunctions().size(), nFunctions);
    // Back to -1, so the action does not keep the id of a function that the undo has removed.
    QCOMPARE(pListener->getActionData().value("function_id").toInt(), -1);
    fixture.undoStack()->redo();
    QCOMPARE(pManager->getFunctions().size(), nFunctions + 1);
}

// An accepted edit gives the same function object a new UUID, and undo has to bring back the old
// one with the content, name and parameters. The originals are saved before the popup opens.
void TestActionParams::editFunctionNewUuidAndUndo()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    fixture.showAction(103, {{"function_id", fixture.pOnA->getId()}});
    MUFunction *pFunction = fixture.pOnA;
    const QUuid uuid = pFunction->getUuid();
    const QString strContent = pFunction->getContent();
    const QStringList lsParams = pFunction->getParams();
    const int nSteps = fixture.undoStack()->count();
    W *p = fixture.openParams();
    later([] { clickFunctionDialog(QDialogButtonBox::Cancel); });
    p->m_pEditFuncButton->click();
    QCOMPARE(fixture.undoStack()->count(), nSteps);

    // Selecting the name in the editor first makes the typed letters replace it. The function's
    // name is then expected to follow its edited code, as there is no separate name entry here.
    later([] {
        auto *pEditor = MUEditingFunctionDialog::getInstance()->m_pJSContentEditor;
        pEditor->selectFunctionName();
        QTest::keyClicks(pEditor, "renamed");
        clickFunctionDialog(QDialogButtonBox::Ok);
    });
    p->m_pEditFuncButton->click();
    QCOMPARE(fixture.undoStack()->count(), nSteps + 1);
    QCOMPARE(fixture.undoStack()->undoText(), QString("Change Function"));
    QVERIFY(pFunction->getUuid() != uuid);
    QCOMPARE(pFunction->getName(), QString("renamed"));
    fixture.undoStack()->undo();
    QCOMPARE(pFunction->getUuid(), uuid);
    QCOMPARE(pFunction->getContent(), strContent);
    QCOMPARE(pFunction->getName(), QString("onA"));
    QCOMPARE(pFunction->getParams(), lsParams);
}

// Only an accepted choice of another function changes the action. Cancelling with onB selected and
// accepting onA, which is already set, both leave the undo stack alone.
void TestActionParams::changeFunction()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    MUEventListener *pListener = fixture.showAction(103, {{"function_id", fixture.pOnA->getId()}});
    const int nSteps = fixture.undoStack()->count();
    W *p = fixture.openParams();
    // Schedules one answer to the picker, and each call must be followed by a click that opens it.
    // The inner lambda captures by value because pick has returned, and its arguments are gone, by
    // the time the timer fires.
    auto pick = [](MUFunction *pFunction, bool bOk) {
        later([pFunction, bOk] {
            MUFunctionDialog *pDialog = MUFunctionDialog::getInstance();
            if (pFunction)
                pDialog->panel()->setSelectedFunction(pFunction);
            if (bOk)
                pDialog->okButton()->click();
            else
                pDialog->reject();
        });
    };
    pick(fixture.pOnB, false);
    p->m_pChangeFuncButton->click();
    // Accepting the function that is already set must be recognised as no change.
    pick(fixture.pOnA, true);
    p->m_pChangeFuncButton->click();
    QCOMPARE(fixture.undoStack()->count(), nSteps);
    pick(fixture.pOnB, true);
    p->m_pChangeFuncButton->click();
    QCOMPARE(fixture.undoStack()->count(), nSteps + 1);
    QCOMPARE(fixture.undoStack()->undoText(), QString("Change Action"));
    QCOMPARE(pListener->getActionData().value("function_id").toInt(), fixture.pOnB->getId());
}

// Run JavaScript calls a normal function as well as a handler: the picker
// lets the author show the normal functions, and opens on the one picked.
void TestActionParams::runJavaScriptPicksANormalFunction()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    auto *pPlain = new MUFunction();
    pPlain->setType(MUFunctionData::PlainFunction);
    pPlain->setName("greet");
    pPlain->setContent("run();");
    fixture.pDocument->getFunctionManager()->addFunction(pPlain, -1);
    // The action starts on a handler, so the normal function can be reached only by switching the
    // filter.
    MUEventListener *pListener = fixture.showAction(103, {{"function_id", fixture.pOnA->getId()}});
    W *p = fixture.openParams();
    QStringList lsListed;
    bool bFilterEnabled = false;
    // The findings are stored in locals and checked after the click, because a failing QVERIFY in
    // here would leave just the lambda and the dialog would stay open. Capturing by reference
    // works since the click returns only after the dialog is closed.
    later([&lsListed, &bFilterEnabled, pPlain] {
        MUFunctionPanel *pPanel = MUFunctionDialog::getInstance()->panel();
        QComboBox *pFilter = pPanel->typeFilter();
        bFilterEnabled = pFilter->isEnabled();
        pFilter->setCurrentIndex(pFilter->findData(int(MUFunctionData::PlainFunction)));
        // Read after the filter was switched, so the list should hold greet but no longer the
        // handler onA.
        for (int i = 0; i < pPanel->m_pListViewFunction->count(); ++i)
            lsListed << pPanel->m_pListViewFunction->item(i)->text();
        pPanel->setSelectedFunction(pPlain);
        MUFunctionDialog::getInstance()->okButton()->click();
    });
    p->m_pChangeFuncButton->click();
    QVERIFY(bFilterEnabled);
    QVERIFY2(lsListed.contains(pPlain->getName()) && !lsListed.contains("onA"), qPrintable(lsListed.join(",")));
    QCOMPARE(pListener->getActionData().value("function_id").toInt(), pPlain->getId());
    QCOMPARE(fixture.undoStack()->undoText(), QString("Change Action"));

    // Opened again, the picker shows the normal functions with the one picked.
    QString strSelected;
    // Only looks at the selection and then rejects, so the action stays as it is.
    later([&strSelected] {
        MUFunctionPanel *pPanel = MUFunctionDialog::getInstance()->panel();
        MUFunction *pSelected = pPanel->getSelectedFunction();
        // A missing selection gives an empty name, and the comparison below then fails cleanly
        // where a null pointer would crash.
        strSelected = pSelected ? pSelected->getName() : QString();
        MUFunctionDialog::getInstance()->reject();
    });
    p->m_pChangeFuncButton->click();
    QCOMPARE(strSelected, pPlain->getName());
}

// A click's Run JavaScript in a project with normal functions only: the
// picker opens on a list that holds them, not on the empty handler list.
void TestActionParams::pickerOpensOnAFilterThatListsSomething()
{
    ParamsHost fixture;
    QVERIFY(fixture.open());
    auto *pPlain = new MUFunction();
    pPlain->setType(MUFunctionData::PlainFunction);
    pPlain->setName("greet");
    pPlain->setContent("run();");
    fixture.pDocument->getFunctionManager()->addFunction(pPlain, -1);
    MUEventListener *pListener = fixture.showAction(103, {{"function_id", -1}});
    W *p = fixture.openParams();
    QStringList lsListed;
    // Leaves the filter untouched, because the filter the picker chose by itself is what is being
    // tested.
    later([&lsListed, pPlain] {
        MUFunctionPanel *pPanel = MUFunctionDialog::getInstance()->panel();
        for (int i = 0; i < pPanel->m_pListViewFunction->count(); ++i)
            lsListed << pPanel->m_pListViewFunction->item(i)->text();
        QListWidgetItem *pItem = pPanel->itemOf(pPlain);
        // listWidget() is null for an item that is not in a list. In that case nothing is
        // selected, and the checks after the click report the failure.
        if (pItem && pItem->listWidget())
            pPanel->m_pListViewFunction->setCurrentItem(pItem);
        MUFunctionDialog::getInstance()->okButton()->click();
    });
    p->m_pChangeFuncButton->click();
    QVERIFY2(lsListed.contains("greet"), qPrintable(lsListed.join(',')));
    QCOMPARE(pListener->getActionData().value("function_id").toInt(), pPlain->getId());
}

// Checks that a fully set custom transition is shown, then optionally saves a picture of the
// dialog with its popup.
void TestActionParams::shotJumpToSceneCustomPush()
{
    ParamsHost fixture;
    QVERIFY(fixture.openWithSymbol());
    // An extra action ahead of the jump, which is therefore the second row and is opened with
    // index 1.
    fixture.showAction(101, {{"url", "https://example.com"}});
    fixture.showAction(100, {{"scene_id", fixture.pScene2->getId()}, {"trans_default", false}, {"trans_type", 2},
                             {"trans_duration", 800}, {"trans_easing", int(QEasingCurve::OutCubic)},
                             {"trans_direction", 2}});
    MUEventActionDialog *pDialog = fixture.dialog();
    // A fixed position and size keep the picture comparable between runs. Both are set before the
    // popup opens, since its place belongs in the picture.
    pDialog->move(0, 0);
    pDialog->resize(640, 420);
    W *p = fixture.openParams(1);
    QVERIFY(p->m_pTransCustomRadio->isChecked());
    QCOMPARE(p->m_pTransTypeCBox->currentText(), QString("Push"));
    QVERIFY(p->m_pTransDirectCBox->isEnabled());
    QCOMPARE(p->m_pTransDirectCBox->currentText(), QString("From Right"));
    QCOMPARE(p->m_pTransDurationSpinBox->value(), 800);
    QCOMPARE(int(p->m_pEasingCurveButton->getEasingCurveType()), int(QEasingCurve::OutCubic));
    // Without this variable the case ends after the checks above and still passes.
    const QString strDir = QString::fromLocal8Bit(qgetenv("MUREL_SHOT_DIR"));
    if (strDir.isEmpty())
        return;
    // The dialog with the popup where it opened, as the author sees them.
    const QRect rcAll = pDialog->frameGeometry().united(p->geometry());
    // Large enough for both windows, even where the popup reaches beyond the dialog. Areas that
    // neither covers stay dark gray.
    QPixmap shot(rcAll.size());
    shot.fill(Qt::darkGray);
    QPainter painter(&shot);
    // grab() leaves out the window frame, so the dialog is placed by its inner geometry relative
    // to the corner of the union. With a frame at (0, 0) and contents at (4, 30), it is drawn at
    // (4, 30).
    painter.drawPixmap(pDialog->geometry().topLeft() - rcAll.topLeft(), pDialog->grab());
    painter.drawPixmap(p->geometry().topLeft() - rcAll.topLeft(), p->grab());
    // The painter has to let go of the pixmap before it is saved.
    painter.end();
    // save() returns false when the directory does not exist, which fails the case.
    QVERIFY(shot.save(QDir(strDir).filePath("actionparams-jump-custom-push.png")));
}

MUREL_TEST(TestActionParams)
#include "tst_actionparams.moc"
