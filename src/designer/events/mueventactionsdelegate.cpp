// Cell editors of the action table: the type menu, target lists and the
// parameter popup with its placement.
#include "events/mueventactionsdelegate.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "events/mueditingactionparamswidget.h"
#include "events/mueventactiondialog.h"
#include "events/mueventeditinghelpers.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mucurrentscene.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/musymbolelement.h"
#include "model/elements/mutext.h"
#include "model/resources/muresourcemanager.h"
#include "model/util/iutils.h"
#include "ui/iuiutils.h"

#include <QComboBox>
#include <QListView>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// Names are appended to lsNames, from the main timeline of each scene. A name used in two scenes
// goes in twice, and a null symbol or one without a scene manager adds nothing.
void labelsOfSymbol(MUSymbol *pSymbol, QStringList &lsNames)
{
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pScenes)
        return;
    for (MUScene *pScene : pScenes->getScenes()) {
        MUTimeline *pMain = pScene->getTimelineManager() ? pScene->getTimelineManager()->getMainTimeline() : nullptr;
        if (pMain)
            lsNames << pMain->getMapLabel2TS().keys();
    }
}

} // namespace

MUEventActionsDelegate::MUEventActionsDelegate(QObject *parent) : QItemDelegate(parent) {}

MUEventActionsDelegate::~MUEventActionsDelegate() = default;

MUEventActionDialog *MUEventActionsDelegate::dialog() const
{
    // The delegate has to be created with the dialog as its parent; with another parent this is
    // null. labelNames and openParamsEditor use the result untested, relying on setEditorData
    // having checked it.
    return dynamic_cast<MUEventActionDialog *>(parent());
}

MUEventListener *MUEventActionsDelegate::listenerOf(const QModelIndex &index) const
{
    MUEventActionDialog *pDialog = dialog();
    QStandardItem *pItem = pDialog ? pDialog->getActionsModel()->item(index.row(), 0) : nullptr;
    return pItem ? pItem->data(Qt::UserRole).value<MUEventListener *>() : nullptr;
}

QWidget *MUEventActionsDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                              const QModelIndex &) const
{
    // Whatever the column, the cell gets a combo box, but it stays open just for choosing a
    // target. In the other columns setEditorData closes it again and uses the menu or the popup
    // instead.
    auto *pBox = new QComboBox(parent);
    pBox->setView(new QListView(pBox));
    return pBox;
}

void MUEventActionsDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                  const QModelIndex &) const
{
    // The box must cover the cell, because setEditorData takes the place for the menu and the
    // popup from its position and height.
    editor->setGeometry(option.rect);
}

// Each entry pairs the shown name with the id that setModelData writes to the listener's data. The
// numbers tested here are the values of the action type, and a type with no list gives an empty
// result.
QList<QPair<QString, int>> MUEventActionsDelegate::targetEntries(MUEventListener *pListener) const
{
    QList<QPair<QString, int>> lsEntries;
    MUEventActionDialog *pDialog = dialog();
    MUDocument *pDocument = pDialog ? pDialog->getDocument() : nullptr;
    if (!pListener || !pDocument)
        return lsEntries;
    const int nType = int(pListener->getActionType());
    MUScene *pScene = currentSceneOf(pDocument);
    auto addElements = [&](const std::function<bool(MUElement *)> &fnFits) {
        for (MUElement *pElement : descendants(pScene)) {
            if (fnFits(pElement))
                lsEntries.append({pElement->getName(), pElement->getId()});
        }
    };
    if (nType >= 1 && nType <= 7) {
        MUTimelineManager *pManager = pScene ? pScene->getTimelineManager() : nullptr;
        if (!pManager)
            return lsEntries;
        lsEntries.append({trd("Main Timeline"), -1});
        for (MUTimeline *pTimeline : pManager->getTimelines())
            lsEntries.append({pTimeline->getName(), pTimeline->getId()});
    } else if (nType >= 20 && nType <= 26) {
        addElements([](MUElement *p) { return p->getType() == MU::ElementSymbol; });
        MUSymbol *pCurrent = pDocument->getCurrentSymbol();
        // At the root the current symbol and the root are the same, so one entry is offered, under
        // the name of -3 but with the stored id -1. Inside another symbol -1, -2 and -3 are
        // offered separately.
        if (!pCurrent || pCurrent == static_cast<MUSymbol *>(pDocument)) {
            lsEntries.append({MUEventActionDialog::getSpecialSymbolName(pDocument, -3), -1});
        } else {
            for (int nSpecial : {-1, -2, -3})
                lsEntries.append({MUEventActionDialog::getSpecialSymbolName(pDocument, nSpecial), nSpecial});
        }
    } else if (isOneOf(nType, {40, 41, 42, 43, 44, 45, 46, 47, 49, 50})) {
        addElements([](MUElement *p) { return p->getType() == MU::ElementAudio || p->getType() == MU::ElementVideo; });
    } else if (nType == 51) {
        addElements([](MUElement *p) { return p->getType() == MU::ElementVideo; });
    } else if (nType >= 70 && nType <= 72) {
        addElements([](MUElement *) { return true; });
    } else if (nType == 102) {
        addElements([](MUElement *p) { return dynamic_cast<MUText *>(p) != nullptr; });
    } else if (nType == 100) {
        // The negative ids are what targetText turns back into names: picking "Last Scene" stores
        // scene_id -4. The real scenes of the current symbol follow with their own ids.
        lsEntries.append({trd("Next Scene"), -2});
        lsEntries.append({trd("Previous Scene"), -3});
        lsEntries.append({trd("Last Scene"), -4});
        lsEntries.append({trd("First Scene"), -5});
        MUSymbol *pSymbol = pDocument->getCurrentSymbol();
        if (pSymbol && pSymbol->getSceneManager()) {
            for (MUScene *pEach : pSymbol->getSceneManager()->getScenes())
                lsEntries.append({pEach->getName(), pEach->getId()});
        }
    }
    return lsEntries;
}

void MUEventActionsDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *pBox = qobject_cast<QComboBox *>(editor);
    if (!pBox)
        return;
    pBox->clear();
    pBox->setView(new QListView(pBox));
    MUEventActionDialog *pDialog = dialog();
    MUEventListener *pListener = listenerOf(index);
    if (!pDialog || !pListener || !pDialog->getDocument())
        return;
    // Position and height are read first because discard() shrinks the box to nothing, and the
    // popup is placed after that. pos() is relative to the parent, hence the mapping through the
    // parent widget.
    const QPoint cell = pBox->parentWidget() ? pBox->parentWidget()->mapToGlobal(pBox->pos()) : pBox->pos();
    const int nCellHeight = pBox->height();
    const int nType = int(pListener->getActionType());
    // These cells have no editor of their own. The view registers the box
    // only after this call, so it is closed through the view once control
    // is back in the event loop; hidden and unfocusable until then.
    auto discard = [&] {
        pBox->setFocusPolicy(Qt::NoFocus);
        pBox->setFixedSize(0, 0);
        auto *pSelf = const_cast<MUEventActionsDelegate *>(this);
        // The box is the timer's context object, so the call is dropped if the box is destroyed
        // first. NoHint keeps the view from opening the editor of another cell. The const_cast is
        // needed because this method is const and the signal is not.
        QTimer::singleShot(0, pBox, [pSelf, pBox] { emit pSelf->closeEditor(pBox, QAbstractItemDelegate::NoHint); });
    };

    switch (index.column()) {
    case ColumnActionType:
        // The menu runs its own loop: the box is closed once it is over.
        pDialog->showEventActionMenu(true, QPoint(cell.x(), cell.y() + nCellHeight));
        discard();
        return;
    case ColumnTarget:
        if (isOneOf(nType, {48, 101, 103})) {
            discard();
            return;
        }
        for (const auto &entry : targetEntries(pListener))
            pBox->addItem(entry.first, entry.second);
        pBox->setCurrentText(index.data(Qt::EditRole).toString());
        return;
    default:
        discard();
        // Types missing from this list have no parameters to edit, so the box is just closed. The
        // list must cover the types that openParamsEditor handles, or their fields can't be
        // reached.
        if (isOneOf(nType, {1, 2, 3, 5, 7, 20, 21, 22, 24, 26, 40, 41, 42, 44, 46, 50, 100, 101, 102, 103}))
            openParamsEditor(pListener, cell, nCellHeight);
        return;
    }
}

QStringList MUEventActionsDelegate::labelNames(MUEventListener *pListener) const
{
    QStringList lsNames;
    MUDocument *pDocument = dialog()->getDocument();
    const QJsonObject joData = pListener->getActionData();
    const int nType = int(pListener->getActionType());
    MUScene *pScene = currentSceneOf(pDocument);
    // openParamsEditor asks for labels just for the types 3, 5, 7, 22, 24 and 26, so 7 and below
    // means a timeline of the scene and the rest a symbol.
    if (nType <= 7) {
        MUTimelineManager *pManager = pScene ? pScene->getTimelineManager() : nullptr;
        const int nId = joData.value(QStringLiteral("timeline_id")).toInt(-20);
        MUTimeline *pTimeline = nullptr;
        if (pManager)
            pTimeline = nId == -1 ? pManager->getMainTimeline() : pManager->findTimelineById(nId);
        if (pTimeline)
            lsNames = pTimeline->getMapLabel2TS().keys();
        return lsNames;
    }
    const int nId = joData.value(QStringLiteral("element_id")).toInt(0);
    MUSymbol *pSymbol = nullptr;
    // Id -3 is the document as root symbol and -1 the current symbol, while -2 has no symbol here
    // and gives an empty list. An ordinary id counts only if its element is a symbol, which also
    // makes the cast valid.
    if (nId == -3) {
        pSymbol = pDocument;
    } else if (nId == -1) {
        pSymbol = pDocument->getCurrentSymbol();
    } else if (nId != -2 && pScene) {
        MUElement *pElement = pScene->findElementById(nId);
        if (pElement && pElement->getType() == MU::ElementSymbol && pDocument->getResourceManager())
            pSymbol = pDocument->getResourceManager()->getSymbolForResource(
                static_cast<MUSymbolElement *>(pElement)->getSymbolResource());
    }
    labelsOfSymbol(pSymbol, lsNames);
    return lsNames;
}

void MUEventActionsDelegate::openParamsEditor(MUEventListener *pListener, const QPoint &cell, int nCellHeight) const
{
    MUEventActionDialog *pDialog = dialog();
    MUEditingActionParamsWidget *pEditor = pDialog->getActionParamsEditor();
    if (!pEditor)
        return;
    const QJsonObject joData = pListener->getActionData();
    const int nType = int(pListener->getActionType());
    auto intOf = [&joData](const char *pszKey, int nDefault = 0) {
        return joData.value(QLatin1String(pszKey)).toInt(nDefault);
    };
    if (isOneOf(nType, {1, 2, 3, 20, 21, 22})) {
        // The signed speed is split over two fields: -150 selects index 1 and puts 150 in the spin
        // box, while zero or more selects index 0.
        pEditor->m_pDirectionCBox->setCurrentIndex(intOf("speed") < 0 ? 1 : 0);
        pEditor->m_pSpeedSpinBox->setValue(qAbs(intOf("speed")));
    }
    const bool bTimeOrLabel = isOneOf(nType, {3, 5, 7, 22, 24, 26});
    if (bTimeOrLabel) {
        pEditor->m_pLabelComboBox->clear();
        pEditor->m_pLabelComboBox->addItems(labelNames(pListener));
        const QJsonValue jvTime = joData.value(QStringLiteral("time"));
        if (jvTime.isString()) {
            pEditor->m_pLabelRadioButton->setChecked(true);
            // MatchFixedString ignores case. A label that is not in the list gives -1, which
            // leaves the box without a selection instead of showing another label.
            pEditor->m_pLabelComboBox->setCurrentIndex(
                pEditor->m_pLabelComboBox->findText(jvTime.toString(), Qt::MatchFixedString));
            pEditor->m_pTimeEdit->setTime(QTime(0, 0));
        } else {
            pEditor->m_pTimeRadioButton->setChecked(true);
            pEditor->m_pTimeEdit->setTime(timeOfDay(intOf("time")));
            pEditor->m_pLabelComboBox->setCurrentIndex(0);
        }
        pEditor->updateTimeLabelVisibility();
    }
    if (isOneOf(nType, {42, 44, 50}))
        pEditor->m_pTimeEdit->setTime(timeOfDay(intOf("time")));
    if (isOneOf(nType, {40, 41, 42}))
        pEditor->m_pSpeedSpinBox->setValue(intOf("speed"));
    if (nType == 46)
        pEditor->m_pVolumeSpinBox->setValue(intOf("volume"));
    if (nType == 100) {
        if (joData.value(QStringLiteral("trans_default")).toBool(false))
            pEditor->m_pTransDefaultRadio->setChecked(true);
        else
            pEditor->m_pTransCustomRadio->setChecked(true);
        // These fields are loaded in both modes, so the stored custom values are in place even
        // while the default transition is checked.
        pEditor->m_pTransTypeCBox->setCurrentIndex(intOf("trans_type"));
        pEditor->m_pTransDurationSpinBox->setValue(intOf("trans_duration"));
        {
            // The blocker silences the list widget while the curve is set, so that loading the
            // stored value does not send out the list's signals like a new choice. It ends with
            // this block.
            const QSignalBlocker blocker(pEditor->m_pEasingCurveButton->getListWidget());
            pEditor->m_pEasingCurveButton->setEasingCurveType(QEasingCurve::Type(intOf("trans_easing")));
        }
        pEditor->m_pTransDirectCBox->setCurrentIndex(intOf("trans_direction"));
    }
    if (nType == 101) {
        pEditor->m_pURLLineEdit->setText(joData.value(QStringLiteral("url")).toString());
        pEditor->m_pOpenNewWinCBox->setChecked(joData.value(QStringLiteral("new_window")).toBool(false));
    }
    if (nType == 102)
        pEditor->m_pTextEdit->setText(joData.value(QStringLiteral("text")).toString());
    if (nType == 103) {
        MUFunctionManager *pManager = pDialog->getDocument()->getFunctionManager();
        MUFunction *pFunction = pManager ? pManager->findFunctionById(intOf("function_id")) : nullptr;
        pEditor->m_pFunctionLineEdit->setText(pFunction ? pFunction->getName() : QString());
    }

    // Both calls come after the last field has been loaded, so that they work with this action's
    // values and not those of the one edited before. Load a new field above them.
    pEditor->updateEditorVisibility();
    pEditor->rememberLoadedValues();
    // The anchor is the cell's left 10 pixels, so that a popup with room
    // neither below nor above opens just beside the cell's start.
    const QSize anchor(10, nCellHeight);
    // The place depends on the popup's size, and the fields in use differ between action types, so
    // the size is settled before each placement.
    pEditor->adjustSize();
    IUtils::popupPosition(pEditor, cell, anchor);
    pEditor->show();
    // Shown, the popup may take another size: place it again for that one.
    pEditor->adjustSize();
    IUtils::popupPosition(pEditor, cell, anchor);
}

void MUEventActionsDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    auto *pBox = qobject_cast<QComboBox *>(editor);
    MUEventActionDialog *pDialog = dialog();
    MUDocument *pDocument = pDialog ? pDialog->getDocument() : nullptr;
    if (!pBox || !pDocument || !currentSceneOf(pDocument))
        return;
    MUEventListener *pListener = listenerOf(index);
    // Boxes in the other columns were emptied by setEditorData, so closing one has nothing to
    // write. An index below 0 means the same for a target list without entries.
    if (!pListener || index.column() != ColumnTarget || pBox->currentIndex() < 0)
        return;
    const int nType = int(pListener->getActionType());
    QString strKey;
    // The ranges follow targetEntries, and the keys are the ones targetText reads back. 20 to 72
    // takes in symbol, media and show/hide actions alike; types without a target, such as 101 and
    // 103, end in the return.
    if (nType >= 1 && nType <= 7)
        strKey = QStringLiteral("timeline_id");
    else if ((nType >= 20 && nType <= 72) || nType == 102)
        strKey = QStringLiteral("element_id");
    else if (nType == 100)
        strKey = QStringLiteral("scene_id");
    else
        return;
    // This is a copy, so inserting the new id does not touch the listener. The change is handed on
    // through the command below, and the model argument goes unused.
    QJsonObject joData = pListener->getActionData();
    const int nValue = pBox->currentData(Qt::UserRole).toInt();
    // Picking the target already stored submits no command, so opening and closing the box leaves
    // the document as it was.
    if (joData.value(strKey).toInt(0) == nValue)
        return;
    joData.insert(strKey, nValue);
    auto *pCommand = new MUCommand(pDocument, trd("Change Action"), nullptr, nullptr);
    auto *pChange = new MUCommandAction(MUCommandAction::ChangeEventAction, pDocument, 3, false);
    // The action type goes along unchanged, and the data is passed as a whole object, so the
    // parameters stored beside the target id keep their values.
    pChange->m_lsParams << new MUCmdParam(pListener, false) << new MUCmdParam(nType) << new MUCmdParam(joData);
    pCommand->addAction(pChange);
    pDocument->submitCommand(pCommand, false);
}
