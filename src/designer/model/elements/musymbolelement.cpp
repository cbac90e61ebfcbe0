/*
 * Links a scene's symbol instance to its resource and works out which responsive layout of the
 * symbol fits the instance's size. A layout switch leads through askSymbolLayout and
 * fittingSymbolLayout to MUSymbolLayoutAsks::ask. Nothing is applied to the symbol here: the ask
 * waits in the innermost listener, reached through a file-wide pointer, until take() hands it
 * over.
 */
#include "model/elements/musymbolelement.h"

#include "model/document/mubreakpointmanager.h"
#include "model/io/mujson.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDebug>

#include <climits>
#include <cmath>

// Only the symbol resource counts: the instance's own fills are not entered.
MUSymbolElement::MUSymbolElement() : MUResourceElement(RecordFills::NotShown)
{
}

MUSymbolElement::MUSymbolElement(const MUSymbolElement &other)
    : MUResourceElement(other), m_bAutoplay(other.m_bAutoplay)
{
}

MUSymbolElement::~MUSymbolElement() = default;

MUElement *MUSymbolElement::clone() const
{
    return new MUSymbolElement(*this);
}

MU::ElementType MUSymbolElement::getType() const
{
    return MU::ElementSymbol;
}

void MUSymbolElement::setSymbolResource(MUResource *pResource)
{
    m_resource.set(pResource);
}

void MUSymbolElement::serialize(QJsonObject &joElement) const
{
    MUElement::serialize(joElement);
    // An id of -1 stands for no symbol; parse skips the lookup for negative ids.
    joElement.insert("resourceId", m_resource.get() ? m_resource.get()->getId() : -1);
    joElement.insert("autoplay", m_bAutoplay);
}

void MUSymbolElement::serializeToExport(QJsonObject &joElement, bool bCanvas, bool bWithEvents)
{
    MUElement::serializeToExport(joElement, bCanvas, bWithEvents);
    joElement.insert("rs", m_resource.get() ? m_resource.get()->getId() : -1);
    // The key is written in every case, but it is true only with events, off the canvas and with
    // autoplay set.
    joElement.insert("ap", bWithEvents && !bCanvas && m_bAutoplay);
}

bool MUSymbolElement::parse(const QJsonObject &joElement, MUResourceManager *pResourceManager)
{
    if (!MUElement::parse(joElement, pResourceManager))
        return false;
    m_bAutoplay = MUJson::readBool(joElement, "autoplay", false);
    const int nResourceId = MUJson::readInt(joElement, "resourceId", -1);
    MUResource *pResource = nullptr;
    if (nResourceId >= 0 && pResourceManager) {
        MUResource *pFound = pResourceManager->findResourceById(nResourceId);
        // The type check keeps out an id that belongs to another kind of resource, such as an
        // image.
        if (pFound && pFound->getType() == MUResource::ResourceSymbol)
            pResource = pFound;
    }
    if (!pResource) {
        // Dropping the instance would lose its place, animations and events;
        // it stays empty until a symbol is chosen for it.
        qWarning() << "MUSymbolElement::parse: no symbol resource for id" << nResourceId
                   << "- the instance is kept without a symbol";
    }
    // Set even when null, so parsing into an instance that already had a symbol does not keep the
    // old one.
    m_resource.set(pResource);
    return true;
}

void MUSymbolElement::setCurrentLayoutID(QPair<int, int> layout)
{
    MUElement::setCurrentLayoutID(layout);
    // Asked after the base class has switched, because the size that picks the symbol's layout is
    // computed for the current layout.
    askSymbolLayout();
}

QSize MUSymbolElement::getSymbolLayoutSize() const
{
    auto truncated = [](double dValue) {
        if (!std::isfinite(dValue))
            return 0;
        // Clamped before the cast, since converting a double outside the range of int is
        // undefined. 320.9 gives 320, -0.5 gives 0.
        return int(qBound(double(INT_MIN), std::trunc(dValue), double(INT_MAX)));
    };
    return QSize(truncated(getComputedW()), truncated(getComputedH()));
}

MUSymbol *MUSymbolElement::fittingSymbolLayout(LayoutKey &layout)
{
    MUResource *pResource = m_resource.get();
    MUScene *pScene = getScene();
    if (!pResource || !pScene)
        return nullptr;
    // The symbol is reached through the scene's manager, the symbol owning that manager and its
    // resource manager. If a link is null the answer is null and layout stays untouched.
    MUSceneManager *pSceneManager = pScene->getSceneManager();
    MUSymbol *pOwner = pSceneManager ? pSceneManager->getSymbol() : nullptr;
    MUResourceManager *pResourceManager = pOwner ? pOwner->getResourceManager() : nullptr;
    MUSymbol *pSymbol = pResourceManager ? pResourceManager->getSymbolForResource(pResource) : nullptr;
    // A symbol on its base layout stays there: that is the author's choice,
    // saved with the symbol. Only its responsive layouts follow the size.
    if (!pSymbol || !pSymbol->getBreakpointManager() || !pSymbol->isResponsiveMode())
        return nullptr;
    const QSize size = getSymbolLayoutSize();
    layout = pSymbol->getBreakpointManager()->getBreakpointBySize(size.width(), size.height());
    return pSymbol;
}

void MUSymbolElement::askSymbolLayout()
{
    LayoutKey layout;
    if (MUSymbol *pSymbol = fittingSymbolLayout(layout))
        MUSymbolLayoutAsks::ask(pSymbol, layout);
}

namespace {
// The innermost living listener, or null while nobody listens.
MUSymbolLayoutAsks *s_pListening = nullptr;
}

MUSymbolLayoutAsks::MUSymbolLayoutAsks() : m_pOuter(s_pListening)
{
    s_pListening = this;
}

MUSymbolLayoutAsks::~MUSymbolLayoutAsks()
{
    // Puts the outer listener back, so nested listeners must be destroyed in reverse order of
    // creation, as scoped locals are.
    s_pListening = m_pOuter;
}

QList<MUSymbolLayoutAsks::Ask> MUSymbolLayoutAsks::take()
{
    QList<Ask> lsAsks;
    // The swap empties the member, so a second take with no ask in between returns an empty list.
    lsAsks.swap(m_lsAsks);
    return lsAsks;
}

void MUSymbolLayoutAsks::ask(MUSymbol *pSymbol, LayoutKey layout)
{
    if (!s_pListening || !pSymbol)
        return;
    // Only the innermost listener records. Asks for symbol 1, symbol 2 and symbol 1 again leave
    // two entries: symbol 1 first, with its later layout, then symbol 2.
    for (Ask &asked : s_pListening->m_lsAsks) {
        if (asked.pSymbol == pSymbol) {
            asked.layout = layout;
            return;
        }
    }
    s_pListening->m_lsAsks.append({pSymbol, layout});
}
