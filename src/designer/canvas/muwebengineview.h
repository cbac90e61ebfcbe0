#pragma once

#include <QPointer>
#include <QWebEngineView>

// A web view that reports when its content has been painted: while waiting
// (setWaitingRepaint(true)), each paint of the web engine's render widget
// is followed by a queued webContentRendered().
class MUWebEngineView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit MUWebEngineView(QWidget *parent = nullptr);

    void setWaitingRepaint(bool bWaiting);
    bool isWaitingRepaint() const { return m_bWaitingRepaint; }
    // The recognised render child, null until there is one.
    QObject *renderWidget() const { return m_pRenderWidget.data(); }

signals:
    void webContentRendered();
    // Raised directly on each paint while waiting.
    void requestCreateThumbnail();

protected:
    bool event(QEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    bool m_bWaitingRepaint = false;
    QPointer<QObject> m_pRenderWidget;
    QMetaObject::Connection m_connRendered;
};
