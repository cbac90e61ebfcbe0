#pragma once

#include <QMap>

class MUDocument;

// The list items a panel makes for the entries of each open document, kept
// per document: the panel's list only shows the current document's items,
// taken on and off it, so a switch of editors neither remakes nor loses
// them. Owns the items; they leave with their document or with this.
template <class Key, class Item>
class MUDocumentItems
{
public:
    using Map = QMap<Key *, Item *>;

    MUDocumentItems() = default;
    MUDocumentItems(const MUDocumentItems &) = delete;
    MUDocumentItems &operator=(const MUDocumentItems &) = delete;
    ~MUDocumentItems()
    {
        for (Map *pMap : qAsConst(m_mapDocuments)) {
            qDeleteAll(*pMap);
            delete pMap;
        }
    }

    // The current document's items; null without a current document.
    Map *current() const { return m_pCurrent; }
    // Whether pDocument's items are the current ones.
    bool isCurrent(MUDocument *pDocument) const
    {
        return m_pCurrent && m_mapDocuments.value(pDocument, nullptr) == m_pCurrent;
    }

    // Makes pDocument's items current (none for a null document); true when
    // the document had none yet and an empty map was made for it.
    bool select(MUDocument *pDocument)
    {
        if (!pDocument) {
            m_pCurrent = nullptr;
            return false;
        }
        m_pCurrent = m_mapDocuments.value(pDocument, nullptr);
        if (m_pCurrent)
            return false;
        m_pCurrent = new Map();
        m_mapDocuments.insert(pDocument, m_pCurrent);
        return true;
    }

    // The current document's item of pKey; null without one.
    Item *itemOf(Key *pKey) const { return m_pCurrent ? m_pCurrent->value(pKey, nullptr) : nullptr; }

    // The current document's item of pKey, made by fnMake(pKey) when it has
    // none. There must be a current document.
    template <class Make>
    Item *itemFor(Key *pKey, Make fnMake)
    {
        Item *pItem = m_pCurrent->value(pKey, nullptr);
        if (!pItem) {
            pItem = fnMake(pKey);
            m_pCurrent->insert(pKey, pItem);
        }
        return pItem;
    }

    // Deletes the current document's items, for a document that closes.
    void dropCurrent()
    {
        if (!m_pCurrent)
            return;
        m_mapDocuments.remove(m_mapDocuments.key(m_pCurrent));
        qDeleteAll(*m_pCurrent);
        delete m_pCurrent;
        m_pCurrent = nullptr;
    }

private:
    Map *m_pCurrent = nullptr;
    QMap<MUDocument *, Map *> m_mapDocuments;
};
