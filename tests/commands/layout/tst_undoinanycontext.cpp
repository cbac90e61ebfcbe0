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
};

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
    QTest::newRow("removal, playback move, removal, breakpoint") << QByteArray::fromHex("12616c69676e080c");
    QTest::newRow("symbol key, symbol move in 480") << QByteArray::fromHex("12021308");
    // The symbol's last breakpoint removed, then the symbol entered from
    // instances of other sizes: its own base size stays.
    QTest::newRow("symbol breakpoint, playback move, key move") << QByteArray::fromHex("bfe931deb5d412");
    QTest::newRow("group, symbol breakpoint, two playback adds") << QByteArray::fromHex("696574749000de00");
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

MUREL_TEST(TestUndoInAnyContext)
#include "tst_undoinanycontext.moc"
