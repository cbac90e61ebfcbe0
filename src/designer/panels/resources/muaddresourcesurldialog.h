#pragma once

#include "ui_muaddresourcesurldialog.h"

#include <QDialog>
#include <QPointer>

class QNetworkAccessManager;
#include <QNetworkReply>

// Asks for the web address of a script or style sheet and accepts only an
// address that answers: a GET whose headers arrive without a network error
// or an HTTP error status. The body is never read.
class MUAddResourcesURLDialog : public QDialog, public Ui_AddResourcesURL
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 30000;

    MUAddResourcesURLDialog(QWidget *pParent, Qt::WindowFlags flags);
    ~MUAddResourcesURLDialog() override;

    QString getURL() const;
    void setURL(const QString &strURL);
    bool isJSType() const;
    void setJSType(bool bJS);
    void disableSelectType(bool bDisable);
    bool isChecking() const { return m_pReply != nullptr; }

public slots:
    void accept() override;
    void reject() override;

private:
    // 1 the address answers, 0 it does not, -1 the check was cancelled.
    int checkURL(const QString &strURL);

    bool m_bJSType = true;
    QNetworkAccessManager *m_pNAM = nullptr;
    QPointer<QNetworkReply> m_pReply;
    bool m_bCancelled = false;
    QMetaObject::Connection m_connAccepted, m_connRejected;
};
