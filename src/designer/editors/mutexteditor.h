#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

class InsertLinkDialog;
class ListStyleSelector;
class MUCanvas;
class MUColorSelector;
class MUComboBox;
class MUFontCombobox;
class MUHtmlEditDialog;
class MUTextFloatingTool;
class QAction;
class QColor;
class QMenu;
class QToolButton;
class SpecialCharSelector;

// The native side of editing a text element in place on the canvas page:
// every format request of the author becomes one page command (execCommand,
// passed to the page by the canvas), and the page's format reports show in
// the controls. It also builds the page's shortcut table and switches the
// host's Edit actions while text is edited. One per canvas.
class MUTextEditor : public QObject
{
    Q_OBJECT
public:
    explicit MUTextEditor(MUCanvas *pCanvas);
    ~MUTextEditor() override;

    // Makes every canvas build its text editor and routes the canvas's text
    // editing calls to it.
    static void installCanvasHooks();
    static void removeCanvasHooks();
    static MUTextEditor *of(const MUCanvas *pCanvas);

    void setEditing(bool bEditing);
    void setCurrentFormat(const QJsonObject &joFormat);
    // JSON array of {"cmd", "pattern"} for the page's own key handling.
    QString getShortcutsData() const;
    static QString normalizeShortcutPattern(const QString &strSequence);
    void updatePasteAction();
    bool isShowFloatToolbar() const;

    MUTextFloatingTool *getToolbar() const { return m_pToolbar; }
    MUFontCombobox *getFontFamilyCombobox() const { return m_pFontFamilyBox; }
    QMenu *getContextMenu() const { return m_pContextMenu; }

    // For tests and the screenshot tool.
    MUComboBox *getFontSizeCombobox() const { return m_pFontSizeBox; }
    // The pop-ups are made when first asked for (makePopups()).
    MUColorSelector *getTextColorSelector();
    MUColorSelector *getHighlightColorSelector();
    MUHtmlEditDialog *getHtmlDialog() const { return m_pHtmlDialog; }
    SpecialCharSelector *getSpecialCharSelector();
    InsertLinkDialog *getLinkDialog() const { return m_pLinkDialog; }
    ListStyleSelector *getBulletSelector();
    ListStyleSelector *getNumberingSelector();
    QMenu *getBulletMenu() const { return m_pBulletMenu; }
    QMenu *getNumberingMenu() const { return m_pNumberingMenu; }
    QToolButton *getBulletButton() const { return m_pBulletButton; }
    QToolButton *getNumberingButton() const { return m_pNumberingButton; }
    // The editor's own action of a page command or a "Text." id; the
    // others by their text ("Text Color", "Stop Editing", ...).
    QAction *action(const QString &strKey) const;
    QString currentFontFamily() const { return m_strCurrentFamily; }
    QString currentFontSize() const { return m_strCurrentSize; }
    // The selected words of the last format report; the link popup starts
    // from them.
    QString currentSelection() const { return m_strSelectedText; }

signals:
    void execCommand(const QString &cmdName, const QString &cmdValue = QString());

public slots:
    void copy();
    void cut();
    void paste();
    void pastePlainText();
    void onDelete();
    void selectAll();
    void doCommand(const QString &cmdName, const QString &cmdValue = QString());
    void editHtml(const QString &strHtml);
    void onSelectSpecialChar();
    void onInsertSpecialChar(int nCharCode);
    void showInsertLinkPopup();
    void onInsertHyperLink(const QString &strLinkTag);
    void onListTypeChanged(const QString &strType);
    void onRemoveFormat();
    void onFontFamilyTextEnter();
    void onFontFamilyActivated(const QString &strFamily);
    void onFamilyChanged(const QString &strFamily);
    void onFontSizeChanged(const QString &strSize);
    void onForegroundChanged(const QColor &color);
    void onHighlightColorChanged(const QColor &color);
    void onSelectTextColor();
    void onSelectHighlightColor();
    void onFontSizeEdited();
    void onExecEditorCommand(bool bChecked);
    void showFloatTools(bool bShow);

private slots:
    void hideToolbarIfNeeded();
    // The colour, special character and list style pop-ups, made once, when
    // text editing first starts or one is first asked for: a project opened
    // and not edited never shows them, and they take longer to make than
    // the rest of the editor.
    void makePopups();
    void onAddGoogleFont();

private:
    void initTools();
    QAction *makeAction(const QString &strText, const char *pszIcon, const char *pszCommand, bool bCheckable,
                        const char *pszId);
    // The action the host hands out for a registered id; ours when the host
    // has none.
    QAction *hostAction(const char *pszId, QAction *pFallback) const;
    void connectSignals();
    void disconnectSignals();
    void showPopup(QWidget *pPopup);

    QPointer<MUCanvas> m_pCanvas;
    MUTextFloatingTool *m_pToolbar = nullptr;
    MUColorSelector *m_pTextColorSelector = nullptr;
    MUColorSelector *m_pHighlightColorSelector = nullptr;
    MUHtmlEditDialog *m_pHtmlDialog = nullptr;
    SpecialCharSelector *m_pSpecialCharSelector = nullptr;
    InsertLinkDialog *m_pLinkDialog = nullptr;
    ListStyleSelector *m_pBulletSelector = nullptr;
    ListStyleSelector *m_pNumberingSelector = nullptr;
    QMenu *m_pBulletMenu = nullptr;
    QMenu *m_pNumberingMenu = nullptr;
    QToolButton *m_pBulletButton = nullptr;
    QToolButton *m_pNumberingButton = nullptr;
    MUComboBox *m_pFontSizeBox = nullptr;
    MUFontCombobox *m_pFontFamilyBox = nullptr;
    QMenu *m_pContextMenu = nullptr;

    QAction *m_pAlignLeft = nullptr;
    QAction *m_pAlignCenter = nullptr;
    QAction *m_pAlignRight = nullptr;
    QAction *m_pAlignJustify = nullptr;
    QAction *m_pBold = nullptr;
    QAction *m_pItalic = nullptr;
    QAction *m_pUnderline = nullptr;
    QAction *m_pStrikeThrough = nullptr;
    QAction *m_pSuperScript = nullptr;
    QAction *m_pSubScript = nullptr;
    QAction *m_pFloatToolbar = nullptr;
    QAction *m_pIncreaseIndent = nullptr;
    QAction *m_pDecreaseIndent = nullptr;
    QAction *m_pTextColor = nullptr;
    QAction *m_pHighlightColor = nullptr;
    QAction *m_pSpecialChar = nullptr;
    QAction *m_pInsertLink = nullptr;
    QAction *m_pRemoveFormat = nullptr;
    QAction *m_pEditHtml = nullptr;
    QAction *m_pBullets = nullptr;
    QAction *m_pNumbering = nullptr;
    QAction *m_pPastePlain = nullptr;
    QAction *m_pStopEditing = nullptr;

    QPointer<QAction> m_pCanvasCopy;
    QPointer<QAction> m_pCanvasCut;
    QPointer<QAction> m_pCanvasPaste;
    QPointer<QAction> m_pCanvasDelete;
    QPointer<QAction> m_pCanvasSelectAll;

    QString m_strCurrentFamily;
    QString m_strCurrentSize;
    // The selected words of the last format report.
    QString m_strSelectedText;
    QList<QMetaObject::Connection> m_lsControlConnections;
};
