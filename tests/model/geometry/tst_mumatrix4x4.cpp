/*
 * Checks a 4x4 transform against known matrices, mapped points, its inverse and its decomposition.
 * The data functions describe a transform as a list of Op steps with the floats to expect; apply()
 * replays the steps on an identity matrix, and near() compares the sixteen floats that toFloats()
 * copies out. Storage runs column by column, so a translation sits in elements 12 to 14. An
 * operation multiplies on the right: the step called last acts on a point first, as in a CSS
 * transform list. The last test stands apart and checks how an image file's format is found.
 */
#include "testregistry.h"
#include "model/geometry/mumatrix4x4.h"

#include <QtTest>
#include <QTemporaryDir>

#include <initializer_list>

namespace {

using Floats = QVector<float>;

Floats toFloats(const MUMatrix4x4& m)
{
    return Floats(m.data(), m.data() + 16);
}

// The tolerance is absolute and applied element by element. Both vectors must hold at least 16
// floats, since their sizes are not checked.
bool near(const Floats& actual, const Floats& expected, float fTol = 1e-5f)
{
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(actual[i] - expected[i]) > fTol)
            return false;
    }
    return true;
}

// Text for failure messages. QString::number() keeps six significant digits, so a very small
// difference may not show in it.
QString dump(const Floats& values)
{
    QStringList ls;
    for (float f : values)
        ls << QString::number(f);
    return ls.join(", ");
}

enum OpKind { Translate, Scale, SkewX, SkewY, RotateX, RotateY, RotateZ };
struct Op
{
    OpKind eKind;
    // Translate and Scale read all three values; the skews and rotations read dA alone, an angle
    // in degrees, and the rows fill the other two with zeros.
    double dA, dB, dC;
};

// Adds the steps to whatever m already holds, in list order, so callers pass a fresh matrix, which
// starts as the identity.
void apply(MUMatrix4x4& m, const QVector<Op>& lsOps)
{
    for (const Op& op : lsOps) {
        switch (op.eKind) {
        case Translate: m.translate(op.dA, op.dB, op.dC); break;
        case Scale: m.scale(op.dA, op.dB, op.dC); break;
        case SkewX: m.skewX(op.dA); break;
        case SkewY: m.skewY(op.dA); break;
        case RotateX: m.rotateX(op.dA); break;
        case RotateY: m.rotateY(op.dA); break;
        case RotateZ: m.rotateZ(op.dA); break;
        }
    }
}

} // namespace

// Needed before addColumn() and QFETCH can carry the type, and it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(QVector<Op>)

class TestMatrix : public QObject
{
    Q_OBJECT
private slots:
    void cssMatrix3d_data();
    void cssMatrix3d();
    void mapAndMapRect();
    void multiplyOrder();
    void determinant();
    void inverseRoundTrip_data();
    void inverseRoundTrip();
    void singularHasNoInverse();
    void decompose_data();
    void decompose();
    void decomposeFailsWithoutW();
    void decomposeRebuilds();
    void translationChecks();
    void nearlyEqual();
    void imageFormatByContent();
};

// Expected values are what a browser reports as the computed matrix3d() of
// the same CSS transform list.
void TestMatrix::cssMatrix3d_data()
{
    QTest::addColumn<QVector<Op>>("lsOps");
    QTest::addColumn<Floats>("expected");
    const float c30 = std::cos(float(M_PI / 6)), s30 = 0.5f;
    // The translation is outermost, so the rotation leaves 10, 20 untouched; the x axis turns to
    // (0, 1) and the y axis to (-1, 0).
    QTest::newRow("translate(10px,20px) rotate(90deg)")
        << QVector<Op>{{Translate, 10, 20, 0}, {RotateZ, 90, 0, 0}}
        << Floats{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1};
    QTest::newRow("rotate(30deg)") << QVector<Op>{{RotateZ, 30, 0, 0}}
                                   << Floats{c30, s30, 0, 0, -s30, c30, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    QTest::newRow("skewX(45deg)") << QVector<Op>{{SkewX, 45, 0, 0}}
                                  << Floats{1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    QTest::newRow("skewY(45deg)") << QVector<Op>{{SkewY, 45, 0, 0}}
                                  << Floats{1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    QTest::newRow("rotateX(30deg)") << QVector<Op>{{RotateX, 30, 0, 0}}
                                    << Floats{1, 0, 0, 0, 0, c30, s30, 0, 0, -s30, c30, 0, 0, 0, 0, 1};
    QTest::newRow("rotateY(30deg)") << QVector<Op>{{RotateY, 30, 0, 0}}
                                    << Floats{c30, 0, -s30, 0, 0, 1, 0, 0, s30, 0, c30, 0, 0, 0, 0, 1};
    // Here the scale also acts on the translation: 2 * 5 = 10 and 3 * 7 = 21.
    QTest::newRow("scale(2,3) translate(5px,7px)")
        << QVector<Op>{{Scale, 2, 3, 1}, {Translate, 5, 7, 0}}
        << Floats{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 10, 21, 0, 1};
    QTest::newRow("translate3d(1px,2px,3px) rotateZ(90deg) scale3d(2,2,2)")
        << QVector<Op>{{Translate, 1, 2, 3}, {RotateZ, 90, 0, 0}, {Scale, 2, 2, 2}}
        << Floats{0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    // tan 45 is 1, so the skew adds the rotated x column (0, 1) to the y column (-1, 0), which
    // gives (-1, 1).
    QTest::newRow("rotate(90deg) skewX(45deg)")
        << QVector<Op>{{RotateZ, 90, 0, 0}, {SkewX, 45, 0, 0}}
        << Floats{0, 1, 0, 0, -1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void TestMatrix::cssMatrix3d()
{
    QFETCH(QVector<Op>, lsOps);
    QFETCH(Floats, expected);
    MUMatrix4x4 m;
    apply(m, lsOps);
    QVERIFY2(near(toFloats(m), expected), qPrintable(dump(toFloats(m))));
}

void TestMatrix::mapAndMapRect()
{
    MUMatrix4x4 m;
    m.translate(10, 20, 0);
    m.rotateZ(90);
    // The rotation takes (1, 0, 0) to (0, 1, 0), then the translation adds 10 and 20: (10, 21, 0).
    const QVector3D p = m.map(1, 0, 0);
    QVERIFY(qAbs(p.x() - 10) < 1e-5 && qAbs(p.y() - 21) < 1e-5 && qAbs(p.z()) < 1e-5);

    // The quarter turn sends y to -x, so x runs from 10 - 50 to 10 and y from 20 to 120; width and
    // height change places.
    const QRectF r = m.mapRect(QRectF(0, 0, 100, 50));
    QVERIFY(qAbs(r.left() - (10 - 50)) < 1e-4);
    QVERIFY(qAbs(r.top() - 20) < 1e-4);
    QVERIFY(qAbs(r.width() - 50) < 1e-4);
    QVERIFY(qAbs(r.height() - 100) < 1e-4);

    // Homogeneous division.
    MUMatrix4x4 w;
    // The values come in storage order, so the last four are the translation 4, 6, 0 and w = 2.
    // The point (2, 2) becomes (6, 8) and, divided by 2, (3, 4).
    w.set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 6, 0, 2);
    QCOMPARE(w.map(2, 2, 0), QVector3D(3, 4, 0));
}

void TestMatrix::multiplyOrder()
{
    MUMatrix4x4 t;
    t.translate(5, 0, 0);
    MUMatrix4x4 s;
    s.scale(2, 2, 1);

    // 1 * 2 + 5 = 7; the opposite order would give (1 + 5) * 2 = 12. Below, multiply() puts its
    // argument on the right and premultiply() on the left, so both must arrive at this same
    // matrix.
    MUMatrix4x4 ts;
    ts.multiply2(t, s); // scale first, then translate
    QCOMPARE(ts.map(1, 0, 0), QVector3D(7, 0, 0));

    MUMatrix4x4 a = t;
    a.multiply(s);
    QCOMPARE(toFloats(a), toFloats(ts));

    MUMatrix4x4 b = s;
    b.premultiply(t);
    QCOMPARE(toFloats(b), toFloats(ts));

    // Squaring in place.
    MUMatrix4x4 sq = t;
    // The argument is also the target, so no element may be overwritten while it is still needed.
    // Two moves by 5 add up to 10.
    sq.multiply(sq);
    QCOMPARE(sq.getTranslation(), QVector3D(10, 0, 0));
}

void TestMatrix::determinant()
{
    MUMatrix4x4 m;
    QCOMPARE(m.determinant(), 1.0);
    m.scale(2, 3, 4);
    QCOMPARE(m.determinant(), 24.0);
    // Rotations and translations have determinant 1, so the product 2 * 3 * 4 = 24 must survive
    // them but for rounding.
    m.rotateZ(33);
    m.translate(9, 8, 7);
    QVERIFY(qAbs(m.determinant() - 24.0) < 1e-4);
    // Exchanging the x and y axes mirrors space, which turns the sign to -1.
    const float afSwap[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    QCOMPARE(MUMatrix4x4::determinant(afSwap), -1.0);
}

void TestMatrix::inverseRoundTrip_data()
{
    QTest::addColumn<QVector<Op>>("lsOps");
    QTest::newRow("2d") << QVector<Op>{{Translate, 10, -4, 0}, {RotateZ, 37, 0, 0}, {Scale, 2, 0.5, 1}};
    QTest::newRow("3d") << QVector<Op>{{Translate, 1, 2, 3}, {RotateX, 20, 0, 0}, {RotateY, -70, 0, 0},
                                       {RotateZ, 45, 0, 0}, {SkewX, 10, 0, 0}, {Scale, 1.5, 2, 3}};
}

void TestMatrix::inverseRoundTrip()
{
    QFETCH(QVector<Op>, lsOps);
    MUMatrix4x4 m;
    apply(m, lsOps);
    bool bOk = false;
    const MUMatrix4x4 inv = m.inverted(&bOk);
    QVERIFY(bOk);
    MUMatrix4x4 product;
    // The inverse is tried on both sides, then on a point. The limits widen from 1e-4 to 1e-3
    // because rounding in single precision adds up over the steps.
    product.multiply2(m, inv);
    QVERIFY2(near(toFloats(product), toFloats(MUMatrix4x4()), 1e-4f), qPrintable(dump(toFloats(product))));
    product.multiply2(inv, m);
    QVERIFY2(near(toFloats(product), toFloats(MUMatrix4x4()), 1e-4f), qPrintable(dump(toFloats(product))));
    const QVector3D p = m.map(3, -5, 2);
    const QVector3D back = inv.map(p.x(), p.y(), p.z());
    QVERIFY(qAbs(back.x() - 3) < 1e-3 && qAbs(back.y() + 5) < 1e-3 && qAbs(back.z() - 2) < 1e-3);
}

void TestMatrix::singularHasNoInverse()
{
    MUMatrix4x4 m;
    m.scale(0, 1, 1);
    // Starts as true, so the check below shows that inverted() itself clears it. A scale of 0
    // makes the determinant 0, and the identity is returned.
    bool bOk = true;
    QCOMPARE(toFloats(m.inverted(&bOk)), toFloats(MUMatrix4x4()));
    QVERIFY(!bOk);
}

void TestMatrix::decompose_data()
{
    QTest::addColumn<QVector<Op>>("lsOps");
    QTest::addColumn<Floats>("expected"); // tx ty tz rx ry rz sx sy sz
    QTest::newRow("identity") << QVector<Op>{} << Floats{0, 0, 0, 0, 0, 0, 1, 1, 1};
    QTest::newRow("rotateY(90) gimbal") << QVector<Op>{{RotateY, 90, 0, 0}} << Floats{0, 0, 0, 0, 90, 0, 1, 1, 1};
    // A mirror has a negative determinant, which is expressed by negating all three scales. What
    // remains of diag(-1, 1, 1) is then diag(1, -1, -1), a turn of 180 degrees about x.
    QTest::newRow("mirror x") << QVector<Op>{{Scale, -1, 1, 1}} << Floats{0, 0, 0, 180, 0, 0, -1, -1, -1};
    QTest::newRow("T Rx Ry Rz S")
        << QVector<Op>{{Translate, 5, 6, 7}, {RotateX, 10, 0, 0}, {RotateY, 20, 0, 0}, {RotateZ, 30, 0, 0},
                       {Scale, 2, 3, 4}}
        << Floats{5, 6, 7, 10, 20, 30, 2, 3, 4};
}

void TestMatrix::decompose()
{
    QFETCH(QVector<Op>, lsOps);
    QFETCH(Floats, expected);
    MUMatrix4x4 m;
    apply(m, lsOps);
    MUMatrix4x4Component c;
    QVERIFY(m.decompose(c));
    const Floats actual{c.m_fTranslateX, c.m_fTranslateY, c.m_fTranslateZ, c.m_fRotateX, c.m_fRotateY,
                        c.m_fRotateZ, c.m_fScaleX, c.m_fScaleY, c.m_fScaleZ};
    for (int i = 0; i < 9; ++i)
        QVERIFY2(std::fabs(actual[i] - expected[i]) < 1e-3f, qPrintable(QString("field %1: %2").arg(i).arg(actual[i])));
}

void TestMatrix::decomposeFailsWithoutW()
{
    MUMatrix4x4 m;
    m.data()[15] = 0;
    MUMatrix4x4Component c;
    // A marker value: it must still be there after the failure, as a failed decompose() does not
    // touch the result.
    c.m_fScaleX = 42;
    QVERIFY(!m.decompose(c));
    QCOMPARE(c.m_fScaleX, 42.0f);
    QCOMPARE(c.m_fTranslateX, 0.0f);
}

void TestMatrix::decomposeRebuilds()
{
    MUMatrix4x4 m;
    m.translate(-3, 4, 1);
    m.rotateX(-25);
    m.rotateY(40);
    m.rotateZ(-110);
    m.scale(0.5, 1.25, 2);
    MUMatrix4x4Component c;
    QVERIFY(m.decompose(c));
    // Applies the parts in the order decompose() assumes: translation, x, y, z rotation, scale.
    // Comparing matrices rather than angles accepts any set of angles that describes the same
    // transform.
    MUMatrix4x4 r;
    r.translate(c.m_fTranslateX, c.m_fTranslateY, c.m_fTranslateZ);
    r.rotateX(c.m_fRotateX);
    r.rotateY(c.m_fRotateY);
    r.rotateZ(c.m_fRotateZ);
    r.scale(c.m_fScaleX, c.m_fScaleY, c.m_fScaleZ);
    QVERIFY2(near(toFloats(r), toFloats(m), 1e-4f), qPrintable(dump(toFloats(r))));
}

void TestMatrix::translationChecks()
{
    MUMatrix4x4 m;
    QVERIFY(m.isTranslation());
    m.translate(100, -50, 3);
    QVERIFY(m.isTranslation());
    m.data()[15] = 7; // the fourth column is not looked at
    QVERIFY(m.isTranslation());
    // An entry off the diagonal, just large enough to count as more than rounding.
    m.data()[1] = 0.00002f;
    QVERIFY(!m.isTranslation());

    MUMatrix4x4 a;
    a.rotateZ(30);
    a.scale(2, 2, 1);
    MUMatrix4x4 b = a;
    // Translating after the rotation and scale changes only elements 12 to 14, so the two still
    // differ by a mere shift. The 1 degree turn below changes the axes and ends that.
    b.translate(40, 40, 0);
    QVERIFY(a.canTranslateTo(b));
    QVERIFY(b.canTranslateTo(a));
    b.rotateZ(1);
    QVERIFY(!a.canTranslateTo(b));
}

void TestMatrix::nearlyEqual()
{
    // The limit lies between a difference of 0.000009, accepted, and 0.00002, refused. It is
    // absolute, so two tiny values of opposite sign count as equal.
    QVERIFY(isNearlyEqual(1.0, 1.0));
    QVERIFY(isNearlyEqual(1.0, 1.000009));
    QVERIFY(isNearlyEqual(-0.000004, 0.000004));
    QVERIFY(!isNearlyEqual(1.0, 1.00002));
    QVERIFY(!isNearlyEqual(0, -0.0001));
}

void TestMatrix::imageFormatByContent()
{
    QTemporaryDir dir;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The name says JPEG and the content is PNG; the content must win. Text under a .png name and
    // a file that isn't there both give an empty format.
    const QString strFake = dir.filePath("photo.jpg");
    QVERIFY(image.save(strFake, "PNG"));
    QCOMPARE(muGetImageFormat(strFake), QByteArray("png"));
    const QString strText = dir.filePath("notes.png");
    QFile file(strText);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("plain text, not an image");
    file.close();
    QVERIFY(muGetImageFormat(strText).isEmpty());
    QVERIFY(muGetImageFormat(dir.filePath("missing.png")).isEmpty());
}

MUREL_TEST(TestMatrix)
#include "tst_mumatrix4x4.moc"
