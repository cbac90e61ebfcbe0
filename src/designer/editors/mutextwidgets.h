#pragma once

#include "widgets/mufieldedits.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolBar;

// The two rows of text format controls that float above the text being
// edited. It is dragged by its empty parts. A click on it never takes the
// activation from the main window, so that the keyboard stays in the text
// the buttons act on: a window the window manager and the platform may
// activate on a press would race the canvas taking the keyboard back. Only
// a press into one of its fields (the font boxes) lets it take the
// keyboard, until it loses the activation again.
class MUTextFloatingTool : public QWidget, public MUFieldEditOwner
{
    Q_OBJECT
public:
    explicit MUTextFloatingTool(QWidget *pParent = nullptr);

    // The text editor takes what its font fields hold as their Return does.
    using MUFieldEditOwner::takeTypedBy;

    QToolBar *getUpperToolbar() const { return m_pUpperToolbar; }
    QToolBar *getLowerToolbar() const { return m_pLowerToolbar; }
    bool isDragging() const { return m_bDragging; }
    // Whether the window system may give the tool bar the keyboard now:
    // only while the author types into one of its fields.
    bool takesKeyboard() const;

public slots:
    // Ends any drag; the canvas takes the focus back either way.
    void stopDrag();

signals:
    void dragEnded();

protected:
    bool event(QEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;

private:
    void setTakesKeyboard(bool bTakes);

    QPoint m_ptPressOffset;
    bool m_bDragging = false;
    QToolBar *m_pUpperToolbar = nullptr;
    QToolBar *m_pLowerToolbar = nullptr;
};

// The popup in which the author types a link's address and text. Return in
// either field accepts it.
class InsertLinkDialog : public QWidget
{
    Q_OBJECT
public:
    explicit InsertLinkDialog(QWidget *pParent = nullptr);

    // The address back to "https://", the text to strText (the selected
    // words, which an unchanged or emptied text links as they stand); the
    // popup opens so until the next reset.
    void resetTextbox(const QString &strText = QString());
    QLineEdit *urlEdit() const { return m_pUrlEdit; }
    QLineEdit *textEdit() const { return m_pTextEdit; }

signals:
    // <a href="address">text</a>; the address as parsed, the text as typed.
    void linkCreated(const QString &strLinkTag);
    void canceled();

protected:
    void showEvent(QShowEvent *pEvent) override;

private slots:
    void onAccept();
    void onReject();

private:
    QLineEdit *m_pUrlEdit = nullptr;
    QLineEdit *m_pTextEdit = nullptr;
    // What the text field shows each time the popup opens.
    QString m_strStartText;
};

// The list of CSS list-style-type keywords of one list kind, each with a
// preview image; a click emits the keyword.
class ListStyleSelector : public QWidget
{
    Q_OBJECT
public:
    enum ListType { Bullet = 0, Numbering = 1 };

    explicit ListStyleSelector(ListType eType, QWidget *pParent = nullptr);
    ~ListStyleSelector() override;

    void setCurrentType(ListType eType);
    QListWidget *listWidget() const { return m_pListWidget; }
    QLabel *titleLabel() const { return m_pTitleLabel; }

signals:
    void listTypeChanged(const QString &strType);

private slots:
    void onItemClicked(QListWidgetItem *pItem);

private:
    void initItemList();
    QListWidgetItem *createItem(const QString &strName, const QString &strIcon);

    QListWidget *m_pListWidget = nullptr;
    QLabel *m_pTitleLabel = nullptr;
    QList<QListWidgetItem *> m_lsNumberingItems;
    QList<QListWidgetItem *> m_lsBulletItems;
};

class ListStyleItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *pPainter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static QColor colorSelected;
    static QColor colorMouseHover;
};

// A grid of characters that are awkward to type; a click emits the code
// point and hides the popup.
class SpecialCharSelector : public QWidget
{
    Q_OBJECT
public:
    explicit SpecialCharSelector(QWidget *pParent = nullptr);

    // Code point to English name, 241 entries.
    QMap<int, QString> createCharCodeMap() const;
    QListWidget *listWidget() const { return m_pListWidget; }

signals:
    void charSelected(int nCharCode);

private slots:
    void onItemClicked(QListWidgetItem *pItem);

private:
    QListWidget *m_pListWidget = nullptr;
};

class SpecialCharItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SpecialCharItemDelegate(QObject *pParent = nullptr);

    void paint(QPainter *pPainter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_colorSelected;
    QColor m_colorHover;
    QColor m_colorOutline;
    QFont m_fontChar;
};
