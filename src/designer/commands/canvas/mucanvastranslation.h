#pragma once

#include <QCoreApplication>
#include <QString>

// The canvas commands' texts (command names, messages) share the canvas's
// translation context.
inline QString canvasTr(const char *pszText)
{
    return QCoreApplication::translate("MUCanvas", pszText);
}
