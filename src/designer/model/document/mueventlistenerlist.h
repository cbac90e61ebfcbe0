#pragma once

#include "model/document/mueventlistener.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>

#include <functional>

class MUDocument;
class MUFunction;
class MUFunctionManager;
class MUScene;

// The listeners of one owner (element, scene, document, timeline, trigger,
// playback) in the order in which their actions run. Owns its listeners.
class MUEventListenerList : public QObject
{
    Q_OBJECT
public:
    MUEventListenerList();
    // A new, parentless list holding a copy of every listener.
    MUEventListenerList(const MUEventListenerList &other);
    ~MUEventListenerList() override;

    const QList<MUEventListener *> &getEventListeners() const { return m_lsEventListeners; }

    int addEventListener(MUEventListener *pListener, int nIndex);
    int detachEventListener(MUEventListener *pListener);
    int getEventListenerIndex(MUEventListener *pListener) const;
    MUEventListener *setEventListner(MUEventListener *pListener, int nIndex);

    void serialize(QJsonArray &jaListeners) const;
    void parse(const QJsonArray &jaListeners);

    // Writes "e": the action arrays grouped by ascending event type.
    void serializeToExport(QJsonObject &joOwner, bool bSkip) const;
    // Appends the trigger time and the action arrays of all listeners.
    void serializeToExportTrigger(QJsonArray &jaTrigger, bool bSkip) const;

    virtual void prepareFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                                    MUFunctionManager *pFunctionManager);
    virtual void updateFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions,
                                   MUFunctionManager *pFunctionManager);

    // After pasting or duplicating elements: mapIds takes each old element
    // id to the id of the element that replaces it; fnExistsInScene tells
    // whether an element with an id is still in the owner's scene (may be
    // empty when there is no scene). Targets that are in neither become -1.
    void updateTargetIds(const QMap<int, int> &mapIds, const std::function<bool(int)> &fnExistsInScene);

    virtual bool isSupportedEventType(MUEventListener::EventType nType);
    virtual bool isAcceptEventAction(MUEventListener *&pListener, MUScene *pScene, MUDocument *pDocument);

private:
    QList<MUEventListener *> m_lsEventListeners;
};
