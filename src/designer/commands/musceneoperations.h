#pragma once

class MUDocument;
class QObject;

// The editor window's scene commands on the symbol being edited. Each one
// first clears the element selection of the current scene outside the undo
// history, then submits one undoable command through the command queue.
namespace MUSceneOperations {

// Adds a blank scene after the last selected scene (copying its size, units
// and background), or at the end with the stage size (100 % x 100 % in a
// project created responsive; no fill inside a symbol), and makes it the
// only selected scene. The command ("Insert Scene") carries pSender. False
// when there is no document or current symbol.
bool insertBlankScene(MUDocument *pDocument, QObject *pSender);

// Adds a copy of the current scene right after it (a new id, a unique name)
// and makes it the only selected scene ("Duplicate Scene"). False without a
// current scene.
bool duplicateScene(MUDocument *pDocument);

} // namespace MUSceneOperations
