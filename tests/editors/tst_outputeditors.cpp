/*
 * Runs the same checks on the HTML and the CSS output editor, which load a default from a template
 * file and save into the document through its undo stack. The rule under test is that text equal
 * to the default is stored as an empty string, and other text is stored whole. Each test builds
 * its own project fixture, writes the templates and only then creates the editor, because the text
 * is loaded during construction. The bHtml column selects the editor and, through stored() and
 * setStored(), the matching document field.
 */
#include "projectfixture.h"

#include "editors/muoutputeditors.h"
#include "ui/imessagebox.h"

#include <QtTest>

namespace {

// "{$title}" must appear in the editor as it stands; the editor shows the raw template.
const QByteArray kTemplate = "<html>\n<head>{$title}</head>\n<body></body>\n</html>\n";
const QByteArray kSheet = "body {\n\tmargin: 0;\n}\n";

// Both editors run the same checks; a row says which one to build.
MUResourceEditor* makeEditor(bool bHtml, MUDocument* pDocument)
{
    // The caller owns the result; the tests hold it in a unique_ptr declared after the fixture, so
    // the editor goes before the document.
    if (bHtml)
        return new MUHTMLOutputEditor(pDocument);
    return new MUCSSOutputEditor(pDocument);
}

QString stored(bool bHtml, MUDocument* pDocument)
{
    return bHtml ? pDocument->getHtmlOutput() : pDocument->getCssDoc();
}

void setStored(bool bHtml, MUDocument* pDocument, QString const& strText)
{
    if (bHtml)
        pDocument->setHtmlOutput(strText);
    else
        pDocument->setCssDoc(strText);
}

} // namespace

class TestOutputEditors : public QObject
{
    Q_OBJECT
private slots:
    // The responder must exist before an editor is built, since a missing template brings up
    // message boxes from the constructor. A new one for each row keeps the counts separate.
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void opensOnDefaultAndSavesNothingUnmodified_data();
    void opensOnDefaultAndSavesNothingUnmodified();
    void defaultTextStoredEmpty_data();
    void defaultTextStoredEmpty();
    void oneExtraBlankStoresWholeText_data();
    void oneExtraBlankStoresWholeText();
    void undoRestoresPreviousValue_data();
    void undoRestoresPreviousValue();
    void missingTemplate_data();
    void missingTemplate();
    void constants();

private:
    // Shared by the _data functions, so that each check runs once for either editor.
    void addRows();
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

void TestOutputEditors::addRows()
{
    QTest::addColumn<bool>("bHtml");
    QTest::newRow("page template") << true;
    QTest::newRow("style sheet") << false;
}

void TestOutputEditors::opensOnDefaultAndSavesNothingUnmodified_data()
{
    addRows();
}

void TestOutputEditors::opensOnDefaultAndSavesNothingUnmodified()
{
    QFETCH(bool, bHtml);
    ProjectFixture fx;
    QVERIFY(fx.writeTemplate("muplayer.html", kTemplate));
    QVERIFY(fx.writeTemplate("muplayer.css", kSheet));
    std::unique_ptr<MUResourceEditor> pEditor(makeEditor(bHtml, fx.doc()));
    QCOMPARE(pEditor->toPlainText(), QString::fromUtf8(bHtml ? kTemplate : kSheet));
    QVERIFY(!pEditor->isContentChange());
    // Loading the text is not an undoable edit; otherwise Undo could empty a newly opened editor.
    QVERIFY(!pEditor->document()->isUndoAvailable());
    // False means there was nothing to save, and no command may be pushed for it.
    QVERIFY(!pEditor->saveChanges());
    QCOMPARE(fx.undoStack()->count(), 0);
    QCOMPARE(m_pBoxes->count(), 0);

    // A document with its own text opens on it.
    setStored(bHtml, fx.doc(), "own");
    std::unique_ptr<MUResourceEditor> pOwn(makeEditor(bHtml, fx.doc()));
    QCOMPARE(pOwn->toPlainText(), QStringLiteral("own"));
}

void TestOutputEditors::defaultTextStoredEmpty_data()
{
    addRows();
}

void TestOutputEditors::defaultTextStoredEmpty()
{
    QFETCH(bool, bHtml);
    ProjectFixture fx;
    QVERIFY(fx.writeTemplate("muplayer.html", kTemplate));
    QVERIFY(fx.writeTemplate("muplayer.css", kSheet));
    // Starting from custom text makes restoring the default a real change that has to be saved.
    setStored(bHtml, fx.doc(), "custom");
    std::unique_ptr<MUResourceEditor> pEditor(makeEditor(bHtml, fx.doc()));
    QVERIFY(pEditor->showRestoreDefaultPanel());
    pEditor->onRestoreDefault();
    QVERIFY(pEditor->isContentChange());
    QVERIFY(pEditor->saveChanges());
    QVERIFY(!pEditor->isContentChange());
    // The document holds an empty string instead of a copy of the template.
    QCOMPARE(stored(bHtml, fx.doc()), QString());

    // Edited away and typed back by hand: the default again.
    pEditor->moveCursor(QTextCursor::End);
    pEditor->insertPlainText("x");
    QVERIFY(pEditor->saveChanges());
    QCOMPARE(stored(bHtml, fx.doc()), QString::fromUtf8((bHtml ? kTemplate : kSheet) + "x"));
    // Deleting the "x" brings back the exact default, so saving empties the stored value even
    // though onRestoreDefault() was not called again.
    QTest::keyClick(pEditor.get(), Qt::Key_Backspace);
    QVERIFY(pEditor->saveChanges());
    QCOMPARE(stored(bHtml, fx.doc()), QString());
    // One command for each successful save: the restored default, the added "x" and its removal.
    QCOMPARE(fx.undoStack()->count(), 3);
}

void TestOutputEditors::oneExtraBlankStoresWholeText_data()
{
    addRows();
}

void TestOutputEditors::oneExtraBlankStoresWholeText()
{
    QFETCH(bool, bHtml);
    ProjectFixture fx;
    QVERIFY(fx.writeTemplate("muplayer.html", kTemplate));
    QVERIFY(fx.writeTemplate("muplayer.css", kSheet));
    std::unique_ptr<MUResourceEditor> pEditor(makeEditor(bHtml, fx.doc()));
    QTextCursor cursor = pEditor->textCursor();
    // Position 3 lies inside the first word in both cases, giving "<ht ml>" and "bod y".
    cursor.setPosition(3);
    cursor.insertText(" ");
    QVERIFY(pEditor->saveChanges());
    // The comparison with the default is exact: a single added blank makes it custom text, stored
    // in full.
    QCOMPARE(stored(bHtml, fx.doc()), QString::fromUtf8(bHtml ? kTemplate : kSheet).insert(3, ' '));
}

void TestOutputEditors::undoRestoresPreviousValue_data()
{
    addRows();
}

void TestOutputEditors::undoRestoresPreviousValue()
{
    QFETCH(bool, bHtml);
    ProjectFixture fx;
    QVERIFY(fx.writeTemplate("muplayer.html", kTemplate));
    QVERIFY(fx.writeTemplate("muplayer.css", kSheet));
    setStored(bHtml, fx.doc(), "first");
    std::unique_ptr<MUResourceEditor> pEditor(makeEditor(bHtml, fx.doc()));
    // The insertion replaces the selection, so "second" is the whole text.
    pEditor->selectAll();
    pEditor->insertPlainText("second");
    QVERIFY(pEditor->saveChanges());
    QCOMPARE(stored(bHtml, fx.doc()), QStringLiteral("second"));
    QCOMPARE(fx.undoStack()->count(), 1);
    QCOMPARE(fx.undoStack()->text(0), bHtml ? QStringLiteral("Change HTML Output") : QStringLiteral("Change CSS Output"));
    // Undo works on the document's value, not on the typing inside the editor.
    fx.undoStack()->undo();
    QCOMPARE(stored(bHtml, fx.doc()), QStringLiteral("first"));
    // The editor keeps what the author wrote.
    QCOMPARE(pEditor->toPlainText(), QStringLiteral("second"));
    fx.undoStack()->redo();
    QCOMPARE(stored(bHtml, fx.doc()), QStringLiteral("second"));
}

void TestOutputEditors::missingTemplate_data()
{
    addRows();
}

void TestOutputEditors::missingTemplate()
{
    QFETCH(bool, bHtml);
    ProjectFixture fx;
    // No template has been written here, so the default cannot be loaded and the editor opens
    // empty.
    std::unique_ptr<MUResourceEditor> pEditor(makeEditor(bHtml, fx.doc()));
    QCOMPARE(pEditor->toPlainText(), QString());
    // Building one editor asks for two boxes with the same text, both checked below.
    QCOMPARE(m_pBoxes->count(), 2);
    for (const MUMessageBoxRequest& request : m_pBoxes->requests()) {
        QCOMPARE(request.m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(request.m_strText, QStringLiteral("Player file is undefined or inaccessible."));
    }
    // The empty text is the default: typing and deleting stores "" again.
    pEditor->insertPlainText("a");
    QVERIFY(pEditor->saveChanges());
    QCOMPARE(stored(bHtml, fx.doc()), QStringLiteral("a"));
    pEditor->selectAll();
    QTest::keyClick(pEditor.get(), Qt::Key_Delete);
    QVERIFY(pEditor->saveChanges());
    QCOMPARE(stored(bHtml, fx.doc()), QString());
}

void TestOutputEditors::constants()
{
    ProjectFixture fx;
    // This fixture has no templates either, so titles and export names must not depend on them.
    // The responder from init() takes the boxes that come up.
    MUHTMLOutputEditor html(fx.doc());
    QCOMPARE(html.getTitle(), QStringLiteral("HTML Output"));
    QCOMPARE(html.getName4Export(), QStringLiteral("untitled.html"));
    QCOMPARE(html.getExtension4Export(), QStringLiteral("(*.html)"));
    // No resource is current in a newly built editor.
    QVERIFY(!html.getCurrentResource());
    MUCSSOutputEditor css(fx.doc());
    QCOMPARE(css.getTitle(), QStringLiteral("CSS Output"));
    QCOMPARE(css.getName4Export(), QStringLiteral("untitled.css"));
    QCOMPARE(css.getExtension4Export(), QStringLiteral("(*.css)"));
}

MUREL_TEST(TestOutputEditors)
#include "tst_outputeditors.moc"
