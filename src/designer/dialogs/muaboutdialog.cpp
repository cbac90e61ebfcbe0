/*
 * Fills the about box from the product constants and sends its links to the desktop seam. The
 * constructor does all the work: it sets up the form, fixes its size, writes the labels and then
 * loads the credits page into a text browser, with a short message in its place if the file cannot
 * be used.
 */
#include "dialogs/muaboutdialog.h"

#include "dialogs/muproductinfo.h"

#include "core/hostseams.h"
#include "core/icore.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>

namespace {

QString linkText(const char *pszUrl)
{
    // Both placeholders are filled by a single arg call, so a percent sequence in the address,
    // such as %20, is not taken for a placeholder as it could be in chained calls.
    const QString strUrl = QString::fromLatin1(pszUrl).toHtmlEscaped();
    return QStringLiteral("<a href = '%1' style = 'color:#aaa'>%2</a>").arg(strUrl, strUrl);
}

void openLink(const QString &strLink)
{
    MUDesktop::openUrl(QUrl(strLink));
}

} // namespace

MUAboutDialog::MUAboutDialog(QWidget *pParent)
    : QDialog(pParent)
{
    setupUi(this);
    // The box keeps the form's size whatever the font asks for.
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("About %1").arg(QLatin1String(MUProductInfo::kName)));
    m_pProductTab->setFocus();

    m_pEdition->setTextFormat(Qt::RichText);
    m_pEdition->setText(QStringLiteral("<b>%1</b>").arg(QLatin1String(MUProductInfo::kName)));
    m_pVersion->setText(tr("Version %1 (Released: %2)")
                            .arg(QLatin1String(MUProductInfo::kVersion), QLatin1String(MUProductInfo::kReleaseDate)));
    m_pCopyright->setTextFormat(Qt::PlainText);
    m_pCopyright->setWordWrap(false);
    m_pCopyright->setText(QString::fromUtf8(MUProductInfo::kCopyright));
    // Addresses go through the desktop seam, not straight to the browser.
    for (QLabel *pLink : {m_pHomepageLink, m_pSupportLink}) {
        pLink->setTextFormat(Qt::RichText);
        pLink->setOpenExternalLinks(false);
        connect(pLink, &QLabel::linkActivated, this, &openLink);
    }
    m_pHomepageLink->setText(linkText(MUProductInfo::kHomepage));
    m_pSupportLink->setText(linkText(MUProductInfo::kSupportForum));

    m_pCredits = new QTextBrowser(m_pCreditsTab);
    m_pCredits->setObjectName(QStringLiteral("MUAboutCreditText"));
    m_pCredits->setOpenExternalLinks(false);
    // With link opening off the browser does not navigate by itself but still emits anchorClicked,
    // which leaves the choice to the handler below.
    m_pCredits->setOpenLinks(false);
    // A bare "#name" scrolls within the page. Anything else is resolved against the credits file
    // first, so a relative "a.html" becomes a file address beside it.
    connect(m_pCredits, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // A jump within the page stays in the page.
        if (url.isRelative() && url.path().isEmpty() && url.hasFragment())
            m_pCredits->scrollToAnchor(url.fragment());
        else
            MUDesktop::openUrl(m_pCredits->source().resolved(url));
    });
    const QString strPath = ICore::resourcePath() + QLatin1String(MUProductInfo::kCreditsPath);
    QFile file(strPath);
    // The file is opened here just to check that it is readable and within the size limit;
    // setSource reads it again through its own address.
    if (file.open(QIODevice::ReadOnly) && file.size() <= MUProductInfo::kMaxCreditsBytes)
        m_pCredits->setSource(QUrl::fromLocalFile(strPath));
    else
        m_pCredits->setHtml(QStringLiteral("<b>Credits file not found!</b>"));
    m_pCreditsTab->layout()->addWidget(m_pCredits);
}

MUAboutDialog::~MUAboutDialog() = default;
