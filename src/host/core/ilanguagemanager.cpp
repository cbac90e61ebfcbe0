#include "ilanguagemanager.h"

#include "extensionsystem/pluginmanager.h"

#include <QApplication>
#include <QHash>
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
// Widget classes a desktop's platform theme may give palettes of their own
// (menus, item views, fields, labels, buttons); such a palette wins over the
// application's, so a dark theme set only app-wide leaves those light.
const char *const kClassesWithOwnPalettes[] = {
    "QToolButton", "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView", "QAbstractItemView",
    "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox", "QMenu", "QMenuBar", "QTextEdit", "QTextControl",
    "QLineEdit", "QComboBox", "QAbstractSpinBox", "QPlainTextEdit", "QDockWidget", "QToolBar", "QStatusBar"};

// The palette the platform gave each of those classes, as found before the
// first theme applied over them; a class it gave none has the application's.
QHash<QByteArray, QPalette> &platformClassPalettes()
{
    static QHash<QByteArray, QPalette> s_palettes;
    if (s_palettes.isEmpty()) {
        for (const char *pszClass : kClassesWithOwnPalettes)
            s_palettes.insert(QByteArray(pszClass), QApplication::palette(pszClass));
    }
    return s_palettes;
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
    const QHash<QByteArray, QPalette> &mapPlatform = platformClassPalettes();
    static bool s_bClassesDarkened = false;
    if (m_strCurrentId == QLatin1String("dark")) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        const QPalette dark = darkPalette();
        QApplication::setPalette(dark);
        // Docks, menus and dialogs are made of those classes: the whole
        // program turns dark, not only what draws with the application's.
        for (auto it = mapPlatform.cbegin(); it != mapPlatform.cend(); ++it)
            QApplication::setPalette(dark, it.key().constData());
        s_bClassesDarkened = true;
    } else {
        if (QApplication::style()->objectName().compare(s_strPlatformStyle, Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(s_strPlatformStyle));
        QApplication::setPalette(QApplication::style()->standardPalette());
        if (s_bClassesDarkened) {
            for (auto it = mapPlatform.cbegin(); it != mapPlatform.cend(); ++it)
                QApplication::setPalette(it.value(), it.key().constData());
            s_bClassesDarkened = false;
        }
    }
}
