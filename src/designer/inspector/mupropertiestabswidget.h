#pragma once

#include "ui/mueditorconnections.h"

#include <QIcon>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QVector>
#include <QWidget>

class IEditor;
class MUDocument;
class MUEditor;
class MUInspector;
class MUTabPropertiesWidget;
class QDockWidget;

// The properties panel: five inspector tabs inside the "Properties" dock.
// It follows the active editor, keeps the dock title in step with the
// selection and hides every tab without a page to show. While no editor is
// active the dock is hidden; its visibility and raised state are stored
// then and restored when one becomes active (shown when never stored).
// A page's content is made the first time a selection shows the page; a
// collapsed one shown while the canvas of the project being opened has not
// drawn yet is made after the canvas has drawn.
class MUPropertiesTabsWidget : public QWidget
{
    Q_OBJECT
public:
    // pParent is the dock.
    explicit MUPropertiesTabsWidget(QWidget *pParent);

    MUTabPropertiesWidget *tabWidget() const { return m_pTabWidget; }
    QList<MUInspector *> inspectors() const;
    // Adds a tab with the label as tool tip; the new physical index.
    int addTab(QWidget *pPage, const QString &strLabel, const QIcon &icon);
    void updatePaneTitle();
    void updateVisibleTabs();
    // Makes ahead, one page per turn of the event loop, the content of the
    // pages a scene shows while nothing is selected, so that the first
    // project opened finds them made. Stops once an editor is active: it has
    // had the pages it shows made.
    void prepareScenePages();
    // Makes, one page per turn of the event loop, the content of the shown
    // pages that waited while the canvas drew the scene of the project
    // opened (MUInspector::isCanvasDrawing).
    void makeWaitingPages();

    // The panel for the dock table.
    static QWidget *createPanel(QDockWidget *pDock);

public slots:
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    void handleDocumentLoaded();
    virtual void handleDocumentChanged(QObject *pUpdateInfo);
    void handleDocumentClosing();
    void onToggleShowHide(bool bShow);
    void onPageChanged(int nPage);

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    QDockWidget *dock() const;
    void applyDockTitle();

    MUTabPropertiesWidget *m_pTabWidget = nullptr;
    QPointer<MUDocument> m_pDocument;
    QPointer<MUEditor> m_pEditor;
    MUEditorConnections m_editorConnections;
    QMetaObject::Connection m_connToggle;
    QMetaObject::Connection m_connCanvasDrawn;
    QPointer<QWidget> m_pRememberedPage;
    // The title before eliding, so that a resized dock re-elides it.
    QString m_strFullTitle;
    bool m_bTitleSet = false;
    // The title follows the selection once per command: a Select All of
    // thousands sends a message per element.
    bool m_bTitlePending = false;
};

// A tab widget whose tabs can be hidden without losing their place: a tab
// has a logical index among all tabs and, while shown, a physical one.
class MUTabPropertiesWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit MUTabPropertiesWidget(QWidget *pParent = nullptr);

    bool isTabVisible(int nLogical) const;
    // The page of a logical index, hidden or not.
    QWidget *tabWidget(int nLogical);
    void setTabVisible(int nLogical, bool bVisible);
    int logicalCount() const { return count() + m_lsHidden.size(); }
    const QVector<int> &hiddenIndices() const { return m_lsHidden; }

protected:
    void paintEvent(QPaintEvent *pEvent) override;
    void tabInserted(int nIndex) override;
    void tabRemoved(int nIndex) override;

private:
    void shiftHidden(int nPhysical, int nDelta);

    QVector<int> m_lsHidden;
    QVector<QWidget *> m_lsHiddenPages;
    QVector<QPair<QIcon, QString>> m_lsHiddenLabels;
    bool m_bInternal = false;
};

// Icon-only tabs with a notched rule under the current one.
class MUPropertiesTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit MUPropertiesTabBar(MUTabPropertiesWidget *pOwner);

protected:
    void paintEvent(QPaintEvent *pEvent) override;
    QSize tabSizeHint(int nIndex) const override;

private:
    MUTabPropertiesWidget *m_pOwner = nullptr;
};
