/*
 * Checks how images are found and cached, how actions report their ids, and how message boxes are
 * asked and answered. The image tests write small PNG files to a temporary folder and read them
 * back through the one IUi instance. Its pixmap cache outlives a single test, so they compare the
 * count with one taken at the start. The message box tests either put a responder in place, which
 * records requests and answers without a dialog, or let a real box open and operate it from a
 * timer. The real box tests therefore need every responder to be gone again.
 */
#include "testregistry.h"
#include "ui/action.h"
#include "ui/imessagebox.h"
#include "ui/iui.h"

#include <QtTest>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Writes a picture of one colour, so a test can tell from any pixel which file was read. Returns
// false if saving fails.
bool writePng(const QString& strPath, const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image.save(strPath, "PNG");
}

} // namespace

class TestUi : public QObject
{
    Q_OBJECT
private slots:
    void suffixes_data();
    void suffixes();
    void foldersResolveAsQDirDoes_data();
    void foldersResolveAsQDirDoes();
    void pixmapIsCachedByPath();
    void missingFileGivesFallbackAndIsRetried();
    void iconHasNormalAndDisabledImages();
    void iconReadsItsImagesWhenFirstMeasured();
    void messageBoxImagesExist_data();
    void messageBoxImagesExist();
    void tilePixmap();
};

// States and sizes are plain ints so that rows can hold values with no suffix of their own. State
// 4 adds "_d", while 1, 2 and 3 add nothing. Sizes 1, 2, 4 and 6 give 12, 16, 32 and 64; 0 and 7
// leave the size out.
void TestUi::suffixes_data()
{
    QTest::addColumn<int>("nState");
    QTest::addColumn<int>("nSize");
    QTest::addColumn<QString>("strFile");
    QTest::newRow("normal 16") << 2 << 2 << "copy_16.png";
    QTest::newRow("disabled 16") << 4 << 2 << "copy_16_d.png";
    QTest::newRow("state 1") << 1 << 4 << "copy_32.png";
    QTest::newRow("unknown state 3") << 3 << 2 << "copy_16.png";
    QTest::newRow("no size") << 2 << 0 << "copy.png";
    QTest::newRow("size 12") << 2 << 1 << "copy_12.png";
    QTest::newRow("size 64") << 4 << 6 << "copy_64_d.png";
    QTest::newRow("size 7") << 2 << 7 << "copy.png";
}

void TestUi::suffixes()
{
    QFETCH(int, nState);
    QFETCH(int, nSize);
    QFETCH(QString, strFile);
    QCOMPARE(IUi::imagePath("copy", IUi::MUImageState(nState), IUi::MUImageSize(nSize), ":/designer/images/"),
             ":/designer/images/" + strFile);
}

// Folder spellings that could go wrong if the path were simply glued together: a trailing or
// doubled slash, "..", the root, a relative folder, and a name that is already absolute.
void TestUi::foldersResolveAsQDirDoes_data()
{
    QTest::addColumn<QString>("strDir");
    QTest::addColumn<QString>("strName");
    QTest::newRow("resource") << ":/designer/images" << "copy";
    QTest::newRow("trailing slash") << "/tmp/images/" << "copy";
    QTest::newRow("not clean") << "/tmp/a/../images//" << "copy";
    QTest::newRow("root") << "/" << "copy";
    QTest::newRow("relative folder") << "images/../icons" << "copy";
    QTest::newRow("absolute name") << "/tmp/images" << "/opt/other/copy";
}

void TestUi::foldersResolveAsQDirDoes()
{
    QFETCH(QString, strDir);
    QFETCH(QString, strName);
    // QDir itself supplies the expected path. With an absolute name it ignores the folder, so the
    // last row expects "/opt/other/copy_16.png".
    const QString strExpected = QDir(strDir).absoluteFilePath(strName + "_16.png");
    // Twice: the second answer comes from what the first resolved.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(IUi::imagePath(strName, IUi::ImageStateNormal, IUi::ImageSize16, strDir), strExpected);
}

void TestUi::pixmapIsCachedByPath()
{
    QTemporaryDir dir;
    QVERIFY(writePng(dir.filePath("dot_16.png"), QSize(16, 16), Qt::red));
    IUi* pUi = IUi::getInstance();
    // Other tests may have filled the shared cache already, so only the growth from here on is
    // checked.
    const int nBefore = pUi->cachedPixmapCount();
    const QPixmap first = pUi->getPixmap("dot", IUi::ImageStateNormal, IUi::ImageSize16, dir.path());
    QCOMPARE(first.size(), QSize(16, 16));
    QCOMPARE(first.toImage().pixelColor(3, 3), QColor(Qt::red));
    QCOMPARE(pUi->cachedPixmapCount(), nBefore + 1);

    // The file changes on disk: the cached image is still answered.
    QVERIFY(QFile::remove(dir.filePath("dot_16.png")));
    // The new file differs in size and colour, so an image read again from disk could not pass for
    // the old one.
    QVERIFY(writePng(dir.filePath("dot_16.png"), QSize(24, 24), Qt::blue));
    // The trailing slash spells the same folder differently and must still hit the same cache
    // entry.
    const QPixmap second = pUi->getPixmap("dot", IUi::ImageStateNormal, IUi::ImageSize16, dir.path() + "/");
    // Equal cache keys mean that both pixmaps share the same image data, not just the same look.
    QCOMPARE(second.cacheKey(), first.cacheKey());
    QCOMPARE(pUi->cachedPixmapCount(), nBefore + 1);
}

// A missing file must not be remembered. If the fallback were cached under the path, the file
// written later would not be picked up.
void TestUi::missingFileGivesFallbackAndIsRetried()
{
    QTemporaryDir dir;
    IUi* pUi = IUi::getInstance();
    const int nBefore = pUi->cachedPixmapCount();
    const QPixmap missing = pUi->getPixmap("late", IUi::ImageStateNormal, IUi::ImageSize32, dir.path());
    // The fallback is 16 x 16 although size 32 was asked for, which tells it apart from the real
    // image below.
    QCOMPARE(missing.size(), QSize(16, 16));
    QCOMPARE(pUi->cachedPixmapCount(), nBefore);

    QVERIFY(writePng(dir.filePath("late_32.png"), QSize(32, 32), Qt::green));
    const QPixmap found = pUi->getPixmap("late", IUi::ImageStateNormal, IUi::ImageSize32, dir.path());
    QCOMPARE(found.size(), QSize(32, 32));
    QCOMPARE(pUi->cachedPixmapCount(), nBefore + 1);
}

// The two files have different colours, so the pixel in the middle shows whether the disabled mode
// took its image from the "_d" file or had it derived from the normal one.
void TestUi::iconHasNormalAndDisabledImages()
{
    QTemporaryDir dir;
    QVERIFY(writePng(dir.filePath("tool_16.png"), QSize(16, 16), Qt::red));
    QVERIFY(writePng(dir.filePath("tool_16_d.png"), QSize(16, 16), Qt::gray));
    const QIcon icon = IUi::getInstance()->getIcon("tool", IUi::ImageSize16, dir.path());
    QCOMPARE(icon.pixmap(16, 16, QIcon::Normal, QIcon::Off).toImage().pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(icon.pixmap(16, 16, QIcon::Disabled, QIcon::Off).toImage().pixelColor(8, 8), QColor(Qt::gray));
}

// Creating an icon must not read its files; the cache count shows when the reading takes place.
void TestUi::iconReadsItsImagesWhenFirstMeasured()
{
    QTemporaryDir dir;
    QVERIFY(writePng(dir.filePath("menu_16.png"), QSize(16, 16), Qt::red));
    IUi* pUi = IUi::getInstance();
    const int nBefore = pUi->cachedPixmapCount();
    const QIcon icon = pUi->getIcon("menu", IUi::ImageSize16, dir.path());
    // The icon has to count as valid before any image is loaded, or code that tests isNull() would
    // treat it as absent.
    QVERIFY(!icon.isNull());
    QCOMPARE(pUi->cachedPixmapCount(), nBefore);
    // A copy made before is the same icon: measured once, read once.
    const QIcon copy = icon;
    // Asking for the size triggers the first read. The answer stays at 16 x 16 for a request of 32
    // x 32, as the icon has no larger image.
    QCOMPARE(copy.actualSize(QSize(32, 32)), QSize(16, 16));
    QCOMPARE(pUi->cachedPixmapCount(), nBefore + 1);
    // The original now answers from what its copy loaded, so the count below stays at one more
    // than before.
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    QCOMPARE(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(pUi->cachedPixmapCount(), nBefore + 1);
}

void TestUi::messageBoxImagesExist_data()
{
    QTest::addColumn<QString>("strName");
    QTest::newRow("question") << "question";
    QTest::newRow("information") << "information";
    QTest::newRow("warning") << "warning";
    QTest::newRow("critical") << "critical";
}

// Looks at the bundled files directly, without IUi, so a missing picture fails here and is not
// hidden by the fallback pixmap. QVERIFY2 puts the path into the failure message.
void TestUi::messageBoxImagesExist()
{
    QFETCH(QString, strName);
    const QString strPath = ":/designer/images/" + strName + "_32.png";
    QVERIFY2(QFileInfo::exists(strPath), qPrintable(strPath));
    const QImage image(strPath);
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // corners are transparent
    // A point inside the symbol must be opaque, so a fully transparent picture does not pass.
    QCOMPARE(image.pixelColor(16, 20).alpha(), 255);
}

// The tile is a 10 x 10 chequerboard of four 5 x 5 squares. Pixels (0, 0) and (4, 4) are opposite
// corners of the first grey square, (5, 0) is the first white pixel beside it, and (9, 9) lies in
// the other grey square.
void TestUi::tilePixmap()
{
    const QImage tile = IUi::getInstance()->getTilePixmap().toImage();
    QCOMPARE(tile.size(), QSize(10, 10));
    const QColor grey(0xE6, 0xE6, 0xE6);
    QCOMPARE(tile.pixelColor(0, 0), grey);
    QCOMPARE(tile.pixelColor(4, 4), grey);
    QCOMPARE(tile.pixelColor(9, 9), grey);
    QCOMPARE(tile.pixelColor(5, 0), QColor(Qt::white));
    QCOMPARE(tile.pixelColor(0, 9), QColor(Qt::white));
}

MUREL_TEST(TestUi)

// ---- Action -------------------------------------------------------------

class TestAction : public QObject
{
    Q_OBJECT
private slots:
    void triggerEmitsId();
};

// Covers the three constructors, each with an id of its own. The actions are triggered in another
// order than they were created, so the list proves which one sent which id.
void TestAction::triggerEmitsId()
{
    QObject owner;
    Action plain(&owner, 3);
    Action text(QStringLiteral("Rectangle"), &owner, 7);
    Action icon(QIcon(), QStringLiteral("Oval"), &owner, 11);
    QCOMPARE(text.text(), QStringLiteral("Rectangle"));
    QCOMPARE(text.parent(), &owner);
    QList<int> lsIds;
    // Action has a triggered(int) next to the triggered(bool) of QAction, so the overload has to
    // be named.
    for (Action* pAction : {&plain, &text, &icon})
        connect(pAction, qOverload<int>(&Action::triggered), &owner, [&lsIds](int nId) { lsIds << nId; });
    // The signal inherited from QAction must still be sent: the text action is triggered twice,
    // hence the count of 2.
    QSignalSpy spyBool(&text, qOverload<bool>(&QAction::triggered));
    text.trigger();
    icon.trigger();
    plain.trigger();
    text.trigger();
    QCOMPARE(lsIds, (QList<int>{7, 11, 3, 7}));
    QCOMPARE(spyBool.count(), 2);
}

MUREL_TEST(TestAction)

// ---- Message boxes ------------------------------------------------------

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void responderRecordsAndAnswers();
    void responderFallbackAnswers();
    void responderIsRestored();
    void customBoxThroughSeam();
    void realBoxShowsIconAndReportsClick();
    void closedWithoutChoiceIsCancel();
    void modelBoxesShowTheirDetails_data();
    void modelBoxesShowTheirDetails();
    void fixButtonTextCutOff();
};

void TestMessageBox::responderRecordsAndAnswers()
{
    MUMessageBoxResponder responder;
    // No differs from the default button Yes, so the result can only come from the queued answer.
    responder.answerNext(MUPrompt::No);
    const auto eAnswer = IMessageBox::question(nullptr, "Murel", "Overwrite?", QMessageBox::Yes | QMessageBox::No,
                                               QMessageBox::Yes);
    QCOMPARE(eAnswer, QMessageBox::No);
    QCOMPARE(responder.count(), 1);
    const MUMessageBoxRequest& request = responder.requests().first();
    QCOMPARE(request.m_eKind, MUMessageBoxRequest::Question);
    QCOMPARE(request.m_strTitle, QStringLiteral("Murel"));
    QCOMPARE(request.m_strText, QStringLiteral("Overwrite?"));
    QCOMPARE(request.m_buttons, MUPrompt::Buttons(MUPrompt::Yes | MUPrompt::No));
    QCOMPARE(request.m_defaultButton, MUPrompt::Yes);

    // The queued answer is used up by now; these three calls get fallback answers, and what counts
    // is that they are recorded in call order after the question at index 0.
    IMessageBox::critical(nullptr, "T", "Failed.");
    IMessageBox::warning(nullptr, "T", "Careful.");
    IMessageBox::information(nullptr, "T", "Done.");
    QCOMPARE(responder.count(), 4);
    QCOMPARE(responder.requests().at(1).m_eKind, MUMessageBoxRequest::Critical);
    QCOMPARE(responder.requests().at(2).m_eKind, MUMessageBoxRequest::Warning);
    QCOMPARE(responder.requests().at(3).m_eKind, MUMessageBoxRequest::Information);
}

// With no answer queued, the responder picks one from the request itself, in the order shown by
// the three cases.
void TestMessageBox::responderFallbackAnswers()
{
    MUMessageBoxResponder responder;
    // Default button when given.
    QCOMPARE(IMessageBox::question(nullptr, "T", "Q", QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
             QMessageBox::No);
    // Else the first button of the box.
    QCOMPARE(IMessageBox::warning(nullptr, "T", "W", QMessageBox::Save | QMessageBox::Discard), QMessageBox::Save);
    // Else Cancel.
    QCOMPARE(IMessageBox::information(nullptr, "T", "I", QMessageBox::NoButton), QMessageBox::Cancel);
}

// Responders nest. When the inner one goes out of scope the outer one takes over again, and its
// count of 1 shows that it did not see the inner request.
void TestMessageBox::responderIsRestored()
{
    QVERIFY(!IMessageBox::hasResponder());
    {
        MUMessageBoxResponder outer;
        {
            MUMessageBoxResponder inner;
            IMessageBox::information(nullptr, "T", "inner");
            QCOMPARE(inner.count(), 1);
        }
        IMessageBox::information(nullptr, "T", "outer");
        QCOMPARE(outer.count(), 1);
        QCOMPARE(outer.requests().first().m_strText, QStringLiteral("outer"));
    }
    QVERIFY(!IMessageBox::hasResponder());
}

void TestMessageBox::customBoxThroughSeam()
{
    MUMessageBoxResponder responder;
    responder.answerNext(MUPrompt::Open);
    QMessageBox box;
    box.setWindowTitle("Murel");
    box.setText("Recover?");
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Open | QMessageBox::Cancel);
    // A changed label must not matter: the button is still reported as Open.
    box.button(QMessageBox::Open)->setText("Open Both");
    box.setDefaultButton(QMessageBox::Ok);
    // A box built by the caller is read for its buttons and default, then answered without being
    // shown.
    QCOMPARE(IMessageBox::exec(&box), int(QMessageBox::Open));
    QCOMPARE(responder.requests().first().m_eKind, MUMessageBoxRequest::Custom);
    QCOMPARE(responder.requests().first().m_defaultButton, MUPrompt::Ok);
    QCOMPARE(responder.requests().first().m_buttons,
             MUPrompt::Buttons(MUPrompt::Ok | MUPrompt::Open | MUPrompt::Cancel));
}

void TestMessageBox::realBoxShowsIconAndReportsClick()
{
    QVERIFY(!IMessageBox::hasResponder());
    bool bSeen = false;
    // Set up before the question, because that call blocks. The timer fires inside the box's own
    // event loop, when the box is the active modal widget.
    QTimer::singleShot(0, this, [&bSeen] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(pBox);
        QCOMPARE(pBox->iconPixmap().size(), QSize(32, 32));
        QCOMPARE(pBox->windowTitle(), QStringLiteral("Murel"));
        // A failed check in the lambda leaves only the lambda, so the flag tells the test that the
        // checks were passed.
        bSeen = true;
        pBox->button(QMessageBox::No)->click();
    });
    const auto eAnswer = IMessageBox::question(nullptr, "Murel", "Really?", QMessageBox::Yes | QMessageBox::No,
                                               QMessageBox::Yes);
    QVERIFY(bSeen);
    QCOMPARE(eAnswer, QMessageBox::No);
}

// Ending the box with -1 stands for no button at all. The answer is Cancel even though the box
// offers just Ok.
void TestMessageBox::closedWithoutChoiceIsCancel()
{
    QTimer::singleShot(0, this, [] {
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            pBox->done(-1);
    });
    QCOMPARE(IMessageBox::critical(nullptr, "Murel", "Broken.", QMessageBox::Ok), QMessageBox::Cancel);
}

void TestMessageBox::modelBoxesShowTheirDetails_data()
{
    QTest::addColumn<int>("nKind");
    QTest::newRow("question") << int(MUMessageBoxRequest::Question);
    QTest::newRow("information") << int(MUMessageBoxRequest::Information);
    QTest::newRow("warning") << int(MUMessageBoxRequest::Warning);
    QTest::newRow("critical") << int(MUMessageBoxRequest::Critical);
}

// What the model asks with details (a path and the system's reason) shows
// them under the box's details button.
void TestMessageBox::modelBoxesShowTheirDetails()
{
    QFETCH(int, nKind);
    // Both conditions are needed for the request to reach a real box: no responder that would
    // answer first, and a prompt service that is installed.
    QVERIFY(!IMessageBox::hasResponder());
    QVERIFY(MUPromptService::installed());
    MUMessageBoxRequest request;
    request.m_eKind = MUMessageBoxRequest::Kind(nKind);
    request.m_strTitle = QStringLiteral("Murel");
    request.m_strText = QStringLiteral("Cannot create package file.");
    request.m_strDetailedText = QStringLiteral("/tmp/blocked/a.murelpack\nNot a directory");
    request.m_buttons = MUPrompt::Ok;
    QString strShown;
    bool bSeen = false;
    QTimer::singleShot(0, this, [&] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(pBox);
        bSeen = true;
        // The text is copied while the box is open and compared after ask() has returned.
        strShown = pBox->detailedText();
        pBox->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(MUPromptService::ask(request), MUPrompt::Ok);
    QVERIFY(bSeen);
    QCOMPARE(strShown, request.m_strDetailedText);
}

void TestMessageBox::fixButtonTextCutOff()
{
    IMessageBox::fixButtonTextCutOff(nullptr); // harmless
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    QAbstractButton* pOk = box.button(QMessageBox::Ok);
    pOk->setText("A very long translated button text that would be cut off");
    // Both minimums start below what the text needs. Only the width may grow, to the button's size
    // hint; the height must stay at 7.
    pOk->setMinimumSize(10, 7);
    IMessageBox::fixButtonTextCutOff(&box);
    QCOMPARE(pOk->minimumWidth(), pOk->sizeHint().width());
    QCOMPARE(pOk->minimumHeight(), 7);
}

MUREL_TEST(TestMessageBox)
#include "tst_iui.moc"
