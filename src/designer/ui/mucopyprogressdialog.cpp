#include "ui/mucopyprogressdialog.h"

#include "model/resources/muresourcemanager.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// A copy on the main thread gives the window this long at most between
// two turns of its events, so that it stays painted and hears Abort.
constexpr qint64 kEventsMs = 50;

} // namespace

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
    // A complete copy shows its full bar; the dialog goes when its owner
    // closes it, never by reaching its maximum.
    setAutoReset(false);
    setAutoClose(false);
    m_nTotalBytes = 0;
    m_nCopiedBytes = 0;
    m_sinceEvents.start();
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
    if (m_nTotalBytes > 0 && m_nCopiedBytes >= m_nTotalBytes)
        nPercent = 100;
    else if (m_nTotalBytes > 0)
        nPercent = qMin(99LL, static_cast<long long>(std::floor(m_nCopiedBytes * 100.0 / m_nTotalBytes + 0.5)));
    const int nBefore = value();
    // Only ever forward: the bar never goes back while a copy goes on.
    setValue(qMax(nBefore, int(qBound(1LL, nPercent, 100LL))));
    // A changed value of a shown modal dialog has its events handled
    // already; a long stretch of one percent needs its own turns.
    if (value() != nBefore) {
        m_sinceEvents.restart();
    } else if (isVisible() && isModal() && m_sinceEvents.elapsed() >= kEventsMs) {
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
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
