#include "openingguard.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>

Q_LOGGING_CATEGORY(lcOpening, "murel.opening", QtWarningMsg)

namespace {

bool isInput(QEvent::Type eType)
{
    switch (eType) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

OpeningGuard::OpeningGuard(QMainWindow *pWindow, QAction *pExit, const QString &strFileName)
    : m_pWindow(pWindow), m_pExit(pExit)
{
    if (m_pWindow) {
        auto *pIndicator = new QWidget;
        pIndicator->setObjectName(QStringLiteral("OpeningIndicator"));
        auto *pLayout = new QHBoxLayout(pIndicator);
        pLayout->setContentsMargins(4, 0, 4, 0);
        auto *pLabel = new QLabel(tr("Opening %1…").arg(strFileName), pIndicator);
        pLabel->setObjectName(QStringLiteral("OpeningLabel"));
        auto *pBar = new QProgressBar(pIndicator);
        pBar->setObjectName(QStringLiteral("OpeningBar"));
        // No end is known: the bar only shows that the work goes on.
        pBar->setRange(0, 0);
        pBar->setTextVisible(false);
        pBar->setFixedWidth(120);
        pBar->setMaximumHeight(pLabel->sizeHint().height());
        pLayout->addWidget(pLabel);
        pLayout->addWidget(pBar);
        pLayout->addStretch(1);
        m_pWindow->statusBar()->addWidget(pIndicator);
        m_pIndicator = pIndicator;
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    qCInfo(lcOpening).noquote() << "opening" << strFileName;
    if (qApp)
        qApp->installEventFilter(this);
}

OpeningGuard::~OpeningGuard()
{
    if (qApp)
        qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    delete m_pIndicator.data();
}

void OpeningGuard::pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QMenu *OpeningGuard::fileMenu() const
{
    if (!m_pExit)
        return nullptr;
    for (QWidget *pWidget : m_pExit->associatedWidgets()) {
        if (auto *pMenu = qobject_cast<QMenu *>(pWidget))
            return pMenu;
    }
    return nullptr;
}

bool OpeningGuard::letsThrough(QObject *pWatched, QEvent *pEvent) const
{
    QMenu *pFile = fileMenu();
    const QEvent::Type eType = pEvent->type();
    const bool bMouse = eType == QEvent::MouseButtonPress || eType == QEvent::MouseButtonRelease ||
                        eType == QEvent::MouseMove;
    if (pFile && bMouse) {
        const QPoint pt = static_cast<QMouseEvent *>(pEvent)->pos();
        // The bar's File title opens the menu, and in the menu the mouse
        // may move about, but only Exit is pressed.
        if (auto *pBar = qobject_cast<QMenuBar *>(pWatched))
            return pBar->actionAt(pt) == pFile->menuAction();
        if (pWatched == pFile)
            return eType == QEvent::MouseMove || pFile->actionAt(pt) == m_pExit;
        return false;
    }
    if (pFile && pWatched == pFile && (eType == QEvent::KeyPress || eType == QEvent::KeyRelease)) {
        switch (static_cast<QKeyEvent *>(pEvent)->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return pFile->activeAction() == m_pExit;
        default:
            return false;
        }
    }
    return false;
}

bool OpeningGuard::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pEvent->type() == QEvent::Close && pWatched == m_pWindow) {
        // The window's close button is the author leaving too.
        m_bLeave = true;
        pEvent->ignore();
        return true;
    }
    const QEvent::Type eType = pEvent->type();
    if (!isInput(eType))
        return false;
    if ((eType == QEvent::KeyPress || eType == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent *>(pEvent)->matches(QKeySequence::Quit)) {
        m_bLeave = true;
        return true;
    }
    auto *pWidget = qobject_cast<QWidget *>(pWatched);
    // A box that the opening itself asks (a backup to recover, a folder to
    // unpack into) or its progress (Escape is its Abort) is answered as ever.
    QWidget *pModal = QApplication::activeModalWidget();
    // A window hands its input on to its widgets, which are looked at
    // then; a shortcut goes to its action, which waits, unless it is the
    // modal box's own.
    if (!pWidget) {
        auto *pShortcut = qobject_cast<QShortcut *>(pWatched);
        if (pShortcut && pModal && pShortcut->parentWidget() && pShortcut->parentWidget()->window() == pModal)
            return false;
        return eType == QEvent::Shortcut;
    }
    if (pModal && pWidget->window() == pModal)
        return false;
    return !letsThrough(pWidget, pEvent);
}
