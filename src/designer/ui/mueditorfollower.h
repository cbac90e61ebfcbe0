#pragma once

#include "ui/mueditorconnections.h"

#include <QPointer>

class IEditor;
class MUDocument;
class MUEditor;
class QDockWidget;

// What a dock's panel holds of the designer editor it follows: the editor,
// its document and the document signals taken from it. The panel hands
// its editorActivated and editorDeactivated calls on to this base, so that
// the docks agree on when an editor is taken or left and keep their dock
// state the same way.
class MUEditorFollower
{
protected:
    enum class Activation {
        Unchanged, // the editor already followed, or no designer editor again
        Left,      // no designer editor: the previous one is dropped with its document
        Followed,  // a new designer editor: connected, the dock's state restored
    };

    // For editorActivated: follows pEditor when it is a designer editor
    // other than the one followed, connecting its loaded, data-changed and
    // unloading signals to the receiver's slots.
    template <class Receiver, class Loaded, class Changed, class Unloading>
    Activation followActivated(IEditor *pEditor, QDockWidget *pDock, Receiver *pReceiver, Loaded fnLoaded,
                               Changed fnChanged, Unloading fnUnloading)
    {
        const Activation eActivation = takeEditor(pEditor);
        if (eActivation == Activation::Followed) {
            m_editorConnections.follow(followedEditor(), pReceiver, fnLoaded, fnChanged, fnUnloading);
            restoreDockState(pDock);
        }
        return eActivation;
    }

    // For editorDeactivated: when pEditor is the editor followed, drops its
    // signals, saves the dock's state and forgets the editor; the document
    // stays for the panel to clear. False for any other editor.
    bool leaveDeactivated(IEditor *pEditor, QDockWidget *pDock);

    QPointer<MUEditor> m_pEditor;
    QPointer<MUDocument> m_pDocument;
    MUEditorConnections m_editorConnections;

private:
    Activation takeEditor(IEditor *pEditor);
    IEditor *followedEditor() const;
    static void restoreDockState(QDockWidget *pDock);
};
