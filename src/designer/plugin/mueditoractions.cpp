/*
 * Keeps the designer's shared actions in step with this editor and starts its grouping and symbol
 * conversion commands. The action states are worked out afresh on each run from the document's
 * selection and a snapshot of canvas flags, so no earlier state has to be tracked. Canvas zoom
 * signals run the rules at once, while scheduleActionRules() merges a burst of requests into one
 * later run. The structure edits hand the document and this editor to helpers that do the work.
 */
#include "plugin/mudesignereditor.h"

#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "commands/mugroupoperations.h"
#include "commands/muconverttosymbol.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "dialogs/muconverttosymboldialog.h"
#include "ui/imessagebox.h"
#include "core/editormanager.h"
#include "model/document/mudocument.h"
#include "plugin/muactionstates.h"

void MUDesignerEditor::updateActions()
{
    auto *pDocument = qobject_cast<MUDocument *>(getDocument());
    if (!pDocument)
        return;
    // Another editor's rules own the shared actions while it is active.
    IEditor *pActive = EditorManager::getInstance()->activeEditor();
    // With no active editor at all the rules still run.
    if (pActive && pActive != this)
        return;
    // Without a canvas the flags keep their defaults and the rules run on the document alone.
    MUCanvasFlags flags;
    if (m_pCanvas) {
        flags.bEditingText = m_pCanvas->isEditingText();
        flags.bAlignToContainer = m_pCanvas->IsAlignToContainer();
        flags.bRulerVisible = m_pCanvas->isRulerVisible();
        flags.bSnapEnabled = m_pCanvas->isSnapEnabled();
        flags.dZoomFactor = m_pCanvas->getZoomFactor();
        flags.bFitToViewport = m_pCanvas->getFitToViewport();
    }
    muApplyActionStateRows(muActionStateRows(MUSelectionFacts::of(pDocument, flags.bEditingText), flags));
}

void MUDesignerEditor::scheduleActionRules()
{
    if (m_bActionRulesPending)
        return;
    // Three requests before the event loop is reached queue one call: the first sets the flag, the
    // other two return above.
    m_bActionRulesPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the rules run, so that a request made while they run queues another
            // pass instead of being lost.
            m_bActionRulesPending = false;
            updateActions();
        },
        Qt::QueuedConnection);
}

void MUDesignerEditor::connectCanvasZoom()
{
    if (!m_pCanvas)
        return;
    // Call this once per canvas: nothing here looks for earlier connections, and a second call
    // would run the rules twice per signal.
    m_lsConnections << connect(m_pCanvas, &MUCanvas::zoomInfoChanged, this, &MUDesignerEditor::updateActions);
    if (MUHTMLExposingCanvas *pPage = m_pCanvas->getExposingCanvas()) {
        m_lsConnections << connect(pPage, &MUHTMLExposingCanvas::zoomFactorChanged, this, &MUDesignerEditor::updateActions)
                        << connect(pPage, &MUHTMLExposingCanvas::fitToViewportChanged, this, &MUDesignerEditor::updateActions);
    }
}

void MUDesignerEditor::groupElements()
{
    MUGroupOperations::group(qobject_cast<MUDocument *>(getDocument()), this);
}

void MUDesignerEditor::ungroupElement()
{
    MUGroupOperations::ungroup(qobject_cast<MUDocument *>(getDocument()), this);
}

void MUDesignerEditor::addToGroup()
{
    // The focused element is known only to the canvas, so null is passed on when there is none.
    MUGroupOperations::addToGroup(qobject_cast<MUDocument *>(getDocument()),
                                  m_pCanvas ? m_pCanvas->getFocusedElement() : nullptr, this);
}

void MUDesignerEditor::removeFromGroup()
{
    MUGroupOperations::removeFromGroup(qobject_cast<MUDocument *>(getDocument()), this);
}

void MUDesignerEditor::layoutGroup()
{
    MUGroupOperations::layoutGroup(qobject_cast<MUDocument *>(getDocument()), this);
}

void MUDesignerEditor::convertToSymbol()
{
    auto *pDocument = qobject_cast<MUDocument *>(getDocument());
    // The only guard before pDocument is dereferenced, so hasSelection() must answer false for a
    // null document.
    if (!MUConvertToSymbol::hasSelection(pDocument))
        return;
    pDocument->pause();
    MainWindow *pWindow = ICore::getMainWindow();
    MUConvertToSymbolDialog dialog(pWindow, Qt::Dialog | Qt::WindowCloseButtonHint);
    QString strProposed = MUConvertToSymbol::proposedName(pDocument);
    // Asks until a name is accepted or the dialog is cancelled, which changes no symbol. The same
    // dialog object is shown again, so its other choices are not rebuilt, and strProposed carries
    // the last typed name into the next round.
    for (;;) {
        dialog.setSymbolName(strProposed);
        if (dialog.exec() != QDialog::Accepted)
            return;
        strProposed = dialog.getSymbolName();
        const MUConvertToSymbol::Name name =
            MUConvertToSymbol::checkName(pDocument->getResourceManager(), dialog.getSymbolName());
        if (name.eCheck == MUConvertToSymbol::NameCheck::Empty) {
            IMessageBox::information(pWindow, QStringLiteral("Murel"), tr("Symbol name is empty!"), QMessageBox::Ok,
                                     QMessageBox::Ok);
            continue;
        }
        if (name.eCheck == MUConvertToSymbol::NameCheck::Taken) {
            IMessageBox::information(pWindow, QStringLiteral("Murel"),
                                     tr("The resource named \"%1\" already exists.").arg(name.strName),
                                     QMessageBox::Ok, QMessageBox::Ok);
            // Offers the name as checkName() returned it, the one the message just showed, not the
            // raw text from the dialog.
            strProposed = name.strName;
            continue;
        }
        MUConvertToSymbol::convert(pDocument, name.strName, dialog.isAddPlayback(), this);
        return;
    }
}
