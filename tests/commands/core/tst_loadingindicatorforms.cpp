/*
 * Checks the parameter list that MUUpdateViewInfo::serialize() writes for ids 72 and 73 when it is
 * given no parameters, so that the entries come from the document. A preloader yields its
 * indicator properties and, for 73, the in-use flag; a plain document or none yields nothing.
 */
#include "testregistry.h"

#include "commands/mucmdparam.h"
#include "commands/muupdateviewinfo.h"
#include "model/document/mudocument.h"
#include "model/document/muloadindicatorprops.h"
#include "model/document/mupreloader.h"

#include <QtTest>

namespace {

// A missing "params" key also comes back as an empty array, because toArray() on an undefined
// value gives one.
QJsonArray formOf(int nCmd, MUDocument *pDocument)
{
    QList<MUCmdParam *> lsParams;
    MUUpdateViewInfo info;
    info.cmd = nCmd;
    info.isUndoCmd = false;
    info.params = &lsParams;
    QJsonObject jo;
    info.serialize(jo, pDocument, nullptr);
    return jo.value("params").toArray();
}

QJsonObject entry(int nType, const QJsonValue &jv) { return QJsonObject{{"type", nType}, {"value", jv}}; }

} // namespace

class TestLoadingIndicatorForms : public QObject
{
    Q_OBJECT

private slots:
    void preloaderShowsItsIndicator_data()
    {
        QTest::addColumn<int>("nCmd");
        QTest::addColumn<bool>("bUse");
        QTest::addColumn<QList<int>>("lsTypes");
        QTest::newRow("72 in use") << 72 << true << QList<int>{7};
        QTest::newRow("72 not in use") << 72 << false << QList<int>{7};
        // Id 73 writes the flag first and adds the properties only when it is true; 72 writes the
        // properties either way.
        QTest::newRow("73 in use") << 73 << true << QList<int>{4, 7};
        QTest::newRow("73 switched off") << 73 << false << QList<int>{4};
    }

    void preloaderShowsItsIndicator()
    {
        QFETCH(int, nCmd);
        QFETCH(bool, bUse);
        QFETCH(QList<int>, lsTypes);
        MUPreloader preloader;
        preloader.setUseLoadingIndicator(bUse);
        QVERIFY(preloader.getLoadingIndicatorProps());
        QJsonObject joProps;
        preloader.getLoadingIndicatorProps()->serializeToExport(joProps);
        // Guards the comparison below: without content here, an empty properties object would
        // match as well.
        QVERIFY(joProps.contains("diameter"));

        const QJsonArray ja = formOf(nCmd, &preloader);
        QCOMPARE(ja.size(), lsTypes.size());
        for (int i = 0; i < lsTypes.size(); ++i) {
            if (lsTypes.at(i) == 4)
                QCOMPARE(ja.at(i).toObject(), entry(4, bUse));
            else
                QCOMPARE(ja.at(i).toObject(), entry(7, joProps));
        }
    }

    void plainDocumentWritesNothing()
    {
        MUDocument document;
        QCOMPARE(formOf(72, &document), QJsonArray());
        QCOMPARE(formOf(73, &document), QJsonArray());
        QCOMPARE(formOf(73, nullptr), QJsonArray());
    }
};

MUREL_TEST(TestLoadingIndicatorForms)
#include "tst_loadingindicatorforms.moc"
