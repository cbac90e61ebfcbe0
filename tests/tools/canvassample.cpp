// Writes the canvas's sample project for scripts/screenshot.sh: a 640 × 400
// scene with a title text, a box and a video whose clip ffmpeg makes now
// (a test pattern, VP8 in WebM, which the web engine plays).
//   canvassample OUT.murel
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mumedia.h"
#include "model/elements/mutext.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include <cstdio>

namespace {

// Builds the sample project in one pass: writeProject() opens a temporary document, has makeClip()
// encode the video into the document's resource folder, registers that file as a resource, and
// then fills the first scene. Elements come from place(), which only creates and sizes them; they
// join the scene when writeProject() adds them. The clip has to exist before its resource is
// registered, and the resource before the video element refers to it. A failure at any checked
// step returns false, which main() turns into exit code 1.
bool makeClip(const QString &strFile)
{
    QProcess ffmpeg;
    // The arguments go to ffmpeg as a list without a shell, so a path with spaces needs no
    // quoting. With -y an existing clip is overwritten instead of ffmpeg asking a question.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=size=320x240:rate=25:duration=3", "-c:v", "libvpx", "-b:v", "400k", strFile});
    // The input is three seconds long, so ffmpeg ends by itself.
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0
           && QFileInfo(strFile).size() > 0;
}

// T has to be the class the factory makes for eType, because the static_cast is not checked. The
// element returned is in no scene yet.
template <typename T>
T *place(MU::ElementType eType, const QString &strName, double x, double y, double w, double h)
{
    auto *pElement = static_cast<T *>(MUElementFactory::createElement(eType));
    // Runs before the setters so that the defaults cannot replace the name and geometry given by
    // the caller.
    pElement->initDefault();
    pElement->setName(strName);
    pElement->setPositionX(x);
    pElement->setPositionY(y);
    pElement->setSizeW(w);
    pElement->setSizeH(h);
    return pElement;
}

bool writeProject(const QString &strFile)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    // save() takes no path, so the target has to be set on the document beforehand.
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 400, 1, false))
        return false;
    const QString strFolder = document.getResourceFolderPath();
    // ffmpeg does not create missing folders; mkpath() also succeeds when the folder is already
    // there.
    QDir().mkpath(strFolder);
    if (!makeClip(QDir(strFolder).filePath(QStringLiteral("pattern.webm")))) {
        std::fprintf(stderr, "canvassample: ffmpeg could not make the clip\n");
        return false;
    }
    auto *pFilm = new MediaResource();
    pFilm->setType(MUResource::ResourceVideo);
    pFilm->setName(QStringLiteral("pattern.webm"));
    pFilm->setFileName(QStringLiteral("pattern.webm"));
    document.getResourceManager()->addResource(pFilm);

    // first() needs a non-empty list, so this relies on the opened document already having a
    // scene.
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto *pTitle = place<MUText>(MU::ElementText, QStringLiteral("Title"), 40, 24, 420, 48);
    pTitle->setInnerHtml(QStringLiteral("Test pattern <b>on the canvas</b>"));
    pTitle->setFontSize(28);
    pScene->addElement(pTitle, -1, nullptr);

    auto *pBox = place<MUElement>(MU::ElementDiv, QStringLiteral("Box"), 420, 110, 160, 120);
    pBox->getBackground()->setFillStyle(MUBackground::FillSolid);
    pBox->getBackground()->setSolidColor(QColor(74, 134, 232));
    pBox->setRotationZ(8);
    pScene->addElement(pBox, -1, nullptr);

    // The size equals the 320 × 240 of the generated clip. The film spans x 40 to 360, leaving 60
    // units to the box at 420.
    auto *pVideo = place<MUMedia>(MU::ElementVideo, QStringLiteral("Film"), 40, 100, 320, 240);
    pVideo->setMediaResource(pFilm);
    pVideo->setControls(true);
    pVideo->setSelected(true);
    pScene->addElement(pVideo, -1, nullptr);
    return document.save();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The application object has already taken Qt's own options out of argc, so "-platform
    // offscreen OUT.murel" still counts as one argument here.
    if (argc != 2) {
        std::fprintf(stderr, "usage: canvassample OUT.murel\n");
        return 2;
    }
    return writeProject(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
