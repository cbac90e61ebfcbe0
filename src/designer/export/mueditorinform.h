#pragma once

#include "core/icore.h"
#include "core/mainwindow.h"
#include "ui/imessagebox.h"

#include <QString>

// An information box over the main window, titled with the product's name:
// how the editor's export and preview steps report a failure.
inline void inform(const QString &strText)
{
    IMessageBox::information(ICore::getMainWindow(), QStringLiteral("Murel"), strText);
}
