#pragma once

#include "widgets/muthumbnailgraphicsview.h"

#include <QIcon>
#include <QPair>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class MUCursorToolButton;
class MUCursorViewWidget;
class MUCusorPanel;
class MUDocument;
class QLabel;

// One CSS cursor of the picker: its icon and value.
using MUCursorEntry = QPair<QIcon, QString>;

// The tool button of the element's CSS cursor: shows the current value's
// icon and opens the cursor panel under itself. The owner connects the
// click to setDocument() and onPopup(); the button does neither by itself.
class MUCursorToolButton : public QToolButton
{
public:
    explicit MUCursorToolButton(QWidget* parent = nullptr);

    // An equal value changes nothing; another one changes the icon and the
    // panel's label together.
    void setValue(QString value);
    QString getValue() const { return m_strValue; }
    void setDocument(MUDocument* pDocument);
    // Selects the current value's cell and shows the panel under the button.
    void onPopup();
    MUCusorPanel* getCursorPane() const { return m_pCursorPane; }

private:
    QPointer<MUDocument> m_pDocument;
    QString m_strValue;
    MUCusorPanel* m_pCursorPane;
};

// The popup of the cursor button: "Value: " with the chosen value above the
// 5 x 5 grid of cursors. A pick changes the selected elements of the
// current scene by one command.
class MUCusorPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MUCusorPanel(QWidget* parent = nullptr);

    void setDocument(MUDocument* pDocument);
    MUDocument* getDocument() const;
    using QWidget::show;
    // Places the panel by the button (popup placement rule) and shows widget.
    void show(QWidget* widget, MUCursorToolButton* button);
    void setValue(QString value);

    QLabel* getValueLabel() const { return m_pValueLabel; }
    MUCursorViewWidget* getCursorView() const { return m_pCursorView; }
    MUCursorToolButton* getToolButton() const { return m_pToolButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MUCursorToolButton* m_pToolButton = nullptr;
    QLabel* m_pValueLabel = nullptr;
    QPointer<MUDocument> m_pDocument;
    MUCursorViewWidget* m_pCursorView = nullptr;
};

// The 5 x 5 grid of the panel, one 32 x 32 cell per cursor of the table.
class MUCursorViewWidget : public MUThumbnailGraphicsView
{
    Q_OBJECT
public:
    static constexpr int kRows = 5;
    static constexpr int kColumns = 5;

    // parent is the panel.
    explicit MUCursorViewWidget(QWidget* parent);

    // The table entry row x 5 + col; an empty entry past the end.
    static const MUCursorEntry& getPixmapinTable(int row, int col);
    // The icon of the first entry with exactly that value; null otherwise.
    static QIcon getIconfromValue(QString value);
    void setSelectedIconFromValue(QString value);

public slots:
    // Applies the cell's value to the selected elements, one undo step.
    void itemSelected(MUThumbnailGraphicsItem* item);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MUCusorPanel* m_pPanel;
};

// One cell of the cursor grid.
class MUCursorItem : public MUThumbnailGraphicsItem
{
public:
    MUCursorItem(MUCursorViewWidget* view, const QIcon& icon, const QString& value);

    QString getValue() const { return m_strValue; }
    QIcon getIcon() const { return m_icon; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QIcon m_icon;
    QString m_strValue;
    MUCursorViewWidget* m_pCursorView;
};
