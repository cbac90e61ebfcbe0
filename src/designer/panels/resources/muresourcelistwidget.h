#pragma once

#include <QListWidget>
#include <QListWidgetItem>
#include <QPixmap>
#include <QStyledItemDelegate>

class MUFunction;
class MUResource;

// The data format of resources dragged out of the resources list: compact
// JSON text of an array of resource ids, e.g. [3,7].
constexpr char kResourceDragFormat[] = "murel-resource";

// The list of the resources panel: a press on empty space clears the
// selection, and the selected resources that can go onto the canvas are
// dragged out as kResourceDragFormat.
class MUResourceListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit MUResourceListWidget(QWidget *parent = nullptr);

    QMimeData *mimeData(const QList<QListWidgetItem *> lsItems) const override;
    // Icons 80 x 60, each 16 px further right and down; room left empty for
    // an item that cannot be dragged.
    QPixmap createDragPixmap(const QList<QListWidgetItem *> &lsItems) const;

protected:
    void mousePressEvent(QMouseEvent *pEvent) override;
    void startDrag(Qt::DropActions supportedActions) override;

private slots:
    void onItemPressed(QListWidgetItem *pItem);

private:
    bool m_bPressedOnItem = false;
};

// A list item that remembers whether its tooltip and icon were made.
class MUListWidgetItem : public QListWidgetItem
{
public:
    explicit MUListWidgetItem(int nType);
    bool isLoaded() const { return m_bLoaded; }
    void setLoaded(bool bLoaded) { m_bLoaded = bLoaded; }
    // By id (the user role).
    bool operator<(const QListWidgetItem &other) const override;

private:
    bool m_bLoaded = false;
};

class MUResourceListItem : public MUListWidgetItem
{
public:
    static constexpr int kType = 1001;
    explicit MUResourceListItem(MUResource *pResource);
    MUResource *getResourcePointer() const { return m_pResource; }

private:
    MUResource *m_pResource = nullptr;
};

class MUFunctionListItem : public MUListWidgetItem
{
public:
    static constexpr int kType = 1002;
    explicit MUFunctionListItem(MUFunction *pFunction);
    MUFunction *getFunctionPointer() const { return m_pFunction; }

private:
    MUFunction *m_pFunction = nullptr;
};

// Paints resource items on a checkerboard, in list and icon layouts, and
// gives them a rename editor that refuses characters no file name may hold.
class MUResourceViewItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit MUResourceViewItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *pPainter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *pParent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *pEditor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    static const char *nameRegExp() { return "^[^//\\\\:*?\"<>|]*$"; }
    // The delegate draws light names and grey selections: the list it paints
    // needs the dark ground of the other panels.
    static void darkenList(QAbstractItemView *pView);
};

// The rename editor of function items: empty or a JavaScript identifier.
class MUFunctionViewItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit MUFunctionViewItemDelegate(QObject *parent = nullptr);
    QWidget *createEditor(QWidget *pParent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

    static const char *nameRegExp() { return "^$|^[_$a-zA-Z][_$a-zA-Z0-9]*$"; }
};
