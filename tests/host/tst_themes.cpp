#include "testregistry.h"
#include "themefixtures.h"

#include "core/ithemesmanager.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/pluginmanager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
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

    // A desktop's platform theme gives menus, item views, fields and labels
    // palettes of their own (as set here before the start); the dark theme
    // reaches them too, so docks, menus and dialogs turn dark with the rest.
    void darkThemeReachesWidgetsWithPalettesOfTheirOwn_data()
    {
        QTest::addColumn<QString>("strClass");
        QTest::newRow("menu") << "QMenu";
        QTest::newRow("dock's list") << "QTreeView";
        QTest::newRow("dialog's field") << "QLineEdit";
        QTest::newRow("dialog's text") << "QLabel";
        QTest::newRow("button") << "QPushButton";
    }
    void darkThemeReachesWidgetsWithPalettesOfTheirOwn()
    {
        QFETCH(QString, strClass);
        QPalette light;
        light.setColor(QPalette::Window, QColor(246, 245, 244));
        light.setColor(QPalette::Base, Qt::white);
        light.setColor(QPalette::Button, QColor(246, 245, 244));
        for (const char *pszClass : {"QMenu", "QAbstractItemView", "QLineEdit", "QLabel", "QAbstractButton"})
            QApplication::setPalette(light, pszClass);
        ExtensionSystem::PluginManager::settings()->setValue(QStringLiteral("Murel/Theme"), QStringLiteral("dark"));
        MUHost host;
        QVERIFY(host.start({}, {}));
        std::unique_ptr<QWidget> pWidget;
        if (strClass == QLatin1String("QMenu"))
            pWidget = std::make_unique<QMenu>(host.mainWindow());
        else if (strClass == QLatin1String("QTreeView"))
            pWidget = std::make_unique<QTreeView>(host.mainWindow());
        else if (strClass == QLatin1String("QLineEdit"))
            pWidget = std::make_unique<QLineEdit>(host.mainWindow());
        else if (strClass == QLatin1String("QLabel"))
            pWidget = std::make_unique<QLabel>(host.mainWindow());
        else
            pWidget = std::make_unique<QPushButton>(host.mainWindow());
        const QPalette palette = pWidget->palette();
        for (QPalette::ColorRole eRole : {QPalette::Window, QPalette::Base, QPalette::Button})
            QVERIFY2(palette.color(eRole).lightness() < 100, qPrintable(palette.color(eRole).name()));
        pWidget.reset();
        host.shutdown();
    }

private:
    std::unique_ptr<MurelTest::ThemeSettings> m_pSettings;
};

MUREL_TEST(TestThemes)
#include "tst_themes.moc"
