#pragma once

class QPlainTextEdit;

// Tab and Shift+Tab on whole lines, shared by the code editors and the HTML
// edit dialog. With a selection over several lines, adds or removes one
// leading tab on each (empty lines get none), in one undo step, and selects
// the changed lines; every other character stays as the author typed it.
// Without a selection, unindenting removes a tab just before the cursor.
// Returns false when the key is left to the editor: Tab without a
// selection, or a selection inside one line.
bool indentSelectedLines(QPlainTextEdit* pEdit, bool bUnindent);
