#include "widgets/munamedlistrows.h"

#include <QListWidget>
#include <QModelIndex>

bool MUNamedListRows::named(QListWidgetItem *pItem, int *pnId, QString *pstrName) const
{
    return pItem && m_fnNamed && m_fnNamed(pItem, pnId, pstrName);
}

QString MUNamedListRows::commitPendingEdit(QWidget *pField)
{
    const QModelIndex index = editedRow(m_pList, pField);
    if (!index.isValid() || !typedIn(pField))
        return QString();
    QListWidgetItem *pItem = m_pList->item(index.row());
    const QString strTyped = shownText(pField);
    const QString strName = m_fnCleaned ? m_fnCleaned(strTyped) : strTyped;
    int nId = 0;
    QString strOld;
    // Refused here rather than by the box the row's change would show.
    if (named(pItem, &nId, &strOld) && !strName.isEmpty() && strName != strOld) {
        const QString strRefused = m_fnRefused(pItem, strName);
        if (!strRefused.isEmpty())
            return strRefused;
    }
    commitRow(m_pList, pField);
    return QString();
}

bool MUNamedListRows::takes(QWidget *pField) const
{
    return editedRow(m_pList, pField).isValid();
}

QVariant MUNamedListRows::placeOf(QWidget *pField) const
{
    const QModelIndex index = editedRow(m_pList, pField);
    int nId = 0;
    QString strName;
    return index.isValid() && named(m_pList->item(index.row()), &nId, &strName) ? QVariant(nId) : QVariant();
}

QWidget *MUNamedListRows::reopen(const QVariant &place)
{
    if (!m_pList || !place.isValid())
        return nullptr;
    for (int i = 0; i < m_pList->count(); ++i) {
        QListWidgetItem *pItem = m_pList->item(i);
        int nId = 0;
        QString strName;
        if (named(pItem, &nId, &strName) && nId == place.toInt() && !pItem->isHidden())
            return editRow(m_pList, m_pList->model()->index(i, 0));
    }
    return nullptr;
}
