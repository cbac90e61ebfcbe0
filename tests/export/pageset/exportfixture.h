#pragma once

#include "filefixtures.h"
#include "previewpage.h"
#include "testregistry.h"

#include "core/hostseams.h"
#include "core/icore.h"
#include "export/muhttpserver.h"
#include "export/mupageset.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/imessagebox.h"
#include "ui/mucopyprogressdialog.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// Answers file and folder dialogs and records what they were asked.
struct DialogAnswers : IFileDialogProvider {
    DialogAnswers() { IFileDialogProvider::setInstance(this); }
    ~DialogAnswers() override { IFileDialogProvider::setInstance(nullptr); }

    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &strCaption, const QString &strDir,
                            const QString &strFilter) override
    {
        m_lsSave << QStringList{strCaption, strDir, strFilter};
        return m_strSaveAnswer;
    }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString getFolder(QWidget *, const FolderRequest &request) override
    {
        m_lsFolder << request;
        return m_strFolderAnswer;
    }

    QList<FolderRequest> m_lsFolder;
    QList<QStringList> m_lsSave;
    QString m_strFolderAnswer;
    QString m_strSaveAnswer;
};

// The page set of a project at strProject inside a temporary folder, no
// editor around it, with a runtime folder of its own (MUREL_RESOURCE_PATH)
// holding the shipped templates and the player bundle of the build tree;
// boxes, dialogs and the desktop opener answered and recorded.
struct ExportFixture {
    explicit ExportFixture(const QString &strProject = QStringLiteral("project/show.murel"), int nScenes = 1)
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/export-XXXXXX")));
        qputenv("MUREL_RESOURCE_PATH", QFile::encodeName(path(QStringLiteral("host"))));
        ICore::setResourcePath(QString());
        MUPageSet::resetScopeInjectionScriptForTest();
        const QString strSource = qEnvironmentVariable("MUREL_SOURCE_DIR") + QStringLiteral("/resources/canvas/");
        const QString strRuntime = path(QStringLiteral("host/resources/canvas/"));
        for (const char *pszFile : {"player/muplayer.html", "player/muplayer.css", "muscopeinjection.js"})
            MurelTest::writeFile(strRuntime + pszFile, MurelTest::readFile(strSource + pszFile));
        QByteArray baPlayer = MurelTest::readFile(qEnvironmentVariable("MUREL_BIN_DIR")
                                                  + QStringLiteral("/resources/canvas/player/muplayer.js"));
        if (baPlayer.isEmpty())
            baPlayer = "window.OrvikMurel = {loadedDocs: [], openDoc: function() {}};";
        MurelTest::writeFile(strRuntime + "player/muplayer.js", baPlayer);

        m_pDocument.reset(new MUDocument);
        m_pDocument->setFileName(path(strProject));
        QDir().mkpath(QFileInfo(path(strProject)).path());
        m_bOpen = m_pDocument->openTempDocument(320, 240, nScenes, false);
        m_pDocument->setContainerID(QStringLiteral("abcdefgh"));
        m_pPageSet.reset(new MUPageSet(m_pDocument.get()));
        MUDesktop::setOpener([this](const QUrl &url) {
            m_lsUrls << url;
            return m_bOpenerWorks;
        });
    }
    ~ExportFixture()
    {
        MUDesktop::setOpener({});
        m_pPageSet.reset();
        if (m_pDocument)
            delete m_pDocument->getPreloaderDoc();
        m_pDocument.reset();
        MUPageSet::resetScopeInjectionScriptForTest();
    }

    QString path(const QString &strName) const { return m_pDir->filePath(strName); }
    QString resourceFolder() const { return m_pDocument->getResourceFolderPath(); }

    // A resource of the type whose stored file (in the resource folder)
    // holds ba; no file is written for an empty ba.
    MUResource *addFile(MUResource::ResourceType eType, const QString &strName, const QString &strStored,
                        const QByteArray &ba, MUDocument *pDocument = nullptr) const
    {
        MUDocument *pOwner = pDocument ? pDocument : m_pDocument.get();
        MUResource *pResource = nullptr;
        if (eType == MUResource::ResourceAudio || eType == MUResource::ResourceVideo)
            pResource = new MediaResource;
        else
            pResource = new MUResource;
        pResource->setType(eType);
        pResource->setName(strName);
        pResource->setFileName(strStored);
        if (!ba.isEmpty())
            MurelTest::writeFile(pOwner->getResourceFolderPath() + QLatin1Char('/') + strStored, ba);
        pOwner->getResourceManager()->addResource(pResource);
        return pResource;
    }
    // A further stored format of a medium.
    void addFormat(MUResource *pMedia, const QString &strStored, const QByteArray &ba) const
    {
        static_cast<MediaResource *>(pMedia)->setFileName(strStored);
        MurelTest::writeFile(resourceFolder() + QLatin1Char('/') + strStored, ba);
    }

    // The served address of a preview, from the forwarding page the
    // launcher was given (nIndex in m_lsUrls; -1 for the last).
    QUrl previewPage(int nIndex = -1) const
    {
        return MurelTest::forwardedAddress(m_lsUrls.value(nIndex < 0 ? m_lsUrls.size() - 1 : nIndex));
    }

    MUDocument *doc() const { return m_pDocument.get(); }
    MUPageSet *pageSet() const { return m_pPageSet.get(); }

    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<MUDocument> m_pDocument;
    std::unique_ptr<MUPageSet> m_pPageSet;
    QList<QUrl> m_lsUrls;
    bool m_bOpenerWorks = true;
    bool m_bOpen = false;
};

// Exports pPageSet's project into strFolder (made first) as the author
// does: the folder dialog answered with it, no preview afterwards.
inline bool exportInto(MUPageSet *pPageSet, MUMessageBoxResponder &boxes, const QString &strFolder)
{
    DialogAnswers dialogs;
    dialogs.m_strFolderAnswer = strFolder;
    if (!QDir().mkpath(strFolder))
        return false;
    boxes.answerNext(MUPrompt::Cancel);
    return pPageSet->exportToHtml();
}

// The progress dialog of the running export, if one is shown.
inline MUCopyProgressDialog *shownProgress()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        auto *pDialog = qobject_cast<MUCopyProgressDialog *>(pWidget);
        if (pDialog && pDialog->isVisible())
            return pDialog;
    }
    return nullptr;
}

// The texts of the boxes a responder saw.
inline QStringList boxTexts(const MUMessageBoxResponder &boxes)
{
    QStringList ls;
    for (const MUMessageBoxRequest &request : boxes.requests())
        ls << request.m_strText;
    return ls;
}

// Everything the boxes said, their details included, one a line.
inline QString boxSays(const MUMessageBoxResponder &boxes)
{
    QStringList ls;
    for (const MUMessageBoxRequest &request : boxes.requests())
        ls << request.m_strText << request.m_strDetailedText;
    return ls.join(QLatin1Char('\n'));
}

// The files a page's document data names ("resources" in "resourceFolder"),
// as paths relative to the entry page, not encoded: a picture's, an HTML or
// other file's, each stored format of a sound or video.
inline QStringList filesNamedByData(const QJsonObject &joData)
{
    const QString strFolder = joData.value(QStringLiteral("resourceFolder")).toString();
    auto inFolder = [&](const QString &strName) {
        return strFolder.isEmpty() ? strName : strFolder + QLatin1Char('/') + strName;
    };
    QStringList ls;
    for (const QJsonValue &jvEntry : joData.value(QStringLiteral("resources")).toArray()) {
        const QJsonArray jaEntry = jvEntry.toArray();
        const QJsonValue jvFiles = jaEntry.at(3);
        if (jvFiles.isString() && !jvFiles.toString().isEmpty())
            ls << inFolder(jvFiles.toString());
        for (const QJsonValue &jvFile : jvFiles.toArray())
            ls << inFolder(jvFile.toString());
    }
    return ls;
}
