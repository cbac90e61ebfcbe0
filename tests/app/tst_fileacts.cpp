// The editor's file acts in a process that loads what murel loads: the
// host library and Qt WebEngine linked in, the designer plugin module
// loaded from the plugin folder. Libraries loaded together can bind each
// other's names (a zip library's copy of functions that the web engine's
// own zip library also exports), which a test that links the plugin's code
// into itself never sees. Each act is driven through the window's actions,
// its dialogs and the host's seams, and checked on disk.
#include "commandtrigger.h"
#include "filefixtures.h"
#include "heldact.h"

#include "core/actionchannel.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "core/coreconstants.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/hostseams.h"
#include "core/icore.h"
#include "core/ieditor.h"
#include "core/idocument.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "core/webengineprocess.h"
#include "extensionsystem/pluginmanager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

namespace {

QStringList listTree(const QString &strRoot)
{
    QStringList lsFiles;
    QDirIterator it(strRoot, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        lsFiles << QDir(strRoot).relativeFilePath(it.next());
    lsFiles.sort();
    return lsFiles;
}

QByteArray readFile(const QString &strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// unzip, a tool that is not ours, reads the package.
QStringList packageEntries(const QString &strPackage)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), strPackage});
    if (!unzip.waitForFinished(kHangGuardMs) || unzip.exitCode() != 0)
        return {};
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray packageEntry(const QString &strPackage, const QString &strEntry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), strPackage, strEntry});
    if (!unzip.waitForFinished(kHangGuardMs) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// A package made by a tool that is not ours (Python's zipfile), from files
// on disk: entry name to file.
bool makePackage(const QString &strPackage, const QList<QPair<QString, QString>> &lsEntries)
{
    QStringList lsArguments{QStringLiteral("-c"),
                            QStringLiteral("import sys, zipfile\n"
                                           "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                           "    for i in range(2, len(sys.argv), 2):\n"
                                           "        z.write(sys.argv[i + 1], sys.argv[i])\n"),
                            strPackage};
    for (const auto &entry : lsEntries)
        lsArguments << entry.first << entry.second;
    QProcess python;
    python.start(QStringLiteral("python3"), lsArguments);
    return python.waitForFinished(kHangGuardMs) && python.exitCode() == 0 && QFileInfo(strPackage).isFile();
}

bool packageTests(const QString &strPackage)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), strPackage});
    return unzip.waitForFinished(kHangGuardMs) && unzip.exitCode() == 0;
}

// Answers file dialogs from a queue and keeps what each was asked.
class QueuedFileDialogs : public IFileDialogProvider
{
public:
    struct Asked {
        QString strCaption;
        QString strDir;
    };
    QList<Asked> lsAsked;
    std::deque<QStringList> answers;

    QString getOpenFileName(QWidget *, const QString &strCaption, const QString &strDir, const QString &) override
    {
        return take(strCaption, strDir).value(0);
    }
    QStringList getOpenFileNames(QWidget *, const QString &strCaption, const QString &strDir,
                                 const QString &) override
    {
        return take(strCaption, strDir);
    }
    QString getSaveFileName(QWidget *, const QString &strCaption, const QString &strDir, const QString &) override
    {
        return take(strCaption, strDir).value(0);
    }
    QString getExistingDirectory(QWidget *, const QString &strCaption, const QString &strDir) override
    {
        return take(strCaption, strDir).value(0);
    }
    QString getFolder(QWidget *, const FolderRequest &request) override
    {
        return take(request.strCaption, request.strDir).value(0);
    }

private:
    QStringList take(const QString &strCaption, const QString &strDir)
    {
        lsAsked << Asked{strCaption, strDir};
        if (answers.empty())
            return {};
        const QStringList ls = answers.front();
        answers.pop_front();
        return ls;
    }
};

// Answers the modal dialogs that open (message boxes, the project dialog)
// with the handlers queued for them, in order, and keeps the text of each
// message box. A dialog without a handler is rejected, so that a question
// nobody expected ends the act instead of hanging it.
class ModalAnswers : public QObject
{
public:
    using Handler = std::function<void(QDialog *)>;
    std::deque<Handler> handlers;
    QStringList lsTexts;
    int nUnexpected = 0;

    // The values each progress dialog's bar took while it was followed
    // (see stopFollowing()), one list per dialog shown.
    QList<QList<int>> lsProgressValues;
    int nProgressMaximum = -1;

    ModalAnswers() { qApp->installEventFilter(this); }
    ~ModalAnswers() override { qApp->removeEventFilter(this); }

    // A progress dialog's Abort resets its bar: what it showed before is
    // what counts.
    void stopFollowing()
    {
        for (const QMetaObject::Connection &connection : qAsConst(m_lsFollowed))
            disconnect(connection);
        m_lsFollowed.clear();
    }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Show) {
            auto *pProgress = qobject_cast<QProgressDialog *>(pWatched);
            auto *pBar = pProgress ? pProgress->findChild<QProgressBar *>() : nullptr;
            if (pBar && !m_lsWatchedBars.contains(pBar)) {
                m_lsWatchedBars << pBar;
                lsProgressValues << QList<int>{pBar->value()};
                nProgressMaximum = pBar->maximum();
                const int nList = lsProgressValues.size() - 1;
                m_lsFollowed << connect(pBar, &QProgressBar::valueChanged, this,
                                        [this, nList](int nValue) { lsProgressValues[nList] << nValue; });
            }
            auto *pDialog = qobject_cast<QDialog *>(pWatched);
            // Progress runs on by itself; only questions are answered.
            if (pDialog && pDialog->isModal() && pDialog->isWindow() && !qobject_cast<QProgressDialog *>(pDialog)) {
                QPointer<QDialog> guard(pDialog);
                // Answered once its own event loop runs.
                QTimer::singleShot(0, this, [this, guard] {
                    if (guard && guard->isVisible())
                        answer(guard);
                });
            }
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    void answer(QDialog *pDialog)
    {
        if (auto *pBox = qobject_cast<QMessageBox *>(pDialog))
            lsTexts << pBox->text();
        if (handlers.empty()) {
            ++nUnexpected;
            qWarning().noquote() << "unexpected dialog:" << pDialog->windowTitle() << lsTexts.value(lsTexts.size() - 1);
            pDialog->reject();
            return;
        }
        const Handler fn = handlers.front();
        handlers.pop_front();
        fn(pDialog);
    }

    QList<QPointer<QProgressBar>> m_lsWatchedBars;
    QList<QMetaObject::Connection> m_lsFollowed;
};

ModalAnswers::Handler clickButton(QMessageBox::StandardButton eButton)
{
    return [eButton](QDialog *pDialog) {
        auto *pBox = qobject_cast<QMessageBox *>(pDialog);
        QAbstractButton *pButton = pBox ? pBox->button(eButton) : nullptr;
        if (pButton)
            pButton->click();
        else
            pDialog->reject();
    };
}

// Fills the project dialog (new project, save as, import project) and
// presses OK, which runs the dialog's own checks.
ModalAnswers::Handler fillProjectDialog(const QString &strName, const QString &strLocation,
                                        bool bUseAsDefault = false)
{
    return [strName, strLocation, bUseAsDefault](QDialog *pDialog) {
        auto *pName = pDialog->findChild<QLineEdit *>(QStringLiteral("m_pLineEditName"));
        auto *pLocation = pDialog->findChild<QLineEdit *>(QStringLiteral("m_pLineEditLocation"));
        auto *pDefault = pDialog->findChild<QCheckBox *>(QStringLiteral("m_bCheckboxUseAsDefault"));
        if (!pName || !pLocation || !pDefault) {
            pDialog->reject();
            return;
        }
        pName->setText(strName);
        pLocation->setText(strLocation);
        pDefault->setChecked(bUseAsDefault);
        QMetaObject::invokeMethod(pDialog, "accept");
        // Checks that refuse leave it open: it must not hang the act.
        if (pDialog->isVisible())
            pDialog->reject();
    };
}

IDocument *activeDocument()
{
    IEditor *pEditor = EditorManager::getInstance()->activeEditor();
    return pEditor ? pEditor->getDocument() : nullptr;
}

QWidget *resourcePanel()
{
    for (QWidget *pWidget : ICore::getMainWindow()->findChildren<QWidget *>()) {
        if (qstrcmp(pWidget->metaObject()->className(), "MUResourcePanel") == 0)
            return pWidget;
    }
    return nullptr;
}

// Every setting and its value, as on disk.
QMap<QString, QVariant> settingsNow()
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    QMap<QString, QVariant> map;
    if (!pSettings)
        return map;
    pSettings->sync();
    for (const QString &strKey : pSettings->allKeys())
        map.insert(strKey, pSettings->value(strKey));
    // The recent files are written a while after they change: the list the
    // window holds is the one that will be there.
    map.insert(QString::fromLatin1(Core::Constants::MU_SETTINGS_RECENT_FILES),
               ICore::getMainWindow()->getRecentFiles());
    return map;
}

// The settings that differ between two snapshots, for a failure to name.
QString changedSettings(const QMap<QString, QVariant> &before, const QMap<QString, QVariant> &after)
{
    QStringList lsKeys;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            lsKeys << it.key() + QLatin1Char('=') + it.value().toString();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            lsKeys << it.key() + QStringLiteral(" gone");
    }
    return lsKeys.join(QLatin1Char(' '));
}

// The shown progress dialog, or null.
QProgressDialog *shownProgress()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        auto *pDialog = qobject_cast<QProgressDialog *>(pWidget);
        if (pDialog && pDialog->isVisible())
            return pDialog;
    }
    return nullptr;
}

// What the progress shows when nDone of nTotal are done: a percentage that
// reaches its end only with the work.
int shownPercent(qint64 nDone, qint64 nTotal)
{
    if (nTotal <= 0)
        return 0;
    if (nDone >= nTotal)
        return 100;
    return int(qMin<qint64>(99, (nDone * 100 + nTotal / 2) / nTotal));
}

enum class LongAct { SaveAsPackage, OpenPackage, SaveAs, Export };
// How the author leaves: File > Exit's key, the main window's close button,
// File > Exit in the menu, or the action channel's line.
enum class Leave { Key, CloseButton, Menu, ActionChannel };
// Where the author aborts: at the progress's Abort button, or by Escape in
// the middle.
enum class AbortAt { Start, Middle, End, Never, EscapeInTheMiddle };
// The project folder a Save As goes into, as the author had it.
enum class ProjectFolder { Empty, Filled, New };

} // namespace

Q_DECLARE_METATYPE(LongAct)
Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(AbortAt)
Q_DECLARE_METATYPE(ProjectFolder)

class TestFileActs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // In this order, as an author goes: each act works on what the one
    // before left.
    void newProjectShowsInTheWindow();
    void saveWritesTheProjectWithItsResources();
    void saveAsMovesTheProject();
    void saveAsPackageWritesThePackage();
    void openingAPackageImportsTheProject();
    void exportWritesThePageSet();
    void previewWritesAndServesThePreview();
    void closeLeavesTheProjectOnDisk();
    void thePackageRoundTripGivesTheSameProject();
    void closeTheRoundTrip();
    void aReopenedProjectImportsFromItsOwnFolder();
    void savingAnOpenedProjectKeepsItsBytes_data();
    void savingAnOpenedProjectKeepsItsBytes();
    void aFolderTheFileNamesAloneIsNotOffered();
    void longActsShowProgressAndAbortLeavesWhatWasThere_data();
    void longActsShowProgressAndAbortLeavesWhatWasThere();
    void anUnfinishedSaveAsKeepsTheFoldersTheAuthorHad_data();
    void anUnfinishedSaveAsKeepsTheFoldersTheAuthorHad();
    void aProjectOfTwentyThousandResourceFilesOpensBesideAnother();
    // The editor leaves, and each row shows it again.
    void everyWayToLeaveDuringALongActAbortsItAndLeaves_data();
    void everyWayToLeaveDuringALongActAbortsItAndLeaves();
    // The act's last question is answered, then the editor leaves.
    void theExitKeyInAQuestionOfAnActLeavesOnceItIsAnswered();
    // Last: the editor leaves.
    void exitOnTheActionChannelDuringAnExportAbortsTheExportFirst();

private:
    QString path(const QString &strRel) const { return m_dir.filePath(strRel); }
    bool openAndWait(const QString &strFile);
    // The folder the Resources dock's import dialog opens in for the active
    // project (the dialog answered with nothing); empty when it did not ask.
    QString importDialogFolder();
    // Places a project (the file's bytes given, its resource folder copied
    // from beside strSource) in a folder of its own under "fixtures", and
    // gives the copy's path.
    QString placeFixture(const QString &strSource, const QByteArray &baBytes);

    // A saved project holding one resource of 24 MiB, of zero bytes or of
    // random ones, made once; and a package of it made by another tool.
    QString longProject(bool bCompressible);
    QString longPackage(bool bCompressible);
    // Where the work is held until the author's Abort reached it.
    struct Held {
        std::atomic<bool> bHeld{false};
        std::atomic<bool> bOnMainThread{false};
        std::atomic<bool> bGiveUp{false};
        std::atomic<qint64> nDone{0};
        std::atomic<qint64> nTotal{0};
        // The most units the work reported, before and after its Abort.
        std::atomic<qint64> nMostDone{0};
        bool bByEscape = false;
        bool bSawProgress = false;
        bool bBarFollowed = false;
        int nValueAtAbort = -1;
        QDeadlineTimer barGuard{QDeadlineTimer::Forever};
    };
    // Where the removal of an act's private folder is held, so that a row
    // sees what the act left when it ended, before its cleanup.
    struct HeldRemoval {
        std::atomic<bool> bAsked{false};
        std::atomic<bool> bRelease{false};
        QString strFolder; // the first folder held, written before bAsked
    };
    static void holdRemovals(const std::shared_ptr<HeldRemoval> &pHeld);
    // Holds the long work at eAt, and aborts it through its progress
    // dialog from the main thread.
    void holdAndAbortAt(AbortAt eAt, Held *pHeld);
    void abortShownProgress(Held *pHeld);
    // Leaves the way the author does, by input through the window system
    // (or a line on the channel's pipe); empty, or why it could not.
    QString leaveBy(Leave eLeave, int nChannelPipe);

    QTemporaryDir m_dir;
    QMap<bool, QString> m_mapLongProjects;
    QMap<bool, QString> m_mapLongPackages;
    std::unique_ptr<MUHost> m_pHost;
    QueuedFileDialogs m_files;
    std::unique_ptr<ModalAnswers> m_pModals;
    QStringList m_lsHostPrompts;
    QList<QUrl> m_lsOpened;
    QString m_strImage;
};

void TestFileActs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Whatever the editor writes without a folder of its own lands here.
    QVERIFY(QDir().mkpath(path(QStringLiteral("work"))));
    QVERIFY(QDir::setCurrent(path(QStringLiteral("work"))));
    const QString strBin = qEnvironmentVariable("MUREL_BIN_DIR");
    QVERIFY2(QFileInfo(strBin + QStringLiteral("/plugins")).isDir(), "MUREL_BIN_DIR names the build's bin folder");

    ExtensionSystem::PluginManager::setSettings(
        new QSettings(path(QStringLiteral("murel.ini")), QSettings::IniFormat));
    IFileDialogProvider::setInstance(&m_files);
    MUHostPrompt::setResponder([this](const QString &strText, MUHostPrompt::Buttons) {
        m_lsHostPrompts << strText;
        return MUHostPrompt::No;
    });
    MUDesktop::setOpener([this](const QUrl &url) {
        m_lsOpened << url;
        return true;
    });

    // As murel starts: the plugin module comes from the plugin folder.
    m_pHost.reset(new MUHost);
    QVERIFY2(m_pHost->start({}, {strBin + QStringLiteral("/plugins")}),
             qPrintable(m_pHost->pluginManager()->getErrors().join(QLatin1Char('\n'))));
    m_pHost->mainWindow()->resize(1280, 800);
    m_pHost->mainWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pHost->mainWindow()));

    // A picture to import, in a folder of its own.
    QVERIFY(QDir().mkpath(path(QStringLiteral("pictures"))));
    m_strImage = path(QStringLiteral("pictures/photo.png"));
    QImage image(16, 12, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(m_strImage));
}

void TestFileActs::cleanupTestCase()
{
    m_pModals.reset();
    if (m_pHost)
        m_pHost->shutdown();
    m_pHost.reset();
    IFileDialogProvider::setInstance(nullptr);
    MUHostPrompt::setResponder({});
    MUDesktop::setOpener({});
}

void TestFileActs::init()
{
    m_pModals.reset(new ModalAnswers);
    m_files.answers.clear();
    m_files.lsAsked.clear();
}

void TestFileActs::cleanup()
{
    QCOMPARE(m_pModals->nUnexpected, 0);
    QVERIFY2(m_pModals->handlers.empty(), "every dialog the act should show was shown");
    m_pModals.reset();
}

bool TestFileActs::openAndWait(const QString &strFile)
{
    if (!m_pHost->mainWindow()->openDocument(strFile))
        return false;
    return !m_pHost->mainWindow()->isOpening();
}

QString TestFileActs::importDialogFolder()
{
    QWidget *pPanel = resourcePanel();
    const int nAsked = m_files.lsAsked.size();
    if (!activeDocument() || !pPanel || !QMetaObject::invokeMethod(pPanel, "onAddFromFile")
        || m_files.lsAsked.size() != nAsked + 1)
        return {};
    return m_files.lsAsked.last().strDir;
}

void TestFileActs::newProjectShowsInTheWindow()
{
    QVERIFY(QDir().mkpath(path(QStringLiteral("projects"))));
    m_pModals->handlers.push_back(fillProjectDialog(QStringLiteral("Demo"), path(QStringLiteral("projects"))));
    QVERIFY(trigger(Core::Constants::MU_NEW));
    IDocument *pDocument = activeDocument();
    QVERIFY(pDocument);
    QCOMPARE(pDocument->getFileName(), path(QStringLiteral("projects/Demo/Demo.murel")));

    // A picture through the Resources dock, as an author adds one.
    QWidget *pPanel = resourcePanel();
    QVERIFY(pPanel);
    m_files.answers.push_back({m_strImage});
    QVERIFY(QMetaObject::invokeMethod(pPanel, "onAddFromFile"));
    QCOMPARE(m_files.lsAsked.size(), 1);
    QVERIFY(pDocument->isModified());
}

void TestFileActs::saveWritesTheProjectWithItsResources()
{
    IDocument *pDocument = activeDocument();
    QVERIFY(pDocument);
    QVERIFY(trigger(Core::Constants::MU_SAVE));
    QVERIFY(!pDocument->isModified());
    QVERIFY(!pDocument->isTempDocument());
    const QString strFolder = path(QStringLiteral("projects/Demo"));
    QVERIFY(QFileInfo(strFolder + QStringLiteral("/Demo.murel")).isFile());
    QVERIFY(QFileInfo(strFolder + QStringLiteral("/Demo_res/photo.png")).isFile());
    QCOMPARE(readFile(strFolder + QStringLiteral("/Demo_res/photo.png")), readFile(m_strImage));
}

void TestFileActs::saveAsMovesTheProject()
{
    IDocument *pDocument = activeDocument();
    QVERIFY(pDocument);
    m_pModals->handlers.push_back(fillProjectDialog(QStringLiteral("Moved"), path(QStringLiteral("projects"))));
    QVERIFY(trigger(Core::Constants::MU_SAVE_AS_PROJECT));
    const QString strFolder = path(QStringLiteral("projects/Moved"));
    QCOMPARE(pDocument->getFileName(), strFolder + QStringLiteral("/Moved.murel"));
    QVERIFY(QFileInfo(strFolder + QStringLiteral("/Moved.murel")).isFile());
    QCOMPARE(readFile(strFolder + QStringLiteral("/Moved_res/photo.png")), readFile(m_strImage));
    // The old place keeps the project as it was saved.
    QVERIFY(QFileInfo(path(QStringLiteral("projects/Demo/Demo.murel"))).isFile());
}

void TestFileActs::saveAsPackageWritesThePackage()
{
    IDocument *pDocument = activeDocument();
    QVERIFY(pDocument);
    const QString strPackage = path(QStringLiteral("projects/Moved/Moved.murelpack"));
    m_files.answers.push_back({strPackage});
    m_pModals->handlers.push_back(clickButton(QMessageBox::Ok));
    QVERIFY(trigger(Core::Constants::MU_SAVE_AS_PACKAGE));
    QCOMPARE(m_files.lsAsked.value(0).strCaption, QStringLiteral("Save as Package"));
    // Offered beside the project, under its name.
    QCOMPARE(m_files.lsAsked.value(0).strDir, strPackage);
    QCOMPARE(m_pModals->lsTexts, QStringList{QStringLiteral("Save to package successfully.")});

    QVERIFY(QFileInfo(strPackage).isFile());
    QVERIFY(!QFileInfo::exists(strPackage + QStringLiteral(".part")));
    QVERIFY(packageTests(strPackage));
    QCOMPARE(packageEntries(strPackage),
             QStringList({QStringLiteral("murel.murel"), QStringLiteral("murel_res/photo.png")}));
    QCOMPARE(packageEntry(strPackage, QStringLiteral("murel_res/photo.png")), readFile(m_strImage));
    // Nothing was written anywhere else (a name the archive was given
    // wrongly lands in the working folder).
    QCOMPARE(listTree(path(QStringLiteral("projects/Moved"))),
             QStringList({QStringLiteral("Moved.murel"), QStringLiteral("Moved.murelpack"),
                          QStringLiteral("Moved_res/photo.png")}));
    QCOMPARE(listTree(path(QStringLiteral("work"))), QStringList());
}

void TestFileActs::openingAPackageImportsTheProject()
{
    // A package that another tool made of the saved project.
    const QString strProject = path(QStringLiteral("projects/Moved/Moved.murel"));
    const QString strPackage = path(QStringLiteral("received/Moved.murelpack"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("received"))));
    QVERIFY(makePackage(strPackage, {{QStringLiteral("murel.murel"), strProject},
                                     {QStringLiteral("murel_res/photo.png"), m_strImage}}));
    QVERIFY(QDir().mkpath(path(QStringLiteral("imported"))));
    m_pModals->handlers.push_back(fillProjectDialog(QStringLiteral("Unpacked"), path(QStringLiteral("imported"))));
    QVERIFY(openAndWait(strPackage));
    const QString strFolder = path(QStringLiteral("imported/Unpacked"));
    IDocument *pDocument = activeDocument();
    QVERIFY(pDocument);
    QCOMPARE(pDocument->getFileName(), strFolder + QStringLiteral("/Unpacked.murel"));
    QCOMPARE(listTree(strFolder), QStringList({QStringLiteral("Unpacked.murel"), QStringLiteral("Unpacked_res/photo.png")}));
    QCOMPARE(readFile(strFolder + QStringLiteral("/Unpacked_res/photo.png")), readFile(m_strImage));
    QCOMPARE(readFile(strFolder + QStringLiteral("/Unpacked.murel")), readFile(strProject));
    QCOMPARE(listTree(path(QStringLiteral("work"))), QStringList());
}

void TestFileActs::thePackageRoundTripGivesTheSameProject()
{
    // Our own package opened and packed again holds the same project.
    const QString strFirst = path(QStringLiteral("projects/Moved/Moved.murelpack"));
    m_pModals->handlers.push_back(fillProjectDialog(QStringLiteral("Again"), path(QStringLiteral("imported"))));
    QVERIFY(openAndWait(strFirst));
    IDocument *pDocument = activeDocument();
    QVERIFY(pDocument);
    QCOMPARE(pDocument->getFileName(), path(QStringLiteral("imported/Again/Again.murel")));
    QCOMPARE(readFile(path(QStringLiteral("imported/Again/Again.murel"))), packageEntry(strFirst, QStringLiteral("murel.murel")));

    const QString strSecond = path(QStringLiteral("imported/Again.murelpack"));
    m_files.answers.push_back({strSecond});
    m_pModals->handlers.push_back(clickButton(QMessageBox::Ok));
    QVERIFY(trigger(Core::Constants::MU_SAVE_AS_PACKAGE));
    QCOMPARE(m_pModals->lsTexts, QStringList{QStringLiteral("Save to package successfully.")});
    QVERIFY(packageTests(strSecond));
    QCOMPARE(packageEntries(strSecond), packageEntries(strFirst));
    for (const QString &strEntry : packageEntries(strFirst))
        QCOMPARE(packageEntry(strSecond, strEntry), packageEntry(strFirst, strEntry));
}

void TestFileActs::closeTheRoundTrip()
{
    IDocument *pDocument = activeDocument();
    QVERIFY(pDocument);
    QCOMPARE(pDocument->getFileName(), path(QStringLiteral("imported/Again/Again.murel")));
    QVERIFY(trigger(Core::Constants::MU_CLOSE));
    // The window goes once the close is through.
    QTRY_VERIFY_WITH_TIMEOUT(
        !DocumentManager::getInstance()->findDocument(path(QStringLiteral("imported/Again/Again.murel"))), kHangGuardMs);
    // The project the packages came from is the one left.
    QCOMPARE(DocumentManager::getInstance()->getDocuments().size(), 1);
    QVERIFY(activeDocument());
    QCOMPARE(activeDocument()->getFileName(), path(QStringLiteral("projects/Moved/Moved.murel")));
}

void TestFileActs::exportWritesThePageSet()
{
    IDocument *pDocument = activeDocument();
    QVERIFY(pDocument);
    const QString strSite = path(QStringLiteral("site"));
    m_files.answers.push_back({strSite});
    m_pModals->handlers.push_back(clickButton(QMessageBox::Cancel));
    QVERIFY(trigger(Core::Constants::MU_EXPORT_HTML));
    QCOMPARE(m_files.lsAsked.value(0).strCaption, QStringLiteral("Export Project To HTML5"));
    const QStringList lsSite = listTree(strSite);
    for (const QString &strFile : {QStringLiteral("Unpacked.html"), QStringLiteral("Unpacked.js"),
                                   QStringLiteral("Unpacked.css"), QStringLiteral("muplayer.js")})
        QVERIFY2(lsSite.contains(strFile), qPrintable(lsSite.join(QLatin1Char(' '))));
    bool bImage = false;
    for (const QString &strFile : lsSite)
        bImage = bImage || (strFile.endsWith(QStringLiteral("photo.png")) && readFile(QDir(strSite).filePath(strFile)) == readFile(m_strImage));
    QVERIFY2(bImage, qPrintable(lsSite.join(QLatin1Char(' '))));
    QVERIFY(readFile(strSite + QStringLiteral("/Unpacked.html")).contains("Unpacked.js"));
}

void TestFileActs::previewWritesAndServesThePreview()
{
    m_lsOpened.clear();
    QVERIFY(trigger(Core::Constants::MU_PREVIEW_PROJECT_IN_BROWSER));
    QCOMPARE(m_lsOpened.size(), 1);
    const QString strPreview = path(QStringLiteral("imported/Unpacked/Unpacked_res/preview"));
    const QStringList lsPreview = listTree(strPreview);
    QVERIFY2(lsPreview.contains(QStringLiteral("Unpacked.html")), qPrintable(lsPreview.join(QLatin1Char(' '))));

    // The browser gets a page of the editor's that forwards it to the
    // preview server on loopback, which serves the page that was written.
    const QUrl opened = m_lsOpened.first();
    QVERIFY2(opened.isLocalFile(), qPrintable(opened.toString()));
    const QString strForward = QString::fromUtf8(readFile(opened.toLocalFile()));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("url=(http://[^\"]+)\"")).match(strForward);
    QVERIFY2(match.hasMatch(), qPrintable(strForward));
    const QUrl url(match.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
    QVERIFY(url.isValid());
    // The site's name stands for loopback, as the browser takes it.
    QUrl loopback = url;
    loopback.setHost(QStringLiteral("127.0.0.1"));
    QNetworkRequest request(loopback);
    request.setRawHeader("Host", QStringLiteral("%1:%2").arg(url.host()).arg(url.port()).toUtf8());
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> pReply(network.get(request));
    QTRY_VERIFY_WITH_TIMEOUT(pReply->isFinished(), kHangGuardMs);
    QCOMPARE(pReply->error(), QNetworkReply::NoError);
    QCOMPARE(pReply->readAll(), readFile(strPreview + QStringLiteral("/Unpacked.html")));
}

void TestFileActs::closeLeavesTheProjectOnDisk()
{
    const QStringList lsBefore = listTree(path(QStringLiteral("imported/Unpacked")));
    QVERIFY(trigger(Core::Constants::MU_CLOSE));
    QTRY_VERIFY_WITH_TIMEOUT(
        !DocumentManager::getInstance()->findDocument(path(QStringLiteral("imported/Unpacked/Unpacked.murel"))), kHangGuardMs);
    QCOMPARE(m_lsHostPrompts, QStringList());
    QStringList lsAfter = listTree(path(QStringLiteral("imported/Unpacked")));
    // Closing takes away the preview, nothing of the project.
    for (const QString &strFile : lsBefore) {
        if (!strFile.contains(QStringLiteral("/preview/")))
            QVERIFY2(lsAfter.contains(strFile), qPrintable(strFile));
    }
    QVERIFY(lsAfter.contains(QStringLiteral("Unpacked.murel")));
    QVERIFY(lsAfter.contains(QStringLiteral("Unpacked_res/photo.png")));
}

void TestFileActs::aReopenedProjectImportsFromItsOwnFolder()
{
    QVERIFY(trigger(Core::Constants::MU_CLOSE));
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
    // A project saved with nothing imported, opened again: its imports
    // start where it lies, not in a general folder its file names.
    m_pModals->handlers.push_back(fillProjectDialog(QStringLiteral("Plain"), path(QStringLiteral("projects"))));
    QVERIFY(trigger(Core::Constants::MU_NEW));
    QVERIFY(trigger(Core::Constants::MU_SAVE));
    const QString strProject = path(QStringLiteral("projects/Plain/Plain.murel"));
    QVERIFY(QFileInfo(strProject).isFile());
    QVERIFY(trigger(Core::Constants::MU_CLOSE));
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);

    QVERIFY(openAndWait(strProject));
    QCOMPARE(importDialogFolder(), path(QStringLiteral("projects/Plain")));
    QVERIFY(trigger(Core::Constants::MU_CLOSE));
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
}

namespace {

QString sampleProject()
{
    return qEnvironmentVariable("MUREL_SOURCE_DIR") + QStringLiteral("/examples/FirstProject/FirstProject.murel");
}

// The project files the sources hold: the sample and every test fixture.
QStringList projectFixtures()
{
    const QString strSource = qEnvironmentVariable("MUREL_SOURCE_DIR");
    QStringList lsFiles{sampleProject()};
    QDirIterator it(strSource + QStringLiteral("/tests"), {QStringLiteral("*.murel")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        lsFiles << it.next();
    lsFiles.sort();
    return lsFiles;
}

// The sample with its import and export folders set to the given ones, the
// rest of its bytes as they are.
QByteArray sampleWithFolders(const QMap<int, QString> &mapFolders)
{
    QByteArray baBytes = readFile(sampleProject());
    for (auto it = mapFolders.cbegin(); it != mapFolders.cend(); ++it) {
        const QByteArray baEmpty = QStringLiteral("\"%1\":\"\"").arg(it.key()).toUtf8();
        if (!baBytes.contains(baEmpty))
            return {};
        baBytes.replace(baEmpty, QStringLiteral("\"%1\":\"%2\"").arg(it.key()).arg(it.value()).toUtf8());
    }
    return baBytes;
}

} // namespace

QString TestFileActs::placeFixture(const QString &strSource, const QByteArray &baBytes)
{
    const QString strFolder = path(QStringLiteral("fixtures/%1").arg(QDir(path(QStringLiteral("fixtures"))).count()));
    const QFileInfo source(strSource);
    const QString strResources = source.completeBaseName() + QStringLiteral("_res");
    if (!QDir().mkpath(strFolder + QLatin1Char('/') + strResources))
        return {};
    for (const QString &strFile : listTree(source.absoluteDir().filePath(strResources))) {
        const QString strTarget = strFolder + QLatin1Char('/') + strResources + QLatin1Char('/') + strFile;
        if (!QDir().mkpath(QFileInfo(strTarget).absolutePath())
            || !QFile::copy(source.absoluteDir().filePath(strResources + QLatin1Char('/') + strFile), strTarget))
            return {};
    }
    const QString strFile = strFolder + QLatin1Char('/') + source.fileName();
    QFile file(strFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(baBytes) != baBytes.size())
        return {};
    // Long ago, so that a save shows in the file's time.
    file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), QFileDevice::FileModificationTime);
    return strFile;
}

void TestFileActs::savingAnOpenedProjectKeepsItsBytes_data()
{
    QTest::addColumn<QString>("strSource");
    QTest::addColumn<QByteArray>("baBytes");
    const QString strSources = qEnvironmentVariable("MUREL_SOURCE_DIR");
    for (const QString &strFile : projectFixtures())
        QTest::newRow(qPrintable(QDir(strSources).relativeFilePath(strFile))) << strFile << readFile(strFile);
    // Folders of another computer, and of this one, are kept as they are.
    QTest::newRow("another machine's home")
        << sampleProject() << sampleWithFolders({{1001, QStringLiteral("/home/ada/Documents")},
                              {1005, QStringLiteral("/home/ada/Pictures")},
                              {1013, QStringLiteral("/home/ada/Pictures")},
                              {1014, QStringLiteral("/home/ada/Music")},
                              {1015, QStringLiteral("/home/ada/Videos")},
                              {1017, QStringLiteral("/home/ada/Documents")}});
    QTest::newRow("this computer's own folders")
        << sampleProject() << sampleWithFolders({{1013, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)},
                              {1014, QStandardPaths::writableLocation(QStandardPaths::MusicLocation)},
                              {1017, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}});
}

void TestFileActs::savingAnOpenedProjectKeepsItsBytes()
{
    QFETCH(QString, strSource);
    QFETCH(QByteArray, baBytes);
    QVERIFY(!baBytes.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
    const QString strProject = placeFixture(strSource, baBytes);
    QVERIFY(!strProject.isEmpty());
    const QDateTime placed = QFileInfo(strProject).lastModified();

    QVERIFY(openAndWait(strProject));
    IDocument *pDocument = activeDocument();
    QVERIFY(pDocument);
    QCOMPARE(pDocument->getFileName(), strProject);
    QVERIFY(trigger(Core::Constants::MU_SAVE));
    QVERIFY(!pDocument->isModified());
    QVERIFY2(QFileInfo(strProject).lastModified() > placed, "the project was written");
    QVERIFY(trigger(Core::Constants::MU_CLOSE));
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);

    const QByteArray baSaved = readFile(strProject);
    int nAt = 0;
    while (nAt < baSaved.size() && nAt < baBytes.size() && baSaved.at(nAt) == baBytes.at(nAt))
        ++nAt;
    const QString strDiffers = QStringLiteral("differs at byte %1: was …%2…, saved …%3…")
                                   .arg(nAt)
                                   .arg(QString::fromUtf8(baBytes.mid(qMax(0, nAt - 40), 120)),
                                        QString::fromUtf8(baSaved.mid(qMax(0, nAt - 40), 120)));
    // Seeds of the project harness that no editor wrote: a record that
    // lacks keys is completed, and a base value that disagrees with the
    // element's own key at the shown time takes the key's value.
    static const QStringList lsSeedsNoEditorWrote{
        QStringLiteral("crash-keys-at-one-time.murel"), QStringLiteral("custom-loader.murel"),
        QStringLiteral("scenes.murel"), QStringLiteral("timeline-without-layouts.murel")};
    if (strSource.contains(QStringLiteral("/fuzz/")) && lsSeedsNoEditorWrote.contains(QFileInfo(strSource).fileName()))
        QEXPECT_FAIL("", "completed and made consistent on the first save", Continue);
    QVERIFY2(baSaved == baBytes, qPrintable(strDiffers));

    // What the editor wrote, it writes again.
    QVERIFY(openAndWait(strProject));
    QVERIFY(trigger(Core::Constants::MU_SAVE));
    QVERIFY(trigger(Core::Constants::MU_CLOSE));
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
    QCOMPARE(readFile(strProject), baSaved);
}

void TestFileActs::aFolderTheFileNamesAloneIsNotOffered()
{
    // A received project names a folder of this computer that is there
    // (the test's pictures): it is written back, never offered.
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
    const QString strPictures = QFileInfo(m_strImage).absolutePath();
    const QByteArray baBytes = sampleWithFolders({{1012, strPictures}, {1013, strPictures}});
    const QString strProject = placeFixture(sampleProject(), baBytes);
    QVERIFY(!strProject.isEmpty());
    QVERIFY(openAndWait(strProject));
    QCOMPARE(importDialogFolder(), QFileInfo(strProject).absolutePath());

    QVERIFY(trigger(Core::Constants::MU_SAVE));
    QCOMPARE(readFile(strProject), baBytes);
    QVERIFY(trigger(Core::Constants::MU_CLOSE));
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
}

QString TestFileActs::longProject(bool bCompressible)
{
    if (m_mapLongProjects.contains(bCompressible))
        return m_mapLongProjects.value(bCompressible);
    const QString strKind = bCompressible ? QStringLiteral("Zeros") : QStringLiteral("Noise");
    // Zero bytes are a hole of the disk; the noise is written.
    const QString strSource = path(QStringLiteral("long-sources/%1.bin").arg(strKind.toLower()));
    constexpr qint64 kSize = qint64(24) << 20;
    QFile source(strSource);
    if (!QDir().mkpath(QFileInfo(strSource).absolutePath()) || !source.open(QIODevice::WriteOnly))
        return {};
    if (bCompressible) {
        if (!source.resize(kSize))
            return {};
    } else {
        QVector<quint32> vecNoise(int(kSize / 4));
        QRandomGenerator::global()->fillRange(vecNoise.data(), vecNoise.size());
        if (source.write(reinterpret_cast<const char *>(vecNoise.constData()), kSize) != kSize)
            return {};
    }
    source.close();
    if (!QDir().mkpath(path(QStringLiteral("long"))))
        return {};
    m_pModals->handlers.push_back(fillProjectDialog(QStringLiteral("Long%1").arg(strKind), path(QStringLiteral("long"))));
    if (!trigger(Core::Constants::MU_NEW) || !activeDocument() || !resourcePanel())
        return {};
    m_files.answers.push_back({strSource});
    if (!QMetaObject::invokeMethod(resourcePanel(), "onAddFromFile") || !trigger(Core::Constants::MU_SAVE))
        return {};
    const QString strProject = activeDocument()->getFileName();
    if (!trigger(Core::Constants::MU_CLOSE)
        || !QTest::qWaitFor([] { return DocumentManager::getInstance()->getDocuments().isEmpty(); }, kHangGuardMs))
        return {};
    const QString strStored = QFileInfo(strProject).absolutePath() + QStringLiteral("/Long%1_res/%2")
                                                                          .arg(strKind, QFileInfo(strSource).fileName());
    if (QFileInfo(strStored).size() != kSize)
        return {};
    m_mapLongProjects.insert(bCompressible, strProject);
    return strProject;
}

QString TestFileActs::longPackage(bool bCompressible)
{
    if (m_mapLongPackages.contains(bCompressible))
        return m_mapLongPackages.value(bCompressible);
    const QString strProject = longProject(bCompressible);
    if (strProject.isEmpty())
        return {};
    const QFileInfo project(strProject);
    const QString strResources = project.absolutePath() + QLatin1Char('/') + project.completeBaseName() + QStringLiteral("_res");
    QList<QPair<QString, QString>> lsEntries{{QStringLiteral("murel.murel"), strProject}};
    for (const QString &strFile : QDir(strResources).entryList(QDir::Files))
        lsEntries << qMakePair(QStringLiteral("murel_res/") + strFile, strResources + QLatin1Char('/') + strFile);
    const QString strPackage = path(QStringLiteral("long-received/%1.murelpack").arg(project.completeBaseName()));
    if (!QDir().mkpath(QFileInfo(strPackage).absolutePath()) || !makePackage(strPackage, lsEntries))
        return {};
    m_mapLongPackages.insert(bCompressible, strPackage);
    return strPackage;
}

void TestFileActs::holdAndAbortAt(AbortAt eAt, Held *pHeld)
{
    if (eAt == AbortAt::Never) {
        MULongWorkSteps::setHook({});
        return;
    }
    MULongWorkSteps::setHook([this, eAt, pHeld](qint64 nDone, qint64 nTotal, const std::function<bool()> &fnCancelled) {
        if (nDone > pHeld->nMostDone)
            pHeld->nMostDone = nDone;
        const bool bThere = eAt == AbortAt::Start ? nDone == 0
            : eAt == AbortAt::End                 ? nDone >= nTotal
                                                  : nDone * 3 >= nTotal && nDone < nTotal;
        if (!bThere || pHeld->bHeld.exchange(true))
            return;
        pHeld->nDone = nDone;
        pHeld->nTotal = nTotal;
        // Work held on the main thread would hold the window with it.
        if (QThread::currentThread() == qApp->thread()) {
            pHeld->bOnMainThread = true;
            return;
        }
        QMetaObject::invokeMethod(this, [this, pHeld] { abortShownProgress(pHeld); }, Qt::QueuedConnection);
        // The work waits for its Abort, and the window keeps going meanwhile.
        holdUntil([&] { return fnCancelled() || pHeld->bGiveUp; });
    });
}

void TestFileActs::holdRemovals(const std::shared_ptr<HeldRemoval> &pHeld)
{
    MULongWorkSteps::setRemovalHook([pHeld](const QString &strFolder) {
        if (!pHeld->bAsked) {
            pHeld->strFolder = strFolder;
            pHeld->bAsked = true;
        }
        holdUntil([&] { return pHeld->bRelease.load(); });
    });
}

void TestFileActs::abortShownProgress(Held *pHeld)
{
    QProgressDialog *pDialog = shownProgress();
    pHeld->bSawProgress = pDialog != nullptr;
    if (!pDialog) {
        pHeld->bGiveUp = true;
        return;
    }
    // The bar shows where the work stands, in the unit the work counts.
    // Looked at again from the event loop rather than waited for here: this
    // may run inside the bar's own follow-up, whose timer does not fire
    // again until it returns.
    const int nExpected = shownPercent(pHeld->nDone, pHeld->nTotal);
    if (pHeld->barGuard.isForever())
        pHeld->barGuard.setRemainingTime(kHangGuardMs);
    if (pDialog->value() < nExpected && !pHeld->barGuard.hasExpired()) {
        QTimer::singleShot(10, this, [this, pHeld] { abortShownProgress(pHeld); });
        return;
    }
    pHeld->bBarFollowed = pDialog->value() >= nExpected;
    pHeld->nValueAtAbort = pDialog->value();
    m_pModals->stopFollowing();
    if (pHeld->bByEscape) {
        QTest::keyClick(pDialog, Qt::Key_Escape);
        return;
    }
    auto *pAbort = pDialog->findChild<QPushButton *>();
    if (!pAbort || pAbort->text() != QStringLiteral("Abort")) {
        pHeld->bGiveUp = true;
        return;
    }
    pAbort->click();
}

void TestFileActs::longActsShowProgressAndAbortLeavesWhatWasThere_data()
{
    QTest::addColumn<LongAct>("eAct");
    QTest::addColumn<bool>("bCompressible");
    QTest::addColumn<AbortAt>("eAt");
    const struct {
        const char *pszAct;
        LongAct eAct;
    } kActs[] = {{"save as package", LongAct::SaveAsPackage},
                 {"open a package", LongAct::OpenPackage},
                 {"save as", LongAct::SaveAs}};
    const struct {
        const char *pszWhen;
        AbortAt eAt;
    } kWhen[] = {{"abort at the start", AbortAt::Start},
                 {"abort in the middle", AbortAt::Middle},
                 {"abort at the end", AbortAt::End},
                 {"to its end", AbortAt::Never}};
    for (const auto &act : kActs) {
        for (const bool bCompressible : {true, false}) {
            for (const auto &when : kWhen) {
                QTest::addRow("%s of %s, %s", act.pszAct, bCompressible ? "zeros" : "noise", when.pszWhen)
                    << act.eAct << bCompressible << when.eAt;
            }
        }
    }
    // Escape is Abort too, also while a package unpacks.
    QTest::addRow("open a package of noise, Escape in the middle") << LongAct::OpenPackage << false
                                                                   << AbortAt::EscapeInTheMiddle;
}

void TestFileActs::longActsShowProgressAndAbortLeavesWhatWasThere()
{
    QFETCH(LongAct, eAct);
    QFETCH(bool, bCompressible);
    QFETCH(AbortAt, eAt);
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
    const QString strProject = longProject(bCompressible);
    QVERIFY(!strProject.isEmpty());
    const bool bAborted = eAt != AbortAt::Never;
    const QString strRow = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("\\W+")),
                                                                                  QStringLiteral("-"));
    Held held;
    held.bByEscape = eAt == AbortAt::EscapeInTheMiddle;
    // An aborted act's private folder is taken away after the act ended:
    // held here until the row saw that.
    const auto pRemoval = std::make_shared<HeldRemoval>();
    if (bAborted)
        holdRemovals(pRemoval);
    // Whatever a row ends with, the next starts with no project open.
    struct Unhook {
        std::shared_ptr<HeldRemoval> pRemoval;
        ~Unhook()
        {
            pRemoval->bRelease = true;
            MULongWorkSteps::setRemovalHook({});
            MULongWorkSteps::setHook({});
            if (activeDocument() && trigger(Core::Constants::MU_CLOSE)
                && !QTest::qWaitFor([] { return DocumentManager::getInstance()->getDocuments().isEmpty(); },
                                    kHangGuardMs))
                qWarning("a project of the row stayed open");
        }
    } unhook{pRemoval};
    // The act has ended with its progress closed while its private folder
    // is still being taken away; then that folder goes.
    auto releaseRemoval = [&pRemoval] {
        if (!QTest::qWaitFor([&pRemoval] { return pRemoval->bAsked.load(); }, kHangGuardMs))
            return QStringLiteral("no removal was left to run after the act");
        if (!QFileInfo::exists(pRemoval->strFolder))
            return QStringLiteral("the act waited for the removal of ") + pRemoval->strFolder;
        if (shownProgress())
            return QStringLiteral("the progress stayed up after the act");
        pRemoval->bRelease = true;
        if (!QTest::qWaitFor([&pRemoval] { return !QFileInfo::exists(pRemoval->strFolder); }, kHangGuardMs))
            return QStringLiteral("the removal did not end: ") + pRemoval->strFolder;
        return QString();
    };

    if (eAct == LongAct::SaveAs) {
        QVERIFY(openAndWait(strProject));
        IDocument *pDocument = activeDocument();
        QVERIFY(pDocument);
        const QByteArray baProject = readFile(strProject);
        const QStringList lsProjectBefore = listTree(QFileInfo(strProject).absolutePath());
        const QString strLocation = path(QStringLiteral("long-moved/") + strRow);
        QVERIFY(QDir().mkpath(strLocation));
        const QMap<QString, QVariant> settingsBefore = settingsNow();
        m_pModals->handlers.push_back(fillProjectDialog(QStringLiteral("Moved"), strLocation));
        m_pModals->lsProgressValues.clear();
        holdAndAbortAt(eAt, &held);
        QCOMPARE(trigger(Core::Constants::MU_SAVE_AS_PROJECT), true);
        MULongWorkSteps::setHook({});

        if (bAborted) {
            QCOMPARE(m_pModals->lsTexts, QStringList());
            const QString strRemoval = releaseRemoval();
            QVERIFY2(strRemoval.isEmpty(), qPrintable(strRemoval));
            // The project stays where it was, as it was; nothing is left
            // where it was to go (once the folder made for it is gone too).
            QTRY_VERIFY_WITH_TIMEOUT(QDir(strLocation).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                                     kHangGuardMs);
            QCOMPARE(pDocument->getFileName(), strProject);
            QCOMPARE(readFile(strProject), baProject);
            QCOMPARE(listTree(QFileInfo(strProject).absolutePath()), lsProjectBefore);
            QCOMPARE(QDir(strLocation).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
            QVERIFY2(settingsNow() == settingsBefore, qPrintable(changedSettings(settingsBefore, settingsNow())));
        } else {
            QCOMPARE(m_pModals->lsTexts, QStringList());
            QCOMPARE(pDocument->getFileName(), strLocation + QStringLiteral("/Moved/Moved.murel"));
            QCOMPARE(listTree(strLocation).size(), 2);
            QCOMPARE(readFile(strProject), baProject);
        }
        QVERIFY(trigger(Core::Constants::MU_CLOSE));
    } else if (eAct == LongAct::SaveAsPackage) {
        QVERIFY(openAndWait(strProject));
        IDocument *pDocument = activeDocument();
        QVERIFY(pDocument);
        const bool bModified = pDocument->isModified();
        // An earlier package of that name stays as it was unless a new one
        // is complete.
        const QString strFolder = path(QStringLiteral("long-packages/") + strRow);
        const QString strPackage = strFolder + QStringLiteral("/Long.murelpack");
        QVERIFY(QDir().mkpath(strFolder));
        QFile old(strPackage);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an earlier package") > 0);
        old.close();
        const QStringList lsBefore = listTree(strFolder);
        const QMap<QString, QVariant> settingsBefore = settingsNow();

        m_files.answers.push_back({strPackage});
        if (!bAborted)
            m_pModals->handlers.push_back(clickButton(QMessageBox::Ok));
        m_pModals->lsProgressValues.clear();
        holdAndAbortAt(eAt, &held);
        QVERIFY(trigger(Core::Constants::MU_SAVE_AS_PACKAGE));
        MULongWorkSteps::setHook({});

        if (bAborted) {
            QCOMPARE(m_pModals->lsTexts, QStringList());
            const QString strRemoval = releaseRemoval();
            QVERIFY2(strRemoval.isEmpty(), qPrintable(strRemoval));
            QCOMPARE(readFile(strPackage), QByteArray("an earlier package"));
            QCOMPARE(listTree(strFolder), lsBefore);
            QVERIFY2(settingsNow() == settingsBefore, qPrintable(changedSettings(settingsBefore, settingsNow())));
        } else {
            QCOMPARE(m_pModals->lsTexts, QStringList{QStringLiteral("Save to package successfully.")});
            QVERIFY(packageTests(strPackage));
            QCOMPARE(packageEntries(strPackage).size(), 2);
        }
        QCOMPARE(pDocument->isModified(), bModified);
        QVERIFY(trigger(Core::Constants::MU_CLOSE));
    } else {
        const QString strPackage = longPackage(bCompressible);
        QVERIFY(!strPackage.isEmpty());
        // The project goes into a folder of its own, made for it, with the
        // location asked to be the default from now on.
        const QString strLocation = path(QStringLiteral("long-imported/") + strRow);
        const QStringList lsBefore = listTree(path(QStringLiteral("long-imported")));
        const QMap<QString, QVariant> settingsBefore = settingsNow();
        m_pModals->handlers.push_back(fillProjectDialog(QStringLiteral("Unpacked"), strLocation, true));
        // The folder does not exist yet: the dialog asks to make it.
        m_pModals->handlers.push_back(clickButton(QMessageBox::Yes));
        m_pModals->lsProgressValues.clear();
        holdAndAbortAt(eAt, &held);
        const bool bOpened = openAndWait(strPackage);
        MULongWorkSteps::setHook({});
        QCOMPARE(bOpened, !bAborted);

        QCOMPARE(m_pModals->lsTexts.filter(QStringLiteral("does not exist")).size(), 1);
        if (bAborted) {
            QCOMPARE(m_pModals->lsTexts.size(), 1);
            QCOMPARE(DocumentManager::getInstance()->getDocuments().size(), 0);
            const QString strRemoval = releaseRemoval();
            QVERIFY2(strRemoval.isEmpty(), qPrintable(strRemoval));
            // The folders made for the project go after what was unpacked.
            QTRY_VERIFY2_WITH_TIMEOUT(!QFileInfo::exists(strLocation),
                                      qPrintable(listTree(strLocation).join(QLatin1Char(' '))), kHangGuardMs);
            QCOMPARE(listTree(path(QStringLiteral("long-imported"))), lsBefore);
            QVERIFY2(settingsNow() == settingsBefore, qPrintable(changedSettings(settingsBefore, settingsNow())));
        } else {
            QCOMPARE(activeDocument()->getFileName(), strLocation + QStringLiteral("/Unpacked/Unpacked.murel"));
            const QStringList lsUnpacked = listTree(strLocation);
            QCOMPARE(lsUnpacked.size(), 2);
            // Asked for, the default location is kept once the project is there.
            QVERIFY(settingsNow() != settingsBefore);
            QVERIFY(settingsNow().values().contains(strLocation));
            QVERIFY(trigger(Core::Constants::MU_CLOSE));
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
    if (bAborted) {
        QVERIFY2(!held.bOnMainThread, "the work ran off the main thread");
        // The work stopped in the piece it was in when Abort reached it: a
        // big entry is not read or written to its end first.
        QVERIFY2(held.nMostDone == held.nDone, qPrintable(QStringLiteral("the work went on from %1 to %2 of %3 units")
                                                              .arg(held.nDone).arg(held.nMostDone).arg(held.nTotal)));
        QVERIFY2(held.bSawProgress, "the progress was shown while the work ran");
        QVERIFY2(held.bBarFollowed, qPrintable(QStringLiteral("the bar showed %1 of %2 units done as %3")
                                                   .arg(held.nDone).arg(held.nTotal).arg(held.nValueAtAbort)));
    }
    // The bar only went forward, and a whole act took it to its end.
    QVERIFY(!m_pModals->lsProgressValues.isEmpty());
    const QList<int> lsValues = m_pModals->lsProgressValues.last();
    QStringList lsShown;
    for (int nValue : lsValues)
        lsShown << QString::number(nValue);
    QVERIFY2(std::is_sorted(lsValues.cbegin(), lsValues.cend()),
             qPrintable(QStringLiteral("went back: ") + lsShown.join(QLatin1Char(' '))));
    if (!bAborted)
        QCOMPARE(lsValues.last(), m_pModals->nProgressMaximum);
    else if (eAt == AbortAt::End)
        QCOMPARE(held.nValueAtAbort, m_pModals->nProgressMaximum);
}

void TestFileActs::anUnfinishedSaveAsKeepsTheFoldersTheAuthorHad_data()
{
    QTest::addColumn<bool>("bAborted");
    QTest::addColumn<ProjectFolder>("eFolder");
    const struct {
        const char *pszFolder;
        ProjectFolder eFolder;
    } kFolders[] = {{"an empty folder the author made", ProjectFolder::Empty},
                    {"a folder holding the author's files", ProjectFolder::Filled},
                    {"a folder the dialog makes", ProjectFolder::New}};
    for (const bool bAborted : {true, false}) {
        for (const auto &folder : kFolders)
            QTest::addRow("%s Save As into %s", bAborted ? "aborted" : "failed", folder.pszFolder)
                << bAborted << folder.eFolder;
    }
}

void TestFileActs::anUnfinishedSaveAsKeepsTheFoldersTheAuthorHad()
{
    QFETCH(bool, bAborted);
    QFETCH(ProjectFolder, eFolder);
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
    const QString strProject = longProject(true);
    QVERIFY(!strProject.isEmpty());
    QVERIFY(openAndWait(strProject));
    const QByteArray baProject = readFile(strProject);
    const QString strLocation = path(QStringLiteral("unfinished/%1").arg(QTest::currentDataTag()));
    const QString strFolder = strLocation + QStringLiteral("/Moved");
    QVERIFY(QDir().mkpath(eFolder == ProjectFolder::New ? strLocation : strFolder));
    if (eFolder == ProjectFolder::Filled) {
        QFile notes(strFolder + QStringLiteral("/notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("the author's notes") > 0);
    }
    const QStringList lsBefore = MurelTest::listEntries(strLocation);

    m_pModals->handlers.push_back(fillProjectDialog(QStringLiteral("Moved"), strLocation));
    Held held;
    std::atomic<bool> bBlocked{false};
    if (bAborted) {
        holdAndAbortAt(AbortAt::Middle, &held);
    } else {
        // Halfway through, a folder takes the name its copy is to get, so
        // that the copy cannot be put in place.
        MULongWorkSteps::setHook([strFolder, &bBlocked](qint64 nDone, qint64 nTotal, const std::function<bool()> &) {
            if (nDone * 2 < nTotal || bBlocked.exchange(true))
                return;
            const QStringList lsStaging =
                QDir(strFolder).entryList({QStringLiteral(".murel-save-*")}, QDir::Dirs | QDir::Hidden);
            if (lsStaging.size() == 1)
                QDir().mkpath(strFolder + QLatin1Char('/') + lsStaging.first() + QStringLiteral("/Moved_res/zeros.bin"));
        });
        m_pModals->handlers.push_back(clickButton(QMessageBox::Ok));
    }
    // Whatever the row ends with, the next starts with no project open.
    struct Unhook {
        ~Unhook()
        {
            MULongWorkSteps::setHook({});
            if (activeDocument() && trigger(Core::Constants::MU_CLOSE)
                && !QTest::qWaitFor([] { return DocumentManager::getInstance()->getDocuments().isEmpty(); },
                                    kHangGuardMs))
                qWarning("a project of the row stayed open");
        }
    } unhook;
    QVERIFY(trigger(Core::Constants::MU_SAVE_AS_PROJECT));
    MULongWorkSteps::setHook({});
    QVERIFY(bAborted ? held.bSawProgress : bBlocked.load());

    IDocument *pDocument = activeDocument();
    QVERIFY(pDocument);
    QCOMPARE(pDocument->getFileName(), strProject);
    QCOMPARE(readFile(strProject), baProject);
    QCOMPARE(m_pModals->lsTexts.size(), bAborted ? 0 : 1);
    // Once the act's own folder is gone, the place is as the author had it.
    QTRY_COMPARE_WITH_TIMEOUT(MurelTest::listEntries(strLocation), lsBefore, kHangGuardMs);
}

namespace {

// The descriptors the process holds now.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

} // namespace

// Holding a project open costs a few descriptors, whatever its number of
// resource files: one of 20,000 small pictures opens, plays, saves and
// closes beside another, under a descriptor limit far below its number of
// files.
void TestFileActs::aProjectOfTwentyThousandResourceFilesOpensBesideAnother()
{
    constexpr int kFiles = 20000;
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
    const QString strOther = placeFixture(sampleProject(), readFile(sampleProject()));
    QVERIFY(!strOther.isEmpty());
    // The sample with the pictures added to its resources.
    const QString strMany = path(QStringLiteral("many/Many.murel"));
    const QString strResources = path(QStringLiteral("many/Many_res"));
    QVERIFY(QDir().mkpath(strResources));
    QJsonObject joProject = QJsonDocument::fromJson(readFile(sampleProject())).object();
    QJsonObject joDocument = joProject.value(QStringLiteral("document")).toObject();
    QJsonArray jaResources = joDocument.value(QStringLiteral("resources")).toArray();
    for (const QJsonValue &jvResource : qAsConst(jaResources)) {
        const QString strName = jvResource.toObject().value(QStringLiteral("fileName")).toString();
        QVERIFY(QFile::copy(QFileInfo(sampleProject()).absolutePath() + QStringLiteral("/FirstProject_res/") + strName,
                            strResources + QLatin1Char('/') + strName));
    }
    const QByteArray baPicture = readFile(m_strImage);
    for (int i = 0; i < kFiles; ++i) {
        const QString strName = QStringLiteral("p%1.png").arg(i, 5, 10, QLatin1Char('0'));
        QFile file(strResources + QLatin1Char('/') + strName);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(baPicture) == baPicture.size());
        jaResources.append(QJsonObject{{QStringLiteral("dataSize"), baPicture.size()},
                                       {QStringLiteral("deleted"), false},
                                       {QStringLiteral("fileName"), strName},
                                       {QStringLiteral("id"), 100 + i},
                                       {QStringLiteral("name"), strName},
                                       {QStringLiteral("type"), 0},
                                       {QStringLiteral("uuid"), QUuid::createUuid().toString()}});
    }
    joDocument.insert(QStringLiteral("resources"), jaResources);
    joProject.insert(QStringLiteral("document"), joDocument);
    {
        QFile file(strMany);
        const QByteArray baProject = QJsonDocument(joProject).toJson(QJsonDocument::Compact);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(baProject) == baProject.size());
    }

    QVERIFY(openAndWait(strOther));
    // The limit: what the editor holds with one project open, and a margin
    // that a descriptor per file would pass ten times over.
    const int nWithOne = openDescriptors();
    struct rlimit was;
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &was), 0);
    struct rlimit lowered = was;
    lowered.rlim_cur = rlim_t(nWithOne + kFiles / 10);
    QVERIFY(lowered.rlim_cur <= was.rlim_max);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    struct Restore {
        struct rlimit limit;
        ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{was};

    QVERIFY(openAndWait(strMany));
    IDocument *pMany = activeDocument();
    QVERIFY(pMany);
    QCOMPARE(pMany->getFileName(), strMany);
    QCOMPARE(DocumentManager::getInstance()->getDocuments().size(), 2);
    // A second project costs what the first did: its pages and a few
    // folders, nothing per file.
    const int nWithBoth = openDescriptors();
    QVERIFY2(nWithBoth - nWithOne < kFiles / 100,
             qPrintable(QStringLiteral("%1 descriptors with one project, %2 with both").arg(nWithOne).arg(nWithBoth)));

    // Plays: the play action starts the timeline (its icon turns to the
    // pause one) and stops it again.
    ContextAction *pPlayAction = ActionManager::getAction(QStringLiteral("Timeline.Play"));
    QAction *pPlay = pPlayAction ? pPlayAction->getAction() : nullptr;
    QVERIFY(pPlay && pPlay->isEnabled());
    const qint64 nStopped = pPlay->icon().cacheKey();
    pPlay->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(pPlay->icon().cacheKey() != nStopped, kHangGuardMs);
    pPlay->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pPlay->icon().cacheKey(), nStopped, kHangGuardMs);

    // Saves, with one picture more.
    QWidget *pPanel = resourcePanel();
    QVERIFY(pPanel);
    m_files.answers.push_back({m_strImage});
    QVERIFY(QMetaObject::invokeMethod(pPanel, "onAddFromFile"));
    QVERIFY(pMany->isModified());
    QVERIFY(trigger(Core::Constants::MU_SAVE));
    QVERIFY(!pMany->isModified());
    const QJsonArray jaSaved = QJsonDocument::fromJson(readFile(strMany))
                                   .object()
                                   .value(QStringLiteral("document"))
                                   .toObject()
                                   .value(QStringLiteral("resources"))
                                   .toArray();
    QCOMPARE(jaSaved.size(), jaResources.size() + 1);
    QCOMPARE(readFile(strResources + QStringLiteral("/photo.png")), baPicture);

    // Closes; the other stays open and is still saved.
    QVERIFY(trigger(Core::Constants::MU_CLOSE));
    QTRY_VERIFY_WITH_TIMEOUT(!DocumentManager::getInstance()->findDocument(strMany), kHangGuardMs);
    IDocument *pOther = activeDocument();
    QVERIFY(pOther);
    QCOMPARE(pOther->getFileName(), strOther);
    m_files.answers.push_back({m_strImage});
    QVERIFY(QMetaObject::invokeMethod(resourcePanel(), "onAddFromFile"));
    QVERIFY(trigger(Core::Constants::MU_SAVE));
    QVERIFY(!pOther->isModified());
    QVERIFY(trigger(Core::Constants::MU_CLOSE));
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
    QCOMPARE(m_lsHostPrompts, QStringList());
}

QString TestFileActs::leaveBy(Leave eLeave, int nChannelPipe)
{
    MainWindow *pWindow = m_pHost->mainWindow();
    switch (eLeave) {
    case Leave::Key: {
        // To the window that has the keyboard, as the author's keys go.
        QWindow *pFocus = QGuiApplication::focusWindow();
        QTest::keyClick(pFocus ? pFocus : pWindow->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        return QString();
    }
    case Leave::CloseButton:
        // As the window manager hands the button's press on.
        pWindow->windowHandle()->close();
        return QString();
    case Leave::Menu: {
        QMenuBar *pBar = pWindow->menuBar();
        QAction *pFileTitle = nullptr;
        for (QAction *pTitle : pBar->actions())
            if (pTitle->menu() && pTitle->text() == QStringLiteral("&File"))
                pFileTitle = pTitle;
        if (!pFileTitle)
            return QStringLiteral("no File menu");
        const QPoint ptTitle = pBar->mapTo(pWindow, pBar->actionGeometry(pFileTitle).center());
        QTest::mouseClick(pWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, ptTitle);
        QMenu *pFile = pFileTitle->menu();
        if (!QTest::qWaitFor([pFile] { return pFile->isVisible(); }, kHangGuardMs))
            return QStringLiteral("the File menu did not open");
        QAction *pExit = nullptr;
        for (QAction *pEntry : pFile->actions())
            if (pEntry->text() == QStringLiteral("E&xit"))
                pExit = pEntry;
        if (!pExit || !pFile->windowHandle())
            return QStringLiteral("no Exit in the File menu");
        QTest::mouseClick(pFile->windowHandle(), Qt::LeftButton, Qt::NoModifier, pFile->actionGeometry(pExit).center());
        return QString();
    }
    case Leave::ActionChannel:
        if (::write(nChannelPipe, "File.Exit\n", 10) != 10)
            return QStringLiteral("the channel's pipe took no line");
        return QString();
    }
    return QStringLiteral("no such way");
}

void TestFileActs::everyWayToLeaveDuringALongActAbortsItAndLeaves_data()
{
    QTest::addColumn<Leave>("eLeave");
    QTest::addColumn<LongAct>("eAct");
    const struct {
        const char *pszWay;
        Leave eLeave;
    } kWays[] = {{"Ctrl+Q", Leave::Key},
                 {"the close button", Leave::CloseButton},
                 {"File > Exit", Leave::Menu},
                 {"File.Exit on the action channel", Leave::ActionChannel}};
    const struct {
        const char *pszAct;
        LongAct eAct;
    } kActs[] = {{"an export to HTML5", LongAct::Export},
                 {"a save as", LongAct::SaveAs},
                 {"a save as package", LongAct::SaveAsPackage},
                 {"a package opening", LongAct::OpenPackage}};
    for (const auto &way : kWays) {
        for (const auto &act : kActs)
            QTest::addRow("%s during %s", way.pszWay, act.pszAct) << way.eLeave << act.eAct;
    }
}

void TestFileActs::everyWayToLeaveDuringALongActAbortsItAndLeaves()
{
    QFETCH(Leave, eLeave);
    QFETCH(LongAct, eAct);
    MainWindow *pWindow = m_pHost->mainWindow();
    // Qt's offscreen platform names no key for Quit; a Linux desktop's is
    // Ctrl+Q, and the author may give File > Exit a key of their own.
    ContextAction *pExit = ActionManager::getAction(QString::fromLatin1(Core::Constants::MU_EXIT));
    QVERIFY(pExit);
    if (pExit->getShortcuts().isEmpty())
        pExit->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The editor comes back for what follows, as the author starts it
    // again, with no project open whatever the row ended with.
    struct ShowAgain {
        MainWindow *pWindow;
        ~ShowAgain()
        {
            if (!pWindow->isVisible()) {
                pWindow->show();
                if (!QTest::qWaitForWindowExposed(pWindow))
                    qWarning("the window did not come back");
            }
            while (activeDocument() && trigger(Core::Constants::MU_CLOSE)) {
                if (!QTest::qWaitFor([] { return !activeDocument(); }, kHangGuardMs)) {
                    qWarning("a project of the row stayed open");
                    break;
                }
            }
        }
    } showAgain{pWindow};
    QVERIFY(pWindow->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
    const QString strRow = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("\\W+")),
                                                                                  QStringLiteral("-"));
    int anPipe[2] = {-1, -1};
    QCOMPARE(::pipe(anPipe), 0);
    struct ClosePipe {
        int *pnPipe;
        ~ClosePipe()
        {
            ::close(pnPipe[0]);
            ::close(pnPipe[1]);
        }
    } closePipe{anPipe};
    ActionChannel channel(anPipe[0]);

    // Where the act is to write or unpack, and what is there before it.
    const QString strPlace = path(QStringLiteral("leaving/") + strRow);
    QVERIFY(QDir().mkpath(strPlace));
    const QString strPackage = strPlace + QStringLiteral("/Long.murelpack");
    if (eAct == LongAct::SaveAsPackage) {
        QFile old(strPackage);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an earlier package") > 0);
    }
    const QStringList lsBefore = listTree(strPlace);
    QString strOpened;
    if (eAct == LongAct::OpenPackage) {
        strOpened = longPackage(false);
        QVERIFY(!strOpened.isEmpty());
        m_pModals->handlers.push_back(fillProjectDialog(QStringLiteral("Unpacked"), strPlace));
    } else {
        strOpened = longProject(false);
        QVERIFY(!strOpened.isEmpty());
        QVERIFY(openAndWait(strOpened));
        QVERIFY(activeDocument());
        if (eAct == LongAct::SaveAs)
            m_pModals->handlers.push_back(fillProjectDialog(QStringLiteral("Moved"), strPlace));
        else if (eAct == LongAct::SaveAsPackage)
            m_files.answers.push_back({strPackage});
        else
            m_files.answers.push_back({strPlace});
    }

    // A third into the work, the author leaves; the work waits there for
    // what that does to it.
    Held held;
    QString strLeft;
    MULongWorkSteps::setHook([this, &held, &strLeft, eLeave, nWrite = anPipe[1]](
                                 qint64 nDone, qint64 nTotal, const std::function<bool()> &fnCancelled) {
        if (nDone > held.nMostDone)
            held.nMostDone = nDone;
        if (nDone * 3 < nTotal || nDone >= nTotal || held.bHeld.exchange(true))
            return;
        held.nDone = nDone;
        held.nTotal = nTotal;
        if (QThread::currentThread() == qApp->thread()) {
            held.bOnMainThread = true;
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, &strLeft, eLeave, nWrite] { strLeft = leaveBy(eLeave, nWrite); }, Qt::QueuedConnection);
        holdUntil([&] { return fnCancelled() || held.bGiveUp; });
    });
    struct Unhook {
        ~Unhook() { MULongWorkSteps::setHook({}); }
    } unhook;

    // The act runs in the program's own event loop, which leaving ends.
    bool bStayed = false;
    QTimer::singleShot(0, this, [&] {
        switch (eAct) {
        case LongAct::Export:
            trigger(Core::Constants::MU_EXPORT_HTML);
            break;
        case LongAct::SaveAs:
            trigger(Core::Constants::MU_SAVE_AS_PROJECT);
            break;
        case LongAct::SaveAsPackage:
            trigger(Core::Constants::MU_SAVE_AS_PACKAGE);
            break;
        case LongAct::OpenPackage:
            pWindow->openDocument(strOpened);
            break;
        }
    });
    const int nCode = execUntilExit(&bStayed, [&held] { held.bGiveUp = true; });
    MULongWorkSteps::setHook({});

    QVERIFY2(held.bHeld, "the act's work reached a third of its way");
    QVERIFY2(!held.bOnMainThread, "the work ran off the main thread");
    QVERIFY2(strLeft.isEmpty(), qPrintable(strLeft));
    QVERIFY2(!bStayed, "the editor stayed open: the press was dropped");
    QCOMPARE(nCode, 0);
    QVERIFY(!pWindow->isVisible());
    QCOMPARE(DocumentManager::getInstance()->getDocuments().size(), 0);
    // The act was aborted where its work was, not run to its end first.
    QVERIFY2(held.nMostDone == held.nDone, qPrintable(QStringLiteral("the work went on from %1 to %2 of %3 units")
                                                          .arg(held.nDone).arg(held.nMostDone).arg(held.nTotal)));
    QCOMPARE(m_pModals->lsTexts, QStringList());
    // It left what was there before (once its own folders are gone).
    QTRY_COMPARE_WITH_TIMEOUT(listTree(strPlace), lsBefore, kHangGuardMs);
    if (eAct == LongAct::SaveAsPackage)
        QCOMPARE(readFile(strPackage), QByteArray("an earlier package"));
}

void TestFileActs::theExitKeyInAQuestionOfAnActLeavesOnceItIsAnswered()
{
    MainWindow *pWindow = m_pHost->mainWindow();
    QVERIFY(pWindow->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
    ContextAction *pExit = ActionManager::getAction(QString::fromLatin1(Core::Constants::MU_EXIT));
    QVERIFY(pExit);
    if (pExit->getShortcuts().isEmpty())
        pExit->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_Q));
    const QString strProject = longProject(true);
    QVERIFY(!strProject.isEmpty());
    QVERIFY(openAndWait(strProject));
    const QString strPackage = path(QStringLiteral("question/Long.murelpack"));
    QVERIFY(QDir().mkpath(QFileInfo(strPackage).absolutePath()));
    m_files.answers.push_back({strPackage});
    // The package is written; while the act says so, the author presses
    // Ctrl+Q in its box, then OK.
    bool bBoxStayed = false;
    m_pModals->handlers.push_back([&bBoxStayed](QDialog *pDialog) {
        QTest::keyClick(pDialog->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        QCoreApplication::processEvents();
        bBoxStayed = pDialog->isVisible();
        clickButton(QMessageBox::Ok)(pDialog);
    });
    QTimer::singleShot(0, this, [] { trigger(Core::Constants::MU_SAVE_AS_PACKAGE); });
    bool bStayed = false;
    const int nCode = execUntilExit(&bStayed);
    // The act's question was asked, the key did not take it away.
    QCOMPARE(m_pModals->lsTexts, QStringList{QStringLiteral("Save to package successfully.")});
    QVERIFY(bBoxStayed);
    QVERIFY2(!bStayed, "the editor stayed open: the key was dropped");
    QCOMPARE(nCode, 0);
    QVERIFY(!pWindow->isVisible());
    QCOMPARE(DocumentManager::getInstance()->getDocuments().size(), 0);
    QVERIFY(packageTests(strPackage));
    // The editor comes back for the last test.
    pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));
}

void TestFileActs::exitOnTheActionChannelDuringAnExportAbortsTheExportFirst()
{
    QTRY_COMPARE_WITH_TIMEOUT(DocumentManager::getInstance()->getDocuments().size(), 0, kHangGuardMs);
    const QString strProject = longProject(false);
    QVERIFY(!strProject.isEmpty());
    QVERIFY(openAndWait(strProject));
    // The action channel reads a pipe the test writes, as murel reads its
    // standard input.
    int anPipe[2] = {-1, -1};
    QCOMPARE(::pipe(anPipe), 0);
    struct ClosePipe {
        int *pnPipe;
        ~ClosePipe()
        {
            ::close(pnPipe[0]);
            ::close(pnPipe[1]);
        }
    } closePipe{anPipe};
    ActionChannel channel(anPipe[0]);

    const QString strSite = path(QStringLiteral("exit-site"));
    m_files.answers.push_back({strSite});
    Held held;
    // A third into the copy of the large resource, File.Exit comes on the
    // channel; the copy waits there for what that does to it.
    MULongWorkSteps::setHook([this, &held, nWrite = anPipe[1]](qint64 nDone, qint64 nTotal,
                                                               const std::function<bool()> &fnCancelled) {
        if (nDone > held.nMostDone)
            held.nMostDone = nDone;
        if (nDone * 3 < nTotal || nDone >= nTotal || held.bHeld.exchange(true))
            return;
        held.nDone = nDone;
        if (QThread::currentThread() == qApp->thread()) {
            held.bOnMainThread = true;
            return;
        }
        QMetaObject::invokeMethod(
            this, [nWrite] { QCOMPARE(::write(nWrite, "File.Exit\n", 10), ssize_t(10)); }, Qt::QueuedConnection);
        holdUntil([&] { return fnCancelled(); });
    });
    struct Unhook {
        ~Unhook() { MULongWorkSteps::setHook({}); }
    } unhook;
    QVERIFY(trigger(Core::Constants::MU_EXPORT_HTML));
    MULongWorkSteps::setHook({});
    QVERIFY2(held.bHeld, "the export copied the resource as a long act's work");
    QVERIFY2(!held.bOnMainThread, "the copy ran off the main thread");

    // The export stopped in the piece it was in, then the editor left.
    QTRY_VERIFY_WITH_TIMEOUT(!m_pHost->mainWindow()->isVisible(), kHangGuardMs);
    QCOMPARE(DocumentManager::getInstance()->getDocuments().size(), 0);
    QCOMPARE(held.nMostDone.load(), held.nDone.load());
    QCOMPARE(m_pModals->lsTexts, QStringList());
    // Neither a half resource nor a temporary file stays in the export.
    const QStringList lsSite = MurelTest::listEntries(strSite);
    QVERIFY2(lsSite.filter(QStringLiteral(".tmp")).isEmpty() && lsSite.filter(QStringLiteral("noise")).isEmpty(),
             qPrintable(lsSite.join(QLatin1Char(' '))));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The author's folders (Documents, Pictures, settings, caches) are the
    // test's own.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));

    WebEngineProcess::prepare();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("MurelTest"));
    QApplication::setApplicationName(QStringLiteral("murel-fileacts"));
    TestFileActs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fileacts.moc"
