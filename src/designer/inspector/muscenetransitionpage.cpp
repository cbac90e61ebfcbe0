#include "inspector/muscenetransitionpage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "widgets/mueasingcurvepicker.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace {

using Id = MUElementCommandAction;

struct DirectionRow {
    int nValue;
    const char *pszText;
};
// Ended by -1.
const DirectionRow kDirections[] = {{MU::FromLeft, QT_TRANSLATE_NOOP("MUSceneTransitionPage", "From Left")},
                                    {MU::FromTop, QT_TRANSLATE_NOOP("MUSceneTransitionPage", "From Top")},
                                    {MU::FromRight, QT_TRANSLATE_NOOP("MUSceneTransitionPage", "From Right")},
                                    {MU::FromBottom, QT_TRANSLATE_NOOP("MUSceneTransitionPage", "From Bottom")},
                                    {-1, nullptr}};

QListView *unelidedView(QComboBox *pCombo)
{
    auto *pView = new QListView(pCombo);
    pView->setTextElideMode(Qt::ElideNone);
    return pView;
}

} // namespace

void Ui_TransitionSceneUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("TransitionSceneUI"));
    pForm->resize(500, 149);
    pForm->setFocusPolicy(Qt::NoFocus);
    auto *pColumn = new QVBoxLayout(pForm);
    gridLayout = new QGridLayout();
    gridLayout2 = new QGridLayout();
    pColumn->addLayout(gridLayout);
    pColumn->addLayout(gridLayout2);
    auto addLabel = [&](QLabel *&pLabel, const char *pszName) {
        pLabel = new QLabel(pForm);
        pLabel->setObjectName(QLatin1String(pszName));
    };
    addLabel(label, "label");
    addLabel(m_pDurationLabel, "m_pDurationLabel");
    addLabel(m_pEasingLabel, "m_pEasingLabel");
    addLabel(m_pDirectionLabel, "m_pDirectionLabel");
    m_pTypeCombobox = new QComboBox(pForm);
    m_pTypeCombobox->setObjectName(QStringLiteral("m_pTypeCombobox"));
    m_pTypeCombobox->setFocusPolicy(Qt::StrongFocus);
    m_pDurationSpinbox = new MUSpinBox(pForm);
    m_pDurationSpinbox->setObjectName(QStringLiteral("m_pDurationSpinbox"));
    m_pDurationSpinbox->setRange(0, 10000);
    m_pDurationSpinbox->setSuffix(QStringLiteral("ms"));
    m_pDurationSpinbox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A typed duration is one change when the author commits it (Return,
    // leaving the box), not one per digit.
    m_pDurationSpinbox->setKeyboardTracking(false);
    m_pDurationSpinbox->setMaximumWidth(80);
    m_pEasingCurveButton = new MUEasingCurveButton(pForm);
    m_pEasingCurveButton->setObjectName(QStringLiteral("m_pEasingCurveButton"));
    m_pDirectionCombobox = new QComboBox(pForm);
    m_pDirectionCombobox->setObjectName(QStringLiteral("m_pDirectionCombobox"));
    m_pDirectionCombobox->setFocusPolicy(Qt::StrongFocus);
    // Its longest direction would widen the page past a narrow dock; the
    // list still shows the whole texts.
    m_pDirectionCombobox->setMinimumWidth(100);
    auto spacer = [] { return new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum); };
    gridLayout->addWidget(label, 0, 0);
    gridLayout->addItem(spacer(), 0, 1);
    gridLayout->addWidget(m_pTypeCombobox, 0, 2);
    gridLayout->addWidget(m_pDurationLabel, 1, 0);
    gridLayout->addItem(spacer(), 1, 1);
    gridLayout->addWidget(m_pDurationSpinbox, 1, 2);
    gridLayout->addWidget(m_pEasingLabel, 2, 0);
    gridLayout->addWidget(m_pEasingCurveButton, 2, 2);
    gridLayout2->addWidget(m_pDirectionLabel, 0, 0);
    gridLayout2->addItem(spacer(), 0, 1);
    gridLayout2->addWidget(m_pDirectionCombobox, 0, 2);
    retranslateUi(pForm);
}

void Ui_TransitionSceneUI::retranslateUi(QWidget *pForm)
{
    pForm->setWindowTitle(QCoreApplication::translate("TransitionSceneUI", "Transition Effects"));
    label->setText(QCoreApplication::translate("TransitionSceneUI", "Type"));
    m_pDurationLabel->setText(QCoreApplication::translate("TransitionSceneUI", "Duration"));
    m_pEasingLabel->setText(QCoreApplication::translate("TransitionSceneUI", "Easing"));
    m_pDirectionLabel->setText(QCoreApplication::translate("TransitionSceneUI", "Direction"));
}

MUSceneTransitionPage::MUSceneTransitionPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    setupUi(this);
    m_pTypeCombobox->addItem(tr("None"), MU::TransitionNone);
    m_pTypeCombobox->addItem(tr("Fade"), MU::TransitionFade);
    m_pTypeCombobox->addItem(tr("Push"), MU::TransitionPush);
    for (const DirectionRow *pRow = kDirections; pRow->nValue != -1; ++pRow)
        m_pDirectionCombobox->addItem(tr(pRow->pszText), pRow->nValue);
    m_pTypeCombobox->setView(unelidedView(m_pTypeCombobox));
    m_pDirectionCombobox->setView(unelidedView(m_pDirectionCombobox));
    m_pDurationSpinbox->setMaximumWidth(80);
    connectValueChangedSignals();
}

MUSceneTransitionPage::~MUSceneTransitionPage()
{
    disconnectValueChangedSignals();
}

void MUSceneTransitionPage::connectValueChangedSignals()
{
    m_lsConnections << connect(m_pTypeCombobox, QOverload<int>::of(&QComboBox::activated), this,
                               &MUSceneTransitionPage::onTransitionTypeChanged)
                    << connect(m_pDurationSpinbox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                               &MUSceneTransitionPage::onDurationChanged)
                    << connect(m_pEasingCurveButton, &MUEasingCurveButton::emitEasingCurveChanged, this,
                               &MUSceneTransitionPage::onEasingChanged)
                    << connect(m_pDirectionCombobox, QOverload<int>::of(&QComboBox::activated), this,
                               &MUSceneTransitionPage::onDirectionChanged)
                    << connect(m_pDurationSpinbox, &QSpinBox::editingFinished, this,
                               &MUAbstractInspectorPage::onResetWidgetCmdSrc);
}

void MUSceneTransitionPage::updateCurrentValue()
{
    MUAgreement<int> type, duration, easing, direction;
    for (MUScene *pScene : getSelectedScenes()) {
        type.add(pScene->getTransitionType());
        duration.add(pScene->getTransitionDuration());
        easing.add(pScene->getTransitionEasing());
        direction.add(pScene->getTransitionDirection());
    }
    disconnectValueChangedSignals();
    auto showDuration = [&] {
        if (duration.agreed())
            m_pDurationSpinbox->setValue(duration.value);
        else
            m_pDurationSpinbox->setUnSpecifiedValue();
    };
    auto showEasing = [&] {
        if (easing.agreed())
            m_pEasingCurveButton->setEasingCurveType(static_cast<QEasingCurve::Type>(easing.value));
        else
            m_pEasingCurveButton->setUnspecifiedValue();
    };
    // A corner (4 to 7) is no item of the list.
    auto showDirection = [&] {
        const bool bListed = direction.agreed() && direction.value >= 0 && direction.value < m_pDirectionCombobox->count();
        m_pDirectionCombobox->setCurrentIndex(bListed ? direction.value : -1);
    };
    showDuration();
    showDirection();
    showEasing();
    auto enable = [](QWidget *pLabel, QWidget *pEditor, bool bOn) {
        pLabel->setEnabled(bOn);
        pEditor->setEnabled(bOn);
    };
    if (!type.agreed()) {
        m_pTypeCombobox->setCurrentIndex(-1);
    } else {
        const bool bListed = type.value >= 0 && type.value < m_pTypeCombobox->count();
        m_pTypeCombobox->setCurrentIndex(bListed ? type.value : -1);
        const bool bNone = type.value == MU::TransitionNone;
        const bool bFade = type.value == MU::TransitionFade;
        enable(m_pDurationLabel, m_pDurationSpinbox, !bNone);
        enable(m_pEasingLabel, m_pEasingCurveButton, !bNone);
        enable(m_pDirectionLabel, m_pDirectionCombobox, !bNone && !bFade);
        if (bNone) {
            m_pDurationSpinbox->setUnSpecifiedValue();
            m_pEasingCurveButton->setUnspecifiedValue();
        }
        if (bNone || bFade)
            m_pDirectionCombobox->setCurrentIndex(-1);
    }
    connectValueChangedSignals();
}

void MUSceneTransitionPage::changeScenes(int nActionId, const QString &strText, int nValue)
{
    const QList<MUScene *> lsScenes = getSelectedScenes();
    MUDocument *pDocument = getDocument();
    if (lsScenes.isEmpty())
        return;
    auto *pCommand = new MUCommand(pDocument, strText, this, nullptr);
    for (MUScene *pScene : lsScenes) {
        auto *pAction = new MUElementCommandAction(static_cast<Id::ElementActionId>(nActionId), pDocument, 1, false);
        pAction->m_lsParams << new MUCmdParam(pScene, false) << new MUCmdParam(nValue);
        pCommand->addAction(pAction);
    }
    processCommand(pCommand);
}

void MUSceneTransitionPage::onTransitionTypeChanged(int nValue)
{
    changeScenes(Id::ChangeTransitionType, tr("Change Transition Type"), nValue);
}

void MUSceneTransitionPage::onDurationChanged(int nValue)
{
    changeScenes(Id::ChangeTransitionDuration, tr("Change Transition Duration"), nValue);
}

void MUSceneTransitionPage::onEasingChanged(int nValue)
{
    changeScenes(Id::ChangeTransitionEasing, tr("Change Transition Easing"), nValue);
}

void MUSceneTransitionPage::onDirectionChanged(int nValue)
{
    changeScenes(Id::ChangeTransitionDirection, tr("Change Transition Direction"), nValue);
}
