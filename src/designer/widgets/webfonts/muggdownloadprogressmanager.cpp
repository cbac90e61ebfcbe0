/*
 * Shows the progress of a font download and turns its end into a dialog result. Completion or a
 * full bar accepts, while rejecting also cancels the download; both pass through done(), whose
 * flag lets run() return at once if the end came first.
 */
#include "widgets/webfonts/muggdownloadprogressmanager.h"

#include "model/resources/mugooglefontdownloadmanager.h"

MUGGDownloadProgressManager::MUGGDownloadProgressManager(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    m_pButtonBox->setStandardButtons(QDialogButtonBox::Cancel);
    MUGoogleFontDownloadManager* pManager = MUGoogleFontDownloadManager::getInstance();
    m_connectionCompleted = connect(pManager, &MUGoogleFontDownloadManager::downloadAllFontsCompleted, this,
                                    &QDialog::accept);
    // Escape and the title bar's close button reject too, so they cancel the download like the
    // Cancel button.
    m_connectionCancel = connect(this, &QDialog::rejected, pManager, &MUGoogleFontDownloadManager::cancelDownload);
}

MUGGDownloadProgressManager::~MUGGDownloadProgressManager()
{
    disconnect(m_connectionCompleted);
    disconnect(m_connectionCancel);
}

void MUGGDownloadProgressManager::setProgress(int nValue)
{
    m_pProgressBar->setValue(nValue);
    if (nValue == m_pProgressBar->maximum())
        accept();
}

void MUGGDownloadProgressManager::done(int nResult)
{
    m_bFinished = true;
    QDialog::done(nResult);
}

int MUGGDownloadProgressManager::run()
{
    // A dialog closed before exec() would otherwise open again and wait
    // for a completion that already came.
    if (m_bFinished)
        return result();
    return exec();
}
