#include "dialogs/mugeneraloptiontab.h"

#include "core/documentmanager.h"
#include "core/hostseams.h"
#include "core/ilanguagemanager.h"
#include "core/ithemesmanager.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mulocationmanager.h"
#include "ui/imessagebox.h"
#include "ui/iui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const char *const kAutoUpdate = "Murel/AutoUpdate";

QString storedLocation()
{
    return MULocationManager::getInstance()->getHistoryLocation(MULocationManager::ProjectLocation);
}
} // namespace

MUGeneralOptionTab::MUGeneralOptionTab(QWidget *parent)
    : IOptionPage(parent)
{
    setObjectName(QStringLiteral("OptionsGeneralUI"));
    auto *pLayout = new QVBoxLayout(this);

    auto *pLanguageGroup = new QGroupBox(tr("Language && Theme"), this);
    auto *pLanguageForm = new QFormLayout(pLanguageGroup);
    m_pCbLanguage = new QComboBox(pLanguageGroup);
    m_pCbLanguage->setObjectName(QStringLiteral("m_pCbLanguage"));
    m_pCbLanguage->setView(new QListView(m_pCbLanguage));
    pLanguageForm->addRow(tr("Language"), m_pCbLanguage);
    m_pThemesCbb = new QComboBox(pLanguageGroup);
    m_pThemesCbb->setObjectName(QStringLiteral("m_pThemesCbb"));
    m_pThemesCbb->setView(new QListView(m_pThemesCbb));
    pLanguageForm->addRow(tr("Theme"), m_pThemesCbb);
    pLayout->addWidget(pLanguageGroup);

    auto *pLocationGroup = new QGroupBox(tr("Project Location"), this);
    auto *pLocationForm = new QFormLayout(pLocationGroup);
    m_pLineEditLocation = new QLineEdit(pLocationGroup);
    m_pLineEditLocation->setObjectName(QStringLiteral("m_pLineEditLocation"));
    pLocationForm->addRow(tr("Default Location"), m_pLineEditLocation);
    pLayout->addWidget(pLocationGroup);

    auto *pBackupGroup = new QGroupBox(tr("Backup"), this);
    auto *pBackupLayout = new QVBoxLayout(pBackupGroup);
    m_pCheckBoxBackup = new QCheckBox(tr("Enable Auto-Backup"), pBackupGroup);
    m_pCheckBoxBackup->setObjectName(QStringLiteral("m_pCheckBoxBackup"));
    pBackupLayout->addWidget(m_pCheckBoxBackup);
    auto *pIntervalRow = new QHBoxLayout;
    pIntervalRow->addWidget(new QLabel(tr("Automatically create backup every"), pBackupGroup));
    m_pSpinBackup = new QSpinBox(pBackupGroup);
    m_pSpinBackup->setObjectName(QStringLiteral("m_pSpinBackup"));
    m_pSpinBackup->setRange(1, 36000);
    pIntervalRow->addWidget(m_pSpinBackup);
    pIntervalRow->addWidget(new QLabel(tr("minutes"), pBackupGroup));
    pIntervalRow->addStretch(1);
    pBackupLayout->addLayout(pIntervalRow);
    pLayout->addWidget(pBackupGroup);

    auto *pUpdateGroup = new QGroupBox(tr("Automatic Updates"), this);
    auto *pUpdateLayout = new QVBoxLayout(pUpdateGroup);
    m_pcheckBoxAutoUpdate = new QCheckBox(tr("Automatically check for updates"), pUpdateGroup);
    m_pcheckBoxAutoUpdate->setObjectName(QStringLiteral("m_pcheckBoxAutoUpdate"));
    pUpdateLayout->addWidget(m_pcheckBoxAutoUpdate);
    pLayout->addWidget(pUpdateGroup);
    pLayout->addStretch(1);

    connect(m_pCbLanguage, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MUGeneralOptionTab::onLanguageChanged);
    connect(m_pThemesCbb, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MUGeneralOptionTab::onThemesChanged);

    m_pBrowseAction = m_pLineEditLocation->addAction(
        IUi::getInstance()->getIcon(QStringLiteral("browser"), IUi::ImageSize16, QStringLiteral(":/designer/images/")),
        QLineEdit::TrailingPosition);
    connect(m_pBrowseAction, &QAction::triggered, this, &MUGeneralOptionTab::onBrowseLocation);
    connect(m_pLineEditLocation, &QLineEdit::textChanged, this, &MUGeneralOptionTab::onLocationChanged);

    connect(m_pCheckBoxBackup, &QCheckBox::clicked, this, [this](bool bChecked) {
        m_pSpinBackup->setEnabled(bChecked);
        emit dataChanged();
    });
    connect(m_pSpinBackup, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { emit dataChanged(); });
    connect(m_pcheckBoxAutoUpdate, &QCheckBox::clicked, this, [this] { emit dataChanged(); });
}

void MUGeneralOptionTab::initValues()
{
    if (m_bLoaded)
        return;
    {
        const QSignalBlocker blocker(m_pCbLanguage);
        m_pCbLanguage->clear();
        ILanguageManager *pLanguages = ILanguageManager::getInstance();
        const QString strSaved = pLanguages->getSaveLangId();
        for (const LanguageInfo &info : pLanguages->getLanguages()) {
            m_pCbLanguage->addItem(
                QStringLiteral("%1 (%2) \t%3").arg(info.strNativeName, info.strName, info.strId), info.strId);
            if (info.strId == strSaved)
                m_pCbLanguage->setCurrentIndex(m_pCbLanguage->count() - 1);
        }
    }
    {
        const QSignalBlocker blocker(m_pThemesCbb);
        m_pThemesCbb->clear();
        IThemesManager *pThemes = IThemesManager::getInstance();
        const QString strSaved = pThemes->getSaveThemeId();
        for (const ThemeInfo &info : pThemes->getThemes()) {
            m_pThemesCbb->addItem(info.strName, info.strId);
            if (info.strId == strSaved)
                m_pThemesCbb->setCurrentIndex(m_pThemesCbb->count() - 1);
        }
    }
    m_pLineEditLocation->setText(storedLocation());
    {
        const QSignalBlocker blockBox(m_pCheckBoxBackup);
        const QSignalBlocker blockSpin(m_pSpinBackup);
        DocumentManager *pManager = DocumentManager::getInstance();
        m_pSpinBackup->setEnabled(true);
        m_pCheckBoxBackup->setChecked(pManager->isAutobackupEnabled());
        m_pSpinBackup->setValue(pManager->getAutobackupTimeout() / 60);
        if (!pManager->isAutobackupEnabled())
            m_pSpinBackup->setEnabled(false);
    }
    {
        const QSignalBlocker blocker(m_pcheckBoxAutoUpdate);
        if (QSettings *pSettings = ExtensionSystem::PluginManager::settings())
            m_pcheckBoxAutoUpdate->setChecked(pSettings->value(QLatin1String(kAutoUpdate), true).toBool());
    }
    m_bLoaded = true;
}

void MUGeneralOptionTab::saveChanges()
{
    ILanguageManager::getInstance()->saveLanguage(m_pCbLanguage->currentData().toString());
    IThemesManager::getInstance()->saveThemes(m_pThemesCbb->currentData().toString());
    IOptionPage::saveChanges();

    const QString strLocation = m_pLineEditLocation->text();
    if (!strLocation.isEmpty()) {
        MULocationManager *pLocations = MULocationManager::getInstance();
        pLocations->setHistoryLocation(MULocationManager::ProjectLocation, strLocation);
        pLocations->saveSettings();
    }

    DocumentManager *pManager = DocumentManager::getInstance();
    const bool bWasOn = pManager->isAutobackupEnabled();
    const bool bOn = m_pCheckBoxBackup->isChecked();
    const int nSeconds = m_pSpinBackup->value() * 60;
    if (bWasOn != bOn || pManager->getAutobackupTimeout() != nSeconds) {
        pManager->setAutoBackupEnabled(bOn);
        pManager->setAutobackupTimeout(nSeconds);
        pManager->saveSettings();
        for (IDocument *pDocument : pManager->getDocuments()) {
            if (bWasOn)
                pManager->stopWaitingBackup(pDocument);
            if (bOn)
                pManager->startWaitingBackup(pDocument);
        }
    }

    if (QSettings *pSettings = ExtensionSystem::PluginManager::settings())
        pSettings->setValue(QLatin1String(kAutoUpdate), m_pcheckBoxAutoUpdate->isChecked());
    m_bLoaded = false;
}

void MUGeneralOptionTab::discardChanges()
{
    m_bLoaded = false;
}

void MUGeneralOptionTab::onLanguageChanged(int nIndex)
{
    Q_UNUSED(nIndex)
    emit dataChanged();
    if (m_pCbLanguage->currentData().toString() != ILanguageManager::getInstance()->getCurrentLangId())
        tellNextRun(tr("The language change will take effect from the next run."));
}

void MUGeneralOptionTab::onThemesChanged(int nIndex)
{
    Q_UNUSED(nIndex)
    emit dataChanged();
    if (m_pThemesCbb->currentData().toString() != IThemesManager::getInstance()->getCurrentThemeId())
        tellNextRun(tr("The theme change will take effect from the next run."));
}

void MUGeneralOptionTab::tellNextRun(const QString &strText)
{
    // Shown once the list that made the choice has closed, over the dialog:
    // a box opened from inside the list's own click could come up behind
    // the dialog under a window manager and then take the dialog's OK.
    QTimer::singleShot(0, this, [this, strText] {
        IMessageBox::information(window(), QCoreApplication::applicationName(), strText);
        window()->activateWindow();
    });
}

void MUGeneralOptionTab::onBrowseLocation()
{
    const QString strFolder = IFileDialogProvider::instance()->getExistingDirectory(
        this, tr("Select Location"), m_pLineEditLocation->text());
    if (!strFolder.isEmpty() && strFolder != m_pLineEditLocation->text()) {
        m_pLineEditLocation->setText(strFolder);
        emit dataChanged();
    }
}

void MUGeneralOptionTab::onLocationChanged(const QString &text)
{
    if (text != storedLocation())
        emit dataChanged();
}
