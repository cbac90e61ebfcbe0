#include "pluginfixture.h"
#include "waits.h"

#include <QDockWidget>
#include <QtTest>

namespace {

const char *const kSizeKeptDockNames[] = {"spInspectorDockWidget", "spResourcesWidget", "spScenesDockWidget",
                                          "spTimelineDockWidget"};

// "name WxH" of each dock above as the window lays it out now; for a dock
// in a tab group, of the group's tab in front (a tab behind keeps the size
// it last had), followed by that tab's name; -1 x -1 for a hidden one.
QStringList laidOutDockSizes(PluginHost &host)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    MainWindow *pWindow = host.window();
    const QRect window(QPoint(0, 0), pWindow->size());
    QStringList lsSizes;
    for (const char *pszName : kSizeKeptDockNames) {
        QDockWidget *pDock = host.plugin()->dock(QLatin1String(pszName));
        QSize size(-1, -1);
        QString strFront;
        if (pDock && pDock->isVisible()) {
            const QList<QDockWidget *> lsTabs = pWindow->tabifiedDockWidgets(pDock);
            for (QDockWidget *pTab : QList<QDockWidget *>{pDock} + lsTabs) {
                if (pTab->isVisible() && window.contains(pTab->geometry())) {
                    size = pTab->size();
                    strFront = lsTabs.isEmpty() ? QString() : QLatin1Char(' ') + pTab->objectName();
                }
            }
        }
        lsSizes << QStringLiteral("%1 %2x%3%4")
                       .arg(QLatin1String(pszName))
                       .arg(size.width())
                       .arg(size.height())
                       .arg(strFront);
    }
    return lsSizes;
}

void showDockSizesWindow(MainWindow *pWindow, const QSize &size, bool bMaximised)
{
    pWindow->resize(size);
    if (bMaximised)
        pWindow->showMaximized();
    else
        pWindow->show();
}

} // namespace

// The docks come back with the next project as the author left them.
class TestDockSizesAcrossProjects : public QObject
{
    Q_OBJECT
private slots:
    void closingAndOpeningKeepsTheDockSizes_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("bMaximised");
        // The application quits and starts again between the projects.
        QTest::addColumn<bool>("bRestart");
        QTest::newRow("1280 x 800") << QSize(1280, 800) << false << false;
        QTest::newRow("1600 x 1000") << QSize(1600, 1000) << false << false;
        QTest::newRow("maximised") << QSize(1280, 800) << true << false;
        QTest::newRow("1280 x 800, restarting") << QSize(1280, 800) << false << true;
    }
    void closingAndOpeningKeepsTheDockSizes()
    {
        QFETCH(QSize, window);
        QFETCH(bool, bMaximised);
        QFETCH(bool, bRestart);
        PluginHost host;
        QVERIFY(host.start());
        showDockSizesWindow(host.window(), window, bMaximised);
        QVERIFY(QTest::qWaitForWindowExposed(host.window(), kHangGuardMs));
        MUDocument *pDocument = host.openNewProject(QStringLiteral("Sizes"));
        QVERIFY(pDocument);
        const QString strFile = pDocument->getFileName();
        // The author brings the Resources dock up in its tab group.
        QDockWidget *pResources = host.plugin()->dock(QStringLiteral("spResourcesWidget"));
        pResources->show();
        pResources->raise();
        const QStringList lsLeft = laidOutDockSizes(host);
        QVERIFY2(!lsLeft.join(QLatin1Char(' ')).contains(QLatin1String("-1")), qPrintable(lsLeft.join(", ")));

        for (int nRound = 1; nRound <= 4; ++nRound) {
            DocumentManager::getInstance()->closeDocument(pDocument);
            QVERIFY(!EditorManager::getInstance()->activeEditor());
            // The window without a project, laid out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (bRestart) {
                QVERIFY(host.window()->close());
                host.stop();
                QVERIFY(host.start());
                showDockSizesWindow(host.window(), window, bMaximised);
                QVERIFY(QTest::qWaitForWindowExposed(host.window(), kHangGuardMs));
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            }
            QVERIFY(host.window()->openDocument(strFile));
            pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
            QVERIFY(pDocument);
            const QStringList lsNow = laidOutDockSizes(host);

            QVERIFY2(lsNow == lsLeft, qPrintable(QStringLiteral("round %1: %2 instead of %3")
                                                     .arg(nRound)
                                                     .arg(lsNow.join(", "), lsLeft.join(", "))));
        }
    }
};

MUREL_TEST(TestDockSizesAcrossProjects)
#include "tst_docksizesacrossprojects.moc"
