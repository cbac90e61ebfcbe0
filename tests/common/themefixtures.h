// What tests of the themes share: settings of their own in which a theme is
// stored and applied, and the contrast of two colours as people see it.
#pragma once

#include "testregistry.h"

#include "core/ithemesmanager.h"
#include "extensionsystem/pluginmanager.h"

#include <QColor>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace MurelTest {

// Settings in a temporary folder for as long as it lives; the light theme,
// which later tests expect, is applied again when it goes.
class ThemeSettings
{
public:
    explicit ThemeSettings(const QString &strName)
        : m_pDir(new QTemporaryDir(tempRoot() + QLatin1Char('/') + strName + QStringLiteral("-XXXXXX")))
    {
        ExtensionSystem::PluginManager::setSettings(
            new QSettings(m_pDir->filePath(QStringLiteral("host.ini")), QSettings::IniFormat));
    }
    ~ThemeSettings()
    {
        apply(QStringLiteral("light"));
        ExtensionSystem::PluginManager::setSettings(nullptr);
    }
    ThemeSettings(const ThemeSettings &) = delete;
    ThemeSettings &operator=(const ThemeSettings &) = delete;

    // Stores strTheme as the chosen theme and applies it.
    static void apply(const QString &strTheme)
    {
        ExtensionSystem::PluginManager::settings()->setValue(QStringLiteral("Murel/Theme"), strTheme);
        IThemesManager::getInstance()->applyStoredTheme();
    }

private:
    std::unique_ptr<QTemporaryDir> m_pDir;
};

// WCAG relative luminance, computed here apart from the code under test.
inline double relativeLuminance(const QColor &color)
{
    const auto linear = [](double dValue) {
        return dValue <= 0.04045 ? dValue / 12.92 : std::pow((dValue + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

inline double contrastRatio(const QColor &first, const QColor &second)
{
    const double dA = relativeLuminance(first) + 0.05;
    const double dB = relativeLuminance(second) + 0.05;
    return qMax(dA, dB) / qMin(dA, dB);
}

} // namespace MurelTest
