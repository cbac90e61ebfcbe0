#include "model/document/mueventlistenerlist.h"

#include "model/document/mujson.h"

#include <QtDebug>

MUEventListenerList::MUEventListenerList() : QObject(nullptr) {}

MUEventListenerList::MUEventListenerList(const MUEventListenerList &other) : QObject(nullptr)
{
    for (const MUEventListener *pListener : other.m_lsEventListeners)
        m_lsEventListeners.append(new MUEventListener(*pListener));
}

MUEventListenerList::~MUEventListenerList()
{
    qDeleteAll(m_lsEventListeners);
}

int MUEventListenerList::addEventListener(MUEventListener *pListener, int nIndex)
{
    if (nIndex >= 0 && nIndex <= m_lsEventListeners.size()) {
        m_lsEventListeners.insert(nIndex, pListener);
        return nIndex;
    }
    m_lsEventListeners.append(pListener);
    return m_lsEventListeners.size() - 1;
}

int MUEventListenerList::detachEventListener(MUEventListener *pListener)
{
    const int nIndex = m_lsEventListeners.indexOf(pListener);
    if (nIndex >= 0)
        m_lsEventListeners.removeAt(nIndex);
    return nIndex;
}

int MUEventListenerList::getEventListenerIndex(MUEventListener *pListener) const
{
    return m_lsEventListeners.indexOf(pListener);
}

MUEventListener *MUEventListenerList::setEventListner(MUEventListener *pListener, int nIndex)
{
    if (nIndex < 0 || nIndex >= m_lsEventListeners.size())
        return nullptr;
    MUEventListener *pOld = m_lsEventListeners.at(nIndex);
    m_lsEventListeners[nIndex] = pListener;
    return pOld;
}

void MUEventListenerList::serialize(QJsonArray &jaListeners) const
{
    for (const MUEventListener *pListener : m_lsEventListeners) {
        QJsonObject joListener;
        pListener->serialize(joListener);
        jaListeners.append(joListener);
    }
}

void MUEventListenerList::parse(const QJsonArray &jaListeners)
{
    for (const QJsonValue &jv : jaListeners) {
        if (!jv.isObject()) {
            qWarning() << "MUEventListenerList::parse: skipping a listener that is not an object";
            continue;
        }
        MUEventListener *pListener = new MUEventListener;
        pListener->parse(jv.toObject());
        m_lsEventListeners.append(pListener);
    }
}

void MUEventListenerList::serializeToExport(QJsonObject &joOwner, bool bSkip) const
{
    if (bSkip)
        return;
    // Triggers and playbacks (200, 201) are exported with their timeline.
    QMap<int, QJsonArray> mapGroups;
    for (const MUEventListener *pListener : m_lsEventListeners) {
        const int nType = int(pListener->getEventType());
        if (nType < 1 || nType > 199)
            continue;
        QJsonArray &jaGroup = mapGroups[nType];
        if (jaGroup.isEmpty())
            jaGroup.append(nType);
        QJsonArray jaAction;
        pListener->serializeToExport(jaAction);
        jaGroup.append(jaAction);
    }
    if (mapGroups.isEmpty())
        return;
    QJsonArray jaEvents;
    for (const QJsonArray &jaGroup : qAsConst(mapGroups))
        jaEvents.append(jaGroup);
    joOwner.insert(QStringLiteral("e"), jaEvents);
}

void MUEventListenerList::serializeToExportTrigger(QJsonArray &jaTrigger, bool bSkip) const
{
    if (bSkip || m_lsEventListeners.isEmpty())
        return;
    // Every listener of a trigger shares the first one's time.
    jaTrigger.append(MUJson::toInt(
        m_lsEventListeners.first()->getEventData().value(QStringLiteral("action_time")), 0));
    QJsonArray jaActions;
    for (const MUEventListener *pListener : m_lsEventListeners) {
        QJsonArray jaAction;
        pListener->serializeToExport(jaAction);
        jaActions.append(jaAction);
    }
    jaTrigger.append(jaActions);
}

void MUEventListenerList::prepareFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                                             MUFunctionManager *pFunctionManager)
{
    for (MUEventListener *pListener : qAsConst(m_lsEventListeners))
        pListener->prepareFunctionMap(mapFunctions, pFunctionManager);
}

void MUEventListenerList::updateFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                                            MUFunctionManager *pFunctionManager)
{
    for (MUEventListener *pListener : qAsConst(m_lsEventListeners))
        pListener->updateFunctionMap(mapFunctions, pFunctionManager);
}

void MUEventListenerList::updateTargetIds(const QMap<int, int> &mapIds,
                                          const std::function<bool(int)> &fnExistsInScene)
{
    const QString strKey = QStringLiteral("element_id");
    for (MUEventListener *pListener : qAsConst(m_lsEventListeners)) {
        QJsonObject joData = pListener->getActionData();
        if (!joData.contains(strKey))
            continue;
        // Negative ids name the current symbol (-1), the parent symbol (-2)
        // or the document (-3): they never refer to a pasted element.
        const int nId = MUJson::toInt(joData.value(strKey), -1);
        if (nId < 0)
            continue;
        if (mapIds.contains(nId))
            joData.insert(strKey, mapIds.value(nId));
        else if (!(fnExistsInScene && fnExistsInScene(nId)))
            joData.insert(strKey, -1);
        pListener->setActionData(joData);
    }
}

bool MUEventListenerList::isSupportedEventType(MUEventListener::EventType)
{
    return false;
}

bool MUEventListenerList::isAcceptEventAction(MUEventListener *&, MUScene *, MUDocument *)
{
    return false;
}
