#pragma once

#include "ui_browserwarningdlgui.h"

#include <QDialog>
#include <QItemDelegate>
#include <QList>
#include <QToolButton>

class QStandardItem;
class QStandardItemModel;
struct MUWarningInfo;

// The warning button of an inspector page title. Its holder assigns the
// warnings (records of the browser-warnings table, never freed here) and
// shows the button only while there are some; a click lists them.
class MUBrowserWarningsButton : public QToolButton
{
    Q_OBJECT
public:
    explicit MUBrowserWarningsButton(QWidget *pParent = nullptr);

    QList<MUWarningInfo *> m_lsWarnings;

    // Null until the first click that finds warnings.
    class MUBrowserWarningsDialog *dialog() const { return m_pDialog; }

public slots:
    void onButtonClicked();

private:
    MUBrowserWarningsDialog *m_pDialog = nullptr;
};

// Lists browser-compatibility warnings: the property and the browsers that
// lack or only partly support it; "Learn More" opens the feature's page on
// the compatibility reference site.
class MUBrowserWarningsDialog : public QDialog, public Ui_BrowserWarningDlgUI
{
    Q_OBJECT
public:
    explicit MUBrowserWarningsDialog(QWidget *pParent = nullptr);
    ~MUBrowserWarningsDialog() override;

    void processWarningsToDisplay(const QList<MUWarningInfo *> &lsWarnings);
    void show();
    QStandardItemModel *model() const { return m_pModel; }

    // Opens the reference page of the item's feature key; nothing without one.
    static void openWebSite(QStandardItem *pItem);

protected:
    void resizeEvent(QResizeEvent *pEvent) override;

private slots:
    void onSeeMoreButtonClicked();
    void onCloseButtonClicked();
    void updateActions();
    void onItemDoubleClicked(QModelIndex index);

private:
    QStandardItemModel *m_pModel = nullptr;
    QList<QMetaObject::Connection> m_lsConnections;
};

class MUBrowserWarningItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;
    void paint(QPainter *pPainter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
