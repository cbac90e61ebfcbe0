#pragma once

#include "model/document/muscene.h"
#include "model/elements/muelement.h"
#include "model/util/iutils.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QTime>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

// What the event action editors share.

// The action dialog's texts keep its translation context wherever they
// show.
inline QString trd(const char *pszText)
{
    return QCoreApplication::translate("MUEventActionDialog", pszText);
}

// The keys of an action's stored speed and time (milliseconds or a label).
inline const QString kSpeedKey = QStringLiteral("speed");
inline const QString kTimeKey = QStringLiteral("time");

inline bool isOneOf(int nType, std::initializer_list<int> lsTypes)
{
    return std::find(lsTypes.begin(), lsTypes.end(), nType) != lsTypes.end();
}

// Every element under the scene; none without a scene.
inline QList<MUElement *> descendants(MUScene *pScene)
{
    QList<MUElement *> lsAll;
    if (pScene)
        MUElement::getAllChildren(pScene, lsAll);
    return lsAll;
}

// Shows stored milliseconds as a time of day; a time the field cannot hold
// (a day or more) shows its last moment.
inline QTime timeOfDay(int nMs)
{
    const QTime time = QTime::fromString(IUtils::time2String(nMs), QStringLiteral("hh:mm:ss.zzz"));
    return time.isValid() ? time : QTime(23, 59, 59, 999);
}

// Shows or hides a row of a form: its field and its label, where it has
// one.
inline void showRow(QWidget *pLabel, QWidget *pField, bool bShow)
{
    if (pLabel)
        pLabel->setVisible(bShow);
    pField->setVisible(bShow);
}
