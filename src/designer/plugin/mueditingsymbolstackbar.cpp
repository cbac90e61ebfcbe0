/*
 * Turns the document's stack of edited symbols into a row of buttons, and a click on an outer
 * button into a command that changes the current symbol. A click never alters the row itself: the
 * row is thrown away and rebuilt when a stack notice arrives. handleDocumentLoaded() has to run
 * before that notice, since without a document the rebuild only empties the row. The button map
 * ties each button to its symbol and is refilled with the row. A small proxy style for tab close
 * buttons is implemented here too.
 */
#include "plugin/mueditingsymbolstackbar.h"

#include "canvas/mucanvas.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "model/document/mudocument.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/mueditor.h"
#include "ui/iui.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyleOption>

MUEditingSymbolStackBar::MUEditingSymbolStackBar(QWidget *pParent, MUEditor *pEditor)
    : QWidget(pParent), m_pEditor(pEditor)
{
    setObjectName(QStringLiteral("symbol_stack_bar"));
    setMinimumHeight(25);
    // One row of buttons: the canvas below takes any height the bar would leave.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(2, 2, 2, 2);
    pLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    // Kept as a member because each rebuild moves it behind the last button, where it takes the
    // spare width and keeps the levels packed to the left.
    m_pSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    pLayout->addItem(m_pSpacer);
}

QList<QPushButton *> MUEditingSymbolStackBar::getButtons() const
{
    QList<QPushButton *> lsButtons;
    // Walks the layout, not m_mapButtons, because the map is sorted by pointer and would lose the
    // row order. Spacers have no widget and arrows are labels, so the cast drops both.
    for (int i = 0; i < layout()->count(); ++i) {
        if (auto *pButton = qobject_cast<QPushButton *>(layout()->itemAt(i)->widget()))
            lsButtons << pButton;
    }
    return lsButtons;
}

void MUEditingSymbolStackBar::handleDocumentLoaded()
{
    m_pDocument = m_pEditor ? qobject_cast<MUDocument *>(m_pEditor->getDocument()) : nullptr;
}

void MUEditingSymbolStackBar::handleDocumentClosing()
{
    m_pDocument = nullptr;
}

void MUEditingSymbolStackBar::handleDocumentChanged(QObject *pInfo)
{
    // The cast is unchecked: connect this slot only to signals that carry a MUUpdateViewInfo. Null
    // is ignored.
    auto *pMessage = static_cast<MUUpdateViewInfo *>(pInfo);
    if (!pMessage || pMessage->cmd != MUCommandAction::EditedSymbolStackChanged)
        return;
    auto *pLayout = qobject_cast<QHBoxLayout *>(layout());
    // A level button that goes while it has the keys would hand them to the
    // next field in the chain, a toolbar box; the author goes on at the canvas.
    QWidget *pFocus = QApplication::focusWidget();
    if (pFocus && isAncestorOf(pFocus)) {
        if (MUCanvas *pCanvas = m_pEditor ? m_pEditor->getCanvas() : nullptr)
            pCanvas->focusToMe();
    }
    // The clicked button may be one of these, still inside its clicked().
    for (QWidget *pWidget : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (pLayout)
            pLayout->removeWidget(pWidget);
        // Deletion waits for the event loop, so without hide() the old button would stay visible
        // beside the new row.
        pWidget->hide();
        pWidget->deleteLater();
    }
    m_mapButtons.clear();
    if (!m_pDocument)
        return;
    const QList<MUSymbol *> lsStack = m_pDocument->getEditingSymbolStack();
    if (lsStack.isEmpty()) {
        hide();
        return;
    }
    if (!pLayout)
        return;
    // removeItem() does not delete the spacer and leaves it without an owner, so no return may
    // come between here and the addItem() that gives it back.
    pLayout->removeItem(m_pSpacer);
    addLevel(m_pDocument->getName(), m_pDocument.data(), true);
    MUResourceManager *pResources = m_pDocument->getResourceManager();
    for (int i = 0; i < lsStack.size(); ++i) {
        auto *pArrow = new QLabel(QStringLiteral(">"), this);
        pArrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        pLayout->addWidget(pArrow);
        MUResource *pResource = pResources ? pResources->getResourceForSymbol(lsStack.at(i)) : nullptr;
        // With a stack of A and B the row reads project > A > B: A gets 1 < 2 and is clickable, B
        // gets 2 < 2 and is disabled. A symbol without a resource still gets its level, as
        // "Unknown".
        addLevel(pResource ? pResource->getName() : tr("Unknown"), lsStack.at(i), i + 1 < lsStack.size());
    }
    pLayout->addItem(m_pSpacer);
    show();
}

QPushButton *MUEditingSymbolStackBar::addLevel(const QString &strText, MUSymbol *pSymbol, bool bClickable)
{
    auto *pButton = new QPushButton(strText, this);
    pButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_mapButtons.insert(pButton, pSymbol);
    if (bClickable)
        connect(pButton, &QPushButton::clicked, this, &MUEditingSymbolStackBar::handleSymbolButtonClicked);
    else
        pButton->setEnabled(false);
    layout()->addWidget(pButton);
    return pButton;
}

void MUEditingSymbolStackBar::handleSymbolButtonClicked()
{
    // sender() is null when the slot is called directly, and the call then does nothing.
    auto *pButton = qobject_cast<QPushButton *>(sender());
    if (!m_pDocument || !pButton)
        return;
    MUSymbol *pSymbol = m_mapButtons.value(pButton, nullptr);
    if (!pSymbol || pSymbol == m_pDocument->getCurrentSymbol())
        return;
    // A rebuild during this wait clears the map, so the lookup after it ends the click before
    // pSymbol, fetched earlier, is used. That lookup compares only the button's address and never
    // dereferences it.
    m_pDocument->stopAllCurrentTasks();
    // The wait runs the event loop: the project may have gone meanwhile.
    if (!m_pDocument || !m_mapButtons.contains(pButton))
        return;
    MUCommand command(m_pDocument, tr("Change Current Symbol"), nullptr, nullptr);
    command.createActionsForChangeCurrentSymbol(pSymbol);
    MUCommand::runOutsideHistory(command);
}

void MUEditingSymbolStackBar::updateRootSymbolButton()
{
    if (m_mapButtons.isEmpty() || !m_pDocument)
        return;
    // The map is keyed by button, so the project's level has to be searched for by value. Inner
    // levels keep their text until the next rebuild.
    for (auto it = m_mapButtons.cbegin(); it != m_mapButtons.cend(); ++it) {
        if (it.value() == static_cast<MUSymbol *>(m_pDocument.data()))
            it.key()->setText(m_pDocument->getName());
    }
}

void MUEditingSymbolStackBar::paintEvent(QPaintEvent *)
{
    // A QWidget subclass does not draw a style sheet's background or border by itself; drawing
    // PE_Widget here makes them appear.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void TabBarStyle::drawPrimitive(PrimitiveElement eElement, const QStyleOption *pOption, QPainter *pPainter,
                                const QWidget *pWidget) const
{
    if (eElement == QStyle::PE_IndicatorTabClose && pOption) {
        const QPixmap pixmap = IUi::getInstance()->getPixmap(QStringLiteral("close_tab"), IUi::ImageStateNormal,
                                                             IUi::ImageSize16, QStringLiteral(":/designer/images/"));
        // Going through proxy() lets a style wrapped around this one still override how the pixmap
        // is drawn.
        proxy()->drawItemPixmap(pPainter, pOption->rect, Qt::AlignCenter, pixmap);
        return;
    }
    QProxyStyle::drawPrimitive(eElement, pOption, pPainter, pWidget);
}

void TabBarStyle::installOn(QWidget *pWidget)
{
    if (!pWidget || qobject_cast<TabBarStyle *>(pWidget->style()))
        return;
    auto *pStyle = new TabBarStyle();
    // setStyle() does not take ownership, so the parent is what deletes the style together with
    // the widget.
    pStyle->setParent(pWidget);
    pWidget->setStyle(pStyle);
}

MUDocument *MUEditingSymbolStackBar::getDocument() const
{
    return m_pDocument.data();
}
