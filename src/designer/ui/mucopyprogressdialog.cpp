#include "ui/mucopyprogressdialog.h"

#include "model/resources/muresourcemanager.h"

#include <cmath>

MUCopyProgressDialog::MUCopyProgressDialog(QWidget* pParent, Qt::WindowFlags flags)
    : QProgressDialog(pParent, flags)
{
    init();
}

MUCopyProgressDialog::MUCopyProgressDialog(const QString& strLabelText, const QString& strCancelButtonText,
                                           QWidget* pParent, Qt::WindowFlags flags)
    : QProgressDialog(strLabelText, strCancelButtonText, 0, 100, pParent, flags)
{
    init();
}

void MUCopyProgressDialog::init()
{
    setRange(0, 100);
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(400);
    m_nTotalBytes = 0;
    m_nCopiedBytes = 0;
}

void MUCopyProgressDialog::setTotalBytes(long long nTotal)
{
    m_nTotalBytes = nTotal;
    setMinimumDuration(0);
    setValue(0);
    m_nCopiedBytes = 0;
}

void MUCopyProgressDialog::onUpdateCopiedData(qlonglong nCopiedBytes)
{
    m_nCopiedBytes += nCopiedBytes;
    long long nPercent = 1;
    if (m_nTotalBytes > 0)
        nPercent = static_cast<long long>(std::floor(m_nCopiedBytes * 100.0 / m_nTotalBytes + 0.5));
    setValue(int(qBound(1LL, nPercent, 99LL)));
}

void MUCopyProgressDialog::showEvent(QShowEvent* pEvent)
{
    QProgressDialog::showEvent(pEvent);
    setValue(1);
}

void MUCopyProgress::open(const QString& strLabel, const QString& strCancel, QWidget* pParent, qint64 nTotal,
                          std::initializer_list<MUResourceManager*> managers, bool bCloseButton,
                          ShowFrom eFrom)
{
    close();
    const bool bShow = eFrom == ShowFrom::Minimum ? nTotal >= MUCopyProgressDialog::getMinimumDatasizeToShow()
                                                  : MUCopyProgressDialog::shouldShowFor(nTotal);
    if (!bShow)
        return;
    m_pDialog.reset(new MUCopyProgressDialog(strLabel, strCancel, pParent, Qt::Dialog | Qt::WindowCloseButtonHint));
    m_pDialog->setTotalBytes(nTotal);
    if (!bCloseButton)
        m_pDialog->setWindowFlags(m_pDialog->windowFlags() & ~Qt::WindowCloseButtonHint);
    for (MUResourceManager* pManager : managers) {
        if (!pManager)
            continue;
        m_lsConnections << QObject::connect(pManager, &MUResourceManager::bytesWritten, m_pDialog.get(),
                                            &MUCopyProgressDialog::onUpdateCopiedData)
                        << QObject::connect(m_pDialog.get(), &QProgressDialog::canceled, pManager,
                                            &MUResourceManager::cancelCopyingData);
    }
    m_pDialog->show();
}

void MUCopyProgress::addCopied(qint64 nBytes)
{
    if (m_pDialog)
        m_pDialog->onUpdateCopiedData(nBytes);
}

void MUCopyProgress::close()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_lsConnections))
        QObject::disconnect(connection);
    m_lsConnections.clear();
    if (m_pDialog)
        m_pDialog->hide();
    m_pDialog.reset();
}
