#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPlainTextDocumentLayout>
#include <QVector>
#include <QWidget>

class MUCodeEdit;

// One line shown in the side bar.
struct BlockInfo {
    int position = 0; // top in viewport pixels
    int number = 0;   // from 1
    bool foldable : 1;
    bool folded : 1;
    BlockInfo() : foldable(false), folded(false) {}
};

// The code editor's left strip: line numbers and, with folding on, a fold
// column with an arrow beside each foldable line. The editor sizes it and
// fills its list (MUCodeEdit::updateSidebar); a click on an arrow folds or
// unfolds the line.
class SidebarWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarWidget(MUCodeEdit* pEditor);

    void setFoldIndicatorColor(QColor const& color);

    QVector<BlockInfo> lineNumbers;
    QColor backgroundColor;
    QColor lineNumberColor;
    QColor foldBackgroundColor;
    QColor indicatorColor;
    QFont font;
    int foldIndicatorWidth = 0;
    QPixmap rightArrowIcon;
    QPixmap downArrowIcon;
    bool iconsDirty = true;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    void drawIcons();
};

// The code editor's document layout; forceUpdate makes the scroll range
// follow lines hidden or shown by folding.
class ScriptDocLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT
public:
    explicit ScriptDocLayout(QTextDocument* pDocument);
    void forceUpdate();
};
