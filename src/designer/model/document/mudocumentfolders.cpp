/*
 * Keeps the locations value last read or written apart from the folders chosen since, and lays the
 * choices over that value when writing.
 */
#include "model/document/mudocumentfolders.h"

#include "model/document/mulocationmanager.h"

#include <QJsonObject>

void MUDocumentFolders::read(const QJsonValue &jvLocations)
{
    m_bRead = true;
    m_jvRead = jvLocations;
    // An undefined or empty value names no folder, so earlier choices survive it.
    if (jvLocations.isObject() && !jvLocations.toObject().isEmpty())
        m_mapChosen.clear();
}

QJsonValue MUDocumentFolders::toWrite(const std::function<QString(int)> &fnDefault) const
{
    QJsonObject joLocations;
    if (!m_bRead) {
        for (int nId = MULocationManager::FirstDocumentLocation; nId <= MULocationManager::LastDocumentLocation; ++nId)
            joLocations.insert(QString::number(nId), m_mapChosen.contains(nId) ? m_mapChosen.value(nId) : fnDefault(nId));
        return joLocations;
    }
    // Handed back unchanged, so an undefined value stays undefined.
    if (m_mapChosen.isEmpty())
        return m_jvRead;
    // Starting from the read object keeps its entries that no choice replaces.
    if (m_jvRead.isObject())
        joLocations = m_jvRead.toObject();
    for (auto it = m_mapChosen.cbegin(); it != m_mapChosen.cend(); ++it)
        joLocations.insert(QString::number(it.key()), it.value());
    return joLocations;
}

void MUDocumentFolders::keepOnlyWritten(const QJsonValue &jvWritten)
{
    m_mapChosen.clear();
    m_bRead = true;
    m_jvRead = jvWritten;
}

QString MUDocumentFolders::named(int nId) const
{
    // Pending choices are not consulted; they count only after keepOnlyWritten takes them in.
    if (!m_bRead || !m_jvRead.isObject())
        return QString();
    return m_jvRead.toObject().value(QString::number(nId)).toString();
}
