#include "testregistry.h"

#include "core/ithemesmanager.h"
#include "extensionsystem/pluginmanager.h"
#include "plugin/mubreakpointeditors.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

double selectorLabelLuminance(const QColor &color)
{
    const auto linear = [](double dValue) {
        return dValue <= 0.04045 ? dValue / 12.92 : std::pow((dValue + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double selectorLabelContrast(const QColor &first, const QColor &second)
{
    const double dA = selectorLabelLuminance(first) + 0.05;
    const double dB = selectorLabelLuminance(second) + 0.05;
    return qMax(dA, dB) / qMin(dA, dB);
}

} // namespace

// The caption of the responsive bar's layout selector, "Horizontal (px)",
// reads on the selector's band in either theme.
class TestBreakpointSelectorContrast : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/selectorcontrast-XXXXXX")));
        ExtensionSystem::PluginManager::setSettings(
            new QSettings(m_pDir->filePath(QStringLiteral("host.ini")), QSettings::IniFormat));
    }
    void cleanup()
    {
        ExtensionSystem::PluginManager::settings()->setValue(QStringLiteral("Murel/Theme"), QStringLiteral("light"));
        IThemesManager::getInstance()->applyStoredTheme();
        ExtensionSystem::PluginManager::setSettings(nullptr);
        m_pDir.reset();
    }

    void captionReadsOnTheBand_data()
    {
        QTest::addColumn<QString>("strTheme");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void captionReadsOnTheBand()
    {
        QFETCH(QString, strTheme);
        ExtensionSystem::PluginManager::settings()->setValue(QStringLiteral("Murel/Theme"), strTheme);
        IThemesManager::getInstance()->applyStoredTheme();

        QWidget bar;
        MUEditBreakpointEditor selector(0, &bar);
        selector.setValue(600, -1);
        selector.resize(selector.sizeHint());
        const QImage image = selector.grab().toImage();
        auto *pLabel = selector.findChild<QLabel *>();
        QVERIFY(pLabel);
        QCOMPARE(pLabel->text(), QStringLiteral("Horizontal (px)"));
        // The band shows in the left margin, beside the caption.
        const QColor band = image.pixelColor(2, selector.height() / 2);
        double dBest = 1.0;
        const QRect caption = pLabel->geometry();
        for (int y = caption.top(); y <= caption.bottom(); ++y) {
            for (int x = caption.left(); x <= caption.right(); ++x)
                dBest = qMax(dBest, selectorLabelContrast(image.pixelColor(x, y), band));
        }
        // Text needs 4.5:1; its strokes carry the full colour.
        QVERIFY2(dBest >= 4.5, qPrintable(QStringLiteral("caption %1 on band %2").arg(dBest).arg(band.name())));
        // The band sets the selector apart from the window it stands on.
        const QColor window = QApplication::palette().color(QPalette::Window);
        QVERIFY2(selectorLabelContrast(band, window) > 1.1, qPrintable(band.name() + QLatin1Char(' ') + window.name()));
    }

private:
    std::unique_ptr<QTemporaryDir> m_pDir;
};

MUREL_TEST(TestBreakpointSelectorContrast)
#include "tst_breakpointselectorcontrast.moc"
