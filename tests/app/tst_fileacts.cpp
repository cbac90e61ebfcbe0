// The editor's file acts in a process that loads what murel loads: the
// host library and Qt WebEngine linked in, the designer plugin module
// loaded from the plugin folder. Libraries loaded together can bind each
// other's names (a zip library's copy of functions that the web engine's
// own zip library also exports), which a test that links the plugin's code
// into itself never sees. Each act is driven through the window's actions,
// its dialogs and the host's seams, and checked on disk.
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
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>

namespace {

constexpr int kHangGuardMs = 120000;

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

    ModalAnswers() { qApp->installEventFilter(this); }
    ~ModalAnswers() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Show) {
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
ModalAnswers::Handler fillProjectDialog(const QString &strName, const QString &strLocation)
{
    return [strName, strLocation](QDialog *pDialog) {
        auto *pName = pDialog->findChild<QLineEdit *>(QStringLiteral("m_pLineEditName"));
        auto *pLocation = pDialog->findChild<QLineEdit *>(QStringLiteral("m_pLineEditLocation"));
        if (!pName || !pLocation) {
            pDialog->reject();
            return;
        }
        pName->setText(strName);
        pLocation->setText(strLocation);
        QMetaObject::invokeMethod(pDialog, "accept");
        // Checks that refuse leave it open: it must not hang the act.
        if (pDialog->isVisible())
            pDialog->reject();
    };
}

bool trigger(const char *pszId)
{
    ContextAction *pAction = ActionManager::getAction(QString::fromLatin1(pszId));
    if (!pAction || !pAction->getAction() || !pAction->getAction()->isEnabled())
        return false;
    pAction->getAction()->trigger();
    return true;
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

} // namespace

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

    QTemporaryDir m_dir;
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
