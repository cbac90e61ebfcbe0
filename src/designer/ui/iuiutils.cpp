#include "ui/iuiutils.h"

#include "extensionsystem/pluginmanager.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace IUtils {

void popupPosition(QWidget* pPopup, const QPoint& pos, const QSize& anchorSize)
{
    if (!pPopup)
        return;
    QScreen* pScreen = QGuiApplication::screenAt(pos);
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    const QRect screen = pScreen ? pScreen->geometry() : QRect();
    const int nW = pPopup->width();
    const int nH = pPopup->height();
    int nX = pos.x();
    int nY = pos.y() + anchorSize.height();
    if (nY + nH > screen.bottom())
        nY -= anchorSize.height() + nH;
    if (nY < screen.top()) {
        nX += anchorSize.width();
        nY = screen.top();
    }
    if (nX + nW > screen.right())
        nX = nX - nW + anchorSize.width();
    if (nX < screen.left())
        nX = screen.left();
    pPopup->move(nX, nY);
}

void saveState(QDockWidget* pDock, QSettings* pSettings)
{
    if (!pDock)
        return;
    if (!pSettings)
        pSettings = ExtensionSystem::PluginManager::settings();
    if (!pSettings)
        return;
    const bool bVisible = pDock->isVisible();
    pSettings->beginGroup(pDock->objectName());
    pSettings->setValue(QStringLiteral("visible"), bVisible);
    pSettings->setValue(QStringLiteral("active"), bVisible && !pDock->visibleRegion().isEmpty());
    pSettings->endGroup();
    if (bVisible)
        pDock->hide();
}

void restoreState(QDockWidget* pDock, QSettings* pSettings, NeverStored eNeverStored)
{
    if (!pDock)
        return;
    if (!pSettings)
        pSettings = ExtensionSystem::PluginManager::settings();
    if (!pSettings)
        return;
    pSettings->beginGroup(pDock->objectName());
    if (pSettings->contains(QStringLiteral("visible"))) {
        const bool bVisible = pSettings->value(QStringLiteral("visible"), false).toBool();
        if (pDock->isVisible() != bVisible)
            pDock->setVisible(bVisible);
        if (bVisible && pSettings->value(QStringLiteral("active"), false).toBool())
            pDock->raise();
    } else {
        pDock->setVisible(eNeverStored == NeverStored::Show);
    }
    pSettings->endGroup();
}

} // namespace IUtils
