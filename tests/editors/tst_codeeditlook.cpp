#include "testregistry.h"
#include "waits.h"
#include "editors/mucodeedit.h"
#include "editors/muscripthighlighter.h"
#include "editors/musidebarwidget.h"

#include <QDir>
#include <QtTest>

namespace {

const char* const kSample = R"(// Moves a box along the stage and back.
function bounce(element, t) {
	var x = Math.round(t * 320) / 2;
	if (element.id !== 'box') {
		return null;
	}
	/* Eased at both ends:
	   ease(t) = t * t * (3 - 2 * t) */
	var y = 0x1F + 3.14 * Math.sin(t);
	return { x: x, y: y, label: "step {1}" };
}

window.onload = function () {
	bounce(document.body, 0.5);
};
)";

} // namespace

// What the author sees: the picture of a code editor on a sample script, with
// one construct folded and the cursor after a brace. With MUREL_SHOT_DIR set
// the picture is also written there as codeedit.png for a person to look at.
class TestCodeEditLook : public QObject
{
    Q_OBJECT
private slots:
    void foldedSampleScript();
};

void TestCodeEditLook::foldedSampleScript()
{
    MUCodeEdit edit;
    edit.setHighlighter(new MUScriptHighlighter(edit.document()));
    edit.setCodeFoldingEnabled(true);
    edit.zoomTo(100);
    edit.setPlainText(QString::fromUtf8(kSample));
    edit.resize(640, 420);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit, kHangGuardMs));
    edit.fold(4); // the if block
    QVERIFY(edit.isFolded(4));
    // The cursor right after the "{" that opens the function body.
    const int nBrace = edit.document()->findBlockByNumber(1).position() + 28;
    QCOMPARE(edit.document()->characterAt(nBrace), QLatin1Char('{'));
    QTextCursor cursor(edit.document());
    cursor.setPosition(nBrace + 1);
    edit.setTextCursor(cursor);
    QCoreApplication::processEvents();

    const QImage image = edit.grab().toImage();
    const QByteArray shotDir = qgetenv("MUREL_SHOT_DIR");
    if (!shotDir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shotDir));
        QVERIFY(image.save(QDir(QString::fromLocal8Bit(shotDir)).filePath("codeedit.png")));
    }

    auto* pBar = edit.findChild<SidebarWidget*>();
    const int w = pBar->foldIndicatorWidth;
    const QPoint barOrigin = pBar->mapTo(&edit, QPoint(pBar->width() - w, 0));
    auto arrowPixel = [&](int nLine, qreal dx, qreal dy) {
        for (BlockInfo const& info : pBar->lineNumbers)
            if (info.number == nLine)
                return image.pixelColor(barOrigin + QPoint(qRound(dx * w), info.position + qRound(dy * w)));
        return QColor();
    };
    // Line 2 opens a construct: a down arrow, filled near its middle.
    QCOMPARE(arrowPixel(2, 0.5, 0.5), MUCodeEdit::sColorFoldIndicator);
    // Line 4 is folded: a right arrow; its left column is empty where the
    // down arrow would be filled.
    QCOMPARE(arrowPixel(4, 0.55, 0.5), MUCodeEdit::sColorFoldIndicator);
    QCOMPARE(arrowPixel(4, 0.3, 0.45), MUCodeEdit::sColorBackground);
    // The folded lines are gone from the numbers: 4 is followed by 6.
    QStringList lsNumbers;
    for (BlockInfo const& info : pBar->lineNumbers)
        lsNumbers << QString::number(info.number);
    QVERIFY2(lsNumbers.join(' ').startsWith("1 2 3 4 6 7"), qPrintable(lsNumbers.join(' ')));

    // Both braces of the function body carry the match colour somewhere in
    // their cells.
    for (int nAt : {nBrace, edit.document()->findBlockByNumber(10).position()}) {
        QTextCursor at(edit.document());
        at.setPosition(nAt);
        const QRect cell = edit.cursorRect(at).translated(edit.viewport()->pos());
        const int nRight = cell.left() + QFontMetrics(edit.font()).horizontalAdvance('{');
        bool bFound = false;
        for (int x = cell.left() + 1; x < nRight && !bFound; ++x)
            for (int y = cell.top() + 1; y < cell.bottom() && !bFound; ++y)
                bFound = image.pixelColor(x, y) == MUCodeEdit::sColorBracketMatch;
        QVERIFY2(bFound, qPrintable(QString::number(nAt)));
    }
}

MUREL_TEST(TestCodeEditLook)
#include "tst_codeeditlook.moc"
