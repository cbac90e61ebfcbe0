#pragma once

class MUDocument;
class MUElement;
class QObject;

// The structure edits of the Group menu on the current scene of the symbol
// being edited, each one undoable command submitted through the document's
// queue. Every moved element keeps its box on the stage in every layout of
// the symbol. Each first pauses the document and afterwards tells the views
// the current time again, outside the undo history (pSender is the sender
// of that notice).
namespace MUGroupOperations {

// Puts the selected siblings of the first selected element into a new group
// right after the last of them; the group covers them exactly.
void group(MUDocument *pDocument, QObject *pSender);
// Replaces every selected group by its children.
void ungroup(MUDocument *pDocument, QObject *pSender);
// Moves the selected siblings of a selected group into it; pFocused, when
// it is a selected group, is tried first.
void addToGroup(MUDocument *pDocument, MUElement *pFocused, QObject *pSender);
// Moves every selected element of a group out to the group's parent.
void removeFromGroup(MUDocument *pDocument, QObject *pSender);
// Fits every selected group's box to its children without moving anything
// on the stage. In responsive mode only the current layout is fitted.
void layoutGroup(MUDocument *pDocument, QObject *pSender);

} // namespace MUGroupOperations
