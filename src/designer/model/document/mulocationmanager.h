#pragma once

#include "model/util/isingleton.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

class IDocument;
class QSettings;

// Remembers the folder that each open and save dialog showed last.
// Application folders (ids 0-3) persist in the settings store under
// "LocationHistory"; per-document folders (1000-1020) travel with the project.
class MULocationManager : public ISingleton<MULocationManager>
{
    friend class ISingleton<MULocationManager>;

public:
    enum AppLocationId {
        ProjectLocation = 0,
        OpenProjectLocation = 1,
        DocumentsLocation = 2,
        PackageLocation = 3
    };

    enum DocumentLocationId {
        ExportHtml5Location = 1000,
        ExportLocation = 1001,
        ExportResourcesLocation = 1002,
        ExportVideoLocation = 1003,
        ExportAudioLocation = 1004,
        ExportImageLocation = 1005,
        ExportSymbolLocation = 1006,
        ExportFontLocation = 1007,
        ExportScriptLocation = 1008,
        ExportStyleSheetLocation = 1009,
        ExportHtmlLocation = 1010,
        ExportOtherLocation = 1011,
        ImportFileLocation = 1012,
        ImportImageLocation = 1013,
        ImportAudioLocation = 1014,
        ImportVideoLocation = 1015,
        ImportSymbolLocation = 1016,
        ImportLocation = 1017,
        ImportScriptLocation = 1018,
        ImportStyleSheetLocation = 1019,
        ImportHtmlLocation = 1020,
        FirstDocumentLocation = ExportHtml5Location,
        LastDocumentLocation = ImportHtmlLocation
    };

    ~MULocationManager() override = default;

    // Creates Documents/Murel when missing and fills the default folders.
    virtual void initDefaultLocation();
    virtual void setDefaultLocation(int nId, const QString& strPath);
    virtual QString getDefaultLocation(int nId) const;
    virtual QString getHistoryLocation(AppLocationId eId) const;
    virtual void setHistoryLocation(AppLocationId eId, const QString& strPath);
    virtual void setHistoryLocation(IDocument* pDoc, DocumentLocationId eId, const QString& strPath);
    virtual QString getHistoryLocation(IDocument* pDoc, DocumentLocationId eId) const;
    // Whether a folder was remembered for the document under eId (not only the default).
    bool hasHistoryLocation(IDocument* pDoc, DocumentLocationId eId) const;
    // The folder a file dialog for eId opens in: the remembered (or default)
    // folder when it exists, else the folder of the document's project
    // file, else the home folder. Never a missing folder: a dialog given one
    // opens in its parent with the folder's name typed as the file name.
    QString getDialogFolder(IDocument* pDoc, DocumentLocationId eId) const;
    // The folder an import dialog for eId opens in: the folder the author
    // chose for this project when it is still there; else the folder of its
    // project file (when saved and still there); else the default folder
    // when it is there, else the home folder.
    QString getImportFolder(IDocument* pDoc, DocumentLocationId eId) const;
    // Takes a folder that a project file names for eId: the id's default
    // folder, or none, is no choice of the author's and leaves eId without
    // a remembered folder; any other is remembered.
    void readDocumentLocation(IDocument* pDoc, DocumentLocationId eId, const QString& strPath);
    virtual void clearHistoryLocation(IDocument* pDoc);
    virtual void removeHistoryLocation(IDocument* pDoc, DocumentLocationId eId);

    // The HTML5 export folders the author chose on this computer, for each
    // project file (the most recent first, a bounded number): a folder that
    // a project file remembers is offered only when this history, kept in
    // the author's settings, remembers exporting that project there too.
    void rememberExportFolder(const QString& strProjectFile, const QString& strFolder);
    bool isRememberedExportFolder(const QString& strProjectFile, const QString& strFolder) const;
    static constexpr int MaxExportFolders = 200;

    void setSettings(QSettings* pSettings) { m_pSettings = pSettings; }
    QSettings* settings() const { return m_pSettings; }
    void saveSettings();
    void readFromSettings();

    // The folder "Murel" inside the user's Documents folder.
    static QString projectFolder();

protected:
    MULocationManager() = default;

private:
    QMap<IDocument*, QMap<int, QString>> m_mapDocumentHistory;
    QMap<int, QString> m_mapDefaults;
    QMap<int, QString> m_mapAppHistory;
    // Pairs of resolved project file and export folder, the most recent first.
    QList<QPair<QString, QString>> m_lsExportFolders;
    QSettings* m_pSettings = nullptr;
    // Context of the connections that forget a document when it is deleted,
    // so that a later document at the same address starts with the defaults.
    QObject m_documentWatch;
};
