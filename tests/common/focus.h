#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

// Where the keyboard focus is, for a failure message.
inline QString describeFocusWidget()
{
    QWidget *pFocus = QApplication::focusWidget();
    if (!pFocus)
        return QStringLiteral("no focus");
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(pFocus->metaObject()->className()), pFocus->objectName());
}
