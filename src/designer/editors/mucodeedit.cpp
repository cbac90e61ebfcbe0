/*
 * A code editor on top of a plain text edit, with syntax colours, line numbers, folding, bracket
 * matching, comment and indent keys, and zoom. Settings and cursor decorations are kept in
 * MUCodeEditPrivate, while the sidebar and the highlighter each keep their own colours. Two
 * methods bring the display up to date: updateSidebar works out the margin and the list of visible
 * lines, and updateCursor rebuilds the marks for the current line and the brackets. Setters whose
 * value shows there store it and then call the method concerned. Folding takes 1-based line
 * numbers, whereas Qt's block numbers start at 0.
 */
#include "editors/mucodeedit.h"

#include "editors/mulineindent.h"
#include "editors/musidebarwidget.h"
#include "editors/musyntaxhighlighter.h"
#include "editors/mutextblockdata.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// These are shared by all editors and read by getDefaultColorMap at the time of the call, so a
// change reaches an editor at its next resetColor.
QColor MUCodeEdit::sColorBackground(0xFF, 0xFF, 0xFF);
QColor MUCodeEdit::sColorNormal(0x00, 0x00, 0x00);
QColor MUCodeEdit::sColorComment(0xDD, 0x7E, 0x6B);
QColor MUCodeEdit::sColorNumber(0x11, 0x55, 0xCC);
QColor MUCodeEdit::sColorString(0x80, 0x00, 0x00);
QColor MUCodeEdit::sColorOperator(0x00, 0x00, 0x00);
QColor MUCodeEdit::sColorIdentifier(0x00, 0x00, 0x19);
QColor MUCodeEdit::sColorKeyword(0x00, 0x00, 0xFF);
QColor MUCodeEdit::sColorBuiltIn(0x00, 0x00, 0x00);
QColor MUCodeEdit::sColorSidebar(0xE3, 0xE4, 0xE5);
QColor MUCodeEdit::sColorLineNumber(0x00, 0x00, 0x00);
QColor MUCodeEdit::sColorCursor(0xD9, 0xEA, 0xD3);
QColor MUCodeEdit::sColorMarker(0xFF, 0xFF, 0x00);
QColor MUCodeEdit::sColorBracketMatch(0xFF, 0xD9, 0x66);
QColor MUCodeEdit::sColorBracketError(0xE0, 0x80, 0x80);
QColor MUCodeEdit::sColorFoldIndicator(0x00, 0x00, 0x00);

struct MUCodeEditPrivate {
    MUCodeEdit* editor = nullptr;
    ScriptDocLayout* layout = nullptr;
    SidebarWidget* sidebar = nullptr;
    bool showLineNumbers = true;
    bool textWrap = false;
    bool bracketsMatching = true;
    bool codeFolding = false;
    QColor cursorColor;
    QColor bracketMatchColor;
    QColor bracketErrorColor;
    // Filled anew by updateCursor: document positions of brackets that have a partner, two entries
    // per pair, and in the next list those without one.
    QList<int> matchPositions;
    QList<int> errorPositions;
    QColor backgroundColor;
    QColor normalColor;
};

namespace {

// Halves away from zero, as the zoom combo's percentages expect.
int roundHalfAway(double d)
{
    return static_cast<int>(std::lround(d));
}

} // namespace

MUCodeEdit::MUCodeEdit(QWidget* parent)
    : MUPlainTextEdit(parent)
    , d(new MUCodeEditPrivate)
{
    d->editor = this;
    // The layout goes in before the editor takes the document, so that the
    // editor connects to our layout rather than a replaced one.
    auto* pDocument = new QTextDocument(this);
    d->layout = new ScriptDocLayout(pDocument);
    pDocument->setDocumentLayout(d->layout);
    setDocument(pDocument);
    // Has to exist before resetColor and the first resize, since setColor and updateSidebar use it
    // without a check.
    d->sidebar = new SidebarWidget(this);

    QFont font = this->font();
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setFixedPitch(true);
    font.setPixelSize(16);
    font.setFamily(QStringLiteral("Courier New"));
    setFont(font);
    getCompleter()->popup()->setFont(font);
    setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));

    setLineWrapMode(QPlainTextEdit::NoWrap);
    updateSettingActions();
    resetColor();

    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &MUCodeEdit::updateCursor);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateSidebar(); });
    connect(this, &QPlainTextEdit::updateRequest, this,
            QOverload<QRect const&, int>::of(&MUCodeEdit::updateSidebar));

    // The copy keeps the monospace hint and fixed pitch, so a system without Monaco is still asked
    // for a fixed-pitch font. The editor starts at 12 px, which is 75 % zoom, as 16 px count as
    // 100 %.
    QFont small = font;
    small.setFamily(QStringLiteral("Monaco"));
    small.setPixelSize(12);
    setFont(small);
}

MUCodeEdit::~MUCodeEdit()
{
    delete m_pHighlighter.data();
}

QMap<int, QColor> MUCodeEdit::getDefaultColorMap()
{
    return {{Background, sColorBackground},     {Normal, sColorNormal},
            {Comment, sColorComment},           {Number, sColorNumber},
            {String, sColorString},             {Operator, sColorOperator},
            {Identifier, sColorIdentifier},     {Keyword, sColorKeyword},
            {BuiltIn, sColorBuiltIn},           {Sidebar, sColorSidebar},
            {LineNumber, sColorLineNumber},     {Cursor, sColorCursor},
            {Marker, sColorMarker},             {BracketMatch, sColorBracketMatch},
            {BracketError, sColorBracketError}, {FoldIndicator, sColorFoldIndicator}};
}

// Text and background go into one rule because setStyleSheet replaces the whole sheet; setting one
// alone would lose the other. The colours are written as #rrggbb, so any transparency is dropped.
void MUCodeEdit::applyStyleSheet()
{
    setStyleSheet(QStringLiteral("MUCodeEdit{color: %1; background-color: %2}")
                      .arg(d->normalColor.name(), d->backgroundColor.name()));
}

void MUCodeEdit::setColor(ColorComponent eComponent, QColor const& color)
{
    switch (eComponent) {
    case Background:
        d->backgroundColor = color;
        applyStyleSheet();
        d->sidebar->foldBackgroundColor = color;
        updateSidebar();
        break;
    case Normal:
        d->normalColor = color;
        applyStyleSheet();
        break;
    case Sidebar:
        d->sidebar->backgroundColor = color;
        updateSidebar();
        break;
    case LineNumber:
        d->sidebar->lineNumberColor = color;
        updateSidebar();
        break;
    case FoldIndicator:
        d->sidebar->setFoldIndicatorColor(color);
        updateSidebar();
        break;
    case Cursor:
        d->cursorColor = color;
        updateCursor();
        break;
    case BracketMatch:
        d->bracketMatchColor = color;
        updateCursor();
        break;
    case BracketError:
        d->bracketErrorColor = color;
        updateCursor();
        break;
    default:
        // What remains are colours that live in the highlighter. Without one the colour is
        // dropped, and getColor answers with an invalid QColor.
        if (m_pHighlighter) {
            m_pHighlighter->setColor(eComponent, color);
            updateCursor();
        }
        break;
    }
}

QColor MUCodeEdit::getColor(ColorComponent eComponent) const
{
    switch (eComponent) {
    case Background:
        return d->backgroundColor;
    case Normal:
        return d->normalColor;
    case Cursor:
        return d->cursorColor;
    case BracketMatch:
        return d->bracketMatchColor;
    case BracketError:
        return d->bracketErrorColor;
    case Sidebar:
        return d->sidebar->backgroundColor;
    case LineNumber:
        return d->sidebar->lineNumberColor;
    case FoldIndicator:
        return d->sidebar->indicatorColor;
    default:
        return m_pHighlighter ? m_pHighlighter->getColor(eComponent) : QColor();
    }
}

void MUCodeEdit::resetColor()
{
    const QMap<int, QColor> defaults = getDefaultColorMap();
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        setColor(static_cast<ColorComponent>(it.key()), it.value());
}

void MUCodeEdit::setHighlighter(MUSyntaxHighlighter* pHighlighter)
{
    // The editor owns the highlighter, so the old one is deleted, unless the same one is passed
    // again, which would then be used after its deletion.
    if (m_pHighlighter != pHighlighter)
        delete m_pHighlighter.data();
    m_pHighlighter = pHighlighter;
    if (pHighlighter)
        setSuggestionStrings(pHighlighter->getKeywords() + pHighlighter->getKnownIds());
    // Syntax colours are kept per highlighter, so a new one has to be given them; this also puts
    // colours set by hand back to the defaults.
    resetColor();
}

MUSyntaxHighlighter* MUCodeEdit::getHighlighter() const
{
    return m_pHighlighter.data();
}

QStringList MUCodeEdit::getKeywords() const
{
    return m_pHighlighter ? m_pHighlighter->getKeywords() : QStringList();
}

void MUCodeEdit::setKeywords(QStringList const& lsKeywords)
{
    if (m_pHighlighter)
        m_pHighlighter->setKeywords(lsKeywords);
}

QStringList MUCodeEdit::getKnownIds() const
{
    return m_pHighlighter ? m_pHighlighter->getKnownIds() : QStringList();
}

void MUCodeEdit::setKnownIds(QStringList const& lsIds)
{
    if (m_pHighlighter)
        m_pHighlighter->setKnownIds(lsIds);
}

void MUCodeEdit::mark(QString strText, Qt::CaseSensitivity eCaseSensitivity)
{
    if (m_pHighlighter)
        m_pHighlighter->mark(strText, eCaseSensitivity);
}

void MUCodeEdit::mark(QString strText)
{
    mark(strText, Qt::CaseInsensitive);
}

bool MUCodeEdit::isLineNumbersVisible() const
{
    return d->showLineNumbers;
}

bool MUCodeEdit::isTextWrapEnabled() const
{
    return d->textWrap;
}

bool MUCodeEdit::isBracketsMatchingEnabled() const
{
    return d->bracketsMatching;
}

bool MUCodeEdit::isCodeFoldingEnabled() const
{
    return d->codeFolding;
}

void MUCodeEdit::setLineNumbersVisible(bool bVisible)
{
    d->showLineNumbers = bVisible;
    updateSidebar();
    updateSettingActions();
}

void MUCodeEdit::setTextWrapEnabled(bool bEnabled)
{
    d->textWrap = bEnabled;
    setLineWrapMode(bEnabled ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    updateSettingActions();
}

void MUCodeEdit::setBracketsMatchingEnabled(bool bEnabled)
{
    d->bracketsMatching = bEnabled;
    updateCursor();
    updateSettingActions();
}

void MUCodeEdit::setCodeFoldingEnabled(bool bEnabled)
{
    d->codeFolding = bEnabled;
    updateSidebar();
    updateSettingActions();
}

void MUCodeEdit::updateSettingActions()
{
}

QString MUCodeEdit::getFunctionContent() const
{
    return toPlainText();
}

void MUCodeEdit::setFontSize(int nPixels)
{
    QFont font = this->font();
    font.setPixelSize(nPixels);
    setFont(font);
    getCompleter()->popup()->setFont(font);
    // The tab distance is in pixels and the popup has a font of its own, so neither follows
    // setFont; the sidebar's width is measured in the font as well.
    setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(QStringLiteral(" ")));
    updateSidebar();
}

void MUCodeEdit::zoomTo(int nPercentage)
{
    setFontSize(roundHalfAway(nPercentage * 16 / 100.0));
}

bool MUCodeEdit::findWrapping(const QString &strText, QTextDocument::FindFlags flags)
{
    if (find(strText, flags))
        return true;
    // The second search begins at the far end for the direction and so passes over the whole
    // document. If the text occurs nowhere, the cursor stays at that end.
    moveCursor(flags.testFlag(QTextDocument::FindBackward) ? QTextCursor::End : QTextCursor::Start);
    return find(strText, flags);
}

bool MUCodeEdit::zoomToText(const QString &strText)
{
    QString strNumber = strText;
    strNumber.remove(QLatin1Char('%'));
    bool bOk = false;
    const int nPercentage = strNumber.toInt(&bOk, 10);
    // Text that is no whole number, such as "abc", leaves the size as it was; "150%" and "150"
    // both zoom to 150.
    if (bOk)
        zoomTo(nPercentage);
    return bOk;
}

int MUCodeEdit::getZoom() const
{
    // Pixel sizes are whole numbers, so a zoom need not read back as it was set: 90 gives 14.4,
    // rounded to 14 px, and 14 * 100 / 16 = 87.5 is reported as 88.
    return roundHalfAway(QFontInfo(font()).pixelSize() * 100 / 16.0);
}

void MUCodeEdit::wheelEvent(QWheelEvent* pEvent)
{
    if (pEvent->modifiers() != Qt::ControlModifier) {
        MUPlainTextEdit::wheelEvent(pEvent);
        return;
    }
    const int nDelta = pEvent->angleDelta().y();
    // At most three pixels per event either way: a delta of 120 gives 3, 40 gives 2, -120 gives -6
    // raised to -3, and anything under 20 in size gives 0.
    const int nStep = nDelta > 79 ? 3 : std::max(nDelta / 20, -3);
    const int nSize = std::clamp(font().pixelSize() + nStep, 8, 64);
    setFontSize(nSize);
    emit zoomChanged(roundHalfAway(nSize * 100 / 16.0));
    pEvent->accept();
}

void MUCodeEdit::focusOutEvent(QFocusEvent* pEvent)
{
    emit editingFinished();
    MUPlainTextEdit::focusOutEvent(pEvent);
}

void MUCodeEdit::resizeEvent(QResizeEvent* pEvent)
{
    MUPlainTextEdit::resizeEvent(pEvent);
    updateSidebar();
}

// Side bar and folding

void MUCodeEdit::updateSidebar(QRect const&, int nDy)
{
    // A request with nDy 0 is a mere repaint, such as a blinking cursor; the text has not
    // scrolled, so the list is kept.
    if (nDy != 0)
        updateSidebar();
}

void MUCodeEdit::updateSidebar()
{
    SidebarWidget* pSidebar = d->sidebar;
    if (!d->showLineNumbers && !d->codeFolding) {
        pSidebar->hide();
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    pSidebar->foldIndicatorWidth = 0;
    pSidebar->font = font();
    pSidebar->show();

    const QFontMetrics metrics(font());
    const int nLetter = metrics.horizontalAdvance(QLatin1Char('w'));
    int nWidth = 0;
    if (d->showLineNumbers) {
        // The width keeps one place to spare: up to 10 lines take 2 places, 11 to 100 take 3, 101
        // to 1000 take 4. The limit is 64 bits wide because it can grow past the range of an int.
        int nPlaces = 2;
        for (qint64 nLimit = 10; blockCount() > nLimit; nLimit *= 10)
            ++nPlaces;
        nWidth = nPlaces * nLetter;
    }
    if (d->codeFolding) {
        pSidebar->foldIndicatorWidth = std::max(metrics.lineSpacing(), nLetter);
        nWidth += pSidebar->foldIndicatorWidth;
    }
    setViewportMargins(nWidth + 1, 0, 0, 0);
    pSidebar->setGeometry(1, 1, nWidth, height() - 2);

    pSidebar->lineNumbers.clear();
    const QRectF visible(1, 1, nWidth, height() - 2);
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        // Blocks hidden by a fold get no entry, so the numbers jump from the fold's first line to
        // its closing one.
        if (!block.isVisible())
            continue;
        const QRectF rect = blockBoundingGeometry(block).translated(offset);
        if (rect.top() > visible.bottom())
            break;
        if (!rect.intersects(visible))
            continue;
        BlockInfo info;
        info.position = static_cast<int>(rect.top());
        info.number = block.blockNumber() + 1;
        info.foldable = d->codeFolding && isFoldable(info.number);
        info.folded = d->codeFolding && isFolded(info.number);
        pSidebar->lineNumbers.append(info);
    }
    pSidebar->update();
}

bool MUCodeEdit::isFoldable(int nLine) const
{
    const QTextBlock block = document()->findBlockByNumber(nLine - 1);
    const int nClosing = findClosingConstruct(block);
    if (nClosing < 0)
        return false;
    return document()->findBlock(nClosing).blockNumber() > nLine;
}

bool MUCodeEdit::isFolded(int nLine) const
{
    // The 1-based nLine is at the same time the 0-based number of the line after it. A line counts
    // as folded when that next line is hidden; the last line has none and is never folded.
    const QTextBlock next = document()->findBlockByNumber(nLine);
    return next.isValid() && !next.isVisible();
}

void MUCodeEdit::refreshFold(int nStart, int nEnd)
{
    // nEnd can lie past the last character or, when unfold finds no closing construct, before
    // nStart; hence the two limits.
    nEnd = std::min(nEnd, document()->characterCount());
    document()->markContentsDirty(nStart, std::max(0, nEnd - nStart));
    updateSidebar();
    viewport()->update();
    d->layout->forceUpdate();
}

void MUCodeEdit::fold(int nLine)
{
    const QTextBlock block = document()->findBlockByNumber(nLine - 1);
    const int nClosing = findClosingConstruct(block);
    if (nClosing < 0)
        return;
    const QTextBlock closing = document()->findBlock(nClosing);
    // A construct closing on its own line has nothing to hide; walking on
    // would hide the rest of the document.
    if (closing.blockNumber() <= block.blockNumber())
        return;
    // The closing line stays visible. A line count of 0 takes the hidden blocks out of the lines
    // that the scroll range is built on.
    for (QTextBlock hide = block.next(); hide.isValid() && hide != closing; hide = hide.next()) {
        hide.setVisible(false);
        hide.setLineCount(0);
    }
    refreshFold(block.position(), nClosing + 1);
}

void MUCodeEdit::unfold(int nLine)
{
    const QTextBlock block = document()->findBlockByNumber(nLine - 1);
    if (!block.isValid())
        return;
    int nEnd = findClosingConstruct(block) + 1;
    QTextBlock show = block.next();
    if (show.isValid() && !show.isVisible()) {
        // Opens the whole run of hidden lines instead of stopping at the closing construct, so the
        // lines can be brought back after that construct has been edited away. Folds nested inside
        // open along with it.
        for (; show.isValid() && !show.isVisible(); show = show.next()) {
            show.setVisible(true);
            // fold set the count to 0; the true count comes back from the block's layout, which
            // can hold several lines when the text is wrapped.
            show.setLineCount(show.layout() ? show.layout()->lineCount() : 1);
            nEnd = show.position() + show.length();
        }
    }
    refreshFold(block.position(), nEnd);
}

void MUCodeEdit::toggleFold(int nLine)
{
    if (isFolded(nLine))
        unfold(nLine);
    else
        fold(nLine);
}

// Keys and decorations

bool MUCodeEdit::processSpecialKey(int nKey)
{
    switch (nKey) {
    case Qt::Key_Return:
        return processReturnKey(nKey);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return processTabKey(nKey);
    case Qt::Key_Slash:
        return processSlashKey(nKey);
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return processDeleteKey(nKey);
    default:
        return false;
    }
}

bool MUCodeEdit::processTabKey(int nKey)
{
    return indentSelectedLines(this, nKey == Qt::Key_Backtab);
}

bool MUCodeEdit::processSlashKey(int)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return false;
    QString strText = cursor.selectedText();
    // Four characters at least: in "/*/" the markers overlap and are no pair.
    if (strText.size() >= 4 && strText.startsWith(QLatin1String("/*"))
        && strText.endsWith(QLatin1String("*/")))
        strText = strText.mid(2, strText.size() - 4);
    else
        strText = QLatin1String("/*") + strText + QLatin1String("*/");
    // selectedText separates lines with U+2029, which has to become a newline again. Inserting
    // over the selection replaces it in one undo step.
    cursor.insertText(strText.split(QChar::ParagraphSeparator).join(QLatin1Char('\n')));
    setTextCursor(cursor);
    return true;
}

bool MUCodeEdit::processReturnKey(int)
{
    QTextCursor cursor = textCursor();
    const int nStart = cursor.selectionStart();
    const QTextBlock block = document()->findBlock(nStart);
    const QString strLine = block.text();
    const int nLimit = nStart - block.position();
    int nTabs = 0;
    // Only tabs before the insertion point count: in a line starting with two tabs, a cursor after
    // the first one carries over one tab.
    while (nTabs < nLimit && nTabs < strLine.size() && strLine.at(nTabs) == QLatin1Char('\t'))
        ++nTabs;
    cursor.insertText(QLatin1Char('\n') + QString(nTabs, QLatin1Char('\t')));
    setTextCursor(cursor);
    return true;
}

bool MUCodeEdit::processDeleteKey(int)
{
    return false;
}

void MUCodeEdit::updateCursor()
{
    if (isReadOnly()) {
        setExtraSelections({});
        return;
    }
    d->matchPositions.clear();
    d->errorPositions.clear();
    QTextDocument* pDocument = document();
    const QTextCursor cursor = textCursor();
    // Brackets are looked up only in blocks that carry MUTextBlockData; in a block without it no
    // bracket is marked, not even as an error.
    if (d->bracketsMatching && dynamic_cast<MUTextBlockData*>(cursor.block().userData())) {
        const int p = cursor.position();
        auto pair = [this](int nAt, int nPartner) {
            if (nPartner >= 0)
                d->matchPositions << nAt << nPartner;
            else
                d->errorPositions << nAt;
        };
        // The character after the cursor goes first for an opening brace, the one before it for a
        // closing brace. With the cursor between "}" and "{" both tests hit and both braces are
        // looked up.
        if (pDocument->characterAt(p) == QLatin1Char('{'))
            pair(p, findClosingMatch(pDocument, p));
        else if (p > 0 && pDocument->characterAt(p - 1) == QLatin1Char('{'))
            pair(p - 1, findClosingMatch(pDocument, p - 1));
        // findOpeningMatch is given the position just after the brace, findClosingMatch that of
        // the brace itself.
        if (p > 0 && pDocument->characterAt(p - 1) == QLatin1Char('}'))
            pair(p - 1, findOpeningMatch(pDocument, p));
        else if (pDocument->characterAt(p) == QLatin1Char('}'))
            pair(p, findOpeningMatch(pDocument, p + 1));
    }

    QList<QTextEdit::ExtraSelection> lsSelections;
    QTextEdit::ExtraSelection line;
    line.cursor = cursor;
    // Qt draws a full-width selection only for a cursor that selects nothing.
    line.cursor.clearSelection();
    line.format.setBackground(d->cursorColor);
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    lsSelections << line;
    auto mark = [&](int nAt, QColor const& color) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(pDocument);
        selection.cursor.setPosition(nAt);
        selection.cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        selection.format.setBackground(color);
        lsSelections << selection;
    };
    for (int nAt : qAsConst(d->matchPositions))
        mark(nAt, d->bracketMatchColor);
    for (int nAt : qAsConst(d->errorPositions))
        mark(nAt, d->bracketErrorColor);
    setExtraSelections(lsSelections);
}
