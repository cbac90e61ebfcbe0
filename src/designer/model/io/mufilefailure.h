#pragma once

#include <QList>
#include <QString>

// A file act that failed, as the author is told of it: the sentence that
// says what failed, the file or folder where it failed and the reason the
// system gave. The writer (MUSafeWrite) and the readers fill in the place
// and the reason; the act adds its sentence. Every save, package, export
// and import reports its failures through report(), so that none drops
// where or why.
struct MUFileFailure
{
    QString m_strMessage; // empty: nothing to tell (the author aborted)
    QString m_strPath;
    QString m_strReason;

    // The failure at strPath for the system's error number nErrno.
    static MUFileFailure ofErrno(const QString &strPath, int nErrno);
    // The same failure told by strMessage.
    MUFileFailure told(const QString &strMessage) const;

    bool hasPlace() const { return !m_strPath.isEmpty() || !m_strReason.isEmpty(); }
    // The path (with the system's separators) and the reason, one a line:
    // what the box shows under its details.
    QString details() const;
    // All of it on one line, for the log.
    QString text() const;
    // A warning titled with the product's name: the sentence, with the
    // details under the box's details button, where the author can select
    // and copy them. Nothing without a sentence.
    void report() const;
    // Several failures of one act under strMessage: their details one after
    // another.
    static void reportAll(const QString &strMessage, const QList<MUFileFailure> &lsFailures);
    static QString detailsOf(const QList<MUFileFailure> &lsFailures);
};
