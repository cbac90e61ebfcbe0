// The cost of the editor's action rules on a busy command: one command of
// N select actions in an N-element scene is run, once with a listener that
// applies the rules after the messages as the active editor does, and once
// without. The editor runs its rules once when the event loop is next
// reached (coalesced); "--every" runs them after every message instead.
// Prints both times and their ratio.
// Usage: bench_action_rules_bench [elements] [--every]
#include <QMenuBar>

#include "benchmain.h"
#include "benchsupport.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "core/actionmanager.h"
#include "model/services/mupromptservice.h"
#include "plugin/muactionstates.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>

using bench::msSince;

namespace {

// Runs a command selecting every element and returns the time of its redo.
double runSelectAll(MUDocument &doc, const QVector<MUElement *> &lsElements, bool bSelect)
{
    MUCommand command(&doc, QStringLiteral("select"), nullptr, nullptr);
    command.setNeedPauseTimeline(false);
    for (MUElement *pElement : lsElements) {
        auto *pAction = new MUCommandAction(MUCommandAction::SelectElement, &doc, 2, false);
        pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(bSelect);
        command.addAction(pAction);
    }
    QElapsedTimer timer;
    timer.start();
    command.redo();
    QCoreApplication::processEvents();
    return msSince(timer);
}

} // namespace

int benchMain(QApplication &app, int, char **)
{
    const QStringList lsArgs = app.arguments();
    const bool bEvery = lsArgs.contains(QStringLiteral("--every"));
    const int nElements = lsArgs.size() > 1 && lsArgs.at(1) != QLatin1String("--every") ? lsArgs.at(1).toInt() : 1000;
    if (nElements < 1) {
        std::fprintf(stderr, "usage: bench_action_rules_bench [elements]\n");
        return 1;
    }
    MUMessageBoxResponder responder;

    // Every id the rules write, registered as the plugin would.
    QList<QAction *> lsActions;
    for (const MUActionStateRow &row : muActionStateRows(MUSelectionFacts(), MUCanvasFlags())) {
        if (row.bMenu) {
            if (!ActionManager::getActionContainer(QLatin1String(row.pszId)))
                ActionManager::createMenuContainer(QLatin1String(row.pszId), QLatin1String(row.pszId));
        } else if (!ActionManager::getAction(QLatin1String(row.pszId))) {
            auto *pAction = new QAction(QLatin1String(row.pszId), &app);
            lsActions << pAction;
            ActionManager::registerAction(pAction, QLatin1String(row.pszId), nullptr, true);
        }
    }

    MUDocument doc;
    auto *pScene = new MUScene();
    pScene->initDefault();
    doc.getSceneManager()->addScene(pScene, -1);
    pScene->setSelected(true);
    QVector<MUElement *> lsElements;
    for (int i = 0; i < nElements; ++i) {
        MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
        pElement->initDefault();
        pElement->setName(QStringLiteral("box%1").arg(i));
        pScene->addElement(pElement, -1, nullptr);
        lsElements.append(pElement);
    }

    const double dPlain = runSelectAll(doc, lsElements, true);
    runSelectAll(doc, lsElements, false);

    int nRuns = 0;
    bool bPending = false;
    auto runRules = [&doc, &nRuns] {
        const MUCanvasFlags flags;
        muApplyActionStateRows(muActionStateRows(MUSelectionFacts::of(&doc, false), flags));
        ++nRuns;
    };
    QObject::connect(&doc, &IDocument::dataChanged, &app, [&] {
        if (bEvery) {
            runRules();
            return;
        }
        if (bPending)
            return;
        bPending = true;
        QMetaObject::invokeMethod(
            &app,
            [&] {
                bPending = false;
                runRules();
            },
            Qt::QueuedConnection);
    });
    const double dRules = runSelectAll(doc, lsElements, true);

    std::printf("elements %d, rule runs %d\n", nElements, nRuns);
    std::printf("without rules %.1f ms, with rules %.1f ms, ratio %.2f\n", dPlain, dRules,
                dPlain > 0 ? dRules / dPlain : 0.0);
    ActionManager::destroyInstance();
    return 0;
}
