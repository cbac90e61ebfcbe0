/*
 * Checks the record of one web font: reading and writing it as JSON, choosing variants, and
 * building the query and the link element that request it. Variant names such as "regular" and
 * "700italic" are turned into the short forms "400" and "700i" used in the address. Most cases are
 * tables, where a function ending in _data supplies rows and its namesake runs once for each row.
 * The records are built in memory and no font is fetched, so the addresses in them are plain text.
 */
#include "testregistry.h"

#include "model/resources/mugooglefontinfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

// Lets a list of faces be stored in a QVariant, which is how Qt Test carries table columns to
// QFETCH.
Q_DECLARE_METATYPE(QList<MUGoogleFontFace>)

namespace {

MUGoogleFontInfo makeInfo(const QString& strFamily, const QStringList& lsVariants)
{
    MUGoogleFontInfo info;
    info.m_strFamily = strFamily;
    info.m_lsVariants = lsVariants;
    return info;
}

// Text that fails to parse gives an empty object and no error, so a typo in a literal shows up as
// a failed comparison.
QJsonObject parseObject(const char* pJson)
{
    return QJsonDocument::fromJson(pJson).object();
}

} // namespace

class TestGoogleFontInfo : public QObject
{
    Q_OBJECT
private slots:
    void emptyRecord();
    void jsonRoundTrip();
    void filesOnlyForListedVariants();
    void missingFilesWritesEmptyObject();
    void copyDropsLocalFamilyName();
    void suitableVariant_data();
    void suitableVariant();
    void queryWithAllVariants_data();
    void queryWithAllVariants();
    void exportVariants_data();
    void exportVariants();
    void linkElement_data();
    void linkElement();
    void linkElementEncodesRemoteNames();
};

// Every key is written even when there is nothing to store: empty strings, empty arrays and an
// empty "files" object.
void TestGoogleFontInfo::emptyRecord()
{
    MUGoogleFontInfo info;
    QJsonObject jo;
    QVERIFY(info.serializeToJson(jo));
    QCOMPARE(jo, parseObject("{\"family\":\"\",\"category\":\"\",\"subsets\":[],\"variants\":[],\"files\":{}}"));
}

void TestGoogleFontInfo::jsonRoundTrip()
{
    const QJsonObject joItem = parseObject("{ \"kind\": \"webfonts#webfont\", \"family\": \"Open Sans\", \"category\": \"sans-serif\", \"subsets\": [\"latin\", \"cyrillic\"], \"variants\": [\"regular\", \"italic\", \"700\", \"700italic\"], \"files\": {\"regular\": \"https://fonts.example/s/os-r.ttf\", \"italic\": \"https://fonts.example/s/os-i.ttf\", \"700\": \"https://fonts.example/s/os-7.ttf\", \"700italic\": \"https://fonts.example/s/os-7i.ttf\"} }");
    MUGoogleFontInfo info;
    QVERIFY(info.parseFromJson(joItem));
    QCOMPARE(info.m_strFamily, QString("Open Sans"));
    QCOMPARE(info.m_strCategory, QString("sans-serif"));
    QCOMPARE(info.m_lsSubsets, QStringList({"latin", "cyrillic"}));
    QCOMPARE(info.m_lsVariants, QStringList({"regular", "italic", "700", "700italic"}));
    QCOMPARE(info.m_mapFiles.value("700italic"), QString("https://fonts.example/s/os-7i.ttf"));

    QJsonObject joOut;
    QVERIFY(info.serializeToJson(joOut));
    QJsonObject joExpected = joItem;
    // "kind" is not kept by the record, so it is the one key that a round trip loses.
    joExpected.remove("kind");
    QCOMPARE(joOut, joExpected);

    // A second trip must change nothing, which shows that the written form can be read back in
    // full.
    MUGoogleFontInfo again;
    again.parseFromJson(joOut);
    QJsonObject joAgain;
    again.serializeToJson(joAgain);
    QCOMPARE(joAgain, joOut);
}

void TestGoogleFontInfo::filesOnlyForListedVariants()
{
    MUGoogleFontInfo info;
    info.parseFromJson(parseObject("{\"family\":\"Lato\",\"variants\":[\"regular\"], \"files\":{\"regular\":\"https://f/r.ttf\",\"900\":\"https://f/9.ttf\"}}"));
    // The "900" file is dropped on reading because "900" is not among the variants.
    QCOMPARE(info.m_mapFiles.keys(), QStringList({"regular"}));
    QJsonObject jo;
    info.serializeToJson(jo);
    QCOMPARE(jo.value("files").toObject(), parseObject("{\"regular\":\"https://f/r.ttf\"}"));
}

void TestGoogleFontInfo::missingFilesWritesEmptyObject()
{
    MUGoogleFontInfo info;
    info.parseFromJson(parseObject("{\"family\":\"Lato\",\"variants\":[\"regular\",\"700\"]}"));
    QVERIFY(info.m_mapFiles.isEmpty());
    QJsonObject jo;
    info.serializeToJson(jo);
    QVERIFY(jo.value("files").isObject());
    QVERIFY(jo.value("files").toObject().isEmpty());
}

void TestGoogleFontInfo::copyDropsLocalFamilyName()
{
    MUGoogleFontInfo info = makeInfo("Lato", {"regular"});
    info.m_strLocalFamilyName = "Lato Local";
    info.m_mapFiles.insert("regular", "https://f/r.ttf");
    // clone() hands over a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<MUGoogleFontInfo> pClone(info.clone());
    QCOMPARE(pClone->m_strFamily, QString("Lato"));
    QCOMPARE(pClone->m_mapFiles, info.m_mapFiles);
    // The local name is left out of the copy, while family and files are carried over.
    QVERIFY(pClone->m_strLocalFamilyName.isEmpty());
}

void TestGoogleFontInfo::suitableVariant_data()
{
    QTest::addColumn<QStringList>("variants");
    QTest::addColumn<QString>("plain");
    // The result when the argument is true: "regular" then becomes an empty string, while a weight
    // written as a number, even "400", is returned as it is.
    QTest::addColumn<QString>("emptyForRegular");
    QTest::newRow("regular and 700") << QStringList{"regular", "700"} << "regular" << "";
    QTest::newRow("400 listed") << QStringList{"300", "400"} << "400" << "400";
    QTest::newRow("500 and 700") << QStringList{"500", "700"} << "500" << "500";
    // With neither "regular" nor "400" on offer, the lighter 300 is expected and not the bold 700.
    QTest::newRow("300 and 700") << QStringList{"300", "700"} << "300" << "300";
    QTest::newRow("no variants") << QStringList{} << "" << "";
}

void TestGoogleFontInfo::suitableVariant()
{
    QFETCH(QStringList, variants);
    QFETCH(QString, plain);
    QFETCH(QString, emptyForRegular);
    const MUGoogleFontInfo info = makeInfo("X", variants);
    QCOMPARE(info.getSuitableVariantForGoogleFontInfo(false), plain);
    QCOMPARE(info.getSuitableVariantForGoogleFontInfo(true), emptyForRegular);
}

void TestGoogleFontInfo::queryWithAllVariants_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("variants");
    QTest::addColumn<QString>("query");
    QTest::newRow("open sans") << "Open Sans" << QStringList{"regular", "italic", "700", "700italic"}
                               << "Open+Sans:400,i,700,700i";
    // A font with "regular" alone gets no variant list, so the query is just the family with plus
    // signs for spaces.
    QTest::newRow("regular only") << "Noto Sans JP" << QStringList{"regular"} << "Noto+Sans+JP";
    QTest::newRow("no variants") << "Lato" << QStringList{} << "Lato";
    QTest::newRow("empty family") << "" << QStringList{"700"} << "";
    QTest::newRow("weights") << "Roboto" << QStringList{"300", "500"} << "Roboto:300,500";
}

void TestGoogleFontInfo::queryWithAllVariants()
{
    QFETCH(QString, family);
    QFETCH(QStringList, variants);
    QFETCH(QString, query);
    QCOMPARE(makeInfo(family, variants).getQueryWithAllVariants(), query);
}

void TestGoogleFontInfo::exportVariants_data()
{
    QTest::addColumn<QStringList>("variants");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("result");
    const QStringList lsOpenSans{"regular", "italic", "700", "700italic"};
    // The four names map in order: "regular" to 400, "italic" to i, "700" to 700 and "700italic"
    // to 700i.
    QTest::newRow("bold italic") << lsOpenSans << true << true << "400,i,700,700i";
    QTest::newRow("bold") << lsOpenSans << true << false << "400,700";
    QTest::newRow("italic") << lsOpenSans << false << true << "400,i";
    // Plain text in the regular variant needs no list, so the result is empty; the next row has no
    // regular variant and must name 300.
    QTest::newRow("plain") << lsOpenSans << false << false << "";
    QTest::newRow("300 and 700 plain") << QStringList{"300", "700"} << false << false << "300";
    // The trailing 300 is left out. A skipped last variant must not leave a comma behind, which
    // exportVariants() checks for every row.
    QTest::newRow("bold last not emitted") << QStringList{"regular", "700", "300"} << true << false << "400,700";
    // Without a regular variant, the italic request yields 300i alone; the upright 300 and the
    // bold 800 are not listed.
    QTest::newRow("light italic") << QStringList{"300", "300italic", "800"} << false << true << "300i";
    QTest::newRow("heavy weight bold") << QStringList{"regular", "900"} << true << false << "400,900";
}

void TestGoogleFontInfo::exportVariants()
{
    QFETCH(QStringList, variants);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, result);
    const QString strOut = makeInfo("X", variants).getStringCombinedStyleVariantToExport(bold, italic);
    QCOMPARE(strOut, result);
    QVERIFY(!strOut.endsWith(','));
}

void TestGoogleFontInfo::linkElement_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QList<MUGoogleFontFace>>("faces");
    QTest::addColumn<QString>("link");
    const QString strBase = "https://css.example.net/";
    // Lato is used plain and has "regular", so it appears without a colon or weights; a bar
    // separates the families.
    QTest::newRow("example") << strBase << QList<MUGoogleFontFace>{{"Open Sans", true, false}, {"Lato", false, false}}
                             << "<link href = \"https://css.example.net/css?family=Open+Sans:400,700|Lato\" "
                                "rel = \"stylesheet\">";
    QTest::newRow("no faces") << strBase << QList<MUGoogleFontFace>{} << "";
    QTest::newRow("no base") << "" << QList<MUGoogleFontFace>{{"Lato", false, false}} << "";
    // Arial is not among the known web fonts, so no family is added, yet the element is still
    // written.
    QTest::newRow("no web font used")
        << strBase << QList<MUGoogleFontFace>{{"Arial", true, false}}
        << "<link href = \"https://css.example.net/css?family=\" rel = \"stylesheet\">";
    // Both Open Sans faces merge into one family entry. The italic face adds nothing because the
    // record has no italic variant, and the face with an empty family is skipped.
    QTest::newRow("bold and italic faces join")
        << strBase << QList<MUGoogleFontFace>{{"Open Sans", true, false}, {"Open Sans", false, true}, {"", true, true}}
        << "<link href = \"https://css.example.net/css?family=Open+Sans:400,700\" rel = \"stylesheet\">";
}

void TestGoogleFontInfo::linkElement()
{
    QFETCH(QString, base);
    QFETCH(QList<MUGoogleFontFace>, faces);
    QFETCH(QString, link);
    // Neither record lists an italic variant; the expected links above depend on that.
    const MUGoogleFontInfo openSans = makeInfo("Open Sans", {"regular", "700"});
    const MUGoogleFontInfo lato = makeInfo("Lato", {"regular", "700"});
    QCOMPARE(MUGoogleFontInfo::getStringIncludeHeaderGoogleFont(base, {&openSans, &lato}, faces), link);
}

void TestGoogleFontInfo::linkElementEncodesRemoteNames()
{
    const MUGoogleFontInfo evil = makeInfo("Bad\"><script>x&y", {"regular", "700\"<b>"});
    const QString strLink = MUGoogleFontInfo::getStringIncludeHeaderGoogleFont(
        "https://css.example.net/?a=1&b=2", {&evil}, {{"Bad\"><script>x&y", true, false}});
    // Two encodings meet here. The base address is escaped for the HTML attribute, so & becomes
    // &amp;, while family and variant are percent-encoded, so the quote becomes %22 and & becomes
    // %26. The base lacks a final slash, so one is put before "css"; a base that ends in a slash
    // does not get a second.
    QCOMPARE(strLink, QString("<link href = \"https://css.example.net/?a=1&amp;b=2/css?family="
                              "Bad%22%3E%3Cscript%3Ex%26y:400,700%22%3Cb%3E\" rel = \"stylesheet\">"));
    // Colon and bar separate parts of the query, so inside a name they must be encoded. The
    // accented letter is encoded as its two UTF-8 bytes, C3 and A9.
    QCOMPARE(MUGoogleFontInfo::encodeQueryItem("Noto Sans:JP|é"), QString("Noto+Sans%3AJP%7C%C3%A9"));
}

MUREL_TEST(TestGoogleFontInfo)
#include "tst_googlefontinfo.moc"
