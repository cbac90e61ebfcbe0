/*
 * Runs Restore Defaults in the script, style sheet and HTML editors against a source that cannot
 * be read, and checks that the text stays and one warning appears. The data function crosses three
 * resource kinds with three ways of failing, and the test body runs once for each of the nine
 * pairs. In the removed and folder cases the source is recorded while it is still a good file and
 * broken afterwards, so it goes bad between being recorded and being restored.
 */
#include "projectfixture.h"

#include "editors/muresourceeditor.h"
#include "ui/imessagebox.h"

#include <QDir>
#include <QtTest>

#include <memory>

namespace {

// Any kind other than CSS or HTML gets the script editor, so a further kind in the data table
// needs its own branch here.
std::unique_ptr<MUResourceEditor> makeCodeEditorForKind(MUOtherResource::OtherResourceType eKind)
{
    if (eKind == MUOtherResource::CssFile)
        return std::make_unique<MUCSSEditor>();
    if (eKind == MUOtherResource::HtmlFile)
        return std::make_unique<MUHTMLEditor>();
    return std::make_unique<MUJSEditor>();
}

} // namespace

// Restore Defaults takes the text of the file a code resource came from; a
// source that cannot be read in full leaves the author's text alone.
class TestUnreadableOriginalRestore : public QObject
{
    Q_OBJECT
private slots:
    void restoreFromUnreadableSourceKeepsTheText_data()
    {
        QTest::addColumn<int>("nKind");
        QTest::addColumn<QString>("strHow");
        for (const auto &kind : {std::make_pair(MUOtherResource::JsFile, "script"),
                                 std::make_pair(MUOtherResource::CssFile, "style sheet"),
                                 std::make_pair(MUOtherResource::HtmlFile, "html page")}) {
            for (const char *pszHow : {"read fails", "removed", "folder"})
                QTest::addRow("%s, %s", kind.second, pszHow) << int(kind.first) << QString::fromLatin1(pszHow);
        }
    }

    void restoreFromUnreadableSourceKeepsTheText()
    {
        QFETCH(int, nKind);
        QFETCH(QString, strHow);
        const auto eKind = MUOtherResource::OtherResourceType(nKind);
        ProjectFixture fx;
        MUOtherResource *pCode = fx.addCode(eKind, eKind == MUOtherResource::CssFile ? "look.css"
                                                       : eKind == MUOtherResource::HtmlFile ? "page.html"
                                                                                            : "lib.js",
                                            "let edited = 42;");
        QString strSource = fx.path("source/original.txt");
        QVERIFY(MurelTest::writeFile(strSource, "original();\n"));
        if (strHow == QLatin1String("read fails")) {
            // Opens, but every read fails.
            strSource = QStringLiteral("/proc/self/mem");
            QFile probe(strSource);
            char ch = 0;
            // Reading at offset 0 of the process's own memory fails because nothing is mapped
            // there, so read() gives -1. A result of 0 or more, or a failed open, means the
            // platform has no such file, and the row is skipped.
            if (!probe.open(QIODevice::ReadOnly) || probe.read(&ch, 1) >= 0)
                QSKIP("no file here that opens but cannot be read");
        }
        pCode->setOriginalResource(strSource);
        if (strHow == QLatin1String("removed")) {
            QVERIFY(QFile::remove(strSource));
        } else if (strHow == QLatin1String("folder")) {
            // The file has to go first, since mkpath cannot make a directory where a file of that
            // name stands.
            QVERIFY(QFile::remove(strSource));
            QVERIFY(QDir().mkpath(strSource));
        }
        std::unique_ptr<MUResourceEditor> pEditor = makeCodeEditorForKind(eKind);
        MUResource *pResource = pCode;
        pEditor->editResource(pResource);
        // Must exist before the restore, so that it is there when the warning is raised.
        MUMessageBoxResponder boxes;
        pEditor->onRestoreDefault();
        QCOMPARE(pEditor->toPlainText(), QStringLiteral("let edited = 42;"));
        QVERIFY(!pEditor->isContentChange());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.requests().first().m_eKind, MUMessageBoxRequest::Warning);
        QCOMPARE(boxes.requests().first().m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(boxes.requests().first().m_strText, QStringLiteral("Could not read the original file."));
        // Which file, and why it could not be read.
        const QStringList lsDetails = boxes.requests().first().m_strDetailedText.split('\n');
        // value() gives an empty string past the end of the list, so a missing second line fails
        // the next check instead of asserting.
        QCOMPARE(lsDetails.value(0), strSource);
        QVERIFY(!lsDetails.value(1).isEmpty());
        QCOMPARE(pCode->getContent(), QStringLiteral("let edited = 42;"));
    }
};

MUREL_TEST(TestUnreadableOriginalRestore)
#include "tst_unreadableoriginalrestore.moc"
