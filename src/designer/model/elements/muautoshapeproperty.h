#pragma once

#include "model/elements/mutextproperty.h"

#include <QString>
#include <QVector>

// One layout's record of a ready-made shape: a text record with the shape
// type and its adjustment values (the handles of the outline, in the
// shape's own order). Name and group are filled in on the shape registry's
// prototypes only.
class MUAutoShapeProperty : public MUTextProperty
{
    Q_OBJECT

public:
    MUAutoShapeProperty();
    MUAutoShapeProperty(const MUAutoShapeProperty &other);
    ~MUAutoShapeProperty() override;

    MUElementProperty *clone() const override;
    // Writes the text record's keys, "adjustments", "autoshapeType" and
    // "adjustmentCount".
    void serialize(QJsonObject &joValues) const override;
    void writeJsonMembers(MUJsonWriter &writer) const override;
    // Adds "s": [type] or [type, [adjustments]] unless a non-base layout
    // keeps the base layout's shape settings.
    QList<QString> serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                     const MUFontKinds &kinds) override;
    bool parse(const QJsonObject &joValues, MUResourceManager *pResourceManager) override;

    QVector<double> m_vecAdjustments;
    int m_nShapeType = 0;
    QString m_strShapeName;
    int m_nShapeGroup = 0;

private:
    MUAutoShapeProperty &operator=(const MUAutoShapeProperty &) = delete;
};
