#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

// Named areas of the window (docks, panels, the canvas) that follow the
// focused widget. Widgets are held weakly.
class ContextManager : public QObject
{
    Q_OBJECT
public:
    static ContextManager *getInstance();
    static void destroyInstance();

    static void registerContext(QWidget *pWidget, const QString &strId, const QString &strName);
    static void unregisterContext(QWidget *pWidget, const QString &strId);
    // Ids of the contexts that contain the focused widget, innermost first.
    static QStringList currentContexts();
    static QStringList registeredContexts();
    static QString contextName(const QString &strId);

signals:
    void contextChanged(const QStringList &lsContexts);

private:
    explicit ContextManager(QObject *parent = nullptr);
    void update();

    struct Context {
        QPointer<QWidget> pWidget;
        QString strId;
        QString strName;
    };
    QList<Context> m_lsContexts;
    QStringList m_lsCurrent;
};
