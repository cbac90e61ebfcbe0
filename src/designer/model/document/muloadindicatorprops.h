#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>

// Settings of the built-in loading indicator that the player runtime draws
// while an exported page loads.
class MULoadIndicatorProps
{
public:
    enum PreloaderShape : int { Oval = 0, Spiral = 1, Square = 2, Rect = 3, RoundRect = 4 };

    void setDiameter(int nDiameter) { m_nDiameter = nDiameter; }
    int getDiameter() const { return m_nDiameter; }
    void setDensity(int nDensity) { m_nDensity = nDensity; }
    int getDensity() const { return m_nDensity; }
    void setRange(double dRange) { m_dRange = dRange; }
    double getRange() const { return m_dRange; }
    void setSpeed(int nSpeed) { m_nSpeed = nSpeed; }
    int getSpeed() const { return m_nSpeed; }
    void setColor(const QColor& color) { m_color = color; }
    QColor getColor() const { return m_color; }
    void setShape(PreloaderShape eShape) { m_eShape = eShape; }
    PreloaderShape getShape() const { return m_eShape; }

    // The runtime name of the shape; an unknown value is an oval.
    QString getShapeName() const;

    // Project JSON: the colour as a signed 32-bit ARGB number.
    void serialize(QJsonObject& joProps) const;
    // Missing keys read as 0 (black for the colour); the colour is opaque.
    void parse(const QJsonObject& joProps);
    // Runtime JSON: the colour as "#rrggbb", the shape by name.
    void serializeToExport(QJsonObject& joProps) const;

private:
    int m_nDiameter = 60;
    int m_nDensity = 9;
    double m_dRange = 1.0;
    int m_nSpeed = 1;
    QColor m_color = QColor(QStringLiteral("#2090e6"));
    PreloaderShape m_eShape = Oval;
};
