#include "actionchannel.h"

#include "actionmanager.h"
#include "contextaction.h"
#include "coreconstants.h"
#include "icore.h"
#include "actgate.h"
#include "mainwindow.h"

#include <QAction>
#include <QDebug>
#include <QSocketNotifier>

#include <unistd.h>

ActionChannel::ActionChannel(int nFd, QObject *pParent) : QObject(pParent), m_nFd(nFd)
{
    m_pNotifier = new QSocketNotifier(nFd, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &ActionChannel::readSome);
}

ActionChannel::~ActionChannel() = default;

void ActionChannel::readSome()
{
    char chunk[256];
    const ssize_t nRead = ::read(m_nFd, chunk, sizeof chunk);
    if (nRead <= 0) {
        m_pNotifier->setEnabled(false);
        return;
    }
    m_baBuffer.append(chunk, int(nRead));
    int nEnd = 0;
    while ((nEnd = m_baBuffer.indexOf('\n')) >= 0) {
        const QString strId = QString::fromUtf8(m_baBuffer.left(nEnd)).trimmed();
        m_baBuffer.remove(0, nEnd + 1);
        if (!strId.isEmpty())
            take(strId);
    }
}

void ActionChannel::take(const QString &strId)
{
    // File > Exit is taken at once, whatever runs: it says itself what
    // leaving does meanwhile, as it does for its key and the close button.
    const bool bExit = strId == QLatin1String(Core::Constants::MU_EXIT);
    // While a project opens nothing else is taken: it could reach into a
    // project half read.
    MainWindow *pWindow = ICore::getMainWindow();
    if (pWindow && pWindow->isOpening() && !bExit) {
        qWarning().noquote() << "murel: a project is opening; left out" << strId;
        return;
    }
    // A long act's turn of the event loop is no place for another act or
    // for the end of a document: the action waits for the act.
    if (ActGate::isRunning() && !bExit) {
        ActGate::whenNoAct([strId] { take(strId); });
        return;
    }
    ContextAction *pAction = ActionManager::getAction(strId);
    if (pAction && pAction->getAction())
        pAction->getAction()->trigger();
    else
        qWarning().noquote() << "murel: no action" << strId;
}
