#include "testregistry.h"

#include "../export/httpserver/httptestclient.h"

#include "core/icore.h"
#include "export/muhttpserver.h"
#include "model/document/mudocument.h"
#include "model/io/musafewrite.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/mupageschemehandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

const QByteArray kInside("<p>inside</p>");
const QByteArray kOutside("<p>outside</p>");
const QByteArray kWritten("<p>written</p>");

bool writeBytes(const QString &strPath, const QByteArray &baData)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(baData) == baData.size();
}

QByteArray readBytes(const QString &strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a descriptor holds; the descriptor is closed. Empty for none.
QByteArray readFd(int nFd)
{
    if (nFd < 0)
        return QByteArray();
    QFile file;
    if (!file.open(nFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(nFd);
        return QByteArray();
    }
    return file.readAll();
}

} // namespace

// Every reader of a path below a folder it checked (the page scheme, a
// project's resource files, the preview server) and the writer of such
// paths: a link put at any step of the path, in the middle or at its end,
// leads none of them to what lies outside.
class TestLinkedPaths : public QObject
{
    Q_OBJECT
public:
    enum User { PageScheme, ResourceFiles, PreviewServer, SafeWriter };
    Q_ENUM(User)
    enum Link { NoLink, MiddleStep, LastStep };
    Q_ENUM(Link)

private:
    // The folder the user reaches "a/b/page.html" below.
    QString baseOf(User eUser) const
    {
        return eUser == PageScheme ? m_pDir->filePath("pages/resources/canvas") : m_pDir->filePath("base");
    }

    // What the user reaches at "a/b/page.html" below its folder: the bytes
    // read, or for the writer what the file at that path holds once
    // written (empty when the write was refused).
    QByteArray reach(User eUser)
    {
        const QString strBase = baseOf(eUser);
        switch (eUser) {
        case PageScheme: {
            ICore::setResourcePath(m_pDir->filePath("pages"));
            const int nFd = MUPageSchemeHandler::openPageFile(QUrl("murel-page://editor/canvas/a/b/page.html"));
            ICore::setResourcePath(QString());
            return readFd(nFd);
        }
        case ResourceFiles: {
            MUDocument document;
            document.setWriteBase(strBase);
            MUResourceManager *pManager = document.getResourceManager();
            pManager->setResourceFolderPath(strBase + "/a/b");
            auto *pResource = new MUResource;
            pResource->setType(MUResource::ResourceHtml);
            pResource->setName("page.html");
            pResource->setFileName("page.html");
            pManager->addResource(pResource);
            int nType = -1;
            qint64 nSize = 0;
            return readFd(pManager->openPageFile("page.html", &nType, &nSize));
        }
        case PreviewServer: {
            MUHttpServer server;
            server.setIdleTimeout(0);
            if (!server.start(QHostAddress::LocalHost, 0))
                return "no server";
            server.addAllowedDir(strBase);
            if (!server.setServedFiles(strBase, {"a/b/page.html"}))
                return "not served";
            const QUrl url = server.fileUrl(strBase, "a/b/page.html");
            HttpTestClient client(server.getPort(), url.authority().toLatin1());
            const HttpAnswer answer = client.get(url.path(QUrl::FullyEncoded).toLatin1());
            return answer.nStatus == 200 ? answer.baBody : QByteArray();
        }
        case SafeWriter:
            return MUSafeWrite::writeFile(strBase, "a/b/page.html", kWritten) ? readBytes(strBase + "/a/b/page.html")
                                                                               : QByteArray();
        }
        return QByteArray();
    }

    std::unique_ptr<QTemporaryDir> m_pDir;

private slots:
    void init() { m_pDir.reset(new QTemporaryDir); }
    void cleanup() { m_pDir.reset(); }

    void noUserReachesThroughALink_data()
    {
        QTest::addColumn<User>("eUser");
        QTest::addColumn<Link>("eLink");
        const QMetaEnum users = QMetaEnum::fromType<User>();
        const QMetaEnum links = QMetaEnum::fromType<Link>();
        for (int u = 0; u < users.keyCount(); ++u) {
            for (int l = 0; l < links.keyCount(); ++l)
                QTest::addRow("%s, %s", users.key(u), links.key(l)) << User(users.value(u)) << Link(links.value(l));
        }
    }
    void noUserReachesThroughALink()
    {
        QFETCH(User, eUser);
        QFETCH(Link, eLink);
        const QString strBase = baseOf(eUser);
        const QString strOutside = m_pDir->filePath("outside");
        QVERIFY(QDir().mkpath(strOutside + "/b"));
        QVERIFY(writeBytes(strOutside + "/b/page.html", kOutside));
        QVERIFY(QDir().mkpath(strBase));
        switch (eLink) {
        case NoLink:
            QVERIFY(QDir().mkpath(strBase + "/a/b"));
            QVERIFY(writeBytes(strBase + "/a/b/page.html", kInside));
            break;
        case MiddleStep:
            QVERIFY(QFile::link(strOutside, strBase + "/a"));
            break;
        case LastStep:
            QVERIFY(QDir().mkpath(strBase + "/a/b"));
            QVERIFY(QFile::link(strOutside + "/b/page.html", strBase + "/a/b/page.html"));
            break;
        }
        // The link leads where the path says.
        if (eLink != NoLink)
            QCOMPARE(readBytes(strBase + "/a/b/page.html"), kOutside);

        const QByteArray baReached = reach(eUser);
        if (eLink == NoLink)
            QCOMPARE(baReached, eUser == SafeWriter ? kWritten : kInside);
        else if (eUser == SafeWriter && eLink == LastStep)
            // A link at the name is replaced, never written through.
            QCOMPARE(baReached, kWritten);
        else
            QCOMPARE(baReached, QByteArray());
        QCOMPARE(readBytes(strOutside + "/b/page.html"), kOutside);
    }
};

MUREL_TEST(TestLinkedPaths)
#include "tst_linkedpaths.moc"
