/*
 * Carries a failed file act from where it happened to the warning box. A reader or writer starts
 * with ofErrno(), which leaves the sentence empty, and report() stays silent until told() has
 * added one.
 */
#include "model/io/mufilefailure.h"

#include "model/io/muproductname.h"
#include "model/services/mupromptservice.h"

#include <QDir>

#include <cstring>

MUFileFailure MUFileFailure::ofErrno(const QString &strPath, int nErrno)
{
    // Needs the errno value saved right after the failing call, since a later call may change it.
    return {QString(), strPath, QString::fromLocal8Bit(std::strerror(nErrno))};
}

MUFileFailure MUFileFailure::told(const QString &strMessage) const
{
    MUFileFailure failure = *this;
    failure.m_strMessage = strMessage;
    return failure;
}

QString MUFileFailure::details() const
{
    QStringList lsLines;
    if (!m_strPath.isEmpty())
        lsLines << QDir::toNativeSeparators(m_strPath);
    if (!m_strReason.isEmpty())
        lsLines << m_strReason;
    return lsLines.join(QLatin1Char('\n'));
}

QString MUFileFailure::text() const
{
    // With all three parts set this gives: Save failed. "/a/b.x" No space left on device.
    QStringList lsParts;
    if (!m_strMessage.isEmpty())
        lsParts << m_strMessage;
    if (!m_strPath.isEmpty())
        lsParts << QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(m_strPath));
    if (!m_strReason.isEmpty())
        lsParts << m_strReason;
    return lsParts.join(QLatin1Char(' '));
}

void MUFileFailure::report() const
{
    if (!m_strMessage.isEmpty())
        MUPromptService::warningWithDetails(QString::fromLatin1(kProductName), m_strMessage, details());
}

void MUFileFailure::reportAll(const QString &strMessage, const QList<MUFileFailure> &lsFailures)
{
    // The joined details travel as the reason with an empty path, so details() hands them on
    // unchanged.
    MUFileFailure{strMessage, QString(), detailsOf(lsFailures)}.report();
}

QString MUFileFailure::detailsOf(const QList<MUFileFailure> &lsFailures)
{
    QStringList lsDetails;
    for (const MUFileFailure &failure : lsFailures)
        lsDetails << failure.details();
    return lsDetails.join(QStringLiteral("\n\n"));
}
