#include "exportfixture.h"
#include "killededitor.h"

#include "model/io/muprivatefolder.h"
#include "model/io/musafewrite.h"

#include <QtTest>

#include <sys/stat.h>

using MurelTest::listEntries;
using MurelTest::readFile;
using MurelTest::writeFile;

namespace {

// The editor's temporary files and private folders in strFolder and below.
QStringList leftovers(const QString &strFolder)
{
    QStringList ls;
    for (const QString &strEntry : listEntries(strFolder)) {
        if (QFileInfo(strEntry).fileName().startsWith(QStringLiteral(".murel-")))
            ls << strEntry;
    }
    return ls;
}

// A picture of some size, so that its copy takes a while.
QByteArray picture()
{
    QByteArray ba(4 << 20, Qt::Uninitialized);
    for (int i = 0; i < ba.size(); ++i)
        ba[i] = char(i * 7 % 251);
    return ba;
}

// The folder the export writes its resources into, below the site.
QString resourceFolderOf(const QString &strSite)
{
    for (const QString &strEntry : listEntries(strSite)) {
        if (strEntry.endsWith(QStringLiteral("/pic.png")))
            return strSite + QLatin1Char('/') + QFileInfo(strEntry).path();
    }
    return QString();
}

} // namespace

// What an export leaves when the editor is killed during it goes at the
// next export into its folder; what only looks like the editor's own stays.
class TestExportLeftovers : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup()
    {
        MUSafeWrite::setTemporaryMadeHook({});
        MUPrivateFolder::waitForRemovals();
        m_pBoxes.reset();
    }

    void aKilledExportsFileGoesAtTheNextExportIntoItsFolder()
    {
        if (!KilledEditor::actToPlay().isEmpty()) {
            // Held with the picture's copy begun in the site.
            MUSafeWrite::setTemporaryMadeHook([](const QString &strPath) {
                if (strPath.endsWith(QStringLiteral("pic.png")))
                    KilledEditor::sayHeldAndWait();
            });
            ExportFixture fx;
            fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", picture());
            exportInto(fx.pageSet(), *m_pBoxes, qEnvironmentVariable("MUREL_TEST_FOLDER"));
            QFAIL("the export ended before it was held");
        }
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", picture());
        const QString strSite = fx.path("site");
        QVERIFY(exportInto(fx.pageSet(), *m_pBoxes, strSite));
        const QString strResources = resourceFolderOf(strSite);
        QVERIFY(!strResources.isEmpty());

        KilledEditor::Process other;
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("MUREL_TEST_FOLDER"), strSite);
        QVERIFY(other.start("TestExportLeftovers", QStringLiteral("export"), environment));
        QVERIFY(other.kill());
        const QStringList lsLeft = leftovers(strSite);
        QCOMPARE(lsLeft.size(), 1);
        QVERIFY2(lsLeft.first().endsWith(QStringLiteral(".tmp")), qPrintable(lsLeft.first()));
        QCOMPARE(QFileInfo(strSite + QLatin1Char('/') + lsLeft.first()).path(), strResources);

        // An author's folder, a project and a private file named like the
        // editor's, beside the pages and beside the resources.
        QStringList lsAlike;
        for (const QString &strFolder : {strSite, strResources}) {
            const QString strTemp = strFolder + QStringLiteral("/.murel-0123456789abcdef.tmp");
            QVERIFY(writeFile(strFolder + QStringLiteral("/.murel-extract-Ab12Cd/notes.txt"), "notes"));
            QVERIFY(writeFile(strFolder + QStringLiteral("/.murel-package-Pk1234/.murel-package-Pk1234.murel"), "{}"));
            QVERIFY(writeFile(strTemp, "kept"));
            QVERIFY(::chmod(QFile::encodeName(strTemp).constData(), 0600) == 0);
        }
        for (const QString &strEntry : leftovers(strSite)) {
            if (strEntry != lsLeft.first())
                lsAlike << strEntry;
        }
        QCOMPARE(lsAlike.size(), 8);

        // The next export into the folder, complete: the killed one's file
        // goes, what only looks like it stays.
        m_pBoxes->clear();
        QVERIFY(exportInto(fx.pageSet(), *m_pBoxes, strSite));
        MUPrivateFolder::waitForRemovals();
        QCOMPARE(leftovers(strSite), lsAlike);
        QCOMPARE(readFile(strResources + QStringLiteral("/.murel-extract-Ab12Cd/notes.txt")), QByteArray("notes"));
        QCOMPARE(readFile(strResources + QStringLiteral("/pic.png")), picture());
    }

    void anExportFolderOfTheEditorsFormIsRefused()
    {
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PIC");
        const QString strSite = fx.path("place/.murel-extract-Ab12Cd");
        QVERIFY(!exportInto(fx.pageSet(), *m_pBoxes, strSite));
        QCOMPARE(boxTexts(*m_pBoxes), QStringList{MUPrivateFolder::reservedNameMessage(".murel-extract-Ab12Cd")});
        QCOMPARE(listEntries(strSite), QStringList());
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestExportLeftovers)
#include "tst_exportleftovers.moc"
