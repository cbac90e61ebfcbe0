/*
 * Lets the author pick one function in a modal window built around a functions panel in dialog
 * mode. getFunction settles the filter, preselects the current function, runs the dialog and reads
 * the choice back from the panel, which is where the selection is held. OK is enabled only while
 * the panel has a selected function, and a submitted selection in the panel closes the dialog in
 * the same way as OK. Because the instance is shared between calls, each call has to set the
 * filter it wants.
 */
#include "panels/functions/mufunctiondialog.h"

#include "core/icore.h"
#include "core/mainwindow.h"
#include "model/document/mufunction.h"
#include "panels/functions/mufunctionpanel.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

MUFunctionDialog *MUFunctionDialog::createSingletonInstance()
{
    return new MUFunctionDialog(ICore::getMainWindow(), Qt::Dialog | Qt::WindowCloseButtonHint);
}

MUFunctionDialog::MUFunctionDialog(QWidget *pParent, Qt::WindowFlags flags) : QDialog(pParent, flags)
{
    setWindowTitle(tr("Functions"));
    resize(320, 400);
    auto *pOuter = new QVBoxLayout(this);
    pOuter->setContentsMargins(0, 0, 0, 6);
    m_pPanel = new MUFunctionPanel(true, this);
    m_pPanel->setWindowFlags(Qt::Widget);
    pOuter->addWidget(m_pPanel);
    auto *pInner = new QVBoxLayout();
    pInner->setContentsMargins(6, 0, 6, 0);
    auto *pButtons = new QDialogButtonBox(Qt::Horizontal, this);
    pButtons->setObjectName(QStringLiteral("buttonBox"));
    pButtons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_pOkButton = pButtons->button(QDialogButtonBox::Ok);
    // Nothing is selected at first, so OK waits for the first selectionChanged that finds a
    // function.
    m_pOkButton->setEnabled(false);
    pInner->addWidget(pButtons);
    pOuter->addLayout(pInner);

    connect(m_pPanel, &MUFunctionPanel::selectionSubmited, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pPanel, &MUFunctionPanel::selectionChanged, this, &MUFunctionDialog::onSelectionChanged);
}

void MUFunctionDialog::onSelectionChanged()
{
    m_pOkButton->setEnabled(m_pPanel->getSelectedFunction() != nullptr);
}

MUFunction *MUFunctionDialog::getFunction(MUFunctionData::FunctionType nType, MUFunction *pCurrent)
{
    MUFunctionDialog *pDialog = getInstance();
    // A function of another kind picked before (a normal function an event
    // runs) is shown among its own kind, selected.
    if (pCurrent && !MUFunctionPanel::passesFilter(pCurrent->getType(), nType))
        nType = MUFunctionData::FunctionType(pCurrent->getType());
    // An empty list of the handler's kind while other functions exist (a
    // click that runs a normal function) opens on all of them instead.
    if (!pCurrent && !pDialog->m_pPanel->listsAnything(nType) && pDialog->m_pPanel->listsAnything(-1))
        nType = MUFunctionData::FunctionType(-1);
    // The filter comes before the selection: setSelectedFunction ignores a function whose row is
    // not in the list, and changing the filter afterwards would rebuild the list.
    pDialog->m_pPanel->setCurrentFunctionType(nType);
    if (pCurrent)
        pDialog->m_pPanel->setSelectedFunction(pCurrent);
    if (pDialog->exec() != QDialog::Accepted)
        return pCurrent;
    return pDialog->m_pPanel->getSelectedFunction();
}
