#include "testregistry.h"
#include "themefixtures.h"

#include "plugin/mubreakpointeditors.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

#include <memory>

// The caption of the responsive bar's layout selector, "Horizontal (px)",
// reads on the selector's band in either theme.
class TestBreakpointSelectorContrast : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_pSettings = std::make_unique<MurelTest::ThemeSettings>(QStringLiteral("selectorcontrast")); }
    void cleanup() { m_pSettings.reset(); }

    void captionReadsOnTheBand_data()
    {
        QTest::addColumn<QString>("strTheme");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void captionReadsOnTheBand()
    {
        QFETCH(QString, strTheme);
        MurelTest::ThemeSettings::apply(strTheme);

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
                dBest = qMax(dBest, MurelTest::contrastRatio(image.pixelColor(x, y), band));
        }
        // Text needs 4.5:1; its strokes carry the full colour.
        QVERIFY2(dBest >= 4.5, qPrintable(QStringLiteral("caption %1 on band %2").arg(dBest).arg(band.name())));
        // The band sets the selector apart from the window it stands on.
        const QColor window = QApplication::palette().color(QPalette::Window);
        QVERIFY2(MurelTest::contrastRatio(band, window) > 1.1, qPrintable(band.name() + QLatin1Char(' ') + window.name()));
    }

private:
    std::unique_ptr<MurelTest::ThemeSettings> m_pSettings;
};

MUREL_TEST(TestBreakpointSelectorContrast)
#include "tst_breakpointselectorcontrast.moc"
