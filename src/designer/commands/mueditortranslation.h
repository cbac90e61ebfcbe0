#pragma once

#include <QCoreApplication>
#include <QString>

// The names of the commands started from the editor's menus keep the
// editor's translation context.
inline QString editorTr(const char *pszText)
{
    return QCoreApplication::translate("MUEditor", pszText);
}
