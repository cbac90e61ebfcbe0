#include "editormanager.h"

#include "documentmanager.h"
#include "idocument.h"
#include "ieditor.h"

#include <QUndoGroup>

namespace {
EditorManager *g_pEditorManager = nullptr;
}

EditorManager::EditorManager(QObject *parent) : QObject(parent) {}

EditorManager::~EditorManager()
{
    const QList<QPointer<IEditor>> lsEditors = m_lsEditors;
    m_lsEditors.clear();
    for (const QPointer<IEditor> &pEditor : lsEditors)
        delete pEditor.data();
}

EditorManager *EditorManager::getInstance()
{
    if (!g_pEditorManager)
        g_pEditorManager = new EditorManager;
    return g_pEditorManager;
}

void EditorManager::destroyInstance()
{
    delete g_pEditorManager;
    g_pEditorManager = nullptr;
}

QList<IEditor *> EditorManager::getEditors() const
{
    QList<IEditor *> lsResult;
    for (const QPointer<IEditor> &pEditor : m_lsEditors) {
        if (pEditor)
            lsResult << pEditor.data();
    }
    return lsResult;
}

IEditor *EditorManager::getEditorOfDocument(IDocument *pDocument) const
{
    if (!pDocument)
        return nullptr;
    for (IEditor *pEditor : getEditors()) {
        if (pEditor->getDocument() == pDocument)
            return pEditor;
    }
    return nullptr;
}

void EditorManager::addEditor(IEditor *pEditor)
{
    if (!pEditor || getEditors().contains(pEditor))
        return;
    m_lsEditors.append(pEditor);
    connect(pEditor, &QObject::destroyed, this, [this] { m_lsEditors.removeAll(QPointer<IEditor>()); });
    emit editorAdded(pEditor);
}

void EditorManager::activateEditor(IEditor *pEditor)
{
    if (pEditor == m_pActiveEditor || m_bActivating)
        return;
    if (pEditor && !getEditors().contains(pEditor))
        return;
    m_bActivating = true;
    // The document left behind finishes its edits in progress while its
    // fields are still the ones shown, without waiting and without a
    // question: activation comes from inside a window's showing, which must
    // not run events. What its page sends back lands in its own history,
    // and every act on it finishes again first. A document on its way out
    // was finished by the act that closes it.
    IDocument *pLeft = m_pActiveEditor ? m_pActiveEditor->getDocument() : nullptr;
    if (pLeft && pEditor && pEditor->getDocument() != pLeft && !pLeft->isClosing())
        IDocument::finishEditingOf({pLeft}, IDocument::Finish::Leaving);
    if (pEditor)
        emit pEditor->aboutToActivate();
    QPointer<IEditor> pPrevious = m_pActiveEditor;
    m_pActiveEditor = pEditor;
    if (pPrevious)
        emit editorDeactivated(pPrevious);
    if (pEditor) {
        if (IDocument *pDocument = pEditor->getDocument())
            DocumentManager::getInstance()->getUndoGroup()->setActiveStack(pDocument->getUndoStack());
        emit editorActivated(pEditor);
    }
    m_bActivating = false;
}

void EditorManager::closeEditorsOfDocument(IDocument *pDocument)
{
    for (IEditor *pEditor : getEditors()) {
        if (pEditor->getDocument() != pDocument)
            continue;
        emit pEditor->documentUnloading();
        if (m_pActiveEditor == pEditor) {
            m_pActiveEditor = nullptr;
            emit editorDeactivated(pEditor);
        }
        m_lsEditors.removeAll(pEditor);
        emit editorClosed(pEditor);
        delete pEditor;
    }
}

void EditorManager::discardEditor(IEditor *pEditor)
{
    if (!pEditor || !getEditors().contains(pEditor))
        return;
    if (m_pActiveEditor == pEditor) {
        m_pActiveEditor = nullptr;
        emit editorDeactivated(pEditor);
    }
    m_lsEditors.removeAll(pEditor);
    emit editorClosed(pEditor);
    pEditor->deleteLater();
}
