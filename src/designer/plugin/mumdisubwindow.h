#pragma once

#include <QMdiSubWindow>
#include <QPointer>

class MUEditor;

// The MDI window of one editor. Closing it asks the editor's document first;
// a refusal keeps the window.
class MUMdiSubWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    MUMdiSubWindow(MUEditor *pEditor, QWidget *parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MUMdiSubWindow() override;

    MUEditor *getEditor() const { return m_pEditor.data(); }

protected:
    void closeEvent(QCloseEvent *pEvent) override;

private:
    QPointer<MUEditor> m_pEditor;
};
