/*
 * Works a document properties panel through its child widgets, as a user would, and checks what
 * reaches the document. An edit goes from the widget to a command on the undo stack, from there to
 * the document and back to the widget, so the tests compare the stored value, the number and text
 * of the undo steps, and the text shown. Small helpers find widgets by object name and imitate
 * typing and picking. Dialogs and message boxes are answered by responders that must be in place
 * before the click that opens them.
 */
#include "docpanelfixture.h"

#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muloadindicatorprops.h"
#include "model/document/mupreloader.h"
#include "model/services/mupromptservice.h"
#include "panels/document/mudocumentpanel.h"
#include "panels/document/mueditingloadindicatordialog.h"
#include "widgets/mucolorpicker.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

namespace {

// The callers use the returned pointer at once, so the warning is what tells which object name was
// not found.
template <class T>
T *child(QWidget *pPanel, const char *pszName)
{
    T *p = pPanel->findChild<T *>(QLatin1String(pszName));
    if (!p)
        qWarning() << "no child" << pszName;
    return p;
}

// Types into a line edit as a person would and leaves it with Return.
void type(QLineEdit *pEdit, const QString &strText)
{
    // Real key events are needed: they mark the line edit as modified and Return makes it send
    // editingFinished(). setText() would clear the modified mark and send no such signal.
    pEdit->selectAll();
    pEdit->del();
    QTest::keyClicks(pEdit, strText);
    QTest::keyClick(pEdit, Qt::Key_Return);
}

// Looks the item up by its data, not by its text or index. setCurrentIndex() is silent when the
// index is already current and never sends activated(), which Qt keeps for user action, so that
// signal is sent by hand. A failing QVERIFY leaves only this helper, not the test that called it.
void pick(QComboBox *pCombo, int nValue)
{
    const int nIndex = pCombo->findData(nValue);
    QVERIFY(nIndex >= 0);
    pCombo->setCurrentIndex(nIndex);
    emit pCombo->activated(nIndex);
}

// QIcon has no comparison, so icons are compared by their pixels at one fixed size.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}

// A document event listener added by a command, as the events dialog does.
void addDocEvent(MUDocument &document, MUEventListenerList *pList)
{
    // The target list is a parameter, so the same helper adds to a scene's list or to the
    // document's own. Each call makes one undo step, which the icon test later takes back one at a
    // time.
    auto *pCommand = new MUCommand(&document, QStringLiteral("Add Event"), nullptr, nullptr);
    auto *pAction = new MUCommandAction(MUCommandAction::AddEvent, &document, 1, false);
    pAction->m_lsParams << new MUCmdParam(pList, false) << new MUCmdParam(-1)
                        << new MUCmdParam(new MUEventListener, true);
    pCommand->addAction(pAction);
    document.submitCommand(pCommand, true);
}

// The order of the members matters. The settings store is there before the document and the dock,
// and as members are destroyed in reverse, the panel goes before the document it shows. Activation
// waits for the constructor body, when the panel already exists. Tests that need another document
// type, or a document prepared before activation, build the parts themselves.
struct Panel {
    PanelSettings settings;
    OpenDocument<> open;
    DockedPanel<MUDocumentPanel> docked{"spDocPropertiesWidget"};
    MUDocumentPanel *p = docked.pPanel;
    Panel() { open.activate(); }
};

} // namespace

class TestDocumentPanel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also after a failure. The two
    // hooks are static and may hold lambdas that refer to a test's local variables, so they must
    // not last into the next test.
    void cleanup()
    {
        MUEditingLoadIndicatorDialog::setResponder({});
        MUDocumentPanel::setEventsDialogOpener({});
    }

    void lineEditsSubmitTheirCommand_data()
    {
        QTest::addColumn<QString>("strField");
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<QString>("strUndoText");
        QTest::newRow("title") << "m_pTittleLineEdit" << "Spring" << "Change Document Title";
        QTest::newRow("description") << "m_pDescLineEdit" << "A page" << "Change Document Description";
        QTest::newRow("author") << "m_pAuthorLineEdit" << "Ana" << "Change Document Author";
        QTest::newRow("keywords") << "m_pKeywordLineEdit" << "a, b" << "Change Document Keywords";
        QTest::newRow("container id") << "m_pContainerIDLineEdit" << "stage_1" << "Change Container ID";
        // Cleaned, this path is just "shared", which stays inside the export folder, so it is
        // accepted. It is stored as typed, not in its cleaned form. The same holds for the empty
        // part in "a//b".
        QTest::newRow("resource folder") << "m_pResFolderOutputLineEdit" << "assets/../shared"
                                         << "Change Resource Folder Output";
        QTest::newRow("folder with empty part") << "m_pResFolderOutputLineEdit" << "a//b"
                                                << "Change Resource Folder Output";
    }
    void lineEditsSubmitTheirCommand()
    {
        QFETCH(QString, strField);
        QFETCH(QString, strTyped);
        QFETCH(QString, strUndoText);
        Panel panel;
        MUDocument &doc = panel.open.document;
        // The temporary byte array lives until the end of the full expression, so the pointer into
        // it is valid for the whole call of child().
        auto *pEdit = child<QLineEdit>(panel.p, strField.toLatin1().constData());
        // Leaving an untouched field submits nothing.
        emit pEdit->editingFinished();
        QCOMPARE(panel.open.undo()->count(), 0);
        type(pEdit, strTyped);
        QCOMPARE(panel.open.undo()->count(), 1);
        QCOMPARE(panel.open.topText(), strUndoText);
        // The map copies the document's values at this point, so it has to be built after the
        // typing. Built earlier, it would compare the old values.
        const QMap<QString, QString> stored{{"m_pTittleLineEdit", doc.getTitle()},
                                            {"m_pDescLineEdit", doc.getDescription()},
                                            {"m_pAuthorLineEdit", doc.getAuthor()},
                                            {"m_pKeywordLineEdit", doc.getKeywords()},
                                            {"m_pContainerIDLineEdit", doc.getContainerID()},
                                            {"m_pResFolderOutputLineEdit", doc.getResFolderHTML5Output()}};
        QCOMPARE(stored.value(strField), strTyped);
        // Return has already sent this signal once. Leaving the field again without a new edit
        // must not add a second step.
        emit pEdit->editingFinished();
        QCOMPARE(panel.open.undo()->count(), 1);
    }

    void foldersLeavingTheExportFolderAreRefused_data()
    {
        // Each row is a path that must not be stored. "a/../../x" looks harmless at its start but
        // cleans to "../x", one level above the export folder.
        QTest::addColumn<QString>("strTyped");
        QTest::newRow("three dots") << "assets/.../x";
        QTest::newRow("parent") << "../x";
        QTest::newRow("parent after clean") << "a/../../x";
        QTest::newRow("absolute") << "/x";
    }
    void foldersLeavingTheExportFolderAreRefused()
    {
        QFETCH(QString, strTyped);
        Panel panel;
        panel.open.document.setResFolderHTML5Output(QStringLiteral("media"));
        // The value was set directly on the document, without a command, so the panel is told to
        // read it again.
        panel.p->onReload();
        auto *pEdit = child<QLineEdit>(panel.p, "m_pResFolderOutputLineEdit");
        MUMessageBoxResponder responder;
        type(pEdit, strTyped);
        QCOMPARE(panel.open.undo()->count(), 0);
        QCOMPARE(pEdit->text(), QStringLiteral("media"));
        // The old text was put back and the modified mark cleared, so the refused input does not
        // count as a pending edit.
        QVERIFY(!pEdit->isModified());
        // The refusal is silent: the field goes back to "media" without a message box.
        QCOMPARE(responder.count(), 0);
        QVERIFY(!MUDocumentPanel::isAcceptedOutputFolder(strTyped));
    }

    void aClearedContainerIdGetsEightLetters()
    {
        Panel panel;
        auto *pEdit = child<QLineEdit>(panel.p, "m_pContainerIDLineEdit");
        pEdit->selectAll();
        pEdit->del();
        QTest::keyClick(pEdit, Qt::Key_Return);
        QCOMPARE(panel.open.topText(), QStringLiteral("Change Container ID"));
        const QString strId = panel.open.document.getContainerID();
        // The id is generated, so only its form can be checked: exactly eight letters, with no
        // digits or other signs. The field must then show the same id that was stored.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z]{8}$")).match(strId).hasMatch());
        QCOMPARE(pEdit->text(), strId);
    }

    void checkBoxesAndAlignmentSubmit()
    {
        Panel panel;
        MUDocument &doc = panel.open.document;
        // Ties a check box to its undo text and to a function reading the stored value. The
        // functions refer to doc, so the rows must not outlive it.
        struct Row {
            const char *pszBox;
            const char *pszText;
            std::function<bool()> fnStored;
        };
        const Row rows[] = {
            {"m_pAutoplayCBox", "Change Autoplay", [&] { return doc.isAutoplay(); }},
            {"m_pEmbedSystemFontsCheckBox", "Change Embed Font", [&] { return doc.isEmbedSystemFont(); }},
            {"m_pAutoFitCheckBox", "Change AutoFit", [&] { return doc.isAutoFit(); }},
        };
        for (const Row &row : rows) {
            auto *pBox = child<QCheckBox>(panel.p, row.pszBox);
            // The starting value is read instead of assumed, so the loop works for boxes that
            // start on as well as for those that start off.
            const bool bBefore = row.fnStored();
            QCOMPARE(pBox->isChecked(), bBefore);
            pBox->click();
            QCOMPARE(row.fnStored(), !bBefore);
            QCOMPARE(panel.open.topText(), QString::fromLatin1(row.pszText));
            // Taking the step back also leaves the stack position as it was for the next row.
            panel.open.undo()->undo();
            QCOMPARE(pBox->isChecked(), bBefore); // the message shows the undone value
        }
        auto *pAlign = child<QComboBox>(panel.p, "m_pCenterCombobox");
        // 128 is the item's data, not its index.
        pick(pAlign, 128);
        QCOMPARE(doc.getAlignment(), 128);
        const int nCount = panel.open.undo()->count();
        // The alignment in force still submits.
        pick(pAlign, 128);
        // The second pick does not change the index, so only activated() is sent, and that alone
        // makes another step. The viewport boxes behave differently and ignore the value already
        // in force.
        QCOMPARE(panel.open.undo()->count(), nCount + 1);
        QCOMPARE(panel.open.topText(), QStringLiteral("Change Alignment Export"));
    }

    void viewportValues_data()
    {
        // The document starts at 800. bCommand tells whether exactly one undo step is expected,
        // and strShown is the text the field must end up with, whether or not a step was made.
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<int>("nStoredWidth");
        QTest::addColumn<bool>("bCommand");
        QTest::addColumn<QString>("strShown");
        // 12000 is cut to the limit of 10000. That still differs from 800, so there is a command,
        // and the field shows the cut value instead of the typed one.
        QTest::newRow("limited") << "12000" << 10000 << true << "10000";
        // Text that is no number makes no command and the field returns to 800.
        QTest::newRow("not a number") << "abc" << 800 << false << "800";
        QTest::newRow("the stored value") << "800" << 800 << false << "800";
        QTest::newRow("a new width") << "1024" << 1024 << true << "1024";
    }
    void viewportValues()
    {
        QFETCH(QString, strTyped);
        QFETCH(int, nStoredWidth);
        QFETCH(bool, bCommand);
        QFETCH(QString, strShown);
        Panel panel;
        panel.open.document.setViewportWidth(800);
        panel.open.document.setViewportHeight(MUDocument::NotSet);
        panel.p->onReload();
        auto *pWidth = child<QComboBox>(panel.p, "m_pDeviceWComboBox");
        type(pWidth->lineEdit(), strTyped);
        QCOMPARE(panel.open.undo()->count(), bCommand ? 1 : 0);
        if (bCommand)
            QCOMPARE(panel.open.topText(), QStringLiteral("Change Viewport Value"));
        QCOMPARE(panel.open.document.getViewportWidth(), nStoredWidth);
        // The height was not touched, so it must still be unset after the width command. The cast
        // is there because QCOMPARE wants both sides to have the same type.
        QCOMPARE(panel.open.document.getViewportHeight(), int(MUDocument::NotSet));
        QCOMPARE(pWidth->lineEdit()->text(), strShown);
        QCOMPARE(child<QComboBox>(panel.p, "m_pDeviceHComboBox")->currentText(), QStringLiteral("Not Set"));
    }

    void viewportSpecialItems()
    {
        Panel panel;
        MUDocument &doc = panel.open.document;
        doc.setViewportWidth(MUDocument::DeviceWidth);
        // A negative number that belongs to none of the special items. The box shows an empty text
        // for it, and the value must survive in the document.
        doc.setViewportHeight(-4);
        panel.p->onReload();
        auto *pWidth = child<QComboBox>(panel.p, "m_pDeviceWComboBox");
        auto *pHeight = child<QComboBox>(panel.p, "m_pDeviceHComboBox");
        QCOMPARE(pWidth->currentText(), QStringLiteral("Device Width"));
        QCOMPARE(pHeight->currentText(), QString()); // no special value of that number
        // Picking the item already in force makes no step.
        pick(pWidth, MUDocument::DeviceWidth);
        QCOMPARE(panel.open.undo()->count(), 0);
        pick(pWidth, MUDocument::NotSet);
        QCOMPARE(panel.open.undo()->count(), 1);
        QCOMPARE(doc.getViewportWidth(), int(MUDocument::NotSet));
        // Changing the width leaves the odd height at -4. The empty text of the height box is not
        // written back.
        QCOMPARE(doc.getViewportHeight(), -4);
        // Leaving the box on its own item's text submits nothing.
        emit pWidth->lineEdit()->editingFinished();
        QCOMPARE(panel.open.undo()->count(), 1);
        QCOMPARE(pWidth->currentText(), QStringLiteral("Not Set"));
        // Typing another item's name picks that item.
        pWidth->lineEdit()->setText(QStringLiteral("Device Height"));
        // setText() does not send editingFinished(), so it is sent here as if the user had left
        // the field.
        emit pWidth->lineEdit()->editingFinished();
        QCOMPARE(panel.open.undo()->count(), 2);
        QCOMPARE(doc.getViewportWidth(), int(MUDocument::DeviceHeight));
        QCOMPARE(pWidth->currentText(), QStringLiteral("Device Height"));
    }

    void restoreDefaultsEmptiesTheCustomHtmlInOneStep()
    {
        Panel panel;
        MUDocument &doc = panel.open.document;
        auto *pHtml = child<QToolButton>(panel.p, "m_pEditHTMLToolButton");
        // The restore action is taken by its position, so it has to stay first in the button's
        // menu.
        QAction *pRestore = pHtml->menu()->actions().first();
        pRestore->trigger();
        QCOMPARE(panel.open.undo()->count(), 0); // nothing to restore
        doc.setHtmlOutput(QStringLiteral("<html>custom</html>"));
        pRestore->trigger();
        QCOMPARE(panel.open.undo()->count(), 1);
        QCOMPARE(panel.open.topText(), QStringLiteral("Restore HTML Output"));
        QVERIFY(doc.getHtmlOutput().isEmpty());
        // The custom text is part of the undo step, so undoing brings back the whole of it.
        panel.open.undo()->undo();
        QCOMPARE(doc.getHtmlOutput(), QStringLiteral("<html>custom</html>"));
    }

    void theLoadingIndicatorDialogEndsInOneCommand()
    {
        Panel panel;
        MUDocument &doc = panel.open.document;
        // The responder stands in for the user: it is handed the dialog, fills in its fields, and
        // returns true to accept or false to cancel.
        MUEditingLoadIndicatorDialog::setResponder([](MUEditingLoadIndicatorDialog &dialog) {
            dialog.m_pDiameterSpinbox->setValue(120);
            dialog.m_pRangeDSpinbox->setValue(0.3);
            dialog.m_pColorPicker->setColor(QColor(QStringLiteral("#ff0000")));
            // The shape is chosen by its data value 4, which is also what the properties must hold
            // afterwards, whatever position the item has in the box.
            dialog.m_pShapeComboBox->setCurrentIndex(dialog.m_pShapeComboBox->findData(4));
            return true;
        });
        child<QPushButton>(panel.p, "m_pBtEditLoader")->click();
        QCOMPARE(panel.open.topText(), QStringLiteral("Change Loading Indicator Properties"));
        MULoadIndicatorProps *pProps = doc.getDefaultLoadingIndicatorProps();
        QCOMPARE(pProps->getDiameter(), 120);
        // The responder does not touch the density, so 9 must come through the command without any
        // input here.
        QCOMPARE(pProps->getDensity(), 9);
        QCOMPARE(pProps->getRange(), 0.3);
        QCOMPARE(pProps->getColor(), QColor(QStringLiteral("#ff0000")));
        QCOMPARE(int(pProps->getShape()), 4);
        MUEditingLoadIndicatorDialog::setResponder([](MUEditingLoadIndicatorDialog &) { return false; });
        child<QPushButton>(panel.p, "m_pBtEditLoader")->click();
        // Four changed fields made one step, and the cancelled second dialog added none.
        QCOMPARE(panel.open.undo()->count(), 1);
    }

    void aPreloaderThatCannotBeSetUpIsReported()
    {
        Panel panel;
        // The project's folder lies under a file: no preloader folder can be made.
        QTemporaryDir dir(MurelTest::tempRoot() + QStringLiteral("/docpanel-XXXXXX"));
        QFile blocker(dir.filePath(QStringLiteral("blocked")));
        // Opening for writing creates the empty file. It has to exist on disk, or the folders of
        // the project path could be made and the setup would succeed.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        panel.open.document.setFileName(dir.filePath(QStringLiteral("blocked/project/project.murel")));
        panel.open.document.setLoaderType(MU::PreloaderType(1));
        panel.p->onReload();
        MUMessageBoxResponder responder;
        child<QPushButton>(panel.p, "m_pBtEditLoader")->click();
        // The document must be left without a preloader, and the failure shown in one message box
        // with no undo step.
        QVERIFY(!panel.open.document.getPreloaderDoc());
        QCOMPARE(responder.count(), 1);
        QCOMPARE(responder.requests().first().m_strText, QStringLiteral("Unable to open preloader."));
        QCOMPARE(panel.open.undo()->count(), 0);
    }

    void switchingAwayFromAnOpenCustomPreloaderAsksFirst_data()
    {
        QTest::addColumn<bool>("bYes");
        QTest::newRow("no keeps custom") << false;
        QTest::newRow("yes closes it") << true;
    }
    void switchingAwayFromAnOpenCustomPreloaderAsksFirst()
    {
        QFETCH(bool, bYes);
        PanelSettings settings;
        // Declared before the project because the project keeps a pointer to this document: locals
        // are destroyed in reverse, so the preloader outlives it.
        OpenDocument<MUPreloader> preloader;
        OpenDocument<> open;
        open.document.setLoaderType(MU::PreloaderType(1));
        open.document.setPreloaderDoc(&preloader.document);
        DockedPanel<MUDocumentPanel> docked("spDocPropertiesWidget");
        open.activate();
        auto *pType = child<QComboBox>(docked.pPanel, "m_pLoaderTypeCombo");
        QCOMPARE(pType->currentData().toInt(), 1);
        QSignalSpy closing(&preloader.document, &IDocument::closingRequested);
        MUMessageBoxResponder responder;
        // The answer is queued first, because the question is asked and answered inside the
        // setCurrentIndex() call below.
        responder.answerNext(bYes ? MUPrompt::Yes : MUPrompt::No);
        pType->setCurrentIndex(pType->findData(0));
        QCOMPARE(responder.count(), 1);
        QCOMPARE(responder.requests().first().m_strText,
                 QStringLiteral("The custom preloader will be closed.\nAre you sure you want to use the default "
                                "preloader?"));
        // With No the type stays 1, the box returns to 1, nothing is asked to close and no step is
        // made. With Yes the type becomes 0, with one closing request and one step.
        QCOMPARE(int(open.document.getLoaderType()), bYes ? 0 : 1);
        QCOMPARE(pType->currentData().toInt(), bYes ? 0 : 1);
        QCOMPARE(closing.count(), bYes ? 1 : 0);
        QCOMPARE(open.undo()->count(), bYes ? 1 : 0);
    }

    void undoingASwitchToCustomClosesThePreloaderEditor()
    {
        PanelSettings settings;
        OpenDocument<MUPreloader> preloader;
        OpenDocument<> open;
        open.document.setPreloaderDoc(&preloader.document);
        DockedPanel<MUDocumentPanel> docked("spDocPropertiesWidget");
        open.activate();
        auto *pType = child<QComboBox>(docked.pPanel, "m_pLoaderTypeCombo");
        // Unlike with pick(), no activated() is sent here: the change of index alone submits the
        // new type.
        pType->setCurrentIndex(pType->findData(1));
        QCOMPARE(int(open.document.getLoaderType()), 1);
        QVERIFY(!child<QLineEdit>(docked.pPanel, "m_pPreloaderResFolderOutputLineEdit")->isHidden());
        // Created after the switch, so it counts only closing requests that come from the undo.
        QSignalSpy closing(&preloader.document, &IDocument::closingRequested);
        open.undo()->undo();
        QCOMPARE(int(open.document.getLoaderType()), 0);
        QCOMPARE(closing.count(), 1);
        QCOMPARE(pType->currentData().toInt(), 0);
        // The preloader's folder field is shown only while type 1 is in force, so the undo must
        // hide it along with resetting the box.
        QVERIFY(child<QLineEdit>(docked.pPanel, "m_pPreloaderResFolderOutputLineEdit")->isHidden());
    }

    void theLoadingIndicatorSwitchOfAPreloader()
    {
        PanelSettings settings;
        OpenDocument<MUPreloader> open;
        // Set before activation, so the panel first shows the switch off and the edit button
        // disabled.
        open.document.setUseLoadingIndicator(false);
        DockedPanel<MUDocumentPanel> docked("spDocPropertiesWidget");
        open.activate();
        MUDocumentPanel *p = docked.pPanel;
        auto *pUse = child<QCheckBox>(p, "m_pUseCanvasLoaderCheckbox");
        auto *pEdit = child<QPushButton>(p, "m_pBtEditCanvasLoader");
        QVERIFY(!pUse->isHidden());
        QVERIFY(child<QComboBox>(p, "m_pLoaderTypeCombo")->isHidden());
        // The document is itself a preloader, so the parts of the panel that belong to a project
        // are hidden and the switch is shown in their place.
        QVERIFY(p->m_pDocPropWidget1->isHidden());
        QVERIFY(!pEdit->isEnabled());
        pUse->click();
        QVERIFY(pEdit->isEnabled());
        QVERIFY(open.document.isUseLoadingIndicator());
        QCOMPARE(open.topText(), QStringLiteral("Toggle Loading Indicator"));
        // Undo and redo change the document without a click, so the box and the button can only
        // follow through the document's message.
        open.undo()->undo();
        QVERIFY(!pUse->isChecked());
        QVERIFY(!pEdit->isEnabled());
        open.undo()->redo();
        QVERIFY(pUse->isChecked());
        QVERIFY(pEdit->isEnabled());
    }

    void theEventsIconFollowsTheDocumentEvents()
    {
        Panel panel;
        MUDocument &doc = panel.open.document;
        auto *pButton = child<QPushButton>(panel.p, "m_pOpenDocEventsButton");
        // Taken before any event exists, as the reference for the icon without events.
        const QImage plain = iconImage(pButton->icon());
        // A scene's events leave it alone.
        addDocEvent(doc, static_cast<MUEventListenerList *>(panel.open.pScene));
        QCOMPARE(iconImage(pButton->icon()), plain);
        addDocEvent(doc, doc.getDocEvents());
        const QImage highlighted = iconImage(pButton->icon());
        QVERIFY(highlighted != plain);
        addDocEvent(doc, doc.getDocEvents());
        QCOMPARE(iconImage(pButton->icon()), highlighted);
        doc.getUndoStack()->undo();
        // Two events were added and one is undone, so one is left and the icon stays highlighted.
        // It turns plain only when the second undo empties the document's list. The scene's event
        // is still there and has no effect.
        QCOMPARE(iconImage(pButton->icon()), highlighted);
        doc.getUndoStack()->undo();
        QCOMPARE(iconImage(pButton->icon()), plain);
    }

    void theEventsDialogGetsTheOwnerKind()
    {
        PanelSettings settings;
        OpenDocument<MUPreloader> open;
        DockedPanel<MUDocumentPanel> docked("spDocPropertiesWidget");
        open.activate();
        QList<QPair<MUEventListenerList *, int>> lsCalls;
        // The hook replaces the real dialog and records the list and the number it was called
        // with. It refers to lsCalls, so it works only as long as that variable lives.
        MUDocumentPanel::setEventsDialogOpener(
            [&](MUEventListenerList *pList, int nKind) { lsCalls.append({pList, nKind}); });
        child<QPushButton>(docked.pPanel, "m_pOpenDocEventsButton")->click();
        QCOMPARE(lsCalls.size(), 1);
        QCOMPARE(lsCalls.first().first, open.document.getDocEvents());
        // The kind is 0 for a preloader and 1 for an ordinary document, which is checked below
        // with a second fixture.
        QCOMPARE(lsCalls.first().second, 0);

        Panel panel;
        lsCalls.clear();
        child<QPushButton>(panel.p, "m_pOpenDocEventsButton")->click();
        // value(0) gives a default pair when no call was recorded. Its number is 0, so the
        // comparison fails cleanly instead of reading past the end of an empty list.
        QCOMPARE(lsCalls.value(0).second, 1);
    }
};

MUREL_TEST(TestDocumentPanel)
#include "tst_documentpanel.moc"
