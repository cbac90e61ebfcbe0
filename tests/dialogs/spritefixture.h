/*
 * Builds a real document on disk around one image element, so that tests can work with a sprite
 * sheet whose cells are known. The constructor opens the document, writes the drawn PNG into its
 * resource folder and then links file, resource and element by handing each on to the next. The
 * accessors look the scene and timeline up afresh through the document on each call. The temporary
 * folder has to outlive the document.
 */
#pragma once

#include "filefixtures.h"
#include "testregistry.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muimage.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace MurelTest {

// A PNG sheet of the size cut into cells of cell size, each cell a colour of
// its own with its number written in, so that a frame shows which cell it is.
inline QByteArray spriteSheetPng(const QSize &size, const QSize &cell)
{
    // Only whole cells are drawn. A 400 by 100 sheet with 100 by 100 cells gives x = 0, 100, 200
    // and 300, numbered 1 to 4, while a remainder at the right or bottom stays transparent. Both
    // cell sides must be above zero, or the loops never advance.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    int n = 0;
    for (int y = 0; y + cell.height() <= size.height(); y += cell.height()) {
        for (int x = 0; x + cell.width() <= size.width(); x += cell.width(), ++n) {
            const QRect rc(x, y, cell.width(), cell.height());
            // The hue steps by 47 degrees, so the first cells get 0, 47, 94 and 141, and none
            // repeats within 360 cells. The inset of 6 pixels leaves a transparent gap of 12
            // between neighbours.
            painter.fillRect(rc.adjusted(6, 6, -6, -6), QColor::fromHsv((n * 47) % 360, 160, 230));
            painter.setPen(Qt::black);
            painter.drawText(rc, Qt::AlignCenter, QString::number(n + 1));
        }
    }
    painter.end();
    QByteArray ba;
    QBuffer buffer(&ba);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ba;
}

// A one-scene document in a temporary folder holding one image element
// that shows a sprite sheet of the given size.
struct SpriteFixture {
    explicit SpriteFixture(const QSize &sheet = QSize(400, 100), const QSize &cell = QSize(100, 100))
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/sprite-XXXXXX")));
        const QString strProject = m_pDir->filePath(QStringLiteral("project/sprite.murel"));
        // QTemporaryDir makes just its own folder, so the project folder below it has to be
        // created first.
        QDir().mkpath(QFileInfo(strProject).path());
        m_pDocument.reset(new MUDocument);
        m_pDocument->setFileName(strProject);
        // A constructor cannot return the result, so it is kept for the test to check.
        m_bOpen = m_pDocument->openTempDocument(320, 240, 1, false);
        m_pResource = new MUResource;
        m_pResource->setType(MUResource::ResourceImage);
        m_pResource->setName(QStringLiteral("walk.png"));
        m_pResource->setFileName(QStringLiteral("walk.png"));
        MurelTest::writeFile(m_pDocument->getResourceFolderPath() + QStringLiteral("/walk.png"),
                             spriteSheetPng(sheet, cell));
        m_pDocument->getResourceManager()->addResource(m_pResource);
        m_pImage = static_cast<MUImage *>(MUElementFactory::createElement(MU::ElementImage));
        m_pImage->setName(QStringLiteral("Sprite"));
        m_pImage->setPositionX(10);
        m_pImage->setPositionY(10);
        // The element takes the size of the whole sheet, not of one cell.
        m_pImage->setSizeW(sheet.width());
        m_pImage->setSizeH(sheet.height());
        m_pImage->setImageResource(m_pResource);
        scene()->addElement(m_pImage, -1, nullptr);
    }
    ~SpriteFixture()
    {
        // The preloader document is reached through the main one, so it must be deleted before
        // that goes; deleting null does nothing.
        if (m_pDocument)
            delete m_pDocument->getPreloaderDoc();
        m_pDocument.reset();
    }

    // A ten-second fade of the image on the current timeline in the layout.
    MUAnimation *addFade(QPair<int, int> layout) const
    {
        auto *pAnimation = new MUAnimation(m_pImage);
        auto *pKeyframe = new MUKeyframe(MU::PropOpacity, m_pImage, layout);
        // Keys are in milliseconds. With linear easing from 1.0 to 0.5 the opacity is 0.75 at
        // 5000.
        pKeyframe->addKeyValue(new MUKeyValue(0, 1.0), QEasingCurve::Linear, true);
        pKeyframe->addKeyValue(new MUKeyValue(10000, 0.5), QEasingCurve::Linear, true);
        pAnimation->addKeyframe(pKeyframe);
        timeline()->addAnimation(pAnimation, layout);
        return pAnimation;
    }

    MUTimeline *timeline() const { return scene()->getTimelineManager()->getCurrentTimeline(); }
    MUDocument *doc() const { return m_pDocument.get(); }
    // The list must not be empty, as QList::first needs an element.
    MUScene *scene() const { return m_pDocument->getSceneManager()->getScenes().first(); }

    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<MUDocument> m_pDocument;
    MUResource *m_pResource = nullptr;
    MUImage *m_pImage = nullptr;
    bool m_bOpen = false;
};

} // namespace MurelTest
