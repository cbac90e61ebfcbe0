#pragma once

#include "widgets/mufieldedits.h"

#include <QListWidget>
#include <QModelIndex>
#include <QString>
#include <QVariant>

#include <functional>

// The rows of a list that each name one thing with an id (a function, a
// resource), renamed in place: what the owner of their editors answers.
template <typename Thing>
class MUNamedListRows
{
public:
    // The thing a row names; null for a row of another kind.
    using ThingOf = std::function<Thing *(QListWidgetItem *)>;
    // Why a name is refused for a thing; empty when it is free.
    using Refused = std::function<QString(const Thing *, const QString &)>;
    // The name that what the author typed stands for.
    using Cleaned = std::function<QString(const QString &)>;

    MUNamedListRows(QListWidget *pList, ThingOf thingOf, Refused refused, Cleaned cleaned = {})
        : m_pList(pList), m_thingOf(std::move(thingOf)), m_refused(std::move(refused)), m_cleaned(std::move(cleaned))
    {
    }

    // What a row's editor holds: taken as Return takes it, or refused with
    // the text that says why (the editor keeps it).
    QString commitPendingEdit(QWidget *pField) const
    {
        const QModelIndex index = MUFieldEditOwner::editedRow(m_pList, pField);
        if (!index.isValid() || !MUFieldEditOwner::typedIn(pField))
            return QString();
        const Thing *pThing = m_thingOf(m_pList->item(index.row()));
        const QString strTyped = MUFieldEditOwner::shownText(pField);
        const QString strName = m_cleaned ? m_cleaned(strTyped) : strTyped;
        // Refused here rather than by the box the row's change would show.
        if (pThing && !strName.isEmpty() && strName != pThing->getName()) {
            const QString strRefused = m_refused(pThing, strName);
            if (!strRefused.isEmpty())
                return strRefused;
        }
        MUFieldEditOwner::commitRow(m_pList, pField);
        return QString();
    }

    bool takes(QWidget *pField) const { return MUFieldEditOwner::editedRow(m_pList, pField).isValid(); }

    // A row's editor names its thing by id.
    QVariant placeOf(QWidget *pField) const
    {
        const QModelIndex index = MUFieldEditOwner::editedRow(m_pList, pField);
        const Thing *pThing = index.isValid() ? m_thingOf(m_pList->item(index.row())) : nullptr;
        return pThing ? QVariant(pThing->getId()) : QVariant();
    }

    // The editor opened again on the shown row of the thing place names.
    QWidget *reopen(const QVariant &place) const
    {
        if (!place.isValid())
            return nullptr;
        for (int i = 0; i < m_pList->count(); ++i) {
            QListWidgetItem *pItem = m_pList->item(i);
            const Thing *pThing = m_thingOf(pItem);
            if (pThing && pThing->getId() == place.toInt() && !pItem->isHidden())
                return MUFieldEditOwner::editRow(m_pList, m_pList->model()->index(i, 0));
        }
        return nullptr;
    }

private:
    QListWidget *m_pList;
    ThingOf m_thingOf;
    Refused m_refused;
    Cleaned m_cleaned;
};
