#include "inspector/mubrowserwarnings.h"

#include "core/hostseams.h"
#include "inspector/muabstractinspectorpage.h"
#include "inspector/muinspector.h"
#include "inspector/muinspectorpageinfo.h"
#include "model/animation/mukeyframe.h"
#include "model/document/mubrowserwarningsman.h"
#include "ui/iui.h"

#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QUrl>

namespace {
constexpr int kFeatureRole = Qt::UserRole;
const char kTargetBrowsers[] = "IE11, Edge, Chrome 43+, Firefox 38+, Safari 9+";
} // namespace

MUBrowserWarningsButton::MUBrowserWarningsButton(QWidget *pParent) : QToolButton(pParent)
{
    setObjectName(QStringLiteral("browserWarningsButton"));
    setIcon(IUi::getInstance()->getIcon(QStringLiteral("warning"), IUi::ImageSize16, QStringLiteral(":/designer/images/")));
    setToolTip(tr("Browser Compatibility Warnings"));
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, &MUBrowserWarningsButton::onButtonClicked);
}

void MUBrowserWarningsButton::onButtonClicked()
{
    if (m_lsWarnings.isEmpty())
        return;
    if (!m_pDialog) {
        m_pDialog = new MUBrowserWarningsDialog(this);
        m_pDialog->setWindowFlags(Qt::Popup);
    }
    // The page recomputes the warnings of the present values first.
    auto *pTitle = qobject_cast<MUInspectorPageTitle *>(parentWidget());
    MUAbstractInspectorPageInfo *pInfo = pTitle ? pTitle->getInspectorPageInfo() : nullptr;
    if (pInfo && pInfo->getContentPage())
        pInfo->getContentPage()->updateCurrentValue();
    m_pDialog->processWarningsToDisplay(m_lsWarnings);
    m_pDialog->show();
}

MUBrowserWarningsDialog::MUBrowserWarningsDialog(QWidget *pParent) : QDialog(pParent)
{
    setupUi(this);
    m_pTableView->setItemDelegate(new MUBrowserWarningItemDelegate(m_pTableView));
    m_pModel = new QStandardItemModel(this);
    m_pTableView->setModel(m_pModel);
    QItemSelectionModel *pOld = m_pTableView->selectionModel();
    m_pTableView->setSelectionModel(new QItemSelectionModel(m_pModel, this));
    delete pOld;
    m_lsConnections << connect(m_pBtnSeeMore, &QPushButton::clicked, this, &MUBrowserWarningsDialog::onSeeMoreButtonClicked)
                    << connect(m_pBtnClose, &QPushButton::clicked, this, &MUBrowserWarningsDialog::onCloseButtonClicked)
                    << connect(m_pTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                               &MUBrowserWarningsDialog::updateActions)
                    << connect(m_pTableView, &QTableView::doubleClicked, this,
                               &MUBrowserWarningsDialog::onItemDoubleClicked);
    updateActions();
}

MUBrowserWarningsDialog::~MUBrowserWarningsDialog()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
        disconnect(connection);
}

void MUBrowserWarningsDialog::processWarningsToDisplay(const QList<MUWarningInfo *> &lsWarnings)
{
    m_pModel->clear();
    m_pModel->setHorizontalHeaderLabels(
        {tr("Properties"), tr("Warnings") + QStringLiteral(" (") + QLatin1String(kTargetBrowsers) + QStringLiteral(")")});
    m_pTableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_pTableView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_pTableView->setTextElideMode(Qt::ElideLeft);
    for (const MUWarningInfo *pWarning : lsWarnings) {
        if (!pWarning)
            continue;
        QString strSupport;
        if (!pWarning->m_strNotSupported.isEmpty())
            strSupport += tr("Not Supported: %1").arg(pWarning->m_strNotSupported);
        if (!strSupport.isEmpty() && !pWarning->m_strPartiallySupported.isEmpty())
            strSupport += QLatin1Char('\n');
        if (!pWarning->m_strPartiallySupported.isEmpty())
            strSupport += tr("Partially Supported: %1").arg(pWarning->m_strPartiallySupported);
        const QString strName = pWarning->m_nPropertyId == MU::PropClipStyle
                                    ? tr("Circle/Oval Clip")
                                    : MUKeyframe::getNameByType(pWarning->m_nPropertyId);
        auto *pName = new QStandardItem(strName);
        auto *pSupport = new QStandardItem(strSupport);
        for (QStandardItem *pItem : {pName, pSupport}) {
            pItem->setEditable(false);
            pItem->setData(pWarning->m_strFeature, kFeatureRole);
        }
        m_pModel->appendRow({pName, pSupport});
    }
    m_pTableView->clearSelection();
    if (m_pModel->rowCount() > 0)
        m_pTableView->selectionModel()->select(m_pModel->index(0, 0), QItemSelectionModel::Select);
    m_pTableView->resizeRowsToContents();
    updateActions();
}

void MUBrowserWarningsDialog::show()
{
    QDialog::show();
    m_pTableView->resizeRowsToContents();
    m_pTableView->viewport()->update();
    m_pTableView->setFocus();
}

void MUBrowserWarningsDialog::resizeEvent(QResizeEvent *pEvent)
{
    m_pTableView->resizeRowsToContents();
    QDialog::resizeEvent(pEvent);
}

void MUBrowserWarningsDialog::updateActions()
{
    m_pBtnSeeMore->setEnabled(m_pTableView->selectionModel()->selectedIndexes().size() == 1);
}

void MUBrowserWarningsDialog::onSeeMoreButtonClicked()
{
    const QModelIndexList lsSelected = m_pTableView->selectionModel()->selectedIndexes();
    if (!lsSelected.isEmpty())
        openWebSite(m_pModel->item(lsSelected.first().row(), 0));
    reject();
}

void MUBrowserWarningsDialog::onCloseButtonClicked()
{
    reject();
}

void MUBrowserWarningsDialog::onItemDoubleClicked(QModelIndex index)
{
    if (QStandardItem *pItem = m_pModel->item(index.row(), 0))
        openWebSite(pItem);
    reject();
}

void MUBrowserWarningsDialog::openWebSite(QStandardItem *pItem)
{
    const QString strFeature = pItem ? pItem->data(kFeatureRole).toString() : QString();
    if (strFeature.isEmpty())
        return;
    if (!MUDesktop::openUrl(QUrl(MUBrowserWarningsMan::featureUrl(strFeature))))
        qDebug() << Q_FUNC_INFO << " error" << strFeature;
}

void MUBrowserWarningItemDelegate::paint(QPainter *pPainter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QItemDelegate::paint(pPainter, option, index);
}
