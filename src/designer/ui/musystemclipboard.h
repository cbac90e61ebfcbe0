#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// What the system clipboard holds; null without a clipboard.
inline const QMimeData *systemClipboardData()
{
    QClipboard *pClipboard = QGuiApplication::clipboard();
    return pClipboard ? pClipboard->mimeData(QClipboard::Clipboard) : nullptr;
}
