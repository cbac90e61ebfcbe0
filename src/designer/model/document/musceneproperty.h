#pragma once

#include "model/elements/muelementproperty.h"

// One layout's record of a scene: the element record plus the perspective
// origin the scene's 3D content is seen from.
class MUSceneProperty : public MUElementProperty
{
    Q_OBJECT

public:
    MUSceneProperty();
    MUSceneProperty(const MUSceneProperty &other);
    ~MUSceneProperty() override;

    MUElementProperty *clone() const override;
    // The base keys, then "perspectiveOrgX", "perspectiveOrgY" and
    // "perspectiveOrgZ".
    void serialize(QJsonObject &joValues) const override;
    void writeJsonMembers(MUJsonWriter &writer) const override;
    // The base keys, then "pso" unless bInheritTest is set and the layout
    // inherits all three perspective values.
    QList<QString> serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                     const MUFontKinds &kinds) override;
    bool parse(const QJsonObject &joValues, MUResourceManager *pResourceManager) override;
    // True when the perspective differs from (0.5, 0.5, 1200) or the base
    // record holds 3D values.
    bool isPreserved3D() override;

    static constexpr double kDefaultPerspectiveX = 0.5;
    static constexpr double kDefaultPerspectiveY = 0.5;
    static constexpr double kDefaultPerspectiveZ = 1200;

    double m_dPerspectiveOrgX = kDefaultPerspectiveX;
    double m_dPerspectiveOrgY = kDefaultPerspectiveY;
    double m_dPerspectiveOrgZ = kDefaultPerspectiveZ;

private:
    MUSceneProperty &operator=(const MUSceneProperty &) = delete;
};
