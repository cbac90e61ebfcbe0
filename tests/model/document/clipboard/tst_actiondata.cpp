/*
 * Sends lists of action entries through the clipboard as binary JSON under "action-data" and
 * checks what comes back. One test copies through the system clipboard; the table-driven one feeds
 * hand-made bytes straight to the reader from a QMimeData of its own. Two outcomes are kept apart:
 * an unusable entry is dropped while its neighbours survive, but bytes that do not parse, or a
 * list over the limit, fail the whole read and leave the output empty.
 */
#include "testregistry.h"

#include "clipfixtures.h"

#include "model/document/muclipboard.h"

#include <QJsonObject>
#include <QMimeData>
#include <QtTest>

class TestActionData : public QObject
{
    Q_OBJECT
private slots:
    void init() { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }
    void copyReadsBack();
    void entriesChecked_data();
    void entriesChecked();
};

namespace {

const QJsonObject g_joGood{{"actionType", 101}, {"actionData", QJsonObject{{"url", "https://a"}}}};

// Takes the object by value, so the shared g_joGood stays as it is. Only an undefined value
// removes the key; a null one is stored, which the row with a null actionData relies on.
QJsonObject withKey(QJsonObject jo, const QString &strKey, const QJsonValue &jv)
{
    if (jv.isUndefined())
        jo.remove(strKey);
    else
        jo.insert(strKey, jv);
    return jo;
}

} // namespace

void TestActionData::copyReadsBack()
{
    const QJsonArray jaActions{g_joGood, withKey(g_joGood, "actionType", 48)};
    MUClipBoard::copyActionData(jaActions);
    const QMimeData *pData = QGuiApplication::clipboard()->mimeData();
    QVERIFY(pData->hasFormat("action-data"));
    QCOMPARE(fromBinary(pData->data("action-data")), jaActions);
    QJsonArray jaRead;
    QVERIFY(MUClipBoard::readActionData(pData, jaRead));
    QCOMPARE(jaRead, jaActions);
}

void TestActionData::entriesChecked_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QJsonArray>("kept");
    const QJsonObject joOther = withKey(g_joGood, "actionType", 7);
    QTest::newRow("good") << toBinary({g_joGood, joOther}) << true << QJsonArray{g_joGood, joOther};
    QTest::newRow("unknown types skipped")
        << toBinary({withKey(g_joGood, "actionType", 8), g_joGood, withKey(g_joGood, "actionType", 104)}) << true
        << QJsonArray{g_joGood};
    // The number 101.5 must not be cut to 101, nor the text "101" converted, so only the entry of
    // type 7 is left.
    QTest::newRow("fraction and text skipped")
        << toBinary({withKey(g_joGood, "actionType", 101.5), withKey(g_joGood, "actionType", "101"), joOther})
        << true << QJsonArray{joOther};
    QTest::newRow("data not an object skipped")
        << toBinary({withKey(g_joGood, "actionData", QJsonArray()), withKey(g_joGood, "actionData", QJsonValue()),
                     g_joGood})
        << true << QJsonArray{g_joGood};
    QTest::newRow("non-objects skipped") << toBinary({1, "x", g_joGood}) << true << QJsonArray{g_joGood};
    // Qt reads an empty binary array back as a null document.
    QTest::newRow("empty array") << toBinary(QJsonArray()) << false << QJsonArray();
    // The bound comes from the class, so both rows follow a change of it. One entry too many
    // refuses the list instead of shortening it.
    QJsonArray jaMax;
    for (int i = 0; i < MUClipBoard::kMaxActionEntries; ++i)
        jaMax.append(g_joGood);
    QTest::newRow("at the limit") << toBinary(jaMax) << true << jaMax;
    QJsonArray jaOver = jaMax;
    jaOver.append(g_joGood);
    QTest::newRow("over the limit") << toBinary(jaOver) << false << QJsonArray();
    QTest::newRow("text JSON") << QByteArray("[{\"actionType\":101,\"actionData\":{}}]") << false << QJsonArray();
    QTest::newRow("nothing") << QByteArray() << false << QJsonArray();
    QByteArray baCut = toBinary({g_joGood, joOther});
    baCut.chop(9);
    QTest::newRow("truncated") << baCut << false << QJsonArray();
}

void TestActionData::entriesChecked()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, readable);
    QFETCH(QJsonArray, kept);
    QMimeData mime;
    mime.setData("action-data", data);
    // Starts filled, so that the rows expecting an empty result show that a refused read clears
    // the output.
    QJsonArray jaOut{QStringLiteral("stale")};
    QCOMPARE(MUClipBoard::readActionData(&mime, jaOut), readable);
    QCOMPARE(jaOut, kept);
    // Only its own format is read.
    QMimeData other;
    other.setData("event-action-data", data);
    QVERIFY(!MUClipBoard::readActionData(&other, jaOut));
    QVERIFY(jaOut.isEmpty());
    QVERIFY(!MUClipBoard::readActionData(nullptr, jaOut));
}

MUREL_TEST(TestActionData)
#include "tst_actiondata.moc"
