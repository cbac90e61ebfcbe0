#pragma once

#include "model/services/muprogresssink.h"

#include <QProgressDialog>

// Progress of a long copy in bytes, shown as a percentage that stays between
// 1 and 99 while bytes arrive (100 would close the dialog). Shown only for
// copies larger than getMinimumDatasizeToShow().
class MUCopyProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    explicit MUCopyProgressDialog(QWidget* pParent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    MUCopyProgressDialog(const QString& strLabelText, const QString& strCancelButtonText,
                         QWidget* pParent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setTotalBytes(long long nTotal);
    long long totalBytes() const { return m_nTotalBytes; }
    long long copiedBytes() const { return m_nCopiedBytes; }

    static int getMinimumDatasizeToShow() { return int(MUProgressSink::minimumBytesToShow()); }
    // True when a copy of nBytes is big enough to show the dialog.
    static bool shouldShowFor(long long nBytes) { return nBytes > getMinimumDatasizeToShow(); }

public slots:
    void onUpdateCopiedData(qlonglong nCopiedBytes);

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void init();

    long long m_nTotalBytes = 0;
    long long m_nCopiedBytes = 0;
};
