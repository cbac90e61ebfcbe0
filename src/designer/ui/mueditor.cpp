#include "ui/mueditor.h"

#include "core/icore.h"
#include "core/mainwindow.h"
#include "export/mupageset.h"
#include "model/document/mudocument.h"

MUEditor::MUEditor() = default;

MUEditor::~MUEditor() = default;

MUPageSet *MUEditor::pageSet()
{
    auto *pDocument = qobject_cast<MUDocument *>(getDocument());
    // Made for the document the editor has now: one set before the document
    // came (or for another) would write nothing of it.
    if (!m_pPageSet || m_pPageSet->document() != pDocument)
        m_pPageSet.reset(new MUPageSet(pDocument, ICore::getMainWindow()));
    return m_pPageSet.get();
}
