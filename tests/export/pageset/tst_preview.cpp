/*
 * Previews projects through the built-in HTTP server and checks from the outside which addresses
 * answer, with what status and with what bytes. A test sets up one or two fixture projects, calls
 * previewProject(), takes the page's address from the fixture and asks for files around it with
 * get(), sibling() and previewServerPath(). The server is one shared instance, destroyed before
 * and after each test so that no port or secret carries over. It answers on the test's own thread,
 * so requests and child processes are awaited with the event loop running. The later tests repeat
 * the main rules in real browsers, driven by node scripts.
 */
#include "exportfixture.h"
#include "jsonfrom.h"
#include "loopbackhttpserver.h"
#include "waits.h"

#include "model/elements/muelementfactory.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/resources/muotherresource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using MurelTest::readFile;

namespace {

// The status stays 0 when no answer arrives in time. No test expects 0, so a timeout shows up as a
// wrong status.
struct Answer {
    int nStatus = 0;
    QByteArray baBody;
};

// A GET through the real network stack while the event loop serves it.
Answer get(const QUrl &url)
{
    QNetworkAccessManager manager;
    QNetworkRequest request = MurelTest::loopbackRequest(url);
    // Redirects are not followed, so a redirect would be seen as its own status and not as the
    // status of the page it leads to.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> pReply(manager.get(request));
    if (!waitUntil([&] { return pReply->isFinished(); }))
        return {};
    return {pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), pReply->readAll()};
}

QUrl sibling(const QUrl &page, const QString &strRelative)
{
    // Resolves like a link written in the page: from /s/preview/Show.html, resources/pic.png leads
    // to /s/preview/resources/pic.png and ../notes.txt to /s/notes.txt.
    return page.resolved(QUrl(strRelative));
}

// The preview's server with another path.
QUrl previewServerPath(const QUrl &page, const QString &strPath)
{
    QUrl url(page);
    // In decoded mode the path is taken literally, so a percent sign in it is encoded and not read
    // as the start of an escape.
    url.setPath(strPath, QUrl::DecodedMode);
    return url;
}

// The entries of a folder tree with the bytes of each file, to see that
// nothing in it changed.
QMap<QString, QByteArray> previewTreeSnapshot(const QString &strFolder)
{
    // Names and contents are both kept, so comparing two snapshots finds files that were added or
    // removed as well as files that were changed.
    QMap<QString, QByteArray> map;
    for (const QString &strName : MurelTest::listTree(strFolder))
        map.insert(strName, readFile(strFolder + "/" + strName));
    return map;
}

// A script that looks at what its page can see of the browser's cookies and
// storage and where it is, leaves cookies and storage of its own (also for
// every name under "localhost" and for 127.0.0.1, if the browser lets it),
// and writes what it saw as JSON into the element "#probe".
QByteArray siteProbeScript(const QByteArray &baMark)
{
    // The script notes what it sees before it leaves marks of its own, so a first visit shows only
    // what other pages left. Lists are sorted to make the result independent of the browser's
    // order. Run from the head, it finds no body yet and puts off writing until the document is
    // parsed. The mark is pasted in without escaping and therefore has to be a plain word.
    return "(function () {\n"
           "  var mark = '" + baMark + "';\n"
           "  var seen = {\n"
           "    cookie: document.cookie.split('; ').filter(Boolean).sort().join(';'),\n"
           "    storage: Object.keys(localStorage).sort().join(','),\n"
           "    location: location.href\n"
           "  };\n"
           "  document.cookie = mark + '=1; path=/';\n"
           "  document.cookie = mark + 'wide=1; path=/; domain=localhost';\n"
           "  document.cookie = mark + 'ip=1; path=/; domain=127.0.0.1';\n"
           "  localStorage.setItem(mark, '1');\n"
           "  var write = function () {\n"
           "    var probe = document.createElement('div');\n"
           "    probe.id = 'probe';\n"
           "    probe.textContent = JSON.stringify(seen);\n"
           "    document.body.appendChild(probe);\n"
           "  };\n"
           "  if (document.body) write(); else window.addEventListener('DOMContentLoaded', write);\n"
           "})();\n";
}

// A script or style sheet file in the project, included in its pages,
// stored as strStored.
void addCode(ExportFixture &fx, MUOtherResource::OtherResourceType eKind, const QString &strName,
             const QString &strStored, const QByteArray &baText)
{
    // The kind is stored twice and both values have to agree: CssFile goes with ResourceCss, and
    // everything else is entered as ResourceJs.
    auto *pCode = new MUOtherResource;
    pCode->setType(eKind == MUOtherResource::CssFile ? MUResource::ResourceCss : MUResource::ResourceJs);
    pCode->setResourceType(eKind);
    pCode->setName(strName);
    pCode->setFileName(strStored);
    QVERIFY(MurelTest::writeFile(fx.resourceFolder() + "/" + strStored, baText));
    fx.doc()->getResourceManager()->addResource(pCode);
}

// A script file resource in the project, included in its pages.
void addScript(ExportFixture &fx, const QString &strName, const QByteArray &baScript)
{
    addCode(fx, MUOtherResource::JsFile, strName, strName, baScript);
}

// The addresses that the head of an entry page gives its scripts and style
// sheets, in their order, as written.
QStringList headAddresses(const QString &strPage)
{
    QStringList ls;
    // The text is cut at the body tag so that addresses in the content do not count. Without such
    // a tag indexOf() gives -1, and left() then returns the whole page.
    const QString strHead = strPage.left(strPage.indexOf(QStringLiteral("<body")));
    auto it = QRegularExpression(QStringLiteral("(?:src|href)=\"([^\"]*)\"")).globalMatch(strHead);
    while (it.hasNext())
        ls << it.next().captured(1);
    return ls;
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_pBoxes.reset(new MUMessageBoxResponder);
        // With no server running, the first preview of a test has to start one and choose its
        // port.
        MUHttpServer::destroyInstance();
    }
    void cleanup()
    {
        m_pBoxes.reset();
        MUHttpServer::destroyInstance();
    }

    void servesThePreviewOverHttp()
    {
        // The blank in the folder name and the capital in the file name tell the two apart: the
        // address below contains Show.html but nothing of My Data.
        ExportFixture fx(QStringLiteral("My Data/Show.murel"));
        QVERIFY(fx.m_bOpen);
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PNGBYTES");
        QVERIFY(fx.pageSet()->previewProject(false));
        QCOMPARE(m_pBoxes->count(), 0);

        const QString strPreview = fx.path("My Data/Show_res/preview");
        QCOMPARE(MurelTest::listTree(strPreview),
                 QStringList({"Show.css", "Show.html", "Show.js", "muplayer.js"}));
        // The files written by the preview are also entered in the document's history, with paths
        // that start at the project's folder.
        for (const char *strName : {"muplayer.js", "Show.html", "Show.js", "Show.css"})
            QVERIFY2(fx.doc()->getFileHistory().contains(QStringLiteral("Show_res/preview/") + strName), strName);

        QCOMPARE(fx.m_lsUrls.size(), 1);
        const QUrl url = fx.previewPage(0);
        const unsigned short nPort = MUHttpServer::getInstance()->getPort();
        QVERIFY(nPort != 0);
        // The folder's own site; the path names no folder of the author's.
        const QString strSecret = MUHttpServer::getInstance()->folderSecret(fx.resourceFolder());
        // The secret stands in the address twice, as the first label of the host name and as the
        // first segment of the path. %1 is the port and %2 the secret, although the secret comes
        // first in the text.
        QCOMPARE(url.toString(QUrl::FullyDecoded),
                 QStringLiteral("http://%2.localhost:%1/%2/preview/Show.html").arg(nPort).arg(strSecret));

        const Answer page = get(url);
        QCOMPARE(page.nStatus, 200);
        // Compared with the file on disk, so the server may not change the page on its way out.
        QCOMPARE(page.baBody, readFile(strPreview + "/Show.html"));
        for (const QString strName : {"Show.js", "Show.css", "muplayer.js"}) {
            const Answer file = get(sibling(url, strName));
            QCOMPARE(file.nStatus, 200);
            QCOMPARE(file.baBody, readFile(strPreview + "/" + strName));
        }
        // At the export's address, beside the page.
        const Answer resource = get(sibling(url, "resources/pic.png"));
        // The picture was not copied: the listing above shows only four files in the preview
        // folder. The server itself leads this address to the file in the resource folder.
        QCOMPARE(resource.nStatus, 200);
        QCOMPARE(resource.baBody, QByteArray("PNGBYTES"));

        // Once with a client that is not ours.
        const QString strCurl = QStandardPaths::findExecutable("curl");
        // curl is optional; without it this part is left out and the test can still pass.
        if (!strCurl.isEmpty()) {
            QProcess curl;
            // Told where the name leads, as browsers know it by themselves.
            const QString strResolve = QStringLiteral("%1:%2:127.0.0.1").arg(url.host()).arg(nPort);
            // The body goes to a file and the status code alone to standard output, so each can be
            // checked separately.
            curl.start(strCurl, {"-s", "--resolve", strResolve, "-o", fx.path("curl.out"), "-w", "%{http_code}",
                                 sibling(url, "resources/pic.png").toString(QUrl::FullyEncoded)});
            MU_TRY_VERIFY(curl.state() == QProcess::NotRunning);
            QCOMPARE(curl.readAllStandardOutput(), QByteArray("200"));
            QCOMPARE(readFile(fx.path("curl.out")), QByteArray("PNGBYTES"));
        }
    }

    void fallsBackToAFreePortAndKeepsIt()
    {
        QTcpServer blocker;
        blocker.listen(QHostAddress::LocalHost, 8080); // taken by us or by someone else
        ExportFixture fx;
        QVERIFY(fx.pageSet()->previewProject(false));
        // The second preview, now of the current scene, has to find the running server and keep
        // its port, so that the address given out before stays valid.
        QVERIFY(fx.pageSet()->previewProject(true));
        QCOMPARE(fx.m_lsUrls.size(), 2);
        const int nPort = fx.previewPage(0).port();
        QVERIFY(nPort != 8080);
        QCOMPARE(nPort, int(MUHttpServer::getInstance()->getPort()));
        QCOMPARE(fx.previewPage(1).port(), nPort);
        QCOMPARE(get(fx.previewPage(1)).nStatus, 200);
    }

    void currentSceneChangesOnlyTheDataScript()
    {
        ExportFixture fx(QStringLiteral("project/show.murel"), 2);
        const QString strPreview = fx.resourceFolder() + "/preview/";
        QVERIFY(fx.pageSet()->previewProject(false));
        QMap<QString, QByteArray> mapProject;
        for (const QString &strName : MurelTest::listTree(strPreview))
            mapProject.insert(strName, readFile(strPreview + strName));
        QVERIFY(fx.pageSet()->previewProject(true));
        QCOMPARE(MurelTest::listTree(strPreview), mapProject.keys());
        for (const QString &strName : mapProject.keys()) {
            const bool bSame = readFile(strPreview + strName) == mapProject.value(strName);
            // The check works in both directions: show.js has to differ between the two previews,
            // and every other file has to be identical.
            QCOMPARE(bSame, strName != "show.js");
        }
    }

    void makesAMissingResourceFolderAndServesIt()
    {
        ExportFixture fx;
        QVERIFY(QDir(fx.resourceFolder()).removeRecursively());
        QVERIFY(fx.pageSet()->previewProject(false));
        QVERIFY(QFileInfo(fx.resourceFolder() + "/preview/show.html").isFile());
        QCOMPARE(get(fx.previewPage(0)).nStatus, 200);
        // A resource added later is served from the next preview on.
        fx.addFile(MUResource::ResourceImage, "later.png", "later.png", "LATER");
        // The file already lies on disk at this point, but the server goes by the list made at the
        // last preview, so the answer is 404.
        QCOMPARE(get(sibling(fx.previewPage(0), "resources/later.png")).nStatus, 404);
        QVERIFY(fx.pageSet()->previewProject(false));
        const Answer answer = get(sibling(fx.previewPage(), "resources/later.png"));
        QCOMPARE(answer.nStatus, 200);
        QCOMPARE(answer.baBody, QByteArray("LATER"));
    }

    // A folder the preview cannot use is told with its path and the
    // system's reason.
    void aFolderItCannotUseIsToldWithItsPathAndReason_data()
    {
        QTest::addColumn<bool>("bProjectFolderGone");
        QTest::newRow("the project's folder is gone") << true;
        QTest::newRow("a file where the resource folder goes") << false;
    }
    void aFolderItCannotUseIsToldWithItsPathAndReason()
    {
        QFETCH(bool, bProjectFolderGone);
        ExportFixture fx;
        const QString strProject = QFileInfo(fx.doc()->getFileName()).absolutePath();
        QVERIFY(QDir(fx.resourceFolder()).removeRecursively());
        // This is what the message has to name. With a file in its place it is the resource folder
        // and the reason ENOTDIR; with the whole project folder gone it is that folder and ENOENT.
        QString strWhere = fx.resourceFolder();
        int nErrno = ENOTDIR;
        if (bProjectFolderGone) {
            QVERIFY(QDir(strProject).removeRecursively());
            strWhere = strProject;
            nErrno = ENOENT;
        } else {
            QVERIFY(MurelTest::writeFile(fx.resourceFolder(), "a file"));
        }
        QVERIFY(!fx.pageSet()->previewProject(false));
        QCOMPARE(m_pBoxes->count(), 1);
        const MUMessageBoxRequest &request = m_pBoxes->requests().first();
        QCOMPARE(request.m_eKind, MUMessageBoxRequest::Warning);
        QCOMPARE(request.m_strText, QStringLiteral("Unable to preview project.\nThe resources folder is undefined or inaccessible."));
        // qt_error_string() turns the error number into the system's own wording, so the expected
        // text follows the platform the test runs on.
        QCOMPARE(request.m_strDetailedText, strWhere + "\n" + qt_error_string(nErrno));
    }

    // The preview's pages and the listed resources are served; other files
    // of the resource folder and of the project are not.
    void servesOnlyThePagesAndListedResources()
    {
        ExportFixture fx;
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PNGBYTES");
        // One resource with two formats: each of its files has to be served, not just the first.
        MUResource *pTune = fx.addFile(MUResource::ResourceAudio, "tune", "tune.mp3", "MP3BYTES");
        fx.addFormat(pTune, "tune.ogg", "OGGBYTES");
        fx.doc()->setLoaderType(MU::PreloaderDocument);
        // The preloader document has to be created before a picture can be added to it below.
        QVERIFY(fx.doc()->initPreloaderDocument());
        fx.addFile(MUResource::ResourceImage, "spin.png", "spin.png", "SPINBYTES", fx.doc()->getPreloaderDoc());
        QVERIFY(MurelTest::writeFile(fx.resourceFolder() + "/notes.txt", "UNLISTED"));
        QVERIFY(MurelTest::writeFile(fx.resourceFolder() + "/sub/deep.txt", "UNLISTED"));
        // This file lies right beside the preview's pages, which shows that being in the served
        // folder is not enough; it has to be one of the files the preview lists.
        QVERIFY(MurelTest::writeFile(fx.resourceFolder() + "/preview/old.txt", "UNLISTED"));
        QVERIFY(fx.pageSet()->previewProject(false));
        QCOMPARE(fx.m_lsUrls.size(), 1);
        const QUrl page = fx.previewPage(0);
        const QString strPreview = fx.resourceFolder() + "/preview/";
        // The addresses are those used by the page, not the places on disk: pictures and sounds
        // sit under resources/ and the preloader's picture under preloader_resources/.
        const QList<QPair<QString, QByteArray>> lsServed{
            {"show.html", readFile(strPreview + "show.html")}, {"show.js", readFile(strPreview + "show.js")},
            {"show.css", readFile(strPreview + "show.css")},   {"muplayer.js", readFile(strPreview + "muplayer.js")},
            {"resources/pic.png", "PNGBYTES"},                 {"resources/tune.mp3", "MP3BYTES"},
            {"resources/tune.ogg", "OGGBYTES"},                {"preloader_resources/spin.png", "SPINBYTES"},
        };
        for (const auto &served : lsServed) {
            const Answer answer = get(sibling(page, served.first));
            QVERIFY2(answer.nStatus == 200, qPrintable(served.first));
            QCOMPARE(answer.baBody, served.second);
        }
        // Nor at their stored places, outside the page's folder.
        for (const QString strPath : {"../notes.txt", "../sub/deep.txt", "old.txt", "../../show.murel", "./", "../",
                                      "../preview", "../preloader/preloader.murel", "../pic.png", "../tune.mp3",
                                      "../preloader/preloader_res/spin.png", "resources/notes.txt", "resources/"}) {
            const Answer answer = get(sibling(page, strPath));
            QVERIFY2(answer.nStatus == 404, qPrintable(strPath + " " + QString::number(answer.nStatus)));
            // A refusal has an empty body and so tells nothing beyond its status.
            QVERIFY(answer.baBody.isEmpty());
        }
    }

    // An exported page and a previewed one name every file alike, inside
    // the page's own folder: whatever the preview's page asks for is served,
    // with the bytes that the export copies to that place.
    void thePreviewNamesAndServesEveryFileAsTheExport()
    {
        ExportFixture fx;
        // Each resource added here has a name that differs from its stored file name, so an
        // address built from one where the other is expected would not go unnoticed.
        fx.addFile(MUResource::ResourceImage, "logo.png", "logo_2.png", "PNG");
        fx.addFile(MUResource::ResourceImage, "mark", "mark.svg", "<svg/>");
        fx.addFile(MUResource::ResourceHtml, "widget.html", "widget_1.html", "<p>W</p>");
        MUResource *pClip = fx.addFile(MUResource::ResourceVideo, "clip one", "clip_1.webm", "WEBM");
        fx.addFormat(pClip, "clip_1.mp4", "MP4");
        fx.addFile(MUResource::ResourceAudio, "tune", "tune_3.ogg", "OGG");
        addCode(fx, MUOtherResource::JsFile, "probe.js", "probe_1.js", "var probe;");
        addCode(fx, MUOtherResource::CssFile, "look b.css", "look_1.css", "p{}");
        fx.doc()->setLoaderType(MU::PreloaderDocument);
        QVERIFY(fx.doc()->initPreloaderDocument());
        MUDocument *pPreloader = fx.doc()->getPreloaderDoc();
        fx.addFile(MUResource::ResourceImage, "spin", "spin_1.png", "SPIN", pPreloader);
        fx.addFile(MUResource::ResourceAudio, "Spin Sound", "spin_2.ogg", "SPINOGG", pPreloader);

        QVERIFY(exportInto(fx.pageSet(), *m_pBoxes, fx.path("out")));
        QVERIFY(fx.pageSet()->previewProject(false));
        const QUrl page = fx.previewPage();

        QStringList lsFiles;
        // Runs once for the project and once for its preloader. Within a round the two calls
        // differ only in the second argument, false for the export and true for the preview, and
        // both have to name the same folder and resources.
        for (const bool bPreloader : {false, true}) {
            MUDocument *pDocument = bPreloader ? pPreloader : fx.doc();
            const QJsonObject joExport = objectFrom(fx.pageSet()->createDocDataScript(pDocument, false, false, bPreloader));
            const QJsonObject joPreview = objectFrom(fx.pageSet()->createDocDataScript(pDocument, true, false, bPreloader));
            QCOMPARE(joPreview.value("resourceFolder"), joExport.value("resourceFolder"));
            QCOMPARE(joPreview.value("resources"), joExport.value("resources"));
            lsFiles << filesNamedByData(joPreview);
        }
        const QStringList lsHead = headAddresses(QString::fromUtf8(readFile(fx.resourceFolder() + "/preview/show.html")));
        QCOMPARE(lsHead, headAddresses(QString::fromUtf8(readFile(fx.path("out/show.html")))));
        // Addresses in the page are percent-encoded, so look b.css is written with %20 there. They
        // are decoded to find the exported file and encoded again for the request.
        for (const QString &strAddress : lsHead)
            lsFiles << QUrl::fromPercentEncoding(strAddress.toUtf8());
        // Guards the loop below, which would pass after checking less if one of the lists came
        // back short.
        QCOMPARE(lsFiles.size(), 11);
        for (const QString &strFile : lsFiles) {
            QVERIFY2(!strFile.startsWith("../") && !strFile.contains("/../"), qPrintable(strFile));
            const QByteArray baExported = readFile(fx.path("out/") + strFile);
            QVERIFY2(!baExported.isEmpty(), qPrintable(strFile + " is not in the export"));
            // The slash is exempt from encoding, since %2F would no longer separate the folder
            // from the file name.
            const Answer answer = get(page.resolved(QUrl(QString::fromLatin1(QUrl::toPercentEncoding(strFile, "/")))));
            QVERIFY2(answer.nStatus == 200, qPrintable(strFile + " " + QString::number(answer.nStatus)));
            QCOMPARE(answer.baBody, baExported);
        }
    }

    // A project from an archive or a checkout may carry links where the
    // preview writes or reads; none of them is followed.
    void previewNeitherWritesNorServesThroughLinks_data()
    {
        QTest::addColumn<QString>("strLink");   // inside the project folder
        QTest::addColumn<QString>("strTarget"); // "HOME/..." is the outside folder
        QTest::addColumn<bool>("bPreviews");

        QTest::newRow("resource folder") << "show_res" << "HOME" << false;
        QTest::newRow("resource folder to the root") << "show_res" << "/" << false;
        // A linked preview folder does not stop the preview. The checks further down find a real
        // folder in its place, and the link's target is unchanged.
        QTest::newRow("preview folder") << "show_res/preview" << "HOME" << true;
        QTest::newRow("preview folder to the root") << "show_res/preview" << "/" << true;
        // Unlike the preview folder, a linked preloader folder makes the whole preview fail, just
        // as a linked resource folder does.
        QTest::newRow("preloader folder") << "show_res/preloader" << "HOME" << false;
        QTest::newRow("page file") << "show_res/preview/show.html" << "HOME/victim.txt" << true;
        QTest::newRow("player file") << "show_res/preview/muplayer.js" << "HOME/victim.txt" << true;
        QTest::newRow("listed resource") << "show_res/pic.png" << "HOME/victim.txt" << true;
    }
    void previewNeitherWritesNorServesThroughLinks()
    {
        QFETCH(QString, strLink);
        QFETCH(QString, strTarget);
        QFETCH(bool, bPreviews);

        ExportFixture fx;
        fx.doc()->setLoaderType(MU::PreloaderDocument);
        const QString strProject = fx.doc()->getLocation();
        const QString strHome = fx.path("home");
        QVERIFY(MurelTest::writeFile(strHome + "/victim.txt", "SECRET"));
        // Each outside file holds a word that the answers are searched for at the end, so bytes
        // leaking through a link would be recognised.
        QVERIFY(MurelTest::writeFile(strHome + "/.ssh/id_rsa", "PRIVATE KEY"));
        QVERIFY(MurelTest::writeFile(strHome + "/pic.png", "HOME PICTURE"));
        const QMap<QString, QByteArray> mapHome = previewTreeSnapshot(strHome);
        // Two rows link to the root folder. Its contents are too much to compare, so only the
        // names of its entries are, hidden ones included.
        const QStringList lsRootBefore = QDir("/").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        // Where the picture itself is to become the link, an empty file is enough, because it is
        // removed again before the link is made.
        if (!strLink.endsWith("pic.png"))
            fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PNGBYTES");
        else
            fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", QByteArray());
        const QString strLinkPath = strProject + "/" + strLink;
        QFileInfo linkInfo(strLinkPath);
        // The place has to be cleared first, since QFile::link() does not replace something that
        // exists. A folder is removed with its contents here, a single file by the remove() call
        // below.
        if (linkInfo.isDir())
            QVERIFY(QDir(strLinkPath).removeRecursively());
        // Rows such as show_res/preview/show.html need a parent folder that may not be there
        // before the first preview.
        QVERIFY(QDir().mkpath(linkInfo.absolutePath()));
        QFile::remove(strLinkPath);
        const QString strLinkTarget = strTarget == "/" ? strTarget : QString(strTarget).replace("HOME", strHome);
        QVERIFY(QFile::link(strLinkTarget, strLinkPath));

        QCOMPARE(fx.pageSet()->previewProject(false), bPreviews);
        // Nothing outside the project folder was written.
        QCOMPARE(previewTreeSnapshot(strHome), mapHome);
        QCOMPARE(QDir("/").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), lsRootBefore);
        if (!bPreviews) {
            QCOMPARE(fx.m_lsUrls.size(), 0);
            const QStringList lsTexts = boxTexts(*m_pBoxes);
            QCOMPARE(lsTexts.size(), 1);
            // The one message has to say that a link is the reason and to name the path of that
            // link.
            QVERIFY2(lsTexts.first().contains("is a symbolic link") && lsTexts.first().contains(strLink),
                     qPrintable(lsTexts.first()));
            return;
        }
        QCOMPARE(m_pBoxes->count(), 0);
        QCOMPARE(fx.m_lsUrls.size(), 1);
        const QUrl page = fx.previewPage(0);
        // The preview's own files are real files in a real folder.
        const QString strPreview = fx.resourceFolder() + "/preview";
        QVERIFY(!QFileInfo(strPreview).isSymLink());
        for (const QString strName : {"show.html", "show.js", "show.css", "muplayer.js"}) {
            QVERIFY2(!QFileInfo(strPreview + "/" + strName).isSymLink(), qPrintable(strName));
            const Answer answer = get(sibling(page, strName));
            QCOMPARE(answer.nStatus, 200);
            QCOMPARE(answer.baBody, readFile(strPreview + "/" + strName));
        }
        // The outside names are asked for beside the page and one level up, which are the places
        // where a followed link to the outside folder or to the root would bring them into view.
        for (const QString strPath : {"resources/pic.png", "../pic.png", "victim.txt", "../victim.txt", ".ssh/id_rsa",
                                      "../.ssh/id_rsa", "pic.png", "../preview/victim.txt", "etc/passwd",
                                      "../etc/passwd", "resources/victim.txt"}) {
            const Answer answer = get(sibling(page, strPath));
            // In most rows the picture is a real file and may be served. In the row where it is
            // the link, PNGBYTES exists nowhere, so 404 is the only answer that passes.
            QVERIFY2(answer.nStatus == 404 || (strPath == "resources/pic.png" && answer.baBody == "PNGBYTES"),
                     qPrintable(strPath + " " + QString::number(answer.nStatus)));
            // The last text would come from etc/passwd, which normally has an entry for root.
            QVERIFY(!answer.baBody.contains("SECRET") && !answer.baBody.contains("KEY")
                    && !answer.baBody.contains("HOME") && !answer.baBody.contains("root:"));
        }
    }

    // Without the project's secret, no address answers: a page of another
    // site cannot include the preview's scripts.
    void previewAddressesNeedTheProjectSecret()
    {
        ExportFixture fx;
        QVERIFY(fx.pageSet()->previewProject(false));
        QCOMPARE(fx.m_lsUrls.size(), 1);
        const QUrl page = fx.previewPage(0);
        const QString strFile = QFileInfo(fx.resourceFolder() + "/preview/show.js").absoluteFilePath();
        QCOMPARE(get(sibling(page, "show.js")).nStatus, 200);
        QCOMPARE(get(previewServerPath(page, strFile)).nStatus, 404);

        // The path begins with a slash, so part 0 is empty and part 1 is the first real segment,
        // the secret.
        const QString strSecret = page.path().section('/', 1, 1);
        QVERIFY2(strSecret.size() >= 32, qPrintable(page.toString()));
        // The segment must be more than the first folder of the file's path on disk, which anyone
        // could work out.
        QVERIFY(!strFile.startsWith("/" + strSecret + "/"));
        QCOMPARE(page.path(QUrl::FullyDecoded), "/" + strSecret + "/preview/show.html");
        QCOMPARE(page.host(), strSecret + ".localhost");
        // The old form, the folder's absolute path after the secret, is no address.
        QCOMPARE(get(previewServerPath(page, "/" + strSecret + QFileInfo(strFile).absoluteFilePath())).nStatus, 404);
        // Nor is the page served on the loopback address other local web apps share.
        QUrl shared(page);
        shared.setHost("127.0.0.1");
        // Path and secret are both right here and only the host is wrong. The status is 403 and
        // not 404, because the request is refused for its host.
        QCOMPARE(get(shared).nStatus, 403);

        QString strGuess = strSecret;
        // Changes one character and keeps the length: the first becomes a, or b if it was a
        // already.
        strGuess[0] = strGuess.at(0) == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
        // The list holds no secret at all, then a wrong, a shortened, a lengthened and an
        // upper-case one, and last the right one without a file behind it.
        for (const QString &strPath : {strFile, "/" + strGuess + strFile, "/" + strSecret.left(8) + strFile,
                                       "/" + strSecret + "x" + strFile, "/" + strSecret.toUpper() + strFile,
                                       "/" + strSecret, "/" + strSecret + "/", QString("/")}) {
            const Answer answer = get(previewServerPath(page, strPath));
            QVERIFY2(answer.nStatus == 404, qPrintable(strPath + " " + QString::number(answer.nStatus)));
            QVERIFY(answer.baBody.isEmpty());
        }

        // The next run of the server has secrets of its own.
        MUHttpServer::destroyInstance();
        QVERIFY(fx.pageSet()->previewProject(false));
        QCOMPARE(fx.m_lsUrls.size(), 2);
        const QUrl next = fx.previewPage();
        QVERIFY(next.path().section('/', 1, 1) != strSecret);
        QCOMPARE(get(sibling(next, "show.js")).nStatus, 200);
        // The earlier path is asked of the new server under its new host and port; with the old
        // instance gone, the old secret opens nothing.
        QCOMPARE(get(previewServerPath(next, page.path(QUrl::FullyDecoded))).nStatus, 404);
    }

    // Any local user reads a launcher's command line: it gets a private
    // page that forwards to the address, never the address.
    void theLauncherIsGivenAPrivatePageThatForwards()
    {
        ExportFixture fx;
        QVERIFY(fx.pageSet()->previewProject(false));
        // A second preview of the same folder keeps the secret, as the checks in the loop show,
        // but gets a forwarding page of its own.
        QVERIFY(fx.pageSet()->previewProject(true));
        QCOMPARE(fx.m_lsUrls.size(), 2);
        const QString strSecret = MUHttpServer::getInstance()->folderSecret(fx.resourceFolder());
        QCOMPARE(strSecret.size(), 32);
        // Declared outside the loop because it is needed once more after the server is gone, to
        // see that the folder of the last page went with it.
        QString strFolder;
        for (int i = 0; i < fx.m_lsUrls.size(); ++i) {
            const QUrl opened = fx.m_lsUrls.at(i);
            QVERIFY2(opened.isLocalFile(), qPrintable(opened.toString()));
            QVERIFY(!opened.toLocalFile().contains(strSecret));
            // Checked in the encoded form too, which is how the address may appear on a command
            // line.
            QVERIFY(!opened.toString(QUrl::FullyEncoded).contains(strSecret));
            const QByteArray baFile = QFile::encodeName(opened.toLocalFile());
            struct stat fileStat;
            // lstat() does not follow links, so a symbolic link in place of the page would fail
            // the regular-file check below.
            QCOMPARE(::lstat(baFile.constData(), &fileStat), 0);
            QVERIFY(S_ISREG(fileStat.st_mode));
            // The mask drops the file type and keeps the permission and special bits. 0600 lets
            // only the owner read and write.
            QCOMPARE(int(fileStat.st_mode & 07777), 0600);
            QCOMPARE(fileStat.st_uid, ::getuid());
            struct stat dirStat;
            strFolder = QFileInfo(opened.toLocalFile()).path();
            QCOMPARE(::lstat(QFile::encodeName(strFolder).constData(), &dirStat), 0);
            QVERIFY(S_ISDIR(dirStat.st_mode));
            // The folder needs the execute bit to be entered, hence 0700; other users can neither
            // list it nor reach the page inside.
            QCOMPARE(int(dirStat.st_mode & 07777), 0700);
            QCOMPARE(dirStat.st_uid, ::getuid());

            // It leads to the preview's entry page, secret and all.
            const QUrl page = fx.previewPage(i);
            QCOMPARE(page.path(QUrl::FullyDecoded), "/" + strSecret + "/preview/show.html");
            QCOMPARE(page.host(), strSecret + ".localhost");
            const Answer answer = get(page);
            QCOMPARE(answer.nStatus, 200);
            QCOMPARE(answer.baBody, readFile(fx.resourceFolder() + "/preview/show.html"));
        }
        QVERIFY(fx.m_lsUrls.first() != fx.m_lsUrls.last());
        // The pages go with the server, at the latest when the editor shuts down.
        MUHttpServer::destroyInstance();
        QVERIFY(!QFileInfo::exists(strFolder));
    }

    // A previewed project's script runs in its page; it must not read the
    // files of another project previewed in the same session.
    void eachProjectReachesOnlyItsOwnFiles()
    {
        ExportFixture first(QStringLiteral("first/show.murel"));
        first.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "FIRST PICTURE");
        QVERIFY(first.pageSet()->previewProject(false));
        const QUrl firstPage = first.previewPage();
        // The second project is previewed while the first one's server is still running, so both
        // are served by the same instance.
        ExportFixture second(QStringLiteral("second/other.murel"));
        second.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "SECOND PICTURE");
        QVERIFY(second.pageSet()->previewProject(false));
        const QUrl secondPage = second.previewPage();
        const QString strFirstSecret = firstPage.path().section('/', 1, 1);
        const QString strSecondSecret = secondPage.path().section('/', 1, 1);
        QVERIFY(strFirstSecret.size() >= 32 && strSecondSecret.size() >= 32);
        QVERIFY(strFirstSecret != strSecondSecret);

        // The same path under the other page's first segment.
        auto crossed = [](const QUrl &target, const QString &strFrom, const QString &strTo) {
            QString strPath = target.path(QUrl::FullyDecoded);
            strPath.replace(1, strFrom.size(), strTo);
            return previewServerPath(target, strPath);
        };
        for (const QString strName : {"show.html", "show.js", "show.css", "muplayer.js", "resources/pic.png"}) {
            const QUrl target = sibling(firstPage, strName);
            QCOMPARE(get(target).nStatus, 200);
            // For muplayer.js and resources/pic.png the second project has a file of that very
            // name. The 404 therefore comes from the mismatch of host and secret and not from a
            // missing file.
            const Answer answer = get(crossed(target, strFirstSecret, strSecondSecret));
            QVERIFY2(answer.nStatus == 404, qPrintable(strName + " " + QString::number(answer.nStatus)));
            QVERIFY(answer.baBody.isEmpty());
        }
        for (const QString strName : {"other.html", "other.js", "resources/pic.png"}) {
            const QUrl target = sibling(secondPage, strName);
            QCOMPARE(get(target).nStatus, 200);
            QCOMPARE(get(crossed(target, strSecondSecret, strFirstSecret)).nStatus, 404);
        }
        // Both projects have a picture at this relative address, so a status of 200 would not tell
        // whose it is; the bytes do.
        QCOMPARE(get(sibling(secondPage, "resources/pic.png")).baBody, QByteArray("SECOND PICTURE"));
        // Each project's site is its own: the other's addresses asked of it
        // answer nothing.
        for (const QString strName : {"show.html", "show.js", "resources/pic.png"}) {
            QUrl target = sibling(firstPage, strName);
            // The opposite mix: the path keeps the first project's secret while the host is the
            // second project's.
            target.setHost(secondPage.host());
            QCOMPARE(get(target).nStatus, 404);
        }
        QVERIFY(firstPage.host() != secondPage.host());
    }

    void aFailingOpenerIsReportedAndStillCounts_data()
    {
        QTest::addColumn<bool>("bCurrentScene");
        QTest::addColumn<QString>("strText");
        QTest::newRow("scene") << true << "Unable to preview current scene in default browser.";
        QTest::newRow("project") << false << "Unable to preview project in default browser.";
    }
    void aFailingOpenerIsReportedAndStillCounts()
    {
        QFETCH(bool, bCurrentScene);
        QFETCH(QString, strText);
        ExportFixture fx;
        fx.m_bOpenerWorks = false;
        // The result is still true, because only the launch failed; the failure is told by the
        // message box and not by the return value.
        QVERIFY(fx.pageSet()->previewProject(bCurrentScene));
        QCOMPARE(boxTexts(*m_pBoxes), QStringList{strText});
        QCOMPARE(m_pBoxes->requests().first().m_strTitle, QStringLiteral("Murel"));
    }

    void exportedAndPreviewedPagesPlayInChromium()
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        if (strNode.isEmpty() || QStandardPaths::findExecutable("chromium").isEmpty() || !QFile::exists(strPlayer))
            QSKIP("node, chromium or the player bundle is missing");
        ExportFixture fx;
        MUScene *pScene = fx.doc()->getSceneManager()->getScenes().first();
        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        // The name is what the selector below looks for, in the page's data-name attribute.
        pBox->setName("Box");
        pScene->addElement(pBox, -1, nullptr);

        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path("out");
        QVERIFY(QDir().mkpath(dialogs.m_strFolderAnswer));
        // Queued ahead of the call, since the export asks its question before it returns.
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(fx.pageSet()->exportToHtml());
        QVERIFY(fx.pageSet()->previewProject(false));

        const QString strScript = qEnvironmentVariable("MUREL_SOURCE_DIR") + "/web/test-support/openpage.mjs";
        // The export is opened from disk. The preview is opened as a user would get it, through
        // the forwarding page that was handed to the launcher.
        const QStringList lsPages{QUrl::fromLocalFile(fx.path("out/show.html")).toString(),
                                  fx.m_lsUrls.last().toString(QUrl::FullyEncoded)};
        for (const QString &strPage : lsPages) {
            QProcess node;
            node.start(strNode, {strScript, strPage, ".murel-element[data-name=\"Box\"]"});
            // The preview server answers on this thread: keep the loop running.
            QVERIFY(waitUntil([&] { return node.state() == QProcess::NotRunning; }, kSessionHangGuardMs));
            const QByteArray baOut = node.readAllStandardOutput();
            QVERIFY2(node.exitCode() == 0, (baOut + node.readAllStandardError()).constData());
            // An exit code of 0 is not enough: the box has to be found on the page, and the list
            // of errors has to be empty.
            QVERIFY2(baOut.contains("\"found\":true"), baOut.constData());
            QVERIFY2(baOut.contains("\"errors\":[]"), baOut.constData());
        }
    }

    // The same in the browser the author uses: the second project's page
    // asks for the first one's data script under its own first segment,
    // and a page of another site includes it by its full address.
    void anotherProjectsFilesStayOutOfReachInChromium()
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        if (strNode.isEmpty() || QStandardPaths::findExecutable("chromium").isEmpty() || !QFile::exists(strPlayer))
            QSKIP("node, chromium or the player bundle is missing");
        ExportFixture first(QStringLiteral("first/show.murel"));
        QVERIFY(first.pageSet()->previewProject(false));
        const QUrl firstData = sibling(first.previewPage(), "show.js");
        // Skipping the empty part before the first slash and the secret after it leaves
        // preview/show.js, to be asked for under another secret.
        const QString strFirstPath = firstData.path(QUrl::FullyEncoded).section('/', 2);

        ExportFixture second(QStringLiteral("second/other.murel"));
        auto *pProbe = new MUOtherResource;
        pProbe->setType(MUResource::ResourceJs);
        pProbe->setResourceType(MUOtherResource::JsFile);
        pProbe->setName("probe.js");
        pProbe->setFileName("probe.js");
        // The first project's data script as a JavaScript string.
        const QByteArray baFirstPath = QJsonDocument(QJsonArray{strFirstPath}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        // Two requests are made so that the result explains itself: the first project's file under
        // this page's own secret, and this project's own data script for comparison. The statuses
        // are joined in that order, so 404 200 means refused and served.
        const QByteArray baProbe = "window.addEventListener('load', function () {\n"
                                   "  var own = location.pathname.split('/')[1];\n"
                                   "  Promise.all([fetch('/' + own + '/' + " + baFirstPath + "), fetch('other.js')])\n"
                                   "    .then(function (answers) {\n"
                                   "      var probe = document.createElement('div');\n"
                                   "      probe.id = 'probe';\n"
                                   "      probe.textContent = answers.map(function (a) { return a.status; }).join(' ');\n"
                                   "      document.body.appendChild(probe);\n"
                                   "    });\n"
                                   "});\n";
        QVERIFY(MurelTest::writeFile(second.resourceFolder() + "/probe.js", baProbe));
        second.doc()->getResourceManager()->addResource(pProbe);
        QVERIFY(second.pageSet()->previewProject(false));
        // Confirms that the probe is part of the page; without it the wait for its output could
        // only fail with no hint of the reason.
        QVERIFY(readFile(second.resourceFolder() + "/preview/other.html").contains("probe.js"));

        const QString strCrossSite = second.path("elsewhere.html");
        // Either outcome writes the probe element, so a refused script can be told from a page
        // that never ran. The address is complete and carries the right secret, and the script
        // still must not load.
        QVERIFY(MurelTest::writeFile(
            strCrossSite,
            "<!DOCTYPE html><html><body><script>function done(t) { var d = document.createElement('div');"
            " d.id = 'probe'; d.textContent = t; document.body.appendChild(d); }</script>"
            "<script src=\"" + firstData.toString(QUrl::FullyEncoded).toUtf8()
                + "\" onload=\"done('loaded')\" onerror=\"done('refused')\"></script></body></html>"));

        const QString strScript = qEnvironmentVariable("MUREL_SOURCE_DIR") + "/web/test-support/openpage.mjs";
        // The second preview as the launcher opens it: through its forwarding page.
        const QList<QPair<QString, QString>> lsPages{
            {second.m_lsUrls.last().toString(QUrl::FullyEncoded), "404 200"},
            {QUrl::fromLocalFile(strCrossSite).toString(QUrl::FullyEncoded), "refused"},
        };
        for (const auto &page : lsPages) {
            QProcess node;
            node.start(strNode, {strScript, page.first, "#probe"});
            // The preview server answers on this thread: keep the loop running.
            QVERIFY(waitUntil([&] { return node.state() == QProcess::NotRunning; }, kSessionHangGuardMs));
            const QByteArray baOut = node.readAllStandardOutput();
            QVERIFY2(node.exitCode() == 0, (baOut + node.readAllStandardError()).constData());
            // The result is the last line printed; anything before it is ignored here and appears
            // only in the failure message.
            const QJsonObject joResult = QJsonDocument::fromJson(baOut.trimmed().split('\n').last()).object();
            QVERIFY2(joResult.value("found").toBool(), baOut.constData());
            QCOMPARE(joResult.value("text").toString(), page.second);
        }
        // The first preview still answers its own page.
        QCOMPARE(get(firstData).nStatus, 200);
    }

    // A received project's script runs in its preview. Each previewed
    // project is a site of its own: it reads and sets no cookies or
    // storage of another preview or of another web app the author runs on
    // 127.0.0.1, and its address names no folder of the author's.
    void eachPreviewIsASiteOfItsOwn_data()
    {
        QTest::addColumn<QString>("strEngine");
        QTest::addColumn<QString>("strBrowser");
        QTest::newRow("chromium") << "chromium" << "chromium";
        // The two columns can differ: the first is the engine's name as the node script takes it,
        // the second the program searched for on the machine.
        QTest::newRow("firefox") << "firefox" << "firefox-esr";
    }
    void eachPreviewIsASiteOfItsOwn()
    {
        QFETCH(QString, strEngine);
        QFETCH(QString, strBrowser);
        const QString strNode = QStandardPaths::findExecutable("node");
        // Decided anew for each row, so a missing browser skips its own row and the other one
        // still runs.
        if (strNode.isEmpty() || QStandardPaths::findExecutable(strBrowser).isEmpty())
            QSKIP("node or the browser is missing");

        // Both projects lie under one parent folder whose name, like their own, is searched for in
        // the page addresses at the end.
        ExportFixture first(QStringLiteral("alice-private/first/show.murel"));
        addScript(first, "probe.js", siteProbeScript("first"));
        QVERIFY(first.pageSet()->previewProject(false));
        ExportFixture second(QStringLiteral("alice-private/second/other.murel"));
        addScript(second, "probe.js", siteProbeScript("second"));
        QVERIFY(second.pageSet()->previewProject(false));
        QVERIFY(MurelTest::readFile(first.resourceFolder() + "/preview/show.html").contains("probe.js"));
        // Another local web app on another port.
        LoopbackHttpServer third;
        QVERIFY(third.isListening());
        // The third page runs the same probe from its head, where there is no body yet, so it
        // relies on the script's wait for the parsed document.
        third.setRoute("/third.html", 200, "text/html",
                       "<!DOCTYPE html><html><head><script>" + siteProbeScript("third")
                           + "</script></head><body></body></html>");

        const QString strFirst = first.previewPage().toString(QUrl::FullyEncoded);
        const QString strSecond = second.previewPage().toString(QUrl::FullyEncoded);
        const QString strThird = third.url("/third.html");
        // One browser profile for all, opened in this order, as an author
        // who goes from one to the other.
        const QStringList lsPages{strThird, strFirst, strSecond, strThird, strFirst};
        QProcess node;
        node.start(strNode, QStringList{qEnvironmentVariable("MUREL_SOURCE_DIR") + "/web/test-support/probepages.mjs",
                                        strEngine} + lsPages);
        // The preview server answers on this thread: keep the loop running.
        QVERIFY(waitUntil([&] { return node.state() == QProcess::NotRunning; }, kSessionHangGuardMs));
        const QByteArray baOut = node.readAllStandardOutput();
        QVERIFY2(node.exitCode() == 0, (baOut + node.readAllStandardError()).constData());
        const QJsonArray jaTexts = QJsonDocument::fromJson(baOut.trimmed().split('\n').last()).object().value("texts").toArray();
        // The loop below takes both lists by the same index, so a missing result has to end the
        // test here.
        QCOMPARE(jaTexts.size(), lsPages.size());
        QList<QJsonObject> lsSeen;
        // Each text is itself JSON written by the probe, hence the second parse. Text that cannot
        // be read gives an empty object, which would pass as no cookies but fails the comparison
        // of the location.
        for (const QJsonValue &jv : jaTexts)
            lsSeen << QJsonDocument::fromJson(jv.toString().toUtf8()).object();

        // What each page found when it opened: nothing of the others', and
        // on a second visit what it left itself (so cookies and storage do
        // work there).
        const QList<QPair<QString, QString>> lsExpected{
            {"", ""}, {"", ""}, {"", ""}, {"third=1;thirdip=1", "third"}, {"first=1", "first"},
        };
        for (int i = 0; i < lsPages.size(); ++i) {
            // Puts the visit's number, its address and all that the probe saw into one message,
            // because the same page appears more than once in the list.
            const QByteArray baWhat = QByteArray::number(i) + " " + lsPages.at(i).toUtf8() + " "
                + QJsonDocument(lsSeen.at(i)).toJson(QJsonDocument::Compact);
            QVERIFY2(lsSeen.at(i).value("cookie").toString() == lsExpected.at(i).first, baWhat.constData());
            QVERIFY2(lsSeen.at(i).value("storage").toString() == lsExpected.at(i).second, baWhat.constData());
            // The address seen from inside has to be the one that was opened, so the page was
            // neither redirected nor replaced by an error page.
            QCOMPARE(lsSeen.at(i).value("location").toString(), lsPages.at(i));
        }
        // Where the page is tells nothing of where the project lies.
        for (const QString &strLocation : {lsSeen.at(1).value("location").toString(), lsSeen.at(2).value("location").toString()}) {
            // Visits 1 and 2 are the two previews. Their addresses may hold neither a folder name
            // nor the fixtures' own root folders; the page's file name does stay visible and is
            // therefore not in the list.
            for (const QString &strFolder : {QStringLiteral("alice-private"), QStringLiteral("first"), QStringLiteral("second"),
                                             QStringLiteral("_res"), first.path(QString()), second.path(QString())})
                QVERIFY2(!strLocation.contains(strFolder), qPrintable(strLocation + " holds " + strFolder));
        }
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestPreview)
#include "tst_preview.moc"
