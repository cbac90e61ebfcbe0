// Writes the document and breakpoints docks' sample project for
// scripts/screenshot.sh: a responsive page with width breakpoints at 480,
// 768 and 1024 and a height breakpoint at 600, shown at the 768 layout,
// with its page metadata filled in.
//   responsivesample OUT.murel
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelementfactory.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Returns false if the document cannot be opened or saved. The breakpoints have to exist before
// the box gets its geometry, because that is stored per breakpoint pair.
bool writeProject(const QString &strFile)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(900, 600, 1, false))
        return false;
    QDir().mkpath(document.getResourceFolderPath());
    document.setTitle(QStringLiteral("Spring Collection"));
    document.setDescription(QStringLiteral("Our new season, in motion"));
    document.setKeywords(QStringLiteral("spring, collection, lookbook"));
    document.setAuthor(QStringLiteral("Studio North"));
    document.setContainerID(QStringLiteral("springStage"));
    document.setResFolderHTML5Output(QStringLiteral("assets"));

    MUBreakpointManager *pBreakpoints = document.getBreakpointManager();
    // The second argument is the id by which the layout is picked later: widths have ids 1 to 4,
    // heights 5 and 6.
    pBreakpoints->addHorizontal(0, 1);
    pBreakpoints->addHorizontal(480, 2);
    pBreakpoints->addHorizontal(768, 3);
    pBreakpoints->addHorizontal(1024, 4);
    pBreakpoints->addVertical(0, 5);
    pBreakpoints->addVertical(600, 6);

    MUScene *pScene = document.getSceneManager()->getScenes().first();
    MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
    pBox->initDefault();
    pBox->setName(QStringLiteral("Banner"));
    pBox->getBackground()->setFillStyle(MUBackground::FillSolid);
    pBox->getBackground()->setSolidColor(QColor(40, 150, 230));
    pScene->addElement(pBox, -1, nullptr);
    // Read after the last breakpoint is added, so the loop below works on the final set of pairs.
    const QVector<QPair<int, int>> lsKeys = pBreakpoints->getAllBreakpointIds(true);
    // Runs once the box is in the scene and before the setters below write values under these
    // keys.
    pScene->prepareLayoutProperty(lsKeys, true, {0, 0});
    // Each listed layout gets the same geometry, 400 x 200 at (60, 60), so switching layouts does
    // not move the box.
    for (const QPair<int, int> &key : lsKeys) {
        pBox->setSizeW(400, key);
        pBox->setSizeH(200, key);
        pBox->setPositionX(60, key);
        pBox->setPositionY(60, key);
    }
    document.setResponsiveMode(true);
    // Id 3 is the width breakpoint at 768 and id 6 the height breakpoint at 600.
    document.setCurrentLayoutId(3, 6);
    return document.save();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Wrong arguments end with 2, which a caller can tell from the 1 of a project that could not
    // be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: responsivesample OUT.murel\n");
        return 2;
    }
    return writeProject(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
