#pragma once

#include "model/elements/muelementproperty.h"

#include <QString>

// One layout's record of an image element: where the picture sits in the
// box and how large it is drawn, each value in its own unit (px, or % held
// as a fraction), and the picture's alternative text.
class MUImageProperty : public MUElementProperty
{
    Q_OBJECT

public:
    MUImageProperty();
    MUImageProperty(const MUImageProperty &other);
    ~MUImageProperty() override;

    MUElementProperty *clone() const override;
    void serialize(QJsonObject &joValues) const override;
    void writeJsonMembers(MUJsonWriter &writer) const override;
    // Adds "ir" (picture x, y, width, height) unless a non-base layout
    // overrides none of them; a base or canvas record adds "alt" when there
    // is alternative text.
    QList<QString> serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                     const MUFontKinds &kinds) override;
    bool parse(const QJsonObject &joValues, MUResourceManager *pResourceManager) override;

    // The eight placement values under their project keys.
    void getPlacementData(QJsonObject &joData) const;

    QString m_strAlt;
    double m_dBgImageX = 0;
    double m_dBgImageY = 0;
    double m_dBgImageW = 1.0;
    double m_dBgImageH = 1.0;
    MU::MeasureUnit m_nBgImageUnitX = MU::UnitPx;
    MU::MeasureUnit m_nBgImageUnitY = MU::UnitPx;
    MU::MeasureUnit m_nBgImageUnitW = MU::UnitPercent;
    MU::MeasureUnit m_nBgImageUnitH = MU::UnitPercent;

private:
    MUImageProperty &operator=(const MUImageProperty &) = delete;
};
