/*
 * Shows a timeline's labels as small flags in a lane of their own and lets the user add, rename
 * and drag them. One line edit, embedded in the scene through a proxy, serves both adding and
 * renaming: the proxy's labelItem property tells which is under way, and labelValue holds the time
 * for a new label. Names are trimmed and checked through MUNameRule before a command is made.
 * Changes to the timeline go out as command actions, while the lane's own create, remove, rename
 * and move methods touch only the items.
 */
#include "timeline/mutimelinelabelpanel.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/mutimeline.h"
#include "model/document/mudocument.h"
#include "model/document/munamerule.h"
#include "model/util/iutils.h"
#include "timeline/mutimelinelanes.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "ui/imessagebox.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegExpValidator>
#include <QSignalBlocker>

namespace {

constexpr int kLaneHeight = 18;
constexpr int kMaxTextWidth = 100;

// The width of the shortest prefix at least kMaxTextWidth wide, and its length.
int cutWidth(const QFontMetrics &fm, const QString &strName, int *pLength)
{
    // With glyphs 9 wide and twenty characters, 11 of them measure 99 and 12 measure 108, so 108
    // and length 12 come back. A text that stays below the limit gives its full width and length.
    for (int k = 1; k <= strName.size(); ++k) {
        const int w = fm.horizontalAdvance(strName.left(k));
        if (w >= kMaxTextWidth) {
            if (pLength)
                *pLength = k;
            return w;
        }
    }
    if (pLength)
        *pLength = strName.size();
    return fm.horizontalAdvance(strName);
}

} // namespace

MUTimelineLabelPanel::MUTimelineLabelPanel(MUTimelineViewGraphicsScene *pScene) : MUTimelineFlagLane(pScene)
{
    // Created without a parent, since a scene embeds top-level widgets; the proxy then takes it
    // over.
    m_pEditor = new QLineEdit;
    m_pEditor->setContextMenuPolicy(Qt::NoContextMenu);
    // Keeps backslashes and both kinds of quotes from being typed. An empty text passes the
    // pattern, and the submit methods treat it as giving up.
    m_pEditor->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[^\\\\'\"]*$")), m_pEditor));
    // editingFinished comes on Return and also when the editor loses focus, so a click elsewhere
    // submits the name too. Code that hides the editor without wanting that has to block its
    // signals first.
    connect(m_pEditor, &QLineEdit::editingFinished, this, &MUTimelineLabelPanel::submitCmd4Label);
    if (pScene) {
        // Hidden before it is embedded: the proxy would show a widget that was
        // never hidden, which makes it a window of its own at once.
        m_pEditor->hide();
        m_pProxy = pScene->addWidget(m_pEditor);
        m_pProxy->hide();
    }
}

MUTimelineLabelPanel::~MUTimelineLabelPanel()
{
    // The proxy and its editor belong to the scene, which removes them.
}

void MUTimelineLabelPanel::retire()
{
    // A reload lets the pane go only after the handlers return: until then
    // its editor takes nothing and holds no keyboard, as a deleted one would.
    if (!m_pEditor)
        return;
    // Blocked first, because clearFocus would otherwise raise editingFinished and submit the
    // half-typed name.
    m_pEditor->blockSignals(true);
    if (m_pEditor->hasFocus())
        m_pEditor->clearFocus();
    if (m_pProxy)
        m_pProxy->hide();
}

QRectF MUTimelineLabelPanel::extentNow() const
{
    MUTimelineView *pView = m_pScene ? m_pScene->getView() : nullptr;
    // Without a view the lane keeps its height but has no width.
    if (!pView)
        return QRectF(0, 0, 0, kLaneHeight);
    return QRectF(0, 0, pView->width() - pView->getViewStart().x(), kLaneHeight);
}

void MUTimelineLabelPanel::paint(QPainter *pPainter, const QStyleOptionGraphicsItem *, QWidget *)
{
    pPainter->fillRect(boundingRect(), QColor(51, 51, 51));
}

MULabelGraphicsItem *MUTimelineLabelPanel::getLabelItem(const QString &strName) const
{
    // The first match is enough: the duplicate check made before a label is added or renamed is
    // what keeps names distinct.
    for (MULabelGraphicsItem *pItem : m_lsLabelItems) {
        if (pItem->getLabelName() == strName)
            return pItem;
    }
    return nullptr;
}

MULabelGraphicsItem *MUTimelineLabelPanel::createLabelItem(const QString &strName, int nTime)
{
    deselectAllLabelItems();
    auto *pItem = new MULabelGraphicsItem(this, strName, nTime);
    // The item is held twice, by this list and by the scene, and removeLabelItem has to clear
    // both.
    m_lsLabelItems.append(pItem);
    if (m_pScene)
        m_pScene->addItem(pItem);
    return pItem;
}

void MUTimelineLabelPanel::removeLabelItem(const QString &strName)
{
    MULabelGraphicsItem *pItem = getLabelItem(strName);
    if (!pItem)
        return;
    // Leaves the list before it is deleted, so the list keeps no dangling pointer. Deleting a
    // graphics item also takes it out of its scene.
    m_lsLabelItems.removeOne(pItem);
    delete pItem;
}

void MUTimelineLabelPanel::renameLabelItem(const QString &strOld, const QString &strNew)
{
    if (MULabelGraphicsItem *pItem = getLabelItem(strOld))
        pItem->setLabelName(strNew);
}

void MUTimelineLabelPanel::moveLabelItem(const QString &strName, int nTime)
{
    if (MULabelGraphicsItem *pItem = getLabelItem(strName))
        pItem->setLabelValue(nTime);
}

QString MUTimelineLabelPanel::labelNameTaken(const QString &strName) const
{
    MUTimelineView *pView = m_pScene ? m_pScene->getView() : nullptr;
    MUNameRule::Place place;
    place.pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
    return MUNameRule::taken(MUNameRule::Label, place, strName);
}

bool MUTimelineLabelPanel::isDuplicatedLabelName(const QString &strName) const
{
    return !labelNameTaken(strName).isEmpty();
}

QString MUTimelineLabelPanel::proposeLabelName() const
{
    // Candidates are tested by the check used on submission, so the proposal is free when the
    // editor opens.
    return IUtils::uniqueName(QString(), QStringLiteral("Label"),
                              [this](const QString &strName) { return isDuplicatedLabelName(strName); });
}

void MUTimelineLabelPanel::prepareAddLabel()
{
    MUTimelineView *pView = m_pScene ? m_pScene->getView() : nullptr;
    MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
    if (pTimeline)
        prepareAddLabelAt(pTimeline->getCurrentTime());
}

// Opens the editor for a label that does not exist yet. Nothing is added to the lane or the
// timeline until the name is submitted; the time waits in the proxy's labelValue property.
void MUTimelineLabelPanel::prepareAddLabelAt(int nTime)
{
    MUTimelineView *pView = m_pScene ? m_pScene->getView() : nullptr;
    MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
    if (!pTimeline || !m_pProxy)
        return;
    // An embedded widget gets the keyboard only through a view that has the focus, so the view
    // comes first and the editor last.
    pView->setFocus(Qt::OtherFocusReason);
    // The invalid variant marks an add. submitCmd4Label relies on it to tell a new label from a
    // rename whose item has gone.
    m_pProxy->setProperty("labelItem", QVariant());
    m_pProxy->setProperty("labelValue", nTime);
    m_pEditor->setText(proposeLabelName());
    m_pEditor->setModified(false);
    // The offset of 6 is the one updateLabelItemPos gives the flags, so the editor opens where the
    // new flag will stand.
    m_pEditor->setGeometry(m_pScene->time2Pixel(nTime) + 6, static_cast<int>(y()), 80, kLaneHeight);
    m_pProxy->setPos(m_pScene->time2Pixel(nTime) + 6, y());
    m_pProxy->setPreferredSize(80, 16);
    // One above the top value of the lanes, so their items do not cover the editor.
    m_pProxy->setZValue(MUTimelineLanes::topZValue(m_pScene) + 1);
    m_pProxy->show();
    m_pEditor->selectAll();
    m_pEditor->setFocus();
}

void MUTimelineLabelPanel::editLabelName(MULabelGraphicsItem *pItem)
{
    if (!m_pProxy || !pItem)
        return;
    // The item can be deleted while its name is edited, leaving this pointer stale. editedPlace
    // and submitCmd4Label look it up in m_lsLabelItems before they use it, and new readers must do
    // the same.
    m_pProxy->setProperty("labelItem", QVariant::fromValue(pItem));
    m_pEditor->setText(pItem->getLabelName());
    m_pEditor->setModified(false);
    // A short label still gets room to type: an item 45 wide opens an editor 80 wide, one 110 wide
    // an editor of 110.
    const int w = qMax(80, static_cast<int>(pItem->sceneBoundingRect().width()));
    m_pProxy->setPreferredSize(w, kLaneHeight);
    m_pProxy->setZValue(pItem->zValue() + 1);
    m_pProxy->setPos(static_cast<int>(pItem->x()), static_cast<int>(pItem->y()));
    m_pProxy->show();
    m_pEditor->resize(w, kLaneHeight);
    m_pEditor->selectAll();
    m_pEditor->setFocus();
}

// Describes the open edit by label name or by time, not by pointer, so reopenNameEditor can
// restore it after the items have been built anew. The result is invalid when nothing is being
// edited.
QVariant MUTimelineLabelPanel::editedPlace() const
{
    if (!isEditingName())
        return QVariant();
    auto *pItem = m_pProxy->property("labelItem").value<MULabelGraphicsItem *>();
    if (pItem && m_lsLabelItems.contains(pItem))
        return QVariantMap{{QStringLiteral("label"), pItem->getLabelName()}};
    return QVariantMap{{QStringLiteral("time"), m_pProxy->property("labelValue").toInt()}};
}

// Takes what editedPlace returned. The typed text is not part of it: the editor opens with the
// label's name or a fresh proposal, and is returned so the caller can go on with it. Null means
// there was nothing to reopen, for instance because the label is gone.
QLineEdit *MUTimelineLabelPanel::reopenNameEditor(const QVariant &place)
{
    const QVariantMap map = place.toMap();
    MUTimelineView *pView = m_pScene ? m_pScene->getView() : nullptr;
    if (!pView || !m_pProxy || map.isEmpty())
        return nullptr;
    if (map.contains(QStringLiteral("label"))) {
        MULabelGraphicsItem *pItem = getLabelItem(map.value(QStringLiteral("label")).toString());
        if (!pItem)
            return nullptr;
        pView->setFocus(Qt::OtherFocusReason);
        editLabelName(pItem);
    } else {
        prepareAddLabelAt(map.value(QStringLiteral("time")).toInt());
    }
    return isEditingName() ? m_pEditor : nullptr;
}

void MUTimelineLabelPanel::submitCmd4Label()
{
    // An editingFinished that arrives after the editor was closed submits nothing.
    if (!m_pProxy || !m_pProxy->isVisible())
        return;
    // Three cases follow. A listed item is renamed, and no item at all means a new label. An item
    // that is set but no longer listed only closes the editor, so a label deleted during the edit
    // is not added again.
    auto *pItem = m_pProxy->property("labelItem").value<MULabelGraphicsItem *>();
    if (pItem && m_lsLabelItems.contains(pItem))
        pItem->submitCmdRenameLabel();
    else if (!m_pProxy->property("labelItem").isValid())
        submitCmdAddLabel();
    else
        closeEditor();
}

void MUTimelineLabelPanel::closeEditor()
{
    if (m_pProxy)
        m_pProxy->hide();
}

void MUTimelineLabelPanel::cancelEdit()
{
    // Hiding the editor takes its focus, which would raise editingFinished and submit the very
    // name being given up.
    const QSignalBlocker blocker(m_pEditor);
    closeEditor();
}

bool MUTimelineLabelPanel::isEditingName() const
{
    return m_pProxy && m_pProxy->isVisible();
}

// Ends an open edit without a message box for a taken name: the refusal comes back as text and the
// editor stays open. An empty text means the edit was passed on or none was open.
QString MUTimelineLabelPanel::commitNameEditor()
{
    if (!isEditingName())
        return QString();
    const QString strName = m_pEditor->text().trimmed();
    // Needed for the check below: a label that keeps its own name skips it, since the name would
    // be found in use by that label itself. An empty name skips it too and cancels the edit.
    auto *pItem = m_pProxy->property("labelItem").value<MULabelGraphicsItem *>();
    // Asked here, not by the message box Return would show.
    if (!strName.isEmpty() && !(pItem && getLabelItem(strName) == pItem)) {
        const QString strTaken = labelNameTaken(strName);
        if (!strTaken.isEmpty())
            return strTaken;
    }
    submitCmd4Label();
    return QString();
}

// Callers hold a signal blocker on the editor, because the message box takes the focus and
// editingFinished would start the submission again. The refusal is worked out from the typed text
// before strKeep replaces it. An add passes the typed name to keep it, a rename passes the old
// name to go back to it.
void MUTimelineLabelPanel::refuseDuplicate(const QString &strKeep)
{
    MUTimelineView *pView = m_pScene ? m_pScene->getView() : nullptr;
    IMessageBox::warning(pView, QStringLiteral("Murel"), labelNameTaken(m_pEditor->text().trimmed()), QMessageBox::Ok,
                         QMessageBox::Ok);
    m_pEditor->setText(strKeep);
    m_pEditor->selectAll();
    m_pEditor->setFocus();
}

void MUTimelineLabelPanel::submitCmdAddLabel()
{
    // A name of blanks is no name: it closes the editor like an empty one.
    const QString strName = m_pEditor->text().trimmed();
    if (strName.isEmpty()) {
        cancelEdit();
        return;
    }
    // Silent until the method returns: both the message box and closeEditor take the focus from
    // the editor.
    const QSignalBlocker blocker(m_pEditor);
    MUTimelineView *pView = m_pScene ? m_pScene->getView() : nullptr;
    MUDocument *pDocument = pView ? pView->getDocument() : nullptr;
    MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
    if (pView && pView->getEditor() && pDocument && pTimeline) {
        // A taken name leaves the editor open for another try, so this path returns before
        // closeEditor.
        if (isDuplicatedLabelName(strName)) {
            refuseDuplicate(strName);
            return;
        }
        auto *pCommand = new MUCommand(
            pDocument, QCoreApplication::translate("MUTimelineLabelPanel", "Insert Timeline Label"), nullptr, nullptr);
        auto *pAction = new MUCommandAction(MUCommandAction::AddLabel, pDocument, 3, false);
        // The time is the one stored when the editor opened, so a playhead that moves while the
        // name is typed does not shift the label.
        pAction->m_lsParams << new MUCmdParam(pTimeline, false) << new MUCmdParam(strName)
                            << new MUCmdParam(m_pProxy->property("labelValue").toInt());
        pCommand->addAction(pAction);
        pDocument->submitCommand(pCommand, false);
    }
    closeEditor();
}

// Places the flags and then an open editor, and returns the highest z value for the caller to
// build on. With zTop 10 and the lane at 3, a selected flag gets 11, the others 4 and an open
// editor 12, so 12 is returned.
qreal MUTimelineLabelPanel::updateLabelItemPos(qreal zTop)
{
    MUTimelineView *pView = m_pScene ? m_pScene->getView() : nullptr;
    if (!pView)
        return zTop;
    // The upper edge of the view in scene coordinates, so the flags stay at the top when the view
    // is scrolled down.
    const double Y = pView->mapToScene(0, 0).y();
    // Every z set here lies above the items' z values before: the top after
    // each is the greater of the two.
    qreal zAfter = zTop;
    for (MULabelGraphicsItem *pItem : qAsConst(m_lsLabelItems)) {
        pItem->announceGeometryChange();
        pItem->setPos(m_pScene->time2Pixel(pItem->getLabelValue()) + 6, Y);
        pItem->setZValue(pItem->isSelected() ? zTop + 1 : zValue() + 1);
        zAfter = qMax(zAfter, pItem->zValue());
    }
    if (m_pProxy && m_pProxy->isVisible()) {
        m_pProxy->setY(Y);
        m_pProxy->setZValue(zAfter + 1);
        zAfter = m_pProxy->zValue();
    }
    return zAfter;
}

bool MUTimelineLabelPanel::canChangGeoLabelItems() const
{
    return MUTimelineLanes::hasFocusedSelection(m_lsLabelItems);
}

void MUTimelineLabelPanel::deselectAllLabelItems()
{
    MUTimelineLanes::setAllSelected(m_lsLabelItems, false);
}

void MUTimelineLabelPanel::selectAllLabelItems()
{
    MUTimelineLanes::setAllSelected(m_lsLabelItems, true);
}

// ---- label item -------------------------------------------------------------

MULabelGraphicsItem::MULabelGraphicsItem(MUTimelineLabelPanel *pLane, const QString &strName, int nTime)
    : MUTimelineFlag(pLane), m_strName(strName), m_nValue(nTime)
{
}

void MULabelGraphicsItem::setLabelName(const QString &strName)
{
    // The width depends on the name, so the scene must hear of the change while the old rectangle
    // still holds.
    prepareGeometryChange();
    m_strName = strName;
    update();
}

QRectF MULabelGraphicsItem::boundingRect() const
{
    // No painter is at hand, so the default font is measured, while paint uses the painter's. A
    // different font for painting would have to be used here as well, or the text and its
    // rectangle drift apart. The extra 10 leaves 5 on each side of the text.
    const int w = cutWidth(QFontMetrics(QFont()), m_strName, nullptr);
    return QRectF(0, 0, w + 10, kLaneHeight);
}

QString MULabelGraphicsItem::shownText(const QFontMetrics &fm) const
{
    if (fm.horizontalAdvance(m_strName) <= kMaxTextWidth)
        return m_strName;
    int k = 0;
    cutWidth(fm, m_strName, &k);
    // With glyphs 9 wide and twenty characters, k is 12, so ten characters and the dots are shown.
    // A single glyph that fills the limit gives k = 1, and without qMax left(-1) would return the
    // entire name.
    return m_strName.left(qMax(0, k - 2)) + QStringLiteral("...");
}

void MULabelGraphicsItem::paint(QPainter *pPainter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QFontMetrics fm = pPainter->fontMetrics();
    const bool bCut = fm.horizontalAdvance(m_strName) > kMaxTextWidth;
    const QString strTip = bCut ? m_strName : QString();
    // paint runs often, so the tool tip is set only when it changes. It carries the full name of a
    // shortened label and is empty otherwise.
    if (toolTip() != strTip)
        setToolTip(strTip);
    const int w = cutWidth(fm, m_strName, nullptr);
    pPainter->fillRect(QRect(0, 1, w + 10, 17), isSelected() ? QColor(255, 128, 0, 200) : QColor(77, 77, 77));
    pPainter->setPen(QColor(241, 241, 241));
    pPainter->drawText(5, fm.height(), shownText(fm));
    // A dark triangle over the lower left corner, painted last so that it covers the background
    // and the flag looks cut off there.
    const QPointF corner[3] = {QPointF(0, 13), QPointF(5, 18), QPointF(0, 18)};
    pPainter->setPen(Qt::NoPen);
    pPainter->setBrush(QColor(36, 36, 36));
    pPainter->drawPolygon(corner, 3);
}

void MULabelGraphicsItem::submitCmdRenameLabel()
{
    QLineEdit *pEditor = m_pLane->getNameEditor();
    const QString strNew = pEditor->text().trimmed();
    // A blank name gives up the edit, and the label keeps the name it has.
    if (strNew.isEmpty()) {
        m_pLane->cancelEdit();
        return;
    }
    const QSignalBlocker blocker(pEditor);
    MUTimelineViewGraphicsScene *pScene = m_pLane->timelineScene();
    MUTimelineView *pView = pScene ? pScene->getView() : nullptr;
    MUDocument *pDocument = pView ? pView->getDocument() : nullptr;
    MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
    // An unchanged name needs no command and just closes the editor. It also has to be ruled out
    // before the duplicate check, which would find this very label.
    if (strNew != m_strName && pView && pView->getEditor() && pDocument && pTimeline) {
        if (m_pLane->isDuplicatedLabelName(strNew)) {
            m_pLane->refuseDuplicate(m_strName);
            return;
        }
        auto *pCommand = new MUCommand(
            pDocument, QCoreApplication::translate("MUTimelineLabelPanel", "Rename Timeline Label"), nullptr, nullptr);
        auto *pAction = new MUCommandAction(MUCommandAction::RenameLabel, pDocument, 3, false);
        // The label is identified by its old name, then comes the new one. m_strName is not
        // touched here; renameLabelItem is what updates the item.
        pAction->m_lsParams << new MUCmdParam(pTimeline, false) << new MUCmdParam(m_strName)
                            << new MUCmdParam(strNew);
        pCommand->addAction(pAction);
        pDocument->submitCommand(pCommand, false);
    }
    m_pLane->closeEditor();
}

// dx counts from where the drag began, not from the last call: x0 comes from the timeline's value,
// which the drag leaves alone, so repeated calls do not add up. From pixel 200 with dx 30, the
// item moves to 236 and m_nValue becomes the time at pixel 230, since the 6 is only the drawing
// offset.
void MULabelGraphicsItem::doGeometryChange(double dx)
{
    MUTimelineViewGraphicsScene *pScene = m_pLane->timelineScene();
    MUTimeline *pTimeline = pScene ? pScene->getTimeline() : nullptr;
    const int x0 = pScene->time2Pixel(pTimeline ? pTimeline->getLabelValue(m_strName) : m_nValue);
    prepareGeometryChange();
    setX(x0 + dx + 6);
    // A drag past the left end gives time 0, not a negative one.
    m_nValue = qMax(0, pScene->pixel2Time(static_cast<int>(x0 + dx)));
}

// During the drag only the item's m_nValue moved, so comparing it with the timeline's value shows
// whether anything changed. A label dragged back to its start pushes no action.
void MULabelGraphicsItem::completeGeometryChange()
{
    MUTimelineViewGraphicsScene *pScene = m_pLane->timelineScene();
    MUTimeline *pTimeline = pScene ? pScene->getTimeline() : nullptr;
    MUDocument *pDocument = pScene && pScene->getView() ? pScene->getView()->getDocument() : nullptr;
    if (!pTimeline || !pDocument || pTimeline->getLabelValue(m_strName) == m_nValue)
        return;
    auto *pAction = new MUCommandAction(MUCommandAction::MoveLabel, pDocument, 3, false);
    pAction->m_lsParams << new MUCmdParam(pTimeline, false) << new MUCmdParam(m_strName) << new MUCmdParam(m_nValue);
    // The move goes to the scene as a pending action instead of being submitted to the document
    // here, unlike adding and renaming.
    pScene->pushPendingCmdAction(pAction, true);
}

void MULabelGraphicsItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *pEvent)
{
    QGraphicsObject::mouseDoubleClickEvent(pEvent);
    m_pLane->editLabelName(this);
}
