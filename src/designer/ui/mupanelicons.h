#pragma once

#include "ui/iui.h"
#include "ui/mudesignerimages.h"

#include <QIcon>
#include <QLatin1String>
#include <QPixmap>
#include <QString>

// A 16-pixel icon from the folder, the designer's images unless named.
inline QIcon icon16(const char *pszName, const QString &strFolder = kDesignerImages)
{
    return IUi::getInstance()->getIcon(QLatin1String(pszName), IUi::ImageSize16, strFolder);
}

// A tool bar action's icon of the size from the designer's images; with
// bDisabled it also holds the greyed picture the disabled action shows.
inline QIcon formIcon(const QString &strName, IUi::MUImageSize eSize, bool bDisabled)
{
    IUi *pUi = IUi::getInstance();
    QIcon icon;
    icon.addPixmap(pUi->getPixmap(strName, IUi::ImageStateNormal, eSize, kDesignerImages), QIcon::Normal, QIcon::Off);
    if (bDisabled) {
        const QPixmap pmOff = pUi->getPixmap(strName, IUi::ImageStateDisabled, eSize, kDesignerImages);
        icon.addPixmap(pmOff, QIcon::Disabled, QIcon::Off);
        icon.addPixmap(pmOff, QIcon::Disabled, QIcon::On);
    }
    return icon;
}
