#pragma once

#include "model/elements/muautoshape.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QPushButton;
class QVBoxLayout;

// One entry of a gallery: a button with its id, or a section label.
struct MUGalleryItem {
    enum Kind { Label = 0, Button = 1 };
    int nKind = Button;
    QWidget* pWidget = nullptr;
    int nId = -1;
};

// A popup of icon buttons in a fixed number of columns, optionally split
// into titled sections. A click reports the button's id and closes it.
class MUGalleryMenu : public QWidget
{
    Q_OBJECT
public:
    explicit MUGalleryMenu(QWidget* parent = nullptr);
    ~MUGalleryMenu() override;

    // Applies to the buttons added afterwards.
    void setColumns(int n);
    int getColumns() const { return m_nColumns; }
    // text is the tooltip; the icon needs at least one size. The button is
    // the icon's size plus one pixel on every side.
    void addItem(const QIcon& icon, const QString& text, int id);
    // Starts a new section: the label, then a new grid from column 0.
    void addLabel(const QString& text);
    // Moves the menu by the popup placement rule; does not show it.
    void position(const QPoint& pos, const QSize& size);

    const QList<MUGalleryItem>& items() const { return m_lsItems; }

signals:
    void itemSelected(int nId);

private slots:
    void onItemSelected();

private:
    int m_nColumns = 1;
    int m_nCol = -1;
    int m_nRow = 0;
    QList<MUGalleryItem> m_lsItems;
    QGridLayout* m_pGridLayout = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
};

// The section of one shape group: a dark title band over 32 x 32 shape
// buttons, six per row, packed to the left.
class MUShapeMenuGroupPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBandHeight = 25;
    static constexpr int kColumns = 6;

    MUShapeMenuGroupPane(QWidget* parent, MUAutoShape::AutoShapeGroup group);

    void createLayout();
    QString getGroupName() const { return m_strGroupName; }
    const QList<QPushButton*>& buttons() const { return m_lsButtons; }

signals:
    void onShapeButtonClicked(int nShapeId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPushButton*> m_lsButtons;
    QString m_strGroupName;
};

// The menu of predefined shapes, one pane per shape group; a click reports
// the shape type to insert.
class MUShapeMenu : public QWidget
{
    Q_OBJECT
public:
    explicit MUShapeMenu(QWidget* parent = nullptr);

    void position(const QPoint& pos, const QSize& size);
    QList<MUShapeMenuGroupPane*> panes() const;

signals:
    void insertShape(int nShapeId);
};
