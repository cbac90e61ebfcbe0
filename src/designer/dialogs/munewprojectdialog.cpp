#include "dialogs/munewprojectdialog.h"

#include "core/documentmanager.h"
#include "core/idocument.h"
#include "ui/imessagebox.h"
#include "model/util/iutils.h"
#include "model/document/mulocationmanager.h"
#include "model/io/mufilefailure.h"
#include "model/io/mufoldertree.h"
#include "model/io/muprivatefolder.h"
#include "panels/breakpoints/mubreakpointsdialog.h"
#include "core/hostseams.h"
#include "dialogs/mudialogtitlefit.h"
#include "ui/iui.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <cerrno>

#include <sys/stat.h>

namespace {

const QString kProjectSuffix = QStringLiteral(".murel");
// Wide enough for a usual location path.
constexpr int kFormWidth = 526;

struct PresetSize
{
    int nId;
    const char *szLabel;
    int nWidth;
    int nHeight;
};

const PresetSize s_Dimensions[] = {
    {0, QT_TRANSLATE_NOOP("MUNewProjectDialog", "400 x 300"), 400, 300},
    {1, QT_TRANSLATE_NOOP("MUNewProjectDialog", "640 x 480"), 640, 480},
    {2, QT_TRANSLATE_NOOP("MUNewProjectDialog", "720 x 480"), 720, 480},
    {3, QT_TRANSLATE_NOOP("MUNewProjectDialog", "800 x 600"), 800, 600},
    {4, QT_TRANSLATE_NOOP("MUNewProjectDialog", "1024 x 768"), 1024, 768},
    {5, QT_TRANSLATE_NOOP("MUNewProjectDialog", "1080 x 720"), 1080, 720},
    {6, QT_TRANSLATE_NOOP("MUNewProjectDialog", "1920 x 1080"), 1920, 1080},
    {7, "", 0, 0},
};

// Makes the folder strPath and those above it that are missing, the outer
// first; false with the folder that could not be made and why.
bool makeFolders(const QString &strPath, MUFileFailure *pFailure)
{
    const QStringList lsMissing = IUtils::missingFolders(strPath);
    for (auto it = lsMissing.crbegin(); it != lsMissing.crend(); ++it) {
        if (::mkdir(QFile::encodeName(*it).constData(), 0777) != 0 && errno != EEXIST) {
            *pFailure = MUFileFailure::ofErrno(*it, errno);
            return false;
        }
    }
    if (QFileInfo(strPath).isDir())
        return true;
    *pFailure = MUFileFailure::ofErrno(strPath, QFileInfo::exists(strPath) ? EEXIST : ENOENT);
    return false;
}

MUNewProjectDialog::Responder &newProjectResponderSlot()
{
    static MUNewProjectDialog::Responder s_fnResponder;
    return s_fnResponder;
}

QString projectLocation()
{
    return MULocationManager::getInstance()->getHistoryLocation(MULocationManager::ProjectLocation);
}

// A project name names one folder inside the location: no separators, not
// "." or "..".
bool isPlainName(const QString &strBase)
{
    return !strBase.isEmpty() && strBase != QLatin1String(".") && strBase != QLatin1String("..")
        && !strBase.contains(QLatin1Char('/')) && !strBase.contains(QLatin1Char('\\'));
}

} // namespace

MUNewProjectDialog::MUNewProjectDialog(QWidget *parent)
    : ICreateDocumentDlg(parent, Qt::Dialog)
{
    buildForm();
    setWindowTitle(tr("New Project"));
    m_pLineEditName->setText(QStringLiteral("untitled"));
    m_pLineEditLocation->setText(projectLocation());

    auto *pMenu = new QMenu(this);
    for (const PresetSize &preset : s_Dimensions) {
        if (preset.nId == 7)
            break;
        QAction *pAction = pMenu->addAction(tr(preset.szLabel));
        pAction->setData(preset.nId);
    }
    connect(pMenu, &QMenu::triggered, this, &MUNewProjectDialog::onPresetSizeChanged);
    m_pPresetButton->setMenu(pMenu);

    DocumentManager *pManager = DocumentManager::getInstance();
    if (pManager->getHBreakpoints().isEmpty() && pManager->getVBreakpoints().isEmpty()) {
        DocumentManager::BreakpointList lsH;
        DocumentManager::BreakpointList lsV;
        pManager->initBreakpoints(lsH, lsV, true);
        pManager->setHBreakpoints(lsH);
        pManager->setVBreakpoints(lsV);
        pManager->saveSettings();
    }

    m_nPresetWidth = 800;
    m_nPresetHeight = 600;
    setStageSize(800, 600);
    // None of / \ : * ? " < > | in a project name.
    m_pLineEditName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^//\\\\:*?\"<>|]*$")), this));
    m_pLineEditName->selectAll();
    fitToRows();
}

MUNewProjectDialog::MUNewProjectDialog(QWidget *parent, const QString &strTitle, const QString &strName,
                                       const QString &strLocation)
    : ICreateDocumentDlg(parent, Qt::Dialog)
{
    m_bReduced = true;
    buildForm();
    setWindowTitle(strTitle);
    m_pLineEditName->setText(strName);
    m_pLineEditLocation->setText(strLocation.isEmpty() ? projectLocation() : strLocation);
    const QList<QWidget *> lsSizeWidgets = {m_pPresetButton,     m_pWidthSpinbox,      m_pHeightSpinbox,
                                            m_pBlankScenLabel,   m_pBlankSceneSpinbox, m_pWidthLabel,
                                            m_pHeightLabel,      m_pCheckboxResponsive, m_pBreakpointsButton,
                                            m_pSizeLabel};
    for (QWidget *pWidget : lsSizeWidgets)
        pWidget->hide();
    m_pSizeRow->hide();
    m_pResponsiveRow->hide();
    // A form layout keeps spacing for hidden rows: the rows leave the layout.
    auto *pForm = static_cast<QFormLayout *>(layout());
    for (QWidget *pField : {m_pSizeRow, m_pResponsiveRow, static_cast<QWidget *>(m_pBlankSceneSpinbox)}) {
        int nRow = -1;
        QFormLayout::ItemRole eRole;
        pForm->getWidgetPosition(pField, &nRow, &eRole);
        if (nRow < 0)
            continue;
        const QFormLayout::TakeRowResult row = pForm->takeRow(nRow);
        delete row.labelItem;
        delete row.fieldItem;
    }
    fitToRows();
}

void MUNewProjectDialog::fitToRows()
{
    layout()->activate();
    resize(qMax(kFormWidth, sizeHint().width()), sizeHint().height());
    fitWindowToTitle(this);
}

MUNewProjectDialog::~MUNewProjectDialog()
{
    // No name clean-up while the form is taken apart.
    disconnect(m_pLineEditName, &QLineEdit::editingFinished, this, &MUNewProjectDialog::onEditingNameFinished);
}

void MUNewProjectDialog::buildForm()
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    auto *pForm = new QFormLayout;
    m_pLineEditName = new QLineEdit(this);
    m_pLineEditName->setObjectName(QStringLiteral("m_pLineEditName"));
    m_pLineEditName->setToolTip(tr("Name of the project."));
    pForm->addRow(tr("Name"), m_pLineEditName);
    m_pLineEditLocation = new QLineEdit(this);
    m_pLineEditLocation->setObjectName(QStringLiteral("m_pLineEditLocation"));
    m_pLineEditLocation->setToolTip(tr("Location of the project."));
    pForm->addRow(tr("Location"), m_pLineEditLocation);
    m_pBrowseAction = m_pLineEditLocation->addAction(
        IUi::getInstance()->getIcon(QStringLiteral("browser"), IUi::ImageSize16, QStringLiteral(":/designer/images/")),
        QLineEdit::TrailingPosition);
    connect(m_pBrowseAction, &QAction::triggered, this, &MUNewProjectDialog::onBrowseLocation);
    m_bCheckboxUseAsDefault = new QCheckBox(tr("Use as default location"), this);
    m_bCheckboxUseAsDefault->setObjectName(QStringLiteral("m_bCheckboxUseAsDefault"));
    m_bCheckboxUseAsDefault->setToolTip(tr("Make a location to be default every time you create a new project."));
    pForm->addRow(QString(), m_bCheckboxUseAsDefault);

    auto makeSpin = [this](int nMax, int nValue, const QString &strSuffix, const QString &strTip) {
        auto *pSpin = new QSpinBox(this);
        pSpin->setRange(0, nMax);
        pSpin->setValue(nValue);
        pSpin->setSuffix(strSuffix);
        pSpin->setToolTip(strTip);
        return pSpin;
    };
    m_pWidthSpinbox = makeSpin(10000, 800, QStringLiteral("px"), tr("Width of the container in which the document is embedded."));
    m_pHeightSpinbox = makeSpin(10000, 600, QStringLiteral("px"), tr("Height of the container in which the document is embedded."));
    m_pPresetButton = new QPushButton(tr("Preset Sizes"), this);
    m_pPresetButton->setToolTip(tr("Use a preset size to save time and ensure consistency when creating similar projects."));
    m_pWidthSpinbox->setObjectName(QStringLiteral("m_pWidthSpinbox"));
    m_pHeightSpinbox->setObjectName(QStringLiteral("m_pHeightSpinbox"));
    m_pPresetButton->setObjectName(QStringLiteral("m_pPresetButton"));
    m_pWidthLabel = new QLabel(tr("Width"), this);
    m_pWidthLabel->setObjectName(QStringLiteral("m_pWidthLabel"));
    m_pHeightLabel = new QLabel(tr("Height"), this);
    m_pHeightLabel->setObjectName(QStringLiteral("m_pHeightLabel"));
    m_pSizeRow = new QWidget(this);
    m_pSizeRow->setObjectName(QStringLiteral("m_pSizeRow"));
    auto *pSizeRow = new QHBoxLayout(m_pSizeRow);
    pSizeRow->setContentsMargins(0, 0, 0, 0);
    pSizeRow->addWidget(m_pWidthLabel);
    pSizeRow->addWidget(m_pWidthSpinbox, 1);
    pSizeRow->addWidget(m_pHeightLabel);
    pSizeRow->addWidget(m_pHeightSpinbox, 1);
    pSizeRow->addWidget(m_pPresetButton);
    m_pSizeLabel = new QLabel(tr("Size"), this);
    m_pSizeLabel->setObjectName(QStringLiteral("m_pSizeLabel"));
    pForm->addRow(m_pSizeLabel, m_pSizeRow);

    m_pCheckboxResponsive = new QCheckBox(tr("Responsive Layout"), this);
    m_pCheckboxResponsive->setToolTip(tr("Select to create a responsive document."));
    m_pBreakpointsButton = new QPushButton(tr("Breakpoints"), this);
    m_pBreakpointsButton->setToolTip(tr("Add and manage breakpoints before creating the document."));
    m_pResponsiveRow = new QWidget(this);
    m_pResponsiveRow->setObjectName(QStringLiteral("m_pResponsiveRow"));
    auto *pResponsiveRow = new QHBoxLayout(m_pResponsiveRow);
    pResponsiveRow->setContentsMargins(0, 0, 0, 0);
    pResponsiveRow->addWidget(m_pCheckboxResponsive);
    pResponsiveRow->addWidget(m_pBreakpointsButton);
    pResponsiveRow->addStretch(1);
    pForm->addRow(QString(), m_pResponsiveRow);

    m_pBlankSceneSpinbox = makeSpin(1000, 1, QString(), tr("Number of blank scenes you would like to initially create."));
    m_pBlankSceneSpinbox->setObjectName(QStringLiteral("m_pBlankSceneSpinbox"));
    m_pBlankScenLabel = new QLabel(tr("Blank Scene"), this);
    m_pBlankScenLabel->setObjectName(QStringLiteral("m_pBlankScenLabel"));
    pForm->addRow(m_pBlankScenLabel, m_pBlankSceneSpinbox);
    m_pCheckboxResponsive->setObjectName(QStringLiteral("m_pCheckboxResponsive"));
    m_pBreakpointsButton->setObjectName(QStringLiteral("m_pBreakpointsButton"));

    m_pButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pButtonBox->setObjectName(QStringLiteral("m_pButtonBox"));
    connect(m_pButtonBox, &QDialogButtonBox::accepted, this, &MUNewProjectDialog::accept);
    connect(m_pButtonBox, &QDialogButtonBox::rejected, this, &MUNewProjectDialog::reject);
    pForm->addRow(m_pButtonBox);
    setLayout(pForm);

    m_pBreakpointsButton->setEnabled(m_pCheckboxResponsive->isChecked());
    connect(m_pLineEditName, &QLineEdit::editingFinished, this, &MUNewProjectDialog::onEditingNameFinished);
    connect(m_pCheckboxResponsive, &QCheckBox::clicked, this, &MUNewProjectDialog::onEnableResponsive);
    connect(m_pBreakpointsButton, &QPushButton::clicked, this, &MUNewProjectDialog::onShowBreakpointsList);
}

void MUNewProjectDialog::onBrowseLocation()
{
    const QString strFolder =
        IFileDialogProvider::instance()->getExistingDirectory(this, tr("Select Folder"), projectLocation());
    if (!strFolder.isEmpty())
        m_pLineEditLocation->setText(strFolder);
}

void MUNewProjectDialog::onShowBreakpointsList()
{
    // Edits the host's default lists in place; nothing is kept here.
    MUBreakpointsDialog dialog(this, Qt::Dialog | Qt::WindowCloseButtonHint);
    dialog.setModal(true);
    dialog.exec();
}

void MUNewProjectDialog::onPresetSizeChanged(QAction *pAction)
{
    if (pAction)
        onPresetSize(pAction->data().toInt());
}

int MUNewProjectDialog::run()
{
    const Responder fnResponder = newProjectResponderSlot();
    if (!fnResponder)
        return exec();
    setResult(QDialog::Rejected);
    if (!fnResponder(*this))
        return QDialog::Rejected;
    // The same checks as a person's OK; a refusal has nobody to try again.
    accept();
    return result();
}

void MUNewProjectDialog::setResponder(Responder fnResponder)
{
    newProjectResponderSlot() = std::move(fnResponder);
}

bool MUNewProjectDialog::hasResponder()
{
    return bool(newProjectResponderSlot());
}

QString MUNewProjectDialog::getDocumentFileName() const
{
    QString strFile = m_pLineEditName->text();
    if (!strFile.endsWith(kProjectSuffix))
        strFile += kProjectSuffix;
    const QString strBase = QFileInfo(strFile).completeBaseName();
    QDir dir(m_pLineEditLocation->text());
    if (!isPlainName(strFile) || !isPlainName(strBase) || !dir.exists() || !dir.mkpath(strBase) || !dir.cd(strBase))
        return QString();
    return dir.absoluteFilePath(strFile);
}

int MUNewProjectDialog::getWidth() const { return m_pWidthSpinbox->value(); }
int MUNewProjectDialog::getHeight() const { return m_pHeightSpinbox->value(); }
int MUNewProjectDialog::getBlankSceneNum() const { return m_pBlankSceneSpinbox->value(); }
bool MUNewProjectDialog::isInitResponsive() const { return m_pCheckboxResponsive->isChecked(); }
QString MUNewProjectDialog::getProjectName() const { return m_pLineEditName->text(); }
void MUNewProjectDialog::setProjectName(const QString &strName) { m_pLineEditName->setText(strName); }
QString MUNewProjectDialog::getLocation() const { return m_pLineEditLocation->text(); }
void MUNewProjectDialog::setLocation(const QString &strLocation) { m_pLineEditLocation->setText(strLocation); }
void MUNewProjectDialog::setUseAsDefault(bool bUse) { m_bCheckboxUseAsDefault->setChecked(bUse); }
void MUNewProjectDialog::setBlankSceneNum(int nScenes) { m_pBlankSceneSpinbox->setValue(nScenes); }

void MUNewProjectDialog::setStageSize(int nWidth, int nHeight)
{
    m_pWidthSpinbox->setValue(nWidth);
    m_pHeightSpinbox->setValue(nHeight);
}

void MUNewProjectDialog::setInitResponsive(bool bResponsive)
{
    m_pCheckboxResponsive->setChecked(bResponsive);
    onEnableResponsive();
}

void MUNewProjectDialog::onEditingNameFinished()
{
    QString strName = m_pLineEditName->text().trimmed();
    if (strName.endsWith(kProjectSuffix))
        strName = QFileInfo(strName).completeBaseName().trimmed() + kProjectSuffix;
    m_pLineEditName->setText(strName);
}

void MUNewProjectDialog::onPresetSize(int nId)
{
    for (const PresetSize &preset : s_Dimensions) {
        if (preset.nId == nId && preset.nId != 7) {
            m_nPresetWidth = preset.nWidth;
            m_nPresetHeight = preset.nHeight;
        }
    }
    setStageSize(m_nPresetWidth, m_nPresetHeight);
}

void MUNewProjectDialog::onEnableResponsive()
{
    m_pBreakpointsButton->setEnabled(m_pCheckboxResponsive->isChecked());
}

bool MUNewProjectDialog::checkOpeningDocument(const QString &strPath) const
{
    const QString strCanonical = QFileInfo(strPath).canonicalFilePath();
    if (strCanonical.isEmpty())
        return false;
    const QList<IDocument *> lsDocuments = DocumentManager::getInstance()->getDocuments();
    for (IDocument *pDocument : lsDocuments) {
        if (pDocument && QFileInfo(pDocument->getFileName()).canonicalFilePath() == strCanonical)
            return true;
    }
    return false;
}

void MUNewProjectDialog::accept()
{
    m_bReplacesProject = false;
    m_strDefaultLocation.clear();
    const QString strTitle = QStringLiteral("Murel");
    const QString strLocation = m_pLineEditLocation->text();
    const QFileInfo location(strLocation);
    if (strLocation.isEmpty() || (location.exists() ? !location.isDir() : !location.isAbsolute())) {
        MUFileFailure::ofErrno(strLocation, location.exists() ? ENOTDIR : ENOENT)
            .told(tr("The selected directory doesn't exist."))
            .report();
        return;
    }
    // A name of the form of the editor's own files is refused before any
    // folder is made: nothing of the author's may look like them.
    const QString strTyped = m_pLineEditName->text();
    const QString strTypedBase =
        strTyped.endsWith(kProjectSuffix) ? QFileInfo(strTyped).completeBaseName() : strTyped;
    if (MUPrivateFolder::isReservedName(strTypedBase)) {
        IMessageBox::warning(this, strTitle, MUPrivateFolder::reservedNameMessage(strTypedBase));
        return;
    }
    // A folder typed that is not there yet is made when the author agrees.
    if (!location.exists()) {
        if (IMessageBox::question(this, strTitle,
                                  tr("The folder \"%1\" does not exist.\nDo you want to create it?")
                                      .arg(QDir::toNativeSeparators(strLocation)),
                                  QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No), QMessageBox::Yes)
            != QMessageBox::Yes)
            return;
        const QStringList lsMissing = IUtils::missingFolders(strLocation);
        MUFileFailure failure;
        if (!makeFolders(strLocation, &failure)) {
            failure.told(tr("Could not create folder to store project files.")).report();
            return;
        }
        m_lsMadeFolders = lsMissing + m_lsMadeFolders;
    }
    const QString strName = m_pLineEditName->text();
    const QString strBase = strName.endsWith(kProjectSuffix) ? QFileInfo(strName).completeBaseName() : strName;
    QDir dir(strLocation);
    // An empty or dotted name would put the project in the location itself
    // or above it.
    const QStringList lsMissing =
        isPlainName(strBase) ? IUtils::missingFolders(dir.filePath(strBase)) : QStringList();
    MUFileFailure folderFailure{QString(), dir.filePath(strName), tr("No folder can have that name.")};
    if (!isPlainName(strName) || !isPlainName(strBase) || !makeFolders(dir.filePath(strBase), &folderFailure)
        || !dir.cd(strBase)) {
        folderFailure.told(tr("Could not create folder to store project files.")).report();
        return;
    }
    m_lsMadeFolders = lsMissing + m_lsMadeFolders;
    const QString strFile = strName.endsWith(kProjectSuffix) ? strName : strName + kProjectSuffix;
    const QString strPath = dir.absoluteFilePath(strFile);
    if (QFileInfo::exists(strPath)) {
        if (IMessageBox::question(this, strTitle,
                                  tr("The folder contains an existing project.\nDo you want to overwrite it?"),
                                  QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No), QMessageBox::Yes)
            != QMessageBox::Yes)
            return;
        if (checkOpeningDocument(strPath)) {
            IMessageBox::warning(this, strTitle, tr("Could not overwrite an opening project."));
            return;
        }
        m_bReplacesProject = m_bReplaceLater;
    }
    if (QFileInfo::exists(strPath) && !m_bReplaceLater) {
        // Below the project's folder, never through a link: a link at one
        // of the names goes itself.
        const QString strBackup = strBase + QStringLiteral(".murelbak");
        const QString strResFolder = strBase + QStringLiteral("_res");
        const QString strFolder = dir.absolutePath();
        auto there = [&dir](const QString &strName) {
            return QFileInfo::exists(dir.absoluteFilePath(strName)) || QFileInfo(dir.absoluteFilePath(strName)).isSymLink();
        };
        MUFileFailure failure;
        if (!MUFolderTree::removeFile(strFolder, strFile, &failure)
            || (there(strBackup) && !MUFolderTree::removeFile(strFolder, strBackup, &failure))
            || (there(strResFolder) && !MUFolderTree::remove(strFolder, strResFolder, &failure))) {
            failure.told(tr("Unable to overwrite an existing project.")).report();
            return;
        }
    }
    // A project that its caller completes later (an import) keeps the
    // default until it is there.
    m_strDefaultLocation = m_bCheckboxUseAsDefault->isChecked() ? strLocation : QString();
    if (!m_bReplaceLater && !m_strDefaultLocation.isEmpty())
        MULocationManager::getInstance()->keepProjectLocation(m_strDefaultLocation);
    QDialog::accept();
}
