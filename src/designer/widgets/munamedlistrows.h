#pragma once

#include "widgets/mufieldedits.h"

#include <QString>
#include <QVariant>

#include <functional>

class QListWidget;
class QListWidgetItem;

// The owner of the editors that rename things in place in the rows of a
// list, each row naming one thing with an id (a function, a resource): a
// panel with such a list is this owner, and names its list once it is made.
class MUNamedListRows : public MUFieldEditOwner
{
public:
    // What a row's editor holds: taken as Return takes it, or refused with
    // the text that says why (the editor keeps it).
    QString commitPendingEdit(QWidget *pField) override;
    bool takes(QWidget *pField) const override;
    // A row's editor names its thing by id.
    QVariant placeOf(QWidget *pField) const override;
    // The editor opened again on the shown row of the thing place names.
    QWidget *reopen(const QVariant &place) override;

protected:
    // The list whose rows these are: thingOf gives the thing a row names
    // (null for a row of another kind), refused why a name is refused for a
    // thing (empty when it is free), cleaned the name that what the author
    // typed stands for. Set once, when the list is made.
    template <typename Thing>
    void setNamedRows(QListWidget *pList, std::function<Thing *(QListWidgetItem *)> thingOf,
                      std::function<QString(const Thing *, const QString &)> refused,
                      std::function<QString(const QString &)> cleaned = {})
    {
        m_pList = pList;
        m_fnNamed = [thingOf](QListWidgetItem *pItem, int *pnId, QString *pstrName) {
            const Thing *pThing = thingOf(pItem);
            if (pThing) {
                *pnId = pThing->getId();
                *pstrName = pThing->getName();
            }
            return pThing != nullptr;
        };
        m_fnRefused = [thingOf, refused](QListWidgetItem *pItem, const QString &strName) {
            return refused(thingOf(pItem), strName);
        };
        m_fnCleaned = std::move(cleaned);
    }

private:
    // The id and name of the thing a row names; false for a row of another
    // kind.
    bool named(QListWidgetItem *pItem, int *pnId, QString *pstrName) const;

    QListWidget *m_pList = nullptr;
    std::function<bool(QListWidgetItem *, int *, QString *)> m_fnNamed;
    std::function<QString(QListWidgetItem *, const QString &)> m_fnRefused;
    std::function<QString(const QString &)> m_fnCleaned;
};
