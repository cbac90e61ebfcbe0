#include "ui/mueditorpage.h"

#include "ui/muprojectschemehandler.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "core/pagescheme.h"
#include "core/webchannelserver.h"
#include "ui/mupageschemehandler.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QWebEngineSettings>

namespace {

// Info messages are kept for whoever turns the category on.
Q_LOGGING_CATEGORY(lcPage, "murel.page", QtWarningMsg)

} // namespace

MUEditorPage::MUEditorPage(const QString &strPage, QObject *pParent)
    : QWebEnginePage(pParent), m_strPage(strPage), m_urlHome(addressOf(strPage))
{
    MUPageSchemeHandler::installOn(profile());
    // Pages that show a project reach its files through the project scheme.
    MUProjectSchemeHandler::installOn(profile());
    QWebEngineSettings *pSettings = settings();
    pSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    pSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    pSettings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // No script of a page or of a project's frame in it reads or writes the
    // clipboard: copy and paste go through the editor.
    pSettings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    pSettings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
}

QUrl MUEditorPage::addressOf(const QString &strPage)
{
    QUrl url;
    url.setScheme(QLatin1String(PageScheme::Name));
    url.setHost(QLatin1String(PageScheme::Host));
    url.setPath(QLatin1Char('/') + strPage);
    return url;
}

void MUEditorPage::open(const QString &strQuery)
{
    QUrl url = m_urlHome;
    if (!strQuery.isEmpty())
        url.setQuery(strQuery, QUrl::TolerantMode);
    load(url);
}

QString MUEditorPage::withoutQueries(const QString &strText)
{
    // An address's query runs to the first blank, quote or bracket; its
    // fragment, when there is one, stays.
    static const QRegularExpression s_reQuery(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^\s'"<>()?#]*)\?[^\s'"<>()#]*)"));
    QString strOut = strText;
    strOut.replace(s_reQuery, QStringLiteral("\\1"));
    MainWindow *pWindow = ICore::getMainWindow();
    const QString strToken = pWindow && pWindow->getServer() ? pWindow->getServer()->token() : QString();
    if (!strToken.isEmpty())
        strOut.replace(strToken, QStringLiteral("…"));
    return strOut;
}

bool MUEditorPage::acceptNavigationRequest(const QUrl &url, NavigationType eType, bool bMainFrame)
{
    // A frame of project content keeps the policy of its own document.
    if (!bMainFrame)
        return true;
    const QUrl urlPage = url.adjusted(QUrl::RemoveFragment);
    // Only the editor's own load is typed (no page has an address bar): it
    // alone may give the page a new query. A link or script of the page's
    // content could otherwise reload it with a query of its own, one that
    // names another channel, say.
    if (eType == NavigationTypeTyped && urlPage.adjusted(QUrl::RemoveQuery) == m_urlHome) {
        m_urlLoaded = urlPage;
        return true;
    }
    if (!m_urlLoaded.isEmpty() && urlPage == m_urlLoaded)
        return true;
    qCWarning(lcPage).noquote() << QStringLiteral("Page %1: refused to navigate to %2")
                                       .arg(m_strPage, withoutQueries(url.toString(QUrl::RemoveQuery)));
    return false;
}

QWebEnginePage *MUEditorPage::createWindow(WebWindowType)
{
    qCWarning(lcPage).noquote() << QStringLiteral("Page %1: refused to open a window").arg(m_strPage);
    return nullptr;
}

QStringList MUEditorPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    report(WarningMessageLevel, QStringLiteral("refused to show a file dialog"), 0, QString());
    return QStringList();
}

void MUEditorPage::javaScriptAlert(const QUrl &, const QString &strMsg)
{
    report(WarningMessageLevel, QStringLiteral("Alert: ") + strMsg, 0, QString());
}

bool MUEditorPage::javaScriptConfirm(const QUrl &, const QString &strMsg)
{
    report(WarningMessageLevel, QStringLiteral("Confirm: ") + strMsg, 0, QString());
    return false;
}

bool MUEditorPage::javaScriptPrompt(const QUrl &, const QString &strMsg, const QString &, QString *)
{
    report(WarningMessageLevel, QStringLiteral("Prompt: ") + strMsg, 0, QString());
    return false;
}

void MUEditorPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel eLevel, const QString &strMessage,
                                           int nLineNumber, const QString &strSourceID)
{
    report(eLevel, strMessage, nLineNumber, strSourceID);
}

void MUEditorPage::report(JavaScriptConsoleMessageLevel eLevel, const QString &strMessage, int nLineNumber,
                          const QString &strSourceID)
{
    const QString strShownMessage = withoutQueries(strMessage);
    const QString strShownSource = withoutQueries(strSourceID.isEmpty() ? m_urlHome.toString() : strSourceID);
    const QString strLine = QStringLiteral("Page %1: %2 (%3:%4)").arg(m_strPage, strShownMessage, strShownSource).arg(nLineNumber);
    if (eLevel == InfoMessageLevel)
        qCInfo(lcPage).noquote() << strLine;
    else
        qCWarning(lcPage).noquote() << strLine;
    emit consoleMessage(eLevel, strShownMessage, nLineNumber, strShownSource);
}
