#include "ui/iuiutils.h"

#include "extensionsystem/pluginmanager.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace IUtils {

QPoint popupPlace(const QRect& avail, const QPoint& pos, const QSize& anchorSize, const QSize& popup)
{
    // Edges past the area: one beyond its last pixel row and column.
    const int nBottom = avail.top() + avail.height();
    const int nRight = avail.left() + avail.width();
    int nX = pos.x();
    int nY = pos.y() + anchorSize.height();
    if (nY + popup.height() > nBottom)
        nY = pos.y() - popup.height();
    // An anchor itself past the bottom (a window larger than its screen).
    if (nY + popup.height() > nBottom)
        nY = nBottom - popup.height();
    if (nY < avail.top()) {
        // Room neither below nor above: from the top, beside the anchor.
        nX += anchorSize.width();
        nY = avail.top();
    }
    if (nX + popup.width() > nRight)
        nX = nRight - popup.width();
    nX = qMax(nX, avail.left());
    return QPoint(nX, nY);
}

void popupPosition(QWidget* pPopup, const QPoint& pos, const QSize& anchorSize)
{
    if (!pPopup)
        return;
    // The anchor's screen, found by its middle: its corner may lie just
    // outside when the anchor straddles two screens.
    QScreen* pScreen = QGuiApplication::screenAt(pos + QPoint(anchorSize.width() / 2, anchorSize.height() / 2));
    if (!pScreen)
        pScreen = QGuiApplication::screenAt(pos);
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    if (!pScreen) {
        pPopup->move(pos.x(), pos.y() + anchorSize.height());
        return;
    }
    // A window is moved by its frame, so its frame is what must fit.
    pPopup->move(popupPlace(pScreen->availableGeometry(), pos, anchorSize, pPopup->frameSize()));
}

namespace {

// The settings a dock's state is kept in: pSettings, else the application's.
QSettings* dockSettings(QSettings* pSettings)
{
    return pSettings ? pSettings : ExtensionSystem::PluginManager::settings();
}

} // namespace

void saveState(QDockWidget* pDock, QSettings* pSettings)
{
    pSettings = dockSettings(pSettings);
    if (!pDock || !pSettings)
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
    pSettings = dockSettings(pSettings);
    if (!pDock || !pSettings)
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
