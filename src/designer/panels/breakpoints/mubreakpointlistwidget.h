#pragma once

#include <QListWidget>
#include <QPair>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QVector>

// The layouts of one direction as rows of size ranges: a breakpoint's size,
// a connector and the next larger size ("..." for the largest). Choosing a
// row does nothing here; owners listen to currentRowChanged.
class MUBreakpointListWidget : public QListWidget
{
    Q_OBJECT
public:
    // Row data: the breakpoint's size and the next size, as text.
    static constexpr int SizeRole = Qt::UserRole + 1;
    static constexpr int NextSizeRole = Qt::UserRole + 2;

    // nOrientation: 0 widths, 1 heights; any other value selects no row.
    MUBreakpointListWidget(QWidget *pParent, int nOrientation);

    // Adds a final "Remove" row at the next reloadContent.
    void enableRemoveItem(bool bEnable) { m_bRemoveItem = bEnable; }
    int getOrientation() const { return m_nOrientation; }

    // Rebuilds the rows from (id, size) pairs in size order; the row whose
    // id is current's id of this direction is selected (not made current).
    virtual void reloadContent(const QVector<QPair<int, int>> &lsBreakpoints, const QPair<int, int> &current);

private:
    int m_nOrientation = 0;
    bool m_bRemoveItem = false;
};

// Paints a breakpoint row as "size  <connector>  next size", and the remove
// row as its centred text. Rows are 24 pixels high.
class MUBreakpointItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit MUBreakpointItemDelegate(QObject *pParent);

    void paint(QPainter *pPainter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPixmap m_pixConnector;
};
