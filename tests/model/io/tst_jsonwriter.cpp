/*
 * Gives the same numbers, strings and trees to a JSON writer and to Qt's JSON classes and compares
 * the two outputs byte for byte. Single values are checked against qtItem(); objects are built
 * twice, once by calls on the writer and once as a QJsonObject. Qt's output thus decides what is
 * right, down to the order of keys and the form of a number.
 */
#include "testregistry.h"

#include "model/io/mujsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

// The writer must give the bytes of toJson(Compact) for the same tree.
class TestJsonWriter : public QObject
{
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void randomNumbers();
    void strings_data();
    void strings();
    void keyOrder_data();
    void keyOrder();
    void repeatedKeyKeepsLast();
    void nestedTree();
};

namespace {

// The value is wrapped in an array because a QJsonDocument holds an array or an object at its top.
// Cutting off the first and last byte leaves the value: [7.25] is six bytes, and mid(1, 4) gives
// 7.25.
QByteArray qtItem(const QJsonValue &jvValue)
{
    const QByteArray baItem = QJsonDocument(QJsonArray{jvValue}).toJson(QJsonDocument::Compact);
    return baItem.mid(1, baItem.size() - 2);
}

QByteArray writtenNumber(double dValue)
{
    QByteArray baOut;
    MUJsonWriter::appendNumber(baOut, dValue);
    return baOut;
}

} // namespace

void TestJsonWriter::numbers_data()
{
    QTest::addColumn<double>("value");
    // Values near the points where a number's text changes form or an integer type ends:
    // 18446744073709551616 is 2^64 and 18446744073709549568 the double just below it,
    // 9007199254740992 is 2^53, after which not every integer has a double. Infinity and NaN have
    // no JSON form, and Qt writes null for them.
    const double aValues[] = {0.0, -0.0, 1, -1, 7.25, -2.5, 0.1, 1.0 / 3, 0.30000000000000004, 1e6, 1e15, 1e16,
                              1e17, 1e19, -1e19, 1.8e19, 1.9e19, 18446744073709551616.0, 18446744073709549568.0,
                              1e20, 1e21, 1e22, 9007199254740992.0, 9007199254740994.0, -9007199254740994.0,
                              123456789012345678.0, 24820851467369672.0, 1e-4, 0.00012, 9.99e-5, 1e-5, 1e-7,
                              1.5e-5, -1e-7, 1e-320, 4.9e-324, -2.5e300, 1.7976931348623157e308, 2147483648.0,
                              -2147483649.0, 4294967296.0, 0.5, -0.001, 123.456,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double d : aValues)
        QTest::addRow("%.17g", d) << d;
}

void TestJsonWriter::numbers()
{
    QFETCH(double, value);
    QCOMPARE(writtenNumber(value), qtItem(value));
}

void TestJsonWriter::randomNumbers()
{
    // A fixed seed gives the same numbers on each run, so a failure can be repeated.
    QRandomGenerator gen(20261212);
    for (int i = 0; i < 40000; ++i) {
        double d = 0;
        const quint64 nBits = gen.generate64();
        switch (i % 4) {
        case 0:
            // Raw bits can give any exponent, with denormals, infinities and NaN among them.
            std::memcpy(&d, &nBits, sizeof d);
            break;
        case 1:
            // A signed integer divided by 2^0 to 2^63, so from about 9.2e18 down to fractions
            // below 1. The shift stays under 64, the width of the type.
            d = double(qint64(nBits)) / double(quint64(1) << (gen.generate() % 64));
            break;
        case 2:
            // The shift by 11 leaves 53 bits, which a double holds exactly; ldexp then scales by
            // 2^-70 to 2^69.
            d = std::ldexp(double(qint64(nBits >> 11)), int(gen.generate() % 140) - 70);
            break;
        default:
            d = std::round(double(qint64(nBits)) / double(quint64(1) << (gen.generate() % 63)));
        }
        // Texts are compared, not numbers, since NaN is unequal to itself.
        if (writtenNumber(d) != qtItem(d))
            QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3")
                                 .arg(d, 0, 'g', 17)
                                 .arg(QString::fromLatin1(writtenNumber(d)), QString::fromLatin1(qtItem(d)))));
    }
}

void TestJsonWriter::strings_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("Scene 1");
    QTest::newRow("quote and backslash") << QStringLiteral("say \"hi\" \\ bye /");
    QTest::newRow("named escapes") << QStringLiteral("\b\f\n\r\t");
    // Built character by character because the first one is NUL, which would end a C string. 0x7f
    // is added as a control character that JSON does not require to be escaped.
    QString strControls;
    for (ushort c = 0; c < 0x20; ++c)
        strControls += QChar(c);
    strControls += QChar(0x7f);
    QTest::newRow("all controls") << strControls;
    QTest::newRow("latin1") << QString::fromUtf8("caf\xc3\xa9 \"x\"");
    QTest::newRow("euro and emoji") << QString::fromUtf8("\xe2\x82\xac \xf0\x9f\x98\x80\n");
    // Half a surrogate pair has no valid UTF-8 form; the writer must put in its place what Qt
    // does.
    QTest::newRow("lone high surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"));
    QTest::newRow("lone low surrogate") << (QString(QChar(0xDC00)) + QStringLiteral("\t"));
    QTest::newRow("html") << QStringLiteral("<p style=\"color:red\">A &amp; B</p>");
}

void TestJsonWriter::strings()
{
    QFETCH(QString, text);
    QByteArray baOut;
    MUJsonWriter::appendString(baOut, text);
    QCOMPARE(baOut, qtItem(text));
}

void TestJsonWriter::keyOrder_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("sorted") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("reversed") << QStringList{QStringLiteral("w"), QStringLiteral("t"), QStringLiteral("l"),
                                             QStringLiteral("h")};
    QTest::newRow("case and prefixes")
        << QStringList{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a_"), QStringLiteral("aa"),
                       QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("unitW"), QStringLiteral("unit")};
    // In UTF-16 units the emoji begins with 0xD83D and sorts before 0xFF21; by code point it would
    // come after. The row tells these orders apart.
    QTest::newRow("beyond ascii")
        << QStringList{QString::fromUtf8("\xc3\xa9"), QString::fromUtf8("\xe2\x82\xac"), QStringLiteral("z"),
                       QString::fromUtf8("\xf0\x9f\x98\x80"), QString(QChar(0xFF21)), QStringLiteral("\"q\"")};
    QTest::newRow("empty key") << QStringList{QStringLiteral("x"), QString()};
}

void TestJsonWriter::keyOrder()
{
    QFETCH(QStringList, keys);
    QJsonObject joExpected;
    QByteArray baOut;
    MUJsonWriter writer(baOut);
    writer.beginObject();
    for (int i = 0; i < keys.size(); ++i) {
        // Values of several kinds and sizes, so that moved members keep their text.
        const QJsonValue jvValue = i % 3 == 0 ? QJsonValue(i * 1.5)
                                   : i % 3 == 1 ? QJsonValue(QJsonArray{i, QStringLiteral("v,}")})
                                                : QJsonValue(QJsonObject{{QStringLiteral("k"), keys.at(i)}});
        // For the keys w, t, l, h the values are 0, an array, an object and 4.5, and the result
        // has to be {"h":4.5,"l":{"k":"l"},"t":[1,"v,}"],"w":0}. The string v,} would mislead a
        // search for the end of a member by its punctuation.
        joExpected.insert(keys.at(i), jvValue);
        writer.member(keys.at(i), jvValue);
    }
    writer.endObject();
    QCOMPARE(baOut, QJsonDocument(joExpected).toJson(QJsonDocument::Compact));
}

void TestJsonWriter::repeatedKeyKeepsLast()
{
    QJsonObject joExpected;
    QByteArray baOut;
    MUJsonWriter writer(baOut);
    writer.beginObject();
    const QStringList lsKeys{QStringLiteral("m"), QStringLiteral("a"), QStringLiteral("m"), QStringLiteral("z"),
                             QStringLiteral("a")};
    // m is given 0 and then 2, a is given 1 and then 4. The later value wins, as with
    // QJsonObject::insert(), and the earlier one must not appear in the text.
    for (int i = 0; i < lsKeys.size(); ++i) {
        joExpected.insert(lsKeys.at(i), i);
        writer.member(lsKeys.at(i), i);
    }
    writer.endObject();
    QCOMPARE(baOut, QByteArray("{\"a\":4,\"m\":2,\"z\":3}"));
    QCOMPARE(baOut, QJsonDocument(joExpected).toJson(QJsonDocument::Compact));
}

void TestJsonWriter::nestedTree()
{
    // Objects inside unordered objects inside arrays, written by hand and as values.
    QJsonObject joInner{{QStringLiteral("y"), true}, {QStringLiteral("x"), QJsonValue()}};
    QJsonObject joExpected{{QStringLiteral("list"), QJsonArray{1, joInner, QJsonArray{}, QJsonObject{}}},
                           {QStringLiteral("empty"), QJsonObject{}},
                           {QStringLiteral("name"), QStringLiteral("n")}};
    // The buffer is not empty at the start, so putting the members in order must not reach back
    // before the writer's own first brace.
    QByteArray baOut = "prefix";
    MUJsonWriter writer(baOut);
    writer.beginObject();
    writer.member(QStringLiteral("name"), QStringLiteral("n"));
    writer.key(QStringLiteral("list"));
    writer.beginArray();
    writer.writeInt(1);
    writer.beginObject();
    writer.member(QStringLiteral("y"), true);
    writer.key(QStringLiteral("x"));
    writer.writeNull();
    writer.endObject();
    writer.beginArray();
    writer.endArray();
    writer.writeValue(QJsonObject{});
    writer.endArray();
    writer.key(QStringLiteral("empty"));
    writer.beginObject();
    writer.endObject();
    writer.endObject();
    QCOMPARE(baOut, "prefix" + QJsonDocument(joExpected).toJson(QJsonDocument::Compact));

    QByteArray baValue;
    MUJsonWriter(baValue).writeValue(joExpected);
    QCOMPARE(baValue, QJsonDocument(joExpected).toJson(QJsonDocument::Compact));
}

MUREL_TEST(TestJsonWriter)
#include "tst_jsonwriter.moc"
