#pragma once

#include <QItemDelegate>
#include <QList>
#include <QPair>

class MUEventActionDialog;
class MUEventListener;
class QComboBox;

// The cell editors of the events dialog's action table: the action menu
// for "Action Type", a target list for "Target Object" and the parameter
// popup for "Params". Everything is found through the parent dialog.
class MUEventActionsDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    enum Column : int { ColumnActionType = 0, ColumnTarget = 1, ColumnParams = 2 };

    explicit MUEventActionsDelegate(QObject *parent);
    ~MUEventActionsDelegate() override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The target entries (text, id) of an action of that type.
    QList<QPair<QString, int>> targetEntries(MUEventListener *pListener) const;

private:
    MUEventActionDialog *dialog() const;
    MUEventListener *listenerOf(const QModelIndex &index) const;
    void openParamsEditor(MUEventListener *pListener, const QPoint &cell, int nCellHeight) const;
    QStringList labelNames(MUEventListener *pListener) const;
};
