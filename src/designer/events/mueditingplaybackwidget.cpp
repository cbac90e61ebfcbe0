// The playback event popup of the timeline: loads an event's type, time or
// label, direction and speed when shown and writes them back to every
// layout the change concerns when hidden.
#include "events/mueditingplaybackwidget.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "core/editormanager.h"
#include "events/mueventeditinghelpers.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/musymbolelement.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/resources/muresourcemanager.h"
#include "model/util/iutils.h"
#include "ui/mueditor.h"

#include <QJsonObject>
#include <QListView>

namespace {

// Looks texts up in the form's "PlaybackEditorUI" context rather than one of this class's own, so
// the popup's code and its form share one set of translations.
QString trp(const char *pszText)
{
    return QCoreApplication::translate("PlaybackEditorUI", pszText);
}

// The type box has no stored ids: a row plus its base is the action type. Row 2 means 22 for a
// symbol and 42 for audio or video. load() fills the box from 20 to 24 or from 40 to 44, so the
// bases and those loops have to change together.
constexpr int kSymbolBase = 20;
constexpr int kMediaBase = 40;

} // namespace

// Being a Qt::Popup, the widget closes on a click elsewhere. Closing ends in setVisible(false),
// which is where the edit is committed, so no separate confirm step exists.
MUEditingPlaybackWidget::MUEditingPlaybackWidget(MUEditor *editor, QWidget *parent)
    : QWidget(parent, Qt::Popup), m_pEditor(editor)
{
    setupUi(this);
    m_pDirectionComboBox->addItems({trp("Forward"), trp("Backward")});
    for (QComboBox *pBox : {m_pPlaybackComboBox, m_pDirectionComboBox, m_pLabelComboBox})
        pBox->setView(new QListView(pBox));
    // These rows start hidden because nothing is loaded yet; updateVisibility() brings back those
    // the loaded type needs.
    showRow(m_pDirectionLabel, m_pDirectionComboBox, false);
    m_pTimeRadioButton->setVisible(false);
    m_pLabelRadioButton->setVisible(false);
    showRow(m_pTimeLabel, m_pTimeTimeEdit, false);
    showRow(m_pLabelLabel, m_pLabelComboBox, false);
    showRow(m_pSpeedLabel, m_pSpeedSpinBox, false);

    EditorManager *pEditors = EditorManager::getInstance();
    m_lsEditorConnections
        << connect(pEditors, &EditorManager::editorActivated, this, &MUEditingPlaybackWidget::updateEditorActivated)
        << connect(pEditors, &EditorManager::editorDeactivated, this,
                   &MUEditingPlaybackWidget::updateEditorDeactivated);
    // Going from one radio button to the other toggles both, so changeTimeLabelOption() runs
    // twice. It reads the buttons' state and takes no argument, so both runs end in the same rows.
    m_lsConnections << connect(m_pPlaybackComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                               &MUEditingPlaybackWidget::changePlaybackType)
                    << connect(m_pTimeRadioButton, &QRadioButton::toggled, this,
                               &MUEditingPlaybackWidget::changeTimeLabelOption)
                    << connect(m_pLabelRadioButton, &QRadioButton::toggled, this,
                               &MUEditingPlaybackWidget::changeTimeLabelOption);
}

MUEditingPlaybackWidget::~MUEditingPlaybackWidget()
{
    // The child widgets still exist here and go in the base destructor. Disconnecting first keeps
    // a signal sent during that teardown from reaching a slot of a half-destroyed popup.
    for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
        disconnect(connection);
    for (const QMetaObject::Connection &connection : qAsConst(m_lsEditorConnections))
        disconnect(connection);
}

void MUEditingPlaybackWidget::setAnimation(MUPlaybackAnimation *pAnimation)
{
    m_pAnimation = pAnimation;
}

// Null when no animation was set or when it has been deleted since, as the QPointer then clears
// itself. load(), commit(), isSymbol() and chosenType() test for that before using it.
MUPlaybackAnimation *MUEditingPlaybackWidget::getAnimation() const
{
    return qobject_cast<MUPlaybackAnimation *>(m_pAnimation.data());
}

void MUEditingPlaybackWidget::setEditor(MUEditor *pEditor)
{
    m_pEditor = pEditor;
}

MUEditor *MUEditingPlaybackWidget::getEditor() const
{
    return qobject_cast<MUEditor *>(m_pEditor.data());
}

void MUEditingPlaybackWidget::updateEditorActivated(IEditor *pEditor)
{
    // An editor of another kind casts to null and leaves the popup without a document; commit()
    // then finds no timeline and changes nothing.
    m_pEditor = qobject_cast<MUEditor *>(pEditor);
}

void MUEditingPlaybackWidget::updateEditorDeactivated(IEditor *pEditor)
{
    // The editor is dropped if it is the one held. When the host activates the new editor before
    // deactivating the old one, the new one stays in place.
    if (pEditor && m_pEditor.data() == pEditor)
        m_pEditor = nullptr;
}

bool MUEditingPlaybackWidget::isSymbol() const
{
    MUPlaybackAnimation *pAnimation = getAnimation();
    return pAnimation && pAnimation->getElement() && pAnimation->getElement()->getType() == MU::ElementSymbol;
}

// Turns the chosen row back into an action type, so row 3 gives 23 for a symbol and 43 for audio
// or video. The result is 0 when the element is gone or of another kind, which matches none of the
// type tests in updateVisibility().
int MUEditingPlaybackWidget::chosenType() const
{
    MUPlaybackAnimation *pAnimation = getAnimation();
    MUElement *pElement = pAnimation ? pAnimation->getElement() : nullptr;
    if (!pElement)
        return 0;
    if (pElement->getType() == MU::ElementSymbol)
        return m_pPlaybackComboBox->currentIndex() + kSymbolBase;
    if (pElement->getType() == MU::ElementAudio || pElement->getType() == MU::ElementVideo)
        return m_pPlaybackComboBox->currentIndex() + kMediaBase;
    return 0;
}

// Settles which rows show, from the element kind and the chosen type alone. For a symbol, 21 shows
// direction and speed, 22 adds the position, 23 shows none of these rows, and 24 the position
// alone. load() and a change of type both end here.
void MUEditingPlaybackWidget::updateVisibility()
{
    const bool bSymbol = isSymbol();
    const int nType = chosenType();
    // These two types take a position inside the symbol, given as a time or as a label; the radio
    // buttons decide which of the two rows is visible.
    const bool bFromOrAt = bSymbol && (nType == 22 || nType == 24);
    showRow(m_pDirectionLabel, m_pDirectionComboBox, bSymbol && nType >= 20 && nType <= 22);
    m_pTimeRadioButton->setVisible(bFromOrAt);
    m_pLabelRadioButton->setVisible(bFromOrAt);
    m_pLabelRadioButton->setEnabled(bFromOrAt && m_pLabelComboBox->count() > 0);
    showRow(m_pTimeLabel, m_pTimeTimeEdit,
            bFromOrAt ? m_pTimeRadioButton->isChecked() : (nType == 42 || nType == 44));
    showRow(m_pLabelLabel, m_pLabelComboBox, bFromOrAt && m_pLabelRadioButton->isChecked());
    showRow(m_pSpeedLabel, m_pSpeedSpinBox, (nType >= 20 && nType <= 22) || (nType >= 40 && nType <= 42));
    m_pTimeTimeEdit->setSelectedSection(QDateTimeEdit::NoSection);
    m_pTimeTimeEdit->clearFocus();
    // The size is worked out afresh from the rows now visible, so a type with fewer rows leaves no
    // empty space behind.
    resize(100, 100);
    adjustSize();
}

void MUEditingPlaybackWidget::changePlaybackType(int)
{
    updateVisibility();
}

void MUEditingPlaybackWidget::changeTimeLabelOption()
{
    // This also runs while load() checks a radio button, since load() blocks the signals of the
    // type box alone. It may then show a row the type does not use, which the updateVisibility()
    // call at the end of load() puts right.
    if (m_pTimeRadioButton->isChecked()) {
        showRow(m_pTimeLabel, m_pTimeTimeEdit, true);
        showRow(m_pLabelLabel, m_pLabelComboBox, false);
    } else if (m_pLabelRadioButton->isChecked()) {
        showRow(m_pLabelLabel, m_pLabelComboBox, true);
        showRow(m_pTimeLabel, m_pTimeTimeEdit, false);
    }
    adjustSize();
}

int MUEditingPlaybackWidget::fieldMilliseconds() const
{
    const QTime time = m_pTimeTimeEdit->time();
    return time.isValid() ? QTime(0, 0).msecsTo(time) : 0;
}

// The popup's whole life cycle hangs on this override: showing loads the fields, hiding commits
// them. Showing it while it is already visible loads again and so replaces edits not yet
// committed.
void MUEditingPlaybackWidget::setVisible(bool bVisible)
{
    // Has to be read before the base call changes it. Without it, hiding a popup that is already
    // hidden would go to commit() as well.
    const bool bWasVisible = isVisible();
    QWidget::setVisible(bVisible);
    if (bVisible)
        load();
    else if (bWasVisible)
        commit();
}

void MUEditingPlaybackWidget::load()
{
    // Dropped before anything else, so that leaving early, or failing to find the symbol, keeps
    // commit() from writing the fields of an earlier event into this one.
    m_loaded.bValid = false;
    MUPlaybackAnimation *pAnimation = getAnimation();
    MUElement *pElement = pAnimation ? pAnimation->getElement() : nullptr;
    if (!m_pEventListener || !pElement)
        return;
    const QJsonObject joData = m_pEventListener->getActionData();
    const int nType = int(m_pEventListener->getActionType());
    // An event without a stored speed shows 100. The sign is taken off for the field further down,
    // because the direction box carries it.
    const int nSpeed = joData.value(kSpeedKey).toInt(100);
    bool bLoaded = false;
    if (pElement->getType() == MU::ElementSymbol) {
        MUEditor *pEditor = getEditor();
        auto *pDocument = pEditor ? qobject_cast<MUDocument *>(pEditor->getDocument()) : nullptr;
        MUResourceManager *pResources = pDocument ? pDocument->getResourceManager() : nullptr;
        MUSymbol *pSymbol = pResources ? pResources->getSymbolForResource(
                                             static_cast<MUSymbolElement *>(pElement)->getSymbolResource())
                                       : nullptr;
        if (pSymbol) {
            // Clearing and refilling the box would otherwise call changePlaybackType() on a
            // half-filled list; the rows are settled once, at the end.
            const QSignalBlocker blocker(m_pPlaybackComboBox);
            m_pPlaybackComboBox->clear();
            for (int nEach = 20; nEach <= 24; ++nEach)
                m_pPlaybackComboBox->addItem(MUEventListener::getActionName(MUEventListener::ActionType(nEach)));
            m_pPlaybackComboBox->setCurrentIndex(nType - kSymbolBase);
            // The sign of the stored speed is the direction: -50 shows as Backward with 50 in the
            // speed field, and commit() joins the two again.
            m_pDirectionComboBox->setCurrentIndex(joData.value(kSpeedKey).toInt(0) < 0 ? 1 : 0);
            m_pLabelComboBox->clear();
            // The labels offered come from the main timeline of each scene in the symbol. Nothing
            // removes duplicates, so a label used in two scenes is listed twice.
            if (MUSceneManager *pScenes = pSymbol->getSceneManager()) {
                for (MUScene *pScene : pScenes->getScenes()) {
                    MUTimeline *pMain =
                        pScene->getTimelineManager() ? pScene->getTimelineManager()->getMainTimeline() : nullptr;
                    if (pMain)
                        m_pLabelComboBox->addItems(pMain->getMapLabel2TS().keys());
                }
            }
            const QJsonValue jvTime = joData.value(kTimeKey);
            // One key holds either a number of milliseconds or a label. A string makes toInt(-1)
            // give -1, and so does a missing value, so both take the label branch; 0 is a real
            // time and takes the other.
            if (jvTime.toInt(-1) == -1) {
                m_pLabelRadioButton->setChecked(true);
                // The match ignores case, so a stored "intro" selects "Intro". That alone does not
                // rewrite the event, because commit() compares with the text shown after loading.
                m_pLabelComboBox->setCurrentIndex(m_pLabelComboBox->findText(jvTime.toString(), Qt::MatchFixedString));
                m_pTimeTimeEdit->setTime(QTime(0, 0));
                showRow(m_pTimeLabel, m_pTimeTimeEdit, false);
            } else {
                m_pTimeRadioButton->setChecked(true);
                m_pTimeTimeEdit->setTime(timeOfDay(jvTime.toInt()));
                m_pLabelComboBox->setCurrentIndex(0);
                showRow(m_pLabelLabel, m_pLabelComboBox, false);
            }
            m_pSpeedSpinBox->setValue(qAbs(nSpeed));
            bLoaded = true;
        }
    } else if (pElement->getType() == MU::ElementAudio || pElement->getType() == MU::ElementVideo) {
        const QSignalBlocker blocker(m_pPlaybackComboBox);
        m_pPlaybackComboBox->clear();
        for (int nEach = 40; nEach <= 44; ++nEach)
            m_pPlaybackComboBox->addItem(MUEventListener::getActionName(MUEventListener::ActionType(nEach)));
        m_pPlaybackComboBox->setCurrentIndex(nType - kMediaBase);
        m_pTimeTimeEdit->setTime(timeOfDay(joData.value(kTimeKey).toInt(0)));
        showRow(m_pLabelLabel, m_pLabelComboBox, false);
        m_pSpeedSpinBox->setValue(qAbs(nSpeed));
        bLoaded = true;
    }
    updateVisibility();
    // The snapshot is read back from the fields, not from the stored data, so that a value a field
    // had to alter on loading does not count as an edit. For a stored speed of -50 it holds 50 and
    // row 1.
    if (bLoaded) {
        m_loaded.bValid = true;
        m_loaded.nDirection = m_pDirectionComboBox->currentIndex();
        m_loaded.nSpeed = m_pSpeedSpinBox->value();
        m_loaded.bTimeChecked = m_pTimeRadioButton->isChecked();
        m_loaded.time = m_pTimeTimeEdit->time();
        m_loaded.strLabel = m_pLabelComboBox->currentText();
    }
}

// Works in three steps: find which fields the author touched, build the new action data from the
// stored data plus those fields, then write the result to the matching event of the layouts
// concerned, in one command.
void MUEditingPlaybackWidget::commit()
{
    MUPlaybackAnimation *pEdited = getAnimation();
    MUElement *pElement = pEdited ? pEdited->getElement() : nullptr;
    // Only what was loaded from this event may be written back to it.
    if (!m_pEventListener || !pElement || !m_loaded.bValid)
        return;
    // One load allows one commit; a later hide writes nothing until load() has run again.
    m_loaded.bValid = false;
    const int nNewType = chosenType();
    const QJsonObject joStored = m_pEventListener->getActionData();
    const bool bTypeChanged = nNewType != int(m_pEventListener->getActionType());
    bool bChanged = bTypeChanged;
    QJsonObject joData = joStored;

    // An untouched field keeps the stored value unless the type changed,
    // which makes its row newly meaningful.
    const bool bSpeedEdited = bTypeChanged || m_pSpeedSpinBox->value() != m_loaded.nSpeed
        || (isSymbol() && m_pDirectionComboBox->currentIndex() != m_loaded.nDirection);
    // Switching between time and label counts as an edit in itself. Otherwise the visible field
    // alone decides, so a leftover value in the hidden one is ignored.
    const bool bTimeEdited = bTypeChanged || m_pTimeRadioButton->isChecked() != m_loaded.bTimeChecked
        || (m_pTimeRadioButton->isChecked() ? m_pTimeTimeEdit->time() != m_loaded.time
                                            : m_pLabelComboBox->currentText() != m_loaded.strLabel);
    // Audio and video have no label choice, so the radio buttons are left out here.
    const bool bMediaTimeEdited = bTypeChanged || m_pTimeTimeEdit->time() != m_loaded.time;

    if (isSymbol()) {
        if (nNewType >= 20 && nNewType <= 22 && bSpeedEdited) {
            const int nSpeed = m_pSpeedSpinBox->value() * (m_pDirectionComboBox->currentIndex() == 0 ? 1 : -1);
            bChanged = bChanged || nSpeed != joStored.value(kSpeedKey).toInt(0);
            joData.insert(kSpeedKey, nSpeed);
        }
        if ((nNewType == 22 || nNewType == 24) && bTimeEdited) {
            if (m_pTimeRadioButton->isChecked()) {
                const int nMs = fieldMilliseconds();
                const QJsonValue jvStored = joStored.value(kTimeKey);
                // A stored label makes the time a change whatever it says, hence the test for a
                // number first. A stored 1500 against 00:00:01.500 is no change.
                bChanged = bChanged || !jvStored.isDouble() || jvStored.toInt(-1) != nMs;
                joData.insert(kTimeKey, nMs);
            } else {
                const QString strLabel = m_pLabelComboBox->currentText();
                // A stored number of 0 or more means the event goes from a time to a label, which
                // is a change even before the texts are compared.
                bChanged = bChanged || joStored.value(kTimeKey).toInt(-1) >= 0
                    || joStored.value(kTimeKey).toString() != strLabel;
                joData.insert(kTimeKey, strLabel);
            }
        }
    } else {
        if (nNewType >= 40 && nNewType <= 42 && bSpeedEdited) {
            bChanged = bChanged || m_pSpeedSpinBox->value() != joStored.value(kSpeedKey).toInt(0);
            joData.insert(kSpeedKey, m_pSpeedSpinBox->value());
        }
        if ((nNewType == 42 || nNewType == 44) && bMediaTimeEdited) {
            bChanged = bChanged || fieldMilliseconds() != joStored.value(kTimeKey).toInt(0);
            joData.insert(kTimeKey, fieldMilliseconds());
        }
    }
    if (!bChanged)
        return;

    MUEditor *pEditor = getEditor();
    auto *pDocument = pEditor ? qobject_cast<MUDocument *>(pEditor->getDocument()) : nullptr;
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUScene *pScene = pSymbol && pSymbol->getSceneManager() ? pSymbol->getSceneManager()->getCurrentScene() : nullptr;
    MUTimeline *pTimeline =
        pScene && pScene->getTimelineManager() ? pScene->getTimelineManager()->getCurrentTimeline() : nullptr;
    // A timeline found here means that the document and the symbol were found too, so the code
    // below uses both without testing them.
    if (!pTimeline)
        return;

    // The copies of this event in other layouts are found by its time, as each layout has its own
    // animation and listener objects.
    const int nActionTime = m_pEventListener->getEventData().value(QStringLiteral("action_time")).toInt(-1);
    QVector<LayoutKey> vLayouts{LayoutKey(0, 0)};
    if (pSymbol->getBreakpointManager())
        vLayouts = pSymbol->getBreakpointManager()->getAllBreakpointIds(true);
    auto *pCommand = new MUCommand(pDocument, trp("Change Playback"), nullptr, nullptr);
    for (const LayoutKey &layout : qAsConst(vLayouts)) {
        auto *pAnimation = qobject_cast<MUPlaybackAnimation *>(pTimeline->getAnimation(pElement, layout));
        if (!pAnimation || !isNeedChangePropAnim(pSymbol, layout, pAnimation, MU::PropPlayback))
            continue;
        MUEventListener *pEvent = pAnimation->getEventlistener(nActionTime);
        if (!pEvent)
            continue;
        // The parameters go in a fixed order: animation, event, new type, event data, action data.
        // The animation and event are passed unowned. Each layout's event keeps its own event data
        // but gets the same complete action data, built from the edited event.
        auto *pChange = new MUCommandAction(MUCommandAction::ChangePlaybackEvent, pDocument, 5, false);
        pChange->m_lsParams << new MUCmdParam(pAnimation, false) << new MUCmdParam(pEvent, false)
                            << new MUCmdParam(nNewType) << new MUCmdParam(pEvent->getEventData())
                            << new MUCmdParam(joData);
        pCommand->addAction(pChange);
        // A layout other than (0, 0) that inherits its playback stops inheriting in the same
        // command, so its changed event belongs to it.
        if (pSymbol->isResponsiveMode() && layout != LayoutKey(0, 0) && pAnimation->isPropInherit(MU::PropPlayback))
            pCommand->createActionsToChangeAnimationInherit(pAnimation, layout, MU::PropPlayback, false);
    }
    // With each layout skipped there is nothing to submit, and the command still belongs to this
    // method, which deletes it.
    if (pCommand->getActions().isEmpty()) {
        delete pCommand;
        return;
    }
    pDocument->submitCommand(pCommand, false);
}
