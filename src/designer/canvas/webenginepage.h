#pragma once

#include <QWebEnginePage>

// A web page that never opens a file chooser or a JavaScript dialog: each
// such request is refused and reported, like every console message, through
// consoleMessage().
class WebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit WebEnginePage(QObject *parent = nullptr) : QWebEnginePage(parent) {}

signals:
    void consoleMessage(QWebEnginePage::JavaScriptConsoleMessageLevel eLevel, QString strMessage, int nLineNumber,
                        QString strSourceID);

protected:
    QStringList chooseFiles(FileSelectionMode eMode, const QStringList &lsOldFiles,
                            const QStringList &lsAcceptedMimeTypes) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &strMsg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &strMsg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &strMsg, const QString &strDefaultValue,
                          QString *pResult) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel eLevel, const QString &strMessage, int nLineNumber,
                                  const QString &strSourceID) override;
};
