#pragma once

#include <QDialog>
#include <QString>

class QWebEngineView;

// Plays one sound or video file in the resource folder's preview page. A
// file asked for before the page has loaded waits for it (the last request
// wins); a page that failed to load counts as loaded.
class MuVideoViewDialog : public QDialog
{
    Q_OBJECT
public:
    MuVideoViewDialog(QWidget *parent, const QString &strTitle);

    // Plays the file at an absolute path.
    void loadMediaFile(const QString &strPath);
    QWebEngineView *webView() const { return m_pWebView; }
    bool isPageLoaded() const { return m_bPageLoaded; }

    // The script that hands a file to the page.
    static QString playScript(const QString &strPath);

private slots:
    void onPageLoaded();

private:
    QWebEngineView *m_pWebView = nullptr;
    bool m_bPageLoaded = false;
    QString m_strPendingPath;
};
