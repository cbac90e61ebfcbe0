#pragma once

#include "ui/mueditorfollower.h"

#include <QScrollArea>

class IEditor;
class MUBreakpointListWidget;
class QLabel;
class QPushButton;

// The "Breakpoints" dock: the responsive layouts of the symbol being
// edited, a "Base Layout" button and one list per direction. A choice
// switches the canvas at once, outside the undo history; the project still
// reads modified, since the layout and stage size are saved with it.
class MUBreakpointsPanel : public QScrollArea, private MUEditorFollower
{
    Q_OBJECT
public:
    // pParent is the dock; its object name names the settings group.
    explicit MUBreakpointsPanel(QWidget *pParent);
    ~MUBreakpointsPanel() override;

    static QWidget *createPanel(class QDockWidget *pDock);

public slots:
    void onCurrentRowChanged(int nIndex);
    void onBaseLayoutSelected();
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    void handleDocumentLoaded();
    void handleDocumentChanged(QObject *pUpdateInfo);
    void handleDocumentClosing();

private:
    void reloadContent();
    void connectControls();
    void disconnectControls();
    class QDockWidget *dock() const;

    bool m_bReloadPending = false;
    QPushButton *m_pBaseLayoutButton = nullptr;
    MUBreakpointListWidget *m_pHorizontalList = nullptr;
    MUBreakpointListWidget *m_pVerticalList = nullptr;
    QLabel *m_pHorizontalCaption = nullptr;
    QLabel *m_pVerticalCaption = nullptr;
    QList<QMetaObject::Connection> m_lsControlConnections;
};
