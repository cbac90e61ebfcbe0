#include "dialogs/muhotkeyoptiontab.h"

#include "canvas/mucanvas.h"
#include "core/actionmanager.h"
#include "core/editormanager.h"
#include "ui/mueditor.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const char *const kMenuBarId = "Murel.MenuBar";
const char *const kRecentProjects = "File.Recent_Projects";

QString withoutAmpersands(QString strText)
{
    return strText.remove(QLatin1Char('&'));
}

// What a command does, in words: the host holds a description for only a
// few commands, so a status tip, a tool tip that says more than the name,
// or the command's place in the menus stands in; the id when all else is
// blank.
QString commandDescription(ContextAction *pCommand)
{
    if (!pCommand->getDescription().isEmpty())
        return pCommand->getDescription();
    const QAction *pAction = pCommand->getAction();
    if (!pAction->statusTip().isEmpty())
        return pAction->statusTip();
    const QString strName = withoutAmpersands(pAction->text()).trimmed();
    const QString strToolTip = pAction->toolTip().trimmed();
    if (!strToolTip.isEmpty() && strToolTip != strName)
        return strToolTip;
    const QString strPlace = ActionManager::getActionFullText(pCommand);
    return strPlace.isEmpty() ? pCommand->getId() : strPlace;
}
} // namespace

MUHotkeyOptionTab::MUHotkeyOptionTab(QWidget *parent)
    : IOptionPage(parent)
{
    setObjectName(QStringLiteral("OptionsShortcutsUI"));
    auto *pLayout = new QVBoxLayout(this);
    auto *pGroup = new QGroupBox(tr("Keyboard Shortcuts"), this);
    pLayout->addWidget(pGroup);
    auto *pGroupLayout = new QVBoxLayout(pGroup);

    m_pTree = new QTreeWidget(pGroup);
    m_pTree->setObjectName(QStringLiteral("m_pTree"));
    pGroupLayout->addWidget(m_pTree);

    auto *pButtons = new QHBoxLayout;
    m_pBtnResetAll = new QPushButton(tr("Restore Defaults"), pGroup);
    m_pBtnResetAll->setObjectName(QStringLiteral("m_pBtnResetAll"));
    m_pBtnRemove = new QPushButton(tr("Remove"), pGroup);
    m_pBtnRemove->setObjectName(QStringLiteral("m_pBtnRemove"));
    m_pBtnRemove->setEnabled(false);
    pButtons->addWidget(m_pBtnResetAll);
    pButtons->addStretch(1);
    pButtons->addWidget(m_pBtnRemove);
    pGroupLayout->addLayout(pButtons);

    auto *pLine = new QFrame(pGroup);
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);
    pGroupLayout->addWidget(pLine);

    auto *pGrid = new QGridLayout;
    pGrid->addWidget(new QLabel(tr("New shortcut"), pGroup), 0, 0);
    m_pkeySequenceEdit = new QKeySequenceEdit(pGroup);
    m_pkeySequenceEdit->setObjectName(QStringLiteral("m_pkeySequenceEdit"));
    m_pkeySequenceEdit->setEnabled(false);
    pGrid->addWidget(m_pkeySequenceEdit, 0, 1);
    m_pBtnAssign = new QPushButton(tr("Assign"), pGroup);
    m_pBtnAssign->setObjectName(QStringLiteral("m_pBtnAssign"));
    m_pBtnAssign->setEnabled(false);
    pGrid->addWidget(m_pBtnAssign, 0, 2);
    pGrid->addWidget(new QLabel(tr("Currently used by"), pGroup), 1, 0);
    m_pTextCurrentUsed = new QLineEdit(pGroup);
    m_pTextCurrentUsed->setObjectName(QStringLiteral("m_pTextCurrentUsed"));
    m_pTextCurrentUsed->setEnabled(false);
    pGrid->addWidget(m_pTextCurrentUsed, 1, 1);
    pGrid->setColumnStretch(1, 2);
    pGrid->setColumnStretch(3, 1);
    pGroupLayout->addLayout(pGrid);

    connect(m_pTree, &QTreeWidget::currentItemChanged, this, &MUHotkeyOptionTab::currentItemChanged);
    connect(m_pBtnRemove, &QPushButton::clicked, this, &MUHotkeyOptionTab::onRemoveShortcut);
    connect(m_pBtnAssign, &QPushButton::clicked, this, &MUHotkeyOptionTab::onAssignShortcut);
    connect(m_pkeySequenceEdit, &QKeySequenceEdit::editingFinished, this,
            &MUHotkeyOptionTab::keySequenceAssignChanged);
    connect(m_pBtnResetAll, &QPushButton::clicked, this, &MUHotkeyOptionTab::onResetAll);

    m_pTree->setHeaderLabels({tr("Command Name"), tr("Description"), tr("Shortcut")});
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTree->setColumnWidth(0, 200);
    m_pTree->setColumnWidth(1, 300);
    m_pTree->setColumnWidth(2, 100);

    ActionManager::readFromSettings();
}

void MUHotkeyOptionTab::initValues()
{
    if (m_pTree->topLevelItemCount() > 0)
        return;
    IOptionPage::initValues();
    const QString strPrefix = QString::fromLatin1(kMenuBarId).split(QLatin1Char('.')).last();
    for (ContextAction *pAction : ActionManager::getActions()) {
        if (pAction->isSeparator() || pAction->getId().startsWith(QLatin1String(kRecentProjects)))
            continue;
        insertItemById(m_pTree, m_pTree->invisibleRootItem(), pAction->getId(), strPrefix, pAction);
    }
    // The author looks for a command, not for its menu: every group opens.
    m_pTree->expandAll();
}

void MUHotkeyOptionTab::insertItemById(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &id,
                                       QString prefix, ContextAction *action)
{
    const QStringList lsParts = id.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (lsParts.isEmpty())
        return;
    const QString strFirst = lsParts.first();
    QTreeWidgetItem *pItem = nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->data(0, Qt::UserRole).toString() == strFirst) {
            pItem = parent->child(i);
            break;
        }
    }
    if (!pItem) {
        pItem = new QTreeWidgetItem;
        pItem->setData(0, Qt::UserRole, strFirst);
        pItem->setText(0, strFirst);
        if (lsParts.size() == 1) {
            pItem->setData(0, Qt::UserRole, action->getId());
            pItem->setText(0, withoutAmpersands(action->getAction()->text()));
            pItem->setText(1, commandDescription(action));
            pItem->setText(2, action->getKeySequence().toString(QKeySequence::NativeText));
            m_mapItems.insert(action, pItem);
        } else {
            ActionContainer *pContainer =
                ActionManager::getActionContainer(QStringLiteral("%1.%2").arg(prefix, strFirst));
            if (pContainer && pContainer->menu())
                pItem->setText(0, withoutAmpersands(pContainer->menu()->title()));
            pItem->setFlags(pItem->flags() & ~Qt::ItemIsSelectable);
        }
        parent->addChild(pItem);
    }
    Q_UNUSED(tree)
    insertItemById(tree, pItem, QStringList(lsParts.mid(1)).join(QLatin1Char('.')), strFirst, action);
}

void MUHotkeyOptionTab::currentItemChanged(QTreeWidgetItem *pCurrent, QTreeWidgetItem *pPrevious)
{
    Q_UNUSED(pPrevious)
    if (!pCurrent || pCurrent->childCount() > 0) {
        m_pBtnAssign->setEnabled(false);
        m_pBtnRemove->setEnabled(false);
        m_pTextCurrentUsed->setEnabled(false);
        m_pTextCurrentUsed->clear();
        m_pkeySequenceEdit->setEnabled(false);
        m_pkeySequenceEdit->clear();
        m_pCurrentAction = nullptr;
        m_pConflictAction = nullptr;
        return;
    }
    m_pCurrentAction = ActionManager::getAction(pCurrent->data(0, Qt::UserRole).toString());
    m_pkeySequenceEdit->setEnabled(true);
    m_pBtnRemove->setEnabled(!pCurrent->text(2).isEmpty());
}

void MUHotkeyOptionTab::keySequenceAssignChanged()
{
    const QKeySequence sequence = m_pkeySequenceEdit->keySequence();
    m_pBtnAssign->setEnabled(!sequence.isEmpty());
    m_pConflictAction = nullptr;
    m_pTextCurrentUsed->clear();
    if (sequence.isEmpty())
        return;
    for (ContextAction *pAction : ActionManager::getActions()) {
        if (!pAction->isSeparator() && pAction->getKeySequence() == sequence) {
            m_pConflictAction = pAction;
            m_pTextCurrentUsed->setText(ActionManager::getActionFullText(pAction));
            return;
        }
    }
}

void MUHotkeyOptionTab::onAssignShortcut()
{
    if (m_pConflictAction) {
        m_pConflictAction->setKeySequence(QKeySequence());
        if (QTreeWidgetItem *pItem = m_mapItems.value(m_pConflictAction))
            pItem->setText(2, QString());
    }
    if (!m_pCurrentAction)
        return;
    const QKeySequence sequence = m_pkeySequenceEdit->keySequence();
    m_pCurrentAction->setKeySequence(sequence);
    if (QTreeWidgetItem *pItem = m_mapItems.value(m_pCurrentAction))
        pItem->setText(2, sequence.toString(QKeySequence::NativeText));
    m_pBtnRemove->setEnabled(!sequence.isEmpty());
    m_pkeySequenceEdit->clear();
    m_pTextCurrentUsed->clear();
    m_pBtnAssign->setEnabled(false);
    // The conflict was resolved; it must not strip the next assignment.
    m_pConflictAction = nullptr;
    emit dataChanged();
}

void MUHotkeyOptionTab::onRemoveShortcut()
{
    if (!m_pCurrentAction)
        return;
    if (m_pConflictAction && m_pConflictAction->getId() == m_pCurrentAction->getId())
        m_pTextCurrentUsed->clear();
    m_pCurrentAction->setKeySequence(QKeySequence());
    if (QTreeWidgetItem *pItem = m_mapItems.value(m_pCurrentAction))
        pItem->setText(2, QString());
    m_pBtnRemove->setEnabled(false);
    emit dataChanged();
}

void MUHotkeyOptionTab::onResetAll()
{
    ActionManager::resetToDefault();
    m_pCurrentAction = nullptr;
    m_pConflictAction = nullptr;
    m_mapItems.clear();
    m_pTree->clear();
    initValues();
    emit dataChanged();
}

void MUHotkeyOptionTab::saveChanges()
{
    IOptionPage::saveChanges();
    ActionManager::saveSettings();
    for (IEditor *pEditor : EditorManager::getInstance()->getEditors()) {
        auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
        if (pMuEditor && pMuEditor->getCanvas())
            pMuEditor->getCanvas()->onTextEditShortcutsChanged();
    }
}

void MUHotkeyOptionTab::discardChanges()
{
    IOptionPage::saveChanges();
    ActionManager::readFromSettings();
    m_pCurrentAction = nullptr;
    m_pConflictAction = nullptr;
    m_mapItems.clear();
    m_pTree->clear();
    initValues();
}
