// Writes the inspector's sample project for scripts/screenshot.sh: a scene
// holding the box "Box", tilted on its X axis so that its Transform page
// carries a browser warning, the text box "Title" below it and the image
// "Photo" beside them, selected, showing a generated picture.
//   inspectorsample OUT.murel
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muimage.h"
#include "model/elements/mushadow.h"
#include "model/elements/mutext.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// Lays out three elements in the first scene, the last of which shows a picture painted here in
// memory. The picture is saved to the document's resource folder, registered as an image resource
// under the same file name, and then assigned to the image element, so these steps have to keep
// their order. Failing to open the document, write the picture or save the project returns false,
// and main() then exits with 1.
bool writeProject(const QString &strFile)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(800, 500, 1, false))
        return false;
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
    pBox->initDefault();
    pBox->setName(QStringLiteral("Box"));
    pBox->setPositionX(60);
    pBox->setPositionY(20);
    pBox->setSizeW(240);
    pBox->setSizeH(120);
    pBox->getBackground()->setFillStyle(MUBackground::FillSolid);
    pBox->getBackground()->setSolidColor(QColor(40, 120, 220));
    // This tilt is what gives the Transform page its warning; without it the sample would no
    // longer show one.
    pBox->setRotationX(30);
    pScene->addElement(pBox, -1, nullptr);
    auto *pTitle = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
    pTitle->initDefault();
    pTitle->setName(QStringLiteral("Title"));
    pTitle->setPositionX(60);
    // The box ends at y 140, so 120 units stay free between it and the title.
    pTitle->setPositionY(260);
    pTitle->setSizeW(320);
    pTitle->setSizeH(60);
    pTitle->setInnerHtml(QStringLiteral("Spring sale"));
    pTitle->setFontSize(32);
    pScene->addElement(pTitle, -1, nullptr);

    QImage picture(200, 150, QImage::Format_ARGB32);
    // A QColor built from three numbers is opaque, so the picture has no transparent pixels
    // although its format has an alpha channel.
    picture.fill(QColor(250, 230, 180));
    QPainter painter(&picture);
    painter.setBrush(QColor(230, 120, 40));
    // A circle of radius 50 around the centre of the 200 × 150 picture, covering x 50 to 150 and y
    // 25 to 125. No pen is set, so the painter's default black outline is drawn too.
    painter.drawEllipse(QPoint(100, 75), 50, 50);
    // Ends painting before the image is saved, so that nothing is still drawing on it.
    painter.end();
    // QImage::save() does not create folders. It picks the PNG format from the file suffix.
    QDir().mkpath(document.getResourceFolderPath());
    if (!picture.save(document.getResourceFolderPath() + QStringLiteral("/photo.png")))
        return false;
    auto *pResource = new MUResource;
    pResource->setType(MUResource::ResourceImage);
    pResource->setName(QStringLiteral("photo"));
    pResource->setFileName(QStringLiteral("photo.png"));
    document.getResourceManager()->addResource(pResource);
    auto *pPhoto = static_cast<MUImage *>(MUElementFactory::createElement(MU::ElementImage));
    pPhoto->initDefault();
    pPhoto->setName(QStringLiteral("Photo"));
    pPhoto->setPositionX(420);
    pPhoto->setPositionY(40);
    // 240 × 180 is the 200 × 150 picture scaled by 1.2 both ways, so its proportions are kept.
    pPhoto->setSizeW(240);
    pPhoto->setSizeH(180);
    pPhoto->setImageResource(pResource);
    pPhoto->getShadow()->setStyle(MUShadow::ShadowDrop);
    // The one element selected here, so the inspector has a single element to show.
    pPhoto->setSelected(true);
    pScene->addElement(pPhoto, -1, nullptr);
    return document.save();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: inspectorsample OUT.murel\n");
        return 2;
    }
    return writeProject(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
