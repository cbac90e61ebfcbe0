/*
 * Fills a dock panel with the page properties of the followed document and turns edits made there
 * into commands. An edit signal reaches a slot, which submits a MUCommand holding one
 * MUCommandAction; change messages from the model arrive in handleDocumentChanged, which refreshes
 * the matching widget. onReload refills the whole form when another editor is followed, a document
 * is loaded or another symbol is edited. While widgets are filled, the connections kept in
 * m_lsEditConnections must be down, or a value set by code would be taken for an edit and
 * submitted again. The events dialog and the HTML and CSS editor are reached through two function
 * objects that callers install beforehand.
 */
#include "panels/document/mudocumentpanel.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "core/editormanager.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "model/document/mudocument.h"
#include "model/io/mufilefailure.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muloadindicatorprops.h"
#include "model/document/mupreloader.h"
#include "model/util/iutils.h"
#include "panels/document/mueditingloadindicatordialog.h"
#include "ui/mueditor.h"
#include "ui/imessagebox.h"
#include "ui/iui.h"
#include "ui/iuiutils.h"
#include "ui/mudesignerimages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Title of the question box that onPreloadTypeChanged shows before it closes the custom
// preloader's editor.
const QString kProductName = QStringLiteral("Murel");

// Storage shared by all panels. The static is created on the first call, so the opener can be
// installed before a panel exists. It starts out empty, which is why openDocEvents tests it before
// the call.
MUDocumentPanel::EventsDialogOpener &eventsOpenerSlot()
{
    static MUDocumentPanel::EventsDialogOpener s_fnOpener;
    return s_fnOpener;
}

// Works like eventsOpenerSlot. The editor's second argument picks the output: onEditHtml passes
// false, onEditCSS passes true.
MUDocumentPanel::PageOutputEditor &pageEditorSlot()
{
    static MUDocumentPanel::PageOutputEditor s_fnEditor;
    return s_fnEditor;
}

// The context string is part of the lookup key for the form's texts. With another context the
// lookup would miss their translations and return the source text as it stands.
QString formTr(const char *psz)
{
    return QCoreApplication::translate("DODADocPropertiesUI", psz);
}

// Fills a field from the model, showing the text from its start.
void showText(QLineEdit *pEdit, const QString &strText)
{
    // setText also clears the line edit's modified flag. submitText and submitFolder rely on that:
    // a field filled from the model and then left by the user submits nothing.
    pEdit->setText(strText);
    pEdit->setCursorPosition(0);
}

// Creates a child widget with an object name, by which findChild and style sheets can reach it.
// The parent owns the result, so callers never delete it.
template <class T>
T *named(QWidget *pParent, const char *pszName)
{
    auto *p = new T(pParent);
    p->setObjectName(QLatin1String(pszName));
    return p;
}

// An editable combo gets NoInsert, because a typed size such as 320 must stay plain edit text and
// not become a new list item. The items themselves are added later, in the panel's constructor.
QComboBox *makeCombo(QWidget *pParent, const char *pszName, bool bEditable)
{
    auto *pCombo = named<QComboBox>(pParent, pszName);
    pCombo->setEditable(bEditable);
    if (bEditable)
        pCombo->setInsertPolicy(QComboBox::NoInsert);
    pCombo->setView(new QListView(pCombo));
    return pCombo;
}

// With MenuButtonPopup a click on the button triggers its default action, while the arrow beside
// it opens the menu. The constructor supplies both the action and the menu.
QToolButton *makeOutputButton(QWidget *pParent, const char *pszName)
{
    auto *pButton = named<QToolButton>(pParent, pszName);
    pButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pButton->setPopupMode(QToolButton::MenuButtonPopup);
    pButton->setIconSize(QSize(16, 16));
    pButton->setCheckable(false);
    pButton->setAutoRaise(false);
    return pButton;
}

} // namespace

// Creates widgets, layouts, texts and tab order, nothing more. List items, validators, actions and
// connections follow in the constructor, which must therefore call this first: the member pointers
// are set here.
void Ui_DODADocPropertiesUI::setupUi(QWidget *pContent)
{
    pContent->setObjectName(QStringLiteral("DODADocPropertiesUI"));
    auto *pMain = new QVBoxLayout(pContent);
    pMain->setContentsMargins(0, 0, 0, 0);

    m_pDocPropWidget = named<QWidget>(pContent, "m_pDocPropWidget");
    auto *pDocLayout = new QVBoxLayout(m_pDocPropWidget);
    pDocLayout->setContentsMargins(0, 0, 0, 0);
    // The text fields and viewport combos sit in one container, so onReload can show or hide the
    // whole block with one call.
    m_pDocPropWidget1 = named<QWidget>(m_pDocPropWidget, "m_pDocPropWidget1");
    auto *pFields = new QGridLayout(m_pDocPropWidget1);
    pFields->setContentsMargins(9, 1, 9, 1);
    QWidget *w = m_pDocPropWidget1;
    m_pTittleLineEdit = named<QLineEdit>(w, "m_pTittleLineEdit");
    m_pDescLineEdit = named<QLineEdit>(w, "m_pDescLineEdit");
    m_pKeywordLineEdit = named<QLineEdit>(w, "m_pKeywordLineEdit");
    m_pAuthorLineEdit = named<QLineEdit>(w, "m_pAuthorLineEdit");
    m_pContainerIDLineEdit = named<QLineEdit>(w, "m_pContainerIDLineEdit");
    m_pResFolderOutputLineEdit = named<QLineEdit>(w, "m_pResFolderOutputLineEdit");
    m_pPreloaderLabel = named<QLabel>(w, "m_pPreloaderLabel");
    m_pPreloaderResFolderOutputLineEdit = named<QLineEdit>(w, "m_pPreloaderResFolderOutputLineEdit");
    m_pDeviceWComboBox = makeCombo(w, "m_pDeviceWComboBox", true);
    m_pDeviceHComboBox = makeCombo(w, "m_pDeviceHComboBox", true);
    struct FieldRow {
        const char *pszLabel;
        QWidget *pField;
        const char *pszTip;
    };
    const char *pszViewportTip = "Define the value of the viewport meta tag to control layout on mobile browsers.";
    // The order of this table is the order of the grid rows. A new field needs an entry here, a
    // place in lsOrder below, a value in onReload and a connection in connectSignals.
    const FieldRow rows[] = {
        {"Title", m_pTittleLineEdit, "The title of the HTML document."},
        {"Description", m_pDescLineEdit,
         "The value of the meta tag to specify the description of the HTML document."},
        {"Keywords", m_pKeywordLineEdit, "The value of the meta tag to specify the keywords of the HTML document."},
        {"Author", m_pAuthorLineEdit, "The value of the meta tag to specify the author of the HTML document."},
        {"Container ID", m_pContainerIDLineEdit,
         "Define a unique identifier of the HTML tag in which the HTML5 output is embedded."},
        {"Resource Folder", m_pResFolderOutputLineEdit,
         "Define the folder path which contains the resources of the HTML5 output."},
        {"Preloader Resource Folder", m_pPreloaderResFolderOutputLineEdit,
         "Define the folder path which contains the resources of the custom preloader of the HTML5 output."},
        {"Viewport Width", m_pDeviceWComboBox, pszViewportTip},
        {"Viewport Height", m_pDeviceHComboBox, pszViewportTip},
    };
    int nRow = 0;
    for (const FieldRow &row : rows) {
        // The label of the preloader folder is a member, since onReload hides it together with its
        // field. The other labels stay as long as the block does and are created on the spot.
        QLabel *pLabel = row.pField == m_pPreloaderResFolderOutputLineEdit ? m_pPreloaderLabel : new QLabel(w);
        pLabel->setText(formTr(row.pszLabel));
        pLabel->setBuddy(row.pField);
        row.pField->setToolTip(formTr(row.pszTip));
        pFields->addWidget(pLabel, nRow, 0);
        pFields->addWidget(row.pField, nRow, 1);
        ++nRow;
    }
    pDocLayout->addWidget(m_pDocPropWidget1);

    // Unlike the field block, this part is not hidden as a whole: AutoFit stays available inside a
    // nested symbol, while the other widgets here are shown for the document root alone.
    m_pDocPropWidget2 = named<QWidget>(m_pDocPropWidget, "m_pDocPropWidget2");
    auto *pChecks = new QVBoxLayout(m_pDocPropWidget2);
    pChecks->setContentsMargins(9, 1, 9, 1);
    m_pAutoFitCheckBox = named<QCheckBox>(m_pDocPropWidget2, "m_pAutoFitCheckBox");
    m_pAutoFitCheckBox->setText(formTr("AutoFit"));
    m_pAutoFitCheckBox->setToolTip(
        formTr("Automatically scale the document without changing the proportions to fit into the container."));
    m_pAutoplayCBox = named<QCheckBox>(m_pDocPropWidget2, "m_pAutoplayCBox");
    m_pAutoplayCBox->setText(formTr("Autoplay"));
    m_pAutoplayCBox->setToolTip(formTr("Automatically play the document when a browser opens, otherwise the document "
                                       "must be called to start using actions."));
    m_pEmbedSystemFontsCheckBox = named<QCheckBox>(m_pDocPropWidget2, "m_pEmbedSystemFontsCheckBox");
    m_pEmbedSystemFontsCheckBox->setText(formTr("Embed System Fonts"));
    m_pEmbedSystemFontsCheckBox->setToolTip(
        formTr("Embed any used system fonts in the HTML5 output using CSS3 Web Fonts Specification."));
    m_pEditHTMLToolButton = makeOutputButton(m_pDocPropWidget2, "m_pEditHTMLToolButton");
    m_pEditHTMLToolButton->setToolTip(formTr("Edit HTML Output"));
    m_pEditCSSToolButton = makeOutputButton(m_pDocPropWidget2, "m_pEditCSSToolButton");
    m_pEditCSSToolButton->setToolTip(formTr("Edit CSS Output"));
    pChecks->addWidget(m_pAutoFitCheckBox);
    pChecks->addWidget(m_pAutoplayCBox);
    pChecks->addWidget(m_pEmbedSystemFontsCheckBox);
    auto *pOutputRow = new QHBoxLayout;
    pOutputRow->addWidget(m_pEditHTMLToolButton);
    pOutputRow->addWidget(m_pEditCSSToolButton);
    pOutputRow->addStretch(1);
    pChecks->addLayout(pOutputRow);
    pDocLayout->addWidget(m_pDocPropWidget2);
    pMain->addWidget(m_pDocPropWidget);

    // Alignment, preloader and events lie outside m_pDocPropWidget, as parts of this grid stay in
    // use for nested symbols and for a preloader document.
    auto *pGrid = new QGridLayout;
    pGrid->setContentsMargins(9, 0, 9, 0);
    m_pAlignmentLabel = named<QLabel>(pContent, "m_pAlignmentLabel");
    m_pAlignmentLabel->setText(formTr("Alignment"));
    m_pCenterCombobox = makeCombo(pContent, "m_pCenterCombobox", false);
    m_pCenterCombobox->setToolTip(formTr("Decide how the document should be displayed in the browser window. By "
                                         "default, the document is centered horizontally within the browser."));
    m_pLabelPreloader = named<QLabel>(pContent, "m_pLabelPreloader");
    m_pLabelPreloader->setText(formTr("Preloader"));
    m_pUseCanvasLoaderCheckbox = named<QCheckBox>(pContent, "m_pUseCanvasLoaderCheckbox");
    m_pUseCanvasLoaderCheckbox->setText(formTr("Loading Indicator"));
    m_pBtEditCanvasLoader = named<QPushButton>(pContent, "m_pBtEditCanvasLoader");
    m_pBtEditCanvasLoader->setText(formTr("Edit"));
    m_pLoaderTypeCombo = makeCombo(pContent, "m_pLoaderTypeCombo", false);
    m_pLoaderTypeCombo->setToolTip(formTr("Use either a default or a custom preloader as a visual indicator that is "
                                          "displayed when the document is loading."));
    m_pBtEditLoader = named<QPushButton>(pContent, "m_pBtEditLoader");
    m_pBtEditLoader->setText(formTr("Edit"));
    m_pOpenDocEventsButton = named<QPushButton>(pContent, "m_pOpenDocEventsButton");
    m_pOpenDocEventsButton->setText(formTr("Event Handlers"));
    m_pOpenDocEventsButton->setIcon(QIcon(QStringLiteral(":/designer/images/open_actions_16.png")));
    m_pOpenDocEventsButton->setToolTip(formTr("Add interactivity to control the behavior of the document."));
    pGrid->addWidget(m_pAlignmentLabel, 0, 0);
    pGrid->addWidget(m_pCenterCombobox, 0, 1);
    pGrid->addWidget(m_pLabelPreloader, 1, 0);
    auto *pPreloaderRow = new QHBoxLayout;
    pPreloaderRow->addWidget(m_pUseCanvasLoaderCheckbox);
    pPreloaderRow->addWidget(m_pBtEditCanvasLoader);
    pPreloaderRow->addWidget(m_pLoaderTypeCombo, 1);
    pPreloaderRow->addWidget(m_pBtEditLoader);
    pGrid->addLayout(pPreloaderRow, 1, 1);
    pGrid->addWidget(m_pOpenDocEventsButton, 2, 1);
    pMain->addLayout(pGrid);
    pMain->addStretch(1);

    // Keyboard order of the form, kept apart from the layout code above. Hidden or disabled
    // widgets may stay in the chain, because Qt skips them when the focus moves.
    QWidget *lsOrder[] = {m_pTittleLineEdit, m_pDescLineEdit, m_pKeywordLineEdit, m_pAuthorLineEdit,
                          m_pContainerIDLineEdit, m_pResFolderOutputLineEdit, m_pPreloaderResFolderOutputLineEdit,
                          m_pDeviceWComboBox, m_pDeviceHComboBox, m_pAutoplayCBox, m_pAutoFitCheckBox,
                          m_pEmbedSystemFontsCheckBox, m_pUseCanvasLoaderCheckbox, m_pBtEditCanvasLoader,
                          m_pLoaderTypeCombo, m_pBtEditLoader};
    // setTabOrder links two widgets at a time, so the chain has to be built from front to back.
    // Sixteen widgets take fifteen calls, the first linking title to description, the second
    // description to keywords.
    for (size_t i = 1; i < sizeof(lsOrder) / sizeof(lsOrder[0]); ++i)
        QWidget::setTabOrder(lsOrder[i - 1], lsOrder[i]);
}

// The order matters: the widgets are built, the combos filled, and the edit signals connected
// after that. The first item added to an empty combo moves its current index from -1 to 0 and
// emits currentIndexChanged, which must not count as a choice of the user.
MUDocumentPanel::MUDocumentPanel(QWidget *pParent) : QScrollArea(pParent)
{
    setObjectName(QStringLiteral("MUDocumentPanel"));
    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
    auto *pContent = new QWidget(this);
    setupUi(pContent);
    // QScrollArea takes ownership of the content. The widget has to have its layout before it is
    // handed over, hence setupUi comes first.
    setWidget(pContent);
    setWidgetResizable(true);

    struct Item {
        const char *pszText;
        int nValue;
    };
    // The value is stored as item data beside the translated text. Slots and selectByValue work
    // with the data, so items can be reordered or translated without touching stored documents.
    auto fill = [](QComboBox *pCombo, std::initializer_list<Item> items) {
        for (const Item &item : items)
            pCombo->addItem(tr(item.pszText), item.nValue);
    };
    // The alignment values are flags that add up: 4 is horizontal and 128 vertical, so "Center" is
    // 4 + 128 = 132 and "None" is 0.
    fill(m_pCenterCombobox, {{"Center", 132}, {"Center Horizontally", 4}, {"Center Vertically", 128}, {"None", 0}});
    fill(m_pLoaderTypeCombo, {{"Default", 0}, {"Custom", 1}});
    // Both lists offer the same three named values, each with its own dimension first. These
    // values have to be negative, since initViewportValue and the viewport slots tell them from
    // plain sizes by the sign.
    fill(m_pDeviceWComboBox, {{"Device Width", MUDocument::DeviceWidth},
                              {"Device Height", MUDocument::DeviceHeight},
                              {"Not Set", MUDocument::NotSet}});
    fill(m_pDeviceHComboBox, {{"Device Height", MUDocument::DeviceHeight},
                              {"Device Width", MUDocument::DeviceWidth},
                              {"Not Set", MUDocument::NotSet}});

    // Accepts an empty text, or one without backslash, ?, %, *, :, |, quotes and angle brackets.
    // Slashes and dots pass, so "a/b" can be typed, but so can "../a"; isAcceptedOutputFolder
    // judges where a path leads once the edit is finished.
    const QRegularExpression folderRule(QStringLiteral("^$|^[^\\\\?%*:|\"<>]+$"));
    m_pResFolderOutputLineEdit->setValidator(new QRegularExpressionValidator(folderRule, this));
    m_pPreloaderResFolderOutputLineEdit->setValidator(new QRegularExpressionValidator(folderRule, this));
    // Either empty or a letter followed by letters, digits, underscores or hyphens: "box_1" can be
    // entered, "1box" cannot. Empty has to be allowed because onContainerIDChanged answers it with
    // a generated ID.
    m_pContainerIDLineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^$|^[A-Za-z]+[A-Za-z0-9_-]*$")), this));

    IUi *pUi = IUi::getInstance();
    const QIcon editIcon = pUi->getIcon(QStringLiteral("edit_text"), IUi::ImageSize16, kDesignerImages);
    m_pEditHtmlAction = new QAction(editIcon, tr("Edit HTML"), this);
    m_pEditCssAction = new QAction(editIcon, tr("Edit CSS"), this);
    m_pRestoreHtmlAction = new QAction(tr("Restore Defaults"), this);
    m_pRestoreCssAction = new QAction(tr("Restore Defaults"), this);
    m_pEditHTMLToolButton->setDefaultAction(m_pEditHtmlAction);
    // setDefaultAction has just replaced the button's tool tip with the one of the action, so the
    // tip is set again. Moved above that call, it would be lost.
    m_pEditHTMLToolButton->setToolTip(tr("Edit HTML Output"));
    auto *pHtmlMenu = new QMenu(m_pEditHTMLToolButton);
    pHtmlMenu->addAction(m_pRestoreHtmlAction);
    // A tool button does not take ownership of its menu. The menu is deleted with the button
    // because the button was made its parent.
    m_pEditHTMLToolButton->setMenu(pHtmlMenu);
    m_pEditCSSToolButton->setDefaultAction(m_pEditCssAction);
    m_pEditCSSToolButton->setToolTip(tr("Edit CSS Output"));
    auto *pCssMenu = new QMenu(m_pEditCSSToolButton);
    pCssMenu->addAction(m_pRestoreCssAction);
    m_pEditCSSToolButton->setMenu(pCssMenu);

    // The plain icon is used while there are no listeners, the highlighted one as soon as there is
    // one. The highlighted icon takes its disabled look from the plain picture, so a disabled
    // button looks the same in both cases.
    m_iconEvents = pUi->getIcon(QStringLiteral("open_actions"), IUi::ImageSize16, kDesignerImages);
    m_iconEventsHighlighted.addPixmap(pUi->getPixmap(QStringLiteral("open_actions_hilight"), IUi::ImageStateNormal,
                                                     IUi::ImageSize16, kDesignerImages),
                                      QIcon::Normal);
    m_iconEventsHighlighted.addPixmap(
        pUi->getPixmap(QStringLiteral("open_actions"), IUi::ImageStateDisabled, IUi::ImageSize16, kDesignerImages),
        QIcon::Disabled);

    EditorManager *pEditors = EditorManager::getInstance();
    connect(pEditors, &EditorManager::editorActivated, this, &MUDocumentPanel::updateEditorActivated);
    connect(pEditors, &EditorManager::editorDeactivated, this, &MUDocumentPanel::updateEditorDeactivated);
    connectSignals();
    // These connections are not kept in m_lsEditConnections and hold for the life of the panel.
    // Filling the form emits neither clicked nor triggered, so they need not be dropped for it.
    connect(m_pBtEditCanvasLoader, &QPushButton::clicked, this, &MUDocumentPanel::onLoaderDocEditCanvasLoader);
    connect(m_pBtEditLoader, &QPushButton::clicked, this, &MUDocumentPanel::onMainDocEditLoader);
    connect(m_pOpenDocEventsButton, &QPushButton::clicked, this, &MUDocumentPanel::openDocEvents);
    connect(m_pEditHtmlAction, &QAction::triggered, this, &MUDocumentPanel::onEditHtml);
    connect(m_pEditCssAction, &QAction::triggered, this, &MUDocumentPanel::onEditCSS);
    connect(m_pRestoreHtmlAction, &QAction::triggered, this, &MUDocumentPanel::onRestoreHtml);
    connect(m_pRestoreCssAction, &QAction::triggered, this, &MUDocumentPanel::onRestoreCSS);
    // What an act or a switch has the panel take.
    using Self = MUDocumentPanel;
    // Pairs each widget that can hold half-typed text with the slot that submits it. The slots
    // compare with the modified flag or the stored value first, so running one on an untouched
    // field adds no command.
    const std::pair<QWidget *, void (Self::*)()> takes[] = {
        {m_pTittleLineEdit, &Self::onExportTitleChanged},
        {m_pDescLineEdit, &Self::onExportDescChanged},
        {m_pAuthorLineEdit, &Self::onExportAuthorChanged},
        {m_pKeywordLineEdit, &Self::onExportKeywordsChanged},
        {m_pResFolderOutputLineEdit, &Self::onResFolderChanged},
        {m_pPreloaderResFolderOutputLineEdit, &Self::onPreloaderResFolderChanged},
        {m_pDeviceWComboBox, &Self::onViewportWEdited},
        {m_pDeviceHComboBox, &Self::onViewportHEdited},
        {m_pContainerIDLineEdit, &Self::onContainerIDChanged},
    };
    for (const auto &take : takes)
        takeTypedBy(take.first, this, take.second);
}

MUDocumentPanel::~MUDocumentPanel()
{
    // The child widgets are deleted by the base class, after this class's own members are gone. A
    // signal they emit then, such as editingFinished on losing focus, must not find a slot that
    // uses those members.
    disconectSignals();
    m_editorConnections.drop();
    disconnect(EditorManager::getInstance(), nullptr, this, nullptr);
}

// The dock has to be the parent: it owns the panel, and dock() finds it again through
// parentWidget.
QWidget *MUDocumentPanel::createPanel(QDockWidget *pDock)
{
    return new MUDocumentPanel(pDock);
}

// Replaces the opener for all panels at once. With an empty function the "Event Handlers" button
// does nothing.
void MUDocumentPanel::setEventsDialogOpener(EventsDialogOpener fnOpener)
{
    eventsOpenerSlot() = std::move(fnOpener);
}

// Replaces the page editor for all panels at once. With an empty function "Edit HTML" and "Edit
// CSS" do nothing; the restore actions do not depend on it.
void MUDocumentPanel::setPageOutputEditor(PageOutputEditor fnEditor)
{
    pageEditorSlot() = std::move(fnEditor);
}

// Names the special viewport values. Other numbers, 320 for instance, give an empty string;
// initViewportValue writes those as digits itself.
QString MUDocumentPanel::getViewportValueText(int nValue)
{
    switch (nValue) {
    case MUDocument::DeviceHeight:
        return tr("Device Height");
    case MUDocument::DeviceWidth:
        return tr("Device Width");
    case MUDocument::NotSet:
        return tr("Not Set");
    default:
        return QString();
    }
}

// Tells whether a folder may be stored as an output folder: it must be empty or a relative path
// that does not climb out of the folder it is placed in. "res/img" is accepted, while "/res" and
// "../res" are refused.
bool MUDocumentPanel::isAcceptedOutputFolder(const QString &strFolder)
{
    const QString strPath = QDir::fromNativeSeparators(strFolder);
    const QStringList lsParts = strPath.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    // Refuses a part made up of three or more dots, as in "a/.../b". cleanPath gives such a part
    // no special meaning, so it would pass the test at the end as an ordinary name. Parts "." and
    // ".." are left to that test, and "v1...2" passes because it is not all dots.
    for (const QString &strPart : lsParts) {
        if (strPart.size() >= 3 && strPart.count(QLatin1Char('.')) == strPart.size())
            return false;
    }
    if (strPath.isEmpty())
        return true;
    // The export writes this folder under its own; it must stay inside.
    if (strPath.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(strPath))
        return false;
    // cleanPath resolves the inner steps first, so a leading ".." remains just when the path
    // really climbs out. "a/../b" becomes "b" and passes; "a/../../b" becomes "../b" and is
    // refused. The slash in the second test lets a name such as "..b" through.
    const QString strClean = QDir::cleanPath(strPath);
    return strClean != QLatin1String("..") && !strClean.startsWith(QLatin1String("../"));
}

MUDocument *MUDocumentPanel::document() const
{
    return m_pDocument.data();
}

QSize MUDocumentPanel::sizeHint() const
{
    QSize size = QScrollArea::sizeHint();
    // Caps the preferred width: a form that asks for 420 reports 300, one that asks for 250 keeps
    // it. The height is left as it is, since the area can scroll.
    size.setWidth(qMin(size.width(), 300));
    return size;
}

QDockWidget *MUDocumentPanel::dock() const
{
    // Gives null when the parent is not a dock widget.
    return qobject_cast<QDockWidget *>(parentWidget());
}

void MUDocumentPanel::connectSignals()
{
    // Dropping the old connections first makes repeated calls harmless: without this, two calls in
    // a row would run each slot twice per edit.
    disconectSignals();
    using Self = MUDocumentPanel;
    // activated and clicked come from the user alone, but toggled and currentIndexChanged also
    // fire when code sets a value, which is why filling has to happen between disconectSignals and
    // connectSignals. The viewport combos have two routes: a pick from the list goes to the
    // Changed slots, typed text to the Edited slots.
    m_lsEditConnections
        << connect(m_pCenterCombobox, QOverload<int>::of(&QComboBox::activated), this, &Self::onAlignmentChanged)
        << connect(m_pUseCanvasLoaderCheckbox, &QCheckBox::clicked, this, &Self::onLoaderDocUseCanvasLoaderChanged)
        << connect(m_pLoaderTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &Self::onPreloadTypeChanged)
        << connect(m_pTittleLineEdit, &QLineEdit::editingFinished, this, &Self::onExportTitleChanged)
        << connect(m_pDescLineEdit, &QLineEdit::editingFinished, this, &Self::onExportDescChanged)
        << connect(m_pAuthorLineEdit, &QLineEdit::editingFinished, this, &Self::onExportAuthorChanged)
        << connect(m_pKeywordLineEdit, &QLineEdit::editingFinished, this, &Self::onExportKeywordsChanged)
        << connect(m_pAutoplayCBox, &QCheckBox::toggled, this, &Self::onAutoplayChanged)
        << connect(m_pEmbedSystemFontsCheckBox, &QCheckBox::toggled, this, &Self::onEmbedSystemFontChanged)
        << connect(m_pAutoFitCheckBox, &QCheckBox::toggled, this, &Self::onAutoFit)
        << connect(m_pResFolderOutputLineEdit, &QLineEdit::editingFinished, this, &Self::onResFolderChanged)
        << connect(m_pPreloaderResFolderOutputLineEdit, &QLineEdit::editingFinished, this,
                   &Self::onPreloaderResFolderChanged)
        << connect(m_pDeviceWComboBox, QOverload<int>::of(&QComboBox::activated), this, &Self::onViewportWChanged)
        << connect(m_pDeviceHComboBox, QOverload<int>::of(&QComboBox::activated), this, &Self::onViewportHChanged)
        << connect(m_pDeviceWComboBox->lineEdit(), &QLineEdit::editingFinished, this, &Self::onViewportWEdited)
        << connect(m_pDeviceHComboBox->lineEdit(), &QLineEdit::editingFinished, this, &Self::onViewportHEdited)
        << connect(m_pContainerIDLineEdit, &QLineEdit::editingFinished, this, &Self::onContainerIDChanged);
}

// Drops the edit connections listed by connectSignals and leaves the buttons, the actions and the
// editor manager connected. Calling it with an empty list does nothing.
void MUDocumentPanel::disconectSignals()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_lsEditConnections))
        disconnect(connection);
    m_lsEditConnections.clear();
}

// ---- following the editor ----

void MUDocumentPanel::updateEditorActivated(IEditor *pEditor)
{
    // Hands over the three document handlers along with the editor and the dock. The result
    // decides about the refill; an unchanged state without an editor leaves the form alone.
    const Activation eActivation =
        followActivated(pEditor, dock(), this, &MUDocumentPanel::handleDocumentLoaded,
                        &MUDocumentPanel::handleDocumentChanged, &MUDocumentPanel::handleDocumentClosing);
    // The editor followed, activated again, shows its values afresh too.
    if (eActivation == Activation::Followed || (eActivation == Activation::Unchanged && m_pEditor))
        onReload();
}

void MUDocumentPanel::updateEditorDeactivated(IEditor *pEditor)
{
    // The form keeps showing its last values, but with m_pDocument null the slots submit nothing.
    // onReload and handleDocumentChanged return early as well.
    if (leaveDeactivated(pEditor, dock()))
        m_pDocument = nullptr;
}

void MUDocumentPanel::handleDocumentLoaded()
{
    onReload();
}

// Empty, yet it has to exist, since updateEditorActivated passes it on as the closing handler.
void MUDocumentPanel::handleDocumentClosing() {}

// ---- filling ----

void MUDocumentPanel::selectByValue(QComboBox *pCombo, int nValue)
{
    // findData returns -1 for a value that is not in the list, which leaves the combo without a
    // selection. A change of index emits currentIndexChanged, so callers drop the edit connections
    // first.
    pCombo->setCurrentIndex(pCombo->findData(nValue));
}

// Shows both viewport values together, as the document stores them as a pair. A width of 320 with
// DeviceHeight as height shows "320" and "Device Height".
void MUDocumentPanel::initViewportValue(int nWidth, int nHeight)
{
    const std::pair<QComboBox *, int> boxes[] = {{m_pDeviceWComboBox, nWidth}, {m_pDeviceHComboBox, nHeight}};
    for (const auto &box : boxes) {
        // On an editable combo setCurrentText replaces the edit text and does not move the current
        // index. The slots for a pick therefore use the index that comes with the signal.
        if (box.second < 0)
            box.first->setCurrentText(getViewportValueText(box.second));
        else
            box.first->lineEdit()->setText(QString::number(box.second));
    }
}

// Shows the highlighted icon if the current symbol has at least one document event listener. No
// document, no symbol or no list counts as no listeners.
void MUDocumentPanel::updateEventsIcon()
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUEventListenerList *pEvents = pSymbol ? pSymbol->getDocEvents() : nullptr;
    const bool bAny = pEvents && !pEvents->getEventListeners().isEmpty();
    m_pOpenDocEventsButton->setIcon(bAny ? m_iconEventsHighlighted : m_iconEvents);
}

// Refills the form for one of three situations: the root of a normal document, a symbol nested in
// it, or a preloader document. Visibility is settled before the values, because the check boxes
// further down are filled according to it.
void MUDocumentPanel::onReload()
{
    if (!m_pDocument)
        return;
    // From here to connectSignals at the end there must be no early return, or the form would stay
    // deaf to edits.
    disconectSignals();
    MUDocument *pDocument = m_pDocument;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    const bool bPreloader = pDocument->isPreloader();
    // A document is itself a symbol, so the root is being edited when the current symbol and the
    // document are the same object. The cast makes both pointers the same type for that
    // comparison.
    const bool bAtRoot = !bPreloader && pSymbol == static_cast<MUSymbol *>(pDocument);

    for (QWidget *pWidget : {static_cast<QWidget *>(m_pDocPropWidget1), static_cast<QWidget *>(m_pAutoplayCBox),
                             static_cast<QWidget *>(m_pEmbedSystemFontsCheckBox),
                             static_cast<QWidget *>(m_pEditHTMLToolButton),
                             static_cast<QWidget *>(m_pEditCSSToolButton)})
        pWidget->setVisible(bAtRoot);
    // Inside a nested symbol the loader type and its button remain visible but cannot be used.
    m_pBtEditLoader->setEnabled(bAtRoot);
    m_pLoaderTypeCombo->setEnabled(bAtRoot);
    if (bAtRoot) {
        showText(m_pTittleLineEdit, pDocument->getTitle());
        showText(m_pDescLineEdit, pDocument->getDescription());
        showText(m_pAuthorLineEdit, pDocument->getAuthor());
        showText(m_pKeywordLineEdit, pDocument->getKeywords());
        selectByValue(m_pLoaderTypeCombo, int(pDocument->getLoaderType()));
    }
    // Alignment and AutoFit belong to the symbol being edited and are read from it, unlike title,
    // fonts and autoplay, which belong to the document.
    if (pSymbol)
        selectByValue(m_pCenterCombobox, pSymbol->getAlignment());

    // Second round of visibility, for widgets that depend on the kind of document and not on the
    // symbol: a preloader document swaps these for the loading indicator's check box and button.
    for (QWidget *pWidget :
         {static_cast<QWidget *>(m_pBtEditLoader), static_cast<QWidget *>(m_pLoaderTypeCombo),
          static_cast<QWidget *>(m_pAlignmentLabel), static_cast<QWidget *>(m_pCenterCombobox),
          static_cast<QWidget *>(m_pAutoFitCheckBox)})
        pWidget->setVisible(!bPreloader);
    m_pUseCanvasLoaderCheckbox->setVisible(bPreloader);
    m_pBtEditCanvasLoader->setVisible(bPreloader);
    if (auto *pLoader = qobject_cast<MUPreloader *>(pDocument)) {
        m_pUseCanvasLoaderCheckbox->setChecked(pLoader->isUseLoadingIndicator());
        m_pBtEditCanvasLoader->setEnabled(pLoader->isUseLoadingIndicator());
    }

    // isHidden looks at the widget's own flag as set above. isVisible would also be false while
    // the dock is closed or lies behind another tab, and the box would then keep an outdated
    // state.
    if (!m_pAutoplayCBox->isHidden())
        m_pAutoplayCBox->setChecked(pDocument->isAutoplay());
    if (!m_pEmbedSystemFontsCheckBox->isHidden())
        m_pEmbedSystemFontsCheckBox->setChecked(pDocument->isEmbedSystemFont());
    if (!m_pAutoFitCheckBox->isHidden() && pSymbol)
        m_pAutoFitCheckBox->setChecked(pSymbol->isAutoFit());

    initViewportValue(pDocument->getViewportWidth(), pDocument->getViewportHeight());
    showText(m_pContainerIDLineEdit, pDocument->getContainerID());
    showText(m_pResFolderOutputLineEdit, pDocument->getResFolderHTML5Output());

    // Type 1 is the "Custom" entry of the loader combo. The preloader's resource folder matters
    // for that type alone, so label and field come and go together.
    const bool bCustom = pDocument->getLoaderType() == MU::PreloaderType(1);
    m_pPreloaderLabel->setVisible(bCustom);
    m_pPreloaderResFolderOutputLineEdit->setVisible(bCustom);
    if (bCustom)
        showText(m_pPreloaderResFolderOutputLineEdit, pDocument->getPreloaderResFolderHTML5Output());

    updateEventsIcon();
    connectSignals();
}

// Lets through the commands that handleDocumentChanged has a case for. The two lists must match: a
// case added there without an entry here is never reached.
bool MUDocumentPanel::showsMessage(int nCmd)
{
    switch (nCmd) {
    case MUCommandAction::AddEvent:
    case MUCommandAction::RemoveEvent:
    case MUCommandAction::EditedSymbolStackChanged:
    case MUCommandAction::ChangeStageAlignment:
    case MUCommandAction::ChangeTitle:
    case MUCommandAction::ChangeDescription:
    case MUCommandAction::ChangeAuthor:
    case MUCommandAction::ChangeKeywords:
    case MUCommandAction::ChangeAutoplay:
    case MUCommandAction::ChangePreloaderType:
    case MUCommandAction::UseLoadingIndicator:
    case MUCommandAction::ChangeEmbedSystemFonts:
    case MUCommandAction::ChangeExportResourceFolder:
    case MUCommandAction::ChangeContainerId:
    case MUCommandAction::ChangePreloaderResourceFolder:
    case MUCommandAction::ChangeViewport:
    case MUCommandAction::ChangeAutoFit:
        return true;
    default:
        return false;
    }
}

void MUDocumentPanel::handleDocumentChanged(QObject *pUpdateInfo)
{
    // The cast is unchecked, so whoever calls this has to pass a MUUpdateViewInfo or null.
    auto *pInfo = static_cast<MUUpdateViewInfo *>(pUpdateInfo);
    if (!pInfo || !m_pDocument)
        return;
    // A change sent with this panel as sender is already on screen. Its undo is not, and has to
    // pass even though the sender is the same.
    if (!pInfo->isUndoCmd && pInfo->sender == this)
        return;
    // Most messages are none of the panel's: they leave its fields and
    // their connections alone, once for each of thousands in a big undo.
    if (!showsMessage(pInfo->cmd))
        return;
    MUDocument *pDocument = m_pDocument;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    // Placed after the filters, so ignored messages cost no reconnecting. Every way out below has
    // to connect the signals again.
    disconectSignals();
    switch (pInfo->cmd) {
    case MUCommandAction::AddEvent:
    case MUCommandAction::RemoveEvent: {
        // The first parameter carries the listener list that was changed. Lists of other objects
        // come through here too, and the icon stands for the current symbol's document events
        // alone.
        MUCmdParam *pFirst = pInfo->params ? pInfo->params->value(0) : nullptr;
        MUEventListenerList *pList = pFirst ? pFirst->getAsEventListenerList() : nullptr;
        if (!pList || !pSymbol || pList != pSymbol->getDocEvents())
            break;
        // Undo turns the meaning round: adding, or undoing a removal, counts as added; removing,
        // or undoing an addition, does not. For an undone RemoveEvent this reads false != true,
        // which is true.
        const bool bAdded = (pInfo->cmd == MUCommandAction::AddEvent) != pInfo->isUndoCmd;
        const int nCount = pList->getEventListeners().size();
        // The icon changes just at the border between none and one. Going from one listener to
        // two, or from three to two, leaves it as it is.
        if (bAdded && nCount == 1)
            m_pOpenDocEventsButton->setIcon(m_iconEventsHighlighted);
        else if (!bAdded && nCount == 0)
            m_pOpenDocEventsButton->setIcon(m_iconEvents);
        break;
    }
    case MUCommandAction::EditedSymbolStackChanged:
        // This case returns before the common connectSignals at the end, so it restores the
        // connections itself. onReload then drops and makes them anew around its own filling.
        connectSignals();
        onReload();
        return;
    case MUCommandAction::ChangeStageAlignment:
        if (pSymbol)
            selectByValue(m_pCenterCombobox, pSymbol->getAlignment());
        break;
    case MUCommandAction::ChangeTitle:
        showText(m_pTittleLineEdit, pDocument->getTitle());
        break;
    case MUCommandAction::ChangeDescription:
        showText(m_pDescLineEdit, pDocument->getDescription());
        break;
    case MUCommandAction::ChangeAuthor:
        showText(m_pAuthorLineEdit, pDocument->getAuthor());
        break;
    case MUCommandAction::ChangeKeywords:
        showText(m_pKeywordLineEdit, pDocument->getKeywords());
        break;
    case MUCommandAction::ChangeAutoplay:
        m_pAutoplayCBox->setChecked(pDocument->isAutoplay());
        break;
    case MUCommandAction::ChangePreloaderType:
        selectByValue(m_pLoaderTypeCombo, int(pDocument->getLoaderType()));
        // Covers a return to type 0, "Default", that did not start in the combo, such as an undo:
        // the custom preloader's editor has no place then. The full reload afterwards updates the
        // row for the preloader's folder.
        if (pDocument->getLoaderType() == MU::PreloaderType(0))
            closePreloaderEditor();
        connectSignals();
        onReload();
        return;
    case MUCommandAction::UseLoadingIndicator:
        // The loading indicator setting exists on a preloader document alone; for other documents
        // the cast gives null and nothing is shown.
        if (auto *pLoader = qobject_cast<MUPreloader *>(pDocument)) {
            m_pUseCanvasLoaderCheckbox->setChecked(pLoader->isUseLoadingIndicator());
            m_pBtEditCanvasLoader->setEnabled(pLoader->isUseLoadingIndicator());
        }
        break;
    case MUCommandAction::ChangeEmbedSystemFonts:
        m_pEmbedSystemFontsCheckBox->setChecked(pDocument->isEmbedSystemFont());
        break;
    case MUCommandAction::ChangeExportResourceFolder:
        showText(m_pResFolderOutputLineEdit, pDocument->getResFolderHTML5Output());
        break;
    case MUCommandAction::ChangeContainerId:
        showText(m_pContainerIDLineEdit, pDocument->getContainerID());
        break;
    case MUCommandAction::ChangePreloaderResourceFolder:
        showText(m_pPreloaderResFolderOutputLineEdit, pDocument->getPreloaderResFolderHTML5Output());
        break;
    case MUCommandAction::ChangeViewport:
        // The message may concern width or height, so both are written again from the document.
        initViewportValue(pDocument->getViewportWidth(), pDocument->getViewportHeight());
        break;
    case MUCommandAction::ChangeAutoFit:
        if (pSymbol)
            m_pAutoFitCheckBox->setChecked(pSymbol->isAutoFit());
        break;
    default:
        break;
    }
    connectSignals();
}

// ---- the preloader's editor ----

bool MUDocumentPanel::isPreloaderEditorOpen() const
{
    // False as well when there is no document, or when it has no preloader document yet.
    MUDocument *pPreloader = m_pDocument ? m_pDocument->getPreloaderDoc() : nullptr;
    return pPreloader && EditorManager::getInstance()->getEditorOfDocument(pPreloader);
}

// Returns true when no editor is open or the preloader has been asked to close, and false when
// forceClose fails. onPreloadTypeChanged uses false to stay with the old type.
bool MUDocumentPanel::closePreloaderEditor()
{
    if (!isPreloaderEditorOpen())
        return true;
    auto *pPreloader = qobject_cast<MUPreloader *>(m_pDocument->getPreloaderDoc());
    if (!pPreloader)
        return true;
    // A failed save keeps it open rather than dropping the author's changes.
    if (!pPreloader->forceClose())
        return false;
    pPreloader->requestClosing(false);
    return true;
}

// ---- commands ----

void MUDocumentPanel::submit(const QString &strText, int nActionId, const QList<MUCmdParam *> &lsParams,
                             QObject *pSender)
{
    // This function owns the parameters from the moment it is called. Callers create them with new
    // and forget them, so they have to be deleted here when there is no document to receive a
    // command.
    if (!m_pDocument) {
        qDeleteAll(lsParams);
        return;
    }
    auto *pCommand = new MUCommand(m_pDocument, strText, pSender, nullptr);
    auto *pAction = new MUCommandAction(nActionId, m_pDocument, 1, false);
    // From here on the action holds the parameters, the command holds the action, and the document
    // receives the command.
    pAction->m_lsParams << lsParams;
    pCommand->addAction(pAction);
    m_pDocument->submitCommand(pCommand, false);
}

void MUDocumentPanel::submitText(QLineEdit *pEdit, const QString &strText, int nActionId)
{
    // editingFinished comes on Return and again when the field loses focus, whether or not the
    // text was edited. The modified flag, set by typing and cleared by setText, picks out the real
    // edits.
    if (!m_pDocument || !pEdit->isModified())
        return;
    // Cleared before submitting, so a second editingFinished that arrives during or after the
    // command finds nothing left to submit.
    pEdit->setModified(false);
    submit(strText, nActionId, {new MUCmdParam(pEdit->text())});
}

void MUDocumentPanel::onAlignmentChanged(int nIndex)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol)
        return;
    // The index is translated through the item data: index 1, "Center Horizontally", submits 4.
    // The symbol goes first because the alignment is stored per symbol, not per document.
    submit(tr("Change Alignment Export"), MUCommandAction::ChangeStageAlignment,
           {new MUCmdParam(pSymbol, false), new MUCmdParam(m_pCenterCombobox->itemData(nIndex).toInt())});
}

void MUDocumentPanel::onExportTitleChanged()
{
    submitText(m_pTittleLineEdit, tr("Change Document Title"), MUCommandAction::ChangeTitle);
}

void MUDocumentPanel::onExportDescChanged()
{
    submitText(m_pDescLineEdit, tr("Change Document Description"), MUCommandAction::ChangeDescription);
}

void MUDocumentPanel::onExportAuthorChanged()
{
    submitText(m_pAuthorLineEdit, tr("Change Document Author"), MUCommandAction::ChangeAuthor);
}

void MUDocumentPanel::onExportKeywordsChanged()
{
    submitText(m_pKeywordLineEdit, tr("Change Document Keywords"), MUCommandAction::ChangeKeywords);
}

// Connected to toggled, which setChecked emits too. It stays free of echoes because the form is
// filled with the connections down.
void MUDocumentPanel::onAutoplayChanged(bool bChecked)
{
    submit(tr("Change Autoplay"), MUCommandAction::ChangeAutoplay, {new MUCmdParam(bChecked)});
}

void MUDocumentPanel::onEmbedSystemFontChanged(bool bChecked)
{
    submit(tr("Change Embed Font"), MUCommandAction::ChangeEmbedSystemFonts, {new MUCmdParam(bChecked)});
}

void MUDocumentPanel::onAutoFit(bool bChecked)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol)
        return;
    // Like the alignment, AutoFit is a property of the current symbol, so the symbol travels with
    // the new value.
    submit(tr("Change AutoFit"), MUCommandAction::ChangeAutoFit,
           {new MUCmdParam(pSymbol, false), new MUCmdParam(bChecked)});
}

// Runs when the combo already shows the new type while the document still has the old one. Leaving
// the custom preloader while its editor is open needs the user's consent and a successful close;
// otherwise the combo goes back to the document's type.
void MUDocumentPanel::onPreloadTypeChanged(int nIndex)
{
    if (!m_pDocument)
        return;
    if (m_pDocument->getLoaderType() == MU::PreloaderType(1) && isPreloaderEditorOpen()) {
        const QMessageBox::StandardButton answer = IMessageBox::question(
            this, kProductName,
            tr("The custom preloader will be closed.\nAre you sure you want to use the default preloader?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // The editor is closed just after a Yes, since the right-hand side is not evaluated for
        // another answer.
        if (answer != QMessageBox::Yes || !closePreloaderEditor()) {
            // Putting the old entry back changes the index and emits currentIndexChanged. With the
            // connection up, this slot would be entered again and ask the same question once more.
            disconectSignals();
            selectByValue(m_pLoaderTypeCombo, int(m_pDocument->getLoaderType()));
            connectSignals();
            return;
        }
    }
    submit(tr("Change Preloader Type"), MUCommandAction::ChangePreloaderType,
           {new MUCmdParam(m_pLoaderTypeCombo->itemData(nIndex).toInt())});
}

void MUDocumentPanel::onLoaderDocUseCanvasLoaderChanged(bool bChecked)
{
    // The button is switched here because the command below names this panel as sender, and
    // handleDocumentChanged skips such messages unless they are undone.
    m_pBtEditCanvasLoader->setEnabled(bChecked);
    submit(tr("Toggle Loading Indicator"), MUCommandAction::UseLoadingIndicator, {new MUCmdParam(bChecked)}, this);
}

namespace {

// Overwrites the six loading-indicator parameters with the dialog's values.
void takeDialogValues(MUCommandAction *pAction, const MUEditingLoadIndicatorDialog &dialog)
{
    // The positions are fixed: diameter, density, range, speed, colour, shape. They have to match
    // the parameters set up by the two prepare calls that run before this function.
    const QList<MUCmdParam *> &ls = pAction->m_lsParams;
    // With fewer than six parameters the action was not set up as expected, and its values stay
    // untouched.
    if (ls.size() < 6)
        return;
    ls.at(0)->setValue(dialog.getDiameter());
    ls.at(1)->setValue(dialog.getDensity());
    ls.at(2)->setValue(dialog.getRange());
    ls.at(3)->setValue(dialog.getSpeed());
    // The colour is stored as a signed int with alpha in the top byte, so opaque colours turn
    // negative: opaque red, 0xFFFF0000, becomes -65536. The bits are unchanged by the conversion.
    ls.at(4)->setValue(int(dialog.getColor().rgba()));
    ls.at(5)->setValue(dialog.getShape());
}

} // namespace

// Does one of two things, depending on the loader type: for "Custom" it opens the preloader
// document in an editor, for "Default" it edits the loading indicator's values in a dialog and
// submits them as one command.
void MUDocumentPanel::onMainDocEditLoader()
{
    if (!m_pDocument)
        return;
    if (m_pDocument->getLoaderType() == MU::PreloaderType(1)) {
        MUFileFailure untold;
        // The preloader document is created on first use. If one exists already,
        // initPreloaderDocument is not called.
        if (!m_pDocument->getPreloaderDoc() && !m_pDocument->initPreloaderDocument(&untold)) {
            // Where the preloader told why itself, once is enough.
            if (untold.hasPlace())
                untold.told(tr("Unable to open preloader.")).report();
            return;
        }
        // Fetched again, because the call above may have just created it.
        MUDocument *pPreloader = m_pDocument->getPreloaderDoc();
        if (!pPreloader)
            return;
        EditorManager *pEditors = EditorManager::getInstance();
        // An editor that is already open is brought forward, so the same preloader does not end up
        // in two of them.
        if (IEditor *pEditor = pEditors->getEditorOfDocument(pPreloader))
            pEditors->activateEditor(pEditor);
        else if (MainWindow *pWindow = ICore::getMainWindow())
            pWindow->loadOpenedDocument(pPreloader, false);
        return;
    }
    // The document can go away while the dialog is up. The QPointer turns null in that case, and
    // the comparison after the dialog catches a switch to another document, for which the values
    // were not meant.
    QPointer<MUDocument> pDocument = m_pDocument;
    MUEditingLoadIndicatorDialog dialog(this, pDocument->getDefaultLoadingIndicatorProps());
    if (dialog.run() != QDialog::Accepted || !pDocument || pDocument != m_pDocument)
        return;
    auto *pCommand = new MUCommand(pDocument, tr("Change Loading Indicator Properties"), nullptr, nullptr);
    auto *pAction = new MUCommandAction(MUCommandAction::ChangeDefaultLoader, pDocument, 1, false);
    // Sets up the parameters that takeDialogValues then overwrites, so the two calls cannot change
    // places.
    pAction->prepareToChangeDefaultLoaderProps();
    takeDialogValues(pAction, dialog);
    pCommand->addAction(pAction);
    pDocument->submitCommand(pCommand, false);
}

void MUDocumentPanel::onLoaderDocEditCanvasLoader()
{
    // Does nothing unless the panel follows a preloader document. The indicator edited here is the
    // preloader's own, not the default one that onMainDocEditLoader changes.
    auto *pLoader = qobject_cast<MUPreloader *>(m_pDocument.data());
    if (!pLoader)
        return;
    QPointer<MUDocument> pDocument = m_pDocument;
    MUEditingLoadIndicatorDialog dialog(this, pLoader->getLoadingIndicatorProps());
    // Same double check as in onMainDocEditLoader: the document must still exist and still be the
    // one the panel shows.
    if (dialog.run() != QDialog::Accepted || !pDocument || pDocument != m_pDocument)
        return;
    auto *pCommand = new MUCommand(pDocument, tr("Change Loading Indicator Properties"), nullptr, nullptr);
    auto *pAction = new MUCommandAction(MUCommandAction::ChangePreloaderLoader, pDocument, 1, false);
    // The parameters have to be in place before the dialog's values are written over them.
    pAction->prepareToChangeLoaderDocCanvasLoaderProps();
    takeDialogValues(pAction, dialog);
    pCommand->addAction(pAction);
    pDocument->submitCommand(pCommand, false);
}

void MUDocumentPanel::submitFolder(QLineEdit *pEdit, const QString &strStored, const QString &strText,
                                   int nActionId)
{
    if (!m_pDocument || !pEdit->isModified())
        return;
    // The validator on the field looks at characters alone, so "../out" gets this far and is
    // refused here. The stored folder is put back and no command is made.
    if (!isAcceptedOutputFolder(pEdit->text())) {
        pEdit->setText(strStored); // clears the modified flag too
        return;
    }
    pEdit->setModified(false);
    submit(strText, nActionId, {new MUCmdParam(pEdit->text())});
}

void MUDocumentPanel::onResFolderChanged()
{
    // The document is tested here as well as in submitFolder, because its stored folder is read
    // while the arguments are built.
    if (m_pDocument)
        submitFolder(m_pResFolderOutputLineEdit, m_pDocument->getResFolderHTML5Output(),
                     tr("Change Resource Folder Output"), MUCommandAction::ChangeExportResourceFolder);
}

void MUDocumentPanel::onPreloaderResFolderChanged()
{
    if (m_pDocument)
        submitFolder(m_pPreloaderResFolderOutputLineEdit, m_pDocument->getPreloaderResFolderHTML5Output(),
                     tr("Change Preloader Resource Folder Output"), MUCommandAction::ChangePreloaderResourceFolder);
}

// Despite its name, nValue is the index of the picked item. Its data is one of the negative named
// values; picking the one already stored makes no command.
void MUDocumentPanel::onViewportWChanged(int nValue)
{
    if (!m_pDocument)
        return;
    const int nPicked = m_pDeviceWComboBox->itemData(nValue).toInt();
    // The command carries width and height together, so the height is passed on unchanged.
    if (nPicked < 0 && nPicked != m_pDocument->getViewportWidth())
        submit(tr("Change Viewport Value"), MUCommandAction::ChangeViewport,
               {new MUCmdParam(nPicked), new MUCmdParam(m_pDocument->getViewportHeight())});
}

// Mirror of onViewportWChanged. The parameter order stays width, then height, whichever of them
// was picked.
void MUDocumentPanel::onViewportHChanged(int nValue)
{
    if (!m_pDocument)
        return;
    const int nPicked = m_pDeviceHComboBox->itemData(nValue).toInt();
    if (nPicked < 0 && nPicked != m_pDocument->getViewportHeight())
        submit(tr("Change Viewport Value"), MUCommandAction::ChangeViewport,
               {new MUCmdParam(m_pDocument->getViewportWidth()), new MUCmdParam(nPicked)});
}

// Takes typed sizes for either dimension. Typing 320 as width with 480 stored as height submits
// the pair 320, 480.
void MUDocumentPanel::viewportEdited(bool bWidth)
{
    if (!m_pDocument)
        return;
    QComboBox *pCombo = bWidth ? m_pDeviceWComboBox : m_pDeviceHComboBox;
    bool bNumber = false;
    const int nTyped = pCombo->lineEdit()->text().trimmed().toInt(&bNumber, 10);
    const int nWidth = m_pDocument->getViewportWidth();
    const int nHeight = m_pDocument->getViewportHeight();
    // Text that is not a whole number, be it "abc", an empty field or a name such as "Device
    // Width", makes no command, and the fields return to the stored values. Names picked from the
    // list are submitted by the activated slots instead.
    if (!bNumber) {
        initViewportValue(nWidth, nHeight);
        return;
    }
    // editingFinished also comes when the field is merely left, so an unchanged size stops here.
    // The combos' edit text is compared by value, not by the modified flag.
    if (nTyped == (bWidth ? nWidth : nHeight))
        return;
    // Sizes above 10000 are cut to it: 12000 is submitted as 10000, while 320 stays 320.
    const int nValue = qMin(nTyped, 10000);
    submit(tr("Change Viewport Value"), MUCommandAction::ChangeViewport,
           {new MUCmdParam(bWidth ? nValue : nWidth), new MUCmdParam(bWidth ? nHeight : nValue)});
}

void MUDocumentPanel::onViewportWEdited()
{
    viewportEdited(true);
}

void MUDocumentPanel::onViewportHEdited()
{
    viewportEdited(false);
}

void MUDocumentPanel::onContainerIDChanged()
{
    if (!m_pDocument || !m_pContainerIDLineEdit->isModified())
        return;
    m_pContainerIDLineEdit->setModified(false);
    QString strId = m_pContainerIDLineEdit->text();
    // An emptied field asks for a fresh ID, so the command carries a generated one and not a
    // blank.
    if (strId.isEmpty())
        strId = IUtils::genContainerId();
    submit(tr("Change Container ID"), MUCommandAction::ChangeContainerId, {new MUCmdParam(strId)});
}

// Hands the document to the installed page editor, with this panel as last argument. Without a
// document or an installed editor the click has no effect.
void MUDocumentPanel::onEditHtml()
{
    if (m_pDocument && pageEditorSlot())
        pageEditorSlot()(m_pDocument, false, this);
}

void MUDocumentPanel::onEditCSS()
{
    if (m_pDocument && pageEditorSlot())
        pageEditorSlot()(m_pDocument, true, this);
}

void MUDocumentPanel::onRestoreHtml()
{
    // An empty HTML output means there is nothing to restore, so no command is made. The panel has
    // no field for this text, which is why showsMessage does not list the command.
    if (m_pDocument && !m_pDocument->getHtmlOutput().isEmpty())
        submit(tr("Restore HTML Output"), MUCommandAction::ChangePageHtml, {new MUCmdParam(true)});
}

void MUDocumentPanel::onRestoreCSS()
{
    // Same rule as for the HTML output, tested on the document's CSS.
    if (m_pDocument && !m_pDocument->getCssDoc().isEmpty())
        submit(tr("Restore CSS Output"), MUCommandAction::ChangePageCss, {new MUCmdParam(true)});
}

void MUDocumentPanel::openDocEvents()
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || !eventsOpenerSlot())
        return;
    // The opener gets 0 when the root of a preloader document is being edited, and 1 for a normal
    // document or a symbol nested in either kind.
    const bool bPreloaderRoot = m_pDocument->isPreloader() && pSymbol == static_cast<MUSymbol *>(m_pDocument.data());
    eventsOpenerSlot()(pSymbol->getDocEvents(), bPreloaderRoot ? 0 : 1);
}
