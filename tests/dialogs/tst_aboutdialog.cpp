/*
 * Checks the about box against a resource folder and a link opener that belong to the test. Before
 * each test, init points the resource path at a fresh temporary folder and replaces the desktop's
 * opener with one that records addresses; cleanup undoes both. A test that needs credits writes
 * the file first and builds the dialog afterwards, because the text is expected as soon as the
 * dialog is constructed. Most checks read the dialog's own widgets directly.
 */
#include "filefixtures.h"
#include "testregistry.h"
#include "waits.h"

#include "core/hostseams.h"
#include "core/icore.h"
#include "dialogs/muaboutdialog.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

// The about box: its facts, its credits page and where its links go.
class TestAboutDialog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/about-XXXXXX")));
        QDir().mkpath(m_pDir->filePath(QStringLiteral("resources")));
        // The dialog is expected to read resources/credits.html below this folder, which is why
        // tests write there and later compare the browser's source with that path.
        qputenv("MUREL_RESOURCE_PATH", QFile::encodeName(m_pDir->path()));
        ICore::setResourcePath(QString());
        m_lsOpened.clear();
        // Returning true reports the link as opened, though no browser starts.
        MUDesktop::setOpener([this](const QUrl &url) {
            m_lsOpened << url;
            return true;
        });
    }
    void cleanup()
    {
        // The opener captures this object and is set through a static call, so it must not outlast
        // the test.
        MUDesktop::setOpener({});
        qunsetenv("MUREL_RESOURCE_PATH");
        ICore::setResourcePath(QString());
        m_pDir.reset();
    }

    void namesTheProductAndItsVersion()
    {
        MUAboutDialog dialog(nullptr);
        dialog.show();
        // A widget gets keyboard focus only in an active window, and the focus check further down
        // depends on that.
        QVERIFY(QTest::qWaitForWindowActive(&dialog, kHangGuardMs));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("About Murel"));
        QCOMPARE(dialog.m_pVersion->text(), QStringLiteral("Version 2.7.0 (Released: 2019.07.05)"));
        QCOMPARE(dialog.m_pEdition->text(), QStringLiteral("<b>Murel</b>"));
        QVERIFY(!dialog.m_pCopyright->text().isEmpty());
        QCOMPARE(dialog.m_pCopyright->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.m_pAboutTaWidget->count(), 2);
        QCOMPARE(dialog.m_pAboutTaWidget->tabText(0), QStringLiteral("Product Infomation"));
        QCOMPARE(dialog.m_pAboutTaWidget->tabText(1), QStringLiteral("Credits"));
        QCOMPARE(dialog.m_pAboutTaWidget->currentWidget(), dialog.m_pProductTab);
        QCOMPARE(dialog.size(), QSize(500, 300));
        // Focus arrives through events, so this waits instead of comparing at once.
        MU_TRY_VERIFY(dialog.m_pProductTab->hasFocus());
        // Qt 5 gives dialogs a context help button on Windows unless the flag is taken away.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        const QList<QAbstractButton *> lsButtons = dialog.m_pButtonBox->buttons();
        QCOMPARE(lsButtons.size(), 1);
        QCOMPARE(dialog.m_pButtonBox->standardButton(lsButtons.first()), QDialogButtonBox::Ok);
        lsButtons.first()->click();
        QVERIFY(!dialog.isVisible());
    }

    // The limit is inclusive: 30000 bytes are shown and one more is refused. A size of -1 writes
    // no file, and both refusals must end in the same message.
    void creditsUpToTheLimitAreShown_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("shown");
        QTest::newRow("30000 bytes") << 30000 << true;
        QTest::newRow("30001 bytes") << 30001 << false;
        QTest::newRow("missing") << -1 << false;
    }
    void creditsUpToTheLimitAreShown()
    {
        QFETCH(int, bytes);
        QFETCH(bool, shown);
        if (bytes >= 0) {
            QByteArray ba = "<html><body><p id=\"x\">Thanks to zlib.</p><!--";
            // Pads the page to the exact size inside an HTML comment, so the visible text stays
            // one sentence. The 17 is the length of the closing part added next: with 45 bytes in
            // front, 30000 needs 29938 filler bytes.
            ba += QByteArray(bytes - ba.size() - 17, 'x');
            ba += "--></body></html>";
            QCOMPARE(ba.size(), bytes);
            QVERIFY(MurelTest::writeFile(m_pDir->filePath(QStringLiteral("resources/credits.html")), ba));
        }
        // The dialog is never shown here, so the credits must be in place once the constructor
        // returns.
        MUAboutDialog dialog(nullptr);
        QTextBrowser *pBrowser = dialog.findChild<QTextBrowser *>(QStringLiteral("MUAboutCreditText"));
        QVERIFY(pBrowser);
        QCOMPARE(pBrowser->parentWidget(), dialog.m_pCreditsTab);
        QVERIFY(dialog.m_pCreditsTab->layout()->indexOf(pBrowser) >= 0);
        if (shown) {
            QCOMPARE(pBrowser->toPlainText().trimmed(), QStringLiteral("Thanks to zlib."));
            QCOMPARE(pBrowser->source(), QUrl::fromLocalFile(m_pDir->filePath(QStringLiteral("resources/credits.html"))));
        } else {
            QCOMPARE(pBrowser->toPlainText(), QStringLiteral("Credits file not found!"));
            // Qt 5 writes bold text as weight 600 in toHtml, so this checks that the message is
            // bold.
            QVERIFY(pBrowser->toHtml().contains(QStringLiteral("font-weight:600")));
        }
    }

    void theShippedCreditsFitAndNameTheLibraries()
    {
        // The credits from the source tree are copied into the test's folder, so they pass through
        // the same loading and the same limit as the made-up ones. A text that grows past 30000
        // bytes fails here before users would lose the page.
        const QString strShipped = qEnvironmentVariable("MUREL_SOURCE_DIR") + QStringLiteral("/resources/credits.html");
        const QByteArray ba = MurelTest::readFile(strShipped);
        QVERIFY(!ba.isEmpty());
        QVERIFY(ba.size() <= 30000);
        QVERIFY(MurelTest::writeFile(m_pDir->filePath(QStringLiteral("resources/credits.html")), ba));
        MUAboutDialog dialog(nullptr);
        const QString strText = dialog.creditsBrowser()->toPlainText();
        // QVERIFY2 leaves the test at the first name not found and prints that name.
        for (const char *pszName : {"Qt 5.15", "minizip", "zlib", "Fontconfig", "http-parser", "esbuild", "LGPL"})
            QVERIFY2(strText.contains(QLatin1String(pszName)), pszName);
    }

    void linksGoToTheOpenerAndTheBoxStays()
    {
        // One outside link and one anchor within the page, because the two have to be treated
        // differently.
        QVERIFY(MurelTest::writeFile(m_pDir->filePath(QStringLiteral("resources/credits.html")),
                                     "<p><a href=\"https://zlib.net/\">zlib</a> <a href=\"#top\">top</a></p>"));
        MUAboutDialog dialog(nullptr);
        dialog.show();
        QVERIFY(dialog.m_pHomepageLink->text().contains(QStringLiteral("href = 'https://murel.app'")));
        QVERIFY(dialog.m_pHomepageLink->text().contains(QStringLiteral("color:#aaa")));
        // With openExternalLinks on, QLabel would open the address itself and not emit
        // linkActivated, so the opener would never hear of it.
        QVERIFY(!dialog.m_pHomepageLink->openExternalLinks());
        QVERIFY(dialog.m_pSupportLink->text().contains(QStringLiteral("href = 'https://community.murel.app'")));
        QVERIFY(dialog.m_pHomepageLink->textInteractionFlags() & Qt::LinksAccessibleByMouse);
        QVERIFY(dialog.m_pHomepageLink->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
        // The signals are emitted directly, which tests the connections without having to find the
        // links on screen.
        emit dialog.m_pHomepageLink->linkActivated(QStringLiteral("https://murel.app"));
        emit dialog.m_pSupportLink->linkActivated(QStringLiteral("https://community.murel.app"));
        emit dialog.creditsBrowser()->anchorClicked(QUrl(QStringLiteral("https://zlib.net/")));
        emit dialog.creditsBrowser()->anchorClicked(QUrl(QStringLiteral("#top")));
        // Four links were activated but three addresses arrive, in order: the anchor #top must not
        // reach the opener.
        QCOMPARE(m_lsOpened, (QList<QUrl>{QUrl(QStringLiteral("https://murel.app")),
                                          QUrl(QStringLiteral("https://community.murel.app")),
                                          QUrl(QStringLiteral("https://zlib.net/"))}));
        QVERIFY(dialog.isVisible());
        // An unchanged source shows that the browser did not navigate away from the credits
        // itself.
        QCOMPARE(dialog.creditsBrowser()->source(),
                 QUrl::fromLocalFile(m_pDir->filePath(QStringLiteral("resources/credits.html"))));
    }

    void aPictureOfTheBox()
    {
        // Makes pictures for people to look at, and only on request; without the variable the test
        // counts as skipped, not passed.
        const QString strShots = qEnvironmentVariable("MUREL_SHOT_DIR");
        if (strShots.isEmpty())
            QSKIP("MUREL_SHOT_DIR names no folder for pictures");
        const QString strShipped = qEnvironmentVariable("MUREL_SOURCE_DIR") + QStringLiteral("/resources/credits.html");
        QVERIFY(MurelTest::writeFile(m_pDir->filePath(QStringLiteral("resources/credits.html")),
                                     MurelTest::readFile(strShipped)));
        MUAboutDialog dialog(nullptr);
        dialog.show();
        // Being exposed is enough for a picture, so unlike the focus check this need not wait for
        // activation.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, kHangGuardMs));
        QVERIFY(dialog.grab().save(strShots + QStringLiteral("/about-product.png")));
        // Index 1 is the credits tab.
        dialog.m_pAboutTaWidget->setCurrentIndex(1);
        QVERIFY(dialog.grab().save(strShots + QStringLiteral("/about-credits.png")));
    }

private:
    // Replaced for each test, so no credits file carries over from one to the next.
    std::unique_ptr<QTemporaryDir> m_pDir;
    QList<QUrl> m_lsOpened;
};

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included below.
MUREL_TEST(TestAboutDialog)
#include "tst_aboutdialog.moc"
