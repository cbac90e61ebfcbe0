/*
 * Builds and drives the inspector page for audio and video elements: source, duration, volume and
 * four playback flags. A refresh reads the selected media into agreements, fills the widgets while
 * their signals are disconnected, and records the common resource and kind, which the two source
 * buttons depend on. Edits run the other way: a widget signal builds one command with an action
 * per matching element and hands it to processCommand. Importing a file first adds a new resource
 * to the document's manager, then follows the same path as picking an existing one.
 */
#include "inspector/mumediaelementpage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "core/hostseams.h"
#include "inspector/muinspectorresourcepicker.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/elements/mumedia.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/mucopyprogressdialog.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muslider.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>

#include <cmath>

using namespace MULayoutPage;
using Id = MUElementCommandAction;

namespace {

MUMedia *mediaOf(MUElement *pElement)
{
    // Gives null for an element of another class, which the loops below use to skip it.
    return qobject_cast<MUMedia *>(pElement);
}

template <typename T>
MUElementCommandAction *mediaAction(int nId, MUDocument *pDocument, MUElement *pElement, const T &value)
{
    // The element comes first and the new value second, two parameters as announced to the
    // constructor. The value reaches MUCmdParam in its own type, double for the volume and bool
    // for the flags.
    auto *pAction = new MUElementCommandAction(static_cast<Id::ElementActionId>(nId), pDocument, 2, false);
    pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(value);
    return pAction;
}

} // namespace

// Lays the form out on a grid of four columns. Every text is looked up in the "DODAMediaUI"
// context, so a new text needs that same context to be translated.
void Ui_DODAMediaUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("DODAMediaUI"));
    pForm->setWindowTitle(QCoreApplication::translate("DODAMediaUI", "Media"));
    // Set on the form, the look reaches every tool button inside it, so the key button below needs
    // no sheet of its own. Another tool button added here would get the key image too.
    pForm->setStyleSheet(keyframeButtonStyle());
    auto *pGrid = new QGridLayout(pForm);
    auto *pSource = new QLabel(QCoreApplication::translate("DODAMediaUI", "Source"), pForm);
    pSource->setObjectName(QStringLiteral("label_3"));
    m_pNameLineEdit = new QLineEdit(pForm);
    m_pNameLineEdit->setObjectName(QStringLiteral("m_pNameLineEdit"));
    // Shows the resource's name only; the source is changed through the two buttons below.
    m_pNameLineEdit->setReadOnly(true);
    pGrid->addWidget(pSource, 0, 0);
    pGrid->addWidget(m_pNameLineEdit, 0, 1, 1, 3);
    auto *pButtons = new QHBoxLayout();
    pButtons->addStretch(1);
    m_pFromResourceBtn = new QPushButton(QCoreApplication::translate("DODAMediaUI", "From Resources"), pForm);
    m_pFromResourceBtn->setObjectName(QStringLiteral("m_pFromResourceBtn"));
    m_pFromResourceBtn->setFocusPolicy(Qt::NoFocus);
    m_pFromFileBtn = new QPushButton(QCoreApplication::translate("DODAMediaUI", "From File"), pForm);
    m_pFromFileBtn->setObjectName(QStringLiteral("m_pFromFileBtn"));
    m_pFromFileBtn->setFocusPolicy(Qt::NoFocus);
    pButtons->addWidget(m_pFromResourceBtn);
    pButtons->addWidget(m_pFromFileBtn);
    pGrid->addLayout(pButtons, 1, 0, 1, 4);
    auto *pLine = new QFrame(pForm);
    pLine->setObjectName(QStringLiteral("line"));
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);
    pGrid->addWidget(pLine, 2, 0, 1, 4);
    auto *pDuration = new QLabel(QCoreApplication::translate("DODAMediaUI", "Duration"), pForm);
    pDuration->setObjectName(QStringLiteral("label"));
    m_pDurationLabel = new QLabel(QStringLiteral("00:00:00"), pForm);
    m_pDurationLabel->setObjectName(QStringLiteral("m_pDurationLabel"));
    m_pDurationLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pGrid->addWidget(pDuration, 3, 0);
    pGrid->addWidget(m_pDurationLabel, 3, 1, 1, 3);
    auto *pVolume = new QLabel(QCoreApplication::translate("DODAMediaUI", "Volume"), pForm);
    pVolume->setObjectName(QStringLiteral("label_2"));
    m_pAddKeyFrameVolume = createKeyframeButton(pForm, QStringLiteral("m_pAddKeyFrameVolume"));
    auto *pVolumeRow = new QHBoxLayout();
    pVolumeRow->setContentsMargins(0, 0, 0, 0);
    m_pVolumeSlider = new MUSlider(pForm);
    m_pVolumeSlider->setObjectName(QStringLiteral("m_pVolumeSlider"));
    m_pVolumeSlider->setOrientation(Qt::Horizontal);
    // Slider and spin box both work in whole percent, while the element stores a fraction.
    // updateCurrentValue multiplies by 100 and onVolumeChanged divides by it, so the ranges here
    // must change together with those two.
    m_pVolumeSlider->setRange(0, 100);
    m_pVolumeSpinBox = new MUSpinBox(pForm);
    m_pVolumeSpinBox->setObjectName(QStringLiteral("m_pVolumeSpinBox"));
    m_pVolumeSpinBox->setRange(0, 100);
    m_pVolumeSpinBox->setSuffix(QStringLiteral("%"));
    m_pVolumeSpinBox->setMinimumWidth(60);
    // Without keyboard tracking a typed 75 reports one change when the entry is finished, instead
    // of a 7 followed by a 75, each with its own command.
    m_pVolumeSpinBox->setKeyboardTracking(false);
    pVolumeRow->addWidget(m_pVolumeSlider);
    pVolumeRow->addWidget(m_pVolumeSpinBox);
    pGrid->addWidget(pVolume, 4, 0);
    pGrid->addWidget(m_pAddKeyFrameVolume, 4, 1);
    pGrid->addLayout(pVolumeRow, 4, 2, 1, 2);
    // Each box covers two columns, so two fit in a row. The text is translated in here from a
    // variable, which is why the calls wrap their literals in QT_TRANSLATE_NOOP: that is how the
    // translation tools find them.
    auto makeBox = [&](const char *pszName, const char *pszText, int nRow, int nColumn) {
        auto *pBox = new QCheckBox(QCoreApplication::translate("DODAMediaUI", pszText), pForm);
        pBox->setObjectName(QLatin1String(pszName));
        pBox->setFocusPolicy(Qt::NoFocus);
        pGrid->addWidget(pBox, nRow, nColumn, 1, nColumn == 0 ? 2 : 2);
        return pBox;
    };
    m_pAutoplayCBox = makeBox("m_pAutoplayCBox", QT_TRANSLATE_NOOP("DODAMediaUI", "Autoplay"), 5, 0);
    m_pLoopCBox = makeBox("m_pLoopCBox", QT_TRANSLATE_NOOP("DODAMediaUI", "Loop"), 5, 2);
    m_pControlsCBox = makeBox("m_pControlsCBox", QT_TRANSLATE_NOOP("DODAMediaUI", "Controls"), 6, 0);
    m_pPreloadCBox = makeBox("m_pPreloadCBox", QT_TRANSLATE_NOOP("DODAMediaUI", "Preload"), 6, 2);
    // The empty row below the boxes takes the spare height and keeps the rows above together at
    // the top.
    pGrid->setRowStretch(7, 1);
    // The buttons and check boxes take no focus, so Tab goes from the name to the slider to the
    // spin box.
    QWidget::setTabOrder(m_pNameLineEdit, m_pVolumeSlider);
    QWidget::setTabOrder(m_pVolumeSlider, m_pVolumeSpinBox);
}

MUMediaElementPage::MUMediaElementPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    // The widgets must exist before the connections below can use their pointers.
    ui.setupUi(this);
    connectValueChangedSignals();
    // Made once and left in place during a refresh: setting values never emits clicked, so these
    // need no silencing.
    connect(ui.m_pFromResourceBtn, &QPushButton::clicked, this, &MUMediaElementPage::onSourceFromResourceBtnClicked);
    connect(ui.m_pFromFileBtn, &QPushButton::clicked, this, &MUMediaElementPage::onSourceFromFileBtnClicked);
    connectAddKeyframe(ui.m_pAddKeyFrameVolume, &QToolButton::clicked, MU::PropVolume);
}

MUMediaElementPage::~MUMediaElementPage()
{
    // The child widgets are deleted later, by the QWidget base destructor, when this part of the
    // object is already gone. Their value signals are therefore cut first.
    disconnectValueChangedSignals();
}

void MUMediaElementPage::connectValueChangedSignals()
{
    // Dropping the earlier connections first means a repeated call cannot leave a slot connected
    // twice, which would make two commands per change.
    disconnectValueChangedSignals();
    // Both volume controls lead to the same slot, which does not copy the value to the other one;
    // updateCurrentValue sets the pair. The last two connections tell the base page that a typed
    // entry or a slider drag has ended.
    m_lsConnections << connect(ui.m_pVolumeSlider, &QSlider::valueChanged, this, &MUMediaElementPage::onVolumeChanged)
                    << connect(ui.m_pVolumeSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                               &MUMediaElementPage::onVolumeChanged)
                    << connect(ui.m_pAutoplayCBox, &QCheckBox::toggled, this, &MUMediaElementPage::onSelectAutoplay)
                    << connect(ui.m_pLoopCBox, &QCheckBox::toggled, this, &MUMediaElementPage::onSelectLoop)
                    << connect(ui.m_pControlsCBox, &QCheckBox::toggled, this, &MUMediaElementPage::onSelectControls)
                    << connect(ui.m_pPreloadCBox, &QCheckBox::toggled, this, &MUMediaElementPage::onSelectPreload)
                    << connect(ui.m_pVolumeSpinBox, &QSpinBox::editingFinished, this,
                               &MUAbstractInspectorPage::onResetWidgetCmdSrc)
                    << connect(ui.m_pVolumeSlider, &QSlider::sliderReleased, this,
                               &MUAbstractInspectorPage::onResetWidgetCmdSrc);
}

QString MUMediaElementPage::durationText(int nMilliseconds)
{
    // 3725042 ms gives 3725 seconds with 42 ms left and 62 minutes, shown as 01:02:05.042. The
    // field widths are minimums, so 100 hours or more simply take another digit.
    const int nSeconds = nMilliseconds / 1000;
    const int nMillis = nMilliseconds - 1000 * nSeconds;
    const int nMinutes = nSeconds / 60;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(nMinutes / 60, 2, 10, QLatin1Char('0'))
        .arg(nMinutes % 60, 2, 10, QLatin1Char('0'))
        .arg(nSeconds % 60, 2, 10, QLatin1Char('0'))
        .arg(nMillis, 3, 10, QLatin1Char('0'));
}

void MUMediaElementPage::updateCurrentValue()
{
    MUAgreement<QString> duration;
    MUAgreement<int> volume, type;
    MUAgreement<bool> autoplay, loop, controls, preload;
    MUAgreement<MUResource *> resource;
    // Elements that are not media are passed over and so do not disturb the agreement of the
    // others. With no media selected, nothing agrees and the page shows its empty state.
    for (MUElement *pElement : getSelectedElements()) {
        MUMedia *pMedia = mediaOf(pElement);
        if (!pMedia)
            continue;
        duration.add(durationText(pMedia->getDuration()));
        // Rounding matters because 0.29 * 100 is slightly below 29 in floating point and would be
        // cut to 28. Agreement is judged on the percent shown, so 0.499 and 0.501 both count as
        // 50.
        volume.add(int(std::round(pMedia->getVolume() * 100)));
        autoplay.add(pMedia->isAutoplay());
        loop.add(pMedia->isLoop());
        controls.add(pMedia->hasControls());
        preload.add(pMedia->isPreload());
        resource.add(pMedia->getMediaResource());
        type.add(pMedia->getType());
    }
    // From here until the reconnection at the end, the setters below must not reach the slots.
    // Otherwise merely showing a selection would send commands that change it.
    disconnectValueChangedSignals();
    // Null stands for differing resources as well as for none at all, and the name field is empty
    // in both cases.
    m_pCommonResource = resource.agreed() ? resource.value : nullptr;
    ui.m_pNameLineEdit->setText(m_pCommonResource ? m_pCommonResource->getName() : QString());
    const bool bKind = type.agreed() && (type.value == MU::ElementAudio || type.value == MU::ElementVideo);
    // The element type is translated into the resource type the picker and the import need. Audio
    // and video selected together give -1, which disables both source buttons and is refused again
    // by their slots.
    m_nKind = bKind ? (type.value == MU::ElementVideo ? MUResource::ResourceVideo : MUResource::ResourceAudio) : -1;
    ui.m_pFromResourceBtn->setEnabled(bKind);
    ui.m_pFromFileBtn->setEnabled(bKind);
    ui.m_pDurationLabel->setText(duration.agreed() ? duration.value : QString());
    if (volume.agreed()) {
        ui.m_pVolumeSlider->setValue(volume.value);
        ui.m_pVolumeSpinBox->setValue(volume.value);
    } else {
        // For differing volumes the slider has no mixed state and rests at 0, while the spin box
        // shows its unspecified value.
        ui.m_pVolumeSlider->setValue(0);
        ui.m_pVolumeSpinBox->setUnSpecifiedValue();
    }
    // A box is checked only when all selected media have the flag on. If one element has autoplay
    // and another does not, the box is unchecked and the next click turns it on for both.
    ui.m_pAutoplayCBox->setChecked(autoplay.agreed() && autoplay.value);
    ui.m_pLoopCBox->setChecked(loop.agreed() && loop.value);
    ui.m_pControlsCBox->setChecked(controls.agreed() && controls.value);
    ui.m_pPreloadCBox->setChecked(preload.agreed() && preload.value);
    connectValueChangedSignals();
}

void MUMediaElementPage::onVolumeChanged(int nVolume)
{
    MUDocument *pDocument = getDocument();
    const QList<MUElement *> lsElements = getSelectedElements();
    // Leaves before the command is created, so there is nothing to clean up.
    if (!pDocument || lsElements.isEmpty())
        return;
    // 75 on the control becomes 0.75 for the element.
    const double dVolume = nVolume / 100.0;
    auto *pCommand = new MUCommand(pDocument, tr("Change Media Volume"), this, nullptr);
    for (MUElement *pElement : lsElements) {
        if (!mediaOf(pElement))
            continue;
        pCommand->addAction(mediaAction(Id::ChangeMediaVolume, pDocument, pElement, dVolume));
        // The keyframe gets the same fraction as the action above, not the percent, and goes into
        // the same command.
        addKeyframe(pElement, MU::PropVolume, pCommand, LayoutKey(-1, -1), dVolume, true);
    }
    // Asked only after the loop, because the answer depends on everything the loop has put into
    // the command.
    if (pCommand->holdsOnlyBuildSteps())
        pCommand->revertBuildSteps();
    // The sender is the slider or the spin box that was moved. Called directly rather than through
    // a signal, this would pass null.
    processCommand(pCommand, qobject_cast<QWidget *>(sender()));
}

// Common path of the four check boxes; they differ only in action id and command text. The new
// state goes to every selected media element, including those that already have it. No source
// widget goes along, unlike for the volume, where one drag can send many values.
void MUMediaElementPage::changeFlag(int nActionId, const QString &strText, bool bChecked)
{
    MUDocument *pDocument = getDocument();
    const QList<MUElement *> lsElements = getSelectedElements();
    if (!pDocument || lsElements.isEmpty())
        return;
    auto *pCommand = new MUCommand(pDocument, strText, this, nullptr);
    for (MUElement *pElement : lsElements) {
        if (mediaOf(pElement))
            pCommand->addAction(mediaAction(nActionId, pDocument, pElement, bChecked));
    }
    processCommand(pCommand);
}

void MUMediaElementPage::onSelectAutoplay(bool bChecked)
{
    changeFlag(Id::ChangeMediaAutoplay, tr("Change Media Autoplay"), bChecked);
}

void MUMediaElementPage::onSelectLoop(bool bChecked)
{
    changeFlag(Id::ChangeMediaLoop, tr("Change Media Loop"), bChecked);
}

void MUMediaElementPage::onSelectControls(bool bChecked)
{
    changeFlag(Id::ChangeMediaControls, tr("Change Media Controls"), bChecked);
}

void MUMediaElementPage::onSelectPreload(bool bChecked)
{
    changeFlag(Id::ChangeMediaPreload, tr("Change Media Preload"), bChecked);
}

// Completes and processes a command that the caller created and may already have filled, so the
// element actions land behind the caller's own. The caller must have checked m_nKind: any value
// other than video is treated as audio here.
void MUMediaElementPage::setMediaResource(MUResource *pResource, MUCommand *pCommand)
{
    const int nType = m_nKind == MUResource::ResourceVideo ? MU::ElementVideo : MU::ElementAudio;
    for (MUElement *pElement : getSelectedElements()) {
        // Only elements of the kind being replaced are changed, which also skips selected elements
        // that are not media.
        if (pElement->getType() != nType)
            continue;
        auto *pAction = new MUElementCommandAction(Id::ChangeMediaResource, getDocument(), 2, false);
        pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(pResource, false);
        pCommand->addAction(pAction);
    }
    processCommand(pCommand);
}

void MUMediaElementPage::onSourceFromResourceBtnClicked()
{
    MUDocument *pDocument = getDocument();
    // m_nKind is -1 until a refresh has found a single media kind, and then there is no resource
    // type to ask for.
    if ((m_nKind != MUResource::ResourceAudio && m_nKind != MUResource::ResourceVideo) || !pDocument)
        return;
    // Paused before the picker opens; nothing here resumes it, even when the pick is cancelled.
    pDocument->pause();
    MUResource *pChosen = MUInspectorResourcePicker::pick(MUResource::ResourceType(m_nKind), m_pCommonResource);
    // Choosing the resource already in use counts as a cancel and creates no command. When the
    // selected elements have different sources, the common resource is null, so whichever resource
    // is chosen counts as a change.
    if (!pChosen || pChosen == m_pCommonResource)
        return;
    setMediaResource(pChosen, new MUCommand(pDocument, m_nKind == MUResource::ResourceAudio ? tr("Change Audio")
                                                                                            : tr("Change Video"),
                                            this, nullptr));
}

void MUMediaElementPage::onSourceFromFileBtnClicked()
{
    MUDocument *pDocument = getDocument();
    if ((m_nKind != MUResource::ResourceAudio && m_nKind != MUResource::ResourceVideo) || !pDocument)
        return;
    pDocument->pause();
    const bool bAudio = m_nKind == MUResource::ResourceAudio;
    const auto eLocation = bAudio ? MULocationManager::ImportAudioLocation : MULocationManager::ImportVideoLocation;
    MULocationManager *pLocations = MULocationManager::getInstance();
    const QString strFolder = pLocations->getImportFolder(pDocument, eLocation);
    // The kind decides the remembered folder, the dialog title and the extension filter together,
    // so they always match the resource type set further down.
    const QString strFile = IFileDialogProvider::instance()->getOpenFileName(
        this, bAudio ? tr("Insert Audio") : tr("Insert Video"), strFolder,
        MUResource::getExtensionFilterString(MUResource::ResourceType(m_nKind)));
    if (strFile.isEmpty())
        return;
    const QFileInfo info(strFile);
    // The folder is stored only when the user left the one offered. This happens before the
    // import, so the choice is kept even if the import fails.
    if (info.absolutePath() != strFolder)
        pLocations->setHistoryLocation(pDocument, eLocation, info.absolutePath());
    MUResourceManager *pManager = pDocument->getResourceManager();
    // Checked before the progress display and the resource are created, so returning here leaves
    // neither behind.
    if (!pManager)
        return;
    MUCopyProgress progress;
    progress.open(tr("Importing resources..."), tr("Abort"), this, info.size(), 1);
    auto *pResource = new MediaResource();
    pResource->setType(MUResource::ResourceType(m_nKind));
    // For "my.clip.mp4" the name is "my.clip", cut at the last dot only, while the file name keeps
    // its extension.
    pResource->setName(info.completeBaseName());
    pResource->setFileName(info.fileName());
    pResource->setDataSize(info.size());
    // Set before addResource, so the manager receives the resource already marked as deleted. This
    // function does not clear the mark itself; it hands the resource to the command's add actions
    // below.
    pResource->setDeleted(true);
    const bool bAdded = pManager->addResource(pResource, strFile);
    // The dialog may not exist. Where it does, it is moved to its end and closed before the result
    // is examined, so success and failure both leave no progress display open.
    if (MUCopyProgressDialog *pDialog = progress.dialog())
        pDialog->setValue(pDialog->maximum());
    progress.close();
    // A failed or aborted import leaves the elements as they are.
    if (!bAdded) {
        // After a failed add the resource still belongs to this function, which has to delete it.
        delete pResource;
        return;
    }
    auto *pCommand = new MUCommand(pDocument, bAudio ? tr("Change Audio") : tr("Change Video"), this, nullptr);
    // The add actions must come before the element actions that setMediaResource appends, so that
    // the resource is in place when the elements are pointed at it. One command carries both.
    pCommand->createActionsForAddResource(pResource, false);
    setMediaResource(pResource, pCommand);
}
