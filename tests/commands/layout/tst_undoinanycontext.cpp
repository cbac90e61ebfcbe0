#include "testregistry.h"

#include "undocontextedits.h"

#include <QtTest>

using namespace UndoContext;

Q_DECLARE_METATYPE(UndoContext::Context)

namespace {

Context at(LayoutKey layout, int nScene = 0, bool bInSymbol = false, int nTime = 0)
{
    Context context;
    context.layout = layout;
    context.nScene = nScene;
    context.bInSymbol = bInSymbol;
    context.nTime = nTime;
    return context;
}

} // namespace

Q_DECLARE_METATYPE(UndoContext::Edit)

// Every edit undone and redone while another layout, scene, symbol level or
// playhead is shown changes the project exactly back and forth: the saved
// bytes after undo are those before the edit, after redo those after it.
class TestUndoInAnyContext : public QObject
{
    Q_OBJECT
private slots:
    void undoAndRedoChangeExactlyTheEdit_data();
    void undoAndRedoChangeExactlyTheEdit();
    void lookingChangesNothingSaved_data();
    void lookingChangesNothingSaved();
    void sequencesUndoneAndRedone_data();
    void sequencesUndoneAndRedone();
    void undoWithSymbolOpenSavesAsWithTheProjectShown_data();
    void undoWithSymbolOpenSavesAsWithTheProjectShown();
    void responsiveChoiceOutlivesUndoAndRedo_data();
    void responsiveChoiceOutlivesUndoAndRedo();
};

Q_DECLARE_METATYPE(UndoContext::SymbolLayout)

namespace {

// The first line where two saves differ, for a failure to point at.
QByteArray firstDifference(const QJsonObject &joWanted, const QJsonObject &joGot)
{
    const QList<QByteArray> lsWanted = QJsonDocument(joWanted).toJson(QJsonDocument::Indented).split('\n');
    const QList<QByteArray> lsGot = QJsonDocument(joGot).toJson(QJsonDocument::Indented).split('\n');
    for (int i = 0; i < qMin(lsWanted.size(), lsGot.size()); ++i) {
        if (lsWanted.at(i) != lsGot.at(i))
            return "line " + QByteArray::number(i + 1) + ": expected " + lsWanted.at(i).trimmed() + ", got "
                + lsGot.at(i).trimmed() + " after " + lsWanted.mid(qMax(0, i - 6), 6).join(" ").simplified();
    }
    return "the saves differ in length";
}

} // namespace

// Showing a layout, a scene or a symbol level and moving the playhead leave
// what is saved as it was (beside what the file keeps of the view) and the
// project unmodified.
void TestUndoInAnyContext::lookingChangesNothingSaved_data()
{
    QTest::addColumn<Context>("start");
    QTest::addColumn<Context>("look");

    QTest::newRow("layout 480 at 0.5 s") << at(LayoutKey(0, 0), 0, false, 500) << at(LayoutKey(2, 0), 0, false, 500);
    QTest::newRow("base from 480 at 0.5 s") << at(LayoutKey(2, 0), 0, false, 500) << at(LayoutKey(0, 0), 0, false, 500);
    QTest::newRow("playhead to 0.5 s") << at(LayoutKey(0, 0)) << at(LayoutKey(0, 0), 0, false, 500);
    QTest::newRow("playhead in 480") << at(LayoutKey(2, 0), 0, false, 250) << at(LayoutKey(2, 0), 0, false, 750);
    QTest::newRow("scene 2 at 0.5 s") << at(LayoutKey(0, 0), 0, false, 500) << at(LayoutKey(0, 0), 1, false, 300);
    QTest::newRow("symbol at 0.5 s") << at(LayoutKey(0, 0), 0, false, 500) << at(LayoutKey(0, 0), 0, true, 400);
    QTest::newRow("1024 in scene 2") << at(LayoutKey(0, 0), 1, false, 500) << at(LayoutKey(3, 0), 1, false, 600);
}

void TestUndoInAnyContext::lookingChangesNothingSaved()
{
    QFETCH(Context, start);
    QFETCH(Context, look);

    Project p;
    QVERIFY(p.build());
    p.show(start);
    p.document.markSaved();
    const QByteArray baStart = p.savedContent();
    p.show(look);
    QCOMPARE(p.savedContent(), baStart);
    p.show(start);
    QCOMPARE(p.savedContent(), baStart);
    QVERIFY(!p.document.isModified());
    QCOMPARE(p.document.getUndoStack()->count(), 0);
}

void TestUndoInAnyContext::undoAndRedoChangeExactlyTheEdit_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Context>("made");
    QTest::addColumn<Context>("shown");

    const LayoutKey base(0, 0);
    const LayoutKey small(2, 0);
    const LayoutKey large(3, 0);
    const struct {
        const char *pszName;
        Edit eEdit;
    } edits[] = {
        {"playback add", Edit::PlaybackAdd},
        {"playback move", Edit::PlaybackMove},
        {"key record", Edit::KeyRecord},
        {"key delete", Edit::KeyDelete},
        {"key move", Edit::KeyMove},
        {"key easing", Edit::KeyEasing},
        {"animation removal", Edit::AnimationRemoval},
        {"override removal", Edit::OverrideRemoval},
        {"canvas move", Edit::CanvasMove},
        {"instance resize", Edit::InstanceResize},
        {"group", Edit::Group},
        {"convert to symbol", Edit::ConvertToSymbol},
        {"remove breakpoint", Edit::RemoveBreakpoint},
    };
    const struct {
        const char *pszName;
        Context made;
        Context shown;
    } contexts[] = {
        {"base, undone in 480", at(base, 0, false, 400), at(small)},
        {"480, undone in base", at(small, 0, false, 400), at(base)},
        {"1024, undone in 480 at 0.5 s", at(large), at(small, 0, false, 500)},
        {"scene 2, undone in scene 1 480", at(base, 1, false, 300), at(small)},
        {"symbol, undone in the project 480", at(base, 0, true, 200), at(small)},
        {"480, undone in the symbol", at(small, 0, false, 400), at(base, 0, true)},
    };
    for (const auto &edit : edits) {
        for (const auto &context : contexts)
            QTest::addRow("%s, %s", edit.pszName, context.pszName) << edit.eEdit << context.made << context.shown;
    }
}

void TestUndoInAnyContext::undoAndRedoChangeExactlyTheEdit()
{
    QFETCH(Edit, edit);
    QFETCH(Context, made);
    QFETCH(Context, shown);

    Project p;
    QVERIFY(p.build());
    // Each save is taken in the view it is compared in: what a view keeps
    // in the file (its layout, scene, playhead) is the same on both sides.
    p.show(made);
    const QByteArray baBeforeMade = p.saved();
    p.show(shown);
    const QByteArray baBeforeShown = p.saved();
    p.show(made);
    if (!applyEdit(p, edit))
        QSKIP("the edit does not apply in this context");
    // An edit may show another layout (a removed breakpoint's neighbour).
    p.show(made);
    const QByteArray baAfterMade = p.saved();
    QVERIFY(baAfterMade != baBeforeMade);
    p.show(shown);
    const QByteArray baAfterShown = p.saved();

    p.document.getUndoStack()->undo();
    p.show(shown);
    QCOMPARE(p.saved(), baBeforeShown);
    p.show(made);
    QCOMPARE(p.saved(), baBeforeMade);

    p.show(shown);
    p.document.getUndoStack()->redo();
    p.show(shown);
    QCOMPARE(p.saved(), baAfterShown);
    p.show(made);
    QCOMPARE(p.saved(), baAfterMade);
}

// Sequences of edits in changing contexts, as the undo fuzz harness plays
// them (byte pairs: a context, then an edit), undone and redone as a whole.
void TestUndoInAnyContext::sequencesUndoneAndRedone_data()
{
    QTest::addColumn<QByteArray>("baInput");
    // In the symbol: animation removal; base: playback move; 480: animation
    // removal; 1024: remove breakpoint.
    QTest::newRow("removal, playback move, removal, breakpoint") << QByteArray::fromHex("12066c016706080c");
    QTest::newRow("symbol key, symbol move in 480") << QByteArray::fromHex("12021308");
    // The symbol's last breakpoint removed, then the symbol entered from
    // instances of other sizes: its own base size stays.
    QTest::newRow("symbol breakpoint, playback move, key move") << QByteArray::fromHex("5f0c3101b50412");
    QTest::newRow("group, symbol breakpoint, two playback adds") << QByteArray::fromHex("690a140c9000de00");
    // A canvas move in the project's layout 480 undone inside the symbol
    // showing its base layout, a key easing inside it undone from the project.
    QTest::newRow("project move undone in the symbol's base layout") << QByteArray::fromHex("02087205");
    // A group in the project's layout 480 redone inside the symbol's base
    // layout.
    QTest::newRow("project group redone in the symbol") << QByteArray::fromHex("0273");
}

void TestUndoInAnyContext::sequencesUndoneAndRedone()
{
    QFETCH(QByteArray, baInput);
    QByteArray baExpected;
    QByteArray baGot;
    const QString strError = checkUndoRedoSequence(baInput, 12, &baExpected, &baGot);
    if (!strError.isEmpty()) {
        const QList<QByteArray> lsExpected = baExpected.split('\n');
        const QList<QByteArray> lsGot = baGot.split('\n');
        for (int i = 0; i < qMin(lsExpected.size(), lsGot.size()); ++i) {
            if (lsExpected.at(i) != lsGot.at(i)) {
                qWarning("line %d: expected %s, got %s", i + 1, lsExpected.at(i).constData(), lsGot.at(i).constData());
                break;
            }
        }
    }
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

// An edit made in the project with its first breakpoint's layout shown,
// undone and redone while the symbol is open (showing its base layout or
// its own breakpoint's): undo and redo return to the project as the
// author's own step back does, so what is saved is what the same undo and
// redo save with the project shown, but for the playheads and the selected
// scenes.
void TestUndoInAnyContext::undoWithSymbolOpenSavesAsWithTheProjectShown_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<SymbolLayout>("inside");

    const struct {
        const char *pszName;
        Edit eEdit;
    } edits[] = {
        {"canvas move", Edit::CanvasMove},
        {"key easing", Edit::KeyEasing},
        {"key move", Edit::KeyMove},
        {"key record", Edit::KeyRecord},
        {"group", Edit::Group},
        {"convert to symbol", Edit::ConvertToSymbol},
        {"paste", Edit::Paste},
        {"playback add", Edit::PlaybackAdd},
        {"breakpoint resize", Edit::BreakpointResize},
    };
    for (const auto &edit : edits) {
        QTest::addRow("%s, symbol in its base layout", edit.pszName) << edit.eEdit << SymbolLayout::Base;
        QTest::addRow("%s, symbol in its own layout", edit.pszName) << edit.eEdit << SymbolLayout::Own;
    }
}

void TestUndoInAnyContext::undoWithSymbolOpenSavesAsWithTheProjectShown()
{
    QFETCH(Edit, edit);
    QFETCH(SymbolLayout, inside);

    // At 0.4 s, where the playback lane has no entry yet.
    const Context made = at(LayoutKey(2, 0), 0, false, 400);
    Context opened = made;
    opened.bInSymbol = true;
    opened.eSymbolLayout = inside;

    Project p;
    QVERIFY(p.build());
    p.show(made);
    QVERIFY(applyEdit(p, edit));
    // The symbol's layout is chosen inside it, outside the history, and
    // stays the author's when the project is shown again.
    p.show(opened);
    p.show(made);

    // With the project shown, as the saves to compare with.
    p.document.getUndoStack()->undo();
    const QJsonObject joUndone = p.savedPlace();
    p.document.getUndoStack()->redo();
    const QJsonObject joRedone = p.savedPlace();

    p.show(opened);
    QCOMPARE(p.document.getCurrentSymbol(), p.pSymbol);
    p.document.getUndoStack()->undo();
    QCOMPARE(p.document.getCurrentSymbol(), static_cast<MUSymbol *>(&p.document));
    QVERIFY2(p.savedPlace() == joUndone, firstDifference(joUndone, p.savedPlace()).constData());

    p.show(opened);
    p.document.getUndoStack()->redo();
    QCOMPARE(p.document.getCurrentSymbol(), static_cast<MUSymbol *>(&p.document));
    QVERIFY2(p.savedPlace() == joRedone, firstDifference(joRedone, p.savedPlace()).constData());
}

// Responsive mode and the layout shown are chosen outside the history. Two
// breakpoints added by Add Breakpoint (each an undo step that turns
// Responsive on and shows the new layout) and one removed, then the
// author's choice: Responsive stays as the author left it through every
// undo and redo, after undoing everything and redoing it the project saves
// as before, and the next edit lands in the layout shown.
void TestUndoInAnyContext::responsiveChoiceOutlivesUndoAndRedo_data()
{
    QTest::addColumn<bool>("bResponsive");
    QTest::addColumn<LayoutKey>("row");

    QTest::newRow("Responsive off") << false << LayoutKey(0, 0);
    QTest::newRow("layout 1024 chosen") << true << LayoutKey(3, 0);
    QTest::newRow("layout 1024 chosen, then Responsive off") << false << LayoutKey(3, 0);
}

void TestUndoInAnyContext::responsiveChoiceOutlivesUndoAndRedo()
{
    QFETCH(bool, bResponsive);
    QFETCH(LayoutKey, row);

    Project p;
    QVERIFY(p.build());
    p.show(at(LayoutKey(0, 0)));
    for (int nSize : {800, 1500}) {
        auto *pCommand = new MUCommand(&p.document, QStringLiteral("Add Breakpoint"), nullptr, nullptr);
        QVERIFY(pCommand->createActionsToAddBreakpoint(0, nSize));
        QVERIFY(p.submit(pCommand));
    }
    auto *pRemove = new MUCommand(&p.document, QStringLiteral("Remove Breakpoint"), nullptr, nullptr);
    QVERIFY(pRemove->createActionsToRemoveBreakpoint(0, 480));
    QVERIFY(p.submit(pRemove));
    QVERIFY(applyEdit(p, Edit::CanvasMove));
    const int nSteps = p.document.getUndoStack()->count();
    QCOMPARE(nSteps, 4);
    const LayoutKey added = p.document.getCurrentLayoutId(true);
    QVERIFY(added != LayoutKey(0, 0));
    if (row != LayoutKey(0, 0))
        p.showLayout(row);
    p.turnResponsive(bResponsive);
    const LayoutKey shown = p.document.getCurrentLayoutId(true);
    QCOMPARE(shown, bResponsive ? row : LayoutKey(0, 0));
    const QJsonObject joChosen = p.savedPlace();

    for (int n = 0; n < nSteps; ++n) {
        p.document.getUndoStack()->undo();
        QCOMPARE(p.document.isResponsiveMode(), bResponsive);
    }
    for (int n = 0; n < nSteps; ++n) {
        p.document.getUndoStack()->redo();
        QCOMPARE(p.document.isResponsiveMode(), bResponsive);
    }
    QCOMPARE(p.document.getCurrentLayoutId(true), shown);
    QVERIFY2(p.savedPlace() == joChosen, firstDifference(joChosen, p.savedPlace()).constData());

    // The next canvas move changes the layout shown and no other.
    const double dShownX = p.pBox->getPositionX(shown);
    const double dAddedX = p.pBox->getPositionX(added);
    QVERIFY(applyEdit(p, Edit::CanvasMove));
    QCOMPARE(p.pBox->getPositionX(shown), dShownX + 33);
    if (added != shown)
        QCOMPARE(p.pBox->getPositionX(added), dAddedX);
}

MUREL_TEST(TestUndoInAnyContext)
#include "tst_undoinanycontext.moc"
