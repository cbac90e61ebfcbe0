/*
 * Shows in the window's status bar that a file is opening, for as long as the guard object lives.
 * The constructor puts up the indicator and a busy cursor, the destructor takes both down, and in
 * between the caller has to call pump() for the window to repaint.
 */
#include "openingguard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>

Q_LOGGING_CATEGORY(lcOpening, "murel.opening", QtWarningMsg)

OpeningGuard::OpeningGuard(QMainWindow *pWindow, const QString &strFileName) : m_pWindow(pWindow)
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
        // Capped at the label's height, so that the bar does not make the status bar taller.
        pBar->setMaximumHeight(pLabel->sizeHint().height());
        pLayout->addWidget(pLabel);
        pLayout->addWidget(pBar);
        pLayout->addStretch(1);
        m_pWindow->statusBar()->addWidget(pIndicator);
        m_pIndicator = pIndicator;
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    qCInfo(lcOpening).noquote() << "opening" << strFileName;
}

OpeningGuard::~OpeningGuard()
{
    // Pops the one cursor the constructor pushed; the two calls must stay paired. The indicator
    // may already have gone with the window, in which case the pointer is null and the delete does
    // nothing.
    QApplication::restoreOverrideCursor();
    delete m_pIndicator.data();
}

void OpeningGuard::pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
