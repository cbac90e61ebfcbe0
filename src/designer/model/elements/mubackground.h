#pragma once

#include <QPointer>

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QVector>

class MUJsonWriter;
class MUResource;
class MUResourceManager;

// The default colour of a solid fill.
inline const QColor clDefaultSolidColor = QColor(74, 134, 232, 255);

// Fill of an element's box in one layout: none, a solid colour, a linear or
// radial gradient, or an image resource. While the fill shows an image the
// group holds one usage count of that resource.
class MUBackground : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor m_clSolidColor READ getSolidColor WRITE setSolidColor)
    Q_PROPERTY(int m_nLinearGradientAngle READ getLinearGradientAngle WRITE setLinearGradientAngle)
    Q_PROPERTY(double m_dRadialOriginX READ getRadialOriginX WRITE setRadialOriginX)
    Q_PROPERTY(double m_dRadialOriginY READ getRadialOriginY WRITE setRadialOriginY)

public:
    enum FillStyle : int { FillNone = 0, FillSolid = 1, FillGradient = 2, FillImage = 3 };
    Q_ENUM(FillStyle)
    enum GradientType : int { GradientLinear = 0, GradientRadial = 1 };
    Q_ENUM(GradientType)
    enum RadialShapeType : int { ShapeCircle = 0, ShapeEllipse = 1 };
    Q_ENUM(RadialShapeType)
    enum SizeParam : int { ClosestSide = 0, FarthestSide = 1, ClosestCorner = 2, FarthestCorner = 3 };
    Q_ENUM(SizeParam)
    enum ImageFillType : int { ImageStretch = 0, ImageCenter = 1, ImageFit = 2, ImageTile = 3, ImageFill = 4 };
    Q_ENUM(ImageFillType)

    using GradientStops = QVector<QPair<double, QColor>>;

    explicit MUBackground(MUBackground::FillStyle nFillStyle);
    MUBackground(const MUBackground &other);
    ~MUBackground() override;

    MUBackground::FillStyle getFillStyle() const { return m_nFillStyle; }
    void setFillStyle(MUBackground::FillStyle nFillStyle);
    void setGradientType(MUBackground::GradientType nType) { m_nGradientType = nType; }
    MUBackground::GradientType getGradientType() const { return m_nGradientType; }
    void setSolidColor(const QColor &clColor) { m_clSolidColor = clColor; }
    QColor getSolidColor() const { return m_clSolidColor; }
    void setRadialGradientShapeType(MUBackground::RadialShapeType nShape) { m_nRadialShape = nShape; }
    MUBackground::RadialShapeType getRadialGradientShapeType() const { return m_nRadialShape; }
    void setRadialGradientSizeParam(MUBackground::SizeParam nSize) { m_nRadialSizeParam = nSize; }
    MUBackground::SizeParam getRadialGradientSizeParam() const { return m_nRadialSizeParam; }
    void setRadialOriginX(double dValue) { m_dRadialOriginX = dValue; }
    double getRadialOriginX() const { return m_dRadialOriginX; }
    void setRadialOriginY(double dValue) { m_dRadialOriginY = dValue; }
    double getRadialOriginY() const { return m_dRadialOriginY; }
    void setLinearGradientAngle(int nAngle) { m_nLinearGradientAngle = nAngle; }
    int getLinearGradientAngle() const { return m_nLinearGradientAngle; }
    void setGradientStopColors(const QVector<QPair<double, QColor>> &vecStops) { m_vecStops = vecStops; }
    QVector<QPair<double, QColor>> getGradientStopColors() const { return m_vecStops; }
    MUResource *getImageResource() const { return m_pImageResource; }
    void setImageResource(MUResource *pResource);
    void setImageFillType(MUBackground::ImageFillType nType) { m_nImageFillType = nType; }
    MUBackground::ImageFillType getImageFillType() const { return m_nImageFillType; }

    // The colour of the stop with the greatest position (the first of equal
    // ones); invalid without stops.
    QColor getLastGradientStopColor() const;
    // The runtime stops, [position x 100, r, g, b, a] each, ordered by position.
    QJsonArray getSortedGradientStops() const;

    void serializeToExport(QJsonArray &jaValues, bool bCanvas) const;
    void serialize(QJsonObject &joBackground) const;
    // The object serialize() gives, appended to the writer.
    void writeJson(MUJsonWriter &writer) const;
    bool parse(const QJsonObject &joBackground, MUResourceManager *pResourceManager);

    virtual void prepareResourceMap(QMap<MUResource *, MUResource *> &mapResources);
    virtual void updateResourceMap(QMap<MUResource *, MUResource *> &mapResources);
    virtual void attachResources();
    virtual void detachResources();

    // Pixel size of an image resource's file, read without decoding; falls
    // back to the (cached) pixmap, and to 0 x 0 when nothing can be read.
    static QSize getImageSize(MUResource *pResource);

private:
    MUBackground &operator=(const MUBackground &) = delete;

    FillStyle m_nFillStyle = FillNone;
    GradientType m_nGradientType = GradientLinear;
    MUResource *m_pImageResource = nullptr;
    // Lets the destructor give the count back only while the resource lives.
    QPointer<MUResourceManager> m_pImageManager;
    int m_nImageId = -1;
    bool m_bImageCounted = false;
    QColor m_clSolidColor = clDefaultSolidColor;
    GradientStops m_vecStops;
    int m_nLinearGradientAngle = 0;
    double m_dRadialOriginX = 0.5;
    double m_dRadialOriginY = 0.5;
    SizeParam m_nRadialSizeParam = FarthestCorner;
    RadialShapeType m_nRadialShape = ShapeEllipse;
    ImageFillType m_nImageFillType = ImageStretch;
};
