// Loading 1 MiB of generated CSS and of generated HTML into the style-sheet
// and HTML resource editors, each beside a plain QPlainTextEdit given the
// same text in the same run.
#include "benchmain.h"
#include "editors/muresourceeditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <cstdio>

namespace {

QString generated(QString const& strUnit, int nBytes)
{
    QString strText;
    strText.reserve(nBytes + strUnit.size() * 2);
    for (int i = 0; strText.size() < nBytes; ++i)
        strText += strUnit.arg(i);
    return strText;
}

const QString kCssUnit = QStringLiteral(
    "/* card %1 */\n"
    ".card-%1 a:hover, .card-%1::before {\n"
    "\tcolor: #33%1;\n"
    "\tfont-family: \"Open Sans\", sans-serif;\n"
    "\tmargin: 0 auto; /* centred */\n"
    "}\n");

const QString kHtmlUnit = QStringLiteral(
    "<!-- section %1 -->\n"
    "<div class=\"card\" id=\"card-%1\" title=\"a > b\">\n"
    "\t<p>Fish &amp; chips &copy; %1</p>\n"
    "\t<script>if (x > %1) { go(%1); }</script>\n"
    "</div>\n");

// Milliseconds to set the text and let the editor settle on screen.
qint64 load(QPlainTextEdit& edit, QString const& strText)
{
    edit.resize(800, 600);
    edit.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    edit.setPlainText(strText);
    edit.moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    return timer.elapsed();
}

void compare(char const* pszName, QPlainTextEdit& editor, QString const& strText)
{
    QPlainTextEdit plain;
    const qint64 nPlain = load(plain, strText);
    const qint64 nEditor = load(editor, strText);
    int nColoured = 0;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        nColoured += block.layout()->formats().isEmpty() ? 0 : 1;
    std::printf("%s: %d characters, %d lines, %d coloured\n", pszName, int(strText.size()), editor.blockCount(),
                nColoured);
    std::printf("  QPlainTextEdit: %lld ms\n", static_cast<long long>(nPlain));
    std::printf("  editor: %lld ms\n", static_cast<long long>(nEditor));
    std::printf("  ratio: %.2f\n", nPlain > 0 ? double(nEditor) / double(nPlain) : 0.0);
}

} // namespace

int benchMain(QApplication &, int, char **)
{
    // Fonts and the first layout are paid for before anything is timed.
    QPlainTextEdit warmUp;
    load(warmUp, generated(kCssUnit, 1 << 16));
    MUCSSEditor css;
    compare("MUCSSEditor", css, generated(kCssUnit, 1 << 20));
    MUHTMLEditor html;
    compare("MUHTMLEditor", html, generated(kHtmlUnit, 1 << 20));
    return 0;
}
