#pragma once

#include "model/resources/muprogressman.h"
#include "ui_mudownloadprogressdialog.h"

#include <QDialog>

// The modal bar the web-fonts dialog shows while the download manager
// fetches the added fonts. It closes as accepted at 100 percent or when the
// manager reports every font downloaded; Cancel (or closing it) makes the
// manager stop listening to the pending downloads.
class MUGGDownloadProgressManager : public QDialog, public Ui::MUDownloadProgressDialogUI, public MuProgressMan
{
public:
    explicit MUGGDownloadProgressManager(QWidget* pParent);
    ~MUGGDownloadProgressManager() override;

    void setProgress(int nValue) override;

    // exec(), unless the batch already ended before the dialog could be
    // shown (every record failed at once): then its result at once.
    int run();
    bool isFinished() const { return m_bFinished; }

    void done(int nResult) override;

private:
    QMetaObject::Connection m_connectionCompleted;
    QMetaObject::Connection m_connectionCancel;
    bool m_bFinished = false;
};
