#pragma once

#include "editors/muplaintextedit.h"

#include <QColor>
#include <QMap>
#include <QPointer>
#include <QTextDocument>
#include <memory>

class MUSyntaxHighlighter;
class QTextBlock;
struct MUCodeEditPrivate;

// The code editor: a completing plain text editor with a line-number and
// fold-mark side bar, brace folding, brace matching, tab indentation keys,
// sixteen colours, four options and a zoom in which 100 percent is a
// 16-pixel font. Takes ownership of the highlighter given to setHighlighter.
class MUCodeEdit : public MUPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(bool lineNumbersVisible READ isLineNumbersVisible WRITE setLineNumbersVisible)
    Q_PROPERTY(bool textWrapEnabled READ isTextWrapEnabled WRITE setTextWrapEnabled)
    Q_PROPERTY(bool bracketsMatchingEnabled READ isBracketsMatchingEnabled WRITE setBracketsMatchingEnabled)
    Q_PROPERTY(bool codeFoldingEnabled READ isCodeFoldingEnabled WRITE setCodeFoldingEnabled)
public:
    enum ColorComponent {
        Background,
        Normal,
        Comment,
        Number,
        String,
        Operator,
        Identifier,
        Keyword,
        BuiltIn,
        Sidebar,
        LineNumber,
        Cursor,
        Marker,
        BracketMatch,
        BracketError,
        FoldIndicator
    };
    Q_ENUM(ColorComponent)

    static QColor sColorBackground;
    static QColor sColorNormal;
    static QColor sColorComment;
    static QColor sColorNumber;
    static QColor sColorString;
    static QColor sColorOperator;
    static QColor sColorIdentifier;
    static QColor sColorKeyword;
    static QColor sColorBuiltIn;
    static QColor sColorSidebar;
    static QColor sColorLineNumber;
    static QColor sColorCursor;
    static QColor sColorMarker;
    static QColor sColorBracketMatch;
    static QColor sColorBracketError;
    static QColor sColorFoldIndicator;

    explicit MUCodeEdit(QWidget* parent = nullptr);
    ~MUCodeEdit() override;

    // Component value 0 to 15 to its default colour.
    static QMap<int, QColor> getDefaultColorMap();
    void setColor(ColorComponent eComponent, QColor const& color);
    // Invalid for a highlighter component while no highlighter is installed.
    QColor getColor(ColorComponent eComponent) const;
    void resetColor();

    // Deletes the previous highlighter; the completion words become the new
    // one's keywords and known identifiers, and every colour its default.
    void setHighlighter(MUSyntaxHighlighter* pHighlighter);
    MUSyntaxHighlighter* getHighlighter() const;
    QStringList getKeywords() const;
    void setKeywords(QStringList const& lsKeywords);
    QStringList getKnownIds() const;
    void setKnownIds(QStringList const& lsIds);

    bool isLineNumbersVisible() const;
    bool isTextWrapEnabled() const;
    bool isBracketsMatchingEnabled() const;
    bool isCodeFoldingEnabled() const;

    void setFontSize(int nPixels);
    int getZoom() const;

    // Lines are numbered from 1.
    bool isFoldable(int nLine) const;
    bool isFolded(int nLine) const;

    virtual QString getFunctionContent() const;

signals:
    void editingFinished();
    void zoomChanged(int percentage);

public slots:
    void updateSidebar();
    void mark(QString strText, Qt::CaseSensitivity eCaseSensitivity);
    void mark(QString strText);
    void setBracketsMatchingEnabled(bool bEnabled);
    void setCodeFoldingEnabled(bool bEnabled);
    void setLineNumbersVisible(bool bVisible);
    void setTextWrapEnabled(bool bEnabled);
    void fold(int nLine);
    void unfold(int nLine);
    void toggleFold(int nLine);
    void zoomTo(int nPercentage);

public:
    // Finds strText from the cursor on and, when nothing follows, from the
    // other end of the document (the start, or the end going backward).
    bool findWrapping(const QString &strText, QTextDocument::FindFlags flags);
    // A zoom box's text such as "150%"; false, changing nothing, when it
    // holds no number.
    bool zoomToText(const QString &strText);

protected:
    virtual bool processTabKey(int nKey);
    virtual bool processSlashKey(int nKey);
    virtual bool processReturnKey(int nKey);
    virtual bool processDeleteKey(int nKey);

    bool processSpecialKey(int nKey) override;
    void updateSettingActions() override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private slots:
    void updateCursor();
    void updateSidebar(QRect const& rect, int nDy);

private:
    void refreshFold(int nStart, int nEnd);
    void applyStyleSheet();

    QPointer<MUSyntaxHighlighter> m_pHighlighter;
    std::unique_ptr<MUCodeEditPrivate> d;
};
