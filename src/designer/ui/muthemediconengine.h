#pragma once

#include <QColor>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPixmap>

#include <functional>

// An icon of the plugin's images, which are drawn for a light ground, that
// reads on the window colour of the running theme. On a dark ground the
// normal look turns dark neutral strokes light and lightens colours that lie
// too close to the ground. The disabled look is the drawn "_d" image on a
// light ground when there is one, and otherwise the normal look faded toward
// the ground, so that a disabled icon is always the dimmer one.
class MUThemedIconEngine : public QIconEngine
{
public:
    // pixDisabled may be null: the disabled look is then always faded.
    MUThemedIconEngine(const QPixmap &pixNormal, const QPixmap &pixDisabled);
    // Sets the normal and disabled images (the disabled one may stay null).
    using Loader = std::function<void(QPixmap *pNormal, QPixmap *pDisabled)>;
    // The images are read when the icon is first measured or drawn: most
    // icons of menus and hidden panels are not, at start.
    explicit MUThemedIconEngine(Loader fnLoad);

    void paint(QPainter *pPainter, const QRect &rect, QIcon::Mode eMode, QIcon::State eState) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode eMode, QIcon::State eState) override;
    QSize actualSize(const QSize &size, QIcon::Mode eMode, QIcon::State eState) override;
    QList<QSize> availableSizes(QIcon::Mode eMode, QIcon::State eState) const override;
    void addPixmap(const QPixmap &pixmap, QIcon::Mode eMode, QIcon::State eState) override;
    QString key() const override;
    QIconEngine *clone() const override;

    // The ground the icons stand on: the application palette's window colour.
    static QColor groundColor();
    // WCAG relative luminance (0 black to 1 white) and contrast ratio (1 to 21).
    static double luminance(const QColor &color);
    static double contrastRatio(const QColor &first, const QColor &second);
    static bool isDarkGround(const QColor &ground);
    // The normal look on ground: unchanged on a light ground.
    static QImage adaptToGround(const QImage &image, const QColor &ground);
    // A grey of the image's luminance, most of the way toward the ground.
    static QImage fadeToGround(const QImage &image, const QColor &ground);

private:
    QImage look(QIcon::Mode eMode, const QColor &ground) const;
    void load() const;

    // Until load() has run, the images are still to be read by m_fnLoad.
    mutable Loader m_fnLoad;
    mutable QPixmap m_pixNormal;
    mutable QPixmap m_pixDisabled;
    // Looks already made, by mode, ground and size.
    QHash<QString, QPixmap> m_mapLooks;
};
