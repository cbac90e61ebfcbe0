/*
 * Links text editing on a canvas with its Qt controls: a floating tool bar, pop-ups, dialogs and a
 * context menu. Formatting controls end in doCommand, which focuses the canvas and emits
 * execCommand with a command name and a value. In the other direction the canvas calls in through
 * the function table that installCanvasHooks fills, and setCurrentFormat shows a reported format
 * in the controls. Most control signals are connected by that method, so they work from the first
 * report on. The last known font family and size are kept to hold back commands that would change
 * nothing.
 */
#include "editors/mutexteditor.h"

#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "canvas/mutextcommands.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muwebfontactions.h"
#include "core/actionmanager.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "editors/mutextwidgets.h"
#include "model/document/mudocument.h"
#include "model/util/iutils.h"
#include "widgets/webfonts/muaddgooglefontdialog.h"
#include "ui/mudesignerconstants.h"
#include "ui/iui.h"
#include "ui/iuiutils.h"
#include "widgets/mucolorpicker.h"
#include "widgets/mufontcombobox.h"
#include "editors/muhtmleditdialog.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QStandardItem>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

using namespace Designer::Constants;

namespace {

// The format actions the host knows by id, in the order of the page's
// shortcut table.
const char *const kFormatIds[] = {MU_TEXT_ALIGN_LEFT, MU_TEXT_ALIGN_HCENTER, MU_TEXT_ALIGN_RIGHT,
                                  MU_TEXT_ALIGN_JUSTIFY, MU_TEXT_BOLD, MU_TEXT_ITALIC,
                                  MU_TEXT_UNDERLINE, MU_TEXT_STRIKETHROUGH, MU_TEXT_SUPERSCRIPT,
                                  MU_TEXT_SUBSCRIPT};

// Gives the action of the command registered under the id, or null when there is no such command,
// so callers have to check the result.
QAction *proxyOf(const char *pszId)
{
    ContextAction *pCommand = ActionManager::getAction(QLatin1String(pszId));
    return pCommand ? pCommand->getAction() : nullptr;
}

// Hides or shows the command whichever registration is in force, so that
// a focus change while text is edited cannot bring it back.
void setCommandVisible(const char *pszId, bool bVisible)
{
    if (ContextAction *pCommand = ActionManager::getAction(QLatin1String(pszId)))
        pCommand->setVisible(bVisible);
}

// Refuses a size above the largest outright; QIntValidator would take it
// as intermediate while it has no more digits than the top.
class SizeValidator : public QIntValidator
{
public:
    using QIntValidator::QIntValidator;
    State validate(QString &strInput, int &nPos) const override
    {
        // With a top of 256, "300" has no more digits than the top and comes back as intermediate;
        // here it becomes invalid, so the last key is refused. toInt stands before bOk in the
        // condition because it is what sets it. An empty field converts to 0 and stays
        // intermediate, so the box can be cleared while typing.
        const State state = QIntValidator::validate(strInput, nPos);
        bool bOk = false;
        if (state == Intermediate && strInput.toInt(&bOk) > top() && bOk)
            return Invalid;
        return state;
    }
};

// The data role of a font box entry's kind.
constexpr int kFontKindRole = Qt::UserRole + 1;

} // namespace

MUTextEditor::MUTextEditor(MUCanvas *pCanvas)
    : QObject(pCanvas),
      m_pCanvas(pCanvas)
{
    // The canvas, when there is one, is the QObject parent of this editor, which is how of() finds
    // it again. The tool bar is made first because the dialogs below and the controls in initTools
    // take it as their parent. A null canvas is accepted: the controls are still built, but
    // execCommand is then not connected to a canvas here.
    m_pToolbar = new MUTextFloatingTool(pCanvas ? pCanvas->parentWidget() : nullptr);
    m_pToolbar->setObjectName(QStringLiteral("textFloatingTool"));
    if (pCanvas)
        connect(m_pToolbar, &MUTextFloatingTool::dragEnded, pCanvas, &MUCanvas::focusToMe);

    m_pHtmlDialog = new MUHtmlEditDialog(m_pToolbar, Qt::Dialog | Qt::WindowCloseButtonHint);
    m_pHtmlDialog->setWindowModality(Qt::WindowModal);
    m_pHtmlDialog->setWindowTitle(tr("Edit HTML"));
    m_pHtmlDialog->resize(600, 450);

    m_pLinkDialog = new InsertLinkDialog(m_pToolbar);
    m_pLinkDialog->setWindowFlags(Qt::Popup);

    initTools();

    if (pCanvas) {
        connect(this, &MUTextEditor::execCommand, pCanvas, &MUCanvas::execTextCommand);
        MUFontCombobox::setCanvasFontBox(pCanvas, m_pFontFamilyBox);
    }
}

MUTextEditor::~MUTextEditor()
{
    // Without a widget around the canvas the tool bar has no owner.
    if (m_pToolbar && !m_pToolbar->parent())
        delete m_pToolbar;
}

// ---- construction ----

QAction *MUTextEditor::makeAction(const QString &strText, const char *pszIcon, const char *pszCommand,
                                  bool bCheckable, const char *pszId)
{
    // The editor has to be the direct parent, since action() searches its direct children. The
    // command name is kept in the action's data, where onExecEditorCommand reads it. Actions
    // without a command name need a handler of their own, and those without an id are not
    // registered with the window.
    auto *pAction = new QAction(strText, this);
    if (pszIcon)
        pAction->setIcon(IUi::getInstance()->getIcon(QLatin1String(pszIcon), IUi::ImageSize16,
                                                     QStringLiteral(":/designer/images/")));
    if (pszCommand)
        pAction->setData(QLatin1String(pszCommand));
    pAction->setCheckable(bCheckable);
    if (pszId)
        ActionManager::registerAction(pAction, QLatin1String(pszId), m_pCanvas ? m_pCanvas->getContext() : nullptr,
                                      false);
    return pAction;
}

void MUTextEditor::makePopups()
{
    // The text colour selector stands for the whole set: once it exists, the other pop-ups do too,
    // and further calls return at once. A new pop-up therefore belongs in this method, not in a
    // separate lazy step. initTools must have run before, as the two list selectors go into the
    // menus it creates.
    if (m_pTextColorSelector)
        return;
    m_pTextColorSelector = new MUColorSelector(m_pToolbar);
    m_pTextColorSelector->setWindowFlags(Qt::Popup);
    m_pHighlightColorSelector = new MUColorSelector(m_pToolbar);
    m_pHighlightColorSelector->setWindowFlags(Qt::Popup);

    m_pSpecialCharSelector = new SpecialCharSelector(m_pToolbar);
    m_pSpecialCharSelector->setWindowFlags(Qt::Popup);
    m_pSpecialCharSelector->resize(500, 300);

    m_pBulletSelector = new ListStyleSelector(ListStyleSelector::Bullet);
    m_pBulletSelector->setFixedSize(160, 190);
    m_pNumberingSelector = new ListStyleSelector(ListStyleSelector::Numbering);
    m_pNumberingSelector->setFixedSize(170, 270);
    // The menu owns the list through its action.
    const auto addList = [](QMenu *pMenu, ListStyleSelector *pSelector) {
        auto *pWidgetAction = new QWidgetAction(pMenu);
        pWidgetAction->setDefaultWidget(pSelector);
        pMenu->addAction(pWidgetAction);
    };
    addList(m_pBulletMenu, m_pBulletSelector);
    addList(m_pNumberingMenu, m_pNumberingSelector);
}

MUColorSelector *MUTextEditor::getTextColorSelector()
{
    // This getter and the four below build the set on demand, so a caller may ask before text has
    // been edited.
    makePopups();
    return m_pTextColorSelector;
}

MUColorSelector *MUTextEditor::getHighlightColorSelector()
{
    makePopups();
    return m_pHighlightColorSelector;
}

SpecialCharSelector *MUTextEditor::getSpecialCharSelector()
{
    makePopups();
    return m_pSpecialCharSelector;
}

ListStyleSelector *MUTextEditor::getBulletSelector()
{
    makePopups();
    return m_pBulletSelector;
}

ListStyleSelector *MUTextEditor::getNumberingSelector()
{
    makePopups();
    return m_pNumberingSelector;
}

QAction *MUTextEditor::hostAction(const char *pszId, QAction *pFallback) const
{
    // Prefers the window's registered command over the editor's own action. The result can be null
    // when the command is not registered and the fallback is null as well.
    QAction *pProxy = proxyOf(pszId);
    return pProxy ? pProxy : pFallback;
}

void MUTextEditor::initTools()
{
    using namespace MUTextCommands;

    // The steps of this method depend on their order: the actions are made and registered first,
    // because the context menu at the end looks them up by id through hostAction. The command name
    // given here is what a click later sends to the page.
    m_pAlignLeft = makeAction(tr("Align Left"), "text_align_left", JustifyLeft, true, MU_TEXT_ALIGN_LEFT);
    m_pAlignCenter = makeAction(tr("Center"), "text_align_center", JustifyCenter, true, MU_TEXT_ALIGN_HCENTER);
    m_pAlignRight = makeAction(tr("Align Right"), "text_align_right", JustifyRight, true, MU_TEXT_ALIGN_RIGHT);
    m_pAlignJustify = makeAction(tr("Justify"), "text_align_justify", JustifyFull, true, MU_TEXT_ALIGN_JUSTIFY);
    m_pBold = makeAction(tr("Bold"), "text_bold", Bold, true, MU_TEXT_BOLD);
    m_pItalic = makeAction(tr("Italic"), "text_italic", Italic, true, MU_TEXT_ITALIC);
    m_pUnderline = makeAction(tr("Underline"), "text_underline", Underline, true, MU_TEXT_UNDERLINE);
    m_pStrikeThrough = makeAction(tr("Strikethrough"), "text_strike_through", StrikeThrough, true,
                                  MU_TEXT_STRIKETHROUGH);
    m_pSuperScript = makeAction(tr("Superscript"), "text_superscript", SuperScript, true, MU_TEXT_SUPERSCRIPT);
    m_pSubScript = makeAction(tr("Subscript"), "text_subscript", SubScript, true, MU_TEXT_SUBSCRIPT);
    m_pFloatToolbar = makeAction(tr("Floating Text Format Toolbar"), "text_toolbar", nullptr, true, nullptr);
    // Checked before toggled is connected further down, so this initial state does not call
    // showFloatTools and the tool bar is not shown during construction.
    m_pFloatToolbar->setChecked(true);
    m_pIncreaseIndent = makeAction(tr("Increase Indent"), "text_increase_indent", Indent, false, nullptr);
    m_pDecreaseIndent = makeAction(tr("Decrease Indent"), "text_decrease_indent", Outdent, false, nullptr);
    m_pTextColor = makeAction(tr("Text Color"), "text_color", nullptr, false, nullptr);
    m_pHighlightColor = makeAction(tr("Highlight Color"), "highlight_color", nullptr, false, nullptr);
    m_pSpecialChar = makeAction(tr("Insert Special Character"), "text_symbol", nullptr, false, nullptr);
    m_pInsertLink = makeAction(tr("Insert Link"), "text_insert_hyperlink", nullptr, false, nullptr);
    m_pRemoveFormat = makeAction(tr("Remove Format"), "text_remove_format", nullptr, false, nullptr);
    m_pEditHtml = makeAction(tr("Edit HTML"), "text_inner_html", nullptr, false, nullptr);
    m_pBullets = makeAction(tr("Bullets"), "text_bullets", BulletList, false, nullptr);
    m_pNumbering = makeAction(tr("Numbering"), "text_numbering", NumberedList, false, nullptr);

    // The tool bar holds this editor's own actions, not the window's
    // commands: those follow the keyboard, which may be in another part of
    // the window (the timeline, a dock) while the text is still edited.
    QToolBar *pUpper = m_pToolbar->getUpperToolbar();
    pUpper->addActions({m_pAlignLeft, m_pAlignCenter, m_pAlignRight, m_pAlignJustify});
    pUpper->addSeparator();
    pUpper->addActions({m_pBold, m_pItalic, m_pUnderline, m_pStrikeThrough});
    pUpper->addSeparator();
    pUpper->addActions({m_pSuperScript, m_pSubScript});
    pUpper->addSeparator();
    pUpper->addAction(m_pDecreaseIndent);
    pUpper->addAction(m_pIncreaseIndent);

    // Makes a split button: the main part triggers the default action, and the arrow part opens
    // the menu of styles. The menu is passed by reference to a pointer so that the member is set
    // here, before makePopups needs it.
    const auto listButton = [this, pUpper](QAction *pDefault, QMenu *&pMenu, const QString &strName) {
        pMenu = new QMenu(pUpper);
        // Its list of styles comes with the other pop-ups.
        connect(pMenu, &QMenu::aboutToShow, this, &MUTextEditor::makePopups);
        auto *pButton = new QToolButton(pUpper);
        pButton->setObjectName(strName);
        pButton->setDefaultAction(pDefault);
        pButton->setPopupMode(QToolButton::MenuButtonPopup);
        pButton->setMenu(pMenu);
        return pButton;
    };
    m_pBulletButton = listButton(m_pBullets, m_pBulletMenu, QStringLiteral("bulletButton"));
    m_pNumberingButton = listButton(m_pNumbering, m_pNumberingMenu, QStringLiteral("numberingButton"));
    pUpper->addSeparator();
    pUpper->addWidget(m_pBulletButton);
    pUpper->addWidget(m_pNumberingButton);

    m_pFontSizeBox = new MUComboBox(m_pToolbar);
    m_pFontSizeBox->setObjectName(QStringLiteral("fontSizeBox"));
    m_pFontSizeBox->setEditable(true);
    m_pFontSizeBox->setInsertPolicy(QComboBox::InsertAlphabetically);
    m_pFontSizeBox->setView(new QListView(m_pFontSizeBox));
    m_pFontSizeBox->setMinimumWidth(70);
    m_pFontSizeBox->setMaximumWidth(70);
    // A size of 0 would hide the text, so the smallest is 1.
    m_pFontSizeBox->setValidator(new SizeValidator(1, 256, m_pFontSizeBox));
    static const char *const kSizes[] = {"6",  "7",  "8",  "9",  "10", "12", "14",  "16", "18",
                                         "22", "26", "30", "36", "48", "64", "128", "256"};
    for (const char *pszSize : kSizes)
        m_pFontSizeBox->addItem(QCoreApplication::translate("EditFontWidget", pszSize));
    // Adding the first entry to an empty combo box makes it current. Index -1 undoes that, so no
    // size is shown until a format report brings one.
    m_pFontSizeBox->setCurrentIndex(-1);
    connect(m_pFontSizeBox, &MUComboBox::mouseReleasedOnMe, m_pToolbar, &MUTextFloatingTool::stopDrag);

    m_pFontFamilyBox = new MUFontCombobox(m_pToolbar);
    m_pFontFamilyBox->setObjectName(QStringLiteral("fontFamilyBox"));
    m_pFontFamilyBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *pFontWidget = new QWidget(m_pToolbar);
    pFontWidget->setObjectName(QStringLiteral("fontWidget"));
    auto *pFontLayout = new QHBoxLayout(pFontWidget);
    pFontLayout->setContentsMargins(0, 0, 0, 0);
    pFontLayout->addWidget(m_pFontFamilyBox);
    pFontLayout->addWidget(m_pFontSizeBox);
    pFontLayout->addWidget(new QLabel(QStringLiteral("px"), pFontWidget));

    // What an act or a switch has the tool bar take: as their Return does.
    m_pToolbar->takeTypedBy(m_pFontSizeBox, this, &MUTextEditor::onFontSizeEdited);
    m_pToolbar->takeTypedBy(m_pFontFamilyBox, this, &MUTextEditor::onFontFamilyTextEnter);

    QToolBar *pLower = m_pToolbar->getLowerToolbar();
    pLower->addWidget(pFontWidget);
    pLower->addSeparator();
    pLower->addAction(m_pTextColor);
    pLower->addAction(m_pHighlightColor);
    pLower->addSeparator();
    pLower->addAction(m_pSpecialChar);
    pLower->addAction(m_pInsertLink);
    pLower->addAction(m_pRemoveFormat);
    pLower->addAction(m_pEditHtml);
    pLower->addSeparator();
    pLower->addAction(m_pFloatToolbar);

    // Without a canvas these pointers stay unset, and the context menu then has just the commands
    // registered under the same ids to fall back on.
    if (m_pCanvas) {
        m_pCanvasCopy = m_pCanvas->getCopyAction();
        m_pCanvasCut = m_pCanvas->getCutAction();
        m_pCanvasPaste = m_pCanvas->getPasteAction();
        m_pCanvasDelete = m_pCanvas->getDeleteAction();
        m_pCanvasSelectAll = m_pCanvas->getSelectAllAction();
    }

    m_pPastePlain = makeAction(QString(), nullptr, nullptr, false, MU_TEXT_PASTE_AS_PLAIN);
    connect(m_pPastePlain, &QAction::triggered, this, &MUTextEditor::pastePlainText);

    m_pStopEditing = makeAction(tr("Stop Editing"), nullptr, nullptr, false, nullptr);
    if (m_pCanvas && m_pCanvas->getExposingCanvas())
        connect(m_pStopEditing, &QAction::triggered, m_pCanvas->getExposingCanvas(),
                &MUHTMLExposingCanvas::stopEditText);
    connect(m_pFloatToolbar, &QAction::toggled, this, &MUTextEditor::showFloatTools);

    QWidget *pMenuParent = m_pCanvas;
    auto *pAlignMenu = new QMenu(tr("Alignment"), pMenuParent);
    pAlignMenu->addAction(hostAction(MU_TEXT_ALIGN_LEFT, m_pAlignLeft));
    pAlignMenu->addAction(hostAction(MU_TEXT_ALIGN_HCENTER, m_pAlignCenter));
    pAlignMenu->addAction(hostAction(MU_TEXT_ALIGN_RIGHT, m_pAlignRight));
    pAlignMenu->addAction(hostAction(MU_TEXT_ALIGN_JUSTIFY, m_pAlignJustify));
    auto *pFormatMenu = new QMenu(tr("Format"), pMenuParent);
    pFormatMenu->addAction(hostAction(MU_TEXT_BOLD, m_pBold));
    pFormatMenu->addAction(hostAction(MU_TEXT_ITALIC, m_pItalic));
    pFormatMenu->addAction(hostAction(MU_TEXT_UNDERLINE, m_pUnderline));
    pFormatMenu->addAction(hostAction(MU_TEXT_STRIKETHROUGH, m_pStrikeThrough));

    m_pContextMenu = new QMenu(pMenuParent);
    m_pContextMenu->setObjectName(QStringLiteral("textContextMenu"));
    m_pContextMenu->addMenu(pAlignMenu);
    m_pContextMenu->addMenu(pFormatMenu);
    m_pContextMenu->addSeparator();
    for (const auto &entry : {std::make_pair(MU_CUT, m_pCanvasCut.data()), std::make_pair(MU_COPY, m_pCanvasCopy.data()),
                              std::make_pair(MU_PASTE, m_pCanvasPaste.data()),
                              std::make_pair(MU_TEXT_PASTE_AS_PLAIN, m_pPastePlain),
                              std::make_pair(MU_DELETE, m_pCanvasDelete.data()),
                              std::make_pair(MU_SELECTALL, m_pCanvasSelectAll.data())}) {
        // hostAction gives null when neither a registered command nor a canvas action exists; such
        // an entry is left out of the menu.
        if (QAction *pAction = hostAction(entry.first, entry.second))
            m_pContextMenu->addAction(pAction);
    }
    m_pContextMenu->addSeparator();
    m_pContextMenu->addAction(m_pFloatToolbar);
    m_pContextMenu->addAction(m_pStopEditing);
}

// ---- canvas seam ----

void MUTextEditor::installCanvasHooks()
{
    // The canvas reaches the text editor through these functions and needs no direct call to this
    // class. They capture nothing: each gets the canvas as an argument, and apart from
    // createTextEditor each looks up the editor with of(), doing nothing or returning an empty
    // result when the canvas has none. A hook added here also needs its line in removeCanvasHooks.
    MUCanvasHooks &hooks = MUCanvas::hooks();
    // The new pointer can be dropped because the constructor makes the canvas its parent, which
    // owns it from then on.
    hooks.createTextEditor = [](MUCanvas *pCanvas) { new MUTextEditor(pCanvas); };
    hooks.setEditing = [](MUCanvas *pCanvas, bool bEditing) {
        if (MUTextEditor *pEditor = of(pCanvas))
            pEditor->setEditing(bEditing);
    };
    hooks.updatePasteAction = [](MUCanvas *pCanvas) {
        if (MUTextEditor *pEditor = of(pCanvas))
            pEditor->updatePasteAction();
    };
    hooks.textContextMenu = [](MUCanvas *pCanvas) -> QMenu * {
        MUTextEditor *pEditor = of(pCanvas);
        return pEditor ? pEditor->getContextMenu() : nullptr;
    };
    hooks.selectAllText = [](MUCanvas *pCanvas) {
        if (MUTextEditor *pEditor = of(pCanvas))
            pEditor->selectAll();
    };
    hooks.setCurrentFormat = [](MUCanvas *pCanvas, const QJsonObject &joFormat) {
        if (MUTextEditor *pEditor = of(pCanvas))
            pEditor->setCurrentFormat(joFormat);
    };
    hooks.editHtml = [](MUCanvas *pCanvas, const QString &strHtml) {
        if (MUTextEditor *pEditor = of(pCanvas))
            pEditor->editHtml(strHtml);
    };
    hooks.shortcutsData = [](MUCanvas *pCanvas) {
        MUTextEditor *pEditor = of(pCanvas);
        // Without an editor the answer is still a valid JSON text, an empty table.
        return pEditor ? pEditor->getShortcutsData() : QStringLiteral("[]");
    };
    hooks.moveFloatToolbar = [](MUCanvas *pCanvas, const QPoint &ptBottomLeft) {
        MUTextEditor *pEditor = of(pCanvas);
        if (!pEditor)
            return;
        MUTextFloatingTool *pTool = pEditor->getToolbar();
        // The size has to be settled before the height is used. The point given is the bottom left
        // corner of the bar: with y at 300 and a height of 60, the top goes to 240.
        pTool->adjustSize();
        pTool->move(ptBottomLeft.x(), ptBottomLeft.y() - pTool->height());
    };
    hooks.showFloatToolbar = [](MUCanvas *pCanvas, bool bShow) {
        MUTextEditor *pEditor = of(pCanvas);
        if (!pEditor)
            return;
        // A request to hide takes effect at once, while a request to show counts only if the user
        // has left the floating tool bar switched on.
        pEditor->getToolbar()->setVisible(bShow && pEditor->isShowFloatToolbar());
    };
    hooks.textCopy = [](MUCanvas *pCanvas) {
        if (MUTextEditor *pEditor = of(pCanvas))
            pEditor->copy();
    };
    hooks.textPaste = [](MUCanvas *pCanvas) {
        if (MUTextEditor *pEditor = of(pCanvas))
            pEditor->paste();
    };
    hooks.textDelete = [](MUCanvas *pCanvas) {
        if (MUTextEditor *pEditor = of(pCanvas))
            pEditor->onDelete();
    };
}

void MUTextEditor::removeCanvasHooks()
{
    // Clears the same entries that installCanvasHooks fills; one forgotten here would go on
    // leading canvases into this class.
    MUCanvasHooks &hooks = MUCanvas::hooks();
    hooks.createTextEditor = nullptr;
    hooks.setEditing = nullptr;
    hooks.updatePasteAction = nullptr;
    hooks.textContextMenu = nullptr;
    hooks.selectAllText = nullptr;
    hooks.setCurrentFormat = nullptr;
    hooks.editHtml = nullptr;
    hooks.shortcutsData = nullptr;
    hooks.moveFloatToolbar = nullptr;
    hooks.showFloatToolbar = nullptr;
    hooks.textCopy = nullptr;
    hooks.textPaste = nullptr;
    hooks.textDelete = nullptr;
}

MUTextEditor *MUTextEditor::of(const MUCanvas *pCanvas)
{
    // The search stays with direct children, so an editor that belongs to a canvas nested deeper
    // is not picked up by mistake. Null comes back for a null canvas and for one without an
    // editor.
    return pCanvas ? pCanvas->findChild<MUTextEditor *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QAction *MUTextEditor::action(const QString &strKey) const
{
    // Looks the key up in three steps: first as a command name or a visible text among the
    // editor's own actions, then as a format id, last as the id of plain paste. Visible texts are
    // translated, so a match by text depends on the interface language. An unknown key gives null.
    for (QAction *pAction : findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (pAction->data().toString() == strKey || pAction->text() == strKey)
            return pAction;
    }
    static const QHash<QString, int> kIdIndex = [] {
        QHash<QString, int> hash;
        for (int i = 0; i < int(std::size(kFormatIds)); ++i)
            hash.insert(QLatin1String(kFormatIds[i]), i);
        return hash;
    }();
    // The order must match kFormatIds, because the index found there is used here: MU_TEXT_BOLD is
    // at index 4 in that table, and entry 4 of this list is m_pBold.
    const QList<QAction *> lsFormat{m_pAlignLeft, m_pAlignCenter, m_pAlignRight, m_pAlignJustify, m_pBold,
                                    m_pItalic,    m_pUnderline,   m_pStrikeThrough, m_pSuperScript, m_pSubScript};
    if (kIdIndex.contains(strKey))
        return lsFormat.at(kIdIndex.value(strKey));
    return strKey == QLatin1String(MU_TEXT_PASTE_AS_PLAIN) ? m_pPastePlain : nullptr;
}

// ---- editing state ----

void MUTextEditor::setEditing(bool bEditing)
{
    if (!bEditing) {
        // Another text may start editing at once; the Edit actions then stay.
        QTimer::singleShot(50, this, &MUTextEditor::hideToolbarIfNeeded);
        return;
    }
    // Starting to edit takes effect at once, while stopping is delayed. The pop-ups are built here
    // so that they are ready before the first use of the tool bar.
    makePopups();
    if (isShowFloatToolbar())
        m_pToolbar->show();
    // While text is edited, undo, redo and paste with animation are hidden and plain paste is
    // shown. hideToolbarIfNeeded reverses these four settings, so a change here needs its
    // counterpart there.
    setCommandVisible(MU_UNDO, false);
    setCommandVisible(MU_REDO, false);
    setCommandVisible(MU_PASTE_WITH_ANIMATION, false);
    setCommandVisible(MU_TEXT_PASTE_AS_PLAIN, true);
}

void MUTextEditor::hideToolbarIfNeeded()
{
    // This runs 50 milliseconds after an editing session ended. If another text is being edited by
    // then, the tool bar and the commands must stay as that session set them.
    if (m_pCanvas && m_pCanvas->isEditingText())
        return;
    if (m_pToolbar->isVisible())
        m_pToolbar->hide();
    setCommandVisible(MU_TEXT_PASTE_AS_PLAIN, false);
    setCommandVisible(MU_UNDO, true);
    setCommandVisible(MU_REDO, true);
    // The undo and redo buttons are also shown directly, found by object name inside the Edit tool
    // bar. A missing window, bar or button is passed over.
    if (QWidget *pWindow = ICore::getMainWindow()) {
        if (auto *pBar = pWindow->findChild<QToolBar *>(QLatin1String(MU_TOOLBAR_EDIT))) {
            for (const char *pszButton : {MU_UNDO_BUTTON, MU_REDO_BUTTON}) {
                if (auto *pButton = pBar->findChild<QToolButton *>(QLatin1String(pszButton)))
                    pButton->show();
            }
        }
    }
    setCommandVisible(MU_PASTE_WITH_ANIMATION, true);
}

bool MUTextEditor::isShowFloatToolbar() const
{
    return m_pFloatToolbar->isChecked();
}

void MUTextEditor::showFloatTools(bool bShow)
{
    m_pToolbar->setVisible(bShow);
    if (m_pCanvas)
        m_pCanvas->focusToMe();
    // Keeps the action in step when this method is called directly. If that changes the check
    // mark, toggled calls the method once more with the same value; the second call finds the mark
    // already set, so it ends there. When the call came from toggled, nothing changes here.
    m_pFloatToolbar->setChecked(bShow);
}

// ---- format reports ----

void MUTextEditor::setCurrentFormat(const QJsonObject &joFormat)
{
    // The control signals are cut while the controls are filled, so that showing a format is not
    // mistaken for a user's choice and sent back to the page as a command. makePopups has to come
    // next, as both the colour selectors below and connectSignals at the end need the pop-ups.
    disconnectSignals();
    makePopups();
    const MUTextFormatReport report = MUTextFormatReport::fromJson(joFormat);
    m_pTextColorSelector->setColor(report.foreground);
    m_pHighlightColorSelector->setColor(report.background);

    m_strSelectedText = report.selection;
    m_pBold->setChecked(report.bold);
    m_pItalic->setChecked(report.italic);
    m_pUnderline->setChecked(report.underline);
    m_pStrikeThrough->setChecked(report.strikethrough);
    m_pSubScript->setChecked(report.subscript);
    m_pSuperScript->setChecked(report.superscript);

    {
        // The connections to this editor are already cut; the blocker also keeps other listeners
        // of the box from hearing of the change.
        const QSignalBlocker blocker(m_pFontFamilyBox);
        m_strCurrentFamily = report.fontName;
        m_pFontFamilyBox->setCurrentFontFamily(m_strCurrentFamily);
    }
    {
        // A selection of mixed sizes shows no size; any size picked is sent.
        m_strCurrentSize = report.fontSize < 0 ? QString() : QString::number(report.fontSize);
        const QSignalBlocker blocker(m_pFontSizeBox);
        // Size 12 is found in the list and selected there. Size 13 is not in it, so the index is
        // -1 and the number is written into the edit field instead. A negative size gives an empty
        // text and leaves the field blank.
        const int nIndex = m_strCurrentSize.isEmpty()
                               ? -1
                               : m_pFontSizeBox->findText(m_strCurrentSize, Qt::MatchExactly | Qt::MatchCaseSensitive);
        m_pFontSizeBox->setCurrentIndex(nIndex);
        if (nIndex < 0)
            m_pFontSizeBox->setEditText(m_strCurrentSize);
    }

    // No action group unchecks the others, so all four are cleared before one is set.
    for (QAction *pAlign : {m_pAlignLeft, m_pAlignCenter, m_pAlignRight, m_pAlignJustify})
        pAlign->setChecked(false);
    // The numbers match Qt's alignment flags: 1 is left, 2 right, 4 horizontally centred and 8
    // justified. They are compared as single values, so a combination such as 3, like 0, leaves
    // the four buttons unchecked.
    switch (report.alignment) {
    case 1:
        m_pAlignLeft->setChecked(true);
        break;
    case 2:
        m_pAlignRight->setChecked(true);
        break;
    case 4:
        m_pAlignCenter->setChecked(true);
        break;
    case 8:
        m_pAlignJustify->setChecked(true);
        break;
    default:
        break;
    }

    // These three depend on the canCopy value of the report. Paste depends on the clipboard
    // instead and is handled by updatePasteAction.
    for (QAction *pAction : {m_pCanvasCopy.data(), m_pCanvasCut.data(), m_pCanvasDelete.data()}) {
        if (pAction)
            pAction->setEnabled(report.canCopy);
    }
    connectSignals();
}

void MUTextEditor::connectSignals()
{
    // Each connection made here goes into the list, so disconnectSignals can remove just these and
    // leave the lasting ones from the constructor and initTools alone. The pop-ups must exist by
    // now, as they are among the senders. Calling this twice without disconnectSignals in between
    // would send each command twice.
    QList<QMetaObject::Connection> &ls = m_lsControlConnections;
    // triggered comes from a user's action, not from setChecked, so checking a button for a report
    // does not run its command.
    for (QAction *pAction : {m_pAlignLeft, m_pAlignCenter, m_pAlignRight, m_pAlignJustify, m_pBold, m_pItalic,
                             m_pUnderline, m_pStrikeThrough, m_pSuperScript, m_pSubScript, m_pIncreaseIndent,
                             m_pDecreaseIndent, m_pBullets, m_pNumbering})
        ls << connect(pAction, &QAction::triggered, this, &MUTextEditor::onExecEditorCommand);
    ls << connect(m_pTextColor, &QAction::triggered, this, &MUTextEditor::onSelectTextColor);
    ls << connect(m_pHighlightColor, &QAction::triggered, this, &MUTextEditor::onSelectHighlightColor);
    ls << connect(m_pTextColorSelector, &MUColorSelector::colorChanged, this, &MUTextEditor::onForegroundChanged);
    ls << connect(m_pHighlightColorSelector, &MUColorSelector::colorChanged, this,
                  &MUTextEditor::onHighlightColorChanged);
    ls << connect(m_pFontFamilyBox, &QComboBox::textActivated, this, &MUTextEditor::onFontFamilyActivated);
    if (QLineEdit *pEdit = m_pFontFamilyBox->lineEdit())
        ls << connect(pEdit, &QLineEdit::returnPressed, this, &MUTextEditor::onFontFamilyTextEnter);
    ls << connect(m_pFontSizeBox, &QComboBox::textActivated, this, &MUTextEditor::onFontSizeChanged);
    // editingFinished comes on Return and also when the field loses focus, so a typed size is
    // applied when the user simply clicks elsewhere. The same size may arrive by textActivated as
    // well; onFontSizeChanged drops the repeat.
    if (QLineEdit *pEdit = m_pFontSizeBox->lineEdit())
        ls << connect(pEdit, &QLineEdit::editingFinished, this, &MUTextEditor::onFontSizeEdited);
    if (m_pCanvas)
        ls << connect(m_pEditHtml, &QAction::triggered, m_pCanvas, &MUCanvas::requestEditHtml);
    ls << connect(m_pSpecialChar, &QAction::triggered, this, &MUTextEditor::onSelectSpecialChar);
    ls << connect(m_pSpecialCharSelector, &SpecialCharSelector::charSelected, this,
                  &MUTextEditor::onInsertSpecialChar);
    ls << connect(m_pInsertLink, &QAction::triggered, this, &MUTextEditor::showInsertLinkPopup);
    ls << connect(m_pLinkDialog, &InsertLinkDialog::linkCreated, this, &MUTextEditor::onInsertHyperLink);
    if (m_pCanvas)
        ls << connect(m_pLinkDialog, &InsertLinkDialog::canceled, m_pCanvas, &MUCanvas::focusToMe);
    ls << connect(m_pRemoveFormat, &QAction::triggered, this, &MUTextEditor::onRemoveFormat);
    ls << connect(m_pBulletSelector, &ListStyleSelector::listTypeChanged, this, &MUTextEditor::onListTypeChanged);
    ls << connect(m_pNumberingSelector, &ListStyleSelector::listTypeChanged, this,
                  &MUTextEditor::onListTypeChanged);
}

void MUTextEditor::disconnectSignals()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_lsControlConnections))
        disconnect(connection);
    // The handles are of no use after disconnecting, and the list would otherwise grow with each
    // format report.
    m_lsControlConnections.clear();
}

// ---- page commands ----

void MUTextEditor::doCommand(const QString &cmdName, const QString &cmdValue)
{
    // The focus goes back to the canvas before the command is sent, because a click in the tool
    // bar or a pop-up may have taken it away. Commands should go through this method and not emit
    // execCommand directly, or they skip that step.
    if (m_pCanvas)
        m_pCanvas->focusToMe();
    emit execCommand(cmdName, cmdValue);
}

void MUTextEditor::onExecEditorCommand(bool)
{
    // One slot serves the plain command buttons: the sender's data names the command, so the Bold
    // action sends MUTextCommands::Bold. It relies on being called by a signal; called directly,
    // there is no sender and nothing happens. The checked state is not passed on.
    if (auto *pAction = qobject_cast<QAction *>(sender()))
        doCommand(pAction->data().toString());
}

void MUTextEditor::copy()
{
    doCommand(QLatin1String(MUTextCommands::Copy));
}

void MUTextEditor::cut()
{
    doCommand(QLatin1String(MUTextCommands::Cut));
}

void MUTextEditor::paste()
{
    const QMimeData *pData = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // The HTML form of the clipboard is sent along when there is one. With plain text alone, or no
    // clipboard data, the same command goes out with an empty value.
    doCommand(QLatin1String(MUTextCommands::PasteHtml), pData && pData->hasHtml() ? pData->html() : QString());
}

void MUTextEditor::pastePlainText()
{
    // Takes the clipboard's text form and sends it as text to insert, so formatting held in its
    // HTML form is left behind.
    doCommand(QLatin1String(MUTextCommands::InsertText), QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void MUTextEditor::onDelete()
{
    doCommand(QLatin1String(MUTextCommands::Delete));
}

void MUTextEditor::selectAll()
{
    doCommand(QLatin1String(MUTextCommands::SelectAll));
}

void MUTextEditor::onRemoveFormat()
{
    doCommand(QLatin1String(MUTextCommands::RemoveFormat));
}

void MUTextEditor::updatePasteAction()
{
    // Both paste actions look for text: a clipboard that holds nothing but an image disables them.
    const bool bHasText = !QGuiApplication::clipboard()->text(QClipboard::Clipboard).isEmpty();
    if (m_pCanvasPaste)
        m_pCanvasPaste->setEnabled(bHasText);
    m_pPastePlain->setEnabled(bHasText);
}

void MUTextEditor::showPopup(QWidget *pPopup)
{
    // The position is set from the mouse pointer before the pop-up is shown, so it does not first
    // appear elsewhere and then jump.
    IUtils::popupPosition(pPopup, QCursor::pos(), QSize(0, 0));
    pPopup->show();
}

void MUTextEditor::onSelectTextColor()
{
    makePopups();
    showPopup(m_pTextColorSelector);
}

void MUTextEditor::onSelectHighlightColor()
{
    makePopups();
    showPopup(m_pHighlightColorSelector);
}

void MUTextEditor::onSelectSpecialChar()
{
    makePopups();
    showPopup(m_pSpecialCharSelector);
}

void MUTextEditor::showInsertLinkPopup()
{
    // The link starts from the selected words: left as they are, the
    // selection itself becomes the link.
    m_pLinkDialog->resetTextbox(m_strSelectedText);
    showPopup(m_pLinkDialog);
}

void MUTextEditor::onForegroundChanged(const QColor &color)
{
    doCommand(QLatin1String(MUTextCommands::ForeColor), MUTextCommands::colorValue(color));
}

void MUTextEditor::onHighlightColorChanged(const QColor &color)
{
    doCommand(QLatin1String(MUTextCommands::BackColor), MUTextCommands::colorValue(color));
}

void MUTextEditor::onInsertSpecialChar(int nCharCode)
{
    doCommand(QLatin1String(MUTextCommands::InsertHtml), MUTextCommands::characterValue(nCharCode));
}

void MUTextEditor::onInsertHyperLink(const QString &strLinkTag)
{
    doCommand(QLatin1String(MUTextCommands::InsertContent), strLinkTag);
}

void MUTextEditor::onListTypeChanged(const QString &strType)
{
    // The style lists are widgets embedded in the menus, and a choice inside such a widget does
    // not close its menu by itself. The open one is therefore hidden here, before the command
    // moves the focus to the canvas.
    for (QMenu *pMenu : {m_pBulletMenu, m_pNumberingMenu}) {
        if (pMenu->isVisible())
            pMenu->hide();
    }
    doCommand(QLatin1String(MUTextCommands::ListStyleType), strType);
}

void MUTextEditor::editHtml(const QString &strHtml)
{
    m_pHtmlDialog->setContent(strHtml);
    // exec blocks until the dialog is closed. After a cancel nothing is sent, but the canvas still
    // gets the focus back so that typing can go on.
    if (m_pHtmlDialog->exec() != QDialog::Accepted) {
        if (m_pCanvas)
            m_pCanvas->focusToMe();
        return;
    }
    // The order counts: the new content has to be in place before the command that selects it.
    doCommand(QLatin1String(MUTextCommands::SetContent), m_pHtmlDialog->getContent());
    doCommand(QLatin1String(MUTextCommands::SelectAllAfterSet));
}

// ---- fonts ----

void MUTextEditor::onFamilyChanged(const QString &strFamily)
{
    // Choosing the family already in force sends nothing. The plain name is remembered for this
    // comparison, while the page gets the form made by addBracketStringFontFamily; storing that
    // form instead could make the check miss repeats.
    if (strFamily == m_strCurrentFamily)
        return;
    m_strCurrentFamily = strFamily;
    doCommand(QLatin1String(MUTextCommands::FontName), IUtils::addBracketStringFontFamily(strFamily));
}

void MUTextEditor::onFontFamilyActivated(const QString &strFamily)
{
    // The entry that adds a font sits in the same list as the families. It is told apart by its
    // kind, not by its label, so that the label is not sent to the page as a font name.
    if (m_pFontFamilyBox->currentData(kFontKindRole).toInt() == MUFontCombobox::AddFontItem) {
        // After the box's popup has closed.
        QTimer::singleShot(20, this, &MUTextEditor::onAddGoogleFont);
        return;
    }
    onFamilyChanged(strFamily);
}

void MUTextEditor::onFontFamilyTextEnter()
{
    const QString strText = m_pFontFamilyBox->currentText();
    QStandardItem *pAdd = m_pFontFamilyBox->m_pAddFontItem;
    // Typed text need not select an entry, so here the label is compared instead, ignoring case.
    // Typing the label of the add entry thus opens the dialog just as picking it does.
    if (pAdd && strText.toUpper() == pAdd->text().toUpper()) {
        onAddGoogleFont();
        return;
    }
    onFamilyChanged(strText);
}

void MUTextEditor::onAddGoogleFont()
{
    MUDocument *pDocument = m_pCanvas ? m_pCanvas->getDocument() : nullptr;
    if (!pDocument)
        return;
    QLineEdit *pEdit = m_pFontFamilyBox->lineEdit();
    // The box and its edit field stay silent while the dialog is open and the box is set
    // afterwards, so half-finished values do not start a command. The earlier blocking states are
    // saved and put back, which keeps a block set by a caller in force.
    const bool bBoxBlocked = m_pFontFamilyBox->blockSignals(true);
    const bool bEditBlocked = pEdit ? pEdit->blockSignals(true) : false;

    auto *pDialog = new MUAddGoogleFontDialog(m_pCanvas, Qt::Dialog | Qt::WindowCloseButtonHint);
    pDialog->setDocument(pDocument);
    // Starts from the family in force, so that after a cancel the box shows this name again and
    // not the label of the add entry.
    QString strFamily = m_strCurrentFamily;
    if (pDialog->exec() == QDialog::Accepted) {
        const QString strSelected = pDialog->getSelectedFont();
        auto *pCommand = new MUCommand(pDocument, tr("Change Font Family"), nullptr, nullptr);
        for (MUCommandAction *pAction : MUWebFontActions::addDownloadedFonts(pDocument))
            pCommand->addAction(pAction);
        // The downloaded fonts enter the document as one command. When there is nothing to add,
        // the command is deleted and not submitted, so it does not reach the document empty.
        if (!pCommand->getActions().isEmpty())
            pDocument->submitCommand(pCommand, false);
        else
            delete pCommand;
        if (!strSelected.isEmpty())
            strFamily = strSelected;
    }
    m_pFontFamilyBox->setCurrentFontFamily(strFamily);
    if (pEdit)
        pEdit->blockSignals(bEditBlocked);
    m_pFontFamilyBox->blockSignals(bBoxBlocked);
    delete pDialog;
    // Runs after the signals are restored and sends a command only for a real change: if the
    // family was A and the dialog was cancelled, it is still A and onFamilyChanged returns; if B
    // was picked, B is sent. An empty name, as after a cancel with no known family, is not sent.
    if (!strFamily.isEmpty())
        onFamilyChanged(strFamily);
}

void MUTextEditor::onFontSizeChanged(const QString &strSize)
{
    // Picking a size and then leaving the box can report the same value twice; the second time it
    // equals the remembered one and is dropped. For mixed sizes the remembered text is empty, so a
    // pick of 12 differs from it and goes out as "12px".
    if (strSize == m_strCurrentSize)
        return;
    m_strCurrentSize = strSize;
    doCommand(QLatin1String(MUTextCommands::FontSize), strSize + QLatin1String("px"));
}

void MUTextEditor::onFontSizeEdited()
{
    onFontSizeChanged(m_pFontSizeBox->currentText());
}

// ---- shortcuts ----

QString MUTextEditor::normalizeShortcutPattern(const QString &strSequence)
{
    return MUTextCommands::normalizeShortcutPattern(strSequence);
}

QString MUTextEditor::getShortcutsData() const
{
    QJsonArray jaTable;
    // The table is built anew from the registered commands on each call, so it reflects the
    // shortcuts they have at that moment. A command that is not registered, or whose shortcut
    // gives no pattern, is left out; if that applies to all ten, the result is an empty array.
    for (const char *pszId : kFormatIds) {
        QAction *pAction = proxyOf(pszId);
        if (!pAction)
            continue;
        // The portable form keeps key names the same in each interface language, so the pattern
        // does not depend on translation.
        const QString strPattern = normalizeShortcutPattern(pAction->shortcut().toString(QKeySequence::PortableText));
        if (strPattern.isEmpty())
            continue;
        jaTable.append(QJsonObject{{QStringLiteral("cmd"), pAction->data().toString()},
                                   {QStringLiteral("pattern"), strPattern}});
    }
    return QString::fromUtf8(QJsonDocument(jaTable).toJson(QJsonDocument::Indented));
}
