#pragma once

#include "model/elements/muresourceelement.h"

#include <QList>
#include <QSize>

class MUSymbol;

// What the instances ask of their symbols' layouts while someone listens.
// A symbol's current layout is saved with it, so it changes only by
// command: a command's first run listens (MUCommand::run) and records each
// answer as a layout action, which undo and redo run again. What a later
// run, made where the edit was not, leaves asked is followed by a command
// of its own outside the history. Nobody listening (the views' and the
// Inspector's passing layout switches), nothing saved changes.
class MUSymbolLayoutAsks
{
public:
    struct Ask {
        MUSymbol *pSymbol;
        LayoutKey layout;
    };

    // Listens until destroyed; the listener before it listens again then.
    MUSymbolLayoutAsks();
    ~MUSymbolLayoutAsks();
    MUSymbolLayoutAsks(const MUSymbolLayoutAsks &) = delete;
    MUSymbolLayoutAsks &operator=(const MUSymbolLayoutAsks &) = delete;

    // What was asked since the last take, one ask per symbol in the order
    // first asked: the last ask for a symbol wins, as the instance updated
    // last decides the layout all instances of the symbol show.
    QList<Ask> take();
    static void ask(MUSymbol *pSymbol, LayoutKey layout);

private:
    QList<Ask> m_lsAsks;
    MUSymbolLayoutAsks *m_pOuter;
};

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
    // The instance's own layout may give it another size: it asks again.
    void setCurrentLayoutID(QPair<int, int> layout) override;
    // Asks (MUSymbolLayoutAsks) that the instantiated symbol, when it shows
    // its responsive layouts, show the one that fits the instance; its base
    // layout stays.
    void askSymbolLayout();
    // The layout that fits the instance and its symbol, or no symbol when
    // the symbol keeps the layout it has.
    MUSymbol *fittingSymbolLayout(LayoutKey &layout);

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
