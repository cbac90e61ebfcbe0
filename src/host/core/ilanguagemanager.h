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

private:
    IThemesManager();
    QList<ThemeInfo> m_lsThemes;
    QString m_strCurrentId;
};
