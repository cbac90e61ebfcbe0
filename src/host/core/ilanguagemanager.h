#pragma once

#include <QList>
#include <QString>

struct LanguageInfo {
    QString strId;         // "en"
    QString strName;       // "English"
    QString strNativeName; // "English"
};

// The user-interface languages; a choice takes effect at the next start.
class ILanguageManager
{
public:
    static ILanguageManager *getInstance();

    QList<LanguageInfo> getLanguages() const { return m_lsLanguages; }
    // The stored choice ("Murel/Language"), else the running one.
    QString getSaveLangId() const;
    QString getCurrentLangId() const { return m_strCurrentId; }
    void saveLanguage(const QString &strId);
    // No translation ships, so the list holds English only; tests put
    // their own list here to see the preferences offer a choice.
    void setLanguages(const QList<LanguageInfo> &lsLanguages) { m_lsLanguages = lsLanguages; }

private:
    ILanguageManager();
    QList<LanguageInfo> m_lsLanguages;
    QString m_strCurrentId;
};

struct ThemeInfo {
    QString strId;
    QString strName;
};

// The user-interface themes; a choice takes effect at the next start.
class IThemesManager
{
public:
    static IThemesManager *getInstance();

    QList<ThemeInfo> getThemes() const { return m_lsThemes; }
    QString getSaveThemeId() const;
    QString getCurrentThemeId() const { return m_strCurrentId; }
    void saveThemes(const QString &strId);
    // Makes the stored theme the running one: "light" is the platform's own
    // style and palette, "dark" Fusion with a dark palette. The host calls it
    // once at start.
    void applyStoredTheme();

private:
    IThemesManager();
    QList<ThemeInfo> m_lsThemes;
    QString m_strCurrentId;
};
