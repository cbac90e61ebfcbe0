/*
 * Runs the one check box that says whether a script or style sheet goes into the page head.
 * Showing a resource sets the box from its flag, which can fire the same toggled signal as a
 * click. onIncludeFile therefore compares box and flag and submits a command only when they
 * differ. The flag is not written here: the command carries the resource and the new value.
 */
#include "panels/resources/muresourceoptionspanel.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/document/mudocument.h"
#include "model/resources/muotherresource.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QVBoxLayout>

MUResourceOptionsPanel::MUResourceOptionsPanel(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ResourceOptionsUI"));
    resize(307, 153);
    m_pActIncludeFile = new QAction(this);
    m_pActIncludeFile->setObjectName(QStringLiteral("m_pActIncludeFile"));
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pIncludeCB = new QCheckBox(this);
    m_pIncludeCB->setObjectName(QStringLiteral("m_pIncludeCB"));
    m_pLayout->addWidget(m_pIncludeCB);
    retranslateUi();
    m_connToggled = connect(m_pIncludeCB, &QCheckBox::toggled, this, &MUResourceOptionsPanel::onIncludeFile);
}

MUResourceOptionsPanel::~MUResourceOptionsPanel()
{
    disconnect(m_connToggled);
}

void MUResourceOptionsPanel::retranslateUi()
{
    const QString strInclude = QCoreApplication::translate("ResourceOptionsUI", "Include File");
    m_pActIncludeFile->setText(strInclude);
    m_pActIncludeFile->setToolTip(strInclude);
    m_pIncludeCB->setText(QCoreApplication::translate("ResourceOptionsUI", "Include in Document <head>"));
}

void MUResourceOptionsPanel::setResource(MUOtherResource *pResource)
{
    // The pointer is stored first because setChecked can emit toggled at once. In the other order
    // onIncludeFile would compare the new box state with the former resource and could submit a
    // change to that one. Null leaves the box as it is, and onIncludeFile then returns early.
    m_pResource = pResource;
    if (pResource)
        m_pIncludeCB->setChecked(pResource->isIncludeResource());
}

void MUResourceOptionsPanel::onIncludeFile()
{
    if (!m_pDocument || !m_pResource)
        return;
    const bool bChecked = m_pIncludeCB->isChecked();
    // Also the case while setResource mirrors the resource.
    if (bChecked == m_pResource->isIncludeResource())
        return;
    auto *pCommand = new MUCommand(m_pDocument, tr("Change Resource Inclusion"), this, nullptr);
    auto *pAction = new MUCommandAction(MUCommandAction::IncludeResource, m_pDocument, 1, false);
    pAction->m_lsParams << new MUCmdParam(static_cast<MUResource *>(m_pResource), false) << new MUCmdParam(bChecked);
    pCommand->addAction(pAction);
    m_pDocument->submitCommand(pCommand, false);
}
