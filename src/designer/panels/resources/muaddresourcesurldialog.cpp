/*
 * Runs the dialog that takes a web address and closes as accepted only after the address has
 * answered. accept() hands the text to checkURL(), which starts a request and waits in a nested
 * event loop, so the window stays responsive and Cancel still works. m_pReply marks a running
 * check, and m_bCancelled tells a check the user stopped from one that failed. Cancelling has to
 * set the flag before it aborts the reply.
 */
#include "panels/resources/muaddresourcesurldialog.h"

#include "ui/imessagebox.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>

MUAddResourcesURLDialog::MUAddResourcesURLDialog(QWidget *pParent, Qt::WindowFlags flags) : QDialog(pParent, flags)
{
    // Creates the button box, the input and the radio buttons, so it has to come before everything
    // below that touches them.
    setupUi(this);
    m_pNAM = new QNetworkAccessManager(this);
    m_pNAM->setTransferTimeout(kTimeoutMs);
    setJSType(true);
    m_connAccepted = connect(m_pButtonBox, &QDialogButtonBox::accepted, this, &MUAddResourcesURLDialog::accept);
    m_connRejected = connect(m_pButtonBox, &QDialogButtonBox::rejected, this, &MUAddResourcesURLDialog::reject);
}

MUAddResourcesURLDialog::~MUAddResourcesURLDialog()
{
    disconnect(m_connAccepted);
    disconnect(m_connRejected);
    if (m_pReply) {
        m_bCancelled = true;
        m_pReply->abort();
    }
}

QString MUAddResourcesURLDialog::getURL() const
{
    return m_pInputURL->text();
}

void MUAddResourcesURLDialog::setURL(const QString &strURL)
{
    m_pInputURL->setText(strURL);
}

bool MUAddResourcesURLDialog::isJSType() const
{
    return m_pJSRb->isChecked();
}

void MUAddResourcesURLDialog::setJSType(bool bJS)
{
    m_bJSType = bJS;
    if (bJS)
        m_pJSRb->setChecked(true);
    else
        m_pCSSRb->setChecked(true);
}

void MUAddResourcesURLDialog::disableSelectType(bool bDisable)
{
    m_pJSRb->setEnabled(!bDisable);
    m_pCSSRb->setEnabled(!bDisable);
}

// Blocks its caller until the reply decides or is cancelled. m_pReply holds a single reply, so
// only one check may run at a time.
int MUAddResourcesURLDialog::checkURL(const QString &strURL)
{
    QNetworkRequest request(QUrl(strURL, QUrl::TolerantMode));
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *pReply = m_pNAM->get(request);
    // The body is not wanted: the reply takes in no more than this of it
    // while the headers are awaited.
    pReply->setReadBufferSize(64 * 1024);
    // Only whether the address answers matters, not whom it answers from.
    pReply->ignoreSslErrors();
    m_pReply = pReply;
    m_bCancelled = false;
    int nResult = -1;
    QEventLoop loop;
    // Called from both reply signals; the first result stands and later calls do nothing. With no
    // network error, status 302 gives 1 and 404 gives 0. A timeout ends the reply with an error
    // while m_bCancelled stays false, so it counts as 0, not as a cancel.
    const auto decide = [&](bool bFinished) {
        if (nResult != -1)
            return;
        if (m_bCancelled) {
            loop.quit();
            return;
        }
        const QVariant vStatus = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (pReply->error() != QNetworkReply::NoError)
            nResult = 0;
        else if (vStatus.isValid())
            nResult = vStatus.toInt() < 400 ? 1 : 0;
        else if (bFinished)
            nResult = 1;
        else
            return; // not HTTP: wait for the end
        loop.quit();
    };
    connect(pReply, &QNetworkReply::metaDataChanged, &loop, [&] { decide(false); });
    connect(pReply, &QNetworkReply::finished, &loop, [&] { decide(true); });
    // A reply that has already finished may send no further signal, and the loop would then never
    // quit.
    if (!pReply->isFinished())
        loop.exec();
    else
        decide(true);
    m_pReply = nullptr;
    // Cuts the reply off from decide() first, because abort() below emits finished() again.
    disconnect(pReply, nullptr, &loop, nullptr);
    // The headers decided; the body is not wanted.
    if (!pReply->isFinished())
        pReply->abort();
    pReply->deleteLater();
    // A cancel outranks a result that was reached just before it.
    return m_bCancelled ? -1 : nResult;
}

void MUAddResourcesURLDialog::accept()
{
    // The nested loop still delivers events, so a second accept can arrive during a check; it must
    // not start another request.
    if (m_pReply)
        return;
    QPushButton *pOk = m_pButtonBox->button(QDialogButtonBox::Ok);
    if (pOk)
        pOk->setEnabled(false);
    const QString strURL = getURL();
    const int nResult = checkURL(strURL);
    if (pOk)
        pOk->setEnabled(true);
    // Cancelled: reject() has already dealt with the dialog, so no warning is shown.
    if (nResult < 0)
        return;
    if (nResult == 0) {
        IMessageBox::warning(this, tr("Murel"), tr("File doesn't exist.") + QLatin1Char('\n') + strURL,
                             QMessageBox::Close, QMessageBox::Close);
        return;
    }
    QDialog::accept();
}

void MUAddResourcesURLDialog::reject()
{
    if (m_pReply) {
        // Set before abort(), which emits finished() and so runs decide(); without the flag the
        // abort would read as a failed address and raise the warning.
        m_bCancelled = true;
        m_pReply->abort();
    }
    QDialog::reject();
}
