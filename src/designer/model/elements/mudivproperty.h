#pragma once

#include "model/elements/mutextproperty.h"

class MUCorner;

// One layout's record of a div: a text record with rounded corners.
class MUDivProperty : public MUTextProperty
{
    Q_OBJECT

public:
    MUDivProperty();
    MUDivProperty(const MUDivProperty &other);
    ~MUDivProperty() override;

    MUElementProperty *clone() const override;
    void serialize(QJsonObject &joValues) const override;
    void writeJsonMembers(MUJsonWriter &writer) const override;
    // Adds "lr" when a radius is set; an overridden corner group without
    // radii is named in the returned list instead.
    QList<QString> serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                     const MUFontKinds &kinds) override;
    bool parse(const QJsonObject &joValues, MUResourceManager *pResourceManager) override;

    MUCorner *getCorner() const { return m_pCorner; }

private:
    MUDivProperty &operator=(const MUDivProperty &) = delete;

    MUCorner *m_pCorner = nullptr;
};
