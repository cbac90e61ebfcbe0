/*
 * Puts the document in charge of closing its window: close() is asked first, requestClosing(false)
 * follows only its consent, and Qt's own handler runs last, or directly when there is no document.
 */
#include "mumdisubwindow.h"

#include "core/idocument.h"
#include "ui/mueditor.h"

#include <QCloseEvent>

MUMdiSubWindow::MUMdiSubWindow(MUEditor *pEditor, QWidget *parent, Qt::WindowFlags flags)
    : QMdiSubWindow(parent, flags), m_pEditor(pEditor)
{
}

MUMdiSubWindow::~MUMdiSubWindow() = default;

void MUMdiSubWindow::closeEvent(QCloseEvent *pEvent)
{
    IDocument *pDocument = m_pEditor ? m_pEditor->getDocument() : nullptr;
    if (pDocument) {
        if (!pDocument->close()) {
            pEvent->ignore();
            return;
        }
        pDocument->requestClosing(false);
    }
    QMdiSubWindow::closeEvent(pEvent);
}
