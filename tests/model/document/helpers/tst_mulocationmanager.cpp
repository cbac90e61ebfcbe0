/*
 * Tests two helpers: a shared manager that remembers folders by number, both globally and for
 * single documents, and a locker that holds files so that they cannot be locked twice. The
 * location tests redirect HOME to a temporary folder and discard the manager around each test, so
 * each begins with one that has no defaults until initDefaultLocation is called. Where settings
 * are involved, they are attached after the defaults and before reading or saving. The locker
 * tests need no shared state and work in a temporary folder of their own.
 */
#include "testregistry.h"
#include "model/document/mudocument.h"
#include "model/io/mufilelocker.h"
#include "model/document/mulocationmanager.h"

#include <QtTest>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

class TestLocationManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void defaultsAndProjectFolder();
    void freshSettingsSaveDefaults();
    void readFromSettings();
    void documentHistory();
    void foldersGoWithTheirDocument();

private:
    QTemporaryDir m_tmp;
    // Kept so that cleanupTestCase can put the variable back.
    QByteArray m_baOldHome;
    QString m_strDocuments;
    QString m_strPictures;
    QString m_strMusic;
    QString m_strMovies;
};

void TestLocationManager::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // In test mode the standard folders are HOME's Documents, Pictures, Music
    // and Videos; HOME points at a temporary folder while these tests run.
    m_baOldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_tmp.path()));
    m_strDocuments = m_tmp.filePath("Documents");
    m_strPictures = m_tmp.filePath("Pictures");
    m_strMusic = m_tmp.filePath("Music");
    m_strMovies = m_tmp.filePath("Videos");
    // Confirms that the redirection took effect. A mismatch stops the class here, before a test
    // can create folders in the real Documents folder.
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), m_strDocuments);
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation), m_strMovies);
}

// The environment belongs to the whole process. Without this step, whatever runs later would still
// look for its folders under m_tmp, which is deleted with this object.
void TestLocationManager::cleanupTestCase()
{
    qputenv("HOME", m_baOldHome);
}

void TestLocationManager::init()
{
    MULocationManager::destroyInstance();
}

// Qt Test calls this even when a test stopped at a failed check, so defaults and histories set by
// that test do not reach the next one.
void TestLocationManager::cleanup()
{
    MULocationManager::destroyInstance();
}

void TestLocationManager::defaultsAndProjectFolder()
{
    MULocationManager* pMan = MULocationManager::getInstance();
    // A new manager has no defaults of its own, and asking early gives an empty string rather than
    // an error.
    QVERIFY(pMan->getDefaultLocation(0).isEmpty());
    pMan->initDefaultLocation();
    const QString strProject = m_strDocuments + "/Murel";
    // initDefaultLocation creates the project folder on disk and does not merely compose its name.
    QVERIFY(QFileInfo(strProject).isDir());
    QCOMPARE(pMan->getDefaultLocation(0), strProject);
    QCOMPARE(pMan->getDefaultLocation(1), strProject);
    QCOMPARE(pMan->getDefaultLocation(2), m_strDocuments);
    QCOMPARE(pMan->getDefaultLocation(3), m_strDocuments);
    QCOMPARE(pMan->getDefaultLocation(1000), QString());
    QCOMPARE(pMan->getDefaultLocation(1003), m_strMovies);
    QCOMPARE(pMan->getDefaultLocation(1004), m_strMusic);
    QCOMPARE(pMan->getDefaultLocation(1005), m_strPictures);
    QCOMPARE(pMan->getDefaultLocation(1013), m_strPictures);
    QCOMPARE(pMan->getDefaultLocation(1014), m_strMusic);
    QCOMPARE(pMan->getDefaultLocation(1015), m_strMovies);
    QCOMPARE(pMan->getDefaultLocation(1016), m_strDocuments);
    // Some of these numbers may be in use and 4711 is arbitrary. Both cases look alike to the
    // caller: an empty string.
    for (int nId : {1008, 1009, 1010, 1011, 1018, 1019, 1020, 4711})
        QCOMPARE(pMan->getDefaultLocation(nId), QString());
    // A number without a default can be given one later, without having been declared before.
    pMan->setDefaultLocation(4711, "/x");
    QCOMPARE(pMan->getDefaultLocation(4711), QStringLiteral("/x"));
}

void TestLocationManager::freshSettingsSaveDefaults()
{
    // The file does not exist yet, so reading finds no stored values and the defaults have to
    // survive it.
    QSettings settings(m_tmp.filePath("fresh.ini"), QSettings::IniFormat);
    MULocationManager* pMan = MULocationManager::getInstance();
    pMan->initDefaultLocation();
    pMan->setSettings(&settings);
    pMan->readFromSettings();
    QCOMPARE(pMan->getHistoryLocation(MULocationManager::OpenProjectLocation), m_strDocuments + "/Murel");
    pMan->setHistoryLocation(MULocationManager::PackageLocation, "/packs");
    pMan->saveSettings();
    // Saving writes the untouched defaults as well, not only the one location that was changed.
    // The key ends in the location's number: "/packs", set as PackageLocation, appears under 3.
    QCOMPARE(settings.value("LocationHistory/1").toString(), m_strDocuments + "/Murel");
    QCOMPARE(settings.value("LocationHistory/2").toString(), m_strDocuments);
    QCOMPARE(settings.value("LocationHistory/3").toString(), QStringLiteral("/packs"));
}

void TestLocationManager::readFromSettings()
{
    const QString strFile = m_tmp.filePath("stored.ini");
    {
        // This object goes out of scope at the closing brace and writes its values to the file, so
        // the second QSettings below finds them there.
        QSettings settings(strFile, QSettings::IniFormat);
        settings.setValue("LocationHistory/0", "/projects/here");
        settings.setValue("LocationHistory/9", "/ignored");
    }
    QSettings settings(strFile, QSettings::IniFormat);
    MULocationManager* pMan = MULocationManager::getInstance();
    pMan->initDefaultLocation();
    pMan->setSettings(&settings);
    pMan->readFromSettings();
    QCOMPARE(pMan->getHistoryLocation(MULocationManager::ProjectLocation), QStringLiteral("/projects/here"));
    // No value is stored for this location, so reading leaves its default in place. A stored one,
    // as in the check above, takes precedence.
    QCOMPARE(pMan->getHistoryLocation(MULocationManager::DocumentsLocation), m_strDocuments);
}

void TestLocationManager::documentHistory()
{
    MULocationManager* pMan = MULocationManager::getInstance();
    pMan->initDefaultLocation();
    MUDocument docA;
    MUDocument docB;
    QCOMPARE(pMan->getHistoryLocation(&docA, MULocationManager::ImportImageLocation), m_strPictures);
    // Script import has no default folder, so the answer is empty as long as the document has no
    // choice of its own.
    QCOMPARE(pMan->getHistoryLocation(&docA, MULocationManager::ImportScriptLocation), QString());
    // getHistoryLocation has just returned a folder for the same question, but only as a fallback.
    // hasHistoryLocation is how a caller tells a chosen folder from a default.
    QVERIFY(!pMan->hasHistoryLocation(&docA, MULocationManager::ImportImageLocation));

    pMan->setHistoryLocation(&docA, MULocationManager::ImportImageLocation, "/a/pics");
    // A second kind of location for the same document must not overwrite the first, so both are
    // read back below.
    pMan->setHistoryLocation(&docA, MULocationManager::ExportHtml5Location, "/a/out");
    QCOMPARE(pMan->getHistoryLocation(&docA, MULocationManager::ImportImageLocation), QStringLiteral("/a/pics"));
    QCOMPARE(pMan->getHistoryLocation(&docA, MULocationManager::ExportHtml5Location), QStringLiteral("/a/out"));
    QVERIFY(pMan->hasHistoryLocation(&docA, MULocationManager::ImportImageLocation));
    // The second document still gets the default, which shows that the choice is stored per
    // document and not per kind of location.
    QCOMPARE(pMan->getHistoryLocation(&docB, MULocationManager::ImportImageLocation), m_strPictures);
    QVERIFY(!pMan->hasHistoryLocation(&docB, MULocationManager::ImportImageLocation));
    // No document: the defaults.
    QCOMPARE(pMan->getHistoryLocation(nullptr, MULocationManager::ImportImageLocation), m_strPictures);
}

// The folders chosen for a document are its own: a new document starts
// with the defaults, and a manager made anew still offers what the author
// chose for a document still open.
void TestLocationManager::foldersGoWithTheirDocument()
{
    MULocationManager* pMan = MULocationManager::getInstance();
    pMan->initDefaultLocation();
    auto pDoc = std::make_unique<MUDocument>();
    pMan->setHistoryLocation(pDoc.get(), MULocationManager::ImportImageLocation, "/old/pics");
    pDoc = std::make_unique<MUDocument>();
    QCOMPARE(pMan->getHistoryLocation(pDoc.get(), MULocationManager::ImportImageLocation), m_strPictures);
    pMan->setHistoryLocation(pDoc.get(), MULocationManager::ImportImageLocation, "/x");
    // The manager goes while the document stays open. For the new manager to return "/x", the
    // choice must not be kept in the manager alone.
    MULocationManager::destroyInstance();
    pMan = MULocationManager::getInstance();
    pMan->initDefaultLocation();
    QCOMPARE(pMan->getHistoryLocation(pDoc.get(), MULocationManager::ImportImageLocation), QStringLiteral("/x"));
}

MUREL_TEST(TestLocationManager)

class TestFileLocker : public QObject
{
    Q_OBJECT
private slots:
    void lockUnlock();
    void otherSpellingsAreTheSameFile();
    void failures();
    void unlockAfterFileMoved();
};

namespace {
// Creates a file with four bytes of content. The && keeps write from being called on a file that
// did not open, and 4 is the length of "data".
bool touch(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write("data") == 4;
}
} // namespace

void TestFileLocker::lockUnlock()
{
    QTemporaryDir dir;
    const QString strFile = dir.filePath("project.murel");
    QVERIFY(touch(strFile));
    MUFileLocker locker;
    QVERIFY(locker.lock(strFile));
    // The same locker refuses a file it already holds, so locks are not counted and a single
    // unlock releases the file.
    QVERIFY(!locker.lock(strFile));
    QVERIFY(locker.isLocked(strFile));
    QVERIFY(locker.unlock(strFile));
    // Unlocking a file that is no longer held reports failure. The lock call that follows shows
    // that the file can be taken again.
    QVERIFY(!locker.unlock(strFile));
    QVERIFY(locker.lock(strFile));
    QVERIFY(touch(dir.filePath("b.png")));
    QVERIFY(locker.lock(dir.filePath("b.png")));
    QCOMPARE(locker.lockedCount(), 2);
    QVERIFY(locker.unlockAll());
    QCOMPARE(locker.lockedCount(), 0);
    QVERIFY(!locker.isLocked(strFile));
}

void TestFileLocker::otherSpellingsAreTheSameFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkdir(dir.filePath("sub")));
    const QString strFile = dir.filePath("sub/res.png");
    QVERIFY(touch(strFile));
    QVERIFY(QFile::link(strFile, dir.filePath("alias.png")));
    const QString strOld = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    MUFileLocker locker;
    // The relative name depends on the current folder and means dir/sub/res.png only while
    // setCurrent is in effect.
    const bool bRelative = locker.lock("sub/res.png");
    const bool bAbsolute = locker.lock(strFile);
    const bool bDotted = locker.lock(dir.filePath("sub/../sub/res.png"));
    const bool bLink = locker.lock(dir.filePath("alias.png"));
    // The lock was taken under the relative name and is released through the link, so both names
    // must lead to the same entry.
    const bool bUnlockLink = locker.unlock(dir.filePath("alias.png"));
    // The results are gathered in variables and checked only after this line. A failing QVERIFY
    // returns at once and would otherwise leave the process in a folder that is about to be
    // deleted.
    QDir::setCurrent(strOld);
    QVERIFY(bRelative);
    QVERIFY(!bAbsolute);
    QVERIFY(!bDotted);
    QVERIFY(!bLink);
    QVERIFY(bUnlockLink);
    QCOMPARE(locker.lockedCount(), 0);
}

void TestFileLocker::failures()
{
    QTemporaryDir dir;
    MUFileLocker locker;
    QVERIFY(!locker.lock(dir.filePath("missing")));
    QVERIFY(!locker.lock(QString()));
    QVERIFY(!locker.unlock(dir.filePath("missing")));
    // Failed attempts leave no entry behind that would count as a lock.
    QCOMPARE(locker.lockedCount(), 0);
}

void TestFileLocker::unlockAfterFileMoved()
{
    QTemporaryDir dir;
    const QString strFile = dir.filePath("gone.png");
    QVERIFY(touch(strFile));
    MUFileLocker locker;
    QVERIFY(locker.lock(strFile));
    // On Unix a file can be removed while it is open, and the locker's handle stays valid.
    QVERIFY(QFile::remove(strFile));
    // A missing file can no longer be resolved to its canonical path on disk, so the entry has to
    // be found without relying on that.
    QVERIFY(locker.unlock(strFile)); // the handle is still found and closed
    QCOMPARE(locker.lockedCount(), 0);
}

MUREL_TEST(TestFileLocker)
#include "tst_mulocationmanager.moc"
