#pragma once

#include "model/elements/muautoshapeproperty.h"

class MUBezierPath;
struct MUFreeFormArrowStyle;

// One layout's record of a free-form shape: a shape record with the
// outline's bezier path and the arrow heads, both owned by the record.
class MUFreeFormShapeProperty : public MUAutoShapeProperty
{
    Q_OBJECT

public:
    MUFreeFormShapeProperty();
    MUFreeFormShapeProperty(const MUFreeFormShapeProperty &other);
    ~MUFreeFormShapeProperty() override;

    MUElementProperty *clone() const override;
    // Writes "bzpath", "arrow" and the shape record's keys.
    void serialize(QJsonObject &joValues) const override;
    // Writes "s": [type, path, end arrow, start arrow] in place of the
    // shape record's form, unless a non-base layout keeps the base
    // layout's shape, path and arrows.
    QList<QString> serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                     const MUFontKinds &kinds) override;
    // A missing "bzpath" or "arrow" keeps the record's path or arrows.
    bool parse(const QJsonObject &joValues, MUResourceManager *pResourceManager) override;

    MUFreeFormArrowStyle *m_pArrowStyle = nullptr;
    MUBezierPath *m_pPath = nullptr;

private:
    MUFreeFormShapeProperty &operator=(const MUFreeFormShapeProperty &) = delete;
};
