#pragma once

#include "model/util/isingleton.h"

#include <QList>
#include <QMap>
#include <QString>

class MUDocument;
class QSettings;

// Remembers the folder that each open and save dialog showed last.
// Application folders (ids 0-3) persist in the settings store under
// "LocationHistory"; per-document folders (1000-1020) are the document's own
// (MUDocument::folders()) and travel with the project. What a project file
// names is offered to a dialog only when the author chose it for that
// project on this computer (the history in the settings store, kept here).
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
    // New projects are offered strPath from now on, in later sessions too.
    void keepProjectLocation(const QString& strPath);
    // The author chose strPath for the document under eId: offered from now
    // on, written with the project, and remembered on this computer for the
    // document's project file.
    virtual void setHistoryLocation(MUDocument* pDoc, DocumentLocationId eId, const QString& strPath);
    // The folder a dialog for eId is offered: the one chosen in this
    // session, else the one the project file names when the author chose it
    // for that project on this computer, else the id's default.
    virtual QString getHistoryLocation(const MUDocument* pDoc, DocumentLocationId eId) const;
    // Whether a folder other than the default is offered for eId.
    bool hasHistoryLocation(const MUDocument* pDoc, DocumentLocationId eId) const;
    // The folder a file dialog for eId opens in: the remembered (or default)
    // folder when it exists, else the folder of the document's project
    // file, else the home folder. Never a missing folder: a dialog given one
    // opens in its parent with the folder's name typed as the file name.
    QString getDialogFolder(const MUDocument* pDoc, DocumentLocationId eId) const;
    // The folder an import dialog for eId opens in: the folder the author
    // chose for this project when it is still there; else the folder of its
    // project file (when saved and still there); else the default folder
    // when it is there, else the home folder.
    QString getImportFolder(const MUDocument* pDoc, DocumentLocationId eId) const;

    // The folders the author chose on this computer, for each project file
    // and location id (the most recent first, a bounded number): a folder
    // that a project file names is offered only when this history, kept in
    // the author's settings, remembers choosing it for that project too.
    void rememberDocumentFolder(const QString& strProjectFile, DocumentLocationId eId, const QString& strFolder);
    bool isRememberedDocumentFolder(const QString& strProjectFile, DocumentLocationId eId,
                                    const QString& strFolder) const;
    static constexpr int MaxRememberedFolders = 1000;

    void setSettings(QSettings* pSettings) { m_pSettings = pSettings; }
    QSettings* settings() const { return m_pSettings; }
    void saveSettings();
    void readFromSettings();

    // The folder "Murel" inside the user's Documents folder.
    static QString projectFolder();

protected:
    MULocationManager() = default;

private:
    struct RememberedFolder {
        QString strProject;
        int nId;
        QString strFolder;
    };
    // The folder the document's project file names for eId, when the author
    // chose it for that project on this computer; empty otherwise.
    QString rememberedNamedFolder(const MUDocument* pDoc, DocumentLocationId eId) const;

    QMap<int, QString> m_mapDefaults;
    QMap<int, QString> m_mapAppHistory;
    // Resolved project file, id and folder, the most recent first.
    QList<RememberedFolder> m_lsRemembered;
    QSettings* m_pSettings = nullptr;
};
