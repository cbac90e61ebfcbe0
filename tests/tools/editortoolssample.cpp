// Writes the editor tools' sample project for scripts/screenshot.sh: a scene
// holding a selected instance of the symbol "Badge", whose own layouts are
// responsive with width breakpoints at 480 and 768.
//   editortoolssample OUT.murel
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Builds the symbol twice over: first as a local object that is written to badge.sym, then as the
// copy the resource manager loads back from that file. The breakpoints are put on the loaded copy,
// and the scene's instance refers to the same resource. So the order is fixed: write the file,
// register the resource, load the symbols, set the breakpoints, place the instance, save the
// document. A failure on the way returns false and main() exits with 1.
bool writeProject(const QString &strFile)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(800, 500, 1, false))
        return false;
    MUResourceManager *pResources = document.getResourceManager();
    const QString strFolder = document.getResourceFolderPath();
    QDir().mkpath(strFolder);

    // Serves only to produce badge.sym; changes made to it after saveTempData() would not reach
    // the loaded symbol.
    MUSymbol badge;
    badge.setWidth(600);
    badge.setHeight(400);
    auto *pInner = new MUScene();
    pInner->initDefault();
    pInner->setSelected(true);
    badge.getSceneManager()->addScene(pInner, -1);
    // Centred in the 600 × 400 symbol: 180 + 240 + 180 = 600 across and 120 + 160 + 120 = 400
    // down.
    MUElement *pDisc = MUElementFactory::createElement(MU::ElementDiv);
    pDisc->initDefault();
    pDisc->setName(QStringLiteral("Disc"));
    pDisc->setSizeW(240);
    pDisc->setSizeH(160);
    pDisc->setPositionX(180);
    pDisc->setPositionY(120);
    pDisc->getBackground()->setFillStyle(MUBackground::FillSolid);
    pDisc->getBackground()->setSolidColor(QColor(230, 120, 40));
    pInner->addElement(pDisc, -1, nullptr);
    QFile file(QDir(strFolder).filePath(QStringLiteral("badge.sym")));
    if (!file.open(QIODevice::WriteOnly) || !badge.saveTempData(&file))
        return false;
    // Flushes the buffered data to disk. The QFile object lives until the function returns, so
    // without this loadAllSymbols() could read an incomplete file.
    file.close();

    auto *pResource = new MUResource();
    pResource->setType(MUResource::ResourceSymbol);
    pResource->setName(QStringLiteral("Badge"));
    // Has to be the name of the file written above in the resource folder.
    pResource->setFileName(QStringLiteral("badge.sym"));
    pResources->addResource(pResource);
    if (!pResources->loadAllSymbols())
        return false;
    MUSymbol *pLoaded = pResources->getSymbolForResource(pResource);
    if (!pLoaded)
        return false;
    MUBreakpointManager *pBreakpoints = pLoaded->getBreakpointManager();
    pBreakpoints->addHorizontal(0, 1);
    pBreakpoints->addHorizontal(480, 2);
    pBreakpoints->addHorizontal(768, 3);
    pBreakpoints->setResponsiveMode(true);
    // Comes after the breakpoints are added, so that the lookup can find them. The symbol was
    // saved 600 wide, which lies between the breakpoints at 480 and 768.
    pBreakpoints->setCurrentId(pBreakpoints->getBreakpointBySize(pLoaded->getWidth(), pLoaded->getHeight()));

    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto *pInstance = static_cast<MUSymbolElement *>(MUElementFactory::createElement(MU::ElementSymbol));
    pInstance->initDefault();
    pInstance->setName(QStringLiteral("badge_1"));
    pScene->addElement(pInstance, -1, nullptr);
    pInstance->setSymbolResource(pResource);
    // Same size as the symbol itself, and set after the resource so that these values are the last
    // ones written.
    pInstance->setSizeW(600);
    pInstance->setSizeH(400);
    // Near the stage's top left, so that it shows without scrolling.
    pInstance->setPositionX(100);
    // With this offset the instance ends at x 700 and y 440, inside the 800 × 500 scene.
    pInstance->setPositionY(40);
    pInstance->setSelected(true);
    return document.save();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: editortoolssample OUT.murel\n");
        return 2;
    }
    return writeProject(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
