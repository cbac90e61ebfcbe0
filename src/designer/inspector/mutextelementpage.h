#pragma once

#include "inspector/muabstractinspectorpage.h"

#include <QColor>
#include <QJsonObject>

#include <functional>

class MUColorPicker;
class MUComboBox;
class MUFontCombobox;
class MUOverrideLabel;
class MUSpinBox;
class MUText;
class QAction;
class QActionGroup;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// The form of the Text page, built in code.
class Ui_TextFormatPageUI
{
public:
    QVBoxLayout *verticalLayout;
    MUOverrideLabel *m_pLabelFontFamily;
    MUFontCombobox *m_pComboFontFamily;
    MUOverrideLabel *m_pLabelFontSize;
    QToolButton *m_pBtAddKeyframeFontSize;
    MUComboBox *m_pComboFontSize;
    QLabel *m_pLabelPx;
    MUOverrideLabel *m_pColorLabel;
    QToolButton *m_pBtAddKeyframeColor;
    MUColorPicker *m_pColorPicker;
    MUOverrideLabel *m_pHighlightColorLabel;
    QToolButton *m_pBtAddKeyframeHighlightColor;
    MUColorPicker *m_pHighlightColorPicker;
    QPushButton *m_pBtnMoreFont;
    QFrame *line;
    QFrame *line2;
    QFrame *line3;
    QGridLayout *gridLayout;
    MUOverrideLabel *m_pLabelWordSpace;
    QToolButton *m_pButtonAddKeyframeWordSpace;
    MUSpinBox *m_pSpinWordSpace;
    MUOverrideLabel *m_pLabelLineHeight;
    QToolButton *m_pButtonAddKeyframeLineHeight;
    MUSpinBox *m_pSpinLineHeight;
    MUOverrideLabel *m_pLabelLetterSpace;
    QToolButton *m_pButtonAddKeyframeLetterSpace;
    MUSpinBox *m_pSpinLetterSpace;
    MUOverrideLabel *m_pLabelTextIndent;
    QToolButton *m_pButtonAddKeyframeTextIndent;
    MUSpinBox *m_pSpinTextIndent;
    MUOverrideLabel *m_pRemoveOverrideText;
    QAction *m_pActBold;
    QAction *m_pActItalic;
    QAction *m_pActUnderline;
    QAction *m_pActStrikeOut;
    QAction *m_pActAlignLeft;
    QAction *m_pActAlignCenter;
    QAction *m_pActAlignRight;
    QAction *m_pActAlignJustify;
    QAction *m_pActAlignTop;
    QAction *m_pActAlignCenterVertical;
    QAction *m_pActAlignBottom;
    QAction *m_pActSubScript;
    QAction *m_pActSuperScript;

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};

// Font, size, colours, spacing, alignment and styles of the selected text
// boxes, divs and shapes; while the canvas edits a text, the same controls
// style the selection inside it through text-editor commands.
class MUTextElementPage : public MUAbstractInspectorPage, public Ui_TextFormatPageUI
{
    Q_OBJECT
public:
    // The kinds of inline formatting the text pass strips before a styling
    // command reaches the document.
    enum FormatCode {
        FormatTextOverride = 1,
        FormatFontFamily = 2,
        FormatFontSize = 3,
        FormatBold = 4,
        FormatLetterSpace = 5,
        FormatWordSpace = 6,
        FormatItalic = 7,
        FormatUnderline = 8,
        FormatStrikeOut = 9,
        FormatColor = 10,
        FormatHighlightColor = 11,
        FormatLineHeight = 12,
        FormatTextIndent = 13,
        FormatAlignment = 14
    };
    // Where the page queues a command with its format code; the text
    // command queue unless a test puts a spy in between.
    using CommandQueue = std::function<void(MUCommand *pCommand, int nFormatCode)>;
    static void setCommandQueue(CommandQueue fnQueue);

    explicit MUTextElementPage(QWidget *pParent = nullptr);
    ~MUTextElementPage() override;

    void handleDocumentChanged(QObject *pUpdateInfo) override;
    void updateCurrentValue() override;
    void updateUi();
    bool isEditingMode() const;
    // The family list takes the document's web fonts again.
    void reloadWebFonts();

    void setFontFamily(const QString &strFamily);
    void setFontSize(int nSize);
    void connectValueChangedSignals();

    // The lines of style and alignment buttons, top to bottom, and the strip
    // of override markers under each.
    QList<QToolBar *> toolBars() const { return m_lsToolBars; }
    QList<QWidget *> overrideStrips() const { return m_lsOverrideStrips; }
    QString shownFontFamily() const { return m_strFontFamily; }
    // The command the page waits for, null when none.
    MUCommand *waitingCommand() const { return m_pWaitingCommand; }

    MUOverrideLabel *m_pOverrideBold = nullptr;
    MUOverrideLabel *m_pOverrideItalic = nullptr;
    MUOverrideLabel *m_pOverrideUnderline = nullptr;
    MUOverrideLabel *m_pOverrideStrikeout = nullptr;
    MUOverrideLabel *m_pOverrideAlignLeft = nullptr;
    MUOverrideLabel *m_pOverrideAlignCenter = nullptr;
    MUOverrideLabel *m_pOverrideAlignRight = nullptr;
    MUOverrideLabel *m_pOverrideAlignJustify = nullptr;
    MUOverrideLabel *m_pOverrideAlignTop = nullptr;
    MUOverrideLabel *m_pOverrideAlignMiddle = nullptr;
    MUOverrideLabel *m_pOverrideAlignBottom = nullptr;

public slots:
    void onFontFamilyChanged(const QString &strFamily);
    void onFontSizeChanged(int nSize);
    void onColorChanged(const QColor &color);
    void onHighlightColorChanged(const QColor &color);
    void onWordSpaceChanged(int nValue);
    void onLetterSpaceChanged(int nValue);
    void onLineHeightChanged(int nValue);
    void onTextIndentChanged(int nValue);
    void onBold(bool bChecked);
    void onItalic(bool bChecked);
    void onUnderline(bool bChecked);
    void onStrikeout(bool bChecked);
    void onAlignmentChanged(QAction *pAction);
    void onVerticalAlignmentChanged(QAction *pAction);
    void onSubScript(bool bChecked);
    void onSuperScript(bool bChecked);
    void onFontSizeEdited();
    void onFontSizeSelected(int nIndex);
    void onFontFamilyActivated(const QString &strText);
    void onFontFamilyTextEnter();
    void onMoreFontButtonClicked();
    void onAddGoogleFont();
    void onRemoveTextOverride();
    void removeOverride();
    void submitAndWait(MUCommand *pCommand, int nParamToRemove);
    void onCommandSubmitted(MUCommand *pCommand);
    void submitEditCommand(const QString &strName, const QString &strValue);

private:
    // An element-mode edit of an animatable property (23 to 29).
    void changeValue(MU::ElementProperty eProperty, const QString &strText, int nParam, const QVariant &vParam,
                     const QVariant &vKey, int nFormatCode);
    // An element-mode edit of a flag, the family or an alignment.
    MUCommand *changeFlag(MU::ElementProperty eProperty, const QString &strText, int nParam, const QVariant &vParam,
                          MUCommand *pCommand = nullptr);
    void queue(MUCommand *pCommand, int nFormatCode);
    // True for the size the box shows, which an element-mode edit would not
    // change.
    bool isShownSizeAgain(int nSize) const;
    void showTextFormat(const QJsonObject &joFormat);
    void buildToolLines();
    // Inserts a line of buttons at nAt in the page's column and its marker
    // strip below it; a null action is a separator, which is returned; a
    // null marker marks nothing.
    QAction *addToolLine(const QList<QPair<QAction *, MUOverrideLabel *>> &lsButtons, int nAt);
    void updateToolSeparators();
    void setOverrideStripsShown(bool bShown);
    QList<MUOverrideLabel *> valueLabels() const;

    QList<QToolBar *> m_lsToolBars;
    QList<QWidget *> m_lsOverrideStrips;
    QAction *m_pStyleSeparator = nullptr;
    QAction *m_pAlignSeparator = nullptr;
    QActionGroup *m_pHAlignGroup = nullptr;
    QActionGroup *m_pVAlignGroup = nullptr;
    QString m_strFontFamily;
    MUCommand *m_pWaitingCommand = nullptr;
    // The size the size box shows, -1 when it is empty; shown again when a
    // size below 1 is typed.
    int m_nShownSize = -1;
    // The alignments shown, so that a click on the one already on is known.
    QAction *m_pShownHAlign = nullptr;
    QAction *m_pShownVAlign = nullptr;
    QList<QMetaObject::Connection> m_lsButtonConnections;
};
