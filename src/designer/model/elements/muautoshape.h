#pragma once

#include "model/elements/mutext.h"

#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

class MUAutoShapeProperty;

// A ready-made shape: a text element whose outline is one of the registered
// shape types. Type and adjustment values are kept per layout in
// MUAutoShapeProperty records; the canvas page and the player runtime draw
// the outline from them.
class MUAutoShape : public MUText
{
    Q_OBJECT

public:
    // The registered shape types; other numbers may appear in files and are
    // carried as they are.
    enum AutoShapeType : int {
        ShapeNone = 0,
        ShapeRectangle = 11,
        ShapeRoundRect = 12,
        ShapeRectCallout = 13,
        ShapeRoundedRectCallout = 14,
        ShapeRightArrow = 15,
        ShapeLeftArrow = 16,
        ShapeUpArrow = 17,
        ShapeDownArrow = 18,
        ShapeOvalCallout = 19,
        ShapeCross = 20,
        ShapeOval = 21,
        ShapeDiamond = 22,
        ShapeLeftRightArrow = 25,
        ShapeUpDownArrow = 26,
        ShapeRightArrowCallout = 27,
        ShapeDownArrowCallout = 28,
        ShapeLeftArrowCallout = 29,
        ShapeUpArrowCallout = 30,
        ShapeNotchedRightArrow = 31,
        ShapeChevron = 32,
        ShapeTriangle = 33,
        ShapeRightTriangle = 34,
        ShapeData = 35,
        ShapePolygon5 = 41,
        ShapePolygon6 = 42,
        ShapePolygon8 = 44,
        ShapePlaque = 53,
        ShapeHeart = 56,
        ShapeMoon = 57,
        ShapeTrapezoid = 61,
        ShapeOffpageConnector = 69,
        ShapeDisplay = 71,
        ShapeCard = 72,
        ShapePentagon = 73,
        ShapeStoredData = 74,
        ShapeWave = 75,
        ShapeStar4 = 81,
        ShapeStar5 = 82,
        ShapeStar6 = 83,
        ShapeStar8 = 85,
        ShapeStar12 = 89,
        ShapeStar24 = 101,
        ShapeLine = 590,
        ShapeArrow = 591,
        ShapeDoubleArrow = 592,
        ShapeCurve = 593,
        ShapeFreeform = 594,
        ShapeScribble = 595
    };
    Q_ENUM(AutoShapeType)

    enum AutoShapeGroup : int {
        GroupBasicShapes = 0,
        GroupCallouts = 1,
        GroupFreeforms = 2,
        GroupBlockArrows = 3,
        GroupStars = 4
    };
    Q_ENUM(AutoShapeGroup)

    MUAutoShape();
    MUAutoShape(const MUAutoShape &other);
    MUAutoShape &operator=(const MUAutoShape &) = delete;
    ~MUAutoShape() override;

    MUElement *clone() const override;
    MU::ElementType getType() const override;
    // Keeps the record's 256 x 128 px, with a solid fill and white text.
    void initDefault() override;
    // A shape draws its border inside its outline: the content box never
    // shifts.
    double getContentBoxOffset(QPair<int, int> layout) const override;
    void serialize(QJsonObject &joElement) const override;
    void serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents) override;
    bool parse(const QJsonObject &joElement, MUResourceManager *pResourceManager) override;

    int getAutoShapeType() const;
    int getAutoShapeType(QPair<int, int> layout) const;
    void setAutoShapeType(int nType);
    void setAutoShapeType(int nType, QPair<int, int> layout);
    QString getAutoShapeName() const;
    QString getAutoShapeName(QPair<int, int> layout) const;
    void setAutoShapeName(const QString &strName);
    void setAutoShapeName(const QString &strName, QPair<int, int> layout);
    int getAutoShapeGroup() const;
    int getAutoShapeGroup(QPair<int, int> layout) const;
    void setAutoShapeGroup(MUAutoShape::AutoShapeGroup nGroup);
    void setAutoShapeGroup(MUAutoShape::AutoShapeGroup nGroup, QPair<int, int> layout);
    // A copy of the layout's values (empty without a shape record), so that
    // no caller can change another element's values through it.
    QVector<double> getAdjustments() const;
    QVector<double> getAdjustments(QPair<int, int> layout) const;
    void setAdjustments(const QVector<double> &vecAdjustments);
    void setAdjustments(const QVector<double> &vecAdjustments, QPair<int, int> layout);
    int getAdjustmentCount() const;
    int getAdjustmentCount(QPair<int, int> layout) const;

    // The 16-pixel menu icon of a registered type; a null pixmap for any
    // other type.
    QPixmap getShapePixmap(MUAutoShape::AutoShapeType nType);
    // The translated menu group name; "Unknown" for other values.
    static QString getAutoShapeGroupName(MUAutoShape::AutoShapeGroup nGroup);

    // Outline geometry is drawn by the pages; these keep the interface and
    // compute nothing.
    QRectF getTextRect(const QRectF &rect, const QVector<double> &vecAdjustments);
    int getAdjustmentPointCount() const;
    QPointF getAdjustmentPoint(const QRectF &rect, int nIndex) const;
    void setAdjustmentPoint(const QPointF &pt, int nIndex);
    void resetAdjustments();
    QPainterPath generatePath(const QRectF &rect, const QVector<double> &vecAdjustments);

protected:
    // The shape record of the layout ((-1,-1) = current); null when the
    // layout has none.
    MUAutoShapeProperty *getAutoShapeProperty(QPair<int, int> layout) const;
};
