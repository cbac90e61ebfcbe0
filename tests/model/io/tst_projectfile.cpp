#include "testregistry.h"

#include "model/services/mupromptservice.h"
#include "model/io/muprivatefolder.h"
#include "model/io/muprojectfile.h"
#include "core/actgate.h"

#include "filesizelimit.h"
#include "heldact.h"

#include <QtTest>

namespace {

bool putFile(const QString& strPath, const QByteArray& ba)
{
    QDir().mkpath(QFileInfo(strPath).path());
    QFile f(strPath);
    return f.open(QIODevice::WriteOnly) && f.write(ba) == ba.size();
}

QByteArray getFile(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString& strFolder)
{
    QStringList ls = QDir(strFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    ls.sort();
    return ls;
}

// The project object readProjectInParts() stands for: its scenes put back
// into "document"/"scenes". Empty when a scene did not parse.
QJsonObject projectFromParts(const QJsonObject& joRoot, MUProjectFile::SceneTexts& scenes)
{
    if (!scenes.isApart())
        return joRoot;
    QJsonArray jaScenes;
    for (int i = 0; i < scenes.count(); ++i) {
        bool bOk = false;
        jaScenes.append(scenes.scene(i, &bOk));
        if (!bOk)
            return QJsonObject();
    }
    QJsonObject joDocument = joRoot.value("document").toObject();
    if (!joDocument.value("scenes").toArray().isEmpty())
        return QJsonObject();
    joDocument.insert("scenes", jaScenes);
    QJsonObject joWhole = joRoot;
    joWhole.insert("document", joDocument);
    return joWhole;
}

} // namespace

using namespace MUProjectFile;

class TestProjectFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void names();
    void writeAndRead();
    void readFailures_data();
    void readFailures();
    void readInPartsMatchesWholeRead_data();
    void readInPartsMatchesWholeRead();
    void interruptedWriteKeepsPrevious();
    void formatCheck_data();
    void formatCheck();
    void recoveryBox_data();
    void recoveryBox();
    void recoveryChoices_data();
    void recoveryChoices();
    void openBackupSwapsFiles();
    void openBackupKeepsStaleOld();
    void openBackupWithoutBackupChangesNothing();
    void openBothMakesCopy();
    void openBothRefusesExistingCopy();
    void openBothCopiesNothingALinkPointsAt_data();
    void openBothCopiesNothingALinkPointsAt();
    void openBothIsALongActTheAuthorCanAbort_data();
    void openBothIsALongActTheAuthorCanAbort();
    void lastSavedAndRestore();
    void fileHistory();
    void historyPathsStayInside_data();
    void historyPathsStayInside();
    void cleanTemp();
    void cleanTempRefuses_data();
    void cleanTempRefuses();
    void verifiedCopy();

private:
    QScopedPointer<QTemporaryDir> m_pDir;
    QString m_strProject;
};

void TestProjectFile::init()
{
    m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/pf-XXXXXX")));
    QVERIFY(m_pDir->isValid());
    m_strProject = m_pDir->path() + QStringLiteral("/Demo.murel");
}

void TestProjectFile::names()
{
    const QString strD = m_pDir->path();
    QCOMPARE(backupPath(m_strProject), strD + "/Demo.murelbak");
    QCOMPARE(backupFileName(m_strProject), QString("Demo.murelbak"));
    QCOMPARE(oldPath(m_strProject), strD + "/Demo.murel.old");
    QCOMPARE(bothProjectPath(m_strProject), strD + "/Demo-backup.murel");
    QCOMPARE(resourceFolderPath(m_strProject), strD + "/Demo_res");
    QCOMPARE(resourceFolderName(strD + "/a.b.murel"), QString("a.b_res"));
}

void TestProjectFile::writeAndRead()
{
    QJsonObject jo{{"docVersion", 3}, {"document", QJsonObject{{"w", 800}}}};
    QCOMPARE(writeProject(m_strProject, jo), WriteOk);
    QCOMPARE(getFile(m_strProject), QByteArray("{\"docVersion\":3,\"document\":{\"w\":800}}"));
    QJsonObject joRead;
    QCOMPARE(readProject(m_strProject, &joRead), ReadOk);
    QCOMPARE(joRead, jo);
    QCOMPARE(entries(m_pDir->path()), QStringList{"Demo.murel"});
}

void TestProjectFile::readFailures_data()
{
    QTest::addColumn<int>("nCase");
    QTest::addColumn<int>("eResult");
    QTest::addColumn<QString>("strMessage");
    QTest::addColumn<QString>("strReason");
    QTest::newRow("missing") << 0 << int(ReadMissing) << "File doesn't exist." << qt_error_string(ENOENT);
    QTest::newRow("folder") << 1 << int(ReadUnreadable) << "Unable to read project data." << qt_error_string(EISDIR);
    QTest::newRow("not json") << 2 << int(ReadInvalid) << "The project file format is invalid."
                              << "unterminated object at byte 5.";
    QTest::newRow("json array") << 3 << int(ReadInvalid) << "The project file format is invalid."
                                << "The file holds no JSON object.";
}

void TestProjectFile::readFailures()
{
    QFETCH(int, nCase);
    QFETCH(int, eResult);
    QFETCH(QString, strMessage);
    QFETCH(QString, strReason);
    if (nCase == 1)
        QVERIFY(QDir().mkpath(m_strProject));
    else if (nCase == 2)
        QVERIFY(putFile(m_strProject, "{\"a\":"));
    else if (nCase == 3)
        QVERIFY(putFile(m_strProject, "[1,2]"));
    QJsonObject jo{{"untouched", true}};
    MUFileFailure failure;
    const ReadResult eRead = readProject(m_strProject, &jo, &failure);
    QCOMPARE(int(eRead), eResult);
    QCOMPARE(readErrorText(eRead), strMessage);
    QCOMPARE(failure.m_strPath, m_strProject);
    QCOMPARE(failure.m_strReason, strReason);
    QCOMPARE(jo.value("untouched").toBool(), true);
    // Read in parts, the same failure.
    MUFileFailure partsFailure;
    MUProjectFile::SceneTexts scenes;
    QCOMPARE(int(readProjectInParts(m_strProject, &jo, &scenes, &partsFailure)), eResult);
    QCOMPARE(partsFailure.text(), failure.text());
}

void TestProjectFile::readInPartsMatchesWholeRead_data()
{
    QTest::addColumn<QByteArray>("baFile");
    QTest::addColumn<bool>("bApart");
    const QByteArray baScene = "{\"id\":1,\"name\":\"Scene 1\",\"n\":[1.5,-0,1E+2,0.000001,12345678901234567890]}";
    auto project = [](const QByteArray& baScenes) {
        return "{\"appName\":\"Murel\",\"document\":{\"docVersion\":3,\"scenes\":" + baScenes + ",\"width\":800}}";
    };
    QTest::newRow("two scenes") << project("[" + baScene + ",{\"id\":2}]") << true;
    QTest::newRow("no scenes") << project("[]") << true;
    QTest::newRow("spaces everywhere") << QByteArray(" {\r\n\"document\" :\t{ \"scenes\" : [ {} , { \"a\" : [ ] } ] } } \n")
                                       << true;
    QTest::newRow("text beyond ASCII") << project("[{\"t\":\"Grüße 日本 😀 \\u00e9\\n\\\"\"}]") << true;
    QTest::newRow("escaped keys elsewhere") << project("[{\"k\\u0065y\":1}]") << true;
    QTest::newRow("keys later in the file") << QByteArray("{\"document\":{\"scenes\":[{}]},\"locations\":{\"1000\":\"x\"}}")
                                            << true;
    // Scenes with enough elements to be read in several parts.
    auto children = [](int nCount) {
        QByteArray ba = "[";
        for (int i = 0; i < nCount; ++i) {
            if (i)
                ba += i % 7 ? "," : " ,\n ";
            ba += i % 50 == 7 ? QByteArray::number(i) : i % 50 == 9 ? QByteArray("null")
                : "{\"id\":" + QByteArray::number(i) + ",\"name\":\"box\\u00e9" + QByteArray::number(i)
                    + "\",\"x\":" + QByteArray::number(i * 0.25) + ",\"children\":[{\"id\":" + QByteArray::number(i + 5000)
                    + "}]}";
        }
        return ba + "]";
    };
    QTest::newRow("many elements") << project("[{\"id\":1,\"children\":" + children(1000) + ",\"t\":[]},{\"id\":2,\"children\":"
                                              + children(450) + "}]")
                                   << true;
    QTest::newRow("many elements, spaced") << project("[{\"children\" : \n" + children(900) + " \n,\"id\":1}]") << true;
    QTest::newRow("few elements") << project("[{\"id\":1,\"children\":" + children(20) + "}]") << true;
    QTest::newRow("elements twice") << project("[{\"children\":" + children(800) + ",\"children\":" + children(600) + "}]")
                                    << true;
    QTest::newRow("escaped elements key") << project("[{\"childr\\u0065n\":" + children(800) + ",\"children\":"
                                                     + children(500) + "}]")
                                          << true;
    QTest::newRow("elements not an array") << project("[{\"children\":{\"a\":" + children(800) + "}}]") << true;
    // Read whole: the layout is not the usual one, or the parser decides.
    QTest::newRow("no scenes key") << QByteArray("{\"document\":{\"width\":1}}") << false;
    QTest::newRow("scenes not an array") << project("{}") << false;
    QTest::newRow("scene not an object") << project("[null]") << false;
    QTest::newRow("document twice") << QByteArray("{\"document\":{\"scenes\":[{\"a\":1}]},\"document\":{\"scenes\":[]}}")
                                    << false;
    QTest::newRow("scenes twice") << QByteArray("{\"document\":{\"scenes\":[{\"a\":1}],\"scenes\":[{\"b\":2}]}}") << false;
    QTest::newRow("escaped scenes key") << QByteArray("{\"document\":{\"sc\\u0065nes\":[{\"a\":1}]}}") << false;
    QTest::newRow("number beyond a double") << project("[{\"x\":1e400}]") << false;
    QTest::newRow("long number") << project("[{\"x\":" + QByteArray(400, '7') + "}]") << false;
    QTest::newRow("broken UTF-8") << project("[{\"t\":\"a\xC3\"}]") << false;
    QTest::newRow("overlong UTF-8") << project("[{\"t\":\"\xC0\xAF\"}]") << false;
    QTest::newRow("surrogate escape") << project("[{\"t\":\"\\ud83d\\ude00\"}]") << false;
    QTest::newRow("lone surrogate escape") << project("[{\"t\":\"\\ud800\"}]") << false;
    QTest::newRow("bad escape") << project("[{\"t\":\"\\x\"}]") << false;
    QTest::newRow("control character") << project("[{\"t\":\"a\tb\"}]") << false;
    QTest::newRow("trailing comma") << project("[{},]") << false;
    QTest::newRow("garbage at end") << project("[{}]") + "x" << false;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + project("[{}]") << false;
    QTest::newRow("deep nesting") << project("[{\"d\":" + QByteArray(300, '[') + QByteArray(300, ']') + "}]") << false;
    QTest::newRow("too deep for the parser") << project("[{\"d\":" + QByteArray(1100, '[') + QByteArray(1100, ']') + "}]")
                                             << false;
    QTest::newRow("cut off") << project("[{\"a\":1}").left(30) << false;
    QTest::newRow("array at the top") << QByteArray("[{\"document\":{\"scenes\":[]}}]") << false;
}

// Reading a project in parts gives what reading it whole gives, and keeps
// the scenes apart only where that is sure to be so.
void TestProjectFile::readInPartsMatchesWholeRead()
{
    QFETCH(QByteArray, baFile);
    QFETCH(bool, bApart);
    QVERIFY(putFile(m_strProject, baFile));
    QJsonObject joWhole;
    const ReadResult eWhole = readProject(m_strProject, &joWhole);
    QJsonObject joRoot;
    SceneTexts scenes;
    const ReadResult eParts = readProjectInParts(m_strProject, &joRoot, &scenes);
    QCOMPARE(int(eParts), int(eWhole));
    QCOMPARE(scenes.isApart(), bApart);
    if (eWhole != ReadOk)
        return;
    QCOMPARE(projectFromParts(joRoot, scenes), joWhole);
}

void TestProjectFile::interruptedWriteKeepsPrevious()
{
    const QByteArray baSaved("{\"saved\":1}");
    QVERIFY(putFile(m_strProject, baSaved));
    QJsonObject joBig{{"blob", QString::fromLatin1(randomBytes(200000).toBase64())}};
    WriteResult eResult = WriteOk;
    {
        MUFileSizeLimit limit(50000);
        QVERIFY(limit.isActive());
        eResult = writeProject(m_strProject, joBig);
    }
    QCOMPARE(eResult, WriteIncomplete);
    QCOMPARE(writeErrorText(eResult), QString("Error when saving document information."));
    QCOMPARE(getFile(m_strProject), baSaved);
    QCOMPARE(entries(m_pDir->path()), QStringList{"Demo.murel"});

    // A target folder that does not exist cannot be opened.
    const WriteResult eOpen = writeProject(m_pDir->path() + "/none/x.murel", joBig);
    QCOMPARE(eOpen, WriteOpenFailed);
    QCOMPARE(writeErrorText(eOpen), QString("Cannot write project data."));
}

void TestProjectFile::formatCheck_data()
{
    QTest::addColumn<int>("nFormat");
    QTest::addColumn<int>("eAnswer");
    QTest::addColumn<bool>("bAsked");
    QTest::addColumn<bool>("bResult");
    QTest::newRow("current") << 3 << int(MUPrompt::No) << false << true;
    QTest::newRow("older, no") << 2 << int(MUPrompt::No) << true << false;
    QTest::newRow("older, yes") << 2 << int(MUPrompt::Yes) << true << true;
    QTest::newRow("newer, yes") << 4 << int(MUPrompt::Yes) << true << true;
}

void TestProjectFile::formatCheck()
{
    QFETCH(int, nFormat);
    QFETCH(int, eAnswer);
    QFETCH(bool, bAsked);
    QFETCH(bool, bResult);
    MUMessageBoxResponder responder;
    responder.answerNext(MUPrompt::Button(eAnswer));
    QCOMPARE(checkFormatBeforeSaving(nFormat), bResult);
    QCOMPARE(responder.count(), bAsked ? 1 : 0);
    if (bAsked) {
        const MUMessageBoxRequest& r = responder.requests().first();
        QCOMPARE(r.m_strTitle, QString("Murel"));
        QCOMPARE(r.m_strText, QString("The project will be saved in the file format that can only be opened by "
                                      "Murel 2.5.0 or later.\nDo you want to continue?"));
        QCOMPARE(r.m_defaultButton, MUPrompt::No);
    }
}

void TestProjectFile::recoveryBox_data()
{
    QTest::addColumn<int>("eAnswer");
    QTest::addColumn<int>("eChoice");
    QTest::newRow("Open Backup") << int(MUPrompt::Ok) << int(RecoveryOpenBackup);
    QTest::newRow("Open Both") << int(MUPrompt::Open) << int(RecoveryOpenBoth);
    QTest::newRow("Open Last Saved") << int(MUPrompt::Save) << int(RecoveryOpenLastSaved);
    QTest::newRow("Cancel") << int(MUPrompt::Cancel) << int(RecoveryCancel);
}

void TestProjectFile::recoveryBox()
{
    QFETCH(int, eAnswer);
    QFETCH(int, eChoice);
    MUMessageBoxResponder responder;
    responder.answerNext(MUPrompt::Button(eAnswer));
    QCOMPARE(int(askRecovery()), eChoice);
    QCOMPARE(responder.count(), 1);
    const MUMessageBoxRequest& r = responder.requests().first();
    QCOMPARE(r.m_strTitle, QString("Murel"));
    QCOMPARE(r.m_strText, QString("The project was closed unexpectedly or the data was corrupted.\n"
                                  "Please select an option to continue."));
    QCOMPARE(r.m_buttons,
             MUPrompt::Buttons(MUPrompt::Ok | MUPrompt::Open | MUPrompt::Save | MUPrompt::Cancel));
}

void TestProjectFile::recoveryChoices_data()
{
    QTest::addColumn<int>("eAnswer");
    QTest::addColumn<bool>("bCopyOpens");
    QTest::addColumn<bool>("bResult");
    QTest::addColumn<bool>("bAsBackup");
    QTest::addColumn<QByteArray>("baProject");
    QTest::addColumn<QStringList>("lsFiles");
    QTest::addColumn<QStringList>("lsMessages");
    QTest::newRow("Open Backup") << int(MUPrompt::Ok) << true << true << true << QByteArray("backup")
                                 << QStringList({"Demo.murel", "Demo.murel.old", "Demo_res"}) << QStringList();
    QTest::newRow("Open Both") << int(MUPrompt::Open) << true << true << false << QByteArray("saved")
                               << QStringList({"Demo-backup.murel", "Demo-backup_res", "Demo.murel", "Demo_res"})
                               << QStringList();
    QTest::newRow("Open Both, copy fails")
        << int(MUPrompt::Open) << false << true << false << QByteArray("saved")
        << QStringList({"Demo-backup.murel", "Demo-backup_res", "Demo.murel", "Demo_res"})
        << QStringList{"Unable to open backup project."};
    QTest::newRow("Open Last Saved") << int(MUPrompt::Save) << true << true << false << QByteArray("saved")
                                     << QStringList({"Demo.murel", "Demo_res"}) << QStringList();
    QTest::newRow("Cancel") << int(MUPrompt::Cancel) << true << false << false << QByteArray("saved")
                            << QStringList({"Demo.murel", "Demo.murelbak", "Demo_res"}) << QStringList();
}

void TestProjectFile::recoveryChoices()
{
    QFETCH(int, eAnswer);
    QFETCH(bool, bCopyOpens);
    QFETCH(bool, bResult);
    QFETCH(bool, bAsBackup);
    QFETCH(QByteArray, baProject);
    QFETCH(QStringList, lsFiles);
    QFETCH(QStringList, lsMessages);
    QVERIFY(putFile(m_strProject, "saved"));
    QVERIFY(putFile(backupPath(m_strProject), "backup"));
    QVERIFY(putFile(resourceFolderPath(m_strProject) + "/a.png", "A"));
    MUMessageBoxResponder responder;
    responder.answerNext(MUPrompt::Button(eAnswer));
    QStringList lsOpened;
    bool bOpenedAsBackup = !bAsBackup;
    const bool bRecovered = recoverBeforeOpening(m_strProject, [&](const QString& strCopy) {
        lsOpened << getFile(strCopy);
        return bCopyOpens;
    }, &bOpenedAsBackup);
    QCOMPARE(bRecovered, bResult);
    QCOMPARE(bOpenedAsBackup, bAsBackup);
    QCOMPARE(getFile(m_strProject), baProject);
    QCOMPARE(entries(m_pDir->path()), lsFiles);
    QCOMPARE(responder.count(), 1 + lsMessages.size());
    for (int i = 0; i < lsMessages.size(); ++i)
        QCOMPARE(responder.requests().at(i + 1).m_strText, lsMessages.at(i));
    if (eAnswer == MUPrompt::Open)
        QCOMPARE(lsOpened, QStringList{"backup"});

    // Without a backup nothing is asked.
    responder.clear();
    QFile::remove(backupPath(m_strProject));
    QVERIFY(recoverBeforeOpening(m_strProject, {}, nullptr));
    QCOMPARE(responder.count(), 0);
}

void TestProjectFile::openBackupSwapsFiles()
{
    QVERIFY(putFile(m_strProject, "saved"));
    QVERIFY(putFile(backupPath(m_strProject), "backup"));
    QVERIFY(switchToBackup(m_strProject));
    QCOMPARE(getFile(m_strProject), QByteArray("backup"));
    QCOMPARE(getFile(oldPath(m_strProject)), QByteArray("saved"));
    QVERIFY(!QFile::exists(backupPath(m_strProject)));

    // Closing without keeping the backup brings the saved project back.
    QVERIFY(restoreLastSaved(m_strProject));
    QCOMPARE(getFile(m_strProject), QByteArray("saved"));
    QCOMPARE(entries(m_pDir->path()), QStringList{"Demo.murel"});
}

void TestProjectFile::openBackupKeepsStaleOld()
{
    QVERIFY(putFile(m_strProject, "saved"));
    QVERIFY(putFile(backupPath(m_strProject), "backup"));
    QVERIFY(putFile(oldPath(m_strProject), "stale"));
    QVERIFY(putFile(oldPath(m_strProject) + ".1", "older stale"));
    QVERIFY(switchToBackup(m_strProject));
    QCOMPARE(getFile(m_strProject), QByteArray("backup"));
    QCOMPARE(getFile(oldPath(m_strProject)), QByteArray("saved"));
    QCOMPARE(getFile(oldPath(m_strProject) + ".1"), QByteArray("older stale"));
    QCOMPARE(getFile(oldPath(m_strProject) + ".2"), QByteArray("stale"));
}

void TestProjectFile::openBackupWithoutBackupChangesNothing()
{
    QVERIFY(putFile(m_strProject, "saved"));
    QVERIFY(!switchToBackup(m_strProject));
    QVERIFY(!restoreLastSaved(m_strProject));
    QCOMPARE(getFile(m_strProject), QByteArray("saved"));
    QCOMPARE(entries(m_pDir->path()), QStringList{"Demo.murel"});

    // A backup without its project file becomes the project; no ".old".
    QVERIFY(putFile(backupPath(m_strProject), "backup"));
    QVERIFY(QFile::remove(m_strProject));
    QVERIFY(switchToBackup(m_strProject));
    QCOMPARE(getFile(m_strProject), QByteArray("backup"));
    QCOMPARE(entries(m_pDir->path()), QStringList{"Demo.murel"});
}

void TestProjectFile::openBothMakesCopy()
{
    QVERIFY(putFile(m_strProject, "saved"));
    QVERIFY(putFile(backupPath(m_strProject), "backup"));
    QVERIFY(putFile(resourceFolderPath(m_strProject) + "/a.png", "A"));
    QString strCopy;
    QVERIFY(prepareBothCopy(m_strProject, &strCopy));
    QCOMPARE(strCopy, m_pDir->path() + "/Demo-backup.murel");
    QCOMPARE(getFile(strCopy), QByteArray("backup"));
    QCOMPARE(getFile(m_pDir->path() + "/Demo-backup_res/a.png"), QByteArray("A"));
    QCOMPARE(getFile(m_strProject), QByteArray("saved"));
    QCOMPARE(getFile(resourceFolderPath(m_strProject) + "/a.png"), QByteArray("A"));
    QVERIFY(!QFile::exists(backupPath(m_strProject)));
}

void TestProjectFile::openBothRefusesExistingCopy()
{
    QVERIFY(putFile(m_strProject, "saved"));
    QVERIFY(putFile(backupPath(m_strProject), "backup"));
    QVERIFY(putFile(bothProjectPath(m_strProject), "an earlier copy"));
    QVERIFY(!prepareBothCopy(m_strProject, nullptr));
    QCOMPARE(getFile(backupPath(m_strProject)), QByteArray("backup"));
    QCOMPARE(getFile(bothProjectPath(m_strProject)), QByteArray("an earlier copy"));
}

void TestProjectFile::openBothCopiesNothingALinkPointsAt_data()
{
    // Where a received project folder links to the author's own keys
    // ("Demo_res" itself, or an entry inside it), and what the copy holds.
    QTest::addColumn<QString>("strLink");
    QTest::addColumn<QString>("strTarget");
    QTest::addColumn<QStringList>("lsCopied");
    QTest::newRow("the resource folder") << "Demo_res" << "../home/.ssh" << QStringList();
    QTest::newRow("a file inside") << "Demo_res/key.png" << "../../home/.ssh/id_rsa"
                                   << QStringList{"a.png", "sub/b.png"};
    QTest::newRow("a folder inside") << "Demo_res/keys" << "../../home/.ssh" << QStringList{"a.png", "sub/b.png"};
    QTest::newRow("a folder below a folder") << "Demo_res/sub/keys" << "../../../home/.ssh"
                                             << QStringList{"a.png", "sub/b.png"};
}

void TestProjectFile::openBothCopiesNothingALinkPointsAt()
{
    QFETCH(QString, strLink);
    QFETCH(QString, strTarget);
    QFETCH(QStringList, lsCopied);
    const QString strFolder = m_pDir->path() + "/received";
    const QString strProject = strFolder + "/Demo.murel";
    const QByteArray baKey("-----BEGIN OPENSSH PRIVATE KEY-----");
    QVERIFY(putFile(m_pDir->path() + "/home/.ssh/id_rsa", baKey));
    QVERIFY(putFile(m_pDir->path() + "/home/.ssh/config", "Host *"));
    QVERIFY(putFile(strProject, "saved"));
    QVERIFY(putFile(backupPath(strProject), "backup"));
    if (strLink != "Demo_res") {
        QVERIFY(putFile(strFolder + "/Demo_res/a.png", "A"));
        QVERIFY(putFile(strFolder + "/Demo_res/sub/b.png", "B"));
    }
    QVERIFY(QFile::link(strTarget, strFolder + "/" + strLink));
    QVERIFY(getFile(strFolder + "/" + strLink + (strLink.endsWith(".png") ? "" : "/id_rsa")) == baKey);

    MUMessageBoxResponder responder;
    responder.answerNext(MUPrompt::Open);
    QStringList lsOpened;
    bool bAsBackup = true;
    QVERIFY(recoverBeforeOpening(strProject, [&](const QString& strCopy) {
        lsOpened << strCopy;
        return true;
    }, &bAsBackup));
    QCOMPARE(lsOpened, QStringList{strFolder + "/Demo-backup.murel"});
    QCOMPARE(getFile(lsOpened.value(0)), QByteArray("backup"));
    QCOMPARE(responder.count(), 1);
    MUPrivateFolder::waitForRemovals();

    const QString strCopyRes = strFolder + "/Demo-backup_res";
    QVERIFY(QFileInfo(strCopyRes).isDir() && !QFileInfo(strCopyRes).isSymLink());
    QStringList lsFiles;
    QDirIterator it(strCopyRes, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        QVERIFY2(!entry.isSymLink(), qPrintable(entry.filePath()));
        if (entry.isFile())
            lsFiles << QDir(strCopyRes).relativeFilePath(entry.filePath());
    }
    lsFiles.sort();
    QCOMPARE(lsFiles, lsCopied);
    // Nothing of the author's was read into the project's folder, nor
    // changed where it lies.
    QDirIterator all(strFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QFileInfo entry(all.next());
        QVERIFY2(entry.isSymLink() || !getFile(entry.filePath()).contains(baKey), qPrintable(entry.filePath()));
    }
    QCOMPARE(entries(m_pDir->path() + "/home/.ssh"), QStringList({"config", "id_rsa"}));
    QCOMPARE(getFile(m_pDir->path() + "/home/.ssh/id_rsa"), baKey);
    QCOMPARE(entries(strFolder), QStringList({"Demo-backup.murel", "Demo-backup_res", "Demo.murel", "Demo_res"}));
}

void TestProjectFile::openBothIsALongActTheAuthorCanAbort_data()
{
    QTest::addColumn<bool>("bAbort");
    QTest::newRow("aborted halfway") << true;
    QTest::newRow("run to its end") << false;
}

void TestProjectFile::openBothIsALongActTheAuthorCanAbort()
{
    QFETCH(bool, bAbort);
    // More than a quick copy: a resource of 24 MiB (a hole of the disk).
    const QString strBig = resourceFolderPath(m_strProject) + "/video.mp4";
    QVERIFY(putFile(m_strProject, "saved"));
    QVERIFY(putFile(backupPath(m_strProject), "backup"));
    QVERIFY(putFile(resourceFolderPath(m_strProject) + "/a.png", "A"));
    QFile big(strBig);
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(24) << 20));
    big.close();

    // Held once a piece is copied; the author's Abort (as the progress's
    // button gives it) comes meanwhile on the main thread.
    HeldAct held([bAbort] {
        if (bAbort)
            ActGate::abortAll();
        return bAbort;
    });
    MUMessageBoxResponder responder;
    responder.answerNext(MUPrompt::Open);
    QStringList lsOpened;
    bool bAsBackup = true;
    QVERIFY(recoverBeforeOpening(m_strProject, [&](const QString& strCopy) {
        lsOpened << strCopy;
        return true;
    }, &bAsBackup));
    QVERIFY(held.held());
    QVERIFY(!held.onMainThread());
    QVERIFY(!bAsBackup);
    MUPrivateFolder::waitForRemovals();
    // An abort says nothing and leaves the files as they were; the last
    // saved project opens.
    QCOMPARE(responder.count(), 1);
    if (bAbort) {
        QCOMPARE(lsOpened, QStringList());
        QCOMPARE(entries(m_pDir->path()), QStringList({"Demo.murel", "Demo.murelbak", "Demo_res"}));
        QCOMPARE(getFile(backupPath(m_strProject)), QByteArray("backup"));
    } else {
        QCOMPARE(lsOpened, QStringList{bothProjectPath(m_strProject)});
        QCOMPARE(entries(m_pDir->path()), QStringList({"Demo-backup.murel", "Demo-backup_res", "Demo.murel", "Demo_res"}));
        QCOMPARE(QFileInfo(m_pDir->path() + "/Demo-backup_res/video.mp4").size(), qint64(24) << 20);
        QCOMPARE(getFile(m_pDir->path() + "/Demo-backup_res/a.png"), QByteArray("A"));
    }
    QCOMPARE(getFile(m_strProject), QByteArray("saved"));
    QCOMPARE(entries(resourceFolderPath(m_strProject)), QStringList({"a.png", "video.mp4"}));
}

void TestProjectFile::lastSavedAndRestore()
{
    QVERIFY(putFile(m_strProject, "saved"));
    QVERIFY(putFile(backupPath(m_strProject), "backup"));
    QVERIFY(discardBackup(m_strProject));
    QCOMPARE(entries(m_pDir->path()), QStringList{"Demo.murel"});
    QCOMPARE(getFile(m_strProject), QByteArray("saved"));
}

void TestProjectFile::fileHistory()
{
    QStringList ls;
    QVERIFY(addFileHistory(ls, m_strProject, "Demo.murelbak", false));
    QVERIFY(!addFileHistory(ls, m_strProject, "Demo.murelbak", false));
    QVERIFY(addFileHistory(ls, m_strProject, "a.png", true));
    QVERIFY(addFileHistory(ls, m_strProject, "A.png", true));
    QCOMPARE(ls, QStringList({"Demo.murelbak", "Demo_res/a.png", "Demo_res/A.png"}));
    ls.append("Demo_res/a.png");
    QVERIFY(removeFileHistory(ls, m_strProject, "a.png", true));
    QVERIFY(!removeFileHistory(ls, m_strProject, "a.png", true));
    QCOMPARE(ls, QStringList({"Demo.murelbak", "Demo_res/A.png"}));
}

void TestProjectFile::historyPathsStayInside_data()
{
    QTest::addColumn<QString>("strEntry");
    QTest::addColumn<bool>("bInside");
    QTest::newRow("resource") << "Demo_res/a.png" << true;
    QTest::newRow("backup") << "Demo.murelbak" << true;
    QTest::newRow("preview") << "Demo_res/preview/Demo.html" << true;
    QTest::newRow("parent") << "../outside.txt" << false;
    QTest::newRow("nested parent") << "Demo_res/../../outside.txt" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("through a link") << "link/outside.txt" << false;
}

void TestProjectFile::historyPathsStayInside()
{
    QFETCH(QString, strEntry);
    QFETCH(bool, bInside);
    QVERIFY(QDir().mkpath(m_pDir->path() + "/proj"));
    QVERIFY(QFile::link(m_pDir->path(), m_pDir->path() + "/proj/link"));
    const QString strProject = m_pDir->path() + "/proj/Demo.murel";
    const QString strPath = historyFilePath(strProject, strEntry);
    QCOMPARE(!strPath.isEmpty(), bInside);
    if (bInside)
        QCOMPARE(strPath, m_pDir->path() + "/proj/" + strEntry);
}

void TestProjectFile::cleanTemp()
{
    QVERIFY(putFile(m_strProject, "p"));
    QVERIFY(putFile(resourceFolderPath(m_strProject) + "/a.png", "A"));
    QVERIFY(putFile(resourceFolderPath(m_strProject) + "/preview/x.html", "X"));
    QVERIFY(putFile(m_pDir->path() + "/Other.murel", "other"));
    QVERIFY(cleanTempProject(m_strProject));
    QCOMPARE(entries(m_pDir->path()), QStringList{"Other.murel"});

    // A resource folder that is a link: the link goes, what it points to stays.
    const QString strOutside = m_pDir->path() + "/outside";
    QVERIFY(putFile(strOutside + "/keep.png", "K"));
    QVERIFY(putFile(m_strProject, "p"));
    QVERIFY(QFile::link(strOutside, resourceFolderPath(m_strProject)));
    QVERIFY(cleanTempProject(m_strProject));
    QCOMPARE(getFile(strOutside + "/keep.png"), QByteArray("K"));
    QVERIFY(!QFileInfo(resourceFolderPath(m_strProject)).isSymLink());
}

void TestProjectFile::cleanTempRefuses_data()
{
    QTest::addColumn<QString>("strProject");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "  ";
    QTest::newRow("root file") << "/x.murel";
    QTest::newRow("root") << "/";
}

void TestProjectFile::cleanTempRefuses()
{
    QFETCH(QString, strProject);
    QVERIFY(!cleanTempProject(strProject));
}

void TestProjectFile::verifiedCopy()
{
    const QString strSource = m_pDir->path() + "/big.bin";
    const QByteArray baData = randomBytes(2500000);
    QVERIFY(putFile(strSource, baData));
    const QString strTarget = m_pDir->path() + "/copy.bin";
    QVERIFY(copyFileVerified(strSource, strTarget));
    QCOMPARE(getFile(strTarget), baData);

    // A short write fails and leaves the earlier target and no partial file.
    QVERIFY(putFile(strTarget, "earlier"));
    bool bResult = true;
    {
        MUFileSizeLimit limit(1000000);
        QVERIFY(limit.isActive());
        bResult = copyFileVerified(strSource, strTarget);
    }
    QVERIFY(!bResult);
    QCOMPARE(getFile(strTarget), QByteArray("earlier"));
    QCOMPARE(entries(m_pDir->path()), QStringList({"big.bin", "copy.bin"}));
    QVERIFY(!copyFileVerified(m_pDir->path() + "/none.bin", strTarget));
}

MUREL_TEST(TestProjectFile)
#include "tst_projectfile.moc"
