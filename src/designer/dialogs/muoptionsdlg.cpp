/*
 * Runs the tabbed preferences dialog and drives its pages as one unit: loading, saving, discarding
 * and clearing the changed state. showModal() marks the pages and loads the one in the current
 * tab; the others load when their tab is selected. An edit reaches onDataChanged(), which enables
 * Apply. OK and Apply save through saveOptions(), while Cancel and any other rejection go through
 * discardOptions(). The base class's page list and the tabs must stay in the same order, because a
 * tab's index is used to find its page.
 */
#include "dialogs/muoptionsdlg.h"

#include "core/icore.h"
#include "core/ioptionpage.h"
#include "core/mainwindow.h"
#include "dialogs/mugeneraloptiontab.h"
#include "dialogs/muhotkeyoptiontab.h"
#include "dialogs/muscripteditoroptiontab.h"
#include "model/resources/munetworkaccessmanager.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

MUOptionsDlg::MUOptionsDlg(QWidget *parent)
    : IOptionsDlg(parent)
{
    Q_UNUSED(parent)
    setObjectName(QStringLiteral("OptionsUI"));
    // The flags are given along with the parent because setParent() replaces the window flags;
    // without Qt::Dialog the widget would be embedded in the main window.
    setParent(ICore::getMainWindow(), Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Preferences"));

    m_pTabWidget = new QTabWidget(this);
    m_pTabWidget->setObjectName(QStringLiteral("m_pTabWidget"));
    m_pDialogButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    m_pDialogButtonBox->setObjectName(QStringLiteral("m_pDialogButtonBox"));
    auto *pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pTabWidget);
    pLayout->addWidget(m_pDialogButtonBox);
    resize(734, 478);

    // Registers a page in three places that must agree: the page list by position, the tabs by
    // position and the map by Page value. Adding a tab without addPage() would make
    // onPageChanged() load the wrong page.
    auto addTab = [this](IOptionPage *pPage, Page eId, const QString &strTitle) {
        addPage(pPage);
        m_pTabWidget->addTab(pPage, strTitle);
        m_mapPages.insert(eId, pPage);
    };
    addTab(new MUGeneralOptionTab(m_pTabWidget), General, tr("General"));
    addTab(new MUHotkeyOptionTab(m_pTabWidget), Shortcuts, tr("Shortcuts"));
    addTab(new MUScriptEditorOptionTab(m_pTabWidget), CodeEditor, tr("Code Editor"));

    m_pDialogButtonBox->button(QDialogButtonBox::Apply)->setEnabled(false);
    m_pDialogButtonBox->button(QDialogButtonBox::Ok)->setDefault(true);

    connect(m_pDialogButtonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &MUOptionsDlg::onOK);
    connect(m_pDialogButtonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            &MUOptionsDlg::onCancel);
    connect(this, &QDialog::rejected, this, &MUOptionsDlg::onReject);
    connect(m_pDialogButtonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &MUOptionsDlg::onApply);
    // Connected after the tabs are added, since adding the first tab already changes the current
    // index. The first load is thus left to updateFromConfig().
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &MUOptionsDlg::onPageChanged);
    for (IOptionPage *pPage : qAsConst(m_lsPages))
        connect(pPage, &IOptionPage::dataChanged, this, &MUOptionsDlg::onDataChanged);
}

MUOptionsDlg::~MUOptionsDlg()
{
    // The pages go with the tab widget; nothing of theirs may run a slot
    // here while they are taken apart.
    disconnect(m_pDialogButtonBox, nullptr, this, nullptr);
    // The clicked connections start at the buttons themselves, so disconnecting the button box
    // above does not cover them.
    for (QAbstractButton *pButton : m_pDialogButtonBox->buttons())
        disconnect(pButton, nullptr, this, nullptr);
    disconnect(m_pTabWidget, nullptr, this, nullptr);
    disconnect(this, &QDialog::rejected, this, &MUOptionsDlg::onReject);
}

int MUOptionsDlg::showModal()
{
    updateFromConfig();
    return exec();
}

void MUOptionsDlg::updateFromConfig()
{
    for (IOptionPage *pPage : qAsConst(m_lsPages))
        pPage->setNeedInitConfig2UI();
    // Loads the page of the current tab, whichever it is.
    emit m_pTabWidget->currentChanged(0);
}

void MUOptionsDlg::onApply()
{
    saveOptions();
    setChanged(false);
    m_pDialogButtonBox->button(QDialogButtonBox::Apply)->setEnabled(false);
}

void MUOptionsDlg::onCancel()
{
    discardOptions();
    setChanged(false);
    m_pDialogButtonBox->button(QDialogButtonBox::Apply)->setEnabled(false);
    // Already discarded: the rejection must not discard a second time.
    disconnect(this, &QDialog::rejected, this, &MUOptionsDlg::onReject);
    QDialog::reject();
    // Restored so that a later Escape or close on the same dialog object still discards.
    connect(this, &QDialog::rejected, this, &MUOptionsDlg::onReject);
}

void MUOptionsDlg::onOK()
{
    saveOptions();
    setChanged(false);
    m_pDialogButtonBox->button(QDialogButtonBox::Apply)->setEnabled(false);
    // Accepting does not emit rejected, so onReject() cannot undo what was just saved.
    QDialog::accept();
}

void MUOptionsDlg::onPageChanged(int nIndex)
{
    // The argument is ignored because updateFromConfig() emits the signal with 0 whichever tab is
    // open: with tab 2 current, page 2 is loaded, not page 0. The range check covers a tab widget
    // without a current tab, where the index is -1.
    Q_UNUSED(nIndex)
    const int nCurrent = m_pTabWidget->currentIndex();
    if (nCurrent >= 0 && nCurrent < m_lsPages.size())
        m_lsPages.at(nCurrent)->initValues();
}

void MUOptionsDlg::setChanged(bool bChanged)
{
    for (IOptionPage *pPage : qAsConst(m_lsPages))
        pPage->setChanged(bChanged);
}

bool MUOptionsDlg::isChanged()
{
    for (IOptionPage *pPage : qAsConst(m_lsPages)) {
        if (pPage->isChanged())
            return true;
    }
    return false;
}

void MUOptionsDlg::saveOptions()
{
    // Pages whose tab was never opened are saved as well, so saveChanges() must work without an
    // earlier initValues().
    for (IOptionPage *pPage : qAsConst(m_lsPages))
        pPage->saveChanges();
    // The web-font service has no page here: its settings are edited in the
    // settings file, and confirming the preferences takes them up without a
    // restart.
    MUNetworkAccessManager::getInstance()->reloadServiceConfig();
}

void MUOptionsDlg::discardOptions()
{
    for (IOptionPage *pPage : qAsConst(m_lsPages))
        pPage->discardChanges();
}

void MUOptionsDlg::onDataChanged()
{
    m_pDialogButtonBox->button(QDialogButtonBox::Apply)->setEnabled(true);
}

void MUOptionsDlg::setCurrentPage(MUOptionsDlg::Page ePage)
{
    // The map yields null for a number that has no page, such as 7 passed through the int
    // overload.
    QWidget *pPage = m_mapPages.value(ePage);
    if (pPage)
        m_pTabWidget->setCurrentWidget(pPage);
    else
        m_pTabWidget->setCurrentIndex(-1);
}

void MUOptionsDlg::onReject()
{
    // Reached through the rejected signal, when the dialog is already closing.
    discardOptions();
    setChanged(false);
}
