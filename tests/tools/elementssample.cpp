// Writes the Elements dock's sample project for scripts/screenshot.sh: one
// scene with a group "Header" holding a title and a nested group with a
// hidden "Moon", and a locked "Logo".
//   elementssample OUT.murel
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

// Creates each element of the tree through add(), which puts it under pParent, or directly in the
// scene when pParent is null, and returns it. writeProject() uses the returned pointer to lock or
// hide an element, or as the parent of later ones, so a group has to be added before its children.
// All elements get the same 160 × 60 size, and those without a valid colour keep their default
// background.
MUElement *add(MUScene *pScene, MU::ElementType eType, const char *pszName, MUElement *pParent, int nX, int nY,
               const QColor &colour)
{
    MUElement *pElement = MUElementFactory::createElement(eType);
    pElement->initDefault();
    pElement->setName(QLatin1String(pszName));
    pScene->addElement(pElement, -1, pParent);
    // Set again once the element is in the scene, so that the given name stands whatever
    // addElement() did with it.
    pElement->setName(QLatin1String(pszName));
    pElement->setPositionX(nX);
    pElement->setPositionY(nY);
    pElement->setSizeW(160);
    pElement->setSizeH(60);
    // A default QColor() is invalid; the groups and the title pass one to skip the fill.
    if (colour.isValid()) {
        pElement->getBackground()->setFillStyle(MUBackground::FillSolid);
        pElement->getBackground()->setSolidColor(colour);
    }
    // Stored with leaves and groups alike, so that nested rows such as "Star" and "Moon" are not
    // folded away in the dock.
    pElement->setExpandedElementPane(true);
    return pElement;
}

bool writeProject(const QString &strFile)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(800, 500, 1, false))
        return false;
    // Needs the opened document to hold a scene already, as first() must not be called on an empty
    // list.
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    pScene->setName(QStringLiteral("Intro"));
    pScene->setExpandedElementPane(true);
    add(pScene, MU::ElementDiv, "Backdrop", nullptr, 0, 0, QColor(40, 60, 90));
    add(pScene, MU::ElementDiv, "Logo", nullptr, 600, 20, QColor(230, 120, 40))->setLocked(true);
    MUElement *pHeader = add(pScene, MU::ElementGroup, "Header", nullptr, 40, 40, QColor());
    add(pScene, MU::ElementText, "Title", pHeader, 0, 0, QColor());
    // Starts at y 80, which leaves 20 units below the 60 high title. Its own children repeat that
    // gap: "Star" ends at x 160 and "Moon" starts at 180.
    MUElement *pBadges = add(pScene, MU::ElementGroup, "Badges", pHeader, 0, 80, QColor());
    add(pScene, MU::ElementDiv, "Star", pBadges, 0, 0, QColor(240, 200, 40));
    add(pScene, MU::ElementDiv, "Moon", pBadges, 180, 0, QColor(120, 140, 220))->setVisible(false);
    add(pScene, MU::ElementDiv, "Button", nullptr, 40, 300, QColor(60, 160, 90));
    return document.save();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: elementssample OUT.murel\n");
        return 2;
    }
    return writeProject(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
