/*
 * Gives the media tests their raw material: small clips encoded by ffmpeg, project documents in
 * folders of their own, and media resources registered with a document. A document comes first,
 * because addMedia() needs its resource manager and its resource folder. A MediaMessages attached
 * to that document then keeps a list of resource and format pairs that a test can count. The file
 * makers report failure through their return value and leave it to the caller to decide what that
 * means.
 */
#pragma once

#include "testregistry.h"
#include "waits.h"

#include "commands/mucmdparam.h"
#include "commands/muupdateviewinfo.h"
#include "model/document/mudocument.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDir>
#include <QFile>
#include <QPair>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

// Media files made at test time by ffmpeg (a test package).
namespace MediaFixtures {

// False stands for a missing program, a run longer than kHangGuardMs and a non-zero exit code
// alike. The output path has to come last in lsArgs, as ffmpeg expects it there.
inline bool ffmpeg(const QStringList &lsArgs)
{
    const QString strFfmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (strFfmpeg.isEmpty())
        return false;
    QProcess process;
    // Without -nostdin ffmpeg could wait for console input, and without -y it would not simply
    // overwrite a file left from before.
    process.start(strFfmpeg, QStringList{"-nostdin", "-loglevel", "error", "-y"} + lsArgs);
    return process.waitForFinished(kHangGuardMs) && process.exitCode() == 0;
}

// 2 s, 320 x 240, VP8 test pattern with a Vorbis tone.
inline bool makeWebm(const QString &strPath)
{
    return ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
                   "sine=frequency=440:duration=2", "-c:v", "libvpx", "-b:v", "300k", "-c:a", "libvorbis",
                   "-shortest", strPath});
}

inline bool makeOgg(const QString &strPath)
{
    return ffmpeg({"-f", "lavfi", "-i", "sine=frequency=330:duration=1.5", "-c:a", "libvorbis", strPath});
}

inline bool makeWav(const QString &strPath)
{
    return ffmpeg({"-f", "lavfi", "-i", "sine=frequency=220:duration=1", strPath});
}

inline bool makeMp4(const QString &strPath)
{
    return ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-c:v", "libx264",
                   "-pix_fmt", "yuv420p", strPath});
}

// The bytes follow a formula, so each run writes the same 4096: the first is 13, the second (7919
// + 13) % 251 = 151.
inline bool makeRandom(const QString &strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray ba(4096, '\0');
    for (int i = 0; i < ba.size(); ++i)
        ba[i] = char((i * 7919 + 13) % 251);
    return file.write(ba) == ba.size();
}

// A new project document in its own folder.
inline std::unique_ptr<MUDocument> makeDocument(const QString &strFolder, const QString &strName)
{
    QDir().mkpath(strFolder + "/" + strName);
    auto pDoc = std::make_unique<MUDocument>();
    // Folder "/t" and name "A" give "/t/A/A.murel".
    pDoc->setFileName(QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName));
    if (!pDoc->openTempDocument(640, 480, 1, false))
        return nullptr;
    return pDoc;
}

// A sound or video resource of the document with the given files copied
// into its resource folder (file name as stored equals the source's).
inline MediaResource *addMedia(MUDocument *pDoc, MUResource::ResourceType nType, const QStringList &lsFiles)
{
    auto *pMedia = new MediaResource();
    pMedia->setType(nType);
    pMedia->setUuid(QUuid::createUuid());
    pDoc->getResourceManager()->addResource(pMedia);
    for (const QString &strFile : lsFiles) {
        const QString strTarget = pDoc->getResourceFolderPath() + "/" + QFileInfo(strFile).fileName();
        // A file that does not exist is not copied, yet its name is still set below. Tests that
        // need only a name and a format can therefore pass "clip.webm" without making it.
        if (QFileInfo::exists(strFile) && !QFile::exists(strTarget))
            QFile::copy(strFile, strTarget);
        pMedia->setFileName(QFileInfo(strFile).fileName());
    }
    return pMedia;
}

// Records the media-information messages (55) a document sends.
struct MediaMessages {
    explicit MediaMessages(MUDocument *pDoc)
    {
        // m_context is the receiver, so the connection ends with this object and the lambda cannot
        // run on a dead one.
        QObject::connect(pDoc, &IDocument::dataChanged, &m_context, [this](QObject *pObject) {
            auto *pInfo = static_cast<MUUpdateViewInfo *>(pObject);
            if (pInfo->cmd != 55 || !pInfo->params || pInfo->params->size() < 2)
                return;
            m_ls << qMakePair(static_cast<void *>(pInfo->params->at(0)->getAsResource()), pInfo->params->at(1)->getAsInt());
        });
    }
    int count(MediaResource *pResource, int nFormat) const
    {
        // The cast goes through MUResource first because a base class may sit at another address
        // than the derived object, and the bare pointers must compare equal.
        return int(m_ls.count(qMakePair(static_cast<void *>(static_cast<MUResource *>(pResource)), nFormat)));
    }
    QObject m_context;
    QList<QPair<void *, int>> m_ls;
};

} // namespace MediaFixtures
