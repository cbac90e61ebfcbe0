/*
 * Plays a media file in a dialog by handing its address to a script function of a local preview
 * page. The page loads asynchronously from the constructor on, so an address given before it is
 * ready is kept and played by the load handler. Later addresses run at once in the same page.
 */
#include "panels/resources/muvideoviewdialog.h"

#include "ui/mueditorpage.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

MuVideoViewDialog::MuVideoViewDialog(QWidget *parent, const QString &strTitle)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(strTitle);
    m_pWebView = new QWebEngineView(this);
    auto *pPage = new MUEditorPage(QStringLiteral("helperhtml/muvideopreview.html"), m_pWebView);
    m_pWebView->setPage(pPage);
    m_pWebView->setObjectName(QStringLiteral("mediaPreviewView"));
    m_pWebView->setContextMenuPolicy(Qt::NoContextMenu);
    m_pWebView->setAcceptDrops(false);
    // The author asked to play it: no extra click.
    m_pWebView->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pWebView);
    resize(480, 320);
    connect(m_pWebView, &QWebEngineView::loadFinished, this, &MuVideoViewDialog::onPageLoaded);
    pPage->open();
}

QString MuVideoViewDialog::playScript(const QString &strAddress)
{
    // Fully encoded, the URL holds no quote but the apostrophe, escaped here.
    QString strUrl = QString::fromLatin1(QUrl(strAddress).toEncoded(QUrl::FullyEncoded));
    // Must precede the apostrophe step, which adds backslashes that this replacement would
    // otherwise turn into %5C. An address ending in it's.mp4 reaches the script as it\'s.mp4.
    strUrl.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    strUrl.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QStringLiteral("playMedia('%1');").arg(strUrl);
}

void MuVideoViewDialog::loadMediaFile(const QString &strAddress)
{
    if (!m_bPageLoaded) {
        // Only one address waits: a second call before the page is ready replaces the first.
        m_strPendingAddress = strAddress;
        return;
    }
    m_pWebView->page()->runJavaScript(playScript(strAddress));
}

void MuVideoViewDialog::onPageLoaded()
{
    m_bPageLoaded = true;
    if (!m_strPendingAddress.isEmpty()) {
        const QString strAddress = m_strPendingAddress;
        m_strPendingAddress.clear();
        loadMediaFile(strAddress);
    }
}
