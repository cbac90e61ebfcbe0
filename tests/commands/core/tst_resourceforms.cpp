/*
 * Pins the JSON that MUUpdateViewInfo::serialize writes for commands whose parameters are
 * resources. A test fills a document, wraps its resources in borrowed parameters, runs the list
 * through formOf and compares the result with what the document's own resource manager exports for
 * the same resource. Commands 39 and 40 write a list of resource arrays and leave out what they
 * cannot use, while 47, 49, 50, 52 and 103 write one resource followed by its id and fall back to
 * a lone -1. Both sides come from one exporter, so a few leading entries are also pinned as
 * literals.
 */
#include "testregistry.h"
#include "commandfixtures.h"

#include "commandfixture.h"
#include "commands/mucmdparam.h"
#include "commands/muupdateviewinfo.h"
#include "model/document/mudocument.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QtTest>

namespace {

// Frees its parameters; the resources stay with the document.
struct ResourceParams {
    QList<MUCmdParam *> ls;
    // Null entries are allowed, since deleting a null pointer does nothing. The tests declare the
    // list after the document, so it is destroyed first, while the resources it points to still
    // exist.
    ~ResourceParams() { qDeleteAll(ls); }
    ResourceParams &operator<<(MUCmdParam *p) { ls.append(p); return *this; }
};

// A missing "params" key and an empty array both come back as an empty array; a test that has to
// tell them apart must look at the whole object.
QJsonArray formOf(int nCmd, bool bUndo, ResourceParams &params, MUResourceManager *pManager)
{
    MUUpdateViewInfo info;
    info.cmd = nCmd;
    info.isUndoCmd = bUndo;
    // Only lent for this call: info does not free the list, so a test can pass the same one again
    // with another command or direction.
    info.params = &params.ls;
    QJsonObject jo;
    info.serialize(jo, nullptr, pManager);
    return jo.value("params").toArray();
}


// The runtime array the canvas page loads for one resource.
QJsonArray arrayOf(MUResourceManager *pManager, MUResource *pResource)
{
    QJsonArray ja;
    pManager->serializeToExport(ja, pResource, true, true);
    return ja;
}

} // namespace

class TestResourceForms : public QObject
{
    Q_OBJECT

private slots:
    void restoreWritesFontsOnlyWhenUndone();
    void deleteWritesFontsOnly();
    void deleteWithoutFontsWritesNothing();
    void resourceForm_data();
    void resourceForm();
    void malformedResourceForm_data();
    void malformedResourceForm();
    void listsWithoutManagerWriteNothing();
};

void TestResourceForms::restoreWritesFontsOnlyWhenUndone()
{
    MUDocument document;
    MUResourceManager *pManager = document.getResourceManager();
    MUResource *pFont = addResource(document, QStringLiteral("Sans"), MUResource::ResourceFont);
    MUResource *pImage = addResource(document, QStringLiteral("logo.png"), MUResource::ResourceImage);
    ResourceParams params;
    // Parameters of other kinds in between are passed over.
    params << new MUCmdParam(pFont, false) << new MUCmdParam(7) << new MUCmdParam(pImage, false)
           << new MUCmdParam(QStringLiteral("x"));

    const QJsonArray jaFont = arrayOf(pManager, pFont);
    const QJsonArray jaImage = arrayOf(pManager, pImage);
    QVERIFY(jaFont.size() >= 3);
    QCOMPARE(jaFont.at(0).toInt(), pFont->getId());
    // The exporter also supplies the expected arrays below, so only literals like this one would
    // notice a changed kind number.
    QCOMPARE(jaFont.at(1).toInt(), 4);
    QCOMPARE(jaFont.at(2).toString(), QStringLiteral("Sans"));
    QCOMPARE(jaImage.at(0).toInt(), pImage->getId());
    QCOMPARE(jaImage.at(1).toInt(), 0);

    // Four parameters give two entries when run forwards, as 7 and "x" leave no gap; undone, the
    // image drops out too.
    QCOMPARE(formOf(39, false, params, pManager), (QJsonArray{e(8, jaFont), e(8, jaImage)}));
    QCOMPARE(formOf(39, true, params, pManager), (QJsonArray{e(8, jaFont)}));
}

void TestResourceForms::deleteWritesFontsOnly()
{
    MUDocument document;
    MUResourceManager *pManager = document.getResourceManager();
    MUResource *pImage = addResource(document, QStringLiteral("a.png"), MUResource::ResourceImage);
    MUResource *pFont = addResource(document, QStringLiteral("Serif"), MUResource::ResourceFont);
    MUResource *pFont2 = addResource(document, QStringLiteral("Mono"), MUResource::ResourceFont);
    ResourceParams params;
    // pFont2 stands before pFont although it was added later, so the result shows that the order
    // comes from the parameters and not from the document.
    params << new MUCmdParam(pImage, false) << new MUCmdParam(pFont2, false) << new MUCmdParam(pFont, false);
    // In parameter order, the same both ways.
    const QJsonArray jaExpected{e(8, arrayOf(pManager, pFont2)), e(8, arrayOf(pManager, pFont))};
    QCOMPARE(formOf(40, false, params, pManager), jaExpected);
    QCOMPARE(formOf(40, true, params, pManager), jaExpected);
}

void TestResourceForms::deleteWithoutFontsWritesNothing()
{
    MUDocument document;
    MUResourceManager *pManager = document.getResourceManager();
    ResourceParams params;
    params << new MUCmdParam(addResource(document, QStringLiteral("a.png")), false)
           << new MUCmdParam(addResource(document, QStringLiteral("s.js"), MUResource::ResourceJs), false);
    // Built by hand instead of through formOf because the whole message is compared: the key must
    // be there with an empty array, and the untouched isUndoCmd must read false.
    MUUpdateViewInfo info;
    info.cmd = 40;
    info.params = &params.ls;
    QJsonObject jo;
    info.serialize(jo, nullptr, pManager);
    QCOMPARE(jo, (QJsonObject{{"cmd", 40}, {"isUndoCmd", false}, {"params", QJsonArray()}}));
}

void TestResourceForms::resourceForm_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<bool>("undo");
    for (int nCmd : {47, 49, 50, 52, 103})
        for (bool bUndo : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(nCmd).arg(bUndo ? "undo" : "redo")))
                << nCmd << bUndo;
}

void TestResourceForms::resourceForm()
{
    QFETCH(int, cmd);
    QFETCH(bool, undo);
    MUDocument document;
    MUResourceManager *pManager = document.getResourceManager();
    // Puts another resource ahead of the style sheet, so a form that took the document's first one
    // would not match.
    addResource(document, QStringLiteral("first.png"));
    MUResource *pStyle = addResource(document, QStringLiteral("site.css"), MUResource::ResourceCss);
    ResourceParams params;
    // Only the first parameter counts.
    params << new MUCmdParam(pStyle, false) << new MUCmdParam(3) << new MUCmdParam(true);
    const QJsonArray jaStyle = arrayOf(pManager, pStyle);
    QCOMPARE(jaStyle.at(0).toInt(), pStyle->getId());
    QCOMPARE(jaStyle.at(1).toInt(), 6);
    QCOMPARE(formOf(cmd, undo, params, pManager), (QJsonArray{e(8, jaStyle), e(1, pStyle->getId())}));
}

void TestResourceForms::malformedResourceForm_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<int>("shape");
    // Five ids with five shapes give 25 rows. The shape numbers select the cases in
    // malformedResourceForm, where 0 reaches the default and leaves the list empty.
    for (int nCmd : {47, 49, 50, 52, 103}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 no params").arg(nCmd))) << nCmd << 0;
        QTest::newRow(qPrintable(QStringLiteral("%1 integer first").arg(nCmd))) << nCmd << 1;
        QTest::newRow(qPrintable(QStringLiteral("%1 null entry").arg(nCmd))) << nCmd << 2;
        QTest::newRow(qPrintable(QStringLiteral("%1 empty resource param").arg(nCmd))) << nCmd << 3;
        QTest::newRow(qPrintable(QStringLiteral("%1 no manager").arg(nCmd))) << nCmd << 4;
    }
}

void TestResourceForms::malformedResourceForm()
{
    QFETCH(int, cmd);
    QFETCH(int, shape);
    MUDocument document;
    MUResourceManager *pManager = document.getResourceManager();
    MUResource *pImage = addResource(document, QStringLiteral("a.png"));
    ResourceParams params;
    switch (shape) {
    case 1:
        // The integer is the id of a real resource and that resource comes second, yet neither is
        // used: only a resource in first place counts.
        params << new MUCmdParam(pImage->getId()) << new MUCmdParam(pImage, false);
        break;
    case 2:
        params << nullptr << new MUCmdParam(pImage, false);
        break;
    case 3:
        // The cast picks the resource constructor, so the parameter has the right kind but holds
        // nothing.
        params << new MUCmdParam(static_cast<MUResource *>(nullptr), false);
        break;
    case 4:
        params << new MUCmdParam(pImage, false);
        pManager = nullptr;
        break;
    default:
        break;
    }
    QCOMPARE(formOf(cmd, false, params, pManager), (QJsonArray{e(1, -1)}));
}

void TestResourceForms::listsWithoutManagerWriteNothing()
{
    MUDocument document;
    MUResource *pFont = addResource(document, QStringLiteral("Sans"), MUResource::ResourceFont);
    ResourceParams params;
    params << nullptr << new MUCmdParam(pFont, false) << new MUCmdParam(static_cast<MUResource *>(nullptr), false);
    // With no manager these two commands write an empty list in both directions, not the -1 of the
    // one-resource commands.
    for (int nCmd : {39, 40})
        for (bool bUndo : {false, true})
            QCOMPARE(formOf(nCmd, bUndo, params, nullptr), QJsonArray());
    // With the manager only the live font is written, the null entries are passed over.
    const QJsonArray jaFont{e(8, arrayOf(document.getResourceManager(), pFont))};
    QCOMPARE(formOf(39, false, params, document.getResourceManager()), jaFont);
    QCOMPARE(formOf(40, true, params, document.getResourceManager()), jaFont);
}

MUREL_TEST(TestResourceForms)
#include "tst_resourceforms.moc"
