#pragma once

#include "model/elements/mutextproperty.h"
#include "model/resources/muresource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <set>

class MUDocument;
class MUHttpServer;
class MUOwnFiles;
class MUWrittenFiles;
struct MUFileFailure;
class QDir;
class QWidget;

// The HTML5 page set of one document: its entry page, style sheet, data
// script, resources, fonts and player, and the three acts that take it out
// of the editor (the browser preview, the export into a folder, the package
// copy of the project). The editor owns one for its document; a test may
// make one for any document.
//
// It asks the author through the model's prompt service, shows its
// progress as a long act (MULongTask) and asks for folders and files
// through the host's dialog provider, over the window it was given.
class MUPageSet : public QObject
{
    Q_OBJECT
public:
    // pDialogParent: the window the folder and file dialogs are parented to.
    explicit MUPageSet(MUDocument *pDocument, QWidget *pDialogParent = nullptr, QObject *pParent = nullptr);
    ~MUPageSet() override;

    // Null once the document is gone.
    MUDocument *document() const;

    // ---- Texts of the page set (mupageset.cpp) ----
    // Each writer returns false after showing its own message box; bPreview
    // chooses the preview form (pages in the resource folder's "preview").

    // Writes the entry page: the document's custom HTML, else the default
    // template, with its placeholders filled. Nothing is written when the
    // default template cannot be read, or when the custom preloader has a
    // user function with a reserved name.
    bool exportHtmlFile(const QString &strPath, bool bPreview);
    // Writes getCSSContent(bPreview); nothing when the default style sheet
    // cannot be read.
    bool exportCSSFile(const QString &strPath, bool bPreview);
    // The finished style sheet; the canvas and the thumbnails take it with
    // bPreview set. Empty without a document.
    QString getCSSContent(bool bPreview);
    // The runtime folder's templates; empty (after a message) when missing
    // or unreadable.
    static QString getDefaultHtmlContent();
    static QString getDefaultCSSContent();
    // Whether the runtime folder holds the template, so that reading it
    // shows no message about a missing file.
    static bool hasPlayerTemplate(const QString &strFileName);
    // Link or script tags of the included style sheets (CSS) or scripts
    // (JavaScript) in include order, joined by "\n\t"; empty for other types.
    // A preview's page names the files as an export's does.
    QString loadIncludeFiles(MUResource::ResourceType eType);

    // Writes the document data script. Refuses, naming it, a user function
    // whose name the script itself needs.
    bool exportDataFile(const QString &strPath, bool bPreview, bool bCurrentSceneOnly);
    // The document object as compact JSON.
    QString createDocDataScript(MUDocument *pDocument, bool bPreview, bool bCurrentSceneOnly, bool bPreloader);
    // "var f = [];" and, per user function of the document's own symbol, its
    // definition and its push into f.
    QString createFunctionDataScript(MUDocument *pDocument, bool bNamed);
    // The host's scope script without comments, trimmed; read once per run.
    static QString getScopeInjectionScript();
    // Forgets the cached scope script (tests only).
    static void resetScopeInjectionScriptForTest();
    // The inline script of the entry page that starts the runtime; empty
    // without a document.
    QString createLoadScript(bool bPreview);
    // The centring word of a stage alignment: "horizontal", "vertical",
    // "both" or "none".
    static QString convertAlignToString(int nAlign);

    const std::set<MUExportedFontInfo> &getExportedFonts() const { return m_setExportedFonts; }
    void setSystemFonts(const QString &strRules) { m_strSystemFonts = strRules; }

    // ---- Preview, HTML5 export and package (mupagesetacts.cpp) ----

    // Writes the page set into "preview" of the resource folder (made when
    // missing), serves it on loopback under the project's own secret and
    // asks the desktop to open it through a private page that forwards
    // there (previewAddress() is the address itself). True once the browser
    // was asked, also when it could not be opened.
    bool previewProject(bool bCurrentSceneOnly);
    // Asks for a folder and writes the page set, resources, fonts and style
    // sheet into it, the entry page last; never empties it. False when
    // cancelled or refused, or after a failed write: what the export added
    // to the folder is taken away again, and files of an earlier export it
    // wrote over are named as incomplete in the failure's message.
    bool exportToHtml();
    // Saves a package copy of the project; the editor keeps its file.
    bool saveAsPackage();
    // Copies the runtime's "muplayer.js" to strPath.
    bool exportPlayerFile(const QString &strPath);
    // The address of the last preview; empty before the first. Whether it
    // is still served is the server's to say.
    QUrl previewAddress() const { return m_urlPreview; }
    // The address of the last preview while the preview server still
    // answers it; empty otherwise.
    QUrl servedPreviewAddress() const;

    // ---- Resources and fonts (mupagesetfiles.cpp) ----

    // Copies the project's (and a custom preloader's) resource files into
    // their output folders inside dir. False after a message, or silently
    // when the author cancelled the progress.
    bool exportResources(const QDir &dir);
    // Writes a WOFF file and an @font-face rule (into m_strSystemFonts) per
    // installed face the texts need. Deletes nothing. False when a face could
    // not be embedded (fontsNotEmbedded() names them); shows nothing.
    bool exportFonts(const QDir &dir);
    QString getSystemFonts() const { return m_strSystemFonts; }
    QStringList fontsNotEmbedded() const { return m_lsFontsNotEmbedded; }

signals:
    // servedPreviewAddress() may have changed: a new preview, or the
    // server's folders or files changed, or the server went.
    void servedPreviewChanged();

private:
    // An information box titled with the product's name: how the steps of
    // the page set report a failure that is not a file's.
    static void inform(const QString &strText);

    // Appends the document object's bytes, streamed rather than built as
    // one tree and without going through a QString.
    void appendDocDataJson(QByteArray &baOut, MUDocument *pDocument, bool bPreview, bool bCurrentSceneOnly,
                           bool bPreloader);
    // The first user function of the document whose name the script around
    // it (the data script, or the preloader part of the load script) or the
    // scope script declares; empty when there is none.
    static QString reservedFunctionName(MUDocument *pDocument, bool bPreloaderPart);
    // The template to fill: custom text, else the default file; false when
    // the default file could not be read.
    static bool readPlayerTemplate(const QString &strFileName, QString &strText);
    // Writes a page file through MUSafeWrite below writeBaseFor(strPath).
    bool writeTextFile(const QString &strPath, const QByteArray &baText, const QString &strError);
    // The folder a page file is written below: the folder of the running
    // export or preview when the path lies in it, else the file's folder.
    QString writeBaseFor(const QString &strPath) const;
    // Before an export or a preview writes a file or makes a folder, every
    // writer of its page set asks here: false, with where and why in
    // *pFailure, when the place is one of the project's own files or lies
    // in its resource folder; otherwise the running export notes it.
    bool claimExportFile(const QString &strPath, MUFileFailure *pFailure);
    bool claimExportFolder(const QString &strPath, MUFileFailure *pFailure);
    // Reports a failure of a page set's write. During an export, what the
    // export added goes first, and when it wrote over files of an earlier
    // one the report says so: the folder is incomplete. A failure without a
    // sentence (the author aborted) says only that.
    void failExport(const MUFileFailure &failure);

    void setPreviewAddress(const QUrl &url);
    // The output folder typed as strTyped inside dir, checked: false after
    // a message when it leads out of dir or into a resource folder.
    bool checkedOutputFolder(const QDir &dir, const QString &strTyped, QString *pPath);
    // False after a message when an output folder inside dir (the
    // resources', the preloader's) is a link or leads through one.
    bool checkOutputFoldersAreReal(const QDir &dir);
    // False after a message when a file the export would write into dir (a
    // page, a resource under its page name) is one of the project's own:
    // asked before anything is written, so that a refused export leaves an
    // earlier one whole.
    bool checkNoOwnFileIsWritten(const QDir &dir);
    // The package file for a name chosen in the save dialog: always with
    // the package suffix.
    static QString packageFileName(const QString &strChosen);

    QPointer<MUDocument> m_pDocument;
    QWidget *m_pDialogParent = nullptr;
    // The export folder the author chose, or the project folder during a
    // preview; empty otherwise. No folder below it is followed when it is a
    // link.
    QString m_strWriteBase;
    // What the running export wrote into its folder; null outside an
    // export.
    MUWrittenFiles *m_pExportWrites = nullptr;
    // The open project's own files, which the running export or preview
    // never writes over; null outside one (each claim then reads them).
    const MUOwnFiles *m_pOwnFiles = nullptr;
    // @font-face rules of the last font export.
    QString m_strSystemFonts;
    // Faces the last font export could not embed, as "Family Bold Italic".
    QStringList m_lsFontsNotEmbedded;
    // Installed faces that the last exported document needs.
    std::set<MUExportedFontInfo> m_setExportedFonts;
    QUrl m_urlPreview;
    // The server of the last preview, followed from then on.
    QPointer<MUHttpServer> m_pServer;
};
