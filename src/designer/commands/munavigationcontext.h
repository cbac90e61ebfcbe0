#pragma once

#include <QList>
#include <QPointer>

#include <functional>

class MUCmdParam;
class MUDocument;
class MUElement;
class MUScene;
class MUSymbol;
class MUTimeline;

// Where the author was when a command was first carried out: the symbols
// open for editing, the selected scenes with their current timelines and
// the selected elements. Scenes, timelines and elements are watched
// (QPointer), so whatever was destroyed since the capture is skipped on
// restore; symbols, which are no Qt objects, are only restored while the
// document still knows them.
class MUNavigationContext
{
public:
    // Announces one restore step: the action id and its parameter list,
    // valid during the call only.
    using Announce = std::function<void(int nActionId, QList<MUCmdParam *> *pParams)>;

    void capture(MUDocument *pDocument);
    // Replaces the stack, the scenes and the elements; the timelines and
    // the present flag stay as they are.
    void set(const QList<MUSymbol *> &lsStack, const QList<MUScene *> &lsScenes, const QList<MUElement *> &lsElements);
    bool isPresent() const { return m_bPresent; }

    // Brings the document back to the captured place, announcing each
    // change in order: 43 for the symbol stack (the level is entered as the
    // author's own step between levels enters it), then 7 and 11 per scene,
    // then 33 deselections and selections. Nothing is announced when the
    // document is already there. bSelectionAsCaptured says that no element
    // selection has changed since the capture (a run right after it): then,
    // when neither the stack nor the scenes moved, the selection walk is
    // skipped.
    void restore(MUDocument *pDocument, const Announce &fnAnnounce, bool bSelectionAsCaptured = false) const;

    QList<MUSymbol *> getEditingSymbolStack() const { return m_lsEditingSymbolStack; }
    // The captured objects that still exist, in captured order.
    QList<MUScene *> getSelectedScenes() const;
    QList<MUTimeline *> getCurrentTimelines() const;
    QList<MUElement *> getSelectedElements() const;

    // The symbols of the stack that the document still holds: its own
    // root and the symbols loaded for its symbol resources.
    static QList<MUSymbol *> liveSymbols(MUDocument *pDocument, const QList<MUSymbol *> &lsStack);

private:
    bool m_bPresent = false;
    QList<MUSymbol *> m_lsEditingSymbolStack;
    QList<QPointer<MUScene>> m_lsSelectedScenes;
    QList<QPointer<MUTimeline>> m_lsCurrentTimelines;
    QList<QPointer<MUElement>> m_lsSelectedElements;
};
