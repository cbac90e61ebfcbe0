#pragma once

#include "model/services/muprogresssink.h"

#include <QElapsedTimer>
#include <QList>
#include <QProgressDialog>

#include <memory>

namespace BusyInput {
class Hold;
}
namespace MULongTask {
class Act;
}

// Progress of a long copy in bytes, shown as a percentage that only grows:
// 1 from the start, 100 once every byte of the total arrived (the dialog
// stays until its owner closes it). While bytes arrive on the main thread
// it handles the window's events often enough to keep it painted and to
// hear its Abort button, whether or not the percentage moved. Escape is
// Abort, as its button and its close button are. Shown only for copies
// larger than getMinimumDatasizeToShow().
//
// While shown it is all of the editor the author reaches, but for the ways
// to leave (BusyInput): modal through a hold rather than by Qt's modality,
// which would drop the main window's close button unseen.
class MUCopyProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    explicit MUCopyProgressDialog(QWidget* pParent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    MUCopyProgressDialog(const QString& strLabelText, const QString& strCancelButtonText,
                         QWidget* pParent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MUCopyProgressDialog() override;

    void setTotalBytes(long long nTotal);
    // A copy that always runs to its end: no button, no close button, and
    // Escape does nothing.
    void setUnabortable();
    long long totalBytes() const { return m_nTotalBytes; }
    long long copiedBytes() const { return m_nCopiedBytes; }

    static int getMinimumDatasizeToShow() { return int(MUProgressSink::minimumBytesToShow()); }
    // True when a copy of nBytes is big enough to show the dialog.
    static bool shouldShowFor(long long nBytes) { return nBytes > getMinimumDatasizeToShow(); }

public slots:
    void onUpdateCopiedData(qlonglong nCopiedBytes);
    // Escape aborts the copy; it never only hides the dialog.
    void reject() override;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void init();

    std::unique_ptr<BusyInput::Hold> m_pInput;
    bool m_bAbortable = true;
    long long m_nTotalBytes = 0;
    long long m_nCopiedBytes = 0;
    QElapsedTimer m_sinceEvents;
};

// One act that copies files (an import, an export) with its progress
// dialog, for as long as it is open (see MULongTask::Act): the resource
// managers' copies made meanwhile run as its steps, off the main thread
// while the dialog is shown, and the dialog's Abort (or Escape) stops them.
class MUCopyProgress
{
public:
    MUCopyProgress();
    MUCopyProgress(const MUCopyProgress&) = delete;
    MUCopyProgress& operator=(const MUCopyProgress&) = delete;
    ~MUCopyProgress();

    // Begins the act of nBytes bytes in nFiles files (see
    // MULongTask::units(); each copy counts its file), with a modal dialog parented to
    // pParent that has a close button in its title bar when bCloseButton;
    // without strCancel the act cannot be aborted (see setUnabortable()). A
    // copy too small to be worth a dialog shows none and runs in the calls:
    // one of no more than getMinimumDatasizeToShow() bytes, or with
    // ShowFrom::Minimum (the resources panel's import) one of less.
    enum class ShowFrom { AboveMinimum, Minimum };
    void open(const QString& strLabel, const QString& strCancel, QWidget* pParent, qint64 nBytes, int nFiles,
              bool bCloseButton = true, ShowFrom eFrom = ShowFrom::AboveMinimum);
    // Null while no dialog is shown.
    MUCopyProgressDialog* dialog() const { return m_pDialog; }
    bool cancelled() const;
    // Units done by the caller rather than by a manager's copy (a file
    // skipped, one written otherwise); nothing while closed.
    void addCopied(qint64 nBytes);
    // Ends the act: the dialog goes; nothing while closed.
    void close();

private:
    std::unique_ptr<MULongTask::Act> m_pAct;
    MUCopyProgressDialog* m_pDialog = nullptr; // owned by the act
};
