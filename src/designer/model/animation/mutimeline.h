#pragma once

#include "model/document/mutypes.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>

class MUElement;
class MUScene;

// One named timeline of a scene: a parallel group of the element
// animations of the active responsive layout.
class MUTimeline : public QParallelAnimationGroup
{
    Q_OBJECT

public:
    explicit MUTimeline(MUScene* pScene = nullptr, QObject* parent = nullptr);
    ~MUTimeline() override;

    MUScene* getScene() const { return m_pScene; }

    // The curve of an easing type; the two spline types get fixed shapes
    // because the file stores only the type.
    static QEasingCurve createEasingCurve(QEasingCurve::Type type);

    void setCurrentEasingCurve(QEasingCurve const& curve);
    QEasingCurve getCurrentEasingCurve() const;

    // Whether property p of the element may be animated: layout B decides
    // whether p applies at all, layout A is the one edited (their units
    // must agree).
    bool canAddAnimationType(MUElement* pElement, MU::ElementProperty p, QPair<int, int> const& layoutA,
                             QPair<int, int> const& layoutB) const;

private:
    MUScene* m_pScene = nullptr;
    QEasingCurve m_ecCurrentEasingCurve;
};
