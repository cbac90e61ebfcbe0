// The action table: one row per listener of the selected event type, with
// the action's name, its target and a summary of its parameters.
#include "events/mueventactiondialog.h"

#include "events/mueventeditinghelpers.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresourcemanager.h"
#include "model/util/iutils.h"

#include <QEasingCurve>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMetaEnum>
#include <QStandardItemModel>

namespace {

// The test is a range, so it relies on the timeline actions having consecutive enum values from
// ActionStartTimeline to ActionSeekTimeline. A timeline action numbered outside that range would
// be handled by targetText as some other kind, in the end as a scene change.
bool isTimelineAction(int nType)
{
    return nType >= MUEventListener::ActionStartTimeline && nType <= MUEventListener::ActionSeekTimeline;
}

bool isSymbolAction(int nType)
{
    return nType >= MUEventListener::ActionStartSymbol && nType <= MUEventListener::ActionSeekSymbol;
}

bool isElementAction(int nType)
{
    return (nType >= MUEventListener::ActionStartMedia && nType <= MUEventListener::ActionToggleHideShowElement)
        || nType == MUEventListener::ActionChangeText;
}

QString elementName(MUScene *pScene, int nId)
{
    MUElement *pElement = pScene && nId >= 0 ? pScene->findElementById(nId) : nullptr;
    return pElement ? pElement->getName() : QString();
}

// QHeaderView does not accept a resize mode for a section that does not exist, so nothing is set
// until the three columns are there. The last column then takes the width the first two leave.
void setResizeModes(QHeaderView *pHeader)
{
    if (pHeader->count() < 3)
        return;
    pHeader->setSectionResizeMode(0, QHeaderView::Interactive);
    pHeader->setSectionResizeMode(1, QHeaderView::Interactive);
    pHeader->setSectionResizeMode(2, QHeaderView::Stretch);
}

} // namespace

// The listener pointer lives under Qt::UserRole in column 0, where appendEventActionRow puts it.
// It is a bare pointer, so a row must not outlive its listener. A row outside the model has no
// item and gives null.
MUEventListener *MUEventActionDialog::listenerAtRow(int nRow) const
{
    QStandardItem *pItem = m_pActionsModel->item(nRow, 0);
    return pItem ? pItem->data(Qt::UserRole).value<MUEventListener *>() : nullptr;
}

void MUEventActionDialog::reloadInsertedActionList()
{
    // clear() removes the columns and header labels along with the rows, so the labels and resize
    // modes have to be set again before a row is added. Without a listener list the table is left
    // with its headers alone.
    m_pActionsModel->clear();
    m_pActionsModel->setHorizontalHeaderLabels({trd("Action Type"), trd("Target Object"), trd("Params")});
    setResizeModes(m_pActionsTableView->horizontalHeader());
    if (!m_pEventListenerList)
        return;
    const int nEvent = selectedEventType();
    // Listeners of other event types are skipped, so a row number is not a position in the
    // listener list; use listenerAtRow to get from a row to its listener.
    for (MUEventListener *pListener : m_pEventListenerList->getEventListeners()) {
        if (int(pListener->getEventType()) == nEvent)
            appendEventActionRow(pListener);
    }
}

void MUEventActionDialog::appendEventActionRow(MUEventListener *pListener)
{
    // The pointer and the two empty cells must be in place before updateEventActionRow runs: it
    // finds the listener through the first cell and returns without writing if one of the three
    // items is missing.
    auto *pName = new QStandardItem(MUEventListener::getActionName(pListener->getActionType()));
    pName->setData(QVariant::fromValue(pListener), Qt::UserRole);
    m_pActionsModel->appendRow({pName, new QStandardItem(), new QStandardItem()});
    updateEventActionRow(m_pActionsModel->rowCount() - 1);
}

// The target's name; strLabel and bNamesLabel tell the label a time names,
// kept only where the label exists on the action's target.
QString MUEventActionDialog::targetText(MUEventListener *pListener, QString &strLabel, bool &bNamesLabel) const
{
    const QJsonObject joData = pListener->getActionData();
    const int nType = int(pListener->getActionType());
    const QJsonValue jvTime = joData.value(QStringLiteral("time"));
    // The JSON type decides: a string in "time" is a label, a number is a time. The flag is set
    // even if the label turns out not to exist; strLabel then stays empty and the row shows no
    // label name.
    bNamesLabel = jvTime.isString();
    const QString strNamed = jvTime.toString();
    strLabel.clear();

    if (isTimelineAction(nType)) {
        const int nId = joData.value(QStringLiteral("timeline_id")).toInt(-20);
        MUTimelineManager *pManager = m_pCurrentScene ? m_pCurrentScene->getTimelineManager() : nullptr;
        MUTimeline *pTarget = nullptr;
        QString strTarget;
        if (nId == -1) {
            strTarget = trd("Main Timeline");
            pTarget = pManager ? pManager->getMainTimeline() : nullptr;
        } else if (pManager) {
            pTarget = pManager->findTimelineById(nId);
            strTarget = pTarget ? pTarget->getName() : QString();
        }
        if (bNamesLabel && pTarget && pTarget->getLabelValue(strNamed) >= 0)
            strLabel = strNamed;
        return strTarget;
    }
    if (isSymbolAction(nType)) {
        const int nId = joData.value(QStringLiteral("element_id")).toInt(-20);
        // m_pDocument is used without a test from here on, so the caller must have checked it, as
        // updateEventActionRow does. The document is itself the root symbol, which is why it can
        // be compared with the current one.
        MUSymbol *pCurrent = m_pDocument->getCurrentSymbol();
        MUSymbol *pRoot = m_pDocument;
        MUSymbol *pTarget = nullptr;
        QString strTarget;
        if (nId >= 0) {
            MUElement *pElement = m_pCurrentScene ? m_pCurrentScene->findElementById(nId) : nullptr;
            strTarget = pElement ? pElement->getName() : QString();
            if (pElement && pElement->getType() == MU::ElementSymbol)
                pTarget = m_pDocument->getResourceManager()->getSymbolForResource(
                    static_cast<MUSymbolElement *>(pElement)->getSymbolResource());
        } else if (nId == -3) {
            strTarget = getSpecialSymbolName(m_pDocument, -3);
            pTarget = pRoot;
        } else if (nId == -2) {
            // Id -2 has a name just while a symbol other than the root is being edited. No target
            // symbol is set for it, so a label it names comes back empty.
            if (pCurrent && pCurrent != pRoot)
                strTarget = getSpecialSymbolName(m_pDocument, -2);
        } else if (nId == -1 && pCurrent) {
            // Id -1 is the current symbol. When that is the root it gets the name of -3, matching
            // the delegate, which offers the root under that name but stores -1.
            strTarget = getSpecialSymbolName(m_pDocument, pCurrent == pRoot ? -3 : -1);
            pTarget = pCurrent;
        }
        if (bNamesLabel && pTarget && pTarget->getSceneManager()
            && pTarget->getSceneManager()->getMainTimelineLabelTime(strNamed) >= 0)
            strLabel = strNamed;
        return strTarget;
    }
    if (isElementAction(nType))
        return elementName(m_pCurrentScene, joData.value(QStringLiteral("element_id")).toInt(-20));
    if (nType == MUEventListener::ActionGoToUrl || nType == MUEventListener::ActionRunJavaScript)
        return QString();
    // Whatever type is left here is treated as a scene change. The ids -2 to -5 stand for relative
    // scenes, and a missing scene_id becomes 0 and is looked up like a real id.
    const int nScene = joData.value(QStringLiteral("scene_id")).toInt(0);
    switch (nScene) {
    case -5:
        return trd("First Scene");
    case -4:
        return trd("Last Scene");
    case -3:
        return trd("Previous Scene");
    case -2:
        return trd("Next Scene");
    default:
        break;
    }
    // The ids -2 to -5 have returned above, so this catches -6 and below. From -1 upwards the id
    // goes on to the lookup among the scenes of the current symbol.
    if (nScene < -1)
        return QString();
    MUSymbol *pSymbol = m_pDocument->getCurrentSymbol();
    MUScene *pScene = pSymbol && pSymbol->getSceneManager() ? pSymbol->getSceneManager()->getSceneById(nScene)
                                                            : nullptr;
    return pScene ? pScene->getName() : QString();
}

void MUEventActionDialog::updateEventActionRow(int nRow)
{
    QStandardItem *pName = m_pActionsModel->item(nRow, 0);
    QStandardItem *pTarget = m_pActionsModel->item(nRow, 1);
    QStandardItem *pParams = m_pActionsModel->item(nRow, 2);
    MUEventListener *pListener = listenerAtRow(nRow);
    if (!m_pDocument || !pName || !pTarget || !pParams || !pListener)
        return;
    pName->setText(MUEventListener::getActionName(pListener->getActionType()));

    const QJsonObject joData = pListener->getActionData();
    QString strLabel;
    bool bNamesLabel = false;
    const QString strTarget = targetText(pListener, strLabel, bNamesLabel);

    QString strDirection;
    int nSpeed = 100;
    if (joData.contains(QStringLiteral("speed"))) {
        // The sign of the speed carries the direction and its size the percentage: -150 gives
        // "Backward" and 150, 0 gives "Forward" and 0. Without the key the direction is empty and
        // the speed 100.
        const int nValue = joData.value(QStringLiteral("speed")).toInt();
        strDirection = nValue < 0 ? trd("Backward") : trd("Forward");
        nSpeed = qAbs(nValue);
    }
    const QJsonValue jvTime = joData.value(QStringLiteral("time"));
    QString strTime;
    // A string time shows the label that targetText confirmed, or nothing if it found none. A
    // number is formatted as a time, and a missing value leaves the text empty.
    if (bNamesLabel)
        strTime = strLabel;
    else if (jvTime.isDouble())
        strTime = IUtils::time2String(long(jvTime.toDouble()));
    const int nVolume = joData.value(QStringLiteral("volume")).toInt(100);

    QString strParams;
    bool bFitRow = false;
    using L = MUEventListener;
    switch (pListener->getActionType()) {
    case L::ActionStartTimeline:
    case L::ActionPlayTimeline:
    case L::ActionStartSymbol:
    case L::ActionPlaySymbol:
        strParams = trd("Direction: %1, Speed: %2%").arg(strDirection).arg(nSpeed);
        break;
    case L::ActionPlayTimelineFrom:
    case L::ActionPlaySymbolFrom:
        strParams = (bNamesLabel ? trd("Label: %1, Direction: %2, Speed: %3%")
                                 : trd("Time: %1, Direction: %2, Speed: %3%"))
                        .arg(strTime, strDirection)
                        .arg(nSpeed);
        break;
    case L::ActionPauseTimelineAt:
    case L::ActionSeekTimeline:
    case L::ActionPauseSymbolAt:
    case L::ActionSeekSymbol:
        strParams = (bNamesLabel ? trd("Label: %1") : trd("Time: %1")).arg(strTime);
        break;
    case L::ActionPauseTimeline:
    case L::ActionTogglePlayPauseTimeline:
    case L::ActionPauseSymbol:
    case L::ActionTogglePlayPauseSymbol:
        break;
    case L::ActionStartMedia:
    case L::ActionPlayMedia:
        strParams = trd("Speed: %1%").arg(nSpeed);
        break;
    case L::ActionPlayMediaFrom:
        strParams = trd("Time: %1, Speed: %2%").arg(strTime).arg(nSpeed);
        break;
    case L::ActionPauseMediaAt:
    case L::ActionSeekMedia:
        strParams = trd("Time: %1").arg(strTime);
        break;
    case L::ActionMediaVolume:
        strParams = trd("Volume: %1%").arg(nVolume);
        break;
    case L::ActionPauseMedia:
    case L::ActionMuteMedia:
    case L::ActionToggleMuteMedia:
    case L::ActionMuteAllMedia:
    case L::ActionTogglePlayPauseMedia:
    case L::ActionPlayVideoFullScreen:
    case L::ActionHideElement:
    case L::ActionShowElement:
    case L::ActionToggleHideShowElement:
        break;
    case L::ActionChangeText:
        strParams = trd("Text: \"%1\"").arg(joData.value(QStringLiteral("text")).toString());
        // The text can need more than one line, so this case asks for the row height to be fitted,
        // which has to wait until the cell has been filled below.
        bFitRow = true;
        break;
    case L::ActionGoToUrl:
        strParams = trd("URL: %1, New Window: %2")
                        .arg(joData.value(QStringLiteral("url")).toString(),
                             joData.value(QStringLiteral("new_window")).toBool() ? trd("True") : trd("False"));
        break;
    case L::ActionRunJavaScript: {
        MUFunctionManager *pFunctions = m_pDocument->getFunctionManager();
        MUFunction *pFunction =
            pFunctions ? pFunctions->findFunctionById(joData.value(QStringLiteral("function_id")).toInt(0)) : nullptr;
        strParams = trd("Function: %1").arg(pFunction ? pFunction->getName() : QString());
        break;
    }
    // Types without a case above land here and are described as scene transitions, so a new action
    // needs its own case. With trans_default set, the break leaves the switch and the custom
    // values are not shown.
    default: {
        if (joData.value(QStringLiteral("trans_default")).toBool()) {
            strParams = trd("Default Scene Transition");
            break;
        }
        const int nTrans = joData.value(QStringLiteral("trans_type")).toInt(0);
        const int nDuration = joData.value(QStringLiteral("trans_duration")).toInt(0);
        // valueToKey returns null for a number that is no curve type, which leaves the name empty;
        // 0 gives "Linear".
        const char *pszEasing = QMetaEnum::fromType<QEasingCurve::Type>().valueToKey(
            joData.value(QStringLiteral("trans_easing")).toInt(0));
        const QString strEasing = pszEasing ? QString::fromLatin1(pszEasing) : QString();
        const QString strTrans = MUScene::getTransTypeName(MU::TransitionType(nTrans));
        // The type decides how many fields are shown: 0 has the name alone, 1 adds duration and
        // easing, 2 adds the direction as well. Another value leaves the cell empty.
        if (nTrans == 0)
            strParams = trd("Transition Type: %1").arg(strTrans);
        else if (nTrans == 1)
            strParams = trd("Transition Type: %1, Duration: %2ms, Easing Type: %3")
                            .arg(strTrans)
                            .arg(nDuration)
                            .arg(strEasing);
        else if (nTrans == 2)
            strParams =
                trd("Transition Type: %1, Duration: %2ms, Easing Type: %3, Direction: %4")
                    .arg(strTrans)
                    .arg(nDuration)
                    .arg(strEasing,
                         MUScene::getTransDirectionName(
                             MU::TransitionDirection(joData.value(QStringLiteral("trans_direction")).toInt(0))));
        break;
    }
    }
    pTarget->setText(strTarget);
    pParams->setText(strParams);
    if (bFitRow)
        m_pActionsTableView->resizeRowToContents(nRow);
    m_pActionsTableView->resizeColumnsToContents();
    setResizeModes(m_pActionsTableView->horizontalHeader());
}

void MUEventActionDialog::updateEventActionRows()
{
    // Rows are refreshed in place and none is added or removed, so a changed listener list or
    // event type needs reloadInsertedActionList instead.
    for (int nRow = 0; nRow < m_pActionsModel->rowCount(); ++nRow)
        updateEventActionRow(nRow);
}

void MUEventActionDialog::selectEventListenerRow(const QList<int> &lsRows, bool bWholeRow)
{
    QItemSelectionModel *pSelection = m_pActionsTableView->selectionModel();
    if (!pSelection || !m_pActionsTableView->model())
        return;
    // The Select flag adds to what is already selected. Clearing first makes the given rows the
    // whole selection, and an empty list simply clears it.
    pSelection->clearSelection();
    for (int nRow : lsRows) {
        if (bWholeRow) {
            pSelection->select(m_pActionsModel->index(nRow, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        } else {
            const QModelIndex index = m_pActionsModel->index(nRow, 0);
            if (index.isValid())
                pSelection->select(index, QItemSelectionModel::Select);
        }
    }
}

void MUEventActionDialog::selectEventListenerRow(int nRow, bool bWholeRow)
{
    selectEventListenerRow(QList<int>{nRow}, bWholeRow);
}
