#include "testregistry.h"

#include "commands/muactiontable.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/muviewinfoforms.h"

#include <QMetaEnum>
#include <QtTest>

namespace {

using Lookup = const MUActionTable::Row *(*)(int);

QMetaEnum commandIds() { return QMetaEnum::fromType<MUCommandAction::CommandActionId>(); }
QMetaEnum elementIds() { return QMetaEnum::fromType<MUElementCommandAction::ElementActionId>(); }

// Either enum names the id.
bool isNamed(int nId)
{
    return commandIds().valueToKey(nId) || elementIds().valueToKey(nId);
}

} // namespace

class TestActionTable : public QObject
{
    Q_OBJECT

private slots:
    void everyNamedIdHasItsRow_data();
    void everyNamedIdHasItsRow();
    void everyRowBelongsToANamedId();
    void elementRowsAreNotCommandRows();
};

void TestActionTable::everyNamedIdHasItsRow_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bCommand");
    for (const QMetaEnum &metaEnum : {commandIds(), elementIds()}) {
        const bool bCommand = metaEnum.enumName() == QByteArray("CommandActionId");
        for (int i = 0; i < metaEnum.keyCount(); ++i)
            QTest::newRow(metaEnum.key(i)) << metaEnum.value(i) << bCommand;
    }
}

// The row found by an enum value is the row of that value, in the lookup of
// its own kind of action.
void TestActionTable::everyNamedIdHasItsRow()
{
    QFETCH(int, nId);
    QFETCH(bool, bCommand);
    const Lookup ownLookup = bCommand ? &MUActionTable::commandRow : &MUActionTable::elementRow;
    const MUActionTable::Row *pRow = ownLookup(nId);
    QVERIFY(pRow);
    QCOMPARE(pRow->nId, nId);
    QCOMPARE(MUActionTable::rowOf(nId), pRow);
}

// No row without a name: the rows are exactly the enum values, and every
// other id reads as a notice with no form of its own.
void TestActionTable::everyRowBelongsToANamedId()
{
    int nRows = 0;
    for (int nId = -1100; nId <= 2100; ++nId) {
        const MUActionTable::Row *pRow = MUActionTable::rowOf(nId);
        if (pRow) {
            ++nRows;
            QVERIFY2(isNamed(nId), qPrintable(QString::number(nId)));
            continue;
        }
        QVERIFY2(MUActionTable::isNoticeId(nId), qPrintable(QString::number(nId)));
        QVERIFY2(!MUViewInfoForms::hasOwnForm(nId), qPrintable(QString::number(nId)));
    }
    QCOMPARE(nRows, commandIds().keyCount() + elementIds().keyCount());
}

// A plain command action meets an element property id only from a page
// packet; it must not run it, nor treat it as an editing command id.
void TestActionTable::elementRowsAreNotCommandRows()
{
    const QMetaEnum metaEnum = elementIds();
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        const int nId = metaEnum.value(i);
        QVERIFY2(!MUActionTable::commandRow(nId), metaEnum.key(i));
        QVERIFY2(MUActionTable::isNoticeId(nId), metaEnum.key(i));
        QVERIFY2(!MUActionTable::countRule(nId, true).accepts(MUActionTable::elementRow(nId)->forward.nMin),
                 metaEnum.key(i));
    }
}

MUREL_TEST(TestActionTable)
#include "tst_actiontable.moc"
