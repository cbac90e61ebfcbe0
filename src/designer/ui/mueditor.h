#pragma once

#include "core/ieditor.h"

#include <memory>

class MUCanvas;
class MUPageSet;

// The designer's editor of one open project as the docks, the pages and
// the canvas see it: its canvas and action rules, and the page set of its
// project, which makes its preview, export and package. The plugin makes
// it (MUDesignerEditor): it composes the window, its bars and canvas, and
// finishes the edits in progress.
class MUEditor : public IEditor
{
    Q_OBJECT
public:
    // The design canvas; null once the window is closed.
    virtual MUCanvas *getCanvas() const = 0;
    // Enables, checks and shows the designer's actions as this editor's
    // document, selection and canvas allow.
    virtual void updateActions() = 0;
    // Tells the author that the canvas page ended while a text was being
    // edited on it, and that the text was lost.
    virtual void tellTextLost() = 0;

    // The page set of this editor's document (its texts, preview, export
    // and package), made on first use; never null.
    MUPageSet *pageSet();

    ~MUEditor() override;

protected:
    MUEditor();

private:
    std::unique_ptr<MUPageSet> m_pPageSet;
};
