#pragma once

#include "core/ieditor.h"
#include "plugin/mumdisubwindow.h"

#include <QList>
#include <QPointer>
#include <QUrl>

class QWidget;

// The window of one open project in the host's document area: its tab
// follows the document's name, modified state and file, its tab menu saves,
// shows the folder and closes, and activating it makes the document's undo
// stack the host's active one. Its resource folder is served for previews
// while it is loaded.
class MUEditor : public IEditor
{
    Q_OBJECT
public:
    MUEditor();
    // Deletes the sub-window and everything in it.
    ~MUEditor() override;

    // Null once the window is closed.
    MUMdiSubWindow *getSubWindow() const { return m_pSubWindow.data(); }
    // The widget that holds the editor's bars and canvas.
    QWidget *getContainer() const { return m_pContainer.data(); }

    // The canvas page with the web channel address as its one query item.
    static QUrl canvasPageUrl();

public slots:
    void initSystemMenu();
    // The author activated the window.
    void selfActivate();
    void onDocumentModifyChanged(bool bModify);
    void updateDocumentTabName();
    void onDocumentLoaded();
    void onDocumentUnloaded();
    // The host activated the editor.
    void activateDocumentTab();
    void openProjectFolder();
    void closeAll();
    void closeAllButThis();

private:
    void connectActivateTab();
    // Gives the main window this editor's modified mark and file.
    void applyToMainWindow();

    QPointer<MUMdiSubWindow> m_pSubWindow;
    QPointer<QWidget> m_pContainer;
    QList<QMetaObject::Connection> m_lsConnections;
    QMetaObject::Connection m_connActivateTab;
    bool m_bModifiedMark = false;
    QString m_strTabName;
    // The folder handed to the preview server, taken back on unloading.
    QString m_strServedFolder;
};

// Closes the open editors other than pKeep one at a time: each next one
// once the previous editor is destroyed. Stops at a document that refuses
// to close. Null closes all.
void closeAllEditorsBut(IEditor *pKeep);
