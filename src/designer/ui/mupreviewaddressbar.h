#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class IEditor;
class MUEditor;
class QLabel;
class QToolButton;

// The status bar's offer of the active editor's last preview address, shown
// whole (cut at its end where there is no room), with a button and a menu
// entry that copy it: the browser launcher may take the address and
// the browser still not start, and then the author opens it by hand. Shown
// for as long as the preview server answers that address (the editor's
// page set tells).
class MUPreviewAddressBar : public QWidget
{
    Q_OBJECT
public:
    explicit MUPreviewAddressBar(QWidget *pParent = nullptr);

    // The address on offer; empty while the bar is hidden.
    QUrl address() const { return m_urlShown; }

public slots:
    // Puts the address on the clipboard.
    void copyAddress();

private slots:
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    void refresh();

private:
    QPointer<MUEditor> m_pEditor;
    QMetaObject::Connection m_connEditor;
    QUrl m_urlShown;
    QLabel *m_pLabel = nullptr;
    QToolButton *m_pCopyButton = nullptr;
};
