#pragma once

#include <QDialog>
#include <QString>

class QWebEngineView;

// Plays one sound or video file of a project in the resource folder's
// preview page, at the file's address in the project scheme. A file asked
// for before the page has loaded waits for it (the last request wins); a
// page that failed to load counts as loaded.
class MuVideoViewDialog : public QDialog
{
    Q_OBJECT
public:
    MuVideoViewDialog(QWidget *parent, const QString &strTitle);

    // Plays the file at that address (MUResourceManager::pageUrl).
    void loadMediaFile(const QString &strAddress);
    QWebEngineView *webView() const { return m_pWebView; }
    bool isPageLoaded() const { return m_bPageLoaded; }

    // The script that hands a file to the page.
    static QString playScript(const QString &strAddress);

private slots:
    void onPageLoaded();

private:
    QWebEngineView *m_pWebView = nullptr;
    bool m_bPageLoaded = false;
    QString m_strPendingAddress;
};
