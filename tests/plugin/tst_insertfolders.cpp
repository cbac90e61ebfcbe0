/*
 * Checks which folder the dialog for inserting an image starts in. One test asks the location
 * manager directly, with a table of default and remembered folders that exist or do not. The other
 * triggers Insert Image in a running host and reads the folder from a provider put in place of the
 * dialog. The location manager is shared by the whole process, so both tests change its default
 * image folder under a guard that restores it.
 */
#include "pluginfixture.h"
#include "waits.h"

#include "core/actionmanager.h"
#include "core/hostseams.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "ui/mudesignerconstants.h"
#include "ui/mueditor.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

// Records the folder each open dialog is given and cancels it.
class InsertDialogFolderRecorder : public IFileDialogProvider
{
public:
    // Takes over as provider for the life of the object. The destructor sets null, not whatever
    // provider was there before.
    InsertDialogFolderRecorder() { IFileDialogProvider::setInstance(this); }
    ~InsertDialogFolderRecorder() override { IFileDialogProvider::setInstance(nullptr); }
    QString getOpenFileName(QWidget *, const QString &strCaption, const QString &strDir, const QString &) override
    {
        // Both ways of opening files record alike, caption first and folder second, so the test
        // does not depend on which one the command uses.
        m_lsCalls << QStringList{strCaption, strDir};
        return {};
    }
    QStringList getOpenFileNames(QWidget *, const QString &strCaption, const QString &strDir,
                                 const QString &) override
    {
        m_lsCalls << QStringList{strCaption, strDir};
        return {};
    }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }

    QList<QStringList> m_lsCalls;
};

// Puts the default image folder back as the test found it.
struct ImageFolderDefaultRestorer {
    // Read when the guard is made, so the guard has to come before the test sets a default of its
    // own.
    QString m_strWas = MULocationManager::getInstance()->getDefaultLocation(MULocationManager::ImportImageLocation);
    ~ImageFolderDefaultRestorer()
    {
        MULocationManager::getInstance()->setDefaultLocation(MULocationManager::ImportImageLocation, m_strWas);
    }
};

} // namespace

// File dialogs that insert files open in a folder that exists, so that
// they show its files with no name typed in.
class TestInsertDialogFolders : public QObject
{
    Q_OBJECT
private slots:
    void startsInAnExistingFolder_data()
    {
        QTest::addColumn<QString>("strDefault");    // under the test folder; empty: none
        QTest::addColumn<QString>("strRemembered"); // likewise
        QTest::addColumn<QString>("strExpected");   // likewise
        QTest::newRow("remembered folder") << "Pictures" << "shots" << "shots";
        // Pictures exists here, yet the project's folder is expected: the default stands in only
        // when nothing is remembered, not when the remembered folder is gone.
        QTest::newRow("remembered folder deleted since") << "Pictures" << "gone" << "project";
        QTest::newRow("never chosen, default folder") << "Pictures" << QString() << "Pictures";
        QTest::newRow("never chosen, no default folder on disk") << "missing" << QString() << "project";
        QTest::newRow("never chosen, no default at all") << QString() << QString() << "project";
    }
    void startsInAnExistingFolder()
    {
        QFETCH(QString, strDefault);
        QFETCH(QString, strRemembered);
        QFETCH(QString, strExpected);
        QTemporaryDir dir(MurelTest::tempRoot() + QStringLiteral("/folders-XXXXXX"));
        // The names "gone" and "missing" are not among the folders made, which is what sends their
        // rows to the project's folder.
        for (const char *pszFolder : {"Pictures", "shots", "project"})
            QVERIFY(QDir(dir.path()).mkpath(pszFolder));
        // An empty name stays empty. Joined to the path it would give the test folder itself,
        // which exists and would be accepted as a default.
        auto inTest = [&dir](const QString &strName) { return strName.isEmpty() ? strName : dir.filePath(strName); };
        ImageFolderDefaultRestorer restorer;
        MULocationManager *pLocations = MULocationManager::getInstance();
        pLocations->setDefaultLocation(MULocationManager::ImportImageLocation, inTest(strDefault));
        MUDocument document;
        // Only the folder part matters, as the place to fall back to; the document is not saved
        // here.
        document.setFileName(dir.filePath("project/show.murel"));
        if (!strRemembered.isEmpty())
            pLocations->setHistoryLocation(&document, MULocationManager::ImportImageLocation, inTest(strRemembered));

        const QString strFolder = pLocations->getDialogFolder(&document, MULocationManager::ImportImageLocation);
        QCOMPARE(strFolder, inTest(strExpected));
        QVERIFY(QFileInfo(strFolder).isDir());
        // What is remembered stays as it was: the project file keeps it.
        QCOMPARE(pLocations->getHistoryLocation(&document, MULocationManager::ImportImageLocation),
                 inTest(strRemembered.isEmpty() ? strDefault : strRemembered));
    }

    // Insert Image in the running editor, on a desktop without the user's
    // pictures folder: the dialog is given the project's folder.
    void insertImageOpensInTheProjectFolderWhenPicturesIsMissing()
    {
        // Declared before the host, so it is destroyed after it: the default goes back once the
        // host is down, even when a check fails.
        ImageFolderDefaultRestorer restorer;
        PluginHost host;
        QVERIFY(host.start());
        MULocationManager::getInstance()->setDefaultLocation(MULocationManager::ImportImageLocation,
                                                             host.path("no such home/Pictures"));
        MUDocument *pDocument = host.openNewProject("Gallery");
        QVERIFY(pDocument);
        ContextAction *pInsert = ActionManager::getAction(QLatin1String(Designer::Constants::MU_INSERT_IMAGE));
        QVERIFY(pInsert);
        // Triggering a disabled action does nothing, so the test waits for the command to become
        // available in the new project.
        MU_TRY_VERIFY(pInsert->getAction()->isEnabled());
        // Installed only now, so the count below covers the dialogs this command opens and none
        // from opening the project.
        InsertDialogFolderRecorder dialogs;
        pInsert->getAction()->trigger();
        QCOMPARE(dialogs.m_lsCalls.size(), 1);
        QCOMPARE(dialogs.m_lsCalls.first().value(0), QStringLiteral("Insert Image"));
        const QString strDir = dialogs.m_lsCalls.first().value(1);
        QVERIFY2(QFileInfo(strDir).isDir(), qPrintable(strDir));
        // An existing folder alone would not do; it has to be the one that holds the project file.
        QCOMPARE(strDir, QFileInfo(pDocument->getFileName()).absolutePath());
    }
};

MUREL_TEST(TestInsertDialogFolders)
#include "tst_insertfolders.moc"
