#pragma once

#include "model/document/mutypes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>

class MUJsonWriter;
class MUResourceManager;

// Corner radii of a div-like element's box in one layout. A radius in
// percent is held as a fraction of the box (0.5 is 50 %).
class MUCorner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double m_nTopLeft READ getTopLeft WRITE setTopLeft)
    Q_PROPERTY(double m_nTopRight READ getTopRight WRITE setTopRight)
    Q_PROPERTY(double m_nBottomLeft READ getBottomLeft WRITE setBottomLeft)
    Q_PROPERTY(double m_nBottomRight READ getBottomRight WRITE setBottomRight)

public:
    MUCorner();
    MUCorner(const MUCorner &other);
    ~MUCorner() override;

    void setTopLeft(double dValue) { m_dTopLeft = dValue; }
    double getTopLeft() const { return m_dTopLeft; }
    void setTopRight(double dValue) { m_dTopRight = dValue; }
    double getTopRight() const { return m_dTopRight; }
    void setBottomLeft(double dValue) { m_dBottomLeft = dValue; }
    double getBottomLeft() const { return m_dBottomLeft; }
    void setBottomRight(double dValue) { m_dBottomRight = dValue; }
    double getBottomRight() const { return m_dBottomRight; }

    void setUnitTopLeft(MU::MeasureUnit nUnit) { m_nUnitTopLeft = nUnit; }
    MU::MeasureUnit getUnitTopLeft() const { return m_nUnitTopLeft; }
    void setUnitTopRight(MU::MeasureUnit nUnit) { m_nUnitTopRight = nUnit; }
    MU::MeasureUnit getUnitTopRight() const { return m_nUnitTopRight; }
    void setUnitBottomLeft(MU::MeasureUnit nUnit) { m_nUnitBottomLeft = nUnit; }
    MU::MeasureUnit getUnitBottomLeft() const { return m_nUnitBottomLeft; }
    void setUnitBottomRight(MU::MeasureUnit nUnit) { m_nUnitBottomRight = nUnit; }
    MU::MeasureUnit getUnitBottomRight() const { return m_nUnitBottomRight; }

    // Appends the four radii (top-left, top-right, bottom-left,
    // bottom-right); nothing when all four are 0.
    void serializeToExport(QJsonArray &jaValues) const;
    void serialize(QJsonObject &joCorner) const;
    // The object serialize() gives, appended to the writer.
    void writeJson(MUJsonWriter &writer) const;
    bool parse(const QJsonObject &joCorner, MUResourceManager *pResourceManager);

    // A runtime value whose unit decides its form: a percent value as the
    // text of value x 100 (6 significant digits) followed by "%", any other
    // unit as the number itself.
    static QJsonValue toExportValue(double dValue, MU::MeasureUnit nUnit);

private:
    MUCorner &operator=(const MUCorner &) = delete;

    double m_dTopLeft = 0;
    double m_dTopRight = 0;
    double m_dBottomLeft = 0;
    double m_dBottomRight = 0;
    MU::MeasureUnit m_nUnitTopLeft = MU::UnitPx;
    MU::MeasureUnit m_nUnitTopRight = MU::UnitPx;
    MU::MeasureUnit m_nUnitBottomLeft = MU::UnitPx;
    MU::MeasureUnit m_nUnitBottomRight = MU::UnitPx;
};
