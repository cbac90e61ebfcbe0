/*
 * Recolours icon images pixel by pixel so that they stay legible on the current window colour, and
 * caches the results. A request enters at paint() or pixmap(), which measures with actualSize(),
 * looks in the cache and, on a miss, has look() choose between the drawn disabled image and a
 * computed one. The recolouring rests on contrastRatio(), itself built on luminance(). Source
 * images may be read late: the methods that measure, draw or replace them call load() first.
 */
#include "ui/muthemediconengine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace {

// Strokes and fills below this contrast with a dark ground get lightened:
// the least contrast that a graphic needs to be made out.
constexpr double kMinIconContrast = 3.0;
// Below this spread of red, green and blue a colour counts as neutral ink.
constexpr int kNeutralChroma = 48;
// How far a disabled pixel moves from its grey toward the ground.
constexpr double kDisabledFade = 0.6;

// Undoes the sRGB transfer curve, because the luminance weights hold only for linear light.
double channelToLinear(double dValue)
{
    return dValue <= 0.04045 ? dValue / 12.92 : std::pow((dValue + 0.055) / 1.055, 2.4);
}

// A share of 0 gives from and 1 gives to; alpha stays that of from, so soft icon edges stay soft.
QColor mixed(const QColor &from, const QColor &to, double dShare)
{
    const auto mix = [dShare](double dA, double dB) { return dA + (dB - dA) * dShare; };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), from.alphaF());
}

// A pixel of an icon drawn for a light ground, made to read on a dark one.
QColor adaptedPixel(const QColor &color, const QColor &ground)
{
    if (MUThemedIconEngine::contrastRatio(color, ground) >= kMinIconContrast)
        return color;
    QColor base = color;
    // The spread tells ink from colour: (40, 40, 60) spreads 20 and has its lightness flipped,
    // while (120, 0, 0) spreads 120 and skips the flip. A pure grey reports hue -1, hence the
    // clamp to 0.
    const int nChroma = qMax(color.red(), qMax(color.green(), color.blue()))
                        - qMin(color.red(), qMin(color.green(), color.blue()));
    if (nChroma < kNeutralChroma) {
        // Dark ink becomes light ink of the same tint.
        base = QColor::fromHslF(qMax(0.0, color.hslHueF()), color.hslSaturationF(), 1.0 - color.lightnessF(),
                                color.alphaF());
    }
    // Then toward white, keeping the hue, only as far as needed.
    QColor adapted = base;
    // Each step mixes from base, so shares do not compound, and step 20 is pure white. That
    // suffices on a dark ground: the contrasts of white and black with a ground multiply to 21, so
    // the larger is above 4.5.
    for (int nStep = 1; nStep <= 20 && MUThemedIconEngine::contrastRatio(adapted, ground) < kMinIconContrast; ++nStep)
        adapted = mixed(base, Qt::white, 0.05 * nStep);
    return adapted;
}

template<typename PixelFn>
QImage mappedImage(const QImage &image, PixelFn fnPixel)
{
    // Unpremultiplied ARGB hands fnPixel the true colour of half-transparent pixels. Writing
    // through scanLine() detaches, so the caller's image is untouched.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *pLine = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if (qAlpha(pLine[x]) != 0)
                pLine[x] = fnPixel(QColor::fromRgba(pLine[x])).rgba();
        }
    }
    return result;
}

} // namespace

MUThemedIconEngine::MUThemedIconEngine(const QPixmap &pixNormal, const QPixmap &pixDisabled)
    : m_pixNormal(pixNormal), m_pixDisabled(pixDisabled)
{
}

MUThemedIconEngine::MUThemedIconEngine(Loader fnLoad) : m_fnLoad(std::move(fnLoad))
{
}

void MUThemedIconEngine::load() const
{
    if (!m_fnLoad)
        return;
    // The loader is taken out before it runs, so a call back into load() from inside it returns at
    // once.
    const Loader fnLoad = std::move(m_fnLoad);
    m_fnLoad = nullptr;
    fnLoad(&m_pixNormal, &m_pixDisabled);
}

QColor MUThemedIconEngine::groundColor()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
}

double MUThemedIconEngine::luminance(const QColor &color)
{
    return 0.2126 * channelToLinear(color.redF()) + 0.7152 * channelToLinear(color.greenF())
           + 0.0722 * channelToLinear(color.blueF());
}

double MUThemedIconEngine::contrastRatio(const QColor &first, const QColor &second)
{
    // The 0.05 keeps black from dividing by zero; white on black gives 1.05 / 0.05 = 21.
    const double dA = luminance(first) + 0.05;
    const double dB = luminance(second) + 0.05;
    return dA > dB ? dA / dB : dB / dA;
}

// The two contrasts meet at a luminance of about 0.179, so a grey of 128, at about 0.216, already
// counts as light.
bool MUThemedIconEngine::isDarkGround(const QColor &ground)
{
    // White stands out more than black on it.
    return contrastRatio(ground, Qt::white) > contrastRatio(ground, Qt::black);
}

QImage MUThemedIconEngine::adaptToGround(const QImage &image, const QColor &ground)
{
    if (!isDarkGround(ground))
        return image;
    return mappedImage(image, [&ground](const QColor &color) { return adaptedPixel(color, ground); });
}

QImage MUThemedIconEngine::fadeToGround(const QImage &image, const QColor &ground)
{
    return mappedImage(image, [&ground](const QColor &color) {
        // The grey whose luminance the pixel has.
        const double dLum = luminance(color);
        // Re-encodes the linear value, the inverse of channelToLinear(). The grey then moves 60%
        // of the way: 1.0 on a ground of 0.2 ends at 0.52.
        const double dGrey = dLum <= 0.0031308 ? dLum * 12.92 : 1.055 * std::pow(dLum, 1.0 / 2.4) - 0.055;
        const QColor grey = QColor::fromRgbF(dGrey, dGrey, dGrey, color.alphaF());
        return mixed(grey, ground, kDisabledFade);
    });
}

QImage MUThemedIconEngine::look(QIcon::Mode eMode, const QColor &ground) const
{
    load();
    if (eMode == QIcon::Disabled && !m_pixDisabled.isNull() && !isDarkGround(ground))
        return m_pixDisabled.toImage();
    const QImage normal = adaptToGround(m_pixNormal.toImage(), ground);
    return eMode == QIcon::Disabled ? fadeToGround(normal, ground) : normal;
}

QPixmap MUThemedIconEngine::pixmap(const QSize &size, QIcon::Mode eMode, QIcon::State eState)
{
    const QSize actual = actualSize(size, eMode, eState);
    if (actual.isEmpty())
        return QPixmap();
    const QColor ground = groundColor();
    // Every mode but Disabled shares the normal look, and the state plays no part. With the ground
    // in the key, a palette change needs no clearing.
    const QString strKey = QStringLiteral("%1-%2-%3x%4")
                               .arg(eMode == QIcon::Disabled ? 1 : 0)
                               .arg(ground.rgba())
                               .arg(actual.width())
                               .arg(actual.height());
    auto it = m_mapLooks.constFind(strKey);
    if (it != m_mapLooks.constEnd())
        return it.value();
    QImage image = look(eMode, ground);
    if (image.size() != actual)
        image = image.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QPixmap result = QPixmap::fromImage(image);
    m_mapLooks.insert(strKey, result);
    return result;
}

void MUThemedIconEngine::paint(QPainter *pPainter, const QRect &rect, QIcon::Mode eMode, QIcon::State eState)
{
    // Asks in device pixels: a 16 x 16 rect at ratio 2 requests 32 x 32.
    const qreal dRatio = pPainter->device() ? pPainter->device()->devicePixelRatioF() : 1.0;
    const QPixmap pix = pixmap(rect.size() * dRatio, eMode, eState);
    pPainter->drawPixmap(rect, pix);
}

QSize MUThemedIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    load();
    const QSize own = m_pixNormal.size();
    // Never larger than asked, as QIcon promises.
    return own.width() <= size.width() && own.height() <= size.height() ? own
                                                                           : own.scaled(size, Qt::KeepAspectRatio);
}

QList<QSize> MUThemedIconEngine::availableSizes(QIcon::Mode, QIcon::State) const
{
    load();
    return {m_pixNormal.size()};
}

void MUThemedIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode eMode, QIcon::State)
{
    // Loading first keeps a later load() from overwriting the pixmap set here. The cache key does
    // not name the source image, so old looks must go.
    load();
    if (eMode == QIcon::Disabled)
        m_pixDisabled = pixmap;
    else
        m_pixNormal = pixmap;
    m_mapLooks.clear();
}

QString MUThemedIconEngine::key() const
{
    return QStringLiteral("MUThemedIconEngine");
}

QIconEngine *MUThemedIconEngine::clone() const
{
    // A clone made before loading copies the loader and so stays unread too.
    if (m_fnLoad)
        return new MUThemedIconEngine(m_fnLoad);
    return new MUThemedIconEngine(m_pixNormal, m_pixDisabled);
}
