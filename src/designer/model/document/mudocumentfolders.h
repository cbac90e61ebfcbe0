#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>

#include <functional>

// The folders one document's dialogs start in, by location id
// (MULocationManager::DocumentLocationId): what its project file held under
// "locations" when it was read, kept to be written back as it was read, and
// the folders the author chose for it in this session. Each document holds
// its own; what one project file names is never seen by another document.
class MUDocumentFolders
{
public:
    // Takes what a project file holds under "locations" (undefined when it
    // has none). A non-empty object replaces the folders chosen so far, as
    // the file names every id.
    void read(const QJsonValue &jvLocations);
    // What the project file is written with under "locations" (undefined:
    // no such key): what was read, with the folders chosen since in place
    // of theirs; for a document never read, every id's chosen folder, else
    // fnDefault(id).
    QJsonValue toWrite(const std::function<QString(int)> &fnDefault) const;
    // The document was written with jvWritten under a new name: that is
    // what is written back from now on, and no folder counts as chosen.
    void keepOnlyWritten(const QJsonValue &jvWritten);

    // The author chose strFolder for nId in this session.
    void choose(int nId, const QString &strFolder) { m_mapChosen.insert(nId, strFolder); }
    bool isChosen(int nId) const { return m_mapChosen.contains(nId); }
    QString chosen(int nId) const { return m_mapChosen.value(nId); }
    // The folder the project file named for nId when it was read; empty
    // when it named none.
    QString named(int nId) const;

private:
    QMap<int, QString> m_mapChosen;
    bool m_bRead = false;
    QJsonValue m_jvRead;
};
