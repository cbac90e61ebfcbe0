#pragma once

#include "model/elements/muresourceelement.h"

#include <QString>

class MUImageProperty;

// An element that shows one image resource as the picture of its box. The
// resource is the same in every layout; the picture's placement is kept per
// layout in MUImageProperty records.
class MUImage : public MUResourceElement
{
    Q_OBJECT
    // Targets of keyframe animations on the current layout.
    Q_PROPERTY(double m_dBgImageX READ getBgImageX WRITE setBgImageX)
    Q_PROPERTY(double m_dBgImageY READ getBgImageY WRITE setBgImageY)
    Q_PROPERTY(double m_dBgImageW READ getBgImageW WRITE setBgImageW)
    Q_PROPERTY(double m_dBgImageH READ getBgImageH WRITE setBgImageH)

public:
    MUImage();
    // The copy is one more user of the resource.
    MUImage(const MUImage &other);
    MUImage &operator=(const MUImage &) = delete;
    ~MUImage() override;

    MUElement *clone() const override;
    MU::ElementType getType() const override;
    // A new image keeps its aspect ratio.
    void initDefault() override;
    void serialize(QJsonObject &joElement) const override;
    void serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents) override;
    // An unusable resource id falls back to the image with the highest id;
    // without any image the element is kept without a resource.
    bool parse(const QJsonObject &joElement, MUResourceManager *pResourceManager) override;
    // The placement values of the layout's record under their project keys;
    // nothing without a record.
    virtual void getBgImgData(QJsonObject &joData) const;
    virtual void getBgImgData(QJsonObject &joData, QPair<int, int> layout) const;

    void setImageResource(MUResource *pResource);
    MUResource *getImageResource() const { return m_resource.get(); }

    double getBgImageX() const;
    double getBgImageX(QPair<int, int> layout) const;
    void setBgImageX(double dValue);
    void setBgImageX(double dValue, QPair<int, int> layout);
    double getBgImageY() const;
    double getBgImageY(QPair<int, int> layout) const;
    void setBgImageY(double dValue);
    void setBgImageY(double dValue, QPair<int, int> layout);
    double getBgImageW() const;
    double getBgImageW(QPair<int, int> layout) const;
    void setBgImageW(double dValue);
    void setBgImageW(double dValue, QPair<int, int> layout);
    double getBgImageH() const;
    double getBgImageH(QPair<int, int> layout) const;
    void setBgImageH(double dValue);
    void setBgImageH(double dValue, QPair<int, int> layout);
    MU::MeasureUnit getBgImageUnitX() const;
    MU::MeasureUnit getBgImageUnitX(QPair<int, int> layout) const;
    void setBgImageUnitX(MU::MeasureUnit nUnit);
    void setBgImageUnitX(MU::MeasureUnit nUnit, QPair<int, int> layout);
    MU::MeasureUnit getBgImageUnitY() const;
    MU::MeasureUnit getBgImageUnitY(QPair<int, int> layout) const;
    void setBgImageUnitY(MU::MeasureUnit nUnit);
    void setBgImageUnitY(MU::MeasureUnit nUnit, QPair<int, int> layout);
    MU::MeasureUnit getBgImageUnitW() const;
    MU::MeasureUnit getBgImageUnitW(QPair<int, int> layout) const;
    void setBgImageUnitW(MU::MeasureUnit nUnit);
    void setBgImageUnitW(MU::MeasureUnit nUnit, QPair<int, int> layout);
    MU::MeasureUnit getBgImageUnitH() const;
    MU::MeasureUnit getBgImageUnitH(QPair<int, int> layout) const;
    void setBgImageUnitH(MU::MeasureUnit nUnit);
    void setBgImageUnitH(MU::MeasureUnit nUnit, QPair<int, int> layout);
    QString getAlt() const;
    QString getAlt(QPair<int, int> layout) const;
    void setAlt(const QString &strAlt);
    void setAlt(const QString &strAlt, QPair<int, int> layout);

    // The image resource with the highest id, deleted ones included; null
    // when the project has none.
    static MUResource *findLastImageResource(MUResourceManager *pResourceManager);

protected:
    MUImageProperty *getImageProperty(QPair<int, int> layout) const;
    // Adds "alt" to the runtime object of each layout whose text differs
    // from the base layout's.
    void addLayoutAltTexts(QJsonObject &joElement) const;
};
