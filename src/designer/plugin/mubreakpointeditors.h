#pragma once

#include <QIcon>
#include <QPair>
#include <QPointer>
#include <QVector>
#include <QWidget>

class MUBreakpointListWidget;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The popup in which the author types the size of a new breakpoint. It only
// reports the value; the responsive toolbar checks it.
class MUAddBreakpointEditor : public QWidget
{
    Q_OBJECT
public:
    explicit MUAddBreakpointEditor(QWidget *pParent);

    // Shows the popup for nType (0 horizontal, 1 vertical) with nValue,
    // centred under pAnchor (a widget), or above it near the screen's bottom.
    void startEdit(int nType, int nValue, QObject *pAnchor);
    int getType() const { return m_nType; }
    QSpinBox *getValueBox() const { return m_pValueBox; }

signals:
    void addHorizontalOK(int nWidth);
    void addVerticalOK(int nWidth);

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private slots:
    void onOK();
    void onCancel();

private:
    QLabel *m_pTitle = nullptr;
    QSpinBox *m_pValueBox = nullptr;
    QDialogButtonBox *m_pButtons = nullptr;
    int m_nType = 0;
};

// The layout selector of one direction: the range of the current layout in
// two boxes and a button that lists every layout of the direction, with a
// final "Remove" row.
class MUEditBreakpointEditor : public QWidget
{
    Q_OBJECT
public:
    // nOrientation: 0 horizontal, 1 vertical. menuArrow is the menu button's
    // icon, the style's down arrow when null: editors side by side share one,
    // as the style decodes its images again for each it hands out.
    MUEditBreakpointEditor(int nOrientation, QWidget *pParent, const QIcon &menuArrow = QIcon());

    // The start box is fixed for the size-0 breakpoint (0 or -1); an end of
    // -1 (the largest breakpoint) shows "..." disabled.
    void setValue(int nFirst, int nSecond);
    // Opens the list of (id, size) pairs with the current layout's row
    // selected; nothing for an empty list.
    void showMenu(const QVector<QPair<int, int>> &lsBreakpoints, const QPair<int, int> &current);
    void blockValueChangedSignals(bool bBlock);

    int getFirstValue() const;
    int getSecondValue() const;
    QSpinBox *getFirstSpin() const { return m_pFirstBox; }
    QSpinBox *getSecondSpin() const { return m_pSecondBox; }
    QPushButton *getMenuButton() const { return m_pMenuButton; }
    // The list of the last showMenu; null before.
    MUBreakpointListWidget *getList() const;
    QWidget *getListPopup() const { return m_pListPopup.data(); }

signals:
    void firstChanged();
    void secondChanged();
    void menuShowed();
    void menuItemSelected(int nIndex);

protected:
    void paintEvent(QPaintEvent *pEvent) override;

private:
    int m_nOrientation = 0;
    QLabel *m_pLabel = nullptr;
    QPushButton *m_pConnector = nullptr;
    QSpinBox *m_pFirstBox = nullptr;
    QSpinBox *m_pSecondBox = nullptr;
    QPushButton *m_pMenuButton = nullptr;
    QPointer<QWidget> m_pListPopup;
    QPointer<MUBreakpointListWidget> m_pList;
};
