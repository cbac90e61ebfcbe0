// The layer list's set-up and its inline editors: rename, colour, display
// state and numbers. Lane edits write key values of the property's
// animation at the playhead in every layout the change concerns.
#include "timeline/mutimelinescenepanel.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/munewaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/munamerule.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/geometry/mugeometryhelpers.h"
#include "ui/mueditor.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "timeline/mutimelinewindow.h"
#include "ui/imessagebox.h"
#include "ui/iui.h"
#include "ui/iuiutils.h"
#include "ui/mudesignerimages.h"
#include "widgets/mucolorpicker.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

const char *const MUTimelineScenePanel::kDragMimeType = "timeline/dragging-element";

namespace {

QPixmap loadIcon(const char *pszName, IUi::MUImageSize eSize, IUi::MUImageState eState = IUi::ImageStateNormal)
{
    return IUi::getInstance()->getPixmap(QLatin1String(pszName), eState, eSize, kDesignerImages);
}

// Nearest integer, halves toward positive infinity.
double nearestWhole(double d)
{
    // Gives 3 for 2.5 and -2 for -2.5, where std::round would give -3.
    return std::floor(d + 0.5);
}

// The percent properties edited with one decimal. openValueEditor sets the field's precision by
// this and changeElementProp compares old and new by it, so the two must keep using the same test.
bool isOneDecimalPercent(int nProperty)
{
    return (nProperty >= 0 && nProperty <= 5) || (nProperty >= 30 && nProperty <= 33);
}

// A stored QColor is taken as it is, other types are converted, and a value that cannot be
// converted gives an invalid colour.
QColor toColor(const QVariant &v)
{
    if (v.userType() == QMetaType::QColor)
        return v.value<QColor>();
    return v.canConvert<QColor>() ? v.value<QColor>() : QColor();
}

// Action 27 for the key value in force at nTime when there is none at it:
// before the first key the value shown before it, else the value from the
// last key before nTime onwards.
MUCommandAction *changeValueInForce(MUDocument *pDocument, MUKeyframe *pKeyframe, int nTime, const QVariant &v)
{
    const QList<MUKeyValue *> &lsKeys = pKeyframe->getKeyValues();
    if (lsKeys.isEmpty())
        return nullptr;
    // The third parameter is the key's value, the fourth its minus value, the one that holds on
    // arrival at the key. With keys at 1000 and 2000, a change at 500 keeps the first key's value
    // and gives it v as minus value; a change at 1500 gives the key at 1000 v as value and keeps
    // its minus value.
    if (nTime < pKeyframe->getStartTime()) {
        MUKeyValue *pFirst = lsKeys.first();
        return newAction(MUCommandAction::ChangeKeyValue, pDocument,
                         {new MUCmdParam(pKeyframe, false), new MUCmdParam(pFirst, false),
                          new MUCmdParam(pFirst->getValue()), new MUCmdParam(v)});
    }
    MUKeyValue *pBefore = nullptr;
    // Each earlier key replaces the one found before, so the result is the nearest only because
    // the keys are listed in time order.
    for (MUKeyValue *pKey : lsKeys) {
        if (pKey->getTime() < nTime)
            pBefore = pKey;
    }
    // Callers take null as nothing to change in this keyframe.
    if (!pBefore)
        return nullptr;
    return newAction(MUCommandAction::ChangeKeyValue, pDocument,
                     {new MUCmdParam(pKeyframe, false), new MUCmdParam(pBefore, false), new MUCmdParam(v),
                      new MUCmdParam(pBefore->getValueMinus())});
}

// Sets the property's inherit flag to false in one layout's animation, which is the mark
// bMarkOverride asks for. Callers add it after the value changes and to the same command.
MUCommandAction *propertyInheritAction(MUDocument *pDocument, MUAnimation *pAnimation, int nProperty)
{
    return newAction(MUCommandAction::ChangeAnimationInherits, pDocument,
                     {new MUCmdParam(pAnimation, false), new MUCmdParam(muGetMapInherits(2, nProperty, false))});
}

// One runner shared by all panels, built on first use. It is empty until setMenuRunner fills it,
// and runMenu then falls back to QMenu::exec.
MUTimelineScenePanel::MenuRunner &menuRunner()
{
    static MUTimelineScenePanel::MenuRunner runner;
    return runner;
}

} // namespace

// What a lane edit has to change in one layout. The pointers are borrowed from the model and are
// fetched afresh by laneTargets for each edit. pKeyframe is not null in its results, since layouts
// without one are left out.
struct MUTimelineScenePanel::LayoutTarget {
    LayoutKey layout;
    MUAnimation *pAnimation = nullptr;
    MUKeyframe *pKeyframe = nullptr;
    // The override mark this layout gets once it has changed.
    bool bMarkOverride = false;
};

// Ties each pixmap member to its image name and size. The constructor and readImagesAhead both
// walk this table, so a new icon is added here once. A null second member means that no disabled
// image is asked for.
const QVector<MUTimelineScenePanel::ImageRow> &MUTimelineScenePanel::imageRows()
{
    using Panel = MUTimelineScenePanel;
    static const QVector<ImageRow> kRows = {
        {&Panel::m_pixVisibleAll, &Panel::m_pixVisibleAllDisabled, "visible_all", IUi::ImageSize16},
        {&Panel::m_pixLockAll, &Panel::m_pixLockAllDisabled, "lock_all", IUi::ImageSize16},
        {&Panel::m_pixShow, nullptr, "show", IUi::ImageSize16},
        {&Panel::m_pixHide, nullptr, "hide", IUi::ImageSize16},
        {&Panel::m_pixLock, nullptr, "lock", IUi::ImageSize16},
        {&Panel::m_pixUnlock, nullptr, "unlock", IUi::ImageSize16},
        {&Panel::m_pixLabel, &Panel::m_pixLabelDisabled, "label", IUi::ImageSize16},
        {&Panel::m_pixOpenActions, &Panel::m_pixOpenActionsDisabled, "open_actions", IUi::ImageSize16},
        {&Panel::m_pixOpenActionsHilight, nullptr, "open_actions_hilight", IUi::ImageSize16},
        {&Panel::m_pixAction, &Panel::m_pixActionDisabled, "action", IUi::ImageSize16},
        {&Panel::m_pixExpandAll, &Panel::m_pixExpandAllDisabled, "expand_all", IUi::ImageSize16},
        {&Panel::m_pixExpand, nullptr, "expand", IUi::ImageSizeNone},
        {&Panel::m_pixCollapse, nullptr, "collapse", IUi::ImageSizeNone},
        {&Panel::m_pixAddKeyframe, nullptr, "add_keyframe", IUi::ImageSizeNone},
        {&Panel::m_pixAddPlayback, nullptr, "add_playback", IUi::ImageSize16},
        {&Panel::m_pixDoubleDownArrow, nullptr, "double_down_arrow", IUi::ImageSize16},
        {&Panel::m_pixDoubleUpArrow, nullptr, "double_up_arrow", IUi::ImageSize16},
    };
    return kRows;
}

// Asks for the same names, states and sizes as the constructor loads, so the two loops have to
// stay alike for the early reading to be of use.
void MUTimelineScenePanel::readImagesAhead()
{
    IUi *pUi = IUi::getInstance();
    for (const ImageRow &row : imageRows()) {
        const auto eSize = IUi::MUImageSize(row.nSize);
        pUi->readAhead(QLatin1String(row.pszName), IUi::ImageStateNormal, eSize, kDesignerImages);
        if (row.pDisabled)
            pUi->readAhead(QLatin1String(row.pszName), IUi::ImageStateDisabled, eSize, kDesignerImages);
    }
}

// Loads the images first, because the header rectangles are worked out from their sizes, then
// builds the editors, and connects them last, so that setting them up reaches no handler.
MUTimelineScenePanel::MUTimelineScenePanel(MUTimelineWindow *pWindow) : QWidget(pWindow), m_pTimelineWindow(pWindow)
{
    for (const ImageRow &row : imageRows()) {
        const auto eSize = IUi::MUImageSize(row.nSize);
        this->*row.pNormal = loadIcon(row.pszName, eSize);
        if (row.pDisabled)
            this->*row.pDisabled = loadIcon(row.pszName, eSize, IUi::ImageStateDisabled);
    }

    // Centres an image in an 18 px high band: one 16 px high in the band at 42 gets y = 42 + (18 -
    // 16) / 2 = 43.
    auto bandRect = [](int x, int nBand, const QPixmap &pix) {
        return QRect(x, nBand + (18 - pix.height()) / 2, pix.width(), pix.height());
    };
    m_rcLabelIcon = bandRect(297 - m_pixLabel.width(), 24, m_pixLabel);
    m_rcExpandAllIcon = bandRect(10, 42, m_pixExpandAll);
    const QFontMetrics fm(font());
    const int nTextWidth = fm.horizontalAdvance(tr("Actions"));
    m_rcActionsText = QRect((300 - nTextWidth) / 2, 42 + (18 - fm.height()) / 2, nTextWidth, fm.height());
    // The icons are laid out from the right, 3 px from the edge of the 300 px panel and 3 px
    // apart, each placed from the one before, so the order of these lines matters. With icons 16
    // px wide the left edges are 281, 262, 243 and 224.
    m_rcActionIcon = bandRect(297 - m_pixAction.width(), 42, m_pixAction);
    m_rcOpenActionsIcon = bandRect(m_rcActionIcon.x() - m_pixOpenActions.width() - 3, 42, m_pixOpenActions);
    m_rcLockAllIcon = bandRect(m_rcOpenActionsIcon.x() - m_pixLockAll.width() - 3, 42, m_pixLockAll);
    m_rcVisibleAllIcon = bandRect(m_rcLockAllIcon.x() - m_pixVisibleAll.width() - 3, 42, m_pixVisibleAll);
    m_rcDoubleArrowIcon = bandRect(297 - m_pixDoubleDownArrow.width(), 42, m_pixDoubleDownArrow);
    // Halfway between the centred text and the leftmost icon; the lane editors open at this x. The
    // 1 makes up for QRect::right() being the last pixel inside: a 40 px text ends at 169, and
    // with the icon at 224 the column is (169 + 224 + 1) / 2 = 197.
    m_nValueColumnX = (m_rcActionsText.right() + m_rcVisibleAllIcon.left() + 1) / 2;

    const Qt::WindowFlags popupFlags = Qt::Popup | Qt::NoDropShadowWindowHint;
    // A plain child and not a popup like the number and display editors, so a click elsewhere does
    // not close it by itself and it can move along with its row.
    m_pNameEditor = new QWidget(this);
    m_pNameEditor->setObjectName(QStringLiteral("m_pNameEditor"));
    m_pNameLineEdit = new QLineEdit(m_pNameEditor);
    m_pNameLineEdit->setObjectName(QStringLiteral("m_pNameLineEdit"));
    // Lets eventFilter see Escape before the line edit does.
    m_pNameLineEdit->installEventFilter(this);
    m_pNameEditor->hide();
    // What an act or a switch has the panel take, without a question.
    takeTypedBy(m_pNameLineEdit, [this] { return takeElementName(false); });

    m_pPropEditor = new QWidget(this, popupFlags);
    m_pPropSpinBox = new QDoubleSpinBox(m_pPropEditor);
    // Without this each typed digit would emit valueChanged, and typing 120 would commit 1, 12 and
    // 120 in turn. Now the value comes on Enter, on losing focus or on a step.
    m_pPropSpinBox->setKeyboardTracking(false);
    m_pPropSpinBox->setContextMenuPolicy(Qt::NoContextMenu);
    m_pPropEditor->hide();

    // The buttons have no parent until setLayout below gives them to m_pDisplayEditor, which then
    // owns them. As siblings there they also exclude each other.
    m_pDisplayOnButton = new QRadioButton(QStringLiteral("On"));
    m_pDisplayOffButton = new QRadioButton(QStringLiteral("Off"));
    m_pDisplayEditor = new QWidget(this, Qt::Popup);
    auto *pDisplayLayout = new QVBoxLayout;
    pDisplayLayout->setContentsMargins(4, 4, 4, 4);
    pDisplayLayout->addWidget(m_pDisplayOnButton);
    pDisplayLayout->addWidget(m_pDisplayOffButton);
    m_pDisplayEditor->setLayout(pDisplayLayout);

    m_pColorSelector = new MUColorSelector(this);

    // Brings mouse moves to the panel while no button is held.
    setMouseTracking(true);
    setMinimumWidth(300);
    setMaximumWidth(300);
    setAcceptDrops(true);

    connect(m_pNameLineEdit, &QLineEdit::editingFinished, this, &MUTimelineScenePanel::changeElementName);
    // Connected by name, so the slot is looked up at run time: renaming changeElementProp or
    // changing its parameter still compiles but breaks the number editor.
    connect(m_pPropSpinBox, SIGNAL(valueChanged(double)), this, SLOT(changeElementProp(double)));
    connect(m_pPropSpinBox, &QDoubleSpinBox::editingFinished, this, &MUTimelineScenePanel::onPropEditFinished);
    connect(m_pColorSelector, &MUColorSelector::colorChanged, this, &MUTimelineScenePanel::changeElementColor);
    connect(m_pColorSelector, &MUColorSelector::editFinish, this, &MUTimelineScenePanel::resetNeedWaitingSubmit);
    // clicked comes from the user's click and not from setChecked, so openDisplayEditor can set
    // the buttons without starting an edit.
    connect(m_pDisplayOnButton, &QRadioButton::clicked, this, &MUTimelineScenePanel::changeElementDisplay);
    connect(m_pDisplayOffButton, &QRadioButton::clicked, this, &MUTimelineScenePanel::changeElementDisplay);
}

MUTimelineScenePanel::~MUTimelineScenePanel()
{
    // The popups outlive nothing, but their last signals must not reach a
    // half-destroyed panel.
    disconnect(m_pNameLineEdit, nullptr, this, nullptr);
    disconnect(m_pPropSpinBox, nullptr, this, nullptr);
    disconnect(m_pColorSelector, nullptr, this, nullptr);
    disconnect(m_pDisplayOnButton, nullptr, this, nullptr);
    disconnect(m_pDisplayOffButton, nullptr, this, nullptr);
    for (QAction *pAction : qAsConst(m_vecRemoveOverrideActions))
        delete pAction;
}

// Replaces the way menus are run for every panel at once; an empty runner brings back QMenu::exec.
void MUTimelineScenePanel::setMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

void MUTimelineScenePanel::runMenu(QMenu *pMenu, const QPoint &globalPos)
{
    if (menuRunner())
        menuRunner()(pMenu, globalPos);
    else
        pMenu->exec(globalPos);
}

// The panel stores no view, scene, document or timeline. The getters below all go through this one
// at each call, so they follow what the window shows now, and each can give null.
MUTimelineView *MUTimelineScenePanel::view() const
{
    return m_pTimelineWindow ? m_pTimelineWindow->getTimelineView() : nullptr;
}

MUTimelineViewGraphicsScene *MUTimelineScenePanel::sceneGraph() const
{
    MUTimelineView *pView = view();
    return pView ? pView->getTimelineSceneGraph() : nullptr;
}

MUDocument *MUTimelineScenePanel::document() const
{
    MUTimelineView *pView = view();
    return pView ? pView->getDocument() : nullptr;
}

MUTimeline *MUTimelineScenePanel::timeline() const
{
    MUTimelineView *pView = view();
    return pView ? pView->getCurrentTimeline() : nullptr;
}

// The view's y of the scene's zero line. It turns negative as the view scrolls down, so positions
// built on it must be worked out again after a scroll.
int MUTimelineScenePanel::originY() const
{
    MUTimelineView *pView = view();
    return pView ? pView->mapFromScene(QPointF(0, 0)).y() : 0;
}

// From scene to panel coordinates, which lie 24 px apart vertically. With the view scrolled by 40,
// an item at scene y 100 is at 100 - 40 + 24 = 84.
int MUTimelineScenePanel::itemTop(const QGraphicsItem *pItem) const
{
    return static_cast<int>(pItem->pos().y() + originY() + 24);
}

void MUTimelineScenePanel::onPropEditFinished()
{
    m_pPropEditor->hide();
    resetNeedWaitingSubmit();
}

// Tells the scene that a run of edits is over. It matters to the number and colour editors, which
// submit with true as last argument at every change while they stay open.
void MUTimelineScenePanel::resetNeedWaitingSubmit()
{
    if (MUTimelineViewGraphicsScene *pScene = sceneGraph())
        pScene->resetSubmit();
}

void MUTimelineScenePanel::hidePropEditor()
{
    for (QWidget *pPopup : {m_pPropEditor, m_pDisplayEditor}) {
        if (pPopup->isVisible())
            pPopup->hide();
    }
    // The name field is the author's until they leave it: it follows its
    // row, and goes only with it.
    if (m_pNameEditor->isVisible()) {
        // Without a row the typed text is dropped and not committed, since cancelRename silences
        // the field before it hides it.
        if (m_pRenamingItem)
            placeNameEditor();
        else
            cancelRename();
    }
}

void MUTimelineScenePanel::forgetItems()
{
    // Hiding may emit editingFinished; with the items already gone its
    // commit finds nothing to change.
    m_pRenamingItem = nullptr;
    m_pEditingItem = nullptr;
    m_pAnchorElement = nullptr;
    // Because m_pRenamingItem is null by now, this cancels an open rename instead of moving its
    // field.
    hidePropEditor();
    // The colour selector is not among the popups that hidePropEditor closes.
    if (m_pColorSelector->isVisible())
        m_pColorSelector->hide();
    resetNeedWaitingSubmit();
}

// ---- rename ------------------------------------------------------------------

void MUTimelineScenePanel::renameElement(MUElementGraphicsItem *pItem)
{
    if (!pItem)
        return;
    m_pRenamingItem = pItem;
    // A new text takes away the mark of a name refused before.
    m_pNameLineEdit->setText(pItem->getElement()->getName());
    m_pNameLineEdit->setModified(false);
    m_pNameLineEdit->selectAll();
    // The row has to be remembered before this call, which does nothing without one.
    placeNameEditor();
    m_pNameEditor->raise();
    m_pNameEditor->show();
    m_pNameLineEdit->setFocus(Qt::OtherFocusReason);
}

void MUTimelineScenePanel::placeNameEditor()
{
    if (!m_pRenamingItem)
        return;
    // Right under the row's name; above it where the panel ends first.
    const int nIndent = getIndentation(m_pRenamingItem->getElement());
    // A row at y 100 in an unscrolled view gives 100 + 24 + 2 - 20 + 1 = 107, and the 18 px field
    // goes to 125. In a panel 140 px high it would end at 143, so it goes above the name, to 107 -
    // 18 + 2 = 91.
    const int nTop = static_cast<int>(m_pRenamingItem->pos().y() + originY() + 24 + 2 - 20 + 1);
    // The width shrinks as the indent grows, so with the x of nIndent + 25 below the right edge
    // stays at 225 at any depth.
    const QSize size(200 - nIndent, 18);
    m_pNameLineEdit->setGeometry(0, 0, size.width(), size.height());
    int y = nTop + size.height();
    if (y + size.height() > height())
        y = qMax(0, nTop - size.height() + 2);
    m_pNameEditor->setGeometry(QRect(QPoint(nIndent + 25, y), size));
}

// The path of the author's own commit, where a refused name is reported in a message box. The
// callback given to takeTypedBy passes false and gets the message as return value.
void MUTimelineScenePanel::changeElementName()
{
    takeElementName(true);
}

// Commits the typed name. A text comes back only if the name is refused and bAsk is false; the
// field then stays open with what was typed. An empty result means that the name was taken over,
// that there was nothing to change, or that the author has already been told.
QString MUTimelineScenePanel::takeElementName(bool bAsk)
{
    // editingFinished can also arrive when the field has been closed, and by then there is nothing
    // to commit.
    if (!m_pNameEditor->isVisible())
        return QString();
    // A message box taking the keyboard, or the field closing, must not
    // start a second commit.
    const QSignalBlocker blocker(m_pNameLineEdit);
    MUDocument *pDocument = document();
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    MUScene *pCurrentScene = view() ? view()->getCurrentScene() : nullptr;
    MUElement *pElement = m_pRenamingItem ? m_pRenamingItem->getElement() : nullptr;
    // Trims the ends and folds inner white space, so "  Big   Box " becomes "Big Box". An empty or
    // unchanged name closes the field without a command.
    const QString strName = m_pNameLineEdit->text().simplified();
    if (pElement && !strName.isEmpty() && strName != pElement->getName()) {
        const bool bScene = pElement->getType() == MU::ElementScene;
        MUNameRule::Place place;
        place.pScenes = pDocument ? pDocument->getSceneManager() : nullptr;
        place.pScene = pCurrentScene;
        // Scenes and other elements are checked under different rules; an empty answer means the
        // name is free.
        const QString strTaken = MUNameRule::taken(bScene ? MUNameRule::SceneLayer : MUNameRule::Layer, place, strName);
        if (!strTaken.isEmpty()) {
            if (!bAsk)
                return strTaken;
            // The box runs its own event loop, in which the field can be closed, hence the second
            // look at its visibility afterwards.
            IMessageBox::warning(this, QStringLiteral("Murel"), strTaken, QMessageBox::Ok, QMessageBox::Ok);
            // What was typed stays for the author to change or to cancel
            // with Escape.
            if (m_pNameEditor->isVisible()) {
                m_pNameLineEdit->selectAll();
                m_pNameLineEdit->setFocus(Qt::OtherFocusReason);
            }
            return QString();
        }
        if (pDocument && pCurrentScene && pScene) {
            const QString strKind = bScene ? tr("Scene") : tr("Element");
            auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeName, pDocument, 1, false);
            pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(strName);
            pScene->pushPendingCmdAction(pAction, true);
            pScene->submitPendingCmdActions(tr("Change %1 Name").arg(strKind), false);
        }
    }
    // Reached after a commit as well as for an empty or unchanged name. The field's signals are
    // still blocked, so hiding it does not call this method again.
    m_pNameLineEdit->setModified(false);
    m_pNameEditor->hide();
    return QString();
}

void MUTimelineScenePanel::cancelRename()
{
    // Hiding a focused line edit can emit editingFinished, which would commit the very text being
    // cancelled.
    const QSignalBlocker blocker(m_pNameLineEdit);
    m_pNameLineEdit->setModified(false);
    unmarkRefused(m_pNameLineEdit);
    m_pNameEditor->hide();
}

// Describes the rename in progress by element id and kind instead of by pointer, so that reopen
// can find the row again after the rows were rebuilt. Invalid for another field or when nothing is
// being renamed.
QVariant MUTimelineScenePanel::placeOf(QWidget *pField) const
{
    MUElement *pElement = m_pRenamingItem ? m_pRenamingItem->getElement() : nullptr;
    if (pField != m_pNameLineEdit || !pElement)
        return QVariant();
    return QVariantMap{{QStringLiteral("id"), pElement->getId()},
                       {QStringLiteral("scene"), pElement->getType() == MU::ElementScene}};
}

// Finds the row described by placeOf and starts a new rename on it. Id and kind must both match.
// The field comes back with the element's present name, not the text typed before. Null when the
// place is empty or its row is gone.
QWidget *MUTimelineScenePanel::reopen(const QVariant &place)
{
    const QVariantMap map = place.toMap();
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    if (!pScene || map.isEmpty())
        return nullptr;
    for (MUElementGraphicsItem *pItem : pScene->getElementItems()) {
        MUElement *pElement = pItem->getElement();
        if (pElement && pElement->getId() == map.value(QStringLiteral("id")).toInt()
            && (pElement->getType() == MU::ElementScene) == map.value(QStringLiteral("scene")).toBool()) {
            renameElement(pItem);
            return m_pNameLineEdit;
        }
    }
    return nullptr;
}

bool MUTimelineScenePanel::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // Returning true ends the key press here, so Escape does not travel on to the line edit or its
    // parents.
    if (pWatched == m_pNameLineEdit && pEvent->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(pEvent)->matches(QKeySequence::Cancel)) {
        cancelRename();
        return true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

// ---- lane editors --------------------------------------------------------

QList<MUTimelineScenePanel::LayoutTarget> MUTimelineScenePanel::laneTargets() const
{
    QList<LayoutTarget> lsTargets;
    MUDocument *pDocument = document();
    MUTimeline *pTimeline = timeline();
    MUKeyframe *pEdited = m_pEditingItem ? m_pEditingItem->getKeyframe() : nullptr;
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pEdited || !pTimeline || !pSymbol || !pEdited->getParent())
        return lsTargets;
    const MU::ElementProperty eProperty = pEdited->getType();
    MUElement *pElement = pEdited->getParent()->getElement();
    const MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
    // Without a breakpoint manager there is just the base layout (0, 0).
    const QVector<LayoutKey> lsLayouts =
        pBreakpoints ? pBreakpoints->getAllBreakpointIds(true) : QVector<LayoutKey>{LayoutKey(0, 0)};
    const bool bResponsive = pSymbol->isResponsiveMode();
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    for (const LayoutKey &layout : lsLayouts) {
        MUAnimation *pAnimation = nullptr;
        // changedKeyframe decides whether the edit concerns this layout; null leaves the layout
        // out.
        MUKeyframe *pKeyframe = changedKeyframe(pTimeline, pSymbol, pElement, layout, eProperty, &pAnimation);
        if (!pKeyframe)
            continue;
        LayoutTarget target;
        target.layout = layout;
        target.pAnimation = pAnimation;
        target.pKeyframe = pKeyframe;
        // Only the layout on show gets the mark, only in responsive mode and never the base
        // layout. With layouts (0, 0), A and B and A current, A alone is marked; with (0, 0)
        // current, none is.
        target.bMarkOverride = bResponsive && layout == current && layout != LayoutKey(0, 0);
        lsTargets << target;
    }
    return lsTargets;
}

void MUTimelineScenePanel::openColorEditor(MUKeyframeGraphicsItem *pLane)
{
    // Remembered for changeElementColor and laneTargets, which learn from it which lane the picked
    // colour is for.
    m_pEditingItem = pLane;
    m_pColorSelector->setColor(toColor(pLane->getCurrentValue()));
    IUtils::popupPosition(m_pColorSelector, mapToGlobal(QPoint(m_nValueColumnX, itemTop(pLane) + 6)), QSize(10, 10));
    m_pColorSelector->show();
}

void MUTimelineScenePanel::openDisplayEditor(MUKeyframeGraphicsItem *pLane)
{
    m_pEditingItem = pLane;
    MUKeyframe *pKeyframe = pLane->getKeyframe();
    QObject *pTarget = pKeyframe->getTargetObject();
    // Read from the target object itself and not from the keyframe. 1 counts as on; another number
    // or a missing target shows as off.
    const int nCurrent = pTarget ? pTarget->property(pKeyframe->getPropertyName().constData()).toInt() : 0;
    m_pDisplayOnButton->setChecked(nCurrent == 1);
    m_pDisplayOffButton->setChecked(nCurrent != 1);
    IUtils::popupPosition(m_pDisplayEditor, mapToGlobal(QPoint(m_nValueColumnX, itemTop(pLane))), QSize(50, 20));
    m_pDisplayEditor->show();
}

void MUTimelineScenePanel::openValueEditor(MUKeyframeGraphicsItem *pLane)
{
    m_pEditingItem = pLane;
    MUKeyframe *pKeyframe = pLane->getKeyframe();
    const int nProperty = pKeyframe->getType();
    double dValue = pLane->getCurrentValue().toDouble();
    const QPair<int, int> range = pKeyframe->getMinMaxKeyValue();
    const QString strUnit = pKeyframe->getUnitSign();
    {
        // Setting the editor up is no edit: nothing may reach the commit.
        const QSignalBlocker blocker(m_pPropSpinBox);
        // The range is in the units shown, not the stored ones: for a percent property a maximum
        // of 100 stands for a stored 1. changeElementProp divides the same range by 100.
        m_pPropSpinBox->setMinimum(range.first);
        m_pPropSpinBox->setMaximum(range.second);
        if (strUnit == QLatin1String("px") || strUnit == QLatin1String("deg")) {
            m_pPropSpinBox->setDecimals(0);
            m_pPropSpinBox->setSingleStep(1);
            m_pPropSpinBox->setValue(nearestWhole(dValue));
        } else if (strUnit == QLatin1String("%")) {
            // Percent values are stored as fractions, so 0.25 is shown as 25.
            dValue *= 100;
            if (isOneDecimalPercent(nProperty)) {
                // The decimals go in before the value because the spin box rounds to the decimals
                // in force: a stored 0.1234 becomes 12.34 and shows as 12.3.
                m_pPropSpinBox->setDecimals(1);
                m_pPropSpinBox->setSingleStep(0.1);
                m_pPropSpinBox->setValue(dValue);
            } else {
                m_pPropSpinBox->setDecimals(0);
                m_pPropSpinBox->setSingleStep(1);
                m_pPropSpinBox->setValue(nearestWhole(dValue));
            }
        }
    }
    // With everything selected, the first typed digit replaces the old number.
    m_pPropSpinBox->selectAll();
    const int nTop = static_cast<int>(pLane->pos().y() + originY() + 24 + 2 - 20 + 1);
    m_pPropSpinBox->setGeometry(0, 0, 50, 18);
    m_pPropSpinBox->setFocus();
    IUtils::popupPosition(m_pPropEditor, mapToGlobal(QPoint(m_nValueColumnX - 5, nTop)), QSize(50, 18));
    m_pPropEditor->show();
}

// Writes the colour into every layout laneTargets names. A key at the playhead is changed; without
// one, auto keyframe mode adds a key there, and otherwise the value in force at that time is
// changed. The actions of all layouts are gathered in the scene and submitted together.
void MUTimelineScenePanel::changeElementColor(QColor pColor)
{
    MUDocument *pDocument = document();
    MUTimeline *pTimeline = timeline();
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    if (!m_pEditingItem || !pDocument || !pTimeline || !pScene)
        return;
    const QVariant v = QVariant::fromValue(pColor);
    const int nTime = pTimeline->getCurrentTime();
    const int nProperty = m_pEditingItem->getKeyframe()->getType();
    for (const LayoutTarget &target : laneTargets()) {
        MUKeyframe *pKeyframe = target.pKeyframe;
        QList<MUCommandAction *> lsActions;
        if (MUKeyValue *pKey = pKeyframe->getKeyValue(nTime)) {
            lsActions << newAction(MUCommandAction::ChangeKeyValue, pDocument,
                                   {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false), new MUCmdParam(v)});
            if (pKeyframe->canHaveTransition()) {
                const auto segments = pKeyframe->getAdjacentSegments(pKey);
                // If the key's value equals its minus value there is no jump at the key, so the
                // new colour is also what the incoming segment arrives at. That segment then needs
                // a transition only if it starts from another colour: with red at 0 and blue at
                // 1000, turning blue into red switches it off. The key still holds its old value
                // here, as the actions are only being built.
                if (segments.first && pKey->getValue() == pKey->getValueMinus()) {
                    const bool bTransition = segments.first->getStartKeyValue()->getValue() != v;
                    // An action is added only if the segment's transition flag really changes.
                    if (bTransition != segments.first->hasTransition())
                        lsActions << newAction(MUCommandAction::SetSegmentTransition, pDocument,
                                               {new MUCmdParam(pKeyframe, false),
                                                new MUCmdParam(segments.first->getStartKeyValue(), false),
                                                new MUCmdParam(bTransition)});
                }
                if (segments.second) {
                    // The outgoing segment starts from the new colour and runs to the next key's
                    // minus value, so these two decide.
                    const bool bTransition = segments.second->getEndKeyValue()->getValueMinus() != v;
                    if (bTransition != segments.second->hasTransition())
                        lsActions << newAction(MUCommandAction::SetSegmentTransition, pDocument,
                                               {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                                new MUCmdParam(bTransition)});
                }
            }
        } else if (pDocument->isAutoKeyframeMode()) {
            lsActions << newAction(MUCommandAction::AddKeyValue, pDocument,
                                   {new MUCmdParam(pKeyframe, false), new MUCmdParam(new MUKeyValue(nTime, v), true),
                                    new MUCmdParam(static_cast<int>(pTimeline->getCurrentEasingCurve().type())),
                                    new MUCmdParam(true)});
        } else if (MUCommandAction *pAction = changeValueInForce(pDocument, pKeyframe, nTime, v)) {
            lsActions << pAction;
        }
        // A layout in which nothing changed gets no override mark.
        if (!lsActions.isEmpty() && target.bMarkOverride)
            lsActions << propertyInheritAction(pDocument, target.pAnimation, nProperty);
        for (MUCommandAction *pAction : qAsConst(lsActions))
            pScene->pushPendingCmdAction(pAction, true);
    }
    QString strTitle;
    switch (nProperty) {
    case MU::PropBorderColor:
        strTitle = tr("Change Border Color");
        break;
    case MU::PropBackgroundColor:
        strTitle = tr("Change Background Solid Color");
        break;
    case MU::PropTextColor:
        strTitle = tr("Change Text Color");
        break;
    case MU::PropHighlightColor:
        strTitle = tr("Change Text Highlight Color");
        break;
    case MU::PropShadowColor:
        strTitle = tr("Change Shadow Color");
        break;
    default:
        break;
    }
    // Avoids submitting a command when no layout had anything to change.
    if (pScene->pendingCmdActionCount() > 0)
        pScene->submitPendingCmdActions(strTitle, true);
}

// Serves both radio buttons and ignores the checked flag; sender() tells which one was clicked, so
// this works only when called through their signals.
void MUTimelineScenePanel::changeElementDisplay(bool)
{
    MUDocument *pDocument = document();
    MUTimeline *pTimeline = timeline();
    if (!m_pEditingItem || !pDocument || !pTimeline)
        return;
    const bool bOn = sender() == m_pDisplayOnButton;
    MUKeyframe *pEdited = m_pEditingItem->getKeyframe();
    QObject *pTarget = pEdited->getTargetObject();
    const int nCurrent = pTarget ? pTarget->property(pEdited->getPropertyName().constData()).toInt() : 0;
    // Clicking the state already in force changes nothing and leaves the popup open.
    if (nCurrent == (bOn ? 1 : 0))
        return;
    m_pDisplayEditor->hide();
    // Unlike the colour and number edits, this builds its own command and gives it to the document
    // directly, as one click is the whole edit. It sets no segment transitions.
    auto *pCommand = new MUCommand(pDocument, tr("Change Display"), nullptr, nullptr);
    const QVariant v(bOn ? 1 : 0);
    const int nTime = pTimeline->getCurrentTime();
    for (const LayoutTarget &target : laneTargets()) {
        MUKeyframe *pKeyframe = target.pKeyframe;
        if (MUKeyValue *pKey = pKeyframe->getKeyValue(nTime)) {
            pCommand->addAction(newAction(MUCommandAction::ChangeKeyValue, pDocument,
                                          {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                           new MUCmdParam(v)}));
        } else if (pDocument->isAutoKeyframeMode()) {
            pCommand->addAction(newAction(
                MUCommandAction::AddKeyValue, pDocument,
                {new MUCmdParam(pKeyframe, false), new MUCmdParam(new MUKeyValue(nTime, v), true),
                 new MUCmdParam(static_cast<int>(pTimeline->getCurrentEasingCurve().type())), new MUCmdParam(false)}));
        } else if (MUCommandAction *pAction = changeValueInForce(pDocument, pKeyframe, nTime, v)) {
            pCommand->addAction(pAction);
        }
        if (target.bMarkOverride)
            pCommand->addAction(propertyInheritAction(pDocument, target.pAnimation, pEdited->getType()));
    }
    pDocument->submitCommand(pCommand, false);
}

// Takes the number as shown in the field, so for a percent property 25 means a stored 0.25. Like
// the colour edit it changes the key at the playhead or adds one in auto keyframe mode; otherwise
// it shifts all keys of the property.
void MUTimelineScenePanel::changeElementProp(double dValue)
{
    // Keeps a refresh of the field during the submit from starting another edit.
    const QSignalBlocker blocker(m_pPropSpinBox);
    MUDocument *pDocument = document();
    MUTimeline *pTimeline = timeline();
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    if (!m_pEditingItem || !pDocument || !pTimeline || !pScene)
        return;
    const int nTime = pTimeline->getCurrentTime();
    const int nProperty = m_pEditingItem->getKeyframe()->getType();
    const bool bOneDecimal = isOneDecimalPercent(nProperty);
    QString strTitle;
    for (const LayoutTarget &target : laneTargets()) {
        MUKeyframe *pKeyframe = target.pKeyframe;
        const QString strUnit = pKeyframe->getUnitSign();
        const bool bPercent = strUnit == QLatin1String("%");
        // The old value comes from the edited lane for every layout, so it is the number the
        // author saw that is compared and that the shift is measured from.
        double dOld = m_pEditingItem->getCurrentValue().toDouble();
        double dNew = dValue;
        QString strOld;
        QString strNew;
        if (strUnit == QLatin1String("px") || strUnit == QLatin1String("deg")) {
            dOld = nearestWhole(dOld);
            dNew = nearestWhole(dNew);
            strOld = QString::number(dOld, 'f', 0);
            strNew = QString::number(dNew, 'f', 0);
        } else if (bPercent) {
            dOld *= 100;
            strOld = QString::number(dOld, 'f', bOneDecimal ? 1 : 0);
            strNew = QString::number(dNew, 'f', bOneDecimal ? 1 : 0);
        }
        strTitle = tr("Change %1").arg(pKeyframe->getName());
        // Old and new are compared as texts at the precision shown, so a stored 33.4 px against an
        // entered 33 is no change, and rounding alone writes no key.
        if (strNew == strOld)
            continue;
        QList<MUCommandAction *> lsActions;
        if (MUKeyValue *pKey = pKeyframe->getKeyValue(nTime)) {
            // Back to the stored fraction, but only after the texts were compared in percent.
            if (bPercent)
                dNew /= 100;
            lsActions << newAction(MUCommandAction::ChangeKeyValue, pDocument,
                                   {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                    new MUCmdParam(QVariant(dNew))});
            if (pKeyframe->canHaveTransition()) {
                const auto segments = pKeyframe->getAdjacentSegments(pKey);
                // As in the colour edit, the incoming segment follows the new value only where the
                // key has no jump. Here the flag is written even if it stays the same.
                if (segments.first && pKey->getValue() == pKey->getValueMinus()) {
                    MUKeyValue *pStart = segments.first->getStartKeyValue();
                    lsActions << newAction(MUCommandAction::SetSegmentTransition, pDocument,
                                           {new MUCmdParam(pKeyframe, false), new MUCmdParam(pStart, false),
                                            new MUCmdParam(pStart->getValue().toDouble() != dNew)});
                }
                if (segments.second) {
                    // The value at which the outgoing segment arrives, compared with the new value
                    // it now starts from.
                    const double dArrival = segments.second->getEndKeyValue()->getValueMinus().toDouble();
                    lsActions << newAction(MUCommandAction::SetSegmentTransition, pDocument,
                                           {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                            new MUCmdParam(dArrival != dNew)});
                }
            }
        } else if (pDocument->isAutoKeyframeMode()) {
            if (bPercent) {
                dOld /= 100;
                dNew /= 100;
            }
            lsActions << newAction(MUCommandAction::AddKeyValue, pDocument,
                                   {new MUCmdParam(pKeyframe, false),
                                    new MUCmdParam(new MUKeyValue(nTime, QVariant(dNew)), true),
                                    new MUCmdParam(static_cast<int>(pTimeline->getCurrentEasingCurve().type())),
                                    new MUCmdParam(true)});
        } else {
            // Without auto keys the whole animation moves by the change.
            if (bPercent) {
                dOld /= 100;
                dNew /= 100;
            }
            const QPair<int, int> range = pKeyframe->getMinMaxKeyValue();
            // The limits are turned into stored units, since the keys below hold fractions for
            // percent properties.
            const double dMin = bPercent ? range.first / 100.0 : range.first;
            const double dMax = bPercent ? range.second / 100.0 : range.second;
            auto clamp = [dMin, dMax](double d) { return d < dMin ? dMin : (d > dMax ? dMax : d); };
            // With keys of 10 and 50 and 30 shown at the playhead, entering 35 gives a change of 5
            // and moves the keys to 15 and 55. If the maximum is 52, the second stops at 52, so
            // keys near a limit can draw closer together.
            const double dDelta = dNew - dOld;
            for (MUKeyValue *pKey : pKeyframe->getKeyValues())
                lsActions << newAction(MUCommandAction::ChangeKeyValue, pDocument,
                                       {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                        new MUCmdParam(QVariant(clamp(pKey->getValue().toDouble() + dDelta)))});
            // Clamping can make both ends of the segment equal, so its transition is decided
            // afresh. This is done only with the playhead strictly between the two keys.
            MUKeyframeSegment *pSegment = pKeyframe->getKeyframeSegment(nTime);
            if (pKeyframe->canHaveTransition() && nProperty != MU::PropLocation && pSegment &&
                pSegment->getStartKeyValue()->getTime() < nTime && nTime < pSegment->getEndKeyValue()->getTime() && pSegment->canHaveTransition()) {
                // The ends are worked out again here because the key values themselves have not
                // been changed yet.
                double dStart = clamp(pSegment->getStartKeyValue()->getValue().toDouble() + dDelta);
                double dEnd = clamp(pSegment->getEndKeyValue()->getValueMinus().toDouble() + dDelta);
                // Brings fractions to whole percents before the comparison below, which rounds:
                // 0.2 and 0.4 would both round to 0 and seem equal, while 20 and 40 differ. Ends
                // of 0.8 and 0.9 raised by 0.3 under a maximum of 1 both become 100, and the
                // transition goes off.
                if (bPercent) {
                    dStart = std::round(dStart * 100);
                    dEnd = std::round(dEnd * 100);
                }
                lsActions << newAction(MUCommandAction::SetSegmentTransition, pDocument,
                                       {new MUCmdParam(pKeyframe, false),
                                        new MUCmdParam(pSegment->getStartKeyValue(), false),
                                        new MUCmdParam(std::round(dStart) != std::round(dEnd))});
            }
        }
        if (!lsActions.isEmpty() && target.bMarkOverride)
            lsActions << propertyInheritAction(pDocument, target.pAnimation, nProperty);
        for (MUCommandAction *pAction : qAsConst(lsActions))
            pScene->pushPendingCmdAction(pAction, true);
    }
    // All layouts go out together under one title, and nothing is submitted if each of them was
    // skipped.
    if (pScene->pendingCmdActionCount() > 0)
        pScene->submitPendingCmdActions(strTitle, true);
}
