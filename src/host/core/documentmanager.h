#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include "idocument.h"
class QTimer;
class QUndoGroup;

// The open documents in order, the undo group over their stacks, the
// default responsive breakpoints offered to new projects, and the automatic
// backup of modified documents.
class DocumentManager : public QObject
{
    Q_OBJECT
public:
    using BreakpointList = QList<QPair<int, bool>>;

    static DocumentManager *getInstance();
    static void destroyInstance();

    QList<IDocument *> getDocuments() const;
    QUndoGroup *getUndoGroup() const { return m_pUndoGroup; }
    // Takes ownership; the document is deleted when it is closed.
    void addDocument(IDocument *pDocument);
    IDocument *findDocument(const QString &strFileName) const;
    // Closes a document at once: aboutToClose, its editor goes, then the
    // document. requestClosing() of a document leads here from the event loop.
    void closeDocument(IDocument *pDocument);

    // (size in pixels, used for new projects) pairs, in the host's order.
    BreakpointList getHBreakpoints() const { return m_lsHBreakpoints; }
    BreakpointList getVBreakpoints() const { return m_lsVBreakpoints; }
    void setHBreakpoints(const BreakpointList &lsBreakpoints) { m_lsHBreakpoints = lsBreakpoints; }
    void setVBreakpoints(const BreakpointList &lsBreakpoints) { m_lsVBreakpoints = lsBreakpoints; }
    // bFactory: the built-in defaults; otherwise the stored lists, or the
    // built-in ones where a stored list is empty.
    void initBreakpoints(BreakpointList &lsHorizontal, BreakpointList &lsVertical, bool bFactory) const;

    bool isAutobackupEnabled() const { return m_bAutoBackup; }
    void setAutoBackupEnabled(bool bEnabled);
    // Seconds between backups.
    int getAutobackupTimeout() const { return m_nAutoBackupTimeout; }
    void setAutobackupTimeout(int nSeconds);
    void startWaitingBackup(IDocument *pDocument);
    void stopWaitingBackup(IDocument *pDocument);
    bool isWaitingBackup(IDocument *pDocument) const;
    // Milliseconds until the document's next backup is due from its start;
    // -1 while none is timed.
    int backupIntervalMsecs(IDocument *pDocument) const;

    void readSettings();
    void saveSettings();

signals:
    void documentAdded(IDocument *pDocument);
    void documentClosed(IDocument *pDocument);

private:
    explicit DocumentManager(QObject *parent = nullptr);
    ~DocumentManager() override;
    void onBackupTimeout(IDocument *pDocument);

    QList<QPointer<IDocument>> m_lsDocuments;
    QUndoGroup *m_pUndoGroup = nullptr;
    BreakpointList m_lsHBreakpoints;
    BreakpointList m_lsVBreakpoints;
    bool m_bAutoBackup = true;
    int m_nAutoBackupTimeout = 300;
    QHash<IDocument *, QTimer *> m_mapBackupTimers;
};
