#pragma once

#include <QUrl>
#include <QWebEnginePage>

// The one page type of every web view of the editor (the canvas, the scene
// pictures, the media probe, the text helper, the welcome page and the
// previews). A page is one file of the resource folder, served under the
// editor's page scheme (see MUPageSchemeHandler), never as a local file:
// it reads no file: address and reaches no remote address but by the
// ordinary rules of the web (CORS).
//
// It never leaves the address the editor loaded: the editor's own load of
// the page (with whatever query it gives) sets that address, and every
// other main-frame navigation (a link, a script, a history step, a reload)
// is let through only to exactly that address, query included; the rest is
// refused and logged (without the address's query). Frames inside it keep
// their own navigation. It opens no window, no file chooser and no script
// dialog.
// Its console messages are logged, and reported by consoleMessage(), with
// the query of every address in them left out: the channel token rides in
// the page's own query.
class MUEditorPage : public QWebEnginePage
{
    Q_OBJECT
public:
    // strPage: the page's path below the resource folder's "resources"
    // folder, "canvas/index.html" say.
    MUEditorPage(const QString &strPage, QObject *pParent);

    // The address of a page of ours, without a query.
    static QUrl addressOf(const QString &strPage);
    // This page's address, without a query.
    QUrl home() const { return m_urlHome; }
    // Loads the page with the query given (already encoded or not).
    void open(const QString &strQuery = QString());

    // strText with the query of every address in it left out, and the
    // channel's token masked wherever it stands.
    static QString withoutQueries(const QString &strText);

signals:
    void consoleMessage(QWebEnginePage::JavaScriptConsoleMessageLevel eLevel, const QString &strMessage,
                        int nLineNumber, const QString &strSourceID);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType eType, bool bMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType eType) override;
    QStringList chooseFiles(FileSelectionMode eMode, const QStringList &lsOldFiles,
                            const QStringList &lsAcceptedMimeTypes) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &strMsg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &strMsg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &strMsg, const QString &strDefaultValue,
                          QString *pResult) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel eLevel, const QString &strMessage, int nLineNumber,
                                  const QString &strSourceID) override;

private:
    void report(JavaScriptConsoleMessageLevel eLevel, const QString &strMessage, int nLineNumber,
                const QString &strSourceID);

    QString m_strPage;
    QUrl m_urlHome;
    // The address of the editor's last load of the page, query included:
    // the one main-frame address the page may go to on its own.
    QUrl m_urlLoaded;
};
