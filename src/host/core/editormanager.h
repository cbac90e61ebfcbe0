#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class IDocument;
#include "ieditor.h"

// The open editors in order and the one that is active.
class EditorManager : public QObject
{
    Q_OBJECT
public:
    static EditorManager *getInstance();
    static void destroyInstance();

    QList<IEditor *> getEditors() const;
    IEditor *activeEditor() const { return m_pActiveEditor.data(); }
    IEditor *getEditorOfDocument(IDocument *pDocument) const;

    // Takes ownership of the editor.
    void addEditor(IEditor *pEditor);
    // Emits the editor's aboutToActivate(), then editorDeactivated for the
    // previous editor and editorActivated for this one. Null deactivates.
    void activateEditor(IEditor *pEditor);
    // The editor's documentUnloading(), deactivation, then its deletion.
    void closeEditorsOfDocument(IDocument *pDocument);
    // For an editor whose document was deleted behind the host's back: it
    // leaves the list at once and is deleted from the event loop.
    void discardEditor(IEditor *pEditor);

signals:
    void editorActivated(IEditor *pEditor);
    void editorDeactivated(IEditor *pEditor);
    void editorAdded(IEditor *pEditor);
    void editorClosed(IEditor *pEditor);

private:
    explicit EditorManager(QObject *parent = nullptr);
    ~EditorManager() override;

    QList<QPointer<IEditor>> m_lsEditors;
    QPointer<IEditor> m_pActiveEditor;
    bool m_bActivating = false;
};
