#include "testregistry.h"
#include "themefixtures.h"

#include "core/ithemesmanager.h"
#include "extensionsystem/pluginmanager.h"
#include "plugin/muactionrow.h"
#include "ui/iui.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// How strongly an icon stands out from the ground: the mean contrast ratio of
// the quarter of its covered pixels that stand out most, each pixel laid over
// the ground. Outlines and marks carry an icon; fills may match the ground.
double themedIconContrast(const QImage &icon, const QColor &ground)
{
    const QImage image = icon.convertToFormat(QImage::Format_ARGB32);
    const double dGround = MurelTest::relativeLuminance(ground) + 0.05;
    QVector<double> lsContrast;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alphaF() < 0.5)
                continue;
            const double dAlpha = pixel.alphaF();
            const QColor laid = QColor::fromRgbF(pixel.redF() * dAlpha + ground.redF() * (1 - dAlpha),
                                                 pixel.greenF() * dAlpha + ground.greenF() * (1 - dAlpha),
                                                 pixel.blueF() * dAlpha + ground.blueF() * (1 - dAlpha));
            const double dLaid = MurelTest::relativeLuminance(laid) + 0.05;
            lsContrast << qMax(dLaid, dGround) / qMin(dLaid, dGround);
        }
    }
    if (lsContrast.isEmpty())
        return 1.0;
    std::sort(lsContrast.begin(), lsContrast.end(), std::greater<double>());
    const int nTop = qMax(1, lsContrast.size() / 4);
    double dSum = 0;
    for (int i = 0; i < nTop; ++i)
        dSum += lsContrast.at(i);
    return dSum / nTop;
}

// The icons of the designer's commands, which its tool bars and menus show.
QStringList themedIconActionNames()
{
    QStringList lsNames;
    int nRows = 0;
    const MUActionRow *pRows = muActionRows(&nRows);
    for (int i = 0; i < nRows; ++i) {
        if (pRows[i].pszIcon && *pRows[i].pszIcon && !lsNames.contains(QLatin1String(pRows[i].pszIcon)))
            lsNames << QLatin1String(pRows[i].pszIcon);
    }
    return lsNames;
}

} // namespace

// Icons drawn for a light ground read on either theme, and a disabled icon
// is always the dimmer one.
class TestThemedIcons : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_pSettings = std::make_unique<MurelTest::ThemeSettings>(QStringLiteral("themedicons")); }
    void cleanup() { m_pSettings.reset(); }

    void enabledIconsReadAndDisabledOnesAreDimmer_data()
    {
        QTest::addColumn<QString>("strTheme");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void enabledIconsReadAndDisabledOnesAreDimmer()
    {
        QFETCH(QString, strTheme);
        MurelTest::ThemeSettings::apply(strTheme);
        const QColor ground = QApplication::palette().color(QPalette::Window);
        QCOMPARE(ground.lightness() < 128, strTheme == QLatin1String("dark"));

        const QStringList lsNames = themedIconActionNames();
        QVERIFY(lsNames.size() > 50);
        QStringList lsFaults;
        const QString strImages = QStringLiteral(":/designer/images/");
        for (const QString &strName : lsNames) {
            const QIcon icon = IUi::getInstance()->getIcon(strName, IUi::ImageSize16, strImages);
            const QImage enabled = icon.pixmap(16, 16, QIcon::Normal, QIcon::Off).toImage();
            const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled, QIcon::Off).toImage();
            QCOMPARE(enabled.size(), QSize(16, 16));
            QCOMPARE(disabled.size(), QSize(16, 16));
            const double dEnabled = themedIconContrast(enabled, ground);
            const double dDisabled = themedIconContrast(disabled, ground);
            // A graphic needs 3:1 to be made out; a disabled one keeps at most
            // three quarters of the enabled one's distance from the ground.
            if (dEnabled < 3.0)
                lsFaults << QStringLiteral("%1 enabled %2").arg(strName).arg(dEnabled, 0, 'f', 2);
            if (dDisabled - 1.0 > 0.75 * (dEnabled - 1.0))
                lsFaults << QStringLiteral("%1 disabled %2 against enabled %3")
                                .arg(strName)
                                .arg(dDisabled, 0, 'f', 2)
                                .arg(dEnabled, 0, 'f', 2);
        }
        QVERIFY2(lsFaults.isEmpty(), qPrintable(lsFaults.join(QStringLiteral("; "))));
    }

    void iconWithoutDrawnDisabledImageIsFaded()
    {
        // A missing "_d" file once gave an unfilled pixmap as the disabled look.
        QTemporaryDir dir;
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(QColor(20, 40, 200));
        QVERIFY(image.save(dir.filePath(QStringLiteral("lonely_16.png")), "PNG"));
        const QColor ground = QApplication::palette().color(QPalette::Window);
        const QIcon icon = IUi::getInstance()->getIcon(QStringLiteral("lonely"), IUi::ImageSize16, dir.path());
        const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled, QIcon::Off).toImage();
        QCOMPARE(disabled.pixelColor(8, 8).alpha(), 255);
        QVERIFY(themedIconContrast(disabled, ground) < themedIconContrast(image, ground));
        const QColor pixel = disabled.pixelColor(8, 8);
        QVERIFY2(qAbs(pixel.red() - pixel.blue()) < 8, qPrintable(pixel.name())); // grey, as disabled
    }

private:
    std::unique_ptr<MurelTest::ThemeSettings> m_pSettings;
};

MUREL_TEST(TestThemedIcons)
#include "tst_themedicons.moc"
