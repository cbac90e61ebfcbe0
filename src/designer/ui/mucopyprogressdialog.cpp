#include "ui/mucopyprogressdialog.h"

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
