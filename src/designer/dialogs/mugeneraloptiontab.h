#pragma once

#include "core/ioptionpage.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The General preferences: language and theme (next start), the default
// project location, automatic backup and the update check. Each value
// belongs to another owner; the page reads them when shown and writes them
// back on save.
class MUGeneralOptionTab : public IOptionPage
{
    Q_OBJECT
public:
    explicit MUGeneralOptionTab(QWidget *parent = nullptr);

    void initValues() override;
    void saveChanges() override;
    void discardChanges() override;

    bool isLoaded() const { return m_bLoaded; }

    QComboBox *m_pCbLanguage = nullptr;
    QComboBox *m_pThemesCbb = nullptr;
    QLineEdit *m_pLineEditLocation = nullptr;
    QAction *m_pBrowseAction = nullptr;
    QCheckBox *m_pCheckBoxBackup = nullptr;
    QSpinBox *m_pSpinBackup = nullptr;
    QCheckBox *m_pcheckBoxAutoUpdate = nullptr;

public slots:
    void onLanguageChanged(int nIndex);
    void onThemesChanged(int nIndex);
    void onBrowseLocation();
    void onLocationChanged(const QString &text);

private:
    // Says, after the choice is complete, that it takes effect at the next start.
    void tellNextRun(const QString &strText);

    bool m_bLoaded = false;
};
