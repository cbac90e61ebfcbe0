/*
 * Exercises the new-project form from its widgets down to the folders it makes or removes on disk.
 * Each run gets a temporary directory holding an empty Demo folder, with the stored project
 * location pointing at it. Outside answers are supplied in advance: m_answer replaces the folder
 * picker, MUMessageBoxResponder replies to message boxes, and DialogAnswer fills in the form when
 * run() is called. Other tests work on the live widgets, found by object name, so those names are
 * part of what is tested.
 */
#include "testregistry.h"
#include "folderanswer.h"
#include "waits.h"

#include "core/hostseams.h"
#include "dialogs/munewprojectdialog.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mulocationmanager.h"
#include "model/io/muprivatefolder.h"
#include "model/services/mupromptservice.h"
#include "panels/breakpoints/mubreakpointsdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Returns true only if the file opened and every byte was accepted; a failed write gives -1, which
// does not equal the size.
bool putFile(const QString &strPath, const QByteArray &ba)
{
    // QFile does not create missing folders, so a path such as Demo_res/a.png needs its parent
    // made first.
    QDir().mkpath(QFileInfo(strPath).path());
    QFile f(strPath);
    return f.open(QIODevice::WriteOnly) && f.write(ba) == ba.size();
}

// Answers the dialog's run() with a name and a location.
class DialogAnswer
{
public:
    DialogAnswer(const QString &strName, const QString &strLocation)
    {
        // The strings are captured by value, because the responder is called later, from run().
        // Returning true fills in the form but does not settle the result: run() can still end in
        // Rejected.
        MUNewProjectDialog::setResponder([strName, strLocation](MUNewProjectDialog &dialog) {
            dialog.setProjectName(strName);
            dialog.setLocation(strLocation);
            return true;
        });
    }
    // The responder is shared by all dialogs, so it is cleared at the end of the scope, also when
    // a failed check leaves the test early.
    ~DialogAnswer() { MUNewProjectDialog::setResponder({}); }
};

} // namespace

// The new-project form: folder picker, breakpoints, presets and the reduced form.
class TestNewProjectDialog : public QObject
{
    Q_OBJECT
private slots:
    // A new directory and new settings for each table row, so files made or removed by one row do
    // not show up in another.
    void init()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/newproject-XXXXXX")));
        m_pSettings = new QSettings(m_pDir->filePath(QStringLiteral("murel.ini")), QSettings::IniFormat);
        ExtensionSystem::PluginManager::setSettings(m_pSettings);
        MULocationManager::getInstance()->setSettings(m_pSettings);
        MULocationManager::getInstance()->setHistoryLocation(MULocationManager::ProjectLocation, m_pDir->path());
        // m_answer is a member and outlives the dialogs of a run. Its last answer stays in place,
        // so a test that opens the picker sets the answer itself.
        IFileDialogProvider::setInstance(&m_answer);
        // Only the folder is created here. The project file itself appears when a test writes it.
        m_strProject = m_pDir->path() + QStringLiteral("/Demo/Demo.murel");
        QVERIFY(QDir().mkpath(m_pDir->path() + QStringLiteral("/Demo")));
    }
    void cleanup()
    {
        // The picker replacement is withdrawn and both managers lose the settings before the
        // directory holding the ini file is removed.
        IFileDialogProvider::setInstance(nullptr);
        MULocationManager::getInstance()->setSettings(nullptr);
        ExtensionSystem::PluginManager::setSettings(nullptr);
        m_pDir.reset();
    }

    void browseStartsInStoredLocation_data()
    {
        QTest::addColumn<QString>("strAnswer");
        QTest::newRow("chosen") << QStringLiteral("/chosen/folder");
        // An empty string is how the picker reports that nothing was chosen.
        QTest::newRow("cancelled") << QString();
    }
    void browseStartsInStoredLocation()
    {
        QFETCH(QString, strAnswer);
        MUNewProjectDialog dialog(nullptr);
        auto *pLocation = dialog.findChild<QLineEdit *>(QStringLiteral("m_pLineEditLocation"));
        QVERIFY(pLocation);
        // Differs from the stored location on purpose: the picker must start in the stored one,
        // not in what the field says.
        pLocation->setText(QStringLiteral("/typed/elsewhere"));
        const QList<QAction *> lsActions = pLocation->actions();
        // The folder picker is the only action on the line edit, so taking the first one is
        // enough.
        QCOMPARE(lsActions.size(), 1);
        m_answer.m_strAnswer = strAnswer;
        lsActions.first()->trigger();
        QCOMPARE(m_answer.m_strCaption, QStringLiteral("Select Folder"));
        QCOMPARE(m_answer.m_strStart, m_pDir->path());
        // A cancelled picker leaves the typed text alone instead of emptying the field.
        QCOMPARE(pLocation->text(), strAnswer.isEmpty() ? QStringLiteral("/typed/elsewhere") : strAnswer);
    }

    void breakpointsOpensModalChild()
    {
        MUNewProjectDialog dialog(nullptr);
        dialog.show();
        auto *pResponsive = dialog.findChild<QCheckBox *>(QStringLiteral("m_pCheckboxResponsive"));
        auto *pBreakpoints = dialog.findChild<QPushButton *>(QStringLiteral("m_pBreakpointsButton"));
        QVERIFY(pResponsive && pBreakpoints);
        QVERIFY(!pBreakpoints->isEnabled());
        pResponsive->click();
        QVERIFY(pBreakpoints->isEnabled());
        QVERIFY(dialog.isInitResponsive());
        // Turns null by itself when the dialog is destroyed, which lets the test see that the
        // child does not outlive the click.
        QPointer<QWidget> pSeen;
        bool bModal = false;
        QWidget *pParent = nullptr;
        Qt::WindowFlags flags;
        // Queued before the click, because the click does not return until the child dialog
        // closes. The timer fires inside the child's event loop, notes what is needed while the
        // dialog still exists, and rejects it.
        QTimer::singleShot(0, &dialog, [&] {
            QWidget *pModal = QApplication::activeModalWidget();
            if (qobject_cast<MUBreakpointsDialog *>(pModal)) {
                pSeen = pModal;
                bModal = pModal->isModal();
                pParent = pModal->parentWidget();
                flags = pModal->windowFlags();
                static_cast<QDialog *>(pModal)->reject();
            }
        });
        // Blocks until the timer above has rejected the child, so the values it noted are ready on
        // the next line.
        pBreakpoints->click();
        QVERIFY(pSeen.isNull()); // gone with its stack frame
        QVERIFY(bModal);
        QCOMPARE(pParent, static_cast<QWidget *>(&dialog));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        // A second click unticks the box, and the button must follow it back to disabled.
        pResponsive->click();
        QVERIFY(!pBreakpoints->isEnabled());
    }

    void presetMenuListsSizesInOrder()
    {
        MUNewProjectDialog dialog(nullptr);
        // The form's width at least, and the height of its rows.
        QVERIFY(dialog.width() >= 526);
        // The height equals the layout's wish exactly, while the width may exceed it.
        QCOMPARE(dialog.height(), dialog.sizeHint().height());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("New Project"));
        auto *pPreset = dialog.findChild<QPushButton *>(QStringLiteral("m_pPresetButton"));
        QVERIFY(pPreset && pPreset->menu());
        QStringList lsTexts;
        for (QAction *pAction : pPreset->menu()->actions())
            lsTexts << pAction->text();
        QCOMPARE(lsTexts, QStringList({"400 x 300", "640 x 480", "720 x 480", "800 x 600", "1024 x 768",
                                       "1080 x 720", "1920 x 1080"}));
        // The menu's own signal is emitted without opening the menu. Index 5 counts from zero and
        // is "1080 x 720".
        emit pPreset->menu()->triggered(pPreset->menu()->actions().at(5));
        QCOMPARE(dialog.getWidth(), 1080);
        QCOMPARE(dialog.getHeight(), 720);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_pWidthLabel"))->text(), QStringLiteral("Width"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_pHeightLabel"))->text(), QStringLiteral("Height"));
    }

    void reducedFormShowsNameAndLocationOnly()
    {
        MUNewProjectDialog dialog(nullptr, QStringLiteral("Save As"), QStringLiteral("demo"), QString());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, kHangGuardMs));
        QStringList lsShown;
        for (QWidget *pWidget : dialog.findChildren<QWidget *>()) {
            // Only direct children with a name count. Composite widgets have inner parts of their
            // own, such as the line edit in a spin box, and the unnamed ones are no use for a
            // comparison by name.
            if (pWidget->parentWidget() == &dialog && pWidget->isVisible() && !pWidget->objectName().isEmpty())
                lsShown << pWidget->objectName();
        }
        // Sorted so that the comparison does not depend on the order in which the form creates its
        // widgets.
        lsShown.sort();
        QCOMPARE(lsShown, QStringList({"m_bCheckboxUseAsDefault", "m_pButtonBox", "m_pLineEditLocation",
                                       "m_pLineEditName"}));
        // The reduced form still creates these widgets and only hides them, so each must be found
        // and be invisible.
        const QStringList lsHidden = {"m_pPresetButton", "m_pWidthSpinbox", "m_pHeightSpinbox", "m_pBlankScenLabel",
                                      "m_pBlankSceneSpinbox", "m_pWidthLabel", "m_pHeightLabel",
                                      "m_pCheckboxResponsive", "m_pBreakpointsButton", "m_pSizeLabel"};
        for (const QString &strName : lsHidden) {
            QWidget *pWidget = dialog.findChild<QWidget *>(strName);
            QVERIFY2(pWidget, qPrintable(strName));
            QVERIFY2(!pWidget->isVisible(), qPrintable(strName));
        }
        const QList<QAbstractButton *> lsButtons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("m_pButtonBox"))->buttons();
        QCOMPARE(lsButtons.size(), 2);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Save As"));
    }

    // These are defined below the class. As private slots they are still run by QtTest, which
    // pairs each _data slot with its test by name.
    void dialogFileName_data();
    void dialogFileName();
    void dialogPresetsAndNameCleanup();
    void dialogOverwrite_data();
    void dialogOverwrite();
    void aMissingFolderIsOffered_data();
    void aMissingFolderIsOffered();
    void aNameOfTheEditorsOwnFormIsRefused_data();
    void aNameOfTheEditorsOwnFormIsRefused();

private:
    std::unique_ptr<QTemporaryDir> m_pDir;
    QString m_strProject;
    QSettings *m_pSettings = nullptr;
    FolderAnswer m_answer;
};

void TestNewProjectDialog::dialogFileName_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<QString>("strExpected");
    // The expected path is relative to the location and holds a folder and a file of the same
    // name; an empty one means the name is refused.
    QTest::newRow("plain") << "Story" << "Story/Story.murel";
    QTest::newRow("with suffix") << "Story.murel" << "Story/Story.murel";
    // Only the project suffix is dropped. Another dot is part of the name, so "my.story" keeps its
    // ending and gets .murel added.
    QTest::newRow("dotted") << "my.story" << "my.story/my.story.murel";
    // Would lead out of the chosen location, as a separator would lead into another folder.
    QTest::newRow("parent") << ".." << "";
    QTest::newRow("separator") << "a/b" << "";
    QTest::newRow("empty") << "" << "";
}

void TestNewProjectDialog::dialogFileName()
{
    QFETCH(QString, strName);
    QFETCH(QString, strExpected);
    MUNewProjectDialog dialog(nullptr, QStringLiteral("Save As"), strName, QString());
    QVERIFY(dialog.isReduced());
    dialog.setLocation(m_pDir->path());
    const QString strFile = dialog.getDocumentFileName();
    if (strExpected.isEmpty()) {
        QVERIFY(strFile.isEmpty());
        // A refused name must leave the disk as it was: Demo from init() is still the only folder.
        QCOMPARE(QDir(m_pDir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Demo"});
    } else {
        QCOMPARE(strFile, m_pDir->path() + "/" + strExpected);
        // The project's folder exists by the time the path is returned, although init() made no
        // Story folder.
        QVERIFY(QFileInfo(strFile).dir().exists());
    }
}

void TestNewProjectDialog::dialogPresetsAndNameCleanup()
{
    MUNewProjectDialog dialog(nullptr);
    QVERIFY(!dialog.isReduced());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New Project"));
    QCOMPARE(dialog.getProjectName(), QStringLiteral("untitled"));
    QCOMPARE(dialog.getWidth(), 800);
    QCOMPARE(dialog.getBlankSceneNum(), 1);
    // Presets are numbered as in the menu, from zero, so 4 is 1024 x 768.
    dialog.onPresetSize(4);
    QCOMPARE(dialog.getWidth(), 1024);
    QCOMPARE(dialog.getHeight(), 768);
    dialog.setStageSize(10, 20);
    // The seven presets have indexes 0 to 6, so 9 names none. After both calls the form must read
    // 1024 x 768 and not 10 x 20.
    dialog.onPresetSize(9);
    QCOMPARE(dialog.getWidth(), 1024);
    QCOMPARE(dialog.getHeight(), 768);

    dialog.setProjectName(QStringLiteral("  demo  .murel "));
    // Called by hand, since setting the text from code does not count as finished editing. Blanks
    // go at both ends and before the suffix: "  demo  .murel " becomes "demo.murel".
    dialog.onEditingNameFinished();
    QCOMPARE(dialog.getProjectName(), QStringLiteral("demo.murel"));
}

void TestNewProjectDialog::dialogOverwrite_data()
{
    QTest::addColumn<int>("nAnswer");
    QTest::addColumn<bool>("bAccepted");
    // The button is stored as an int, which needs no meta type of its own, and is turned back into
    // a prompt button in the test.
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void TestNewProjectDialog::dialogOverwrite()
{
    QFETCH(int, nAnswer);
    QFETCH(bool, bAccepted);
    const QString strFolder = m_pDir->path() + QStringLiteral("/Demo");
    // A project here is three things: the file, its backup and its resource folder. All three are
    // laid down so that a leftover of any of them is noticed.
    QVERIFY(putFile(m_strProject, "{}"));
    QVERIFY(putFile(strFolder + QStringLiteral("/Demo.murelbak"), "{}"));
    QVERIFY(putFile(strFolder + QStringLiteral("/Demo_res/a.png"), "png"));
    MUMessageBoxResponder boxes;
    // Queued before run(), because the question comes up while run() is working.
    boxes.answerNext(MUPrompt::Button(nAnswer));
    DialogAnswer answer(QStringLiteral("Demo"), m_pDir->path());
    MUNewProjectDialog dialog(nullptr);
    QCOMPARE(dialog.run() == QDialog::Accepted, bAccepted);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.requests().at(0).m_strText,
             QStringLiteral("The folder contains an existing project.\nDo you want to overwrite it?"));
    // After Yes the old files are already gone when run() returns; after No all three are still
    // there.
    QCOMPARE(QFileInfo::exists(m_strProject), !bAccepted);
    QCOMPARE(QFileInfo::exists(strFolder + QStringLiteral("/Demo.murelbak")), !bAccepted);
    QCOMPARE(QFileInfo::exists(strFolder + QStringLiteral("/Demo_res/a.png")), !bAccepted);
}


void TestNewProjectDialog::aMissingFolderIsOffered_data()
{
    QTest::addColumn<int>("nAnswer");
    QTest::addColumn<bool>("bAccepted");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

// A location typed that is not there yet: the author is asked, and Yes
// makes it with the project inside.
void TestNewProjectDialog::aMissingFolderIsOffered()
{
    QFETCH(int, nAnswer);
    QFETCH(bool, bAccepted);
    // Two levels are missing, Work and Tours, so one Yes has to create the whole chain.
    const QString strLocation = m_pDir->path() + QStringLiteral("/Work/Tours");
    MUMessageBoxResponder boxes;
    boxes.answerNext(MUPrompt::Button(nAnswer));
    // No DialogAnswer in this test: the form is shown and typed into, so the path from the fields
    // to the OK button is covered.
    MUNewProjectDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *pName = dialog.findChild<QLineEdit *>(QStringLiteral("m_pLineEditName"));
    auto *pLocation = dialog.findChild<QLineEdit *>(QStringLiteral("m_pLineEditLocation"));
    QVERIFY(pName && pLocation);
    // Selecting first makes the typed text replace the proposed name instead of being added to it.
    pName->selectAll();
    QTest::keyClicks(pName, QStringLiteral("Tour"));
    pLocation->selectAll();
    QTest::keyClicks(pLocation, strLocation);
    // Makes sure the field holds exactly what was typed before the question is compared with it.
    QCOMPARE(pLocation->text(), strLocation);
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.requests().at(0).m_eKind, MUMessageBoxRequest::Question);
    QCOMPARE(boxes.requests().at(0).m_strText,
             QStringLiteral("The folder \"%1\" does not exist.\nDo you want to create it?")
                 .arg(QDir::toNativeSeparators(strLocation)));
    QCOMPARE(dialog.result() == QDialog::Accepted, bAccepted);
    // After No the form stays open, so the location can be corrected.
    QCOMPARE(dialog.isVisible(), !bAccepted);
    QCOMPARE(QFileInfo(strLocation + QStringLiteral("/Tour")).isDir(), bAccepted);
    // Looks at the upper of the two missing levels: after No not even Work may have been made.
    QCOMPARE(QFileInfo::exists(m_pDir->path() + QStringLiteral("/Work")), bAccepted);
    // The name "Tour" gives its own folder below the location, so the file ends up in
    // Work/Tours/Tour/Tour.murel.
    if (bAccepted)
        QCOMPARE(dialog.getDocumentFileName(), strLocation + QStringLiteral("/Tour/Tour.murel"));
}

void TestNewProjectDialog::aNameOfTheEditorsOwnFormIsRefused_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<QString>("strShown");
    QTest::newRow("a package's staging folder") << ".murel-package-Pk1234" << ".murel-package-Pk1234";
    // The message names the project without its suffix, so the shown name is shorter than the
    // typed one.
    QTest::newRow("with the suffix") << ".murel-extract-Ab12Cd.murel" << ".murel-extract-Ab12Cd";
    // The form is recognised whatever the case, and the message keeps the spelling that was typed.
    QTest::newRow("any case") << ".MUREL-x" << ".MUREL-x";
}

// A project proposed or typed with a name of the form of the editor's own
// leftovers is refused before any folder is made.
void TestNewProjectDialog::aNameOfTheEditorsOwnFormIsRefused()
{
    QFETCH(QString, strName);
    QFETCH(QString, strShown);
    // This folder does not exist, which would normally raise the question whether to create it.
    // The single box checked below is the refusal, so the name is judged first.
    const QString strLocation = m_pDir->path() + QStringLiteral("/Received");
    MUMessageBoxResponder boxes;
    DialogAnswer answer(strName, strLocation);
    MUNewProjectDialog dialog(nullptr, QStringLiteral("Open Package"), strName, strLocation);
    // Rejected even though the responder returned true, because the name is checked after the form
    // has been filled in.
    QCOMPARE(dialog.run(), int(QDialog::Rejected));
    QCOMPARE(boxes.count(), 1);
    // The expected text comes from the same function as the message, so the wording can change
    // without touching this test.
    QCOMPARE(boxes.requests().at(0).m_strText, MUPrivateFolder::reservedNameMessage(strShown));
    QVERIFY(!QFileInfo::exists(strLocation));
}

MUREL_TEST(TestNewProjectDialog)
#include "tst_newprojectdialog.moc"
