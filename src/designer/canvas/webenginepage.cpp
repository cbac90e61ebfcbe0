#include "canvas/webenginepage.h"

// The page's own address: the origin alone reads "file:///" for every local
// page.
static QString pageAddressOf(const QWebEnginePage *pPage, const QUrl &securityOrigin)
{
    // The origin serves only while the page has no address yet.
    return pPage->url().isEmpty() ? securityOrigin.toString() : pPage->url().toString();
}

QStringList WebEnginePage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    // The empty list returned next means that nothing was chosen.
    emit consoleMessage(WarningMessageLevel, QStringLiteral("Show file dialog"), 0, QString());
    return QStringList();
}

void WebEnginePage::javaScriptAlert(const QUrl &securityOrigin, const QString &strMsg)
{
    emit consoleMessage(WarningMessageLevel, QStringLiteral("Alert: ") + strMsg, 0, pageAddressOf(this, securityOrigin));
}

bool WebEnginePage::javaScriptConfirm(const QUrl &securityOrigin, const QString &strMsg)
{
    emit consoleMessage(WarningMessageLevel, QStringLiteral("Confirm: ") + strMsg, 0, pageAddressOf(this, securityOrigin));
    // Answers as if the user had cancelled.
    return false;
}

// The result pointer is left unnamed and unwritten; false tells the script that there is no input.
bool WebEnginePage::javaScriptPrompt(const QUrl &securityOrigin, const QString &strMsg, const QString &, QString *)
{
    emit consoleMessage(WarningMessageLevel, QStringLiteral("Prompt: ") + strMsg, 0, pageAddressOf(this, securityOrigin));
    return false;
}

void WebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel eLevel, const QString &strMessage,
                                             int nLineNumber, const QString &strSourceID)
{
    emit consoleMessage(eLevel, strMessage, nLineNumber, strSourceID);
}
