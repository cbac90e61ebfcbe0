#include "ilanguagemanager.h"

#include "extensionsystem/pluginmanager.h"

#include <QSettings>

namespace {
const char *const kLanguage = "Murel/Language";
const char *const kTheme = "Murel/Theme";

QString storedValue(const char *pKey)
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    return pSettings ? pSettings->value(QLatin1String(pKey)).toString() : QString();
}

void storeValue(const char *pKey, const QString &strValue)
{
    if (QSettings *pSettings = ExtensionSystem::PluginManager::settings()) {
        pSettings->setValue(QLatin1String(pKey), strValue);
        pSettings->sync();
    }
}
} // namespace

ILanguageManager::ILanguageManager()
{
    m_lsLanguages = {{QStringLiteral("en"), QStringLiteral("English"), QStringLiteral("English")}};
    const QString strStored = storedValue(kLanguage);
    m_strCurrentId = QStringLiteral("en");
    for (const LanguageInfo &info : qAsConst(m_lsLanguages)) {
        if (info.strId == strStored)
            m_strCurrentId = strStored;
    }
}

ILanguageManager *ILanguageManager::getInstance()
{
    static ILanguageManager s_manager;
    return &s_manager;
}

QString ILanguageManager::getSaveLangId() const
{
    const QString strStored = storedValue(kLanguage);
    return strStored.isEmpty() ? m_strCurrentId : strStored;
}

void ILanguageManager::saveLanguage(const QString &strId)
{
    for (const LanguageInfo &info : qAsConst(m_lsLanguages)) {
        if (info.strId == strId) {
            storeValue(kLanguage, strId);
            return;
        }
    }
}

IThemesManager::IThemesManager()
{
    m_lsThemes = {{QStringLiteral("light"), QStringLiteral("Light")}, {QStringLiteral("dark"), QStringLiteral("Dark")}};
    const QString strStored = storedValue(kTheme);
    m_strCurrentId = QStringLiteral("light");
    for (const ThemeInfo &info : qAsConst(m_lsThemes)) {
        if (info.strId == strStored)
            m_strCurrentId = strStored;
    }
}

IThemesManager *IThemesManager::getInstance()
{
    static IThemesManager s_manager;
    return &s_manager;
}

QString IThemesManager::getSaveThemeId() const
{
    const QString strStored = storedValue(kTheme);
    return strStored.isEmpty() ? m_strCurrentId : strStored;
}

void IThemesManager::saveThemes(const QString &strId)
{
    for (const ThemeInfo &info : qAsConst(m_lsThemes)) {
        if (info.strId == strId) {
            storeValue(kTheme, strId);
            return;
        }
    }
}
