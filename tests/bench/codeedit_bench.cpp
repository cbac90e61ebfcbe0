// Loading a 1 MiB script into the code editor with the script highlighter
// and folding on, beside a plain QPlainTextEdit in the same run.
#include "benchmain.h"
#include "editors/mucodeedit.h"
#include "editors/muscripthighlighter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <cstdio>

namespace {

// Generates a script by repeating one numbered unit, then loads the same text into a plain editor
// and into the code editor, timing each load. Both widgets are sized alike and shown, with pending
// events handled, before their timer starts, so the first display is not measured. The ratio of
// the two times is the result; no limit is enforced, and the exit code is 0 whatever it is.
QString generatedScript(int nBytes)
{
    const QString strUnit = QStringLiteral(
        "// Moves the element %1 along its path.\n"
        "function step%1(element, t) {\n"
        "\tvar x = Math.round(t * 100) / 2; /* half */\n"
        "\tif (element.id !== 'box-%1') {\n"
        "\t\treturn { x: x, y: 0x1F, label: \"step {%1}\" };\n"
        "\t}\n"
        "\treturn null;\n"
        "}\n");
    QString strScript;
    strScript.reserve(nBytes + strUnit.size() * 2);
    // Every %1 in a unit gets the same number, giving step0, step1 and so on. The length counts
    // characters, and the last unit may run past nBytes.
    for (int i = 0; strScript.size() < nBytes; ++i)
        strScript += strUnit.arg(i);
    return strScript;
}

// Milliseconds to set the text and let the editor settle on screen.
qint64 load(QPlainTextEdit& edit, QString const& strScript)
{
    QElapsedTimer timer;
    timer.start();
    edit.setPlainText(strScript);
    edit.moveCursor(QTextCursor::End);
    // Handles the events queued by the new text while the timer is still running.
    QCoreApplication::processEvents();
    return timer.elapsed();
}

} // namespace

int benchMain(QApplication &, int, char **)
{
    const QString strScript = generatedScript(1 << 20);

    QPlainTextEdit plain;
    plain.resize(800, 600);
    plain.show();
    QCoreApplication::processEvents();
    const qint64 nPlain = load(plain, strScript);

    MUCodeEdit code;
    // Highlighter and folding are in place before the load, so their work on the text falls within
    // the measured time.
    code.setHighlighter(new MUScriptHighlighter(code.document()));
    code.setCodeFoldingEnabled(true);
    code.resize(800, 600);
    code.show();
    QCoreApplication::processEvents();
    const qint64 nCode = load(code, strScript);

    int nBraceLines = 0;
    for (QTextBlock block = code.document()->begin(); block.isValid(); block = block.next())
        nBraceLines += block.userData() ? 1 : 0;
    std::printf("script: %d characters, %d lines, %d with braces recorded\n", int(strScript.size()),
                code.blockCount(), nBraceLines);
    std::printf("QPlainTextEdit: %lld ms\n", static_cast<long long>(nPlain));
    std::printf("MUCodeEdit (script highlighter, folding): %lld ms\n", static_cast<long long>(nCode));
    std::printf("ratio: %.2f\n", nPlain > 0 ? double(nCode) / double(nPlain) : 0.0);
    return 0;
}
