#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// The processor time the process nPid has used so far, in clock ticks; -1
// once it has ended. A script that never yields keeps it growing.
inline qint64 cpuTicksOf(qint64 nPid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(nPid));
    if (nPid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray ba = stat.readAll();
    // The fields after the name, which may hold spaces: the state first,
    // user and system time twelfth and thirteenth.
    const QList<QByteArray> lsFields = ba.mid(ba.lastIndexOf(')') + 2).split(' ');
    if (lsFields.size() < 13 || lsFields.at(0) == "Z" || lsFields.at(0) == "X")
        return -1;
    return lsFields.at(11).toLongLong() + lsFields.at(12).toLongLong();
}
