#include "ilanguagemanager.h"

#include "extensionsystem/pluginmanager.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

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

namespace {
QPalette darkPalette()
{
    QPalette palette;
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor text(220, 220, 220);
    const QColor disabledText(127, 127, 127);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Light, QColor(80, 80, 80));
    palette.setColor(QPalette::Midlight, QColor(66, 66, 66));
    palette.setColor(QPalette::Mid, QColor(40, 40, 40));
    palette.setColor(QPalette::Dark, QColor(25, 25, 25));
    palette.setColor(QPalette::Shadow, QColor(20, 20, 20));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return palette;
}
} // namespace

void IThemesManager::applyStoredTheme()
{
    const QString strStored = storedValue(kTheme);
    m_strCurrentId = QStringLiteral("light");
    for (const ThemeInfo &info : qAsConst(m_lsThemes)) {
        if (info.strId == strStored)
            m_strCurrentId = strStored;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // The style the platform chose, remembered before the first change so
    // that "light" can go back to it.
    static const QString s_strPlatformStyle = QApplication::style()->objectName();
    if (m_strCurrentId == QLatin1String("dark")) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    } else {
        if (QApplication::style()->objectName().compare(s_strPlatformStyle, Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(s_strPlatformStyle));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
}
