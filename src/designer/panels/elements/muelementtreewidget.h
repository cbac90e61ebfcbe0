#pragma once

#include "widgets/mufieldedits.h"

#include <QByteArray>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QItemSelection>
#include <QTreeWidget>

#include <functional>

class MUDocument;
class MUElement;
class MUElementsPanel;
class MUScene;
class QDrag;

// Where dragged rows would land, relative to the row under the cursor. Held
// in column 0, role ElementTreeRoles::DragIndicator, of that row during a drag.
namespace ElementDragIndicator {
enum Flag : int {
    None = 0,
    AboveAtScene = 1,   // in front of the row's element, scene level
    BelowAtScene = 2,   // behind it at scene level, or after the list
    AboveInGroup = 4,   // in front of it, inside its group
    BelowInGroup = 8,   // behind it, inside its group
    AboveGroup = 16,    // in front of a group
    IntoGroup = 32,     // into the group, behind its children
    IntoGroupTop = 64,  // into the group or scene, in front of its children
};
// The flags whose landing place lies inside the row's element or its group.
constexpr int kInsideFlags = AboveInGroup | BelowInGroup | IntoGroup | IntoGroupTop;
} // namespace ElementDragIndicator

namespace ElementTreeRoles {
constexpr int Object = Qt::UserRole;            // the MUElement* (1 or 2 in the scene row's toggles)
constexpr int DragIndicator = Qt::UserRole + 1; // ElementDragIndicator flags
} // namespace ElementTreeRoles

template <typename T>
QList<T> reverseList(const QList<T> &ls)
{
    QList<T> lsReversed;
    lsReversed.reserve(ls.size());
    for (auto it = ls.crbegin(); it != ls.crend(); ++it)
        lsReversed.append(*it);
    return lsReversed;
}

// Paints the rows of the element tree: Show and Lock icons over the toggles,
// greyed names of locked elements and the drop indicator of a drag. Rows are
// 27 px tall; the drop positions of the tree count on it.
class MUTreeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 27;

    explicit MUTreeItemDelegate(QObject *pParent = nullptr);

    void paint(QPainter *pPainter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Only the name column gets an editor.
    QWidget *createEditor(QWidget *pParent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *pEditor, const QModelIndex &index) const override;
    void setModelData(QWidget *pEditor, QAbstractItemModel *pModel, const QModelIndex &index) const override;

public slots:
    void commitAndCloseEditor();

protected:
    // Return and Enter are the editor's own: its editingFinished commits
    // and closes it at once.
    bool eventFilter(QObject *pEditor, QEvent *pEvent) override;

private:
    QPixmap m_pixShow;
    QPixmap m_pixHide;
    QPixmap m_pixLock;
    QPixmap m_pixUnlock;
    // The editor whose name is being taken.
    QPointer<QWidget> m_pCommitting;
};

// The element tree of the Elements dock: the current scene of the symbol
// being edited as the top row and its elements below, frontmost first, with
// Show and Lock toggles. Tree selection and model selection follow each
// other; every edit becomes one command. Rows are dragged to reorder and
// regroup elements; only drags that this tree started are dropped.
class MUElementTreeWidget : public QTreeWidget, public MUFieldEditOwner
{
    Q_OBJECT
public:
    static const char *const kDragMimeType; // "elementpane/dragging-element"

    // pPanel is told of selection modes; it may be null.
    explicit MUElementTreeWidget(MUElementsPanel *pPanel, QWidget *pParent = nullptr);
    ~MUElementTreeWidget() override;

    // Rebuilds when the document changes to a non-null one.
    void setDocument(MUDocument *pDocument);
    MUDocument *document() const;
    // Empties the tree and forgets the document, without signals.
    void clearDocument();

    void reloadContent();
    // The model's selection onto row and its descendants; true when row or
    // one below it is selected.
    bool updateSelection(QTreeWidgetItem *pRow);
    // Rows gathered for the view's selection: consecutive rows of one
    // parent become one range, since the selection model compares every
    // range with every other.
    class RowRuns
    {
    public:
        void add(const QModelIndex &index);
        QItemSelection take();

    private:
        void close();
        QItemSelection m_selection;
        QModelIndex m_first;
        QModelIndex m_last;
    };
    // The rows of the model's selection at row and below, into rows; true
    // when row's element is selected.
    bool collectSelection(QTreeWidgetItem *pRow, RowRuns &rows) const;
    void keepSelection(QTreeWidgetItem *pRow, RowRuns &rows) const;
    // Every view update of the document; applies collected changes once, on
    // the closing message of a command.
    void handleDocumentChanged(QObject *pUpdateInfo);

    static MUElement *getElement(const QTreeWidgetItem *pRow);
    // Rows below pRow in display order, each followed by its descendants;
    // with null, the scene row followed by all rows.
    QList<QTreeWidgetItem *> getAllItems(QTreeWidgetItem *pRow) const;
    QTreeWidgetItem *rowOf(const MUElement *pElement) const;

    // Drop position on pRow for a cursor at ptPos (viewport pixels).
    int getElementDragIndicator(const QPoint &ptPos, QTreeWidgetItem *pRow, bool bLast) const;
    bool isAllowToDrop(MUElement *pTarget) const;

    // The elements a drag started on the row at ptPress would carry.
    QList<MUElement *> elementsToDrag(const QPoint &ptPress) const;
    // The drag payload and picture of those elements.
    QMimeData *createDragData(const QList<MUElement *> &lsElements) const;
    QPixmap createDragPixmap(const QList<MUElement *> &lsElements) const;

    // The name being typed in a row's editor.
    bool pendingEdit(QWidget *pField, PendingEdit &edit) const override;
    QString commitPendingEdit(QWidget *pField) override;
    bool takes(QWidget *pField) const override;
    // A row's editor names its element or scene: opened again on it.
    QVariant placeOf(QWidget *pField) const override;
    QWidget *reopen(const QVariant &place) override;

    // Test seam: while set, a drag is handed to it instead of being run.
    static std::function<void(QDrag *)> &dragRunner();

public slots:
    void itemDClicked(QTreeWidgetItem *pRow, int nColumn);
    void onItemSelectionChanged();
    void itemDataChanged(QTreeWidgetItem *pRow, int nColumn);
    void processItemExpanded(QTreeWidgetItem *pRow);
    void processItemCollapsed(QTreeWidgetItem *pRow);

protected:
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void dragEnterEvent(QDragEnterEvent *pEvent) override;
    void dragMoveEvent(QDragMoveEvent *pEvent) override;
    void dragLeaveEvent(QDragLeaveEvent *pEvent) override;
    void dropEvent(QDropEvent *pEvent) override;

private:
    MUScene *currentScene() const;
    void connectSignals();
    void disconnectSignals();
    // The rows of the element and its children under pParentRow, which is
    // not in the tree yet: expanded by restoreExpanded() once it is.
    void createChildItems(MUElement *pElement, QTreeWidgetItem *pParentRow);
    // Expands each row below pRow, and pRow, as its element was left.
    void restoreExpanded(QTreeWidgetItem *pRow);
    void switchPanelMode(bool bScene);
    void renameElement(QTreeWidgetItem *pRow, MUElement *pElement);
    // What tells the author that strName, asked for pElement, is a scene's
    // or an element's already; empty when it is free.
    QString nameTakenText(const MUElement *pElement, const QString &strName) const;
    void setVisibleAndLockChild(QTreeWidgetItem *pRow, int nColumn);
    void setVisibleAndLockParent(QTreeWidgetItem *pRow, int nColumn);
    void createElemSelectionAction(MUElement *pElement, class MUCommand *pCommand);
    // Decoded ids of a drag this tree started; false for any other data.
    bool readDragIds(const QMimeData *pData, QList<int> &lsIds) const;
    QList<MUElement *> elementsOfIds(const QList<int> &lsIds) const;
    // The target row and flags for a cursor at ptPos.
    QTreeWidgetItem *dropTarget(const QPoint &ptPos, int &nFlags) const;
    void setIndicator(QTreeWidgetItem *pRow, int nFlags);

    MUElementsPanel *m_pPanel = nullptr;
    QPointer<MUDocument> m_pDocument;
    bool m_bSelectionPending = false;
    bool m_bReloadPending = false;
    QPoint m_ptPress;
    QList<int> m_lsDraggedIds;
    // Marks drags started here; data without it is never dropped.
    QByteArray m_baDragToken;
    QList<QMetaObject::Connection> m_lsConnections;
};
