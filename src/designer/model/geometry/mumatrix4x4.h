#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QVector3D>

// Result of MUMatrix4x4::decompose: translation, rotation about x, y, z in
// degrees, scale.
struct MUMatrix4x4Component
{
    float m_fTranslateX = 0;
    float m_fTranslateY = 0;
    float m_fTranslateZ = 0;
    float m_fRotateX = 0;
    float m_fRotateY = 0;
    float m_fRotateZ = 0;
    float m_fScaleX = 0;
    float m_fScaleY = 0;
    float m_fScaleZ = 0;
};

// 3D transform in the element model: 16 floats in the column-major order of
// CSS matrix3d() (index = column * 4 + row). Points are column vectors, the
// transform operations post-multiply (this = this x op) as CSS transform
// lists do, angles are in degrees. Arithmetic is done in double and stored
// back as float.
class MUMatrix4x4
{
public:
    MUMatrix4x4() { identity(); }

    void identity();
    void set(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7,
             double m8, double m9, double m10, double m11, double m12, double m13, double m14, double m15);
    float* data() { return m_afM; }
    const float* data() const { return m_afM; }
    float at(int nIndex) const { return m_afM[nIndex]; }

    QVector3D map(double dX, double dY, double dZ) const;
    QRectF mapRect(const QRectF& rect) const;

    // this = a x b, in float.
    void multiply2(MUMatrix4x4 a, MUMatrix4x4 b);
    // this = this x b.
    void multiply(MUMatrix4x4 b);
    // this = a x this.
    void premultiply(MUMatrix4x4 a);

    double determinant() const;
    static double determinant(const float* pM);

    // The inverse; the identity with *pbInvertible false when singular.
    MUMatrix4x4 inverted(bool* pbInvertible = nullptr) const;

    void translate(double dX, double dY, double dZ);
    void scale(double dX, double dY, double dZ);
    void skewX(double dDeg);
    void skewY(double dDeg);
    void rotateX(double dDeg);
    void rotateY(double dDeg);
    void rotateZ(double dDeg);

    // Splits into T x Rx x Ry x Rz x S (skew is not extracted). False, and
    // out untouched, when m15 is 0.
    bool decompose(MUMatrix4x4Component& out) const;

    QVector3D getTranslation() const;
    // The linear part (m0 to m11) is the identity within 0.00001.
    bool isTranslation() const;
    // The two differ by a translation only (m0 to m11 equal within 0.00001).
    bool canTranslateTo(const MUMatrix4x4& other) const;

    bool operator==(const MUMatrix4x4& other) const;
    bool operator!=(const MUMatrix4x4& other) const { return !(*this == other); }

    static constexpr double kDegToRad = 0.017453292519943295;
    static constexpr float kRadToDeg = 57.29578f;

private:
    float m_afM[16];
};

// |a - b| <= 0.00001: the comparison made before a new property value is
// recorded.
bool isNearlyEqual(double dA, double dB);

// The image format of the file judged by its content (the extension plays no
// part); empty when Qt cannot read it as an image.
QByteArray muGetImageFormat(const QString& strPath);
