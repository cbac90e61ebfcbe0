#include "busyinput.h"

#include "actionmanager.h"
#include "contextaction.h"
#include "coreconstants.h"
#include "icore.h"
#include "mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>

#include <algorithm>
#include <vector>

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

ContextAction *exitCommand()
{
    return ActionManager::getAction(QLatin1String(Core::Constants::MU_EXIT));
}

// Whether the key is one that runs File > Exit.
bool isExitKey(const QKeyEvent *pKey)
{
    ContextAction *pExit = exitCommand();
    if (!pExit || pKey->key() == 0 || pKey->key() == Qt::Key_unknown)
        return false;
    const int nChord = pKey->key() | int(pKey->modifiers() & ~Qt::KeypadModifier);
    const QList<QKeySequence> lsKeys = pExit->getShortcuts();
    return std::any_of(lsKeys.cbegin(), lsKeys.cend(),
                       [nChord](const QKeySequence &key) { return key.count() == 1 && key[0] == nChord; });
}

// The menu File > Exit stands in, where the author may reach it.
QMenu *fileMenu()
{
    ContextAction *pExit = exitCommand();
    if (!pExit || !pExit->getAction())
        return nullptr;
    for (QWidget *pWidget : pExit->getAction()->associatedWidgets()) {
        if (auto *pMenu = qobject_cast<QMenu *>(pWidget))
            return pMenu;
    }
    return nullptr;
}

// From the event loop: the press is handled in whatever turn it came, and
// leaving may ask the author.
void askToLeave()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            ContextAction *pExit = exitCommand();
            if (pExit && pExit->getAction())
                pExit->getAction()->trigger();
        },
        Qt::QueuedConnection);
}

class Gate;

struct State
{
    std::vector<BusyInput::Hold *> lsHolds;
    std::vector<QPointer<QWidget>> lsOwn;
    int nActs = 0;
    Gate *pGate = nullptr;
};

State &state()
{
    static State s_state;
    return s_state;
}


class Gate : public QObject
{
protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    static bool keepsInput(const QWidget *pWindow);
    // Whether a mouse or key event goes to File > Exit (or the way there).
    static bool leadsToExit(QObject *pWatched, QEvent *pEvent);
    static void bringOwnForward();
};

bool Gate::keepsInput(const QWidget *pWindow)
{
    if (!pWindow)
        return false;
    // A box the work asks is modal: Qt keeps the rest out itself.
    if (pWindow == QApplication::activeModalWidget())
        return true;
    const std::vector<QPointer<QWidget>> &lsOwn = state().lsOwn;
    return std::any_of(lsOwn.cbegin(), lsOwn.cend(),
                       [pWindow](const QPointer<QWidget> &pOwn) { return pOwn && pOwn->window() == pWindow; });
}

bool Gate::leadsToExit(QObject *pWatched, QEvent *pEvent)
{
    QMenu *pFile = fileMenu();
    QAction *pExit = exitCommand() ? exitCommand()->getAction() : nullptr;
    if (!pFile || !pExit)
        return false;
    const QEvent::Type eType = pEvent->type();
    if (eType == QEvent::MouseButtonPress || eType == QEvent::MouseButtonRelease || eType == QEvent::MouseMove) {
        const QPoint pt = static_cast<QMouseEvent *>(pEvent)->pos();
        // The bar's File title opens the menu, and in the menu the mouse
        // may move about, but only Exit is pressed.
        if (auto *pBar = qobject_cast<QMenuBar *>(pWatched))
            return pBar->actionAt(pt) == pFile->menuAction();
        if (pWatched == pFile)
            return eType == QEvent::MouseMove || pFile->actionAt(pt) == pExit;
        return false;
    }
    if (pWatched == pFile && (eType == QEvent::KeyPress || eType == QEvent::KeyRelease)) {
        switch (static_cast<QKeyEvent *>(pEvent)->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return pFile->activeAction() == pExit;
        default:
            return false;
        }
    }
    return false;
}

void Gate::bringOwnForward()
{
    const std::vector<QPointer<QWidget>> &lsOwn = state().lsOwn;
    for (auto it = lsOwn.crbegin(); it != lsOwn.crend(); ++it) {
        QWidget *pOwn = *it;
        if (pOwn && pOwn->isVisible()) {
            pOwn->window()->raise();
            pOwn->window()->activateWindow();
            return;
        }
    }
}

bool Gate::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    const QEvent::Type eType = pEvent->type();
    if (eType == QEvent::Close) {
        // The main window's close button, as the window system hands it on.
        MainWindow *pWindow = ICore::getMainWindow();
        if (!pEvent->spontaneous() || !pWindow || pWatched != pWindow)
            return false;
        pEvent->ignore();
        askToLeave();
        return true;
    }
    if (!isInput(eType))
        return false;
    if (eType == QEvent::KeyPress || eType == QEvent::ShortcutOverride) {
        auto *pKey = static_cast<QKeyEvent *>(pEvent);
        if (isExitKey(pKey)) {
            // Taken as a key, not as a shortcut of a window that may not be
            // the active one: one press, one ask.
            pKey->accept();
            if (eType == QEvent::KeyPress && !pKey->isAutoRepeat())
                askToLeave();
            return true;
        }
    }
    // Without a hold only the acts run: the rest of the input is theirs.
    if (state().lsHolds.empty())
        return false;
    auto *pWidget = qobject_cast<QWidget *>(pWatched);
    if (!pWidget) {
        // A window hands its input on to its widgets, which are looked at
        // then; a shortcut goes to its action, which waits, unless it
        // belongs to a window that keeps its input.
        auto *pShortcut = qobject_cast<QShortcut *>(pWatched);
        if (pShortcut && pShortcut->parentWidget() && keepsInput(pShortcut->parentWidget()->window()))
            return false;
        return eType == QEvent::Shortcut;
    }
    if (keepsInput(pWidget->window()) || leadsToExit(pWidget, pEvent))
        return false;
    if (eType == QEvent::MouseButtonPress)
        bringOwnForward();
    return true;
}

// The gate is there while a hold lasts or an act runs.
void placeGate()
{
    State &s = state();
    const bool bNeeded = !s.lsHolds.empty() || s.nActs > 0;
    // Model-only programs run a QGuiApplication or less: no qApp downcast.
    QCoreApplication *pApp = QCoreApplication::instance();
    if (bNeeded && !s.pGate && pApp) {
        s.pGate = new Gate;
        pApp->installEventFilter(s.pGate);
    } else if (!bNeeded && s.pGate) {
        if (pApp)
            pApp->removeEventFilter(s.pGate);
        delete s.pGate;
        s.pGate = nullptr;
    }
}

} // namespace

namespace BusyInput {

class Hold::Private
{
public:
    QPointer<QWidget> pOwn;
};

Hold::Hold(QWidget *pOwn) : d(new Private)
{
    d->pOwn = pOwn;
    State &s = state();
    s.lsHolds.push_back(this);
    s.lsOwn.push_back(d->pOwn);
    placeGate();
}

Hold::~Hold()
{
    State &s = state();
    const auto it = std::find(s.lsHolds.begin(), s.lsHolds.end(), this);
    if (it != s.lsHolds.end()) {
        s.lsOwn.erase(s.lsOwn.begin() + (it - s.lsHolds.begin()));
        s.lsHolds.erase(it);
    }
    placeGate();
    QWidget *pOwn = d->pOwn;
    delete d;
    if (!pOwn)
        return;
    QWidget *pActive = QApplication::activeWindow();
    if (pActive && pActive != pOwn->window())
        return;
    QWidget *pUnder = pOwn->parentWidget() ? pOwn->parentWidget()->window() : ICore::getMainWindow();
    if (pUnder && pUnder != pOwn->window() && pUnder->isVisible())
        pUnder->activateWindow();
}

bool isHeld()
{
    return !state().lsHolds.empty();
}

void actBegins()
{
    ++state().nActs;
    placeGate();
}

void actEnds()
{
    --state().nActs;
    placeGate();
}

} // namespace BusyInput
