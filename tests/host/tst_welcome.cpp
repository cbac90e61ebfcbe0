#include "testregistry.h"
#include "waits.h"
#include "webpagejs.h"

#include "core/documentmanager.h"
#include "core/icore.h"
#include "core/icreatedocumentdlg.h"
#include "core/idocument.h"
#include "core/idocumentfactory.h"
#include "core/ieditor.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "core/pagechannel.h"
#include "core/webchannelserver.h"
#include "ui/mueditorpage.h"
#include "extensionsystem/iplugin.h"
#include "extensionsystem/pluginmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {

QString g_strOpenFileAnswer;
QString g_strNewProjectName;

// Accepts at once, as an author who fills in the defaults.
class AnsweredNewProjectDialog : public ICreateDocumentDlg
{
public:
    int exec() override { return QDialog::Accepted; }
    QString getDocumentFileName() const override { return g_strNewProjectName; }
    int getWidth() const override { return 640; }
    int getHeight() const override { return 480; }
    int getBlankSceneNum() const override { return 1; }
    bool isInitResponsive() const override { return false; }
};

class WelcomeFactory : public IDocumentFactory
{
public:
    IDocument *createDocument() override { return new IDocument; }
    IEditor *createEditor() override { return new IEditor; }
    QStringList getMimeTypes() const override { return {"murelpack", "murel"}; }
    ICreateDocumentDlg *getNewProjectDialog() override { return new AnsweredNewProjectDialog; }
    QString getOpenFileName() const override { return g_strOpenFileAnswer; }
};

class WelcomeFactoryPlugin : public ExtensionSystem::IPlugin
{
public:
    bool initialize(const QStringList &, QString *) override
    {
        addAutoReleasedObject(new WelcomeFactory);
        return true;
    }
};

} // namespace

// The built welcome page in Qt WebEngine, talking to a real host.
class TestWelcomePage : public QObject
{
    Q_OBJECT
private:
    QVariant eval(const QString &strScript)
    {
        // Shared with the callback, which may come after a timeout.
        auto pAnswer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
        m_pView->page()->runJavaScript(strScript, [pAnswer](const QVariant &value) { *pAnswer = {true, value}; });
        if (!waitUntil([pAnswer] { return pAnswer->first; }))
            qWarning() << "No answer from the page to" << strScript;
        return pAnswer->second;
    }

    // [[name, title], ...] of the page's recent list, as the page shows it.
    QJsonArray shownRows()
    {
        const QString strJson = eval("JSON.stringify([...document.querySelectorAll('#recent-list .recent')]"
                                     ".map(b => [b.querySelector('.name').textContent, b.title]))")
                                    .toString();
        return QJsonDocument::fromJson(strJson.toUtf8()).array();
    }

    QString makeFile(const QString &strName)
    {
        QFile file(m_pDir->filePath(strName));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        return QFileInfo(file).absoluteFilePath();
    }

    bool loadPage()
    {
        // As the editor loads it: the host's object under this load's name.
        const MUPageChannel &link = m_pHost->mainWindow()->renewWelcomeLink();
        QUrl url = MUEditorPage::addressOf("welcome/muwelcome.html");
        QUrlQuery query;
        query.addQueryItem("webChannelBaseUrl", link.address().toString(QUrl::FullyEncoded));
        query.addQueryItem("welcome", link.name());
        query.addQueryItem("lang", QString());
        url.setQuery(query);
        // Scripts run on the loaded page only, never on the one it replaces.
        QSignalSpy spyLoaded(m_pView.data(), &QWebEngineView::loadFinished);
        m_pView->load(url);
        if (!waitUntil([&spyLoaded] { return !spyLoaded.isEmpty(); }) || !spyLoaded.first().first().toBool())
            return false;
        return waitUntil([this] { return eval("document.body.classList.contains('connected')").toBool(); });
    }

    QStringList openFiles() const
    {
        QStringList lsFiles;
        for (IDocument *pDocument : DocumentManager::getInstance()->getDocuments())
            lsFiles << pDocument->getFileName();
        return lsFiles;
    }

    QScopedPointer<QTemporaryDir> m_pDir;
    QScopedPointer<MUHost> m_pHost;
    QScopedPointer<QWebEngineView> m_pView;
    QString m_strOne;
    QString m_strMarkup;

private slots:
    // One view for all: starting a page's process is the slow part.
    void initTestCase()
    {
        m_pView.reset(new QWebEngineView);
        m_pView->setPage(new MUEditorPage("welcome/muwelcome.html", m_pView.data()));
    }
    void cleanupTestCase() { m_pView.reset(); }

    void init()
    {
        m_pDir.reset(new QTemporaryDir);
        ExtensionSystem::PluginManager::setSettings(new QSettings(m_pDir->filePath("host.ini"), QSettings::IniFormat));
        m_pHost.reset(new MUHost);
        m_pHost->pluginManager()->addStaticPlugin(new WelcomeFactoryPlugin,
                                                  QJsonObject{{"Name", "welcome-test"}, {"Version", "1.0.0"}}, true);
        QVERIFY(m_pHost->start({}, {}));
        QVERIFY(QFileInfo::exists(ICore::resourcePath() + "/resources/welcome/muwelcome.html"));
        QVERIFY(QFileInfo::exists(ICore::resourcePath() + "/resources/welcome/muwelcome.js"));

        m_strOne = makeFile("one.murel");
        // No '/' can be in a file name; the rest of the markup can.
        m_strMarkup = makeFile("<b>x<i>.murel");
        const QString strGone = makeFile("gone.murel");
        MainWindow *pWindow = m_pHost->mainWindow();
        pWindow->addRecentFile(m_strOne);
        pWindow->addRecentFile(strGone);
        pWindow->addRecentFile(m_strMarkup);
        QVERIFY(QFile::remove(strGone));
        g_strOpenFileAnswer.clear();
        g_strNewProjectName.clear();
    }
    void cleanup()
    {
        m_pHost.reset();
        ExtensionSystem::PluginManager::setSettings(nullptr);
        m_pDir.reset();
    }

    void listsExistingRecentProjectsNewestFirstAsText()
    {
        QVERIFY(loadPage());
        MU_TRY_COMPARE(shownRows().size(), 2);
        QCOMPARE(shownRows(), (QJsonArray{QJsonArray{"<b>x<i>.murel", m_strMarkup}, QJsonArray{"one.murel", m_strOne}}));
        QCOMPARE(eval("document.querySelectorAll('#recent-list b, #recent-list i').length").toInt(), 0);
        QVERIFY(!eval("document.getElementById('new-project').disabled").toBool());

        // The list follows the host's.
        const QString strTwo = makeFile("two.murel");
        m_pHost->mainWindow()->addRecentFile(strTwo);
        MU_TRY_COMPARE(shownRows().size(), 3);
        QCOMPARE(shownRows().first().toArray().at(1).toString(), strTwo);
    }

    void anEntryOpensItsProject()
    {
        QVERIFY(loadPage());
        MU_TRY_COMPARE(shownRows().size(), 2);
        eval("document.querySelectorAll('#recent-list .recent')[1].click()");
        MU_TRY_COMPARE(openFiles(), QStringList({m_strOne}));
    }

    void buttonsReachNewAndOpen()
    {
        QVERIFY(loadPage());
        g_strNewProjectName = "Untitled";
        eval("document.getElementById('new-project').click()");
        MU_TRY_COMPARE(openFiles(), QStringList({"Untitled"}));
        QVERIFY(DocumentManager::getInstance()->getDocuments().first()->isTempDocument());

        g_strOpenFileAnswer = m_strMarkup;
        eval("document.getElementById('open-project').click()");
        MU_TRY_COMPARE(openFiles(), QStringList({"Untitled", m_strMarkup}));
    }

    void anUnlistedPathOpensNothing_data()
    {
        QTest::addColumn<QString>("strPath");
        QTest::newRow("file not in the list") << "other.murel";
        QTest::newRow("listed file by another spelling") << "./one.murel";
        QTest::newRow("listed file that is gone") << "gone.murel";
        QTest::newRow("empty") << "";
    }
    void anUnlistedPathOpensNothing()
    {
        QFETCH(QString, strPath);
        makeFile("other.murel");
        QVERIFY(loadPage());
        const QString strFull = strPath.isEmpty() ? QString() : m_pDir->path() + "/" + strPath;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused to open a path that is not a recent project"));
        // A page that talks to the channel on its own, past the list.
        eval(QStringLiteral("document.title = 'asking';"
                            "var q = new URLSearchParams(location.search);"
                            "var ws = new WebSocket(q.get('webChannelBaseUrl'));"
                            "ws.onopen = () => new QWebChannel(ws, ch =>"
                            " ch.objects[q.get('welcome')].openRecentProject(%1, ok => { document.title = 'answer ' + ok; }));")
                 .arg(QString::fromUtf8(QJsonDocument(QJsonArray{strFull}).toJson(QJsonDocument::Compact).mid(1).chopped(1))));
        MU_TRY_COMPARE(eval("document.title").toString(), QString("answer false"));
        // An accepted path is opened from the event loop after the answer:
        // run what is queued before looking.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(openFiles().isEmpty());
    }

    // The host's welcome object answers only the load it was published
    // for: another page of ours, connected to the channel without that
    // load's secret, is not shown it and what it sends to its name is
    // dropped; the next load takes a new name, and the old one is gone.
    void onlyItsLoadReachesTheWelcomeObject()
    {
        QVERIFY(loadPage());
        MainWindow *pWindow = m_pHost->mainWindow();
        const QString strName = pWindow->welcomeLink().name();
        QVERIFY(strName.startsWith("welcome@"));

        QWebEngineView other;
        other.setPage(new MUEditorPage("welcome/muwelcome.html", &other));
        QUrl url = MUEditorPage::addressOf("welcome/muwelcome.html");
        // It even knows the name.
        QUrlQuery query;
        query.addQueryItem("webChannelBaseUrl", pWindow->getServer()->serverUrl().toString());
        query.addQueryItem("welcome", strName);
        url.setQuery(query);
        QSignalSpy spyLoaded(&other, &QWebEngineView::loadFinished);
        other.load(url);
        MU_TRY_VERIFY(!spyLoaded.isEmpty());
        QVERIFY(spyLoaded.first().first().toBool());
        QTest::ignoreMessage(QtWarningMsg, "Web channel: dropped a message for an object of another page's load");
        // Its own link to the channel: the objects it is shown, then a call
        // to the welcome object's name, then a round trip that answers
        // once the call was handled.
        QVERIFY(evalJs(other.page(), QStringLiteral(
            "(() => { const ws = new WebSocket(new URLSearchParams(location.search).get('webChannelBaseUrl'));"
            " ws.onopen = () => new QWebChannel(ws, (ch) => {"
            "   window.shown = Object.keys(ch.objects);"
            "   ch.exec({type: QWebChannelMessageTypes.invokeMethod, object: '%1', method: 'openProject', args: []});"
            "   ch.exec({type: QWebChannelMessageTypes.init}, () => { window.done = true; });"
            " }); return true; })()").arg(strName)).toBool());
        QVERIFY(waitJs(other.page(), "window.done === true"));
        QCOMPARE(evalJs(other.page(), "window.shown.filter((n) => n.startsWith('welcome')).length").toInt(), 0);
        QVERIFY(!evalJs(other.page(), "document.body.classList.contains('connected')").toBool());
        QCoreApplication::sendPostedEvents();
        QVERIFY(openFiles().isEmpty());

        // The next load of the welcome page.
        QVERIFY(loadPage());
        QVERIFY(pWindow->welcomeLink().name() != strName);
        QVERIFY(!pWindow->getChannel()->registeredObjects().contains(strName));
        QVERIFY(pWindow->getChannel()->registeredObjects().contains(pWindow->welcomeLink().name()));
    }
};

MUREL_TEST(TestWelcomePage)
#include "tst_welcome.moc"
