// The editor with a 1,000-element project drawn on its canvas against a
// bare QWebEngineView showing the same boxes as plain divs:
//  - cold: the time from process start until the boxes are drawn, the
//    editor started with the project;
//  - warm: the time from File > Open, while the editor shows its welcome
//    page and has been idle, until the boxes are drawn, against a bare view
//    made and loaded in a process whose web engine already shows a page;
//  - the memory of the process and every process it started (proportional
//    set size, so that shared pages count once), cold;
//  - reported: the warm open with the canvas page made ahead dropped just
//    before the open, as the editor was without it.
// Each side runs in a fresh process of its own, in turn, several times.
// Usage: bench_editor_memory_bench [runs]
#include "benchmain.h"
#include "benchpage.h"
#include "benchrow.h"
#include "benchsupport.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "plugin/mudesignerplugin.h"
#include "ui/mueditor.h"
#include "canvas/mucanvas.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "ui/imessagebox.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopedPointer>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

constexpr int kBoxes = 1000;
constexpr int kGuardMs = 120000;
// How long an author looks at the welcome page before choosing a project.
constexpr int kIdleMs = 3000;

struct Box
{
    double dX, dY;
    QColor fill, line;
    int nBorder;
};

Box boxAt(int i)
{
    return {i % 50 * 20.0, i / 50 * 25.0, QColor::fromHsv(i * 7 % 360, 180, 220), QColor::fromHsv(i * 11 % 360, 255, 120),
            1 + i % 3};
}

QString rgb(const QColor &c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

bool waitFor(const std::function<bool()> &fn)
{
    return bench::waitFor(fn, kGuardMs);
}

QVariant eval(QWebEnginePage *pPage, const QString &strScript)
{
    return bench::evalJs(pPage, strScript, kGuardMs);
}

// Waits until the page has shown a frame after the boxes are in it.
bool waitDrawn(QWebEnginePage *pPage, const QString &strCount)
{
    if (!waitFor([&] { return eval(pPage, strCount + QStringLiteral(" >= %1").arg(kBoxes)).toBool(); }))
        return false;
    eval(pPage, "window.__drawn = false; requestAnimationFrame(() => setTimeout(() => { window.__drawn = true; })); 1");
    return waitFor([&] { return eval(pPage, "window.__drawn === true").toBool(); });
}

QByteArray fileBytes(const QString &strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Proportional set size in KiB of one process.
long processPssKiB(long nPid)
{
    const QList<QByteArray> lsLines = fileBytes(QStringLiteral("/proc/%1/smaps_rollup").arg(nPid)).split('\n');
    for (const QByteArray &baLine : lsLines) {
        if (baLine.startsWith("Pss:"))
            return baLine.mid(4).trimmed().split(' ').value(0).toLong();
    }
    return 0L;
}

// What a process is: its program's file name and its --type= switch.
QString processKind(long nPid)
{
    const QList<QByteArray> lsArgs = fileBytes(QStringLiteral("/proc/%1/cmdline").arg(nPid)).split('\0');
    QString strKind = QFileInfo(QString::fromLocal8Bit(lsArgs.value(0))).fileName();
    for (const QByteArray &baArg : lsArgs) {
        if (baArg.startsWith("--type="))
            strKind += QLatin1Char(' ') + QString::fromLatin1(baArg.mid(7));
    }
    return strKind;
}

// The renderer process of each web page in the process, named by the page's
// file name ("mucanvas.html") or the object name of its view.
QMap<long, QStringList> pagesByRenderer()
{
    QSet<QWebEnginePage *> setPages;
    for (QWidget *pWidget : QApplication::allWidgets()) {
        if (auto *pView = qobject_cast<QWebEngineView *>(pWidget))
            setPages.insert(pView->page());
        for (QWebEnginePage *pPage : pWidget->findChildren<QWebEnginePage *>(QString(), Qt::FindDirectChildrenOnly))
            setPages.insert(pPage);
    }
    for (QObject *pObject : ExtensionSystem::PluginManager::allObjects()) {
        for (QWebEnginePage *pPage : pObject->findChildren<QWebEnginePage *>())
            setPages.insert(pPage);
    }
    QMap<long, QStringList> mapPages;
    for (QWebEnginePage *pPage : qAsConst(setPages)) {
        if (!pPage)
            continue;
        QString strName = pPage->url().fileName();
        if (strName.isEmpty())
            strName = pPage->view() ? pPage->view()->objectName() : pPage->objectName();
        if (strName.isEmpty())
            strName = QStringLiteral("(blank)");
        mapPages[long(pPage->renderProcessPid())] << strName;
    }
    return mapPages;
}

// Proportional set size in KiB of the process and all its descendants; with
// pLsProcesses, one line per process: "pid KiB kind [pages]".
long treePssKiB(long *pMainKiB, QStringList *pLsProcesses = nullptr)
{
    QMap<long, long> mapParent;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool bOk = false;
        const long nPid = it.fileName().toLong(&bOk);
        if (!bOk)
            continue;
        const QByteArray baStat = fileBytes(it.filePath() + QStringLiteral("/stat"));
        const int nClose = baStat.lastIndexOf(')');
        if (nClose < 0)
            continue;
        const QList<QByteArray> lsFields = baStat.mid(nClose + 2).split(' ');
        if (lsFields.size() > 1)
            mapParent.insert(nPid, lsFields.at(1).toLong());
    }
    const auto pss = processPssKiB;
    const QMap<long, QStringList> mapPages = pLsProcesses ? pagesByRenderer() : QMap<long, QStringList>();
    const long nSelf = long(::getpid());
    long nTotal = 0;
    for (auto itPid = mapParent.cbegin(); itPid != mapParent.cend(); ++itPid) {
        // Is nSelf an ancestor (or the process itself)?
        long nAt = itPid.key();
        int nSteps = 0;
        while (nAt > 1 && nAt != nSelf && nSteps++ < 64)
            nAt = mapParent.value(nAt, 0);
        if (nAt != nSelf)
            continue;
        const long nKiB = pss(itPid.key());
        nTotal += nKiB;
        if (pLsProcesses) {
            const QString strPages = mapPages.value(itPid.key()).join(QLatin1Char(','));
            QString strKind = itPid.key() == nSelf ? QStringLiteral("main") : processKind(itPid.key());
            // A renderer forked from the zygote keeps the zygote's command line.
            if (!strPages.isEmpty())
                strKind = strKind.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" renderer [%1]").arg(strPages);
            *pLsProcesses << QStringLiteral("%1 %2 %3").arg(itPid.key()).arg(nKiB).arg(strKind);
        }
    }
    if (pMainKiB)
        *pMainKiB = pss(nSelf);
    return nTotal;
}

// The time stops at "drawn": reading every process's memory afterwards takes
// longer the more processes there are, and is the benchmark's own work.
void reportDrawn(double dWarmMs = -1)
{
    if (dWarmMs >= 0)
        std::printf("warm %.3f\n", dWarmMs);
    std::printf("drawn\n");
    std::fflush(stdout);
    long nMain = 0;
    QStringList lsProcesses;
    const long nTree = treePssKiB(&nMain, &lsProcesses);
    std::printf("%ld %ld\n", nTree, nMain);
    for (const QString &strProcess : qAsConst(lsProcesses))
        std::printf("process %s\n", qPrintable(strProcess));
    std::printf("end\n");
}

// Lets the event loop run for a while with nothing asked of it.
void idle(int nMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < nMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Cold: started with the project. Warm: the project opened from the welcome
// page of an editor that has been idle; the time from the open on.
int runEditor(const QString &strFile, bool bWarm, bool bDropPrepared = false)
{
    MUMessageBoxResponder responder;
    QTemporaryDir dir;
    auto *pSettings = new QSettings(dir.filePath("murel.ini"), QSettings::IniFormat);
    ExtensionSystem::PluginManager::setSettings(pSettings);
    int nExit = 1;
    {
        MUHost host;
        host.pluginManager()->addStaticPlugin(new MUDesignerPlugin(MUDesignerPlugin::productDockRows()),
                                              QJsonObject{{"Name", "designer"}, {"Version", "1.0.0"}}, true);
        if (!host.start({}, {}))
            return 1;
        host.mainWindow()->resize(1400, 1000);
        host.mainWindow()->show();
        QElapsedTimer timer;
        if (bWarm) {
            auto *pWelcome = host.mainWindow()->findChild<QWebEngineView *>(QStringLiteral("welcome_view"));
            if (!pWelcome || !waitFor([&] { return eval(pWelcome->page(), "document.readyState === 'complete'").toBool(); }))
                return 1;
            idle(kIdleMs);
        }
        if (bDropPrepared)
            delete MUCanvas::preparedPage();
        const bool bPrepared = MUCanvas::preparedPage() != nullptr;
        timer.start();
        if (!host.mainWindow()->openDocument(strFile))
            return 1;
        const double dOpenMs = timer.nsecsElapsed() / 1e6;
        auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        auto *pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->getEditorOfDocument(pDocument));
        if (pEditor
            && waitDrawn(pEditor->getCanvas()->page(),
                         QStringLiteral("document.querySelectorAll('#stage .murel-element[data-id]').length"))) {
            if (bWarm)
                std::fprintf(stderr, "warm open: canvas page made ahead %s, open returned after %.0f ms, drawn after %.0f ms\n",
                             bPrepared ? "yes" : "no", dOpenMs, timer.nsecsElapsed() / 1e6);
            reportDrawn(bWarm ? timer.nsecsElapsed() / 1e6 : -1);
            nExit = 0;
        }
    }
    ExtensionSystem::PluginManager::setSettings(nullptr); // it owns the settings
    return nExit;
}

// Warm: a view already shows a small page and the process has been idle
// before the view of the boxes is made and loaded.
int runBare(const QString &strHtml, bool bWarm)
{
    QScopedPointer<QWebEngineView> pFirst;
    if (bWarm) {
        pFirst.reset(new QWebEngineView);
        pFirst->resize(1400, 1000);
        pFirst->show();
        pFirst->setHtml(QStringLiteral("<!DOCTYPE html><html><body><p>Welcome</p></body></html>"));
        if (!waitFor([&] { return eval(pFirst->page(), "document.readyState === 'complete'").toBool(); }))
            return 1;
        idle(kIdleMs);
    }
    QElapsedTimer timer;
    timer.start();
    QWebEngineView view;
    view.resize(1400, 1000);
    view.show();
    view.load(QUrl::fromLocalFile(strHtml));
    if (!waitDrawn(view.page(), QStringLiteral("document.querySelectorAll('#stage div').length")))
        return 1;
    reportDrawn(bWarm ? timer.nsecsElapsed() / 1e6 : -1);
    return 0;
}

struct Sample
{
    double dMs = 0; // from process start, or from the warm open
    double dWarmMs = -1;
    double dTreeMiB = 0;
    double dMainMiB = 0;
    QStringList lsProcesses; // "pid KiB kind [pages]"
};

bool runChild(const QStringList &lsArgs, Sample &sample)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(QCoreApplication::applicationFilePath(), lsArgs);
    QByteArray baOut;
    while (!baOut.contains("drawn\n") && process.waitForReadyRead(kGuardMs))
        baOut += process.readAllStandardOutput();
    sample.dMs = timer.nsecsElapsed() / 1e6;
    if (!process.waitForFinished(kGuardMs))
        process.kill();
    baOut += process.readAllStandardOutput();
    const QList<QByteArray> lsLines = baOut.split('\n');
    for (const QByteArray &baLine : lsLines) {
        if (baLine.startsWith("warm "))
            sample.dMs = baLine.mid(5).toDouble();
    }
    const int nAt = lsLines.indexOf("drawn");
    if (nAt < 0 || nAt + 1 >= lsLines.size())
        return false;
    const QList<QByteArray> lsFigures = lsLines.at(nAt + 1).split(' ');
    sample.dTreeMiB = lsFigures.value(0).toDouble() / 1024;
    sample.dMainMiB = lsFigures.value(1).toDouble() / 1024;
    for (int i = nAt + 2; i < lsLines.size() && lsLines.at(i).startsWith("process "); ++i)
        sample.lsProcesses << QString::fromLocal8Bit(lsLines.at(i).mid(8));
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Each process of a side with its memory, the largest first.
void printProcesses(const char *pszSide, const Sample &sample)
{
    QVector<QPair<long, QString>> lsRows;
    for (const QString &strLine : sample.lsProcesses) {
        const QStringList lsParts = strLine.split(QLatin1Char(' '));
        lsRows.append({lsParts.value(1).toLong(), lsParts.mid(2).join(QLatin1Char(' '))});
    }
    std::sort(lsRows.begin(), lsRows.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &row : qAsConst(lsRows))
        std::printf("  %-9s %7.1f MiB  %s\n", pszSide, row.first / 1024.0, qPrintable(row.second));
}

} // namespace

int benchMain(QApplication &app, int, char **)
{
    const QStringList lsArgs = app.arguments();
    const QString strMode = lsArgs.value(1);
    if (lsArgs.size() > 2 && strMode == QLatin1String("--editor-warm-unprepared"))
        return runEditor(lsArgs.at(2), true, true);
    if (lsArgs.size() > 2 && strMode.startsWith(QLatin1String("--editor")))
        return runEditor(lsArgs.at(2), strMode.endsWith(QLatin1String("-warm")));
    if (lsArgs.size() > 2 && strMode.startsWith(QLatin1String("--bare")))
        return runBare(lsArgs.at(2), strMode.endsWith(QLatin1String("-warm")));

    const int nRuns = lsArgs.size() > 1 ? qMax(1, lsArgs.at(1).toInt()) : 3;
    if (qEnvironmentVariableIsEmpty("MUREL_RESOURCE_PATH"))
        qputenv("MUREL_RESOURCE_PATH", QDir(app.applicationDirPath() + "/../bin").absolutePath().toLocal8Bit());
    MUMessageBoxResponder responder;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // The project: 1,000 boxes in a grid, each with its own fill and border;
    // the bare page: the same boxes as plain divs.
    const QString strFile = dir.filePath("Boxes/Boxes.murel");
    QDir().mkpath(dir.filePath("Boxes"));
    QString strDivs;
    {
        MUDocument document;
        document.setFileName(strFile);
        if (!document.openTempDocument(1000, 500, 1, false))
            return 1;
        MUScene *pScene = document.getSceneManager()->getScenes().first();
        for (int i = 0; i < kBoxes; ++i) {
            const Box box = boxAt(i);
            MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
            pBox->setName(QStringLiteral("box%1").arg(i));
            pBox->setPositionX(box.dX);
            pBox->setPositionY(box.dY);
            pBox->setSizeW(16);
            pBox->setSizeH(20);
            pBox->getBackground()->setFillStyle(MUBackground::FillSolid);
            pBox->getBackground()->setSolidColor(box.fill);
            pBox->getBorder()->setStyle(MUBorder::BorderSolid);
            pBox->getBorder()->setWidth(box.nBorder);
            pBox->getBorder()->setColor(box.line);
            pScene->addElement(pBox, -1, nullptr);
            strDivs += QStringLiteral("<div style=\"left:%1px;top:%2px;background-color:%3;border:%4px solid %5\"></div>")
                           .arg(box.dX)
                           .arg(box.dY)
                           .arg(rgb(box.fill))
                           .arg(box.nBorder)
                           .arg(rgb(box.line));
        }
        if (!document.save())
            return 1;
    }
    const QString strHtml = dir.filePath("bare.html");
    {
        QFile f(strHtml);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
                               "#stage { position: relative; width: 1000px; height: 500px; }"
                               "#stage div { position: absolute; box-sizing: border-box; width: 16px; height: 20px; }"
                               "</style></head><body><div id=\"stage\">%1</div></body></html>")
                    .arg(strDivs)
                    .toUtf8());
    }

    QVector<double> lsEditorMs, lsBareMs, lsEditorMiB, lsBareMiB, lsEditorMainMiB, lsBareMainMiB, lsWarmEditorMs,
        lsWarmBareMs, lsUnpreparedMs;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        Sample editor, bare, warmEditor, warmBare, unprepared;
        if (!runChild({QStringLiteral("--editor"), strFile}, editor)) {
            std::fprintf(stderr, "the editor did not draw the project\n");
            return 1;
        }
        if (!runChild({QStringLiteral("--bare"), strHtml}, bare)) {
            std::fprintf(stderr, "the bare view did not draw the page\n");
            return 1;
        }
        if (!runChild({QStringLiteral("--editor-warm"), strFile}, warmEditor)) {
            std::fprintf(stderr, "the idle editor did not draw the project it opened\n");
            return 1;
        }
        if (!runChild({QStringLiteral("--bare-warm"), strHtml}, warmBare)) {
            std::fprintf(stderr, "the second bare view did not draw the page\n");
            return 1;
        }
        if (!runChild({QStringLiteral("--editor-warm-unprepared"), strFile}, unprepared)) {
            std::fprintf(stderr, "the idle editor without its page made ahead did not draw the project\n");
            return 1;
        }
        std::printf("run %d: editor %.0f ms, %.1f MiB (main %.1f); bare view %.0f ms, %.1f MiB (main %.1f); "
                    "warm: editor %.0f ms (%.0f ms without the page made ahead), bare view %.0f ms\n",
                    nRun + 1, editor.dMs, editor.dTreeMiB, editor.dMainMiB, bare.dMs, bare.dTreeMiB, bare.dMainMiB,
                    warmEditor.dMs, unprepared.dMs, warmBare.dMs);
        printProcesses("editor", editor);
        printProcesses("bare view", bare);
        lsEditorMs << editor.dMs;
        lsBareMs << bare.dMs;
        lsEditorMiB << editor.dTreeMiB;
        lsBareMiB << bare.dTreeMiB;
        lsEditorMainMiB << editor.dMainMiB;
        lsBareMainMiB << bare.dMainMiB;
        lsWarmEditorMs << warmEditor.dMs;
        lsWarmBareMs << warmBare.dMs;
        lsUnpreparedMs << unprepared.dMs;
    }
    const double dTime = bench::median(lsEditorMs) / bench::median(lsBareMs);
    const double dWarm = bench::median(lsWarmEditorMs) / bench::median(lsWarmBareMs);
    const double dMemory = bench::median(lsEditorMiB) / bench::median(lsBareMiB);
    std::printf("medians: editor %.0f ms, %.1f MiB (main %.1f); bare view %.0f ms, %.1f MiB (main %.1f); "
                "warm: editor %.0f ms, bare view %.0f ms\n",
                bench::median(lsEditorMs), bench::median(lsEditorMiB), bench::median(lsEditorMainMiB), bench::median(lsBareMs), bench::median(lsBareMiB),
                bench::median(lsBareMainMiB), bench::median(lsWarmEditorMs), bench::median(lsWarmBareMs));
    bench::row("editor drawn / bare view, cold start", dTime, "<=", 1.8);
    bench::row("editor drawn / bare view, warm open", dWarm, "<=", 1.5);
    bench::row("editor drawn / bare view, memory", dMemory, "<=", 1.5);
    bench::reported("editor drawn, warm open", bench::median(lsWarmEditorMs));
    bench::reported("editor drawn, warm open without the page made ahead", bench::median(lsUnpreparedMs));
    bench::reported("bare view drawn, warm", bench::median(lsWarmBareMs));
    return 0;
}
