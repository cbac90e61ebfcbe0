/*
 * Runs three modal pickers that share one build path: buildPicker puts a resource panel above the
 * buttons and returns the OK button, and the panel's selectionChanged signal enables that button
 * while the first selected item has a resource. The static queries fetch the shared dialog, run
 * exec and read the result from the panel's selection once exec has returned.
 */
#include "panels/resources/muresourcedialog.h"

#include "core/editormanager.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "panels/resources/mucoderesourcepanels.h"
#include "panels/resources/muresourcelistwidget.h"
#include "panels/resources/muresourcepanel.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Naming the close button hint leaves the other optional title bar buttons out.
constexpr Qt::WindowFlags kPickerFlags = Qt::Dialog | Qt::WindowCloseButtonHint;

// Lays the panel out above an OK/Cancel row whose OK starts disabled.
QPushButton *buildPicker(QDialog *pDialog, MUResourcePanel *pPanel)
{
    // Turns the panel into an ordinary child widget, so that the layout can hold it instead of it
    // opening as a window.
    pPanel->setWindowFlags(Qt::Widget);
    // In a picker, a double click on a resource sends this signal and so counts as OK.
    QObject::connect(pPanel, &MUResourcePanel::selectionSubmited, pDialog, &QDialog::accept);
    auto *pButtons = new QDialogButtonBox(Qt::Horizontal, pDialog);
    pButtons->setObjectName(QStringLiteral("buttonBox"));
    pButtons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    QPushButton *pOk = pButtons->button(QDialogButtonBox::Ok);
    pOk->setEnabled(false);
    auto *pInner = new QVBoxLayout();
    pInner->setContentsMargins(6, 0, 6, 0);
    pInner->addWidget(pButtons);
    auto *pOuter = new QVBoxLayout();
    pOuter->setContentsMargins(0, 0, 0, 6);
    pOuter->addWidget(pPanel);
    pOuter->addLayout(pInner);
    pDialog->setLayout(pOuter);
    return pOk;
}

MUResource *firstSelected(MUResourcePanel *pPanel)
{
    // The cast relies on the list holding MUResourceListItem objects and nothing else. Null means
    // that nothing is selected or that the item has no resource.
    const QList<QListWidgetItem *> lsItems = pPanel->m_pListViewResource->selectedItems();
    return lsItems.isEmpty() ? nullptr : static_cast<MUResourceListItem *>(lsItems.first())->getResourcePointer();
}

// A picker is made when first asked for, perhaps with a project open: its
// panel starts with that project, as the dock's did when it opened.
void followActiveEditor(MUResourcePanel *pPanel)
{
    if (IEditor *pActive = EditorManager::getInstance()->activeEditor())
        pPanel->updateEditorActivated(pActive);
}

} // namespace

// ---- any resource ----

MUResourceDialog *MUResourceDialog::createSingletonInstance()
{
    return new MUResourceDialog(ICore::getMainWindow(), kPickerFlags);
}

MUResourceDialog::MUResourceDialog(QWidget *pParent, Qt::WindowFlags flags) : QDialog(pParent, flags)
{
    setWindowTitle(QStringLiteral("Resources"));
    m_pPanel = new MUResourcePanel(this, true);
    m_pOkButton = buildPicker(this, m_pPanel);
    // The width comes from the layout buildPicker has just installed, so this has to follow it.
    resize(sizeHint().width(), 400);
    // m_pOkButton is set before the connection is made, because the slot uses it without a check.
    // The panel takes up the active editor last, so selection changes from that already reach the
    // slot.
    connect(m_pPanel, &MUResourcePanel::selectionChanged, this, &MUResourceDialog::onSelectionChanged);
    followActiveEditor(m_pPanel);
}

MUResourceDialog::~MUResourceDialog()
{
    // The panel is a child and dies in the QWidget destructor, after this body; a selection signal
    // sent while its list is torn down must not reach the slot by then.
    disconnect(m_pPanel, &MUResourcePanel::selectionChanged, this, &MUResourceDialog::onSelectionChanged);
}

void MUResourceDialog::onSelectionChanged()
{
    m_pOkButton->setEnabled(firstSelected(m_pPanel) != nullptr);
}

MUResource *MUResourceDialog::getResource(MUResource::ResourceType eType, MUResource *pCurrent)
{
    MUResourceDialog *pDialog = getInstance();
    MUResourcePanel *pPanel = pDialog->m_pPanel;
    // The type is set first, since the filter decides which items the list shows; the item of
    // pCurrent is selected only if it is in that list now.
    pPanel->setCurrentResourceType(eType);
    if (pCurrent) {
        MUResourceListItem *pItem = pPanel->itemOf(pCurrent);
        if (pItem && pItem->listWidget() == pPanel->m_pListViewResource)
            pItem->setSelected(true);
    }
    if (pDialog->exec() != QDialog::Accepted)
        return pCurrent;
    return firstSelected(pPanel);
}

// ---- embedded resources ----

MUEmbedResourceDialog *MUEmbedResourceDialog::createSingletonInstance()
{
    return new MUEmbedResourceDialog(ICore::getMainWindow(), kPickerFlags);
}

MUEmbedResourceDialog::MUEmbedResourceDialog(QWidget *pParent, Qt::WindowFlags flags) : QDialog(pParent, flags)
{
    setWindowTitle(QStringLiteral("Embed Resources"));
    m_pPanel = new MUEmbedResourcePanel(this);
    m_pOkButton = buildPicker(this, m_pPanel);
    resize(320, 400);
    connect(m_pPanel, &MUResourcePanel::selectionChanged, this, &MUEmbedResourceDialog::onSelectionChanged);
    followActiveEditor(m_pPanel);
}

MUEmbedResourceDialog::~MUEmbedResourceDialog()
{
    // Same teardown order as in ~MUResourceDialog: the panel goes after this body.
    disconnect(m_pPanel, &MUResourcePanel::selectionChanged, this, &MUEmbedResourceDialog::onSelectionChanged);
}

void MUEmbedResourceDialog::onSelectionChanged()
{
    m_pOkButton->setEnabled(firstSelected(m_pPanel) != nullptr);
}

MUResource *MUEmbedResourceDialog::getResource()
{
    MUEmbedResourceDialog *pDialog = getInstance();
    if (pDialog->exec() != QDialog::Accepted)
        return nullptr;
    return firstSelected(pDialog->m_pPanel);
}

// ---- code resources ----

MUCodeResourceDialog *MUCodeResourceDialog::createSingletonInstance()
{
    return new MUCodeResourceDialog(ICore::getMainWindow(), kPickerFlags);
}

MUCodeResourceDialog::MUCodeResourceDialog(QWidget *pParent, Qt::WindowFlags flags) : QDialog(pParent, flags)
{
    setWindowTitle(QStringLiteral("Code Resources"));
    m_pPanel = new MUCodeResourcePanel(this);
    m_pOkButton = buildPicker(this, m_pPanel);
    resize(320, 400);
    connect(m_pPanel, &MUResourcePanel::selectionChanged, this, &MUCodeResourceDialog::onSelectionChanged);
    followActiveEditor(m_pPanel);
}

MUCodeResourceDialog::~MUCodeResourceDialog()
{
    disconnect(m_pPanel, &MUResourcePanel::selectionChanged, this, &MUCodeResourceDialog::onSelectionChanged);
}

void MUCodeResourceDialog::onSelectionChanged()
{
    // One selected resource is enough for OK, though the query below returns the whole selection.
    m_pOkButton->setEnabled(firstSelected(m_pPanel) != nullptr);
}

QList<MUResource *> MUCodeResourceDialog::getResource()
{
    MUCodeResourceDialog *pDialog = getInstance();
    if (pDialog->exec() != QDialog::Accepted)
        return {};
    return pDialog->m_pPanel->selectedResources();
}
