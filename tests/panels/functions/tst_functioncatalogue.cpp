/*
 * Checks the catalogue of ready-made calls beside the function editor, from the file it is read
 * from to the text it puts into a function. The fixture provides the catalogue file, and the
 * dialog turns it into a two-level model with categories on top and calls below. From there the
 * same entries feed the description view, the tool tips, the text inserted by double click or
 * drag, and the suggestions for a keyword. The tests look rows up by their visible names and
 * compare the data stored behind them.
 */
#include "functionfixtures.h"

#include <QMimeData>
#include <QTextBlock>
#include <QtTest>

using namespace FunctionTest;

namespace {

// Finds a top-level row by its exact text, or gives an invalid index if there is none.
QModelIndex category(FunctionItemModel *pModel, const QString &strName)
{
    const QList<QStandardItem *> lsFound = pModel->findItems(strName);
    return lsFound.isEmpty() ? QModelIndex() : lsFound.first()->index();
}

// Searches one category's rows for a name and returns an invalid index when none matches, which
// lets a test prove that an entry was left out. The category must exist: an invalid parent stands
// for the root, and the loop would then compare category names.
QModelIndex entry(FunctionItemModel *pModel, const QString &strCategory, const QString &strName)
{
    const QModelIndex parent = category(pModel, strCategory);
    for (int i = 0; i < pModel->rowCount(parent); ++i) {
        const QModelIndex index = pModel->index(i, 0, parent);
        if (index.data().toString() == strName)
            return index;
    }
    return {};
}

// Keeps the model's row order, so comparing the list checks the order of the categories as well as
// their names.
QStringList categoryRows(FunctionItemModel *pModel)
{
    QStringList lsRows;
    for (int i = 0; i < pModel->rowCount(); ++i)
        lsRows << pModel->index(i, 0).data().toString();
    return lsRows;
}

} // namespace

// Most tests read the model or call the dialog's slots through signals, without showing the
// dialog.
class TestFunctionCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void entriesBecomeCallsUnderTheirCategory()
    {
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        FunctionItemModel *pModel = pDialog->apiModel();
        QCOMPARE(categoryRows(pModel), (QStringList{"Document", "Element", "Event", "Preloader", "Timeline"}));
        QCOMPARE(pDialog->getSuggestionOfKeyword("Timeline"), (QStringList{"play()", "seek(time, label)", "stop()"}));
        // A row shows the bare name, while the call to insert, brackets and parameters included,
        // is kept under Qt::UserRole + 1.
        QCOMPARE(entry(pModel, "Timeline", "play").data(Qt::UserRole + 1).toString(), QStringLiteral("play()"));
        QVERIFY(category(pModel, "Timeline").data(Qt::FontRole).value<QFont>().bold());
        // Code 3 is no category.
        int nEntries = 0;
        for (int i = 0; i < pModel->rowCount(); ++i)
            nEntries += pModel->rowCount(pModel->index(i, 0));
        // Three Timeline calls and one in each of the other four categories. A dropped or doubled
        // entry would change the sum even where no test asks for it by name.
        QCOMPARE(nEntries, 7);
        QVERIFY(!entry(pModel, "Element", "secret").isValid());
        QCOMPARE(pDialog->prebuiltFunctions().size(), 5);
    }

    // Plain descriptions are escaped, as in "&lt;name&gt;", while markup around a type, as in
    // "<b>String</b>", is kept. The view and the tool tip get the same string, so a change to the
    // markup has to be made here once for both.
    void descriptionMarkupOfAnEntry()
    {
        DialogFixture fx;
        const QModelIndex seek = entry(fx.dialog()->apiModel(), "Timeline", "seek");
        const QString strExpected = QStringLiteral(
            "<h2>seek(time, label)</h2><p>Goes to a time &amp; stops if x &lt; y.</p>"
            "<p>-&nbsp;<span style = 'font-weight: bold;'>time</span>&nbsp;{Number}:&nbsp;Milliseconds.</p>"
            "<p>-&nbsp;<span style = 'font-weight: bold;'>label</span>&nbsp;{<b>String</b>}:&nbsp;A label "
            "&lt;name&gt;.</p>"
            "<p><span style=\"text-decoration: underline;\">Return</span>:&nbsp;{<span style=\"font-style: "
            "italic;\">Timeline</span>}&nbsp;The timeline.");
        QCOMPARE(seek.data(Qt::UserRole).toString(), strExpected);
        QCOMPARE(seek.data(Qt::ToolTipRole).toString(), strExpected);
    }

    // The view renders HTML, so unescaped text like "<name>" would be taken for a tag and vanish
    // from the plain text. Finding it there proves the escaping from the reader's side.
    void theDescriptionViewShowsTheTextLiterally()
    {
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        pDialog->m_pListViewFunctions->setCurrentIndex(entry(pDialog->apiModel(), "Timeline", "seek"));
        QVERIFY(pDialog->m_pTextEditDescription->toPlainText().contains("x < y"));
        QVERIFY(pDialog->m_pTextEditDescription->toPlainText().contains("<name>"));
        // A category has no description, so selecting it must also clear what the previous entry
        // left in the view.
        pDialog->m_pListViewFunctions->setCurrentIndex(category(pDialog->apiModel(), "Timeline"));
        QVERIFY(pDialog->m_pTextEditDescription->toPlainText().isEmpty());
    }

    // The two unusable files fail differently: one breaks off in the middle, the other is valid
    // JSON with an object where a list is needed. nMapKeys tells them from a file that is absent,
    // which leaves the map without keys, while an unusable one still yields five.
    void missingOrBrokenFileGivesFiveEmptyCategories_data()
    {
        QTest::addColumn<bool>("bWrite");
        QTest::addColumn<QByteArray>("baContent");
        QTest::addColumn<int>("nMapKeys");
        QTest::newRow("no file") << false << QByteArray() << 0;
        QTest::newRow("bad json") << true << QByteArray("[{\"name\": ") << 5;
        QTest::newRow("object root") << true << QByteArray("{\"name\": \"play\", \"type\": 2}") << 5;
    }
    // The five category rows must appear in order whatever happens to the file, each without
    // children.
    void missingOrBrokenFileGivesFiveEmptyCategories()
    {
        QFETCH(bool, bWrite);
        QFETCH(QByteArray, baContent);
        QFETCH(int, nMapKeys);
        DialogFixture fx(baContent, bWrite);
        FunctionItemModel *pModel = fx.dialog()->apiModel();
        QCOMPARE(categoryRows(pModel), (QStringList{"Document", "Element", "Event", "Preloader", "Timeline"}));
        for (int i = 0; i < pModel->rowCount(); ++i)
            QCOMPARE(pModel->rowCount(pModel->index(i, 0)), 0);
        QCOMPARE(fx.dialog()->prebuiltFunctions().size(), nMapKeys);
    }

    void theShippedFileFillsEveryCategory()
    {
        DialogFixture fx(QByteArray(), false);
        // Set before the first fx.dialog() call, so that the dialog can load its catalogue from
        // this path.
        ICore::setResourcePath(fx.strOldResources);
        MUEditingFunctionDialog *pDialog = fx.dialog();
        FunctionItemModel *pModel = pDialog->apiModel();
        QCOMPARE(pModel->rowCount(), 5);
        // The category's name is passed as the message, so a failure tells which one is empty.
        for (int i = 0; i < pModel->rowCount(); ++i)
            QVERIFY2(pModel->rowCount(pModel->index(i, 0)) > 0, qPrintable(pModel->index(i, 0).data().toString()));
    }

    // A call without parameters leaves the cursor behind it, ready to go on typing. One with
    // parameters has them selected, so that the next key replaces them.
    void doubleClickInsertsAndSelectsTheParameters()
    {
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        MUFunction *pFunction = fx.addFunction(QStringLiteral("f"), MUFunctionData::TimelineEventHandler);
        pDialog->setEditFunction(pFunction);
        MUFunctionContentEdit *pEditor = pDialog->m_pJSContentEditor;
        QTextCursor cursor = pEditor->textCursor();
        cursor.setPosition(pEditor->document()->findBlockByNumber(1).position());
        pEditor->setTextCursor(cursor);

        // Emitting the view's signal spares the test from expanding the tree and finding the row's
        // place on screen.
        emit pDialog->m_pListViewFunctions->doubleClicked(entry(pDialog->apiModel(), "Timeline", "play"));
        QCOMPARE(pEditor->getFunctionContent(), QStringLiteral("play()"));
        // "play()" has 6 characters, so the cursor stands just after the closing bracket.
        QCOMPARE(pEditor->textCursor().position(), pEditor->document()->findBlockByNumber(1).position() + 6);
        QVERIFY(!pEditor->textCursor().hasSelection());

        emit pDialog->m_pListViewFunctions->doubleClicked(entry(pDialog->apiModel(), "Timeline", "seek"));
        // The second call goes in at the cursor left by the first, with no space or line break
        // added between them.
        QCOMPARE(pEditor->getFunctionContent(), QStringLiteral("play()seek(time, label)"));
        QCOMPARE(pEditor->textCursor().selectedText(), QStringLiteral("time, label"));

        // A category row inserts nothing.
        emit pDialog->m_pListViewFunctions->doubleClicked(category(pDialog->apiModel(), "Timeline"));
        QCOMPARE(pEditor->getFunctionContent(), QStringLiteral("play()seek(time, label)"));
    }

    // Only the body accepts inserted calls. With the cursor in the header, the call is added at
    // the end of the body, after "a();" and before the line break ahead of the closing brace.
    void aCallOutsideTheBodyGoesToItsEnd()
    {
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        MUFunction *pFunction = fx.addFunction(QStringLiteral("f"), MUFunctionData::PlainFunction, "  a();");
        pDialog->setEditFunction(pFunction);
        MUFunctionContentEdit *pEditor = pDialog->m_pJSContentEditor;
        QTextCursor cursor = pEditor->textCursor();
        cursor.setPosition(2); // inside "function"
        pEditor->setTextCursor(cursor);
        emit pDialog->m_pListViewFunctions->doubleClicked(entry(pDialog->apiModel(), "Timeline", "stop"));
        QCOMPARE(pEditor->toPlainText(), QStringLiteral("function f() {\n  a();stop()\n}"));
    }

    // Dragging several rows joins their calls without a separator, in the order of the indexes
    // given. A category among them adds nothing, and one dragged alone gives empty text.
    void dragTextIsTheJoinedCalls()
    {
        DialogFixture fx;
        FunctionItemModel *pModel = fx.dialog()->apiModel();
        QCOMPARE(pModel->mimeTypes(), QStringList{"text/plain"});
        // mimeData() hands its result to the caller, so the unique_ptr deletes it.
        std::unique_ptr<QMimeData> pData(pModel->mimeData(
            {entry(pModel, "Timeline", "play"), category(pModel, "Document"), entry(pModel, "Timeline", "stop")}));
        QCOMPARE(pData->text(), QStringLiteral("play()stop()"));
        std::unique_ptr<QMimeData> pCategory(pModel->mimeData({category(pModel, "Timeline")}));
        QCOMPARE(pCategory->text(), QString());
        QVERIFY(!(pModel->flags(entry(pModel, "Timeline", "play")) & Qt::ItemIsEditable));
        QVERIFY(pModel->flags(entry(pModel, "Timeline", "play")) & Qt::ItemIsDragEnabled);
    }

    // doc and e lead to the same object in each function, but "this" depends on the function's
    // type: a timeline handler gets the Timeline calls and a plain function none. The numbers are
    // cast to FunctionType in the test.
    void memberSuggestionsFollowTheObjectName_data()
    {
        QTest::addColumn<int>("nType");
        QTest::addColumn<QString>("strKeyword");
        QTest::addColumn<QStringList>("lsExpected");
        // A named list, because a row's value must have exactly the type its column was declared
        // with.
        const QStringList lsNone;
        QTest::newRow("doc in a plain function") << 0 << "doc" << QStringList{"getScene()"};
        QTest::newRow("e in a plain function") << 0 << "e" << QStringList{"preventDefault()"};
        QTest::newRow("this in a plain function") << 0 << "this" << lsNone;
        QTest::newRow("this in a scene handler") << 3 << "this" << QStringList{"hide()"};
        QTest::newRow("this in a timeline handler") << 2 << "this"
                                                    << QStringList{"play()", "seek(time, label)", "stop()"};
        QTest::newRow("this in a preloader handler") << 5 << "this" << QStringList{"getProgress()"};
    }
    void memberSuggestionsFollowTheObjectName()
    {
        QFETCH(int, nType);
        QFETCH(QString, strKeyword);
        QFETCH(QStringList, lsExpected);
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        // The type has to be set before the keyword is sent, as it decides what "this" stands for.
        pDialog->setAddNewFunction(MUFunctionData::FunctionType(nType));
        MUFunctionContentEdit *pEditor = pDialog->m_pJSContentEditor;
        // Taken before any keyword, as the list to which the editor must later return.
        const QStringList lsGeneral = pEditor->getSuggestionStrings();
        QVERIFY(lsGeneral.contains("doc"));
        QVERIFY(lsGeneral.contains("return"));
        emit pEditor->changeKeyword(strKeyword);
        // A keyword without members must leave the general list in place and must not be
        // remembered as the current one.
        if (lsExpected.isEmpty()) {
            QCOMPARE(pEditor->getSuggestionStrings(), lsGeneral);
            QCOMPARE(pEditor->getCurrentKeyword(), QString());
        } else {
            QCOMPARE(pEditor->getSuggestionStrings(), lsExpected);
            QCOMPARE(pEditor->getCurrentKeyword(), strKeyword);
        }
        // An empty keyword ends the member list and brings the general one back.
        emit pEditor->changeKeyword(QString());
        QCOMPARE(pEditor->getSuggestionStrings(), lsGeneral);
    }
};

// The include below brings in the generated code that Q_OBJECT needs for a class declared in a
// .cpp file.
MUREL_TEST(TestFunctionCatalogue)
#include "tst_functioncatalogue.moc"
