/*
 * Checks what happens to a code resource's text when it is taken again from the file it came from:
 * a failed read must leave the text alone, while a successful read replaces it, even with nothing.
 * Both tests set the resource folder and register the resource before they set its content, since
 * setContent also writes the resource's own file there. Only then is the source path pointed at a
 * file and the update tried.
 */
#include "testregistry.h"

#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that opens but whose every read fails (EIO at offset 0).
const char kUnreadableCodeSourcePath[] = "/proc/self/mem";

// A file that cannot be opened gives "<missing>", so a comparison can tell it from a file that
// exists but is empty.
QByteArray unreadableSourceFileBytes(const QString &strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Taking a code resource's text again from the file it came from must never
// replace the text with what a failed read gave.
class TestUnreadableCodeSource : public QObject
{
    Q_OBJECT
private slots:
    void updateFromUnreadableSourceKeepsTheText_data()
    {
        // The enum values travel as int and are cast back in the test, which spares them a
        // metatype declaration.
        QTest::addColumn<int>("nType");
        QTest::addColumn<int>("nKind");
        QTest::addColumn<QString>("strFile");
        QTest::newRow("script") << int(MUResource::ResourceJs) << int(MUOtherResource::JsFile) << "main.js";
        QTest::newRow("style sheet") << int(MUResource::ResourceCss) << int(MUOtherResource::CssFile) << "look.css";
        QTest::newRow("html page") << int(MUResource::ResourceHtml) << int(MUOtherResource::HtmlFile) << "page.html";
    }

    void updateFromUnreadableSourceKeepsTheText()
    {
        QFETCH(int, nType);
        QFETCH(int, nKind);
        QFETCH(QString, strFile);
        {
            // Makes sure that the special file behaves as needed on this system. read gives -1 on
            // an error and 0 at the end of a file, so 0 or more means that reading works and the
            // test would prove nothing.
            QFile probe(QString::fromLatin1(kUnreadableCodeSourcePath));
            char ch = 0;
            if (!probe.open(QIODevice::ReadOnly) || probe.read(&ch, 1) >= 0)
                QSKIP("no file here that opens but cannot be read");
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        MUResourceManager manager(nullptr);
        manager.setResourceFolderPath(dir.filePath("proj_res"));
        auto *pCode = new MUOtherResource();
        pCode->setType(MUResource::ResourceType(nType));
        pCode->setResourceType(MUOtherResource::OtherResourceType(nKind));
        pCode->setFileName(strFile);
        manager.addResource(pCode);
        QVERIFY(pCode->setContent(QStringLiteral("let edited = 42;")));
        const QString strOwnFile = manager.getAbsTempFilename(pCode, false);
        // The text must already be on disk here; otherwise the same check after the failed update
        // could not show that the file was left alone.
        QCOMPARE(unreadableSourceFileBytes(strOwnFile), QByteArray("let edited = 42;"));

        pCode->setOriginalResource(QString::fromLatin1(kUnreadableCodeSourcePath));
        // A marker instead of an empty string: if the failed read cleared the output or wrote to
        // it, the marker would be gone.
        QString strRead = QStringLiteral("untouched");
        QVERIFY(!pCode->readOriginalContent(&strRead));
        QCOMPARE(strRead, QStringLiteral("untouched"));

        // A failed update has to be reported and must leave both copies of the text, the one in
        // memory and the one in the file, as they were.
        QVERIFY(!pCode->updateOriginalResource());
        QCOMPARE(pCode->getContent(), QStringLiteral("let edited = 42;"));
        QCOMPARE(unreadableSourceFileBytes(strOwnFile), QByteArray("let edited = 42;"));
    }

    void readableSourceStillReplacesTheText()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        MUResourceManager manager(nullptr);
        manager.setResourceFolderPath(dir.filePath("proj_res"));
        auto *pJs = new MUOtherResource();
        pJs->setType(MUResource::ResourceJs);
        pJs->setResourceType(MUOtherResource::JsFile);
        pJs->setFileName("main.js");
        manager.addResource(pJs);
        QVERIFY(pJs->setContent(QStringLiteral("let edited = 42;")));
        // An empty source is read in full: its empty text is the source's text.
        const QString strEmpty = dir.filePath("empty.js");
        const QString strSource = dir.filePath("source.js");
        {
            QFile empty(strEmpty);
            QVERIFY(empty.open(QIODevice::WriteOnly));
            QFile source(strSource);
            QVERIFY(source.open(QIODevice::WriteOnly));
            // The length is given because the data holds a NUL byte; a write that measured the
            // string would stop after "a". The seven bytes are a, NUL, b, newline, c, semicolon
            // and newline.
            QCOMPARE(source.write("a\0b\nc;\n", 7), qint64(7));
        }
        pJs->setOriginalResource(strSource);
        QString strRead;
        QVERIFY(pJs->readOriginalContent(&strRead));
        // A line is taken up to a NUL byte.
        QCOMPARE(strRead, QStringLiteral("ac;\n"));
        QVERIFY(pJs->updateOriginalResource());
        QCOMPARE(pJs->getContent(), QStringLiteral("ac;\n"));

        pJs->setOriginalResource(strEmpty);
        // No text was read here either, but the call succeeds. Success has to be judged by the
        // read itself, not by whether the text is empty.
        QVERIFY(pJs->updateOriginalResource());
        QCOMPARE(pJs->getContent(), QString());
    }
};

MUREL_TEST(TestUnreadableCodeSource)
#include "tst_unreadablecodesource.moc"
