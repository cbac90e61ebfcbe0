// Writes the resources dock's sample project for scripts/screenshot.sh:
// two pictures, a sound, a script, a style sheet, a page and a plain file.
//   resourcessample OUT.murel
#include "model/document/mudocument.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Takes over pResource whatever the outcome: it goes to the manager on success and is deleted here
// on refusal, so a caller must not touch the pointer after false.
bool addFile(MUResourceManager *pManager, MUResource *pResource, MUResource::ResourceType eType,
             const QString &strSource)
{
    pResource->setType(eType);
    // For "badge.png" the name becomes "badge", while the file name keeps its extension.
    pResource->setName(QFileInfo(strSource).completeBaseName());
    pResource->setFileName(QFileInfo(strSource).fileName());
    pResource->setDataSize(QFileInfo(strSource).size());
    if (pManager->addResource(pResource, strSource))
        return true;
    delete pResource;
    return false;
}

// The QFile goes out of scope on return, which closes and flushes it, so addFile reads the full
// size from the path it is given.
QString writeBytes(const QTemporaryDir &dir, const QString &strName, const QByteArray &ba)
{
    QFile file(dir.filePath(strName));
    if (file.open(QIODevice::WriteOnly))
        file.write(ba);
    return file.fileName();
}

QString writePicture(const QTemporaryDir &dir, const QString &strName, const QColor &colour, bool bCircle)
{
    QImage image(320, 240, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    // Both shapes sit in the middle of the 320 x 240 image: the circle leaves 60 + 200 + 60 across
    // and 20 + 200 + 20 down, the rectangle 20 + 280 + 20 and 40 + 160 + 40.
    if (bCircle)
        painter.drawEllipse(QRect(60, 20, 200, 200));
    else
        painter.drawRoundedRect(QRect(20, 40, 280, 160), 24, 24);
    // The painter has to let go of the image before it is saved.
    painter.end();
    const QString strPath = dir.filePath(strName);
    image.save(strPath, "PNG");
    return strPath;
}

bool writeProject(const QString &strFile)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(800, 500, 1, false))
        return false;
    // Holds the source files and removes them when the function returns, which is after
    // document.save() in the return statement has run.
    QTemporaryDir dir;
    MUResourceManager *pManager = document.getResourceManager();
    bool bOk = addFile(pManager, new MUResource, MUResource::ResourceImage,
                       writePicture(dir, "badge.png", QColor(240, 150, 40), true));
    // Once one resource fails, && skips the right-hand side of each later step, so no further
    // source file is written and the project is not saved.
    bOk = bOk && addFile(pManager, new MUResource, MUResource::ResourceImage,
                         writePicture(dir, "banner.png", QColor(40, 120, 220), false));
    bOk = bOk && addFile(pManager, new MediaResource, MUResource::ResourceAudio,
                         writeBytes(dir, "chime.mp3", QByteArray(2048, '\x11')));
    auto *pJs = new MUOtherResource;
    // MUOtherResource has a kind of its own, set here because addFile fills in only the general
    // resource type.
    pJs->setResourceType(MUOtherResource::JsFile);
    bOk = bOk && addFile(pManager, pJs, MUResource::ResourceJs, writeBytes(dir, "app.js", "console.log(1);\n"));
    auto *pCss = new MUOtherResource;
    pCss->setResourceType(MUOtherResource::CssFile);
    bOk = bOk && addFile(pManager, pCss, MUResource::ResourceCss, writeBytes(dir, "look.css", "body{}\n"));
    auto *pHtml = new MUOtherResource;
    pHtml->setResourceType(MUOtherResource::HtmlFile);
    bOk = bOk && addFile(pManager, pHtml, MUResource::ResourceHtml, writeBytes(dir, "card.html", "<p>card</p>\n"));
    bOk = bOk && addFile(pManager, new MUResource, MUResource::ResourceMisc, writeBytes(dir, "notes.txt", "notes\n"));
    return bOk && document.save();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: resourcessample OUT.murel\n");
        return 2;
    }
    // The exit code is 0 for a saved project, 1 for a failure and 2 for wrong arguments.
    return writeProject(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
