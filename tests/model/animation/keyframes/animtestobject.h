#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>

// A stand-in target with the Qt properties that keyframes write, so that
// seeking can be checked without an element tree.
class AnimTestObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double m_dPositionX MEMBER m_dPositionX)
    Q_PROPERTY(double m_dOpacity MEMBER m_dOpacity)
    Q_PROPERTY(int m_nDisplay MEMBER m_nDisplay)
    Q_PROPERTY(QPointF m_ptTranslateXY MEMBER m_ptTranslateXY)
    Q_PROPERTY(QColor m_clSolidColor MEMBER m_clSolidColor)

public:
    double m_dPositionX = -1.0;
    double m_dOpacity = -1.0;
    int m_nDisplay = -1;
    QPointF m_ptTranslateXY;
    QColor m_clSolidColor;
};
