#pragma once

#include "model/elements/muresourceelement.h"

#include <QSize>

class MUSymbol;

// An instance of a reusable symbol (a project resource of type Symbol)
// placed into a scene. The instantiated symbol follows the responsive
// layout that fits the instance's size. Its records are plain
// MUElementProperty records. It has no meta-object of its own: it is told
// apart by getType() and a dynamic cast.
class MUSymbolElement : public MUResourceElement
{
public:
    MUSymbolElement();
    // The copy is one more user of the resource.
    MUSymbolElement(const MUSymbolElement &other);
    MUSymbolElement &operator=(const MUSymbolElement &) = delete;
    ~MUSymbolElement() override;

    MUElement *clone() const override;
    MU::ElementType getType() const override;
    void serialize(QJsonObject &joElement) const override;
    // "ap" carries autoplay only for exported pages and previews.
    void serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents) override;
    // An id that names no symbol resource keeps the instance without one.
    bool parse(const QJsonObject &joElement, MUResourceManager *pResourceManager) override;
    void setCurrentLayoutID(QPair<int, int> layout) override;
    // Makes the instantiated symbol, when it shows its responsive layouts,
    // show the one that fits the instance; its base layout stays.
    virtual void updateSymbolLayoutId();

    // The size that picks the symbol's layout: the computed size truncated
    // toward zero.
    QSize getSymbolLayoutSize() const;

    void setSymbolResource(MUResource *pResource);
    MUResource *getSymbolResource() const { return m_resource.get(); }
    void setAutoplay(bool bAutoplay) { m_bAutoplay = bAutoplay; }
    bool isAutoplay() const { return m_bAutoplay; }

private:
    bool m_bAutoplay = false;
};
