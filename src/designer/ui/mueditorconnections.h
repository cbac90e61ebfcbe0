#pragma once

#include "core/ieditor.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

// The document signals a panel takes from the editor it follows. They are
// held together so that a switch of editors drops them all at once.
class MUEditorConnections
{
public:
    ~MUEditorConnections() { drop(); }

    // Drops the connections to the previous editor and, for a non-null
    // pEditor, connects its loaded, data-changed and unloading signals.
    template <class Receiver, class Loaded, class Changed, class Unloading>
    void follow(IEditor *pEditor, Receiver *pReceiver, Loaded fnLoaded, Changed fnChanged, Unloading fnUnloading)
    {
        drop();
        if (!pEditor)
            return;
        m_lsConnections << QObject::connect(pEditor, &IEditor::documentLoaded, pReceiver, fnLoaded)
                        << QObject::connect(pEditor, &IEditor::documentDataChanged, pReceiver, fnChanged)
                        << QObject::connect(pEditor, &IEditor::documentUnloading, pReceiver, fnUnloading);
    }

    void drop()
    {
        for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
            QObject::disconnect(connection);
        m_lsConnections.clear();
    }

private:
    QList<QMetaObject::Connection> m_lsConnections;
};
