#pragma once

#include "model/services/muprogresssink.h"

#include <QElapsedTimer>
#include <QList>
#include <QProgressDialog>

#include <initializer_list>
#include <memory>

class MUResourceManager;

// Progress of a long copy in bytes, shown as a percentage that only grows:
// 1 from the start, 100 once every byte of the total arrived (the dialog
// stays until its owner closes it). While bytes arrive on the main thread
// it handles the window's events often enough to keep it painted and to
// hear its Abort button, whether or not the percentage moved. Shown only
// for copies larger than getMinimumDatasizeToShow().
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
    QElapsedTimer m_sinceEvents;
};

// The progress dialog of one copy, wired to the resource managers that copy
// for as long as it is open: it follows their written bytes and its button
// cancels their copy. The links are cut before the dialog goes, because
// closing a progress dialog reports a cancel.
class MUCopyProgress
{
public:
    MUCopyProgress() = default;
    MUCopyProgress(const MUCopyProgress&) = delete;
    MUCopyProgress& operator=(const MUCopyProgress&) = delete;
    ~MUCopyProgress() { close(); }

    // Shows a modal dialog for nTotal bytes, with a close button in its
    // title bar when bCloseButton; the null entries of managers are passed
    // over. A copy too small to be worth a dialog stays closed: one of no
    // more than getMinimumDatasizeToShow() bytes, or with ShowFrom::Minimum
    // (the resources panel's import) one of less.
    enum class ShowFrom { AboveMinimum, Minimum };
    void open(const QString& strLabel, const QString& strCancel, QWidget* pParent, qint64 nTotal,
              std::initializer_list<MUResourceManager*> managers, bool bCloseButton = true,
              ShowFrom eFrom = ShowFrom::AboveMinimum);
    // Null while closed.
    MUCopyProgressDialog* dialog() const { return m_pDialog.get(); }
    bool cancelled() const { return m_pDialog && m_pDialog->wasCanceled(); }
    // Bytes copied by the caller rather than by a manager; nothing while closed.
    void addCopied(qint64 nBytes);
    // Cuts the links, hides and deletes the dialog; nothing while closed.
    void close();

private:
    std::unique_ptr<MUCopyProgressDialog> m_pDialog;
    QList<QMetaObject::Connection> m_lsConnections;
};
