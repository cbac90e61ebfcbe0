#include "ui/mucopyprogressdialog.h"

#include "core/busyinput.h"
#include "model/services/mulongtask.h"

#include <QCloseEvent>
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

MUCopyProgressDialog::~MUCopyProgressDialog() = default;

void MUCopyProgressDialog::init()
{
    setRange(0, 100);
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
    // Only ever forward: the bar never goes back while a copy goes on.
    setValue(qMax(value(), int(qBound(1LL, nPercent, 100LL))));
    if (isVisible() && m_sinceEvents.elapsed() >= kEventsMs) {
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
}

void MUCopyProgressDialog::setUnabortable()
{
    m_bAbortable = false;
    setCancelButton(nullptr);
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
}

void MUCopyProgressDialog::reject()
{
    if (m_bAbortable)
        emit canceled();
}

void MUCopyProgressDialog::closeEvent(QCloseEvent* pEvent)
{
    if (!m_bAbortable) {
        pEvent->ignore();
        return;
    }
    QProgressDialog::closeEvent(pEvent);
}

void MUCopyProgressDialog::showEvent(QShowEvent* pEvent)
{
    if (!m_pInput)
        m_pInput.reset(new BusyInput::Hold(this));
    QProgressDialog::showEvent(pEvent);
    setValue(1);
}

void MUCopyProgressDialog::hideEvent(QHideEvent* pEvent)
{
    QProgressDialog::hideEvent(pEvent);
    m_pInput.reset();
}

namespace {

// The act's progress, shown in a dialog of the caller's.
class DialogSink : public MUProgressSink
{
public:
    explicit DialogSink(MUCopyProgressDialog* pDialog) : m_pDialog(pDialog) {}
    ~DialogSink() override
    {
        // A progress dialog that is closed reports a cancel: hidden first.
        m_pDialog->hide();
    }
    void addCopiedBytes(qint64 nBytes) override { m_pDialog->onUpdateCopiedData(nBytes); }
    bool wasCanceled() const override { return m_pDialog->wasCanceled(); }

private:
    std::unique_ptr<MUCopyProgressDialog> m_pDialog;
};

} // namespace

MUCopyProgress::MUCopyProgress() = default;

MUCopyProgress::~MUCopyProgress()
{
    close();
}

void MUCopyProgress::open(const QString& strLabel, const QString& strCancel, QWidget* pParent, qint64 nBytes,
                          int nFiles, bool bCloseButton, ShowFrom eFrom)
{
    close();
    const bool bShow = eFrom == ShowFrom::Minimum ? nBytes >= MUCopyProgressDialog::getMinimumDatasizeToShow()
                                                  : MUCopyProgressDialog::shouldShowFor(nBytes);
    const qint64 nTotal = MULongTask::units(nBytes, nFiles);
    std::unique_ptr<MUProgressSink> pSink;
    if (bShow) {
        m_pDialog = new MUCopyProgressDialog(strLabel, strCancel, pParent, Qt::Dialog | Qt::WindowCloseButtonHint);
        m_pDialog->setTotalBytes(nTotal);
        if (!bCloseButton)
            m_pDialog->setWindowFlags(m_pDialog->windowFlags() & ~Qt::WindowCloseButtonHint);
        if (strCancel.isEmpty())
            m_pDialog->setUnabortable();
        m_pDialog->show();
        pSink.reset(new DialogSink(m_pDialog));
    }
    m_pAct.reset(new MULongTask::Act(std::move(pSink), nTotal, !strCancel.isEmpty()));
    // An act that cannot show its progress here (begun inside another
    // act's turn) runs without it.
    if (!m_pAct->isLong())
        m_pDialog = nullptr;
}

bool MUCopyProgress::cancelled() const
{
    return (m_pAct && m_pAct->isCancelled()) || (m_pDialog && m_pDialog->wasCanceled());
}

void MUCopyProgress::addCopied(qint64 nBytes)
{
    if (m_pAct)
        m_pAct->work().add(nBytes);
}

void MUCopyProgress::close()
{
    m_pDialog = nullptr;
    m_pAct.reset();
}
