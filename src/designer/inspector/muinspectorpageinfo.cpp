/*
 * Decides which inspector pages exist, for which selection each is shown and when it has to read
 * its values again. A static table gives each page its rule, the message ids that concern it and a
 * function that makes it; a second table groups the page ids into tabs. A descriptor receives each
 * message through update(), which at first only marks the page dirty. The page itself is refreshed
 * when a command finishes or text is being edited, and only if it is shown and expanded, so a long
 * command costs a page one refresh.
 */
#include "inspector/muinspectorpageinfo.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "inspector/muabstractinspectorpage.h"
#include "inspector/muborderpage.h"
#include "inspector/muclippage.h"
#include "inspector/mucornerpage.h"
#include "inspector/mufillpage.h"
#include "inspector/mufilterpage.h"
#include "inspector/mugeneralelementpage.h"
#include "inspector/mugeometrypage.h"
#include "inspector/muhtmlwidgetelementpage.h"
#include "inspector/muimageelementpage.h"
#include "inspector/muscenepage.h"
#include "inspector/musceneperspectivepage.h"
#include "inspector/mushadowpage.h"
#include "inspector/muscenetransitionpage.h"
#include "inspector/mutextelementpage.h"
#include "inspector/mutransfrompage.h"
#include "inspector/muinspector.h"
#include "inspector/mumediaelementpage.h"
#include "model/animation/mutimeline.h"
#include "model/elements/muelement.h"
#include "model/elements/mufreeformshape.h"

#include <QCoreApplication>

namespace {

using Row = MUInspectorPageRow;
using A = MUCommandAction;
using E = MUElementCommandAction;

// Both ends are included: range(5, 8) gives 5, 6, 7, 8. The rows use it for runs of ids, so an id
// added to the enum between the two ends joins the row by itself.
QVector<int> range(int nFirst, int nLast)
{
    QVector<int> ls;
    for (int n = nFirst; n <= nLast; ++n)
        ls << n;
    return ls;
}

// One line in the selection is enough, even among other shapes. The type is compared first, so the
// cast is tried only on free-form elements.
bool holdsLine(const QList<MUElement *> &lsElements)
{
    for (MUElement *pElement : lsElements) {
        auto *pShape = pElement->getType() == MU::ElementFreeForm ? dynamic_cast<MUFreeFormShape *>(pElement) : nullptr;
        if (pShape && pShape->isLine())
            return true;
    }
    return false;
}

// An empty selection gives false here, not the true one may expect of such a test: a page for
// certain kinds must not show when nothing is selected.
bool allOf(const QList<MUElement *> &lsElements, const QVector<int> &lsKinds)
{
    if (lsElements.isEmpty())
        return false;
    for (MUElement *pElement : lsElements) {
        if (!lsKinds.contains(pElement->getType()))
            return false;
    }
    return true;
}

// False for an empty selection too, so a page that also serves the bare scene needs a rule of its
// own, SceneOrNoneOf.
bool noneOf(const QList<MUElement *> &lsElements, const QVector<int> &lsKinds)
{
    if (lsElements.isEmpty())
        return false;
    for (MUElement *pElement : lsElements) {
        if (lsKinds.contains(pElement->getType()))
            return false;
    }
    return true;
}

// Ids every page reacts to: animations, keys, anchors, resource names,
// auto-orient, pause, key changes, layouts and breakpoints, inheritance.
template <class Page>
MUAbstractInspectorPage *createPage(QWidget *pParent)
{
    // Each page type yields a plain function, whose address the table can hold without a page
    // being built.
    return new Page(pParent);
}

// These ids make a page dirty whatever its row says, so the rows list only what is special to
// them. An id left out both here and in a row leaves that page with old values.
bool isBaseDirtyId(int nId)
{
    switch (nId) {
    case A::AddAnimation:
    case A::RemoveAnimation:
    case A::AddKeyframe:
    case A::RemoveKeyframe:
    case A::ShiftKeyValues:
    case A::ChangeSegmentEasing:
    case A::SetSegmentTransition:
    case A::InvertKeyValues:
    case A::AddKeyValue:
    case A::RemoveKeyValue:
    case A::ChangeKeyValue:
    case A::MoveKeyValue:
    case A::AddAnchorPoint:
    case A::ChangeAnchorPoint:
    case A::RenameResource:
    case A::ChangeAutoOrient:
    case A::Pause:
    case A::OffsetKeyValues:
    case A::InvertAnchorPoints:
    case A::ChangeKeyframeUnit:
    case A::AddLayoutRecord:
    case A::RemoveLayoutRecord:
    case A::ReplaceLayoutRecord:
    case A::AddLayoutAnimations:
    case A::RemoveLayoutAnimations:
    case A::ReplaceLayoutAnimations:
    case A::ChangeCurrentLayout:
    case A::ChangeElementInherits:
    case E::ChangeSavedValue:
    case E::ChangeInheritMap:
        return true;
    default:
        return false;
    }
}

} // namespace

// The rows are built on the first call and live until the program ends, so references and pointers
// to them stay valid. The page id also forms the settings key of the expanded state and is what
// the tab table refers to, so it must stay unique and unchanged. Titles are only marked for
// translation here and still have to be translated by whoever shows them.
const QVector<MUInspectorPageRow> &inspectorPageRows()
{
    // A row holds the id, the title, the rule with its element kinds, whether a line rules the
    // page out, the ids that make it dirty, the ids that also concern fonts, and the maker. The
    // Text row accepts free-form shapes, yet its flag hides the page as soon as one of them is a
    // line.
    static const QVector<Row> rows = {
        {3, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "General"), Row::AnyElement, {}, false,
         {E::ChangeOpacity, E::ChangeName, E::ChangeClassName, E::ChangeDisplay, E::ChangeOverflow, E::ChangeTitle,
          E::ChangeTabIndex, E::ChangeCursor, E::ChangeSymbolAutoplay},
         {}, &createPage<MUGeneralElementPage>},
        {14, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Embedded"), Row::AllOf, {MU::ElementHTMLWidget}, false,
         {E::ChangeHtmlWidgetSource, E::ChangeHtmlWidgetHtml}, {}, &createPage<MUHTMLWidgetElementPage>},
        {7, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Image"), Row::AllOf, {MU::ElementImage}, false,
         {A::AddElement, E::ChangeImageResource, E::ChangeImageAltText, E::ChangeBgImage}, {},
         &createPage<MUImageElementPage>},
        {8, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Media"), Row::AllOf, {MU::ElementAudio, MU::ElementVideo},
         false, QVector<int>{A::AddElement} + range(E::ChangeMediaDuration, E::ChangeMediaResource), {},
         &createPage<MUMediaElementPage>},
        {9, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Text"), Row::AllOf,
         {MU::ElementText, MU::ElementShape, MU::ElementDiv, MU::ElementFreeForm}, true,
         {A::TextEditing, A::TextFormatChanged, E::ChangeText, E::ChangeOverflow},
         {A::RestoreResources, A::DeleteResources}, &createPage<MUTextElementPage>},
        {10, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Scene"), Row::SceneOnly, {}, false,
         {E::ChangeGeometry, E::ChangeName, E::ChangeOverflow, E::ChangeSceneAutoAdvance, E::ChangeAspectRatioLock},
         {}, &createPage<MUScenePage>},
        {18, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Perspective"), Row::SceneOnly, {}, false,
         {E::ChangePerspectiveOrigin}, {}, &createPage<MUScenePerspectivePage>},
        {12, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Transition Effects"), Row::SceneOnly, {}, false,
         range(E::ChangeTransitionType, E::ChangeTransitionDirection), {}, &createPage<MUSceneTransitionPage>},
        {4, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Position & Size"), Row::AnyElement, {}, false,
         {A::AddTimeline, A::RemoveTimeline, A::SetCurrentTimeline, E::ChangeGeometry, E::ChangeAspectRatioLock},
         {}, &createPage<MUGeometryPage>},
        {5, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Transform"), Row::AnyElement, {}, false,
         {E::ChangeGeometry}, {}, &createPage<MUTransfromPage>, true},
        {6, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Fill"), Row::SceneOrNoneOf,
         {MU::ElementSymbol, MU::ElementAudio, MU::ElementVideo, MU::ElementHTMLWidget}, true,
         {E::ChangeBackground}, {}, &createPage<MUFillPage>},
        {1, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Border"), Row::NoneOf,
         {MU::ElementSymbol, MU::ElementAudio, MU::ElementVideo}, false, {E::ChangeBorder, E::ChangeArrowStyle}, {},
         &createPage<MUBorderPage>},
        {13, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Corner"), Row::AllOf, {MU::ElementDiv}, false,
         {E::ChangeCorner}, {}, &createPage<MUCornerPage>},
        {16, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Shadow"), Row::NoneOf,
         {MU::ElementSymbol, MU::ElementAudio, MU::ElementScene}, false, {E::ChangeShadow}, {},
         &createPage<MUShadowPage>},
        {17, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Filter"), Row::NoneOf,
         {MU::ElementSymbol, MU::ElementAudio, MU::ElementScene}, false, {E::ChangeFilter}, {},
         &createPage<MUFilterPage>, true},
        {15, QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Clip"), Row::NoneOf,
         {MU::ElementSymbol, MU::ElementAudio, MU::ElementScene}, false, {E::ChangeClip}, {},
         &createPage<MUClipPage>, true},
    };
    return rows;
}

// Null for an unknown id, so the caller has to check.
const MUInspectorPageRow *inspectorPageRow(int nPageId)
{
    for (const Row &row : inspectorPageRows()) {
        if (row.nPageId == nPageId)
            return &row;
    }
    return nullptr;
}

// Each id names a row of the page table, and each row of that table appears in exactly one tab. A
// new page has to be entered in both tables.
const QVector<MUInspectorTabRow> &inspectorTabRows()
{
    static const QVector<MUInspectorTabRow> rows = {
        {QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "General"), "general", {3, 14, 7, 8, 9}},
        {QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Scene"), "scene", {10, 18, 12}},
        {QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Position & Size"), "position_size", {4, 5}},
        {QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Styles"), "styles", {6, 1, 13}},
        {QT_TRANSLATE_NOOP("MUPropertiesTabsWidget", "Effects"), "effects", {16, 17, 15}},
    };
    return rows;
}

MUAbstractInspectorPageInfo::MUAbstractInspectorPageInfo(const QString &strTitle, MUInspector *pInspector,
                                                         int nPageId)
    : m_strTitle(strTitle), m_nPageId(nPageId), m_pInspector(pInspector)
{
}

// Does nothing when the page exists already, so it can be called before every use.
void MUAbstractInspectorPageInfo::createContentWin()
{
    if (m_pContentPage || !m_pInspector)
        return;
    // Made in the column it is shown in: a page moved there after would have
    // its style sheets applied over again.
    m_pContentPage = doCreateContentPage(m_pInspector->contentWidget());
    if (!m_pContentPage)
        return;
    // The page is stored and linked to its descriptor before it is placed, because
    // addContentPageWidget() fetches it from the descriptor.
    m_pContentPage->setInspectorPageInfo(this);
    m_pInspector->addContentPageWidget(this);
    // A Text page made late has missed earlier font changes, so it loads the list now.
    if (auto *pText = qobject_cast<MUTextElementPage *>(m_pContentPage))
        pText->reloadWebFonts();
}

// Sorts messages into those that only mark the page dirty and those that may refresh it. Changing
// an opacity, for example, marks the General page and stops at the id check below; the
// CommandFinished that follows refreshes the page.
void MUAbstractInspectorPageInfo::update(QObject *pUpdateInfo)
{
    auto *pInfo = static_cast<MUUpdateViewInfo *>(pUpdateInfo);
    if (!pInfo || !m_pInspector)
        return;
    // Comes before the returns below, since most ids in the rows would never get past them.
    doPrepareHandleDocumentChanged(pInfo);
    const int nId = pInfo->cmd;
    if (isBaseDirtyId(nId)) {
        m_bDirty = true;
        return;
    }
    // A move of the playhead matters only if the current timeline animates properties, as other
    // values are the same at every time. Even then the page is only marked, and waits for the next
    // message that refreshes.
    if (nId == A::CurrentTime) {
        MUTimeline *pTimeline = m_pInspector->getCurrentTimeline();
        const bool bSeekOnly = pInfo->params && pInfo->params->size() > 1 && pInfo->params->at(1)->getAsBool();
        if (pTimeline && !bSeekOnly && pTimeline->hasPropsAnimData())
            m_bDirty = true;
        return;
    }
    if (nId != A::CommandFinished && nId != A::TextEditing && nId != A::TextFormatChanged)
        return;
    // The selection may have changed, so visibility is decided first: showPage() sets the shown
    // flag tested next. The values belong to another selection now, so the page is dirty whatever
    // the message was.
    if (m_pInspector->isReloadPending()) {
        m_pInspector->showPage(this, shouldShowPageWhenSelectChanged());
        m_bDirty = true;
    }
    // A collapsed or hidden page keeps its dirty mark, and the inspector sends it a
    // CommandFinished when it is expanded.
    if (!m_bShown || !m_bExpanded || !m_bDirty)
        return;
    createContentWin();
    // A page in a hidden panel is passed over although its mark is cleared below; the inspector
    // has the shown pages read their values when the panel appears again.
    if (m_pContentPage && m_pContentPage->isVisible())
        m_pContentPage->handleDocumentChanged(pInfo);
    m_bDirty = false;
}

// Makes the page at once unless bPageWhenShown leaves it to createContentWin(). The inspector must
// not be null in the first case. The descriptor has no title yet, so the page goes to the end of
// the column, and addItem() later moves it below its title.
MUInspectorPageInfo::MUInspectorPageInfo(const MUInspectorPageRow &row, const QString &strTitle,
                                         MUInspector *pInspector, bool bPageWhenShown)
    : MUAbstractInspectorPageInfo(strTitle, pInspector, row.nPageId), m_row(row)
{
    if (bPageWhenShown)
        return;
    m_pContentPage = doCreateContentPage(pInspector->contentWidget());
    if (m_pContentPage) {
        m_pContentPage->setInspectorPageInfo(this);
        pInspector->addContentPageWidget(this);
    }
}

// Applies the row's rule to the inspector's stored selection, so that must have been reloaded
// before.
bool MUInspectorPageInfo::shouldShowPageWhenSelectChanged() const
{
    if (!m_pInspector)
        return false;
    const QList<MUElement *> &lsElements = m_pInspector->getSelectedElements();
    // The current scene is enough; it need not be selected, but no element may be.
    const bool bSceneOnly =
        lsElements.isEmpty() && (!m_pInspector->getSelectedScenes().isEmpty() || m_pInspector->getCurrentScene());
    const bool bLineOk = !m_row.bNoLine || !holdsLine(lsElements);
    switch (m_row.eRule) {
    case Row::AnyElement:
        return !lsElements.isEmpty();
    case Row::AllOf:
        return allOf(lsElements, m_row.lsKinds) && bLineOk;
    case Row::NoneOf:
        return noneOf(lsElements, m_row.lsKinds) && bLineOk;
    case Row::SceneOnly:
        return bSceneOnly;
    // The Fill page, for example, shows for the scene with no element selected and for a div, but
    // not once an audio element or a line is in the selection. With neither an element nor a
    // current scene, noneOf() answers false.
    case Row::SceneOrNoneOf:
        if (m_pInspector->getCurrentScene() && lsElements.isEmpty())
            return true;
        return noneOf(lsElements, m_row.lsKinds) && bLineOk;
    }
    return false;
}

// Tells from the rule alone whether the page can show without a selected element; the present
// selection plays no part.
bool MUInspectorPageInfo::showsForSceneAlone() const
{
    return m_row.eRule == Row::SceneOnly || m_row.eRule == Row::SceneOrNoneOf;
}

// Adds the ids of the page's own row to the shared ones. Font ids set a second flag as well, so
// that a change of fonts can be told from a mere change of values.
void MUInspectorPageInfo::doPrepareHandleDocumentChanged(MUUpdateViewInfo *pInfo)
{
    if (m_row.lsDirtyIds.contains(pInfo->cmd))
        m_bDirty = true;
    if (m_row.lsFontIds.contains(pInfo->cmd)) {
        m_bDirty = true;
        m_bFontsChanged = true;
    }
}

MUAbstractInspectorPage *MUInspectorPageInfo::doCreateContentPage(QWidget *pParent)
{
    // A row without a maker gives a descriptor without a page, which both callers accept.
    return m_row.pfnCreatePage ? m_row.pfnCreatePage(pParent) : nullptr;
}
