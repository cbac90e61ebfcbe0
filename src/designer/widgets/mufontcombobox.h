#pragma once

#include <QComboBox>
#include <QItemDelegate>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

class MUCanvas;
class MUColorPicker;
class MUDocument;
class MUFontResource;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QToolBar;
class QToolButton;

// An editable combo box of font families in three groups: the project's
// web fonts ("Google Fonts", then the "Add fonts..." command entry), "Web
// Safe Fonts" and "System Fonts". Entries carry the family in lower case
// under Qt::UserRole and their kind under Qt::UserRole + 1; group headers
// are marked "parent" and entries "child" under
// Qt::AccessibleDescriptionRole. Building and web-font refreshes run with
// signals blocked.
class MUFontCombobox : public QComboBox
{
    Q_OBJECT
public:
    enum FontKind { FontItem = 0, AddFontItem = 2 };

    explicit MUFontCombobox(QWidget* parent = nullptr);

    // Selects the first entry of the family, matched by its page name
    // (muPageFamilyName) without regard to case; with none, no entry is
    // current and the edit field shows family.
    void setCurrentFontFamily(const QString& family);
    // Refills the web-font group from the document's live font resources
    // and rebuilds the list, keeping the current text. Null does nothing.
    void reloadGoogleFontDocument(MUDocument* document);
    void reloadFontList();
    // Appends the family of the resource's web-font record; no rebuild.
    void addToListGoogleFontItem(MUFontResource* resource);
    void loadFonts();
    QStringList loadWebSafeFonts() const;
    QStandardItem* addGroupItem(const QString& title);
    QStandardItem* addFontChildItem(const QString& family, FontKind kind);

    QStringList getGoogleFonts() const { return m_lsGoogleFonts; }

    // The text editor of a canvas hands its family box in; a document load
    // on that canvas then reloads the box's web fonts. Null takes it out.
    static void setCanvasFontBox(MUCanvas* pCanvas, MUFontCombobox* pBox);

    // The "Add fonts..." entry of the current list; replaced by each rebuild.
    QStandardItem* m_pAddFontItem = nullptr;

private:
    QStandardItemModel* m_pModel = nullptr;
    QStringList m_lsGoogleFonts;
    QStringList m_lsWebSafeFonts;
    QStringList m_lsSystemFonts;
};

// Draws the font box's rows: headers plainly, separators as a gray line and
// each family in its own typeface where that can show Latin text.
class MuFontComboBoxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit MuFontComboBoxDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The font a family entry is drawn in (before its pixel size is set):
    // the family's own when it is installed and has Latin, else the list's;
    // the application font when the family's enlarged line height passes
    // twice the row height or it is drawn as "Segoe UI Emoji".
    static QFont entryFont(const QStyleOptionViewItem& option, const QString& strFamily, int nRowHeight);
    // Width of the text and line height + margin, at 1.5 x the font's size.
    static QSize rowSize(const QStyleOptionViewItem& option, const QString& strText, int nMargin);

private:
    int m_nMargin = 4;
};

// The same look for plain font lists (the web-fonts dialog's lists).
class MuFontListWidgetItemDelegate : public QStyledItemDelegate
{
public:
    explicit MuFontListWidgetItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_nMargin = 4;
};

// Adds the preset font sizes from 6 px up to nLargest px to pBox, as the
// "EditFontWidget" context translates them.
void addFontSizePresets(QComboBox* pBox, int nLargest);

// A font row: family, size, colour and bold / italic / underline /
// strike-out, one signal per property. Setters emit nothing.
class MUEditingFontWidget : public QWidget
{
    Q_OBJECT
public:
    enum ComponentId {
        FontFamilyCombo = 0,
        FontSizeCombo = 1,
        FontColorPicker = 2,
        SizeKeyframeButton = 3,
        ColorToolButton = 4,
        OnlineFontButton = 5
    };

    explicit MUEditingFontWidget(QWidget* parent = nullptr);

    void setFontFamily(const QString& strFamily);
    // -1 empties the field; a size outside the list is shown as given.
    void setFontSize(int nSize);
    void setFontColor(const QColor& color);
    void setFontBold(bool bBold);
    void setFontItalic(bool bItalic);
    void setFontUnderline(bool bUnderline);
    void setFontStrikeout(bool bStrikeout);

    // Null for an id outside the enumeration.
    QWidget* getComponent(ComponentId id) const;
    QToolBar* getFontToolBar() const { return m_pToolBar; }

    // The nine connections of the children, made by the constructor; an
    // owner drops them while it fills the row.
    void connectSignals();
    void disconnectSignals();

    QAction* m_pActBold = nullptr;
    QAction* m_pActItalic = nullptr;
    QAction* m_pActStrikeOut = nullptr;
    QAction* m_pActUnderline = nullptr;

signals:
    void familyChanged(const QString& strFamily);
    void sizeChanged(int nSize);
    void colorChanged(const QColor& color);
    void boldChanged(bool bBold);
    void italicChanged(bool bItalic);
    void underlineChanged(bool bUnderline);
    void strikeoutChanged(bool bStrikeout);
    void emitAddFont(bool b);

private slots:
    void onFontSizeEdited();
    void onFontSizeChanged(int nIndex);

private:
    MUFontCombobox* m_pFamilyBox = nullptr;
    QComboBox* m_pSizeBox = nullptr;
    QToolButton* m_pSizeKeyframeButton = nullptr;
    QToolButton* m_pColorButton = nullptr;
    QPushButton* m_pOnlineFontButton = nullptr;
    MUColorPicker* m_pColorPicker = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QList<QMetaObject::Connection> m_lsConnections;
    // The size last shown or reported, for a field that shows no list entry;
    // -1 for an empty field.
    int m_nShownSize = -1;
};
