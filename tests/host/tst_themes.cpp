#include "testregistry.h"
#include "themefixtures.h"

#include "core/ithemesmanager.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/pluginmanager.h"

#include <QApplication>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The stored theme is in force once the host has started.
class TestThemes : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_pSettings = std::make_unique<MurelTest::ThemeSettings>(QStringLiteral("themes")); }
    void cleanup() { m_pSettings.reset(); }

    void storedThemeAppliedAtStart_data()
    {
        QTest::addColumn<QString>("strTheme");
        QTest::newRow("dark") << QStringLiteral("dark");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("unknown") << QStringLiteral("sepia");
    }
    void storedThemeAppliedAtStart()
    {
        QFETCH(QString, strTheme);
        const QColor platformWindow = QApplication::style()->standardPalette().color(QPalette::Window);
        ExtensionSystem::PluginManager::settings()->setValue(QStringLiteral("Murel/Theme"), strTheme);
        MUHost host;
        QVERIFY(host.start({}, {}));
        const QColor window = host.mainWindow()->palette().color(QPalette::Window);
        if (strTheme == QLatin1String("dark")) {
            QCOMPARE(IThemesManager::getInstance()->getCurrentThemeId(), QStringLiteral("dark"));
            QVERIFY(window.lightness() < 100);
            QCOMPARE(QApplication::style()->objectName(), QStringLiteral("fusion"));
        } else {
            QCOMPARE(IThemesManager::getInstance()->getCurrentThemeId(), QStringLiteral("light"));
            QCOMPARE(window, QApplication::style()->standardPalette().color(QPalette::Window));
            QVERIFY(window.lightness() > 150 || window == platformWindow);
        }
        host.shutdown();
    }

private:
    std::unique_ptr<MurelTest::ThemeSettings> m_pSettings;
};

MUREL_TEST(TestThemes)
#include "tst_themes.moc"
