/*
 * Supplies the elements and keyframes that timeline tests build on. A test creates a KindElement,
 * passes its address to makeKeyframe with (time, value) pairs, and attaches the returned keyframe
 * to an animation. Everything is inline, so several test sources can include the header without
 * duplicate definitions.
 */
#pragma once

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"

#include <QEasingCurve>

namespace TimelineFixture {

inline LayoutKey const kBase(0, 0);
inline LayoutKey const kWide(1, 0);

// An element of a chosen kind with records for the base layout and kWide.
class KindElement : public MUElement
{
public:
    explicit KindElement(MU::ElementType eType, int nId = -1)
        : m_eType(eType)
    {
        initDefault();
        // The base record is added only when initDefault() has not left one.
        if (!getLayoutProperty(kBase))
            addLayoutProperty(new MUElementProperty(), kBase);
        addLayoutProperty(new MUElementProperty(), kWide);
        setId(nId);
    }
    MU::ElementType getType() const override { return m_eType; }

private:
    MU::ElementType m_eType;
};

// A keyframe of prop with linear transitions through (time, value) pairs.
inline MUKeyframe* makeKeyframe(MUElement* pElement, MU::ElementProperty prop, LayoutKey layout,
                                QList<QPair<int, QVariant>> const& lsKeys, bool bTransition = true)
{
    MUKeyframe* pKeyframe = MUKeyframe::createKeyframe(prop, pElement, layout);
    for (auto const& key : lsKeys) {
        auto* pKey = new MUKeyValue(key.first, key.second);
        // The arriving value equals the leaving one, so keys start without a jump; a test that
        // wants one changes the key afterwards.
        pKey->setValueMinus(key.second);
        pKeyframe->addKeyValue(pKey, QEasingCurve::Linear, bTransition);
    }
    return pKeyframe;
}

} // namespace TimelineFixture
