/*
 * Builds, combines, applies and takes apart 4 x 4 transforms held as 16 floats, column after
 * column. Translate, scale, skew and rotate each change just the columns their operation affects,
 * which equals a full product with the operation on the right, so the order of calls matters.
 * Mapping divides by the fourth coordinate, which lets perspective matrices work as well. The
 * inverse and the determinant use the same 2 x 2 minors, and decomposition reads angles and scales
 * back from the normalised columns. Two free helpers at the end compare numbers with the tolerance
 * used by the translation tests and detect an image's format.
 */
#include "model/geometry/mumatrix4x4.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kEpsilon = 0.00001;
}

void MUMatrix4x4::identity()
{
    for (float& f : m_afM)
        f = 0.0f;
    m_afM[0] = m_afM[5] = m_afM[10] = m_afM[15] = 1.0f;
}

// The values come in storage order, so m12, m13 and m14 are the translation; a matrix written out
// row by row must be transposed first.
void MUMatrix4x4::set(double m0, double m1, double m2, double m3, double m4, double m5, double m6,
                      double m7, double m8, double m9, double m10, double m11, double m12, double m13,
                      double m14, double m15)
{
    const double adValues[16] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15};
    for (int i = 0; i < 16; ++i)
        m_afM[i] = float(adValues[i]);
}

QVector3D MUMatrix4x4::map(double dX, double dY, double dZ) const
{
    const float* m = m_afM;
    const double dOutX = m[0] * dX + m[4] * dY + m[8] * dZ + m[12];
    const double dOutY = m[1] * dX + m[5] * dY + m[9] * dZ + m[13];
    const double dOutZ = m[2] * dX + m[6] * dY + m[10] * dZ + m[14];
    // This is 1 for a matrix without perspective, so the divisions change nothing there. It must
    // not be 0 for the point, or the quotients are infinite or NaN.
    const double dW = m[3] * dX + m[7] * dY + m[11] * dZ + m[15];
    return QVector3D(float(dOutX / dW), float(dOutY / dW), float(dOutZ / dW));
}

// Gives the upright box around the four mapped corners, taken at z = 0. Turned by rotateZ(90), the
// rectangle (0, 0) of 10 x 20 becomes, up to rounding, x from -20 to 0 and y from 0 to 10.
QRectF MUMatrix4x4::mapRect(const QRectF& rect) const
{
    const float fX = float(rect.x());
    const float fY = float(rect.y());
    const float fR = float(rect.x() + rect.width());
    const float fB = float(rect.y() + rect.height());
    const QVector3D aCorners[4] = {map(fX, fY, 0), map(fR, fY, 0), map(fX, fB, 0), map(fR, fB, 0)};
    // Starting from a real corner rather than 0 keeps the origin out of a box that does not
    // contain it.
    float fMinX = aCorners[0].x(), fMaxX = fMinX;
    float fMinY = aCorners[0].y(), fMaxY = fMinY;
    for (const QVector3D& corner : aCorners) {
        fMinX = std::min(fMinX, corner.x());
        fMaxX = std::max(fMaxX, corner.x());
        fMinY = std::min(fMinY, corner.y());
        fMaxY = std::max(fMaxY, corner.y());
    }
    return QRectF(QPointF(fMinX, fMinY), QPointF(fMaxX, fMaxY));
}

// The operands are taken by value because multiply and premultiply pass *this as one of them; with
// references, cells already written would spoil the later sums.
void MUMatrix4x4::multiply2(MUMatrix4x4 a, MUMatrix4x4 b)
{
    for (int nCol = 0; nCol < 4; ++nCol) {
        for (int nRow = 0; nRow < 4; ++nRow) {
            float fSum = 0.0f;
            for (int k = 0; k < 4; ++k)
                fSum += a.m_afM[k * 4 + nRow] * b.m_afM[nCol * 4 + k];
            m_afM[nCol * 4 + nRow] = fSum;
        }
    }
}

void MUMatrix4x4::multiply(MUMatrix4x4 b)
{
    multiply2(*this, b);
}

void MUMatrix4x4::premultiply(MUMatrix4x4 a)
{
    multiply2(a, *this);
}

double MUMatrix4x4::determinant() const
{
    return determinant(m_afM);
}

double MUMatrix4x4::determinant(const float* m)
{
    // Laplace expansion by 2 x 2 minors of the first two and last two
    // columns.
    const float a0 = m[0] * m[5] - m[1] * m[4];
    const float a1 = m[0] * m[6] - m[2] * m[4];
    const float a2 = m[0] * m[7] - m[3] * m[4];
    const float a3 = m[1] * m[6] - m[2] * m[5];
    const float a4 = m[1] * m[7] - m[3] * m[5];
    const float a5 = m[2] * m[7] - m[3] * m[6];
    const float b0 = m[8] * m[13] - m[9] * m[12];
    const float b1 = m[8] * m[14] - m[10] * m[12];
    const float b2 = m[8] * m[15] - m[11] * m[12];
    const float b3 = m[9] * m[14] - m[10] * m[13];
    const float b4 = m[9] * m[15] - m[11] * m[13];
    const float b5 = m[10] * m[15] - m[11] * m[14];
    // Each minor of the first two columns meets the one for the two rows it leaves out: a0 (rows 0
    // and 1) with b5 (rows 2 and 3), a1 (rows 0 and 2) with b4 (rows 1 and 3).
    return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
}

MUMatrix4x4 MUMatrix4x4::inverted(bool* pbInvertible) const
{
    // The minors are worked out again in double here, since determinant() keeps them in float.
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = m_afM[i];
    const double a0 = m[0] * m[5] - m[1] * m[4];
    const double a1 = m[0] * m[6] - m[2] * m[4];
    const double a2 = m[0] * m[7] - m[3] * m[4];
    const double a3 = m[1] * m[6] - m[2] * m[5];
    const double a4 = m[1] * m[7] - m[3] * m[5];
    const double a5 = m[2] * m[7] - m[3] * m[6];
    const double b0 = m[8] * m[13] - m[9] * m[12];
    const double b1 = m[8] * m[14] - m[10] * m[12];
    const double b2 = m[8] * m[15] - m[11] * m[12];
    const double b3 = m[9] * m[14] - m[10] * m[13];
    const double b4 = m[9] * m[15] - m[11] * m[13];
    const double b5 = m[10] * m[15] - m[11] * m[14];
    const double dDet = a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
    MUMatrix4x4 result;
    // The limit is absolute: scale(0.00001, 0.00001, 0.00001) has a determinant near 1e-15 and
    // counts as singular. NaN passes the first comparison as false, so it needs the finite test.
    // The identity returned looks like a valid inverse; only the flag tells them apart.
    if (std::fabs(dDet) < 1e-12 || !std::isfinite(dDet)) {
        if (pbInvertible)
            *pbInvertible = false;
        return result;
    }
    const double dInv = 1.0 / dDet;
    // Adjugate (transpose of the cofactors) built from the same minors; with
    // column-major storage the row/column roles swap consistently.
    double r[16];
    // For scale(2, 4, 5) the determinant is 40 and b5 is 5, so r[0] is 4 * 5 / 40 = 0.5, the
    // inverse of the x scale.
    r[0] = (m[5] * b5 - m[6] * b4 + m[7] * b3) * dInv;
    r[1] = (-m[1] * b5 + m[2] * b4 - m[3] * b3) * dInv;
    r[2] = (m[13] * a5 - m[14] * a4 + m[15] * a3) * dInv;
    r[3] = (-m[9] * a5 + m[10] * a4 - m[11] * a3) * dInv;
    r[4] = (-m[4] * b5 + m[6] * b2 - m[7] * b1) * dInv;
    r[5] = (m[0] * b5 - m[2] * b2 + m[3] * b1) * dInv;
    r[6] = (-m[12] * a5 + m[14] * a2 - m[15] * a1) * dInv;
    r[7] = (m[8] * a5 - m[10] * a2 + m[11] * a1) * dInv;
    r[8] = (m[4] * b4 - m[5] * b2 + m[7] * b0) * dInv;
    r[9] = (-m[0] * b4 + m[1] * b2 - m[3] * b0) * dInv;
    r[10] = (m[12] * a4 - m[13] * a2 + m[15] * a0) * dInv;
    r[11] = (-m[8] * a4 + m[9] * a2 - m[11] * a0) * dInv;
    r[12] = (-m[4] * b3 + m[5] * b1 - m[6] * b0) * dInv;
    r[13] = (m[0] * b3 - m[1] * b1 + m[2] * b0) * dInv;
    r[14] = (-m[12] * a3 + m[13] * a1 - m[14] * a0) * dInv;
    r[15] = (m[8] * a3 - m[9] * a1 + m[10] * a0) * dInv;
    for (int i = 0; i < 16; ++i)
        result.m_afM[i] = float(r[i]);
    if (pbInvertible)
        *pbInvertible = true;
    return result;
}

void MUMatrix4x4::translate(double dX, double dY, double dZ)
{
    float* m = m_afM;
    // The offset runs along the already transformed axes: after scale(2, 2, 2), translate(10, 0,
    // 0) adds 20 to m12, while the reverse order leaves 10.
    for (int nRow = 0; nRow < 4; ++nRow)
        m[12 + nRow] = float(dX * m[nRow] + dY * m[4 + nRow] + dZ * m[8 + nRow] + double(m[12 + nRow]));
}

void MUMatrix4x4::scale(double dX, double dY, double dZ)
{
    float* m = m_afM;
    // The fourth column stays as it is, so scaling does not move the transform's origin.
    for (int nRow = 0; nRow < 4; ++nRow) {
        m[nRow] = float(m[nRow] * dX);
        m[4 + nRow] = float(m[4 + nRow] * dY);
        m[8 + nRow] = float(m[8 + nRow] * dZ);
    }
}

void MUMatrix4x4::skewX(double dDeg)
{
    const double dT = std::tan(dDeg * kDegToRad);
    float* m = m_afM;
    // On an identity matrix, 45 degrees takes the point (0, 10) to (10, 10); skewY does the same
    // with the axes exchanged.
    for (int nRow = 0; nRow < 4; ++nRow)
        m[4 + nRow] = float(m[4 + nRow] + dT * m[nRow]);
}

void MUMatrix4x4::skewY(double dDeg)
{
    const double dT = std::tan(dDeg * kDegToRad);
    float* m = m_afM;
    for (int nRow = 0; nRow < 4; ++nRow)
        m[nRow] = float(m[nRow] + dT * m[4 + nRow]);
}

// Replaces columns nA and nB by (c*A + s*B, c*B - s*A).
static void rotateColumns(float* m, int nA, int nB, double dDeg)
{
    const double dRad = dDeg * MUMatrix4x4::kDegToRad;
    const double dC = std::cos(dRad);
    const double dS = std::sin(dRad);
    for (int nRow = 0; nRow < 4; ++nRow) {
        // Both old values are read before either is written, as each new column mixes the two.
        const double dA = m[nA * 4 + nRow];
        const double dB = m[nB * 4 + nRow];
        m[nA * 4 + nRow] = float(dC * dA + dS * dB);
        m[nB * 4 + nRow] = float(dC * dB - dS * dA);
    }
}

void MUMatrix4x4::rotateX(double dDeg)
{
    rotateColumns(m_afM, 1, 2, dDeg);
}

void MUMatrix4x4::rotateY(double dDeg)
{
    // c0 = c*c0 - s*c2, c2 = s*c0 + c*c2: the pair (c2, c0) rotated.
    rotateColumns(m_afM, 2, 0, dDeg);
}

void MUMatrix4x4::rotateZ(double dDeg)
{
    // A positive angle turns the x axis towards the y axis: 90 degrees takes (1, 0) to (0, 1).
    rotateColumns(m_afM, 0, 1, dDeg);
}

bool MUMatrix4x4::decompose(MUMatrix4x4Component& out) const
{
    if (m_afM[15] == 0.0f)
        return false;
    double m[16];
    const double dW = m_afM[15];
    // Only the first twelve entries are filled; the translation is divided separately and nothing
    // below reads m[12] to m[15].
    for (int i = 0; i < 12; ++i)
        m[i] = m_afM[i] / dW;
    out.m_fTranslateX = float(m_afM[12] / dW);
    out.m_fTranslateY = float(m_afM[13] / dW);
    out.m_fTranslateZ = float(m_afM[14] / dW);

    double c0[3] = {m[0], m[1], m[2]};
    double c1[3] = {m[4], m[5], m[6]};
    double c2[3] = {m[8], m[9], m[10]};
    auto length = [](const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    auto normalise = [](double* v, double dLen) {
        // A column of zero length stays zero and yields a scale of 0 instead of NaN.
        if (dLen != 0.0) {
            v[0] /= dLen;
            v[1] /= dLen;
            v[2] /= dLen;
        }
    };
    double dSx = length(c0), dSy = length(c1), dSz = length(c2);
    normalise(c0, dSx);
    normalise(c1, dSy);
    normalise(c2, dSz);

    const double adCross[3] = {c1[1] * c2[2] - c1[2] * c2[1], c1[2] * c2[0] - c1[0] * c2[2],
                               c1[0] * c2[1] - c1[1] * c2[0]};
    // A negative triple product means the axes are mirrored, which no rotation can express, so all
    // three scales and axes change sign. scale(-1, 1, 1) therefore comes back as scale (-1, -1,
    // -1) with a rotation of 180 degrees about x.
    if (c0[0] * adCross[0] + c0[1] * adCross[1] + c0[2] * adCross[2] < 0) {
        dSx = -dSx;
        dSy = -dSy;
        dSz = -dSz;
        for (int i = 0; i < 3; ++i) {
            c0[i] = -c0[i];
            c1[i] = -c1[i];
            c2[i] = -c2[i];
        }
    }

    // For x, then y, then z rotation, c2[0] is the sine of the y angle; rounding may push it just
    // past 1, where asin would give NaN.
    const double dRotY = std::asin(std::clamp(c2[0], -1.0, 1.0));
    double dRotX, dRotZ;
    if (std::fabs(c2[0]) < 0.99999) {
        dRotX = std::atan2(-c2[1], c2[2]);
        dRotZ = std::atan2(-c1[0], c0[0]);
    } else {
        // Near 90 degrees about y, the x and z turns share one axis and only their combination can
        // be told. It all goes to x: rotations of 30, 90 and 20 come back as 50, 90 and 0.
        dRotX = std::atan2(c1[2], c1[1]);
        dRotZ = 0.0;
    }
    out.m_fRotateX = float(dRotX * kRadToDeg);
    out.m_fRotateY = float(dRotY * kRadToDeg);
    out.m_fRotateZ = float(dRotZ * kRadToDeg);
    out.m_fScaleX = float(dSx);
    out.m_fScaleY = float(dSy);
    out.m_fScaleZ = float(dSz);
    return true;
}

QVector3D MUMatrix4x4::getTranslation() const
{
    // These are the stored values, not divided by m15 as decompose does.
    return QVector3D(m_afM[12], m_afM[13], m_afM[14]);
}

bool MUMatrix4x4::isTranslation() const
{
    static const int s_anOne[] = {0, 5, 10};
    // The perspective terms m3, m7 and m11 must vanish too; m12 to m15 are not tested.
    static const int s_anZero[] = {1, 2, 3, 4, 6, 7, 8, 9, 11};
    for (int i : s_anOne) {
        if (std::fabs(m_afM[i] - 1.0) > kEpsilon)
            return false;
    }
    for (int i : s_anZero) {
        if (std::fabs(double(m_afM[i])) > kEpsilon)
            return false;
    }
    return true;
}

bool MUMatrix4x4::canTranslateTo(const MUMatrix4x4& other) const
{
    for (int i = 0; i < 12; ++i) {
        if (std::fabs(double(m_afM[i]) - double(other.m_afM[i])) > kEpsilon)
            return false;
    }
    return true;
}

bool MUMatrix4x4::operator==(const MUMatrix4x4& other) const
{
    // Exact, unlike the tolerant tests above: a rounding difference makes two matrices unequal,
    // and one holding NaN does not equal itself.
    for (int i = 0; i < 16; ++i) {
        if (m_afM[i] != other.m_afM[i])
            return false;
    }
    return true;
}

bool isNearlyEqual(double dA, double dB)
{
    // The tolerance does not grow with the values, and a NaN on either side gives false.
    return std::fabs(dA - dB) <= kEpsilon;
}

QByteArray muGetImageFormat(const QString& strPath)
{
    QImageReader reader(strPath);
    // Must be set before format() is asked, so that a PNG file named .jpg is still reported as
    // png.
    reader.setDecideFormatFromContent(true);
    return reader.format();
}
